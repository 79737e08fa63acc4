/*
 * Checks a directory of German places, both the built-in one and a few built from short texts in
 * the tests. The built-in data is pinned first (ranges, unique labels, sort order, corrected
 * names), because the lookup tests name real places and expect definite answers. Falte reduces
 * different spellings to one key, and the tests of Suche (prefix), Finde (whole name or label) and
 * Aehnliche (typos) expect answers that ignore such differences. Suche and Finde hand out pointers
 * into the directory, so several tests check identity by address.
 */
#include "Ortsverzeichnis.h"

#include "StateCodes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// The Finde tests compare element addresses obtained through separate calls, so each call has to
// yield the same object; a fresh directory per call would break them.
const TOrtsverzeichnis& Orte() { return TOrtsverzeichnis::Eingebaut(); }

// Scans the places one by one and yields null for an unknown number, so callers put ASSERT_NE
// before the first use of the result.
const TOrt* MitId(std::int32_t Id)
{
    for (const TOrt& ort : Orte().Orte())
        if (ort.Id == Id)
            return &ort;
    return nullptr;
}

// Keeps the order of the input, so comparing the result with a list also checks the ranking. The
// pointers are followed unchecked and must not be null.
std::vector<std::string> Bezeichnungen(const std::vector<const TOrt*>& Places)
{
    std::vector<std::string> labels;
    for (const TOrt* ort : Places)
        labels.push_back(ort->Bezeichnung);
    return labels;
}

} // namespace

// The shipped file ---------------------------------------------------------

TEST(Orte, EveryStateHasPlacesAndEveryPlaceLiesInGermany)
{
    // Germany's bounding box: 47.27..55.06 N (Haldenwanger Eck, List),
    // 5.87..15.04 E (Isenbruch, Görlitz-Zentendorf), with a little room.
    std::array<int, BundeslandAnzahl> perState {};
    for (const TOrt& ort : Orte().Orte()) {
        // Land serves as the index, so its values must run from 0 to BundeslandAnzahl - 1, in the
        // order of BundeslandKuerzel, which names the state in the message below.
        ++perState[static_cast<std::size_t>(ort.Land)];
        // The two ranges do not overlap, so swapped coordinates fail too: a place at 48.1 N, 11.6
        // E would read as 11.6 N, far below 47.2.
        EXPECT_TRUE(ort.BreiteNord >= 47.2 && ort.BreiteNord <= 55.1) << ort.VolleBezeichnung << " " << ort.BreiteNord;
        EXPECT_TRUE(ort.LaengeOst >= 5.8 && ort.LaengeOst <= 15.1) << ort.VolleBezeichnung << " " << ort.LaengeOst;
        EXPECT_GE(ort.Einwohner, 0) << ort.VolleBezeichnung;
        EXPECT_FALSE(ort.Kreis.empty()) << ort.Name;
    }
    for (std::size_t s = 0; s < perState.size(); ++s)
        EXPECT_GT(perState[s], 0) << BundeslandKuerzel[s];
    // The municipalities and towns of at least 1,000 inhabitants.
    EXPECT_GT(Orte().Orte().size(), 7000U);
    // The band tolerates modest changes in the data but not a halved or doubled file: 7,500 places
    // pass, 3,750 or 15,000 do not.
    EXPECT_LT(Orte().Orte().size(), 8000U);
}

TEST(Orte, IdsAndLabelsAreUnique)
{
    std::set<std::int32_t> ids;
    std::set<std::string> labels, fullLabels;
    for (const TOrt& ort : Orte().Orte()) {
        EXPECT_TRUE(ids.insert(ort.Id).second) << "id " << ort.Id << " twice";
        // insert().second is false when the key is already present. The folded form goes in, so
        // labels that differ only in spelling, such as "München" and "Muenchen", count as a clash.
        EXPECT_TRUE(labels.insert(Falte(ort.Bezeichnung)).second) << ort.Bezeichnung << " twice";
        EXPECT_TRUE(fullLabels.insert(Falte(ort.VolleBezeichnung)).second) << ort.VolleBezeichnung << " twice";
    }
}

