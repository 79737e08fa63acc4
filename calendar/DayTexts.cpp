/*
 * Turns the computed facts of a day and its Sun and Moon data into finished German label strings.
 * DayTexts fills the fields from its arguments and computes no astronomy itself. The local helpers
 * format an event's time only when it is Valid and otherwise give a dash, so a default time of 0
 * never shows as midnight.
 */
#include "DayTexts.h"

#include <cmath>

namespace {

// "hh:mm:ss h" of an event in the locale's long time format, or a dash.
std::string EventTime(const TCivilEvent& Event)
{
    return Event.Valid ? TimeToStr(Event.Time) + " h" : std::string("—");
}

// "hh:mm" of a civil time, or a dash.
std::string ShortTime(const TCivilEvent& Event)
{
    return Event.Valid ? FormatDateTime("hh:nn", Event.Time) : std::string("—");
}

// "24.06.2026 13:04 h" of a civil instant, or a dash.
std::string DateAndTime(const TCivilEvent& Event)
{
    // In these formats mm is the month and nn the minutes.
    return Event.Valid ? FormatDateTime("dd.mm.yyyy hh:nn", Event.Time) + " h" : std::string("—");
}

} // namespace

std::string LongDateText(TDateTime Date)
{
    return FormatDateTime("dddd, dd. mmmm yyyy", Date);
}

TDayTexts DayTexts(TDateTime Date, const TDayFacts& Facts, const TMoonData& Moon, const TSunData& Sun)
{
    TDayTexts t;
    t.Date = LongDateText(Date);
    t.DayOfYear = std::to_string(Facts.DayOfYear) + ". Tag im Jahr";
    t.WeekOfYear = std::to_string(Facts.WeekOfYear) + ". Woche im Jahr";
    t.Holiday = Facts.HolidayName;
    t.Season = SeasonName(Facts.SeasonIndex);
    t.Zodiac = "Sternzeichen: " + std::string(ZodiacName(Facts.ZodiacIndex));
    t.MoonRise = "Mondaufgang: " + EventTime(Moon.Rise);
    t.MoonTransit = "Mondhöchststand: " + EventTime(Moon.Transit);
    t.MoonSet = "Monduntergang: " + EventTime(Moon.Set);
    t.MoonDistance
        = "Entfernung zum Mond: " + FloatToStrF(double(Moon.DistanceKm), TFloatFormat::ffNumber, 8, 0) + " km";
    t.MoonPhase = MoonPhaseName(Moon.PhaseIndex);
    t.SunRise = "Sonnenaufgang: " + EventTime(Sun.Rise);
    t.SunTransit = "Sonnenhöchststand: " + EventTime(Sun.Transit);
    t.SunSet = "Sonnenuntergang: " + EventTime(Sun.Set);
    t.SunDistance = "Entfernung zur Sonne: "
        + FloatToStrF(double(Sun.DistanceKm) / 1000000.0, TFloatFormat::ffNumber, 8, 2) + " mio km";
    // The length is a fraction of a day, so it formats like a time of day: 0.69375 gives 16:39.
    // ShortTime adds no unit; it is appended here only for a valid length.
    t.DayLength = "Tageslänge: " + ShortTime(Sun.DayLength) + (Sun.DayLength.Valid ? " h" : "");
    t.Twilight = "Dämmerung: " + ShortTime(Sun.CivilDawn) + " – " + ShortTime(Sun.CivilDusk) + " h";
    // Rounded before the cast, which would truncate: 0.826 gives 83, not 82.
    t.Illumination = "Beleuchtung: " + std::to_string(int(std::lround(Moon.Illumination * 100))) + " %";
    t.FullMoon = "Vollmond: " + DateAndTime(Moon.NextFullMoon);
    t.NewMoon = "Neumond: " + DateAndTime(Moon.NextNewMoon);
    return t;
}
