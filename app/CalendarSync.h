// The window's side of the sync with CalDAV servers and of the
// subscriptions (sync/): the menu's "Jetzt synchronisieren", "Konto
// hinzufügen …" (AccountDialog.h), "Abonnement hinzufügen …", "Konto oder
// Abonnement entfernen" and "Automatisch abgleichen" (every 5, 15, 30 or 60
// minutes, or only by hand; kept, 15 by default).
//
// When it runs: shortly after the window's first paint, at the chosen
// interval, a few seconds after a local change (DebounceMs after the last
// one: the window's own, or another program's seen on disk) and on "Jetzt
// synchronisieren". The accounts one after the other on a thread of their
// own (TSyncDienst), then the subscriptions when they are due (at start and
// daily); the window never waits on the network.
//
// Passwords come from the Secret Service; where there is none, or it has
// none for the account, the window asks once per session and keeps the
// password in memory only, saying so. A failed run tries again after 1, 2,
// 4 … minutes (at most the interval) and shows one notice that does not
// block the window, updated at each try instead of a box per try; conflicts
// (both versions kept) and items the server refused are told once, in a
// notice of their own.
#pragma once

#include "SyncSchedule.h"
#include "WindowPanel.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMessageBox;
class QTimer;
class QWidget;
class TAccountDialog;
class TAppointmentStore;
class TSessionPasswords;
class TSyncDienst;
struct TAboBericht;
struct TKonto;
struct TSyncBericht;
struct TUserDialogs;

class TCalendarSync : public QObject, public TWindowPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCalendarSync)

public:
    // How long after the last local change a sync starts.
    static inline int DebounceMs = 3000;
    // How long after the window's first paint the first sync starts.
    static inline int StartDelayMs = 1500;

    TCalendarSync(QWidget& Form, TAppointmentStore& Store, const TUserDialogs& Dialogs);
    ~TCalendarSync() override;


    // "Jetzt synchronisieren": every account and every subscription now
    // (asking again for a password declined before).
    void SyncNow();
    // "Konto hinzufügen …", "Abonnement hinzufügen …".
    TAccountDialog* AddAccount();
    void AddSubscription();
    // Removes an account (asking whether its collections stay) or a subscription.
    void RemoveAccount(const QString& Name);
    void RemoveSubscription(const QString& Name);

    [[nodiscard]] bool Running() const;
    // The menu's line of state: "Zuletzt abgeglichen: 14:32", "Abgleich läuft …", …
    [[nodiscard]] QString StateText() const;
    // Minutes between automatic runs; 0: only by hand.
    [[nodiscard]] int Minutes() const { return FSchedule.Minutes(); }
    void SetMinutes(int Minutes);
    // The notices shown (non-modal): "Abgleich" (failures), "Abgleichkonflikt"; nullptr when none is open.
    [[nodiscard]] QMessageBox* FailureNotice() const { return FFailureBox; }
    [[nodiscard]] QMessageBox* ConflictNotice() const { return FConflictBox; }
    // When the next automatic try after a failure comes; invalid when none is waiting.
    [[nodiscard]] QDateTime RetryAt() const { return FSchedule.RetryAt(); }

    void Keep(TKeptSettings& Kept) override;
    // Its entries in the window's menu.
    void AddCommands(TWindowMenu& Menu) override;

signals:
    // A run ended (all accounts and the subscriptions it took).
    void Finished(bool Ok);

private:
    struct TJob {
        bool Subscriptions = false;
        QString Konto; // the account's name
        std::set<std::string> Allowed; // its collections whose held-back deletions the user allowed
    };
    // Starts a run unless one runs (then once more after it).
    void Start(bool Explicit);
    void Next();
    void RunAccount(const TKonto& Konto, const QString& Passwort);
    void AccountDone(const std::vector<TSyncBericht>& Berichte);
    void SubscriptionsDone(const std::vector<TAboBericht>& Berichte);
    void Finish();
    // The store changed: what this window wrote goes to the servers soon.
    void LocalChange(bool Here);
    void ShowFailure();
    void ShowConflicts(const QStringList& Lines);
    void UpdateState();
    void Rearm();

    QWidget& FForm;
    TAppointmentStore& FStore;
    const TUserDialogs& FDialogs;
    TSyncDienst* FDienst = nullptr; // owned by this
    TSessionPasswords* FPasswords = nullptr; // owned by this
    QTimer* FInterval = nullptr;
    QTimer* FDebounce = nullptr;
    QTimer* FRetry = nullptr;
    QAction* FSyncNow = nullptr;
    QAction* FState = nullptr;
    QMenu* FRemoveMenu = nullptr;
    QActionGroup* FMinutesGroup = nullptr;
    // The run under way.
    std::vector<TJob> FJobs;
    QString FCurrent; // the account whose calendars are being synced
    bool FRunning = false;
    bool FExplicit = false;
    bool FAgain = false;
    bool FCatchingUp = false; // the window reads what the last run wrote, in bites
    bool FSkipped = false; // the last run skipped an account another program was syncing (its lock)
    QStringList FFailures; // of this run
    QStringList FConflicts; // of this run
    TSyncSchedule FSchedule; // when runs come
    std::uint64_t FSyncedGeneration = 0;
    std::set<std::string> FAllowed; // of the account under way: collections whose deletions the user allowed
    // Account and collection whose held-back deletions the user declined: not asked again until "Jetzt synchronisieren".
    std::set<std::pair<QString, std::string>> FKeptBack;
    QMessageBox* FFailureBox = nullptr;
    QMessageBox* FConflictBox = nullptr;
    bool FFailureClosed = false; // the user closed the notice of this streak of failures
};
