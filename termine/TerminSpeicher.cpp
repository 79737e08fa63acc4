/*
 * Keeps the appointments of a folder of calendar files in memory, answers queries from that copy
 * and writes changes back to the files. Aktualisieren brings in the disk: it compares folder times
 * and file versions with what is held, reads what differs, and lets Verzeichnen rebuild the flat
 * list that Sammeln walks for the queries by span. Queries by UID go through OrtVon to a
 * collection and a file name. Changing or deleting an appointment takes the version the caller
 * read, so a file altered meanwhile is reported as a conflict; after a write the file is read back
 * in, which keeps memory, list and generation in step. The index file is only a cache of this
 * state, and Aktualisieren writes it once no file is left to read.
 */
#include "TerminSpeicher.h"

#include "DateServices.h"
#include "UserFolders.h"

#include "TerminIndex.h"
#include "TerminSpeicherIntern.h"
#include "TerminZeit.h"

#include <algorithm>
#include <limits>
#include <set>

using namespace std::chrono;
using namespace detail;
namespace fs = std::filesystem;

namespace {

// "Kein Termin mit der UID „…“." and, when one was named, the collection's folder.
std::string KeinTermin(std::string_view Uid, std::string_view Sammlung)
{
    return "Kein Termin mit der UID „" + std::string(Uid) + "“"
        + (Sammlung.empty() ? std::string() : " in der Sammlung „" + std::string(Sammlung) + "“") + ".";
}

} // namespace

TSpeicherOrte StandardOrte()
{
    // The index lies under Cache because it can be rebuilt from the calendar files at any time;
    // those lie under Data.
    return { ProgramFolder(TXdgBase::Data) / "termine", ProgramFolder(TXdgBase::Cache) / "termine.index" };
}

TTerminSpeicher::TTerminSpeicher(TSpeicherOrte Orte)
    : FImpl(std::make_unique<TImpl>(std::move(Orte)))
{
}

// Defined here, where TImpl is a complete type: std::unique_ptr cannot delete an incomplete one,
// so a default in the header would not compile for its users.
TTerminSpeicher::~TTerminSpeicher() = default;

// Goes up by one with each rebuild of the list, by a look or by a write; a caller that keeps the
// last value sees from it whether to ask again.
std::uint64_t TTerminSpeicher::Generation() const { return FImpl->Generation; }
// Bounds the files read in one Aktualisieren. The count starts at zero with each call and runs
// across all collections, not per collection.
void TTerminSpeicher::LeseHappen(std::size_t Dateien) { FImpl->Happen = Dateien; }
// False after a look that ran out of its bite: the queries then answer from what is there so far,
// and further calls of Aktualisieren read on.
bool TTerminSpeicher::AllesGelesen() const { return !FImpl->Rest; }
const std::vector<TDateiFehler>& TTerminSpeicher::Fehler() const { return FImpl->Fehler; }

void TTerminSpeicher::TImpl::IndexLesen()
{
    // Set before the attempt, so a missing or damaged index is tried once and not at every look.
    // Both failures set IndexVeraltet instead, which makes Aktualisieren write a new one.
    IndexGelesen = true;
    TVersion v;
    std::string meldung;
    // The leading :: is needed here: inside the class the name would find the member DateiLesen,
    // which reads from a collection.
    if (!::DateiLesen(Orte.Index, std::numeric_limits<std::size_t>::max(), IndexText, v, meldung)) {
        IndexVeraltet = true;
        return;
    }
    TIndexInhalt inhalt;
    if (!IndexZerlegen(IndexText, Orte.Wurzel, inhalt)) {
        // damaged: every file is read again and the index rewritten
        IndexText.clear();
        IndexVeraltet = true;
        return;
    }
    // Only parked here. The first look moves each collection's files from AusIndex into Ordner;
    // what is still left at its end belongs to folders that are gone.
    AusIndex = std::move(inhalt.Dateien);
    IndexOrdnerZeit = std::move(inhalt.OrdnerZeit);
}

void TTerminSpeicher::TImpl::IndexSchreiben() const
{
    // Qualified because the member IndexText, the text read at the start, hides the function of
    // the same name.
    const std::string text = detail::IndexText(Orte.Wurzel, Ordner);
    std::error_code ec;
    PrivaterOrdner(Orte.Index.parent_path(), ec);
    std::string meldung;
    AtomarErsetzen(Orte.Index, text, meldung); // a cache: when it cannot be written, the next start reads the files
}

