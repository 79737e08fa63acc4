// The window's zoom and its fit to the screen: the window scales as one
// piece (WindowScale.h) to the factor that fits its screen's available area
// times the zoom, and centres itself there. Ctrl++ (and Ctrl+=), Ctrl+- and
// Ctrl+0 step the zoom.
#pragma once

#include "KeptSettings.h"
#include "WindowScale.h"

#include <QMargins>
#include <QSize>
#include <functional>

class QWidget;

class TWindowZoom {
public:
    // Whether a window fits itself into its screen's available area and
    // centres itself there when first shown and when zoomed (tests on the
    // small offscreen screen switch it off).
    static inline bool FitToScreen = true;
    // The factor that fits a window of WindowSize into Available, at most 1.
    static double FitScale(QSize Available, QSize WindowSize);

    // Takes Window's children as they are now as the built layout, and adds
    // the zoom keys to Window.
    explicit TWindowZoom(QWidget& Window);

    // After the window was laid out at a new factor.
    std::function<void()> Rescaled;
    // After the zoom changed, with the new percentage.
    std::function<void(int Percent)> ZoomChanged;

    [[nodiscard]] const TScaledLayout& Layout() const { return FLayout; }
    // Lays the window out at Factor times its built size as one piece, then
    // calls Rescaled.
    void ScaleContent(double Factor);
    [[nodiscard]] double ContentScale() const { return FScale; }
    // Every control's text whole again at the current factor: labels other
    // than Except grow around their anchor (their left edge, or their right
    // edge when right-aligned), other controls shrink their font until it fits.
    void MakeTextsWhole(const QWidget* Except) const;

    // The zoom in percent of the size that fits the screen: one of ZoomSteps,
    // 80 to 200, and no larger than the screen's available area allows.
    [[nodiscard]] int ZoomPercent() const { return FZoomPercent; }
    void SetZoomPercent(int Percent);
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    // From now on (the window's first show) a new zoom applies at once.
    void Start() { FStarted = true; }
    // Scales the window to the screen's fit times the zoom and centres it.
    void Apply();
    // Once the desktop has framed the window: moves it so that its whole
    // frame, the title bar included, lies in the screen's available area.
    // False while the window has no frame (yet) or it had to be moved.
    bool KeepFrameOnScreen();
    // The zoom as kept between runs: one of ZoomSteps as a plain number.
    [[nodiscard]] TKeptSettings::TValue KeptValue();

private:
    // The frame around the window: the real one once the desktop has drawn
    // it, assumed before.
    [[nodiscard]] QMargins Frame() const;
    // The factor that fits the window into its screen (at most 1), and the
    // largest zoom the screen allows.
    [[nodiscard]] double ScreenFit() const;
    [[nodiscard]] int LargestZoom() const;

    QWidget& FWindow;
    TScaledLayout FLayout;
    double FScale = 1.0;
    int FZoomPercent = 100;
    bool FStarted = false;
};
