// The work-day planner: month table, Werktage, bridge days, 24 and 31 December.
#include "Arbeitsplan.h"

#include "Feiertag.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using enum TDEBundesland;

[[nodiscard]] std::string Name(TDEBundesland Land)
{
    return std::string(BundeslandNamen[static_cast<std::size_t>(Land)]);
}

[[nodiscard]] std::string Datum(int Tag)
{
    const TCivilDate D = CivilDate(Tag);
    return std::to_string(D.Day) + "." + std::to_string(D.Month) + "." + std::to_string(D.Year);
}

// TFeiertag's counts of a span (start and end given), the panel's numbers.
struct TPanelZahlen {
    int Arbeitstage;
    int FreieTage;
};
[[nodiscard]] TPanelZahlen PanelZahlen(TFeiertag& F, int Von, int Bis)
{
    F.SetStartdatum(static_cast<TDate>(Von)); // a start after the old end moves the end to it
    F.SetEnddatum(static_cast<TDate>(Bis));
    return { F.Arbeitstage(), F.FreieTage() };
}

// Every month of every state in 1990..2040 and each whole year: the planner's
// counts with 24 and 31 December as work days are the year panel's.
TEST(Monatstabelle, MonthsAndYearsEqualTheYearPanelsCounts)
{
    TFeiertag F;
    for (int L = 0; L < BundeslandAnzahl; ++L) {
        const auto Land = static_cast<TDEBundesland>(L);
        F.SetBundesland(Land);
        for (int Jahr = 1990; Jahr <= 2040; ++Jahr) {
            const TArbeitsplan Plan = ErstelleArbeitsplan(Land, DayNumber(Jahr, 1, 1), DayNumber(Jahr, 12, 31));
            ASSERT_EQ(Plan.Monate.size(), 12U);
            for (const TPlanMonat& M : Plan.Monate) {
                const TPanelZahlen P = PanelZahlen(F, M.ErsterTag, M.LetzterTag);
                ASSERT_EQ(M.Werte.Arbeitstage, P.Arbeitstage) << Name(Land) << ' ' << M.Monat << '/' << Jahr;
                ASSERT_EQ(M.Werte.FreieTage, P.FreieTage) << Name(Land) << ' ' << M.Monat << '/' << Jahr;
            }
            const TPanelZahlen P = PanelZahlen(F, Plan.VonTag, Plan.BisTag);
            ASSERT_EQ(Plan.Summe.Arbeitstage, P.Arbeitstage) << Name(Land) << ' ' << Jahr;
            ASSERT_EQ(Plan.Summe.FreieTage, P.FreieTage) << Name(Land) << ' ' << Jahr;
            ASSERT_EQ(Plan.Summe.Kalendertage, P.Arbeitstage + P.FreieTage);
        }
    }
}

// Spans that do not start or end on a month's edge, one across New Year and
// the whole range: the first and last rows hold only the span's days.
TEST(Monatstabelle, PartialAndLongSpansEqualTheYearPanelsCounts)
{
    struct TFall {
        TDEBundesland Land;
        int Von, Bis;
        std::size_t Monate;
    };
    const TFall Faelle[] = {
        { BY, DayNumber(2026, 3, 15), DayNumber(2026, 5, 10), 3 },
        { SN, DayNumber(2024, 11, 20), DayNumber(2025, 1, 6), 3 },
        { BE, DayNumber(2025, 5, 8), DayNumber(2025, 5, 8), 1 },
        { TH, DayNumber(1900, 1, 1), DayNumber(2399, 12, 31), 500 * 12 },
    };
    TFeiertag F;
    for (const TFall& Fall : Faelle) {
        F.SetBundesland(Fall.Land);
        const TArbeitsplan Plan = ErstelleArbeitsplan(Fall.Land, Fall.Von, Fall.Bis);
        const TPanelZahlen P = PanelZahlen(F, Fall.Von, Fall.Bis);
        EXPECT_EQ(Plan.Monate.size(), Fall.Monate) << Datum(Fall.Von);
        EXPECT_EQ(Plan.Summe.Arbeitstage, P.Arbeitstage) << Datum(Fall.Von);
        EXPECT_EQ(Plan.Summe.FreieTage, P.FreieTage) << Datum(Fall.Von);
        EXPECT_EQ(Plan.Monate.front().ErsterTag, Fall.Von);
        EXPECT_EQ(Plan.Monate.back().LetzterTag, Fall.Bis);
        for (std::size_t i = 1; i < Plan.Monate.size(); ++i)
            ASSERT_EQ(Plan.Monate[i].ErsterTag, Plan.Monate[i - 1].LetzterTag + 1) << "gap before row " << i;
    }
}

