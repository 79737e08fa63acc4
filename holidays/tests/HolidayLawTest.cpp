// The statutory holiday table and Easter.
#include "HolidayLaw.h"

#include "DateServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

using enum TDEBundesland;

[[nodiscard]] std::string Text(const TCivilDate& Date)
{
    return std::to_string(Date.Year) + "-" + std::to_string(Date.Month) + "-" + std::to_string(Date.Day);
}

[[nodiscard]] std::string Text(int Day)
{
    return Text(CivilDate(Day));
}

// Gauss's Easter rule with the fixed constants M = 24 and N = 5 of the years
// 1900 to 2099 and its two exceptions (Gauss 1800, 1816), as the year panel
// has always computed it.
[[nodiscard]] TCivilDate GaussEaster1900To2099(int Y)
{
    const int A = Y % 19;
    const int B = Y % 4;
    const int C = Y % 7;
    const int D = (19 * A + 24) % 30;
    const int E = (2 * B + 4 * C + 6 * D + 5) % 7;
    int Day = 22 + D + E;
    if (Day <= 31)
        return { Y, 3, Day };
    Day = D + E - 9;
    if (Day == 26)
        Day = 19;
    else if (Day == 25 && D == 28 && E == 6 && A > 10)
        Day = 18;
    return { Y, 4, Day };
}

// The anonymous Gregorian computus (Meeus, Astronomical Algorithms, 2nd ed.,
// ch. 8, after the 1876 "Nature" correspondent, Jones and Butcher): a second,
// independent derivation to check GregorianEaster against.
[[nodiscard]] TCivilDate MeeusEaster(int Y)
{
    const int A = Y % 19;
    const int B = Y / 100;
    const int C = Y % 100;
    const int D = B / 4;
    const int E = B % 4;
    const int F = (B + 8) / 25;
    const int G = (B - F + 1) / 3;
    const int H = (19 * A + B - D - G + 15) % 30;
    const int I = C / 4;
    const int K = C % 4;
    const int L = (32 + 2 * E + 2 * I - H - K) % 7;
    const int M = (A + 11 * H + 22 * L) / 451;
    const int N = H + L - 7 * M + 114;
    return { Y, N / 31, N % 31 + 1 };
}

[[nodiscard]] bool Same(const TCivilDate& A, const TCivilDate& B)
{
    return A.Year == B.Year && A.Month == B.Month && A.Day == B.Day;
}

// Easter Sundays as the npm package date-easter 1.1.0 (gregorianEaster)
// gives them, which agree with the usual published Easter tables; the
// 2024/2025/2000/1981/1954/2049/2076 rows are the year panel's own examples.
// 1954 and 1981 are Gauss's two exceptions, 1818 and 2285 the earliest,
// 1943 and 2038 the latest possible dates.
struct TEasterCase {
    int Year;
    int Month;
    int Day;
};
// clang-format off
constexpr TEasterCase EasterCases[] = {
    { 1583, 4, 10 }, { 1818, 3, 22 }, { 1900, 4, 15 }, { 1943, 4, 25 }, { 1954, 4, 18 },
    { 1981, 4, 19 }, { 2000, 4, 23 }, { 2008, 3, 23 }, { 2024, 3, 31 }, { 2025, 4, 20 },
    { 2038, 4, 25 }, { 2049, 4, 18 }, { 2076, 4, 19 }, { 2100, 3, 28 }, { 2200, 4, 6 },
    { 2285, 3, 22 }, { 2300, 4, 8 }, { 2399, 3, 28 },
};
// clang-format on

TEST(Easter, KnownDates)
{
    for (const TEasterCase& Case : EasterCases) {
        const TCivilDate Got = GregorianEaster(Case.Year);
        EXPECT_TRUE(Same(Got, { Case.Year, Case.Month, Case.Day }))
            << "year " << Case.Year << ": expected " << Case.Month << "/" << Case.Day << ", got " << Text(Got);
        EXPECT_EQ(EasterSundayDay(Case.Year), DayNumber(Case.Year, Case.Month, Case.Day)) << Case.Year;
    }
}

TEST(Easter, EqualsTheFixedConstantRuleFrom1900To2099)
{
    for (int Year = 1900; Year <= 2099; ++Year) {
        const TCivilDate Expected = GaussEaster1900To2099(Year);
        EXPECT_TRUE(Same(GregorianEaster(Year), Expected)) << "year " << Year << ": fixed constants " << Text(Expected)
                                                           << ", computus " << Text(GregorianEaster(Year));
    }
}

