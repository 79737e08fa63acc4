/*
 * Edits one appointment in a dialog: the constructor spreads the given data over the fields, Daten
 * gathers them again, and accept checks the result before the dialog may close. FGiven keeps the
 * original, so what the form cannot show, such as a rule of its own kind or several reminders,
 * passes through unchanged. Times are shown and read as Berlin wall time. The start field drives
 * others: moving it shifts the end, renames the monthly choices and may move the weekly tick.
 * Several combo boxes use their index as an enum value, so their entry order matters.
 */
#include "AppointmentEditor.h"

#include "DateServices.h"
#include "TerminSatz.h"
#include "TerminZeit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using namespace std::chrono;
using TRepeat = TWiederholungsform::TArt;

// The weekday of a box of the weekly row, Monday first.
weekday DayOfBox(std::size_t Box)
{
    // Adding days to a weekday wraps round after seven: box 0 is Monday, box 6 Sunday.
    return Monday + days { static_cast<int>(Box) };
}

unsigned EncodingOfBox(std::size_t Box)
{
    // The bit number used in the Wochentage mask, where Sunday is 0: box 0 (Monday) gives 1, box 6
    // (Sunday) gives 0. Boxes and bits are thus in different order, and all conversions go through
    // here.
    return DayOfBox(Box).c_encoding();
}

QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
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
    // The result only carries the digits of Berlin's clock to the field; FromQDateTime reads them
    // back as Berlin time.
    const TBerlinZeit z = BerlinZeit(Zeitpunkt);
    return { ToQDate(z.Datum), QTime(z.Stunde, z.Minute) };
}

