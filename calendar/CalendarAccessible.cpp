/*
 * Presents the month calendar widget to Qt's accessibility layer as a table whose cell objects are
 * made on demand. Lookups by position, focus, selection or table coordinates are turned into one
 * grid index and end in child(), which creates, registers and remembers the cell. Cells store just
 * a guarded widget pointer and their grid place, and ask the widget for text, geometry and state
 * at each query. Grid rows count the weekday header as row 0, while table rows start at the first
 * day row.
 */
#include "CalendarAccessible.h"

#include "WZCal.h"

TCalendarAccessible::TCalendarAccessible(TWZCalendar* Calendar)
    : QAccessibleWidget(Calendar, QAccessible::Table)
{
}

TCalendarAccessible::~TCalendarAccessible()
{
    // The cells are registered with QAccessible under their own ids and would outlive this table
    // if they were not deleted here.
    DropCells();
}

QAccessibleInterface* TCalendarAccessible::Factory(const QString& /*ClassName*/, QObject* Object)
{
    if (auto* calendar = qobject_cast<TWZCalendar*>(Object))
        return new TCalendarAccessible(calendar);
    // Null tells Qt that this factory does not serve the object, so other factories get their
    // turn.
    return nullptr;
}

TWZCalendar* TCalendarAccessible::Calendar() const
{
    return static_cast<TWZCalendar*>(widget());
}

void* TCalendarAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    // The cast matters: with two base classes the table interface lies at another address than
    // this object.
    if (Type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
}

int TCalendarAccessible::childCount() const
{
    return Columns * GridRows;
}

void TCalendarAccessible::DropCells() const
{
    for (const QAccessible::Id id : std::as_const(FCells))
        QAccessible::deleteAccessibleInterface(id);
    FCells.clear();
}

void TCalendarAccessible::DropCellsOfAnotherMonth() const
{
    const TWZCalendar* calendar = Calendar();
    // The factor 8 leaves room for the weekday beside the month. December 2026 with weekday value
    // 1 gives (2026 * 12 + 12) * 8 + 1 = 194593. The first weekday belongs in the key because
    // changing it moves the days to other cells.
    const int key = (calendar->Year() * 12 + calendar->Month()) * 8 + int(calendar->StartOfWeek());
    if (key != FShownMonthKey) {
        DropCells();
        FShownMonthKey = key;
    }
}

QAccessibleInterface* TCalendarAccessible::child(int Index) const
{
    if (Index < 0 || Index >= childCount() || !isValid())
        return nullptr;
    // Must come before the lookup, or a cell made for the month shown before would be returned.
    DropCellsOfAnotherMonth();
    if (const QAccessible::Id id = FCells.value(Index))
        return QAccessible::accessibleInterface(id);
    // Reverses ChildIndex: index 10 is column 3, row 1.
    auto* cell = new TCalendarCellAccessible(Calendar(), Index % Columns, Index / Columns);
    FCells.insert(Index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TCalendarAccessible::indexOfChild(const QAccessibleInterface* Child) const
{
    const auto* cell = dynamic_cast<const TCalendarCellAccessible*>(Child);
    if (!cell)
        return -1;
    const int index = ChildIndex(cell->Col(), cell->Row());
    // An equal position is not enough, since a cell of another calendar has the same column and
    // row. Only the very object registered here gets its index.
    const QAccessible::Id id = FCells.value(index);
    return id != 0 && QAccessible::accessibleInterface(id) == Child ? index : -1;
}

QAccessibleInterface* TCalendarAccessible::childAt(int X, int Y) const
{
    int col = 0, row = 0;
    if (!isValid() || !Calendar()->CellAt(Calendar()->mapFromGlobal(QPoint(X, Y)), col, row))
        return nullptr;
    return child(ChildIndex(col, row));
}

QAccessibleInterface* TCalendarAccessible::focusChild() const
{
    if (!isValid() || !Calendar()->hasFocus())
        return nullptr;
    return child(ChildIndex(Calendar()->CurrentCol(), Calendar()->CurrentRow()));
}

QAccessibleInterface* TCalendarAccessible::cellAt(int Row, int Column) const
{
    if (Row < 0 || Row >= rowCount() || Column < 0 || Column >= Columns)
        return nullptr;
    // Table row 0 is grid row 1, so row 0, column 2 becomes child 9.
    return child(ChildIndex(Column, Row + 1));
}

int TCalendarAccessible::selectedCellCount() const
{
    return isValid() ? 1 : 0;
}

QList<QAccessibleInterface*> TCalendarAccessible::selectedCells() const
{
    if (!isValid())
        return {};
    return { child(ChildIndex(Calendar()->CurrentCol(), Calendar()->CurrentRow())) };
}

QString TCalendarAccessible::columnDescription(int Column) const
{
    return isValid() ? Calendar()->AccessibleTextOfCell(Column, 0) : QString();
}

TCalendarCellAccessible::TCalendarCellAccessible(TWZCalendar* Calendar, int ACol, int ARow)
    : FCalendar(Calendar)
    , FCol(ACol)
    , FRow(ARow)
{
}

bool TCalendarCellAccessible::isValid() const
{
    return !FCalendar.isNull();
}

QWindow* TCalendarCellAccessible::window() const
{
    const QAccessibleInterface* table = parent();
    return table ? table->window() : nullptr;
}

QAccessibleInterface* TCalendarCellAccessible::parent() const
{
    return isValid() ? QAccessible::queryAccessibleInterface(FCalendar.data()) : nullptr;
}

QString TCalendarCellAccessible::text(QAccessible::Text Kind) const
{
    if (!isValid() || Kind != QAccessible::Name)
        return {};
    return FCalendar->AccessibleTextOfCell(FCol, FRow);
}

QRect TCalendarCellAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect cell = FCalendar->CellRect(FCol, FRow);
    // Only the corner is converted to screen coordinates; the size stays the same.
    return { FCalendar->mapToGlobal(cell.topLeft()), cell.size() };
}

QAccessible::Role TCalendarCellAccessible::role() const
{
    return FRow == 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

bool TCalendarCellAccessible::IsDay() const
{
    // Headers and the blank cells before and after the month have no date, so they become neither
    // focusable nor selectable.
    return isValid() && FCalendar->DateOfCell(FCol, FRow).has_value();
}

bool TCalendarCellAccessible::IsSelectedDay() const
{
    return IsDay() && FCol == FCalendar->CurrentCol() && FRow == FCalendar->CurrentRow();
}

QAccessible::State TCalendarCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (!FCalendar->isVisible())
        state.invisible = true;
    if (IsDay()) {
        state.focusable = true;
        state.selectable = true;
        state.selected = IsSelectedDay();
        state.focused = state.selected && FCalendar->hasFocus();
    }
    return state;
}

void* TCalendarCellAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    // A header cell withholds the table cell interface, as its rowIndex would be -1.
    if (Type == QAccessible::TableCellInterface && FRow > 0)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool TCalendarCellAccessible::isSelected() const
{
    return IsSelectedDay();
}

QList<QAccessibleInterface*> TCalendarCellAccessible::columnHeaderCells() const
{
    QAccessibleInterface* table = parent();
    if (!table || FRow == 0)
        return {};
    return { table->child(TCalendarAccessible::ChildIndex(FCol, 0)) };
}
