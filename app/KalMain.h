// The program's one window: the month calendar with its option controls, the
// labels describing the selected day, and the year panel with its holiday
// list and the count of work days and free days. This is the described form:
// its creation, its event handlers and the labels they write. What the
// window adds to it lives in rooms of its own that the form wires up: the
// look (WindowLook.h), the zoom and screen fit (WindowZoom.h), what is kept
// between runs (KeptSettings.h), the panels beside the form (WindowPanel.h,
// the place of Sun and Moon in SunMoonPlace.h), printing and its menus
// (SheetMenus.h), assistive technology (AssistiveTechnology.h), the extra
// keys (KeyboardComforts.h) and the dialogs it asks (UserDialogs.h).
#pragma once

#include "Standort.h"
#include "UserDialogs.h"
#include "WindowLook.h"
#include "WindowZoom.h"

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class TAppointmentReminders;
class TAppointmentSearch;
class TAppointmentStore;
class TAssistiveTechnology;
class TBackgroundMode;
class TCalendarSync;
class TDayAppointments;
class TFeiertag;
class TKeptSettings;
class TKeptState;
class TSheetMenus;
class TSunMoonPlace;
class TWeekPanel;
class TWindowPanel;
class TWZCalendar;

namespace Ui {
class TMainForm;
}

class TMainForm : public QWidget, public TUserDialogs {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMainForm)
    Q_PROPERTY(int zoomPercent READ ZoomPercent WRITE SetZoomPercent NOTIFY ZoomPercentChanged)

public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    [[nodiscard]] TWZCalendar* Kalender() const;
    // Whether a window fits itself into its screen (WindowZoom.h).
    static inline bool& FitToScreen = TWindowZoom::FitToScreen;
    // The factor that fits a window of WindowSize into Available, at most 1.
    static double FitScale(QSize Available, QSize WindowSize) { return TWindowZoom::FitScale(Available, WindowSize); }
    // Lays the window out at Factor times its built size as one piece: every
    // place, size and font; then every text is made whole again (labels grow
    // around their anchor, other controls shrink their font until it fits).
    void ScaleContent(double Factor);
    [[nodiscard]] double ContentScale() const;

    // The zoom in percent of the size that fits the screen: 80 to 200, and
    // no larger than the screen's available area allows. Ctrl++, Ctrl+- and
    // Ctrl+0 step it; the window then centres itself on its screen again.
    [[nodiscard]] int ZoomPercent() const;
    void SetZoomPercent(int Percent);
    [[nodiscard]] TFeiertag& Feiertag() const { return *FFeiertag; }
    // Start with the defaults and write nothing until the user changes
    // something (kalender --standard); otherwise the first show restores what
    // the last run kept.
    static inline bool StartWithDefaults = false;
    // kalender --hintergrund: the program runs on without the window until "Beenden".
    static inline bool StartInBackground = false;
    // Shows the window (again), raised and active; with Day, that day selected.
    void ShowWindow();
    void ShowDay(std::chrono::sys_days Day);
    // Selects Day in the calendar, the window where it is.
    void SelectDay(std::chrono::sys_days Day);
    // The week and the agenda (once opened).
    [[nodiscard]] TWeekPanel& WeekPanel() const { return *FWeek; }
    // "Suchen" (Ctrl+F): the search window over the appointments.
    void ShowSearch();
    // What the window keeps between runs (KeptState.h).
    [[nodiscard]] TKeptState& Kept() const;
    // The sync with the CalDAV accounts and the subscriptions (CalendarSync.h).
    [[nodiscard]] TCalendarSync& Sync() const { return *FSync; }

    // The place the Sun and Moon are computed for; nothing for the state's
    // described point. The holiday state stays as it is.
    [[nodiscard]] const std::optional<TStandort>& Standort() const;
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
    void MonateClick();
    // The year panel's and the calendar's menu entries (SheetMenus.h).
    void CopyHolidayList();
    void ExportHolidayList();
    void PrintYearSheet();
    void SaveYearSheetPdf();
    void PrintMonthSheet();
    void SaveMonthSheetPdf();
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();

signals:
    void ZoomPercentChanged(int Percent);

protected:
    void showEvent(QShowEvent* Event) override;
    // Return presses a focused button; Shift+F10 opens the focused control's
    // context menu, as the Menu key does (KeyboardComforts.h).
    void keyPressEvent(QKeyEvent* Event) override;
    // F4 and Alt+Down open a date picker's calendar.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // F6 (Back: Shift+F6): the keyboard to the next pane: the grid, the
    // day's appointments, the year panel, Sun and Moon.
    void MoveToPane(bool Back);

private:
    void ConnectHandlers();
    // "Heute", "Monate …", the panels and assistive technology.
    void AddComforts();
    // The panels beside the form, each made and wired here.
    void AddPanels();
    // Keeping between runs: changes reach the keeper; the first show restores.
    void KeepState();
    void SetOption(int Option, bool On);
    void RefreshFeiertage();
    // Writes a label's text; labels size themselves to their text, the
    // right-aligned ones keep their right edge, LblDatum keeps its place.
    void SetLabelText(QLabel* Label, const QString& Text);
    // LblDatum at its place, widened around its centre where its text is
    // wider, so no long date is cut; kept inside the window.
    void FitDateLabel();
    // Every text whole at the current scale, LblDatum at its place.
    void MakeTextsWhole();

    std::unique_ptr<Ui::TMainForm> ui;
    // The controls made in code, owned as children.
    QPushButton* FButtonHeute = nullptr;
    QPushButton* FButtonMonate = nullptr;
    std::unique_ptr<TFeiertag> FFeiertag;
    std::unique_ptr<TWindowZoom> FZoom;
    QRect FDatumPlatz; // LblDatum's place in the layout at the current scale
    bool FActivated = false;
    std::unique_ptr<TAppointmentStore> FStore; // made before the panels that take it
    std::vector<std::unique_ptr<TWindowPanel>> FPanels;
    TSunMoonPlace* FPlace = nullptr; // one of FPanels
    TDayAppointments* FAppointments = nullptr; // one of FPanels
    TAppointmentReminders* FReminders = nullptr; // one of FPanels
    TBackgroundMode* FBackground = nullptr; // one of FPanels
    TCalendarSync* FSync = nullptr; // one of FPanels
    TWeekPanel* FWeek = nullptr; // one of FPanels
    TAppointmentSearch* FSearch = nullptr; // owned by the form, made when first asked for
    std::unique_ptr<TAssistiveTechnology> FAssistive;
    std::unique_ptr<TSheetMenus> FSheetMenus;
    std::unique_ptr<TKeptSettings> FKept;
};
