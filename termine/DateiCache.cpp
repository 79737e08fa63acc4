#include "DateiCache.h"

#include "Serie.h"
#include "TerminIndex.h"
#include "TerminZeit.h"

#include <algorithm>

using namespace std::chrono;
namespace fs = std::filesystem;

namespace detail {

namespace {

void GrenzenSetzen(TDatei& D)
{
    for (const TInstanz& i : D.Einzeln) {
        D.Frueheste = std::min(D.Frueheste, i.Beginn);
        D.Spaeteste = std::max(D.Spaeteste, i.Ende);
    }
}

bool Enthaelt(const std::optional<TSpanne>& Aussen, const TSpanne& Innen)
{
    return Aussen && Innen.Von >= Aussen->Von && Innen.Bis <= Aussen->Bis;
}

// Sammlung and Datei on instances expanded from a file.
void Herkunft(std::vector<TInstanz>::iterator Von, std::vector<TInstanz>::iterator Bis, const std::string& Sammlung,
    const std::string& Datei)
{
    for (; Von != Bis; ++Von) {
        Von->Sammlung = Sammlung;
        Von->Datei = Datei;
    }
}

// Appends the instances of Liste that overlap Spanne and Passt accepts while
// Uebrig lasts; true when one of them was left out for want of it.
bool Uebernehmen(const std::vector<TInstanz>& Liste, const TSpanne& Spanne, const TPasst& Passt, TAbfrage& A,
    std::size_t& Uebrig)
{
    for (const TInstanz& i : Liste) {
        if (!Ueberlappt(i, Spanne) || (Passt && !Passt(i)))
            continue;
        if (Uebrig == 0)
            return true;
        A.Instanzen.push_back(i);
        --Uebrig;
    }
    return false;
}

// A series' file parsed, read now when the index gave only its Vorrat;
// nullptr when it cannot be read (then the next look reads it again).
const TKalenderDatei* SerieVon(const TDatei& D, const fs::path& Wurzel, const std::string& Sammlung, const std::string& Datei)
{
    if (!D.Geparst && !D.Unlesbar) {
        // The file as it is now; when it changed since the index, the next
        // look finds its version changed and reads it in full.
        std::string text, meldung;
        TVersion v;
        TLesefehler f;
        std::optional<TKalenderDatei> datei;
        if (DateiLesen(Wurzel / Sammlung / Datei, MaxDateiBytes, text, v, meldung))
            datei = TKalenderDatei::Lesen(text, f);
        if (datei)
            D.Geparst = std::make_shared<const TKalenderDatei>(std::move(*datei));
        else
            D.Unlesbar = true;
    }
    return D.Geparst.get();
}

} // namespace

TDatei DateiEinlesen(const fs::path& Pfad, const std::string& Sammlung, const std::string& Name)
{
    TDatei d;
    std::string text, meldung;
    if (!DateiLesen(Pfad, MaxDateiBytes, text, d.Version, meldung)) {
        d.Fehler = TLesefehler { 1, meldung };
        return d;
    }
    TLesefehler f;
    auto datei = TKalenderDatei::Lesen(text, f);
    if (!datei) {
        d.Fehler = f;
        return d;
    }
    d.Uids = datei->Uids();
    for (const std::string& uid : d.Uids)
        d.Wiederholt = d.Wiederholt || datei->Wiederholt(uid);
    d.Vorlauf = datei->ErinnerungsVorlauf();
    if (d.Wiederholt) {
        d.Geparst = std::make_shared<const TKalenderDatei>(std::move(*datei));
        return d;
    }
    TAbfrage a;
    std::size_t uebrig = MaxInstanzenJeAbfrage;
    datei->Instanzen({ TInstant { seconds { -62135596800 } }, TInstant { seconds { 253402300800 } } }, a, uebrig); // years 1 to 9999
    Herkunft(a.Instanzen.begin(), a.Instanzen.end(), Sammlung, Name);
    d.Einzeln = std::move(a.Instanzen);
    GrenzenSetzen(d);
    return d;
}

TSpanne VorratSpanne(sys_days Heute)
{
    const year_month_day t(Heute);
    const year_month monat = t.year() / t.month();
    return { BerlinTagesbeginn(sys_days((monat - months { VorratMonateVorher }) / 1)),
        BerlinTagesbeginn(sys_days((monat + months { VorratMonateNachher + 1 }) / 1)) };
}

bool VorratFuellen(TDatei& D, const TSpanne& Spanne, const fs::path& Wurzel, const std::string& Sammlung,
    const std::string& Datei)
{
    if (!D.Wiederholt || D.Fehler || Enthaelt(D.Vorrat, Spanne) || D.VorratVersucht == Spanne)
        return false;
    const TKalenderDatei* serie = SerieVon(D, Wurzel, Sammlung, Datei);
    if (!serie)
        return false;
    TAbfrage a;
    std::size_t u = MaxInstanzenJeAbfrage;
    serie->Instanzen(Spanne, a, u);
    D.VorratVersucht = Spanne;
    D.Vorrat.reset();
    D.VorratInstanzen.clear();
    D.Zeilen = {};
    if (!a.Gekuerzt) { // a cut one would answer differently from its file: none kept
        Herkunft(a.Instanzen.begin(), a.Instanzen.end(), Sammlung, Datei);
        D.Vorrat = Spanne;
        D.VorratInstanzen = std::move(a.Instanzen);
    }
    return true;
}

void DateiSammeln(const TDatei& D, const fs::path& Wurzel, const std::string& Sammlung, const std::string& Datei,
    const TSpanne& Spanne, const TPasst& Passt, TAbfrage& A, std::size_t& Uebrig)
{
    if (!D.Wiederholt) {
        if (!D.Zeilen.empty())
            Entpacken(D, Sammlung, Datei);
        // Only here an instance left out marks the answer cut (and the query's
        // note of the limit is then not added).
        if (Uebernehmen(D.Einzeln, Spanne, Passt, A, Uebrig))
            A.Gekuerzt = true;
        return;
    }
    // A series: from its Vorrat or its kept expansion when the span lies inside.
    if (Enthaelt(D.Vorrat, Spanne)) {
        if (!D.Zeilen.empty())
            Entpacken(D, Sammlung, Datei);
        (void)Uebernehmen(D.VorratInstanzen, Spanne, Passt, A, Uebrig);
        return;
    }
    const TKalenderDatei* serie = SerieVon(D, Wurzel, Sammlung, Datei);
    if (!serie)
        return;
    // The first query of a series expands just its span (a single look, as
    // on the command line); from the second on, a window around it is kept.
    if (!Enthaelt(D.Fenster, Spanne) && D.Abfragen++ > 0) {
        const TSpanne fenster { Spanne.Von - days { 120 }, Spanne.Bis + days { 120 } };
        TAbfrage f;
        std::size_t u = MaxInstanzenJeAbfrage;
        serie->Instanzen(fenster, f, u);
        if (f.Gekuerzt)
            D.Fenster.reset();
        else {
            D.Fenster = fenster;
            D.FensterInstanzen = std::move(f.Instanzen);
            Herkunft(D.FensterInstanzen.begin(), D.FensterInstanzen.end(), Sammlung, Datei);
        }
    }
    if (D.Fenster) {
        (void)Uebernehmen(D.FensterInstanzen, Spanne, Passt, A, Uebrig);
        return;
    }
    const std::size_t vorher = A.Instanzen.size();
    serie->Instanzen(Spanne, A, Uebrig);
    if (Passt) {
        const auto weg = std::remove_if(A.Instanzen.begin() + std::ptrdiff_t(vorher), A.Instanzen.end(),
            [&Passt](const TInstanz& I) { return !Passt(I); });
        Uebrig += std::size_t(A.Instanzen.end() - weg);
        A.Instanzen.erase(weg, A.Instanzen.end());
    }
    Herkunft(A.Instanzen.begin() + std::ptrdiff_t(vorher), A.Instanzen.end(), Sammlung, Datei);
}

} // namespace detail