// Brings O in line with its folder and tells whether anything a query could see has changed. When
// the bite is used up it sets Rest and leaves the remaining files as they were; the caller must
// then mark the folder as unfinished.
bool TTerminSpeicher::TImpl::OrdnerLesen(const std::string& Name, TOrdner& O)
{
    const fs::path pfad = Orte.Wurzel / Name;
    bool geaendert = false;
    TSammlung info = Vdir.SammlungLesen(Name);
    if (O.Info.Ordner != info.Ordner || O.Info.Anzeigename != info.Anzeigename || O.Info.Farbe != info.Farbe
        || O.Info.NurLesen != info.NurLesen) {
        O.Info = std::move(info);
        geaendert = true;
    }
    const std::vector<std::pair<std::string, TVersion>> da = Vdir.DateienAuflisten(Name);
    // The first look takes what the index knows; a file whose version it does not know is read.
    bool vomIndex = false;
    if (auto s = AusIndex.find(Name); s != AusIndex.end()) {
        // The index is believed only for a collection that holds nothing yet. Files already in
        // memory are newer than it, so its entries are dropped and it is to be rewritten.
        if (O.Dateien.empty()) {
            O.Dateien = std::move(s->second);
            vomIndex = true;
        } else
            IndexVeraltet = true;
        AusIndex.erase(s);
    }
    // Both sorted by name: one walk.
    auto alt = O.Dateien.begin();
    // Held a, c, d and found b, c: at b the entry a is erased and b is read in before c; at c the
    // versions are compared and the walk steps on to d; the loop after this one erases d. This
    // works only while the listing is sorted exactly as the map is.
    for (const auto& [name, v] : da) {
        for (; alt != O.Dateien.end() && alt->first < name; alt = O.Dateien.erase(alt)) {
            geaendert = true;
            IndexVeraltet = true;
        }
        const bool bekannt = alt != O.Dateien.end() && alt->first == name;
        // An equal version is not enough for an entry marked Unlesbar: it is read again, so it can
        // recover without its version changing.
        if (bekannt && alt->second.Version == v && !alt->second.Unlesbar) {
            // Entries fresh from the index count as a change although no file was read, since the
            // list for the queries does not know them yet.
            geaendert = geaendert || vomIndex;
            ++alt;
            continue;
        }
        // Asked only after the comparison of versions, so files that are unchanged use up nothing
        // of the bite.
        if (HappenVoll()) {
            // Left as it was (a changed file in its last version read, a new
            // one not yet there) until the next look.
            Rest = true;
            if (bekannt)
                ++alt;
            continue;
        }
        ++HappenGelesen;
        geaendert = true;
        IndexVeraltet = true;
        if (bekannt) {
            alt->second = DateiEinlesen(pfad / name, Name, name);
            ++alt;
        } else
            O.Dateien.emplace_hint(alt, name, DateiEinlesen(pfad / name, Name, name));
    }
    // What is left sorts after the last name found, so these files are gone from the folder.
    for (; alt != O.Dateien.end(); alt = O.Dateien.erase(alt)) {
        geaendert = true;
        IndexVeraltet = true;
    }
    return geaendert;
}

// Rebuilds the list and the errors from Ordner. The entries of Sammelliste point at keys and files
// inside the maps, so this must run after files or collections were added, replaced or removed and
// before the next query.
void TTerminSpeicher::TImpl::Verzeichnen()
{
    Fehler.clear();
    Sammelliste.clear();
    std::size_t dateien = 0;
    for (const auto& [sname, o] : Ordner)
        dateien += o.Dateien.size();
    Sammelliste.reserve(dateien);
    for (const auto& [sname, o] : Ordner)
        for (const auto& [dname, d] : o.Dateien) {
            // A file with an error goes to the errors only and yields no appointments. A repeating
            // one gets an unbounded range, so that Sammeln passes it on for every span. A file
            // whose Frueheste lies after its Spaeteste holds nothing to show and is left out.
            if (d.Fehler)
                Fehler.push_back({ sname, dname, d.Fehler->Zeile, d.Fehler->Grund });
            else if (d.Wiederholt)
                Sammelliste.push_back({ TInstant::min(), TInstant::max(), &sname, &dname, &d });
            else if (d.Frueheste <= d.Spaeteste)
                Sammelliste.push_back({ d.Frueheste, d.Spaeteste, &sname, &dname, &d });
        }
    // The table of UIDs is only emptied here; OrtVon fills it again when it is next asked without
    // a collection.
    UidOrt.clear();
    UidOrtAktuell = false;
}

// The pointer returned is to the map's own key and holds until that file leaves the collection;
// null when no file has the UID. A file found by name is still asked for its UIDs, as its name
// alone proves nothing.
const std::string* TTerminSpeicher::TImpl::DateiIn(const TOrdner& O, std::string_view Uid) const
{
    const auto holt = [&](const TDatei& D) {
        const std::vector<std::string>& uids = UidsVon(D);
        return std::find(uids.begin(), uids.end(), Uid) != uids.end();
    };
    // The file named after the UID first, as the store names them; else any.
    if (const auto d = O.Dateien.find(DateinameFuer(Uid)); d != O.Dateien.end() && holt(d->second))
        return &d->first;
    for (const auto& [dname, d] : O.Dateien)
        if (holt(d))
            return &dname;
    return nullptr;
}

