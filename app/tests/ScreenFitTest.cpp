// The window on the screen it opens on: inside the available area and
// centred, every text whole at small factors, the zoom keys, and drawing at
// the device resolution. ctest runs this program once per offscreen screen
// (size and device pixel ratio, see app/CMakeLists.txt).
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "WZCal.h"
#include "WindowScale.h"
#include "WindowTest.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <functional>
#include <memory>

namespace {

// A window as a user starts it, with messages answered.
struct TShownWindow {
    TMainForm Window;
    TShownWindow()
    {
        Window.ShowMessage = [](const QString&) {};
        Window.show();
    }
};

QString Describe(const QWidget* w)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    return QStringLiteral("%1 \"%2\" %3x%4 font %5 px")
        .arg(w->objectName(), text)
        .arg(w->width())
        .arg(w->height())
        .arg(w->font().pixelSize());
}

// The width a control gives its text, taken from the style's own geometry.
int Room(const QWidget* w)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(box);
        return w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        return w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    }
    if (qobject_cast<const QPushButton*>(w)) // inside the bevel's frame and padding
        return w->width() - 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
    return w->contentsRect().width();
}

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpKalenderApplication(); }
    // Each test starts as on a first start, in folders of its own.
    void init() { FPlaces = std::make_unique<TTemporaryPlaces>(); }
    void cleanup() { FPlaces.reset(); }
    void insideTheAvailableAreaAndCentred();
    void textsWholeAtSmallFactors_data();
    void textsWholeAtSmallFactors();
    void zoomKeys();
    void drawnAtTheDeviceResolution();
    void everyDialogFits();

private:
    std::unique_ptr<TTemporaryPlaces> FPlaces;
};

void ScreenFitTest::insideTheAvailableAreaAndCentred()
{
    TShownWindow shown;
    TMainForm& w = shown.Window;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QScreen* screen = w.screen();
    const QRect available = screen->availableGeometry();
    const QRect frame = w.frameGeometry();
    const QString where = QStringLiteral("screen %1x%2 at ratio %3, window frame %4,%5 %6x%7")
                              .arg(available.width())
                              .arg(available.height())
                              .arg(screen->devicePixelRatio())
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height());
    QVERIFY2(available.contains(frame), qPrintable(where));
    // Centred up to the frame the desktop may still add around it.
    const QPoint offset = frame.center() - available.center();
    QVERIFY2(std::abs(offset.x()) <= AssumedFrame.left() + 1 && std::abs(offset.y()) <= AssumedFrame.top() + 1,
        qPrintable(where));
    // A screen with room for the whole window leaves it as built.
    const QSize built(1412, 779);
    if (LargestFit(available.size(), built, AssumedFrame) >= 1.0) {
        QCOMPARE(w.size(), built);
        QCOMPARE(w.ContentScale(), 1.0);
    } else {
        QVERIFY2(w.ContentScale() < 1.0, qPrintable(where));
        // Not smaller than needed: one pixel more would not fit.
        QVERIFY2(w.height() + AssumedFrame.top() + AssumedFrame.bottom() + 2 >= available.height()
                || w.width() + AssumedFrame.left() + AssumedFrame.right() + 2 >= available.width(),
            qPrintable(where));
    }
}

void ScreenFitTest::textsWholeAtSmallFactors_data()
{
    QTest::addColumn<double>("factor");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("80 %") << 0.8;
    QTest::newRow("65 %") << 0.65;
}

void ScreenFitTest::textsWholeAtSmallFactors()
{
    QFETCH(double, factor);
    TShownWindow shown;
    TMainForm& w = shown.Window;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.ScaleContent(1.0);
    QCoreApplication::processEvents();
    // Lines that fit the lists as built fit them at every factor; longer ones scroll.
    QStringList fittingLines;
    for (const QListWidget* list : w.findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i)
            if (list->fontMetrics().horizontalAdvance(list->item(i)->text()) <= list->viewport()->width() - 6)
                fittingLines << list->objectName() + QLatin1Char(':') + list->item(i)->text();

    w.ScaleContent(factor);
    QCoreApplication::processEvents();
    // The inner parts of a control stay where the control puts them (the
    // spin boxes' text beside their arrows): laying the control out again
    // moves nothing.
    for (QAbstractSpinBox* spin : w.findChildren<QAbstractSpinBox*>()) {
        const QLineEdit* edit = spin->findChild<QLineEdit*>();
        const QRect placed = edit->geometry();
        spin->resize(spin->width() + 1, spin->height());
        spin->resize(spin->width() - 1, spin->height());
        QCOMPARE(edit->geometry(), placed);
    }
    // Days with long texts: the 350th day in week 51 under Sagittarius, the
    // longest long date, a holiday with a long name.
    for (const TDateTime day : { EncodeDate(2026, 12, 16), EncodeDate(2027, 9, 30), EncodeDate(2026, 10, 3) }) {
        w.Kalender()->SetSelectedDate(day);
        int walked = 0;
        for (const QWidget* child : w.findChildren<QWidget*>()) {
            if (child->isWindow() || !child->isVisibleTo(&w))
                continue;
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(child))
                text = label->text();
            else if (const auto* button = qobject_cast<const QAbstractButton*>(child))
                text = button->text();
            else if (const auto* combo = qobject_cast<const QComboBox*>(child))
                text = combo->currentText();
            else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(child))
                text = spin->text();
            if (text.isEmpty())
                continue;
            ++walked;
            const QFontMetrics metrics = child->fontMetrics();
            QVERIFY2(metrics.horizontalAdvance(text) <= Room(child), qPrintable(Describe(child)));
            if (qobject_cast<const QLabel*>(child)) {
                QVERIFY2(metrics.height() <= child->height(), qPrintable(Describe(child)));
                QVERIFY2(QRect(QPoint(), child->parentWidget()->size()).contains(child->geometry()),
                    qPrintable(Describe(child)));
            }
        }
        QVERIFY(walked > 50);
    }
    for (const QString& line : std::as_const(fittingLines)) {
        const QString name = line.section(QLatin1Char(':'), 0, 0);
        const auto* list = w.findChild<QListWidget*>(name);
        const QString text = line.section(QLatin1Char(':'), 1, -1);
        QVERIFY2(list->fontMetrics().horizontalAdvance(text) <= list->viewport()->width() - 6, qPrintable(line));
    }
}

