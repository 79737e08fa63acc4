#include "AppointmentReminders.h"

#include "AfterFirstPaint.h"
#include "AppointmentStore.h"
#include "ErinnerungsPlan.h"
#include "ErinnerungsStand.h"
#include "ErinnerungsUhr.h"

#include <QMessageBox>
#include <QPushButton>

TAppointmentReminders::TAppointmentReminders(
    QWidget& Form, TAppointmentStore& Store, std::function<void(std::chrono::sys_days)> ShowDay)
    : FForm(Form)
    , FUhr(std::make_unique<TSystemUhr>())
    , FPlan(std::make_unique<TErinnerungsPlan>(Store.Speicher(), *FUhr, StandardStandDatei(), &Form))
    , FShowDay(std::move(ShowDay))
{
    FPlan->SetzeFensterAnzeige([this](const TErinnerungsMeldung& Meldung) { ShowBox(Meldung); });
    connect(FPlan.get(), &TErinnerungsPlan::TagAnzeigen, this, [this](const QDate& Tag) {
        FShowDay(std::chrono::sys_days { std::chrono::days { Tag.toJulianDay() - 2440588 } });
    });
    // The window's one look at the store's folders; every change it tells
    // (written here, by another program, by a sync) is looked at at once,
    // after the change has been shown.
    FPlan->SetzeNachsehen([&Store](bool Gruendlich) { Store.Look(Gruendlich); });
    connect(&Store, &TAppointmentStore::Changed, FPlan.get(), &TErinnerungsPlan::Pruefen, Qt::QueuedConnection);
    // After the window's first paint: missed reminders come once it is there.
    AfterFirstPaint(Form, *FPlan, [plan = FPlan.get()] { plan->Starten(); });
}

TAppointmentReminders::~TAppointmentReminders() = default;

QList<QMessageBox*> TAppointmentReminders::Boxes() const
{
    return FForm.findChildren<QMessageBox*>(QStringLiteral("Erinnerung"));
}

void TAppointmentReminders::ShowBox(const TErinnerungsMeldung& Meldung)
{
    // A window of its own (the form as parent keeps it above the form), not
    // modal: the calendar stays usable while it is open.
    // Plain text: a title with "<" stays as written.
    auto* box = new QMessageBox(
        QMessageBox::Information, QStringLiteral("Erinnerung"), QString(), QMessageBox::NoButton, &FForm);
    box->setObjectName(QStringLiteral("Erinnerung"));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(Meldung.Titel + '\n' + Meldung.Text));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* later = nullptr;
    if (!Meldung.Verpasst)
        later = box->addButton(QStringLiteral("In 10 Minuten erinnern"), QMessageBox::ActionRole);
    QPushButton* show = box->addButton(QStringLiteral("Anzeigen"), QMessageBox::ActionRole);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setAccessibleName(QStringLiteral("Erinnerung: ") + QString::fromStdString(Meldung.Titel));
    connect(box, &QMessageBox::buttonClicked, this, [this, Meldung, later, show](QAbstractButton* Button) {
        if (Button == later)
            FPlan->SpaeterErinnern(Meldung);
        else if (Button == show)
            FPlan->Anzeigen(Meldung);
    });
    box->show();
    box->raise();
}
