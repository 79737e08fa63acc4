/*
 * Asks for a feed's address and name and sets up the subscription without blocking the window.
 * Subscribe validates the input on the window's thread, then starts a worker that checks the feed,
 * picks a free name and creates the subscription. The worker touches no widget: it posts its
 * result to Done, which shows the message or calls FAdded and closes the dialog. FThread doubles
 * as the mark of a running attempt, and FStop lets the destructor call off the creation.
 */
#include "SubscriptionDialog.h"

#include "Abo.h"
#include "Konten.h"
#include "KontoPflege.h"
#include "TerminSpeicher.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

namespace {

class TSubscriptionDialog : public QDialog {
public:
    TSubscriptionDialog(const TSpeicherOrte& Orte, std::function<void(const TAbo&, const TAboBericht&)> Added, QWidget* Parent)
        : QDialog(Parent)
        , FOrte(Orte)
        , FAdded(std::move(Added))
        , FStop(std::make_shared<std::atomic<bool>>(false))
    {
        setObjectName(QStringLiteral("AbonnementHinzufuegen"));
        setWindowTitle(QStringLiteral("Abonnement hinzufügen"));
        auto* layout = new QVBoxLayout(this);
        auto* intro = new QLabel(QStringLiteral("Ein Kalender zum Abonnieren (https://… oder webcal://…), etwa die "
                                                "Schulferien eines Landes oder die Spiele eines Vereins. Seine Termine "
                                                "sind hier nur zu lesen und werden täglich neu geholt."),
            this);
        intro->setWordWrap(true);
        layout->addWidget(intro);
        auto* form = new QFormLayout;
        FAddress = new QLineEdit(this);
        FAddress->setObjectName(QStringLiteral("Aboadresse"));
        FAddress->setPlaceholderText(QStringLiteral("webcal://example.org/ferien.ics"));
        FName = new QLineEdit(this);
        FName->setObjectName(QStringLiteral("Aboname"));
        FName->setPlaceholderText(QStringLiteral("wie der Kalender sich nennt"));
        form->addRow(QStringLiteral("&Adresse:"), FAddress);
        form->addRow(QStringLiteral("&Name (frei lassen: wie der Kalender sich nennt):"), FName);
        layout->addLayout(form);
        FStatus = new QLabel(this);
        FStatus->setObjectName(QStringLiteral("AboStatus"));
        FStatus->setWordWrap(true);
        layout->addWidget(FStatus);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        FOk = new QPushButton(QStringLiteral("A&bonnieren"), this);
        FOk->setObjectName(QStringLiteral("Abonnieren"));
        FOk->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
        buttons->addWidget(FOk);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(FOk, &QPushButton::clicked, this, [this] { Subscribe(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        resize(520, 220);
    }
    ~TSubscriptionDialog() override
    {
        // The worker posts to this dialog, so it must have ended before the members go. The flag
        // is looked at only once, after the feed check; a check or creation already under way is
        // waited for.
        if (FThread) {
            *FStop = true;
            FThread->wait();
        }
    }
    TSubscriptionDialog(const TSubscriptionDialog&) = delete;
    TSubscriptionDialog& operator=(const TSubscriptionDialog&) = delete;

private:
    void Status(const QString& Text)
    {
        // The accessible name follows the text, so that assistive technology gets the same
        // message.
        FStatus->setText(Text);
        FStatus->setAccessibleName(Text);
    }
    void Subscribe()
    {
        // One attempt at a time: FThread stays set until the finished handler below clears it,
        // which also covers a second trigger while the button is disabled.
        if (FThread)
            return;
        QString meldung;
        const QUrl url = AboAdresse(FAddress->text().trimmed(), meldung);
        if (url.isEmpty()) {
            Status(meldung);
            FAddress->setFocus();
            return;
        }
        // An empty name is allowed and skips the name check; the worker then chooses one.
        const QString name = FName->text().trimmed();
        if (!name.isEmpty())
            if (const QString f = NamensFehler(name); !f.isEmpty()) {
                Status(f);
                FName->setFocus();
                return;
            }
        FOk->setEnabled(false);
        Status(QStringLiteral("Hole den Kalender von %1 …").arg(url.host()));
        // The worker gets copies of the input, the locations and the shared flag, so later typing
        // in the fields does not reach it.
        const std::shared_ptr<std::atomic<bool>> stop = FStop;
        FThread.reset(QThread::create([this, url, name, stop, orte = FOrte] {
            TAbo abo;
            abo.Adresse = url;
            TAboBericht bericht;
            QString m, hinweis, eigenerName;
            bool ok = AboPruefen(url, eigenerName, m);
            // A stop leaves ok true with nothing created, but the flag is set only in the
            // destructor, and Qt drops the queued Done together with the destroyed dialog.
            if (ok && !stop->load()) {
                TKonten konten;
                QString unread; // as the window reads the list everywhere: what could be read
                (void)KontenLesen(KontenPfad(), konten, unread);
                // The typed name comes first, then the feed's own name if NamensFehler accepts it,
                // else host and path, as in "example.org/ferien.ics".
                const QString basis = !name.isEmpty() ? name
                    : NamensFehler(eigenerName).isEmpty() ? eigenerName
                                                          : url.host() + url.path();
                abo.Name = basis;
                // Numbers only a name the user did not type: with "Ferien" and "Ferien (2)" taken,
                // n = 2 finds the second taken too and n = 3 gives "Ferien (3)". A typed name
                // skips the loop, so a duplicate of it ends in the message below.
                for (int n = 2; name.isEmpty() && konten.Abo(abo.Name); ++n)
                    abo.Name = basis + QStringLiteral(" (%1)").arg(n);
                if (konten.Abo(abo.Name)) {
                    ok = false;
                    m = QStringLiteral("Ein Abonnement „%1“ gibt es schon; bitte einen anderen Namen.").arg(abo.Name);
                } else {
                    // The worker opens a store of its own on the copied locations instead of
                    // sharing one with the window.
                    TTerminSpeicher speicher(orte);
                    speicher.Aktualisieren(false);
                    ok = AboAnlegen(konten, abo, speicher, bericht, m, hinweis);
                }
            }
            // Queued, so Done runs in the dialog's thread, where widgets may be touched.
            QMetaObject::invokeMethod(
                this, [this, ok, abo, bericht, m] { Done(ok, abo, bericht, m); }, Qt::QueuedConnection);
        }));
        // Done was posted before the thread finished and so runs first: a failure message is shown
        // before the button works again. finished is emitted shortly before the thread has really
        // ended, and destroying a running QThread aborts the program; hence wait before reset.
        connect(FThread.get(), &QThread::finished, this, [this] {
            FThread->wait();
            FThread.reset();
            FOk->setEnabled(true);
        });
        FThread->start();
    }
    void Done(bool Ok, const TAbo& Abo, const TAboBericht& Bericht, const QString& Meldung)
    {
        if (!Ok) {
            Status(Meldung);
            return;
        }
        // The caller hears of the subscription before the dialog closes; after a failure the
        // dialog stays open with the input for another try.
        FAdded(Abo, Bericht);
        accept();
    }

    TSpeicherOrte FOrte;
    std::function<void(const TAbo&, const TAboBericht&)> FAdded;
    QLineEdit* FAddress = nullptr;
    QLineEdit* FName = nullptr;
    QLabel* FStatus = nullptr;
    QPushButton* FOk = nullptr;
    std::unique_ptr<QThread> FThread;
    std::shared_ptr<std::atomic<bool>> FStop;
};

} // namespace

QDialog* NewSubscriptionDialog(
    const TSpeicherOrte& Orte, std::function<void(const TAbo&, const TAboBericht&)> Added, QWidget* Parent)
{
    return new TSubscriptionDialog(Orte, std::move(Added), Parent);
}
