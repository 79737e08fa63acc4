// The dialog "Ort": the place the Sun and Moon are computed for. A name is
// completed from the gazetteer as it is typed; coordinates ("47,41° N
// 10,28° O") are taken as they stand; "Ort des Landes" returns to the
// state's described point.
#pragma once

#include "Standort.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QCompleter;
class QStringListModel;

class TOrtDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOrtDialog)

public:
    TOrtDialog(const TOrtsverzeichnis& Orte, const std::optional<TStandort>& Aktuell, QWidget* Parent = nullptr);

    // After the dialog was accepted: the chosen place, nothing for the state's point.
    [[nodiscard]] const std::optional<TStandort>& Standort() const { return FStandort; }

    static constexpr int CompleterZeilen = 12;

public slots:
    void EditOrtEdited(const QString& Text);
    void UebernehmenClick();
    void OrtDesLandesClick();

private:
    const TOrtsverzeichnis& FOrte;
    std::optional<TStandort> FStandort;
    QLineEdit* FEdit;
    QLabel* FFehler;
    QStringListModel* FVorschlaege;
    QCompleter* FCompleter;
};
