/*
 * Paints year and month sheets with QPainter and turns them into PDF bytes or a file.
 * PaintYearSheet and PaintMonthSheet first call EnterPage, which maps a page measured in tenths of
 * a millimetre onto the target; from then on the helpers use only page coordinates, and positions
 * run from top to bottom, each derived from the one before. The PDF functions pass the same paint
 * functions to RenderPdf, so a PDF and other paint devices share one layout. The sheet contents
 * arrive finished and are only read here.
 */
#include "PrintSheets.h"

#include "HolidayIcs.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace {

// Sheets are drawn in tenths of a millimetre on an A4 page.
constexpr double PageLong = 2970; // 297 mm
constexpr double PageShort = 2100; // 210 mm
constexpr double Margin = 100; // 10 mm
constexpr double TenthsPerPoint = 25.4 / 72 * 10; // 1 pt = 0.3528 mm

// Colours of the printed sheets; red and maroon as the calendar uses them,
// the tints light enough for a black-and-white printer to keep them apart.
constexpr QColor Ink { 0x00, 0x00, 0x00 };
constexpr QColor HolidayRed { 0xD0, 0x00, 0x00 };
constexpr QColor WeekendText { 0x80, 0x00, 0x00 };
constexpr QColor Navy { 0x00, 0x00, 0x80 };
constexpr QColor Grey { 0x70, 0x70, 0x70 };
constexpr QColor Rule { 0xB0, 0xB0, 0xB0 };
constexpr QColor WeekendTint { 0xEC, 0xEC, 0xEC };
constexpr QColor HolidayTint { 0xFC, 0xE0, 0xE0 };
constexpr QColor MarkTint { 0x00, 0xC8, 0xC8 };

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

