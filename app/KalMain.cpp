/*
 * Builds the calendar's main window and joins its parts: the month grid, the year panel with its
 * holiday calculation, and the panels around them. A change in the grid runs KalenderChange, which
 * writes the day's texts into the labels and then tells the panels. A change in the year panel
 * sets one value in FFeiertag, and RefreshFeiertage writes the results back into the controls. The
 * constructor makes the controls, the panels, the zoom, the holiday object and the kept settings
 * in that order, because later steps use earlier ones. Defaults, kept settings and the final scale
 * follow at the first show event.
 */
#include "KalMain.h"

#include "AfterFirstPaint.h"
#include "AppointmentReminders.h"
#include "AppointmentSearch.h"
#include "AppointmentStore.h"
#include "AssistiveTechnology.h"
#include "BackgroundMode.h"
#include "CalendarSync.h"
#include "DayAppointments.h"
#include "DayTexts.h"
#include "EigeneOrdner.h"
#include "Feiertag.h"
#include "KeptSettings.h"
#include "KeptState.h"
#include "KeyboardComforts.h"
#include "MonatsDialog.h"
#include "SheetMenus.h"
#include "StrongColours.h"
#include "StateCodes.h"
#include "SunMoonPlace.h"
#include "TerminSpeicher.h"
#include "WZCal.h"
#include "WeekNumbers.h"
#include "WeekView.h"
#include "WindowHelp.h"
#include "WindowMenu.h"
#include "ui_KalMain.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <array>
#include <initializer_list>
#include <iostream>
#include <utility>

namespace {

// Indexed by TOptionBox, so both lists must keep the same order: obGridLines is 3, and
// OptionOfBox[3] is coGridLines. An entry added to one without the other switches the wrong
// option.
constexpr std::array<TCalendarOption, 6> OptionOfBox
    = { coAutoDeleteMarks, coCalcAstroData, coCalcHolidays, coGridLines, coFrameSelection, coShowMarks };
enum TOptionBox { obDeleteMarks, obAstroDaten, obShowHolidays, obGridLines, obFrameSelection, obShowMarks };

// Takes the length from the view, so Text needs no terminating null; the bytes are read as UTF-8.
QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

// A date that TryEncodeDate refuses becomes today instead of an error. The :: is needed because
// the parameter Date hides the function of that name.
TDateTime ToDateTime(const QDate& Date)
{
    TDateTime result = 0;
    return TryEncodeDate(Date.year(), Date.month(), Date.day(), result) ? result : ::Date();
}

// Carries over year, month and day only; a QDate has no place for a time of day.
QDate ToQDate(TDateTime Value)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Value, y, m, d);
    return QDate(y, m, d);
}

} // namespace

TMainForm::TMainForm(QWidget* Parent)
    : QWidget(Parent)
    , ui(std::make_unique<Ui::TMainForm>())
{
    SetStandardMessage(*this, *this);
    // Qt keeps an object's accessible interface from the first request on, so the factories are in
    // place before setupUi makes the controls.
    TAssistiveTechnology::InstallFactories();
    ui->setupUi(this);
    // ComboGermanStateChange casts the item's index to TGermanState, so the rows of StateTable
    // must stand in the order of that enumeration.
    for (const TStateRow& row : StateTable)
        ui->ComboGermanState->addItem(Q(row.ListItem));
    // The date label's place as built. FitDateLabel widens the label from this rectangle and not
    // from its current one, so a long date does not shift the next.
    FDatumPlatz = ui->LblDatum->geometry();
    setWindowTitle(QStringLiteral("Kalender"));
    setFixedSize(1242, 779);
    // CustomizeWindowHint switches off the default title bar hints; only those listed here remain,
    // so no minimise or maximise button is asked for.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    SetStandardQuestions(*this, *this);
    ApplyWindowLook(*this, *ui);
    AddComforts();
    ConnectHandlers();
    // The layout as built, before any text widens a label.
    FZoom = std::make_unique<TWindowZoom>(*this);
    // FDatumPlatz is read at the new scale first, because MakeTextsWhole fits the date label from
    // it; the panels follow once the form's own labels are done.
    FZoom->Rescaled = [this] {
        FDatumPlatz = ui->LblDatum->geometry();
        MakeTextsWhole();
        for (const auto& panel : FPanels)
            panel->Rescaled();
    };
    FZoom->ZoomChanged = [this](int Percent) { emit ZoomPercentChanged(Percent); };
    // Makes FFeiertag, which the sheet menus below take by reference. Its first KalenderChange
    // uses FAssistive and the panels, so AddComforts must have run before.
    FormCreate();
    FSheetMenus = std::make_unique<TSheetMenus>(*this, *ui->Kalender, *FFeiertag, *this, *ui->ListBox1, *ui->lb1);
    FSheetMenus->BeforeMonthSheet = [this] {
        if (FStore)
            FStore->ReadEverything();
    };
    // Comes last because it asks the zoom and the panels for the values to keep. They are restored
    // only in showEvent, after the defaults.
    KeepState();
}

// Flushes in the body, while the controls, the zoom and the panels whose values are kept still
// exist; the members are destroyed after it.
TMainForm::~TMainForm()
{
    FKept->State().Flush(true);
}

TWZCalendar* TMainForm::Kalender() const
{
    return ui->Kalender;
}

