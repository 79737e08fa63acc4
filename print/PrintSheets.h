// The printed sheets painted with QPainter on any paint device: a printer,
// a PDF writer, an image or the print preview all get the same picture.
// The year sheet is A4 landscape, the month sheet A4 portrait; each is drawn
// in millimetres and scaled to fit the target rectangle, centred.
#pragma once

#include "SheetContent.h"

#include <QByteArray>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;

// A4 landscape (year) or portrait (month) without margins: the sheets keep
// their own white border of 10 mm.
QPageLayout YearSheetLayout();
QPageLayout MonthSheetLayout();

// Paints the sheet into Target (device coordinates of the painter), keeping
// the page's aspect ratio. The painter's state is restored afterwards.
void PaintYearSheet(QPainter& Painter, const QRectF& Target, const TYearSheet& Sheet);
void PaintMonthSheet(QPainter& Painter, const QRectF& Target, const TMonthSheet& Sheet);

// The title of the sheet's document: "Kalender 2026 – Bayern", "Juni 2026 – Bayern".
QString SheetTitle(const TYearSheet& Sheet);
QString SheetTitle(const TMonthSheet& Sheet);

// The sheet as a one-page PDF with real text, embedded fonts, the title and
// the program as creator.
QByteArray YearSheetPdf(const TYearSheet& Sheet);
QByteArray MonthSheetPdf(const TMonthSheet& Sheet);

// Writes Pdf to Path atomically (all of it or the file stays as it was).
// On failure: false, and Meldung holds one German line naming the file.
bool SavePdf(const QString& Path, const QByteArray& Pdf, QString& Meldung);
