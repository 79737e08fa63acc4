// What the window asks its user and tells them: messages, files, printing
// and the place. Each is a function that a test replaces; the standard ones
// are the platform's dialogs.
#pragma once

#include "Standort.h"

#include <QString>
#include <functional>
#include <optional>

class QPageLayout;
class QPainter;
class QRectF;
class QWidget;

struct TUserDialogs {
    // Shows a message to the user: a modal message box with an OK button,
    // unless a test replaces it.
    std::function<void(const QString&)> ShowMessage;

    // Asks for the file to export the holiday list to; empty for none.
    std::function<QString(const QString& Suggested)> AskExportFile;
    // Asks for the CSV file of the month table; empty for none.
    std::function<QString(const QString& Suggested)> AskCsvFile;

    // Asks for the iCalendar file to read appointments from / to write them
    // to; empty for none.
    std::function<QString()> AskIcsImportFile;
    std::function<QString(const QString& Suggested)> AskIcsExportFile;
    // Asks whether a change or deletion of one day of a repeating
    // appointment (Action: "ändern", "löschen") is meant for "Nur diesen
    // Termin" (OnlyThis), "Alle Termine der Serie" (AllOfSeries) or nothing.
    enum class TSeriesScope { Cancel, OnlyThis, AllOfSeries };
    std::function<TSeriesScope(const QString& Action)> AskSeriesScope;

    // Asks for the password of the account Konto (Wofuer: "anna@cloud.example.org");
    // nothing when cancelled. Kept: false where there is no keyring, and the
    // dialog says the password stays in memory for this session only.
    std::function<std::optional<QString>(const QString& Konto, const QString& Wofuer, bool Kept)> AskPassword;
    // Asks, before an account is removed, whether its collections stay here
    // as collections of their own (KeepLocal) or go with it (DeleteLocal).
    enum class TLocalCopies { Cancel, KeepLocal, DeleteLocal };
    std::function<TLocalCopies(const QString& Konto)> AskLocalCopies;
    // Asks whether the sync may delete what its guards held back (Question:
    // "Alle 20 Termine auf dem Server löschen?", Why: what the sync found);
    // false, the default: nothing is deleted.
    std::function<bool(const QString& Question, const QString& Why)> AskSyncDeletion;

    // Asks for the PDF file of a printed sheet; empty for none.
    std::function<QString(const QString& Suggested)> AskPdfFile;
    // Draws a sheet onto a page rectangle of any paint device.
    using TSheetPainter = std::function<void(QPainter& Painter, const QRectF& Page)>;
    // Prints a sheet: Qt's print preview, whose print button opens the print
    // dialog, unless a test replaces it.
    std::function<void(const QPageLayout& Layout, const QString& Title, const TSheetPainter& Paint)> PrintSheet;

    // Asks for the place of Sun and Moon (the dialog "Ort"), starting from
    // Standort: false when cancelled, else true with Standort set (nothing
    // for the state's point).
    std::function<bool(std::optional<TStandort>& Standort)> AskStandort;
};

// The message box, titled with Window's title at the time it shows.
void SetStandardMessage(TUserDialogs& Dialogs, QWidget& Window);
// The file dialogs, the print preview and the dialog "Ort", over Window.
void SetStandardQuestions(TUserDialogs& Dialogs, QWidget& Window);
