/*
 * Converts dates, times and numbers to and from German text, and reads the local clock. A
 * TDateTime is a double whose whole part counts days and whose fraction, taken without its sign,
 * is the time of day; SplitDateTime and ComposeDateTime keep that rule for dates before day 0, and
 * the date arithmetic goes through them. Formatting decodes a value into calendar and clock fields
 * first and then walks the format string. The Try functions report bad input by returning false
 * and leave Result alone, while their counterparts throw EConvertError.
 */
#include "DateServices.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

using namespace std::chrono;

// Day numbers of 0001-01-01 and 9999-12-31.
constexpr std::int64_t FirstDayNumber = DayNumber(MinYear, 1, 1); // -693593
constexpr std::int64_t LastDayNumber = DayNumber(MaxYear, 12, 31); // 2958465

constexpr std::string_view EncodeTimeMessage = "Ungültiges Argument zum Codieren der Uhrzeit";

// Both bounds are exclusive and one day outside the range, because Trunc cuts toward zero:
// -693593.75 still belongs to the first day and 2958465.99 to the last. NaN and infinities are
// refused before any comparison.
bool InDateRange(double Value)
{
    return std::isfinite(Value) && Value > double(FirstDayNumber - 1) && Value < double(LastDayNumber + 1);
}

std::string Quoted(std::string_view Text, std::string_view Rest)
{
    std::string message;
    message.reserve(Text.size() + Rest.size() + 2);
    message += '\'';
    message += Text;
    message += '\'';
    message += Rest;
    return message;
}

// The result is a view into the caller's text, so it is valid only as long as that text. Text made
// of blanks alone ends up empty.
std::string_view TrimBlanks(std::string_view Text)
{
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
        Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t'))
        Text.remove_suffix(1);
    return Text;
}

// Width is a minimum: 7 with width 2 gives "07", while 123 with width 2 is written in full. The
// buffer holds any 64-bit value at the widths of up to 4 used below.
void AppendPadded(std::string& Out, long Value, int Width)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*ld", Width, Value);
    Out += buffer;
}

// Length of the run of character c at the start of Text, ignoring case.
std::size_t RunLength(std::string_view Text, char c)
{
    std::size_t n = 0;
    // Setting bit 0x20 maps an ASCII capital to its small letter, so "dDd." has a run of 3 for
    // either 'd' or 'D'.
    while (n < Text.size() && (Text[n] | 0x20) == (c | 0x20))
        ++n;
    return n;
}

} // namespace

// DateToStr reads this variable on every call, so an assignment takes effect at once. TryStrToDate
// does not consult it and keeps to day, month, year.
std::string ShortDateFormat = "dd.MM.yyyy";

const std::array<std::string_view, 12> LongMonthNames = { "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
    "August", "September", "Oktober", "November", "Dezember" };
const std::array<std::string_view, 12> ShortMonthNames
    = { "Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez" };
// Sunday comes first, which suits both kinds of index used below: c_encoding() is 0 for Sunday,
// and the int overloads subtract 1 from a day number that starts at 1.
const std::array<std::string_view, 7> LongDayNames
    = { "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag" };
const std::array<std::string_view, 7> ShortDayNames = { "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa" };

std::string_view LongMonthName(int Month)
{
    // An invalid month gives an empty name instead of reading past the table. FormatDateTime
    // relies on this, since DecodeDate reports month 0 for dates out of range.
    return Month >= 1 && Month <= 12 ? LongMonthNames[std::size_t(Month - 1)] : std::string_view {};
}

std::string_view LongDayName(int DayOfWeek)
{
    return DayOfWeek >= 1 && DayOfWeek <= 7 ? LongDayNames[std::size_t(DayOfWeek - 1)] : std::string_view {};
}

std::string_view ShortDayName(int DayOfWeek)
{
    return DayOfWeek >= 1 && DayOfWeek <= 7 ? ShortDayNames[std::size_t(DayOfWeek - 1)] : std::string_view {};
}

std::string_view LongDayName(std::chrono::weekday Day)
{
    // ok() is false for encodings above 6, which would lie outside the table.
    return Day.ok() ? LongDayNames[Day.c_encoding()] : std::string_view {};
}

std::string_view ShortDayName(std::chrono::weekday Day)
{
    return Day.ok() ? ShortDayNames[Day.c_encoding()] : std::string_view {};
}

bool IsLeapYear(int Year)
{
    return year { Year }.is_leap();
}

