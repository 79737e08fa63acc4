// The editor of an appointment: title, whole day, start and end (German date
// and time fields), place, note, repetition (none; daily; weekly on chosen
// weekdays; monthly on the date, on the n-th or on the last weekday; yearly;
// ending never, on a date or after N times), reminder and collection. An end
// before the start is refused at the field, with a message beside it, before
// anything is written; the caller writes what Daten() gives.
// One day of a series is edited without the repetition; a rule the form
// cannot show is kept as written ("eigene Regel").
#pragma once

#include "TerminSpeicher.h"
#include "Wiederholungsregel.h"

#include <QDateTime>
#include <QDialog>
#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

class TAppointmentEditor : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAppointmentEditor)

public:
    enum class TArt {
        Neu, // a new appointment
        Termin, // an appointment that does not repeat (it may be made to)
        Serie, // all days of a series
        Vorkommen // one day of a series: no repetition
    };

    // Sammlungen: the store's collections; Sammlung: the folder of the
    // appointment's (for Neu the one chosen at first).
    TAppointmentEditor(const TTerminDaten& Daten, TArt Art, const std::vector<TSammlung>& Sammlungen,
        const std::string& Sammlung, QWidget* Parent);

    // The appointment as edited; what the editor does not show as it was given.
    [[nodiscard]] TTerminDaten Daten() const;
    // The folder of the chosen collection.
    [[nodiscard]] std::string Sammlung() const;

    // The reminders offered, in minutes before the start (empty: none).
    static const std::vector<std::pair<QString, std::optional<int>>>& ReminderChoices();

public slots:
    void accept() override;

private:
    void WholeDayToggled(bool WholeDay);
    void StartChanged();
    void RepeatChanged();
    [[nodiscard]] TWiederholungsform Form() const;
    void Refuse(QWidget* Field, const QString& Message);

    TTerminDaten FGiven;
    TArt FArt;
    bool FOwnRule = false; // the given rule is kept as written
    QLineEdit* FTitle = nullptr;
    QCheckBox* FWholeDay = nullptr;
    QDateTimeEdit* FBegin = nullptr;
    QDateTimeEdit* FEnd = nullptr;
    QLabel* FMessage = nullptr;
    QLineEdit* FPlace = nullptr;
    QPlainTextEdit* FNote = nullptr;
    QComboBox* FRepeat = nullptr;
    QWidget* FWeekdayRow = nullptr;
    std::array<QCheckBox*, 7> FWeekdays {}; // Monday first
    QDateTime FLastStart; // the start before its last change
    QComboBox* FMonthly = nullptr;
    QComboBox* FEndKind = nullptr;
    QDateEdit* FUntil = nullptr;
    QSpinBox* FCount = nullptr;
    QComboBox* FReminder = nullptr;
    QComboBox* FCollection = nullptr;
};