TEST(Orte, SortedByName)
{
    // The names compare byte by byte in UTF-8, not by German collation: one beginning with Ö comes
    // after one beginning with Z. Equal neighbours pass, since several places may share a name.
    const auto& places = Orte().Orte();
    for (std::size_t i = 1; i < places.size(); ++i)
        EXPECT_LE(places[i - 1].Name, places[i].Name) << "line of " << places[i].Name;
}

TEST(Orte, GermanNamesFixedById)
{
    // Upstream English, Sorbian or misspelt names, and shortened town names
    // (places/tools/make_places.mjs, NameFixes).
    struct Row {
        // Finds the place without help from its name. Finde("Meissen") succeeds for either
        // spelling after folding and so could not reveal a wrong one.
        std::int32_t Id;
        const char* Name;
        TDEBundesland Land;
    };
    // clang-format off
    const Row rows[] = {
        { 2867714, "München",                    TDEBundesland::BY }, // "Munich"
        { 2875623, "Lübbenau/Spreewald",         TDEBundesland::BB }, // "Lubnjow"
        { 2872155, "Meißen",                     TDEBundesland::SN }, // "Meissen"
        { 2803848, "Zschadraß",                  TDEBundesland::SN }, // "Zschadrass"
        { 2916655, "Großenbrode",                TDEBundesland::SH }, // "Grossenbrode"
        { 2925177, "Freiburg im Breisgau",       TDEBundesland::BW }, // "Freiburg"
        { 2867838, "Mülheim an der Ruhr",        TDEBundesland::NW }, // "Mülheim"
        { 2813040, "Weiden in der Oberpfalz",    TDEBundesland::BY }, // "Weiden"
        { 2911007, "Hanau",                      TDEBundesland::HE }, // "Hanau am Main"
        { 7289614, "Halle-Neustadt",             TDEBundesland::ST }, // "Halle Neustadt"
        { 2864054, "Neustadt an der Weinstraße", TDEBundesland::RP }, // "Neustadt"
        { 2857807, "Offenbach am Main",          TDEBundesland::HE }, // "Offenbach"
        { 2861650, "Nürnberg",                   TDEBundesland::BY }, // right upstream
        { 2886242, "Köln",                       TDEBundesland::NW }, // right upstream
    };
    // clang-format on
    for (const Row& r : rows) {
        const TOrt* ort = MitId(r.Id);
        // Leaves the test at once, because the next lines follow the pointer. The EXPECT checks
        // after it let the remaining rows run.
        ASSERT_NE(ort, nullptr) << r.Id;
        EXPECT_EQ(ort->Name, r.Name) << r.Id;
        EXPECT_EQ(ort->Land, r.Land) << r.Name;
    }
    // Folding still finds the old spelling.
    ASSERT_EQ(Orte().Finde("Meissen").size(), 1U);
    // "Meißen" folds to "meissen", the same key as the old spelling. Index 0 exists because the
    // ASSERT before it ends the test on any size but 1.
    EXPECT_EQ(Orte().Finde("Meissen")[0]->Id, 2872155);
    // Folding evens out umlauts and case but does not translate, so these names must match
    // nothing.
    for (const char* english : { "Munich", "Cologne", "Nuremberg", "Lubnjow" })
        EXPECT_TRUE(Orte().Finde(english).empty()) << english;
}

// Folding ---------------------------------------------------------------------

