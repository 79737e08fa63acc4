/*
 * Synchronises accounts and subscriptions one after another, on a timer, after local changes and
 * on demand. Start turns the accounts into a queue of jobs, and Next takes the first and hands it
 * to the service. The service's signals lead to AccountDone or SubscriptionsDone, which gather
 * failures and conflicts and call Next again, until the empty queue leads to Finish. FRunning lets
 * only one run exist at a time; requests meanwhile are noted in FAgain. FSyncedGeneration and
 * FCatchingUp keep the run's own writing from setting off another run.
 */
#include "CalendarSync.h"

#include "AccountDialog.h"
#include "AppointmentStore.h"
#include "KeptSettings.h"
#include "KeptState.h"
#include "KontoPflege.h"
#include "KontoSync.h"
#include "Passwort.h"
#include "SessionPasswords.h"
#include "SubscriptionDialog.h"
#include "UserDialogs.h"
#include "WindowMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr const char* MinutesKey = "Abgleich/Minuten";
// These are the menu's entries and also the only numbers accepted from the settings; 0 means no
// automatic sync.
constexpr int MinuteChoices[] = { 5, 15, 30, 60, 0 };

QString Hm(const QDateTime& Time)
{
    return Time.toString(QStringLiteral("HH:mm"));
}

QString MinutesText(int Minutes)
{
    // 0 and 60 have wordings of their own; 15 gives "Alle 15 Minuten".
    if (Minutes == 0)
        return QStringLiteral("Nur von Hand");
    if (Minutes == 60)
        return QStringLiteral("Jede Stunde");
    return QStringLiteral("Alle %1 Minuten").arg(Minutes);
}

TKonten ReadAccounts(QString* Meldung = nullptr)
{
    // Reads the file anew at each call, so changes by other programs count. A failure is told only
    // to a caller that passes Meldung; the others go on with whatever was read.
    TKonten konten;
    QString m;
    if (!KontenLesen(KontenPfad(), konten, m) && Meldung)
        *Meldung = m;
    return konten;
}