// The combo boxes' activated and the check boxes' clicked do not come from setCurrentIndex or
// setChecked, so code that sets those controls calls the handler itself where it wants the effect.
// valueChanged, dateChanged and editTextChanged do come from code as well, which is why other
// methods block the signals while they fill those controls.
void TMainForm::ConnectHandlers()
{
    connect(ui->Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TMainForm::Button4Click);
    connect(ui->ComboGermanState, &QComboBox::activated, this, &TMainForm::ComboGermanStateChange);
    connect(ui->ComboStartTag, &QComboBox::activated, this, &TMainForm::ComboStartTagChange);
    connect(ui->ComboDrawStyle, &QComboBox::activated, this, &TMainForm::ComboDrawStyleChange);
    connect(ui->CBSatAsSun, &QCheckBox::clicked, this, &TMainForm::CBSatAsSunClick);
    connect(ui->CBShowHolidays, &QCheckBox::clicked, this, &TMainForm::CBShowHolidaysClick);
    connect(ui->CBGridLines, &QCheckBox::clicked, this, &TMainForm::CBGridLinesClick);
    connect(ui->CBFrameSelection, &QCheckBox::clicked, this, &TMainForm::CBFrameSelectionClick);
    connect(ui->CBShowMarks, &QCheckBox::clicked, this, &TMainForm::CBShowMarksClick);
    connect(ui->CBDeleteMarks, &QCheckBox::clicked, this, &TMainForm::CBDeleteMarksClick);
    connect(ui->CBAstroDaten, &QCheckBox::clicked, this, &TMainForm::CBAstroDatenClick);
    connect(ui->Kalender, &TWZCalendar::OnChange, this, &TMainForm::KalenderChange);
    connect(ui->Kalender, &TWZCalendar::OnMonthChange, this, &TMainForm::KalenderMonthChange);
    connect(ui->Kalender, &TWZCalendar::OnYearChange, this, &TMainForm::KalenderYearChange);
    connect(ui->Kalender, &TWZCalendar::OnDblClick, this, &TMainForm::KalenderDblClick);
    connect(ui->ComboBox1, &QComboBox::activated, this, &TMainForm::ComboBox1Change);
    connect(ui->ComboBox1, &QComboBox::editTextChanged, this, &TMainForm::ComboBox1TextChange);
    connect(ui->ComboBox2, &QComboBox::activated, this, &TMainForm::ComboBox2Change);
    connect(ui->SpinEdit1, &QSpinBox::valueChanged, this, &TMainForm::SpinEdit1Change);
    connect(ui->DateTimePicker1, &QDateEdit::dateChanged, this, &TMainForm::DateTimePicker1Change);
    connect(ui->DateTimePicker2, &QDateEdit::dateChanged, this, &TMainForm::DateTimePicker2Change);
}

void TMainForm::AddComforts()
{
    // "Heute" in the free corner below the astronomical panel.
    FButtonHeute = NewButton(
        *this, QStringLiteral("Heute"), "ButtonHeute", { 1101, 745, 100, 28 }, PixelFont("MS Sans Serif", 18, false));
    connect(FButtonHeute, &QPushButton::clicked, this, &TMainForm::HeuteClick);
    FButtonHeute->setAccessibleName(QStringLiteral("Heute auswählen"));

    // "Monate …" in the free top left corner of the year panel, above its year.
    FButtonMonate = NewButton(
        *this, QStringLiteral("Monate …"), "ButtonMonate", { 576, 12, 110, 28 }, PixelFont("MS Sans Serif", 14, true));
    connect(FButtonMonate, &QPushButton::clicked, this, &TMainForm::MonateClick);
    FButtonMonate->setAccessibleName(QStringLiteral("Arbeitstage je Monat und Brückentage"));
    FButtonMonate->setToolTip(
        QStringLiteral("Arbeitstage, Werktage und Brückentage je Monat für Bundesland und Zeitraum"));

    // The panels must exist before the tab order below goes through FPanels. KalenderChange must
    // not run until the next statement has set FAssistive, which it uses without a check.
    AddPanels();

    FAssistive = std::make_unique<TAssistiveTechnology>(*this, *ui->Kalender,
        std::vector<QPushButton*> { ui->Button1, ui->Button2, ui->Button3, ui->Button4, FButtonHeute },
        *ui->PanelAstroDaten);
    TAssistiveTechnology::SpeakStateNames(*ui->ComboGermanState);
    // "Monate …" follows the year panel's controls; then "Heute", and the
    // panels close the order of keyboard focus.
    QWidget::setTabOrder(ui->ComboBox2, FButtonMonate);
    QWidget::setTabOrder(FButtonMonate, FButtonHeute);
    // JoinTabOrder gets the widget to follow and returns the one the next panel follows, so the
    // order of the push_back calls in AddPanels is also the order of the keyboard focus.
    QWidget* last = FButtonHeute;
    for (const auto& panel : FPanels)
        last = panel->JoinTabOrder(last);
    for (QDateEdit* picker : { ui->DateTimePicker1, ui->DateTimePicker2 })
        picker->installEventFilter(this);
    // The arrow keys move the day at once: the grid has the keyboard from the start.
    ui->Kalender->setFocus(Qt::OtherFocusReason);
    for (const auto& [key, back] : { std::pair { QKeySequence(Qt::Key_F6), false },
             std::pair { QKeySequence(Qt::SHIFT | Qt::Key_F6), true } }) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        // back is copied into the lambda: the shortcut fires long after the loop's variables are
        // gone. F6 carries false, Shift+F6 true.
        connect(shortcut, &QShortcut::activated, this, [this, back = back] { MoveToPane(back); });
    }
}

