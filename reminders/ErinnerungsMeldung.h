// What a reminder says: the key that makes it one reminder (so that none comes
// twice), and the German text of a notification or of the window's box, for
// one reminder or for the missed ones together. No Qt.
#pragma once

#include "TerminSpeicher.h"

#include <chrono>
#include <compare>
#include <string>
#include <vector>

// One reminder of one instance: the appointment, the instance in its series
// (empty for one that does not repeat) and the instant it is due. A changed
// reminder time is a new reminder.
struct TErinnerungsSchluessel {
    std::string Uid;
    std::string RecurrenceId;
    TInstant Zeitpunkt {};
    friend auto operator<=>(const TErinnerungsSchluessel&, const TErinnerungsSchluessel&) = default;
    friend bool operator==(const TErinnerungsSchluessel&, const TErinnerungsSchluessel&) = default;
};
[[nodiscard]] TErinnerungsSchluessel SchluesselVon(const TFaelligeErinnerung& Faellig);

struct TErinnerungsMeldung {
    std::string Titel; // "Zahnarzt", "3 verpasste Erinnerungen"
    std::string Text; // lines: the time, the place; or one line per missed reminder
    std::chrono::sys_days Tag {}; // the German day "Anzeigen" shows
    std::vector<TErinnerungsSchluessel> Schluessel; // the reminders it shows
    bool Verpasst = false; // the missed ones together: no "In 10 Minuten erinnern"
    friend bool operator==(const TErinnerungsMeldung&, const TErinnerungsMeldung&) = default;
};

// The time of an instance in German civil time: "Fr 18.12.2026 14:30–15:30",
// "Fr 18.12.2026 22:00 – Sa 19.12.2026 02:00", "Sa 19.12.2026 ganztägig",
// "Mo 21.12.2026 ganztägig bis Mi 23.12.2026".
[[nodiscard]] std::string ZeitText(const TInstanz& Instanz);

// One reminder: the appointment's title (the alarm's text, or "Termin", when
// it has none) over its time and place.
[[nodiscard]] TErinnerungsMeldung EinzelMeldung(const TFaelligeErinnerung& Faellig);

// Reminders whose time passed while nothing ran, in one message: "3 verpasste
// Erinnerungen" over one line each ("Fr 18.12.2026 14:30–15:30 Zahnarzt
// (Praxis Berger)"), at most MaxVerpassteZeilen, then "… und 4 weitere".
inline constexpr std::size_t MaxVerpassteZeilen = 20;
[[nodiscard]] TErinnerungsMeldung VerpasstMeldung(const std::vector<TFaelligeErinnerung>& Verpasst);