TEST(Easter, FixedConstantsFailAfter2099)
{
    // Why the full computus is needed: the constants of 1900..2099 give a
    // weekday other than Sunday in later years, e.g. 2100 (Saturday 27 March).
    int Wrong = 0;
    for (int Year = 2100; Year <= 2399; ++Year)
        if (DayOfWeek(EncodeDate(Year, GaussEaster1900To2099(Year).Month, GaussEaster1900To2099(Year).Day)) != 1)
            ++Wrong;
    EXPECT_GT(Wrong, 0);
}

TEST(Easter, IsASundayFrom22MarchTo25AprilAndMatchesMeeus)
{
    for (int Year = 1583; Year <= 2399; ++Year) {
        const TCivilDate Easter = GregorianEaster(Year);
        ASSERT_TRUE(Same(Easter, MeeusEaster(Year)))
            << "year " << Year << ": " << Text(Easter) << " vs Meeus " << Text(MeeusEaster(Year));
        const bool InRange = (Easter.Month == 3 && Easter.Day >= 22) || (Easter.Month == 4 && Easter.Day <= 25);
        EXPECT_TRUE(InRange) << Text(Easter);
        // DayOfWeek of the platform: 1 = Sunday.
        EXPECT_EQ(DayOfWeek(static_cast<TDateTime>(EasterSundayDay(Year))), 1) << Text(Easter);
    }
}

TEST(DayNumbers, MatchThePlatformAndRoundTrip)
{
    for (int Year = 1899; Year <= 2400; ++Year)
        for (const int Month : { 1, 2, 3, 12 }) {
            const int Day = DayNumber(Year, Month, 1);
            ASSERT_EQ(static_cast<TDateTime>(Day), EncodeDate(Year, Month, 1)) << Year << "-" << Month;
            ASSERT_TRUE(Same(CivilDate(Day), { Year, Month, 1 }));
            ASSERT_TRUE(Same(CivilDate(Day - 1), CivilDate(static_cast<int>(EncodeDate(Year, Month, 1)) - 1)));
        }
}

// Buß- und Bettag is the Wednesday before 23 November. "The first Wednesday
// from 17 November" would give 23 November in 2022, 2033 and 2039.
struct TDayCase {
    int Year;
    int Month;
    int Day;
};
constexpr TDayCase BussUndBettagCases[] = {
    { 1990, 11, 21 },
    { 1994, 11, 16 },
    { 2022, 11, 16 },
    { 2024, 11, 20 },
    { 2025, 11, 19 },
    { 2033, 11, 16 },
    { 2039, 11, 16 },
    { 2028, 11, 22 },
};

TEST(BussUndBettag, KnownDates)
{
    for (const TDayCase& Case : BussUndBettagCases)
        EXPECT_EQ(Text(HolidayDay(shBussUndBettag, Case.Year)), Text({ Case.Year, Case.Month, Case.Day }));
}

TEST(BussUndBettag, IsAWednesdayFrom16To22November)
{
    for (int Year = 1900; Year <= 2399; ++Year) {
        const int Day = HolidayDay(shBussUndBettag, Year);
        const TCivilDate Date = CivilDate(Day);
        EXPECT_EQ(DayOfWeek(static_cast<TDateTime>(Day)), 4) << Text(Date);
        EXPECT_TRUE(Date.Month == 11 && Date.Day >= 16 && Date.Day <= 22) << Text(Date);
    }
}

TEST(HolidayDates, MovingHolidaysOf2025)
{
    // Easter Sunday 2025 is 20 April.
    EXPECT_EQ(Text(HolidayDay(shKarfreitag, 2025)), "2025-4-18");
    EXPECT_EQ(Text(HolidayDay(shOstermontag, 2025)), "2025-4-21");
    EXPECT_EQ(Text(HolidayDay(shChristiHimmelfahrt, 2025)), "2025-5-29");
    EXPECT_EQ(Text(HolidayDay(shPfingstmontag, 2025)), "2025-6-9");
    EXPECT_EQ(Text(HolidayDay(shFronleichnam, 2025)), "2025-6-19");
    EXPECT_EQ(Text(HolidayDay(shMariaeHimmelfahrt, 2025)), "2025-8-15");
    EXPECT_EQ(Text(HolidayDay(shWeltkindertag, 2025)), "2025-9-20");
}

