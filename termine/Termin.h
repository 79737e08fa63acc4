// Appointments (Termine): the values the store, the command line, the window,
// the sync and the reminders exchange. Plain C++, no Qt, no libical: the
// iCalendar side lives in KalenderDatei.h and TerminSpeicher.h.
//
// Time: an instant is whole seconds of UTC (std::chrono::sys_seconds); a
// whole-day appointment has dates (std::chrono::sys_days) instead, which never
// move to another day. German civil time (Europe/Berlin) is computed by the
// functions of TerminZeit.h, with libical's zone data.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using TInstant = std::chrono::sys_seconds;

// A half-open span of instants [Von, Bis).
struct TSpanne {
    TInstant Von {};
    TInstant Bis {};
    friend bool operator==(const TSpanne&, const TSpanne&) = default;
};

// Expansion limits of one query; a query that reaches one says so in
// TAbfrage::Hinweise and sets TAbfrage::Gekuerzt.
inline constexpr std::size_t MaxInstanzenJeSerie = 5'000; // per series and query, inside the span
inline constexpr std::size_t MaxSchritteJeSerie = 50'000; // recurrence iterator steps per series and query
inline constexpr std::size_t MaxInstanzenJeAbfrage = 100'000; // per query, all series together

// One reminder (VALARM) of one instance.
struct TErinnerung {
    TInstant Zeitpunkt {}; // when it is due
    std::string Aktion; // ACTION: "DISPLAY", "AUDIO", "EMAIL", ...
    std::string Text; // DESCRIPTION of the alarm, may be empty
    bool Absolut = false; // TRIGGER;VALUE=DATE-TIME: one moment, not one per instance of a series
    friend bool operator==(const TErinnerung&, const TErinnerung&) = default;
};

// One occurrence of an appointment: a single appointment has one, a series
// one per recurrence inside the asked span.
struct TInstanz {
    std::string Uid; // UID of the appointment (the series)
    std::string Sammlung; // collection folder name
    std::string Datei; // file name inside the collection, "x.ics"
    std::string Titel; // SUMMARY
    std::string Ort; // LOCATION
    std::string Notiz; // DESCRIPTION
    bool Ganztaegig = false; // DTSTART is a DATE
    TInstant Beginn {}; // timed: the instant; whole-day: 00:00 German time of ErsterTag
    TInstant Ende {}; // timed: the instant (>= Beginn); whole-day: 00:00 German time after LetzterTag
    std::chrono::sys_days ErsterTag {}; // whole-day: first date as written; timed: German date of Beginn
    std::chrono::sys_days LetzterTag {}; // whole-day: last date (inclusive); timed: German date of the last second
    bool Schwebend = false; // floating time (no zone): the wall clock as written, read as German time
    std::string Zeitzone; // TZID as written, empty for UTC, floating and dates
    std::string Wiederholung; // the RRULE text ("FREQ=WEEKLY;BYDAY=MO"), empty when it does not repeat
    // This instance's RECURRENCE-ID in its series: "20261218T133000Z" (UTC)
    // for timed series, "20261218" for whole-day ones; empty for an
    // appointment that does not repeat.
    std::string RecurrenceId;
    bool Abweichend = false; // comes from a changed single instance (RECURRENCE-ID override)
    std::vector<TErinnerung> Erinnerungen;
};

// Instances sorted by Beginn, then Titel, then Uid, then RecurrenceId.
[[nodiscard]] bool InstanzVor(const TInstanz& A, const TInstanz& B);

// The answer of a span query.
struct TAbfrage {
    std::vector<TInstanz> Instanzen; // sorted (InstanzVor), each overlapping the span
    bool Gekuerzt = false; // a limit above was reached
    std::vector<std::string> Hinweise; // German notes: what was cut, and why
};

// What the editor and the command line set on an appointment.
struct TTerminDaten {
    std::string Titel;
    std::string Ort;
    std::string Notiz;
    bool Ganztaegig = false;
    TInstant Beginn {}; // timed only; written with TZID=Europe/Berlin (in UTC in the hour that comes twice)
    TInstant Ende {}; // timed only; Ende >= Beginn
    std::chrono::sys_days ErsterTag {}; // whole-day only
    std::chrono::sys_days LetzterTag {}; // whole-day only, inclusive, >= ErsterTag
    std::string Wiederholung; // RRULE text or empty (no repetition)
    std::vector<std::chrono::minutes> Erinnerungen; // DISPLAY alarms this long before the start (0 = at the start)
    friend bool operator==(const TTerminDaten&, const TTerminDaten&) = default;
};

// Checks Daten before a write; empty when fine, else a German message
// ("Das Ende liegt vor dem Beginn.", "Der Titel fehlt.", a bad RRULE).
[[nodiscard]] std::string PruefeTerminDaten(const TTerminDaten& Daten);
