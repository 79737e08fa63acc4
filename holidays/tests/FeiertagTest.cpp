// The holiday and date-span component TFeiertag.
#include "Feiertag.h"

#include "DateServices.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using enum TDEBundesland;

[[nodiscard]] TDateTime D(int Year, int Month, int Day)
{
    return EncodeDate(Year, Month, Day);
}

// A date with its time of day, for failure messages.
[[nodiscard]] std::string T(TDateTime Value)
{
    return FormatDateTime("dd.mm.yyyy hh:nn", Value);
}

// A component whose messages are recorded.
struct TMitMeldungen {
    std::vector<std::string> Meldungen;
    TFeiertag F { [this](const std::string& Text) { Meldungen.push_back(Text); } };
};

// Jahr, state and the span 1 January to 31 December of that year.
void GanzesJahr(TFeiertag& F, TDEBundesland Land, int Jahr)
{
    F.SetBundesland(Land);
    F.SetJahr(Jahr);
    F.SetStartdatum(D(Jahr, 1, 1));
    F.SetEnddatum(D(Jahr, 12, 31));
}

// Start, then end: in bmAnfangEnde a start after the old end moves the end.
void Zeitraum(TFeiertag& F, TDateTime Start, TDateTime Ende)
{
    F.SetStartdatum(Start);
    F.SetEnddatum(Ende);
}

