// The repetitions the editor offers, as a form and as an RRULE (RFC 5545
// 3.3.10): daily; weekly on chosen weekdays; monthly on the date, on the n-th
// or on the last weekday of the month ("2. Dienstag", "letzter Freitag");
// yearly; ending never, after a date or after a number of times. A rule the
// form cannot show (an interval, several months, ...) is left as written.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct TWiederholungsform {
    enum class TArt { Keine, Taeglich, Woechentlich, Monatlich, Jaehrlich };
    enum class TMonatlich { AmDatum, AmNtenWochentag, AmLetztenWochentag };
    enum class TEnde { Nie, AmDatum, NachAnzahl };

    TArt Art = TArt::Keine;
    unsigned Wochentage = 0; // weekly: bit d for weekday d (0 = Sunday ... 6 = Saturday, c_encoding)
    TMonatlich Monatlich = TMonatlich::AmDatum; // the weekday and its number come from the start
    TEnde Ende = TEnde::Nie;
    std::chrono::sys_days Bis {}; // AmDatum: the last day (German date) that may have an instance
    int Anzahl = 0; // NachAnzahl: how many times in all, >= 1
    friend bool operator==(const TWiederholungsform&, const TWiederholungsform&) = default;
};

// The RRULE of Form for an appointment starting on Start (German date); Ganztaegig
// decides how UNTIL is written (a date, or the UTC end of the German day). Empty for Keine.
[[nodiscard]] std::string RegelAusForm(const TWiederholungsform& Form, std::chrono::sys_days Start, bool Ganztaegig);

// The form of an RRULE for an appointment starting on Start; nullopt when the
// form cannot show it exactly (the editor then keeps the rule as it is).
[[nodiscard]] std::optional<TWiederholungsform> FormAusRegel(std::string_view Regel, std::chrono::sys_days Start);

// The week of the month of Start's weekday (1 to 5), and whether it is the last one of the month.
[[nodiscard]] int WochentagImMonat(std::chrono::sys_days Start);
[[nodiscard]] bool LetzterWochentagImMonat(std::chrono::sys_days Start);
