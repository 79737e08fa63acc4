/*
 * Turns typed text into a list of appointments and a chosen row into a day for the caller. Each
 * change of the field empties the list and queries the store afresh, then thins the result to one
 * row per Uid, sorts it and fills the list. A row keeps its day as a plain number, so showing it
 * later needs nothing from the query, whose result is gone by then.
 */
#include "AppointmentSearch.h"

#include "TerminSpeicher.h"
#include "TerminZeit.h"
#include "Zeitangabe.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace {

using namespace std::chrono;

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

// "Fr 18.12.2026 14:30 Zahnarzt, Praxis Berger"
QString HitText(const TInstanz& Instanz)
{
    QString text = Q(ZeitangabeMitDatum(Instanz, TEndeForm::Ohne)) + QLatin1Char(' ') + Q(Instanz.Titel);
    if (!Instanz.Ort.empty())
        text += QStringLiteral(", ") + Q(Instanz.Ort);
    return text;
}

} // namespace

TAppointmentSearch::TAppointmentSearch(
    TTerminSpeicher& Speicher, std::function<void(std::chrono::sys_days)> ShowDay, QWidget* Parent)
    : QDialog(Parent)
    , FSpeicher(Speicher)
    , FShowDay(std::move(ShowDay))
{
    setObjectName(QStringLiteral("TerminSuche"));
    setWindowTitle(QStringLiteral("Termine suchen"));
    setModal(false);
    FField = new QLineEdit(this);
    FField->setObjectName(QStringLiteral("SuchFeld"));
    FField->setPlaceholderText(QStringLiteral("Titel, Ort oder Notiz"));
    FField->setClearButtonEnabled(true);
    auto* label = new QLabel(QStringLiteral("&Suchen nach:"), this);
    label->setBuddy(FField);
    FCount = new QLabel(this);
    FCount->setObjectName(QStringLiteral("SuchAnzahl"));
    FHits = new QListWidget(this);
    FHits->setObjectName(QStringLiteral("SuchTreffer"));
    FHits->setAccessibleName(QStringLiteral("Gefundene Termine"));
    FCount->setBuddy(FHits);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(FField);
    layout->addWidget(FCount);
    layout->addWidget(FHits);
    resize(420, 420);

    connect(FField, &QLineEdit::textChanged, this, &TAppointmentSearch::Search);
    // Return in the field shows the first hit, in the list the chosen one.
    connect(FField, &QLineEdit::returnPressed, this, [this] { Show(std::max(0, FHits->currentRow())); });
    connect(FHits, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) { Show(FHits->row(Item)); });
    // Empty text runs no query; it only puts the prompt into the count label.
    Search({});
}

void TAppointmentSearch::Search(const QString& Text)
{
    FHits->clear();
    const QString needle = Text.trimmed();
    if (needle.isEmpty()) {
        FCount->setText(QStringLiteral("Titel, Ort oder Notiz eingeben"));
        return;
    }
    const auto now = floor<seconds>(system_clock::now());
    const sys_days today = BerlinDatum(now);
    // 366 days, not 365, so that a leap year is covered in full; ahead that makes 732 days.
    const TAbfrage hits = FSpeicher.Suchen(
        needle.toStdString(), { BerlinTagesbeginn(today - days { 366 }), BerlinTagesbeginn(today + days { 2 * 366 }) });
    // Each appointment once: a series with its next day from today, else its last.
    std::vector<const TInstanz*> shown;
    // Maps a Uid to its place in shown, whose pointers reach into hits. The replacement below
    // counts on a series' days coming in ascending order: with today the 18th and days on the
    // 11th, 18th and 25th, the 18th replaces the 11th and the 25th changes nothing.
    std::map<std::string, std::size_t> atUid;
    for (const TInstanz& i : hits.Instanzen) {
        const auto [at, isNew] = atUid.emplace(i.Uid, shown.size());
        if (isNew)
            shown.push_back(&i);
        else if (shown[at->second]->ErsterTag < today)
            shown[at->second] = &i;
    }
    // Needed because a replaced entry keeps the place of its earlier day.
    std::stable_sort(
        shown.begin(), shown.end(), [](const TInstanz* A, const TInstanz* B) { return InstanzVor(*A, *B); });
    for (const TInstanz* i : shown) {
        if (FHits->count() == MaxHits)
            break;
        auto* item = new QListWidgetItem(HitText(*i), FHits);
        item->setData(Qt::UserRole, qlonglong(i->ErsterTag.time_since_epoch().count()));
    }
    // Counted from shown, not from the list, so 250 matches are reported as 250 with 200 rows.
    const qsizetype n = qsizetype(shown.size());
    FCount->setText(n == 0 ? QStringLiteral("Keine Termine gefunden")
            : n == 1       ? QStringLiteral("1 Termin gefunden")
            : n > MaxHits  ? QStringLiteral("%1 Termine gefunden, die ersten %2 hier").arg(n).arg(MaxHits)
                           : QStringLiteral("%1 Termine gefunden").arg(n));
    if (FHits->count() > 0)
        FHits->setCurrentRow(0);
}

void TAppointmentSearch::Show(int Row)
{
    // Null when there is no such row, as when Return is pressed with no hits and row 0 is asked
    // for.
    const QListWidgetItem* item = FHits->item(Row);
    if (item == nullptr)
        return;
    FShowDay(sys_days { days { item->data(Qt::UserRole).toLongLong() } });
}
