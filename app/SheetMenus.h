// Printing from the window and the menus that offer it: the calendar's
// context menu (the month sheet of the shown month, with its marks when the
// calendar shows them) and the year panel's (the holiday list copied or
// exported as iCalendar, the year sheet of the panel's year and state),
// printed through the print preview or saved as PDF.
#pragma once

#include <QPoint>
#include <functional>

class QListWidget;
class QWidget;
class TFeiertag;
class TWZCalendar;
struct TUserDialogs;

class TSheetMenus {
public:
    // The menus open on Calendar and on the year panel's lists; Form is
    // their parent, Dialogs ask and tell the user.
    TSheetMenus(QWidget& Form, TWZCalendar& Calendar, const TFeiertag& YearPanel, const TUserDialogs& Dialogs,
        QListWidget& HolidayList, QListWidget& FactsList);

    // The year panel's menu (holiday list and facts) at a place on the screen.
    void YearPanelMenu(const QPoint& Global);
    void CalendarMenu(const QPoint& Global);

    void CopyHolidayList();
    void ExportHolidayList();
    // The year sheet of the year panel's year and state.
    void PrintYearSheet();
    void SaveYearSheetPdf();
    // The month sheet of the calendar's shown month and state, with its marks.
    void PrintMonthSheet();
    void SaveMonthSheetPdf();
    // Called before a month sheet takes the days' appointments, so that it
    // holds all of them (set by the window; none: nothing to do).
    std::function<void()> BeforeMonthSheet;

private:
    // False, after a message, when the calendar shows a year without sheets.
    bool MonthHasSheet();

    QWidget& FForm;
    const TWZCalendar& FCalendar;
    const TFeiertag& FYearPanel;
    const TUserDialogs& FDialogs;
};