// Does the holiday hold in the state that year? Grouped by the law each row
// comes from.
struct TLawCase {
    TStatutoryHoliday Holiday;
    TDEBundesland State;
    int Year;
    bool Holds;
};
// clang-format off
constexpr TLawCase LawCases[] = {
    // Reformationstag: BB, MV, SN, ST, TH always; 2017 (500th anniversary)
    // everywhere; HB, HH, NI, SH by their laws of 2018 from then on.
    { shReformationstag,    NI, 2016, false }, { shReformationstag,    NI, 2017, true  },
    { shReformationstag,    NI, 2018, true  }, { shReformationstag,    SH, 2025, true  },
    { shReformationstag,    HB, 2018, true  }, { shReformationstag,    HH, 2018, true  },
    { shReformationstag,    BY, 2017, true  }, { shReformationstag,    BY, 2018, false },
    { shReformationstag,    BE, 2017, true  }, { shReformationstag,    BE, 2025, false },
    { shReformationstag,    BB, 1990, true  }, { shReformationstag,    TH, 1950, true  },
    // Internationaler Frauentag: BE (law of 2019), MV (law of 2023).
    { shFrauentag,          BE, 2018, false }, { shFrauentag,          BE, 2019, true  },
    { shFrauentag,          MV, 2022, false }, { shFrauentag,          MV, 2023, true  },
    { shFrauentag,          BB, 2025, false },
    // Buß- und Bettag: everywhere up to 1994, from 1995 in SN alone.
    { shBussUndBettag,      BY, 1994, true  }, { shBussUndBettag,      BY, 1995, false },
    { shBussUndBettag,      SH, 1950, true  }, { shBussUndBettag,      SN, 1995, true  },
    { shBussUndBettag,      SN, 2025, true  },
    // Weltkindertag: TH from 2019.
    { shWeltkindertag,      TH, 2018, false }, { shWeltkindertag,      TH, 2019, true  },
    { shWeltkindertag,      SN, 2025, false },
    // Tag der Befreiung: BE in 2020 and 2025 only.
    { shTagDerBefreiung,    BE, 2019, false }, { shTagDerBefreiung,    BE, 2020, true  },
    { shTagDerBefreiung,    BE, 2021, false }, { shTagDerBefreiung,    BE, 2025, true  },
    { shTagDerBefreiung,    BE, 2026, false }, { shTagDerBefreiung,    BB, 2025, false },
    // Allerheiligen: BW, BY, NW, RP, SL.
    { shAllerheiligen,      BW, 2025, true  }, { shAllerheiligen,      NW, 1950, true  },
    { shAllerheiligen,      SL, 2025, true  }, { shAllerheiligen,      SH, 2025, false },
    { shAllerheiligen,      SN, 2025, false }, { shAllerheiligen,      HE, 2025, false },
    // 15 August: SL, and BY (in its Catholic communities); not BW.
    { shMariaeHimmelfahrt,  BW, 2025, false }, { shMariaeHimmelfahrt,  BY, 2025, true  },
    { shMariaeHimmelfahrt,  SL, 2025, true  }, { shMariaeHimmelfahrt,  RP, 2025, false },
    // Heilige Drei Könige: BW, BY, ST.
    { shHeiligeDreiKoenige, ST, 2025, true  }, { shHeiligeDreiKoenige, SN, 2025, false },
    // Fronleichnam: BW, BY, HE, NW, RP, SL; SN and TH in part.
    { shFronleichnam,       HE, 2025, true  }, { shFronleichnam,       TH, 2025, true  },
    { shFronleichnam,       BB, 2025, false },
    // Tag der deutschen Einheit: 17 June 1954 to 1990, 3 October from 1990.
    { shEinheit17Juni,      HH, 1953, false }, { shEinheit17Juni,      HH, 1954, true  },
    { shEinheit17Juni,      SN, 1990, true  }, { shEinheit17Juni,      SN, 1991, false },
    { shTagDerDeutschenEinheit, BW, 1989, false }, { shTagDerDeutschenEinheit, BW, 1990, true },
    // Everywhere, every year.
    { shNeujahr,            HB, 1900, true  }, { shWeihnachtstag2,     RP, 2399, true  },
    { shKarfreitag,         BE, 2200, true  }, { shPfingstmontag,      NW, 1901, true  },
};
// clang-format on

TEST(StatutoryLaw, HoldsInStateAndYear)
{
    for (const TLawCase& Case : LawCases)
        EXPECT_EQ(HoldsIn(Case.Holiday, Case.State, Case.Year), Case.Holds)
            << StatutoryHolidayName(Case.Holiday) << " in state " << static_cast<int>(Case.State) << " " << Case.Year;
}

TEST(StatutoryLaw, RegionalRows)
{
    EXPECT_TRUE(IsRegional(shFronleichnam, SN));
    EXPECT_TRUE(IsRegional(shFronleichnam, TH));
    EXPECT_FALSE(IsRegional(shFronleichnam, BW));
    EXPECT_TRUE(IsRegional(shMariaeHimmelfahrt, BY));
    EXPECT_FALSE(IsRegional(shMariaeHimmelfahrt, SL));
    EXPECT_FALSE(IsRegional(shReformationstag, SN));
    EXPECT_FALSE(IsRegional(shFronleichnam, BB)); // does not hold there at all
}

