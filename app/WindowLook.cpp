#include "WindowLook.h"

#include "DesktopIdentity.h"
#include "Feiertag.h"
#include "WZCal.h"
#include "WindowScale.h"
#include "ui_KalMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTextCharFormat>
#include <QToolTip>
#include <QTranslator>
#include <array>
#include <vector>

namespace {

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

} // namespace

QFont PixelFont(const char* Family, int Pixels, bool Bold)
{
    QFont font(QString::fromLatin1(Family));
    font.setPixelSize(Pixels);
    font.setBold(Bold);
    return font;
}

namespace {

bool StrongColoursOn = false;
constexpr const char* DescribedProperty = "kalDescribedTextColour";

struct TStrongTone {
    QColor Described, Strong;
};
// Contrast on the grey (197,197,197) and on the pale yellow (254,243,203):
// red 4.9 and 7.5, teal 4.8, green 4.8.
constexpr std::array<TStrongTone, 3> StrongTones { { { clRed, QColor(0xA0, 0x00, 0x00) },
    { clTeal, QColor(0x00, 0x58, 0x58) }, { clGreen, QColor(0x00, 0x5C, 0x00) } } };

} // namespace

QColor StrongColour(const QColor& Described)
{
    for (const TStrongTone& t : StrongTones)
        if (t.Described == Described)
            return t.Strong;
    return Described;
}

QColor DescribedColour(const QColor& Colour)
{
    for (const TStrongTone& t : StrongTones)
        if (t.Strong == Colour)
            return t.Described;
    return Colour;
}

bool StrongColours()
{
    return StrongColoursOn;
}

void SetStrongColours(QWidget& Form, bool On)
{
    StrongColoursOn = On;
    for (QWidget* widget : Form.findChildren<QWidget*>())
        if (const QVariant described = widget->property(DescribedProperty); described.isValid())
            SetTextColour(widget, described.value<QColor>());
    for (TWZCalendar* calendar : Form.findChildren<TWZCalendar*>()) {
        TCalendarColors colours = calendar->TextColors();
        for (QColor* c : { &colours.Headers, &colours.Holiday, &colours.Marked, &colours.Selected, &colours.Standard,
                 &colours.Today, &colours.Weekend })
            *c = On ? StrongColour(DescribedColour(*c)) : DescribedColour(*c);
        calendar->SetTextColors(colours);
    }
}

void SetTextColour(QWidget* Widget, const QColor& Described)
{
    Widget->setProperty(DescribedProperty, Described);
    const QColor Colour = StrongColoursOn ? StrongColour(Described) : Described;
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::WindowText, Colour);
    palette.setColor(QPalette::Text, Colour);
    palette.setColor(QPalette::ButtonText, Colour);
    Widget->setPalette(palette);
}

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
    SetDesktopIdentity();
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
    FitDialogsToTheirScreens();
    QApplication::setFont(PixelFont("MS Sans Serif", 13, false));
    // Qt's own dialogs, menus and buttons in German (Debian: qt6-translations-l10n).
    auto* qtGerman = new QTranslator(qApp);
    if (qtGerman->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtGerman);
    else
        delete qtGerman;
}

