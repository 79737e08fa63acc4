// The program's one window: the month calendar with its option controls, the
// labels describing the selected day, and the year panel with its holiday
// list and the count of work days and free days.
#pragma once

#include "Standort.h"

#include <QPalette>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAccessibleInterface;
class QLabel;
class QPageLayout;
class QPainter;
class QPushButton;
class QRectF;
class TAnnouncement;
class TFeiertag;
class TKeptState;
class TScaledLayout;
class TWZCalendar;

namespace Ui {
class TMainForm;
}

// Fonts, locale, style and palette the window is laid out for; call once
// after creating the application object.
void SetUpKalenderApplication();
// The window's colours, fixed whatever the desktop's theme.
[[nodiscard]] QPalette KalenderPalette();

class TMainForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMainForm)
    Q_PROPERTY(int zoomPercent READ ZoomPercent WRITE SetZoomPercent NOTIFY ZoomPercentChanged)

public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Shows a message to the user: a modal message box with an OK button,
    // unless a test replaces it.
    std::function<void(const QString&)> ShowMessage;

    // Asks for the file to export the holiday list to; empty for none.
    std::function<QString(const QString& Suggested)> AskExportFile;
    // Asks for the CSV file of the month table; empty for none.
    std::function<QString(const QString& Suggested)> AskCsvFile;

    // Asks for the PDF file of a printed sheet; empty for none.
    std::function<QString(const QString& Suggested)> AskPdfFile;
    // Draws a sheet onto a page rectangle of any paint device.
    using TSheetPainter = std::function<void(QPainter& Painter, const QRectF& Page)>;
    // Prints a sheet: Qt's print preview, whose print button opens the print
    // dialog, unless a test replaces it.
    std::function<void(const QPageLayout& Layout, const QString& Title, const TSheetPainter& Paint)> PrintSheet;

    // Asks for the place of Sun and Moon (the dialog "Ort"), starting from
    // Standort: false when cancelled, else true with Standort set (nothing
    // for the state's point).
    std::function<bool(std::optional<TStandort>& Standort)> AskStandort;

    [[nodiscard]] TWZCalendar* Kalender() const;
    // Whether a window fits itself into its screen's available area and
    // centres itself there when first shown and when zoomed (tests on the
    // small offscreen screen switch it off).
    static inline bool FitToScreen = true;
    // The factor that fits a window of WindowSize into Available, at most 1.
    static double FitScale(QSize Available, QSize WindowSize);
    // Lays the window out at Factor times its built size as one piece: every
    // place, size and font; then every text is made whole again (labels grow
    // around their anchor, other controls shrink their font until it fits).
    void ScaleContent(double Factor);
    [[nodiscard]] double ContentScale() const { return FScale; }

    // The zoom in percent of the size that fits the screen: 80 to 200, and
    // no larger than the screen's available area allows. Ctrl++, Ctrl+- and
    // Ctrl+0 step it; the window then centres itself on its screen again.
    [[nodiscard]] int ZoomPercent() const { return FZoomPercent; }
    void SetZoomPercent(int Percent);
    [[nodiscard]] TFeiertag& Feiertag() const { return *FFeiertag; }
    // Start with the defaults and write nothing until the user changes
    // something (kalender --standard); otherwise the first show restores what
    // the last run kept.
    static inline bool StartWithDefaults = false;
    // What the window keeps between runs (KeptState.h).
    [[nodiscard]] TKeptState& Kept() const { return *FKept; }

    // The place the Sun and Moon are computed for; nothing for the state's
    // described point. The holiday state stays as it is.
    [[nodiscard]] const std::optional<TStandort>& Standort() const { return FStandort; }
    void SetStandort(const std::optional<TStandort>& Standort);