TEST(Erstellung, TodayInBrandenburg)
{
    ShortDateFormat = "yyyy-mm-dd";
    TMitMeldungen M;
    std::uint16_t Jahr = 0;
    std::uint16_t Monat = 0;
    std::uint16_t Tag = 0;
    DecodeDate(Date(), Jahr, Monat, Tag);
    EXPECT_EQ(ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(M.F.Jahr(), Jahr);
    EXPECT_EQ(M.F.Schaltjahr(), IsLeapYear(Jahr));
    EXPECT_EQ(M.F.Bundesland(), BB);
    EXPECT_EQ(M.F.BundeslandName(), "Brandenburg");
    EXPECT_EQ(M.F.Berechnungsmodus(), bmAnfangEnde);
    EXPECT_FALSE(M.F.NurArbeitstage());
    EXPECT_EQ(M.F.Startdatum(), Date());
    EXPECT_EQ(M.F.Enddatum(), Date());
    EXPECT_EQ(M.F.Dauer(), 1);
    EXPECT_EQ(M.F.Arbeitstage() + M.F.FreieTage(), 1);
    EXPECT_EQ(M.F.FeiertagsListe().front(), "Feiertage von Brandenburg:");
    EXPECT_TRUE(M.Meldungen.empty());
}

// Whole years, bmAnfangEnde from 1 January to 31 December. 2025 in BB and SH
// and BY, SN 2022: counted by hand from the law table (SH has Reformationstag
// on Friday 31 October 2025 since 2018, so 251 and not 252 work days).
struct TJahresFall {
    TDEBundesland Land;
    int Jahr;
    int Arbeitstage;
    int FreieTage;
};
constexpr TJahresFall JahresFaelle[] = {
    { BB, 2025, 251, 114 }, { SH, 2025, 251, 114 }, { BY, 2025, 249, 116 }, { SN, 2022, 251, 114 },
    { BE, 2025, 251, 114 }, // Frauentag on a Saturday, Tag der Befreiung on a Thursday
    { BE, 2024, 252, 114 }, // Frauentag on a Friday
    { NI, 2017, 251, 114 }, // Reformationstag on a Tuesday
    { NI, 2016, 254, 112 }, // Monday 31 October 2016 was a work day in NI
};

TEST(Zaehlung, WholeYearsByHand)
{
    for (const TJahresFall& Fall : JahresFaelle) {
        TFeiertag F;
        GanzesJahr(F, Fall.Land, Fall.Jahr);
        EXPECT_EQ(F.Arbeitstage(), Fall.Arbeitstage) << F.BundeslandName() << " " << Fall.Jahr;
        EXPECT_EQ(F.FreieTage(), Fall.FreieTage) << F.BundeslandName() << " " << Fall.Jahr;
        EXPECT_EQ(F.Dauer(), Fall.Arbeitstage + Fall.FreieTage);
        EXPECT_EQ(F.Enddatum(), D(Fall.Jahr, 12, 31));
    }
}

// Work days (Monday to Friday that are no public holiday) of whole years,
// states in the order BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST,
// SH, TH. Made once with the npm package date-holidays 3.39.2, asked for
// getHolidays(year) of ('DE', state) and kept type "public"; for BY, SN and
// TH of the regions KATH, BZ and EIC, whose public holidays add the regional
// rows that count for the whole state here (15 August in BY, Fronleichnam in
// SN and TH). The package and the law table agree on every row.
struct TReferenzJahr {
    int Jahr;
    std::array<int, BundeslandAnzahl> Arbeitstage;
};
// clang-format off
constexpr TReferenzJahr DateHolidaysArbeitstage[] = {
    { 1995, { 249, 248, 252, 251, 252, 252, 251, 251, 252, 250, 250, 249, 249, 250, 252, 250 } },
    { 1996, { 251, 250, 253, 252, 253, 253, 252, 252, 253, 251, 251, 250, 250, 252, 253, 251 } },
    { 1997, { 250, 249, 252, 251, 252, 252, 251, 251, 252, 251, 251, 250, 249, 250, 252, 250 } },
    { 1998, { 252, 252, 254, 254, 254, 254, 253, 254, 254, 253, 253, 253, 252, 253, 254, 253 } },
    { 1999, { 253, 253, 256, 256, 256, 256, 255, 256, 256, 254, 254, 254, 254, 255, 256, 255 } },
    { 2000, { 249, 248, 252, 251, 252, 252, 251, 251, 252, 250, 250, 249, 249, 250, 252, 250 } },
    { 2001, { 250, 249, 252, 251, 252, 252, 251, 251, 252, 250, 250, 249, 249, 251, 252, 250 } },
    { 2002, { 250, 249, 252, 251, 252, 252, 251, 251, 252, 250, 250, 249, 249, 251, 252, 250 } },
    { 2003, { 250, 249, 252, 251, 252, 252, 251, 251, 252, 251, 251, 250, 249, 250, 252, 250 } },
    { 2004, { 254, 254, 257, 257, 257, 257, 256, 257, 257, 255, 255, 255, 255, 256, 257, 256 } },
    { 2005, { 251, 250, 254, 253, 254, 254, 253, 253, 254, 252, 252, 251, 251, 252, 254, 252 } },
    { 2006, { 249, 248, 252, 251, 252, 252, 251, 251, 252, 250, 250, 249, 249, 250, 252, 250 } },
    { 2007, { 250, 249, 252, 251, 252, 252, 251, 251, 252, 250, 250, 249, 249, 251, 252, 250 } },
    { 2008, { 253, 252, 254, 253, 254, 254, 253, 253, 254, 253, 253, 252, 251, 253, 254, 252 } },
    { 2009, { 252, 252, 254, 254, 254, 254, 253, 254, 254, 253, 253, 253, 252, 253, 254, 253 } },
    { 2010, { 253, 253, 256, 256, 256, 256, 255, 256, 256, 254, 254, 254, 254, 255, 256, 255 } },
    { 2011, { 251, 250, 254, 253, 254, 254, 253, 253, 254, 252, 252, 251, 251, 252, 254, 252 } },
    { 2012, { 250, 249, 253, 252, 253, 253, 252, 252, 253, 251, 251, 250, 250, 251, 253, 251 } },
    { 2013, { 250, 249, 252, 251, 252, 252, 251, 251, 252, 250, 250, 249, 249, 251, 252, 250 } },
    { 2014, { 250, 249, 252, 251, 252, 252, 251, 251, 252, 251, 251, 250, 249, 250, 252, 250 } },
    { 2015, { 252, 252, 254, 254, 254, 254, 253, 254, 254, 253, 253, 253, 252, 253, 254, 253 } },
    { 2016, { 251, 250, 254, 253, 254, 254, 253, 253, 254, 252, 252, 251, 251, 252, 254, 252 } },
    { 2017, { 248, 247, 251, 251, 251, 251, 250, 251, 251, 249, 249, 248, 249, 250, 251, 250 } },
    { 2018, { 250, 249, 252, 251, 251, 251, 251, 251, 251, 250, 250, 249, 249, 251, 251, 250 } },
    { 2019, { 250, 249, 251, 251, 251, 251, 251, 251, 251, 250, 250, 249, 249, 251, 251, 249 } },
    { 2020, { 253, 253, 254, 255, 255, 255, 254, 255, 255, 254, 254, 254, 253, 254, 255, 254 } },
    { 2021, { 253, 253, 255, 256, 256, 256, 255, 256, 256, 254, 254, 254, 254, 255, 256, 254 } },
    { 2022, { 251, 250, 253, 253, 253, 253, 253, 253, 253, 252, 252, 251, 251, 252, 253, 251 } },
    { 2023, { 249, 248, 251, 251, 251, 251, 251, 250, 251, 250, 250, 249, 249, 250, 251, 249 } },
    { 2024, { 251, 250, 252, 252, 252, 252, 252, 251, 252, 251, 251, 250, 250, 252, 252, 250 } },
    { 2025, { 250, 249, 251, 251, 251, 251, 251, 251, 251, 251, 251, 250, 249, 250, 251, 250 } },
    { 2026, { 252, 252, 254, 254, 254, 254, 253, 254, 254, 253, 253, 253, 252, 253, 254, 253 } },
    { 2027, { 253, 253, 255, 256, 256, 256, 255, 255, 256, 254, 254, 254, 254, 255, 256, 254 } },
    { 2028, { 249, 248, 251, 251, 251, 251, 251, 250, 251, 250, 250, 249, 249, 250, 251, 249 } },
    { 2029, { 250, 249, 251, 251, 251, 251, 251, 250, 251, 250, 250, 249, 249, 251, 251, 249 } },
    { 2030, { 250, 249, 251, 251, 251, 251, 251, 250, 251, 250, 250, 249, 249, 251, 251, 249 } },
    { 2031, { 250, 249, 252, 251, 251, 251, 251, 251, 251, 251, 251, 250, 249, 250, 251, 250 } },
    { 2032, { 254, 254, 256, 257, 257, 257, 256, 256, 257, 255, 255, 255, 255, 256, 257, 255 } },
    { 2033, { 251, 250, 253, 253, 253, 253, 253, 252, 253, 252, 252, 251, 251, 252, 253, 251 } },
    { 2034, { 249, 248, 251, 251, 251, 251, 251, 250, 251, 250, 250, 249, 249, 250, 251, 249 } },
    { 2035, { 250, 249, 251, 251, 251, 251, 251, 250, 251, 250, 250, 249, 249, 251, 251, 249 } },
    { 2036, { 252, 251, 253, 252, 252, 252, 252, 252, 252, 252, 252, 251, 250, 252, 252, 251 } },
    { 2037, { 252, 252, 254, 254, 254, 254, 253, 254, 254, 253, 253, 253, 252, 253, 254, 253 } },
    { 2038, { 253, 253, 255, 256, 256, 256, 255, 255, 256, 254, 254, 254, 254, 255, 256, 254 } },
    { 2039, { 251, 250, 253, 253, 253, 253, 253, 252, 253, 252, 252, 251, 251, 252, 253, 251 } },
    { 2040, { 250, 249, 252, 252, 252, 252, 252, 251, 252, 251, 251, 250, 250, 251, 252, 250 } },
};
// clang-format on

TEST(Zaehlung, WholeYearsAgainstDateHolidays)
{
    for (const TReferenzJahr& Reihe : DateHolidaysArbeitstage)
        for (int Land = 0; Land < BundeslandAnzahl; ++Land) {
            TFeiertag F;
            GanzesJahr(F, static_cast<TDEBundesland>(Land), Reihe.Jahr);
            const int Erwartet = Reihe.Arbeitstage.at(static_cast<std::size_t>(Land));
            EXPECT_EQ(F.Arbeitstage(), Erwartet) << F.BundeslandName() << " " << Reihe.Jahr;
            EXPECT_EQ(F.Arbeitstage() + F.FreieTage(), IsLeapYear(Reihe.Jahr) ? 366 : 365);
        }
}

TEST(Zaehlung, SpanAcrossNewYearCountsTheHolidaysOfBothYears)
{
    // 1 December 2025 to 30 April 2026 in BB: 151 days, 109 Monday to Friday,
    // of them holidays 25 and 26 December 2025, 1 January 2026, Karfreitag
    // 3 April 2026 and Ostermontag 6 April 2026 (counted by hand).
    TFeiertag F;
    F.SetJahr(2025);
    Zeitraum(F, D(2025, 12, 1), D(2026, 4, 30));
    EXPECT_EQ(F.Jahr(), 2025);
    EXPECT_EQ(F.Arbeitstage(), 104);
    EXPECT_EQ(F.FreieTage(), 47);
}

// The holiday test asks for the day's own year, whatever Jahr is.
struct TFeiertagFall {
    TDEBundesland Land;
    int Jahr; // of the component
    TDateTime Datum;
    bool Feiertag;
    const char* Warum;
};

TEST(IstFeiertag, Cases)
{
    const TFeiertagFall Faelle[] = {
        { SN, 2025, D(2025, 11, 19), true, "Buß- und Bettag 2025 in SN" },
        { BB, 2025, D(2025, 11, 19), false, "Buß- und Bettag only in SN since 1995" },
        { SN, 2022, D(2022, 11, 16), true, "Buß- und Bettag 2022 is 16 November" },
        { SN, 2022, D(2022, 11, 23), false, "not 23 November" },
        { BY, 1994, D(1994, 11, 16), true, "Buß- und Bettag everywhere up to 1994" },
        { BY, 1995, D(1995, 11, 22), false, "abolished in BY from 1995" },
        { BW, 2025, D(2025, 8, 15), false, "15 August not in BW" },
        { BY, 2025, D(2025, 8, 15), true, "15 August in BY" },
        { SL, 2025, D(2025, 8, 15), true, "15 August in SL" },
        { HH, 1975, D(1975, 6, 17), true, "17 June 1954 to 1990" },
        { HH, 1975, D(1975, 6, 18), false, "18 June" },
        { HH, 1991, D(1991, 6, 17), false, "17 June ended with 1990" },
        { HH, 1989, D(1989, 10, 3), false, "3 October before 1990" },
        { HH, 1990, D(1990, 10, 3), true, "3 October 1990" },
        { BB, 2025, D(2025, 4, 20), false, "Easter Sunday is no entry" },
        { BB, 2025, D(2025, 6, 8), false, "Whit Sunday is no entry" },
        { BB, 2025, D(2025, 4, 18) + 0.75, true, "Karfreitag 2025 with a time of day" },
        { BB, 2025, D(2024, 3, 29), true, "Karfreitag 2024 while Jahr is 2025" },
        { BB, 2025, D(2026, 5, 14), true, "Himmelfahrt 2026 while Jahr is 2025" },
        { NI, 2025, D(2017, 10, 31), true, "Reformationstag 2017 in NI" },
        { NI, 2016, D(2016, 10, 31), false, "Reformationstag 2016 not in NI" },
        { BE, 2018, D(2018, 3, 8), false, "Frauentag BE from 2019" },
        { BE, 2019, D(2019, 3, 8), true, "Frauentag BE 2019" },
        { BE, 2025, D(2025, 5, 8), true, "Tag der Befreiung 2025" },
        { TH, 2025, D(2025, 9, 20), true, "Weltkindertag TH" },
        { BB, 2100, D(2100, 3, 26), true, "Karfreitag 2100 (Easter 28 March)" },
    };
    for (const TFeiertagFall& Fall : Faelle) {
        TMitMeldungen M;
        M.F.SetBundesland(Fall.Land);
        M.F.SetJahr(Fall.Jahr);
        EXPECT_EQ(M.F.IstFeiertag(Fall.Datum), Fall.Feiertag) << Fall.Warum << ": " << T(Fall.Datum);
        EXPECT_TRUE(M.Meldungen.empty()) << Fall.Warum;
    }
}

TEST(IstFeiertag, OutsideTheYearsGivesTheRangeMessage)
{
    for (const TDateTime Datum : { D(1899, 12, 31), D(2400, 1, 3), D(1, 1, 1) }) {
        TMitMeldungen M;
        EXPECT_FALSE(M.F.IstFeiertag(Datum)) << T(Datum);
        EXPECT_EQ(M.Meldungen, std::vector<std::string> { std::string(RangeMessage) }) << T(Datum);
    }
}

TEST(Ostern, EasterSundayAndLeapYearOfJahr)
{
    TFeiertag F;
    F.SetJahr(2025);
    EXPECT_EQ(F.Ostersonntag(), D(2025, 4, 20));
    EXPECT_FALSE(F.Schaltjahr());
    F.SetJahr(2024);
    EXPECT_EQ(F.Ostersonntag(), D(2024, 3, 31));
    EXPECT_TRUE(F.Schaltjahr());
    F.SetJahr(2100); // the fixed constants of 1900..2099 would give Saturday 27 March
    EXPECT_EQ(F.Ostersonntag(), D(2100, 3, 28));
    EXPECT_FALSE(F.Schaltjahr());
    F.SetJahr(2000);
    EXPECT_TRUE(F.Schaltjahr());
}

TEST(Jahr, OutsideTheYearsTakesTheCreationYear)
{
    TMitMeldungen M;
    const int Erstellungsjahr = M.F.Jahr();
    Zeitraum(M.F, D(2025, 3, 3), D(2025, 3, 3)); // far from the ends of the years in any year
    M.F.SetJahr(2030);
    M.F.SetJahr(1899);
    EXPECT_EQ(M.F.Jahr(), Erstellungsjahr);
    M.F.SetJahr(2400);
    EXPECT_EQ(M.F.Jahr(), Erstellungsjahr);
    EXPECT_EQ(M.Meldungen, (std::vector<std::string> { std::string(RangeMessage), std::string(RangeMessage) }));
    M.Meldungen.clear();
    M.F.SetJahr(1900);
    M.F.SetJahr(2399);
    EXPECT_EQ(M.F.Jahr(), 2399);
    EXPECT_TRUE(M.Meldungen.empty());
}

TEST(Jahr, MovesTheSpanIntoTheYear)
{
    TFeiertag F;
    F.SetJahr(2025);
    Zeitraum(F, D(2025, 3, 3) + 0.5, D(2025, 3, 9));
    F.SetJahr(2026);
    EXPECT_EQ(F.Startdatum(), D(2026, 3, 3)); // time of day dropped
    EXPECT_EQ(F.Enddatum(), D(2026, 3, 9));
    EXPECT_EQ(F.Dauer(), 7);
    EXPECT_EQ(F.Ostersonntag(), D(2026, 4, 5));
}

TEST(Jahr, TwentyNinthOfFebruaryIntoACommonYear)
{
    TMitMeldungen M;
    M.F.SetJahr(2024);
    Zeitraum(M.F, D(2024, 2, 29), D(2024, 2, 29));
    EXPECT_NO_THROW(M.F.SetJahr(2025));
    EXPECT_EQ(M.F.Jahr(), 2025);
    EXPECT_FALSE(M.F.Schaltjahr());
    EXPECT_EQ(M.F.Startdatum(), D(2025, 2, 28));
    EXPECT_EQ(M.F.Enddatum(), D(2025, 2, 28));
    // Recomputed: the Friday is one work day, and the list is that of 2025.
    EXPECT_EQ(M.F.Arbeitstage(), 1);
    EXPECT_EQ(M.F.FreieTage(), 0);
    EXPECT_EQ(M.F.Ostersonntag(), D(2025, 4, 20));
    EXPECT_EQ(M.F.NaechsterArbeitstag(), D(2025, 3, 3));
    EXPECT_TRUE(M.Meldungen.empty());
}

TEST(Bundesland, NameAndRecomputation)
{
    TFeiertag F;
    GanzesJahr(F, BB, 2025);
    F.SetBundesland(BW);
    EXPECT_EQ(F.BundeslandName(), "Baden Württemberg");
    EXPECT_EQ(F.FeiertagsListe().front(), "Feiertage von Baden Württemberg:");
    EXPECT_EQ(F.Arbeitstage(), 250); // date-holidays row 2025
    F.SetBundesland(SH);
    EXPECT_EQ(F.BundeslandName(), "Schleswig Holstein");
}

TEST(BundeslandNummer, ClampsAndIgnoresTheLastValue)
{
    TFeiertag F;
    F.SetBundesland(BY);
    F.SetBundeslandNummer(3); // the number held since creation: nothing happens
    EXPECT_EQ(F.Bundesland(), BY);
    F.SetBundeslandNummer(-1); // clamped to 0
    EXPECT_EQ(F.Bundesland(), BW);
    F.SetBundesland(HE);
    F.SetBundeslandNummer(16); // keeps the state
    EXPECT_EQ(F.Bundesland(), HE);
    EXPECT_EQ(F.BundeslandName(), "Hessen");
    F.SetBundeslandNummer(14);
    EXPECT_EQ(F.Bundesland(), SH);
    EXPECT_EQ(F.BundeslandName(), "Schleswig Holstein");
    F.SetBundeslandNummer(99); // clamped to 16
    EXPECT_EQ(F.Bundesland(), SH);
}

TEST(ModusNummer, OutsideBecomesAnfangEnde)
{
    TFeiertag F;
    F.SetBerechnungsmodus(bmAnfangDauer);
    F.SetModusNummer(5); // becomes 0, the number held since creation: nothing happens
    EXPECT_EQ(F.Berechnungsmodus(), bmAnfangDauer);
    F.SetModusNummer(2);
    EXPECT_EQ(F.Berechnungsmodus(), bmEndeDauer);
    F.SetModusNummer(1);
    EXPECT_EQ(F.Berechnungsmodus(), bmAnfangDauer);
    F.SetModusNummer(-3);
    EXPECT_EQ(F.Berechnungsmodus(), bmAnfangEnde);
}

// The three modes, in BB in March 2025 (3 March is a Monday).
TEST(Modus, AnfangDauer)
{
    TFeiertag F;
    F.SetJahr(2025);
    F.SetBerechnungsmodus(bmAnfangDauer);
    F.SetStartdatum(D(2025, 3, 3));
    F.SetDauer(5);
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 7));
    EXPECT_EQ(F.Arbeitstage(), 5);
    EXPECT_EQ(F.FreieTage(), 0);
    EXPECT_EQ(F.Dauer(), 5);

    F.SetNurArbeitstage(true);
    F.SetStartdatum(D(2025, 3, 1)); // a Saturday
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 7));
    EXPECT_EQ(F.Arbeitstage(), 5);
    EXPECT_EQ(F.FreieTage(), 2);
    EXPECT_EQ(F.Dauer(), 5);

    // Five work days from Maundy Thursday 2025 skip Karfreitag and Ostermontag.
    F.SetStartdatum(D(2025, 4, 17));
    EXPECT_EQ(F.Enddatum(), D(2025, 4, 25));
}