void TMainForm::MoveToPane(bool Back)
{
    // The areas from where the controls lie now, at any zoom: the grid's
    // column, the appointments' column right of the form, the year panel
    // above Sun and Moon between them.
    auto* entry = findChild<QWidget*>(QStringLiteral("TerminEingabe"));
    // Without the entry field the column starts at the window's right edge: its rectangle gets
    // width 0 and the year panel reaches to the edge.
    const int appointmentsLeft = entry ? entry->geometry().left() - 8 : width();
    const int middleLeft = (ui->Kalender->geometry().right() + ui->Label1->geometry().left()) / 2;
    const int astroTop = ui->Label15->geometry().top() - 4;
    // The order of this list is the order of F6: grid, appointments, year panel, Sun and Moon.
    // Target is the control that gets the keyboard, the rectangle the area counted as its pane.
    const std::vector<TPane> panes {
        { ui->Kalender, QRect(0, 0, middleLeft, height()) },
        { entry, QRect(appointmentsLeft, 0, width() - appointmentsLeft, height()) },
        { ui->DateTimePicker1, QRect(middleLeft, 0, appointmentsLeft - middleLeft, astroTop) },
        { ui->PanelAstroDaten, QRect(middleLeft, astroTop, appointmentsLeft - middleLeft, height() - astroTop) },
    };
    const int next = NextPane(panes, focusWidget(), *this, Back);
    // The entry's target is null when the field was not found; the focus then stays where it is.
    if (QWidget* target = panes[static_cast<std::size_t>(next)].Target)
        target->setFocus(Qt::OtherFocusReason);
}

// FPanels owns the panels, while FPlace, FAppointments, FBackground, FWeek, FSync and FReminders
// only point at some of them. A panel taken out of FPanels would leave its pointer dangling.
void TMainForm::AddPanels()
{
    // The place of Sun and Moon: its line after the date above the
    // astronomical panel, its offer to switch the holidays beside "Heute".
    auto place = std::make_unique<TSunMoonPlace>(*this, *ui->Kalender, *ui->Label2Datum, *this);
    // The selected day stays the same here, so the handler is called directly to write the texts
    // of Sun and Moon for the new position.
    place->PositionChanged = [this] { KalenderChange(); };
    // setCurrentIndex does not emit activated, so the handler is called by hand; without it the
    // box would show the new state and the grid keep the old one.
    place->StateChosen = [this](TGermanState State) {
        ui->ComboGermanState->setCurrentIndex(int(State));
        ComboGermanStateChange();
    };
    FPlace = place.get();
    FPanels.push_back(std::move(place));

    // The appointments under the user's folder, one store for every part
    // of the window that shows or changes them.
    FStore = std::make_unique<TAppointmentStore>(StandardOrte());
    FStore->StartLooking(*this);
    // Folders an older version left open to others made private before
    // this window writes, said once on standard error as the command line does.
    AfterFirstPaint(*this, *this, [] { EigeneOrdnerPrivat(std::cerr, "kalender"); });

    // The selected day's appointments in a column right of the year panel;
    // the window widens by it.
    setFixedSize(TDayAppointments::FormWidth, height());
    auto appointments = std::make_unique<TDayAppointments>(*this, *ui->Kalender, *this, *FStore);
    FAppointments = appointments.get();
    FPanels.push_back(std::move(appointments));

    // The ISO weeks left of the grid, when asked for.
    FPanels.push_back(std::make_unique<TWeekNumbers>(*this, *ui->Kalender));

    // "Kräftige Farben", when asked for.
    FPanels.push_back(std::make_unique<TStrongColours>(*this));

    // Running on without the window; the reminders of the appointments.
    auto background = std::make_unique<TBackgroundMode>(*this, *this, StartInBackground);
    FBackground = background.get();
    FPanels.push_back(std::move(background));

    // The week with its hours and what comes next, in windows of their own.
    TWeekActions actions;
    actions.ShowDay = [this](std::chrono::sys_days Day) { ShowDay(Day); };
    actions.SelectDay = [this](std::chrono::sys_days Day) { SelectDay(Day); };
    actions.ShowMonth = [this] { ShowWindow(); };
    // Editing, creating and deleting from the week go through FAppointments, the same object the
    // day's list uses, so the undo of a deletion is kept in one place for both views.
    actions.Edit = [this](const TInstanz& Instanz) { FAppointments->EditInstance(Instanz); };
    actions.New = [this](TInstant Beginn, TInstant Ende) { FAppointments->NewAppointmentAt(Beginn, Ende); };
    actions.Delete = [this](const TInstanz& Instanz, const QString& Spoken) { FAppointments->DeleteInstance(Instanz, Spoken); };
    auto week = std::make_unique<TWeekPanel>(*this, *ui->Kalender, *FStore, *this, std::move(actions));
    FWeek = week.get();
    FPanels.push_back(std::move(week));

    // Accounts and subscriptions, synced in the background.
    auto sync = std::make_unique<TCalendarSync>(*this, *FStore, *this);
    FSync = sync.get();
    FPanels.push_back(std::move(sync));

    // Every command in sight, in one menu beside "Heute"; the keys work
    // anywhere in the window.
    auto menu = std::make_unique<TWindowMenu>(*this);
    // The reference stays valid after the move in the next line: only the pointer goes into
    // FPanels, the menu itself stays where it is.
    TWindowMenu& commands = *menu;
    FPanels.push_back(std::move(menu));
    auto reminders = std::make_unique<TAppointmentReminders>(
        *this, *FStore, [this](std::chrono::sys_days Day) { ShowDay(Day); });
    FReminders = reminders.get();
    FPanels.push_back(std::move(reminders));

    // Runs after the last push_back, so no panel's commands are missed. The menu is a panel too
    // and is asked like the others.
    for (const auto& panel : FPanels)
        panel->AddCommands(commands);
    commands.Command(TMenuPlace::Search, QStringLiteral("Suchen …"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { ShowSearch(); });
    // FSheetMenus does not exist yet when this line runs. The lambda reads it only when the
    // command is chosen, after the constructor has made it.
    commands.Command(TMenuPlace::Sheets, QStringLiteral("Drucken …"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintMonthSheet(); });
    commands.Command(TMenuPlace::Sheets, QStringLiteral("Als PDF speichern …"), {}, [this] { SaveMonthSheetPdf(); });
    commands.Command(TMenuPlace::Help, QStringLiteral("Hilfe"), QKeySequence(Qt::Key_F1), [this] { ShowWindowHelp(*this); });
    // Build comes after the last Command call, when the whole set of commands is known.
    commands.Build();
}

// The search window is made at the first call and used again later; the form is its parent and
// deletes it. raise and activateWindow bring it forward when it is already open behind others.
void TMainForm::ShowSearch()
{
    if (FSearch == nullptr)
        FSearch = new TAppointmentSearch(FStore->Speicher(), [this](std::chrono::sys_days Day) { ShowDay(Day); }, this);
    FSearch->show();
    FSearch->raise();
    FSearch->activateWindow();
}

// Goes through FBackground, because the window may be hidden while the program runs on without it.
void TMainForm::ShowWindow()
{
    FBackground->ShowWindow();
}

// Selects first, so that a hidden window appears with the day already shown. SelectDay alone
// leaves the window where it is.
void TMainForm::ShowDay(std::chrono::sys_days Day)
{
    SelectDay(Day);
    ShowWindow();
}

// Splits the day count into calendar fields, so 29 February 2024 arrives as 2024, 2, 29. A day
// that TryEncodeDate refuses leaves the selection unchanged.
void TMainForm::SelectDay(std::chrono::sys_days Day)
{
    const std::chrono::year_month_day date { Day };
    TDateTime value = 0;
    if (TryEncodeDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), value))
        ui->Kalender->SetSelectedDate(value);
}