void ScreenFitTest::zoomKeys()
{
    TShownWindow shown;
    TMainForm& w = shown.Window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QRect available = w.screen()->availableGeometry();
    const double fit = w.ContentScale();
    QCOMPARE(w.ZoomPercent(), 100);

    // Enlarging stops where the screen ends, and never passes 200 %.
    int previous = 100;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(w.ZoomPercent() >= previous);
        QVERIFY2(available.contains(w.frameGeometry()), qPrintable(QString::number(w.ZoomPercent())));
        previous = w.ZoomPercent();
    }
    QVERIFY(w.ZoomPercent() <= 200);
    QCOMPARE(w.ContentScale(), fit * w.ZoomPercent() / 100.0);
    const double room = LargestFit(available.size(), QSize(1412, 779), AssumedFrame);
    if (room >= 1.1)
        QVERIFY2(w.ZoomPercent() > 100, qPrintable(QString::number(room)));
    else
        QCOMPARE(w.ZoomPercent(), 100);

    // Ctrl+0 goes back to the size that fits; shrinking stops at 80 %.
    QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(w.ZoomPercent(), 100);
    QCOMPARE(w.ContentScale(), fit);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(w.ZoomPercent(), 80);
    QCOMPARE(w.ContentScale(), fit * 0.8);
    QVERIFY(available.contains(w.frameGeometry()));

    // A stored zoom beyond the screen is held to it.
    w.SetZoomPercent(1000);
    QVERIFY(w.ZoomPercent() <= 200);
    QVERIFY(available.contains(w.frameGeometry()));
}

void ScreenFitTest::drawnAtTheDeviceResolution()
{
    TShownWindow shown;
    TMainForm& w = shown.Window;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const qreal ratio = w.devicePixelRatioF();
    QCOMPARE(ratio, w.screen()->devicePixelRatio());
    TWZCalendar* grid = w.Kalender();
    const QImage image = grid->grab().toImage();
    QCOMPARE(image.width(), qRound(grid->width() * ratio));
    if (ratio != 2.0)
        return;
    // A bitmap drawn at the logical size and doubled has only uniform 2x2
    // blocks; the day numbers drawn at the device resolution do not.
    int detailed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                ++detailed;
        }
    QVERIFY2(detailed > 500, qPrintable(QString::number(detailed)));
}

QTEST_MAIN(ScreenFitTest)
// Every dialog the window opens fits the screen with its frame, and every
// button of it lies on the screen: the month table, the editor, the search,
// the help, the place, the account and the subscription.
void ScreenFitTest::everyDialogFits()
{
    TShownWindow shown;
    TMainForm& w = shown.Window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QRect available = w.screen()->availableGeometry();
    QStringList seen, faults;
    // Looks at each dialog as it appears and closes it (also one that waits in exec()).
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, &w, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            const QRect frame = dialog->geometry().marginsAdded(AssumedFrame);
            if (!available.contains(frame))
                faults << QStringLiteral("%1: frame %2,%3 %4x%5").arg(dialog->windowTitle()).arg(frame.x()).arg(frame.y())
                              .arg(frame.width()).arg(frame.height());
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
                if (button->isVisibleTo(dialog) && !available.contains(place))
                    faults << QStringLiteral("%1: button \"%2\" off the screen").arg(dialog->windowTitle(), button->text());
            }
            seen << dialog->windowTitle();
            dialog->reject();
        }
    });
    watch.start();
    auto action = [&w](const QString& Text) {
        for (QAction* a : w.findChildren<QAction*>())
            if (a->text() == Text)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    const QList<std::pair<QString, std::function<void()>>> openers {
        { QStringLiteral("Monate"), [&] { Child<QPushButton>(w, "ButtonMonate")->click(); } },
        { QStringLiteral("Neuer Termin"), [&] { QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier); } },
        { QStringLiteral("Suchen"), [&] { QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier); } },
        { QStringLiteral("Hilfe"), [&] { QTest::keyClick(&w, Qt::Key_F1); } },
        { QStringLiteral("Ort"), [&] { Child<QPushButton>(w, "ButtonOrt")->click(); } },
        { QStringLiteral("Konto"), [&] { action(QStringLiteral("Konto hinzufügen …"))->trigger(); } },
        { QStringLiteral("Abonnement"), [&] { action(QStringLiteral("Abonnement hinzufügen …"))->trigger(); } },
    };
    for (const auto& [name, open] : openers) {
        const qsizetype before = seen.size();
        w.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w); // the closed dialog gave the keyboard back
        open();
        QTRY_VERIFY2(seen.size() > before, qPrintable(name + QStringLiteral(" opened no dialog")));
        QCoreApplication::processEvents();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

#include "ScreenFitTest.moc"
