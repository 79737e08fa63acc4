// The year panel's month table: for the panel's state and span the work days
// of each month (Arbeitstage, Werktage, freie Tage, holidays on Monday to
// Friday, bridge days) with their sum, the bridge days with what each gives,
// the rule for 24 and 31 December, copying and saving as a German CSV file.
#pragma once

#include "Arbeitsplan.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QTableWidget;

class TMonatsDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMonatsDialog)

public:
    // The span VonTag..BisTag (day numbers); its part inside 1900..2399 is counted.
    TMonatsDialog(TDEBundesland Land, int VonTag, int BisTag, QWidget* Parent = nullptr);
    ~TMonatsDialog() override;

    // Shows a message to the user: a modal message box, unless a test replaces it.
    std::function<void(const QString&)> ShowMessage;
    // Asks for the CSV file to write; empty for none.
    std::function<QString(const QString& Suggested)> AskCsvFile;

    [[nodiscard]] const TArbeitsplan& Plan() const { return FPlan; }
    // The file name offered when saving.
    [[nodiscard]] QString SuggestedFileName() const;
    // Writes the CSV file atomically: the old file stays whole when writing
    // fails, and the user is told why. True when written.
    bool SaveCsv(const QString& Path);

public slots:
    void RegelChange();
    void CopyTable();
    void SaveCsvClick();

private:
    void FillTables();

    TDEBundesland FLand;
    int FVonTag;
    int FBisTag;
    TArbeitsplan FPlan;
    QLabel* FTitel = nullptr;
    QComboBox* FRegel = nullptr;
    QTableWidget* FMonate = nullptr;
    QTableWidget* FBruecken = nullptr;
};