TEST(Modus, AnfangDauerKeepsTheTimeOfDayOfTheStart)
{
    TFeiertag F;
    F.SetBerechnungsmodus(bmAnfangDauer);
    F.SetStartdatum(D(2025, 3, 3) + 0.5);
    F.SetDauer(5);
    EXPECT_EQ(F.Startdatum(), D(2025, 3, 3) + 0.5);
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 7) + 0.5);
}

TEST(Modus, EndeDauer)
{
    TFeiertag F;
    F.SetBerechnungsmodus(bmEndeDauer);
    F.SetEnddatum(D(2025, 3, 7));
    F.SetDauer(5);
    EXPECT_EQ(F.Startdatum(), D(2025, 3, 3));
    EXPECT_EQ(F.Arbeitstage(), 5);
    F.SetNurArbeitstage(true);
    F.SetEnddatum(D(2025, 4, 22)); // Tuesday after Easter: back over Ostermontag to Karfreitag
    EXPECT_EQ(F.Startdatum(), D(2025, 4, 14));
    EXPECT_EQ(F.Arbeitstage(), 5);
    EXPECT_EQ(F.FreieTage(), 4);
}

TEST(Modus, DauerZero)
{
    TFeiertag F;
    F.SetBerechnungsmodus(bmAnfangDauer);
    F.SetStartdatum(D(2025, 3, 3));
    F.SetDauer(4);
    F.SetDauer(0);
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 2)); // the day before the start
    EXPECT_EQ(F.Arbeitstage() + F.FreieTage(), 0);
    F.SetBerechnungsmodus(bmEndeDauer);
    F.SetEnddatum(D(2025, 3, 9));
    EXPECT_EQ(F.Startdatum(), D(2025, 3, 10)); // the day after the end
}

