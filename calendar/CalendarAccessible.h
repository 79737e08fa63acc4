// The month calendar as assistive technology sees it: a table of seven
// columns whose first row holds the weekday names as column headers and whose
// six day rows hold one cell per day, each named with everything known about
// the day ("Donnerstag, 24. Dezember 2026, Heiligabend, kein gesetzlicher
// Feiertag"). The selected day is the selected and, while the calendar has
// the keyboard, the focused cell.
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class TWZCalendar;

class TCalendarAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    static constexpr int Columns = 7;
    static constexpr int GridRows = 7; // the header row and six day rows

    explicit TCalendarAccessible(TWZCalendar* Calendar);
    ~TCalendarAccessible() override;
    TCalendarAccessible(const TCalendarAccessible&) = delete;
    TCalendarAccessible& operator=(const TCalendarAccessible&) = delete;

    // The factory for QAccessible::installFactory.
    static QAccessibleInterface* Factory(const QString& ClassName, QObject* Object);
    // Index among the children of the cell in grid column ACol, grid row ARow.
    static int ChildIndex(int ACol, int ARow) { return ARow * Columns + ACol; }

    void* interface_cast(QAccessible::InterfaceType Type) override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int X, int Y) const override;
    [[nodiscard]] QAccessibleInterface* focusChild() const override;

    // The table: six day rows; the weekday names are the column headers.
    [[nodiscard]] QAccessibleInterface* caption() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* summary() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* cellAt(int Row, int Column) const override;
    [[nodiscard]] int selectedCellCount() const override;
    [[nodiscard]] QList<QAccessibleInterface*> selectedCells() const override;
    [[nodiscard]] QString columnDescription(int Column) const override;
    [[nodiscard]] QString rowDescription(int /*Row*/) const override { return {}; }
    [[nodiscard]] int selectedColumnCount() const override { return 0; }
    [[nodiscard]] int selectedRowCount() const override { return 0; }
    [[nodiscard]] int columnCount() const override { return Columns; }
    [[nodiscard]] int rowCount() const override { return GridRows - 1; }
    [[nodiscard]] QList<int> selectedColumns() const override { return {}; }
    [[nodiscard]] QList<int> selectedRows() const override { return {}; }
    [[nodiscard]] bool isColumnSelected(int /*Column*/) const override { return false; }
    [[nodiscard]] bool isRowSelected(int /*Row*/) const override { return false; }
    bool selectRow(int /*Row*/) override { return false; }
    bool selectColumn(int /*Column*/) override { return false; }
    bool unselectRow(int /*Row*/) override { return false; }
    bool unselectColumn(int /*Column*/) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* /*Event*/) override { }

private:
    [[nodiscard]] TWZCalendar* Calendar() const;
    // Cells are made anew for each month shown, so that a screen reader
    // takes the same place in another month for a new object.
    void DropCellsOfAnotherMonth() const;
    void DropCells() const;

    mutable QHash<int, QAccessible::Id> FCells;
    mutable int FShownMonthKey = 0;
};

// One cell of the calendar's table: a column header (grid row 0) or a day.
class TCalendarCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCalendarCellAccessible(TWZCalendar* Calendar, int ACol, int ARow);

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int /*Index*/) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*Child*/) const override { return -1; }
    [[nodiscard]] QAccessibleInterface* childAt(int /*X*/, int /*Y*/) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text Kind) const override;
    void setText(QAccessible::Text /*Kind*/, const QString& /*Text*/) override { }
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;

    [[nodiscard]] bool isSelected() const override;
    [[nodiscard]] QList<QAccessibleInterface*> columnHeaderCells() const override;
    [[nodiscard]] QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    [[nodiscard]] int columnIndex() const override { return FCol; }
    [[nodiscard]] int rowIndex() const override { return FRow - 1; }
    [[nodiscard]] int columnExtent() const override { return 1; }
    [[nodiscard]] int rowExtent() const override { return 1; }
    [[nodiscard]] QAccessibleInterface* table() const override { return parent(); }

    [[nodiscard]] int Col() const { return FCol; }
    [[nodiscard]] int Row() const { return FRow; }

private:
    [[nodiscard]] bool IsDay() const;
    [[nodiscard]] bool IsSelectedDay() const;

    QPointer<TWZCalendar> FCalendar;
    int FCol; // [0, 6]
    int FRow; // [0, 6], 0 the header row
};
