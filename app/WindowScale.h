// The window at any size: the factor that fits it on a screen, the place that
// centres it there, and every child's place and font as a multiple of the
// layout the window was built with. All sizes in logical pixels.
#pragma once

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <array>
#include <vector>

class QWidget;

// The steps of the window's zoom in percent; 100 is the size that fits.
inline constexpr std::array<int, 8> ZoomSteps = { 80, 90, 100, 110, 125, 150, 175, 200 };

// The frame a desktop adds around a window (title bar and borders), assumed
// until the window is shown, since no window manager tells it earlier.
inline constexpr QMargins AssumedFrame { 8, 36, 8, 8 };

// The largest factor at which a window of Design with its Frame fits into
// Available; may be above 1.
[[nodiscard]] double LargestFit(QSize Available, QSize Design, QMargins Frame);

// The top-left corner of a frame of FrameSize centred in Available, moved in
// so that the frame's top-left stays inside Available.
[[nodiscard]] QPoint CentredFramePosition(const QRect& Available, QSize FrameSize);

// The size and place of a window (a dialog) on Available: no larger than
// Available less the Frame, no smaller than Minimum, and its frame moved
// inside Available. Current: the window's size and place without frame.
[[nodiscard]] QRect FittedWindow(const QRect& Available, QMargins Frame, QRect Current, QSize Minimum);

// From the call on, every dialog the program shows fits its screen, with
// its buttons in reach: on a small screen (1024x600) it is made smaller (its
// lists scroll) and moved inside.
void FitDialogsToTheirScreens();

// The room a control has for its text, and the widest text it shows (for a
// combo box: its widest item); 0 and 0 for controls without text.
[[nodiscard]] int TextRoom(const QWidget* Widget);
[[nodiscard]] int WidestText(const QWidget* Widget);

// Shrinks the font of a control whose text does not fit its room, a pixel at
// a time down to 6 pixels. Labels are not touched: they grow instead.
void ShrinkFontToFit(QWidget* Widget);

// The places and fonts of a window's children as built, to lay them out
// again at any factor (not cumulative: each factor starts from the built layout).
class TScaledLayout {
public:
    explicit TScaledLayout(QWidget* Window);

    [[nodiscard]] QSize DesignSize() const { return FDesignSize; }
    // The widgets the layout places (not the inner parts of a spin box or list).
    [[nodiscard]] std::vector<QWidget*> Widgets() const;
    // Sets every child's place and font and the window's fixed size to the
    // built ones times Factor; fonts round down and stay at 6 pixels or more.
    void Apply(double Factor) const;

private:
    struct TPlace {
        QPointer<QWidget> Widget;
        QRect Geometry;
        QFont Font;
    };
    QWidget* FWindow;
    QSize FDesignSize;
    QFont FDesignFont;
    std::vector<TPlace> FPlaces;
};
