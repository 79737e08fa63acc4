/*
 * Turns a zoom percentage into a scale for the whole window and keeps the window on its screen.
 * The keys and the kept setting both end in SetZoomPercent, which limits the value and, once Start
 * was called, runs Apply. Apply multiplies the screen's fit by the zoom, has ScaleContent lay out
 * the children, and centres the frame. Before Start a new percentage is only stored, so an
 * explicit Apply is needed to bring it into effect.
 */
#include "WindowZoom.h"

#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// The window's zoom in percent, one of the zoom steps.
constexpr const char* ZoomKey = "Fenster/Zoom";

} // namespace

TWindowZoom::TWindowZoom(QWidget& Window)
    : FWindow(Window)
    , FLayout(&Window)
{
    // Ctrl++ also as Ctrl+= for keyboards where + needs Shift.
    for (const QKeySequence& keys : { QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal) })
        QObject::connect(new QShortcut(keys, &Window), &QShortcut::activated, &Window, [this] { ZoomIn(); });
    QObject::connect(
        new QShortcut(QKeySequence::ZoomOut, &Window), &QShortcut::activated, &Window, [this] { ZoomOut(); });
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), &Window), &QShortcut::activated, &Window,
        [this] { ZoomReset(); });
}

double TWindowZoom::FitScale(QSize Available, QSize WindowSize)
{
    // The frame is left empty here because ScreenFit has already taken it off the available size.
    return std::min(1.0, LargestFit(Available, WindowSize, {}));
}

void TWindowZoom::ScaleContent(double Factor)
{
    FLayout.Apply(Factor);
    // Stored before the callback, so that Rescaled already reads the new factor from ContentScale.
    FScale = Factor;
    if (Rescaled)
        Rescaled();
}

void TWindowZoom::MakeTextsWhole(const QWidget* Except) const
{
    for (QWidget* child : FLayout.Widgets()) {
        auto* label = qobject_cast<QLabel*>(child);
        if (!label) {
            ShrinkFontToFit(child);
            continue;
        }
        if (label == Except)
            continue;
        const QSize needed = label->sizeHint();
        if (needed.width() <= label->width() && needed.height() <= label->height())
            continue;
        QRect place = label->geometry();
        // Growing keeps the left edge, so a right-aligned label is moved back: one from 100 to 149
        // that needs 70 pixels becomes 100 to 169, then 80 to 149.
        const int right = place.right();
        place.setSize(place.size().expandedTo(needed));
        if ((label->alignment() & Qt::AlignRight) != 0)
            place.moveRight(right);
        label->setGeometry(place);
    }
}

QMargins TWindowZoom::Frame() const
{
    // The window fits with room for at least the assumed frame, so that the
    // size that fits does not change once the desktop has drawn a smaller one.
    const QRect frame = FWindow.frameGeometry();
    const QRect inner = FWindow.geometry();
    if (!FWindow.isVisible() || frame == inner)
        return AssumedFrame;
    // Each side takes the larger value: a title bar of 28 still counts as 36, one of 44 counts as
    // 44.
    return { std::max(AssumedFrame.left(), inner.left() - frame.left()),
        std::max(AssumedFrame.top(), inner.top() - frame.top()),
        std::max(AssumedFrame.right(), frame.right() - inner.right()),
        std::max(AssumedFrame.bottom(), frame.bottom() - inner.bottom()) };
}

double TWindowZoom::ScreenFit() const
{
    const QScreen* screen = FWindow.screen();
    if (!FitToScreen || !screen)
        return 1.0;
    return FitScale(screen->availableGeometry().marginsRemoved(Frame()).size(), FLayout.DesignSize());
}

int TWindowZoom::LargestZoom() const
{
    const QScreen* screen = FWindow.screen();
    if (!FitToScreen || !screen)
        return ZoomSteps.back();
    const double largest = LargestFit(screen->availableGeometry().size(), FLayout.DesignSize(), Frame());
    // The zoom is relative to the fit, which is capped at 1. A largest factor of 1.6 with a fit of
    // 1.0 allows 160 percent; on a screen too small for the design both are equal, 0.8 for
    // instance, and 100 is the limit.
    return int(std::floor(largest / ScreenFit() * 100.0 + 1e-9));
}

void TWindowZoom::SetZoomPercent(int Percent)
{
    // The upper bound never drops below 100, so the size that fits stays reachable and the bounds
    // stay in order for std::clamp.
    Percent = std::clamp(Percent, ZoomSteps.front(), std::max(100, std::min(ZoomSteps.back(), LargestZoom())));
    if (Percent == FZoomPercent)
        return;
    FZoomPercent = Percent;
    if (FStarted)
        Apply();
    if (ZoomChanged)
        ZoomChanged(FZoomPercent);
}

void TWindowZoom::ZoomIn()
{
    // Where the screen allows 160 percent, 125 steps to 150 and a further call changes nothing.
    const int largest = std::min(ZoomSteps.back(), LargestZoom());
    for (const int step : ZoomSteps)
        if (step > FZoomPercent && step <= largest)
            return SetZoomPercent(step);
}

void TWindowZoom::ZoomOut()
{
    // Searching from the largest step down makes the first smaller one the nearest: 110 goes to
    // 100.
    for (auto step = ZoomSteps.rbegin(); step != ZoomSteps.rend(); ++step)
        if (*step < FZoomPercent)
            return SetZoomPercent(*step);
}

void TWindowZoom::ZoomReset()
{
    SetZoomPercent(100);
}

void TWindowZoom::Apply()
{
    // A fit of 0.8 at 125 percent gives a scale of 1.0. An unchanged scale skips the layout and
    // its Rescaled call, but the window is still centred.
    const double scale = ScreenFit() * FZoomPercent / 100.0;
    if (std::abs(scale - FScale) > 1e-9)
        ScaleContent(scale);
    if (const QScreen* screen = FWindow.screen(); screen && FitToScreen)
        FWindow.move(CentredFramePosition(screen->availableGeometry(), FWindow.size().grownBy(Frame())));
}

bool TWindowZoom::KeepFrameOnScreen()
{
    const QScreen* screen = FWindow.screen();
    if (!FitToScreen || !screen || !FWindow.isVisible())
        return false;
    const QRect frame = FWindow.frameGeometry();
    if (frame == FWindow.geometry() || !frame.contains(FWindow.geometry()))
        return false; // no frame (yet), or Qt's idea of it not yet whole (a frame of 0x1 seen)
    const QRect available = screen->availableGeometry();
    if (available.contains(frame))
        return true;
    // The answer stays false after a move; a later call returns true once it finds the frame
    // inside.
    FWindow.move(CentredFramePosition(available, frame.size()));
    return false;
}

TKeptSettings::TValue TWindowZoom::KeptValue()
{
    return { ZoomKey, [this] { return QString::number(FZoomPercent); },
        [](const QString& Value) {
            // Text that is no number converts to 0, which is not a step. Comparing it with the
            // number written back also rejects other spellings such as "0110" or "+110".
            return std::find(ZoomSteps.begin(), ZoomSteps.end(), Value.toInt()) != ZoomSteps.end()
                && Value == QString::number(Value.toInt());
        },
        [this](const QString& Value) { SetZoomPercent(Value.toInt()); } };
}
