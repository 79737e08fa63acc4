// The sheets as PDF through the program itself (`kalender --pdf`), read back
// with poppler's pdfinfo, pdftotext and pdffonts; the arguments it refuses;
// a write that cannot succeed.
#include "Eingabe.h"
#include "HolidayLaw.h"
#include "PdfCommand.h"
#include "PrintSheets.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

namespace {

// Status stays -1 and both texts stay empty when the program did not start, ran too long or
// crashed before its exit code could count. An empty Err alone therefore proves nothing; the
// callers compare Status as well.
struct TRun {
    int Status = -1;
    QString Out;
    QString Err;
};

// Runs a program with no display at all: the PDF call must not need one.
TRun Run(const QString& Program, const QStringList& Args)
{
    QProcess process;
    // The rest of the environment is inherited; just the three variables that could lead Qt to a
    // display or choose its platform plugin are taken out.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(Program, Args);
    // The limit is in milliseconds, so one minute. False also covers a program that could not be
    // started. Leaving here destroys the QProcess, which kills a child still running.
    if (!process.waitForFinished(60000))
        return {};
    // After a crash exitCode() means nothing, so -1 stands in for it. The output is decoded as
    // UTF-8 because the expected messages hold umlauts and German quotation marks.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

TRun Kalender(const QStringList& Args)
{
    return Run(QStringLiteral(KAL_KALENDER_EXE), Args);
}

// Only the standard output is handed on. If the tool fails, the text is empty, and the comparisons
// made with it then fail.
QString PdfInfo(const QString& File)
{
    return Run(QStringLiteral(KAL_PDFINFO), { File }).Out;
}

// -layout keeps what stands side by side on the page in one text line, which the row patterns for
// weeks and holidays rely on; "-" as the target sends the text to standard output.
QString PdfText(const QString& File)
{
    return Run(QStringLiteral(KAL_PDFTOTEXT), { QStringLiteral("-layout"), File, QStringLiteral("-") }).Out;
}

// A string_view need not end in a zero byte, so the length is passed along.
QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

// The value of one "Key: value" line of pdfinfo.
QString InfoValue(const QString& Info, const QString& Key)
{
    // MultilineOption lets ^ and $ match at every line, and the anchor keeps Key from being found
    // in the middle of one. From "Page size:   842 x 595 pts (A4)" the key "Page size" yields "842
    // x 595 pts (A4)". A key that does not occur yields an empty string.
    const QRegularExpression line(
        QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(Key)), QRegularExpression::MultilineOption);
    return line.match(Info).captured(1).trimmed();
}

const QStringList MonthNames = { QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
    QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"), QStringLiteral("Juli"),
    QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"),
    QStringLiteral("Dezember") };

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. All tests write to the one folder FDir, and
// files stay there until the object goes, so each test needs file names of its own. The class is
// defined in a .cpp file, hence the include of its moc output at the end.
class TSheetsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    [[nodiscard]] QString Path(const QString& Name) const { return FDir.filePath(Name); }

    // The PDF is real text with embedded fonts and stays small.
    void CheckFileBasics(const QString& File)
    {
        // The check macros return only from this helper. After a failure here the calling test is
        // counted as failed but still runs on.
        QVERIFY(QFile::exists(File));
        QVERIFY2(QFileInfo(File).size() < 200 * 1024, qPrintable(QString::number(QFileInfo(File).size())));
        const QString fonts = Run(QStringLiteral(KAL_PDFFONTS), { File }).Out;
        // The first two lines of pdffonts are the headings and a rule of dashes. A PDF without
        // fonts, its text drawn as shapes or as a picture, leaves no rows and fails the next
        // check.
        const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
        for (const QString& row : rows) {
            // name type encoding emb sub uni object ID: "emb" is the fourth column from the right but two.
            const QStringList cols = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The type can itself contain a blank, so columns are counted from the right, where
            // the object ID takes two. "ABCDEF+Sans CID TrueType Identity-H yes yes yes 12 0"
            // splits into 9 parts, and index 9 - 5 = 4 is "emb". The size check keeps that index
            // valid.
            QVERIFY2(cols.size() >= 7, qPrintable(row));
            QCOMPARE(cols.at(cols.size() - 5), QStringLiteral("yes"));
        }
    }

private slots:
    // If this fails, Qt Test skips the remaining tests, none of which could write its files.
    void initTestCase() { QVERIFY(FDir.isValid()); }

