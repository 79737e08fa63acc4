// The planner's spreadsheet table read back as a German spreadsheet reads it.
#include "ArbeitsplanText.h"

#include "DateServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using enum TDEBundesland;

// A CSV reader of the German kind: ';' between cells, CR LF or LF between
// rows, cells in double quotes with doubled quotes inside; a leading UTF-8
// byte order mark names the encoding and is no part of the first cell.
[[nodiscard]] std::vector<std::vector<std::string>> LiesCsv(std::string_view Text, bool& MitBom)
{
    MitBom = Text.starts_with("\xEF\xBB\xBF");
    if (MitBom)
        Text.remove_prefix(3);
    std::vector<std::vector<std::string>> Zeilen(1, std::vector<std::string>(1));
    bool InZitat = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        std::string& Zelle = Zeilen.back().back();
        if (InZitat) {
            if (c == '"' && i + 1 < Text.size() && Text[i + 1] == '"')
                Zelle += Text[++i];
            else if (c == '"')
                InZitat = false;
            else
                Zelle += c;
        } else if (c == '"') {
            InZitat = true;
        } else if (c == ';') {
            Zeilen.back().emplace_back();
        } else if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
            continue;
        } else if (c == '\n') {
            Zeilen.emplace_back(1);
        } else {
            Zelle += c;
        }
    }
    if (Zeilen.back().size() == 1 && Zeilen.back().front().empty())
        Zeilen.pop_back(); // after the last line end
    return Zeilen;
}

// A German number cell: digits with a decimal comma.
[[nodiscard]] double Zahl(const std::string& Zelle)
{
    std::string Punkt = Zelle;
    for (char& c : Punkt)
        if (c == ',')
            c = '.';
    std::size_t Gelesen = 0;
    const double Wert = std::stod(Punkt, &Gelesen);
    EXPECT_EQ(Gelesen, Punkt.size()) << Zelle;
    return Wert;
}

[[nodiscard]] int Tag(const std::string& Zelle)
{
    return static_cast<int>(Trunc(StrToDate(Zelle)));
}

TEST(ArbeitsplanCsv, ReadBackItGivesThePlan)
{
    ShortDateFormat = "dd.MM.yyyy";
    // A span over New Year with half days: 31 December 2024 is a Tuesday, so
    // December holds 27 December, 30 December and half of the 31st.
    const TArbeitsplan Plan = ErstelleArbeitsplan(SN, DayNumber(2024, 12, 25), DayNumber(2025, 2, 10), hsHalberTag);
    const std::string Csv = ArbeitsplanCsv(Plan);
    bool MitBom = false;
    const auto Zeilen = LiesCsv(Csv, MitBom);
    EXPECT_TRUE(MitBom);
    EXPECT_EQ(Csv.find('\n'), Csv.find("\r\n") + 1) << "lines end with CR LF";

    ASSERT_GE(Zeilen.size(), 5 + Plan.Monate.size() + 3);
    EXPECT_EQ(Zeilen[0], (std::vector<std::string> { "Bundesland", "Sachsen" }));
    EXPECT_EQ(Tag(Zeilen[1][1]), Plan.VonTag);
    EXPECT_EQ(Tag(Zeilen[1][2]), Plan.BisTag);
    EXPECT_EQ(Zeilen[2][1], "halber Tag");
    EXPECT_EQ(Zeilen[4].front(), "Monat");
    EXPECT_EQ(Zeilen[4].back(), "Brückentage");

    // The month rows and the sum: every number as the plan has it.
    const auto Vergleiche = [&](const std::vector<std::string>& Zeile, const TPlanWerte& W, const std::string& Name) {
        ASSERT_EQ(Zeile.size(), 7U) << Name;
        EXPECT_EQ(Zeile[0], Name);
        EXPECT_EQ(Zahl(Zeile[1]), W.Kalendertage) << Name;
        EXPECT_EQ(Zahl(Zeile[2]), W.Arbeitstage) << Name;
        EXPECT_EQ(Zahl(Zeile[3]), W.Werktage) << Name;
        EXPECT_EQ(Zahl(Zeile[4]), W.FreieTage) << Name;
        EXPECT_EQ(Zahl(Zeile[5]), W.FeiertageMoFr) << Name;
        EXPECT_EQ(Zahl(Zeile[6]), W.Brueckentage) << Name;
    };
    std::size_t Z = 5;
    for (const TPlanMonat& M : Plan.Monate)
        Vergleiche(Zeilen[Z++], M.Werte, std::string(LongMonthName(M.Monat)) + ' ' + std::to_string(M.Jahr));
    Vergleiche(Zeilen[Z++], Plan.Summe, "Summe");
    EXPECT_EQ(Zeilen[5][2], "2,5") << "December 2024 with a half day";

    // The bridge days.
    EXPECT_EQ(Zeilen[Z++], std::vector<std::string>(1));
    EXPECT_EQ(Zeilen[Z++].front(), "Brückentag");
    ASSERT_EQ(Zeilen.size() - Z, Plan.Brueckentage.size());
    EXPECT_EQ(Plan.Brueckentage.size(), 5U); // 27., 30., 31.12.2024, 2. and 3.1.2025
    for (const TBrueckentag& B : Plan.Brueckentage) {
        const auto& Zeile = Zeilen[Z++];
        ASSERT_EQ(Zeile.size(), 6U);
        EXPECT_EQ(Tag(Zeile[0]), B.Tag);
        EXPECT_EQ(Zahl(Zeile[2]), B.Urlaubstage);
        EXPECT_EQ(Zahl(Zeile[3]), B.FreieTage);
        EXPECT_EQ(Tag(Zeile[4]), B.FreiVon);
        EXPECT_EQ(Tag(Zeile[5]), B.FreiBis);
    }
}

TEST(ArbeitsplanCsv, ClipboardTextHasTabsAndNoByteOrderMark)
{
    const TArbeitsplan Plan = ErstelleArbeitsplan(BY, DayNumber(2026, 1, 1), DayNumber(2026, 12, 31));
    const std::string Text = ArbeitsplanTabulatoren(Plan);
    EXPECT_FALSE(Text.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(Text.find('\r'), std::string::npos);
    EXPECT_NE(Text.find("Summe\t365\t252\t301\t113\t9\t4\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("15.05.2026\tFreitag\t1\t4\t14.05.2026\t17.05.2026\n"), std::string::npos) << Text;
}

TEST(ArbeitsplanCsv, GermanNumbers)
{
    EXPECT_EQ(PlanZahl(250.5), "250,5");
    EXPECT_EQ(PlanZahl(251), "251");
    EXPECT_EQ(PlanZahl(0.5), "0,5");
    EXPECT_EQ(PlanZahl(0), "0");
    EXPECT_EQ(PlanZahl(250.5, '.'), "250.5");
}

} // namespace
