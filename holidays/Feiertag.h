// TFeiertag: the public holidays of one year in one German state, the holiday
// test, the text list of the year's holidays and memorial days, and the count
// of work days and free days over a span given by two of its start, its end
// and its duration. Plain C++, no Qt.
//
// A work day is a Monday to Friday that is not a statutory holiday of the
// state; a free day is a Saturday, a Sunday, or a Monday to Friday holiday.
// The holidays are those of the statutory table (HolidayLaw.h) for the year
// of each day, so a span across New Year counts the holidays of both years.
//
// Every accepted write recomputes everything at once (list, Easter, counts,
// derived span value, next work day and next free day). Messages for the user
// go to the sink given at construction, always after the write has finished
// and the component is consistent, so a sink that writes again (a message
// box delivering window events) never meets a half-done recomputation.
#pragma once

#include "DateServices.h"
#include "HolidayLaw.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// TDEBundesland and the states' names (BundeslandNamen) come with HolidayLaw.h from States.h.

enum TBerechnungsmodus : std::uint8_t {
    bmAnfangEnde, // start and end given, the duration derived
    bmAnfangDauer, // start and duration given, the end derived
    bmEndeDauer, // end and duration given, the start derived
};

// The years the component handles; a year outside is refused with RangeMessage.
inline constexpr int ErstesJahr = HolidayFirstYear;
inline constexpr int LetztesJahr = HolidayLastYear;
// The days from 1 January 1900 to 31 December 2399: the longest Dauer.
inline constexpr int LaengsterZeitraum = HolidayLastDay - HolidayFirstDay + 1; // 182621
inline constexpr std::string_view RangeMessage = "Wert muss zwischen 1900 und 2399 liegen";
inline constexpr std::string_view DauerMessage = "Im Berechnungsmodus bmAnfangEnde nicht möglich";

class TFeiertag {
public:
    // Receives each message for the user (UTF-8); may be empty.
    using TMeldung = std::function<void(const std::string&)>;
    // Gives today's day number; empty: the clock (Date()). Tests, the fuzz
    // harness and the command line fix it, so results replay on any day.
    using THeute = std::function<TDate()>;

    // Jahr := the year of today (kept within 1900..2399), Bundesland := BB,
    // the span today alone, bmAnfangEnde; sets the process-wide
    // ShortDateFormat to "dd.MM.yyyy"; then one recomputation.
    explicit TFeiertag(TMeldung Meldung = {}, THeute Heute = {});
    TFeiertag(const TFeiertag&) = delete;
    TFeiertag& operator=(const TFeiertag&) = delete;
    TFeiertag(TFeiertag&&) = delete;
    TFeiertag& operator=(TFeiertag&&) = delete;
    ~TFeiertag() = default;

    // Published properties --------------------------------------------------

    // The year of the list, Easter and Schaltjahr, 1900 to 2399. A value
    // outside gives RangeMessage and the creation year instead. Moves
    // Startdatum to the same month and day of the new year and Enddatum to
    // its month and day as many years after it as before (for a span within
    // one year: into the new year too); 29 February becomes 28 February in a
    // common year. Recomputes, also when the value is unchanged.
    [[nodiscard]] int Jahr() const { return FJahr; }
    void SetJahr(int Wert);

    // Recomputes also when unchanged.
    [[nodiscard]] TDEBundesland Bundesland() const { return FBundesland; }
    void SetBundesland(TDEBundesland Wert);

    // First day of the span, with any time of day it was given. A negative
    // day number becomes today first; then in bmAnfangEnde a start after the
    // end moves the end to it. A value that is not finite or no day of the
    // years 1 to 9999 raises EConvertError ("Ungültiges Argument zum Codieren
    // des Datums") and changes nothing.
    [[nodiscard]] TDate Startdatum() const { return FStartdatum; }
    void SetStartdatum(TDate Wert);

