#include "KalMain.h"

#include "AccessibleComboBox.h"
#include "Announcement.h"
#include "CalendarColours.h"
#include "DayTexts.h"
#include "DayTooltip.h"
#include "Feiertag.h"
#include "HolidayIcs.h"
#include "KeptState.h"
#include "Koordinaten.h"
#include "MonatsDialog.h"
#include "OrtDialog.h"
#include "PrintSheets.h"
#include "StateCodes.h"
#include "WZCal.h"
#include "WindowScale.h"
#include "ui_KalMain.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>
#include <QToolTip>
#include <QTranslator>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr QColor clTeal { 0x00, 0x80, 0x80 };
constexpr QColor clGreen { 0x00, 0x80, 0x00 };
constexpr QColor clNavy { 0x00, 0x00, 0x80 };
constexpr QColor clWindowText { 0x00, 0x00, 0x00 };
constexpr QColor PaleGreen { 198, 244, 200 };
constexpr QColor PaleYellow { 254, 243, 203 };
constexpr QColor FormColour { 197, 197, 197 };
constexpr QColor NeighbourDayGrey { 0x80, 0x80, 0x80 }; // days of the months before and after
constexpr QColor clBtnFace { 0xF0, 0xF0, 0xF0 };
constexpr QColor clHighlight { 0x00, 0x67, 0xC0 };
constexpr QColor clDisabledText { 0x59, 0x59, 0x59 };

// A look of the window's texts: the font's height in pixels, bold or not,
// the text colour, and the controls that have it.
struct TTextLook {
    int Pixels;
    bool Bold;
    QColor Colour;
    std::vector<QWidget*> Controls;
};

constexpr std::array<TCalendarOption, 6> OptionOfBox
    = { coAutoDeleteMarks, coCalcAstroData, coCalcHolidays, coGridLines, coFrameSelection, coShowMarks };
enum TOptionBox { obDeleteMarks, obAstroDaten, obShowHolidays, obGridLines, obFrameSelection, obShowMarks };

QFont PixelFont(const char* Family, int Pixels, bool Bold)
{
    QFont font(QString::fromLatin1(Family));
    font.setPixelSize(Pixels);
    font.setBold(Bold);
    return font;
}

// A push button made in code: its object name, its place in the window as
// built, its font and the handler of its click.
QPushButton* NewButton(TMainForm* Form, const QString& Text, const char* Name, const QRect& Place, const QFont& Font,
    void (TMainForm::*Click)())
{
    auto* button = new QPushButton(Text, Form);
    button->setObjectName(QString::fromLatin1(Name));
    button->setGeometry(Place);
    button->setFont(Font);
    QObject::connect(button, &QPushButton::clicked, Form, Click);
    return button;
}

QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

TDateTime ToDateTime(const QDate& Date)
{
    TDateTime result = 0;
    return TryEncodeDate(Date.year(), Date.month(), Date.day(), result) ? result : ::Date();
}

QDate ToQDate(TDateTime Value)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Value, y, m, d);
    return QDate(y, m, d);
}

void SetTextColour(QWidget* Widget, const QColor& Colour)
{
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::WindowText, Colour);
    palette.setColor(QPalette::Text, Colour);
    palette.setColor(QPalette::ButtonText, Colour);
    Widget->setPalette(palette);
}

} // namespace

QPalette KalenderPalette()
{
    // clang-format off
    struct TRoleColour { QPalette::ColorRole Role; QColor Colour; };
    // The classic light desktop colours (button face, window, highlight);
    // every text on its background reaches a contrast of 4.5:1.
    const std::array<TRoleColour, 20> active = { {
        { QPalette::Window, clBtnFace }, { QPalette::WindowText, clWindowText },
        { QPalette::Base, Qt::white }, { QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7) },
        { QPalette::Text, clWindowText }, { QPalette::Button, clBtnFace }, { QPalette::ButtonText, clWindowText },
        { QPalette::BrightText, Qt::white }, { QPalette::Highlight, clHighlight },
        { QPalette::HighlightedText, Qt::white }, { QPalette::Link, clBlue }, { QPalette::LinkVisited, QColor(0x80, 0x00, 0x80) },
        { QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1) }, { QPalette::ToolTipText, clWindowText },
        { QPalette::PlaceholderText, QColor(0x59, 0x59, 0x59) }, { QPalette::Light, Qt::white },
        { QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3) }, { QPalette::Mid, QColor(0xA0, 0xA0, 0xA0) },
        { QPalette::Dark, QColor(0xA0, 0xA0, 0xA0) }, { QPalette::Shadow, QColor(0x69, 0x69, 0x69) },
    } };
    // clang-format on
    QPalette palette;
    for (const auto& [role, colour] : active) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
        palette.setColor(QPalette::Disabled, role, colour);
    }
    // Disabled text stays readable on white, button face and pale green.
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, clDisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xA0, 0xA0, 0xA0));
    return palette;
}