TEST(Modus, NegativeDauerBecomesZero)
{
    TFeiertag F;
    F.SetBerechnungsmodus(bmAnfangDauer);
    F.SetStartdatum(D(2025, 3, 3));
    F.SetDauer(5);
    F.SetDauer(-3);
    EXPECT_EQ(F.Dauer(), 0);
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 2));
}

TEST(Modus, DauerIsRefusedInAnfangEnde)
{
    TMitMeldungen M;
    Zeitraum(M.F, D(2025, 3, 3), D(2025, 3, 9));
    M.F.SetDauer(7); // the same value: no message
    EXPECT_TRUE(M.Meldungen.empty());
    M.F.SetDauer(3);
    EXPECT_EQ(M.Meldungen, std::vector<std::string> { std::string(DauerMessage) });
    EXPECT_EQ(M.F.Dauer(), 7);
    EXPECT_EQ(M.F.Enddatum(), D(2025, 3, 9));
}

TEST(Modus, ChangingTheModeKeepsTheValuesAndDerivesTheThird)
{
    TFeiertag F;
    Zeitraum(F, D(2025, 3, 3), D(2025, 3, 9));
    EXPECT_EQ(F.Dauer(), 7);
    F.SetBerechnungsmodus(bmAnfangDauer);
    EXPECT_EQ(F.Startdatum(), D(2025, 3, 3));
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 9));
    F.SetEnddatum(D(2025, 3, 1)); // before the start: accepted, then derived again
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 9));
}

