/*
 * Keeps one process-wide DelimitedReader and exposes it through the importers' C-style routines.
 * ZQDFROpen turns one-character delimiter texts into bytes before opening. ZQDFRNext steps through
 * the records. The two getters take the fields of the current record, and ZQDFRClose reports
 * whether the reading had failed.
 */
#include "runtime/delimited/zqdffuncs.h"

#include "runtime/text/cp1252.h"

#include <algorithm>
#include <cstring>

namespace zq {
DelimitedReader& delimitedFile() {
    // A function-local static built on first use. Every routine here and every zqdfapi_mod getter
    // share this one reader and its state.
    static DelimitedReader reader;
    return reader;
}
}  // namespace zq

namespace {
// The byte of a one-character delimiter text; -1 when it has none.
int delimiterByte(const QString& text) {
    if (text.isEmpty()) return 0;
    return zq::cp1252::fromUnicode(text[0].unicode());
}
}  // namespace

int16_t ZQDFROpen(const QString& path, int32_t maxRecordLength, const QString& fieldDelimiter,
                  const QString& stringDelimiter) {
    zq::DelimitedReader& r = zq::delimitedFile();
    // Closed before the delimiters are checked, so a rejected open also leaves no file open.
    // close() clears the error text, so BadFormat leaves errorText() empty.
    r.close();
    int f = delimiterByte(fieldDelimiter), s = delimiterByte(stringDelimiter);
    // An empty field delimiter gives 0 and is rejected here. An empty string delimiter gives 0,
    // meaning no quoting.
    if (f <= 0 || s < 0) return zq::DelimitedReader::BadFormat;
    zq::DelimitedFormat format{static_cast<char>(f), static_cast<char>(s), std::max(0, maxRecordLength)};
    return static_cast<int16_t>(r.open(path, format));
}

int16_t ZQDFRNext() { return static_cast<int16_t>(zq::delimitedFile().next()); }

int32_t ZQDFRGetText(QByteArray& buffer, int32_t length) {
    length = std::max(0, length);
    if (buffer.size() < length + 1) buffer.resize(length + 1);
    std::string_view bytes;
    int status = zq::delimitedFile().rawField(bytes);
    // Raw bytes are cut by byte count, even in a UTF-8 file, and the status becomes FieldCut.
    if (bytes.size() > size_t(length)) {
        bytes = bytes.substr(0, size_t(length));
        status = zq::DelimitedReader::FieldCut;
    }
    if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
    buffer[qsizetype(bytes.size())] = '\0';
    return status;
}

int32_t ZQDFRGetNumber(double& value) { return zq::delimitedFile().number(value); }

int16_t ZQDFRClose() {
    zq::DelimitedReader& r = zq::delimitedFile();
    // Read before close(), which clears failed_.
    int16_t result = r.failed() ? -1 : 0;
    r.close();
    return result;
}