// Sammlung is the folder's name here, not the name displayed. The names come back as copies, so
// they stay valid while the callers go on to change the maps.
std::optional<std::pair<std::string, std::string>> TTerminSpeicher::TImpl::OrtVon(
    std::string_view Uid, std::string_view Sammlung) const
{
    if (!Sammlung.empty()) {
        const auto o = Ordner.find(std::string(Sammlung));
        const std::string* datei = o == Ordner.end() ? nullptr : DateiIn(o->second, Uid);
        if (datei == nullptr)
            return std::nullopt;
        return std::make_pair(o->first, *datei);
    }
    if (!UidOrtAktuell) {
        UidOrt.clear();
        for (const auto& [sname, o] : Ordner)
            for (const auto& [dname, d] : o.Dateien)
                for (const std::string& u : UidsVon(d)) {
                    // A read-only collection (a feed) never shadows the user's own appointment of the same UID.
                    const auto [it, neu] = UidOrt.emplace(u, std::make_pair(sname, dname));
                    // With the UID in a feed met first and in a writable collection met later, the
                    // later one replaces the feed. Between two writable collections, or two feeds,
                    // the first one met stays.
                    if (!neu && !o.Info.NurLesen && Ordner.at(it->second.first).Info.NurLesen)
                        it->second = { sname, dname };
                }
        UidOrtAktuell = true;
    }
    const auto ort = UidOrt.find(std::string(Uid));
    if (ort == UidOrt.end())
        return std::nullopt;
    return ort->second;
}

std::vector<TSammlung> TTerminSpeicher::SammlungenMit(std::string_view Uid) const
{
    std::vector<TSammlung> out;
    for (const auto& [sname, o] : FImpl->Ordner)
        if (FImpl->DateiIn(o, Uid) != nullptr)
            out.push_back(o.Info);
    // Writable collections come first, each group keeping its order, so the first element is the
    // same collection that OrtVon picks when none is named.
    std::stable_partition(out.begin(), out.end(), [](const TSammlung& S) { return !S.NurLesen; });
    return out;
}

// Without Gruendlich only folders with a changed time are looked into, which misses a file
// rewritten in place; with it the version of every file is compared. Returns whether the queries
// may now answer differently.
bool TTerminSpeicher::Aktualisieren(bool Gruendlich)
{
    TImpl& s = *FImpl;
    if (!s.IndexGelesen)
        s.IndexLesen();
    bool geaendert = false;
    std::set<std::string> da;
    s.HappenGelesen = 0;
    s.Rest = false;
    for (const std::string& name : s.Vdir.SammlungsOrdner()) {
        da.insert(name);
        TOrdner& o = s.Ordner[name];
        const std::int64_t zeit = s.Vdir.OrdnerZeit(name);
        if (!Gruendlich && zeit == o.MtimeNs)
            continue;
        if (!Gruendlich && o.MtimeNs == -1) {
            // First look, folder unchanged since the index was written (no
            // file added, removed or renamed): the index is taken as it is,
            // without a look at each file; a thorough look checks them.
            const auto z = s.IndexOrdnerZeit.find(name);
            const auto a = s.AusIndex.find(name);
            if (z != s.IndexOrdnerZeit.end() && z->second == zeit && a != s.AusIndex.end()) {
                o.Info = s.Vdir.SammlungLesen(name);
                o.Dateien = std::move(a->second);
                s.AusIndex.erase(a);
                o.MtimeNs = zeit;
                geaendert = true;
                continue;
            }
        }
        // The time was taken before the folder is listed, so a file that arrives during the
        // reading shows as a new time at the next look.
        o.MtimeNs = zeit;
        // Rest is set aside so that it speaks for this folder alone. If the first of two folders
        // is unfinished and the second complete, only the first is marked NochZuLesen, while Rest
        // still ends up true.
        const bool restVorher = s.Rest;
        s.Rest = false;
        // OrdnerLesen must stand on the left: after the first change, the short circuit of ||
        // would otherwise skip the reading of all later folders.
        geaendert = s.OrdnerLesen(name, o) || geaendert;
        if (s.Rest)
            o.MtimeNs = NochZuLesen; // the next look, thorough or not, reads on
        s.Rest = s.Rest || restVorher;
    }
    // Collections whose folder is gone. The list still points into them until Verzeichnen runs
    // below, which geaendert makes sure of.
    for (auto it = s.Ordner.begin(); it != s.Ordner.end();)
        if (!da.count(it->first)) {
            it = s.Ordner.erase(it);
            geaendert = true;
        } else
            ++it;
    for (const auto& [sname, dateien] : s.AusIndex)
        s.IndexVeraltet = s.IndexVeraltet || !dateien.empty(); // files gone since
    // The index serves the first look only; from then on memory is ahead of it.
    s.AusIndex.clear();
    // Runs before the index is written, because it can mark the index as outdated itself.
    if (Gruendlich)
        s.VorratAnlegen();
    if (geaendert) {
        s.Verzeichnen();
        ++s.Generation;
    }
    // Not while files are left to read: the index would claim a folder whole.
    if (s.IndexVeraltet && !s.Rest) {
        // While Rest holds this is skipped and IndexVeraltet stays set, so the look that reads the
        // last file makes up for it.
        s.IndexSchreiben();
        s.IndexVeraltet = false;
    }
    return geaendert;
}

std::vector<TSammlung> TTerminSpeicher::Sammlungen() const
{
    std::vector<TSammlung> out;
    for (const auto& [name, o] : FImpl->Ordner)
        out.push_back(o.Info);
    return out;
}