// A date field that also takes a day and a time typed as one says them
// ("morgen", "Fr", "22.12.", "18 Uhr", "22.12.2026 18:00"), read by
// termine/TerminSatz.h; what it does not read it keeps as its own format
// reads it, and the calendar popup stays.
class TTypedDateTimeEdit : public QDateTimeEdit {
public:
    explicit TTypedDateTimeEdit(QWidget* Parent)
        : QDateTimeEdit(Parent)
    {
        setKeyboardTracking(false); // a phrase is read when it is done, not at every key
    }

protected:
    // A letter, or any key over the whole selected text, starts free typing:
    // the text goes into the field as typed, read at Return, Tab or focus out.
    void keyPressEvent(QKeyEvent* Event) override
    {
        QLineEdit* edit = lineEdit();
        const QString typed = Event->text();
        // Keys held with Ctrl, Alt or Meta are shortcuts and must not start or extend the typed
        // text.
        const bool printable = !typed.isEmpty() && typed.at(0).isPrint()
            && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // A digit typed with only a section selected is left to the base class, so the usual
        // editing of day or hour still works.
        if (printable && !FFree && (typed.at(0).isLetter() || (edit->hasSelectedText() && edit->selectedText() == edit->text()))) {
            FFree = true;
            // The value is kept before the text is emptied: Escape brings it back, and Commit
            // fills from it what the phrase does not name. The key itself is appended further
            // down.
            FBefore = dateTime();
            SetText(QString());
        }
        if (FFree) {
            if (printable) {
                SetText(edit->text() + typed);
                return;
            }
            if (Event->key() == Qt::Key_Backspace) {
                // On an empty text the minimum is 0 and nothing is cut off.
                SetText(edit->text().chopped(std::min<qsizetype>(1, edit->text().size())));
                return;
            }
            // Returning here keeps the key from the dialog, so the first Escape ends the typing
            // and does not close the window.
            if (Event->key() == Qt::Key_Escape) {
                FFree = false;
                SetText(textFromDateTime(FBefore));
                return;
            }
            if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
                // Return likewise only reads the phrase; the dialog is not saved by the same key
                // press.
                Commit();
                return;
            }
            Commit(); // any other key (Tab, an arrow): read first, then as usual
        }
        QDateTimeEdit::keyPressEvent(Event);
    }
    bool event(QEvent* Event) override
    {
        // Tab comes here before the key handler: the typed text is read first.
        if (FFree && Event->type() == QEvent::KeyPress) {
            // Commit clears FFree, so the handlers for focus change that follow do not read the
            // text a second time.
            const int key = static_cast<QKeyEvent*>(Event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                Commit();
        }
        return QDateTimeEdit::event(Event);
    }
    void focusOutEvent(QFocusEvent* Event) override
    {
        if (FFree)
            Commit();
        QDateTimeEdit::focusOutEvent(Event);
    }
    bool focusNextPrevChild(bool Next) override
    {
        if (FFree)
            Commit();
        return QDateTimeEdit::focusNextPrevChild(Next);
    }

private:
    // The typed text read: its day and its time into the field's value; what
    // is not read leaves the value as it was.
    void Commit()
    {
        FFree = false;
        const QString text = lineEdit()->text().trimmed();
        // Starting from the old value keeps what is not named: "Fr" changes only the day and
        // leaves the time, "18 Uhr" only the time.
        QDateTime value = FBefore;
        // "morgen" and the like count from today's date in Berlin, whatever zone the computer is
        // set to.
        const sys_days today = BerlinDatum(floor<seconds>(system_clock::now()));
        if (const std::optional<TTagUndZeit> typed = TagUndZeitLesen(text.toStdString(), today)) {
            if (typed->Tag)
                value.setDate(ToQDate(*typed->Tag));
            // Minute counts from midnight: 18:30 is 1110, which gives hour 18 and minute 30.
            if (typed->Minute)
                value.setTime(QTime(*typed->Minute / 60, *typed->Minute % 60));
        } else {
            // Typed in the field's own format ("16.12.2026 18:00").
            QString own = text;
            int pos = 0;
            // Text that fails this check too leaves value at FBefore, so the field returns to what
            // it showed.
            if (QDateTimeEdit::validate(own, pos) == QValidator::Acceptable)
                value = QDateTimeEdit::dateTimeFromText(own);
        }
        // The phrase is replaced by a text in the field's own format before the value is set, so
        // the base class never has "morgen" to read.
        SetText(textFromDateTime(value));
        setDateTime(value);
    }

    // The text shown, past the field's own checks while it is typed freely.
    void SetText(const QString& Text)
    {
        // With the line edit's signals blocked, the date field does not react to each half-typed
        // word.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(Text);
    }

    bool FFree = false; // the text is being typed freely
    QDateTime FBefore; // the value when free typing began
};

TInstant FromQDateTime(const QDateTime& Value)
{
    // Only hour and minute are read; the fields show no seconds.
    return AusBerlinZeit(FromQDate(Value.date()), Value.time().hour(), Value.time().minute());
}

} // namespace

const std::vector<std::pair<QString, std::optional<int>>>& TAppointmentEditor::ReminderChoices()
{
    // Built once at first use. The number is minutes before the start, and no number means no
    // reminder. "keine" has to stay first: the constructor selects index 0 for an appointment
    // without reminders and takes only a later index as a match.
    static const std::vector<std::pair<QString, std::optional<int>>> choices {
        { QStringLiteral("keine"), std::nullopt },
        { QStringLiteral("zum Beginn"), 0 },
        { QStringLiteral("5 Minuten vorher"), 5 },
        { QStringLiteral("15 Minuten vorher"), 15 },
        { QStringLiteral("30 Minuten vorher"), 30 },
        { QStringLiteral("1 Stunde vorher"), 60 },
        { QStringLiteral("1 Tag vorher"), 1440 },
    };
    return choices;
}