void SetUpKalenderApplication()
{
    QApplication::setApplicationName(QStringLiteral("TWZCalendar - Demo"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The layout names the fonts of its origin; these are metric-compatible.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The layout fixes light backgrounds, so every colour is fixed here too,
    // whatever the desktop's theme: no white text on pale green under a dark
    // theme. The theme may bring palettes of its own for some kinds of
    // widgets; those are replaced as well.
    const QPalette palette = KalenderPalette();
    QApplication::setPalette(palette);
    for (const char* kind : { "QAbstractButton", "QPushButton", "QCheckBox", "QComboBox", "QAbstractItemView",
             "QAbstractSpinBox", "QLineEdit", "QLabel", "QGroupBox", "QMenu", "QMenuBar", "QTipLabel", "QHeaderView",
             "QToolButton", "QTabBar", "QMessageBoxLabel", "QTextEdit", "QPlainTextEdit", "QCalendarWidget" })
        QApplication::setPalette(palette, kind);
    QToolTip::setPalette(palette);
    QApplication::setFont(PixelFont("MS Sans Serif", 13, false));
    // Qt's own dialogs, menus and buttons in German (Debian: qt6-translations-l10n).
    auto* qtGerman = new QTranslator(qApp);
    if (qtGerman->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtGerman);
    else
        delete qtGerman;
}

// The astronomical panel is a group to assistive technology, not a frame
// (which screen readers take for a window), so they read its labels with it.
QAccessibleInterface* TMainForm::AstroPanelFactory(const QString& /*ClassName*/, QObject* Object)
{
    auto* panel = qobject_cast<QFrame*>(Object);
    const auto* form = panel ? qobject_cast<const TMainForm*>(panel->parentWidget()) : nullptr;
    if (form && panel == form->ui->PanelAstroDaten)
        return new QAccessibleWidget(panel, QAccessible::Grouping);
    return nullptr;
}

TMainForm::TMainForm(QWidget* Parent)
    : QWidget(Parent)
    , ui(std::make_unique<Ui::TMainForm>())
{
    ShowMessage = [this](const QString& Text) {
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), Text, QMessageBox::Ok, this);
        box.exec();
    };
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&TAccessibleComboBox::Factory);
        QAccessible::installFactory(&TAnnouncement::Factory);
        QAccessible::installFactory(&AstroPanelFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    ui->setupUi(this);
    for (const TStateRow& row : StateTable)
        ui->ComboGermanState->addItem(Q(row.ListItem));
    FDatumPlatz = ui->LblDatum->geometry();
    setWindowTitle(QStringLiteral("Kalender"));
    setFixedSize(1242, 779);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    AskExportFile = [this](const QString& Suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Feiertage als iCalendar exportieren"), Suggested,
            QStringLiteral("iCalendar (*.ics)"));
    };
    AskCsvFile = [this](const QString& Suggested) {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Als CSV speichern"), Suggested, QStringLiteral("CSV-Datei (*.csv)"));
    };
    AskPdfFile = [this](const QString& Suggested) {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Als PDF speichern"), Suggested, QStringLiteral("PDF-Dokument (*.pdf)"));
    };
    PrintSheet = [this](const QPageLayout& Layout, const QString& Title, const TSheetPainter& Paint) {
        QPrinter printer(QPrinter::HighResolution);
        // The printer keeps the margins it needs; the sheet scales into them.
        printer.setPageSize(Layout.pageSize());
        printer.setPageOrientation(Layout.orientation());
        printer.setDocName(Title);
        printer.setCreator(Q(ProgramNameAndVersion()));
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintPreview"));
        dialog.setWindowTitle(QStringLiteral("Drucken – ") + Title);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&Paint](QPrinter* Printer) {
            QPainter painter(Printer);
            Paint(painter, QRectF(QPointF(0, 0), Printer->pageRect(QPrinter::DevicePixel).size()));
        });
        dialog.exec();
    };
    AskStandort = [this](std::optional<TStandort>& Standort) {
        TOrtDialog dialog(TOrtsverzeichnis::Eingebaut(), Standort, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        Standort = dialog.Standort();
        return true;
    };
    ApplyFontsAndColours();
    AddComforts();
    AddZoomKeys();
    ConnectHandlers();
    // The layout as built, before any text widens a label.
    FLayout = std::make_unique<TScaledLayout>(this);
    FormCreate();
    KeepState();
}

TMainForm::~TMainForm()
{
    FKept->Flush(true);
}

TWZCalendar* TMainForm::Kalender() const
{
    return ui->Kalender;
}

