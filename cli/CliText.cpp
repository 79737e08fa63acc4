/*
 * Makes control characters in text visible and holds small helpers for dates and formatting.
 * Sichtbar works on a whole string, SichtbarMehrzeilig applies it line by line, and
 * TSichtbarPuffer filters a stream byte by byte. Both ways use Escape for single bytes but
 * recognise the two-byte C1 characters themselves; the stream has to remember a 0xC2 between calls
 * for that.
 */
#include "CliText.h"

#include "StateCodes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// The escape of one control byte, or empty for a byte that is none.
std::string_view Escape(unsigned char C, std::string& Puffer)
{
    switch (C) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    // Bytes from 0x80 up count as no control byte, so UTF-8 sequences pass through whole.
    if (C >= 0x20 && C != 0x7f)
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", C);
    // The result points into Puffer, so it holds only until the caller's next use of that string.
    Puffer = text;
    return Puffer;
}

} // namespace

std::string Sichtbar(std::string_view Text)
{
    std::string out;
    out.reserve(Text.size());
    std::string puffer;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        if (c == 0xc2 && i + 1 < Text.size() && static_cast<unsigned char>(Text[i + 1]) >= 0x80
            && static_cast<unsigned char>(Text[i + 1]) <= 0x9f) {
            char text[8];
            std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned char>(Text[++i]));
            out += text;
            continue;
        }
        const std::string_view e = Escape(c, puffer);
        if (e.empty())
            out += static_cast<char>(c);
        else
            out += e;
    }
    return out;
}

std::string SichtbarMehrzeilig(std::string_view Text, std::string_view Einzug)
{
    std::string out;
    std::size_t anfang = 0;
    for (;;) {
        const std::size_t ende = Text.find('\n', anfang);
        std::string_view zeile = Text.substr(anfang, ende == std::string_view::npos ? std::string_view::npos : ende - anfang);
        // A CR at the end of a line is dropped, so CRLF text shows no "\r"; one inside a line is
        // still escaped.
        if (zeile.ends_with('\r'))
            zeile.remove_suffix(1);
        out += Sichtbar(zeile);
        if (ende == std::string_view::npos)
            return out;
        out += '\n';
        out += Einzug;
        anfang = ende + 1;
    }
}

int TSichtbarPuffer::sync()
{
    // A held 0xC2 has to go out before the flush, or it would stay behind in this buffer.
    if (FNachC2) {
        FNachC2 = false;
        FZiel->sputc(static_cast<char>(0xc2));
    }
    return FZiel->pubsync();
}

TSichtbarPuffer::int_type TSichtbarPuffer::overflow(int_type Zeichen)
{
    if (traits_type::eq_int_type(Zeichen, traits_type::eof()))
        return traits_type::not_eof(Zeichen);
    const auto c = static_cast<unsigned char>(traits_type::to_char_type(Zeichen));
    // No put area is set, so each byte arrives here. A held 0xC2 is settled first: with a C1 byte
    // it forms one escape, otherwise it is written before the current byte.
    if (FNachC2) {
        FNachC2 = false;
        if (c >= 0x80 && c <= 0x9f) {
            char text[8];
            std::snprintf(text, sizeof text, "\\u%04x", c);
            return FZiel->sputn(text, 6) == 6 ? Zeichen : traits_type::eof();
        }
        if (FZiel->sputc(static_cast<char>(0xc2)) == traits_type::eof())
            return traits_type::eof();
    }
    if (c == 0xc2) {
        FNachC2 = true;
        return Zeichen;
    }
    std::string puffer;
    const std::string_view e = c == '\n' ? std::string_view() : Escape(c, puffer);
    if (e.empty())
        return FZiel->sputc(static_cast<char>(c)) == traits_type::eof() ? traits_type::eof() : Zeichen;
    return FZiel->sputn(e.data(), static_cast<std::streamsize>(e.size())) == static_cast<std::streamsize>(e.size())
        ? Zeichen
        : traits_type::eof();
}

int JahrVon(TDateTime Datum)
{
    return DecodeYearMonthDay(Datum).Year;
}

int IsoWochentag(TDateTime Datum)
{
    return IsoWeekday(Trunc(Datum));
}

std::string_view LandName(TDEBundesland Land)
{
    return BundeslandNamen[static_cast<std::size_t>(Land)];
}

void Anhaengen(std::string& Text, const char* Format, ...)
{
    char Puffer[64];
    va_list Werte;
    va_start(Werte, Format);
    const int n = std::vsnprintf(Puffer, sizeof Puffer, Format, Werte);
    va_end(Werte);
    // vsnprintf returns the length it wanted, not what it stored: for 100 characters, 63 are
    // appended. A negative result, an error, appends nothing.
    Text.append(Puffer, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof Puffer) - 1)));
}