TAppointmentEditor::TAppointmentEditor(const TTerminDaten& Daten, TArt Art, const std::vector<TSammlung>& Sammlungen,
    const std::string& Sammlung, QWidget* Parent)
    : QDialog(Parent)
    , FGiven(Daten)
    , FArt(Art)
{
    setObjectName(QStringLiteral("TerminEditor"));
    setWindowTitle(Art == TArt::Neu  ? QStringLiteral("Neuer Termin")
            : Art == TArt::Serie     ? QStringLiteral("Alle Termine der Serie bearbeiten")
            : Art == TArt::Vorkommen ? QStringLiteral("Nur diesen Termin bearbeiten")
                                     : QStringLiteral("Termin bearbeiten"));
    FTitle = new QLineEdit(Q(Daten.Titel), this);
    FTitle->setObjectName(QStringLiteral("TerminTitel"));
    FWholeDay = new QCheckBox(QStringLiteral("&ganztägig"), this);
    FWholeDay->setObjectName(QStringLiteral("TerminGanztaegig"));
    FBegin = new TTypedDateTimeEdit(this);
    FBegin->setObjectName(QStringLiteral("TerminBeginn"));
    FEnd = new TTypedDateTimeEdit(this);
    FEnd->setObjectName(QStringLiteral("TerminEnde"));
    for (QDateTimeEdit* edit : { FBegin, FEnd })
        edit->setCalendarPopup(true);
    // Whole days have dates but no times, so 9:00 and 10:00 merely fill the fields; Daten reads
    // only the dates while the box is ticked.
    if (Daten.Ganztaegig) {
        FBegin->setDateTime({ ToQDate(Daten.ErsterTag), QTime(9, 0) });
        FEnd->setDateTime({ ToQDate(Daten.LetzterTag), QTime(10, 0) });
    } else {
        FBegin->setDateTime(ToQDateTime(Daten.Beginn));
        FEnd->setDateTime(ToQDateTime(Daten.Ende));
    }
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("TerminEndeMeldung"));
    FMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    FMessage->setWordWrap(true);
    FMessage->hide();
    FPlace = new QLineEdit(Q(Daten.Ort), this);
    FPlace->setObjectName(QStringLiteral("TerminOrt"));
    FNote = new QPlainTextEdit(Q(Daten.Notiz), this);
    FNote->setObjectName(QStringLiteral("TerminNotiz"));
    // Tab moves on to the next field instead of going into the note.
    FNote->setTabChangesFocus(true);
    FNote->setMaximumHeight(90);

    // Repetition.
    FRepeat = new QComboBox(this);
    FRepeat->setObjectName(QStringLiteral("TerminWiederholung"));
    // The entries stand in the order of TWiederholungsform::TArt, because the index is cast to
    // that type and back. A new entry has to go into both at the same place.
    FRepeat->addItems({ QStringLiteral("keine"), QStringLiteral("täglich"), QStringLiteral("wöchentlich"),
        QStringLiteral("monatlich"), QStringLiteral("jährlich") });
    FWeekdayRow = new QWidget(this);
    auto* weekdays = new QHBoxLayout(FWeekdayRow);
    weekdays->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < FWeekdays.size(); ++i) {
        FWeekdays[i] = new QCheckBox(Q(ShortDayName(DayOfBox(i))), FWeekdayRow);
        FWeekdays[i]->setObjectName(QStringLiteral("TerminWochentag%1").arg(i));
        // The box shows the short day name, a screen reader gets the full one.
        FWeekdays[i]->setAccessibleName(Q(LongDayName(DayOfBox(i))));
        weekdays->addWidget(FWeekdays[i]);
    }
    FMonthly = new QComboBox(this);
    FMonthly->setObjectName(QStringLiteral("TerminMonatlich"));
    FEndKind = new QComboBox(this);
    FEndKind->setObjectName(QStringLiteral("TerminWiederholungEnde"));
    // The order here is that of TWiederholungsform::TEnde, for the same reason as with FRepeat.
    FEndKind->addItems({ QStringLiteral("nie"), QStringLiteral("am"), QStringLiteral("nach") });
    FUntil = new QDateEdit(this);
    FUntil->setObjectName(QStringLiteral("TerminWiederholungBis"));
    FUntil->setCalendarPopup(true);
    FUntil->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FUntil->setAccessibleName(QStringLiteral("Wiederholung endet am"));
    FCount = new QSpinBox(this);
    FCount->setObjectName(QStringLiteral("TerminWiederholungAnzahl"));
    FCount->setRange(1, 9999);
    FCount->setSuffix(QStringLiteral(" Mal"));
    FCount->setAccessibleName(QStringLiteral("Wiederholung endet nach so vielen Malen"));
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(FEndKind);
    endRow->addWidget(FUntil);
    endRow->addWidget(FCount);
    endRow->addStretch();

    const sys_days start = FromQDate(FBegin->date());
    // No form means that the rule says more than these fields can. It then gets an entry of its
    // own at the end of FRepeat, and RepeatChanged, Daten and accept recognise it by being the
    // last; nothing may be added after it.
    const std::optional<TWiederholungsform> form = FormAusRegel(Daten.Wiederholung, start);
    FOwnRule = !form.has_value();
    if (FOwnRule) {
        FRepeat->addItem(QStringLiteral("eigene Regel: ") + Q(Daten.Wiederholung));
        FRepeat->setCurrentIndex(FRepeat->count() - 1);
    }
    const TWiederholungsform shown = form.value_or(TWiederholungsform {});
    if (form)
        FRepeat->setCurrentIndex(int(shown.Art));
    // A weekly rule ticks its own days. In other cases the start's weekday is ticked in advance,
    // so that switching to weekly gives a usable rule at once: for a start on a Wednesday that is
    // box 2.
    for (std::size_t i = 0; i < FWeekdays.size(); ++i)
        FWeekdays[i]->setChecked(shown.Art == TRepeat::Woechentlich
                ? (shown.Wochentage & (1U << EncodingOfBox(i))) != 0
                : EncodingOfBox(i) == weekday { start }.c_encoding());
    FEndKind->setCurrentIndex(int(shown.Ende));
    // Without an end of that kind the fields get a proposal: four weeks after the start, or ten
    // times.
    FUntil->setDate(ToQDate(shown.Ende == TWiederholungsform::TEnde::AmDatum ? shown.Bis : start + days { 28 }));
    FCount->setValue(shown.Ende == TWiederholungsform::TEnde::NachAnzahl ? shown.Anzahl : 10);
    // Fills FMonthly, which is empty until now, so it must run before the index is set. The limit
    // in the next line covers a start for which there is no "am letzten" entry.
    StartChanged();
    FMonthly->setCurrentIndex(std::min(int(shown.Monatlich), FMonthly->count() - 1));

    // Reminder.
    FReminder = new QComboBox(this);
    FReminder->setObjectName(QStringLiteral("TerminErinnerung"));
    // The entry's data tells Daten what to do: a number sets one reminder, an invalid value
    // removes them, and the text of the "wie bisher" entry leaves them alone.
    for (const auto& [text, minutes] : ReminderChoices())
        FReminder->addItem(text, minutes ? QVariant(*minutes) : QVariant());
    if (Daten.Erinnerungen.empty())
        FReminder->setCurrentIndex(0);
    else if (const int at
             = Daten.Erinnerungen.size() == 1 ? FReminder->findData(int(Daten.Erinnerungen[0].count())) : -1;
             at > 0)
        FReminder->setCurrentIndex(at);
    else {
        // Several reminders, or a single one of a length not on offer such as 10 minutes, cannot
        // be shown by the choices. This entry keeps them from being lost on saving.
        FReminder->addItem(QStringLiteral("wie bisher (%1 Erinnerungen)").arg(Daten.Erinnerungen.size()),
            QStringLiteral("wie bisher"));
        FReminder->setCurrentIndex(FReminder->count() - 1);
    }

    // Collection: chosen for a new appointment, moved to for others (not for one day of a series).
    FCollection = new QComboBox(this);
    FCollection->setObjectName(QStringLiteral("TerminSammlung"));
    for (const TSammlung& s : Sammlungen)
        FCollection->addItem(Q(s.Anzeigename), Q(s.Ordner));
    if (Sammlungen.empty())
        FCollection->addItem(QStringLiteral("Persönlich"), QString());
    // An unknown collection gives -1, which becomes the first entry.
    FCollection->setCurrentIndex(std::max(0, FCollection->findData(Q(Sammlung))));
    FCollection->setEnabled(Art != TArt::Vorkommen && FCollection->count() > 1);

    auto* form_ = new QFormLayout;
    form_->addRow(QStringLiteral("&Titel:"), FTitle);
    form_->addRow(QString(), FWholeDay);
    form_->addRow(QStringLiteral("&Beginn:"), FBegin);
    form_->addRow(QStringLiteral("&Ende:"), FEnd);
    form_->addRow(QString(), FMessage);
    form_->addRow(QStringLiteral("&Ort:"), FPlace);
    form_->addRow(QStringLiteral("&Notiz:"), FNote);
    if (Art != TArt::Vorkommen) {
        form_->addRow(QStringLiteral("&Wiederholung:"), FRepeat);
        form_->addRow(QStringLiteral("An den Tagen:"), FWeekdayRow);
        form_->addRow(QStringLiteral("Im &Monat:"), FMonthly);
        // A row of several fields: the label's shortcut goes to the first (else the "&" would show).
        auto* endLabel = new QLabel(QStringLiteral("Wiederholung en&det:"), this);
        endLabel->setBuddy(FEndKind);
        form_->addRow(endLabel, endRow);
    } else {
        // One day of a series has no rule of its own to edit. The fields still exist because Form
        // and RepeatChanged read them, but without a row in the layout they would lie over the
        // window's corner, so they are hidden.
        for (QWidget* w : std::initializer_list<QWidget*> { FRepeat, FWeekdayRow, FMonthly, FEndKind, FUntil, FCount })
            w->hide();
    }
    form_->addRow(QStringLiteral("E&rinnerung:"), FReminder);
    form_->addRow(QStringLiteral("&Sammlung:"), FCollection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Speichern"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Saving goes through this class's accept, which may refuse and keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TAppointmentEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TAppointmentEditor::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(buttons);

    // The signals are connected only now, after the fields have been filled; earlier the filling
    // itself would have shifted the end and the ticks.
    connect(FWholeDay, &QCheckBox::toggled, this, &TAppointmentEditor::WholeDayToggled);
    connect(FBegin, &QDateTimeEdit::dateChanged, this, &TAppointmentEditor::StartChanged);
    // A start moved takes the end along, the same length; a weekly rule on the
    // start's weekday only follows it to the new one.
    FLastStart = FBegin->dateTime();
    connect(FBegin, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& Start) {
        // For a timed appointment from 10:00 to 11:00, a start moved to 11:30 gives 5400 seconds
        // and an end at 12:30.
        const qint64 moved = FLastStart.secsTo(Start);
        const unsigned from = weekday { FromQDate(FLastStart.date()) }.c_encoding();
        const unsigned to = weekday { FromQDate(Start.date()) }.c_encoding();
        FLastStart = Start;
        if (moved != 0)
            FEnd->setDateTime(FEnd->dateTime().addSecs(moved));
        unsigned ticked = 0;
        for (std::size_t i = 0; i < FWeekdays.size(); ++i)
            if (FWeekdays[i]->isChecked())
                ticked |= 1U << EncodingOfBox(i);
        // Only a lone tick on the old weekday follows. From Tuesday (2) to Thursday (4), a mask of
        // 4 moves the tick; with Tuesday and Friday ticked the choice was made on purpose and
        // stays.
        if (from != to && ticked == (1U << from))
            for (std::size_t i = 0; i < FWeekdays.size(); ++i)
                FWeekdays[i]->setChecked(EncodingOfBox(i) == to);
    });
    connect(FRepeat, &QComboBox::currentIndexChanged, this, &TAppointmentEditor::RepeatChanged);
    connect(FEndKind, &QComboBox::currentIndexChanged, this, &TAppointmentEditor::RepeatChanged);
    FWholeDay->setChecked(Daten.Ganztaegig);
    // Called by hand because setChecked sends no signal when the box is already unticked, and the
    // fields would then lack their format. RepeatChanged is called for a like reason: it sets
    // which fields start out enabled.
    WholeDayToggled(Daten.Ganztaegig);
    RepeatChanged();
}

