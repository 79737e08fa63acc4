/*
 * Opens the context menus of the calendar and of the year panel's lists and carries out their
 * entries. The constructor ties the menu signals to YearPanelMenu and CalendarMenu, whose entries
 * call the print, save, copy and export methods. These read year, state and month from the panel
 * or the calendar when they run, so the menus pass no data along. Month sheets need a fixed order:
 * MonthHasSheet accepts the year, BeforeMonthSheet runs, and only then does ShownMonthSheet
 * collect the appointments.
 */
#include "SheetMenus.h"

#include "Feiertag.h"
#include "HolidayIcs.h"
#include "PrintSheets.h"
#include "StateCodes.h"
#include "UserDialogs.h"
#include "WZCal.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

} // namespace

TSheetMenus::TSheetMenus(QWidget& Form, TWZCalendar& Calendar, const TFeiertag& YearPanel, const TUserDialogs& Dialogs,
    QListWidget& HolidayList, QListWidget& FactsList)
    : FForm(Form)
    , FCalendar(Calendar)
    , FYearPanel(YearPanel)
    , FDialogs(Dialogs)
{
    // A list reports the click relative to its viewport, not to its frame, so the viewport does
    // the mapping to the screen; the calendar below maps its own coordinates. Form is the context
    // of the connections: they end with the form, not with this object, which the lambdas use
    // through this.
    for (QListWidget* list : { &HolidayList, &FactsList }) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, &Form,
            [this, list](const QPoint& Position) { YearPanelMenu(list->viewport()->mapToGlobal(Position)); });
    }
    Calendar.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&Calendar, &QWidget::customContextMenuRequested, &Form,
        [this, &Calendar](const QPoint& Position) { CalendarMenu(Calendar.mapToGlobal(Position)); });
}

void TSheetMenus::YearPanelMenu(const QPoint& Global)
{
    // The menu lives on the stack: exec blocks until it closes, and a chosen entry's method runs
    // before the menu is destroyed.
    QMenu menu(&FForm);
    menu.setObjectName(QStringLiteral("ListBox1Menu"));
    menu.addAction(QStringLiteral("Liste kopieren"), &FForm, [this] { CopyHolidayList(); });
    menu.addAction(QStringLiteral("Als iCalendar exportieren …"), &FForm, [this] { ExportHolidayList(); });
    menu.addSeparator();
    // Which sheet the two entries below make (a section title would be cut off).
    menu.addAction(QStringLiteral("Jahresblatt %1 – %2").arg(FYearPanel.Jahr()).arg(Q(FYearPanel.BundeslandName())))
        ->setEnabled(false);
    menu.addAction(QStringLiteral("Drucken …"), &FForm, [this] { PrintYearSheet(); });
    menu.addAction(QStringLiteral("Als PDF speichern …"), &FForm, [this] { SaveYearSheetPdf(); });
    menu.exec(Global);
}

void TSheetMenus::CalendarMenu(const QPoint& Global)
{
    QMenu menu(&FForm);
    menu.setObjectName(QStringLiteral("KalenderMenu"));
    const TWZCalendar& k = FCalendar;
    // Disabled, so it serves as a heading that names the month the entries below will use.
    menu.addAction(QStringLiteral("Monatsblatt %1 %2").arg(Q(LongMonthName(k.Month()))).arg(k.Year()))
        ->setEnabled(false);
    menu.addAction(QStringLiteral("Drucken …"), &FForm, [this] { PrintMonthSheet(); });
    menu.addAction(QStringLiteral("Als PDF speichern …"), &FForm, [this] { SaveMonthSheetPdf(); });
    menu.exec(Global);
}

void TSheetMenus::PrintYearSheet()
{
    // The painter lambda holds this local sheet by reference, so it may be called only until
    // PrintSheet returns.
    const TYearSheet sheet = YearSheet(GermanStateOf(FYearPanel.Bundesland()), FYearPanel.Jahr());
    FDialogs.PrintSheet(YearSheetLayout(), SheetTitle(sheet),
        [&sheet](QPainter& Painter, const QRectF& Page) { PaintYearSheet(Painter, Page, sheet); });
}

