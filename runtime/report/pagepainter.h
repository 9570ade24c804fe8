#pragma once
// Replays a report's display list with QPainter: on the viewer window, on
// a printer and into a PDF file.

#include "runtime/report/displaylist.h"

class QPainter;
class QPrinter;

namespace zq::report {

// Paints one page. The painter's coordinates must be drawing units with
// the origin at the top-left corner of the sheet; the margins of the
// document are added here.
void paintPage(QPainter& painter, const ReportDocument& doc, const DisplayPage& page);

// The width, in drawing units, that `text` takes when it is painted in
// `style`: the advances of the face and size the painter lays it out in,
// whatever the device (the font is always laid out at the same size in
// drawing units, so that a device's resolution changes nothing).
double paintedWidth(const TextStyle& style, const QString& text);

// Sets the painter up for a device of `dpi` dots per inch whose origin is
// the sheet's corner, so that one unit is 1/96 inch.
void useDrawingUnits(QPainter& painter, double dpiX, double dpiY);

// Gives the printer the document's name, paper and orientation (before
// the print dialog, so that it shows them).
void preparePrinter(QPrinter& printer, const ReportDocument& doc);

// Prints every page on the printer, which must be set up already (page
// size and orientation are taken from the document). A printer that prints
// to a PDF file writes it as writePdf does: the file appears only when it
// was written whole. False (with the reason in `error`) when the printer
// could not be started or the file not written.
bool printDocument(const ReportDocument& doc, QPrinter& printer, QString* error = nullptr);

// The message that tells that `name` could not be printed on `printer`,
// and why (`reason`, as printDocument gives it).
QString printFailureMessage(const QString& name, const QPrinter& printer, const QString& reason);

// Writes the document as a PDF file; the file appears only when it was
// written whole. False (with the reason in `error`) when it could not be.
bool writePdf(const ReportDocument& doc, const QString& path, QString* error = nullptr);

}  // namespace zq::report
