/*
 * Reads a tab-separated table of places and answers name lookups over it. The constructor parses
 * the lines into FOrte, then builds FNamen, a sorted list of folded names with indexes into FOrte,
 * and derives the display labels from its runs of equal keys. Suche and Finde fold their input
 * with Falte, which also made the keys, so a binary search can find them; Aehnliche compares
 * against the whole list instead. Suche and Finde return pointers into FOrte, valid only while the
 * gazetteer object lives.
 */
#include "Ortsverzeichnis.h"

#include "Feiertag.h"
#include "StateCodes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <tuple>

namespace {

// Base letters of the Latin-1 letters U+00C0 .. U+00FF (second byte 0x80 ..
// 0xBF after 0xC3, upper and lower case alike); 0 for a non-letter, 'X' for
// the German letters that fold to two.
// clang-format off
constexpr std::array<char, 64> Latin1Basis {
    'a','a','a','a','X','a','a','c','e','e','e','e','i','i','i','i',  // À .. Ï
    'd','n','o','o','o','o','X', 0 ,'o','u','u','u','X','y', 0 ,'X',  // Ð .. ß
    'a','a','a','a','X','a','a','c','e','e','e','e','i','i','i','i',  // à .. ï
    'd','n','o','o','o','o','X', 0 ,'o','u','u','u','X','y', 0 ,'y',  // ð .. ÿ
};
// clang-format on

bool IstAsciiBuchstabeOderZiffer(unsigned char c)
{
    // Plain range comparisons keep the folding independent of the C locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

[[noreturn]] void Fehler(std::size_t Zeile, std::string_view Was)
{
    throw EOrtsdaten("Ortsdatei, Zeile " + std::to_string(Zeile) + ": " + std::string(Was));
}

// Digits only, 1 to 9 of them.
bool LiesGanzzahl(std::string_view Text, std::int32_t& Value)
{
    // Nine digits reach at most 999,999,999, which fits an int32, so the conversion cannot
    // overflow. The digit check also refuses a minus sign, which from_chars would accept.
    if (Text.empty() || Text.size() > 9 || !std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::from_chars(Text.data(), Text.data() + Text.size(), Value).ec == std::errc();
}

// An optional '-', 1 to 3 digits, optionally '.' and 1 to 10 digits; within ±Limit.
bool LiesGrad(std::string_view Text, double Limit, double& Value)
{
    // The shape is checked by hand before the conversion, because from_chars alone would also take
    // "1e2" or "inf" and would stop quietly at trailing text. "-47.407" passes with two whole and
    // three fraction digits.
    std::size_t i = Text.starts_with('-') ? 1 : 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9')
            ++i;
        return i - start;
    };
    const std::size_t whole = digits();
    if (whole < 1 || whole > 3)
        return false;
    if (i < Text.size() && Text[i] == '.') {
        ++i;
        const std::size_t fraction = digits();
        if (fraction < 1 || fraction > 10)
            return false;
    }
    // Anything left over, such as a blank or a second point, refuses the whole field.
    if (i != Text.size())
        return false;
    if (std::from_chars(Text.data(), Text.data() + Text.size(), Value).ec != std::errc())
        return false;
    return Value >= -Limit && Value <= Limit;
}

TOrt LiesZeile(std::string_view Line, std::size_t Zeile)
{
    std::array<std::string_view, 7> f;
    std::size_t n = 0;
    // Splits at the tabs. Two tabs in a row give an empty field that still counts, which is how a
    // line leaves the district out.
    for (std::size_t start = 0;;) {
        const std::size_t tab = Line.find('\t', start);
        // Tested before the write, so an eighth field raises an error instead of landing behind
        // the array.
        if (n == f.size())
            Fehler(Zeile, "mehr als 7 Felder");
        f[n++] = Line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    if (n != f.size())
        Fehler(Zeile, "7 Felder erwartet, durch Tabulatoren getrennt");
    TOrt ort;
    if (!LiesGanzzahl(f[0], ort.Id) || ort.Id == 0)
        Fehler(Zeile, "die Nummer ist keine positive ganze Zahl");
    // A name of punctuation only, such as "-", folds to an empty key, which Suche and Finde never
    // look up, so it counts as missing.
    if (f[1].empty() || Falte(f[1]).empty())
        Fehler(Zeile, "der Name fehlt");
    ort.Name = f[1];
    const auto land = BundeslandAusKuerzel(f[2]);
    if (!land)
        Fehler(Zeile, "unbekanntes Land");
    ort.Land = *land;
    ort.Kreis = f[3];
    if (!LiesGrad(f[4], 90, ort.BreiteNord))
        Fehler(Zeile, "die Breite ist keine Zahl zwischen -90 und 90");
    if (!LiesGrad(f[5], 180, ort.LaengeOst))
        Fehler(Zeile, "die Länge ist keine Zahl zwischen -180 und 180");
    if (!LiesGanzzahl(f[6], ort.Einwohner))
        Fehler(Zeile, "die Einwohnerzahl ist keine ganze Zahl");
    return ort;
}

std::string LandName(TDEBundesland Land)
{
    // The enum value serves as the index, so BundeslandNamen must keep the order of TDEBundesland.
    return std::string(BundeslandNamen[static_cast<std::size_t>(Land)]);
}

// Sort order of the results. The populations are swapped between the two sides, so the larger one
// comes first, while name and then Id ascend: with 500 for a and 300 for b, 300 < 500 puts a in
// front.
bool MehrEinwohner(const TOrt* a, const TOrt* b)
{
    return std::tie(b->Einwohner, a->Name, a->Id) < std::tie(a->Einwohner, b->Name, b->Id);
}

// Levenshtein distance, one row at a time; Row is scratch space.
std::size_t Abstand(std::string_view a, std::string_view b, std::vector<std::size_t>& Row)
{
    // Before the first letter of a, the distance to the first j letters of b is j insertions.
    // Letters here are bytes of the folded keys.
    Row.resize(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        Row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = Row[0];
        Row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value is kept before it is overwritten, since the next column needs it as
            // its diagonal. For "ab" against "b" the row goes from 0 1 to 1 1 and then 2 1, so the
            // distance is 1.
            const std::size_t above = Row[j];
            Row[j] = std::min({ Row[j] + 1, Row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return Row[b.size()];
}

} // namespace

// Builds the key one letter at a time: append opens a word when none is open, and a separator
// closes it through endWord. "Bad St. Peter-Ording" becomes "bad sankt peter ording".
std::string Falte(std::string_view Name, bool Praefix)
{
    std::string key;
    key.reserve(Name.size() + 4);
    std::size_t wordStart = 0;
    bool inWord = false;
    bool endsWithSeparator = false;
    auto endWord = [&] {
        // The comparison runs from the start of the word to the end of the key, so only a complete
        // word "st" is replaced and "Stade" stays "stade".
        if (inWord && key.compare(wordStart, std::string::npos, "st") == 0)
            key.replace(wordStart, 2, "sankt");
        inWord = false;
    };
    auto append = [&](std::string_view Letters) {
        if (!inWord) {
            // The blank is written when the next word begins, not when a separator is met; that is
            // why runs of separators collapse and none leads or trails.
            if (!key.empty())
                key += ' ';
            wordStart = key.size();
            inWord = true;
        }
        key += Letters;
        endsWithSeparator = false;
    };
    for (std::size_t i = 0; i < Name.size(); ++i) {
        const auto c = static_cast<unsigned char>(Name[i]);
        if (c < 0x80) {
            if (IstAsciiBuchstabeOderZiffer(c)) {
                const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                append({ &lower, 1 });
            } else {
                endWord();
                endsWithSeparator = true;
            }
            continue;
        }
        // The length test keeps a cut-off sequence at the end of the text from reading past it.
        // Entries of 0, such as the one for "×", fall through and are copied unchanged.
        if (c == 0xC3 && i + 1 < Name.size()) {
            const auto d = static_cast<unsigned char>(Name[i + 1]);
            if (d >= 0x80 && d <= 0xBF && Latin1Basis[d - 0x80] != 0) {
                ++i;
                // The cases cover each 'X' of the table, so that marker never gets into a key.
                switch (d) {
                case 0x84: case 0xA4: append("ae"); break; // Ä ä
                case 0x96: case 0xB6: append("oe"); break; // Ö ö
                case 0x9C: case 0xBC: append("ue"); break; // Ü ü
                case 0x9F: append("ss"); break; // ß
                default: append({ &Latin1Basis[d - 0x80], 1 });
                }
                continue;
            }
        }
        if (Name.substr(i, 3) == "\xE1\xBA\x9E") { // ẞ
            append("ss");
            i += 2;
            continue;
        }
        // Copied byte by byte; the bytes of one character follow each other in the same word, so
        // its UTF-8 sequence stays whole.
        append({ &Name[i], 1 }); // other letters stay as they are
    }
    if (!Praefix || endsWithSeparator)
        endWord(); // with Praefix, a last word "st" may go on as "Stuttgart"
    // The blank marks the last word as finished: "bad " finds "bad toelz" but not "baden". Input
    // of separators alone leaves the key empty.
    if (Praefix && endsWithSeparator && !key.empty())
        key += ' ';
    return key;
}

TOrtsverzeichnis::TOrtsverzeichnis(std::string_view Text)
{
    std::size_t zeile = 0;
    while (!Text.empty()) {
        // Comment and blank lines are counted too, so the number in an error message is the
        // position in the text.
        ++zeile;
        const std::size_t end = Text.find('\n');
        std::string_view line = Text.substr(0, end);
        // This moves only the view, so line stays valid. A last line without a line break uses up
        // the rest and ends the loop.
        Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.starts_with('#'))
            continue;
        FOrte.push_back(LiesZeile(line, zeile));
    }

    FNamen.reserve(FOrte.size());
    for (std::uint32_t i = 0; i < FOrte.size(); ++i)
        FNamen.emplace_back(Falte(FOrte[i].Name), i);
    // Sorting puts equal folded names side by side, which the runs below and the binary searches
    // rely on.
    std::sort(FNamen.begin(), FNamen.end());

    // The labels, from how often each folded name occurs in Germany and in
    // its state: one run of equal keys at a time.
    for (auto run = FNamen.begin(); run != FNamen.end();) {
        const auto runEnd = std::find_if(run, FNamen.end(), [&](const TSchluessel& k) { return k.first != run->first; });
        // Of three places with one name, two in Bayern and one in Hessen, the one in Hessen gets
        // "Name (Hessen)" and the other two the label with the district.
        std::array<int, BundeslandAnzahl> perState {};
        for (auto it = run; it != runEnd; ++it)
            ++perState[static_cast<std::size_t>(FOrte[it->second].Land)];
        for (auto it = run; it != runEnd; ++it) {
            TOrt& ort = FOrte[it->second];
            const std::string land = LandName(ort.Land);
            ort.VolleBezeichnung = ort.Name + " (" + land + (ort.Kreis.empty() ? "" : ", " + ort.Kreis) + ")";
            if (runEnd - run == 1)
                ort.Bezeichnung = ort.Name;
            else if (perState[static_cast<std::size_t>(ort.Land)] == 1)
                ort.Bezeichnung = ort.Name + " (" + land + ")";
            else
                ort.Bezeichnung = ort.VolleBezeichnung;
        }
        run = runEnd;
    }
}

// call_once lets the const method fill the mutable list: a thread calling at the same time waits
// until the list is sorted, and later calls just return it.
const std::vector<TOrtsverzeichnis::TSchluessel>& TOrtsverzeichnis::Bezeichnungen() const
{
    // Built on the first exact lookup, not at start: the completer needs none.
    std::call_once(FBezeichnungenGebaut, [this] {
        FBezeichnungen.reserve(2 * FOrte.size());
        for (std::uint32_t i = 0; i < FOrte.size(); ++i) {
            // "Name (Land, Kreis)" finds the place, "Name (Land)" the places of
            // that name in the state.
            const TOrt& ort = FOrte[i];
            FBezeichnungen.emplace_back(Falte(ort.VolleBezeichnung), i);
            // For a place without a district both keys are equal, so one lookup can meet it twice;
            // Finde drops the repeat.
            FBezeichnungen.emplace_back(Falte(ort.Name + " (" + LandName(ort.Land) + ")"), i);
        }
        std::sort(FBezeichnungen.begin(), FBezeichnungen.end());
    });
    return FBezeichnungen;
}

std::vector<const TOrt*> TOrtsverzeichnis::Suche(std::string_view Praefix, std::size_t Max) const
{
    const std::string prefix = Falte(Praefix, true);
    std::vector<const TOrt*> found;
    if (prefix.empty() || Max == 0)
        return found;
    // In the sorted list the keys starting with the prefix form one block, and lower_bound lands
    // on its first entry. The loop ends at the first key that no longer matches.
    auto it = std::lower_bound(FNamen.begin(), FNamen.end(), prefix,
        [](const TSchluessel& entry, const std::string& key) { return entry.first < key; });
    for (; it != FNamen.end() && it->first.starts_with(prefix); ++it)
        found.push_back(&FOrte[it->second]);
    const std::size_t n = std::min(Max, found.size());
    // Only the first n places need to be in order; the rest is cut off right after.
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), found.end(), MehrEinwohner);
    found.resize(n);
    return found;
}

std::vector<const TOrt*> TOrtsverzeichnis::Finde(std::string_view Text) const
{
    const std::string key = Falte(Text);
    std::vector<const TOrt*> found;
    if (key.empty())
        return found;
    // Compares the keys alone. Comparing whole pairs would let the probe's index 0 decide and miss
    // places stored under other indexes.
    auto byKey = [](const TSchluessel& a, const TSchluessel& b) { return a.first < b.first; };
    const TSchluessel probe { key, 0 };
    auto add = [&](const std::vector<TSchluessel>& Keys) {
        for (auto [it, end] = std::equal_range(Keys.begin(), Keys.end(), probe, byKey); it != end; ++it)
            found.push_back(&FOrte[it->second]);
    };
    add(FNamen);
    if (Text.find('(') != std::string_view::npos) // every label has parentheses
        add(Bezeichnungen());
    // Must come before unique, which removes only neighbouring repeats.
    std::sort(found.begin(), found.end(), MehrEinwohner);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<std::string> TOrtsverzeichnis::Aehnliche(std::string_view Text, std::size_t Max) const
{
    const std::string key = Falte(Text);
    std::vector<std::tuple<std::size_t, std::int32_t, const TOrt*>> ranked; // distance, -population, place
    std::vector<std::size_t> row;
    ranked.reserve(FNamen.size());
    // Computes a distance for each place, reusing row as the buffer. The population is negated so
    // that an ascending sort puts the larger place first among equal distances.
    for (const auto& [name, index] : FNamen)
        ranked.emplace_back(Abstand(key, name, row), -FOrte[index].Einwohner, &FOrte[index]);
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)->Name)
            < std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b)->Name);
    });
    std::vector<std::string> names;
    for (const auto& entry : ranked) {
        if (names.size() >= Max)
            break;
        // Places sharing a name would fill the list with repeats, so a name already taken is
        // passed over and the next nearest one moves up.
        const std::string& name = std::get<2>(entry)->Name;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}
