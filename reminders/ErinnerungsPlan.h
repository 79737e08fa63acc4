// The schedule of the appointments' reminders: the alarms due over the next
// Horizont, read from the store, and ONE timer for the nearest. It wakes at
// the nearest alarm and at least once every LaengsteRuhe (to see a suspend the
// clock did not report, and files changed by other programs), never more
// often while nothing is due. At each wake it compares the wall clock with
// the monotonic clock: a jump (a suspend, a clock set) and a new generation of
// the store rebuild the schedule; reminders passed over by a jump come at once.
// The store is asked at each wake to look at its folders, and every
// GruendlichAlle at every file, so that writes of other programs (the command
// line, a sync) are seen within a minute; where another part looks at the
// store's folders and says when it changed (the window), it is asked through
// that part (SetzeNachsehen) and calls Pruefen at once.
//
// Each reminder is shown once: through the desktop's notification service,
// or, where there is none, through the window's own box (SetzeFensterAnzeige).
// Where neither is there it waits and is tried again at each wake; it counts
// as shown only once it was shown (TErinnerungsStand, also across restarts).
// Reminders found due more than VerspaetetAb late (missed while nothing ran,
// or during a suspend) come together in one message, when there are several.
// So does a reminder whose time had already passed when its appointment was
// written, while the appointment is still ahead (NachtragHoechstens).
//
// Reads appointments only through the store (TTerminSpeicher), on the thread
// that owns the store.
#pragma once

#include "DesktopBenachrichtigung.h"
#include "ErinnerungsStand.h"
#include "ErinnerungsUhr.h"
#include "TerminSpeicher.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class TErinnerungsPlan final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(TErinnerungsPlan)
public:
    static constexpr std::chrono::hours Horizont { 48 }; // the span of alarms held ahead
    static constexpr std::chrono::seconds LaengsteRuhe { 60 }; // longest sleep between two wakes
    static constexpr std::chrono::minutes SpaeterUm { 10 }; // "In 10 Minuten erinnern"
    static constexpr std::chrono::minutes VerspaetetAb { 2 }; // later than this: missed
    static constexpr std::chrono::seconds SprungAb { 2 }; // wall and monotonic clocks apart by more: a jump
    static constexpr std::chrono::days RueckblickHoechstens { 14 }; // missed reminders looked for at most this far back
    // A reminder whose time had passed when its appointment was written (or
    // first read) comes at once if the appointment is still ahead and the time
    // at most this long ago.
    static constexpr std::chrono::days NachtragHoechstens { 1 };
    static constexpr std::chrono::milliseconds KuerzesteRuhe { 20 }; // never a busy loop
    static constexpr std::chrono::minutes GruendlichAlle { 10 }; // every file of the store looked at

    // Uhr and Speicher must outlive the plan. StandDatei: StandardStandDatei() for the user.
    TErinnerungsPlan(TTerminSpeicher& Speicher, TErinnerungsUhr& Uhr, QString StandDatei, QObject* Parent = nullptr);
    ~TErinnerungsPlan() override; // writes the state

    // The window's own box for a reminder, when no notification service
    // shows it; non-modal. Its buttons call SpaeterErinnern and show Tag.
    using TFensterAnzeige = std::function<void(const TErinnerungsMeldung&)>;
    void SetzeFensterAnzeige(TFensterAnzeige Anzeige);

    // Reads the state, shows the missed reminders, plans the next.
    void Starten();
    // Looks now: whoever sees the store change calls it; the clock's
    // Gestellt and the timer call it.
    void Pruefen();
    // How the plan has the store look at its folders at each wake
    // (Gruendlich: every file); by default it asks the store itself.
    using TNachsehen = std::function<void(bool Gruendlich)>;
    void SetzeNachsehen(TNachsehen Nachsehen);
    // The buttons of the window's box: "In 10 Minuten erinnern" shows
    // Meldung again SpaeterUm from now (also after a restart); "Anzeigen"
    // raises TagAnzeigen with its day, as the notification's action does.
    void SpaeterErinnern(const TErinnerungsMeldung& Meldung);
    void Anzeigen(const TErinnerungsMeldung& Meldung);

    // The next reminder the plan waits for (an alarm or a put-off reminder).
    [[nodiscard]] std::optional<TInstant> Naechste() const;
    // Wakes so far (timer, clock, calls of Pruefen), and the current sleep.
    [[nodiscard]] int Weckungen() const { return FWeckungen; }
    [[nodiscard]] std::chrono::milliseconds Wartezeit() const;
    // The last problem with the state file (German), empty when none.
    [[nodiscard]] const QString& StandMeldung() const { return FStandMeldung; }

signals:
    // "Anzeigen": the window shows this day.
    void TagAnzeigen(const QDate& Tag);

private:
    void Planen(TInstant Jetzt);
    void Zustellen(TErinnerungsMeldung Meldung);
    void Zugestellt(std::size_t Nr, std::optional<quint32> Id);
    void Aktion(quint32 Id, const QString& Schluessel);
    [[nodiscard]] bool Behandelt(const TErinnerungsSchluessel& Schluessel) const;
    void Wecken(std::chrono::system_clock::time_point Wand);
    void Speichern();

    TTerminSpeicher& FSpeicher;
    TErinnerungsUhr& FUhr;
    QString FStandDatei;
    QString FStandMeldung;
    TErinnerungsStand FStand;
    TDesktopBenachrichtigung* FDesktop;
    QTimer* FWecker;
    TNachsehen FNachsehen;
    TFensterAnzeige FFenster;

    std::vector<TFaelligeErinnerung> FPlan; // the alarms of FHorizont, by time
    TSpanne FHorizont {};
    std::uint64_t FGeneration = 0;
    bool FGeplant = false;
    bool FGestartet = false;

    std::map<std::size_t, TErinnerungsMeldung> FUnterwegs; // handed to the service, no answer yet
    std::size_t FNaechsteNr = 0;
    std::vector<TErinnerungsMeldung> FAusstehend; // neither a service nor a window took it
    std::map<quint32, TErinnerungsMeldung> FOffen; // shown by the service, by its id

    std::chrono::system_clock::time_point FLetzteWand {};
    std::chrono::steady_clock::time_point FLetzteMono {};
    bool FGewacht = false;
    std::optional<std::chrono::steady_clock::time_point> FGruendlichZuletzt;
    int FWeckungen = 0;
};