void TMainForm::ApplyFontsAndColours()
{
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, FormColour);
    setPalette(windowPalette);
    setAutoFillBackground(true);
    setFont(PixelFont("MS Sans Serif", 13, false));

    // clang-format off
    const std::array<TTextLook, 21> looks = { {
        // The selected day, the month and year with their buttons, the calendar.
        { 24, true, clRed, { ui->LblDatum } },
        { 24, false, clRed, { ui->LblFeiertag } },
        { 21, false, clTeal, { ui->LblTagImJahr, ui->LblWocheImJahr } },
        { 24, true, clBlue, { ui->LblJahr, ui->LblMonat } },
        { 24, false, clWindowText, { ui->Button4, ui->Button3 } },
        { 18, false, clWindowText, { ui->Button2, ui->Button1 } },
        { 24, true, clWindowText, { ui->Kalender } },
        { 24, true, clTeal, { ui->LblSternzeichen } },
        { 24, true, clGreen, { ui->LblSeason } },
        // The calendar's options.
        { 18, false, clWindowText, { ui->LabelBund, ui->LabelStil, ui->LabelWoTag } },
        { 14, false, clWindowText, { ui->ComboDrawStyle } },
        // The astronomical panel and its heading.
        { 24, true, clNavy, { ui->Label15 } },
        { 18, false, clRed, { ui->Label2Datum } },
        { 14, true, clWindowText, { ui->LblMoonRise, ui->LblMoonTransit, ui->LblMoonSet, ui->LblMoonDist,
            ui->LblSunRise, ui->LblSunTransit, ui->LblSunSet, ui->LblSunDist } },
        { 14, true, clBlue, { ui->LblMoonPhase } },
        // The astronomical extras fit below and beside the Sun's column.
        { 12, false, clWindowText, { ui->LblIllumination, ui->LblDayLength, ui->LblTwilight, ui->LblFullMoon,
            ui->LblNewMoon } },
        // The year panel.
        { 18, true, clNavy, { ui->Label16 } },
        { 18, false, clWindowText, { ui->Label14, ui->Label6 } },
        { 14, true, clWindowText, { ui->SpinEdit1, ui->Label1, ui->Label8, ui->DateTimePicker1, ui->Label2,
            ui->Label7, ui->DateTimePicker2, ui->Label5, ui->Edit2, ui->ComboBox1, ui->lb1, ui->ListBox1 } },
        { 14, true, clNavy, { ui->Label10, ui->Label12, ui->Label3, ui->Label4 } },
        { 13, false, clWindowText, { ui->Label9, ui->Label11, ui->ComboBox2 } },
    } };
    // clang-format on
    for (const TTextLook& look : looks)
        for (QWidget* control : look.Controls) {
            control->setFont(PixelFont("MS Sans Serif", look.Pixels, look.Bold));
            SetTextColour(control, look.Colour);
        }
    ui->Label13->setFont(PixelFont("Times New Roman", 15, false));
    SetTextColour(ui->Label13, clNavy);

    // Controls on a pale green background.
    const std::array<QWidget*, 10> paleGreen = { ui->ComboGermanState, ui->ComboDrawStyle, ui->ComboStartTag,
        ui->SpinEdit1, ui->DateTimePicker1, ui->DateTimePicker2, ui->Edit2, ui->ComboBox1, ui->lb1, ui->ListBox1 };
    for (QWidget* widget : paleGreen) {
        QPalette pal = widget->palette();
        pal.setColor(QPalette::Base, PaleGreen);
        pal.setColor(QPalette::Button, PaleGreen);
        widget->setPalette(pal);
    }
    QPalette yellow = ui->PanelAstroDaten->palette();
    yellow.setColor(QPalette::Window, PaleYellow);
    ui->PanelAstroDaten->setPalette(yellow);
    QPalette face = ui->LblDatum->palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    ui->LblDatum->setPalette(face);

    // The calendar's stored colours.
    const QPalette& pal = QApplication::palette();
    ui->Kalender->SetBackgroundColors({ pal.color(QPalette::Button), PaleGreen, clAqua, pal.color(QPalette::Highlight),
        PaleGreen, PaleGreen, PaleGreen });
    ui->Kalender->SetTextColors({ pal.color(QPalette::ButtonText), clRed, clWindowText,
        pal.color(QPalette::HighlightedText), clWindowText, clBlue, clMaroon });

    for (QDateEdit* picker : { ui->DateTimePicker1, ui->DateTimePicker2 }) {
        picker->setDateRange(QDate(ErstesJahr, 1, 1), QDate(LetztesJahr, 12, 31));
        // Room for every weekday's short name in the pop-up month ("Mo." and
        // "Mi." came out as "…").
        QCalendarWidget* month = picker->calendarWidget();
        const QFontMetrics metrics(month->font());
        int widest = 0;
        for (int day = 1; day <= 7; ++day)
            widest = std::max(widest, metrics.horizontalAdvance(QLocale().dayName(day, QLocale::ShortFormat)));
        month->setMinimumWidth(std::max(month->sizeHint().width(), 7 * (widest + 2 * metrics.averageCharWidth())));
    }

    // The lists that drop down are pale green like their boxes.
    for (QWidget* widget : paleGreen) {
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Without text entry the list takes the menu's colours unless its own are set.
            QPalette list = widget->palette();
            list.setColor(QPalette::Base, PaleGreen);
            list.setColor(QPalette::Window, PaleGreen);
            combo->view()->setPalette(list);
        }
        if (auto* picker = qobject_cast<QDateEdit*>(widget)) {
            QCalendarWidget* calendar = picker->calendarWidget();
            // The neighbouring months' days in grey.
            QPalette month = widget->palette();
            month.setColor(QPalette::Disabled, QPalette::Text, NeighbourDayGrey);
            calendar->setPalette(month);
            // Weekends in the calendar's maroon: Qt's bright red is too
            // faint on pale green for small text.
            for (const Qt::DayOfWeek day : { Qt::Saturday, Qt::Sunday }) {
                QTextCharFormat weekend = calendar->weekdayTextFormat(day);
                weekend.setForeground(clMaroon);
                calendar->setWeekdayTextFormat(day, weekend);
            }
        }
    }
}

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
    FButtonHeute = NewButton(this, QStringLiteral("Heute"), "ButtonHeute", { 1101, 745, 100, 28 },
        PixelFont("MS Sans Serif", 18, false), &TMainForm::HeuteClick);
    FButtonHeute->setAccessibleName(QStringLiteral("Heute auswählen"));

    // "Monate …" in the free top left corner of the year panel, above its year.
    FButtonMonate = NewButton(this, QStringLiteral("Monate …"), "ButtonMonate", { 576, 12, 110, 28 },
        PixelFont("MS Sans Serif", 14, true), &TMainForm::MonateClick);
    FButtonMonate->setAccessibleName(QStringLiteral("Arbeitstage je Monat und Brückentage"));
    FButtonMonate->setToolTip(
        QStringLiteral("Arbeitstage, Werktage und Brückentage je Monat für Bundesland und Zeitraum"));

    // The place for Sun and Moon: its name after the date above the
    // astronomical panel, "Ort …" at the end of that line, and the offer to
    // switch the holidays to the place's state beside "Heute".
    FLblOrt = new QLabel(this);
    FLblOrt->setObjectName(QStringLiteral("LblOrt"));
    FLblOrt->setFont(PixelFont("MS Sans Serif", 14, false));
    SetTextColour(FLblOrt, clNavy);
    FLblOrt->setGeometry(720, 588, 370, 20);
    FButtonOrt = NewButton(this, QStringLiteral("Ort …"), "ButtonOrt", { 1101, 582, 100, 28 },
        PixelFont("MS Sans Serif", 18, false), &TMainForm::ButtonOrtClick);
    FButtonOrt->setAccessibleName(QStringLiteral("Ort für Sonne und Mond wählen"));
    FButtonOrtLand = NewButton(this, QString(), "ButtonOrtLand", { 846, 745, 250, 28 },
        PixelFont("MS Sans Serif", 14, false), &TMainForm::ButtonOrtLandClick);
    FButtonOrtLand->hide();

    ui->ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->ListBox1, &QWidget::customContextMenuRequested, this, &TMainForm::ListBox1ContextMenu);
    ui->lb1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->lb1, &QWidget::customContextMenuRequested, this, &TMainForm::lb1ContextMenu);
    ui->Kalender->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->Kalender, &QWidget::customContextMenuRequested, this, &TMainForm::KalenderContextMenu);

    FAnnouncement = new TAnnouncement(this);
    AddAccessibility();
    // "Monate …" follows the year panel's controls; then "Heute", and the
    // place's buttons close the order of keyboard focus.
    QWidget::setTabOrder(ui->ComboBox2, FButtonMonate);
    QWidget::setTabOrder(FButtonMonate, FButtonHeute);
    QWidget::setTabOrder(FButtonHeute, FButtonOrt);
    QWidget::setTabOrder(FButtonOrt, FButtonOrtLand);
    for (QDateEdit* picker : { ui->DateTimePicker1, ui->DateTimePicker2 })
        picker->installEventFilter(this);
}

