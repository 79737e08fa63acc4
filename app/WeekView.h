// The week with its hours ("Woche", Ctrl+2) and what comes next
// ("Demnächst", Ctrl+3): two windows of their own beside the month window,
// on the window's one store (AppointmentStore.h), following its changes.
//
// The week: seven day columns from the calendar's first day of the week,
// headed "Di 22.12." (today marked), the ISO week and the year in the title;
// the holidays of the calendar's state and the whole-day and multi-day
// appointments as bars in a row above the hours; hours 0 to 24 with the
// working hours in view at first and a line for now; each appointment a
// block in its collection's colour, overlapping ones side by side. A drag
// in free time makes a new appointment of that span, a drag of a block moves
// it (snapped to 15 minutes, to another day too), a drag of its lower edge
// changes its end; Ctrl+Z takes the last move back. Keyboard: the arrows
// move between the blocks and the free hours, Return opens the editor (or a
// new appointment in a free hour), Delete deletes, Page Up and Page Down go
// a week back and ahead, Ctrl+Home to today's week, Ctrl+1 to the month.
// A screen reader reads each day's heading and each block by its name:
// "Dienstag, 22. Dezember, 18:00 bis 19:00, Chor, Gemeindehaus".
//
// Demnächst: the coming appointments grouped by day, each day with its
// holiday or named day, from today up to a chosen day (30 days ahead at
// first); Return or a double click shows the day in the month window.
#pragma once

#include "Termin.h"
#include "TerminSpeicher.h"
#include "WindowPanel.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QDateEdit;
class QPageLayout;
class QPainter;
class QRectF;
class QLabel;
class QListWidget;
class QScrollArea;
class TAnnouncement;
class TAppointmentStore;
class TWeekBody;
class TWeekHeader;
class TKeptState;
class TWZCalendar;
struct TUserDialogs;

// What the week and the agenda ask of the rest of the window.
struct TWeekActions {
    std::function<void(std::chrono::sys_days)> ShowDay; // select the day in the month window and show it
    std::function<void(std::chrono::sys_days)> SelectDay; // select the day there, the month window where it is
    std::function<void()> ShowMonth; // bring the month window to the front
    std::function<void()> ShowWeek, ShowAgenda; // the same for the week and the agenda (set by the panel)
    std::function<void(const TInstanz&)> Edit; // the editor of an instance
    std::function<void(TInstant, TInstant)> New; // the editor of a new appointment of that span
    std::function<void(const TInstanz&, const QString&)> Delete; // delete (with the spoken name), undoable
};

// Spans of one day (minutes from, to) side by side where they overlap: each
// in the first column free at its start, as many columns as its cluster of
// overlapping spans needs, and as wide as the columns to its right that
// nothing overlapping takes (Span).
struct TSideBySide {
    int Column = 0;
    int Columns = 1;
    int Span = 1;
    friend bool operator==(const TSideBySide&, const TSideBySide&) = default;
};
[[nodiscard]] std::vector<TSideBySide> SideBySide(const std::vector<std::pair<int, int>>& Spans);

// The week window.
class TWeekWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWeekWindow)