TEST(Modus, AnfangEndeWithNurArbeitstageKeepsTheEnd)
{
    TFeiertag F;
    Zeitraum(F, D(2025, 3, 3), D(2025, 3, 16)); // two weeks
    F.SetNurArbeitstage(true);
    EXPECT_EQ(F.Dauer(), 10);
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 16));
    F.SetBundesland(BB); // recompute again: the same span
    EXPECT_EQ(F.Dauer(), 10);
    EXPECT_EQ(F.Arbeitstage(), 10);
    EXPECT_EQ(F.FreieTage(), 4);
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 16));
}

TEST(Startdatum, AfterTheEndMovesTheEnd)
{
    TFeiertag F;
    Zeitraum(F, D(2025, 3, 3), D(2025, 3, 9));
    F.SetStartdatum(D(2025, 3, 20));
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 20));
    EXPECT_EQ(F.Dauer(), 1);
}

TEST(Enddatum, BeforeTheStartBecomesTheStartInAnfangEnde)
{
    TFeiertag F;
    Zeitraum(F, D(2025, 3, 3), D(2025, 3, 9));
    F.SetEnddatum(D(2025, 2, 1));
    EXPECT_EQ(F.Enddatum(), D(2025, 3, 3));
    EXPECT_EQ(F.Dauer(), 1);
}

