/*
 * Writes JSON values, and dates or instants as ISO text, with IsoUtc doing its own day arithmetic
 * in whole seconds.
 */
#include "CliJson.h"

#include "CliText.h"

#include <array>
#include <cmath>
#include <cstdint>

std::string JsonZeile(const TJson& Wert)
{
    return Wert.dump(-1, ' ', false, TJson::error_handler_t::replace) + '\n';
}

double JsonGerundet(double Wert, int Stellen)
{
    // clang-format off
    constexpr std::array<double, 10> Faktor { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9 };
    // clang-format on
    const double f = Faktor.at(static_cast<std::size_t>(Stellen));
    // Halves round away from zero: 2.5 with Stellen 0 gives 3. Stellen outside 0..9 makes at()
    // above raise std::out_of_range.
    return std::round(Wert * f) / f;
}

std::string JsonText(std::string_view Text)
{
    return TJson(Text).dump(-1, ' ', false, TJson::error_handler_t::replace);
}

std::string IsoDatum(TDateTime Datum)
{
    const TYearMonthDay d = DecodeYearMonthDay(Datum);
    std::string s;
    Anhaengen(s, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
    return s;
}

std::string IsoTag(int Tag)
{
    return IsoDatum(static_cast<TDateTime>(Tag));
}

std::string IsoUtc(TDateTime Zivilzeit, int UtcOffsetStunden)
{
    // Whole milliseconds of the time of day, as the time text takes them.
    const TDayTime zeit = SplitDateTime(Zivilzeit);
    const std::int64_t tag = zeit.Day;
    // Rounding comes before the division by 1000, so a time stored a hair below 12:00:00 does not
    // turn into 11:59:59.
    const std::int64_t ms = std::llround(zeit.Time * 86400000.0);
    std::int64_t s = tag * 86400 + ms / 1000 - std::int64_t(UtcOffsetStunden) * 3600;
    // Division rounding down, also before day 0: midnight of day 0 at offset 1 gives s = -3600,
    // utcTag = -1, then 82800, which is 23:00.
    const std::int64_t utcTag = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    s -= utcTag * 86400; // [0, 86399]
    const TCivilDate d = CivilDate(int(utcTag));
    std::string text;
    Anhaengen(
        text, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.Year, d.Month, d.Day, int(s / 3600), int(s / 60 % 60), int(s % 60));
    return text;
}