void ApplyWindowLook(QWidget& Form, Ui::TMainForm& Ui)
{
    QPalette windowPalette = Form.palette();
    windowPalette.setColor(QPalette::Window, FormColour);
    Form.setPalette(windowPalette);
    Form.setAutoFillBackground(true);
    Form.setFont(PixelFont("MS Sans Serif", 13, false));

    // clang-format off
    const std::array<TTextLook, 21> looks = { {
        // The selected day, the month and year with their buttons, the calendar.
        { 24, true, clRed, { Ui.LblDatum } },
        { 24, false, clRed, { Ui.LblFeiertag } },
        { 21, false, clTeal, { Ui.LblTagImJahr, Ui.LblWocheImJahr } },
        { 24, true, clBlue, { Ui.LblJahr, Ui.LblMonat } },
        { 24, false, clWindowText, { Ui.Button4, Ui.Button3 } },
        { 18, false, clWindowText, { Ui.Button2, Ui.Button1 } },
        { 24, true, clWindowText, { Ui.Kalender } },
        { 24, true, clTeal, { Ui.LblSternzeichen } },
        { 24, true, clGreen, { Ui.LblSeason } },
        // The calendar's options.
        { 18, false, clWindowText, { Ui.LabelBund, Ui.LabelStil, Ui.LabelWoTag } },
        { 14, false, clWindowText, { Ui.ComboDrawStyle } },
        // The astronomical panel and its heading.
        { 24, true, clNavy, { Ui.Label15 } },
        { 18, false, clRed, { Ui.Label2Datum } },
        { 14, true, clWindowText, { Ui.LblMoonRise, Ui.LblMoonTransit, Ui.LblMoonSet, Ui.LblMoonDist,
            Ui.LblSunRise, Ui.LblSunTransit, Ui.LblSunSet, Ui.LblSunDist } },
        { 14, true, clBlue, { Ui.LblMoonPhase } },
        // The astronomical extras fit below and beside the Sun's column.
        { 12, false, clWindowText, { Ui.LblIllumination, Ui.LblDayLength, Ui.LblTwilight, Ui.LblFullMoon,
            Ui.LblNewMoon } },
        // The year panel.
        { 18, true, clNavy, { Ui.Label16 } },
        { 18, false, clWindowText, { Ui.Label14, Ui.Label6 } },
        { 14, true, clWindowText, { Ui.SpinEdit1, Ui.Label1, Ui.Label8, Ui.DateTimePicker1, Ui.Label2,
            Ui.Label7, Ui.DateTimePicker2, Ui.Label5, Ui.Edit2, Ui.ComboBox1, Ui.lb1, Ui.ListBox1 } },
        { 14, true, clNavy, { Ui.Label10, Ui.Label12, Ui.Label3, Ui.Label4 } },
        { 13, false, clWindowText, { Ui.Label9, Ui.Label11, Ui.ComboBox2 } },
    } };
    // clang-format on
    for (const TTextLook& look : looks)
        for (QWidget* control : look.Controls) {
            control->setFont(PixelFont("MS Sans Serif", look.Pixels, look.Bold));
            SetTextColour(control, look.Colour);
        }
    Ui.Label13->setFont(PixelFont("Times New Roman", 15, false));
    SetTextColour(Ui.Label13, clNavy);

    // Controls on a pale green background.
    const std::array<QWidget*, 10> paleGreen = { Ui.ComboGermanState, Ui.ComboDrawStyle, Ui.ComboStartTag, Ui.SpinEdit1,
        Ui.DateTimePicker1, Ui.DateTimePicker2, Ui.Edit2, Ui.ComboBox1, Ui.lb1, Ui.ListBox1 };
    for (QWidget* widget : paleGreen) {
        QPalette pal = widget->palette();
        pal.setColor(QPalette::Base, PaleGreen);
        pal.setColor(QPalette::Button, PaleGreen);
        widget->setPalette(pal);
    }
    QPalette yellow = Ui.PanelAstroDaten->palette();
    yellow.setColor(QPalette::Window, PaleYellow);
    Ui.PanelAstroDaten->setPalette(yellow);
    QPalette face = Ui.LblDatum->palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    Ui.LblDatum->setPalette(face);

    // The calendar's stored colours.
    const QPalette& pal = QApplication::palette();
    Ui.Kalender->SetBackgroundColors({ pal.color(QPalette::Button), PaleGreen, clAqua, pal.color(QPalette::Highlight),
        PaleGreen, PaleGreen, PaleGreen });
    Ui.Kalender->SetTextColors({ pal.color(QPalette::ButtonText), clRed, clWindowText,
        pal.color(QPalette::HighlightedText), clWindowText, clBlue, clMaroon });

    for (QDateEdit* picker : { Ui.DateTimePicker1, Ui.DateTimePicker2 }) {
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