TEST(Datum, NegativeDayNumbersBecomeToday)
{
    TFeiertag F;
    Zeitraum(F, D(2025, 3, 3), D(2025, 3, 9));
    F.SetStartdatum(-10.0);
    EXPECT_EQ(F.Startdatum(), Date());
    F.SetBerechnungsmodus(bmEndeDauer);
    F.SetEnddatum(-3.0);
    EXPECT_EQ(F.Enddatum(), Date());
}

// Next work day and next free day after the end (BB).
struct TNaechsterFall {
    TDateTime Ende;
    TDateTime Arbeitstag;
    TDateTime FreierTag;
    const char* Warum;
};

TEST(Naechster, WorkDayAndFreeDay)
{
    const TNaechsterFall Faelle[] = {
        { D(2025, 12, 24), D(2025, 12, 29), D(2025, 12, 25), "Christmas is free" },
        { D(2025, 3, 2), D(2025, 3, 3), D(2025, 3, 8), "Sunday: the Saturday six days later" },
        { D(2025, 4, 13), D(2025, 4, 14), D(2025, 4, 18), "Sunday before Easter: Karfreitag" },
        { D(2025, 4, 17), D(2025, 4, 22), D(2025, 4, 18), "Maundy Thursday" },
        { D(2025, 3, 7), D(2025, 3, 10), D(2025, 3, 8), "Friday" },
    };
    for (const TNaechsterFall& Fall : Faelle) {
        TFeiertag F;
        Zeitraum(F, Fall.Ende, Fall.Ende);
        EXPECT_EQ(F.NaechsterArbeitstag(), Fall.Arbeitstag) << Fall.Warum << ": " << T(F.NaechsterArbeitstag());
        EXPECT_EQ(F.NaechsterFreierTag(), Fall.FreierTag) << Fall.Warum << ": " << T(F.NaechsterFreierTag());
    }
}

// The range message: once per recomputation that reaches outside
// 1900..2399, and only when the component is consistent again.
TEST(Bereich, SpanReachingBefore1900GivesOneMessage)
{
    TMitMeldungen M;
    Zeitraum(M.F, D(1899, 12, 30), D(1900, 1, 31)); // 1899-12-30 is day 0
    M.Meldungen.clear();
    M.F.SetBundesland(BB); // one recomputation over 33 days, two of them outside
    EXPECT_EQ(M.Meldungen, std::vector<std::string> { std::string(RangeMessage) });
    EXPECT_EQ(M.F.Arbeitstage() + M.F.FreieTage(), 33);

    M.F.SetBerechnungsmodus(bmEndeDauer);
    M.F.SetEnddatum(D(1900, 1, 10));
    M.Meldungen.clear();
    M.F.SetDauer(12); // back to 30 December 1899
    EXPECT_EQ(M.Meldungen, std::vector<std::string> { std::string(RangeMessage) });
    EXPECT_EQ(M.F.Startdatum(), D(1899, 12, 30));
}

