#pragma once
// Writes a report's display list as an RTF document: one section of the
// report's paper size, every text in an absolutely positioned frame (a
// clipped text of one line shows, on its line, the characters that fit its
// box), lines and rectangles as drawing shapes, pictures as PNG, all placed
// in twips from the sheet's corner. Text is Windows-1252 with every RTF
// special character escaped.

#include "runtime/report/displaylist.h"

#include <QByteArray>

namespace zq::report {

QByteArray rtfDocument(const ReportDocument& doc);

// `text` as RTF body text: "\", "{" and "}" escaped, characters above 127
// as \'hh in Windows-1252, others as \uN?, line breaks as \line.
QByteArray rtfText(const QString& text);

// Writes the RTF document; the file appears only when it was written whole.
bool writeRtf(const ReportDocument& doc, const QString& path, QString* error = nullptr);

}  // namespace zq::report