// A notice that does not block the window: made once, its text replaced while it is open.
QMessageBox* Notice(QWidget& Form, const QString& Name, const QString& Title, QMessageBox::Icon Icon)
{
    auto* box = new QMessageBox(Icon, Title, QString(), QMessageBox::Ok, &Form);
    box->setObjectName(Name);
    // The texts hold names and messages from outside; as plain text a < or & in them shows as
    // itself instead of being read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    // The box deletes itself when closed, so whoever keeps a pointer to it must clear that on
    // destroyed, as ShowFailure and ShowConflicts do.
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace

TCalendarSync::TCalendarSync(QWidget& Form, TAppointmentStore& Store, const TUserDialogs& Dialogs)
    : FForm(Form)
    , FStore(Store)
    , FDialogs(Dialogs)
    , FDienst(new TSyncDienst(this))
    , FPasswords(new TSessionPasswords(Dialogs, this))
    , FInterval(new QTimer(this))
    , FDebounce(new QTimer(this))
    , FRetry(new QTimer(this))
{
    // Debounce and retry fire once for each time they are set; FInterval repeats by itself.
    FDebounce->setSingleShot(true);
    FRetry->setSingleShot(true);
    // All three timers start a run that is not explicit: it stays silent when there is nothing to
    // sync and does not reopen a failure notice the user has closed.
    connect(FInterval, &QTimer::timeout, this, [this] { Start(false); });
    connect(FDebounce, &QTimer::timeout, this, [this] { Start(false); });
    connect(FRetry, &QTimer::timeout, this, [this] { Start(false); });
    connect(FDienst, &TSyncDienst::Fertig, this, &TCalendarSync::AccountDone);
    connect(FDienst, &TSyncDienst::AbosFertig, this, &TCalendarSync::SubscriptionsDone);
    // What a run wrote is read after it (Finish): no local change to send back.
    connect(&FStore, &TAppointmentStore::Changed, this, [this](TAppointmentStore::TSource Source) {
        if (Source != TAppointmentStore::TSource::Sync)
            LocalChange(Source == TAppointmentStore::TSource::Window);
    });

    FSyncNow = new QAction(QStringLiteral("Jetzt synchronisieren"), &Form);
    FSyncNow->setShortcut(QKeySequence(Qt::Key_F5));
    FSyncNow->setShortcutContext(Qt::WindowShortcut);
    Form.addAction(FSyncNow);
    connect(FSyncNow, &QAction::triggered, this, &TCalendarSync::SyncNow);
    // Never clickable: a menu line that only shows the state. Its text is also what StateText
    // returns.
    FState = new QAction(&Form);
    FState->setObjectName(QStringLiteral("AbgleichStand"));
    FState->setEnabled(false);
    FMinutesGroup = new QActionGroup(this);
    for (const int m : MinuteChoices) {
        QAction* a = FMinutesGroup->addAction(MinutesText(m));
        a->setCheckable(true);
        a->setData(m);
        a->setChecked(m == FSchedule.Minutes());
        // triggered comes from the user's choice only, not from setChecked, so SetMinutes can set
        // the ticks without being called again by them.
        connect(a, &QAction::triggered, this, [this, m] { SetMinutes(m); });
    }
    Rearm();
    UpdateState();
    // After the window's first paint: the first run must not delay it.
    QTimer::singleShot(StartDelayMs, this, [this] {
        if (FSchedule.Minutes() > 0)
            Start(false);
    });
}

TCalendarSync::~TCalendarSync()
{
    FDienst->Abbrechen();
}

void TCalendarSync::AddCommands(TWindowMenu& Menu)
{
    Menu.Add(TMenuPlace::Sync, FSyncNow);
    Menu.Add(TMenuPlace::Sync, FState);
    QMenu* every = Menu.SubMenu(TMenuPlace::Sync, QStringLiteral("Automatisch abgleichen"));
    every->setObjectName(QStringLiteral("AutomatischAbgleichen"));
    every->addActions(FMinutesGroup->actions());
    auto* account = new QAction(QStringLiteral("Konto hinzufügen …"), &Menu.Menu());
    Menu.Add(TMenuPlace::Sync, account);
    connect(account, &QAction::triggered, this, [this] { AddAccount(); });
    auto* subscription = new QAction(QStringLiteral("Abonnement hinzufügen …"), &Menu.Menu());
    Menu.Add(TMenuPlace::Sync, subscription);
    connect(subscription, &QAction::triggered, this, &TCalendarSync::AddSubscription);
    FRemoveMenu = Menu.SubMenu(TMenuPlace::Sync, QStringLiteral("Konto oder Abonnement entfernen"));
    FRemoveMenu->setObjectName(QStringLiteral("Entfernen"));
    // Filled when it opens: konten.ini may have changed (the command line).
    connect(FRemoveMenu, &QMenu::aboutToShow, this, [this] {
        // Drops the entries of the last opening, which would otherwise pile up.
        FRemoveMenu->clear();
        const TKonten konten = ReadAccounts();
        for (const TKonto& k : konten.Konten) {
            QAction* a = FRemoveMenu->addAction(QStringLiteral("Konto „%1“ …").arg(k.Name));
            // Greyed out during a run, as RemoveAccount and RemoveSubscription do nothing then.
            a->setEnabled(!FRunning);
            // The name is captured by value because konten is gone when the entry is chosen. The
            // accounts are then read again and looked up by that name.
            connect(a, &QAction::triggered, this, [this, name = k.Name] { RemoveAccount(name); });
        }
        for (const TAbo& b : konten.Abos) {
            QAction* a = FRemoveMenu->addAction(QStringLiteral("Abonnement „%1“").arg(b.Name));
            a->setEnabled(!FRunning);
            connect(a, &QAction::triggered, this, [this, name = b.Name] { RemoveSubscription(name); });
        }
        if (FRemoveMenu->isEmpty())
            FRemoveMenu->addAction(QStringLiteral("Keine Konten und keine Abonnements"))->setEnabled(false);
    });
}

void TCalendarSync::Keep(TKeptSettings& Kept)
{
    Kept.AddValue({ MinutesKey, [this] { return QString::number(FSchedule.Minutes()); },
        [](const QString& Value) {
            // Empty text would turn into 0, which is one of the choices, so it needs its own test.
            return std::find(std::begin(MinuteChoices), std::end(MinuteChoices), Value.toInt()) != std::end(MinuteChoices)
                && !Value.isEmpty();
        },
        [this](const QString& Value) { SetMinutes(Value.toInt()); } });
    // Tied to the user's choice, not to SetMinutes: restoring the kept value does not mark the
    // settings as changed.
    for (QAction* a : FMinutesGroup->actions())
        connect(a, &QAction::triggered, &Kept.State(), &TKeptState::Touch);
}

void TCalendarSync::SetMinutes(int Minutes)
{
    // The schedule comes first, since Rearm and UpdateState both read from it. The ticks are set
    // here as well because the call may come from the settings and not from the menu.
    FSchedule.SetMinutes(Minutes);
    for (QAction* a : FMinutesGroup->actions())
        a->setChecked(a->data().toInt() == Minutes);
    Rearm();
    UpdateState();
}

void TCalendarSync::Rearm()
{
    // start on a running timer begins the wait anew, so choosing an interval counts from now. No
    // interval means no automatic runs, and the timer stops.
    if (const auto ms = FSchedule.IntervalMs())
        FInterval->start(*ms);
    else
        FInterval->stop();
}

bool TCalendarSync::Running() const
{
    return FRunning;
}

QString TCalendarSync::StateText() const
{
    return FState->text();
}

void TCalendarSync::UpdateState()
{
    // The first case that holds wins, the most pressing first: after a success at 10:00 and a
    // failure with a retry due at 10:20, the line names 10:20 and not the older success.
    QString text;
    if (FRunning)
        text = QStringLiteral("Abgleich läuft …");
    else if (FSchedule.RetryAt().isValid())
        text = QStringLiteral("Abgleich fehlgeschlagen, nächster Versuch um %1").arg(Hm(FSchedule.RetryAt()));
    else if (FSkipped)
        text = QStringLiteral("Abgleich läuft schon in einem anderen Programm …");
    else if (FSchedule.LastOk().isValid())
        text = QStringLiteral("Zuletzt abgeglichen um %1").arg(Hm(FSchedule.LastOk()));
    else
        text = QStringLiteral("Noch nicht abgeglichen");
    FState->setText(text);
    FSyncNow->setEnabled(!FRunning);
}

void TCalendarSync::SyncNow()
{
    // Asking by hand reopens what was settled for automatic runs: passwords may be asked for
    // again, and so may deletions the user has turned down.
    FPasswords->AskAgain();
    FKeptBack.clear();
    Start(true);
}

void TCalendarSync::LocalChange(bool Here)
{
    // With syncing by hand only, changes wait for "Jetzt synchronisieren".
    if (FSchedule.Minutes() == 0)
        return;
    if (FRunning) {
        // The window's own change goes at the next run; one seen on disk
        // now is most likely the run's own writing.
        FAgain = FAgain || Here;
        return;
    }
    // A signal from disk that brings nothing beyond what the last run left behind needs no run.
    if (!Here && FStore.Speicher().Generation() == FSyncedGeneration)
        return;
    // What the last run wrote, read in bites after it: no change to send back.
    if (!Here && FCatchingUp) {
        // As long as files are still being read in bites, each new generation is counted as the
        // run's own. Once all are read, the next change on disk counts as a local one.
        FCatchingUp = !FStore.Speicher().AllesGelesen();
        FSyncedGeneration = FStore.Speicher().Generation();
        return;
    }
    // Subscriptions are only read, so without an account there is nowhere to send a change.
    if (ReadAccounts().Konten.empty())
        return;
    // Each further change starts the wait again, so a burst of edits leads to one run, DebounceMs
    // after the last of them.
    FDebounce->start(DebounceMs);
}

void TCalendarSync::Start(bool Explicit)
{
    // The request is not lost: Finish sees FAgain and starts another run. An explicit request
    // makes that one explicit too.
    if (FRunning) {
        FAgain = true;
        FExplicit = FExplicit || Explicit;
        return;
    }
    // This run covers what the waiting timers were set for; left alone, they would start a
    // needless second one.
    FDebounce->stop();
    FRetry->stop();
    QString damaged;
    const TKonten konten = ReadAccounts(&damaged);
    FJobs.clear();
    for (const TKonto& k : konten.Konten)
        FJobs.push_back({ false, k.Name, {} });
    // The schedule is told whether the user asked, as that can decide whether the subscriptions
    // are due. They all share one job at the end of the queue, after the accounts.
    const bool subscriptionsDue = FSchedule.SubscriptionsDue(Explicit);
    if (!konten.Abos.empty() && subscriptionsDue)
        FJobs.push_back({ true, {}, {} });
    // Nothing has been marked as running yet, so this way out needs no Finish and emits no
    // Finished. Only a user who asked gets an answer, and a damaged file is named before the
    // advice to add an account.
    if (FJobs.empty()) {
        if (Explicit && FDialogs.ShowMessage)
            FDialogs.ShowMessage(damaged.isEmpty()
                    ? QStringLiteral("Es gibt noch kein Konto und kein Abonnement zum Abgleichen: „Konto hinzufügen …“ "
                                     "oder „Abonnement hinzufügen …“ im Menü.")
                    : damaged);
        return;
    }
    FRunning = true;
    FExplicit = Explicit;
    FAgain = false;
    FSkipped = false;
    FFailures.clear();
    FConflicts.clear();
    // The accounts that could be read still sync, but the run counts as failed, so the user learns
    // of the damage.
    if (!damaged.isEmpty())
        FFailures << damaged;
    UpdateState();
    Next();
}

void TCalendarSync::Next()
{
    if (FJobs.empty()) {
        Finish();
        return;
    }
    // Copied, because the erase on the next line destroys the element in the queue.
    const TJob job = FJobs.front();
    FJobs.erase(FJobs.begin());
    // Read again for each job: a run can last a while, and accounts may have been changed or
    // removed since Start.
    const TKonten konten = ReadAccounts();
    if (job.Subscriptions) {
        // False is taken to mean that no finishing signal will come, so the chain has to go on
        // from here or the run would never end.
        if (!FDienst->AbosStarten(konten.Abos, FStore.Orte()))
            Next();
        return;
    }
    const TKonto* k = konten.Konto(job.Konto);
    if (k == nullptr) { // removed meanwhile
        Next();
        return;
    }
    // k points into the local konten, while the password may arrive only after the user has typed
    // it; the callback therefore gets a copy.
    const TKonto konto = *k;
    FAllowed = job.Allowed;
    // An account without a password is passed over, and the queue goes on with the next one.
    FPasswords->Password(konto, [this, konto](const std::optional<QString>& Passwort) {
        if (Passwort)
            RunAccount(konto, *Passwort);
        else
            Next();
    });
}

void TCalendarSync::RunAccount(const TKonto& Konto, const QString& Passwort)
{
    // The reports name only the collection; AccountDone takes the account from here.
    FCurrent = Konto.Name;
    std::vector<TSyncAuftrag> auftraege = KontoAuftraege(Konto);
    // Deleting past the guards is allowed for each collection singly, and only for those the user
    // agreed to in AccountDone; in a first pass FAllowed is empty.
    for (TSyncAuftrag& a : auftraege)
        a.LoeschenErlaubt = FAllowed.count(a.Sammlung) > 0;
    if (!FDienst->Starten(KontoZugang(Konto, Passwort), FStore.Orte(), auftraege))
        Next();
}

void TCalendarSync::AccountDone(const std::vector<TSyncBericht>& Berichte)
{
    // Suppose x and y are both held back and the user agrees for x only. Then x lands here and y
    // in FKeptBack, and the account runs once more with x allowed. In that pass y is held back
    // again, but it is not asked about, and its failure lines are not added twice.
    std::set<std::string> allowed; // collections run again, allowed to delete
    for (const TSyncBericht& b : Berichte) {
        const QString where = QStringLiteral("Konto „%1“, Sammlung „%2“: ").arg(FCurrent, QString::fromStdString(b.Sammlung));
        if (b.Uebersprungen) {
            // Another program (a command line, a second window) syncs the account now: no failure, it follows later.
            FSkipped = true;
            continue;
        }
        if (b.SchonGemeldet)
            continue; // the calendar deleted on the server: told once with what to do, not at every run

        if (b.Abgewiesen) {
            // The password is wrong: asked for again at the next "Jetzt synchronisieren".
            FPasswords->Refused(FCurrent);
        }
        // The guards held the collection back: the user decides; no, or not asked, is a failure of the run.
        if (!b.Frage.empty() && FDialogs.AskSyncDeletion && FAllowed.count(b.Sammlung) == 0
            && FKeptBack.count({ FCurrent, b.Sammlung }) == 0) {
            // Reached at most once for an account's collection until SyncNow clears FKeptBack, so
            // automatic runs do not repeat a question already answered with no.
            QStringList why;
            for (const std::string& m : b.Meldungen)
                why << QString::fromStdString(m);
            if (FDialogs.AskSyncDeletion(QString::fromStdString(b.Frage), where + why.join(u'\n'))) {
                // Skips the failure lines below, since the messages belong to a pass that is about
                // to be repeated.
                allowed.insert(b.Sammlung);
                continue;
            }
            FKeptBack.insert({ FCurrent, b.Sammlung });
        }
        if (!b.Ok)
            for (const std::string& m : b.Meldungen)
                if (const QString line = where + QString::fromStdString(m); !FFailures.contains(line))
                    FFailures << line; // once, also when the account runs again for an allowed collection
        // A failed report without a message must still leave a line, because Finish judges the run
        // by FFailures alone.
        if (!b.Ok && b.Meldungen.empty())
            FFailures << where + QStringLiteral("nicht abgeschlossen");
        if (const QString line = where + QStringLiteral("Wenn das gewollt ist: „Jetzt synchronisieren“ und die Frage "
                                                         "„%1“ mit „Löschen“ beantworten.")
                                     .arg(QString::fromStdString(b.Frage));
            !b.Frage.empty() && !FFailures.contains(line))
            FFailures << line;
        // Conflicts and refused items are shown to the user but do not make the run a failure.
        for (const std::string& c : b.Konflikte)
            FConflicts << QString::fromStdString(c);
        for (const std::string& r : b.Abgelehnt)
            FConflicts << QString::fromStdString(r);
    }
    // Put at the front, so the account is finished before the next one begins. The whole account
    // runs again, not just the allowed collections.
    if (!allowed.empty())
        FJobs.insert(FJobs.begin(), TJob { false, FCurrent, allowed });
    Next();
}

void TCalendarSync::SubscriptionsDone(const std::vector<TAboBericht>& Berichte)
{
    bool allOk = true;
    for (const TAboBericht& b : Berichte) {
        allOk = allOk && b.Ok;
        for (const std::string& m : b.Meldungen)
            FFailures << QStringLiteral("Abonnement „%1“: ").arg(QString::fromStdString(b.Sammlung))
                    + QString::fromStdString(m);
    }
    // One failed subscription leaves them all marked as not fetched, so the schedule does not
    // count this attempt.
    if (allOk)
        FSchedule.SubscriptionsFetched();
    Next();
}

void TCalendarSync::Finish()
{
    FRunning = false;
    FCurrent.clear();
    // What the run wrote shows now; it is no local change to send back.
    FStore.Look(false, TAppointmentStore::TSource::Sync);
    // Taken after the look, so that it includes what the run wrote. If files are still unread,
    // FCatchingUp makes LocalChange move it along with the later bites.
    FSyncedGeneration = FStore.Speicher().Generation();
    FCatchingUp = !FStore.Speicher().AllesGelesen();
    const bool ok = FFailures.isEmpty();
    // Must come before ShowFailure and UpdateState, which both show the time of the next attempt
    // that the schedule works out here.
    if (const auto retry = FSchedule.RunEnded(ok, FSkipped))
        FRetry->start(*retry);
    if (ok) {
        // A run that went through ends the streak: an open notice is closed, and the next failure
        // may show one again.
        FFailureClosed = false;
        if (FFailureBox)
            FFailureBox->close();
    } else {
        ShowFailure();
    }
    if (!FConflicts.isEmpty())
        ShowConflicts(FConflicts);
    UpdateState();
    emit Finished(ok);
    if (FAgain) {
        // Remembered first, since Start overwrites FExplicit. A request by the user runs at once;
        // a change made during the run waits out the usual delay, as more may follow.
        const bool explicitAgain = FExplicit;
        FAgain = false;
        if (explicitAgain)
            Start(true);
        else
            FDebounce->start(DebounceMs);
    }
}

void TCalendarSync::ShowFailure()
{
    const QString text = QStringLiteral("Der Abgleich ist fehlgeschlagen:\n") + FFailures.join(u'\n')
        + (FSchedule.Minutes() > 0 ? QStringLiteral("\n\nNächster Versuch um %1; Änderungen hier bleiben erhalten und gehen "
                                         "beim nächsten Abgleich mit.")
                              .arg(Hm(FSchedule.RetryAt()))
                        : QStringLiteral("\n\nÄnderungen hier bleiben erhalten und gehen beim nächsten Abgleich mit."));
    // An open notice is brought up to date in place, so repeated failures do not stack boxes.
    if (FFailureBox) {
        FFailureBox->setText(text);
        return;
    }
    // One notice for a streak of failures: closed by the user, it comes
    // again only after a run went through.
    if (FFailureClosed && !FExplicit)
        return;
    FFailureBox = Notice(FForm, QStringLiteral("Abgleich"), QStringLiteral("Abgleich fehlgeschlagen"), QMessageBox::Warning);
    FFailureBox->setText(text);
    // Runs when the box is gone, whoever closed it. Failed runs still on the count mean that it
    // was closed in the middle of a streak, and automatic runs then keep quiet until one succeeds.
    connect(FFailureBox, &QObject::destroyed, this, [this] {
        FFailureBox = nullptr;
        FFailureClosed = FSchedule.FailedRuns() > 0;
    });
    FFailureBox->show();
}

void TCalendarSync::ShowConflicts(const QStringList& Lines)
{
    QString lines;
    for (const QString& line : Lines)
        lines += QStringLiteral("\n• ") + line;
    if (FConflictBox) {
        // Added to the text, not replacing it as in ShowFailure: each conflict is reported once,
        // so lines from an earlier run must stay until the user has closed the box. Two lines and
        // then one more make three under the same heading.
        FConflictBox->setText(FConflictBox->text() + lines);
        return;
    }
    const QString text = QStringLiteral("Beim Abgleich ging nichts verloren; bitte sehen Sie nach:") + lines;
    FConflictBox = Notice(FForm, QStringLiteral("Abgleichkonflikt"), QStringLiteral("Abgleich: bitte nachsehen"),
        QMessageBox::Information);
    FConflictBox->setText(text);
    connect(FConflictBox, &QObject::destroyed, this, [this] { FConflictBox = nullptr; });
    FConflictBox->show();
}

TAccountDialog* TCalendarSync::AddAccount()
{
    // Only one such dialog at a time; a second call brings the open one forward and returns it.
    if (auto* open = FForm.findChild<TAccountDialog*>()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new TAccountDialog(
        FStore.Speicher(),
        [this](const TKonto& Konto, const QString& Passwort) {
            // Handed over before Start, because the run asks FPasswords for it as soon as the
            // account's turn comes. Saving it in the keyring answers through its own callback, and
            // the run does not wait for that.
            FPasswords->Given(Konto.Name, Passwort);
            PasswortSpeichernDann(Konto.Name, Passwort, this, [this, name = Konto.Name](const TPasswortAntwort& A) {
                if (!A.Ok && FDialogs.ShowMessage)
                    FDialogs.ShowMessage(QStringLiteral("Das Konto „%1“ ist angelegt. Das Passwort liegt nicht im "
                                                        "Schlüsselbund (%2); es bleibt nur bis zum Ende dieser Sitzung "
                                                        "im Speicher, danach fragt Kalender einmal danach.")
                                             .arg(name, A.Meldung));
            });
            FStore.Look(false);
            // Explicit, as the user is waiting for a result. If a run is under way, Start only
            // notes the request and the new account follows after it.
            Start(true);
        },
        &FForm);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

void TCalendarSync::AddSubscription()
{
    QDialog* dialog = NewSubscriptionDialog(FStore.Orte(),
        [this](const TAbo& Abo, const TAboBericht& Bericht) {
            FSchedule.SubscriptionsAgain(); // the others at the next run too
            // The dialog hands over a finished report with the number of appointments, so they
            // only need to be shown; no run is started here.
            FStore.Look(false);
            if (FDialogs.ShowMessage)
                FDialogs.ShowMessage(QStringLiteral("Abonnement „%1“: %2 in der Sammlung „%3“, nur zu lesen.")
                                         .arg(Abo.Name,
                                             Bericht.Neu == 1 ? QStringLiteral("1 Termin")
                                                              : QStringLiteral("%1 Termine").arg(Bericht.Neu),
                                             QString::fromStdString(Abo.Ordner)));
        },
        &FForm);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}

void TCalendarSync::RemoveAccount(const QString& Name)
{
    // A running sync may be working on this very account. Without a way to ask about the local
    // copies nothing is removed either.
    if (FRunning || !FDialogs.AskLocalCopies)
        return;
    const TUserDialogs::TLocalCopies answer = FDialogs.AskLocalCopies(Name);
    if (answer == TUserDialogs::TLocalCopies::Cancel)
        return;
    // Read after the answer, since the file may have changed while the question was open.
    TKonten konten = ReadAccounts();
    TKonto removed;
    QString meldung, hinweis;
    const bool ok = KontoEntfernen(konten, Name, answer == TUserDialogs::TLocalCopies::DeleteLocal,
        FStore.Speicher(), removed, meldung, hinweis);
    // A filled name shows that the account was taken out, even if a later step failed; its
    // password is then no longer needed in this session.
    if (!removed.Name.isEmpty())
        FPasswords->Forget(Name);
    FStore.Look(false);
    FSyncedGeneration = FStore.Speicher().Generation();
    // Success without a hint stays silent. Where only one of the two texts is filled, trimmed()
    // removes the line break left over beside it.
    if ((!ok || !hinweis.isEmpty()) && FDialogs.ShowMessage)
        FDialogs.ShowMessage((hinweis + u'\n' + meldung).trimmed());
}

void TCalendarSync::RemoveSubscription(const QString& Name)
{
    // Not during a run, for the same reason as with an account, but without a question about local
    // copies.
    if (FRunning)
        return;
    TKonten konten = ReadAccounts();
    TAbo removed;
    QString meldung, hinweis;
    const bool ok = AboEntfernen(konten, Name, FStore.Speicher(), removed, meldung, hinweis);
    FStore.Look(false);
    FSyncedGeneration = FStore.Speicher().Generation();
    if ((!ok || !hinweis.isEmpty()) && FDialogs.ShowMessage)
        FDialogs.ShowMessage((hinweis + u'\n' + meldung).trimmed());
}
