// The holiday list of a year (FeiertagsListe).
#include "Feiertag.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using enum TDEBundesland;

// Each call sets up a new TFeiertag, so no state or year carries over between cases;
// RebuiltForEveryWrite covers the reuse of one object.
[[nodiscard]] std::vector<std::string> Liste(TDEBundesland Land, int Jahr)
{
    TFeiertag F;
    F.SetBundesland(Land);
    F.SetJahr(Jahr);
    return F.FeiertagsListe();
}

// A file that cannot be opened gives an empty vector, not an error; the line count in the Golden
// test catches that. std::getline drops the line feed, so one at the end of the file adds no extra
// element.
[[nodiscard]] std::vector<std::string> Golden(const std::string& Name)
{
    std::ifstream Datei(std::string(KAL_HOLIDAYS_GOLDEN_DIR) + "/" + Name);
    std::vector<std::string> Zeilen;
    for (std::string Zeile; std::getline(Datei, Zeile);)
        Zeilen.push_back(Zeile);
    return Zeilen;
}

// Compares line by line and names the first difference.
[[nodiscard]] testing::AssertionResult GleicheZeilen(
    const std::vector<std::string>& Erwartet, const std::vector<std::string>& Ist)
{
    const std::size_t N = std::min(Erwartet.size(), Ist.size());
    for (std::size_t I = 0; I < N; ++I)
        if (Erwartet[I] != Ist[I])
            return testing::AssertionFailure()
                << "line " << I + 1 << ": expected \"" << Erwartet[I] << "\", got \"" << Ist[I] << "\"";
    // Reached only when the common lines agree, so the longer list has extra lines at its end.
    if (Erwartet.size() != Ist.size())
        return testing::AssertionFailure() << "expected " << Erwartet.size() << " lines, got " << Ist.size();
    return testing::AssertionSuccess();
}

// The expected lists in tests/golden were written by hand from the list's
// layout, the law table and the Easter dates (1950: 9 April, 1990: 15 April,
// 2025: 20 April).
struct TGoldenFall {
    TDEBundesland Land;
    int Jahr;
    const char* Datei;
    std::size_t Zeilen;
};
constexpr TGoldenFall GoldenFaelle[] = {
    { SN, 2025, "SN_2025.txt", 56 }, // Fronleichnam, Reformationstag, Buß- und Bettag
    { BE, 2025, "BE_2025.txt", 55 }, // Frauentag and Tag der Befreiung
    { SH, 1990, "SH_1990.txt", 51 }, // both Einheit days, Buß- und Bettag of all states
    { BY, 1950, "BY_1950.txt", 47 }, // 4 fixed lines, 18 memorial days, Mariä Aufnahme in BY
};

TEST(FeiertagsListe, Golden)
{
    for (const TGoldenFall& Fall : GoldenFaelle) {
        const std::vector<std::string> Erwartet = Golden(Fall.Datei);
        // Checks the golden file itself first, so a missing or cut file is not taken for a wrong
        // list. ASSERT ends the whole test, and the remaining cases do not run.
        ASSERT_EQ(Erwartet.size(), Fall.Zeilen) << Fall.Datei;
        EXPECT_TRUE(GleicheZeilen(Erwartet, Liste(Fall.Land, Fall.Jahr))) << Fall.Datei;
    }
}

// Returns the lines between the heading's underline and the next empty line. An unknown heading
// gives the same empty result as a section without entries, so an expected empty section does not
// prove that the heading exists.
[[nodiscard]] std::vector<std::string> Abschnitt(const std::vector<std::string>& Zeilen, const std::string& Kopf)
{
    auto Anfang = std::find(Zeilen.begin(), Zeilen.end(), Kopf);
    if (Anfang == Zeilen.end())
        return {};
    Anfang += 2; // heading and underline
    // In a section without entries Anfang already stands on the empty line, which makes the range
    // empty.
    return { Anfang, std::find(Anfang, Zeilen.end(), std::string()) };
}

TEST(FeiertagsListe, EinheitLinesByYear)
{
    const auto Feste = [](int Jahr) { return Abschnitt(Liste(NW, Jahr), "Feste Feiertage aller Länder"); };
    // Reduces "17.06.1954 - Tag der deutschen Einheit" to its first 10 characters, "17.06.1954".
    const auto Einheit = [](const std::vector<std::string>& Zeilen) {
        std::vector<std::string> Gefunden;
        for (const std::string& Zeile : Zeilen)
            if (Zeile.ends_with(" - Tag der deutschen Einheit"))
                Gefunden.push_back(Zeile.substr(0, 10));
        return Gefunden;
    };
    // The years lie on both sides of each change: none in 1953, 17 June from 1954, both days in
    // 1990, 3 October alone in 1991.
    EXPECT_EQ(Einheit(Feste(1953)), std::vector<std::string> {});
    EXPECT_EQ(Einheit(Feste(1954)), std::vector<std::string> { "17.06.1954" });
    // The outer parentheses are needed because the preprocessor would split the macro argument at
    // the comma inside the braces.
    EXPECT_EQ(Einheit(Feste(1990)), (std::vector<std::string> { "17.06.1990", "03.10.1990" }));
    EXPECT_EQ(Einheit(Feste(1991)), std::vector<std::string> { "03.10.1991" });
}

