// Date and number services of the platform: the day-number type, the
// proleptic Gregorian calendar for the years 1 to 9999, German names and
// formats, and the number conversions. Plain C++, no Qt.
//
// Every text here is German whatever the system locale is (de_DE): "Montag",
// "Januar", short day names "Mo" ... "So" without a dot, "hh:mm:ss" as the long
// time format, "." as thousands and "," as decimal separator.
#pragma once

#include "DayNumber.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Days since 1899-12-30 (day 0); the fraction is the time of day.
using TDateTime = double;
using TDate = TDateTime;

// Base of every exception this program raises on purpose; what() is the
// message shown to the user.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A date or number text or value that cannot be converted.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr int MinYear = 1; // range of EncodeDate / DecodeDate
inline constexpr int MaxYear = 9999;

// The message of EConvertError for a value that is no date.
inline constexpr std::string_view EncodeDateMessage = "Ungültiges Argument zum Codieren des Datums";

// Day number of the date; raises EConvertError
// "Ungültiges Argument zum Codieren des Datums" for an impossible date or a
// year outside 1..9999.
TDateTime EncodeDate(int Year, int Month, int Day);
// The same without raising; false for an impossible date.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
// Year, month and day of the day number (the time of day is ignored, the
// day number is truncated toward zero like Trunc). A day number outside
// 0001-01-01 .. 9999-12-31 gives 0, 0, 0.
void DecodeDate(TDateTime Date, std::uint16_t& Year, std::uint16_t& Month, std::uint16_t& Day);
// DecodeDate with its results in one value; all 0 outside the years 1..9999.
TYearMonthDay DecodeYearMonthDay(TDateTime Date);
// Hours, minutes, seconds and milliseconds of the fraction of the day.
void DecodeTime(TDateTime Time, std::uint16_t& Hour, std::uint16_t& Min, std::uint16_t& Sec, std::uint16_t& MSec);
// Fraction of a day; raises EConvertError "Ungültiges Argument zum Codieren der Uhrzeit".
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
// The one convention for an instant: the whole part of a TDateTime (toward
// zero) is the day, its fraction the time of day, on both sides of day 0, so
// before 1899-12-30 the time counts the other way: -1.25 is 1899-12-29 06:00,
// -36350.13 is 1800-06-22 03:07. Every instant is composed from a day and a
// time of day, or split into them, by the two functions below, never by
// plain arithmetic.
struct TDayTime {
    std::int64_t Day = 0; // day number, 0 = 1899-12-30
    double Time = 0; // time of day in days, [0, 1)
};
// The day and the time of day of an instant. NaN and the infinities give
// day 0 at 00:00; beyond +-9.2e18 the day saturates like Trunc.
TDayTime SplitDateTime(TDateTime Value);
// The instant Time days after 00:00 of the day of Date (Date's own time of
// day is ignored). Time may lie outside 0 .. 1 (an event just before or after
// the day, a zone offset, a span of hours): the result then lies on an
// earlier or later day. Inverse of SplitDateTime: ComposeDateTime(d, t) for
// a whole day d and 0 <= t < 1 splits into d and t.
TDateTime ComposeDateTime(TDate Date, double Time);
// Built on the two: the instant moved by Days (hours / 24 and so on) along
// the time line, and the time from From to To in days.
TDateTime IncDateTime(TDateTime Value, double Days);
double DaysBetween(TDateTime From, TDateTime To);
// 1 = Sunday, 2 = Monday ... 7 = Saturday.
int DayOfWeek(TDateTime Date);
bool IsLeapYear(int Year);
// Toward zero.
std::int64_t Trunc(double Value);

// The clock, local time (honours TZ).
TDateTime Now();
TDateTime Date(); // today at 00:00
TDateTime Time(); // time of day alone
// Offset of local time from universal time in force now, in minutes, east
// positive (Central European Time +60, summer time +120).
int CurrentUtcOffsetMinutes();

// Patterns: d, dd (day), m, mm, mmm, mmmm (month; mmm short, mmmm long name),
// M/MM as m/mm, yy, yyyy (year), ddd, dddd (short, long day name),
// h, hh, n, nn (minutes), s, ss, "..." or '...' literal, other characters
// copied. Also "dddd, dd. mmmm yyyy" -> "Montag, 14. Dezember 2026".
std::string FormatDateTime(std::string_view Format, TDateTime Value);

// The process-wide short date format ("dd.MM.yyyy" unless changed).
extern std::string ShortDateFormat;
inline constexpr std::string_view LongTimeFormat = "hh:mm:ss";
inline constexpr char DateSeparator = '.';

// The date in ShortDateFormat (the short date text).
std::string DateToStr(TDateTime Date);
// The time of day in LongTimeFormat (the long time text).
std::string TimeToStr(TDateTime Time);
// Same as FormatDateTime.
std::string DateTimeToString(std::string_view Format, TDateTime Value);

// Day, month, year separated by '.', e.g. "17.11.2025" (blanks around the
// text are ignored; the year has 1 to 4 digits and is taken as written).
// Raises EConvertError "'<text>' ist kein gültiges Datum".
TDateTime StrToDate(std::string_view Text);
bool TryStrToDate(std::string_view Text, TDateTime& Result);

// German name tables, Sunday first for the days.
extern const std::array<std::string_view, 12> LongMonthNames; // [0] = "Januar"
extern const std::array<std::string_view, 12> ShortMonthNames; // [0] = "Jan"
extern const std::array<std::string_view, 7> LongDayNames; // [0] = "Sonntag"
extern const std::array<std::string_view, 7> ShortDayNames; // [0] = "So"
// The same by number: month 1..12, day of week 1..7 (1 = Sunday, as DayOfWeek).
std::string_view LongMonthName(int Month);
std::string_view LongDayName(int DayOfWeek);
std::string_view ShortDayName(int DayOfWeek);
// The same of a weekday of <chrono> (Sunday is c_encoding 0): "Montag", "Mo".
std::string_view LongDayName(std::chrono::weekday Day);
std::string_view ShortDayName(std::chrono::weekday Day);

std::string IntToStr(std::int64_t Value);
// Optional sign and decimal digits, blanks around allowed; raises
// EConvertError "'<text>' ist kein gültiger Integerwert".
int StrToInt(std::string_view Text);
bool TryStrToInt(std::string_view Text, int& Result);

enum class TFloatFormat { ffGeneral, ffFixed, ffNumber };
// ffNumber: thousands separated by '.', decimal ',' and Digits digits after
// it ("384.400", "147,10"); ffFixed without thousands separators. Precision
// is the number of significant digits (at most 18). NaN gives "NAN", the
// infinities "INF" and "-INF".
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);