void TAppointmentEditor::WholeDayToggled(bool WholeDay)
{
    const QString format = WholeDay ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy HH:mm");
    for (QDateTimeEdit* edit : { FBegin, FEnd })
        edit->setDisplayFormat(format);
}

void TAppointmentEditor::StartChanged()
{
    // The monthly choices name the start's date and weekday.
    const sys_days start = FromQDate(FBegin->date());
    const QString weekdayName = Q(LongDayName(weekday { start }));
    // Remembered before clear(), which loses it, so the kind of choice survives a new date.
    const int index = FMonthly->currentIndex();
    FMonthly->clear();
    FMonthly->addItem(QStringLiteral("am %1. jedes Monats").arg(unsigned(year_month_day { start }.day())));
    FMonthly->addItem(QStringLiteral("am %1. %2").arg(WochentagImMonat(start)).arg(weekdayName));
    // For 24.02.2026, the fourth and last Tuesday, there are three entries: by date, "am 4.
    // Dienstag" and "am letzten Dienstag". Moved to 10.02.2026 the third is missing, and a chosen
    // index 2 falls back to 1.
    if (LetzterWochentagImMonat(start))
        FMonthly->addItem(QStringLiteral("am letzten %1").arg(weekdayName));
    FMonthly->setCurrentIndex(std::clamp(index, 0, FMonthly->count() - 1));
}