// Cuts toward zero, so 1.75 gives 1 and -1.25 gives -1; a floor would put the second one on the
// wrong day. NaN and infinities give 0.
std::int64_t Trunc(double Value)
{
    if (!std::isfinite(Value))
        return 0;
    // Lies just below 2^63, about 9.223e18. Casting a double outside the range of int64_t is
    // undefined behaviour, so such values are replaced by the nearest limit before the cast.
    constexpr double limit = 9.2e18;
    if (Value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (Value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(Value);
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result)
{
    // Has to come before the chrono types, which keep month and day in a small unsigned type and
    // could turn a large or negative number into a valid-looking one.
    if (Year < MinYear || Year > MaxYear || Month < 1 || Month > 12 || Day < 1 || Day > 31)
        return false;
    const year_month_day ymd { year { Year }, month { unsigned(Month) }, day { unsigned(Day) } };
    // Catches days that the particular month lacks, such as 31 April, or 29 February outside leap
    // years.
    if (!ymd.ok())
        return false;
    Result = double(DayNumber(ymd));
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(Year, Month, Day, result))
        throw EConvertError(std::string(EncodeDateMessage));
    return result;
}

void DecodeDate(TDateTime Date, std::uint16_t& Year, std::uint16_t& Month, std::uint16_t& Day)
{
    // All three fields become 0, which no real date has, so callers can recognise a value out of
    // range.
    if (!InDateRange(Date)) {
        Year = Month = Day = 0;
        return;
    }
    const TCivilDate civil = CivilDate(Trunc(Date));
    Year = std::uint16_t(civil.Year);
    Month = std::uint16_t(civil.Month);
    Day = std::uint16_t(civil.Day);
}

TYearMonthDay DecodeYearMonthDay(TDateTime Date)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    return { y, m, d };
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        throw EConvertError(std::string(EncodeTimeMessage));
    // Counts whole milliseconds and divides by those of a day: 06:00 is 21600000 / 86400000 =
    // 0.25. The largest count, 86399999, fits an int.
    return double(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / 86400000.0;
}

void DecodeTime(TDateTime Time, std::uint16_t& Hour, std::uint16_t& Min, std::uint16_t& Sec, std::uint16_t& MSec)
{
    const double fraction = SplitDateTime(Time).Time;
    // Rounds because most times have no exact binary fraction; cutting could show a time one
    // millisecond early.
    auto ms = static_cast<std::int64_t>(std::llround(fraction * 86400000.0)); // [0, 86400000]
    // A fraction just below 1 can round up to a full day, which would read as hour 24. It stays at
    // 23:59:59.999, since the date is decoded separately and would not move on.
    if (ms >= 86400000)
        ms = 86400000 - 1;
    // For example 45296789 ms gives 12 hours, 754 % 60 = 34 minutes, 45296 % 60 = 56 seconds and
    // 789 ms.
    Hour = std::uint16_t(ms / 3600000);
    Min = std::uint16_t(ms / 60000 % 60);
    Sec = std::uint16_t(ms / 1000 % 60);
    MSec = std::uint16_t(ms % 1000);
}

// Before day 0 the fraction still counts forward within its day: -1.25 is day -1 at 0.25, or
// 06:00. Values that are not finite give a default TDayTime.
TDayTime SplitDateTime(TDateTime Value)
{
    if (!std::isfinite(Value))
        return {};
    // fmod is exact; beyond 2^53 a double holds no fraction at all.
    return { Trunc(Value), std::fabs(std::fmod(Value, 1.0)) };
}

// Time may lie outside [0, 1) and then moves the day. Day -1 with 0.25 gives line -0.75, floor -1
// and rest 0.25, stored as -1.25. Any fraction in Date itself is dropped.
TDateTime ComposeDateTime(TDate Date, double Time)
{
    // The instant on the straight time line, then its day and time of day.
    const double line = double(Trunc(Date)) + Time;
    const double day = std::floor(line);
    const double time = line - day; // exact, [0, 1)
    return day < 0 ? day - time : day + time;
}

// Plain addition fails before day 0: -1.25 (06:00) plus 0.5 is -0.75, which reads as day 0. Here
// the line is -0.25, so the result is -1.75, day -1 at 18:00.
TDateTime IncDateTime(TDateTime Value, double Days)
{
    const TDayTime t = SplitDateTime(Value);
    return ComposeDateTime(double(t.Day), t.Time + Days);
}

// Real elapsed days, negative when To is earlier. From -1.25 to 0.25, both at 06:00, it gives 1,
// where a plain subtraction would give 1.5.
double DaysBetween(TDateTime From, TDateTime To)
{
    const TDayTime a = SplitDateTime(From);
    const TDayTime b = SplitDateTime(To);
    return double(b.Day - a.Day) + (b.Time - a.Time);
}

int DayOfWeek(TDateTime Date)
{
    return SundayFirstWeekday(Trunc(Date));
}

namespace {

// Both values come from one reading of the clock, so the offset is the one in force at that very
// moment, even around a change to or from summer time.
struct LocalClock {
    TDateTime now;
    int offsetMinutes;
};

LocalClock ReadLocalClock()
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local {};
    localtime_r(&ts.tv_sec, &local);
    // Seconds east of UTC, summer time included. Adding them turns the UTC count into local
    // wall-clock time; at UTC+2 they are 7200, reported as 120 minutes.
    const long offsetSeconds = local.tm_gmtoff;
    const double localSeconds = double(ts.tv_sec) + double(offsetSeconds) + double(ts.tv_nsec) / 1e9;
    // 1970-01-01 is day 25569.
    return { 25569.0 + localSeconds / 86400.0, int(offsetSeconds / 60) };
}

} // namespace

