/*
 * Leads the user from server address and password to a stored calendar account. Search checks the
 * input and runs the discovery on a worker thread, which posts its result to Found on the window's
 * thread; Found fills the list, and Add turns the checked rows into an account. FThread is set
 * exactly while a search is under way, and FStop is the flag by which the destructor asks the
 * worker to end. Add takes address, user and certificate pin from the FFound members recorded at
 * the search, not from the input fields.
 */
#include "AccountDialog.h"

#include "DavKlient.h"
#include "KontoPflege.h"
#include "TerminSpeicher.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// "3b:0f:…" in groups of two, as a browser shows a fingerprint.
QString Grouped(const QByteArray& Hex)
{
    QString s;
    // Takes two hex digits at a time and puts a colon before each pair but the first: "3b0f"
    // becomes "3B:0F".
    for (int i = 0; i < Hex.size(); i += 2)
        s += (s.isEmpty() ? QString() : QStringLiteral(":")) + QString::fromLatin1(Hex.mid(i, 2)).toUpper();
    return s;
}

// A dot of 12 pixels in the middle of a transparent 16 by 16 icon; a calendar without a colour
// gets the blue one.
QIcon Swatch(const QString& Colour)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Colour.isEmpty() ? QStringLiteral("#3a7bd5") : Colour));
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

} // namespace

TAccountDialog::TAccountDialog(
    TTerminSpeicher& Speicher, std::function<void(const TKonto&, const QString&)> Added, QWidget* Parent)
    : QDialog(Parent)
    , FSpeicher(Speicher)
    , FAdded(std::move(Added))
    , FStop(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("KontoHinzufuegen"));
    setWindowTitle(QStringLiteral("Konto hinzufügen"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Ein Kalenderkonto mit CalDAV (Nextcloud, mailbox.org, Posteo, GMX, web.de, "
                                            "Synology, Radicale …). Die Adresse des Anbieters genügt."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    FAddress = new QLineEdit(this);
    FAddress->setObjectName(QStringLiteral("Serveradresse"));
    FAddress->setPlaceholderText(QStringLiteral("https://cloud.example.org"));
    FUser = new QLineEdit(this);
    FUser->setObjectName(QStringLiteral("Benutzername"));
    FPassword = new QLineEdit(this);
    FPassword->setObjectName(QStringLiteral("Passwort"));
    FPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&Serveradresse:"), FAddress);
    form->addRow(QStringLiteral("&Benutzername:"), FUser);
    form->addRow(QStringLiteral("&Passwort oder App-Passwort:"), FPassword);
    layout->addLayout(form);

    FHttp = new QCheckBox(QStringLiteral("Unverschlüsselt verbinden (http://): Passwort und Termine gehen lesbar durchs Netz"), this);
    FHttp->setObjectName(QStringLiteral("HttpBestaetigen"));
    FHttp->hide();
    layout->addWidget(FHttp);
    FTrust = new QCheckBox(this);
    FTrust->setObjectName(QStringLiteral("ZertifikatVertrauen"));
    FTrust->hide();
    layout->addWidget(FTrust);

    auto* searchRow = new QHBoxLayout;
    FSearch = new QPushButton(QStringLiteral("&Kalender suchen"), this);
    FSearch->setObjectName(QStringLiteral("KalenderSuchen"));
    // As the default button it answers Return in the input fields. Found hands the default to FAdd
    // once there is something to add.
    FSearch->setAutoDefault(true);
    FSearch->setDefault(true);
    searchRow->addWidget(FSearch);
    searchRow->addStretch();
    layout->addLayout(searchRow);
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("KontoStatus"));
    FStatus->setWordWrap(true);
    FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FStatus);

    FCalendarsLabel = new QLabel(QStringLiteral("Ab&zugleichende Kalender:"), this);
    FCalendars = new QListWidget(this);
    FCalendars->setObjectName(QStringLiteral("GefundeneKalender"));
    FCalendars->setAccessibleName(QStringLiteral("Gefundene Kalender"));
    FCalendarsLabel->setBuddy(FCalendars);
    layout->addWidget(FCalendarsLabel);
    layout->addWidget(FCalendars, 1);
    auto* nameForm = new QFormLayout;
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("Kontoname"));
    nameForm->addRow(QStringLiteral("&Name des Kontos:"), FName);
    layout->addLayout(nameForm);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    FAdd = new QPushButton(QStringLiteral("&Hinzufügen"), this);
    FAdd->setObjectName(QStringLiteral("KontoAnlegen"));
    FAdd->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    buttons->addWidget(FAdd);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Nothing can be picked or named before a search has found calendars; Found enables these
    // three.
    for (QWidget* w : std::initializer_list<QWidget*> { FCalendarsLabel, FCalendars, FName })
        w->setEnabled(false);

    connect(FSearch, &QPushButton::clicked, this, &TAccountDialog::Search);
    connect(FAdd, &QPushButton::clicked, this, &TAccountDialog::Add);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FCalendars, &QListWidget::itemChanged, this, [this] {
        // Counts afresh over all rows, since the signal tells of one item only: unchecking one of
        // two leaves the button enabled, unchecking the second disables it.
        bool any = false;
        for (int i = 0; i < FCalendars->count(); ++i)
            any = any || FCalendars->item(i)->checkState() == Qt::Checked;
        FAdd->setEnabled(any);
    });
    // A new address or user: what was found belongs to the old one.
    for (QLineEdit* e : { FAddress, FUser })
        connect(e, &QLineEdit::textEdited, this, [this] {
            // FFound and the list are emptied together because Add pairs them by row number.
            // Emptying the list sends no itemChanged, so the button has to be disabled by hand.
            FFound.clear();
            FCalendars->clear();
            FAdd->setEnabled(false);
            FAdd->setDefault(false);
            FSearch->setDefault(true);
        });
    resize(560, 520);
}

