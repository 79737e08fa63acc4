#include "TerminSpeicher.h"

#include "DateServices.h"
#include "FileErrors.h"
#include "UserFolders.h"

#include "TerminZeit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unordered_map>

using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// Format 4: instances as read since the hours around the changes of summer
// time, nominal days and changes of all later instances are read as
// RFC 5545 says; an index of an earlier format is read as damaged and written anew.
constexpr std::string_view IndexKopf = "kalender-termine-index 4";

// The months around today whose instances of each series the index keeps
// (TDatei::Vorrat): the window's first look (the day, its month, the
// reminders due) is answered without parsing the series' files.
constexpr int VorratMonateVorher = 2; // months before the current one
constexpr int VorratMonateNachher = 3; // months after the current one

// One file of a collection as last read.
struct TDatei {
    TVersion Version;
    std::optional<TLesefehler> Fehler;
    // The UIDs in the file; from the index, its "U" rows (UidZeilen) until asked for (UidsVon).
    mutable std::vector<std::string> Uids;
    mutable std::string_view UidZeilen;
    // Instances of appointments that do not repeat (Sammlung, Datei set).
    // Taken from the index, they stay its rows (Zeilen, checked when read)
    // until a query's span meets Frueheste..Spaeteste.
    mutable std::vector<TInstanz> Einzeln;
    // "I" and "A" rows in TImpl::IndexText, not yet in Einzeln (or, for a series, in VorratInstanzen)
    mutable std::string_view Zeilen;
    TInstant Frueheste = TInstant::max(); // earliest Beginn of these instances
    TInstant Spaeteste = TInstant::min(); // latest Ende
    bool Wiederholt = false;
    // A series' file, parsed; one taken from the index is parsed when a query
    // needs more than its Vorrat (TImpl::SerieVon).
    mutable std::shared_ptr<const TKalenderDatei> Geparst;
    mutable bool Unlesbar = false; // that parse failed (the file changed since): the next look reads it
    seconds Vorlauf { 0 }; // farthest reminder from its start
    // A series' instances over the months around today (VorratSpanne), kept in
    // the index: queries inside Vorrat take them without the file.
    std::optional<TSpanne> Vorrat;
    mutable std::vector<TInstanz> VorratInstanzen;
    std::optional<TSpanne> VorratVersucht; // the span expanded for Vorrat last (cut: no Vorrat)
    // Expansion of the series kept for queries inside Fenster.
    mutable std::optional<TSpanne> Fenster;
    mutable std::vector<TInstanz> FensterInstanzen;
    mutable int Abfragen = 0; // queries that expanded this series
};

// A folder's time that no folder has: files are left to read (LeseHappen).
constexpr std::int64_t NochZuLesen = -3;

struct TOrdner {
    TSammlung Info;
    std::int64_t MtimeNs = -1; // -1: not looked at yet; NochZuLesen
    std::map<std::string, TDatei> Dateien;
};

std::string ErsteZeile(const fs::path& Pfad)
{
    std::ifstream in(Pfad);
    std::string zeile;
    std::getline(in, zeile);
    while (!zeile.empty() && (zeile.back() == '\r' || zeile.back() == ' '))
        zeile.pop_back();
    return zeile;
}

