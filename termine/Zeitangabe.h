// The time of an appointment as the user reads it, in one place for the
// window's list, the grid, the search, the command line and the reminders.
// German time (TerminZeit.h); no Qt.
//
// Of one day of an instance (the list, the grid): its start unless it began
// on an earlier day, its end unless it ends on a later one:
//   Liste       "14:30–15:30", "14:30" (no length, or on to a later day),
//               "bis 15:30" (begun earlier), "ganztägig" (whole day, or a
//               day in the middle of a longer one)
//   Gesprochen  the same for a screen reader: "14:30 bis 15:30"
//   Kurz        the grid's line: only the start, "bis 15:30" on its last day
//
// Of a whole instance with its date (ZeitangabeMitDatum):
//   "Fr 18.12.2026 14:30–15:30", "Fr 18.12.2026 ganztägig bis So 20.12.2026";
//   an end on another day (also at midnight) with that day's date, joined by
//   "–" (the command line) or " – " (the reminders).
#pragma once

#include "Termin.h"

#include <chrono>
#include <string>

// "14:30" of an instant, German time.
[[nodiscard]] std::string UhrText(TInstant Zeitpunkt);
// "Fr 18.12.2026".
[[nodiscard]] std::string KurzesDatum(std::chrono::sys_days Datum);

enum class TTagesForm { Liste, Gesprochen, Kurz };
// The time of Instanz on Tag, one of its days.
[[nodiscard]] std::string ZeitAmTag(const TInstanz& Instanz, std::chrono::sys_days Tag, TTagesForm Form);

enum class TEndeForm {
    Ohne, // only the start: "Fr 18.12.2026 14:30", "Fr 18.12.2026 ganztägig"
    Strich, // "Fr 18.12.2026 23:00–Sa 19.12.2026 01:00"
    Abgesetzt, // "Fr 18.12.2026 23:00 – Sa 19.12.2026 01:00"
};
[[nodiscard]] std::string ZeitangabeMitDatum(const TInstanz& Instanz, TEndeForm Ende);
