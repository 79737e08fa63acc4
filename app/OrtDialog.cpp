/*
 * Lets the user pick a place by name or coordinates and hands back an optional location. Typing
 * only refreshes the suggestions; the text is turned into a location when the user confirms, and
 * input that cannot be converted keeps the dialog open with the reason shown. The result starts as
 * a copy of the current place and changes only just before the dialog is accepted.
 */
#include "OrtDialog.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

// Orte is kept by reference and must outlive the dialog. FVorschlaege has to be declared before
// FCompleter, because members are initialised in the order of declaration and the completer is
// built on the model.
TOrtDialog::TOrtDialog(const TOrtsverzeichnis& Orte, const std::optional<TStandort>& Aktuell, QWidget* Parent)
    : QDialog(Parent)
    , FOrte(Orte)
    , FStandort(Aktuell)
    , FEdit(new QLineEdit(this))
    , FFehler(new QLabel(this))
    , FVorschlaege(new QStringListModel(this))
    , FCompleter(new QCompleter(FVorschlaege, this))
{
    setObjectName(QStringLiteral("OrtDialog"));
    setWindowTitle(QStringLiteral("Ort für Sonne und Mond"));
    auto* hinweis = new QLabel(QStringLiteral("Ort in Deutschland oder Koordinaten (z. B. „47,41° N 10,28° O“):"), this);
    FEdit->setObjectName(QStringLiteral("EditOrt"));
    FEdit->setAccessibleName(QStringLiteral("Ort oder Koordinaten"));
    FEdit->setMinimumWidth(420);
    // setText emits no textEdited signal, so presetting the place opens no suggestions.
    if (Aktuell) {
        // Shown selected, so that typing replaces it.
        FEdit->setText(QString::fromStdString(Aktuell->Name.empty() ? StandortText(*Aktuell) : Aktuell->Name));
        FEdit->selectAll();
    }
    hinweis->setBuddy(FEdit);
    // The gazetteer ranks the matches; the completer shows them as they are.
    FCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    FCompleter->setMaxVisibleItems(CompleterZeilen);
    FEdit->setCompleter(FCompleter);
    FFehler->setObjectName(QStringLiteral("LblOrtFehler"));
    FFehler->setWordWrap(true);
    FFehler->setStyleSheet(QStringLiteral("color: #800000;"));
    auto* quelle = new QLabel(QStringLiteral("Ortsdaten: GeoNames (www.geonames.org) und Statistisches Bundesamt, "
                                             "CC BY 4.0, von uns geändert."),
        this);
    quelle->setWordWrap(true);
    QFont klein = quelle->font();
    klein.setPixelSize(11);
    quelle->setFont(klein);

    auto* uebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    uebernehmen->setObjectName(QStringLiteral("ButtonOrtUebernehmen"));
    uebernehmen->setDefault(true);
    auto* desLandes = new QPushButton(QStringLiteral("Ort des Landes"), this);
    desLandes->setObjectName(QStringLiteral("ButtonOrtDesLandes"));
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("ButtonOrtAbbrechen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(desLandes);
    knoepfe->addStretch();
    knoepfe->addWidget(uebernehmen);
    knoepfe->addWidget(abbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hinweis);
    layout->addWidget(FEdit);
    layout->addWidget(FFehler);
    layout->addWidget(quelle);
    layout->addLayout(knoepfe);

    connect(FEdit, &QLineEdit::textEdited, this, &TOrtDialog::EditOrtEdited);
    connect(uebernehmen, &QPushButton::clicked, this, &TOrtDialog::UebernehmenClick);
    connect(desLandes, &QPushButton::clicked, this, &TOrtDialog::OrtDesLandesClick);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TOrtDialog::EditOrtEdited(const QString& Text)
{
    FFehler->clear();
    QStringList labels;
    for (const TOrt* ort : FOrte.Suche(Text.toStdString(), CompleterZeilen))
        labels << QString::fromStdString(ort->Bezeichnung);
    // The rows must be replaced before complete() opens the popup, which shows them unfiltered;
    // with no match it is not called.
    FVorschlaege->setStringList(labels);
    if (!labels.isEmpty())
        FCompleter->complete();
}

// When StandortAusEingabe throws EOrtEingabe, the assignment and accept() are skipped: FStandort
// keeps its value, and the message stays until the next edit clears it.
void TOrtDialog::UebernehmenClick()
{
    try {
        FStandort = StandortAusEingabe(FOrte, FEdit->text().toStdString());
        accept();
    } catch (const EOrtEingabe& e) {
        FFehler->setText(QString::fromUtf8(e.what()));
    }
}

// An empty result together with accept() stands for the state's point; the dialog's return code
// tells it from cancelling.
void TOrtDialog::OrtDesLandesClick()
{
    FStandort.reset();
    accept();
}
