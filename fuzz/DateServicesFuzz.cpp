// Fuzz target of the date services' parsers and formats: StrToDate and
// StrToInt against reference readers written here from their documented
// grammar, and FormatDateTime with arbitrary patterns and values.
//
// Input: one selector byte, then the bytes of that case.
#include "DateServices.h"
#include "FuzzInput.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Both bounds are inclusive and serve twice: as limits for drawn values and as the range a parsed
// date must lie in.
constexpr int FirstDay = -693593; // 0001-01-01
constexpr int LastDay = 2958465; // 9999-12-31
constexpr std::size_t MaxTextSize = 64;
constexpr std::size_t LongestName = 10; // "Donnerstag", the longest output of one pattern letter run

std::string_view WithoutBlanks(std::string_view Text)
{
    // Blanks are space and tab only; a line break stays in the text and makes the digit test fail.
    const std::size_t first = Text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // A non-blank character exists here, so the backward search cannot give npos. "  7 " has first
    // = 2 and last = 2, hence length 1.
    return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

bool AllDigits(std::string_view Text)
{
    // An empty text is refused, so a lone sign or an empty part as in "1..2000" does not count as
    // a number.
    return !Text.empty() && Text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "[blanks][+|-]digits[blanks]" within the range of int, else nothing.
std::optional<int> ReferenceInt(std::string_view Text)
{
    std::string_view t = WithoutBlanks(Text);
    bool negative = false;
    // At most one sign is taken: "+-5" leaves "-5", which fails the digit test, as does the blank
    // in "- 5".
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (!AllDigits(t))
        return std::nullopt;
    // For "000" the search gives npos; min turns that into the size, so the text becomes empty and
    // the magnitude stays 0.
    const std::size_t first = std::min(t.find_first_not_of('0'), t.size());
    t.remove_prefix(first); // leading zeros, any number of them
    // The largest int has ten digits. Ten digits give at most 9999999999, so the conversion into
    // long long cannot overflow.
    if (t.size() > 10)
        return std::nullopt;
    long long magnitude = 0;
    if (!t.empty())
        std::from_chars(t.data(), t.data() + t.size(), magnitude);
    // The sign is applied in long long because 2147483648 does not fit an int while -2147483648
    // does.
    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// "[blanks]d{1,2}.d{1,2}.d{1,4}[blanks]" naming a day of the years 1..9999, else nothing.
std::optional<TDateTime> ReferenceDate(std::string_view Text)
{
    const std::string_view t = WithoutBlanks(Text);
    const std::size_t dot1 = t.find('.');
    // A missing first dot is passed on as npos, since npos + 1 would wrap to 0 and search from the
    // start. The one check below then covers both dots.
    const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : t.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos)
        return std::nullopt;
    const std::string_view d = t.substr(0, dot1);
    const std::string_view m = t.substr(dot1 + 1, dot2 - dot1 - 1);
    const std::string_view y = t.substr(dot2 + 1);
    if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y) || d.size() > 2 || m.size() > 2 || y.size() > 4)
        return std::nullopt;
    const auto number = [](std::string_view s) {
        int v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    };
    TDateTime result = 0;
    // The grammar alone lets "31.4.2000" or month 0 through; whether the day exists is decided
    // here. The year is taken as written: "5" is the year 5.
    if (!TryEncodeDate(number(y), number(m), number(d), result))
        return std::nullopt;
    return result;
}

void CheckStrToInt(std::string_view Text)
{
    const std::optional<int> expected = ReferenceInt(Text);
    int value = 0;
    const bool ok = TryStrToInt(Text, value);
    FuzzRequire(ok == expected.has_value(), "TryStrToInt accepts exactly [blanks][sign]digits[blanks] within int");
    if (ok)
        FuzzRequire(value == *expected, "TryStrToInt gives the written value");
    try {
        const int raised = StrToInt(Text);
        FuzzRequire(ok && raised == value, "StrToInt agrees with TryStrToInt");
        // An EConvertError from this round trip also lands in the catch below, where ok is true
        // and the requirement fails.
        FuzzRequire(StrToInt(IntToStr(raised)) == raised, "StrToInt(IntToStr(v)) == v");
    } catch (const EConvertError&) {
        FuzzRequire(!ok, "StrToInt raises EConvertError only where TryStrToInt fails");
    }
}

void CheckStrToDate(std::string_view Text)
{
    const std::optional<TDateTime> expected = ReferenceDate(Text);
    TDateTime value = 0;
    const bool ok = TryStrToDate(Text, value);
    FuzzRequire(ok == expected.has_value(), "TryStrToDate accepts exactly d.m.y naming a day of the years 1..9999");
    if (!ok) {
        try {
            (void)StrToDate(Text);
            FuzzFail("StrToDate accepts what TryStrToDate refuses");
        } catch (const EConvertError&) {
        }
        return;
    }
    FuzzRequire(value == *expected, "TryStrToDate gives the written day");
    FuzzRequire(StrToDate(Text) == value, "StrToDate agrees with TryStrToDate");
    FuzzRequire(
        value == std::trunc(value) && value >= FirstDay && value <= LastDay, "a parsed date is a whole day of 1..9999");
    // The four-digit year keeps early dates readable: the year 5 is written "0005", which is still
    // within the four digits the grammar allows.
    FuzzRequire(
        StrToDate(FormatDateTime("dd.mm.yyyy", value)) == value, "StrToDate(FormatDateTime(\"dd.mm.yyyy\", d)) == d");
    FuzzRequire(StrToDate(DateToStr(value)) == value, "StrToDate(DateToStr(d)) == d");
}

