// Work a window puts off until it has been painted once, so that the first
// picture comes first (a posted call would run before the platform's first
// exposure of the window).
#pragma once

#include <functional>

class QObject;
class QWidget;

// How long a shown window may stay unpainted (minimised, covered) before the
// work runs anyway, in milliseconds.
inline constexpr int FirstPaintWaitMs = 500;

// Calls Call once, from the event loop: right after Window's first paint;
// at once when Window is hidden when the loop gets there (a start in the
// background); after FirstPaintWaitMs when it is shown but not painted.
// Nothing when Receiver goes first.
void AfterFirstPaint(QWidget& Window, QObject& Receiver, std::function<void()> Call);