// Registers the values to keep; this must be complete before showEvent calls Restore. The zoom's
// value is added before those of the panels, and a change of zoom reaches the kept state through
// Touch.
void TMainForm::KeepState()
{
    FKept = std::make_unique<TKeptSettings>(*this, *ui);
    FKept->AddValue(FZoom->KeptValue());
    connect(this, &TMainForm::ZoomPercentChanged, &FKept->State(), &TKeptState::Touch);
    for (const auto& panel : FPanels)
        panel->Keep(*FKept);
}

TKeptState& TMainForm::Kept() const
{
    return FKept->State();
}

// Keys the focused control has left unhandled arrive here; those HandleWindowKey does not take go
// on to QWidget.
void TMainForm::keyPressEvent(QKeyEvent* Event)
{
    if (!HandleWindowKey(*this, Event))
        QWidget::keyPressEvent(Event);
}

// Returning true ends the event, so a key that opens the calendar of a date picker does not reach
// the picker's field as well.
bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    return OpenDatePickerByKey(Watched, Event) || QWidget::eventFilter(Watched, Event);
}

void TMainForm::HeuteClick()
{
    ui->Kalender->SetSelectedDate(Now());
}

const std::optional<TStandort>& TMainForm::Standort() const
{
    return FPlace->Standort();
}

void TMainForm::SetStandort(const std::optional<TStandort>& Standort)
{
    FPlace->SetStandort(Standort);
}

void TMainForm::CopyHolidayList()
{
    FSheetMenus->CopyHolidayList();
}

void TMainForm::ExportHolidayList()
{
    FSheetMenus->ExportHolidayList();
}

void TMainForm::PrintYearSheet()
{
    FSheetMenus->PrintYearSheet();
}

void TMainForm::SaveYearSheetPdf()
{
    FSheetMenus->SaveYearSheetPdf();
}

void TMainForm::PrintMonthSheet()
{
    FSheetMenus->PrintMonthSheet();
}

void TMainForm::SaveMonthSheetPdf()
{
    FSheetMenus->SaveMonthSheetPdf();
}