    // Bayern 2026: one A4 landscape page with the twelve months, the KW
    // numbers and every public holiday of the year in the list.
    void YearSheetOfBayern2026()
    {
        const QString file = Path(QStringLiteral("kalender-2026-BY.pdf"));
        const TRun run = Kalender({ QStringLiteral("--pdf"), file, QStringLiteral("--land"), QStringLiteral("BY"),
            QStringLiteral("--jahr"), QStringLiteral("2026") });
        // Err is compared before Status so that a failure shows the program's own message and not
        // just a number.
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Status, 0);
        CheckFileBasics(file);

        const QString info = PdfInfo(file);
        QCOMPARE(InfoValue(info, QStringLiteral("Pages")), QStringLiteral("1"));
        // A4 in points of 1/72 inch: 297 mm / 25.4 * 72 is about 842, and 210 mm gives about 595.
        // The larger number first means landscape.
        QCOMPARE(InfoValue(info, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
        QCOMPARE(InfoValue(info, QStringLiteral("Title")), QStringLiteral("Kalender 2026 – Bayern"));
        QVERIFY2(InfoValue(info, QStringLiteral("Creator")).startsWith(QStringLiteral("Kalender ")), qPrintable(info));

        const QString text = PdfText(file);
        for (const QString& month : MonthNames)
            QVERIFY2(text.contains(month), qPrintable(month));
        QVERIFY(text.contains(QStringLiteral("Kalender 2026")));
        QVERIFY(text.contains(QStringLiteral("Bayern")));
        QVERIFY(text.contains(QStringLiteral("Fronleichnam")));
        QVERIFY(text.contains(QStringLiteral("04.06.2026")));
        QVERIFY(text.contains(QStringLiteral("KW")));
        // Week numbers stand before the days of their row: "23 1 2 3 4 5 6 7" is June's first row.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b23\\s+1\\s+2\\s+3\\s+4\\s+5\\s+6\\s+7\\b"))),
            qPrintable(text));
        // 28 December 2026 is a Monday, so December's last row has the four days 28 to 31 under
        // week 53. Months stand side by side in the text, hence word boundaries in place of line
        // anchors.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b53\\s+28\\s+29\\s+30\\s+31\\b"))));
        // Every holiday of the state-year with its date and weekday.
        for (const TDatedHoliday& h : HolidaysOfYear(TDEBundesland::BY, 2026)) {
            const QString date = Q(FormatDateTime("dd.mm.yyyy", h.Day));
            // For 4 June the pattern is "04\.06\.2026\s+Do\s+Fronleichnam"; \s+ bridges the gaps
            // between the columns. The names are escaped too, since "1. Weihnachtstag" contains a
            // dot. The pattern stops at the name, so a regional holiday matches with its " *"
            // following.
            const QString pattern = QRegularExpression::escape(date) + QStringLiteral("\\s+")
                + Q(ShortDayName(DayOfWeek(h.Day))) + QStringLiteral("\\s+")
                + QRegularExpression::escape(Q(StatutoryHolidayName(h.Holiday)));
            QVERIFY2(text.contains(QRegularExpression(pattern)), qPrintable(pattern));
        }
        QVERIFY(text.contains(QStringLiteral("* gesetzlicher Feiertag nur in Teilen von Bayern")));
    }

