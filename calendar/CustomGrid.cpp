/*
 * Places equal cells at a fixed pitch, cell size plus line width, and uses that one geometry for
 * painting, hit testing and repainting single cells. Clicks and arrow keys are reduced to a target
 * cell and handed to GridMoveTo; the current cell is not stored here but read back through GridCol
 * and GridRow. Painting lays down the background and lines, then calls DrawCell. The setters
 * schedule a repaint only when a value really changes, and sizes and counts out of range are
 * silently ignored.
 */
#include "CustomGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TCustomGrid::TCustomGrid(QWidget* Parent)
    : QWidget(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so paintEvent has to cover every pixel of the update
    // region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCustomGrid::SetColCount(int Value)
{
    if (Value > 0 && Value != FColCount) {
        FColCount = Value;
        update();
    }
}

void TCustomGrid::SetRowCount(int Value)
{
    if (Value > 0 && Value != FRowCount) {
        FRowCount = Value;
        update();
    }
}

void TCustomGrid::SetFixedRows(int Value)
{
    // At least one row must stay movable. With the initial 5 rows a value of 5 is ignored, so
    // raise the row count first.
    if (Value >= 0 && Value < FRowCount && Value != FFixedRows) {
        FFixedRows = Value;
        update();
    }
}

void TCustomGrid::SetGridLineWidth(int Value)
{
    if (Value >= 0 && Value != FGridLineWidth) {
        FGridLineWidth = Value;
        update();
    }
}

void TCustomGrid::SetOptions(unsigned Value)
{
    if (Value != FOptions) {
        FOptions = Value;
        update();
    }
}

void TCustomGrid::SetDefaultDrawing(bool Value)
{
    if (Value != FDefaultDrawing) {
        FDefaultDrawing = Value;
        update();
    }
}

void TCustomGrid::SetDefaultColWidth(int Value)
{
    // A positive size also keeps the divisor in CellAt above zero, even with a line width of 0.
    if (Value > 0 && Value != FDefaultColWidth) {
        FDefaultColWidth = Value;
        update();
    }
}

void TCustomGrid::SetDefaultRowHeight(int Value)
{
    if (Value > 0 && Value != FDefaultRowHeight) {
        FDefaultRowHeight = Value;
        update();
    }
}

QRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    return { ACol * (FDefaultColWidth + FGridLineWidth), ARow * (FDefaultRowHeight + FGridLineWidth), FDefaultColWidth,
        FDefaultRowHeight };
}

bool TCustomGrid::CellAt(QPoint Point, int& ACol, int& ARow) const
{
    // Integer division truncates towards zero, so a small negative coordinate would otherwise come
    // out as column or row 0.
    if (Point.x() < 0 || Point.y() < 0)
        return false;
    const int col = Point.x() / (FDefaultColWidth + FGridLineWidth);
    const int row = Point.y() / (FDefaultRowHeight + FGridLineWidth);
    // The contains test rejects points on a grid line: at the initial sizes x = 64 divides to
    // column 0, which ends at 63. On failure ACol and ARow are left untouched.
    if (col >= FColCount || row >= FRowCount || !CellRect(col, row).contains(Point))
        return false;
    ACol = col;
    ARow = row;
    return true;
}

void TCustomGrid::InvalidateCell(int ACol, int ARow)
{
    update(CellRect(ACol, ARow));
}

void TCustomGrid::KeyDown(int& /*Key*/, Qt::KeyboardModifiers /*Shift*/)
{
}

void TCustomGrid::SizeChanged(int /*Width*/, int /*Height*/)
{
}

void TCustomGrid::paintEvent(QPaintEvent* Event)
{
    QPainter painter(this);
    const QRegion dirty = Event->region();
    const QPalette& pal = palette();
    // The area beyond the last cells and the grid lines.
    painter.fillRect(Event->rect(), pal.color(QPalette::Window));
    const QColor lineColour = pal.color(QPalette::Mid);
    for (int row = 0; row < FRowCount; ++row) {
        for (int col = 0; col < FColCount; ++col) {
            const QRect cell = CellRect(col, row);
            // Each cell owns the line strip on its right and bottom, so a damaged line alone also
            // gets its cell redrawn.
            const QRect withLines = cell.adjusted(0, 0, FGridLineWidth, FGridLineWidth);
            if (!dirty.intersects(withLines))
                continue;
            const bool fixed = row < FFixedRows;
            const bool lines = fixed ? (FOptions & (goFixedVertLine | goFixedHorzLine)) != 0
                                     : (FOptions & (goVertLine | goHorzLine)) != 0;
            // Lines are what remains visible of this larger fill once the cell is painted over it.
            // Without DefaultDrawing, DrawCell has to cover the cell itself, or the line colour
            // shows through.
            painter.fillRect(withLines, lines ? lineColour : pal.color(fixed ? QPalette::Button : QPalette::Base));
            if (FDefaultDrawing) {
                const bool current
                    = !fixed && col == GridCol() && row == GridRow() && (FOptions & goDrawFocusSelected) != 0;
                painter.fillRect(cell,
                    pal.color(fixed   ? QPalette::Button
                            : current ? QPalette::Highlight
                                      : QPalette::Base));
                painter.setPen(pal.color(fixed ? QPalette::ButtonText
                        : current              ? QPalette::HighlightedText
                                               : QPalette::Text));
                painter.setFont(font());
            }
            // Keeps the clip and any pen, brush or font set by DrawCell from leaking into the next
            // cell.
            painter.save();
            painter.setClipRect(cell.adjusted(0, 0, 1, 1));
            DrawCell(painter, col, row, cell);
            painter.restore();
        }
    }
}

void TCustomGrid::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(Event);
    int col = 0, row = 0;
    // Presses on fixed rows, on lines or beyond the cells move nothing.
    if (CellAt(Event->position().toPoint(), col, row) && row >= FFixedRows)
        GridMoveTo(col, row);
}

void TCustomGrid::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        DblClick();
}

void TCustomGrid::keyPressEvent(QKeyEvent* Event)
{
    int key = Event->key();
    // Key goes by reference, so an override may also replace it; the switch below acts on the
    // value it leaves.
    KeyDown(key, Event->modifiers());
    if (key == 0)
        return Event->accept();
    int col = GridCol(), row = GridRow();
    switch (key) {
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    default:
        return QWidget::keyPressEvent(Event);
    }
    // At an edge, or below the fixed rows, the arrow does nothing but is still accepted, so it
    // does not travel on to the parent widget.
    if (col >= 0 && col < FColCount && row >= FFixedRows && row < FRowCount)
        GridMoveTo(col, row);
    Event->accept();
}

void TCustomGrid::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    SizeChanged(width(), height());
}