// Number of statutory holidays in 2025, from the law table: the nine of all
// states (Neujahr, Karfreitag, Ostermontag, 1 May, Himmelfahrt,
// Pfingstmontag, 3 October, 25 and 26 December) plus each state's own.
constexpr std::array<std::size_t, BundeslandAnzahl> Count2025 {
    12, // BW: Heilige Drei Könige, Fronleichnam, Allerheiligen
    13, // BY: the same and Mariä Himmelfahrt
    11, // BE: Frauentag, Tag der Befreiung
    10, 10, 10, 10, // BB, HB, HH: Reformationstag; HE: Fronleichnam
    11, // MV: Frauentag, Reformationstag
    10, // NI: Reformationstag
    11, 11, // NW, RP: Fronleichnam, Allerheiligen
    12, // SL: Fronleichnam, Mariä Himmelfahrt, Allerheiligen
    12, // SN: Fronleichnam, Reformationstag, Buß- und Bettag
    11, // ST: Heilige Drei Könige, Reformationstag
    10, // SH: Reformationstag
    12, // TH: Fronleichnam, Weltkindertag, Reformationstag
};

TEST(HolidaysOfYear, CountsOf2025)
{
    for (int State = 0; State < BundeslandAnzahl; ++State)
        EXPECT_EQ(HolidaysOfYear(static_cast<TDEBundesland>(State), 2025).size(),
            Count2025.at(static_cast<std::size_t>(State)))
            << "state " << State;
}

TEST(HolidaysOfYear, SortedInsideTheYearAndAgreeingWithHoldsIn)
{
    for (int Year = 1900; Year <= 2399; ++Year)
        for (int S = 0; S < BundeslandAnzahl; ++S) {
            const auto State = static_cast<TDEBundesland>(S);
            const TYearHolidays List = HolidaysOfYear(State, Year);
            ASSERT_TRUE(std::is_sorted(List.begin(), List.end(),
                [](const TDatedHoliday& A, const TDatedHoliday& B) { return A.Day < B.Day; }));
            std::size_t Holding = 0;
            for (std::size_t H = 0; H < StatutoryHolidayCount; ++H)
                Holding += HoldsIn(static_cast<TStatutoryHoliday>(H), State, Year) ? 1U : 0U;
            ASSERT_EQ(List.size(), Holding) << Year << " state " << S;
            for (const TDatedHoliday& Entry : List) {
                ASSERT_EQ(CivilDate(Entry.Day).Year, Year);
                ASSERT_TRUE(HoldsIn(Entry.Holiday, State, Year));
                ASSERT_EQ(Entry.Day, HolidayDay(Entry.Holiday, Year));
            }
        }
}

TEST(HolidaysOfYear, TwoHolidaysOnOneDay)
{
    // 2008: Easter on 23 March, so Christi Himmelfahrt falls on 1 May.
    const TYearHolidays List = HolidaysOfYear(NW, 2008);
    const auto At = std::find_if(
        List.begin(), List.end(), [](const TDatedHoliday& Entry) { return Entry.Holiday == shTagDerArbeit; });
    ASSERT_NE(At, List.end());
    ASSERT_NE(At + 1, List.end());
    EXPECT_EQ(At->Day, DayNumber(2008, 5, 1));
    EXPECT_EQ((At + 1)->Holiday, shChristiHimmelfahrt);
    EXPECT_EQ((At + 1)->Day, DayNumber(2008, 5, 1));
}

TEST(IsStatutoryHoliday, AnyDayOfAnyYear)
{
    EXPECT_TRUE(IsStatutoryHoliday(BB, DayNumber(2026, 4, 3))); // Karfreitag 2026
    EXPECT_FALSE(IsStatutoryHoliday(BB, DayNumber(2026, 4, 5))); // Easter Sunday is no entry
    EXPECT_TRUE(IsStatutoryHoliday(SN, DayNumber(2022, 11, 16)));
    EXPECT_FALSE(IsStatutoryHoliday(SN, DayNumber(2022, 11, 23)));
    EXPECT_TRUE(IsStatutoryHoliday(BE, DayNumber(2025, 5, 8)));
}

TEST(Names, FitTheCalendarsFieldOf25Characters)
{
    for (std::size_t H = 0; H < StatutoryHolidayCount; ++H) {
        const std::string_view Name = StatutoryHolidayName(static_cast<TStatutoryHoliday>(H));
        // UTF-8 characters: bytes that are not continuation bytes.
        const auto Characters = std::count_if(
            Name.begin(), Name.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0U) != 0x80U; });
        EXPECT_GT(Characters, 0);
        EXPECT_LE(Characters, 25) << Name;
    }
}

} // namespace