    // Last day of the span; derived in the duration modes with the start's
    // time of day. A negative day number becomes today; in bmAnfangEnde an
    // end before the start becomes the start's day. A value that is not
    // finite or no day of the years 1 to 9999 raises EConvertError and
    // changes nothing.
    [[nodiscard]] TDate Enddatum() const { return FEnddatum; }
    void SetEnddatum(TDate Wert);

    // Length of the span in days (in work days with NurArbeitstage); derived
    // in bmAnfangEnde, where writing a value other than the current one
    // gives DauerMessage and changes nothing. Otherwise a negative value
    // becomes 0, one beyond LaengsterZeitraum becomes LaengsterZeitraum.
    [[nodiscard]] int Dauer() const { return FDauer; }
    void SetDauer(int Wert);

    [[nodiscard]] TBerechnungsmodus Berechnungsmodus() const { return FBerechnungsmodus; }
    void SetBerechnungsmodus(TBerechnungsmodus Wert);

    // The duration counts work days only; the duration modes then grow the
    // span until it holds Dauer work days.
    [[nodiscard]] bool NurArbeitstage() const { return FNurArbeitstage; }
    void SetNurArbeitstage(bool Wert);

    // Public members ----------------------------------------------------------

    // State by ordinal, clamped to 0..16; 16 keeps the state but recomputes.
    // A value equal to the last one written does nothing (3 after creation).
    void SetBundeslandNummer(int Wert);
    // Mode by ordinal; outside 0..2 becomes 0. A value equal to the last one
    // written does nothing (0 after creation).
    void SetModusNummer(int Wert);

    // The day (its time of day ignored) is a statutory holiday of Bundesland
    // in the day's own year. A day outside 1900..2399 gives RangeMessage and no.
    [[nodiscard]] bool IstFeiertag(TDateTime Datum) const;

    [[nodiscard]] bool Schaltjahr() const { return FSchaltjahr; }
    [[nodiscard]] TDateTime Ostersonntag() const { return FOstersonntag; }
    [[nodiscard]] const std::string& BundeslandName() const { return FBundeslandName; }
    [[nodiscard]] int Arbeitstage() const { return FArbeitstage; }
    [[nodiscard]] int FreieTage() const { return FFreieTage; }
    // First work day after Enddatum.
    [[nodiscard]] TDateTime NaechsterArbeitstag() const { return FNaechsterArbeitstag; }
    // First free day (Saturday, Sunday or holiday) after Enddatum.
    [[nodiscard]] TDateTime NaechsterFreierTag() const { return FNaechsterFreierTag; }
    // The holiday list of Jahr for Bundesland, one line per string (UTF-8).
    [[nodiscard]] const std::vector<std::string>& FeiertagsListe() const { return FFeiertagsListe; }

private:
    class TTagesart;

    void BerechneZeitraum();
    void ErstelleFeiertagsListe();
    void Melde(std::string_view Text);
    void MeldungenAusgeben();

    [[nodiscard]] TDate Heute() const;

    TMeldung FMeldung;
    THeute FHeute;
    std::vector<std::string> FWartendeMeldungen; // shown when the write has finished

    std::uint16_t FErstellungsjahr;
    int FJahr;
    int FBundeslandNummer = 3;
    int FDauer = 0;
    int FArbeitstage = 0;
    int FFreieTage = 0;
    int FModusNummer = 0;
    bool FSchaltjahr = false;
    bool FNurArbeitstage = false;
    TDateTime FOstersonntag = 0;
    TDEBundesland FBundesland = TDEBundesland::BB;
    std::string FBundeslandName;
    TDate FStartdatum;
    TDate FEnddatum;
    TDateTime FNaechsterArbeitstag = 0;
    TDateTime FNaechsterFreierTag = 0;
    TBerechnungsmodus FBerechnungsmodus = bmAnfangEnde;
    std::vector<std::string> FFeiertagsListe;
};
