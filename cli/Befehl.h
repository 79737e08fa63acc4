// What every subcommand of kalender-cli is and shares: its row in the table of
// subcommands (Befehle.h), the reading of its command line, the surroundings
// the program takes (today, colours). A subcommand is one file in befehle/
// that defines its TBefehl and one row in Befehle.cpp.
#pragma once

#include "DateServices.h"
#include "Eingabe.h"
#include "HolidayLaw.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr std::string_view CliProgramm = "kalender-cli"; // the first word of every message

inline constexpr TDEBundesland StandardLand = TDEBundesland::NW;

// What the program takes from its surroundings, so tests can fix it.
struct TCliKontext {
    TDateTime Heute = 0; // today; default year and day, marked in the overview
    // Now, for what is still to come (reminders); unset: the start of Heute.
    std::optional<std::chrono::sys_seconds> Jetzt;
    bool Farbe = false; // standard output is a terminal that shows colours
};

class TBefehlszeile;

// One subcommand: its row in the table of subcommands.
struct TBefehl {
    std::string_view Name; // as typed: "jahr"
    std::string_view Zweck; // its line in "kalender-cli --help"
    std::string_view Hilfe; // "kalender-cli NAME --help"
    std::size_t MaxAngaben; // arguments that are no option, at most
    // Reads the rest of the command line with TBefehlszeile::Lies, writes the
    // answer; the exit status. Bad input raises EEingabe.
    int (*Ausfuehren)(TBefehlszeile& Zeile);
};

// One option on a subcommand's command line as its reader meets it.
class TOption {
public:
    TOption(const std::vector<std::string>& Args, std::size_t& Stelle);
    // Its value: after '=' ("--land=BY") or the next argument ("--land BY");
    // EEingabe when there is none.
    std::string_view Wert();
    // When this is one of the options of Werte (name, where its value goes):
    // its value taken, true; EEingabe when it was given before. False for
    // any other option.
    using TWertOption = std::pair<std::string_view, std::optional<std::string_view>*>;
    bool EinmalIn(std::initializer_list<TWertOption> Werte);

    std::string_view Text; // the whole argument: "--land=BY"; a switch compares this
    std::string_view Name; // the part before '=': "--land"; an option with a value compares this

private:
    const std::vector<std::string>& FArgs;
    std::size_t& FStelle;
};

// The command line of one subcommand (Args[0] is its name), what all
// subcommands read alike, and where the answer goes.
class TBefehlszeile {
public:
    TBefehlszeile(const TBefehl& Befehl, const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err,
        const TCliKontext& Kontext);

    // Reads the arguments in order: "--" (the rest are no options), -h and
    // --help, --land, and every other option through EigeneOption (false: not
    // one of the subcommand's, which is an error); the others into Angaben.
    // Then, unless help was asked for, checks their count. False when help
    // was asked for: it is written to Out then, and the subcommand is done.
    bool Lies(const std::function<bool(TOption&)>& EigeneOption);

    // The year of the first argument (JahrAusText), without one the current year.
    [[nodiscard]] int JahrOderLaufendes() const;
    // The current year; EEingabe outside the years of the holidays.
    [[nodiscard]] int LaufendesJahr() const;

    TDEBundesland Land = StandardLand;
    bool LandGegeben = false; // --land was given
    std::vector<std::string_view> Angaben; // the arguments that are no option
    std::ostream& Out;
    std::ostream& Err;
    const TCliKontext& Kontext;

private:
    const TBefehl& FBefehl;
    const std::vector<std::string>& FArgs;
};
