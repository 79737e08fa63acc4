/*
 * Shows work-day figures for a span of days and lets the user copy or save them. A change of the
 * rule recomputes the plan, rebuilds the title and refills both tables from it. Copying and saving
 * read the same stored plan and not the table cells, so selection and column widths play no part.
 * The constructor runs the calculation once, so a plan exists before any button can be pressed.
 */
#include "MonatsDialog.h"

#include "ArbeitsplanText.h"
#include "DateServices.h"
#include "Feiertag.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

QString Datum(int Tag)
{
    return Q(FormatDateTime("dd.mm.yyyy", static_cast<TDateTime>(Tag)));
}

// clang-format off
constexpr std::array<const char*, 7> MonatsSpalten {
    "Monat", "Kalendertage", "Arbeitstage", "Werktage", "Freie Tage", "Feiertage Mo–Fr", "Brückentage",
};
constexpr std::array<const char*, 3> BrueckenSpalten { "Brückentag", "Urlaub und freie Tage", "frei am Stück" };
// clang-format on

QTableWidget* Tabelle(const char* Name, const auto& Spalten, QWidget* Parent)
{
    auto* t = new QTableWidget(0, int(Spalten.size()), Parent);
    t->setObjectName(QString::fromLatin1(Name));
    QStringList Koepfe;
    for (const char* s : Spalten)
        Koepfe << QString::fromUtf8(s);
    t->setHorizontalHeaderLabels(Koepfe);
    t->verticalHeader()->setVisible(false);
    // Rows as high as a line of text, so a year's thirteen rows show at once.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAlternatingRowColors(true);
    return t;
}

// The row must exist already, since setItem ignores positions outside the table. The table takes
// ownership of the item and deletes the one it replaces, so cells can be refilled.
void Zelle(QTableWidget* t, int Zeile, int Spalte, const QString& Text, bool Zahl, bool Fett = false)
{
    auto* item = new QTableWidgetItem(Text);
    item->setTextAlignment(Qt::AlignVCenter | (Zahl ? Qt::AlignRight : Qt::AlignLeft));
    if (Fett) {
        QFont f = t->font();
        f.setBold(true);
        item->setFont(f);
    }
    t->setItem(Zeile, Spalte, item);
}

// Column 0 takes the name and Werte[i] goes to column i + 1, so the order of Werte must match
// MonatsSpalten: Werte[0], the calendar days, lands under "Kalendertage" in column 1.
void WerteZeile(QTableWidget* t, int Zeile, const QString& Name, const TPlanWerte& W, bool Fett)
{
    Zelle(t, Zeile, 0, Name, false, Fett);
    const std::array<std::string, 6> Werte { std::to_string(W.Kalendertage), PlanZahl(W.Arbeitstage),
        PlanZahl(W.Werktage), PlanZahl(W.FreieTage), std::to_string(W.FeiertageMoFr), std::to_string(W.Brueckentage) };
    for (std::size_t i = 0; i < Werte.size(); ++i)
        Zelle(t, Zeile, int(i) + 1, Q(Werte[i]), true, Fett);
}

} // namespace

TMonatsDialog::TMonatsDialog(TDEBundesland Land, int VonTag, int BisTag, QWidget* Parent)
    : QDialog(Parent)
    , FLand(Land)
    , FVonTag(VonTag)
    , FBisTag(BisTag)
{
    setObjectName(QStringLiteral("MonatsDialog"));
    setWindowTitle(QStringLiteral("Arbeitstage je Monat"));
    ShowMessage = [this](const QString& Text) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), Text, QMessageBox::Ok, this);
        box.exec();
    };
    AskCsvFile = [this](const QString& Suggested) {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Als CSV speichern"), Suggested, QStringLiteral("CSV-Datei (*.csv)"));
    };

    auto* layout = new QVBoxLayout(this);
    FTitel = new QLabel(this);
    FTitel->setObjectName(QStringLiteral("LabelZeitraum"));
    QFont titelFont = FTitel->font();
    titelFont.setBold(true);
    FTitel->setFont(titelFont);
    layout->addWidget(FTitel);

    auto* regelZeile = new QHBoxLayout;
    auto* regelText = new QLabel(QStringLiteral("24.12. und 31.12. zählen als:"), this);
    FRegel = new QComboBox(this);
    FRegel->setObjectName(QStringLiteral("ComboHalbtage"));
    // RegelChange casts the position in this list back to the enum, so the order here must follow
    // the enumerators' values 0 to 2.
    for (const THeiligabendSilvester r : { hsArbeitstag, hsHalberTag, hsFrei })
        FRegel->addItem(Q(RegelName(r)));
    FRegel->setAccessibleName(QStringLiteral("24.12. und 31.12. zählen als"));
    regelText->setBuddy(FRegel);
    regelZeile->addWidget(regelText);
    regelZeile->addWidget(FRegel);
    regelZeile->addStretch();
    layout->addLayout(regelZeile);

    FMonate = Tabelle("TabelleMonate", MonatsSpalten, this);
    FMonate->setAccessibleName(QStringLiteral("Arbeitstage je Monat"));
    layout->addWidget(FMonate, 3);

    layout->addWidget(new QLabel(QStringLiteral("Brückentage: ein Urlaubstag oder zwei zwischen freien Tagen"), this));
    FBruecken = Tabelle("TabelleBrueckentage", BrueckenSpalten, this);
    FBruecken->setAccessibleName(QStringLiteral("Brückentage"));
    layout->addWidget(FBruecken, 2);

    auto* knoepfe = new QHBoxLayout;
    auto* kopieren = new QPushButton(QStringLiteral("Kopieren"), this);
    kopieren->setObjectName(QStringLiteral("ButtonKopieren"));
    auto* speichern = new QPushButton(QStringLiteral("Als CSV speichern …"), this);
    speichern->setObjectName(QStringLiteral("ButtonCsv"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("ButtonSchliessen"));
    knoepfe->addWidget(kopieren);
    knoepfe->addWidget(speichern);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen);
    layout->addLayout(knoepfe);

    connect(FRegel, &QComboBox::activated, this, &TMonatsDialog::RegelChange);
    connect(kopieren, &QPushButton::clicked, this, &TMonatsDialog::CopyTable);
    connect(speichern, &QPushButton::clicked, this, &TMonatsDialog::SaveCsvClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

    resize(760, 620);
    // Adding items emits no activated signal, so the first calculation is started by hand, after
    // the title and both tables exist.
    RegelChange();
}