public:
    static constexpr int HourHeight = 44; // pixels of one hour
    static constexpr int TimeWidth = 52; // the column of the hours
    static constexpr int SnapMinutes = 15;

    TWeekWindow(TWZCalendar& Calendar, TAppointmentStore& Store, const TUserDialogs& Dialogs,
        const TWeekActions& Actions, QWidget* Parent);

    // Shows the week that holds Day, Day selected.
    void ShowWeekOf(std::chrono::sys_days Day);
    [[nodiscard]] std::chrono::sys_days FirstDay() const { return FFirst; }
    [[nodiscard]] std::chrono::sys_days Selected() const { return FSelected; }
    // Reads the week's appointments anew (the store changed, the state or the first weekday).
    void Reload();
    // Takes the last move or change of length back; false when there is none.
    bool UndoMove();
    [[nodiscard]] int Scroll() const;
    void SetScroll(int Value);

    // One instance as the week shows it: on which days, in which column.
    struct TBlock {
        TInstanz Instanz;
        int Day = 0; // 0..6, the column; for a bar its first day
        int LastDay = 0; // a bar's last day
        int VonMinute = 0; // on Day, minutes after midnight
        int BisMinute = 0;
        int Column = 0; // side by side with the ones it overlaps
        int Columns = 1;
        int Span = 1; // columns it may take to the right
        bool Bar = false; // whole-day or over a day: in the row above the hours
        int Row = 0; // a bar's row
        QString Colour;
        bool ReadOnly = false;
        QString ReadOnlyName; // the subscription's name
    };
    [[nodiscard]] const std::vector<TBlock>& Blocks() const { return FBlocks; }
    // The name a screen reader reads: "Dienstag, 22. Dezember, 18:00 bis 19:00, Chor, Gemeindehaus".
    [[nodiscard]] static QString SpokenName(const TBlock& Block, std::chrono::sys_days Day);
    // Moves Block (a drag, or Ctrl+Alt with the arrows): by Minutes and
    // Days, or its end only; asks for a series; false when nothing changed.
    bool MoveBlock(const TBlock& Block, int Minutes, int Days, bool EndOnly);

    [[nodiscard]] TWZCalendar& Calendar() const { return FCalendar; }
    [[nodiscard]] const TWeekActions& Actions() const { return FActions; }
    [[nodiscard]] const std::vector<QString>& Holidays() const { return FHolidays; }
    // "Drucken …" (Ctrl+P in the week) and "Als PDF speichern …": the week on
    // one A4 sheet, landscape, its hours from 6 to 22.
    void Print();
    void SavePdf();
    [[nodiscard]] static QPageLayout SheetLayout();
    void PaintSheet(QPainter& Painter, const QRectF& Page) const;
    // Places the blocks anew for the present width.
    void Relayout() { Layout(); }

signals:
    // The selected day changed here (a click, the keys).
    void DaySelected(std::chrono::sys_days Day);

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Layout();

    TWZCalendar& FCalendar;
    TAppointmentStore& FStore;
    const TUserDialogs& FDialogs;
    const TWeekActions& FActions;
    std::chrono::sys_days FFirst {};
    std::chrono::sys_days FSelected {};
    int FState = -1; // the state whose holidays are shown
    std::vector<TBlock> FBlocks;
    std::vector<QString> FHolidays; // per day: the holiday or named day, empty for none
    QLabel* FTitle = nullptr;
    TWeekHeader* FHeader = nullptr;
    QScrollArea* FScroll = nullptr;
    TWeekBody* FBody = nullptr;
    TAnnouncement* FAnnouncement = nullptr; // "Termin verschoben: …"
    struct TUndo {
        std::string Sammlung;
        std::string Datei;
        std::string Text;
        TVersion Since;
        QString Spoken;
    };
    std::optional<TUndo> FUndo;
};

// The agenda window.
class TAgendaWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAgendaWindow)

public:
    static constexpr int DaysAhead = 30;

    TAgendaWindow(TWZCalendar& Calendar, TAppointmentStore& Store, const TWeekActions& Actions, QWidget* Parent);
    // Reads the coming appointments anew, keeping the selection and the scroll.
    void Reload();
    [[nodiscard]] QListWidget* List() const { return FList; }
    // The last day shown (today + DaysAhead at first).
    void SetUntil(std::chrono::sys_days Day);

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    TWZCalendar& FCalendar;
    TAppointmentStore& FStore;
    const TWeekActions& FActions;
    QDateEdit* FUntil = nullptr;
    QListWidget* FList = nullptr;
};

class TWeekPanel : public QObject, public TWindowPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWeekPanel)

public:
    TWeekPanel(QWidget& Form, TWZCalendar& Calendar, TAppointmentStore& Store, const TUserDialogs& Dialogs,
        TWeekActions Actions);
    ~TWeekPanel() override;

    // Opens (or raises) the week of the selected day, and the agenda.
    void ShowWeek();
    void ShowAgenda();
    // The windows once opened; nullptr before.
    [[nodiscard]] TWeekWindow* Week() const { return FWeek; }
    [[nodiscard]] TAgendaWindow* Agenda() const { return FAgenda; }

    void DayShown() override;
    void Keep(TKeptSettings& Kept) override;
    void AddCommands(TWindowMenu& Menu) override;

private:
    QWidget& FForm;
    TWZCalendar& FCalendar;
    TAppointmentStore& FStore;
    const TUserDialogs& FDialogs;
    TWeekActions FActions;
    QPointer<TWeekWindow> FWeek;
    QPointer<TAgendaWindow> FAgenda;
    QByteArray FWeekGeometry; // kept until the window is made
    int FWeekScroll = -1;
    QByteArray FAgendaGeometry;
    TKeptState* FKept = nullptr;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
