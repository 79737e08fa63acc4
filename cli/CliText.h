// Small pieces of text and date that the answers of several subcommands share.
#pragma once

#include "DateServices.h"
#include "HolidayLaw.h"

#include <streambuf>
#include <string>
#include <string_view>

inline constexpr std::string_view LangesDatum = "dddd dd.MM.yyyy"; // the year panel's long date

// The civil year of a day.
int JahrVon(TDateTime Datum);
// ISO weekday 1 = Monday .. 7 = Sunday.
int IsoWochentag(TDateTime Datum);
// The state's name as the window shows it: "Nordrhein-Westfalen".
std::string_view LandName(TDEBundesland Land);
// Text from elsewhere (a server, a feed, a file) as a terminal shows it
// without being steered by it: every control character (C0 but none, DEL,
// C1) as a visible escape ("\x1b", "\n", "\t", "\u009b"), the rest as it is.
// For the text output only; --json and exported iCalendar stay exact.
[[nodiscard]] std::string Sichtbar(std::string_view Text);
// The same, but line breaks stay (with Einzug after each), for a text of several lines such as a note.
[[nodiscard]] std::string SichtbarMehrzeilig(std::string_view Text, std::string_view Einzug);

// A stream buffer in front of another that writes what passes through it as
// Sichtbar does, but keeps line breaks: the messages on standard error, which
// quote what servers and files sent.
class TSichtbarPuffer : public std::streambuf {
public:
    explicit TSichtbarPuffer(std::streambuf* Ziel)
        : FZiel(Ziel)
    {
    }

protected:
    int_type overflow(int_type Zeichen) override;
    int sync() override;

private:
    std::streambuf* FZiel;
    bool FNachC2 = false; // the byte before was 0xC2, the lead of U+0080..U+00BF
};

// printf into the end of Text (at most 63 characters).
[[gnu::format(printf, 2, 3)]] void Anhaengen(std::string& Text, const char* Format, ...);