std::optional<std::string> TTerminSpeicher::SammlungFinden(std::string_view Name) const
{
    // Two passes, so that a folder's own name wins over an equal display name of a collection that
    // comes earlier.
    for (const auto& [name, o] : FImpl->Ordner)
        if (name == Name)
            return name;
    for (const auto& [name, o] : FImpl->Ordner)
        if (o.Info.Anzeigename == Name)
            return name;
    return std::nullopt;
}

void TTerminSpeicher::TImpl::VorratAnlegen()
{
    // Today's day number, its fraction cut off, is turned into a date; the span to be filled
    // depends on it, so a look on a later day can find more to fill.
    const TSpanne spanne = VorratSpanne(DatumAusTagNummer(static_cast<int>(Trunc(Date()))));
    for (auto& [sname, o] : Ordner)
        for (auto& [dname, d] : o.Dateien)
            if (VorratFuellen(d, spanne, Orte.Wurzel, sname, dname))
                IndexVeraltet = true;
}

// The one walk behind all queries by span. Spanne includes Von and excludes Bis; an empty Sammlung
// means all of them; Passt is handed down to be asked about the single instances. A must come in
// empty.
void TTerminSpeicher::TImpl::Sammeln(
    const TSpanne& Spanne, std::string_view Sammlung, TAbfrage& A, const TPasst& Passt) const
{
    // One allowance for the whole query: each file takes its share from the same number.
    std::size_t uebrig = MaxInstanzenJeAbfrage;
    for (const TSammelEintrag& e : Sammelliste) {
        // A coarse sieve by file. For 10:00 to 12:00 a file with Frueheste 12:00 is passed over,
        // while one with Spaeteste 10:00 still goes to DateiSammeln, which looks at its instances.
        if (e.Frueheste >= Spanne.Bis || e.Spaeteste < Spanne.Von || (!Sammlung.empty() && *e.Sammlung != Sammlung))
            continue;
        DateiSammeln(*e.Datei, Orte.Wurzel, *e.Sammlung, *e.Name, Spanne, Passt, A, uebrig);
    }
    if (uebrig == 0 && !A.Gekuerzt) {
        A.Gekuerzt = true;
        A.Hinweise.push_back(
            "Mehr als " + std::to_string(MaxInstanzenJeAbfrage) + " Termine in der Spanne; nicht alle werden gezeigt.");
    }
    // The instances arrive file by file, so they are in order of time only after this.
    std::sort(A.Instanzen.begin(), A.Instanzen.end(), InstanzVor);
}

TAbfrage TTerminSpeicher::Instanzen(const TSpanne& Spanne, std::string_view Sammlung) const
{
    TAbfrage a;
    FImpl->Sammeln(Spanne, Sammlung, a);
    return a;
}

TAbfrage TTerminSpeicher::Tag(sys_days Datum) const { return Instanzen(BerlinTag(Datum)); }

TAbfrage TTerminSpeicher::TagNr(int Nummer) const { return Tag(DatumAusTagNummer(Nummer)); }

// One entry per day from Von on, days without appointments included; zero or a negative Tage gives
// an empty result. A single query covers the whole range, and an appointment over several days
// counts on each of them.
std::vector<TTagesZahl> TTerminSpeicher::TageMitTerminen(sys_days Von, int Tage) const
{
    std::vector<TTagesZahl> out(static_cast<std::size_t>(std::max(Tage, 0)));
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k].Datum = Von + days { static_cast<int>(k) };
    if (out.empty())
        return out;
    // The end is asked for as the beginning of a day, not added up from 24 hours: when the clocks
    // change, a German day has 23 or 25.
    const TAbfrage a = Instanzen({ BerlinTagesbeginn(Von), BerlinTagesbeginn(Von + days { Tage }) });
    for (const TInstanz& i : a.Instanzen) {
        // Cut to the range, as the days become indices into out. With seven days from 1 January,
        // an appointment from 30 December to 2 January counts at 0 and 1, one from 6 to 10 January
        // at 5 and 6.
        const sys_days erster = std::max(i.ErsterTag, Von);
        const sys_days letzter = std::min(i.LetzterTag, Von + days { Tage - 1 });
        for (sys_days t = erster; t <= letzter; t += days { 1 }) {
            TTagesZahl& z = out[static_cast<std::size_t>((t - Von).count())];
            // The day takes the colour of its first appointment in the order of the query; later
            // ones only raise the count.
            if (z.Anzahl++ == 0) {
                auto o = FImpl->Ordner.find(i.Sammlung);
                z.Farbe = o == FImpl->Ordner.end() ? std::string() : o->second.Info.Farbe;
            }
        }
    }
    return out;
}