TEST(Falte, CaseUmlautsSanktAndPunctuation)
{
    struct Row {
        const char* Text;
        // True treats the text as unfinished input: a trailing separator stays as one blank
        // ("Frankfurt (" gives "frankfurt ") and a bare "St" is left alone. With false the ends
        // are trimmed and "St" becomes "sankt".
        bool Praefix;
        // A run of blanks and punctuation counts as one blank, so "Frankfurt (Oder)" and
        // "Frankfurt/Oder" meet in "frankfurt oder".
        const char* Key;
    };
    // clang-format off
    const Row rows[] = {
        { "München",             false, "muenchen" },
        { "MÜNCHEN",             false, "muenchen" },
        { "Muenchen",            false, "muenchen" },
        { "Großenbrode",         false, "grossenbrode" },
        { "GROẞENBRODE",         false, "grossenbrode" },
        { "Görlitz",             false, "goerlitz" },
        { "Frankfurt (Oder)",    false, "frankfurt oder" },
        { "Frankfurt/Oder",      false, "frankfurt oder" },
        { "  Bad   Tölz ",       false, "bad toelz" },
        { "St. Ingbert",         false, "sankt ingbert" },
        { "St.Ingbert",          false, "sankt ingbert" },
        { "Sankt Ingbert",       false, "sankt ingbert" },
        { "Neumarkt-Sankt Veit", false, "neumarkt sankt veit" },
        { "Stuttgart",           false, "stuttgart" },
        { "St",                  false, "sankt" },
        { "St",                  true,  "st" },       // may go on as "Stuttgart"
        { "St.",                 true,  "sankt " },
        { "Frankfurt (",         true,  "frankfurt " },
        { "Besançon",            false, "besancon" },
        { "",                    false, "" },
        { " -/. ",               true,  "" },
    };
    // clang-format on
    for (const Row& r : rows)
        EXPECT_EQ(Falte(r.Text, r.Praefix), r.Key) << r.Text << (r.Praefix ? " (prefix)" : "");
}

// Search ----------------------------------------------------------------------

TEST(Suche, PrefixFoldedRankedByPopulation)
{
    struct Row {
        const char* Praefix;
        std::vector<std::string> First; // the first results, in this order
    };
    // clang-format off
    const Row rows[] = {
        { "münch",        { "München" } },
        { "muench",       { "München" } },
        { "MÜNCHEN",      { "München" } },
        { "nuernb",       { "Nürnberg" } },
        { "Frankfurt",    { "Frankfurt am Main", "Frankfurt (Oder)" } },
        { "frankfurt (o", { "Frankfurt (Oder)" } },
        { "goerl",        { "Görlitz" } },
        { "grossenbr",    { "Großenbrode" } },
        { "St. Ingb",     { "Sankt Ingbert" } },
        { "sankt ingb",   { "Sankt Ingbert" } },
        { "St",           { "Stuttgart" } },
        { "Lübbenau",     { "Lübbenau/Spreewald" } },
        { "Oberstd",      { "Oberstdorf" } },
        { "b",            { "Berlin", "Bremen", "Bochum", "Bielefeld", "Bonn" } },
    };
    // clang-format on
    for (const Row& r : rows) {
        std::vector<std::string> names;
        // The length of First is also the limit, so a row checks just the head of the ranking:
        // "Frankfurt" asks for two results, "b" for five. Changed population figures can reorder
        // them.
        for (const TOrt* ort : Orte().Suche(r.Praefix, r.First.size()))
            names.push_back(ort->Name);
        EXPECT_EQ(names, r.First) << r.Praefix;
    }
}

TEST(Suche, EveryResultStartsWithThePrefixInPopulationOrder)
{
    for (const char* prefix : { "Neu", "Bad ", "Sch", "Ober", "z" }) {
        const auto found = Orte().Suche(prefix, 50);
        // The limit is reached only if at least 50 places match, so a prefix added to this list
        // has to be common enough.
        EXPECT_EQ(found.size(), 50U) << prefix;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // Both sides are folded, the prefix as unfinished text. The blank in "Bad " therefore
            // counts, and "Baden-Baden" with the key "baden baden" would be a wrong result.
            EXPECT_TRUE(Falte(found[i]->Name).starts_with(Falte(prefix, true))) << prefix << ": " << found[i]->Name;
            if (i > 0) {
                EXPECT_GE(found[i - 1]->Einwohner, found[i]->Einwohner) << prefix;
            }
        }
    }
    // No input and input made of separators alone both fold to an empty key, which must give
    // nothing rather than every place. A limit of 0 gives nothing even where a name matches.
    EXPECT_TRUE(Orte().Suche("", 10).empty());
    EXPECT_TRUE(Orte().Suche("-", 10).empty());
    EXPECT_TRUE(Orte().Suche("Xqzy", 10).empty());
    EXPECT_TRUE(Orte().Suche("Berlin", 0).empty());
}

// Exact lookup ------------------------------------------------------------------

