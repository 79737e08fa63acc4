// What the reminders remember across restarts, in a small state file of
// their own: $XDG_STATE_HOME/kalender/erinnerungen.json (by default
// ~/.local/state/kalender/erinnerungen.json).
//
// Not in the appointment's file: a shown reminder is this desktop's state,
// not the appointment's. Writing it into the .ics would change the file's
// version at every reminder, so a sync would upload every appointment after
// each reminder and race with the editor, khal or a server writing the same
// file; a subscribed or read-only collection, and a file Kalender does not
// rewrite, could never be acknowledged. The state file can be lost without
// losing an appointment: then nothing counts as missed and the coming
// reminders come as usual.
#pragma once

#include "ErinnerungsMeldung.h"

#include <QString>
#include <optional>
#include <set>
#include <vector>

// A reminder put off with "In 10 Minuten erinnern".
struct TVerschobeneErinnerung {
    TErinnerungsMeldung Meldung;
    TInstant Wieder {};
    friend bool operator==(const TVerschobeneErinnerung&, const TVerschobeneErinnerung&) = default;
};

struct TErinnerungsStand {
    // Every reminder due before this instant was handled (shown, or found
    // missed); at a start the ones after it that are due are the missed ones.
    // nullopt: no state yet (first start), nothing counts as missed.
    std::optional<TInstant> GeprueftBis;
    // Reminders shown (or dismissed), kept AufbewahrenTage before GeprueftBis
    // so that a clock set back does not bring them again.
    std::set<TErinnerungsSchluessel> Gezeigt;
    std::vector<TVerschobeneErinnerung> Verschoben;
    friend bool operator==(const TErinnerungsStand&, const TErinnerungsStand&) = default;
};
inline constexpr int AufbewahrenTage = 14;

// $XDG_STATE_HOME/kalender/erinnerungen.json ($HOME/.local/state when unset).
[[nodiscard]] QString StandardStandDatei();

// Reads the file. A missing file gives an empty state and true. A file that
// cannot be read is kept beside it as "<name>.defekt"; then Stand is empty,
// Meldung says so in German, and the result is false.
bool StandLesen(const QString& Datei, TErinnerungsStand& Stand, QString& Meldung);
// Writes the file whole (beside, then renamed: QSaveFile), its folder made
// when missing; false with a German Meldung when it cannot be written.
bool StandSchreiben(const QString& Datei, const TErinnerungsStand& Stand, QString& Meldung);
// Drops shown reminders older than AufbewahrenTage before GeprueftBis.
void StandKuerzen(TErinnerungsStand& Stand);
