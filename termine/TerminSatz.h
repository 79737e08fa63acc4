// An appointment as a German writes it in one line: "morgen 9 Uhr Friseur",
// "Zahnarzt um 14:30 @ Praxis Berger", "jeden Dienstag 18 Uhr Chor",
// "3.1. bis 6.1. Skiurlaub", "Heiligabend 18 Uhr Bescherung". The one reader
// of the window's entry field and of `kalender-cli termin neu`; no Qt, no
// clock: today is a parameter.
//
// The text is cut into words; a small grammar reads, anywhere in it:
//   days       heute, morgen, übermorgen; Montag, Mo, "am Montag", "nächsten
//              Montag", "nächste Woche Montag"; 24.12., 24.12, 24.12.2027,
//              "24. Dezember", "am 3. Januar"; "in 3 Tagen", "in 2 Wochen",
//              "in einem Monat"; "KW 2"; "am Wochenende"; the holidays and
//              named days ("Heiligabend", "Rosenmontag", "Buß- und Bettag")
//   spans      "3.1. bis 6.1.", "vom 3. bis 6. Januar", "Dienstag bis
//              Donnerstag", the word "ganztägig"
//   times      "14 Uhr", "um 14", "14h", "14:30", "14.30 Uhr", with
//              "morgens", "vormittags", "mittags", "nachmittags", "abends",
//              "nachts" ("heute Abend 8" is 20:00); "9-11 Uhr", "von 9 bis
//              11:30 Uhr"; an end before the start lies on the next day
//   repetition "täglich", "wöchentlich", "monatlich", "jährlich", "jeden
//              Dienstag", "dienstags", "jeden Werktag", "alle 2 Wochen",
//              "jeden 2. Dienstag im Monat", "jeden letzten Freitag im Monat",
//              "jeden Monat am 15.", ending "bis 31.3." or after "10 Mal"
//   place      after "@", or after "in" when no date follows ("in Raum 3"),
//              up to the next thing read or the end
//   reminder   "Erinnerung 1 Stunde vorher", "erinnern 15 min vorher"
// The rest, in its order, is the title: nothing typed is lost.
//
// The rules for the ambiguous:
// - A weekday means the next such day from today, today included ("Fr" on
//   a Friday is today); "nächsten Freitag" the next one after today (on a
//   Thursday tomorrow); "nächste Woche Freitag" the Friday of next week.
// - A date without a year means this year, or the next one when it has
//   passed; a two-digit year is of this century.
// - "11.11" is a date (day up to 31, month up to 12), "9.30" a time; "um",
//   "Uhr" or "h" make a time of any of them ("um 11.11").
// - A whole hour is a time only with "Uhr", "h", "um", "von", "ab", "gegen"
//   or a time of day: "3 Könige" stays a title.
// - "morgen" after "heute" is the morning ("heute Morgen 8").
// - "in" starts a place unless a span of time follows ("in 2 Wochen").
// - The first day of a repetition is the first its rule gives from the day
//   named, else from today.
// - Without a day the appointment lies on the day given (the field's day).
#pragma once

#include "Termin.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TTerminSatz {
    bool Ok = false;
    std::string Fehler; // German, when not Ok
    TTerminDaten Daten; // when Ok: passes PruefeTerminDaten
    bool TagGenannt = false; // the text names a day (else the day given)
    std::string Wiederholung; // the repetition in words: "jede Woche am Dienstag, 10 Mal"; empty when none
    std::vector<std::string> Gelesen; // the words read as day, time, rule, place or reminder, as written
};

// Reads Text. Heute: today's German date; Tag: the day an appointment
// without a named day lies on.
[[nodiscard]] TTerminSatz TerminSatzLesen(std::string_view Text, std::chrono::sys_days Heute, std::chrono::sys_days Tag);

// Only a day and a time of day, as the editor's date fields take them typed:
// "22.12.2026 18:00", "22.12.", "morgen", "Fr", "18 Uhr", "14:30"; nothing
// when the text holds anything else (a span, a title, a repetition).
struct TTagUndZeit {
    std::optional<std::chrono::sys_days> Tag;
    std::optional<int> Minute; // after midnight
};
[[nodiscard]] std::optional<TTagUndZeit> TagUndZeitLesen(std::string_view Text, std::chrono::sys_days Heute);

// One line of what Return will make: "morgen, 09:00–10:00 · Friseur · jede
// Woche", "ganztägig heute · Urlaub"; the message when Satz is not Ok.
[[nodiscard]] std::string TerminSatzVorschau(const TTerminSatz& Satz, std::chrono::sys_days Heute);
