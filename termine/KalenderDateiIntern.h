// The state of a TKalenderDatei, shared by its sources (KalenderDatei.cpp:
// reading and questions; KalenderDateiAendern.cpp: changes in place;
// KalenderDateiTeilen.cpp: one UID's file and the appending of another file).
// For the sources of termine/ only.
#pragma once

#include "IcalRaii.h"
#include "IcalTeile.h"
#include "KalenderDatei.h"
#include "Zeitzonen.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct TKalenderDatei::TImpl {
    ~TImpl() { detail::ZonenVergessen(); }
    TIcalComponent Wurzel;
    bool Verlustfrei = true;
    std::optional<TLesefehler> Unlesbar;
    // Per UID its master VEVENTs and its RECURRENCE-ID overrides.
    struct TGruppe {
        std::vector<icalcomponent*> Serien;
        std::map<std::string, icalcomponent*> Abweichungen; // by key (Schluessel)
    };
    std::vector<std::pair<std::string, TGruppe>> Gruppen;

    TGruppe* Gruppe(const std::string& Uid)
    {
        const auto it = GruppeNr.find(Uid);
        return it == GruppeNr.end() ? nullptr : &Gruppen[it->second].second;
    }
    // The group of Uid when it has a series (a master VEVENT), else nullptr and Meldung.
    TGruppe* MitSerie(const std::string& Uid, std::string& Meldung)
    {
        TGruppe* g = Gruppe(Uid);
        if (!g || g->Serien.empty()) {
            Meldung = "Kein Termin mit der UID „" + Uid + "“.";
            return nullptr;
        }
        return g;
    }
    std::unordered_map<std::string, std::size_t> GruppeNr; // uid -> index in Gruppen
    std::vector<icalcomponent*> Zonenteile; // the VTIMEZONEs

    void Ordnen()
    {
        detail::ZonenVergessen();
        Gruppen.clear();
        GruppeNr.clear();
        Zonenteile = detail::Teile(Wurzel.get(), ICAL_VTIMEZONE_COMPONENT);
        for (icalcomponent* c : detail::Teile(Wurzel.get(), ICAL_VEVENT_COMPONENT)) {
            const std::string uid = detail::UidVon(c);
            TGruppe* g = Gruppe(uid);
            if (!g) {
                GruppeNr.emplace(uid, Gruppen.size());
                g = &Gruppen.emplace_back(uid, TGruppe {}).second;
            }
            if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                g->Abweichungen.emplace(
                    detail::Schluessel(detail::MitZone(icalproperty_get_recurrenceid(rid), rid, Wurzel.get())), c);
            else
                g->Serien.push_back(c);
        }
    }
};