// A font of the sheets by its size in points.
QFont SheetFont(double Points, bool Bold = false, bool Italic = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // The size is set in pixels, which here are page units, so that the painter's scale applies to
    // text and boxes alike; a point size would also depend on the device's resolution. 10 pt gives
    // 10 * 3.528 = 35.28, rounded to 35.
    font.setPixelSize(int(std::lround(Points * TenthsPerPoint)));
    font.setBold(Bold);
    font.setItalic(Italic);
    // Hinting would fit the glyphs to the pixel grid of one device and change their widths;
    // without it the text keeps its proportions at every scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Leaves its font and pen set on the painter, so code that draws lines afterwards has to set its
// own pen first.
void Text(QPainter& P, const QRectF& R, int Flags, const QString& S, const QFont& F, const QColor& C)
{
    P.setFont(F);
    P.setPen(C);
    P.drawText(R, Flags, S);
}

// Maps a page of Width x Height tenths into Target, centred, aspect kept,
// on a white ground.
void EnterPage(QPainter& P, const QRectF& Target, double Width, double Height)
{
    // The smaller ratio makes the whole page fit: 2970 x 2100 into 1485 x 2100 gives min(0.5, 1) =
    // 0.5. The painter applies the transformations to a point in reverse order of the calls: the
    // page's centre goes to the origin, is scaled there, and then moves to the centre of Target.
    const double scale = std::min(Target.width() / Width, Target.height() / Height);
    P.translate(Target.center());
    P.scale(scale, scale);
    P.translate(-Width / 2, -Height / 2);
    P.fillRect(QRectF(0, 0, Width, Height), Qt::white);
}

// Title left, state right, a rule below; returns the rule's height.
double PaintHead(QPainter& P, double Width, double Bottom, const QString& Title, const QString& State, double Points)
{
    // Title and state share one band and are both aligned to its bottom, so their different sizes
    // end at the same height. With Bottom = 210 the rule lies at 230, and the caller places
    // everything below from that value.
    const QRectF band(Margin, Bottom - 200, Width - 2 * Margin, 200);
    Text(P, band, Qt::AlignLeft | Qt::AlignBottom, Title, SheetFont(Points, true), Ink);
    Text(P, band, Qt::AlignRight | Qt::AlignBottom, State, SheetFont(Points * 0.6, true), Navy);
    P.setPen(QPen(Navy, 4));
    P.drawLine(QPointF(Margin, Bottom + 20), QPointF(Width - Margin, Bottom + 20));
    return Bottom + 20;
}

void PaintFooter(QPainter& P, double Width, double Height, const std::string& Footer)
{
    // The box ends exactly at the bottom margin; on the landscape page it reaches from 1940 to
    // 2000.
    Text(P, QRectF(Margin, Height - Margin - 60, Width - 2 * Margin, 60), Qt::AlignLeft | Qt::AlignBottom, Q(Footer),
        SheetFont(6.5), Grey);
}

// The day number of a cell: red and bold on a public holiday, red with a
// star on a regional one, maroon at the weekend.
struct TNumberLook {
    QString Text;
    QColor Colour;
    bool Bold;
};

// A mark wins over the weekend: a statewide holiday on a Saturday is red, not maroon.
// PaintMonthBlock follows the Bold field, while PaintMonthCell prints every number bold and takes
// only text and colour.
TNumberLook NumberLook(const TSheetCell& Cell)
{
    const QString number = QString::number(Cell.DayOfMonth);
    switch (Cell.Mark) {
    case TDayMark::Holiday:
        return { number, HolidayRed, true };
    case TDayMark::Regional:
        return { number + QLatin1Char('*'), HolidayRed, false };
    case TDayMark::None:
        break;
    }
    return { number, Cell.Weekend ? WeekendText : Ink, false };
}

// Cells of another month stay white.
QColor CellTint(const TSheetCell& Cell)
{
    // Has to come first: the layout sets Weekend on the padding cells too, and without this test
    // they would be tinted grey.
    if (Cell.DayOfMonth == 0)
        return Qt::white;
    if (Cell.Mark != TDayMark::None)
        return HolidayTint;
    return Cell.Weekend ? WeekendTint : QColor(Qt::white);
}

// Two-letter weekday names, Monday first.
constexpr std::array<std::string_view, 7> WeekdayHeads = { "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So" };
constexpr std::array<std::string_view, 7> WeekdayNames
    = { "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag" };

// One month block of the year sheet: name, head row, up to six weeks.
void PaintMonthBlock(QPainter& P, const QRectF& Block, const TSheetMonth& Month)
{
    constexpr double TitleHeight = 60;
    constexpr double RowHeight = 44;
    // Eight equal columns: the week number and seven days.
    const double col = Block.width() / 8;
    Text(P, QRectF(Block.left() + 8, Block.top(), Block.width(), TitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        Q(Month.Name), SheetFont(10, true), Navy);
    const double headTop = Block.top() + TitleHeight;
    Text(P, QRectF(Block.left(), headTop, col, RowHeight), Qt::AlignCenter, QStringLiteral("KW"), SheetFont(6), Grey);
    for (int c = 0; c < 7; ++c)
        Text(P, QRectF(Block.left() + (c + 1) * col, headTop, col, RowHeight), Qt::AlignCenter,
            Q(WeekdayHeads[std::size_t(c)]), SheetFont(7, true), c >= 5 ? WeekendText : Ink);
    P.setPen(QPen(Rule, 2));
    P.drawLine(QPointF(Block.left(), headTop + RowHeight), QPointF(Block.right(), headTop + RowHeight));

    const QFont weekFont = SheetFont(6);
    const QFont plain = SheetFont(8);
    const QFont bold = SheetFont(8, true);
    // Title, head row, this gap of 4 and six rows add up to 60 + 44 + 4 + 6 * 44 = 372, the
    // BlockHeight in PaintYearSheet. Change the heights in both places together, or a month with
    // six weeks runs into the block below.
    double top = headTop + RowHeight + 4;
    for (const TSheetWeek& week : Month.Weeks) {
        Text(P, QRectF(Block.left(), top, col, RowHeight), Qt::AlignCenter, QString::number(week.Week), weekFont, Grey);
        for (int c = 0; c < 7; ++c) {
            const TSheetCell& cell = week.Days[std::size_t(c)];
            const QRectF r(Block.left() + (c + 1) * col, top, col, RowHeight);
            const QColor tint = CellTint(cell);
            // White cells need no fill, as EnterPage has already painted the ground. The tint is
            // inset by 2 on each side, which leaves a white gap of 4 between neighbouring tinted
            // days.
            if (tint != QColor(Qt::white))
                P.fillRect(r.adjusted(2, 2, -2, -2), tint);
            if (cell.DayOfMonth == 0)
                continue;
            const TNumberLook look = NumberLook(cell);
            Text(P, r, Qt::AlignCenter, look.Text, look.Bold ? bold : plain, look.Colour);
        }
        top += RowHeight;
    }
}

// The holiday list in two columns, calendar order down the left column first.
void PaintHolidayList(QPainter& P, const QRectF& Area, const std::vector<TListedHoliday>& List)
{
    // Rounded up, so that an odd count puts the extra entry on the left: 9 holidays give 5 rows,
    // five entries left and four right. An empty list returns before the divisions by rows.
    const std::size_t rows = (List.size() + 1) / 2;
    if (rows == 0)
        return;
    // Rows are 46 high and shrink only when the area is too short. The year sheet offers 344:
    // seven rows keep 46, eight get 43.
    const double rowHeight = std::min(46.0, Area.height() / double(rows));
    const double columnWidth = Area.width() / 2;
    const QFont plain = SheetFont(8);
    const QFont bold = SheetFont(8, true);
    for (std::size_t i = 0; i < List.size(); ++i) {
        const TListedHoliday& h = List[i];
        // With 5 rows, entry 4 lands in column 0, row 4 and entry 5 in column 1, row 0. As rows is
        // at least half the list, the column never exceeds 1.
        const std::size_t column = i / rows; // [0, 1]
        const std::size_t row = i % rows;
        const double x = Area.left() + double(column) * columnWidth;
        const double y = Area.top() + double(row) * rowHeight;
        const int flags = Qt::AlignLeft | Qt::AlignVCenter;
        Text(P, QRectF(x, y, 200, rowHeight), flags, Q(h.Date), plain, Ink);
        Text(P, QRectF(x + 210, y, 70, rowHeight), flags, Q(h.Weekday), plain, Ink);
        Text(P, QRectF(x + 290, y, columnWidth - 300, rowHeight), flags, Q(h.Name), h.Regional ? plain : bold,
            HolidayRed);
    }
}

// The font made smaller, down to 6 pt, until the longest word of Text fits
// into Width ("Weihnachtstag" in a narrow cell); wrapping does the rest.
QFont FittingFont(QFont Font, const QString& Text, double Width)
{
    const QStringList words = Text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int smallest = int(std::lround(6 * TenthsPerPoint));
    // Shrinks by one pixel at a time and stops at the first size at which every word fits. The
    // floor is 6 pt = 21 pixels; a word still too wide there is accepted as it is. Font is a copy,
    // so the caller's font stays unchanged.
    while (Font.pixelSize() > smallest) {
        const QFontMetricsF metrics(Font);
        const bool fits
            = std::ranges::all_of(words, [&](const QString& Word) { return metrics.horizontalAdvance(Word) <= Width; });
        if (fits)
            break;
        Font.setPixelSize(Font.pixelSize() - 1);
    }
    return Font;
}

// One day cell of the month sheet: number, holidays, special day, mark.
void PaintMonthCell(QPainter& P, const QRectF& R, const TSheetCell& Cell)
{
    P.fillRect(R, CellTint(Cell));
    if (Cell.DayOfMonth == 0)
        return;
    const TNumberLook look = NumberLook(Cell);
    const QRectF inner = R.adjusted(22, 14, -22, -14);
    Text(P, inner, Qt::AlignLeft | Qt::AlignTop, look.Text, SheetFont(18, true), look.Colour);
    if (Cell.Marked) {
        const QRectF corner(R.right() - 70, R.top() + 24, 44, 44);
        P.fillRect(corner, MarkTint);
    }
    // The next free height in the cell, starting below the large day number. The lambda captures
    // it by reference and moves it down, so the order of the calls below is the order on paper.
    double y = inner.top() + 100;
    auto line = [&](const QString& S, const QFont& Font, const QColor& C) {
        const QRectF box(inner.left(), y, inner.width(), inner.bottom() - y);
        const QFont F = FittingFont(Font, S, inner.width());
        // boundingRect measures with the painter's current font, so the fitted font has to be set
        // before it. The measured height, which covers wrapped lines, then decides where the next
        // entry starts.
        P.setFont(F);
        const QRectF used = P.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, S);
        Text(P, box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, S, F, C);
        y += used.height() + 6;
    };
    for (const std::string& name : Cell.Holidays)
        line(Q(name), SheetFont(9, true), HolidayRed);
    if (!Cell.SpecialDay.empty())
        line(Q(Cell.SpecialDay), SheetFont(9), Navy);
    if (Cell.Marked)
        line(QStringLiteral("markiert"), SheetFont(9, false, true), Ink);
    // The appointments, one line each in a smaller type, as many as the cell
    // holds; "+2" for the rest.
    const QFont small = SheetFont(7);
    const double height = QFontMetricsF(small).height();
    const std::size_t count = Cell.Appointments.size();
    for (std::size_t i = 0; i < count; ++i) {
        // True when there is no room for another line after this one. If more than one appointment
        // is left, that line goes to the count, which includes the current one: with five
        // appointments and room for three, two are printed, then "+3". A final appointment is
        // printed itself.
        const bool last = y + 2 * (height + 2) > inner.bottom();
        if (last && i + 1 < count) {
            Text(P, QRectF(inner.left(), y, inner.width(), height), Qt::AlignLeft | Qt::AlignTop,
                QStringLiteral("+%1").arg(count - i), SheetFont(7, true), Ink);
            break;
        }
        // Appointments are not wrapped but cut with an ellipsis, since the loop reckons with one
        // line of fixed height for each.
        const QString text = QFontMetricsF(small)
                                 .elidedText(Q(Cell.Appointments[i]), Qt::ElideRight, inner.width());
        Text(P, QRectF(inner.left(), y, inner.width(), height), Qt::AlignLeft | Qt::AlignTop, text, small, Ink);
        y += height + 2;
    }
}

// Paint receives a painter in device coordinates and the full page as its rectangle; it is called
// once, before the function returns.
QByteArray RenderPdf(
    const QPageLayout& Layout, const QString& Title, const std::function<void(QPainter&, const QRectF&)>& Paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends painter and writer, in that order, before bytes is returned: the
        // PDF is completed only when painting ends. The buffer is declared outside because the
        // writer uses it until then.
        QPdfWriter writer(&buffer);
        // The layout is set before the painter begins and before width and height are read, as
        // both depend on it.
        writer.setPageLayout(Layout);
        writer.setTitle(Title);
        writer.setCreator(Q(ProgramNameAndVersion()));
        QPainter painter(&writer);
        Paint(painter, QRectF(0, 0, writer.width(), writer.height()));
    }
    return bytes;
}

} // namespace