TEST(Finde, UniqueAmbiguousAndUnknown)
{
    const auto muenchen = Orte().Finde("muenchen");
    ASSERT_EQ(muenchen.size(), 1U);
    EXPECT_EQ(muenchen[0]->Bezeichnung, "München");

    // Neukirchen occurs in several states and several times within some.
    const auto neukirchen = Orte().Finde("Neukirchen");
    // This is a lower bound, while StandortTest expects exactly 7 in its message: an eighth
    // Neukirchen in the data passes here and fails there.
    EXPECT_GE(neukirchen.size(), 7U);
    std::set<std::string> labels;
    for (const TOrt* ort : neukirchen) {
        EXPECT_EQ(ort->Name, "Neukirchen");
        labels.insert(ort->VolleBezeichnung);
        // Each listed candidate is itself accepted.
        const auto one = Orte().Finde(ort->VolleBezeichnung);
        ASSERT_EQ(one.size(), 1U) << ort->VolleBezeichnung;
        // The candidates all have the same name, so only the address shows that a full label leads
        // back to the very place it came from.
        EXPECT_EQ(one[0], ort);
    }
    // The set drops repeats, so equal sizes mean that no two candidates share a full label.
    EXPECT_EQ(labels.size(), neukirchen.size());
    for (std::size_t i = 1; i < neukirchen.size(); ++i)
        EXPECT_GE(neukirchen[i - 1]->Einwohner, neukirchen[i]->Einwohner);

    // "Name (Land)" narrows to that state.
    const auto inBayern = Orte().Finde("Neukirchen (Bayern)");
    EXPECT_FALSE(inBayern.empty());
    // Strictly fewer, since some Neukirchen lie outside Bayern; equal counts would mean that the
    // addition in parentheses was ignored.
    EXPECT_LT(inBayern.size(), neukirchen.size());
    for (const TOrt* ort : inBayern)
        EXPECT_EQ(ort->Land, TDEBundesland::BY);

    EXPECT_TRUE(Orte().Finde("Unbekanntdorf").empty());
    EXPECT_TRUE(Orte().Finde("").empty());
    EXPECT_TRUE(Orte().Finde("Münch").empty()); // a prefix is no name
}

TEST(Finde, EveryLabelFindsItsPlaceAlone)
{
    // Must iterate by reference: the address of a copy would differ from the pointer that Finde
    // returns.
    for (const TOrt& ort : Orte().Orte()) {
        const auto found = Orte().Finde(ort.Bezeichnung);
        ASSERT_EQ(found.size(), 1U) << ort.Bezeichnung;
        EXPECT_EQ(found[0], &ort) << ort.Bezeichnung;
    }
}

TEST(Finde, LabelsQualifyOnlyWhereNeeded)
{
    // A label grows only until it is unique: the name alone, then the state, then the district,
    // then a nearby place. A second Oberstdorf in the data would therefore change the expected
    // text of the first row.
    struct Row {
        std::int32_t Id;
        const char* Bezeichnung;
    };
    // clang-format off
    const Row rows[] = {
        { 2858964, "Oberstdorf" },                                          // once in Germany
        { 2925535, "Frankfurt (Oder)" },                                     // a name with parentheses
        { 2877550, "Lindau (Bayern)" },                                      // once in Bayern, also in SH and ST
        { 2803824, "Zscherben (Sachsen-Anhalt, Saalekreis, bei Teutschenthal)" }, // twice in one district
    };
    // clang-format on
    for (const Row& r : rows) {
        const TOrt* ort = MitId(r.Id);
        ASSERT_NE(ort, nullptr) << r.Id;
        EXPECT_EQ(ort->Bezeichnung, r.Bezeichnung);
    }
}

TEST(Aehnliche, NearestNamesForATypo)
{
    struct Row {
        const char* Text;
        const char* First;
    };
    // Each typo is one letter away from the folded name: "gorlitz" lacks the e of "goerlitz", and
    // "hamburk" has a wrong last letter.
    const Row rows[] = { { "Muenchn", "München" }, { "Oberstorf", "Oberstdorf" }, { "Gorlitz", "Görlitz" },
        { "Berchtesgarden", "Berchtesgaden" }, { "Hamburk", "Hamburg" } };
    for (const Row& r : rows) {
        const auto names = Orte().Aehnliche(r.Text, 5);
        // All five suggestions must come back, though the table fixes only the first. The check
        // also guards names[0] below.
        ASSERT_EQ(names.size(), 5U) << r.Text;
        EXPECT_EQ(names[0], r.First) << r.Text;
        // Many places share a name, so the suggestions must be distinct names and not one entry
        // per place.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << r.Text;
    }
}