void TAppointmentEditor::RepeatChanged()
{
    const int art = FRepeat->currentIndex();
    // Neither "keine" nor the kept rule of its own has an end to set here, so both switch the end
    // fields off.
    const bool repeats = art != int(TRepeat::Keine) && !(FOwnRule && art == FRepeat->count() - 1);
    FWeekdayRow->setEnabled(art == int(TRepeat::Woechentlich));
    FMonthly->setEnabled(art == int(TRepeat::Monatlich));
    FEndKind->setEnabled(repeats);
    FUntil->setEnabled(repeats && FEndKind->currentIndex() == int(TWiederholungsform::TEnde::AmDatum));
    FCount->setEnabled(repeats && FEndKind->currentIndex() == int(TWiederholungsform::TEnde::NachAnzahl));
}

TWiederholungsform TAppointmentEditor::Form() const
{
    TWiederholungsform form;
    // The entry for a kept rule lies past the enum and is clamped to yearly. Art is therefore
    // valid only after the caller has ruled that entry out, as Daten and accept do.
    form.Art = TRepeat(std::clamp(FRepeat->currentIndex(), 0, int(TRepeat::Jaehrlich)));
    // Ticks, date and number are read even from disabled fields; accept looks at them only where
    // Art and Ende call for it.
    for (std::size_t i = 0; i < FWeekdays.size(); ++i)
        if (FWeekdays[i]->isChecked())
            form.Wochentage |= 1U << EncodingOfBox(i);
    form.Monatlich = TWiederholungsform::TMonatlich(FMonthly->currentIndex());
    form.Ende = TWiederholungsform::TEnde(FEndKind->currentIndex());
    form.Bis = FromQDate(FUntil->date());
    form.Anzahl = FCount->value();
    return form;
}