void TMainForm::MonateClick()
{
    const TFeiertag& f = *FFeiertag;
    // open returns at once, so the dialog lives on the heap and deletes itself on closing. It gets
    // whole day numbers: Trunc takes off any time of day, so 45000.75 becomes 45000.
    auto* dialog = new TMonatsDialog(
        f.Bundesland(), static_cast<int>(Trunc(f.Startdatum())), static_cast<int>(Trunc(f.Enddatum())), this);
    // The dialog takes over the form's own message and file questions, so a replacement set on the
    // form holds for the dialog as well.
    dialog->ShowMessage = ShowMessage;
    dialog->AskCsvFile = AskCsvFile;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TMainForm::ScaleContent(double Factor)
{
    FZoom->ScaleContent(Factor);
}

double TMainForm::ContentScale() const
{
    return FZoom->ContentScale();
}

void TMainForm::MakeTextsWhole()
{
    FZoom->MakeTextsWhole(ui->LblDatum);
    // Setting the label's own text again runs FitDateLabel, which fits the label around
    // FDatumPlatz.
    SetLabelText(ui->LblDatum, ui->LblDatum->text());
}

int TMainForm::ZoomPercent() const
{
    return FZoom->ZoomPercent();
}

void TMainForm::SetZoomPercent(int Percent)
{
    FZoom->SetZoomPercent(Percent);
}

void TMainForm::ZoomIn()
{
    FZoom->ZoomIn();
}

void TMainForm::ZoomOut()
{
    FZoom->ZoomOut();
}

void TMainForm::ZoomReset()
{
    FZoom->ZoomReset();
}

void TMainForm::FormCreate()
{
    // The lambda looks up ShowMessage when a message comes, so one that was set later is used too.
    FFeiertag = std::make_unique<TFeiertag>([this](const std::string& Text) { ShowMessage(Q(Text)); });
    TWZCalendar* kalender = ui->Kalender;
    ui->ComboGermanState->setCurrentIndex(int(kalender->GermanState()));
    ui->ComboStartTag->clear();
    // LongDayName counts from 1 and the list from 0: LongDayName(1) becomes item 0, which
    // ComboStartTagChange casts to TDayOfWeek(0).
    for (int day = 1; day <= 7; ++day)
        ui->ComboStartTag->addItem(Q(LongDayName(day)));
    ui->ComboStartTag->setCurrentIndex(int(kalender->StartOfWeek()));
    ui->ComboDrawStyle->setCurrentIndex(int(kalender->DrawStyle()));
    kalender->SetSelectedDate(Date());
    // The three handlers are called directly, so the labels are filled whether or not the line
    // above changed the grid's day, month or year.
    KalenderChange();
    KalenderMonthChange();
    KalenderYearChange();
    ui->SpinEdit1->setMinimum(ErstesJahr);
    // DateToStr gives day, month and year with dots, so substr(6, 4) of "31.12.2024" is "2024". A
    // changed value runs SpinEdit1Change at once, which needs FFeiertag from the top of this
    // method.
    ui->SpinEdit1->setValue(StrToInt(DateToStr(Date()).substr(6, 4)));
}

namespace {

constexpr int FrameWatchMs = 100; // how often the window looks for the desktop's frame after its first show
constexpr int FrameWatchTries = 300; // for half a minute at most (a busy desktop frames late)
constexpr int FrameSteadyTries = 5; // the frame seen on the screen so often in a row: placed

} // namespace

void TMainForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // The year panel starts from its defaults once, when the window first
    // appears; later activations (after a message box) keep the user's choice.
    if (!FActivated) {
        // Set before the work starts, so a further show event during it does not run the start
        // twice.
        FActivated = true;
        // The defaults come first, so that the kept settings restored below can replace them; the
        // other way round they would be lost.
        FormActivate();
        FZoom->Start();
        FKept->Restore(StartWithDefaults);
        // On a screen smaller than the window everything shrinks together,
        // then the window is centred in the screen's available area.
        FZoom->Apply();
        if (FZoom->ContentScale() == 1.0)
            MakeTextsWhole(); // the built layout has a caption or two too wide for its font
        // Placed before the desktop drew its frame, the window may have its
        // title bar above the screen: checked once the frame is known, which
        // the desktop tells a little after the window appears (or never, without one).
        auto* frameWatch = new QTimer(this);
        frameWatch->setInterval(FrameWatchMs);
        // The manager may still place the window by its first position while
        // it frames it: the watch ends once the frame has stayed on the screen a while.
        connect(frameWatch, &QTimer::timeout, this, [this, frameWatch, tries = 0, steady = 0]() mutable {
            // Both counters live in the lambda from one tick to the next. One look without the
            // frame in place sets steady back to 0; five good ones in a row take about half a
            // second. deleteLater is needed because the timer is still emitting the signal that
            // runs this code.
            steady = FZoom->KeepFrameOnScreen() ? steady + 1 : 0;
            if (steady >= FrameSteadyTries || ++tries >= FrameWatchTries)
                frameWatch->deleteLater();
        });
        frameWatch->start();
    }
}

