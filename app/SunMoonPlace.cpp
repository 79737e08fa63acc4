/*
 * Holds the chosen place for Sun and Moon, passes its position to the calendar and shows it on the
 * form. The dialog and the kept setting both end in SetStandort, which stores the place, lets
 * Apply set the coordinates and marks the state as changed. Apply only announces the new position
 * through PositionChanged; the labels follow when the window calls DayShown or Rescaled, which run
 * Show. Without a place, the calendar's state supplies both position and name.
 */
#include "SunMoonPlace.h"

#include "KeptSettings.h"
#include "KeptState.h"
#include "Koordinaten.h"
#include "StateCodes.h"
#include "UserDialogs.h"
#include "WindowLook.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

// The place kept without a control of its own: the label of a gazetteer
// place, coordinates ("47,40724° N, 10,27939° O"), or empty for the state's point.
constexpr const char* KeptStandortKey = "Ort/Standort";

// A name is kept as it is, a place without one as coordinates with five decimals; both must be
// readable by StandortOfSetting, or the place is lost at the next start.
QString StandortSetting(const std::optional<TStandort>& Standort)
{
    if (!Standort)
        return {};
    return QString::fromStdString(
        Standort->Name.empty() ? KoordinatenText(Standort->BreiteNord, Standort->LaengeOst, 5) : Standort->Name);
}

// The kept value as a place: nothing inside for empty, nothing at all for a
// value that names no place.
std::optional<std::optional<TStandort>> StandortOfSetting(const QString& Value)
{
    // Two levels of optional keep the cases apart: an empty text gives a filled outer and an empty
    // inner one, which is valid, while an unreadable text gives an empty outer one.
    if (Value.isEmpty())
        return std::optional<TStandort>();
    try {
        return std::optional<TStandort>(StandortAusEingabe(TOrtsverzeichnis::Eingebaut(), Value.toStdString()));
    } catch (const EOrtEingabe&) {
        return std::nullopt;
    }
}

} // namespace

TSunMoonPlace::TSunMoonPlace(QWidget& Form, TWZCalendar& Calendar, const QLabel& DateLabel, const TUserDialogs& Dialogs)
    : FCalendar(Calendar)
    , FDateLabel(DateLabel)
    , FDialogs(Dialogs)
{
    FLblOrt = new QLabel(&Form);
    FLblOrt->setObjectName(QStringLiteral("LblOrt"));
    FLblOrt->setFont(PixelFont("MS Sans Serif", 14, false));
    SetTextColour(FLblOrt, clNavy);
    // Only y and height last; Show sets x and width anew from the date label and the button.
    FLblOrt->setGeometry(720, 588, 370, 20);
    FButtonOrt = NewButton(
        Form, QStringLiteral("Ort …"), "ButtonOrt", { 1101, 582, 100, 28 }, PixelFont("MS Sans Serif", 18, false));
    connect(FButtonOrt, &QPushButton::clicked, this, &TSunMoonPlace::ButtonOrtClick);
    FButtonOrt->setAccessibleName(QStringLiteral("Ort für Sonne und Mond wählen"));
    FButtonOrtLand
        = NewButton(Form, QString(), "ButtonOrtLand", { 846, 745, 250, 28 }, PixelFont("MS Sans Serif", 14, false));
    FButtonOrtLand->setAccessibleName(QStringLiteral("Feiertage des Bundeslandes des Ortes anzeigen"));
    connect(FButtonOrtLand, &QPushButton::clicked, this, &TSunMoonPlace::ButtonOrtLandClick);
    // Hidden until Show finds a place in another state than the calendar's.
    FButtonOrtLand->hide();
}

QWidget* TSunMoonPlace::JoinTabOrder(QWidget* After)
{
    QWidget::setTabOrder(After, FButtonOrt);
    QWidget::setTabOrder(FButtonOrt, FButtonOrtLand);
    return FButtonOrtLand;
}

void TSunMoonPlace::Keep(TKeptSettings& Kept)
{
    // Until this is set, SetStandort changes the place without touching any kept state.
    FKept = &Kept.State();
    Kept.AddValue({ KeptStandortKey, [this] { return StandortSetting(FStandort); },
        [](const QString& Value) { return StandortOfSetting(Value).has_value(); },
        [this](const QString& Value) {
            // The outer optional is filled for each value the check above accepts, so that check
            // must come first. An empty value leaves the current place alone.
            if (!Value.isEmpty())
                SetStandort(*StandortOfSetting(Value));
        } });
}