TDateTime Now()
{
    return ReadLocalClock().now;
}

TDateTime Date()
{
    return double(Trunc(Now()));
}

// Date() and Time() each read the clock. Code that needs a matching pair should split one Now(),
// or midnight may fall between the two calls.
TDateTime Time()
{
    return SplitDateTime(Now()).Time;
}

int CurrentUtcOffsetMinutes()
{
    return ReadLocalClock().offsetMinutes;
}

std::string FormatDateTime(std::string_view Format, TDateTime Value)
{
    std::uint16_t y = 0, m = 0, d = 0, hh = 0, nn = 0, ss = 0, ms = 0;
    DecodeDate(Value, y, m, d);
    DecodeTime(Value, hh, nn, ss, ms);
    // 0 makes the day names empty for a value out of range, for which DecodeDate has already set
    // the date fields to 0.
    const int dow = InDateRange(Value) ? DayOfWeek(Value) : 0;

    std::string out;
    out.reserve(Format.size() + 16);
    bool lastWasHour = false; // "mm" right after an hour means minutes
    while (!Format.empty()) {
        const char c = Format.front();
        if (c == '"' || c == '\'') {
            // Quoted text is copied without its quotes, up to the same quote character; with no
            // closing quote the rest of the format is literal.
            const std::size_t end = Format.find(c, 1);
            const std::size_t stop = end == std::string_view::npos ? Format.size() : end;
            out.append(Format.substr(1, stop - 1));
            Format.remove_prefix(end == std::string_view::npos ? Format.size() : end + 1);
            // Leaves lastWasHour as it was, so in hh"h"mm the mm still means minutes.
            continue;
        }
        const char lower = char(c | 0x20);
        // Anything but a letter is taken one byte at a time, so UTF-8 text in the format passes
        // through unchanged.
        const std::size_t n = (c >= 'A' && c <= 'z') ? RunLength(Format, c) : 1;
        switch (lower) {
        case 'd':
            if (n == 1)
                AppendPadded(out, d, 1);
            else if (n == 2)
                AppendPadded(out, d, 2);
            else if (n == 3)
                out += ShortDayName(dow);
            else
                out += LongDayName(dow);
            break;
        case 'm':
            // Only "m" and "mm" can mean minutes; "mmm" and longer are month names even after an
            // hour.
            if (lastWasHour && n <= 2)
                AppendPadded(out, nn, int(n));
            else if (n <= 2)
                AppendPadded(out, m, int(n));
            else if (n == 3)
                out += m >= 1 ? ShortMonthNames[std::size_t(m - 1)] : std::string_view {};
            else
                out += LongMonthName(m);
            break;
        case 'y':
            // One or two letters print the last two digits, so 2025 becomes "25"; three or more
            // print at least four.
            if (n <= 2)
                AppendPadded(out, y % 100, 2);
            else
                AppendPadded(out, y, 4);
            break;
        case 'h':
            AppendPadded(out, hh, n >= 2 ? 2 : 1);
            break;
        case 'n':
            AppendPadded(out, nn, n >= 2 ? 2 : 1);
            break;
        case 's':
            AppendPadded(out, ss, n >= 2 ? 2 : 1);
            break;
        // Other letters are copied as written, but a literal word needs quotes if it holds a
        // format letter: the h in a bare "Uhr" would print the hour.
        default:
            out.append(Format.substr(0, n));
            break;
        }
        // Blanks and colons keep the flag, so "hh:mm" gives minutes. Anything else resets it,
        // including the minutes themselves, so the MM in "hh:mm dd.MM" is the month.
        if (lower != ' ' && lower != ':')
            lastWasHour = (lower == 'h');
        Format.remove_prefix(n);
    }
    return out;
}

std::string DateTimeToString(std::string_view Format, TDateTime Value)
{
    return FormatDateTime(Format, Value);
}

std::string DateToStr(TDateTime Date)
{
    return FormatDateTime(ShortDateFormat, Date);
}

std::string TimeToStr(TDateTime Time)
{
    return FormatDateTime(LongTimeFormat, Time);
}