    // The month sheet: A4 portrait, the shown month with its holiday.
    void MonthSheetOfJune2026()
    {
        const QString file = Path(QStringLiteral("juni.pdf"));
        // Mixes both ways of giving a value, a state code in small letters and --pdf in last
        // place, so the order of the options must not matter.
        const TRun run = Kalender({ QStringLiteral("--land=by"), QStringLiteral("--monat"), QStringLiteral("6"),
            QStringLiteral("--jahr=2026"), QStringLiteral("--pdf=") + file });
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Status, 0);
        CheckFileBasics(file);
        const QString info = PdfInfo(file);
        QCOMPARE(InfoValue(info, QStringLiteral("Pages")), QStringLiteral("1"));
        // The same two lengths as on the year sheet, the smaller first: portrait.
        QCOMPARE(InfoValue(info, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        QCOMPARE(InfoValue(info, QStringLiteral("Title")), QStringLiteral("Kalender Juni 2026 – Bayern"));
        const QString text = PdfText(file);
        for (const char* expected :
            { "Juni 2026", "Fronleichnam", "04.06.2026", "Montag", "Sonntag", "Sommmeranfang", "Peter und Paul", "KW" })
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // 1 June 2026 is the Monday of ISO week 23 and 30 June the Tuesday of week 27, which makes
        // five rows.
        for (int week = 23; week <= 27; ++week)
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(week))), qPrintable(text));
    }

    // Bad arguments: one German line, status 2, no file.
    void ArgumentErrors_data()
    {
        // Column names and types must agree with the QFETCH lines in ArgumentErrors.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // A relative name: it refers to the child's working directory, which ArgumentErrors sets
        // to the test folder.
        const QString f = QStringLiteral("x.pdf");
        QTest::newRow("no file") << QStringList { QStringLiteral("--pdf") } << "der Option --pdf fehlt ihr Wert";
        QTest::newRow("empty file") << QStringList { QStringLiteral("--pdf=") }
                                    << "der Option --pdf fehlt der Dateiname";
        // An argument that looks like an option is not taken as the file name, so the value counts
        // as missing.
        QTest::newRow("option as file") << QStringList { QStringLiteral("--pdf"), QStringLiteral("--land"),
            QStringLiteral("BY") } << "der Option --pdf fehlt ihr Wert";
        QTest::newRow("state") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--land"),
            QStringLiteral("Bayern") }
                               << "unbekanntes Bundesland „Bayern“ (erlaubt: BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, "
                                  "RP, SL, SN, ST, SH, TH)";
        QTest::newRow("state missing") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--land") }
                                       << "der Option --land fehlt ihr Wert";
        QTest::newRow("year text") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--jahr"),
            QStringLiteral("zwei") }
                                   << "ungültiges Jahr „zwei“ (erwartet z. B. 2025)";
        // 1899 and 2400 are the first years outside SheetFirstYear to SheetLastYear on either
        // side.
        QTest::newRow("year low") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--jahr=1899") }
                                  << "das Jahr 1899 liegt außerhalb von 1900 bis 2399";
        QTest::newRow("year high") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--jahr=2400") }
                                   << "das Jahr 2400 liegt außerhalb von 1900 bis 2399";
        QTest::newRow("month 0") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--monat=0") }
                                 << "ungültiger Monat „0“ (erwartet 1 bis 12)";
        QTest::newRow("month 13") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--monat"),
            QStringLiteral("13") } << "ungültiger Monat „13“ (erwartet 1 bis 12)";
        QTest::newRow("month name") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--monat"),
            QStringLiteral("Juni") } << "ungültiger Monat „Juni“ (erwartet 1 bis 12)";
        // A sign is refused although the number would be in range; a leading zero is accepted, as
        // "--monat=01" in ArgumentValues shows.
        QTest::newRow("month sign") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--monat=+6") }
                                    << "ungültiger Monat „+6“ (erwartet 1 bis 12)";
        QTest::newRow("twice") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--jahr=2026"),
            QStringLiteral("--jahr=2027") }
                               << "die Option --jahr ist doppelt angegeben";
        QTest::newRow("unknown") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("--farbe") }
                                 << "unbekannte Option „--farbe“ (erlaubt: --pdf DATEI, --land LAND, --jahr JAHR, "
                                    "--monat MONAT)";
        QTest::newRow("stray") << QStringList { QStringLiteral("--pdf"), f, QStringLiteral("2026") }
                               << "unerwartete Angabe „2026“";
    }

    void ArgumentErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // In the process: status 2, exactly one line, nothing written.
        const QString cwd = QDir::currentPath();
        // The child inherits the current directory when it starts. It is set back before the first
        // comparison, because a failing QCOMPARE leaves the function at once and later tests would
        // run in the wrong place.
        QDir::setCurrent(FDir.path());
        const TRun run = Kalender(args);
        QDir::setCurrent(cwd);
        QCOMPARE(run.Status, 2);
        // Comparing the whole text, line end included, also proves that nothing else was written
        // to standard error.
        QCOMPARE(run.Err, QStringLiteral("kalender: ") + message + QLatin1Char('\n'));
        QCOMPARE(run.Out, QString());
        QVERIFY(!QFile::exists(Path(QStringLiteral("x.pdf"))));
        // Matters for the row "option as file": "--land" must not have become a file.
        QVERIFY(!QFile::exists(Path(QStringLiteral("--land"))));
    }

    // What the arguments mean: defaults, both value forms, any letter case.
    void ArgumentValues()
    {
        // Monat 0 stands for no month given, that is, the year sheet.
        struct TCase {
            std::vector<std::string> Args;
            TDEBundesland Land;
            int Jahr;
            int Monat;
        };
        const std::vector<TCase> cases = {
            { { "--pdf", "a.pdf" }, TDEBundesland::NW, 2031, 0 },
            { { "--pdf=a.pdf", "--land", "sn" }, TDEBundesland::SN, 2031, 0 },
            { { "--jahr", "1900", "--pdf", "a.pdf", "--monat", "12" }, TDEBundesland::NW, 1900, 12 },
            { { "--pdf", "a.pdf", "--jahr=2399", "--monat=01", "--land=TH" }, TDEBundesland::TH, 2399, 1 },
        };
        for (const TCase& c : cases) {
            // The second argument is the current year, used when --jahr is absent. A fixed 2031
            // keeps the expected values independent of the clock.
            const TPdfAuftrag a = LiesPdfAuftrag(c.Args, 2031);
            QCOMPARE(a.Datei, std::string("a.pdf"));
            QCOMPARE(a.Land, c.Land);
            QCOMPARE(a.Jahr, c.Jahr);
            QCOMPARE(a.Monat, c.Monat);
        }
        // Without --jahr the current year must itself be one the sheets cover.
        std::ostringstream err;
        // The year is passed in again, here one past the range. The message speaks of the current
        // year, unlike the one for a year given with --jahr.
        QCOMPARE(FuehrePdfAufrufAus({ "--pdf", Path(QStringLiteral("y.pdf")).toStdString() }, 2400, err), 2);
        QCOMPARE(err.str(), std::string("kalender: das laufende Jahr 2400 liegt außerhalb von 1900 bis 2399\n"));
    }

    // A file that cannot be written: status 1, one line naming it, nothing
    // left behind, an existing file untouched.
    void FailedWrite()
    {
        // A regular file used as if it were a folder: "plain/k.pdf" then has no folder to be
        // written to. It is closed before the run so that its content is on disk.
        QFile plain(Path(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("old");
        plain.close();
        const QString below = Path(QStringLiteral("plain/k.pdf"));
        TRun run = Kalender({ QStringLiteral("--pdf"), below });
        QCOMPARE(run.Status, 1);
        QCOMPARE(run.Err,
            QStringLiteral("kalender: Die Datei „%1“ konnte nicht geschrieben werden: Der Ordner existiert nicht.\n")
                .arg(below));

        QDir(FDir.path()).mkdir(QStringLiteral("ordner"));
        run = Kalender({ QStringLiteral("--pdf"), Path(QStringLiteral("ordner")) });
        QCOMPARE(run.Status, 1);
        QVERIFY2(run.Err.endsWith(QStringLiteral("Der Name ist ein Ordner.\n")), qPrintable(run.Err));
        QVERIFY(QFileInfo(Path(QStringLiteral("ordner"))).isDir());

        // QDir::Hidden is needed to list names with a leading dot, the form a temporary file left
        // by a broken-off write would have here.
        const QStringList left = QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : left)
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
        QFile again(Path(QStringLiteral("plain")));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("old"));
    }

    // One painting for every device: the sheet drawn into an image shows
    // Fronleichnam's cell in the holiday tint where the PDF has it.
    void SamePictureOnAnImage()
    {
        const TMonthSheet sheet = MonthSheet(gsBayern, 2026, 6);
        // 420 x 594 pixels at 2 per mm are 210 x 297 mm, A4 portrait. The black filling makes any
        // spot the painting leaves out visible, so white at the border can only come from the
        // sheet.
        QImage image(420, 594, QImage::Format_RGB32); // 2 px per mm
        image.fill(Qt::black);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            PaintMonthSheet(painter, QRectF(image.rect()), sheet);
        }
        // The page is white at its border and the grid is drawn.
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
        // Only exact matches count, so pixels blended at the edges of letters drop out. The cell
        // has about 50 x 80 = 4000 pixels; the limit of 2000 leaves half of them for text and
        // lines.
        int tinted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                tinted += image.pixelColor(x, y) == QColor(0xFC, 0xE0, 0xE0) ? 1 : 0;
        // Fronleichnam's cell: about 25 x 40 mm at 2 px per mm, less its text.
        QVERIFY2(tinted > 2000, qPrintable(QString::number(tinted)));
    }
};

// QTEST_MAIN also creates the application object, which drawing text into the image needs in this
// process.
QTEST_MAIN(TSheetsTest)
#include "SheetsTest.moc"