QPageLayout YearSheetLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
}

QPageLayout MonthSheetLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void PaintYearSheet(QPainter& Painter, const QRectF& Target, const TYearSheet& Sheet)
{
    QPainter& p = Painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    EnterPage(p, Target, PageLong, PageShort);
    const double rule = PaintHead(p, PageLong, 210, Q(Sheet.Title), Q(Sheet.StateName), 24);

    // Four months across, three down.
    constexpr double Gap = 60;
    // Four blocks and three gaps fill the space between the margins: (2970 - 200 - 180) / 4 =
    // 647.5.
    const double blockWidth = (PageLong - 2 * Margin - 3 * Gap) / 4;
    constexpr double BlockHeight = 60 + 44 + 4 + 6 * 44;
    double top = rule + 30;
    for (int row = 0; row < 3; ++row) {
        // The months run along the rows: row 0 holds January to April, and row 2 with column 3
        // gives index 11, December.
        for (int c = 0; c < 4; ++c)
            PaintMonthBlock(p, QRectF(Margin + c * (blockWidth + Gap), top, blockWidth, BlockHeight),
                Sheet.Months.at(std::size_t(row) * 4 + std::size_t(c)));
        top += BlockHeight + 30;
    }

    p.setPen(QPen(Rule, 2));
    p.drawLine(QPointF(Margin, top), QPointF(PageLong - Margin, top));
    Text(p, QRectF(Margin, top + 10, PageLong - 2 * Margin, 60), Qt::AlignLeft | Qt::AlignVCenter, Q(Sheet.ListTitle),
        SheetFont(10, true), Navy);
    // Reckoned from the page's bottom: the note takes 1890 to 1940, directly above the footer. The
    // holiday list gets what remains between its title and this line, so it can be squeezed but
    // does not push the note down.
    const double noteTop = PageShort - Margin - 60 - 50;
    PaintHolidayList(p, QRectF(Margin, top + 80, PageLong - 2 * Margin, noteTop - top - 80), Sheet.Holidays);
    Text(p, QRectF(Margin, noteTop, PageLong - 2 * Margin, 50), Qt::AlignLeft | Qt::AlignVCenter, Q(Sheet.RegionalNote),
        SheetFont(7, false, true), HolidayRed);
    PaintFooter(p, PageLong, PageShort, Sheet.Footer);
    p.restore();
}

