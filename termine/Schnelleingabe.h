// Quick entry: one line as a user types it ("14:30 Zahnarzt") read as an
// appointment, for the command line's `termin neu` and the window's field.
//
//   "14:30 Zahnarzt", "14.30 Zahnarzt", "14:30 Uhr Zahnarzt"  timed, one hour
//   "14:30-15:30 Zahnarzt" (also "–", "—", " bis ")           timed with its end
//   "14 Uhr Zahnarzt", "9-11 Uhr Elternabend"                  whole hours need "Uhr"
//   "Urlaub", "Oma Geburtstag", "24.12. Bescherung"            no leading time: whole-day
//
// An end before the start lies on the next day ("22-2 Uhr Feier"); "24:00"
// is accepted as an end. A leading time that is no time of day ("25:00 X",
// "14:75 X") and a time without a title are refused with a German message.
#pragma once

#include "Termin.h"

#include <string>
#include <string_view>

struct TSchnelleingabe {
    bool Ok = false;
    std::string Fehler; // German, when not Ok
    std::string Titel;
    bool Ganztaegig = false;
    int BeginnMinute = 0; // minutes after midnight, [0, 1439]
    int EndeMinute = 0; // (BeginnMinute, BeginnMinute + 1440]; one hour after the start when none was given
    bool EndeAngegeben = false;
};

[[nodiscard]] TSchnelleingabe Schnelleingabe(std::string_view Text);

// The appointment of a quick entry on a German day (times in German civil time).
[[nodiscard]] TTerminDaten TerminAusSchnelleingabe(const TSchnelleingabe& Eingabe, std::chrono::sys_days Datum);
