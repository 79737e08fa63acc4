/*
 * Shows one week of appointments as blocks on an hour grid and the coming days as a list, lets
 * blocks be moved by mouse or keyboard, and prints the week. TWeekWindow::Reload reads the store
 * into FBlocks and arranges overlaps with SideBySide; Layout then turns FBlocks into child
 * widgets, and PaintSheet draws the same FBlocks on paper. Keys and drags on a block end in
 * MoveBlock, which writes to the store, whose Changed signal leads back to Reload. Block widgets
 * are replaced on each Layout, so no pointer to one may be kept. TWeekPanel creates both windows
 * on first use and keeps their geometry.
 */
#include "WeekView.h"

#include "Announcement.h"
#include "AppointmentStore.h"
#include "DateServices.h"
#include "HolidayCodes.h"
#include "KeptSettings.h"
#include "PrintSheets.h"
#include "KeptState.h"
#include "TerminZeit.h"
#include "UserDialogs.h"
#include "WZCal.h"
#include "WindowLook.h"
#include "WindowMenu.h"
#include "Zeitangabe.h"

#include <QAccessible>
#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

using namespace std::chrono;

namespace {

QString Q(std::string_view Text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

sys_days Today()
{
    // The date as BerlinDatum gives it, not the computer's local date, so that "today" agrees with
    // the days of the appointments.
    return BerlinDatum(floor<seconds>(system_clock::now()));
}

// The first day of the week that holds Day, the week starting on First.
sys_days WeekStart(sys_days Day, TDayOfWeek First)
{
    // The difference of two weekdays is 0 to 6 days, so the result is never after Day: with weeks
    // from Monday, a Wednesday goes back 2 days and a Sunday 6. First has to count as std::chrono
    // does, with 0 for Sunday.
    return Day - (weekday { Day } - weekday { unsigned(First) });
}

// "Di 22.12."
QString Heading(sys_days Day)
{
    const year_month_day d { Day };
    return QStringLiteral("%1 %2.%3.")
        .arg(Q(ShortDayName(weekday { Day })))
        .arg(unsigned(d.day()), 2, 10, QLatin1Char('0'))
        .arg(unsigned(d.month()), 2, 10, QLatin1Char('0'));
}

// Ctrl+1, Ctrl+2, Ctrl+3 in the week and the agenda as in the month window:
// the month, the week, what comes next. False for any other key.
bool ViewKey(int Key, const TWeekActions& Actions)
{
    // An action that was not set counts like a foreign key: the caller gets false and passes the
    // event on.
    const std::function<void()>* show = Key == Qt::Key_1 ? &Actions.ShowMonth
        : Key == Qt::Key_2                               ? &Actions.ShowWeek
        : Key == Qt::Key_3                               ? &Actions.ShowAgenda
                                                         : nullptr;
    if (show == nullptr || !*show)
        return false;
    (*show)();
    return true;
}

// A window opened at its first size shrunk to the free part of the screen
// Near is on, with room for the frame the desktop draws (a week of 720
// pixels on a screen of 600 had its lower part off the screen).
void FitOnScreen(QWidget& Window, const QWidget& Near)
{
    const QScreen* screen = Near.screen();
    if (screen == nullptr)
        return;
    // On a free area of 800 x 600 the room is 784 x 552, so a window of 980 x 720 shrinks to that.
    // The minimum size hint wins where it is larger, and a smaller window is not enlarged.
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);
    Window.resize(Window.size().boundedTo(room.expandedTo(Window.minimumSizeHint())));
}

// "Dienstag, 22. Dezember"
QString DayName(sys_days Day)
{
    return Q(FormatDateTime("dddd, d. mmmm", TagNummer(Day)));
}

// The ISO week of the week that holds Day, and its year.
std::pair<int, int> IsoWeek(sys_days Day)
{
    // A week belongs to the year that holds its Thursday. Friday, 1 January 2027: Monday is 4 days
    // back, its Thursday is 31 December 2026, 364 days after 1 January, and 364 / 7 + 1 gives week
    // 53 of 2026.
    const sys_days thursday = Day - (weekday { Day } - Monday) + days { 3 };
    const year y = year_month_day { thursday }.year();
    return { int((thursday - sys_days { y / January / 1 }).count() / 7 + 1), int(y) };
}

int MinuteOfDay(TInstant T)
{
    const TBerlinZeit z = BerlinZeit(T);
    // Minutes on the wall clock, 18:15 being 1095. On a day when the clocks change this is not the
    // time elapsed since midnight.
    return z.Stunde * 60 + z.Minute;
}

QColor CollectionColour(const QString& Colour)
{
    const QColor c(Colour);
    // An empty or unreadable colour text makes an invalid QColor, which is replaced by the
    // standard colour.
    return c.isValid() ? c : QColor(Q(StandardSammlungFarbe));
}

// The text colour that reads on Back: black or white.
QColor TextOn(const QColor& Back)
{
    return Back.lightness() > 140 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

// Places spans that overlap next to each other, for blocks as well as for print. The result has
// the order of Spans, not the sorted one, so callers can match by index. Ends are exclusive:
// 540-600 and 600-660 don't overlap. Example: 540-720, 540-600, 540-600 and 620-720 get the
// columns 0, 1, 2 and 1 of 3; the last one has a Span of 2, since the block in column 2 is over
// before it starts.
std::vector<TSideBySide> SideBySide(const std::vector<std::pair<int, int>>& Spans)
{
    std::vector<std::size_t> order(Spans.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // By start, the longer one first, so that a long block takes the left column and shorter ones
    // line up beside it. Equal spans keep their given order.
    std::stable_sort(order.begin(), order.end(), [&Spans](std::size_t A, std::size_t B) {
        return Spans[A].first != Spans[B].first ? Spans[A].first < Spans[B].first : Spans[A].second > Spans[B].second;
    });
    std::vector<TSideBySide> placed(Spans.size());
    for (std::size_t from = 0; from < order.size();) {
        // One cluster: spans linked by overlapping; each in the first column free at its start.
        std::size_t to = from;
        int clusterEnd = -1;
        std::vector<int> columnEnds;
        // The first span opens the cluster whatever its start; others join while they begin before
        // the latest end seen so far. A span that starts exactly at that end opens the next
        // cluster.
        while (to < order.size() && (to == from || Spans[order[to]].first < clusterEnd)) {
            const auto [von, bis] = Spans[order[to]];
            std::size_t c = 0;
            // A column whose last block ends exactly at von is free again.
            while (c < columnEnds.size() && columnEnds[c] > von)
                ++c;
            if (c == columnEnds.size())
                columnEnds.push_back(0);
            columnEnds[c] = bis;
            placed[order[to]].Column = int(c);
            clusterEnd = std::max(clusterEnd, bis);
            ++to;
        }
        // As wide as the columns to its right that nothing overlapping takes.
        for (std::size_t k = from; k < to; ++k) {
            TSideBySide& p = placed[order[k]];
            // Needs a second pass, because the number of columns is known just when the whole
            // cluster is placed. All of its spans share that number, which gives them one column
            // width.
            p.Columns = int(columnEnds.size());
            p.Span = p.Columns - p.Column;
            for (std::size_t o = from; o < to; ++o) {
                const TSideBySide& q = placed[order[o]];
                if (q.Column > p.Column && Spans[order[o]].first < Spans[order[k]].second
                    && Spans[order[k]].first < Spans[order[o]].second)
                    p.Span = std::min(p.Span, q.Column - p.Column);
            }
        }
        from = to;
    }
    return placed;
}

// ---------------------------------------------------------------- a block

class TBlockWidget : public QWidget {
public:
    // Holds its own copy of the block, since FBlocks is rebuilt while this widget may still be
    // handling an event. The spoken name is computed from the week's first day, so that must be
    // set before blocks are made.
    TBlockWidget(TWeekWindow& Week, TWeekWindow::TBlock Block, QWidget* Parent)
        : QWidget(Parent)
        , FWeek(Week)
        , FBlock(std::move(Block))
    {
        setObjectName(QStringLiteral("WochenTermin"));
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(TWeekWindow::SpokenName(FBlock, FWeek.FirstDay() + days { FBlock.Day }));
        setToolTip(accessibleName());
        setCursor(FBlock.ReadOnly ? Qt::ArrowCursor : Qt::OpenHandCursor);
        // Without this attribute Qt sends no HoverMove, and event() below could not change the
        // cursor at the lower edge.
        setAttribute(Qt::WA_Hover);
    }
    [[nodiscard]] const TWeekWindow::TBlock& Block() const { return FBlock; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = CollectionColour(FBlock.Colour);
        QColor fill = colour.lighter(165);
        // A dark collection colour stays too dark even when lightened. It is then replaced by the
        // same hue at lightness 215 with limited saturation, so the block stays pale.
        if (fill.lightness() < 200)
            fill = QColor::fromHsl(colour.hslHue(), std::min(colour.hslSaturation(), 160), 215);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        // The focus frame takes precedence over the dashed one; a focused read-only block is still
        // known by the lock in its text.
        p.setPen(hasFocus() ? QPen(palette().color(QPalette::Highlight), 2) : QPen(colour.darker(130), 1,
                     FBlock.ReadOnly ? Qt::DashLine : Qt::SolidLine));
        p.setBrush(fill);
        p.drawRoundedRect(r, 3, 3);
        p.fillRect(QRectF(r.left(), r.top(), 4, r.height()), colour);
        p.setPen(TextOn(fill));
        QFont f = font();
        p.setFont(f);
        const QString time = FBlock.Bar ? QString() : Q(UhrText(FBlock.Instanz.Beginn)) + QLatin1Char(' ');
        QString text = (FBlock.ReadOnly ? QStringLiteral("🔒 ") : QString()) + time + Q(FBlock.Instanz.Titel);
        if (!FBlock.Instanz.Ort.empty())
            text += QLatin1Char('\n') + Q(FBlock.Instanz.Ort);
        p.drawText(r.adjusted(7, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    // Enter and Delete hand the instance to the actions, for read-only blocks and bars too. An
    // action may change the store and thereby replace this widget; Layout defers the deletion, so
    // the running handler still finds its object.
    void keyPressEvent(QKeyEvent* Event) override
    {
        const TWeekActions& a = FWeek.Actions();
        if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && a.Edit) {
            a.Edit(FBlock.Instanz);
            return;
        }
        if (Event->key() == Qt::Key_Delete && a.Delete) {
            a.Delete(FBlock.Instanz, accessibleName());
            return;
        }
        // Ctrl+Alt with the arrows moves the block: 15 minutes, a day; with Shift its end.
        if ((Event->modifiers() & Qt::ControlModifier) && (Event->modifiers() & Qt::AltModifier) && !FBlock.Bar) {
            const bool end = (Event->modifiers() & Qt::ShiftModifier) != 0;
            int minutes = 0, dayShift = 0;
            switch (Event->key()) {
            case Qt::Key_Up:
                minutes = -TWeekWindow::SnapMinutes;
                break;
            case Qt::Key_Down:
                minutes = TWeekWindow::SnapMinutes;
                break;
            case Qt::Key_Left:
                dayShift = -1;
                break;
            case Qt::Key_Right:
                dayShift = 1;
                break;
            default:
                break;
            }
            // With Shift the left and right keys go to the base class, because the end moves by
            // minutes alone. The result of MoveBlock needs no answer here: unlike a drag, a key
            // has not displaced the widget, so nothing has to be put back.
            if (minutes != 0 || (dayShift != 0 && !end)) {
                FWeek.MoveBlock(FBlock, minutes, dayShift, end);
                return;
            }
        }
        QWidget::keyPressEvent(Event);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (FWeek.Actions().Edit)
            FWeek.Actions().Edit(FBlock.Instanz);
    }
    void mousePressEvent(QMouseEvent* Event) override
    {
        setFocus(Qt::MouseFocusReason);
        // Leaving here keeps FStart null, which the move and release handlers take as "no drag
        // possible".
        if (Event->button() != Qt::LeftButton || FBlock.ReadOnly || FBlock.Bar)
            return;
        // Global coordinates, because the widget itself travels with the mouse and a local
        // position would shift with it.
        FPress = Event->globalPosition().toPoint();
        FStart = geometry();
        // The lowest 6 pixels grab the end of the appointment; event() uses the same zone for the
        // cursor, so the two must change together.
        FResize = Event->position().y() > height() - 6;
        FDragging = false;
    }
    void mouseMoveEvent(QMouseEvent* Event) override
    {
        if (!(Event->buttons() & Qt::LeftButton) || FStart.isNull())
            return;
        const QPoint d = Event->globalPosition().toPoint() - FPress;
        // The threshold applies until the drag has begun. After that small distances count too, so
        // a block can be brought back to its start.
        if (!FDragging && d.manhattanLength() < QApplication::startDragDistance())
            return;
        FDragging = true;
        if (FResize)
            resize(width(), std::max(8, FStart.height() + d.y()));
        else
            move(FStart.topLeft() + d);
        raise();
    }
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        // A press without a drag writes nothing; clearing FStart ends the watch.
        if (!FDragging || FStart.isNull()) {
            FStart = {};
            return;
        }
        const QPoint d = Event->globalPosition().toPoint() - FPress;
        FDragging = false;
        FStart = {};
        const int snap = TWeekWindow::SnapMinutes;
        // Pixels become minutes, rounded to the nearest step in both directions. If an hour were
        // 48 pixels high and a step 15 minutes, 20 pixels would be 25 minutes, 1.67 steps, and so
        // 30 minutes.
        const int minutes = int(std::lround(double(d.y()) * 60.0 / TWeekWindow::HourHeight / snap)) * snap;
        // The same width as TWeekBody::DayWidth(), since a block that can be dragged has the body
        // as its parent; bars don't get this far.
        const int dayWidth = std::max(1, (parentWidget()->width() - TWeekWindow::TimeWidth) / 7);
        // Rounded to the nearest column, so a drag of 0.6 columns moves the appointment one day.
        // Changing the end leaves the day alone.
        const int dayShift = FResize ? 0 : int(std::lround(double(d.x()) / dayWidth));
        // The week reads its blocks anew whether the move was written or not.
        QTimer::singleShot(0, &FWeek, [week = &FWeek, block = FBlock, minutes, dayShift, resize = FResize] {
            // Runs after the mouse event is over, with copies, because this widget may be gone by
            // then; FWeek as the context drops the call if the window goes first. On false, which
            // includes a drag that rounds to nothing, the widget still sits where the mouse left
            // it, and Reload puts it back.
            if (!week->MoveBlock(block, minutes, dayShift, resize))
                week->Reload();
        });
    }
    bool event(QEvent* Event) override
    {
        if (Event->type() == QEvent::HoverMove && !FBlock.ReadOnly && !FBlock.Bar) {
            const auto* hover = static_cast<QHoverEvent*>(Event);
            setCursor(hover->position().y() > height() - 6 ? Qt::SizeVerCursor : Qt::OpenHandCursor);
        }
        return QWidget::event(Event);
    }

private:
    TWeekWindow& FWeek;
    TWeekWindow::TBlock FBlock;
    QPoint FPress;
    QRect FStart;
    bool FResize = false;
    bool FDragging = false;
};

// ---------------------------------------------------------------- the row above the hours

class TWeekHeader : public QWidget {
public:
    // A bare container: TWeekWindow::Layout places day headings, holiday names and bars in it by
    // hand and sets its height.
    explicit TWeekHeader(QWidget* Parent)
        : QWidget(Parent)
    {
        setObjectName(QStringLiteral("WochenKopf"));
    }
};

// ---------------------------------------------------------------- the hours

class TWeekBody : public QWidget {
public:
    TWeekBody(TWeekWindow& Week, QWidget* Parent)
        : QWidget(Parent)
        , FWeek(Week)
    {
        setObjectName(QStringLiteral("WochenStunden"));
        setFocusPolicy(Qt::StrongFocus);
        // The scroll area stretches its widget to the viewport; this minimum keeps all 24 hours at
        // full height and makes it scroll instead.
        setMinimumHeight(24 * TWeekWindow::HourHeight);
        auto* now = new QTimer(this);
        now->setInterval(30 * 1000);
        // Repainting twice a minute moves the line that marks the present time.
        connect(now, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        now->start();
        UpdateName();
    }
    // The free hour the keyboard stands on: a column from 0 to 6 counted from FirstDay(), not a
    // weekday, and an hour from 0 to 23. TWeekWindow::ShowWeekOf sets the day from outside.
    int CursorDay = 0;
    int CursorHour = 9;

    // At least 1, because mousePressEvent divides by it. The pixels left over by the division by 7
    // stay to the right of the last column.
    [[nodiscard]] int DayWidth() const { return std::max(1, (width() - TWeekWindow::TimeWidth) / 7); }
    [[nodiscard]] int DayLeft(int Day) const { return TWeekWindow::TimeWidth + Day * DayWidth(); }
    [[nodiscard]] static int Y(int Minute) { return Minute * TWeekWindow::HourHeight / 60; }

    // The focus stays on this one widget while the cursor moves inside it, so a screen reader
    // would notice nothing. The NameChanged event makes it speak the new day and hour.
    void UpdateName()
    {
        const sys_days day = FWeek.FirstDay() + days { CursorDay };
        setAccessibleName(QStringLiteral("%1, %2:00, frei").arg(DayName(day)).arg(CursorHour, 2, 10, QLatin1Char('0')));
        if (hasFocus()) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        update();
    }
    void MoveCursor(int Day, int Hour)
    {
        // The arrow keys stop at the edges of the week and at 0 and 23 hours; they don't turn to
        // another week.
        CursorDay = std::clamp(Day, 0, 6);
        CursorHour = std::clamp(Hour, 0, 23);
        FWeek.ShowWeekOf(FWeek.FirstDay() + days { CursorDay }); // the selected day follows, the name with it
        // QScrollArea puts its widget into a viewport, so the scroll area is the grandparent.
        // Aiming at the middle of the hour with a margin of one hour keeps the neighbouring hours
        // in view.
        if (auto* scroll = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
            scroll->ensureVisible(DayLeft(CursorDay), Y(CursorHour * 60) + TWeekWindow::HourHeight / 2, 0,
                TWeekWindow::HourHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette& pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Base));
        const int dayWidth = DayWidth();
        const sys_days today = Today();
        for (int d = 0; d < 7; ++d) {
            const sys_days day = FWeek.FirstDay() + days { d };
            const weekday wd { day };
            // Today's tint goes before that of weekends and holidays, so a Sunday that is today
            // gets just the yellow.
            if (day == today)
                p.fillRect(QRect(DayLeft(d), 0, dayWidth, height()), QColor(255, 250, 205, 120));
            else if (wd == Saturday || wd == Sunday || !FWeek.Holidays()[std::size_t(d)].isEmpty())
                p.fillRect(QRect(DayLeft(d), 0, dayWidth, height()), pal.color(QPalette::AlternateBase));
        }
        p.setPen(pal.color(QPalette::Mid));
        for (int h = 0; h <= 24; ++h) {
            const int y = Y(h * 60);
            p.drawLine(TWeekWindow::TimeWidth, y, width(), y);
        }
        for (int d = 0; d <= 7; ++d)
            p.drawLine(DayLeft(d), 0, DayLeft(d), height());
        p.setPen(pal.color(QPalette::Text));
        for (int h = 0; h < 24; ++h)
            p.drawText(QRect(0, Y(h * 60) + 2, TWeekWindow::TimeWidth - 6, 16), Qt::AlignRight | Qt::AlignTop,
                QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
        // Now, in today's column.
        const int todayColumn = int((today - FWeek.FirstDay()).count());
        // Negative for a later week, 7 or more for an earlier one; in both cases the line is left
        // out.
        if (todayColumn >= 0 && todayColumn < 7) {
            const int y = Y(MinuteOfDay(floor<seconds>(system_clock::now())));
            p.setPen(QPen(QColor(0xc0, 0x00, 0x00), 2));
            p.drawLine(DayLeft(todayColumn), y, DayLeft(todayColumn) + dayWidth, y);
        }
        if (hasFocus()) {
            p.setPen(QPen(pal.color(QPalette::Highlight), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(DayLeft(CursorDay) + 1, Y(CursorHour * 60) + 1, dayWidth - 2, TWeekWindow::HourHeight - 2));
        }
        if (FCreating) {
            const auto [von, bis] = Span();
            p.fillRect(QRect(DayLeft(FCreateDay) + 2, Y(von), dayWidth - 4, Y(bis) - Y(von)),
                pal.color(QPalette::Highlight).lighter(150));
        }
    }
    void keyPressEvent(QKeyEvent* Event) override
    {
        switch (Event->key()) {
        case Qt::Key_Up:
            MoveCursor(CursorDay, CursorHour - 1);
            return;
        case Qt::Key_Down:
            MoveCursor(CursorDay, CursorHour + 1);
            return;
        case Qt::Key_Left:
            MoveCursor(CursorDay - 1, CursorHour);
            return;
        case Qt::Key_Right:
            MoveCursor(CursorDay + 1, CursorHour);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (FWeek.Actions().New) {
                const sys_days day = FWeek.FirstDay() + days { CursorDay };
                // The hour is added to the instant rather than to the hour number: from 23:00 this
                // gives the next midnight, and no hour 24 is needed.
                FWeek.Actions().New(AusBerlinZeit(day, CursorHour, 0), AusBerlinZeit(day, CursorHour, 0) + hours { 1 });
            }
            return;
        default:
            QWidget::keyPressEvent(Event);
        }
    }
    void resizeEvent(QResizeEvent* Event) override
    {
        QWidget::resizeEvent(Event);
        // The blocks have fixed geometry computed from DayWidth(), so a new width means placing
        // them again.
        FWeek.Relayout();
    }
    void focusInEvent(QFocusEvent* Event) override
    {
        // Speaks the free hour on arrival and repaints, as the cursor frame is drawn just while
        // the body has the focus.
        UpdateName();
        QWidget::focusInEvent(Event);
    }
    void focusOutEvent(QFocusEvent* Event) override
    {
        update();
        QWidget::focusOutEvent(Event);
    }
    void mousePressEvent(QMouseEvent* Event) override
    {
        setFocus(Qt::MouseFocusReason);
        if (Event->position().x() < TWeekWindow::TimeWidth)
            return;
        FCreateDay = std::clamp(int((Event->position().x() - TWeekWindow::TimeWidth) / DayWidth()), 0, 6);
        // Both ends start equal. A release without movement thus gives a span of 0, which
        // mouseReleaseEvent treats as a click.
        FFrom = FTo = Snapped(Event->position().y());
        CursorDay = FCreateDay;
        CursorHour = std::clamp(FFrom / 60, 0, 23);
        // Other buttons move the cursor too, but they open no new span.
        FCreating = Event->button() == Qt::LeftButton;
        UpdateName();
    }
    void mouseMoveEvent(QMouseEvent* Event) override
    {
        if (!FCreating)
            return;
        FTo = Snapped(Event->position().y());
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (!FCreating)
            return;
        // Cleared before New is called: should that action run an event loop of its own, no drag
        // is left open here.
        FCreating = false;
        const auto [von, bis] = Span();
        update();
        // Less than one step is a click: it selects the day instead of creating an appointment.
        if (bis - von < TWeekWindow::SnapMinutes || !FWeek.Actions().New) {
            FWeek.ShowWeekOf(FWeek.FirstDay() + days { FCreateDay });
            return;
        }
        const sys_days day = FWeek.FirstDay() + days { FCreateDay };
        // A span drawn to the lower edge ends at minute 1440. That is no time of this day, so the
        // start of the next day stands for it.
        FWeek.Actions().New(AusBerlinZeit(day, von / 60, von % 60),
            bis >= 24 * 60 ? BerlinTagesbeginn(day + days { 1 }) : AusBerlinZeit(day, bis / 60, bis % 60));
    }
    void mouseDoubleClickEvent(QMouseEvent* Event) override
    {
        if (Event->position().x() < TWeekWindow::TimeWidth || !FWeek.Actions().New)
            return;
        // The press of the first click has already set FCreateDay. The release that follows the
        // double click finds FCreating false and does nothing more.
        const sys_days day = FWeek.FirstDay() + days { FCreateDay };
        const int hour = std::clamp(Snapped(Event->position().y()) / 60, 0, 23);
        FWeek.Actions().New(AusBerlinZeit(day, hour, 0), AusBerlinZeit(day, hour, 0) + hours { 1 });
    }

private:
    [[nodiscard]] static int Snapped(double Y)
    {
        // Rounds down to a step: at 15 minutes, 67 becomes 60. The range includes 1440, the lower
        // edge, so callers that need an hour clamp it to 23 themselves.
        const int minute = int(Y * 60 / TWeekWindow::HourHeight);
        return std::clamp(minute / TWeekWindow::SnapMinutes * TWeekWindow::SnapMinutes, 0, 24 * 60);
    }
    // Puts the two ends in order, so that dragging upwards works like dragging downwards.
    [[nodiscard]] std::pair<int, int> Span() const { return { std::min(FFrom, FTo), std::max(FFrom, FTo) }; }

    TWeekWindow& FWeek;
    bool FCreating = false;
    int FCreateDay = 0;
    int FFrom = 0;
    int FTo = 0;
};

// ---------------------------------------------------------------- the week window

TWeekWindow::TWeekWindow(TWZCalendar& Calendar, TAppointmentStore& Store, const TUserDialogs& Dialogs,
    const TWeekActions& Actions, QWidget* Parent)
    : QWidget(Parent, Qt::Window)
    , FCalendar(Calendar)
    , FStore(Store)
    , FDialogs(Dialogs)
    , FActions(Actions)
    , FHolidays(7)
{
    setObjectName(QStringLiteral("Woche"));
    // Closing just hides the window; TWeekPanel keeps its pointer, shows it again and deletes it
    // in the end.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("◀"), this);
    back->setObjectName(QStringLiteral("WocheZurueck"));
    back->setAccessibleName(QStringLiteral("Eine Woche zurück"));
    back->setToolTip(QStringLiteral("Eine Woche zurück (Bild auf)"));
    auto* today = new QPushButton(QStringLiteral("Heute"), this);
    today->setObjectName(QStringLiteral("WocheHeute"));
    today->setToolTip(QStringLiteral("Die Woche von heute (Strg+Pos1)"));
    auto* ahead = new QPushButton(QStringLiteral("▶"), this);
    ahead->setObjectName(QStringLiteral("WocheVor"));
    ahead->setAccessibleName(QStringLiteral("Eine Woche vor"));
    ahead->setToolTip(QStringLiteral("Eine Woche vor (Bild ab)"));
    FTitle = new QLabel(this);
    FTitle->setObjectName(QStringLiteral("WochenTitel"));
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    top->addWidget(back);
    top->addWidget(today);
    top->addWidget(ahead);
    top->addSpacing(12);
    top->addWidget(FTitle, 1);
    auto* print = new QPushButton(QStringLiteral("Drucken …"), this);
    print->setObjectName(QStringLiteral("WocheDrucken"));
    print->setToolTip(QStringLiteral("Die Woche auf einem Blatt A4 quer drucken (Strg+P)"));
    auto* pdf = new QPushButton(QStringLiteral("Als PDF speichern …"), this);
    pdf->setObjectName(QStringLiteral("WochePdf"));
    top->addWidget(print);
    top->addWidget(pdf);
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    connect(pdf, &QPushButton::clicked, this, [this] { SavePdf(); });
    auto* printKey = new QShortcut(QKeySequence::Print, this);
    connect(printKey, &QShortcut::activated, this, [this] { Print(); });
    layout->addLayout(top);
    FHeader = new TWeekHeader(this);
    layout->addWidget(FHeader);
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("WochenRollbereich"));
    // The body takes the width of the viewport, and its resizeEvent then leads to a new placement
    // of the blocks.
    FScroll->setWidgetResizable(true);
    FBody = new TWeekBody(*this, FScroll);
    FScroll->setWidget(FBody);
    layout->addWidget(FScroll, 1);
    FAnnouncement = new TAnnouncement(this);
    FAnnouncement->setObjectName(QStringLiteral("WochenMeldung"));
    connect(back, &QPushButton::clicked, this, [this] { ShowWeekOf(FSelected - weeks { 1 }); });
    connect(ahead, &QPushButton::clicked, this, [this] { ShowWeekOf(FSelected + weeks { 1 }); });
    connect(today, &QPushButton::clicked, this, [this] { ShowWeekOf(Today()); });
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, [this] { UndoMove(); });
    connect(&FStore, &TAppointmentStore::Changed, this, [this] { Reload(); });
    resize(980, 720);
    // FFirst follows from FSelected, and the Reload below needs both, as well as the title,
    // header, scroll area and body made above.
    FSelected = Today();
    FFirst = WeekStart(FSelected, FCalendar.StartOfWeek());
    // The working hours in view at first.
    QTimer::singleShot(0, this, [this] { FScroll->verticalScrollBar()->setValue(7 * HourHeight); });
    Reload();
}

void TWeekWindow::keyPressEvent(QKeyEvent* Event)
{
    const bool ctrl = (Event->modifiers() & Qt::ControlModifier) != 0;
    if (Event->key() == Qt::Key_PageUp) {
        ShowWeekOf(FSelected - weeks { 1 });
        return;
    }
    if (Event->key() == Qt::Key_PageDown) {
        ShowWeekOf(FSelected + weeks { 1 });
        return;
    }
    if (ctrl && Event->key() == Qt::Key_Home) {
        ShowWeekOf(Today());
        return;
    }
    if (ctrl && ViewKey(Event->key(), FActions))
        return;
    QWidget::keyPressEvent(Event);
}

// The one way to change the selected day, used by buttons, keys, clicks and the panel. Within the
// same week the store is not read again; just the cursor and its name follow.
void TWeekWindow::ShowWeekOf(sys_days Day)
{
    const sys_days first = WeekStart(Day, FCalendar.StartOfWeek());
    // Another state or first weekday in the month window: read anew too.
    const bool newWeek = first != FFirst || FState != int(FCalendar.GermanState());
    FState = int(FCalendar.GermanState());
    FSelected = Day;
    // From 0 to 6, since first is the start of the week that holds Day.
    FBody->CursorDay = int((Day - first).count());
    if (newWeek) {
        FFirst = first;
        Reload();
    }
    FBody->UpdateName(); // the free hour's name with its day
    // Sent even when Day was selected already. TWeekPanel compares it with the calendar's selected
    // day before passing it on, which keeps the two from calling each other without end.
    emit DaySelected(Day);
}

// One wording for accessible names, tooltips, announcements and the agenda. A bar is spoken with
// its own first day, which may lie before the shown week, and with its last day if that differs; a
// timed one with its time on Day.
QString TWeekWindow::SpokenName(const TBlock& Block, sys_days Day)
{
    const TInstanz& i = Block.Instanz;
    QString text = DayName(Block.Bar ? i.ErsterTag : Day) + QStringLiteral(", ");
    if (Block.Bar)
        text += i.LetzterTag != i.ErsterTag ? QStringLiteral("ganztägig bis ") + DayName(i.LetzterTag) : QStringLiteral("ganztägig");
    else
        text += Q(ZeitAmTag(i, Day, TTagesForm::Gesprochen));
    text += QStringLiteral(", ") + Q(i.Titel);
    if (!i.Ort.empty())
        text += QStringLiteral(", ") + Q(i.Ort);
    if (Block.ReadOnly)
        text += QStringLiteral(", Abonnement %1, nur zum Lesen").arg(Block.ReadOnlyName);
    return text;
}

// Rebuilds FBlocks in a fixed order: read the instances, split timed ones by day, sort, place each
// day's overlaps, then give the bars their rows. Layout comes last, because it reads the columns
// and rows set here.
void TWeekWindow::Reload()
{
    // The fourth day decides the number. In a week that starts on Sunday, the first day would
    // still belong to the ISO week before.
    const auto [week, year] = IsoWeek(FFirst + days { 3 });
    setWindowTitle(QStringLiteral("Woche – KW %1 %2").arg(week).arg(year));
    FTitle->setText(QStringLiteral("KW %1 · %2 – %3").arg(week).arg(Heading(FFirst), Heading(FFirst + days { 6 })) + QStringLiteral(" %1").arg(year));
    // The holidays of the calendar's state.
    for (int d = 0; d < 7; ++d) {
        const int code = GetHolidayCode(FCalendar.GermanState(), TagNummer(FFirst + days { d }));
        FHolidays[std::size_t(d)] = Q(HolidayCodeName(code));
        if (code < 0)
            FHolidays[std::size_t(d)].clear(); // a special day: not in the row of holidays
    }
    // The optional does two jobs: a value marks the collection as read-only and carries the name
    // to be spoken. An instance whose collection is not in the map keeps the defaults of TBlock.
    std::map<std::string, std::pair<QString, std::optional<QString>>> collections; // colour, read-only name
    for (const TSammlung& s : FStore.Speicher().Sammlungen())
        collections[s.Ordner] = { Q(s.Farbe), s.NurLesen ? std::optional<QString>(Q(s.Anzeigename)) : std::nullopt };
    // Ends at the start of the eighth day, so the last day is covered in full, whatever its length
    // in hours.
    const TAbfrage abfrage
        = FStore.Speicher().Instanzen(TSpanne { BerlinTagesbeginn(FFirst), BerlinTagesbeginn(FFirst + days { 7 }) });
    FBlocks.clear();
    std::vector<TBlock> bars;
    for (const TInstanz& i : abfrage.Instanzen) {
        TBlock b;
        b.Instanz = i;
        if (const auto c = collections.find(i.Sammlung); c != collections.end()) {
            b.Colour = c->second.first;
            b.ReadOnly = c->second.second.has_value();
            b.ReadOnlyName = c->second.second.value_or(QString());
        }
        // Cuts a longer appointment to the shown columns. From the Saturday before to Tuesday, in
        // a week from Monday, gives -2 and 1, hence columns 0 to 1. One wholly outside fails the
        // test below.
        const int first = int(std::max<long>(0, (i.ErsterTag - FFirst).count()));
        const int last = int(std::min<long>(6, (i.LetzterTag - FFirst).count()));
        if (last < 0 || first > 6)
            continue;
        // A timed appointment of 24 hours or more becomes a bar too, so Bar does not imply
        // Ganztaegig.
        if (i.Ganztaegig || i.Ende - i.Beginn >= hours { 24 }) {
            b.Bar = true;
            b.Day = first;
            b.LastDay = last;
            bars.push_back(b);
            continue;
        }
        // A timed one in each of its days.
        for (int d = first; d <= last; ++d) {
            const sys_days day = FFirst + days { d };
            TBlock part = b;
            part.Day = d;
            part.VonMinute = i.ErsterTag < day ? 0 : MinuteOfDay(i.Beginn);
            // From 22:00 to 02:00 gives 1320 to 1440 on the first day and 0 to 120 on the second.
            // The test on the date of the end covers an appointment that stops exactly at
            // midnight: its end would otherwise be minute 0 of the same column.
            part.BisMinute = i.LetzterTag > day || (i.Ende > i.Beginn && BerlinDatum(i.Ende) > day) ? 24 * 60 : MinuteOfDay(i.Ende);
            // By the wall clock, as the hours beside it; a block of no length stays visible.
            part.BisMinute = std::min(24 * 60, std::max(part.BisMinute, part.VonMinute + 20));
            // The lengthened end counts for the overlaps as well: 9:00 to 9:05 becomes 540 to 560,
            // so an appointment at 9:10 stands beside it and not over it.
            FBlocks.push_back(part);
        }
    }
    // Side by side: the overlapping blocks of a day in columns.
    std::stable_sort(FBlocks.begin(), FBlocks.end(), [](const TBlock& A, const TBlock& B) {
        // A and B change places for BisMinute, which sorts later ends first. The blocks of one day
        // must be neighbours, as the loop below takes them as one run.
        return std::tie(A.Day, A.VonMinute, B.BisMinute) < std::tie(B.Day, B.VonMinute, A.BisMinute);
    });
    for (std::size_t from = 0; from < FBlocks.size();) {
        std::size_t to = from;
        std::vector<std::pair<int, int>> spans;
        while (to < FBlocks.size() && FBlocks[to].Day == FBlocks[from].Day) {
            spans.emplace_back(FBlocks[to].VonMinute, FBlocks[to].BisMinute);
            ++to;
        }
        // placed counts from the start of the day's run, hence k - from.
        const std::vector<TSideBySide> placed = SideBySide(spans);
        for (std::size_t k = from; k < to; ++k) {
            FBlocks[k].Column = placed[k - from].Column;
            FBlocks[k].Columns = placed[k - from].Columns;
            FBlocks[k].Span = placed[k - from].Span;
        }
        from = to;
    }
    // The bars in rows below the holidays, none over another.
    std::vector<std::vector<bool>> rows;
    // Each bar takes the first row in which all of its days are free. Monday to Wednesday gets row
    // 0, Tuesday row 1, and Thursday goes into row 0 again.
    for (TBlock& b : bars) {
        std::size_t r = 0;
        for (; r < rows.size(); ++r)
            if (std::none_of(rows[r].begin() + b.Day, rows[r].begin() + b.LastDay + 1, [](bool Taken) { return Taken; }))
                break;
        if (r == rows.size())
            rows.emplace_back(7, false);
        std::fill(rows[r].begin() + b.Day, rows[r].begin() + b.LastDay + 1, true);
        b.Row = int(r);
        // Bars follow the timed blocks in the same list. Bar tells which fields count: Day,
        // LastDay and Row for a bar, Day, the minutes and the columns for the others.
        FBlocks.push_back(b);
    }
    Layout();
}

void TWeekWindow::Layout()
{
    // Keeps the keyboard on the block it was on.
    std::optional<std::tuple<std::string, std::string, int>> focused;
    // The widgets are about to be replaced, so the focus is remembered by what identifies the
    // block: its Uid, its RecurrenceId and its column.
    if (auto* b = dynamic_cast<TBlockWidget*>(QApplication::focusWidget()); b && isAncestorOf(b))
        focused = std::tuple(b->Block().Instanz.Uid, b->Block().Instanz.RecurrenceId, b->Block().Day);
    // Later: the block whose key or click led here may still be at work.
    for (QWidget* parent : std::initializer_list<QWidget*> { static_cast<QWidget*>(FHeader), static_cast<QWidget*>(FBody) })
        for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Hidden and detached at once, so that the old widgets neither show beside the new
            // ones nor turn up in the next search for children; the deletion waits for the event
            // loop.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
    const int dayWidth = FBody->DayWidth();
    // The header lies outside the scroll area. Adding the frame's width and using the body's
    // DayWidth(), which leaves out a scroll bar, keeps the headings above their columns.
    const int left = TWeekWindow::TimeWidth + FScroll->frameWidth();
    const sys_days today = Today();
    const QColor holiday = FCalendar.TextColors().Holiday.isValid() ? FCalendar.TextColors().Holiday : QColor(Qt::red);
    int rowsOfBars = 0;
    for (const TBlock& b : FBlocks)
        if (b.Bar)
            rowsOfBars = std::max(rowsOfBars, b.Row + 1);
    const bool anyHoliday = std::any_of(FHolidays.begin(), FHolidays.end(), [](const QString& H) { return !H.isEmpty(); });
    const int headingHeight = 22;
    const int barHeight = 20;
    const int holidayRow = anyHoliday ? barHeight : 0;
    // With a holiday and two rows of bars: 22 + 20 + 40 + 4 = 86 pixels. Without a holiday in the
    // week its row takes no space.
    FHeader->setFixedHeight(headingHeight + holidayRow + rowsOfBars * barHeight + 4);
    for (int d = 0; d < 7; ++d) {
        const sys_days day = FFirst + days { d };
        auto* heading = new QLabel(Heading(day), FHeader);
        heading->setObjectName(QStringLiteral("WochenTag"));
        heading->setAlignment(Qt::AlignCenter);
        heading->setAccessibleName(DayName(day) + (day == today ? QStringLiteral(", heute") : QString())
            + (FHolidays[std::size_t(d)].isEmpty() ? QString() : QStringLiteral(", ") + FHolidays[std::size_t(d)]));
        QFont f = heading->font();
        f.setBold(day == today);
        heading->setFont(f);
        if (day == today)
            heading->setStyleSheet(QStringLiteral("QLabel { border-bottom: 3px solid #c00000; }"));
        heading->setGeometry(left + d * dayWidth, 0, dayWidth, headingHeight);
        heading->show();
        if (!FHolidays[std::size_t(d)].isEmpty()) {
            auto* h = new QLabel(FHolidays[std::size_t(d)], FHeader);
            h->setObjectName(QStringLiteral("WochenFeiertag"));
            h->setAlignment(Qt::AlignCenter);
            QPalette p = h->palette();
            p.setColor(QPalette::WindowText, holiday);
            h->setPalette(p);
            h->setGeometry(left + d * dayWidth, headingHeight, dayWidth, barHeight);
            h->setToolTip(FHolidays[std::size_t(d)]);
            h->show();
        }
    }
    QWidget* toFocus = nullptr;
    for (const TBlock& b : FBlocks) {
        QWidget* parent = b.Bar ? static_cast<QWidget*>(FHeader) : static_cast<QWidget*>(FBody);
        auto* w = new TBlockWidget(*this, b, parent);
        if (b.Bar) {
            w->setGeometry(left + b.Day * dayWidth + 1, headingHeight + holidayRow + b.Row * barHeight,
                (b.LastDay - b.Day + 1) * dayWidth - 2, barHeight - 1);
        } else {
            // With a day 130 pixels wide and 3 columns, a column has (130 - 4) / 3 = 42. A block
            // in column 1 with a Span of 2 starts 44 pixels into the day and is 84 wide.
            const int columnWidth = std::max(1, (dayWidth - 4) / b.Columns);
            w->setGeometry(FBody->DayLeft(b.Day) + 2 + b.Column * columnWidth, TWeekBody::Y(b.VonMinute),
                columnWidth * b.Span, std::max(14, TWeekBody::Y(b.BisMinute) - TWeekBody::Y(b.VonMinute)));
        }
        w->show();
        if (focused && *focused == std::tuple(b.Instanz.Uid, b.Instanz.RecurrenceId, b.Day))
            toFocus = w;
    }
    // Hiding the old block took the focus away; it goes back once all new blocks are in place.
    if (toFocus)
        toFocus->setFocus(Qt::OtherFocusReason);
    FBody->update();
}

int TWeekWindow::Scroll() const
{
    return FScroll->verticalScrollBar()->value();
}

void TWeekWindow::SetScroll(int Value)
{
    // Deferred, because the scroll bar has no proper range before the window is laid out. It is
    // queued after the constructor's own jump to the working hours, so this value is the one that
    // stays.
    QTimer::singleShot(0, this, [this, Value] { FScroll->verticalScrollBar()->setValue(Value); });
}

// Moves an appointment, or with EndOnly just its end, and returns true when the change was
// written. False means that nothing was written: the block can't be moved, the shift is zero, the
// user cancelled, the result would be too short, or reading or writing failed. A message appears
// if the entry is not found or not writable and if the write fails; the other cases are silent.
bool TWeekWindow::MoveBlock(const TBlock& Given, int Minutes, int Days, bool EndOnly)
{
    // A copy: the write below reads the week anew, and Given may be one of its blocks.
    const TBlock block = Given;
    if (block.ReadOnly || block.Bar || (Minutes == 0 && Days == 0))
        return false;
    TTerminSpeicher& speicher = FStore.Speicher();
    const TInstanz& i = block.Instanz;
    std::string meldung;
    const std::optional<TTerminEintrag> eintrag = speicher.Finden(i.Uid, meldung, i.Sammlung);
    if (!eintrag || !eintrag->Schreibbar) {
        if (FDialogs.ShowMessage)
            FDialogs.ShowMessage(eintrag ? QStringLiteral("Dieser Termin enthält Teile, die Kalender nicht wieder "
                                                          "schreiben kann; er bleibt unverändert.")
                                         : Q(meldung));
        return false;
    }
    bool onlyThis = false;
    if (eintrag->Wiederholt) {
        const TUserDialogs::TSeriesScope scope = FDialogs.AskSeriesScope
            ? FDialogs.AskSeriesScope(QStringLiteral("verschieben"))
            : TUserDialogs::TSeriesScope::Cancel;
        // Also the outcome where no question is installed: a series is not changed without an
        // answer.
        if (scope == TUserDialogs::TSeriesScope::Cancel)
            return false;
        onlyThis = scope == TUserDialogs::TSeriesScope::OnlyThis && !i.RecurrenceId.empty();
    }
    // The name is taken before the change, so that undoing can say where the appointment is back.
    TUndo undo { eintrag->Sammlung, eintrag->Datei, {}, {}, SpokenName(block, FFirst + days { block.Day }) };
    TVersion version;
    // Keeps the whole text of the file for UndoMove. The version read with it goes into the write
    // below, so both refer to the same state of the file.
    if (!speicher.DateiLesen(undo.Sammlung, undo.Datei, undo.Text, version, meldung))
        return false;
    // Minutes -15 and Days 1 together make 1425 minutes.
    const auto shift = minutes { Minutes } + days { Days };
    TSchreibergebnis ergebnis;
    if (onlyThis) {
        // The single day starts from the series' data, but takes the title, place, note and times
        // of the instance shown, and it must carry no repetition of its own.
        TTerminDaten tag = eintrag->Daten;
        tag.Titel = i.Titel;
        tag.Ort = i.Ort;
        tag.Notiz = i.Notiz;
        tag.Ganztaegig = false;
        tag.Beginn = EndOnly ? i.Beginn : i.Beginn + shift;
        tag.Ende = i.Ende + shift;
        tag.Wiederholung.clear();
        // At least one step must remain: taking 15 minutes off the end of 18:00 to 18:15 is
        // refused.
        if (tag.Ende < tag.Beginn + minutes { SnapMinutes })
            return false;
        ergebnis = speicher.AendernInstanz(i.Uid, version, i.RecurrenceId, tag, eintrag->Sammlung);
    } else {
        // The series moves by the same shift from its own beginning, not from the day that was
        // dragged.
        TTerminDaten daten = eintrag->Daten;
        if (!EndOnly)
            daten.Beginn += shift;
        daten.Ende += shift;
        if (daten.Ende < daten.Beginn + minutes { SnapMinutes })
            return false;
        ergebnis = speicher.Aendern(i.Uid, version, daten, eintrag->Sammlung);
    }
    if (!ergebnis.Ok) {
        if (FDialogs.ShowMessage)
            FDialogs.ShowMessage(QStringLiteral("Der Termin wurde nicht verschoben: ") + Q(ergebnis.Meldung));
        FStore.Look(true);
        return false;
    }
    // The version that resulted from this write; UndoMove hands it over when it writes the old
    // text back.
    undo.Since = ergebnis.Version;
    // Stored after a successful write and in place of an earlier one, so a failed move leaves the
    // previous undo untouched and there is a single step back.
    FUndo = std::move(undo);
    // Has to come before the loop below, which takes the new times from FBlocks. From here on i
    // refers to the local copy, as the block behind Given may be replaced.
    FStore.Wrote();
    // Said where the keyboard is: "Termin verschoben: Mittwoch, 23. Dezember, 18:15 bis 19:15, Chor".
    for (const TBlock& b : FBlocks)
        if (b.Instanz.Uid == i.Uid && !b.Bar) {
            FAnnouncement->Announce(QStringLiteral("Termin verschoben: ") + SpokenName(b, FFirst + days { b.Day })
                + QStringLiteral(". Rückgängig mit Strg+Z"));
            break;
        }
    return true;
}

// Writes the remembered text of the whole file back, which covers a single day and a series alike.
// After a failure FUndo remains, so it can be tried again; after success it is gone, and a second
// Ctrl+Z does nothing.
bool TWeekWindow::UndoMove()
{
    if (!FUndo)
        return false;
    const TSchreibergebnis ergebnis
        = FStore.Speicher().DateiSchreiben(FUndo->Sammlung, FUndo->Datei, FUndo->Text, FUndo->Since);
    if (!ergebnis.Ok) {
        if (FDialogs.ShowMessage)
            FDialogs.ShowMessage(QStringLiteral("Die Verschiebung wurde nicht zurückgenommen: ") + Q(ergebnis.Meldung));
        return false;
    }
    // Spoken is part of FUndo, so it is announced before the reset.
    FAnnouncement->Announce(QStringLiteral("Verschiebung zurückgenommen: ") + FUndo->Spoken);
    FUndo.reset();
    FStore.Wrote();
    return true;
}

// ---------------------------------------------------------------- the agenda

TAgendaWindow::TAgendaWindow(TWZCalendar& Calendar, TAppointmentStore& Store, const TWeekActions& Actions, QWidget* Parent)
    : QWidget(Parent, Qt::Window)
    , FCalendar(Calendar)
    , FStore(Store)
    , FActions(Actions)
{
    setObjectName(QStringLiteral("Demnaechst"));
    setWindowTitle(QStringLiteral("Demnächst"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Bis:"), this);
    FUntil = new QDateEdit(this);
    FUntil->setObjectName(QStringLiteral("DemnaechstBis"));
    FUntil->setCalendarPopup(true);
    FUntil->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    label->setBuddy(FUntil);
    top->addWidget(label);
    top->addWidget(FUntil);
    top->addStretch(1);
    layout->addLayout(top);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("DemnaechstListe"));
    FList->setAccessibleName(QStringLiteral("Die kommenden Termine"));
    FList->setWordWrap(true);
    layout->addWidget(FList, 1);
    // Each line for a day or an appointment carries its day number as data. The line saying that
    // there are no appointments has none and opens nothing.
    connect(FList, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) {
        if (Item && FActions.ShowDay && Item->data(Qt::UserRole).isValid())
            FActions.ShowDay(sys_days { days { Item->data(Qt::UserRole).toLongLong() } });
    });
    connect(&FStore, &TAppointmentStore::Changed, this, [this] { Reload(); });
    connect(FUntil, &QDateEdit::dateChanged, this, [this] { Reload(); });
    resize(460, 620);
    SetUntil(Today() + days { DaysAhead });
}

void TAgendaWindow::SetUntil(sys_days Day)
{
    const year_month_day d { Day };
    FUntil->setDate(QDate(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day()))));
    // Setting a different date has already led here through dateChanged. The direct call covers an
    // unchanged date, for which Qt sends no signal.
    Reload();
}

void TAgendaWindow::keyPressEvent(QKeyEvent* Event)
{
    if ((Event->modifiers() & Qt::ControlModifier) && ViewKey(Event->key(), FActions))
        return;
    QWidget::keyPressEvent(Event);
}

// Groups the instances from today up to the chosen day by day, and writes a bold heading for each
// day that has any, followed by its appointments.
void TAgendaWindow::Reload()
{
    const QDate until = FUntil->date();
    const sys_days today = Today();
    const sys_days last = sys_days { year { until.year() } / month { unsigned(until.month()) } / day { unsigned(until.day()) } };
    // The same line and scroll after a change.
    const int row = FList->currentRow();
    const int scroll = FList->verticalScrollBar()->value();
    FList->clear();
    // An end before today leaves the list empty, without a line saying so.
    if (last < today)
        return;
    std::map<std::string, std::optional<QString>> readOnly;
    for (const TSammlung& s : FStore.Speicher().Sammlungen())
        readOnly[s.Ordner] = s.NurLesen ? std::optional<QString>(Q(s.Anzeigename)) : std::nullopt;
    const TAbfrage abfrage
        = FStore.Speicher().Instanzen(TSpanne { BerlinTagesbeginn(today), BerlinTagesbeginn(last + days { 1 }) });
    // The map keeps the days in order. It holds pointers into abfrage.Instanzen, which must stay
    // unchanged until the list is built.
    std::map<sys_days, std::vector<const TInstanz*>> byDay;
    // An appointment stands under each of its days within the range: one from yesterday to
    // tomorrow appears today and tomorrow.
    for (const TInstanz& i : abfrage.Instanzen)
        for (sys_days d = std::max(i.ErsterTag, today); d <= std::min(i.LetzterTag, last); d += days { 1 })
            byDay[d].push_back(&i);
    for (const auto& [day, instances] : byDay) {
        const int code = GetHolidayCode(FCalendar.GermanState(), TagNummer(day));
        QString heading = Q(FormatDateTime("dddd, d. mmmm yyyy", TagNummer(day)));
        if (day == today)
            heading = QStringLiteral("Heute, ") + heading;
        // Special days, with a negative code, are named here, while the week leaves them out of
        // its row of holidays. The colour below is for positive codes alone.
        if (code != 0)
            heading += QStringLiteral(" – ") + Q(HolidayCodeName(code));
        auto* h = new QListWidgetItem(heading, FList);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        h->setData(Qt::UserRole, qlonglong(day.time_since_epoch().count()));
        if (code > 0)
            h->setForeground(FCalendar.TextColors().Holiday.isValid() ? FCalendar.TextColors().Holiday : QColor(Qt::red));
        for (const TInstanz* i : instances) {
            // Built just to let SpokenName word the line. Here Bar means all-day and nothing else,
            // so a timed appointment of 24 hours or more keeps its times.
            TWeekWindow::TBlock b;
            b.Instanz = *i;
            b.Bar = i->Ganztaegig;
            if (const auto r = readOnly.find(i->Sammlung); r != readOnly.end() && r->second) {
                b.ReadOnly = true;
                b.ReadOnlyName = *r->second;
            }
            QString line = Q(ZeitAmTag(*i, day, TTagesForm::Liste)) + QLatin1Char(' ') + Q(i->Titel);
            if (!i->Ort.empty())
                line += QStringLiteral(" (") + Q(i->Ort) + QLatin1Char(')');
            auto* item = new QListWidgetItem(QStringLiteral("    ") + line, FList);
            item->setData(Qt::UserRole, qlonglong(day.time_since_epoch().count()));
            const QString spoken = TWeekWindow::SpokenName(b, day);
            // What is spoken names the day and the subscription, which the short indented line
            // does not show.
            item->setData(Qt::AccessibleTextRole, spoken);
            item->setToolTip(spoken);
        }
    }
    if (FList->count() == 0) {
        auto* item = new QListWidgetItem(QStringLiteral("Keine Termine bis %1").arg(until.toString(QStringLiteral("dd.MM.yyyy"))), FList);
        // Enabled but not selectable, since there is nothing to open.
        item->setFlags(Qt::ItemIsEnabled);
    }
    // The list may have become shorter. It has at least one line here, so the upper bound is not
    // negative.
    if (row >= 0)
        FList->setCurrentRow(std::min(row, FList->count() - 1));
    // Set last, because making a line current can scroll the list.
    FList->verticalScrollBar()->setValue(scroll);
}

// ---------------------------------------------------------------- the panel

TWeekPanel::TWeekPanel(QWidget& Form, TWZCalendar& Calendar, TAppointmentStore& Store, const TUserDialogs& Dialogs,
    TWeekActions Actions)
    : FForm(Form)
    , FCalendar(Calendar)
    , FStore(Store)
    , FDialogs(Dialogs)
    , FActions(std::move(Actions))
{
    // These two belong to the panel and replace whatever the caller passed. They are set before a
    // window exists, as both windows receive FActions.
    FActions.ShowWeek = [this] { ShowWeek(); };
    FActions.ShowAgenda = [this] { ShowAgenda(); };
}

TWeekPanel::~TWeekPanel()
{
    // The kept state may be gone already (the form keeps it after its panels):
    // the windows' last hide touches nothing.
    FKept = nullptr;
    // The windows report to this panel through its event filter and its functions, so they go
    // before its members do. Deleting a child also takes it off its parent's list, and a pointer
    // still null is fine for delete.
    delete FWeek;
    delete FAgenda;
}

// The window is made on first use and kept. Each call brings it to the calendar's selected day
// before it is shown, so a week opened again does not appear with its old day.
void TWeekPanel::ShowWeek()
{
    if (!FWeek) {
        FWeek = new TWeekWindow(FCalendar, FStore, FDialogs, FActions, &FForm);
        // Without a kept geometry, or with one that Qt rejects, the window starts at its own size,
        // cut to the screen.
        if (FWeekGeometry.isEmpty() || !FWeek->restoreGeometry(FWeekGeometry))
            FitOnScreen(*FWeek, FForm);
        // -1 means that no position was kept, and the window's own first position remains.
        if (FWeekScroll >= 0)
            FWeek->SetScroll(FWeekScroll);
        connect(FWeek, &TWeekWindow::DaySelected, this, [this](sys_days Day) {
            // A day that came from the calendar is equal here and goes no further; just a choice
            // made in the week is passed on.
            if (FActions.SelectDay && DatumAusTagNummer(int(Trunc(FCalendar.SelectedDate()))) != Day)
                FActions.SelectDay(Day);
        });
        // Installed after the geometry is restored, so that restoring does not count as a move by
        // the user.
        FWeek->installEventFilter(this);
    }
    FWeek->ShowWeekOf(DatumAusTagNummer(int(Trunc(FCalendar.SelectedDate()))));
    FWeek->show();
    FWeek->raise();
    FWeek->activateWindow();
}

void TWeekPanel::ShowAgenda()
{
    if (!FAgenda) {
        FAgenda = new TAgendaWindow(FCalendar, FStore, FActions, &FForm);
        if (FAgendaGeometry.isEmpty() || !FAgenda->restoreGeometry(FAgendaGeometry))
            FitOnScreen(*FAgenda, FForm);
        FAgenda->installEventFilter(this);
    }
    FAgenda->show();
    FAgenda->raise();
    FAgenda->activateWindow();
}

// A hidden week is left alone, since ShowWeek sets the day again when it opens.
void TWeekPanel::DayShown()
{
    // The selected day, the state and the first weekday follow into the week.
    if (FWeek && FWeek->isVisible())
        FWeek->ShowWeekOf(DatumAusTagNummer(int(Trunc(FCalendar.SelectedDate()))));
}

void TWeekPanel::AddCommands(TWindowMenu& Menu)
{
    // The same keys as in ViewKey, which serves them inside the week and the agenda; a change has
    // to be made in both places.
    Menu.Command(TMenuPlace::Views, QStringLiteral("Woche"), QKeySequence(Qt::CTRL | Qt::Key_2), [this] { ShowWeek(); });
    Menu.Command(TMenuPlace::Views, QStringLiteral("Demnächst"), QKeySequence(Qt::CTRL | Qt::Key_3), [this] { ShowAgenda(); });
}

// Watches without holding anything back. FKept is null before Keep was called and while the panel
// is being destroyed, and then nothing is reported.
bool TWeekPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    // A window moved, resized or closed: its place is kept.
    if (FKept && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize || Event->type() == QEvent::Hide))
        FKept->Touch();
    return QObject::eventFilter(Watched, Event);
}

void TWeekPanel::Keep(TKeptSettings& Kept)
{
    FKept = &Kept.State();
    // Empty: never opened; else what saveGeometry wrote, as base64.
    const auto valid = [](const QString& Value) {
        // fromBase64 skips characters that don't belong to base64, so decoding alone would accept
        // a damaged text. Encoded again, it has to give the same text.
        return Value.isEmpty()
            || (!QByteArray::fromBase64(Value.toLatin1()).isEmpty()
                && QByteArray::fromBase64(Value.toLatin1()).toBase64() == Value.toLatin1());
    };
    // As long as the window was not opened, the getter returns the loaded value, so a session
    // without it loses nothing. A value set here takes effect when the window is created.
    Kept.AddValue({ "Woche/Fenster",
        [this] { return QString::fromLatin1((FWeek ? FWeek->saveGeometry() : FWeekGeometry).toBase64()); }, valid,
        [this](const QString& Value) { FWeekGeometry = QByteArray::fromBase64(Value.toLatin1()); } });
    Kept.AddValue({ "Woche/Bild", [this] { return QString::number(FWeek ? FWeek->Scroll() : FWeekScroll); },
        [](const QString& Value) {
            bool ok = false;
            // toInt returns 0 for a text that is no number, which would pass the comparison; ok,
            // set by the call on its left, rules that out.
            return Value.toInt(&ok) >= -1 && ok;
        },
        [this](const QString& Value) { FWeekScroll = Value.toInt(); } });
    Kept.AddValue({ "Demnaechst/Fenster",
        [this] { return QString::fromLatin1((FAgenda ? FAgenda->saveGeometry() : FAgendaGeometry).toBase64()); }, valid,
        [this](const QString& Value) { FAgendaGeometry = QByteArray::fromBase64(Value.toLatin1()); } });
}

// ---------------------------------------------------------------- the printed week

QPageLayout TWeekWindow::SheetLayout()
{
    // Shared by the print preview and the PDF, so both have the same format.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// Draws the week from FBlocks and FHolidays as Reload left them, with the columns, spans and rows
// of the screen but its own measures. The painter's state is saved and restored for the caller.
void TWeekWindow::PaintSheet(QPainter& Painter, const QRectF& Page) const
{
    Painter.save();
    // All measures are hundredths of the page height, so the sheet looks alike at any resolution:
    // 5000 device pixels give a unit of 50 and a font of 130 pixels.
    const double unit = Page.height() / 100.0;
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(1, int(unit * 2.6)));
    QFont bold = font;
    bold.setBold(true);
    Painter.setFont(bold);
    Painter.setPen(Qt::black);
    const QRectF title(Page.left(), Page.top(), Page.width(), unit * 5);
    Painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, FTitle->text());
    const double timeWidth = unit * 7;
    const double dayWidth = (Page.width() - timeWidth) / 7;
    const double headTop = title.bottom() + unit;
    int rows = 0;
    for (const TBlock& b : FBlocks)
        if (b.Bar)
            rows = std::max(rows, b.Row + 1);
    const double rowHeight = unit * 3.4;
    // Two rows for the day headings and the holidays, then the bars. Unlike on the screen, the
    // holiday row is kept free even in a week without one.
    const double hoursTop = headTop + rowHeight * (2 + rows);
    // The hours from 6 to 22 fill the page; earlier and later ones stand at its ends.
    constexpr int firstHour = 6, lastHour = 22;
    // The 16 hours share the height that the rows above leave, so more bars make the hours lower.
    const double hourHeight = (Page.bottom() - hoursTop) / (lastHour - firstHour);
    // Times outside are moved to the nearer end: 5:00 lies 60 minutes before the first hour and
    // lands at hoursTop, 23:00 at the lower edge of the page.
    const auto y = [&](int Minute) {
        return hoursTop + std::clamp(Minute - firstHour * 60, 0, (lastHour - firstHour) * 60) * hourHeight / 60.0;
    };
    const QColor holiday = FCalendar.TextColors().Holiday.isValid() ? FCalendar.TextColors().Holiday : QColor(Qt::red);
    for (int d = 0; d < 7; ++d) {
        const double left = Page.left() + timeWidth + d * dayWidth;
        Painter.setFont(bold);
        Painter.setPen(Qt::black);
        Painter.drawText(QRectF(left, headTop, dayWidth, rowHeight), Qt::AlignCenter, Heading(FFirst + days { d }));
        Painter.setFont(font);
        if (!FHolidays[std::size_t(d)].isEmpty()) {
            Painter.setPen(holiday);
            Painter.drawText(QRectF(left, headTop + rowHeight, dayWidth, rowHeight), Qt::AlignCenter, FHolidays[std::size_t(d)]);
        }
        // A width of 0 is a cosmetic pen in Qt: one device pixel, however the painter is scaled.
        Painter.setPen(QPen(Qt::gray, 0));
        Painter.drawLine(QPointF(left, headTop), QPointF(left, Page.bottom()));
    }
    Painter.setPen(QPen(Qt::gray, 0));
    Painter.drawLine(QPointF(Page.right(), headTop), QPointF(Page.right(), Page.bottom()));
    for (int h = firstHour; h <= lastHour; ++h) {
        const double yy = y(h * 60);
        Painter.setPen(QPen(Qt::lightGray, 0));
        Painter.drawLine(QPointF(Page.left() + timeWidth, yy), QPointF(Page.right(), yy));
        Painter.setPen(Qt::black);
        // The last line is the end of the grid; a label below it would fall off the page.
        if (h < lastHour)
            Painter.drawText(QRectF(Page.left(), yy, timeWidth - unit, unit * 3), Qt::AlignRight | Qt::AlignTop,
                QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    }
    Painter.setFont(font);
    for (const TBlock& b : FBlocks) {
        QRectF r;
        if (b.Bar) {
            r = QRectF(Page.left() + timeWidth + b.Day * dayWidth + 1, headTop + rowHeight * (2 + b.Row),
                (b.LastDay - b.Day + 1) * dayWidth - 2, rowHeight - 1);
        } else {
            const double columnWidth = (dayWidth - 2) / b.Columns;
            // The least height leaves room for a line of text. It also keeps a block that lies
            // wholly before 6:00, whose two ends fall together at hoursTop.
            r = QRectF(Page.left() + timeWidth + b.Day * dayWidth + 1 + b.Column * columnWidth, y(b.VonMinute),
                columnWidth * b.Span - 1, std::max(unit * 2.8, y(b.BisMinute) - y(b.VonMinute)));
        }
        const QColor colour = CollectionColour(b.Colour);
        Painter.setPen(QPen(colour.darker(130), 0));
        Painter.setBrush(colour.lighter(170));
        Painter.drawRect(r);
        Painter.setPen(Qt::black);
        QString text = (b.Bar ? QString() : Q(UhrText(b.Instanz.Beginn)) + QLatin1Char(' ')) + Q(b.Instanz.Titel);
        if (!b.Instanz.Ort.empty())
            text += QLatin1Char('\n') + Q(b.Instanz.Ort);
        Painter.drawText(r.adjusted(unit * 0.4, 0, -unit * 0.2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    Painter.restore();
}

void TWeekWindow::Print()
{
    // The sheet is painted when the dialog asks for it, possibly more than once; PaintSheet is
    // const and draws the same each time.
    if (FDialogs.PrintSheet)
        FDialogs.PrintSheet(SheetLayout(), windowTitle(),
            [this](QPainter& Painter, const QRectF& Page) { PaintSheet(Painter, Page); });
}

void TWeekWindow::SavePdf()
{
    if (!FDialogs.AskPdfFile)
        return;
    // The same fourth day as in Reload, so the file name and the title show the same week:
    // "woche-2026-kw05.pdf".
    const auto [week, year] = IsoWeek(FFirst + days { 3 });
    const QString path = FDialogs.AskPdfFile(QStringLiteral("woche-%1-kw%2.pdf").arg(year).arg(week, 2, 10, QLatin1Char('0')));
    if (path.isEmpty())
        return;
    // The document is built in memory first and then handed over whole, so the chosen file is not
    // touched while the sheet is being drawn.
    QByteArray pdf;
    {
        // The inner block matters: at its end the painter goes first, then the writer, then the
        // buffer, and only then is pdf complete.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(SheetLayout());
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("Kalender"));
        QPainter painter(&writer);
        PaintSheet(painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
    }
    QString meldung;
    // The leading colons choose the free function; without them the name would mean this method.
    if (!::SavePdf(path, pdf, meldung) && FDialogs.ShowMessage)
        FDialogs.ShowMessage(meldung);
}