void TMainForm::AddAccessibility()
{
    // The controls' names and the labels' buddies are set in KalMain.ui;
    // labels need no name of their own: assistive technology reads their
    // text, and reads a label with the control it is the buddy of.

    // The state list speaks the states' names, not the stored item texts.
    for (int i = 0; i < ui->ComboGermanState->count(); ++i)
        ui->ComboGermanState->setItemData(i, Q(StateDisplayName(TGermanState(i))), Qt::AccessibleTextRole);
}

void TMainForm::DescribeForAssistiveTechnology()
{
    const TWZCalendar& k = *ui->Kalender;
    const QString day = k.AccessibleTextOfCell(k.CurrentCol(), k.CurrentRow());
    // Only the focused button carries it, so that a screen reader hears the
    // new day where the user is and nothing else.
    for (QPushButton* button : { ui->Button1, ui->Button2, ui->Button3, ui->Button4, FButtonHeute })
        if (button) {
            button->setAccessibleDescription(button->hasFocus() ? day : QString());
            if (button->hasFocus())
                FAnnouncement->Announce(day);
        }
    QStringList astro;
    for (const QLabel* label : ui->PanelAstroDaten->findChildren<QLabel*>()) {
        const QString text = label->text().trimmed();
        if (!text.isEmpty())
            astro << text;
    }
    // In reading order: the Moon's column, then the Sun's and the extras.
    ui->PanelAstroDaten->setAccessibleDescription(astro.join(QStringLiteral(", ")));
}

