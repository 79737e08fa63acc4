/*
 * One table of rows drives everything here: a snapshot turns each control into text, signals
 * report the user's changes to the keeper, and restoring checks each stored text and then runs the
 * row's handler. The values added through AddValue and the calendar's marks take the same way.
 * Values have to be added before Restore, which applies them once. Until Restore ends by starting
 * the keeper, touches have no effect.
 */
#include "KeptSettings.h"

#include "Feiertag.h"
#include "KalMain.h"
#include "KeptState.h"
#include "WZCal.h"
#include "ui_KalMain.h"

#include <QEvent>
#include <array>
#include <variant>

namespace {

// A control of the window's form as a member of the form's class: a control
// renamed or removed in KalMain.ui fails to compile here.
template <typename TControl> using TFormMember = TControl* Ui::TMainForm::*;

// The kept settings: the key in the settings file, the control that shows the
// value (a combo box's item text, or a check box's "true" / "false") and the
// handler that applies it, as the user's choice would. A kept value without a
// control of its own (such as a zoom factor) is a TKeptSettings::TValue.
struct TKeptRow {
    const char* Key;
    std::variant<TFormMember<QComboBox>, TFormMember<QCheckBox>> Control;
    void (TMainForm::*Apply)();
};

// clang-format off
constexpr std::array<TKeptRow, 11> KeptRows = { {
    { "Kalender/Bundesland", &Ui::TMainForm::ComboGermanState, &TMainForm::ComboGermanStateChange },
    { "Kalender/ErsterWochentag", &Ui::TMainForm::ComboStartTag, &TMainForm::ComboStartTagChange },
    { "Kalender/Zeichenstil", &Ui::TMainForm::ComboDrawStyle, &TMainForm::ComboDrawStyleChange },
    { "Kalender/SamstageWieSonntage", &Ui::TMainForm::CBSatAsSun, &TMainForm::CBSatAsSunClick },
    { "Optionen/MarkierteTageAnzeigen", &Ui::TMainForm::CBShowMarks, &TMainForm::CBShowMarksClick },
    { "Optionen/FeiertageAnzeigen", &Ui::TMainForm::CBShowHolidays, &TMainForm::CBShowHolidaysClick },
    { "Optionen/MarkierungenAutomatischLoeschen", &Ui::TMainForm::CBDeleteMarks, &TMainForm::CBDeleteMarksClick },
    { "Optionen/Gitterlinien", &Ui::TMainForm::CBGridLines, &TMainForm::CBGridLinesClick },
    { "Optionen/AstronomischeDaten", &Ui::TMainForm::CBAstroDaten, &TMainForm::CBAstroDatenClick },
    { "Optionen/AuswahlAlsUmrahmung", &Ui::TMainForm::CBFrameSelection, &TMainForm::CBFrameSelectionClick },
    { "Jahresliste/Bundesland", &Ui::TMainForm::ComboBox1, &TMainForm::ComboBox1Change },
} };
// clang-format on

// The row's control in Form when it is a TControl, else nullptr.
template <typename TControl> TControl* KeptControl(const TKeptRow& Row, const Ui::TMainForm& Form)
{
    const auto* member = std::get_if<TFormMember<TControl>>(&Row.Control);
    // get_if gives a pointer to the member pointer, hence two stars: one fetches the member
    // pointer, the other applies it to Form. It gives nullptr when the row holds the other kind of
    // control.
    return member ? Form.**member : nullptr;
}

// Gives nullptr for a key outside the table, which Restore's check turns into a rejected entry.
const TKeptRow* KeptRowOf(const QString& Key)
{
    for (const TKeptRow& row : KeptRows)
        if (Key == QLatin1String(row.Key))
            return &row;
    return nullptr;
}

// Key presses on the calendar may toggle a mark.
class TTouchOnKeys : public QObject {
public:
    // The keeper is the parent and so deletes the filter.
    explicit TTouchOnKeys(TKeptState* Kept)
        : QObject(Kept)
        , FKept(Kept)
    {
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The calendar has not handled the key yet, but Touch only starts a timer; the marks are
        // read when it runs out. The event is passed on, not consumed.
        if (Event->type() == QEvent::KeyPress)
            FKept->Touch();
        return QObject::eventFilter(Watched, Event);
    }

private:
    TKeptState* FKept;
};

} // namespace

