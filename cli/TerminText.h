// What the subcommands of appointments (termine, termin, tag) share: the store
// as the command line opens it, its collections by name, and an instance as
// one line of text or one JSON object.
#pragma once

#include "CliJson.h"
#include "TerminSpeicher.h"

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

// Reads the user's store (TTerminSpeicher(StandardOrte()): $XDG_DATA_HOME/kalender/termine).
// Files that cannot be read are named on Err, one line each ("kalender-cli:
// Warnung: …"); the rest is used.
void LiesSpeicher(TTerminSpeicher& Speicher, std::ostream& Err);

// The notes of a query that reached a limit, on Err.
void MeldeHinweise(const TAbfrage& Abfrage, std::ostream& Err);

// The folder of the collection called Name (folder or display name); EEingabe
// naming the collections there when there is none.
std::string SammlungOrdner(const TTerminSpeicher& Speicher, std::string_view Name);
// The same, but a collection not there yet is made, with Name as its display
// name (for writes: termin neu, termine import).
std::string SammlungOrdnerOderNeu(TTerminSpeicher& Speicher, std::string_view Name);

// A message of the appointments' library ("Das Ende liegt vor dem Beginn.") as
// a line of the command line ("das Ende liegt vor dem Beginn").
std::string AlsZeile(std::string Meldung);

// A date of the command line (2026-12-18 or 18.12.2026, years 1900 to 2399).
std::chrono::sys_days TerminDatum(std::string_view Text);
// "HH:MM" or "H.MM" or "HH" as minutes after midnight, [0, 1440] ("24:00" as an end);
// EEingabe naming Option otherwise ("ungültige Uhrzeit „25:00“ für --bis").
int Uhrzeit(std::string_view Text, std::string_view Option);

// "Fr 18.12.2026 14:30–15:30 Zahnarzt (Praxis Berger)", "Sa 19.12.2026
// ganztägig Weihnachtsmarkt"; an instance over several days names its last
// day ("Mo 21.12.2026 ganztägig bis Mi 23.12.2026 Urlaub").
std::string InstanzZeile(const TInstanz& Instanz);
// A moment in German civil time: "Fr 18.12.2026 14:15".
std::string ZeitpunktText(TInstant Zeitpunkt);
// {"uid","sammlung","titel","beginn","ende","ganztaegig","ort","notiz","wiederholung"}:
// beginn and ende ISO 8601 with the German offset, for whole days the first
// and the last date; ort and notiz null when empty, wiederholung the RRULE
// text or null.
TJson InstanzJson(const TInstanz& Instanz);