void TMainForm::keyPressEvent(QKeyEvent* Event)
{
    QWidget* focused = focusWidget();
    const Qt::KeyboardModifiers modifiers = Event->modifiers() & ~Qt::KeypadModifier;
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focused); button && button->isEnabled()) {
            button->click();
            return Event->accept();
        }
    }
    if (Event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier && focused) {
        // Where the Menu key would open it: at the current item of a list or
        // the selected day, else in the middle of the control.
        QWidget* area = focused;
        QPoint position = focused->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(focused)) {
            area = view->viewport();
            const QRect item = view->visualRect(view->currentIndex());
            position = item.isValid() ? item.center() : area->rect().center();
        } else if (auto* calendar = qobject_cast<TWZCalendar*>(focused)) {
            position = calendar->CellRect(calendar->CurrentCol(), calendar->CurrentRow()).center();
        }
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, position, area->mapToGlobal(position));
        QCoreApplication::sendEvent(focused, &menu);
        return Event->accept();
    }
    QWidget::keyPressEvent(Event);
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* picker = qobject_cast<QDateEdit*>(Watched);
    if (picker && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool opens = (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
            || (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
        if (opens && picker->calendarPopup() && !picker->calendarWidget()->isVisible()) {
            // The picker opens its calendar on a press on its arrow.
            QStyleOptionComboBox option;
            option.initFrom(picker);
            option.editable = true;
            option.subControls = QStyle::SC_All;
            const QPoint arrow = picker->style()
                                     ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker)
                                     .center();
            QMouseEvent press(QEvent::MouseButtonPress, arrow, picker->mapToGlobal(arrow), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(picker, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, arrow, picker->mapToGlobal(arrow), Qt::LeftButton,
                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(picker, &release);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMainForm::HeuteClick()
{
    ui->Kalender->SetSelectedDate(Now());
}

void TMainForm::ButtonOrtClick()
{
    std::optional<TStandort> standort = FStandort;
    if (AskStandort(standort))
        SetStandort(standort);
}

void TMainForm::ButtonOrtLandClick()
{
    if (!FStandort || !FStandort->Land)
        return;
    ui->ComboGermanState->setCurrentIndex(int(GermanStateOf(*FStandort->Land)));
    ComboGermanStateChange();
}

void TMainForm::SetStandort(const std::optional<TStandort>& Standort)
{
    FStandort = Standort;
    ApplyStandort();
    if (FKept)
        FKept->Touch();
}

void TMainForm::ApplyStandort()
{
    TWZCalendar* k = ui->Kalender;
    if (FStandort) {
        k->SetLatitude(float(FStandort->BreiteNord));
        k->SetLongitude(float(-FStandort->LaengeOst)); // the astronomy counts west positive
    } else if (k->GermanState() != gsNone) {
        k->SetLatitude(float(StateLatitudes[k->GermanState()]));
        k->SetLongitude(float(StateLongitudes[k->GermanState()]));
    }
    KalenderChange();
}

void TMainForm::ShowStandort()
{
    const TWZCalendar& k = *ui->Kalender;
    QLabel* ort = FLblOrt;
    QPushButton* land = FButtonOrtLand;
    const QPushButton* button = FButtonOrt;
    if (!ort || !land || !button)
        return; // not yet built
    // The name and coordinates on the line, the name alone where the line
    // is short; all of it in the tooltip.
    QString name, full;
    if (FStandort) {
        name = Q(FStandort->Name.empty() ? StandortText(*FStandort) : FStandort->Name);
        full = Q(StandortText(*FStandort));
    } else if (k.GermanState() != gsNone) {
        name = Q(BundeslandNamen[k.GermanState()]);
        full = name + QStringLiteral(" (") + Q(KoordinatenText(double(k.Latitude()), -double(k.Longitude()), 1))
            + QStringLiteral(", Ort des Landes)");
    }
    // After the date, up to the button; elided where the line is short.
    const int left = ui->Label2Datum->geometry().right() + 8;
    const int width = std::max(0, button->x() - 6 - left);
    ort->setGeometry(left, ort->y(), width, ort->height());
    QString text = name.isEmpty() ? QString() : QStringLiteral("für ") + full;
    if (ort->fontMetrics().horizontalAdvance(text) > width) // the coordinates only where they fit
        text = QStringLiteral("für ") + name;
    ort->setText(ort->fontMetrics().elidedText(text, Qt::ElideRight, width));
    ort->setToolTip(full);
    const bool offer = FStandort && FStandort->Land && GermanStateOf(*FStandort->Land) != k.GermanState();
    if (offer)
        land->setText(QStringLiteral("Feiertage für ") + Q(BundeslandNamen[std::size_t(*FStandort->Land)]));
    land->setToolTip(offer ? Q(FStandort->Name) + QStringLiteral(" liegt in ")
                             + Q(BundeslandNamen[std::size_t(*FStandort->Land)])
                             + QStringLiteral("; die Feiertage folgen dem Land.")
                           : QString());
    land->setVisible(offer);
}

void TMainForm::ListBox1ContextMenu(const QPoint& Position)
{
    YearPanelMenu(ui->ListBox1->viewport()->mapToGlobal(Position));
}

void TMainForm::lb1ContextMenu(const QPoint& Position)
{
    YearPanelMenu(ui->lb1->viewport()->mapToGlobal(Position));
}

void TMainForm::YearPanelMenu(const QPoint& Global)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ListBox1Menu"));
    menu.addAction(QStringLiteral("Liste kopieren"), this, &TMainForm::CopyHolidayList);
    menu.addAction(QStringLiteral("Als iCalendar exportieren …"), this, &TMainForm::ExportHolidayList);
    menu.addSeparator();
    // Which sheet the two entries below make (a section title would be cut off).
    menu.addAction(QStringLiteral("Jahresblatt %1 – %2").arg(FFeiertag->Jahr()).arg(Q(FFeiertag->BundeslandName())))
        ->setEnabled(false);
    menu.addAction(QStringLiteral("Drucken …"), this, &TMainForm::PrintYearSheet);
    menu.addAction(QStringLiteral("Als PDF speichern …"), this, &TMainForm::SaveYearSheetPdf);
    menu.exec(Global);
}

void TMainForm::KalenderContextMenu(const QPoint& Position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("KalenderMenu"));
    const TWZCalendar& k = *ui->Kalender;
    menu.addAction(QStringLiteral("Monatsblatt %1 %2").arg(Q(LongMonthName(k.Month()))).arg(k.Year()))
        ->setEnabled(false);
    menu.addAction(QStringLiteral("Drucken …"), this, &TMainForm::PrintMonthSheet);
    menu.addAction(QStringLiteral("Als PDF speichern …"), this, &TMainForm::SaveMonthSheetPdf);
    menu.exec(ui->Kalender->mapToGlobal(Position));
}

void TMainForm::PrintYearSheet()
{
    const TYearSheet sheet = YearSheet(GermanStateOf(FFeiertag->Bundesland()), FFeiertag->Jahr());
    PrintSheet(YearSheetLayout(), SheetTitle(sheet),
        [&sheet](QPainter& Painter, const QRectF& Page) { PaintYearSheet(Painter, Page, sheet); });
}

void TMainForm::SaveYearSheetPdf()
{
    const TGermanState state = GermanStateOf(FFeiertag->Bundesland());
    const int year = FFeiertag->Jahr();
    const QString path = AskPdfFile(Q(SheetFileName(state, year)));
    if (path.isEmpty())
        return;
    QString meldung;
    if (!SavePdf(path, YearSheetPdf(YearSheet(state, year)), meldung))
        ShowMessage(meldung);
}

bool TMainForm::MonthHasSheet()
{
    const int year = ui->Kalender->Year();
    if (year >= SheetFirstYear && year <= SheetLastYear)
        return true;
    ShowMessage(
        QStringLiteral("Kalenderblätter gibt es nur für die Jahre %1 bis %2.").arg(SheetFirstYear).arg(SheetLastYear));
    return false;
}

namespace {

// The month sheet of what the calendar shows; its marks only when it shows them.
TMonthSheet ShownMonthSheet(const TWZCalendar& K)
{
    const bool marks = K.CalendarOptions().Contains(coShowMarks);
    return MonthSheet(K.GermanState(), K.Year(), K.Month(), marks ? &K.MarkedDays : nullptr);
}

} // namespace

void TMainForm::PrintMonthSheet()
{
    if (!MonthHasSheet())
        return;
    const TMonthSheet sheet = ShownMonthSheet(*ui->Kalender);
    PrintSheet(MonthSheetLayout(), SheetTitle(sheet),
        [&sheet](QPainter& Painter, const QRectF& Page) { PaintMonthSheet(Painter, Page, sheet); });
}

void TMainForm::SaveMonthSheetPdf()
{
    if (!MonthHasSheet())
        return;
    const TWZCalendar& k = *ui->Kalender;
    const QString path = AskPdfFile(Q(SheetFileName(k.GermanState(), k.Year(), k.Month())));
    if (path.isEmpty())
        return;
    QString meldung;
    if (!SavePdf(path, MonthSheetPdf(ShownMonthSheet(k)), meldung))
        ShowMessage(meldung);
}

void TMainForm::CopyHolidayList()
{
    QStringList lines;
    for (const std::string& line : FFeiertag->FeiertagsListe())
        lines << Q(line);
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TMainForm::ExportHolidayList()
{
    const TFeiertag& f = *FFeiertag;
    // In the documents folder where there is one, else in the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString name
        = QStringLiteral("feiertage-%1-%2.ics").arg(Q(KuerzelVon(f.Bundesland())).toLower()).arg(f.Jahr());
    const QString path = AskExportFile(QDir(folder).filePath(name));
    if (path.isEmpty())
        return;
    std::string meldung;
    if (!WriteFileAtomically(path.toStdString(), HolidaysToICalendar(f.Bundesland(), f.Jahr()), meldung))
        ShowMessage(Q(meldung));
}

void TMainForm::MonateClick()
{
    const TFeiertag& f = *FFeiertag;
    auto* dialog = new TMonatsDialog(
        f.Bundesland(), static_cast<int>(Trunc(f.Startdatum())), static_cast<int>(Trunc(f.Enddatum())), this);
    dialog->ShowMessage = ShowMessage;
    dialog->AskCsvFile = AskCsvFile;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

double TMainForm::FitScale(QSize Available, QSize WindowSize)
{
    return std::min(1.0, LargestFit(Available, WindowSize, {}));
}

void TMainForm::ScaleContent(double Factor)
{
    FLayout->Apply(Factor);
    FScale = Factor;
    FDatumPlatz = ui->LblDatum->geometry();
    MakeTextsWhole();
    ShowStandort(); // its line lies between the date and "Ort …" at any factor
}

void TMainForm::MakeTextsWhole()
{
    for (QWidget* child : FLayout->Widgets()) {
        auto* label = qobject_cast<QLabel*>(child);
        if (!label) {
            ShrinkFontToFit(child);
            continue;
        }
        if (label == ui->LblDatum) {
            SetLabelText(label, label->text());
            continue;
        }
        // A label that would clip grows around its anchor: its left edge, or
        // its right edge when right-aligned.
        const QSize needed = label->sizeHint();
        if (needed.width() <= label->width() && needed.height() <= label->height())
            continue;
        QRect place = label->geometry();
        const int right = place.right();
        place.setSize(place.size().expandedTo(needed));
        if ((label->alignment() & Qt::AlignRight) != 0)
            place.moveRight(right);
        label->setGeometry(place);
    }
}

QMargins TMainForm::Frame() const
{
    // The window fits with room for at least the assumed frame, so that the
    // size that fits does not change once the desktop has drawn a smaller one.
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    if (!isVisible() || frame == inner)
        return AssumedFrame;
    return { std::max(AssumedFrame.left(), inner.left() - frame.left()),
        std::max(AssumedFrame.top(), inner.top() - frame.top()),
        std::max(AssumedFrame.right(), frame.right() - inner.right()),
        std::max(AssumedFrame.bottom(), frame.bottom() - inner.bottom()) };
}

double TMainForm::ScreenFit() const
{
    const QScreen* screen = this->screen();
    if (!FitToScreen || !screen)
        return 1.0;
    return FitScale(screen->availableGeometry().marginsRemoved(Frame()).size(), FLayout->DesignSize());
}

int TMainForm::LargestZoom() const
{
    const QScreen* screen = this->screen();
    if (!FitToScreen || !screen)
        return ZoomSteps.back();
    const double largest = LargestFit(screen->availableGeometry().size(), FLayout->DesignSize(), Frame());
    return int(std::floor(largest / ScreenFit() * 100.0 + 1e-9));
}

void TMainForm::SetZoomPercent(int Percent)
{
    Percent = std::clamp(Percent, ZoomSteps.front(), std::max(100, std::min(ZoomSteps.back(), LargestZoom())));
    if (Percent == FZoomPercent)
        return;
    FZoomPercent = Percent;
    if (FActivated)
        ApplyZoom();
    emit ZoomPercentChanged(FZoomPercent);
}

void TMainForm::ZoomIn()
{
    const int largest = std::min(ZoomSteps.back(), LargestZoom());
    for (const int step : ZoomSteps)
        if (step > FZoomPercent && step <= largest)
            return SetZoomPercent(step);
}

void TMainForm::ZoomOut()
{
    for (auto step = ZoomSteps.rbegin(); step != ZoomSteps.rend(); ++step)
        if (*step < FZoomPercent)
            return SetZoomPercent(*step);
}

void TMainForm::ZoomReset()
{
    SetZoomPercent(100);
}

void TMainForm::ApplyZoom()
{
    const double scale = ScreenFit() * FZoomPercent / 100.0;
    if (std::abs(scale - FScale) > 1e-9)
        ScaleContent(scale);
    if (const QScreen* screen = this->screen(); screen && FitToScreen)
        move(CentredFramePosition(screen->availableGeometry(), size().grownBy(Frame())));
}

void TMainForm::AddZoomKeys()
{
    // Ctrl++ also as Ctrl+= for keyboards where + needs Shift.
    for (const QKeySequence& keys : { QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal) })
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TMainForm::ZoomIn);
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, &TMainForm::ZoomOut);
    connect(
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this), &QShortcut::activated, this, &TMainForm::ZoomReset);
}

void TMainForm::FormCreate()
{
    FFeiertag = std::make_unique<TFeiertag>([this](const std::string& Text) { ShowMessage(Q(Text)); });
    TWZCalendar* kalender = ui->Kalender;
    ui->ComboGermanState->setCurrentIndex(int(kalender->GermanState()));
    ui->ComboStartTag->clear();
    for (int day = 1; day <= 7; ++day)
        ui->ComboStartTag->addItem(Q(LongDayName(day)));
    ui->ComboStartTag->setCurrentIndex(int(kalender->StartOfWeek()));
    ui->ComboDrawStyle->setCurrentIndex(int(kalender->DrawStyle()));
    kalender->SetSelectedDate(Date());
    KalenderChange();
    KalenderMonthChange();
    KalenderYearChange();
    ui->SpinEdit1->setMinimum(ErstesJahr);
    ui->SpinEdit1->setValue(StrToInt(DateToStr(Date()).substr(6, 4)));
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // The year panel starts from its defaults once, when the window first
    // appears; later activations (after a message box) keep the user's choice.
    if (!FActivated) {
        FActivated = true;
        FormActivate();
        RestoreKeptState();
        // On a screen smaller than the window everything shrinks together,
        // then the window is centred in the screen's available area.
        ApplyZoom();
        if (FScale == 1.0)
            MakeTextsWhole(); // the built layout has a caption or two too wide for its font
    }
}

void TMainForm::FormActivate()
{
    FFeiertag->SetBundeslandNummer(14);
    {
        const QSignalBlocker block(ui->ComboBox1);
        ui->ComboBox1->clear();
        ui->ComboBox1->clearEditText();
        for (const TStateRow& row : StateTable)
            ui->ComboBox1->addItem(Q(row.Name));
        ui->ComboBox1->setCurrentIndex(int(FFeiertag->Bundesland()));
    }
    ui->ComboBox2->clear();
    ui->ComboBox2->addItems(
        { QStringLiteral("AnfangEnde"), QStringLiteral("bmAnfangDauer"), QStringLiteral("bmEndeDauer") });
    ui->ComboBox2->setCurrentIndex(int(FFeiertag->Berechnungsmodus()));
    const std::string year = DateToStr(Date()).substr(6, 4);
    {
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
    ui->SpinEdit1->setValue(ui->SpinEdit1->value() + 1);
}

void TMainForm::Button4Click()
{
    ui->Kalender->PrevYear();
    ui->SpinEdit1->setValue(ui->SpinEdit1->value() - 1);
}

void TMainForm::ComboGermanStateChange()
{
    const int index = ui->ComboGermanState->currentIndex();
    if (index >= 0)
        ui->Kalender->SetGermanState(TGermanState(index));
    ApplyStandort(); // the state's change moved the calendar to the state's point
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
    if (index >= 0)
        ui->Kalender->SetDrawStyle(TCalendarDrawStyle(index));
}

void TMainForm::CBSatAsSunClick()
{
    ui->Kalender->SetSaturdayAsSunday(ui->CBSatAsSun->isChecked());
}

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
    if (on)
        KalenderChange();
}

void TMainForm::SetLabelText(QLabel* Label, const QString& Text)
{
    const int right = Label->geometry().right();
    const bool rightAligned = (Label->alignment() & Qt::AlignRight) != 0;
    Label->setText(Text);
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
    const int width = std::max(FDatumPlatz.width(), needed);
    const int left = FDatumPlatz.x() - (width - FDatumPlatz.width()) / 2;
    const int room = label->parentWidget()->width() - width;
    label->setGeometry(std::clamp(left, 0, std::max(0, room)), FDatumPlatz.y(), width, FDatumPlatz.height());
}

void TMainForm::KalenderChange()
{
    const TWZCalendar& k = *ui->Kalender;
    const TDayTexts texts = DayTexts(k.SelectedDate(), k, k.Moon, k.Sun);
    auto write = [this](std::initializer_list<std::pair<QLabel*, const std::string&>> Labels) {
        for (const auto& [label, text] : Labels)
            SetLabelText(label, Q(text));
    };
    write({ { ui->LblDatum, texts.Date }, { ui->Label2Datum, texts.Date }, { ui->LblTagImJahr, texts.DayOfYear },
        { ui->LblWocheImJahr, texts.WeekOfYear } });
    SetTextColour(ui->LblFeiertag, k.HolidayCode < 0 ? clNavy : clRed);
    write({ { ui->LblFeiertag, texts.Holiday }, { ui->LblSeason, texts.Season }, { ui->LblSternzeichen, texts.Zodiac },
        { ui->LblMoonRise, texts.MoonRise }, { ui->LblMoonTransit, texts.MoonTransit },
        { ui->LblMoonSet, texts.MoonSet }, { ui->LblMoonDist, texts.MoonDistance } });
    static constexpr std::array<QColor, 4> PhaseColours = { clBlue, clMaroon, clRed, clNavy };
    if (k.Moon.PhaseIndex < PhaseColours.size()) {
        SetTextColour(ui->LblMoonPhase, PhaseColours[k.Moon.PhaseIndex]);
        SetLabelText(ui->LblMoonPhase, Q(texts.MoonPhase));
    }
    write({ { ui->LblSunRise, texts.SunRise }, { ui->LblSunTransit, texts.SunTransit }, { ui->LblSunSet, texts.SunSet },
        { ui->LblSunDist, texts.SunDistance }, { ui->LblDayLength, texts.DayLength },
        { ui->LblTwilight, texts.Twilight }, { ui->LblIllumination, texts.Illumination },
        { ui->LblFullMoon, texts.FullMoon }, { ui->LblNewMoon, texts.NewMoon } });
    ShowStandort();
    // Once the whole step is done: a month step clears the marks after this
    // handler has run.
    if (!FDescriptionPending) {
        FDescriptionPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FDescriptionPending = false;
                DescribeForAssistiveTechnology();
            },
            Qt::QueuedConnection);
    }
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
    ui->Kalender->SetMarked(day, !ui->Kalender->IsMarked(day));
    ShowMessage(QStringLiteral("kommt noch ein FeldEintrag für Termine etc"));
}