TKeptSettings::TKeptSettings(TMainForm& Form, Ui::TMainForm& Ui)
    : FForm(Form)
    , FUi(Ui)
    , FState(std::make_unique<TKeptState>(TKeptState::StandardSettingsFile(), TKeptState::StandardMarksFile()))
{
    FState->ShowMessage = [this](const QString& Text) { FForm.ShowMessage(Text); };
    // Reads the controls afresh at each call, so the keeper gets the state at the time of writing,
    // not at the time of the touch.
    FState->Snapshot = [this] {
        TKeptState::TContent content;
        for (const TKeptRow& row : KeptRows) {
            const QComboBox* combo = KeptControl<QComboBox>(row, FUi);
            QString value;
            // currentText could be half a name while the user types, so the item is looked up by
            // the state in force. This needs the items in the order of Bundesland's values.
            if (combo == FUi.ComboBox1) // editable: typed text may have chosen the state
                value = FUi.ComboBox1->itemText(int(FForm.Feiertag().Bundesland()));
            else if (combo)
                value = combo->currentText();
            else if (const QCheckBox* box = KeptControl<QCheckBox>(row, FUi))
                value = box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
            content.Settings.insert(QString::fromLatin1(row.Key), value);
        }
        for (const TValue& kept : FValues)
            content.Settings.insert(QString::fromLatin1(kept.Key), kept.Get());
        const TWZCalendar& k = *FUi.Kalender;
        TDayMarks marks {};
        for (int n = 1; n <= 31; ++n)
            marks[std::size_t(n - 1)] = k.IsMarked(n);
        // The shown year and month go into the text along with the marks, so turning the page
        // touches the keeper too.
        content.Marks = MarksFileText(MarksAsDates(marks, k.Year(), k.Month()));
        return content;
    };

    for (const TKeptRow& row : KeptRows) {
        // activated and clicked come from the user's actions only, not from setCurrentIndex or
        // setChecked.
        if (QComboBox* combo = KeptControl<QComboBox>(row, FUi))
            QObject::connect(combo, &QComboBox::activated, FState.get(), &TKeptState::Touch);
        else if (QCheckBox* box = KeptControl<QCheckBox>(row, FUi))
            QObject::connect(box, &QCheckBox::clicked, FState.get(), &TKeptState::Touch);
    }
    // Unlike activated, this signal also fires for changes made in code. During Restore that has
    // no effect, as the keeper has not started.
    QObject::connect(FUi.ComboBox1, &QComboBox::editTextChanged, FState.get(), &TKeptState::Touch);
    for (auto event :
        { &TWZCalendar::OnChange, &TWZCalendar::OnMonthChange, &TWZCalendar::OnYearChange, &TWZCalendar::OnDblClick })
        QObject::connect(FUi.Kalender, event, FState.get(), &TKeptState::Touch);
    FUi.Kalender->installEventFilter(new TTouchOnKeys(FState.get()));
}

TKeptSettings::~TKeptSettings() = default;

void TKeptSettings::AddValue(TValue Value)
{
    FValues.push_back(std::move(Value));
}

void TKeptSettings::Restore(bool StartWithDefaults)
{
    if (!StartWithDefaults) {
        // The check of each entry read: registered values come first, then the rows. A false
        // answer drops the entry and marks the file as damaged, so an unknown key counts as damage
        // too.
        const TKeptState::TLoaded loaded = FState->Load([this](const QString& Key, const QString& Value) {
            for (const TValue& kept : FValues)
                if (Key == QLatin1String(kept.Key))
                    return kept.Valid(Value);
            const TKeptRow* row = KeptRowOf(Key);
            if (!row)
                return false;
            // The same flags as in the lookup further down, so a text accepted here is found there
            // and the index is not -1.
            if (const QComboBox* combo = KeptControl<QComboBox>(*row, FUi))
                return combo->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
            return Value == QLatin1String("true") || Value == QLatin1String("false");
        });
        for (const TKeptRow& row : KeptRows) {
            const auto it = loaded.Settings.constFind(QString::fromLatin1(row.Key));
            // A key missing from the file leaves the control as it was built.
            if (it == loaded.Settings.cend())
                continue;
            if (QComboBox* combo = KeptControl<QComboBox>(row, FUi)) {
                const int index = combo->findText(*it, Qt::MatchExactly | Qt::MatchCaseSensitive);
                // A combo box already at the index needs no handler call. ComboBox1 is exempt: it
                // is editable, so its index alone does not tell which state is in force.
                if (index == combo->currentIndex() && combo != FUi.ComboBox1)
                    continue;
                // Setting the index in code does not emit activated, so the row's handler is
                // called explicitly below.
                combo->setCurrentIndex(index);
            } else if (QCheckBox* box = KeptControl<QCheckBox>(row, FUi)) {
                const bool on = *it == QLatin1String("true");
                if (on == box->isChecked())
                    continue;
                box->setChecked(on);
            }
            (FForm.*row.Apply)();
        }
        for (const TValue& kept : FValues)
            if (const auto it = loaded.Settings.constFind(QString::fromLatin1(kept.Key)); it != loaded.Settings.cend())
                kept.Set(*it);
        TWZCalendar& k = *FUi.Kalender;
        // The options are read only now because the handlers run above may have changed them.
        const TDayMarks marks
            = MarksOfDates(loaded.MarkedDates, k.Year(), k.Month(), k.CalendarOptions().Contains(coAutoDeleteMarks));
        for (int n = 1; n <= 31; ++n)
            if (marks[std::size_t(n - 1)])
                k.SetMarked(n, true);
    }
    // Has to come last: what is applied by now becomes the content taken as on disk, so restoring
    // causes no write by itself. With StartWithDefaults the defaults take that role.
    FState->Start();
}
