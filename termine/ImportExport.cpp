// The store's import of an iCalendar text (one file per UID, a newer version
// replacing an older one) and its export of collections as one text.
#include "TerminSpeicherIntern.h"

#include <set>
#include <tuple>

namespace fs = std::filesystem;

// Works in two passes: the first decides for each UID and writes temporary files, the second
// renames them into place. Sammlung (or the default) only receives UIDs the store does not hold
// yet; a known one is updated in the collection and file where it lies.
TImportBericht TTerminSpeicher::Importieren(std::string_view Text, std::string_view Sammlung)
{
    TImportBericht b;
    Aktualisieren(true);
    TLesefehler f;
    auto datei = TKalenderDatei::LesenTolerant(Text, f, &b.Fehler);
    if (!datei) {
        b.Fehler.push_back(f);
        b.Unlesbar = 1;
        return b;
    }
    // b starts empty, so at this point Fehler holds just the parts the tolerant read passed over.
    b.Unlesbar = static_cast<int>(b.Fehler.size());
    std::string meldung;
    const std::optional<std::string> ziel = ZielOderStandard(Sammlung, meldung);
    if (!ziel) {
        b.Meldungen.push_back(meldung);
        return b;
    }
    if (TSchreibergebnis nl = FImpl->NurLesenFehler(*ziel); !nl.Meldung.empty()) {
        b.Meldungen.push_back(nl.Meldung);
        return b;
    }
    // Write every file beside its place first, flush them together, then put each in place.
    struct TPlan {
        TVorbereitet Datei;
        // Empty for a new file, which tells Einsetzen that the target must not exist.
        std::optional<TVersion> Erwartet;
        bool Neu;
        std::string Sammlung, Name;
    };
    std::vector<TPlan> plaene;
    for (const std::string& uid : datei->Uids()) {
        auto eigene = datei->NurUid(uid);
        if (!eigene)
            continue;
        std::string sammlung = *ziel;
        std::string name = DateinameFuer(uid);
        std::optional<TVersion> erwartet;
        const auto ort = FImpl->OrtVon(uid);
        if (!ort) {
            // A file of this name that holds no such UID (unreadable, or another UID) stays.
            if (VersionVon(FImpl->Orte.Wurzel / sammlung / name)) {
                b.Meldungen.push_back("„" + name + "“ gibt es schon mit anderem Inhalt; „" + uid + "“ wird nicht eingesetzt.");
                continue;
            }
        } else {
            sammlung = ort->first;
            name = ort->second;
            if (TSchreibergebnis nl = FImpl->NurLesenFehler(sammlung); !nl.Meldung.empty()) {
                ++b.Unveraendert; // an appointment of a subscription is the subscription's
                continue;
            }
            std::string text;
            TVersion v;
            TLesefehler lf;
            std::optional<TKalenderDatei> da;
            if (DateiLesen(sammlung, name, text, v, meldung))
                da = TKalenderDatei::Lesen(text, lf);
            const TTerminStand alt = da ? da->Stand(uid) : TTerminStand {};
            const TTerminStand neu = datei->Stand(uid);
            // SEQUENCE decides first, LastModified only on a tie: over a stored (2, 10:00), an
            // incoming (3, 09:00) goes in, while (2, 10:00) does not. Importing the same text
            // twice therefore changes nothing.
            if (!da || std::tie(neu.Sequence, neu.LastModified) <= std::tie(alt.Sequence, alt.LastModified)) {
                ++b.Unveraendert;
                continue;
            }
            // The write replaces the whole file with the text of this one UID, so the other
            // appointments in it would be lost.
            if (da->Uids().size() > 1) {
                b.Meldungen.push_back(
                    "„" + name + "“ enthält mehrere Termine; die neuere Fassung von „" + uid + "“ wird nicht eingesetzt.");
                continue;
            }
            // The version from the very read that was compared: if another program writes the file
            // before the rename, Einsetzen sees the mismatch and leaves it alone.
            erwartet = v;
        }
        TPlan p { {}, erwartet, !erwartet, sammlung, name };
        if (!Vorbereiten(FImpl->Orte.Wurzel / sammlung / name, eigene->Text(), false, p.Datei, meldung)) {
            b.Meldungen.push_back(meldung);
            continue;
        }
        plaene.push_back(std::move(p));
    }
    // Must come before the renames; otherwise a crash could leave a final name on content that
    // never reached the disk.
    if (!plaene.empty())
        DateisystemSichern(FImpl->Orte.Wurzel);
    std::set<std::string> ordner;
    for (const TPlan& p : plaene) {
        TVersion v;
        // A failure here costs only this file; those already in place stay, and the loop goes on.
        if (!Einsetzen(p.Datei, p.Erwartet, v, meldung, false)) {
            b.Meldungen.push_back(meldung);
            continue;
        }
        ordner.insert(p.Sammlung);
        ++(p.Neu ? b.Neu : b.Geaendert);
    }
    for (const std::string& o : ordner)
        OrdnerEintraegeSichern(FImpl->Orte.Wurzel / o);
    Aktualisieren(false);
    // Only messages make the result not Ok; unreadable parts and unchanged appointments are merely
    // counted.
    b.Ok = b.Meldungen.empty();
    return b;
}

// Spanne selects files, not dates: one instance inside it brings in the whole file, so a series is
// exported with its full rule.
std::string TTerminSpeicher::Exportieren(std::string_view Sammlung, const std::optional<TSpanne>& Spanne) const
{
    TKalenderDatei alle = TKalenderDatei::Leer();
    // A set, because a series with ten instances in the span names its file ten times but must be
    // appended once.
    std::set<std::pair<std::string, std::string>> dateien;
    if (Spanne) {
        for (const TInstanz& i : Instanzen(*Spanne, Sammlung).Instanzen)
            dateien.emplace(i.Sammlung, i.Datei);
    } else
        for (const auto& [sname, o] : FImpl->Ordner)
            if (Sammlung.empty() || sname == Sammlung)
                for (const auto& [dname, d] : o.Dateien)
                    if (!d.Fehler)
                        dateien.emplace(sname, dname);
    for (const auto& [sname, dname] : dateien) {
        std::string text, meldung;
        TVersion v;
        TLesefehler f;
        if (!DateiLesen(sname, dname, text, v, meldung))
            continue;
        if (auto d = TKalenderDatei::Lesen(text, f))
            alle.Anhaengen(*d);
    }
    return alle.Text();
}

bool TTerminSpeicher::ExportierenNach(const fs::path& Ziel, std::string_view Sammlung,
    const std::optional<TSpanne>& Spanne, std::string& Meldung) const
{
    return AtomarErsetzen(Ziel, Exportieren(Sammlung, Spanne), Meldung);
}
