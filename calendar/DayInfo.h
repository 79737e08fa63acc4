// Information on one day: the day and week of the year, the holiday or
// special day, season, zodiac sign, and the Sun and Moon data in German civil
// time (UTC+1, UTC+2 in summer time), whatever zone the computer is in.
// DayInformation computes all of it; the calendar, the window and
// kalender-cli show what it gives.
#pragma once

#include "CalendarTypes.h"
#include "DateServices.h"
#include "MyMath.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// clang-format off
inline constexpr std::array<std::string_view, 5> SeasonNames = { "Winter", "Frühling", "Sommer", "Herbst", "" };
inline constexpr std::array<std::string_view, 4> MoonPhaseNames = {
    "Neumond", "Zunehmender Mond", "Vollmond", "Abnehmender Mond"
};
inline constexpr std::array<std::string_view, 12> ZodiacNames = {
    "Wassermann", "Fische", "Widder", "Stier", "Zwilling", "Krebs",
    "Löwe", "Jungfrau", "Waage", "Skorpion", "Schütze", "Steinbock"
};
// clang-format on

// Names by index; empty for an index outside the table.
std::string_view SeasonName(int Index);
std::string_view MoonPhaseName(int Index);
std::string_view ZodiacName(int Index);

// Day numbers on which the seasons of one year begin.
struct TSeasonDays {
    std::int32_t Winter = 0; // December solstice
    std::int32_t Spring = 0; // March equinox
    std::int32_t Summer = 0; // June solstice
    std::int32_t Autumn = 0; // September equinox
};

// 0 Winter, 1 Frühling, 2 Sommer, 3 Herbst; the day of an equinox or
// solstice belongs to the season it opens.
std::uint8_t GetSeasonIndex(TDateTime Date, const TSeasonDays& Days);
// Index into ZodiacNames by fixed day-of-year ranges (the same in leap years).
std::uint8_t GetZodiacIndex(TDateTime Date);

// Hours from UT to German civil time on the given day: 2 while IsSummerTime, else 1.
int GermanCivilOffsetHours(TDateTime Date);
// The season days of a year in German civil time; false for years outside
// -1000..3000, where the equinox series does not hold.
bool SeasonDaysOfYear(int Year, TSeasonDays& Days);

// One event of a civil date: Valid is false when the body has no such event
// on that date (the Moon misses one rise, transit and set about once a month).
struct TCivilEvent {
    TDateTime Time = 0; // German civil time
    bool Valid = false;
};

struct TMoonData {
    Extended DistanceKm = 0;
    std::uint8_t PhaseIndex = 0; // index into MoonPhaseNames
    TCivilEvent Rise, Transit, Set;
    double Illumination = 0; // lit fraction 0..1 at noon of the date, German civil time
    // The first new and full moon from 00:00 of the date on, German civil
    // time; not valid at the end of the calendar (year 9999).
    TCivilEvent NextNewMoon, NextFullMoon;
};

struct TSunData {
    Extended DistanceKm = 0;
    TCivilEvent Rise, Transit, Set;
    TCivilEvent CivilDawn, CivilDusk; // the Sun's centre at -6 degrees
    // Sunset minus sunrise in days; valid when both are.
    TCivilEvent DayLength;
};

// An UT instant in German civil time, with the summer-time rule of its own day.
TDateTime UniversalToGermanCivil(TDateTime UT);

// Moon data of the civil date of Date (its whole day) at the observer
// (latitude north positive, longitude west positive); the distance at the
// instant Date. Raises E_NoRiseSet where the Moon neither rises nor sets.
TMoonData CalcMoonData(TDateTime Date, double Latitude, double Longitude);
// Sun data, likewise.
TSunData CalcSunData(TDateTime Date, double Latitude, double Longitude);
// Moon phase of the civil date: 0 the day of the new moon, 2 the day of the
// full moon, else 1 waxing or 3 waning, from the phase angle at the start and
// the end of the date.
std::uint8_t MoonPhaseOfCivilDate(TDateTime Date);

// The facts of the date itself for a state.
struct TDayFacts {
    std::uint16_t DayOfYear = 0; // 1..366
    std::uint16_t WeekOfYear = 0; // ISO week, 1..53
    std::int32_t HolidayCode = 0; // > 0 public holiday, < 0 special day, 0 none (HolidayCodes.h)
    std::string HolidayName; // empty for code 0
    std::uint8_t SeasonIndex = 4; // into SeasonNames; 4 where the season days are unknown
    std::uint8_t ZodiacIndex = 0; // into ZodiacNames
};

// Everything known about one day: its facts and, for a place, the Sun and Moon.
struct TDayInformation : TDayFacts {
    TMoonData Moon;
    TSunData Sun;
};

// What DayInformation computes: the holidays of State, and the Sun and Moon at
// Latitude (degrees, north positive) and Longitude (degrees, west positive, as
// the astronomy counts).
struct TDayQuery {
    TGermanState State = gsNone;
    double Latitude = 0;
    double Longitude = 0;
    bool Holidays = true; // without: HolidayCode 0 and HolidayName empty
    bool Astro = true; // without: Moon and Sun as default-constructed
};

// The information on the civil date of Date (years 1..9999); the Moon's and
// the Sun's distances belong to the instant Date. SeasonDays are the season
// days of the date's year where the caller holds them; without, they are
// computed here (none outside -1000..3000). Raises E_NoRiseSet as
// CalcMoonData and CalcSunData.
TDayInformation DayInformation(TDateTime Date, const TDayQuery& Query, const TSeasonDays* SeasonDays = nullptr);