std::int64_t OrdnerZeit(const fs::path& Pfad)
{
    struct stat st { };
    if (stat(Pfad.c_str(), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// A collection's display name, colour and read-only mark, from its folder.
TSammlung SammlungLesen(const fs::path& Pfad, const std::string& Name)
{
    TSammlung s;
    s.Ordner = Name;
    s.Anzeigename = ErsteZeile(Pfad / "displayname");
    if (s.Anzeigename.empty())
        s.Anzeigename = Name;
    s.Farbe = ErsteZeile(Pfad / "color");
    std::error_code nichtDa;
    s.NurLesen = fs::exists(Pfad / NurLesenMarke, nichtDa);
    return s;
}

bool IstIcs(const std::string& Name)
{
    return Name.size() > 4 && Name[0] != '.' && Name.compare(Name.size() - 4, 4, ".ics") == 0;
}

std::string Klartext(std::string_view T);
bool NaechsteZeile(std::string_view& Rest, std::string_view& Zeile);

void GrenzenSetzen(TDatei& D)
{
    for (const TInstanz& i : D.Einzeln) {
        D.Frueheste = std::min(D.Frueheste, i.Beginn);
        D.Spaeteste = std::max(D.Spaeteste, i.Ende);
    }
}

const std::vector<std::string>& UidsVon(const TDatei& D)
{
    std::string_view rest = D.UidZeilen, zeile;
    while (NaechsteZeile(rest, zeile))
        D.Uids.push_back(Klartext(zeile.substr(std::min<std::size_t>(2, zeile.size()))));
    D.UidZeilen = {};
    return D.Uids;
}

// Reads one file into its entry.
TDatei DateiEinlesen(const fs::path& Pfad, const std::string& Sammlung, const std::string& Name)
{
    TDatei d;
    std::string text, meldung;
    if (!::DateiLesen(Pfad, MaxDateiBytes, text, d.Version, meldung)) {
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
    for (TInstanz& i : a.Instanzen) {
        i.Sammlung = Sammlung;
        i.Datei = Name;
    }
    d.Einzeln = std::move(a.Instanzen);
    GrenzenSetzen(d);
    return d;
}

// ---------------------------------------------------------------------------
// The index: one text file, tab-separated fields, escaped.
std::string Maskiert(std::string_view T)
{
    std::string out;
    out.reserve(T.size());
    for (const char c : T) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// A line cut at its tabs; the fields stay escaped (a backslash takes the
// next character with it). Returns the number of fields, also beyond F's size.
using TFelder = std::array<std::string_view, 16>;
std::size_t Teilen(std::string_view Zeile, TFelder& F)
{
    std::size_t n = 0, von = 0;
    if (Zeile.find('\\') == std::string_view::npos) { // most lines: only the tabs to find
        for (;;) {
            const std::size_t tab = Zeile.find('\t', von);
            if (n < F.size())
                F[n] = Zeile.substr(von, (tab == std::string_view::npos ? Zeile.size() : tab) - von);
            ++n;
            if (tab == std::string_view::npos)
                return n;
            von = tab + 1;
        }
    }
    for (std::size_t i = 0; i <= Zeile.size(); ++i) {
        if (i < Zeile.size() && Zeile[i] == '\\') {
            ++i;
            continue;
        }
        if (i == Zeile.size() || Zeile[i] == '\t') {
            if (n < F.size())
                F[n] = Zeile.substr(von, std::min(i, Zeile.size()) - von);
            ++n;
            von = i + 1;
        }
    }
    return n;
}

// The text of an escaped field.
std::string Klartext(std::string_view T)
{
    if (T.find('\\') == std::string_view::npos)
        return std::string(T);
    std::string out;
    out.reserve(T.size());
    for (std::size_t i = 0; i < T.size(); ++i) {
        const char c = T[i];
        if (c == '\\' && i + 1 < T.size()) {
            const char n = T[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else
            out += c;
    }
    return out;
}

struct TIndexFehler { };

std::int64_t Zahl(std::string_view T)
{
    std::int64_t v = 0;
    const auto [ende, fehler] = std::from_chars(T.data(), T.data() + T.size(), v);
    if (T.empty() || fehler != std::errc {} || ende != T.data() + T.size())
        throw TIndexFehler {};
    return v;
}

// The next line of Rest (without its '\n'); false at the end.
bool NaechsteZeile(std::string_view& Rest, std::string_view& Zeile)
{
    if (Rest.empty())
        return false;
    const std::size_t n = Rest.find('\n');
    Zeile = Rest.substr(0, n);
    Rest.remove_prefix(n == std::string_view::npos ? Rest.size() : n + 1);
    return true;
}

// The instances of a file's index rows ("I" with its "A" rows; checked by
// IndexLesen): a single appointment's into Einzeln, a series' into VorratInstanzen.
void Entpacken(const TDatei& D, const std::string& Sammlung, const std::string& Name)
{
    std::vector<TInstanz>& ziel = D.Wiederholt ? D.VorratInstanzen : D.Einzeln;
    std::string_view rest = D.Zeilen, zeile;
    TFelder f;
    while (NaechsteZeile(rest, zeile)) {
        const std::size_t n = Teilen(zeile, f);
        if (f[0] == "A" && n == 5 && !ziel.empty()) {
            ziel.back().Erinnerungen.push_back(
                { TInstant { seconds { Zahl(f[1]) } }, Klartext(f[2]), Klartext(f[3]), f[4] == "1" });
            continue;
        }
        if (f[0] != "I" || n != 16)
            continue;
        TInstanz& i = ziel.emplace_back();
        i.Uid = Klartext(f[1]);
        i.Sammlung = Sammlung;
        i.Datei = Name;
        i.Titel = Klartext(f[2]);
        i.Ort = Klartext(f[3]);
        i.Notiz = Klartext(f[4]);
        i.Ganztaegig = Klartext(f[5]) == "1";
        i.Beginn = TInstant { seconds { Zahl(f[6]) } };
        i.Ende = TInstant { seconds { Zahl(f[7]) } };
        i.ErsterTag = sys_days { days { Zahl(f[8]) } };
        i.LetzterTag = sys_days { days { Zahl(f[9]) } };
        i.Schwebend = Klartext(f[10]) == "1";
        i.Zeitzone = Klartext(f[11]);
        i.Wiederholung = Klartext(f[12]);
        i.RecurrenceId = Klartext(f[13]);
        i.Abweichend = f[14] == "1";
    }
    D.Zeilen = {};
}

// One instance as index rows: "I" and one "A" row per reminder.
void InstanzZeilen(const TInstanz& I, std::string& Text)
{
    Text += "I\t" + Maskiert(I.Uid) + "\t" + Maskiert(I.Titel) + "\t" + Maskiert(I.Ort) + "\t" + Maskiert(I.Notiz) + "\t"
        + (I.Ganztaegig ? "1" : "0") + "\t" + std::to_string(I.Beginn.time_since_epoch().count()) + "\t"
        + std::to_string(I.Ende.time_since_epoch().count()) + "\t"
        + std::to_string(I.ErsterTag.time_since_epoch().count()) + "\t"
        + std::to_string(I.LetzterTag.time_since_epoch().count()) + "\t" + (I.Schwebend ? "1" : "0") + "\t"
        + Maskiert(I.Zeitzone) + "\t" + Maskiert(I.Wiederholung) + "\t" + Maskiert(I.RecurrenceId) + "\t"
        + (I.Abweichend ? "1" : "0") + "\t" + std::to_string(I.Erinnerungen.size()) + "\n";
    for (const TErinnerung& e : I.Erinnerungen)
        Text += "A\t" + std::to_string(e.Zeitpunkt.time_since_epoch().count()) + "\t" + Maskiert(e.Aktion) + "\t"
            + Maskiert(e.Text) + "\t" + (e.Absolut ? "1" : "0") + "\n";
}

// The span of TDatei::Vorrat on Heute: from the first of the month
// VorratMonateVorher before to the first of the month after the last kept one.
TSpanne VorratSpanne(sys_days Heute)
{
    const year_month_day t(Heute);
    const year_month monat = t.year() / t.month();
    return { BerlinTagesbeginn(sys_days((monat - months { VorratMonateVorher }) / 1)),
        BerlinTagesbeginn(sys_days((monat + months { VorratMonateNachher + 1 }) / 1)) };
}

bool Enthaelt(const std::optional<TSpanne>& Aussen, const TSpanne& Innen)
{
    return Aussen && Innen.Von >= Aussen->Von && Innen.Bis <= Aussen->Bis;
}

bool Ueberlappt(const TInstanz& I, const TSpanne& S)
{
    return I.Beginn < S.Bis && (I.Ende > S.Von || (I.Ende == I.Beginn && I.Beginn >= S.Von));
}

// "Kein Termin mit der UID „…“." and, when one was named, the collection's folder.
std::string KeinTermin(std::string_view Uid, std::string_view Sammlung)
{
    return "Kein Termin mit der UID „" + std::string(Uid) + "“"
        + (Sammlung.empty() ? std::string() : " in der Sammlung „" + std::string(Sammlung) + "“") + ".";
}

} // namespace

struct TTerminSpeicher::TImpl {
    TSpeicherOrte Orte;
    std::map<std::string, TOrdner> Ordner; // by folder name
    std::vector<TDateiFehler> Fehler;
    // Every file as the queries visit them (by collection, then name), with
    // the bounds of its single instances (a series: all time): one array to
    // read instead of the maps. Made by Verzeichnen after every change.
    struct TSammelEintrag {
        TInstant Frueheste;
        TInstant Spaeteste;
        const std::string* Sammlung;
        const std::string* Name;
        const TDatei* Datei;
    };
    std::vector<TSammelEintrag> Sammelliste;
    // uid -> collection, file; made when first asked after a change (Verzeichnen)
    mutable std::unordered_map<std::string, std::pair<std::string, std::string>> UidOrt;
    mutable bool UidOrtAktuell = false;
    std::uint64_t Generation = 0;
    bool IndexGelesen = false;
    bool IndexVeraltet = false; // the index file does not describe the files: write it at the next Aktualisieren
    // What the index file held: collection -> file -> entry.
    std::map<std::string, std::map<std::string, TDatei>> AusIndex;
    std::map<std::string, std::int64_t> IndexOrdnerZeit; // collection -> its folder's time when the index was written
    std::string IndexText; // as read; the rows of TDatei::Zeilen point into it
    // At most this many new or changed files are read by one look (0: all);
    // a folder with more is read on at the next look (Rest).
    std::size_t Happen = 0;
    std::size_t HappenGelesen = 0; // by the look under way
    bool Rest = false; // the last look left files to read
    [[nodiscard]] bool HappenVoll() const { return Happen > 0 && HappenGelesen >= Happen; }

    void IndexLesen();
    void IndexSchreiben() const;
    void Verzeichnen();
    // The collection and file of an appointment: in the collection Sammlung
    // (a folder name), or, when empty, the writable one where a read-only
    // one holds the same UID too.
    std::optional<std::pair<std::string, std::string>> OrtVon(std::string_view Uid, std::string_view Sammlung = {}) const;
    // The file of the collection Sammlung that holds Uid, or nullptr.
    const std::string* DateiIn(const TOrdner& O, std::string_view Uid) const;
    bool OrdnerLesen(const std::string& Name, TOrdner& O);
    // A collection as the index describes it, without a look at its files.
    void OrdnerVomIndex(const std::string& Name, TOrdner& O, std::map<std::string, TDatei> Dateien);
    void DateiNeuLesen(const std::string& Sammlung, const std::string& Datei);
    std::optional<std::string> ZielSammlung(std::string_view Name, std::string& Meldung);
    // A refusal when Sammlung is read-only (Meldung empty when it is not).
    [[nodiscard]] TSchreibergebnis NurLesenFehler(const std::string& Sammlung) const;
    TSchreibergebnis Umschreiben(std::string_view Uid, std::string_view Sammlung, const TVersion& Gelesen,
        const std::function<bool(TKalenderDatei&, std::string&)>& Aenderung);
    // A series' file parsed, read now when the index gave only its Vorrat;
    // nullptr when it cannot be read (then the next look reads it again).
    const TKalenderDatei* SerieVon(const TDatei& D, const std::string& Sammlung, const std::string& Datei) const;
    // Each series' Vorrat over the months around today, expanded where it
    // does not hold them; the index is written anew when one was.
    void VorratAnlegen();
    // The instances of Spanne (of one collection, or all), sorted; with
    // Passt, only those it accepts, tested before they are copied.
    void Sammeln(const TSpanne& Spanne, std::string_view Sammlung, TAbfrage& A,
        const std::function<bool(const TInstanz&)>& Passt = {}) const;
};

TSpeicherOrte StandardOrte()
{
    return { ProgramFolder(TXdgBase::Data) / "termine", ProgramFolder(TXdgBase::Cache) / "termine.index" };
}

TTerminSpeicher::TTerminSpeicher(TSpeicherOrte Orte)
    : FImpl(std::make_unique<TImpl>())
{
    FImpl->Orte = std::move(Orte);
}

TTerminSpeicher::~TTerminSpeicher() = default;

std::uint64_t TTerminSpeicher::Generation() const { return FImpl->Generation; }
void TTerminSpeicher::LeseHappen(std::size_t Dateien) { FImpl->Happen = Dateien; }
bool TTerminSpeicher::AllesGelesen() const { return !FImpl->Rest; }
const std::vector<TDateiFehler>& TTerminSpeicher::Fehler() const { return FImpl->Fehler; }

void TTerminSpeicher::TImpl::IndexLesen()
{
    IndexGelesen = true;
    TVersion v;
    std::string meldung;
    if (!::DateiLesen(Orte.Index, std::numeric_limits<std::size_t>::max(), IndexText, v, meldung)) {
        IndexVeraltet = true;
        return;
    }
    std::map<std::string, std::map<std::string, TDatei>> gelesen;
    try {
        std::string_view rest = IndexText, zeile;
        TFelder f;
        if (!NaechsteZeile(rest, zeile) || zeile != IndexKopf)
            throw TIndexFehler {};
        if (!NaechsteZeile(rest, zeile) || Teilen(zeile, f) != 2 || f[0] != "W" || Klartext(f[1]) != Orte.Wurzel.string())
            throw TIndexFehler {};
        TDatei* datei = nullptr;
        std::map<std::string, TDatei>* sammlung = nullptr;
        std::string_view sname; // as written in the index
        bool ende = false;
        while (NaechsteZeile(rest, zeile)) {
            const std::size_t n = Teilen(zeile, f);
            // A file's "I" rows (each with its "A" rows) come last, together.
            if (datei && !datei->Zeilen.empty() && f[0] != "I" && f[0] != "D" && f[0] != "E")
                throw TIndexFehler {};
            if (f[0] == "O" && n == 3)
                IndexOrdnerZeit[Klartext(f[1])] = Zahl(f[2]);
            else if (f[0] == "D" && n == 7) {
                if (!sammlung || f[1] != sname) {
                    sname = f[1];
                    sammlung = &gelesen[Klartext(sname)];
                }
                // Written in the order of the names: each one goes at the end.
                const std::size_t vorher = sammlung->size();
                const auto it = sammlung->emplace_hint(sammlung->end(), Klartext(f[2]), TDatei {});
                if (sammlung->size() == vorher)
                    throw TIndexFehler {}; // a file twice
                datei = &it->second;
                datei->Version = { static_cast<std::uint64_t>(Zahl(f[3])), Zahl(f[4]), static_cast<std::uint64_t>(Zahl(f[5])) };
                datei->Vorlauf = seconds { Zahl(f[6]) };
            } else if (f[0] == "F" && n == 3 && datei)
                datei->Fehler = TLesefehler { static_cast<int>(Zahl(f[1])), Klartext(f[2]) };
            else if (f[0] == "R" && (n == 1 || n == 3) && datei && !datei->Fehler && !datei->Wiederholt) {
                datei->Wiederholt = true; // parsed when a query needs more than its Vorrat
                if (n == 3) {
                    datei->Vorrat = TSpanne { TInstant { seconds { Zahl(f[1]) } }, TInstant { seconds { Zahl(f[2]) } } };
                    datei->VorratVersucht = datei->Vorrat;
                }
            }
            else if (f[0] == "U" && n == 2 && datei) {
                // A file's "U" rows come together.
                if (!datei->UidZeilen.empty() && datei->UidZeilen.data() + datei->UidZeilen.size() + 1 != zeile.data())
                    throw TIndexFehler {};
                const char* von = datei->UidZeilen.empty() ? zeile.data() : datei->UidZeilen.data();
                datei->UidZeilen = std::string_view(von, static_cast<std::size_t>(zeile.data() + zeile.size() - von));
            }
            else if (f[0] == "I" && n == 16 && datei && !datei->Fehler && (!datei->Wiederholt || datei->Vorrat)) {
                const TInstant beginn { seconds { Zahl(f[6]) } }, endeI { seconds { Zahl(f[7]) } };
                Zahl(f[8]);
                Zahl(f[9]);
                const std::int64_t alarme = Zahl(f[15]);
                for (std::int64_t k = 0; k < alarme; ++k) {
                    std::string_view a;
                    if (!NaechsteZeile(rest, a) || Teilen(a, f) != 5 || f[0] != "A")
                        throw TIndexFehler {};
                    Zahl(f[1]);
                }
                const char* von = datei->Zeilen.empty() ? zeile.data() : datei->Zeilen.data();
                datei->Zeilen = std::string_view(von, static_cast<std::size_t>(rest.data() - von));
                while (!datei->Zeilen.empty() && datei->Zeilen.back() == '\n')
                    datei->Zeilen.remove_suffix(1);
                datei->Frueheste = std::min(datei->Frueheste, beginn);
                datei->Spaeteste = std::max(datei->Spaeteste, endeI);
            } else if (f[0] == "E" && n == 1) {
                ende = true;
                break;
            } else
                throw TIndexFehler {};
        }
        if (!ende)
            throw TIndexFehler {}; // cut off
    } catch (const TIndexFehler&) {
        gelesen.clear(); // damaged: every file is read again and the index rewritten
        IndexOrdnerZeit.clear();
        IndexText.clear();
        IndexVeraltet = true;
    }
    AusIndex = std::move(gelesen);
}

void TTerminSpeicher::TImpl::IndexSchreiben() const
{
    std::string text;
    text += IndexKopf;
    text += "\nW\t" + Maskiert(Orte.Wurzel.string()) + "\n";
    for (const auto& [sname, o] : Ordner)
        text += "O\t" + Maskiert(sname) + "\t" + std::to_string(o.MtimeNs) + "\n";
    for (const auto& [sname, o] : Ordner)
        for (const auto& [dname, d] : o.Dateien) {
            text += "D\t" + Maskiert(sname) + "\t" + Maskiert(dname) + "\t" + std::to_string(d.Version.Groesse) + "\t"
                + std::to_string(d.Version.MtimeNs) + "\t" + std::to_string(d.Version.Inode) + "\t"
                + std::to_string(d.Vorlauf.count()) + "\n";
            if (d.Fehler) {
                text += "F\t" + std::to_string(d.Fehler->Zeile) + "\t" + Maskiert(d.Fehler->Grund) + "\n";
                continue;
            }
            if (!d.UidZeilen.empty()) {
                text += d.UidZeilen;
                text += '\n';
            } else
                for (const std::string& u : d.Uids)
                    text += "U\t" + Maskiert(u) + "\n";
            if (d.Wiederholt) {
                if (!d.Vorrat) {
                    text += "R\n";
                    continue;
                }
                text += "R\t" + std::to_string(d.Vorrat->Von.time_since_epoch().count()) + "\t"
                    + std::to_string(d.Vorrat->Bis.time_since_epoch().count()) + "\n";
            }
            if (!d.Zeilen.empty()) {
                text += d.Zeilen;
                text += '\n';
                continue;
            }
            for (const TInstanz& i : d.Wiederholt ? d.VorratInstanzen : d.Einzeln)
                InstanzZeilen(i, text);
        }
    text += "E\n";
    std::error_code ec;
    PrivaterOrdner(Orte.Index.parent_path(), ec);
    std::string meldung;
    AtomarErsetzen(Orte.Index, text, meldung); // a cache: when it cannot be written, the next start reads the files
}

void TTerminSpeicher::TImpl::OrdnerVomIndex(const std::string& Name, TOrdner& O, std::map<std::string, TDatei> Dateien)
{
    O.Info = SammlungLesen(Orte.Wurzel / Name, Name);
    O.Dateien = std::move(Dateien);
}

bool TTerminSpeicher::TImpl::OrdnerLesen(const std::string& Name, TOrdner& O)
{
    const fs::path pfad = Orte.Wurzel / Name;
    bool geaendert = false;
    TSammlung info = SammlungLesen(pfad, Name);
    if (O.Info.Ordner != info.Ordner || O.Info.Anzeigename != info.Anzeigename || O.Info.Farbe != info.Farbe
        || O.Info.NurLesen != info.NurLesen) {
        O.Info = std::move(info);
        geaendert = true;
    }
    // The folder's files by name, each with one stat.
    std::vector<std::pair<std::string, TVersion>> da;
    if (DIR* ordner = opendir(pfad.c_str())) {
        while (const dirent* e = readdir(ordner)) {
            std::string name = e->d_name;
            if (!IstIcs(name)) {
                std::error_code ec;
                if (VerwaisteTempDatei(pfad / name))
                    fs::remove(pfad / name, ec);
                continue;
            }
            if (const std::optional<TVersion> v = VersionVon(dirfd(ordner), e->d_name))
                da.emplace_back(std::move(name), *v);
        }
        closedir(ordner);
    }
    std::sort(da.begin(), da.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    // The first look takes what the index knows; a file whose version it does not know is read.
    bool vomIndex = false;
    if (auto s = AusIndex.find(Name); s != AusIndex.end()) {
        if (O.Dateien.empty()) {
            O.Dateien = std::move(s->second);
            vomIndex = true;
        } else
            IndexVeraltet = true;
        AusIndex.erase(s);
    }
    // Both sorted by name: one walk.
    auto alt = O.Dateien.begin();
    for (const auto& [name, v] : da) {
        for (; alt != O.Dateien.end() && alt->first < name; alt = O.Dateien.erase(alt)) {
            geaendert = true;
            IndexVeraltet = true;
        }
        const bool bekannt = alt != O.Dateien.end() && alt->first == name;
        if (bekannt && alt->second.Version == v && !alt->second.Unlesbar) {
            geaendert = geaendert || vomIndex;
            ++alt;
            continue;
        }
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
    for (; alt != O.Dateien.end(); alt = O.Dateien.erase(alt)) {
        geaendert = true;
        IndexVeraltet = true;
    }
    return geaendert;
}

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
            if (d.Fehler)
                Fehler.push_back({ sname, dname, d.Fehler->Zeile, d.Fehler->Grund });
            else if (d.Wiederholt)
                Sammelliste.push_back({ TInstant::min(), TInstant::max(), &sname, &dname, &d });
            else if (d.Frueheste <= d.Spaeteste)
                Sammelliste.push_back({ d.Frueheste, d.Spaeteste, &sname, &dname, &d });
        }
    UidOrt.clear();
    UidOrtAktuell = false;
}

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
    std::stable_partition(out.begin(), out.end(), [](const TSammlung& S) { return !S.NurLesen; });
    return out;
}

bool TTerminSpeicher::Aktualisieren(bool Gruendlich)
{
    TImpl& s = *FImpl;
    if (!s.IndexGelesen)
        s.IndexLesen();
    bool geaendert = false;
    std::set<std::string> da;
    std::error_code ec;
    s.HappenGelesen = 0;
    s.Rest = false;
    for (fs::directory_iterator it(s.Orte.Wurzel, ec), ende; !ec && it != ende; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !it->is_directory(ec))
            continue;
        da.insert(name);
        TOrdner& o = s.Ordner[name];
        const std::int64_t zeit = OrdnerZeit(it->path());
        if (!Gruendlich && zeit == o.MtimeNs)
            continue;
        if (!Gruendlich && o.MtimeNs == -1) {
            // First look, folder unchanged since the index was written (no
            // file added, removed or renamed): the index is taken as it is,
            // without a look at each file; a thorough look checks them.
            const auto z = s.IndexOrdnerZeit.find(name);
            const auto a = s.AusIndex.find(name);
            if (z != s.IndexOrdnerZeit.end() && z->second == zeit && a != s.AusIndex.end()) {
                s.OrdnerVomIndex(name, o, std::move(a->second));
                s.AusIndex.erase(a);
                o.MtimeNs = zeit;
                geaendert = true;
                continue;
            }
        }
        o.MtimeNs = zeit;
        const bool restVorher = s.Rest;
        s.Rest = false;
        geaendert = s.OrdnerLesen(name, o) || geaendert;
        if (s.Rest)
            o.MtimeNs = NochZuLesen; // the next look, thorough or not, reads on
        s.Rest = s.Rest || restVorher;
    }
    for (auto it = s.Ordner.begin(); it != s.Ordner.end();)
        if (!da.count(it->first)) {
            it = s.Ordner.erase(it);
            geaendert = true;
        } else
            ++it;
    for (const auto& [sname, dateien] : s.AusIndex)
        s.IndexVeraltet = s.IndexVeraltet || !dateien.empty(); // files gone since
    s.AusIndex.clear();
    if (Gruendlich)
        s.VorratAnlegen();
    if (geaendert) {
        s.Verzeichnen();
        ++s.Generation;
    }
    // Not while files are left to read: the index would claim a folder whole.
    if (s.IndexVeraltet && !s.Rest) {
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
    for (const auto& [name, o] : FImpl->Ordner)
        if (name == Name)
            return name;
    for (const auto& [name, o] : FImpl->Ordner)
        if (o.Info.Anzeigename == Name)
            return name;
    return std::nullopt;
}

const TKalenderDatei* TTerminSpeicher::TImpl::SerieVon(
    const TDatei& D, const std::string& Sammlung, const std::string& Datei) const
{
    if (!D.Geparst && !D.Unlesbar) {
        // The file as it is now; when it changed since the index, the next
        // look finds its version changed and reads it in full.
        std::string text, meldung;
        TVersion v;
        TLesefehler f;
        std::optional<TKalenderDatei> datei;
        if (::DateiLesen(Orte.Wurzel / Sammlung / Datei, MaxDateiBytes, text, v, meldung))
            datei = TKalenderDatei::Lesen(text, f);
        if (datei)
            D.Geparst = std::make_shared<const TKalenderDatei>(std::move(*datei));
        else
            D.Unlesbar = true;
    }
    return D.Geparst.get();
}

void TTerminSpeicher::TImpl::VorratAnlegen()
{
    const TSpanne spanne = VorratSpanne(DatumAusTagNummer(static_cast<int>(Trunc(Date()))));
    for (auto& [sname, o] : Ordner)
        for (auto& [dname, d] : o.Dateien) {
            if (!d.Wiederholt || d.Fehler || Enthaelt(d.Vorrat, spanne) || d.VorratVersucht == spanne)
                continue;
            const TKalenderDatei* serie = SerieVon(d, sname, dname);
            if (!serie)
                continue;
            TAbfrage a;
            std::size_t u = MaxInstanzenJeAbfrage;
            serie->Instanzen(spanne, a, u);
            d.VorratVersucht = spanne;
            d.Vorrat.reset();
            d.VorratInstanzen.clear();
            d.Zeilen = {};
            if (!a.Gekuerzt) { // a cut one would answer differently from its file: none kept
                for (TInstanz& i : a.Instanzen) {
                    i.Sammlung = sname;
                    i.Datei = dname;
                }
                d.Vorrat = spanne;
                d.VorratInstanzen = std::move(a.Instanzen);
            }
            IndexVeraltet = true;
        }
}

void TTerminSpeicher::TImpl::Sammeln(const TSpanne& Spanne, std::string_view Sammlung, TAbfrage& A,
    const std::function<bool(const TInstanz&)>& Passt) const
{
    std::size_t uebrig = MaxInstanzenJeAbfrage;
    for (const TSammelEintrag& e : Sammelliste) {
        if (e.Frueheste >= Spanne.Bis || e.Spaeteste < Spanne.Von || (!Sammlung.empty() && *e.Sammlung != Sammlung))
            continue;
        const std::string& sname = *e.Sammlung;
        const std::string& dname = *e.Name;
        const TDatei& d = *e.Datei;
        if (!d.Wiederholt) {
            if (!d.Zeilen.empty())
                Entpacken(d, sname, dname);
            for (const TInstanz& i : d.Einzeln) {
                if (!Ueberlappt(i, Spanne))
                    continue;
                if (Passt && !Passt(i))
                    continue;
                if (uebrig == 0) {
                    A.Gekuerzt = true;
                    break;
                }
                A.Instanzen.push_back(i);
                --uebrig;
            }
            continue;
        }
        // A series: from its Vorrat or its kept expansion when the span lies inside.
        if (Enthaelt(d.Vorrat, Spanne)) {
            if (!d.Zeilen.empty())
                Entpacken(d, sname, dname);
            for (const TInstanz& i : d.VorratInstanzen)
                if (Ueberlappt(i, Spanne) && uebrig > 0 && (!Passt || Passt(i))) {
                    A.Instanzen.push_back(i);
                    --uebrig;
                }
            continue;
        }
        const TKalenderDatei* serie = SerieVon(d, sname, dname);
        if (!serie)
            continue;
        // The first query of a series expands just its span (a single look, as
        // on the command line); from the second on, a window around it is kept.
        if (!Enthaelt(d.Fenster, Spanne) && d.Abfragen++ > 0) {
            const TSpanne fenster { Spanne.Von - days { 120 }, Spanne.Bis + days { 120 } };
            TAbfrage f;
            std::size_t u = MaxInstanzenJeAbfrage;
            serie->Instanzen(fenster, f, u);
            if (f.Gekuerzt)
                d.Fenster.reset();
            else {
                d.Fenster = fenster;
                d.FensterInstanzen = std::move(f.Instanzen);
                for (TInstanz& i : d.FensterInstanzen) {
                    i.Sammlung = sname;
                    i.Datei = dname;
                }
            }
        }
        if (d.Fenster) {
            for (const TInstanz& i : d.FensterInstanzen)
                if (Ueberlappt(i, Spanne) && uebrig > 0 && (!Passt || Passt(i))) {
                    A.Instanzen.push_back(i);
                    --uebrig;
                }
            continue;
        }
        const std::size_t vorher = A.Instanzen.size();
        serie->Instanzen(Spanne, A, uebrig);
        if (Passt) {
            const auto weg = std::remove_if(A.Instanzen.begin() + std::ptrdiff_t(vorher), A.Instanzen.end(),
                [&Passt](const TInstanz& I) { return !Passt(I); });
            uebrig += std::size_t(A.Instanzen.end() - weg);
            A.Instanzen.erase(weg, A.Instanzen.end());
        }
        for (std::size_t k = vorher; k < A.Instanzen.size(); ++k) {
            A.Instanzen[k].Sammlung = sname;
            A.Instanzen[k].Datei = dname;
        }
    }
    if (uebrig == 0 && !A.Gekuerzt) {
        A.Gekuerzt = true;
        A.Hinweise.push_back(
            "Mehr als " + std::to_string(MaxInstanzenJeAbfrage) + " Termine in der Spanne; nicht alle werden gezeigt.");
    }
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

std::vector<TTagesZahl> TTerminSpeicher::TageMitTerminen(sys_days Von, int Tage) const
{
    std::vector<TTagesZahl> out(static_cast<std::size_t>(std::max(Tage, 0)));
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k].Datum = Von + days { static_cast<int>(k) };
    if (out.empty())
        return out;
    const TAbfrage a = Instanzen({ BerlinTagesbeginn(Von), BerlinTagesbeginn(Von + days { Tage }) });
    for (const TInstanz& i : a.Instanzen) {
        const sys_days erster = std::max(i.ErsterTag, Von);
        const sys_days letzter = std::min(i.LetzterTag, Von + days { Tage - 1 });
        for (sys_days t = erster; t <= letzter; t += days { 1 }) {
            TTagesZahl& z = out[static_cast<std::size_t>((t - Von).count())];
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

std::vector<TFaelligeErinnerung> TTerminSpeicher::Erinnerungen(const TSpanne& Spanne) const
{
    seconds vorlauf { 0 };
    for (const auto& [sname, o] : FImpl->Ordner)
        for (const auto& [dname, d] : o.Dateien)
            vorlauf = std::max(vorlauf, d.Vorlauf);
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
    if (!::DateiLesen(FImpl->Orte.Wurzel / e.Sammlung / e.Datei, MaxDateiBytes, text, e.Version, Meldung))
        return std::nullopt;
    TLesefehler f;
    auto datei = TKalenderDatei::Lesen(text, f);
    if (!datei) {
        Meldung = e.Datei + ", Zeile " + std::to_string(f.Zeile) + ": " + f.Grund;
        return std::nullopt;
    }
    auto daten = datei->Daten(e.Uid);
    if (!daten) {
        Meldung = "Kein Termin mit der UID „" + std::string(Uid) + "“ (die Datei wurde geändert).";
        return std::nullopt;
    }
    e.Daten = *daten;
    e.Wiederholt = datei->Wiederholt(e.Uid);
    e.Schreibbar = datei->Verlustfrei();
    if (const auto u = datei->Unlesbar())
        e.Unlesbar = "Zeile " + std::to_string(u->Zeile) + ": " + u->Grund;
    return e;
}

std::string TTerminSpeicher::DateinameFuer(std::string_view Uid)
{
    bool sicher = !Uid.empty() && Uid.size() <= 200 && Uid[0] != '.';
    for (const char c : Uid)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
                || c == '.' || c == '@'))
            sicher = false;
    if (sicher)
        return std::string(Uid) + ".ics";
    // FNV-1a, 64 bits: the same UID always gives the same name.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : Uid)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx.ics", static_cast<unsigned long long>(h));
    return text;
}

bool TTerminSpeicher::SammlungAnlegen(const TSammlung& Sammlung, std::string& Meldung)
{
    const fs::path pfad = FImpl->Orte.Wurzel / Sammlung.Ordner;
    std::error_code ec;
    PrivaterOrdner(pfad, ec);
    if (ec) {
        Meldung = "Der Ordner „" + pfad.string() + "“ kann nicht angelegt werden: " + WriteErrorReason(ec.value()) + ".";
        return false;
    }
    if (!AtomarErsetzen(pfad / "displayname", Sammlung.Anzeigename + "\n", Meldung))
        return false;
    if (!Sammlung.Farbe.empty() && !AtomarErsetzen(pfad / "color", Sammlung.Farbe + "\n", Meldung))
        return false;
    if (Sammlung.NurLesen
        && !AtomarErsetzen(pfad / NurLesenMarke,
            "Ein Abonnement: Kalender schreibt hier nur beim Abgleich; eigene Änderungen gingen dabei verloren.\n",
            Meldung))
        return false;
    Aktualisieren(false);
    return true;
}

bool TTerminSpeicher::SammlungEntfernen(std::string_view Sammlung, std::string& Meldung)
{
    Aktualisieren(true);
    const auto o = FImpl->Ordner.find(std::string(Sammlung));
    if (o == FImpl->Ordner.end()) {
        Meldung = "Keine Sammlung „" + std::string(Sammlung) + "“.";
        return false;
    }
    const fs::path pfad = FImpl->Orte.Wurzel / o->first;
    bool alle = true;
    for (const TDateiStand& d : Dateien(Sammlung)) {
        std::string m;
        if (!Entfernen(pfad / d.Datei, d.Version, m)) {
            alle = false;
            if (Meldung.empty())
                Meldung = m;
        }
    }
    std::error_code ec;
    for (const std::string_view name : { std::string_view("displayname"), std::string_view("color"), NurLesenMarke })
        fs::remove(pfad / name, ec);
    fs::remove(pfad, ec); // only when nothing else is in it
    if (ec || fs::exists(pfad)) {
        alle = false;
        if (Meldung.empty())
            Meldung = "Der Ordner „" + pfad.string() + "“ enthält noch andere Dateien und bleibt.";
    }
    Aktualisieren(true);
    return alle;
}

TSchreibergebnis TTerminSpeicher::TImpl::NurLesenFehler(const std::string& Sammlung) const
{
    TSchreibergebnis r;
    const auto o = Ordner.find(Sammlung);
    if (o != Ordner.end() && o->second.Info.NurLesen)
        r.Meldung = "Die Sammlung „" + o->second.Info.Anzeigename
            + "“ ist ein Abonnement und nur zu lesen; ihre Termine ändert nur der Abgleich.";
    return r;
}

std::optional<std::string> TTerminSpeicher::TImpl::ZielSammlung(std::string_view Name, std::string& Meldung)
{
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

TSchreibergebnis TTerminSpeicher::Neu(const TTerminDaten& Daten, std::string_view Sammlung)
{
    TSchreibergebnis r;
    r.Meldung = PruefeTerminDaten(Daten);
    if (!r.Meldung.empty())
        return r;
    std::optional<std::string> ziel = FImpl->ZielSammlung(Sammlung, r.Meldung);
    if (!ziel) {
        if (!Sammlung.empty())
            return r;
        if (!SammlungAnlegen({ std::string(StandardSammlungOrdner), std::string(StandardSammlungName),
                                 std::string(StandardSammlungFarbe) },
                r.Meldung))
            return r;
        ziel = std::string(StandardSammlungOrdner);
    }
    if (TSchreibergebnis f = FImpl->NurLesenFehler(*ziel); !f.Meldung.empty())
        return f;
    const std::string uid = NeueUid();
    const TKalenderDatei datei = TKalenderDatei::Neu(Daten, uid);
    return DateiSchreiben(*ziel, DateinameFuer(uid), datei.Text(), std::nullopt);
}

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
    if (!Einsetzen(v, Gelesen, r.Version, r.Meldung)) {
        r.Konflikt = VersionVon(pfad) != Gelesen;
        return r;
    }
    r.Ok = true;
    DateiNeuLesen(r.Sammlung, r.Datei);
    return r;
}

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
    if (o->second.MtimeNs != NochZuLesen) // else the next look reads on
        o->second.MtimeNs = OrdnerZeit(Orte.Wurzel / Sammlung);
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
    return FImpl->Umschreiben(Uid, Sammlung, Gelesen, [&](TKalenderDatei& D, std::string& M) {
        return D.InstanzAusnehmen(std::string(Uid), std::string(RecurrenceId), M);
    });
}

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
    return ::DateiLesen(FImpl->Orte.Wurzel / Sammlung / Datei, MaxDateiBytes, Text, Version, Meldung);
}

TSchreibergebnis TTerminSpeicher::DateiSchreiben(
    std::string_view Sammlung, std::string_view Datei, std::string_view Text, const std::optional<TVersion>& Erwartet)
{
    TSchreibergebnis r;
    r.Sammlung = Sammlung;
    r.Datei = Datei;
    if (!IstIcs(r.Datei) || r.Datei.find('/') != std::string::npos) {
        r.Meldung = "„" + r.Datei + "“ ist kein Name einer Termindatei (*.ics).";
        return r;
    }
    const fs::path pfad = FImpl->Orte.Wurzel / Sammlung / Datei;
    if (!AtomarSchreiben(pfad, Text, Erwartet, r.Version, r.Meldung)) {
        r.Konflikt = VersionVon(pfad) != Erwartet;
        return r;
    }
    r.Ok = true;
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
    std::vector<TSchreibergebnis> out(Auftraege.size());
    const fs::path ordner = FImpl->Orte.Wurzel / Sammlung;
    // Every file beside its place, one flush of the file system, then each renamed into place.
    std::vector<std::optional<TVorbereitet>> vorbereitet(Auftraege.size());
    bool irgendeine = false;
    for (std::size_t i = 0; i < Auftraege.size(); ++i) {
        TSchreibergebnis& r = out[i];
        r.Sammlung = Sammlung;
        r.Datei = Auftraege[i].Datei;
        if (!IstIcs(r.Datei) || r.Datei.find('/') != std::string::npos) {
            r.Meldung = "„" + r.Datei + "“ ist kein Name einer Termindatei (*.ics).";
            continue;
        }
        TVorbereitet v;
        if (Vorbereiten(ordner / r.Datei, Auftraege[i].Text, false, v, r.Meldung)) {
            vorbereitet[i] = v;
            irgendeine = true;
        }
    }
    if (!irgendeine)
        return out;
    DateisystemSichern(ordner);
    bool eingesetzt = false;
    for (std::size_t i = 0; i < Auftraege.size(); ++i) {
        if (!vorbereitet[i])
            continue;
        TSchreibergebnis& r = out[i];
        if (!Einsetzen(*vorbereitet[i], Auftraege[i].Erwartet, r.Version, r.Meldung, false)) {
            r.Konflikt = VersionVon(ordner / r.Datei) != Auftraege[i].Erwartet;
            continue;
        }
        r.Ok = eingesetzt = true;
    }
    if (!eingesetzt)
        return out;
    OrdnerEintraegeSichern(ordner);
    auto o = FImpl->Ordner.find(std::string(Sammlung));
    if (o == FImpl->Ordner.end()) {
        Aktualisieren(false);
        return out;
    }
    for (TSchreibergebnis& r : out) {
        if (!r.Ok)
            continue;
        const TDatei& d = o->second.Dateien[r.Datei] = DateiEinlesen(ordner / r.Datei, o->first, r.Datei);
        if (!UidsVon(d).empty())
            r.Uid = d.Uids.front();
    }
    if (o->second.MtimeNs != NochZuLesen) // else the next look reads on
        o->second.MtimeNs = OrdnerZeit(ordner);
    FImpl->IndexVeraltet = true;
    FImpl->Verzeichnen();
    ++FImpl->Generation;
    return out;
}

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
    if (*ziel == alt) {
        r.Ok = true;
        r.Uid = Uid;
        r.Sammlung = alt;
        r.Datei = datei;
        r.Version = Gelesen;
        return r;
    }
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
    const TSchreibergebnis weg = DateiLoeschen(alt, datei, version);
    if (!weg.Ok) {
        DateiLoeschen(*ziel, datei, kopie.Version); // the copy back: nothing twice
        return weg;
    }
    kopie.Uid = Uid;
    return kopie;
}

TSchreibergebnis TTerminSpeicher::DateiLoeschen(std::string_view Sammlung, std::string_view Datei, const TVersion& Erwartet)
{
    TSchreibergebnis r;
    r.Sammlung = Sammlung;
    r.Datei = Datei;
    const fs::path pfad = FImpl->Orte.Wurzel / Sammlung / Datei;
    if (!Entfernen(pfad, Erwartet, r.Meldung)) {
        r.Konflikt = VersionVon(pfad) != Erwartet;
        return r;
    }
    r.Ok = true;
    FImpl->DateiNeuLesen(r.Sammlung, r.Datei);
    return r;
}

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
    b.Unlesbar = static_cast<int>(b.Fehler.size());
    std::string meldung;
    std::optional<std::string> ziel = FImpl->ZielSammlung(Sammlung, meldung);
    if (!ziel) {
        if (!Sammlung.empty()) {
            b.Meldungen.push_back(meldung);
            return b;
        }
        if (!SammlungAnlegen({ std::string(StandardSammlungOrdner), std::string(StandardSammlungName),
                                 std::string(StandardSammlungFarbe) },
                meldung)) {
            b.Meldungen.push_back(meldung);
            return b;
        }
        ziel = std::string(StandardSammlungOrdner);
    }
    if (TSchreibergebnis nl = FImpl->NurLesenFehler(*ziel); !nl.Meldung.empty()) {
        b.Meldungen.push_back(nl.Meldung);
        return b;
    }
    // Write every file beside its place first, flush them together, then put each in place.
    struct TPlan {
        TVorbereitet Datei;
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
            if (!da || std::tie(neu.Sequence, neu.LastModified) <= std::tie(alt.Sequence, alt.LastModified)) {
                ++b.Unveraendert;
                continue;
            }
            if (da->Uids().size() > 1) {
                b.Meldungen.push_back(
                    "„" + name + "“ enthält mehrere Termine; die neuere Fassung von „" + uid + "“ wird nicht eingesetzt.");
                continue;
            }
            erwartet = v;
        }
        TPlan p { {}, erwartet, !erwartet, sammlung, name };
        if (!Vorbereiten(FImpl->Orte.Wurzel / sammlung / name, eigene->Text(), false, p.Datei, meldung)) {
            b.Meldungen.push_back(meldung);
            continue;
        }
        plaene.push_back(std::move(p));
    }
    if (!plaene.empty())
        DateisystemSichern(FImpl->Orte.Wurzel);
    std::set<std::string> ordner;
    for (const TPlan& p : plaene) {
        TVersion v;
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
    b.Ok = b.Meldungen.empty();
    return b;
}

std::string TTerminSpeicher::Exportieren(std::string_view Sammlung, const std::optional<TSpanne>& Spanne) const
{
    TKalenderDatei alle = TKalenderDatei::Leer();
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
