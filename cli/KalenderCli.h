// kalender-cli: the calendar's answers in a terminal and to scripts. The
// subcommands jahr, feiertage, arbeitstage and tag, their parsing, and the
// computations behind them as functions that return text. Plain C++, no Qt.
//
// Every text is German. Bad input raises EEingabe (input/Eingabe.h), which
// the entry point turns into one line on the error stream and exit status 2.
#pragma once

#include "Arbeitsplan.h"
#include "DateServices.h"
#include "DayInfo.h"
#include "Eingabe.h"
#include "HolidayLaw.h"
#include "Standort.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

inline constexpr TDEBundesland StandardLand = TDEBundesland::NW;

// What the program takes from its surroundings, so tests can fix it.
struct TCliKontext {
    TDateTime Heute = 0; // today; default year and day, marked in the overview
    bool Farbe = false; // standard output is a terminal that shows colours
};

// Runs one command line (Args without the program name). Writes the answer
// to Out, a one-line message to Err; returns the exit status.
int KalenderCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, const TCliKontext& Kontext);
// Standard output (or any file descriptor) as a stream buffer that keeps the
// errno of its first failed write; after it the rest is dropped.
class TDateiAusgabe : public std::streambuf {
public:
    explicit TDateiAusgabe(int Fd);
    TDateiAusgabe(const TDateiAusgabe&) = delete;
    TDateiAusgabe& operator=(const TDateiAusgabe&) = delete;
    ~TDateiAusgabe() override;
    // Writes what is buffered, then closes the descriptor; errno of the first
    // failure on the way, 0 when everything was written. A descriptor that
    // was never open counts as a failure only if something was to be written.
    int Schliessen();

protected:
    int_type overflow(int_type Zeichen) override;
    int sync() override;

private:
    bool Leeren();

    int FFd;
    int FFehler = 0;
    std::array<char, 1 << 16> FPuffer {};
};

// The end of the program: closes the output, so a write that failed on the
// way or at the end (a full disk, /dev/full) is not reported as success. On
// failure one line "kalender-cli: Ausgabe konnte nicht geschrieben werden:
// <reason>" goes to Err and the result is ExitFehler; otherwise Status.
int AusgabeAbschliessen(int Status, TDateiAusgabe& Ausgabe, std::ostream& Err);

// jahr -------------------------------------------------------------------

// Twelve months in four rows of three, Monday first, with ISO week numbers;
// public holidays (IstFeiertag) marked with '*' after the day, or in bold red
// with Farbe, where Heute is also shown inverted; then the year's holidays.
std::string JahresUebersicht(TDEBundesland Land, int Jahr, TDateTime Heute, bool Farbe);
// One JSON record per day of the year (see the help text of jahr).
std::string JahrJson(TDEBundesland Land, int Jahr);

// feiertage --------------------------------------------------------------

// The lines of TFeiertag::FeiertagsListe for the state and year.
std::vector<std::string> FeiertagsListe(TDEBundesland Land, int Jahr);

// arbeitstage ------------------------------------------------------------

// The span Von..Bis (whole days) counted as the year panel counts it
// (start and end given).
struct TSpanne {
    TDEBundesland Land = StandardLand;
    TDateTime Von = 0, Bis = 0;
    int Arbeitstage = 0;
    int FreieTage = 0;
    int Tage = 0;
    // After 2399, where no holidays are known, the text says "nach 2399"
    // and JSON null.
    TDateTime NaechsterArbeitstag = 0;
    TDateTime NaechsterFreierTag = 0;
};
TSpanne ZaehleSpanne(TDEBundesland Land, TDateTime Von, TDateTime Bis);
std::string SpanneText(const TSpanne& Spanne);
std::string SpanneJson(const TSpanne& Spanne);

// arbeitstage --monate ----------------------------------------------------

// "1" (a whole work day), "0.5" or "0,5" (half a day), "0" (free).
THeiligabendSilvester HalbtageAusText(std::string_view Text);
// The month table of the days Von..Bis (whole days; EEingabe when Bis
// lies before Von).
TArbeitsplan MonatsPlan(TDEBundesland Land, TDateTime Von, TDateTime Bis, THeiligabendSilvester Halbtage);
// {"land","bundesland","von","bis","halbtage","monate":[{"monat":"2026-01",
// "arbeitstage","werktage","freie_tage","feiertage_mo_fr","brueckentage",
// "kalendertage"}...],"summe":{the same without "monat"}}; counts are whole
// numbers, with a decimal only where half days give one.
std::string MonatsTabelleJson(const TArbeitsplan& Plan);

// brueckentage -------------------------------------------------------------

// [{"datum":"2026-01-02","urlaubstage":1,"freie_tage":4,"frei_von":..,"frei_bis":..}...]
std::string BrueckentageJson(const std::vector<TBrueckentag>& Tage);

// tag --------------------------------------------------------------------

// What the window shows for a day, for the described point of the state (or
// the place given) and the day at 00:00: the day's facts (DayOfYear,
// WeekOfYear, HolidayCode, HolidayName, SeasonIndex, ZodiacIndex) and the
// Moon and the Sun, as DayInformation gives them.
struct TTagesDaten : TDayFacts {
    TDEBundesland Land = StandardLand;
    std::optional<TStandort> Ort; // none: the state's described point
    TDateTime Datum = 0;
    double BreiteNord = 0; // deg
    double LaengeOst = 0; // deg, east positive
    int UtcOffsetStunden = 1; // German civil time - UT on that day
    bool IstFeiertag = false; // the holiday component's test
    TMoonData Mond;
    TSunData Sonne;
};
TTagesDaten TagesDaten(TDEBundesland Land, TDateTime Datum, const std::optional<TStandort>& Ort = std::nullopt);
std::string TagText(const TTagesDaten& Tag);
std::string TagJson(const TTagesDaten& Tag);

// Formatting -------------------------------------------------------------

// "yyyy-mm-dd".
std::string IsoDatum(TDateTime Datum);
// A German civil time as UT instant "yyyy-mm-ddThh:mm:ssZ"; the seconds
// are those the window's time text shows.
std::string IsoUtc(TDateTime Zivilzeit, int UtcOffsetStunden);
// JSON string literal of UTF-8 text.
std::string JsonText(std::string_view Text);