void TMainForm::ComboBox1Change()
{
    FFeiertag->SetBundeslandNummer(ui->ComboBox1->currentIndex());
    RefreshFeiertage();
}

void TMainForm::ComboBox1TextChange(const QString& Text)
{
    // Typed text that names a state selects it; other text leaves the state.
    const QString typed = Text.trimmed();
    for (std::size_t i = 0; i < BundeslandNamen.size(); ++i) {
        const QString name = Q(BundeslandNamen[i]);
        const bool same = typed.compare(name, Qt::CaseInsensitive) == 0
            || QString(typed)
                    .replace(QLatin1Char('-'), QLatin1Char(' '))
                    .compare(QString(name).replace(QLatin1Char('-'), QLatin1Char(' ')), Qt::CaseInsensitive)
                == 0;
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
    FFeiertag->SetJahr(StrToInt(ui->SpinEdit1->text().left(4).toStdString()));
    RefreshFeiertage();
}

void TMainForm::DateTimePicker1Change()
{
    FFeiertag->SetStartdatum(ToDateTime(ui->DateTimePicker1->date()));
    RefreshFeiertage();
}

void TMainForm::DateTimePicker2Change()
{
    FFeiertag->SetEnddatum(ToDateTime(ui->DateTimePicker2->date()));
    RefreshFeiertage();
}

void TMainForm::RefreshFeiertage()
{
    const TFeiertag& f = *FFeiertag;
    auto longDate = [](TDateTime d) { return Q(FormatDateTime("dddd dd.MM.yyyy", d)); };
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

namespace {

// A control of the window's form as a member of the form's class: a control
// renamed or removed in KalMain.ui fails to compile here.
template <typename TControl> using TFormMember = TControl* Ui::TMainForm::*;

// The kept settings: the key in the settings file, the control that shows the
// value (a combo box's item text, or a check box's "true" / "false") and the
// handler that applies it, as the user's choice would. A kept value without a
// control of its own (such as a zoom factor) needs its own lines in the
// snapshot, the check and the restore of KeepState and RestoreKeptState.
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
    return member ? Form.**member : nullptr;
}

// The window's zoom in percent, one of the zoom steps.
constexpr const char* ZoomKey = "Fenster/Zoom";

// The place of Sun and Moon, kept without a control of its own: the label
// of a gazetteer place, coordinates ("47,40724° N, 10,27939° O"), or empty
// for the state's point.
constexpr const char* KeptStandortKey = "Ort/Standort";

QString StandortSetting(const std::optional<TStandort>& Standort)
{
    if (!Standort)
        return {};
    return QString::fromStdString(
        Standort->Name.empty() ? KoordinatenText(Standort->BreiteNord, Standort->LaengeOst, 5) : Standort->Name);
}

// The kept value as a place: nothing inside for empty, nothing at all for a
// value that names no place.
std::optional<std::optional<TStandort>> StandortOfSetting(const QString& Value)
{
    if (Value.isEmpty())
        return std::optional<TStandort>();
    try {
        return std::optional<TStandort>(StandortAusEingabe(TOrtsverzeichnis::Eingebaut(), Value.toStdString()));
    } catch (const EOrtEingabe&) {
        return std::nullopt;
    }
}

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
    explicit TTouchOnKeys(TKeptState* Kept)
        : QObject(Kept)
        , FKept(Kept)
    {
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress)
            FKept->Touch();
        return QObject::eventFilter(Watched, Event);
    }

private:
    TKeptState* FKept;
};

} // namespace