TTerminDaten TAppointmentEditor::Daten() const
{
    // Starts from the given data, so whatever has no field here is handed back as it came.
    TTerminDaten daten = FGiven;
    daten.Titel = FTitle->text().trimmed().toStdString();
    daten.Ort = FPlace->text().trimmed().toStdString();
    daten.Notiz = FNote->toPlainText().toStdString();
    daten.Ganztaegig = FWholeDay->isChecked();
    if (daten.Ganztaegig) {
        daten.ErsterTag = FromQDate(FBegin->date());
        daten.LetzterTag = FromQDate(FEnd->date());
        // Only one pair is filled, dates or instants; the other is reset so that no old value
        // stays beside it.
        daten.Beginn = daten.Ende = {};
    } else {
        daten.Beginn = FromQDateTime(FBegin->dateTime());
        daten.Ende = FromQDateTime(FEnd->dateTime());
        daten.ErsterTag = daten.LetzterTag = {};
    }
    const bool ownRuleKept = FOwnRule && FRepeat->currentIndex() == FRepeat->count() - 1;
    // One day of a series and a kept rule leave Wiederholung as given; otherwise it is written
    // anew from the fields, counted from the chosen start.
    if (FArt != TArt::Vorkommen && !ownRuleKept)
        daten.Wiederholung = RegelAusForm(Form(), FromQDate(FBegin->date()), daten.Ganztaegig);
    // The text of "wie bisher" is valid but no number, so it meets neither branch and the old
    // reminders stay.
    if (const QVariant choice = FReminder->currentData(); choice.typeId() == QMetaType::Int)
        daten.Erinnerungen = { minutes { choice.toInt() } };
    else if (!choice.isValid())
        daten.Erinnerungen.clear();
    return daten;
}