// Werktage are Monday to Saturday: the Arbeitstage plus the Saturdays that
// are no holiday, counted here day by day against the law table.
TEST(Monatstabelle, WerktageAreArbeitstagePlusSaturdaysWithoutHoliday)
{
    for (const TDEBundesland Land : { BW, BY, BE, SN, SH, TH })
        for (int Jahr = 1990; Jahr <= 2040; ++Jahr) {
            const TArbeitsplan Plan = ErstelleArbeitsplan(Land, DayNumber(Jahr, 1, 1), DayNumber(Jahr, 12, 31));
            for (const TPlanMonat& M : Plan.Monate) {
                int Samstage = 0;
                int FeiertageMoFr = 0;
                for (int Tag = M.ErsterTag; Tag <= M.LetzterTag; ++Tag) {
                    const int Wt = ((Tag + 5) % 7); // 0 = Monday (day 0 was a Saturday)
                    const bool Feiertag = IsStatutoryHoliday(Land, Tag);
                    Samstage += Wt == 5 && !Feiertag ? 1 : 0;
                    FeiertageMoFr += Wt < 5 && Feiertag ? 1 : 0;
                }
                ASSERT_EQ(M.Werte.Werktage, M.Werte.Arbeitstage + Samstage)
                    << Name(Land) << ' ' << M.Monat << '/' << Jahr;
                ASSERT_EQ(M.Werte.FeiertageMoFr, FeiertageMoFr) << Name(Land) << ' ' << M.Monat << '/' << Jahr;
            }
        }
}

// What 24 and 31 December count as. Counted by hand from the law table:
// BY 2026 has 261 weekdays, 9 of them holidays (1.1., 6.1., Karfreitag,
// Ostermontag, 1.5., Himmelfahrt, Pfingstmontag, Fronleichnam, 25.12.), and
// 52 Saturdays, 3 of them holidays (15.8., 3.10., 26.12.); 24 and 31 December
// are Thursdays. SH 2022 has 260 weekdays, 7 holidays among them, and 53
// Saturdays with Neujahr; 24 and 31 December are Saturdays, so only the
// Werktage change. December BY 2026: 23 weekdays, 25.12. a holiday; SH 2022:
// 22 weekdays, 26.12. a holiday.
TEST(HeiligabendUndSilvester, TheRuleChangesArbeitstageWerktageAndFreieTage)
{
    struct TFall {
        TDEBundesland Land;
        int Jahr;
        THeiligabendSilvester Regel;
        double Arbeitstage, Werktage, FreieTage;
        double DezemberArbeitstage, DezemberFreieTage;
    };
    // clang-format off
    const TFall Faelle[] = {
        { BY, 2026, hsArbeitstag, 252,   301,   113,   22,   9 },
        { BY, 2026, hsHalberTag,  251,   300,   114,   21,  10 },
        { BY, 2026, hsFrei,       250,   299,   115,   20,  11 },
        { SH, 2022, hsArbeitstag, 253,   305,   112,   21,  10 },
        { SH, 2022, hsHalberTag,  253,   304,   112,   21,  10 },
        { SH, 2022, hsFrei,       253,   303,   112,   21,  10 },
    };
    // clang-format on
    for (const TFall& Fall : Faelle) {
        const TArbeitsplan Plan
            = ErstelleArbeitsplan(Fall.Land, DayNumber(Fall.Jahr, 1, 1), DayNumber(Fall.Jahr, 12, 31), Fall.Regel);
        const std::string Wo
            = Name(Fall.Land) + " " + std::to_string(Fall.Jahr) + " " + std::string(RegelName(Fall.Regel));
        EXPECT_EQ(Plan.Summe.Arbeitstage, Fall.Arbeitstage) << Wo;
        EXPECT_EQ(Plan.Summe.Werktage, Fall.Werktage) << Wo;
        EXPECT_EQ(Plan.Summe.FreieTage, Fall.FreieTage) << Wo;
        EXPECT_EQ(Plan.Monate.back().Werte.Arbeitstage, Fall.DezemberArbeitstage) << Wo;
        EXPECT_EQ(Plan.Monate.back().Werte.FreieTage, Fall.DezemberFreieTage) << Wo;
        EXPECT_EQ(Plan.Summe.FeiertageMoFr, Fall.Land == BY ? 9 : 7) << Wo;
    }
}