public slots:
    void FormCreate();
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void ComboGermanStateChange();
    void ComboStartTagChange();
    void ComboDrawStyleChange();
    void CBSatAsSunClick();
    void CBShowHolidaysClick();
    void CBGridLinesClick();
    void CBFrameSelectionClick();
    void CBShowMarksClick();
    void CBDeleteMarksClick();
    void CBAstroDatenClick();
    void KalenderChange();
    void KalenderMonthChange();
    void KalenderYearChange();
    void KalenderDblClick();
    void ComboBox1Change();
    void ComboBox1TextChange(const QString& Text);
    void ComboBox2Change();
    void SpinEdit1Change();
    void DateTimePicker1Change();
    void DateTimePicker2Change();
    void HeuteClick();
    void ListBox1ContextMenu(const QPoint& Position);
    void CopyHolidayList();
    void ExportHolidayList();
    void MonateClick();
    void KalenderContextMenu(const QPoint& Position);
    void lb1ContextMenu(const QPoint& Position);
    // The year sheet of the year panel's year and state.
    void PrintYearSheet();
    void SaveYearSheetPdf();
    // The month sheet of the calendar's shown month and state, with its marks.
    void PrintMonthSheet();
    void SaveMonthSheetPdf();
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    void ButtonOrtClick();
    void ButtonOrtLandClick();

signals:
    void ZoomPercentChanged(int Percent);

protected:
    void showEvent(QShowEvent* Event) override;
    // Return presses a focused button; Shift+F10 opens the focused control's
    // context menu, as the Menu key does.
    void keyPressEvent(QKeyEvent* Event) override;
    // F4 and Alt+Down open a date picker's calendar.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ApplyFontsAndColours();
    void ConnectHandlers();
    void AddComforts();
    void AddAccessibility();
    // What assistive technology reads beside the labels: the selected day on
    // the navigation buttons, the astronomical panel as one text.
    void DescribeForAssistiveTechnology();
    void SetOption(int Option, bool On);
    // The year panel's menu (holiday list and facts) at a place on the screen.
    void YearPanelMenu(const QPoint& Global);
    // False, after a message, when the calendar shows a year without sheets.
    bool MonthHasSheet();
    void RefreshFeiertage();
    void AddZoomKeys();
    // Writes a label's text; labels size themselves to their text, the
    // right-aligned ones keep their right edge, LblDatum keeps its place.
    void SetLabelText(QLabel* Label, const QString& Text);
    // LblDatum at its place, widened around its centre where its text is
    // wider, so no long date is cut; kept inside the window.
    void FitDateLabel();
    // Keeping between runs: changes reach the keeper; the first show restores.
    void KeepState();
    void RestoreKeptState();
    void MakeTextsWhole();
    // The frame around the window: the real one once the desktop has drawn
    // it, assumed before.
    [[nodiscard]] QMargins Frame() const;
    // The factor that fits the window into its screen (at most 1), and the
    // largest zoom the screen allows.
    [[nodiscard]] double ScreenFit() const;
    [[nodiscard]] int LargestZoom() const;
    // Scales the window to the screen's fit times the zoom and centres it.
    void ApplyZoom();
    // Gives the calendar the place's position (again after a change of state)
    // and shows the place and the offer to switch to its state.
    void ApplyStandort();
    void ShowStandort();
    // For QAccessible::installFactory: the astronomical panel as a group.
    static QAccessibleInterface* AstroPanelFactory(const QString& ClassName, QObject* Object);

    std::unique_ptr<Ui::TMainForm> ui;
    // The controls made in code, owned as children.
    QPushButton* FButtonHeute = nullptr;
    QPushButton* FButtonMonate = nullptr;
    QLabel* FLblOrt = nullptr; // the place of Sun and Moon
    QPushButton* FButtonOrt = nullptr;
    QPushButton* FButtonOrtLand = nullptr; // the offer to switch to the place's state
    std::unique_ptr<TFeiertag> FFeiertag;
    std::unique_ptr<TScaledLayout> FLayout;
    QRect FDatumPlatz; // LblDatum's place in the layout at the current scale
    double FScale = 1.0;
    int FZoomPercent = 100;
    bool FActivated = false;
    std::unique_ptr<TKeptState> FKept;
    TAnnouncement* FAnnouncement = nullptr; // owned as a child
    bool FDescriptionPending = false;
    std::optional<TStandort> FStandort;
};