TAccountDialog::~TAccountDialog()
{
    // The worker's code uses this object to post its result, so the dialog must not go before the
    // thread has ended. The flag is raised first to keep the wait short.
    if (FThread) {
        *FStop = true;
        FThread->wait();
    }
}

bool TAccountDialog::Searching() const
{
    return FThread != nullptr;
}

void TAccountDialog::SetStatus(const QString& Text)
{
    // The accessible name follows the text, so that a screen reader gets the current message.
    FStatus->setText(Text);
    FStatus->setAccessibleName(Text);
}

void TAccountDialog::Search()
{
    // One search at a time: a second one would replace the QThread object of the first while it
    // still runs.
    if (FThread)
        return;
    QString meldung;
    const QUrl probe = KontoAdresse(FAddress->text(), true, meldung);
    if (probe.isEmpty()) {
        // The message comes as a phrase without capital or full stop; it is made a sentence here.
        SetStatus(meldung[0].toUpper() + meldung.mid(1) + u'.');
        FAddress->setFocus();
        return;
    }
    const bool plain = HttpZuAnderemRechner(probe);
    FHttp->setVisible(plain);
    if (plain && !FHttp->isChecked()) {
        SetStatus(QStringLiteral("Die Adresse ist unverschlüsselt (http://). Mit https:// ist sie sicher; sonst bitte "
                                 "„Unverschlüsselt verbinden“ bestätigen."));
        FHttp->setFocus();
        return;
    }
    TZugang z;
    z.Adresse = probe;
    z.Benutzer = FUser->text().trimmed();
    z.Passwort = FPassword->text();
    // Past the check above, plain can only be true with the box checked, so this records the
    // user's consent.
    z.HttpErlaubt = plain;
    // A pin goes along only when the box has been offered and checked; otherwise the fingerprint
    // stays unset.
    if (FTrust->isVisible() && FTrust->isChecked())
        z.Fingerabdruck = FFingerprint;
    FFound.clear();
    FCalendars->clear();
    FAdd->setEnabled(false);
    FSearch->setEnabled(false);
    SetStatus(QStringLiteral("Suche die Kalender bei %1 …").arg(probe.host()));
    *FStop = false;
    // The worker holds its own share of the flag and a copy of z, so it reads no input field and
    // no member of the dialog while it searches.
    const std::shared_ptr<std::atomic<bool>> stop = FStop;
    FThread.reset(QThread::create([this, z, stop] {
        TDavKlient klient(z);
        klient.AbbruchSetzen(stop.get());
        TKontoInfo info;
        QString m;
        QByteArray zertifikat;
        const bool ok = KontoEntdecken(klient, info, m);
        // The discovery reports only a message, so a further request is made to learn the
        // certificate, which Found then offers to trust. After a stop it is left out, as the
        // destructor is waiting.
        if (!ok && !stop->load())
            zertifikat = klient.Anfrage("OPTIONS", z.Adresse).Zertifikat;
        // Widgets may be touched only on the window's thread, so the result is queued there. It is
        // captured by value because klient and info end with the worker.
        QMetaObject::invokeMethod(
            this, [this, ok, kalender = info.Kalender, m, zertifikat] { Found(ok, kalender, m, zertifikat); },
            Qt::QueuedConnection);
    }));
    // Recorded before the thread starts, so that Found and Add see the values this search was made
    // with.
    FFoundAddress = z.Adresse;
    FFoundUser = z.Benutzer;
    FFoundPin = z.Fingerabdruck;
    FFoundHttp = z.HttpErlaubt;
    connect(FThread.get(), &QThread::finished, this, [this] {
        // The finished signal comes from the thread just before it ends, and a QThread must not be
        // destroyed while running; hence the wait before the reset. Found was queued earlier and
        // has run by now.
        FThread->wait();
        FThread.reset();
        FSearch->setEnabled(true);
    });
    FThread->start();
}