void PaintMonthSheet(QPainter& Painter, const QRectF& Target, const TMonthSheet& Sheet)
{
    QPainter& p = Painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    EnterPage(p, Target, PageShort, PageLong);
    const double rule = PaintHead(p, PageShort, 250, Q(Sheet.Title), Q(Sheet.StateName), 30);

    const double left = Margin;
    const double width = PageShort - 2 * Margin;
    constexpr double WeekColumn = 90;
    constexpr double HeadHeight = 80;
    const double dayWidth = (width - WeekColumn) / 7;
    const double gridTop = rule + 40;
    for (int c = 0; c < 7; ++c)
        Text(p, QRectF(left + WeekColumn + c * dayWidth, gridTop, dayWidth, HeadHeight), Qt::AlignCenter,
            Q(WeekdayNames[std::size_t(c)]), SheetFont(10, true), c >= 5 ? WeekendText : Ink);
    Text(p, QRectF(left, gridTop, WeekColumn, HeadHeight), Qt::AlignCenter, QStringLiteral("KW"), SheetFont(7), Grey);

    const std::size_t weeks = Sheet.Month.Weeks.size();
    const double rowsTop = gridTop + HeadHeight;
    // The rows share the space down to 2400, at most 400 each. The rows start at 390, so six weeks
    // get 2010 / 6 = 335, while five would get 402 and are held at 400. The maximum with 1 avoids
    // a division by zero when there are no weeks.
    const double rowHeight = std::min(400.0, (2400 - rowsTop) / double(std::max<std::size_t>(weeks, 1)));
    for (std::size_t w = 0; w < weeks; ++w) {
        const TSheetWeek& week = Sheet.Month.Weeks[w];
        const double y = rowsTop + double(w) * rowHeight;
        Text(
            p, QRectF(left, y, WeekColumn, rowHeight), Qt::AlignCenter, QString::number(week.Week), SheetFont(9), Grey);
        for (int c = 0; c < 7; ++c)
            PaintMonthCell(
                p, QRectF(left + WeekColumn + c * dayWidth, y, dayWidth, rowHeight), week.Days[std::size_t(c)]);
    }
    // The grid's lines over the tints.
    const double gridBottom = rowsTop + double(weeks) * rowHeight;
    // Drawn after the cells because their fills reach the cell edges and would cover half of each
    // line.
    p.setPen(QPen(Rule, 3));
    // One line more than there are weeks, so the last closes the grid at gridBottom. The
    // horizontal lines also cross the week number column; the vertical ones start at its right
    // edge.
    for (std::size_t w = 0; w <= weeks; ++w)
        p.drawLine(
            QPointF(left, rowsTop + double(w) * rowHeight), QPointF(left + width, rowsTop + double(w) * rowHeight));
    for (int c = 0; c <= 7; ++c)
        p.drawLine(
            QPointF(left + WeekColumn + c * dayWidth, rowsTop), QPointF(left + WeekColumn + c * dayWidth, gridBottom));

    if (!Sheet.Holidays.empty()) {
        Text(p, QRectF(left, gridBottom + 50, width, 60), Qt::AlignLeft | Qt::AlignVCenter, Q(Sheet.ListTitle),
            SheetFont(10, true), Navy);
        const double listTop = gridBottom + 120;
        // Same rounding as in PaintHolidayList, and the two must agree: the area is then exactly
        // 46 per row, so nothing shrinks there and the note below clears the list. Three holidays
        // make 2 rows, 92 high, and the note starts at 102 below listTop.
        const std::size_t listRows = (Sheet.Holidays.size() + 1) / 2; // two columns
        const double rows = double(listRows);
        PaintHolidayList(p, QRectF(left, listTop, width, rows * 46), Sheet.Holidays);
        Text(p, QRectF(left, listTop + rows * 46 + 10, width, 50), Qt::AlignLeft | Qt::AlignVCenter,
            Q(Sheet.RegionalNote), SheetFont(7, false, true), HolidayRed);
    }
    PaintFooter(p, PageShort, PageLong, Sheet.Footer);
    p.restore();
}