void TSheetMenus::SaveYearSheetPdf()
{
    // State and year are read once, before the file dialog, so that the proposed file name and the
    // sheet's content agree. The PDF is made only after a path was chosen; an empty path means
    // cancelled and ends quietly.
    const TGermanState state = GermanStateOf(FYearPanel.Bundesland());
    const int year = FYearPanel.Jahr();
    const QString path = FDialogs.AskPdfFile(Q(SheetFileName(state, year)));
    if (path.isEmpty())
        return;
    QString meldung;
    if (!SavePdf(path, YearSheetPdf(YearSheet(state, year)), meldung))
        FDialogs.ShowMessage(meldung);
}

bool TSheetMenus::MonthHasSheet()
{
    // Both limits belong to the range. The print and save methods ask this before anything else,
    // so a year outside it gets the message and no file dialog or preview.
    const int year = FCalendar.Year();
    if (year >= SheetFirstYear && year <= SheetLastYear)
        return true;
    FDialogs.ShowMessage(
        QStringLiteral("Kalenderblätter gibt es nur für die Jahre %1 bis %2.").arg(SheetFirstYear).arg(SheetLastYear));
    return false;
}

namespace {

// The month sheet of what the calendar shows; its marks only when it shows
// them; each day's appointments.
TMonthSheet ShownMonthSheet(const TWZCalendar& K)
{
    // A null pointer instead of the marked days leaves the marks out. Further down, only cells
    // with a DayOfMonth above 0 are asked for appointments, since the others give EncodeDate no
    // valid day; without a provider the sheet simply has none.
    const bool marks = K.CalendarOptions().Contains(coShowMarks);
    TMonthSheet sheet = MonthSheet(K.GermanState(), K.Year(), K.Month(), marks ? &K.MarkedDays : nullptr);
    // The user's appointments, from the calendar's provider of the days' entries.
    if (const TDayEntries* entries = K.DayEntries())
        for (TSheetWeek& week : sheet.Month.Weeks)
            for (TSheetCell& cell : week.Days)
                if (cell.DayOfMonth > 0)
                    for (const QString& line : entries->LinesOn(int(EncodeDate(K.Year(), K.Month(), cell.DayOfMonth))))
                        cell.Appointments.push_back(line.toStdString());
    return sheet;
}

} // namespace

void TSheetMenus::PrintMonthSheet()
{
    if (!MonthHasSheet())
        return;
    // Has to come before ShownMonthSheet, which copies the appointments as they are at that
    // moment.
    if (BeforeMonthSheet)
        BeforeMonthSheet();
    const TMonthSheet sheet = ShownMonthSheet(FCalendar);
    FDialogs.PrintSheet(MonthSheetLayout(), SheetTitle(sheet),
        [&sheet](QPainter& Painter, const QRectF& Page) { PaintMonthSheet(Painter, Page, sheet); });
}

void TSheetMenus::SaveMonthSheetPdf()
{
    if (!MonthHasSheet())
        return;
    const TWZCalendar& k = FCalendar;
    const QString path = FDialogs.AskPdfFile(Q(SheetFileName(k.GermanState(), k.Year(), k.Month())));
    if (path.isEmpty())
        return;
    // Runs only once a path is chosen, so a cancelled dialog costs no preparation, and still
    // before the appointments are read below.
    if (BeforeMonthSheet)
        BeforeMonthSheet();
    QString meldung;
    if (!SavePdf(path, MonthSheetPdf(ShownMonthSheet(k)), meldung))
        FDialogs.ShowMessage(meldung);
}

void TSheetMenus::CopyHolidayList()
{
    // Lines are joined by a newline and the last one gets its own, so "A" and "B" become "A\nB\n";
    // an empty list puts a lone newline on the clipboard.
    QStringList lines;
    for (const std::string& line : FYearPanel.FeiertagsListe())
        lines << Q(line);
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TSheetMenus::ExportHolidayList()
{
    const TFeiertag& f = FYearPanel;
    // In the documents folder where there is one, else in the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // For a KuerzelVon of "BY" and the year 2026 the proposed name is "feiertage-by-2026.ics".
    const QString name
        = QStringLiteral("feiertage-%1-%2.ics").arg(Q(KuerzelVon(f.Bundesland())).toLower()).arg(f.Jahr());
    const QString path = FDialogs.AskExportFile(QDir(folder).filePath(name));
    if (path.isEmpty())
        return;
    std::string meldung;
    if (!WriteFileAtomically(path.toStdString(), HolidaysToICalendar(f.Bundesland(), f.Jahr()), meldung))
        FDialogs.ShowMessage(Q(meldung));
}
