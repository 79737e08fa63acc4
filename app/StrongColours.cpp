/*
 * Offers the darker text colours as a checkable action whose toggled signal is the one path for
 * changes: a click and a restored setting both go through it to SetStrongColours, and after Keep
 * also to the kept state's Touch.
 */
#include "StrongColours.h"

#include "KeptSettings.h"
#include "KeptState.h"
#include "WindowLook.h"
#include "WindowMenu.h"

#include <QAction>
#include <QWidget>

namespace {

constexpr const char* StrongKey = "Optionen/KraeftigeFarben";

} // namespace

TStrongColours::TStrongColours(QWidget& Form)
{
    FAction = new QAction(QStringLiteral("Kräftige Farben"), &Form);
    FAction->setCheckable(true);
    FAction->setToolTip(QStringLiteral("Rote, blaugrüne und grüne Schrift dunkler, für mehr Kontrast"));
    // A new action is unchecked and has emitted nothing yet, hence the direct call below for the
    // starting colours.
    connect(FAction, &QAction::toggled, this, [&Form](bool On) { SetStrongColours(Form, On); });
    // The described colours until the kept choice says otherwise.
    SetStrongColours(Form, false);
}

void TStrongColours::Keep(TKeptSettings& Kept)
{
    // Only the exact texts "true" and "false" pass the check; "1" or "True" is refused.
    Kept.AddValue(
        { StrongKey, [this] { return FAction->isChecked() ? QStringLiteral("true") : QStringLiteral("false"); },
            [](const QString& Value) { return Value == QLatin1String("true") || Value == QLatin1String("false"); },
            [this](const QString& Value) { FAction->setChecked(Value == QLatin1String("true")); } });
    connect(FAction, &QAction::toggled, &Kept.State(), &TKeptState::Touch);
}

void TStrongColours::AddCommands(TWindowMenu& Menu)
{
    Menu.Add(TMenuPlace::Show, FAction);
}