QString SheetTitle(const TYearSheet& Sheet)
{
    return Q(Sheet.Title) + QStringLiteral(" – ") + Q(Sheet.StateName);
}

// A month sheet's Title is only "Juni 2026", so the word is put in front here; a year sheet's
// Title already contains it.
QString SheetTitle(const TMonthSheet& Sheet)
{
    return QStringLiteral("Kalender ") + Q(Sheet.Title) + QStringLiteral(" – ") + Q(Sheet.StateName);
}

QByteArray YearSheetPdf(const TYearSheet& Sheet)
{
    // Capturing the sheet by reference is enough, as RenderPdf calls the lambda before it returns.
    return RenderPdf(YearSheetLayout(), SheetTitle(Sheet),
        [&Sheet](QPainter& P, const QRectF& Page) { PaintYearSheet(P, Page, Sheet); });
}

QByteArray MonthSheetPdf(const TMonthSheet& Sheet)
{
    return RenderPdf(MonthSheetLayout(), SheetTitle(Sheet),
        [&Sheet](QPainter& P, const QRectF& Page) { PaintMonthSheet(P, Page, Sheet); });
}

bool SavePdf(const QString& Path, const QByteArray& Pdf, QString& Meldung)
{
    std::string meldung;
    // The bytes go over with their length, because PDF data may contain zero bytes. Meldung is
    // written only on failure; on success it keeps its old value.
    if (WriteFileAtomically(Path.toStdString(), std::string_view(Pdf.constData(), std::size_t(Pdf.size())), meldung))
        return true;
    Meldung = Q(meldung);
    return false;
}