TEST(Bereich, SearchPast2399GivesOneMessage)
{
    TMitMeldungen M;
    Zeitraum(M.F, D(2399, 12, 1), D(2399, 12, 31)); // 31 December 2399 is a Friday
    M.Meldungen.clear();
    M.F.SetBundesland(BB);
    EXPECT_EQ(M.Meldungen, std::vector<std::string> { std::string(RangeMessage) });
    EXPECT_EQ(M.F.NaechsterFreierTag(), D(2400, 1, 1));
    EXPECT_EQ(M.F.NaechsterArbeitstag(), D(2400, 1, 3)); // no holidays outside the years
}

TEST(Bereich, MessageArrivesAfterTheRecomputationAndMayWriteAgain)
{
    // The sink plays a message box that delivers a window event which
    // writes the end again.
    TFeiertag* Komponente = nullptr;
    int Meldungen = 0;
    int ArbeitstageBeiMeldung = -1;
    TDateTime NaechsterBeiMeldung = 0;
    TFeiertag F([&](const std::string& Text) {
        EXPECT_EQ(Text, RangeMessage);
        ++Meldungen;
        ArbeitstageBeiMeldung = Komponente->Arbeitstage();
        NaechsterBeiMeldung = Komponente->NaechsterArbeitstag();
        if (Meldungen == 1)
            Komponente->SetEnddatum(D(2399, 12, 20)); // a Monday; its searches stay inside 2399
    });
    Komponente = &F;
    F.SetStartdatum(D(2399, 12, 1)); // moves the end along; nothing outside yet
    ASSERT_EQ(Meldungen, 0);
    F.SetEnddatum(D(2399, 12, 31));
    EXPECT_EQ(Meldungen, 1);
    // At the message the first write was complete: 23 work days from
    // Wednesday 1 to Friday 31 December 2399 (Christmas on the weekend) and
    // its next work day.
    EXPECT_EQ(ArbeitstageBeiMeldung, 23);
    EXPECT_EQ(NaechsterBeiMeldung, D(2400, 1, 3));
    // The write from the message then ran on its own.
    EXPECT_EQ(F.Enddatum(), D(2399, 12, 20));
    EXPECT_EQ(F.Arbeitstage(), 14);
    EXPECT_EQ(F.NaechsterArbeitstag(), D(2399, 12, 21));
    EXPECT_EQ(F.NaechsterFreierTag(), D(2399, 12, 25)); // a Saturday
}

} // namespace