// Reading a gazetteer text --------------------------------------------------------

TEST(Ortsdatei, ReadsLinesAndNamesTheFaultyLine)
{
    // The fields are number, name, state, district, latitude, longitude and inhabitants, split by
    // tabs. The text mixes what the reader has to accept: a comment, an empty line, a CRLF ending,
    // a lower-case state code, whole-number coordinates and a last line without a line end.
    const TOrtsverzeichnis small("# Kommentar\n\n1\tA-Dorf\tBY\tLandkreis X\t48.10000\t11.50000\t1200\r\n"
                                 "2\tA-Dorf\tBY\tLandkreis Y\t-48.5\t-11\t0\n3\tA-Dorf\tsn\tKreis Z\t51\t14\t5000");
    ASSERT_EQ(small.Orte().size(), 3U);
    EXPECT_EQ(small.Orte()[0].BreiteNord, 48.1);
    EXPECT_EQ(small.Orte()[1].LaengeOst, -11);
    EXPECT_EQ(small.Orte()[2].Land, TDEBundesland::SN);
    // Sachsen has one A-Dorf, so the state settles it; the two in Bayern need the district as
    // well.
    EXPECT_EQ(small.Orte()[2].Bezeichnung, "A-Dorf (Sachsen)");
    EXPECT_EQ(small.Orte()[0].Bezeichnung, "A-Dorf (Bayern, Landkreis X)");
    // Ranked by inhabitants (5000, 1200, 0) instead of file order, and found although a blank
    // stands for the hyphen.
    EXPECT_EQ(Bezeichnungen(small.Finde("a dorf")),
        (std::vector<std::string> { "A-Dorf (Sachsen)", "A-Dorf (Bayern, Landkreis X)", "A-Dorf (Bayern, Landkreis Y)" }));

    struct Row {
        const char* Text;
        const char* Message;
    };
    // clang-format off
    const Row rows[] = {
        { "1\tA\tBY\tK\t48\t11",                 "Zeile 1: 7 Felder erwartet" },
        { "#\n1\tA\tBY\tK\t48\t11\t1\t9",        "Zeile 2: mehr als 7 Felder" },
        { "0\tA\tBY\tK\t48\t11\t1",              "Zeile 1: die Nummer" },
        { "x1\tA\tBY\tK\t48\t11\t1",             "Zeile 1: die Nummer" },
        { "1234567890\tA\tBY\tK\t48\t11\t1",     "Zeile 1: die Nummer" },
        { "1\t\tBY\tK\t48\t11\t1",               "Zeile 1: der Name fehlt" },
        { "1\t--\tBY\tK\t48\t11\t1",             "Zeile 1: der Name fehlt" },
        { "1\tA\tXX\tK\t48\t11\t1",              "Zeile 1: unbekanntes Land" },
        { "1\tA\tBY\tK\t91\t11\t1",              "Zeile 1: die Breite" },
        { "1\tA\tBY\tK\t48,5\t11\t1",            "Zeile 1: die Breite" },
        { "1\tA\tBY\tK\tnan\t11\t1",             "Zeile 1: die Breite" },
        { "1\tA\tBY\tK\t48\t180.5\t1",           "Zeile 1: die Länge" },
        { "1\tA\tBY\tK\t48\t1e2\t1",             "Zeile 1: die Länge" },
        { "1\tA\tBY\tK\t48\t11\t-1",             "Zeile 1: die Einwohnerzahl" },
    };
    // clang-format on
    for (const Row& r : rows) {
        try {
            // The constructor itself has to throw. ADD_FAILURE only records the failure, so the
            // other rows still run; an exception of another type gets past the catch and fails the
            // test.
            const TOrtsverzeichnis bad(r.Text);
            ADD_FAILURE() << "read without complaint: " << r.Text;
        } catch (const EOrtsdaten& e) {
            EXPECT_NE(std::string(e.what()).find(r.Message), std::string::npos) << e.what();
        }
    }
}