namespace {

// Reads 1 to MaxDigits decimal digits.
bool ReadNumber(std::string_view& Text, std::size_t MaxDigits, int& Value)
{
    std::size_t n = 0;
    int v = 0;
    // The digit limit also keeps v within an int, as the callers ask for 4 digits at most.
    while (n < Text.size() && n < MaxDigits && Text[n] >= '0' && Text[n] <= '9') {
        v = v * 10 + (Text[n] - '0');
        ++n;
    }
    // A digit beyond the limit is an error and is not left for the next field: "123.1.2024" fails
    // instead of being read as day 12. Text and Value change only on success.
    if (n == 0 || (n < Text.size() && Text[n] >= '0' && Text[n] <= '9'))
        return false;
    Value = v;
    Text.remove_prefix(n);
    return true;
}

bool ReadSeparator(std::string_view& Text)
{
    if (Text.empty() || Text.front() != DateSeparator)
        return false;
    Text.remove_prefix(1);
    return true;
}

} // namespace

bool TryStrToDate(std::string_view Text, TDateTime& Result)
{
    std::string_view rest = TrimBlanks(Text);
    int d = 0, m = 0, y = 0;
    // The parts are read strictly from left to right, each call moving rest forward, and nothing
    // may remain. The year is taken literally, so "1.2.24" means the year 24.
    if (!ReadNumber(rest, 2, d) || !ReadSeparator(rest) || !ReadNumber(rest, 2, m) || !ReadSeparator(rest)
        || !ReadNumber(rest, 4, y) || !rest.empty())
        return false;
    return TryEncodeDate(y, m, d, Result);
}

TDateTime StrToDate(std::string_view Text)
{
    TDateTime result = 0;
    if (!TryStrToDate(Text, result))
        throw EConvertError(Quoted(Text, " ist kein gültiges Datum"));
    return result;
}

std::string IntToStr(std::int64_t Value)
{
    return std::to_string(Value);
}

bool TryStrToInt(std::string_view Text, int& Result)
{
    std::string_view rest = TrimBlanks(Text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return false;
    std::int64_t v = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // Allows one more than the largest int so that "-2147483648" gets through; the check after
        // the sign is applied refuses the positive 2147483648. Stopping here also keeps a long row
        // of digits from overflowing v.
        if (v > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    Result = int(v);
    return true;
}

int StrToInt(std::string_view Text)
{
    int result = 0;
    if (!TryStrToInt(Text, result))
        throw EConvertError(Quoted(Text, " ist kein gültiger Integerwert"));
    return result;
}

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits)
{
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";
    if (Precision < 1)
        Precision = 1;
    if (Precision > 18)
        Precision = 18;
    if (Digits < 0)
        Digits = 0;
    if (Digits > 18)
        Digits = 18;

    // Round to Precision significant digits first, then print Digits decimals.
    // std::to_chars and std::from_chars, not the C library: under a German
    // locale (which Qt sets from the environment) printf writes a decimal comma.
    char buffer[512];
    // Each call overwrites the same buffer, so a returned view is valid only until the next call.
    // An error gives an empty view.
    auto print = [&buffer](double Number, std::chars_format Style, int Places) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, Number, Style, Places);
        return std::string_view(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    };
    // With Precision 3 and Digits 2, 1234.5678 becomes 1.23e+03, then 1230, and prints as
    // "1230,00". The text must be parsed back into rounded before print runs again.
    const std::string_view scientific = print(Value, std::chars_format::scientific, Precision - 1);
    double rounded = Value;
    std::from_chars(scientific.data(), scientific.data() + scientific.size(), rounded);
    // From 1e18 on, 18 significant digits no longer reach the units, so the general style is used
    // whatever the Format, without thousands separators.
    if (Format == TFloatFormat::ffGeneral || std::fabs(rounded) >= 1e18) {
        std::string text(print(rounded, std::chars_format::general, Precision));
        for (char& c : text)
            if (c == '.')
                c = ',';
        return text;
    }
    std::string_view fixed = print(rounded, std::chars_format::fixed, Digits);
    bool negative = false;
    if (!fixed.empty() && fixed.front() == '-') {
        negative = true;
        fixed.remove_prefix(1);
    }
    // With Digits 0 there is no point: find gives npos, whole takes the entire text and fraction
    // stays empty, so no comma is written.
    const std::size_t point = fixed.find('.');
    const std::string_view whole = fixed.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view {} : fixed.substr(point + 1);

    std::string out;
    // "-0" and "-0,00" read as zero.
    if (negative && fixed.find_first_not_of("0.") != std::string_view::npos)
        out += '-';
    // A dot goes in wherever a multiple of three digits is left: in "1234567" before index 1 (6
    // left) and index 4 (3 left), giving "1.234.567". The sign was removed earlier and so does not
    // upset the count.
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (Format == TFloatFormat::ffNumber && i > 0 && (whole.size() - i) % 3 == 0)
            out += '.';
        out += whole[i];
    }
    if (!fraction.empty()) {
        out += ',';
        out += fraction;
    }
    return out;
}
