#pragma once
// The delimited-file routines of the importers: one file open at a time,
// its records stepped through in order, the fields of the current record
// taken one after the other by the two getters (usually through the
// wrappers of zqdfapi_mod). Built on zq::DelimitedReader.
//
//   if (int r = ZQDFROpen(path, 200, ",", "\""); r < 0) { r == -2: "Error de Apertura" ... }
//   while (ZQDFRNext() == 0) { zqdfapi_mod::GetNumber(n); zqdfapi_mod::GetText(t, 10); ... }
//   ZQDFRClose();

#include "runtime/delimited/delimitedreader.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Opens the file (closing one still open): 0 when open and positioned
// before its first record; -2 when there is no such file; -3 when it
// cannot be read (a folder, no permission); -4 for unusable delimiters.
// The delimiters are texts of one character (an empty string delimiter:
// no quoting); the maximum record length is the usual longest record, and
// longer records are still read whole.
int16_t ZQDFROpen(const QString& path, int32_t maxRecordLength, const QString& fieldDelimiter,
                  const QString& stringDelimiter);
// 0: the next record is current. 1: no further record. -1: the file could
// not be read on (not its end); the records before stay good.
int16_t ZQDFRNext();
// The next field's bytes (Windows-1252), at most `length` of them followed
// by a zero byte, into `buffer` (grown to length + 1 when smaller). A field
// missing from the record, or no current record, gives just the zero byte.
// Status: 0, 1 when the field was cut, negative when there was no field.
int32_t ZQDFRGetText(QByteArray& buffer, int32_t length);
// The next field as a number; 0 for an empty field, and 0 with a negative
// status for a field that is missing or not a number.
int32_t ZQDFRGetNumber(double& value);
// Closes the file: 0, or -1 when the reading had failed.
int16_t ZQDFRClose();

namespace zq {
// The reader behind the routines above (its line number, its error text).
DelimitedReader& delimitedFile();
}  // namespace zq