// The state section per state and year: the law table's rows beyond the
// holidays of all states, in calendar order.
struct TLandFall {
    TDEBundesland Land;
    int Jahr;
    std::vector<std::string> Zeilen;
};

TEST(FeiertagsListe, StateSection)
{
    // Neighbouring years pin down where a rule starts or ends: SH gains Reformationstag from 2016
    // to 2017, HB loses Buß- und Bettag from 1994 to 1995, and BE has Tag der Befreiung in 2020
    // but not in 2021.
    const TLandFall Faelle[] = {
        { BW, 2025, { "06.01.2025 - Heilige 3 Könige", "19.06.2025 - Fronleichnam", "01.11.2025 - Allerheiligen" } },
        { SL, 2025, { "19.06.2025 - Fronleichnam", "15.08.2025 - Mariä Aufnahme", "01.11.2025 - Allerheiligen" } },
        { SH, 2016, {} },
        { SH, 2017, { "31.10.2017 - Reformationstag" } },
        { BY, 2017,
            { "06.01.2017 - Heilige 3 Könige", "15.06.2017 - Fronleichnam", "15.08.2017 - Mariä Aufnahme",
                "31.10.2017 - Reformationstag", "01.11.2017 - Allerheiligen" } },
        { HB, 1994, { "16.11.1994 - Buß- und Bettag" } },
        { HB, 1995, {} },
        { MV, 2023, { "08.03.2023 - Internationaler Frauentag", "31.10.2023 - Reformationstag" } },
        { TH, 2025, { "19.06.2025 - Fronleichnam", "20.09.2025 - Weltkindertag", "31.10.2025 - Reformationstag" } },
        { BE, 2020, { "08.03.2020 - Internationaler Frauentag", "08.05.2020 - Tag der Befreiung" } },
        { BE, 2021, { "08.03.2021 - Internationaler Frauentag" } },
    };
    for (const TLandFall& Fall : Faelle) {
        const std::vector<std::string> Zeilen = Liste(Fall.Land, Fall.Jahr);
        // The enum value is the index into BundeslandNamen, so both must keep the same order.
        const std::string Kopf
            = "Zusätzliche Feiertage in " + std::string(BundeslandNamen.at(static_cast<std::size_t>(Fall.Land)));
        EXPECT_EQ(Abschnitt(Zeilen, Kopf), Fall.Zeilen) << Kopf << " " << Fall.Jahr;
    }
}

TEST(FeiertagsListe, EmptyStateSectionIsHeadingAndUnderline)
{
    const std::vector<std::string> Zeilen = Liste(SH, 2016);
    const auto Kopf = std::find(Zeilen.begin(), Zeilen.end(), "Zusätzliche Feiertage in Schleswig Holstein");
    ASSERT_NE(Kopf, Zeilen.end());
    // Four remaining lines make Kopf + 1 to Kopf + 3 valid to read.
    ASSERT_GE(Zeilen.end() - Kopf, 4);
    EXPECT_EQ(*(Kopf + 1), "=========");
    EXPECT_EQ(*(Kopf + 2), "");
    // The blank at the end belongs to the expected heading.
    EXPECT_EQ(*(Kopf + 3), "Fest- und Gedenktage ");
}

TEST(FeiertagsListe, RebuiltForEveryWrite)
{
    TFeiertag F;
    F.SetJahr(2025);
    F.SetBundesland(SN);
    const std::size_t Sachsen = F.FeiertagsListe().size();
    F.SetBundesland(HH);
    EXPECT_EQ(F.FeiertagsListe().front(), "Feiertage von Hamburg:");
    // Sachsen has three state holidays in 2025, Hamburg one, hence two lines fewer: 54 after the
    // 56 of SN_2025.txt.
    EXPECT_EQ(F.FeiertagsListe().size(), Sachsen - 2); // Reformationstag alone
    F.SetJahr(2024);
    EXPECT_EQ(Abschnitt(F.FeiertagsListe(), "Bewegliche Feiertage aller Länder").at(1), "31.03.2024 - Ostersonntag");
    EXPECT_EQ(F.FeiertagsListe().back(), "31.12.2024 - Silvester");
}

TEST(FeiertagsListe, EveryDateLineIsOfItsYear)
{
    for (const int Jahr : { 1900, 1954, 2025, 2100, 2399 })
        for (int Land = 0; Land < BundeslandAnzahl; ++Land)
            for (const std::string& Zeile : Liste(static_cast<TDEBundesland>(Land), Jahr)) {
                // The length test comes first so that the index accesses and substr stay in range.
                // Headings and other lines without a date are passed over.
                if (Zeile.size() > 10 && Zeile[2] == '.' && Zeile[5] == '.') {
                    EXPECT_EQ(Zeile.substr(6, 4), std::to_string(Jahr)) << Zeile;
                }
            }
}

} // namespace