void TMainForm::FormActivate()
{
    FFeiertag->SetBundeslandNummer(14);
    {
        // Filling the list changes the edit text, and ComboBox1TextChange would take the first
        // name added for a choice and overwrite the state set above.
        const QSignalBlocker block(ui->ComboBox1);
        ui->ComboBox1->clear();
        ui->ComboBox1->clearEditText();
        for (const TStateRow& row : StateTable)
            ui->ComboBox1->addItem(Q(row.Name));
        ui->ComboBox1->setCurrentIndex(int(FFeiertag->Bundesland()));
    }
    ui->ComboBox2->clear();
    // The item's index goes to SetModusNummer as it is, so these names must keep the order of the
    // calculation modes. No blocker is needed, as only activated is connected.
    ui->ComboBox2->addItems(
        { QStringLiteral("AnfangEnde"), QStringLiteral("bmAnfangDauer"), QStringLiteral("bmEndeDauer") });
    ui->ComboBox2->setCurrentIndex(int(FFeiertag->Berechnungsmodus()));
    const std::string year = DateToStr(Date()).substr(6, 4);
    {
        // Unblocked, setting the first date would run RefreshFeiertage with only one end of the
        // new period in the pickers. Both ends go to FFeiertag below, followed by a single
        // refresh.
        const QSignalBlocker block1(ui->DateTimePicker1);
        const QSignalBlocker block2(ui->DateTimePicker2);
        ui->DateTimePicker1->setDate(ToQDate(StrToDate("01.01." + year)));
        ui->DateTimePicker2->setDate(ToQDate(StrToDate("31.12." + year)));
    }
    FFeiertag->SetStartdatum(ToDateTime(ui->DateTimePicker1->date()));
    FFeiertag->SetEnddatum(ToDateTime(ui->DateTimePicker2->date()));
    RefreshFeiertage();
}

void TMainForm::Button1Click()
{
    ui->Kalender->NextMonth();
}

void TMainForm::Button2Click()
{
    ui->Kalender->PrevMonth();
}

void TMainForm::Button3Click()
{
    ui->Kalender->NextYear();
    // Steps the year panel from its own year, which need not be the grid's: with 2024 in the grid
    // and 2030 here they become 2025 and 2031. The new value runs SpinEdit1Change, which
    // recalculates the holidays.
    ui->SpinEdit1->setValue(ui->SpinEdit1->value() + 1);
}

void TMainForm::Button4Click()
{
    ui->Kalender->PrevYear();
    // The spin box stops at its minimum ErstesJahr; there its value stays the same and no
    // recalculation follows.
    ui->SpinEdit1->setValue(ui->SpinEdit1->value() - 1);
}

void TMainForm::ComboGermanStateChange()
{
    const int index = ui->ComboGermanState->currentIndex();
    // An index of -1 means that nothing is selected and must not be cast. Only the grid gets the
    // state here; the year panel has its own in FFeiertag, set through ComboBox1.
    if (index >= 0)
        ui->Kalender->SetGermanState(TGermanState(index));
    FPlace->Apply(); // the state's change moved the calendar to the state's point
    RefreshFeiertage();
}

void TMainForm::ComboStartTagChange()
{
    const int index = ui->ComboStartTag->currentIndex();
    if (index >= 0)
        ui->Kalender->SetStartOfWeek(TDayOfWeek(index));
}

void TMainForm::ComboDrawStyleChange()
{
    const int index = ui->ComboDrawStyle->currentIndex();
    // The index is cast directly, so the items of the box must stand in the order of
    // TCalendarDrawStyle.
    if (index >= 0)
        ui->Kalender->SetDrawStyle(TCalendarDrawStyle(index));
}

void TMainForm::CBSatAsSunClick()
{
    ui->Kalender->SetSaturdayAsSunday(ui->CBSatAsSun->isChecked());
}

// Option is a TOptionBox value. The grid's whole set is read, one option added or removed, and the
// set handed back, so the other options stay as they were.
void TMainForm::SetOption(int Option, bool On)
{
    TCalendarOptions options = ui->Kalender->CalendarOptions();
    if (On)
        options += OptionOfBox[std::size_t(Option)];
    else
        options -= OptionOfBox[std::size_t(Option)];
    ui->Kalender->SetCalendarOptions(options);
}

void TMainForm::CBShowHolidaysClick()
{
    SetOption(obShowHolidays, ui->CBShowHolidays->isChecked());
    // Read after SetOption, so that colour and name show the grid's holiday as it stands with the
    // new setting.
    SetTextColour(ui->LblFeiertag, ui->Kalender->HolidayCode < 0 ? clNavy : clRed);
    SetLabelText(ui->LblFeiertag, Q(ui->Kalender->HolidayName));
}

void TMainForm::CBGridLinesClick()
{
    SetOption(obGridLines, ui->CBGridLines->isChecked());
}

void TMainForm::CBFrameSelectionClick()
{
    SetOption(obFrameSelection, ui->CBFrameSelection->isChecked());
}

void TMainForm::CBShowMarksClick()
{
    SetOption(obShowMarks, ui->CBShowMarks->isChecked());
}

void TMainForm::CBDeleteMarksClick()
{
    SetOption(obDeleteMarks, ui->CBDeleteMarks->isChecked());
}

void TMainForm::CBAstroDatenClick()
{
    const bool on = ui->CBAstroDaten->isChecked();
    SetOption(obAstroDaten, on);
    ui->PanelAstroDaten->setVisible(on);
    // The selected day has not changed, so the labels of the panel just shown are written by a
    // direct call.
    if (on)
        KalenderChange();
}