void TMainForm::KeepState()
{
    FKept = std::make_unique<TKeptState>(TKeptState::StandardSettingsFile(), TKeptState::StandardMarksFile());
    FKept->ShowMessage = [this](const QString& Text) { ShowMessage(Text); };
    FKept->Snapshot = [this] {
        TKeptState::TContent content;
        for (const TKeptRow& row : KeptRows) {
            const QComboBox* combo = KeptControl<QComboBox>(row, *ui);
            QString value;
            if (combo == ui->ComboBox1) // editable: typed text may have chosen the state
                value = ui->ComboBox1->itemText(int(FFeiertag->Bundesland()));
            else if (combo)
                value = combo->currentText();
            else if (const QCheckBox* box = KeptControl<QCheckBox>(row, *ui))
                value = box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
            content.Settings.insert(QString::fromLatin1(row.Key), value);
        }
        content.Settings.insert(QString::fromLatin1(ZoomKey), QString::number(FZoomPercent));
        content.Settings.insert(QString::fromLatin1(KeptStandortKey), StandortSetting(FStandort));
        const TWZCalendar& k = *ui->Kalender;
        TDayMarks marks {};
        for (int n = 1; n <= 31; ++n)
            marks[std::size_t(n - 1)] = k.IsMarked(n);
        content.Marks = MarksFileText(MarksAsDates(marks, k.Year(), k.Month()));
        return content;
    };

    for (const TKeptRow& row : KeptRows) {
        if (QComboBox* combo = KeptControl<QComboBox>(row, *ui))
            connect(combo, &QComboBox::activated, FKept.get(), &TKeptState::Touch);
        else if (QCheckBox* box = KeptControl<QCheckBox>(row, *ui))
            connect(box, &QCheckBox::clicked, FKept.get(), &TKeptState::Touch);
    }
    connect(ui->ComboBox1, &QComboBox::editTextChanged, FKept.get(), &TKeptState::Touch);
    connect(this, &TMainForm::ZoomPercentChanged, FKept.get(), &TKeptState::Touch);
    for (auto event :
        { &TWZCalendar::OnChange, &TWZCalendar::OnMonthChange, &TWZCalendar::OnYearChange, &TWZCalendar::OnDblClick })
        connect(ui->Kalender, event, FKept.get(), &TKeptState::Touch);
    ui->Kalender->installEventFilter(new TTouchOnKeys(FKept.get()));
}

