#include "TerminIndex.h"

#include <algorithm>
#include <array>
#include <charconv>

using namespace std::chrono;
namespace fs = std::filesystem;

namespace detail {

namespace {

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

// One instance as rows: "I" and one "A" row per reminder.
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

} // namespace

const std::vector<std::string>& UidsVon(const TDatei& D)
{
    std::string_view rest = D.UidZeilen, zeile;
    while (NaechsteZeile(rest, zeile))
        D.Uids.push_back(Klartext(zeile.substr(std::min<std::size_t>(2, zeile.size()))));
    D.UidZeilen = {};
    return D.Uids;
}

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

bool IndexZerlegen(std::string_view Text, const fs::path& Wurzel, TIndexInhalt& Inhalt)
{
    std::map<std::string, std::map<std::string, TDatei>> gelesen;
    std::map<std::string, std::int64_t> ordnerZeit;
    try {
        std::string_view rest = Text, zeile;
        TFelder f;
        if (!NaechsteZeile(rest, zeile) || zeile != IndexKopf)
            throw TIndexFehler {};
        if (!NaechsteZeile(rest, zeile) || Teilen(zeile, f) != 2 || f[0] != "W" || Klartext(f[1]) != Wurzel.string())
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
                ordnerZeit[Klartext(f[1])] = Zahl(f[2]);
            else if (f[0] == "D" && n == 7) {
                // Every collection with files has its "O" row above them.
                if (!ordnerZeit.count(Klartext(f[1])))
                    throw TIndexFehler {};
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
                // A row that contradicts itself (an end before its start, a last
                // day before its first) is no index of ours: read the files.
                if (endeI < beginn || Zahl(f[9]) < Zahl(f[8]))
                    throw TIndexFehler {};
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
        return false;
    }
    Inhalt.Dateien = std::move(gelesen);
    Inhalt.OrdnerZeit = std::move(ordnerZeit);
    return true;
}

std::string IndexText(const fs::path& Wurzel, const std::map<std::string, TOrdner>& Ordner)
{
    std::string text;
    text += IndexKopf;
    text += "\nW\t" + Maskiert(Wurzel.string()) + "\n";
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
    return text;
}

} // namespace detail