TEST(HeiligabendUndSilvester, HalfDaysMakeHalvesAndLeaveTheBridgeDaysAlone)
{
    // 2024: Tuesday 24 and Tuesday 31 December.
    const int Von = DayNumber(2024, 1, 1);
    const int Bis = DayNumber(2024, 12, 31);
    const TArbeitsplan Ganz = ErstelleArbeitsplan(SN, Von, Bis, hsArbeitstag);
    const TArbeitsplan Halb = ErstelleArbeitsplan(SN, Von, Bis, hsHalberTag);
    EXPECT_EQ(Halb.Summe.Arbeitstage, Ganz.Summe.Arbeitstage - 1.0);
    EXPECT_EQ(Halb.Summe.Arbeitstage + Halb.Summe.FreieTage, 366.0);
    EXPECT_EQ(Halb.Monate.back().Werte.Arbeitstage, Ganz.Monate.back().Werte.Arbeitstage - 1.0);
    EXPECT_EQ(Halb.Brueckentage, Ganz.Brueckentage);
    // A span of 24 December alone.
    const int Heiligabend = DayNumber(2024, 12, 24);
    EXPECT_EQ(ErstelleArbeitsplan(SN, Heiligabend, Heiligabend, hsHalberTag).Summe.Arbeitstage, 0.5);
    EXPECT_EQ(ErstelleArbeitsplan(SN, Heiligabend, Heiligabend, hsHalberTag).Summe.FreieTage, 0.5);
    EXPECT_EQ(ErstelleArbeitsplan(SN, Heiligabend, Heiligabend, hsFrei).Summe.Werktage, 0.0);
}

// Bridge days counted by hand from a calendar and the law table (weekdays
// checked against a second calendar); day.month, Urlaubstage, freie Tage.
struct TBruecke {
    int Tag, Monat, Urlaubstage, FreieTage;
};
struct TBrueckenJahr {
    TDEBundesland Land;
    int Jahr;
    std::vector<TBruecke> Tage;
};

// clang-format off
const TBrueckenJahr BrueckenJahre[] = {
    // Bayern 2026: Neujahr Thursday, Heilige 3 Könige Tuesday, Himmelfahrt and
    // Fronleichnam Thursdays; 1.5. Friday and Christmas Friday/Saturday give none.
    { BY, 2026, { { 2, 1, 1, 4 }, { 5, 1, 1, 4 }, { 15, 5, 1, 4 }, { 5, 6, 1, 4 } } },
    // Berlin 2025: Neujahr Wednesday (Thursday and Friday, 1.1.-5.1.), 1.5.,
    // Tag der Befreiung (8.5.) and Himmelfahrt on Thursdays.
    { BE, 2025, { { 2, 1, 2, 5 }, { 3, 1, 2, 5 }, { 2, 5, 1, 4 }, { 9, 5, 1, 4 }, { 30, 5, 1, 4 } } },
    // Sachsen 2024: 1.5. and Buß- und Bettag on Wednesdays, Himmelfahrt,
    // Fronleichnam, 3.10. and Reformationstag on Thursdays, Christmas on
    // Wednesday and Thursday, Neujahr 2025 on Wednesday (30. and 31.12.,
    // 28.12.2024-1.1.2025).
    { SN, 2024, { { 29, 4, 2, 5 }, { 30, 4, 2, 5 }, { 2, 5, 2, 5 }, { 3, 5, 2, 5 }, { 10, 5, 1, 4 },
                  { 31, 5, 1, 4 }, { 4, 10, 1, 4 }, { 1, 11, 1, 4 }, { 18, 11, 2, 5 }, { 19, 11, 2, 5 },
                  { 21, 11, 2, 5 }, { 22, 11, 2, 5 }, { 23, 12, 2, 6 }, { 24, 12, 2, 6 }, { 27, 12, 1, 5 },
                  { 30, 12, 2, 5 }, { 31, 12, 2, 5 } } },
};
// clang-format on

