/*
 * Runs a callback once, after a window's first paint or when waiting for one is pointless. An
 * event filter spots the paint and timers cover a hidden or unpainted window; all ways end in Run,
 * and the first to arrive wins.
 */
#include "AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the window's paints, owned by the receiver; gone once it called.
class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(QWidget& Window, QObject& Receiver, std::function<void()> Call)
        : QObject(&Receiver)
        , FWindow(&Window)
        , FCall(std::move(Call))
    {
        Window.installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (!FWindow || !FWindow->isVisible())
                Run();
            else
                QTimer::singleShot(FirstPaintWaitMs, this, &TFirstPaintWatch::Run);
        });
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && !FPainted) {
            FPainted = true;
            QTimer::singleShot(0, this, &TFirstPaintWatch::Run); // after this paint
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    void Run()
    {
        if (!FCall)
            return;
        // The callback is moved out first, so a timer still pending finds FCall empty. It is
        // called last from a local copy, because it may destroy the receiver and with it this
        // object.
        const std::function<void()> call = std::move(FCall);
        FCall = nullptr;
        if (FWindow)
            FWindow->removeEventFilter(this);
        deleteLater();
        call();
    }

    QPointer<QWidget> FWindow;
    std::function<void()> FCall;
    bool FPainted = false;
};

} // namespace

void AfterFirstPaint(QWidget& Window, QObject& Receiver, std::function<void()> Call)
{
    new TFirstPaintWatch(Window, Receiver, std::move(Call)); // owned by Receiver
}