namespace {

// Lower case for ASCII and the German letters, for search.
std::string Klein(std::string_view T)
{
    std::string out;
    out.reserve(T.size());
    for (std::size_t i = 0; i < T.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(T[i]);
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (c == 0xC3 && i + 1 < T.size()) {
            // Both bytes of such a letter are handled together: Ä is C3 84 and becomes C3 A4. 0x97
            // is the sign ×, which would turn into ÷; ß is C3 9F, just above the range, and stays.
            const unsigned char n = static_cast<unsigned char>(T[i + 1]);
            out += static_cast<char>(c);
            out += static_cast<char>(n >= 0x80 && n <= 0x9E && n != 0x97 ? n + 0x20 : n); // À-Þ -> à-þ
            ++i;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace

// Finds Text anywhere in title, place or note, also inside a word; both sides go through Klein, so
// MÜLLER finds Müller. An empty Text matches everything in the span.
TAbfrage TTerminSpeicher::Suchen(std::string_view Text, const TSpanne& Spanne) const
{
    const std::string nadel = Klein(Text);
    TAbfrage a;
    FImpl->Sammeln(Spanne, {}, a, [&nadel](const TInstanz& i) {
        return Klein(i.Titel).find(nadel) != std::string::npos || Klein(i.Ort).find(nadel) != std::string::npos
            || Klein(i.Notiz).find(nadel) != std::string::npos;
    });
    return a;
}

// Spanne is about the moment of the reminder, not of the appointment. Asked for 10:00 to 10:05
// today, an appointment tomorrow at 10:00 with a reminder one day ahead must be found.
std::vector<TFaelligeErinnerung> TTerminSpeicher::Erinnerungen(const TSpanne& Spanne) const
{
    seconds vorlauf { 0 };
    for (const auto& [sname, o] : FImpl->Ordner)
        for (const auto& [dname, d] : o.Dateien)
            vorlauf = std::max(vorlauf, d.Vorlauf);
    // Hence the query is widened by the longest Vorlauf of any file, on both sides, and the loop
    // below keeps only the reminders that really fall into Spanne.
    const TAbfrage a = Instanzen({ Spanne.Von - vorlauf, Spanne.Bis + vorlauf + seconds { 1 } });
    std::vector<TFaelligeErinnerung> out;
    for (const TInstanz& i : a.Instanzen)
        for (const TErinnerung& e : i.Erinnerungen)
            if (e.Zeitpunkt >= Spanne.Von && e.Zeitpunkt < Spanne.Bis)
                out.push_back({ e, i });
    std::stable_sort(out.begin(), out.end(),
        [](const TFaelligeErinnerung& x, const TFaelligeErinnerung& y) { return x.Erinnerung.Zeitpunkt < y.Erinnerung.Zeitpunkt; });
    return out;
}

// Memory only tells where the appointment lies; its data are read from the file anew. So Daten and
// Version belong together, and this Version is the one to hand to Aendern or Loeschen later.
std::optional<TTerminEintrag> TTerminSpeicher::Finden(
    std::string_view Uid, std::string& Meldung, std::string_view Sammlung) const
{
    const auto ort = FImpl->OrtVon(Uid, Sammlung);
    if (!ort) {
        Meldung = KeinTermin(Uid, Sammlung);
        return std::nullopt;
    }
    TTerminEintrag e;
    e.Uid = Uid;
    e.Sammlung = ort->first;
    e.Datei = ort->second;
    std::string text;
    if (!FImpl->Vdir.Lesen(e.Sammlung, e.Datei, text, e.Version, Meldung))
        return std::nullopt;
    TLesefehler f;
    auto datei = TKalenderDatei::Lesen(text, f);
    if (!datei) {
        Meldung = e.Datei + ", Zeile " + std::to_string(f.Zeile) + ": " + f.Grund;
        return std::nullopt;
    }
    // The file may have changed since the last look and no longer hold the UID that memory still
    // lists for it.
    auto daten = datei->Daten(e.Uid);
    if (!daten) {
        Meldung = "Kein Termin mit der UID „" + std::string(Uid) + "“ (die Datei wurde geändert).";
        return std::nullopt;
    }
    e.Daten = *daten;
    e.Wiederholt = datei->Wiederholt(e.Uid);
    // Speaks of the file only, by the same test Umschreiben makes before it writes. Whether the
    // collection is read-only is checked separately when writing.
    e.Schreibbar = datei->Verlustfrei();
    if (const auto u = datei->Unlesbar())
        e.Unlesbar = "Zeile " + std::to_string(u->Zeile) + ": " + u->Grund;
    return e;
}

std::string TTerminSpeicher::DateinameFuer(std::string_view Uid) { return TVdirOrdner::DateinameFuer(Uid); }

bool TTerminSpeicher::SammlungAnlegen(const TSammlung& Sammlung, std::string& Meldung)
{
    if (!FImpl->Vdir.SammlungAnlegen(Sammlung, Meldung))
        return false;
    // Takes the new folder into Ordner at once; Neu relies on it, since DateiNeuLesen passes over
    // a collection it does not know.
    Aktualisieren(false);
    return true;
}

bool TTerminSpeicher::SammlungEntfernen(std::string_view Sammlung, std::string& Meldung)
{
    // A thorough look first, so that the versions handed over below are compared with the disk now
    // and not at some earlier look.
    Aktualisieren(true);
    const auto o = FImpl->Ordner.find(std::string(Sammlung));
    if (o == FImpl->Ordner.end()) {
        Meldung = "Keine Sammlung „" + std::string(Sammlung) + "“.";
        return false;
    }
    const bool alle = FImpl->Vdir.SammlungEntfernen(o->first, Dateien(Sammlung), Meldung);
    // Needed after a failure too: part of the files may be gone by then.
    Aktualisieren(true);
    return alle;
}

// The message is the answer: empty means that nothing speaks against writing, also for an unknown
// collection. Ok stays false either way, so callers must test Meldung.
TSchreibergebnis TTerminSpeicher::TImpl::NurLesenFehler(const std::string& Sammlung) const
{
    TSchreibergebnis r;
    const auto o = Ordner.find(Sammlung);
    if (o != Ordner.end() && o->second.Info.NurLesen)
        r.Meldung = "Die Sammlung „" + o->second.Info.Anzeigename
            + "“ ist ein Abonnement und nur zu lesen; ihre Termine ändert nur der Abgleich.";
    return r;
}

// Nothing together with a message means that the name given is unknown; nothing without one, that
// no name was given and no collection is writable. A collection found by name may still be
// read-only, which the caller has to check.
std::optional<std::string> TTerminSpeicher::TImpl::ZielSammlung(std::string_view Name, std::string& Meldung)
{
    // An empty Name must not match a collection that has no display name, hence the test before
    // the comparison.
    for (const auto& [n, o] : Ordner)
        if (n == Name || (!Name.empty() && o.Info.Anzeigename == Name))
            return n;
    if (!Name.empty()) {
        Meldung = "Keine Sammlung „" + std::string(Name) + "“.";
        return std::nullopt;
    }
    const auto standard = Ordner.find(std::string(StandardSammlungOrdner));
    if (standard != Ordner.end() && !standard->second.Info.NurLesen)
        return std::string(StandardSammlungOrdner);
    for (const auto& [n, o] : Ordner)
        if (!o.Info.NurLesen)
            return n;
    return std::nullopt;
}

std::optional<std::string> TTerminSpeicher::ZielOderStandard(std::string_view Sammlung, std::string& Meldung)
{
    if (std::optional<std::string> ziel = FImpl->ZielSammlung(Sammlung, Meldung))
        return ziel;
    // Only a call without a name may create the standard collection; a mistyped name stays an
    // error and makes no new folder.
    if (!Sammlung.empty())
        return std::nullopt;
    if (!SammlungAnlegen({ std::string(StandardSammlungOrdner), std::string(StandardSammlungName),
                             std::string(StandardSammlungFarbe) },
            Meldung))
        return std::nullopt;
    return std::string(StandardSammlungOrdner);
}

TSchreibergebnis TTerminSpeicher::Neu(const TTerminDaten& Daten, std::string_view Sammlung)
{
    TSchreibergebnis r;
    // Checked before a target is looked for, so refused data never leave a newly made, empty
    // collection behind.
    r.Meldung = PruefeTerminDaten(Daten);
    if (!r.Meldung.empty())
        return r;
    const std::optional<std::string> ziel = ZielOderStandard(Sammlung, r.Meldung);
    if (!ziel)
        return r;
    if (TSchreibergebnis f = FImpl->NurLesenFehler(*ziel); !f.Meldung.empty())
        return f;
    const std::string uid = NeueUid();
    const TKalenderDatei datei = TKalenderDatei::Neu(Daten, uid);
    // The file is named after the UID, which lets DateiIn find it at the first try.
    return DateiSchreiben(*ziel, DateinameFuer(uid), datei.Text(), std::nullopt);
}
// The common path of the changes inside a file. Aenderung works on the parsed file in memory; when
// it returns false, its message goes back and the disk stays untouched.
TSchreibergebnis TTerminSpeicher::TImpl::Umschreiben(std::string_view Uid, std::string_view Sammlung,
    const TVersion& Gelesen, const std::function<bool(TKalenderDatei&, std::string&)>& Aenderung)
{
    TSchreibergebnis r;
    r.Uid = Uid;
    const auto ort = OrtVon(Uid, Sammlung);
    if (!ort) {
        r.Meldung = KeinTermin(Uid, Sammlung);
        return r;
    }
    if (TSchreibergebnis f = NurLesenFehler(ort->first); !f.Meldung.empty())
        return f;
    r.Sammlung = ort->first;
    r.Datei = ort->second;
    const fs::path pfad = Orte.Wurzel / r.Sammlung / r.Datei;
    std::string text;
    TVersion jetzt;
    if (!::DateiLesen(pfad, MaxDateiBytes, text, jetzt, r.Meldung))
        return r;
    // Compared before the change is applied, so that it never lands on a text the caller has not
    // seen.
    if (!(jetzt == Gelesen)) {
        r.Konflikt = true;
        r.Meldung = GeaendertMeldung(pfad);
        return r;
    }
    TLesefehler f;
    auto datei = TKalenderDatei::Lesen(text, f);
    if (!datei) {
        r.Meldung = r.Datei + ", Zeile " + std::to_string(f.Zeile) + ": " + f.Grund;
        return r;
    }
    // The new text is made from the parsed form, so lines that were not understood would vanish
    // with the writing.
    if (!datei->Verlustfrei()) {
        const auto u = datei->Unlesbar();
        r.Meldung = "Die Datei „" + r.Datei + "“ enthält Zeilen, die Kalender nicht lesen kann"
            + (u ? " (Zeile " + std::to_string(u->Zeile) + ": " + u->Grund + ")" : std::string())
            + "; damit nichts verloren geht, wird sie nicht geändert.";
        return r;
    }
    if (!Aenderung(*datei, r.Meldung))
        return r;
    TVorbereitet v;
    if (!Vorbereiten(pfad, datei->Text(), true, v, r.Meldung))
        return r;
    // Gelesen is handed on once more, as the file can change between the reading above and this
    // step. After a failure the version on disk tells a conflict from a plain write error; a file
    // that is gone counts as a conflict.
    if (!Einsetzen(v, Gelesen, r.Version, r.Meldung)) {
        r.Konflikt = VersionVon(pfad) != Gelesen;
        return r;
    }
    r.Ok = true;
    DateiNeuLesen(r.Sammlung, r.Datei);
    return r;
}

// Brings memory up to date for one file after a write or a deletion: without a version the file no
// longer exists and its entry goes.
void TTerminSpeicher::TImpl::DateiNeuLesen(const std::string& Sammlung, const std::string& Datei)
{
    auto o = Ordner.find(Sammlung);
    if (o == Ordner.end())
        return;
    const fs::path pfad = Orte.Wurzel / Sammlung / Datei;
    if (VersionVon(pfad))
        o->second.Dateien[Datei] = DateiEinlesen(pfad, Sammlung, Datei);
    else
        o->second.Dateien.erase(Datei);
    Nachgeschrieben(o->second, Sammlung);
}

void TTerminSpeicher::TImpl::Nachgeschrieben(TOrdner& O, const std::string& Sammlung)
{
    // The write itself moved the folder's time. Taking the new one over spares the next look from
    // going through the folder; an unfinished folder keeps its mark, or its unread files would be
    // passed over.
    if (O.MtimeNs != NochZuLesen) // else the next look reads on
        O.MtimeNs = Vdir.OrdnerZeit(Sammlung);
    // The index is not written here but by the next Aktualisieren, so a row of changes costs one
    // writing.
    IndexVeraltet = true;
    Verzeichnen();
    ++Generation;
}

TSchreibergebnis TTerminSpeicher::Aendern(
    std::string_view Uid, const TVersion& Gelesen, const TTerminDaten& Daten, std::string_view Sammlung)
{
    if (std::string m = PruefeTerminDaten(Daten); !m.empty())
        return { false, false, m, std::string(Uid), {}, {}, {} };
    return FImpl->Umschreiben(Uid, Sammlung, Gelesen,
        [&](TKalenderDatei& D, std::string& M) { return D.Aendern(std::string(Uid), Daten, M); });
}

TSchreibergebnis TTerminSpeicher::AendernInstanz(std::string_view Uid, const TVersion& Gelesen,
    std::string_view RecurrenceId, const TTerminDaten& Daten, std::string_view Sammlung)
{
    TTerminDaten d = Daten;
    // A single instance carries no rule of its own. It is cleared before the check, so what stands
    // in the field cannot cause a refusal.
    d.Wiederholung.clear();
    if (std::string m = PruefeTerminDaten(d); !m.empty())
        return { false, false, m, std::string(Uid), {}, {}, {} };
    return FImpl->Umschreiben(Uid, Sammlung, Gelesen, [&](TKalenderDatei& D, std::string& M) {
        return D.AendernInstanz(std::string(Uid), std::string(RecurrenceId), d, M);
    });
}

TSchreibergebnis TTerminSpeicher::LoeschenInstanz(
    std::string_view Uid, const TVersion& Gelesen, std::string_view RecurrenceId, std::string_view Sammlung)
{
    // The file is rewritten, not deleted: the series stays and only this instance is taken out.
    return FImpl->Umschreiben(Uid, Sammlung, Gelesen, [&](TKalenderDatei& D, std::string& M) {
        return D.InstanzAusnehmen(std::string(Uid), std::string(RecurrenceId), M);
    });
}

// Works on the file as a whole without parsing it, so a file that Umschreiben refuses for its
// unreadable lines can still be deleted.
TSchreibergebnis TTerminSpeicher::Loeschen(std::string_view Uid, const TVersion& Gelesen, std::string_view Sammlung)
{
    TSchreibergebnis r;
    r.Uid = Uid;
    const auto ort = FImpl->OrtVon(Uid, Sammlung);
    if (!ort) {
        r.Meldung = KeinTermin(Uid, Sammlung);
        return r;
    }
    if (TSchreibergebnis f = FImpl->NurLesenFehler(ort->first); !f.Meldung.empty())
        return f;
    return DateiLoeschen(ort->first, ort->second, Gelesen);
}

// The versions are those of the last look or write, not of the disk at this moment. An unknown
// collection gives the same empty list as one without files.
std::vector<TDateiStand> TTerminSpeicher::Dateien(std::string_view Sammlung) const
{
    std::vector<TDateiStand> out;
    auto o = FImpl->Ordner.find(std::string(Sammlung));
    if (o != FImpl->Ordner.end())
        for (const auto& [name, d] : o->second.Dateien)
            out.push_back({ name, d.Version });
    return out;
}

bool TTerminSpeicher::DateiLesen(std::string_view Sammlung, std::string_view Datei, std::string& Text,
    TVersion& Version, std::string& Meldung) const
{
    return FImpl->Vdir.Lesen(Sammlung, Datei, Text, Version, Meldung);
}

// Takes the text as it is and does not ask NurLesenFehler; Neu and Verschieben check for a
// read-only collection before they come here. The Uid in the result is the first one found in the
// file when it is read back.
TSchreibergebnis TTerminSpeicher::DateiSchreiben(
    std::string_view Sammlung, std::string_view Datei, std::string_view Text, const std::optional<TVersion>& Erwartet)
{
    TSchreibergebnis r = FImpl->Vdir.Schreiben(Sammlung, Datei, Text, Erwartet);
    if (!r.Ok)
        return r;
    FImpl->DateiNeuLesen(r.Sammlung, r.Datei);
    auto o = FImpl->Ordner.find(r.Sammlung);
    if (o != FImpl->Ordner.end()) {
        const TDatei& d = o->second.Dateien[r.Datei];
        if (!UidsVon(d).empty())
            r.Uid = d.Uids.front();
    }
    return r;
}

std::vector<TSchreibergebnis> TTerminSpeicher::DateienSchreiben(
    std::string_view Sammlung, const std::vector<TDateiAuftrag>& Auftraege)
{
    std::vector<TSchreibergebnis> out = FImpl->Vdir.VieleSchreiben(Sammlung, Auftraege);
    // When nothing was written, memory still holds and no rebuild is due.
    if (std::none_of(out.begin(), out.end(), [](const TSchreibergebnis& R) { return R.Ok; }))
        return out;
    auto o = FImpl->Ordner.find(std::string(Sammlung));
    // A collection not seen before is read in by a general look; the results then carry no Uid
    // from here.
    if (o == FImpl->Ordner.end()) {
        Aktualisieren(false);
        return out;
    }
    const fs::path ordner = FImpl->Orte.Wurzel / Sammlung;
    for (TSchreibergebnis& r : out) {
        if (!r.Ok)
            continue;
        const TDatei& d = o->second.Dateien[r.Datei] = DateiEinlesen(ordner / r.Datei, o->first, r.Datei);
        if (!UidsVon(d).empty())
            r.Uid = d.Uids.front();
    }
    // Once for all files, since the whole list is rebuilt each time.
    FImpl->Nachgeschrieben(o->second, o->first);
    return out;
}
// Copies first and deletes afterwards, so an interruption in between leaves the appointment twice
// rather than not at all. The whole file moves, with everything else in it.
TSchreibergebnis TTerminSpeicher::Verschieben(
    std::string_view Uid, const TVersion& Gelesen, std::string_view Sammlung, std::string_view Von)
{
    TSchreibergebnis r;
    const auto ort = FImpl->OrtVon(Uid, Von);
    if (!ort) {
        r.Meldung = "Den Termin gibt es nicht mehr.";
        return r;
    }
    const auto [alt, datei] = *ort;
    const std::optional<std::string> ziel = FImpl->ZielSammlung(Sammlung, r.Meldung);
    if (!ziel)
        return r;
    // Already there: a success without touching the disk, and the version handed back is the
    // caller's own.
    if (*ziel == alt) {
        r.Ok = true;
        r.Uid = Uid;
        r.Sammlung = alt;
        r.Datei = datei;
        r.Version = Gelesen;
        return r;
    }
    // Both ends are checked, as the source loses a file and the target gains one.
    for (const std::string& s : { alt, *ziel })
        if (FImpl->Ordner.at(s).Info.NurLesen) {
            r.Meldung = "Die Sammlung „" + FImpl->Ordner.at(s).Info.Anzeigename + "“ kann nur gelesen werden.";
            return r;
        }
    std::string text;
    TVersion version;
    if (!DateiLesen(alt, datei, text, version, r.Meldung))
        return r;
    if (version != Gelesen) {
        r.Konflikt = true;
        r.Meldung = "Die Datei „" + datei
            + "“ wurde inzwischen von einem anderen Programm geändert; sie wird nicht verschoben. Bitte neu laden.";
        return r;
    }
    TSchreibergebnis kopie = DateiSchreiben(*ziel, datei, text, std::nullopt);
    if (!kopie.Ok)
        return kopie;
    // The version just read is expected here, so a change made after the copying stops the
    // deletion. The copy is then removed under its own version, and the caller gets the error of
    // the deletion.
    const TSchreibergebnis weg = DateiLoeschen(alt, datei, version);
    if (!weg.Ok) {
        DateiLoeschen(*ziel, datei, kopie.Version); // the copy back: nothing twice
        return weg;
    }
    // DateiSchreiben reported the first UID in the file, which need not be the one asked for when
    // it holds several.
    kopie.Uid = Uid;
    return kopie;
}

TSchreibergebnis TTerminSpeicher::DateiLoeschen(std::string_view Sammlung, std::string_view Datei, const TVersion& Erwartet)
{
    TSchreibergebnis r = FImpl->Vdir.Loeschen(Sammlung, Datei, Erwartet);
    if (r.Ok)
        FImpl->DateiNeuLesen(r.Sammlung, r.Datei);
    return r;
}