void TAccountDialog::Found(
    bool Ok, const QList<TKalenderInfo>& Kalender, const QString& Meldung, const QByteArray& Zertifikat)
{
    if (!Ok) {
        SetStatus(Meldung);
        if (!Zertifikat.isEmpty()) {
            FFingerprint = Zertifikat;
            FTrust->setText(QStringLiteral("Diesem Zertifikat vertrauen (nur für dieses Konto), Fingerabdruck "
                                           "(SHA-256):\n%1")
                                .arg(Grouped(Zertifikat)));
            // Consent counts for one certificate: each refusal that brings one unchecks the box,
            // even if an earlier one was accepted.
            FTrust->setChecked(false);
            FTrust->show();
            FStatus->setText(Meldung
                + QStringLiteral("\nWer den Fingerabdruck beim Betreiber des Servers geprüft hat, kann dem Zertifikat "
                                 "vertrauen und noch einmal suchen."));
        }
        return;
    }
    if (Kalender.isEmpty()) {
        SetStatus(QStringLiteral("Unter dieser Adresse hat der Benutzer keinen Kalender mit Terminen."));
        return;
    }
    FFound = Kalender;
    for (const TKalenderInfo& k : Kalender) {
        // The list owns the item. Rows are added in the order of FFound and must stay so, because
        // Add uses the row number as index into it.
        auto* item = new QListWidgetItem(Swatch(k.Farbe),
            k.Anzeigename + (k.NurLesen ? QStringLiteral(" (auf dem Server nur zu lesen)") : QString()), FCalendars);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    // A name is only suggested; one already typed survives another search.
    if (FName->text().isEmpty())
        FName->setText(KontoStandardName(FFoundAddress, FFoundUser));
    for (QWidget* w : std::initializer_list<QWidget*> { FCalendarsLabel, FCalendars, FName })
        w->setEnabled(true);
    FAdd->setEnabled(true);
    FSearch->setDefault(false);
    FAdd->setDefault(true);
    SetStatus(Kalender.size() == 1 ? QStringLiteral("1 Kalender gefunden.")
                                   : QStringLiteral("%1 Kalender gefunden.").arg(Kalender.size()));
    FCalendars->setFocus();
    FCalendars->setCurrentRow(0);
}

void TAccountDialog::Add()
{
    std::vector<TKalenderInfo> chosen;
    for (int i = 0; i < FCalendars->count() && i < FFound.size(); ++i)
        if (FCalendars->item(i)->checkState() == Qt::Checked)
            chosen.push_back(FFound[i]);
    if (chosen.empty()) {
        SetStatus(QStringLiteral("Bitte mindestens einen Kalender wählen."));
        return;
    }
    TKonto konto;
    konto.Name = FName->text().trimmed();
    // An empty result means that the name is acceptable.
    if (const QString f = NamensFehler(konto.Name); !f.isEmpty()) {
        SetStatus(f);
        FName->setFocus();
        return;
    }
    TKonten konten;
    QString meldung, hinweis;
    if (!KontenLesen(KontenPfad(), konten, meldung)) {
        SetStatus(meldung); // a damaged file: what was good is kept, the rest beside as .defekt when written
        // Reading goes on with the accounts that could be read. The message is cleared so that a
        // later failure of KontoAnlegen does not show this one.
        meldung.clear();
    }
    if (konten.Konto(konto.Name)) {
        SetStatus(QStringLiteral("Ein Konto „%1“ gibt es schon; bitte einen anderen Namen.").arg(konto.Name));
        FName->setFocus();
        return;
    }
    konto.Adresse = FFoundAddress;
    konto.Benutzer = FFoundUser;
    konto.Fingerabdruck = FFoundPin;
    konto.HttpErlaubt = FFoundHttp;
    // On failure the dialog stays open with its input, so the user can try again.
    if (!KontoAnlegen(konten, konto, chosen, FSpeicher, meldung, hinweis)) {
        SetStatus(meldung);
        return;
    }
    // The password is handed to the callback only; it is not put into konto.
    FAdded(konto, FPassword->text());
    accept();
}
