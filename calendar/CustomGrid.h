// A small grid of equally sized cells: the base of the month calendar. It
// lays out the cells, draws the grid lines, paints only the cells in the
// update region, and turns clicks, keys and size changes into the virtual
// steps a derived grid replaces (DrawCell, the current-cell move with its
// veto, KeyDown, SizeChanged).
#pragma once

#include <QWidget>

class TCustomGrid : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCustomGrid)

public:
    enum TGridOption : unsigned {
        goFixedVertLine = 1U << 0,
        goFixedHorzLine = 1U << 1,
        goVertLine = 1U << 2,
        goHorzLine = 1U << 3,
        goDrawFocusSelected = 1U << 4,
    };

    explicit TCustomGrid(QWidget* Parent = nullptr);

    [[nodiscard]] int ColCount() const { return FColCount; }
    void SetColCount(int Value);
    [[nodiscard]] int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    [[nodiscard]] int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    [[nodiscard]] int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    [[nodiscard]] unsigned Options() const { return FOptions; }
    void SetOptions(unsigned Value);
    [[nodiscard]] bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value);
    [[nodiscard]] int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    [[nodiscard]] int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);

    // Rectangle of a cell in widget coordinates.
    [[nodiscard]] QRect CellRect(int ACol, int ARow) const;
    // The cell under a point; false outside every cell.
    bool CellAt(QPoint Point, int& ACol, int& ARow) const;
    // Repaints one cell.
    void InvalidateCell(int ACol, int ARow);

protected:
    // The current cell, kept by the derived grid.
    [[nodiscard]] virtual int GridCol() const = 0;
    [[nodiscard]] virtual int GridRow() const = 0;
    // The user moves the current cell: the derived grid asks its veto, moves
    // and reacts with its click. Returns whether it moved.
    virtual bool GridMoveTo(int ACol, int ARow) = 0;
    // Paints one cell into Rect; with DefaultDrawing the grid has already
    // filled it (fixed cells in the button colour, the current cell in the
    // highlight colour, others in the base colour) and set the text colour.
    virtual void DrawCell(QPainter& Painter, int ACol, int ARow, const QRect& Rect) = 0;
    // Before the grid's own key handling; set Key to 0 to consume it.
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // The client area changed size.
    virtual void SizeChanged(int Width, int Height);
    // A double click on a cell.
    virtual void DblClick() { }

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    int FColCount = 5;
    int FRowCount = 5;
    int FFixedRows = 1;
    int FGridLineWidth = 1;
    unsigned FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    bool FDefaultDrawing = true;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
};
