/*
 * Fills the function slots of a TUserDialogs with modal Qt dialogs that open over one window.
 * SetStandardMessage sets the message box alone, SetStandardQuestions the file dialogs, the
 * choices, the password, printing and the place. The functions run later, when the program calls
 * them, and reach the window through a captured reference or pointer, so the window has to outlive
 * those calls. A cancelled dialog comes back as a value of its own: an empty path, nullopt, a
 * Cancel enumerator or false.
 */
#include "UserDialogs.h"

#include "OrtDialog.h"
#include "PrintSheets.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

void SetStandardMessage(TUserDialogs& Dialogs, QWidget& Window)
{
    Dialogs.ShowMessage = [&Window](const QString& Text) {
        QMessageBox box(QMessageBox::NoIcon, Window.windowTitle(), Text, QMessageBox::Ok, &Window);
        box.exec();
    };
}

void SetStandardQuestions(TUserDialogs& Dialogs, QWidget& Window)
{
    // Copied into each lambda, so the functions stay valid after this call has returned.
    QWidget* parent = &Window;
    Dialogs.AskExportFile = [parent](const QString& Suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Feiertage als iCalendar exportieren"), Suggested,
            QStringLiteral("iCalendar (*.ics)"));
    };
    Dialogs.AskCsvFile = [parent](const QString& Suggested) {
        return QFileDialog::getSaveFileName(
            parent, QStringLiteral("Als CSV speichern"), Suggested, QStringLiteral("CSV-Datei (*.csv)"));
    };
    Dialogs.AskIcsImportFile = [parent] {
        // The empty start path leaves the folder to Qt. The second filter admits other file
        // endings, so the ending of the chosen path says nothing about its content.
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Termine importieren"), QString(),
            QStringLiteral("iCalendar (*.ics *.ical *.ifb *.icalendar);;Alle Dateien (*)"));
    };
    Dialogs.AskIcsExportFile = [parent](const QString& Suggested) {
        return QFileDialog::getSaveFileName(
            parent, QStringLiteral("Termine exportieren"), Suggested, QStringLiteral("iCalendar (*.ics)"));
    };
    Dialogs.AskSeriesScope = [parent](const QString& Action) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Wiederholter Termin"),
            QStringLiteral("Dieser Termin wiederholt sich. Nur diesen Termin %1 oder alle Termine der Serie?")
                .arg(Action),
            QMessageBox::NoButton, parent);
        // Both answers carry AcceptRole, so the role can't tell them apart; the button pointers
        // are kept and compared with clickedButton() after exec().
        QPushButton* only = box.addButton(QStringLiteral("Nur diesen Termin"), QMessageBox::AcceptRole);
        QPushButton* all = box.addButton(QStringLiteral("Alle Termine der Serie"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(only);
        box.exec();
        // Whatever is neither of the two buttons counts as Cancel: "Abbrechen", and also Escape,
        // which Qt maps to the one button with RejectRole.
        return box.clickedButton() == only ? TUserDialogs::TSeriesScope::OnlyThis
            : box.clickedButton() == all   ? TUserDialogs::TSeriesScope::AllOfSeries
                                           : TUserDialogs::TSeriesScope::Cancel;
    };
    // An empty password confirmed with "Anmelden" is an empty string, while cancelling gives
    // nullopt; callers must test the optional and not the text.
    Dialogs.AskPassword = [parent](const QString& Konto, const QString& Wofuer, bool Kept) -> std::optional<QString> {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(QStringLiteral("Passwort für „%1“").arg(Konto));
        dialog.setLabelText(QStringLiteral("Passwort für %1:").arg(Wofuer)
            + (Kept ? QString()
                    : QStringLiteral("\n\nEs gibt keinen Schlüsselbund: das Passwort bleibt nur bis zum Ende dieser "
                                     "Sitzung im Speicher.")));
        dialog.setTextEchoMode(QLineEdit::Password);
        dialog.setOkButtonText(QStringLiteral("Anmelden"));
        dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    };
    Dialogs.AskLocalCopies = [parent](const QString& Konto) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Konto entfernen"),
            QStringLiteral("Das Konto „%1“ entfernen? Die Termine auf dem Server bleiben dort. Sollen die Kalender des "
                           "Kontos hier als eigene Sammlungen bleiben?")
                .arg(Konto),
            QMessageBox::NoButton, parent);
        QPushButton* keep = box.addButton(QStringLiteral("Termine hier behalten"), QMessageBox::AcceptRole);
        QPushButton* drop = box.addButton(QStringLiteral("Auch hier löschen"), QMessageBox::DestructiveRole);
        box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        // Enter chooses the answer that deletes nothing.
        box.setDefaultButton(keep);
        box.exec();
        return box.clickedButton() == keep ? TUserDialogs::TLocalCopies::KeepLocal
            : box.clickedButton() == drop  ? TUserDialogs::TLocalCopies::DeleteLocal
                                           : TUserDialogs::TLocalCopies::Cancel;
    };
    Dialogs.AskSyncDeletion = [parent](const QString& Question, const QString& Why) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Abgleich"), Question, QMessageBox::NoButton, parent);
        box.setInformativeText(Why);
        QPushButton* erase = box.addButton(QStringLiteral("Löschen"), QMessageBox::DestructiveRole);
        QPushButton* keep = box.addButton(QStringLiteral("Nichts löschen"), QMessageBox::RejectRole);
        // Enter, Escape and closing the box all end at "Nichts löschen", so true needs a
        // deliberate choice of "Löschen".
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.exec();
        return box.clickedButton() == erase;
    };
    Dialogs.AskPdfFile = [parent](const QString& Suggested) {
        return QFileDialog::getSaveFileName(
            parent, QStringLiteral("Als PDF speichern"), Suggested, QStringLiteral("PDF-Dokument (*.pdf)"));
    };
    Dialogs.PrintSheet
        = [parent](const QPageLayout& Layout, const QString& Title, const TUserDialogs::TSheetPainter& Paint) {
              QPrinter printer(QPrinter::HighResolution);
              // The printer keeps the margins it needs; the sheet scales into them.
              printer.setPageSize(Layout.pageSize());
              printer.setPageOrientation(Layout.orientation());
              printer.setDocName(Title);
              const std::string creator = ProgramNameAndVersion();
              printer.setCreator(QString::fromUtf8(creator.data(), qsizetype(creator.size())));
              QPrintPreviewDialog dialog(&printer, parent);
              dialog.setObjectName(QStringLiteral("PrintPreview"));
              dialog.setWindowTitle(QStringLiteral("Drucken – ") + Title);
              // The preview emits paintRequested whenever it needs the pages anew, for instance
              // after a change of the page setup, so Paint can run several times and must draw the
              // same sheet each time. Holding Paint by reference is enough, because exec() below
              // does not return before the dialog is closed.
              QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&Paint](QPrinter* Printer) {
                  QPainter painter(Printer);
                  // The painter's origin is already the corner of the printable area. Just the
                  // size of pageRect is used; its offset as well would count the margins twice.
                  Paint(painter, QRectF(QPointF(0, 0), Printer->pageRect(QPrinter::DevicePixel).size()));
              });
              dialog.exec();
          };
    Dialogs.AskStandort = [parent](std::optional<TStandort>& Standort) {
        TOrtDialog dialog(TOrtsverzeichnis::Eingebaut(), Standort, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The caller's value is assigned after acceptance, from the dialog's result.
        Standort = dialog.Standort();
        return true;
    };
}
