// The place Sun and Moon are computed for: its name after the date above the
// astronomical panel, "Ort …" at the end of that line (the dialog "Ort"), and
// the offer to switch the holidays to the place's state beside "Heute". Kept
// between runs as the label of a gazetteer place, coordinates, or empty for
// the state's described point.
#pragma once

#include "Standort.h"
#include "WZCal.h"
#include "WindowPanel.h"

#include <QObject>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class TKeptState;
struct TUserDialogs;

class TSunMoonPlace : public QObject, public TWindowPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSunMoonPlace)

public:
    // Its controls on Form; the line of the place starts after DateLabel.
    TSunMoonPlace(QWidget& Form, TWZCalendar& Calendar, const QLabel& DateLabel, const TUserDialogs& Dialogs);

    // The calendar has the place's position: the day is to be shown anew.
    std::function<void()> PositionChanged;
    // The user chose the place's state for the holidays.
    std::function<void(TGermanState State)> StateChosen;

    // The place; nothing for the state's described point. The holiday state
    // stays as it is.
    [[nodiscard]] const std::optional<TStandort>& Standort() const { return FStandort; }
    void SetStandort(const std::optional<TStandort>& Standort);
    // Gives the calendar the place's position (again after a change of state).
    void Apply();

    void DayShown() override { Show(); }
    void Rescaled() override { Show(); }
    QWidget* JoinTabOrder(QWidget* After) override;
    void Keep(TKeptSettings& Kept) override;

public slots:
    void ButtonOrtClick();
    void ButtonOrtLandClick();

private:
    // Shows the place and the offer to switch to its state.
    void Show();

    TWZCalendar& FCalendar;
    const QLabel& FDateLabel;
    const TUserDialogs& FDialogs;
    QLabel* FLblOrt = nullptr; // owned by the form, as the buttons
    QPushButton* FButtonOrt = nullptr;
    QPushButton* FButtonOrtLand = nullptr;
    std::optional<TStandort> FStandort;
    TKeptState* FKept = nullptr;
};
