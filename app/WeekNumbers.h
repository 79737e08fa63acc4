// "Kalenderwochen anzeigen": the ISO week ("KW") of each row of the month,
// in a column left of the grid, drawn like the grid's header cells in the
// calendar's drawing style; a click on a week number selects that week's
// Monday. Off by default (the grid has seven columns), kept with the options.
#pragma once

#include "WindowPanel.h"

#include <QWidget>

class QAction;
class TWZCalendar;

class TWeekNumbers : public QWidget, public TWindowPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWeekNumbers)

public:
    TWeekNumbers(QWidget& Form, TWZCalendar& Calendar);

    [[nodiscard]] QAction* ShowAction() const { return FShow; }
    // The week number shown in a row of the grid (1 to 6), 0 for a row
    // without a day of the month.
    [[nodiscard]] int WeekOfRow(int Row) const;
    // The Monday of a row's week, as the calendar's day number.
    [[nodiscard]] int MondayOfRow(int Row) const;

    void Keep(TKeptSettings& Kept) override;
    void AddCommands(TWindowMenu& Menu) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    // The row of the grid at a height of this widget, -1 for none.
    [[nodiscard]] int RowAt(int Y) const;
    // Some day of the month in Row (its column and day number), if any.
    [[nodiscard]] bool DayInRow(int Row, int& Col, int& Day) const;

    TWZCalendar& FCalendar;
    QAction* FShow = nullptr;
};
