// Work put off until a window's first paint (AfterFirstPaint.h): a shown
// window is painted before the work runs, a hidden one does not hold it
// back, it runs once, and not at all when its receiver is gone.
#include "AfterFirstPaint.h"

#include <QEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

// What happened, in order: "paint" for each paint of the window, "call" for the work.
class TLog : public QObject {
public:
    QStringList Lines;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            Lines << QStringLiteral("paint");
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

class TAfterFirstPaintTest : public QObject {
    Q_OBJECT

private slots:
    void shownWindowIsPaintedFirst();
    void hiddenWindowDoesNotHoldItBack();
    void nothingWhenTheReceiverIsGone();
};

void TAfterFirstPaintTest::shownWindowIsPaintedFirst()
{
    QWidget window;
    window.resize(200, 100);
    TLog log;
    window.installEventFilter(&log);
    QObject receiver;
    AfterFirstPaint(window, receiver, [&log] { log.Lines << QStringLiteral("call"); });
    window.show(); // as the program shows its window: after the work was put off
    QTRY_VERIFY(log.Lines.contains(QStringLiteral("call")));
    QCOMPARE(log.Lines.first(), QStringLiteral("paint"));
    window.repaint();
    QTest::qWait(10);
    QCOMPARE(log.Lines.count(QStringLiteral("call")), 1);
}

void TAfterFirstPaintTest::hiddenWindowDoesNotHoldItBack()
{
    QWidget window; // a start in the background: never shown
    QObject receiver;
    int calls = 0;
    AfterFirstPaint(window, receiver, [&calls] { ++calls; });
    QCOMPARE(calls, 0); // from the event loop, not at once
    QTRY_COMPARE(calls, 1);
    QTest::qWait(10);
    QCOMPARE(calls, 1);
}

void TAfterFirstPaintTest::nothingWhenTheReceiverIsGone()
{
    QWidget window;
    auto receiver = std::make_unique<QObject>();
    int calls = 0;
    AfterFirstPaint(window, *receiver, [&calls] { ++calls; });
    receiver.reset();
    QTest::qWait(10);
    QCOMPARE(calls, 0);
}

QTEST_MAIN(TAfterFirstPaintTest)
#include "AfterFirstPaintTest.moc"
