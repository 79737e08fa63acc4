// The editor of one appointment that does not repeat: title, whole day,
// start and end (German date and time fields), place and note. An end before
// the start is refused at the field, with a message beside it, before
// anything is written; the caller writes what Daten() gives.
#pragma once

#include "Termin.h"

#include <QDialog>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TAppointmentEditor : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAppointmentEditor)

public:
    TAppointmentEditor(const TTerminDaten& Daten, QWidget* Parent);

    // The appointment as edited; what the editor does not show (repetition,
    // reminders) as it was given.
    [[nodiscard]] TTerminDaten Daten() const;

public slots:
    void accept() override;

private:
    void WholeDayToggled(bool WholeDay);

    TTerminDaten FGiven;
    QLineEdit* FTitle = nullptr;
    QCheckBox* FWholeDay = nullptr;
    QDateTimeEdit* FBegin = nullptr;
    QDateTimeEdit* FEnd = nullptr;
    QLabel* FEndMessage = nullptr;
    QLineEdit* FPlace = nullptr;
    QPlainTextEdit* FNote = nullptr;
};