bool IsUtf8(std::string_view Text)
{
    std::size_t i = 0;
    while (i < Text.size()) {
        const auto c = static_cast<unsigned char>(Text[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes. A continuation
        // byte in lead position gives 0.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length test must come before the loop below, which reads up to Text[i + n - 1].
        if (n == 0 || i + n > Text.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(Text[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// Any ASCII letter counts, whether or not it has a meaning in a pattern, so the copy check applies
// only to patterns of other characters.
bool HasPatternCharacter(std::string_view Pattern)
{
    for (const char c : Pattern)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '"' || c == '\'')
            return true;
    return false;
}

// Pads with zeros but never shortens: 7 in width 2 gives "07", 1999 stays "1999". Callers wanting
// two year digits pass y % 100.
std::string Padded(int Value, int Width)
{
    std::string s = std::to_string(Value);
    return s.size() < std::size_t(Width) ? std::string(std::size_t(Width) - s.size(), '0') + s : s;
}

void CheckFormat(std::string_view Pattern, TDateTime Value)
{
    const std::string out = FormatDateTime(Pattern, Value);
    FuzzRequire(out.size() <= LongestName * Pattern.size(), "no pattern character gives more than one name");
    // Only for UTF-8 patterns, because pattern bytes can be copied to the output, malformed ones
    // included.
    if (IsUtf8(Pattern))
        FuzzRequire(IsUtf8(out), "a UTF-8 pattern gives UTF-8");
    if (!HasPatternCharacter(Pattern))
        FuzzRequire(out == Pattern, "a pattern without letters or quotes is copied");
    FuzzRequire(DateTimeToString(Pattern, Value) == out, "DateTimeToString is FormatDateTime");

    // Each part by itself agrees with DecodeDate, DecodeTime and DayOfWeek.
    std::uint16_t y = 0, m = 0, d = 0, hh = 0, nn = 0, ss = 0, ms = 0;
    DecodeDate(Value, y, m, d);
    DecodeTime(Value, hh, nn, ss, ms);
    FuzzRequire(hh < 24 && nn < 60 && ss < 60 && ms < 1000, "DecodeTime stays within the day");
    FuzzRequire(
        FormatDateTime("hh:nn:ss", Value) == Padded(hh, 2) + ":" + Padded(nn, 2) + ":" + Padded(ss, 2), "hh:nn:ss");
    FuzzRequire(FormatDateTime("h:mm", Value) == std::to_string(hh) + ":" + Padded(nn, 2), "mm after h is minutes");
    // The time checks above hold for every value, so they run before this exit.
    if (y == 0)
        return; // outside 1..9999: no date parts to compare
    FuzzRequire(FormatDateTime("d.m.yyyy", Value) == std::to_string(d) + "." + std::to_string(m) + "." + Padded(y, 4),
        "d.m.yyyy");
    FuzzRequire(FormatDateTime("yy", Value) == Padded(y % 100, 2), "yy");
    FuzzRequire(FormatDateTime("dddd", Value) == LongDayName(DayOfWeek(Value)), "dddd");
    FuzzRequire(FormatDateTime("ddd", Value) == ShortDayName(DayOfWeek(Value)), "ddd");
    FuzzRequire(FormatDateTime("mmmm", Value) == LongMonthName(m), "mmmm");
    TDateTime day = 0;
    // Trunc cuts toward zero, so -1.25 belongs to day -1; rounding down would give -2.
    FuzzRequire(
        TryEncodeDate(y, m, d, day) && day == static_cast<double>(Trunc(Value)), "DecodeDate inverts EncodeDate");
    FuzzRequire(StrToDate(FormatDateTime("dd.MM.yyyy", Value)) == day, "the short date text reads back as its day");
}

// A value for a format: mostly a day of 1..9999 with a time of day, sometimes any double.
TDateTime FormatValue(TFuzzInput& In)
{
    switch (In.Byte() % 4) {
    case 0:
        return In.AnyDouble();
    case 1:
        // Subtracting reaches other fractions than adding: with 0.25, day 5 gives 4.75 and day -5
        // gives -5.25, which still truncates to -5.
        return static_cast<double>(In.Int(FirstDay - 2, LastDay + 2)) - In.Fraction();
    default:
        return static_cast<double>(In.Int(FirstDay, LastDay)) + In.Fraction();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    switch (in.Byte() % 4) {
    case 0:
        CheckStrToInt(in.Rest());
        break;
    case 1:
        CheckStrToDate(in.Rest());
        break;
    case 2: {
        // Drawn in its own statement, as the evaluation order of function arguments is unspecified
        // and the same input must always decode alike.
        const TDateTime value = FormatValue(in);
        CheckFormat(in.Text(MaxTextSize), value);
        break;
    }
    default: {
        // A date's short text, changed a little, read back.
        const TDateTime value = static_cast<double>(in.Int(FirstDay, LastDay));
        std::string text = FormatDateTime(in.Bool() ? "d.m.yyyy" : "dd.mm.yyyy", value);
        // The + 1 allows insertion after the last character: "1.1.2000" has positions 0 to 8.
        const std::size_t at = in.Byte() % (text.size() + 1);
        text.insert(at, in.Text(4));
        CheckStrToDate(text);
        // The two dots survive the insertion, so this text must always be refused as an integer.
        CheckStrToInt(text);
        break;
    }
    }
    return 0;
}