void TMainForm::RestoreKeptState()
{
    if (!StartWithDefaults) {
        const TKeptState::TLoaded loaded = FKept->Load([this](const QString& Key, const QString& Value) {
            if (Key == QLatin1String(ZoomKey))
                return std::find(ZoomSteps.begin(), ZoomSteps.end(), Value.toInt()) != ZoomSteps.end()
                    && Value == QString::number(Value.toInt());
            if (Key == QLatin1String(KeptStandortKey))
                return StandortOfSetting(Value).has_value();
            const TKeptRow* row = KeptRowOf(Key);
            if (!row)
                return false;
            if (const QComboBox* combo = KeptControl<QComboBox>(*row, *ui))
                return combo->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
            return Value == QLatin1String("true") || Value == QLatin1String("false");
        });
        for (const TKeptRow& row : KeptRows) {
            const auto it = loaded.Settings.constFind(QString::fromLatin1(row.Key));
            if (it == loaded.Settings.cend())
                continue;
            if (QComboBox* combo = KeptControl<QComboBox>(row, *ui)) {
                const int index = combo->findText(*it, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (index == combo->currentIndex() && combo != ui->ComboBox1)
                    continue;
                combo->setCurrentIndex(index);
            } else if (QCheckBox* box = KeptControl<QCheckBox>(row, *ui)) {
                const bool on = *it == QLatin1String("true");
                if (on == box->isChecked())
                    continue;
                box->setChecked(on);
            }
            (this->*row.Apply)();
        }
        if (const auto zoom = loaded.Settings.constFind(QString::fromLatin1(ZoomKey)); zoom != loaded.Settings.cend())
            SetZoomPercent(zoom->toInt());
        if (const auto it = loaded.Settings.constFind(QString::fromLatin1(KeptStandortKey));
            it != loaded.Settings.cend() && !it->isEmpty())
            SetStandort(*StandortOfSetting(*it));
        TWZCalendar& k = *ui->Kalender;
        const TDayMarks marks
            = MarksOfDates(loaded.MarkedDates, k.Year(), k.Month(), k.CalendarOptions().Contains(coAutoDeleteMarks));
        for (int n = 1; n <= 31; ++n)
            if (marks[std::size_t(n - 1)])
                k.SetMarked(n, true);
    }
    FKept->Start();
}