void TMainForm::KalenderChange()
{
    const TWZCalendar& k = *ui->Kalender;
    const TDayTexts texts = DayTexts(k.SelectedDate(), k, k.Moon, k.Sun);
    // The pairs hold references to the strings in texts, not copies; texts lives until the end of
    // the handler and so outlasts the calls.
    auto write = [this](std::initializer_list<std::pair<QLabel*, const std::string&>> Labels) {
        for (const auto& [label, text] : Labels)
            SetLabelText(label, Q(text));
    };
    write({ { ui->LblDatum, texts.Date }, { ui->Label2Datum, texts.Date }, { ui->LblTagImJahr, texts.DayOfYear },
        { ui->LblWocheImJahr, texts.WeekOfYear } });
    // Codes below 0 are shown in navy, 0 and above in red; CBShowHolidaysClick uses the same rule
    // and has to change with it.
    SetTextColour(ui->LblFeiertag, k.HolidayCode < 0 ? clNavy : clRed);
    write({ { ui->LblFeiertag, texts.Holiday }, { ui->LblSeason, texts.Season }, { ui->LblSternzeichen, texts.Zodiac },
        { ui->LblMoonRise, texts.MoonRise }, { ui->LblMoonTransit, texts.MoonTransit },
        { ui->LblMoonSet, texts.MoonSet }, { ui->LblMoonDist, texts.MoonDistance } });
    static constexpr std::array<QColor, 4> PhaseColours = { clBlue, clMaroon, clRed, clNavy };
    // Four colours are known. With an index of 4 or more the label keeps the text and colour it
    // had, and nothing is read past the array.
    if (k.Moon.PhaseIndex < PhaseColours.size()) {
        SetTextColour(ui->LblMoonPhase, PhaseColours[k.Moon.PhaseIndex]);
        SetLabelText(ui->LblMoonPhase, Q(texts.MoonPhase));
    }
    write({ { ui->LblSunRise, texts.SunRise }, { ui->LblSunTransit, texts.SunTransit }, { ui->LblSunSet, texts.SunSet },
        { ui->LblSunDist, texts.SunDistance }, { ui->LblDayLength, texts.DayLength },
        { ui->LblTwilight, texts.Twilight }, { ui->LblIllumination, texts.Illumination },
        { ui->LblFullMoon, texts.FullMoon }, { ui->LblNewMoon, texts.NewMoon } });
    // The panels follow the selected day from here; TDayAppointments, for one, reads its list
    // anew.
    for (const auto& panel : FPanels)
        panel->DayShown();
    // Once the whole step is done: a month step clears the marks after this
    // handler has run.
    FAssistive->DescribeLater();
}

void TMainForm::KalenderMonthChange()
{
    SetLabelText(ui->LblMonat, Q(LongMonthName(ui->Kalender->Month())));
}

void TMainForm::KalenderYearChange()
{
    SetLabelText(ui->LblJahr, QString::number(ui->Kalender->Year()));
}

void TMainForm::KalenderDblClick()
{
    const int day = ui->Kalender->Day();
    // Toggles, so a second double click on the same day takes the mark away again.
    ui->Kalender->SetMarked(day, !ui->Kalender->IsMarked(day));
    // The field for the day's appointments that the double click once only
    // announced ("kommt noch ein FeldEintrag für Termine etc"); Space and
    // Return on the grid only mark and leave the keyboard there.
    if (ui->Kalender->DblClickByMouse())
        FAppointments->FocusEntry();
}

void TMainForm::ComboBox1Change()
{
    FFeiertag->SetBundeslandNummer(ui->ComboBox1->currentIndex());
    RefreshFeiertage();
}

// Runs at every change of the text, by typing or by picking an item. Only a whole name counts, but
// a name that begins a longer one is selected on the way there.
void TMainForm::ComboBox1TextChange(const QString& Text)
{
    // Typed text that names a state selects it; other text leaves the state.
    const QString typed = Text.trimmed();
    for (std::size_t i = 0; i < BundeslandNamen.size(); ++i) {
        const QString name = Q(BundeslandNamen[i]);
        // Compares without regard to case, first as typed, then with hyphens read as spaces on
        // both sides: "sachsen anhalt" equals "Sachsen-Anhalt". The copies are needed because
        // replace changes the string it is called on.
        const bool same = typed.compare(name, Qt::CaseInsensitive) == 0
            || QString(typed)
                    .replace(QLatin1Char('-'), QLatin1Char(' '))
                    .compare(QString(name).replace(QLatin1Char('-'), QLatin1Char(' ')), Qt::CaseInsensitive)
                == 0;
        // A state that is already set is passed over, which saves a recalculation when the text
        // changes without choosing another one.
        if (same && int(i) != int(FFeiertag->Bundesland())) {
            FFeiertag->SetBundeslandNummer(int(i));
            RefreshFeiertage();
            return;
        }
    }
}

void TMainForm::ComboBox2Change()
{
    FFeiertag->SetModusNummer(ui->ComboBox2->currentIndex());
    RefreshFeiertage();
}

void TMainForm::SpinEdit1Change()
{
    // The box already shows the new value when valueChanged arrives; the first four characters of
    // its text are the year.
    FFeiertag->SetJahr(StrToInt(ui->SpinEdit1->text().left(4).toStdString()));
    RefreshFeiertage();
}

void TMainForm::DateTimePicker1Change()
{
    FFeiertag->SetStartdatum(ToDateTime(ui->DateTimePicker1->date()));
    // The refresh writes both dates back into the pickers, so an end date that FFeiertag works out
    // from the start shows up as well.
    RefreshFeiertage();
}