std::string TAppointmentEditor::Sammlung() const
{
    return FCollection->currentData().toString().toStdString();
}

// Shows the message, attaches it to the field for screen readers and puts the keyboard there.
// accept returns right after it without calling the base class, so the dialog stays open.
void TAppointmentEditor::Refuse(QWidget* Field, const QString& Message)
{
    FMessage->setText(Message);
    FMessage->show();
    Field->setAccessibleDescription(Message);
    Field->setFocus();
}

void TAppointmentEditor::accept()
{
    const TTerminDaten daten = Daten();
    // Whole days compare dates, others instants. An end equal to the start passes this check, so a
    // single whole day is possible.
    const bool endBeforeStart = daten.Ganztaegig ? daten.LetzterTag < daten.ErsterTag : daten.Ende < daten.Beginn;
    if (endBeforeStart)
        return Refuse(FEnd, QStringLiteral("Das Ende liegt vor dem Beginn."));
    const TWiederholungsform form = Form();
    const bool ownRuleKept = FOwnRule && FRepeat->currentIndex() == FRepeat->count() - 1;
    // The rule's fields are checked only if they will be written; for one day of a series or a
    // kept rule their content does not matter.
    const bool repeats = FArt != TArt::Vorkommen && !ownRuleKept && form.Art != TRepeat::Keine;
    if (repeats && form.Art == TRepeat::Woechentlich && form.Wochentage == 0)
        return Refuse(FWeekdays[0], QStringLiteral("Bitte mindestens einen Wochentag wählen."));
    // A last day equal to the start's day is accepted.
    if (repeats && form.Ende == TWiederholungsform::TEnde::AmDatum && form.Bis < FromQDate(FBegin->date()))
        return Refuse(FUntil, QStringLiteral("Die Wiederholung endet vor dem Beginn."));
    // The general check comes last, so the cases above can send the user to the exact field. Here
    // an empty title leads to the title, any other error to the end field.
    if (const std::string fehler = PruefeTerminDaten(daten); !fehler.empty())
        return Refuse(daten.Titel.empty() ? static_cast<QWidget*>(FTitle) : FEnd, Q(fehler));
    FMessage->hide();
    FEnd->setAccessibleDescription({});
    QDialog::accept();
}
