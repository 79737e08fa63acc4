// The printed sheets from the window: the context menus of the calendar and
// the year panel, the suggested file names, the PDF of the panel's year and
// state and of the shown month with its marks, the print preview.
#include "Feiertag.h"
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "WZCal.h"
#include "WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QSpinBox>
#include <QAction>
#include <QRegularExpression>
#include "TerminSpeicher.h"
#include "TerminZeit.h"
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

QString PdfText(const QString& File)
{
    QProcess process;
    process.start(QStringLiteral(KAL_PDFTOTEXT), { QStringLiteral("-layout"), File, QStringLiteral("-") });
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Opens the context menu of Widget, answers it by choosing the entry Text,
// and returns the texts of all its entries.
QStringList ChooseFromMenu(QWidget* Widget, const QString& Text)
{
    QStringList entries;
    QTimer::singleShot(0, [&entries, &Text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries << action->text();
            if (action->text() == Text)
                chosen = action;
        }
        menu->close();
        if (chosen != nullptr)
            chosen->trigger();
    });
    emit Widget->customContextMenuRequested(QPoint(20, 20));
    return entries;
}

} // namespace

class SheetMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetUpKalenderApplication();
        TMainForm::FitToScreen = false; // the offscreen screen is smaller than the window
    }
    // Each test starts as on a first start, in folders of its own.
    void init() { FPlaces = std::make_unique<TTemporaryPlaces>(); }
    void cleanup() { FPlaces.reset(); }

    // The month sheet lists each day's appointments in time order; a day
    // with more than the cell holds ends with "+N"; the menu's "Als PDF
    // speichern …" in the window's menu writes the shown month.
    void monthSheetListsTheAppointments()
    {
        using namespace std::chrono;
        const sys_days dec16 { year { 2026 } / 12 / 16 }, dec17 = dec16 + days { 1 };
        {
            TTerminSpeicher store(StandardOrte());
            const auto neu = [&store](const char* Title, sys_days Day, int Hour) {
                TTerminDaten daten;
                daten.Titel = Title;
                daten.Beginn = AusBerlinZeit(Day, Hour, 30);
                daten.Ende = daten.Beginn + minutes { 30 };
                return store.Neu(daten).Ok;
            };
            QVERIFY(neu("Chor", dec16, 18));
            QVERIFY(neu("Zahnarzt", dec16, 14));
            for (int i = 0; i < 20; ++i)
                QVERIFY(neu("Termin", dec17, 6 + i % 15));
        }
        QTemporaryDir dir;
        TMainForm w;
        w.ShowMessage = [](const QString& Text) { QFAIL(qPrintable(Text)); };
        w.AskPdfFile = [&dir](const QString& Name) { return dir.filePath(Name); };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Kalender()->SetSelectedDate(EncodeDate(2026, 12, 16));
        QMenu* menu = w.findChild<QMenu*>(QStringLiteral("Menue"));
        QVERIFY(menu);
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Als PDF speichern …"))
                a->trigger();
        const QString month = PdfText(dir.filePath(QStringLiteral("kalender-2026-12-NW.pdf")));
        QVERIFY2(month.indexOf(QStringLiteral("14:30 Zahnarzt")) >= 0, qPrintable(month));
        QVERIFY(month.indexOf(QStringLiteral("18:30 Chor")) > month.indexOf(QStringLiteral("14:30 Zahnarzt")));
        static const QRegularExpression more(QStringLiteral("\\+(\\d+)"));
        const QRegularExpressionMatch match = more.match(month);
        QVERIFY2(match.hasMatch(), qPrintable(month));
        const int shown = int(month.count(QStringLiteral(" Termin")));
        QCOMPARE(shown + match.captured(1).toInt(), 20);
    }

    // The year panel's menu saves the sheet of its own year and state
    // under the suggested name; the calendar's menu the shown month.
    void pdfOfTheYearPanelAndTheMonth()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TMainForm w;
        w.ShowMessage = [](const QString& Text) { QFAIL(qPrintable(Text)); };
        QStringList suggested;
        w.AskPdfFile = [&](const QString& Name) {
            suggested << Name;
            return dir.filePath(Name);
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Choose(w.findChild<QComboBox*>(QStringLiteral("ComboBox1")), 1); // Bayern
        w.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(2026);
        // The calendar shows another state and year: the panel's count.
        TWZCalendar* k = w.Kalender();
        k->SetSelectedDate(EncodeDate(2027, 6, 9));
        QCOMPARE(int(w.Feiertag().Jahr()), 2026);

        for (const char* list : { "ListBox1", "lb1" }) {
            auto* widget = w.findChild<QListWidget*>(QString::fromLatin1(list));
            const QStringList entries = ChooseFromMenu(widget, QStringLiteral("Als PDF speichern …"));
            QCOMPARE(entries,
                (QStringList { QStringLiteral("Liste kopieren"), QStringLiteral("Als iCalendar exportieren …"),
                    QStringLiteral("Jahresblatt 2026 – Bayern"), QStringLiteral("Drucken …"),
                    QStringLiteral("Als PDF speichern …") }));
        }
        QCOMPARE(suggested,
            (QStringList { QStringLiteral("kalender-2026-BY.pdf"), QStringLiteral("kalender-2026-BY.pdf") }));
        const QString year = PdfText(dir.filePath(QStringLiteral("kalender-2026-BY.pdf")));
        QVERIFY(year.contains(QStringLiteral("Kalender 2026")));
        QVERIFY(year.contains(QStringLiteral("Gesetzliche Feiertage 2026 in Bayern")));
        QVERIFY(year.contains(QStringLiteral("04.06.2026")));

        k->SetMarked(15, true);
        const QStringList entries = ChooseFromMenu(k, QStringLiteral("Als PDF speichern …"));
        QCOMPARE(entries,
            (QStringList { QStringLiteral("Monatsblatt Juni 2027"), QStringLiteral("Drucken …"),
                QStringLiteral("Als PDF speichern …") }));
        QCOMPARE(suggested.last(), QStringLiteral("kalender-2027-06-NW.pdf"));
        const QString month = PdfText(dir.filePath(suggested.last()));
        QVERIFY2(month.contains(QStringLiteral("Juni 2027")), qPrintable(month));
        QVERIFY(month.contains(QStringLiteral("Nordrhein-Westfalen")));
        QVERIFY(month.contains(QStringLiteral("Peter und Paul")));
        QVERIFY(!month.contains(QStringLiteral("Fronleichnam"))); // 27.05.2027
        QVERIFY(month.contains(QStringLiteral("markiert")));

        // Without shown marks the sheet has none; an empty answer writes nothing.
        w.findChild<QWidget*>(QStringLiteral("CBShowMarks"))->setProperty("checked", false);
        w.CBShowMarksClick();
        w.SaveMonthSheetPdf();
        QVERIFY(!PdfText(dir.filePath(suggested.last())).contains(QStringLiteral("markiert")));
        w.AskPdfFile = [](const QString&) { return QString(); };
        w.SaveYearSheetPdf();
        w.SaveMonthSheetPdf();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // Printing hands the sheet to the printer: the landscape year, the
    // portrait month, each with its title; the same painting on any device.
    void printingPaintsTheSheet()
    {
        TMainForm w;
        w.ShowMessage = [](const QString& Text) { QFAIL(qPrintable(Text)); };
        QStringList titles;
        QList<QPageLayout::Orientation> orientations;
        int inked = 0;
        w.PrintSheet = [&](const QPageLayout& Layout, const QString& Title, const TMainForm::TSheetPainter& Paint) {
            titles << Title;
            orientations << Layout.orientation();
            QImage page(Layout.fullRectPixels(72).size(), QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            Paint(painter, QRectF(page.rect()));
            painter.end();
            inked = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    inked += page.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        };
        w.show();
        Choose(w.findChild<QComboBox*>(QStringLiteral("ComboBox1")), 12); // Sachsen
        w.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(2025);
        ChooseFromMenu(w.findChild<QListWidget*>(QStringLiteral("ListBox1")), QStringLiteral("Drucken …"));
        QCOMPARE(titles, QStringList { QStringLiteral("Kalender 2025 – Sachsen") });
        QCOMPARE(orientations.last(), QPageLayout::Landscape);
        QVERIFY2(inked > 10000, qPrintable(QString::number(inked)));

        w.Kalender()->SetSelectedDate(EncodeDate(2025, 12, 24));
        ChooseFromMenu(w.Kalender(), QStringLiteral("Drucken …"));
        QCOMPARE(titles.last(), QStringLiteral("Kalender Dezember 2025 – Nordrhein-Westfalen"));
        QCOMPARE(orientations.last(), QPageLayout::Portrait);
        QVERIFY(inked > 10000);
    }

    // The calendar reaches years the sheets do not cover: a message, no sheet.
    void monthOutsideTheSheetYears()
    {
        TMainForm w;
        QStringList messages;
        w.ShowMessage = [&messages](const QString& Text) { messages << Text; };
        int asked = 0;
        w.AskPdfFile = [&asked](const QString&) {
            ++asked;
            return QString();
        };
        w.PrintSheet = [&asked](const QPageLayout&, const QString&, const TMainForm::TSheetPainter&) { ++asked; };
        w.show();
        w.Kalender()->SetSelectedDate(EncodeDate(1899, 12, 31));
        w.SaveMonthSheetPdf();
        w.PrintMonthSheet();
        QCOMPARE(asked, 0);
        QCOMPARE(messages, QStringList(2, QStringLiteral("Kalenderblätter gibt es nur für die Jahre 1900 bis 2399.")));
    }

    // The real print preview opens with the sheet and closes again.
    void printPreviewDialog()
    {
        TMainForm w;
        w.show();
        QString title;
        bool pages = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            title = dialog->windowTitle();
            pages = dialog->findChild<QWidget*>() != nullptr;
            dialog->reject();
        });
        w.PrintYearSheet();
        QCOMPARE(title, QStringLiteral("Drucken – Kalender %1 – Schleswig Holstein").arg(w.Feiertag().Jahr()));
        QVERIFY(pages);
    }

private:
    std::unique_ptr<TTemporaryPlaces> FPlaces;
};

QTEST_MAIN(SheetMenuTest)
#include "SheetMenuTest.moc"