void TMainForm::DateTimePicker2Change()
{
    FFeiertag->SetEnddatum(ToDateTime(ui->DateTimePicker2->date()));
    RefreshFeiertage();
}

// Reads the results from FFeiertag and fills the year panel's lists, labels and pickers from them.
// Handlers therefore set their value first and then call this; FFeiertag must exist.
void TMainForm::RefreshFeiertage()
{
    const TFeiertag& f = *FFeiertag;
    auto longDate = [](TDateTime d) { return Q(FormatDateTime("dddd dd.MM.yyyy", d)); };
    // Taken before the pickers are rewritten below, so the holiday line speaks of the date the
    // user picked even where FFeiertag holds another start.
    const TDateTime pickedStart = ToDateTime(ui->DateTimePicker1->date());
    ui->lb1->clear();
    ui->lb1->addItems({
        QStringLiteral("Jahr: ") + QString::number(f.Jahr()),
        f.Schaltjahr() ? QStringLiteral("Schaltjahr: JA") : QStringLiteral("Schaltjahr: NEIN"),
        QStringLiteral("Ostersonntag: ") + Q(DateToStr(f.Ostersonntag())),
        QStringLiteral("Bundesland: ") + QString::number(int(f.Bundesland())),
        QStringLiteral("Name des Bundeslandes: ") + Q(f.BundeslandName()),
        QStringLiteral("Startdatum: ") + longDate(f.Startdatum()),
        QStringLiteral("Enddatum: ") + longDate(f.Enddatum()),
        QStringLiteral("Nächster Arbeitstag: ") + longDate(f.NaechsterArbeitstag()),
        QStringLiteral("Nächster freier Tag: ") + longDate(f.NaechsterFreierTag()),
        f.IstFeiertag(pickedStart) ? QStringLiteral("Ist ein Feiertag") : QStringLiteral("Ist KEIN Feiertag!"),
    });
    ui->ListBox1->clear();
    for (const std::string& line : f.FeiertagsListe()) {
        // The item adds itself to the end of ListBox1, which then owns it. The empty line is
        // tested first, because find_first_not_of gives npos for it too and it would be read as a
        // rule.
        auto* item = new QListWidgetItem(Q(line), ui->ListBox1);
        // Rules and empty lines are read as what they are.
        if (line.empty())
            item->setData(Qt::AccessibleTextRole, QStringLiteral("Leerzeile"));
        else if (line.find_first_not_of('=') == std::string::npos)
            item->setData(Qt::AccessibleTextRole, QStringLiteral("Trennlinie"));
    }
    SetLabelText(ui->Label3, QString::number(f.Arbeitstage()) + QStringLiteral(" Arbeitstage"));
    SetLabelText(ui->Label4, QString::number(f.FreieTage()) + QStringLiteral(" Freie Tage"));
    {
        // Without the blockers a changed date would run its picker's handler, which calls this
        // method again from within.
        const QSignalBlocker block1(ui->DateTimePicker1);
        const QSignalBlocker block2(ui->DateTimePicker2);
        ui->DateTimePicker1->setDate(ToQDate(f.Startdatum()));
        ui->DateTimePicker2->setDate(ToQDate(f.Enddatum()));
    }
    SetLabelText(ui->Label7, Q(DateToStr(f.Enddatum())));
    SetLabelText(ui->Label8, Q(DateToStr(f.Startdatum())));
    SetLabelText(ui->Label12, Q(DateToStr(f.Enddatum())));
    SetLabelText(ui->Label10, Q(DateToStr(f.Startdatum())));
    ui->Edit2->setText(QString::number(f.Dauer()));
}

void TMainForm::SetLabelText(QLabel* Label, const QString& Text)
{
    // The right edge has to be read before the new text changes the size. QRect::right is left +
    // width - 1, hence the + 1 below: a label at 100 with width 50 ends at 149; grown to 60 it
    // moves to 149 - 60 + 1 = 90 and still ends at 149.
    const int right = Label->geometry().right();
    const bool rightAligned = (Label->alignment() & Qt::AlignRight) != 0;
    Label->setText(Text);
    // The date label is not sized to its text alone but keeps at least its built width, so it goes
    // its own way and skips adjustSize.
    if (Label == ui->LblDatum) {
        FitDateLabel();
        return;
    }
    Label->adjustSize();
    if (rightAligned)
        Label->move(right - Label->width() + 1, Label->y());
}

void TMainForm::FitDateLabel()
{
    QLabel* label = ui->LblDatum;
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin()
        + 2 * label->frameWidth() + 2; // a pixel of air on each side
    // The built width is the least, so after a long date a short one brings the label back to its
    // old place.
    const int width = std::max(FDatumPlatz.width(), needed);
    // Half of the extra width goes to each side, which keeps the centre. With a place at 20 of
    // width 200 and 260 needed, left is 20 - 30 = -10, and the clamp below makes it 0.
    const int left = FDatumPlatz.x() - (width - FDatumPlatz.width()) / 2;
    const int room = label->parentWidget()->width() - width;
    // A label wider than its parent gives a negative room; max keeps the upper bound at 0, since
    // std::clamp requires that it is not below the lower one.
    label->setGeometry(std::clamp(left, 0, std::max(0, room)), FDatumPlatz.y(), width, FDatumPlatz.height());
}
