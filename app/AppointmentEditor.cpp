#include "AppointmentEditor.h"

#include "TerminZeit.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace std::chrono;

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

QDate ToQDate(sys_days Day)
{
    const year_month_day ymd(Day);
    return { int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())) };
}

sys_days FromQDate(const QDate& Date)
{
    return sys_days(year { Date.year() } / month { unsigned(Date.month()) } / day { unsigned(Date.day()) });
}

QDateTime ToQDateTime(TInstant Zeitpunkt)
{
    const TBerlinZeit z = BerlinZeit(Zeitpunkt);
    return { ToQDate(z.Datum), QTime(z.Stunde, z.Minute) };
}

TInstant FromQDateTime(const QDateTime& Value)
{
    return AusBerlinZeit(FromQDate(Value.date()), Value.time().hour(), Value.time().minute());
}

} // namespace

TAppointmentEditor::TAppointmentEditor(const TTerminDaten& Daten, QWidget* Parent)
    : QDialog(Parent)
    , FGiven(Daten)
{
    setObjectName(QStringLiteral("TerminEditor"));
    setWindowTitle(QStringLiteral("Termin bearbeiten"));
    FTitle = new QLineEdit(Q(Daten.Titel), this);
    FTitle->setObjectName(QStringLiteral("TerminTitel"));
    FWholeDay = new QCheckBox(QStringLiteral("&ganztägig"), this);
    FWholeDay->setObjectName(QStringLiteral("TerminGanztaegig"));
    FBegin = new QDateTimeEdit(this);
    FBegin->setObjectName(QStringLiteral("TerminBeginn"));
    FEnd = new QDateTimeEdit(this);
    FEnd->setObjectName(QStringLiteral("TerminEnde"));
    for (QDateTimeEdit* edit : { FBegin, FEnd })
        edit->setCalendarPopup(true);
    if (Daten.Ganztaegig) {
        FBegin->setDateTime({ ToQDate(Daten.ErsterTag), QTime(9, 0) });
        FEnd->setDateTime({ ToQDate(Daten.LetzterTag), QTime(10, 0) });
    } else {
        FBegin->setDateTime(ToQDateTime(Daten.Beginn));
        FEnd->setDateTime(ToQDateTime(Daten.Ende));
    }
    FEndMessage = new QLabel(this);
    FEndMessage->setObjectName(QStringLiteral("TerminEndeMeldung"));
    FEndMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    FEndMessage->hide();
    FPlace = new QLineEdit(Q(Daten.Ort), this);
    FPlace->setObjectName(QStringLiteral("TerminOrt"));
    FNote = new QPlainTextEdit(Q(Daten.Notiz), this);
    FNote->setObjectName(QStringLiteral("TerminNotiz"));
    FNote->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Titel:"), FTitle);
    form->addRow(QString(), FWholeDay);
    form->addRow(QStringLiteral("&Beginn:"), FBegin);
    form->addRow(QStringLiteral("&Ende:"), FEnd);
    form->addRow(QString(), FEndMessage);
    form->addRow(QStringLiteral("&Ort:"), FPlace);
    form->addRow(QStringLiteral("&Notiz:"), FNote);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Speichern"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TAppointmentEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TAppointmentEditor::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(FWholeDay, &QCheckBox::toggled, this, &TAppointmentEditor::WholeDayToggled);
    FWholeDay->setChecked(Daten.Ganztaegig);
    WholeDayToggled(Daten.Ganztaegig);
}

void TAppointmentEditor::WholeDayToggled(bool WholeDay)
{
    const QString format = WholeDay ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy HH:mm");
    for (QDateTimeEdit* edit : { FBegin, FEnd })
        edit->setDisplayFormat(format);
}

TTerminDaten TAppointmentEditor::Daten() const
{
    TTerminDaten daten = FGiven;
    daten.Titel = FTitle->text().trimmed().toStdString();
    daten.Ort = FPlace->text().trimmed().toStdString();
    daten.Notiz = FNote->toPlainText().toStdString();
    daten.Ganztaegig = FWholeDay->isChecked();
    if (daten.Ganztaegig) {
        daten.ErsterTag = FromQDate(FBegin->date());
        daten.LetzterTag = FromQDate(FEnd->date());
        daten.Beginn = daten.Ende = {};
    } else {
        daten.Beginn = FromQDateTime(FBegin->dateTime());
        daten.Ende = FromQDateTime(FEnd->dateTime());
        daten.ErsterTag = daten.LetzterTag = {};
    }
    return daten;
}

void TAppointmentEditor::accept()
{
    const TTerminDaten daten = Daten();
    const bool endBeforeStart
        = daten.Ganztaegig ? daten.LetzterTag < daten.ErsterTag : daten.Ende < daten.Beginn;
    if (endBeforeStart) {
        FEndMessage->setText(QStringLiteral("Das Ende liegt vor dem Beginn."));
        FEndMessage->show();
        FEnd->setAccessibleDescription(FEndMessage->text());
        FEnd->setFocus();
        return;
    }
    if (const std::string fehler = PruefeTerminDaten(daten); !fehler.empty()) {
        FEndMessage->setText(Q(fehler));
        FEndMessage->show();
        (daten.Titel.empty() ? static_cast<QWidget*>(FTitle) : FEnd)->setFocus();
        return;
    }
    FEndMessage->hide();
    FEnd->setAccessibleDescription({});
    QDialog::accept();
}
