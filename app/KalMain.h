// The program's one window: the month calendar with its option controls, the
// labels describing the selected day, and the year panel with its holiday
// list and the count of work days and free days.
#pragma once

#include <QPalette>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class TAnnouncement;
class TFeiertag;
class TKeptState;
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

public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Shows a message to the user: a modal message box with an OK button,
    // unless a test replaces it.
    std::function<void(const QString&)> ShowMessage;

    // Asks for the file to export the holiday list to; empty for none.
    std::function<QString(const QString& Suggested)> AskExportFile;

    [[nodiscard]] TWZCalendar* Kalender() const;
    // Whether a window shrinks to fit a smaller screen when first shown (tests
    // on the small offscreen screen switch it off).
    static inline bool FitToScreen = true;
    // The factor that fits a window of WindowSize into Available, at most 1.
    static double FitScale(QSize Available, QSize WindowSize);
    // Scales the window's content as one piece: every place, size and font.
    void ScaleContent(double Factor);
    [[nodiscard]] TFeiertag& Feiertag() const { return *FFeiertag; }
    // Start with the defaults and write nothing until the user changes
    // something (kalender --standard); otherwise the first show restores what
    // the last run kept.
    static inline bool StartWithDefaults = false;
    // What the window keeps between runs (KeptState.h).
    [[nodiscard]] TKeptState& Kept() const { return *FKept; }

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
    void RefreshFeiertage();
    // Writes a label's text; labels size themselves to their text, the
    // right-aligned ones keep their right edge, LblDatum keeps its place.
    void SetLabelText(QLabel* Label, const QString& Text);
    // LblDatum at its place, widened around its centre where its text is
    // wider, so no long date is cut.
    void FitDateLabel();
    // Keeping between runs: changes reach the keeper; the first show restores.
    void KeepState();
    void RestoreKeptState();

    std::unique_ptr<Ui::TMainForm> ui;
    std::unique_ptr<TFeiertag> FFeiertag;
    QRect FDatumPlatz; // LblDatum's place in the layout (scaled with the window)
    bool FActivated = false;
    std::unique_ptr<TKeptState> FKept;
    TAnnouncement* FAnnouncement = nullptr; // owned as a child
    bool FDescriptionPending = false;
};