void TSunMoonPlace::ButtonOrtClick()
{
    // The dialog works on a copy, so cancelling leaves the place as it was; an emptied copy goes
    // back to the state's point.
    std::optional<TStandort> standort = FStandort;
    if (FDialogs.AskStandort(standort))
        SetStandort(standort);
}

void TSunMoonPlace::ButtonOrtLandClick()
{
    if (!FStandort || !FStandort->Land)
        return;
    if (StateChosen)
        StateChosen(GermanStateOf(*FStandort->Land));
}

void TSunMoonPlace::SetStandort(const std::optional<TStandort>& Standort)
{
    // Stored first, because Apply reads the position from FStandort.
    FStandort = Standort;
    Apply();
    if (FKept)
        FKept->Touch();
}

void TSunMoonPlace::Apply()
{
    TWZCalendar& k = FCalendar;
    // A place counts east positive and is negated, so 10.27939° east becomes -10.27939;
    // StateLongitudes go in unchanged, as they already count west positive. With neither place nor
    // state the calendar keeps its position, yet PositionChanged is still called.
    if (FStandort) {
        k.SetLatitude(float(FStandort->BreiteNord));
        k.SetLongitude(float(-FStandort->LaengeOst)); // the astronomy counts west positive
    } else if (k.GermanState() != gsNone) {
        k.SetLatitude(float(StateLatitudes[k.GermanState()]));
        k.SetLongitude(float(StateLongitudes[k.GermanState()]));
    }
    if (PositionChanged)
        PositionChanged();
}

void TSunMoonPlace::Show()
{
    const TWZCalendar& k = FCalendar;
    QLabel* ort = FLblOrt;
    QPushButton* land = FButtonOrtLand;
    const QPushButton* button = FButtonOrt;
    if (!ort || !land || !button)
        return; // not yet built
    // The name and coordinates on the line, the name alone where the line
    // is short; all of it in the tooltip.
    QString name, full;
    // A place without a name shows its full text in both roles. For the state's point the position
    // is read back from the calendar, so its longitude is negated again to count east.
    if (FStandort) {
        name = Q(FStandort->Name.empty() ? StandortText(*FStandort) : FStandort->Name);
        full = Q(StandortText(*FStandort));
    } else if (k.GermanState() != gsNone) {
        name = Q(BundeslandNamen[k.GermanState()]);
        full = name + QStringLiteral(" (") + Q(KoordinatenText(double(k.Latitude()), -double(k.Longitude()), 1))
            + QStringLiteral(", Ort des Landes)");
    }
    // After the date, up to the button; elided where the line is short.
    const int left = FDateLabel.geometry().right() + 8;
    // With the button at x = 1101 and the text starting at 720, 1101 - 6 - 720 leaves 375 pixels;
    // a date label reaching past the button gives 0 instead of a negative width.
    const int width = std::max(0, button->x() - 6 - left);
    ort->setGeometry(left, ort->y(), width, ort->height());
    QString text = name.isEmpty() ? QString() : QStringLiteral("für ") + full;
    // Shortened in two steps: first the coordinates go, then elidedText cuts the name if even that
    // is too long.
    if (ort->fontMetrics().horizontalAdvance(text) > width) // the coordinates only where they fit
        text = QStringLiteral("für ") + name;
    ort->setText(ort->fontMetrics().elidedText(text, Qt::ElideRight, width));
    ort->setToolTip(full);
    // Offered only when the place has a state and the calendar shows another, so the button
    // disappears once StateChosen has led to the switch.
    const bool offer = FStandort && FStandort->Land && GermanStateOf(*FStandort->Land) != k.GermanState();
    if (offer)
        land->setText(QStringLiteral("Feiertage für ") + Q(BundeslandNamen[std::size_t(*FStandort->Land)]));
    land->setToolTip(offer ? Q(FStandort->Name) + QStringLiteral(" liegt in ")
                + Q(BundeslandNamen[std::size_t(*FStandort->Land)]) + QStringLiteral("; die Feiertage folgen dem Land.")
                           : QString());
    land->setVisible(offer);
}