TEST(Brueckentage, HandCheckedYears)
{
    for (const TBrueckenJahr& J : BrueckenJahre) {
        const std::vector<TBrueckentag> Ist = Brueckentage(J.Land, J.Jahr);
        std::vector<TBrueckentag> Soll;
        for (const TBruecke& B : J.Tage)
            Soll.push_back({ DayNumber(J.Jahr, B.Monat, B.Tag), B.Urlaubstage, B.FreieTage, 0, 0 });
        ASSERT_EQ(Ist.size(), Soll.size()) << Name(J.Land) << ' ' << J.Jahr;
        for (std::size_t i = 0; i < Soll.size(); ++i) {
            EXPECT_EQ(Datum(Ist[i].Tag), Datum(Soll[i].Tag)) << Name(J.Land) << ' ' << J.Jahr;
            EXPECT_EQ(Ist[i].Urlaubstage, Soll[i].Urlaubstage) << Datum(Soll[i].Tag) << ' ' << Name(J.Land);
            EXPECT_EQ(Ist[i].FreieTage, Soll[i].FreieTage) << Datum(Soll[i].Tag) << ' ' << Name(J.Land);
            EXPECT_EQ(Ist[i].FreiBis - Ist[i].FreiVon + 1, Ist[i].FreieTage);
        }
    }
}

// The stretch of free days reaches into the neighbouring years: 2.1.2026
// (Friday after Neujahr) from 1.1.; 30.12.2024 to 1.1.2025.
TEST(Brueckentage, StretchesReachIntoTheNeighbouringYears)
{
    const std::vector<TBrueckentag> Sachsen = Brueckentage(SN, 2024);
    EXPECT_EQ(Datum(Sachsen.back().FreiVon), "28.12.2024");
    EXPECT_EQ(Datum(Sachsen.back().FreiBis), "1.1.2025");
    // A span that ends on the first day of a two-day run still sees its second day.
    const TArbeitsplan Kurz = ErstelleArbeitsplan(SN, DayNumber(2024, 12, 30), DayNumber(2024, 12, 30));
    ASSERT_EQ(Kurz.Brueckentage.size(), 1U);
    EXPECT_EQ(Kurz.Brueckentage.front().Urlaubstage, 2);
    EXPECT_EQ(Kurz.Summe.Brueckentage, 1);
    // Each month's count is the number of its bridge days.
    const TArbeitsplan Jahr = ErstelleArbeitsplan(SN, DayNumber(2024, 1, 1), DayNumber(2024, 12, 31));
    EXPECT_EQ(Jahr.Monate[3].Werte.Brueckentage, 2); // April
    EXPECT_EQ(Jahr.Monate[11].Werte.Brueckentage, 5); // December
    EXPECT_EQ(Jahr.Summe.Brueckentage, 17);
}

TEST(Arbeitsplan, EmptySpanAndTheEdgesOfTheRange)
{
    const TArbeitsplan Leer = ErstelleArbeitsplan(HE, DayNumber(2025, 3, 2), DayNumber(2025, 3, 1));
    EXPECT_TRUE(Leer.Monate.empty());
    EXPECT_EQ(Leer.Summe, TPlanWerte {});
    EXPECT_THROW((void)ErstelleArbeitsplan(HE, PlanErsterTag - 1, PlanErsterTag), std::out_of_range);
    EXPECT_THROW((void)ErstelleArbeitsplan(HE, PlanLetzterTag, PlanLetzterTag + 1), std::out_of_range);
    EXPECT_THROW((void)Brueckentage(HE, 1899), std::out_of_range);
    EXPECT_THROW((void)Brueckentage(HE, 2400), std::out_of_range);
    EXPECT_NO_THROW((void)Brueckentage(HE, 1900));
    EXPECT_NO_THROW((void)Brueckentage(HE, 2399));
}

} // namespace