TMonatsDialog::~TMonatsDialog() = default;

void TMonatsDialog::RegelChange()
{
    // currentIndex is -1 when nothing is selected; the clamp turns that into 0, the first rule.
    const auto Regel = static_cast<THeiligabendSilvester>(std::clamp(FRegel->currentIndex(), 0, 2));
    // Only the days of 1900..2399 are counted; a span of the duration modes may reach beyond.
    const int Von = std::max(FVonTag, PlanErsterTag);
    const int Bis = std::min(FBisTag, PlanLetzterTag);
    // Bis < Von happens for a reversed span and for one wholly outside the counted years: a span
    // in 2450 keeps its Von, but Bis is cut back to the end of 2399. The plan then has no months
    // and no bridge days.
    FPlan
        = Bis < Von ? TArbeitsplan { FLand, Von, Bis, Regel, {}, {}, {} } : ErstelleArbeitsplan(FLand, Von, Bis, Regel);
    // The title names the span as requested, while FPlan holds the clipped one; the suffix tells
    // the user when the two differ.
    QString titel = Q(BundeslandNamen[static_cast<std::size_t>(FLand)]) + QStringLiteral(": ") + Datum(FVonTag)
        + QStringLiteral(" bis ") + Datum(FBisTag);
    if (FBisTag < FVonTag)
        titel += QStringLiteral(" (kein Tag)");
    else if (Von != FVonTag || Bis != FBisTag)
        titel += QStringLiteral(" (gezählt nur die Tage von 1900 bis 2399)");
    FTitel->setText(titel);
    FillTables();
}

void TMonatsDialog::FillTables()
{
    // One row more than there are months, for the sum: a full year gives 13 rows, with the months
    // in rows 0 to 11, and zeile stands at 12 when the sum is written.
    FMonate->setRowCount(int(FPlan.Monate.size()) + 1);
    int zeile = 0;
    for (const TPlanMonat& m : FPlan.Monate)
        WerteZeile(
            FMonate, zeile++, Q(LongMonthName(m.Monat)) + QLatin1Char(' ') + QString::number(m.Jahr), m.Werte, false);
    WerteZeile(FMonate, zeile, QStringLiteral("Summe"), FPlan.Summe, true);

    // Lowering the row count deletes the surplus rows, so no bridge days of the previous rule stay
    // behind.
    FBruecken->setRowCount(int(FPlan.Brueckentage.size()));
    zeile = 0;
    for (const TBrueckentag& b : FPlan.Brueckentage) {
        Zelle(FBruecken, zeile, 0,
            Q(ShortDayName(DayOfWeek(static_cast<TDateTime>(b.Tag)))) + QLatin1Char(' ') + Datum(b.Tag), false);
        Zelle(FBruecken, zeile, 1, Q(BrueckenGewinn(b)), false);
        Zelle(FBruecken, zeile, 2, Datum(b.FreiVon) + QStringLiteral(" – ") + Datum(b.FreiBis), false);
        ++zeile;
    }
}

void TMonatsDialog::CopyTable()
{
    QApplication::clipboard()->setText(Q(ArbeitsplanTabulatoren(FPlan)));
}

// The dates come from the clipped plan, so they can differ from the title. Spaces in the state's
// name become hyphens. For a state named Bayern and the year 2024 the result is
// Arbeitstage-Bayern-2024-01-01-bis-2024-12-31.csv, a form that sorts by date.
QString TMonatsDialog::SuggestedFileName() const
{
    QString land = Q(BundeslandNamen[static_cast<std::size_t>(FLand)]);
    land.replace(QLatin1Char(' '), QLatin1Char('-'));
    return QStringLiteral("Arbeitstage-%1-%2-bis-%3.csv")
        .arg(land, Q(FormatDateTime("yyyy-mm-dd", static_cast<TDateTime>(FPlan.VonTag))),
            Q(FormatDateTime("yyyy-mm-dd", static_cast<TDateTime>(FPlan.BisTag))));
}

void TMonatsDialog::SaveCsvClick()
{
    const QString path = AskCsvFile(SuggestedFileName());
    // An empty path means that the user cancelled: nothing is written and no message appears.
    if (!path.isEmpty())
        SaveCsv(path);
}

bool TMonatsDialog::SaveCsv(const QString& Path)
{
    const std::string csv = ArbeitsplanCsv(FPlan);
    QSaveFile file(Path);
    // QSaveFile writes to a temporary file, and commit() puts it in the place of Path. The chain
    // stops at the first failure, and a short write counts as one, so commit() is not reached with
    // incomplete data.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(csv.data(), qint64(csv.size())) == qint64(csv.size())
        && file.commit();
    if (!ok) {
        // The reason has to be fetched first, because cancelWriting sets an error text of its own.
        const QString grund = file.errorString();
        file.cancelWriting();
        ShowMessage(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2").arg(Path, grund));
    }
    return ok;
}