namespace {

// Faults found by fuzzing, kept as cases.
TEST(Gefunden, JahrKeepsASpanAcrossNewYearInOrder)
{
    TFeiertag F;
    F.SetJahr(2025);
    F.SetStartdatum(D(2025, 12, 1));
    F.SetEnddatum(D(2026, 4, 30));
    F.SetJahr(2027);
    EXPECT_EQ(F.Startdatum(), D(2027, 12, 1));
    EXPECT_EQ(F.Enddatum(), D(2028, 4, 30));
    EXPECT_EQ(F.Arbeitstage() + F.FreieTage(), F.Dauer());
    // A span within one year moves into the new year, as before.
    F.SetStartdatum(D(2027, 1, 1));
    F.SetEnddatum(D(2027, 12, 31));
    F.SetJahr(2028);
    EXPECT_EQ(F.Startdatum(), D(2028, 1, 1));
    EXPECT_EQ(F.Enddatum(), D(2028, 12, 31));
}

TEST(Gefunden, HugeDauerIsCappedToTheYearsHandled)
{
    std::vector<std::string> meldungen;
    TFeiertag F([&meldungen](const std::string& m) { meldungen.push_back(m); });
    F.SetBerechnungsmodus(bmAnfangDauer);
    F.SetStartdatum(D(1900, 1, 1));
    F.SetDauer(2147483647);
    EXPECT_EQ(F.Dauer(), LaengsterZeitraum);
    EXPECT_EQ(F.Enddatum(), D(2399, 12, 31));
    EXPECT_EQ(meldungen, std::vector<std::string> { std::string(RangeMessage) }); // the search after the end
}

TEST(Gefunden, DerivedStartBeforeDayZeroCountsEveryDay)
{
    TFeiertag F;
    F.SetBerechnungsmodus(bmEndeDauer);
    F.SetEnddatum(D(1900, 1, 2) + 0.25);
    F.SetDauer(5);
    EXPECT_EQ(Trunc(F.Startdatum()), Trunc(D(1899, 12, 29)));
    EXPECT_EQ(F.Arbeitstage() + F.FreieTage(), 5);
}

// Today as the component sees it can be fixed, so that results replay on
// any day; the creation year stays within the years the component handles.
TEST(Erstellung, InjectedToday)
{
    TFeiertag F({}, [] { return D(2399, 12, 28) + 0.5; });
    EXPECT_EQ(F.Jahr(), 2399);
    EXPECT_EQ(F.Startdatum(), D(2399, 12, 28));
    EXPECT_EQ(F.Enddatum(), D(2399, 12, 28));
    F.SetStartdatum(-1.0);
    EXPECT_EQ(F.Startdatum(), D(2399, 12, 28));
    for (const auto& [Heute, Jahr] : { std::pair { D(1850, 3, 1), 1900 }, std::pair { D(2500, 3, 1), 2399 } }) {
        const TFeiertag G({}, [Heute = Heute] { return Heute; });
        EXPECT_EQ(G.Jahr(), Jahr) << T(Heute);
    }
}

// A value that is no day of the years 1 to 9999 is refused with the date
// services' conversion error, for each date property in each mode, and
// leaves the component as it was.
TEST(Datum, ValuesThatAreNoDateRaiseAndChangeNothing)
{
    const double Werte[] = { std::nan(""), INFINITY, -INFINITY, 3e7, 2958466.0, -693594.0, -1e300, 1e300 };
    for (const TBerechnungsmodus Modus : { bmAnfangEnde, bmAnfangDauer, bmEndeDauer })
        for (const bool Startdatum : { true, false })
            for (const double Wert : Werte) {
                TMitMeldungen M;
                M.F.SetBerechnungsmodus(Modus);
                Zeitraum(M.F, D(2025, 3, 3), D(2025, 3, 9));
                M.F.SetDauer(7);
                M.Meldungen.clear();
                const TDate Start = M.F.Startdatum();
                const TDate Ende = M.F.Enddatum();
                const std::string Fall = std::to_string(Wert) + (Startdatum ? " as start" : " as end") + " in mode "
                    + std::to_string(int(Modus));
                try {
                    if (Startdatum)
                        M.F.SetStartdatum(Wert);
                    else
                        M.F.SetEnddatum(Wert);
                    ADD_FAILURE() << Fall << ": no EConvertError";
                } catch (const EConvertError& e) {
                    EXPECT_STREQ(e.what(), "Ungültiges Argument zum Codieren des Datums") << Fall;
                }
                EXPECT_EQ(M.F.Startdatum(), Start) << Fall;
                EXPECT_EQ(M.F.Enddatum(), Ende) << Fall;
                EXPECT_EQ(M.F.Dauer(), 7) << Fall;
                EXPECT_EQ(M.F.Arbeitstage() + M.F.FreieTage(), 7) << Fall;
                EXPECT_TRUE(M.Meldungen.empty()) << Fall;
            }
    // The first and the last day of the calendar are days.
    TFeiertag F;
    F.SetStartdatum(D(1, 1, 1) - 0.5);
    EXPECT_EQ(F.Startdatum(), Date()); // a negative day: today
    F.SetEnddatum(D(9999, 12, 31) + 0.5);
    EXPECT_EQ(F.Enddatum(), D(9999, 12, 31));
}

// Found by fuzzing: a negative start became today only after it had been
// compared with the end, so with today after the end the span started after
// it ended and counted nothing.
TEST(Gefunden, NegativeStartBecomesTodayBeforeTheEndMoves)
{
    for (const bool NurArbeitstage : { false, true }) {
        TFeiertag F({}, [] { return D(2026, 12, 16); });
        F.SetNurArbeitstage(NurArbeitstage);
        Zeitraum(F, D(2025, 3, 3), D(2025, 3, 9));
        F.SetStartdatum(-2.0);
        EXPECT_EQ(F.Startdatum(), D(2026, 12, 16));
        EXPECT_EQ(F.Enddatum(), D(2026, 12, 16)) << "NurArbeitstage " << NurArbeitstage;
        EXPECT_EQ(F.Arbeitstage() + F.FreieTage(), 1) << "NurArbeitstage " << NurArbeitstage;
    }
}

// Found by fuzzing: with Dauer at its cap in bmAnfangEnde, a larger value
// was clamped to the cap first, found equal and refused without a word.
// Every written value other than Dauer gets the message.
TEST(Gefunden, DauerDifferentFromTheDerivedOneIsRefusedWithTheMessage)
{
    TMitMeldungen M;
    Zeitraum(M.F, D(1900, 1, 1), D(2399, 12, 31));
    ASSERT_EQ(M.F.Dauer(), LaengsterZeitraum);
    M.Meldungen.clear();
    for (const int Wert : { LaengsterZeitraum + 1, 2147483647 }) {
        M.F.SetDauer(Wert);
        EXPECT_EQ(M.Meldungen, std::vector<std::string> { std::string(DauerMessage) }) << Wert;
        EXPECT_EQ(M.F.Dauer(), LaengsterZeitraum);
        M.Meldungen.clear();
    }
    // A span of a weekend counts no work days: Dauer 0 with NurArbeitstage.
    Zeitraum(M.F, D(2025, 3, 8), D(2025, 3, 9));
    M.F.SetNurArbeitstage(true);
    ASSERT_EQ(M.F.Dauer(), 0);
    M.Meldungen.clear();
    M.F.SetDauer(-4);
    EXPECT_EQ(M.Meldungen, std::vector<std::string> { std::string(DauerMessage) });
    M.Meldungen.clear();
    M.F.SetDauer(0);
    EXPECT_TRUE(M.Meldungen.empty());
}

} // namespace
