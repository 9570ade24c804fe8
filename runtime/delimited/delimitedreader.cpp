/*
 * Reads delimited text records from a ByteSource through one growing buffer and hands out their
 * fields one by one. open() checks the delimiters and takes the source. next() fills the buffer
 * through fill() until it finds a line end, passes over blank lines and points rec_ at the record
 * inside buf_. The field getters all go through rawField(), which moves cursor_ along that record.
 * Because fill() moves and can resize the buffer, a record's bytes and the views given out stay
 * valid only until the next call to next(). close() resets every field, so the reader can be
 * opened again.
 */
#include "runtime/delimited/delimitedreader.h"

#include "runtime/text/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <charconv>
#include <cstring>

namespace zq {

ByteSource::~ByteSource() = default;

namespace {

// The first buffer size is 1 MiB. A line that does not fit makes fill() double it, up to
// MaxRecordBytes.
constexpr size_t kChunk = 1 << 20;

class FileSource : public ByteSource {
public:
    explicit FileSource(const QString& path) : file_(path) {}
    // Unbuffered, since the reader keeps its own buffer of the bytes read.
    bool open() { return file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    int64_t read(char* into, int64_t size) override { return file_.read(into, size); }
    QString errorText() const override { return file_.errorString(); }

private:
    QFile file_;
};

// Only space and tab count as blank; a line of nothing else is passed over.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// "1,234,567.5" -> "1234567.5" when every comma stands between groups of
// three digits of the whole part; false otherwise.
bool dropThousands(std::string_view s, std::string& out) {
    out.clear();
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) out += s[i++];
    size_t digits = 0;
    bool grouped = false;
    for (; i < s.size() && s[i] != '.' && s[i] != 'e' && s[i] != 'E'; ++i) {
        char c = s[i];
        if (c == ',') {
            // A comma needs at least one digit before it: at most 3 for the first group and
            // exactly 3 between two commas.
            if (digits == 0 || (grouped && digits != 3) || (!grouped && digits > 3)) return false;
            grouped = true;
            digits = 0;
        } else {
            out += c;
            ++digits;
        }
    }
    if (grouped && digits != 3) return false;
    out.append(s.substr(i));
    return true;
}

bool parseNumber(std::string_view s, double& out) {
    // std::from_chars takes no leading '+', so it is dropped here first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // from_chars also takes "inf" and "nan", which no file means as numbers.
    size_t first = !s.empty() && s.front() == '-' ? 1 : 0;
    // After an optional '-', the text must start with a digit or '.'. This also rejects a leading
    // blank, which from_chars would not skip either.
    if (first >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[first])) || s[first] == '.')) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    // Every byte must be consumed ("12abc" fails). A value outside the range of double reports
    // result_out_of_range and fails too.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

DelimitedReader::DelimitedReader() = default;
DelimitedReader::~DelimitedReader() = default;

int DelimitedReader::open(const QString& path, const DelimitedFormat& format) {
    close();
    QFileInfo info(path);
    // Existence is checked before opening so that a missing file gives NotFound and a folder gives
    // OpenFailed, rather than one QFile error for both.
    if (path.isEmpty() || !info.exists()) {
        error_ = QStringLiteral("No existe el archivo %1").arg(path);
        return NotFound;
    }
    if (info.isDir()) {
        error_ = QStringLiteral("%1 es una carpeta").arg(path);
        return OpenFailed;
    }
    auto file = std::make_unique<FileSource>(path);
    if (!file->open()) {
        error_ = file->errorText();
        return info.exists() ? OpenFailed : NotFound;
    }
    return open(std::move(file), format);
}

// close() comes first, so a rejected format leaves no earlier file open. The field delimiter must
// be a byte other than 0, a line end or the string delimiter. The string delimiter may be 0,
// meaning no quoting, but not a line end.
int DelimitedReader::open(std::unique_ptr<ByteSource> source, const DelimitedFormat& format) {
    close();
    const char f = format.fieldDelimiter, s = format.stringDelimiter;
    if (f == 0 || f == '\n' || f == '\r' || f == s || s == '\n' || s == '\r') {
        error_ = QStringLiteral("Delimitadores no válidos");
        return BadFormat;
    }
    source_ = std::move(source);
    format_ = format;
    buf_.resize(kChunk);
    return Opened;
}

void DelimitedReader::close() {
    source_.reset();
    buf_.clear();
    // Frees the buffer, which may have grown up to MaxRecordBytes, instead of keeping it for the
    // next file.
    buf_.shrink_to_fit();
    scratch_.clear();
    pos_ = end_ = scanned_ = 0;
    eof_ = failed_ = false;
    bomChecked_ = utf8_ = false;
    error_.clear();
    line_ = records_ = 0;
    hasRecord_ = more_ = false;
    rec_ = nullptr;
    recLen_ = cursor_ = 0;
}

// Moves the unread bytes to the front and reads more after them; false on
// a read failure or a record that outgrows MaxRecordBytes.
bool DelimitedReader::fill() {
    // Moves the unread tail to the front. This moves the bytes of the previous record, so fill()
    // is only called from next() after hasRecord_ has been cleared.
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == buf_.size()) {
        // A full buffer means the current line alone fills it. It doubles (1, 2, 4, 8, 16 MiB),
        // and a line that fills 16 MiB is an error.
        if (buf_.size() >= size_t(MaxRecordBytes)) {
            error_ = QStringLiteral("La línea %1 supera los %2 bytes: el archivo no es de texto delimitado")
                         .arg(line_ + 1)
                         .arg(MaxRecordBytes);
            return false;
        }
        buf_.resize(std::min(buf_.size() * 2, size_t(MaxRecordBytes)));
    }
    // Reads into whatever space is left after the bytes held. A return of 0 marks the end and
    // leaves end_ as it was.
    int64_t n = source_->read(buf_.data() + end_, int64_t(buf_.size() - end_));
    if (n < 0) {
        error_ = QStringLiteral("Error de lectura después de la línea %1: %2").arg(line_).arg(source_->errorText());
        return false;
    }
    if (n == 0) eof_ = true;
    end_ += size_t(n);
    return true;
}

int DelimitedReader::next() {
    // Cleared first, so that after End or ReadFailed every getter returns NoRecord instead of a
    // field of the previous record.
    hasRecord_ = more_ = false;
    if (!source_) return End;
    // failed_ stays set until close() or open(), so every later call returns ReadFailed again
    // without reading.
    if (failed_) return ReadFailed;
    for (;;) {
        if (!bomChecked_) {
            // A UTF-8 byte-order mark before the first record: passed over,
            // and the texts decoded as UTF-8.
            if (end_ - pos_ < 3 && !eof_) {
                if (!fill()) {
                    failed_ = true;
                    return ReadFailed;
                }
                continue;
            }
            if (end_ - pos_ >= 3 && std::memcmp(buf_.data() + pos_, "\xEF\xBB\xBF", 3) == 0) {
                pos_ += 3;
                utf8_ = true;
            }
            bomChecked_ = true;
        }
        const char* base = buf_.data();
        // The line ends at LF, at CR LF, or at a CR alone (a file of CR-only
        // line ends).
        const char* nl = base + pos_ + scanned_;
        const char* const last = base + end_;
        while (nl < last && *nl != '\n' && *nl != '\r') ++nl;
        if (nl == last) {
            nl = nullptr;
        } else if (*nl == '\r') {
            // A CR that is the last byte read: whether the line ended in CR LF or in a lone CR
            // depends on the next byte. scanned_ stops at the CR, so the search finds it again
            // after the fill.
            if (nl + 1 == last && !eof_) {
                // Whether an LF follows is in the bytes not yet read.
                scanned_ = size_t(nl - base) - pos_;
                if (!fill()) {
                    failed_ = true;
                    return ReadFailed;
                }
                continue;
            }
            // For "a\r\nb", nl moves from the CR at 1 to the LF at 2, so pos_ becomes 3 and the CR
            // at 1 is dropped at the trim below, leaving the record "a". A lone CR followed by
            // another byte ends the record at the CR itself.
            if (nl + 1 < last && nl[1] == '\n') ++nl;  // CR LF: the CR goes below
            else if (nl + 1 == last) nl = nullptr;       // a CR that ends the file
        }
        size_t start = pos_, stop;
        if (nl) {
            stop = size_t(static_cast<const char*>(nl) - base);
            pos_ = stop + 1;
        } else if (eof_) {
            // A last line without a line end is still returned as a record. End comes only when
            // nothing is left.
            if (pos_ == end_) return End;
            stop = end_;
            pos_ = end_;
        } else {
            // No line end in the bytes read so far: everything after pos_ is marked as scanned and
            // more is read.
            scanned_ = end_ - pos_;
            if (!fill()) {
                failed_ = true;
                return ReadFailed;
            }
            continue;
        }
        scanned_ = 0;
        ++line_;
        // Drops the CR of a CR LF, and also the CR that ends the file.
        if (stop > start && base[stop - 1] == '\r') --stop;
        size_t i = start;
        while (i < stop && isBlank(base[i])) ++i;
        // line_ also counts blank lines, so lineNumber() stays the file's line, while records_
        // counts only the records returned.
        if (i == stop) continue;  // a blank line
        // rec_ points into buf_, so record() and the unquoted fields stay valid only until the
        // next call to next().
        rec_ = base + start;
        recLen_ = stop - start;
        cursor_ = 0;
        hasRecord_ = more_ = true;
        ++records_;
        return Record;
    }
}

// The field runs to the next field delimiter, and cursor_ goes past it. For "a," the first call
// gives "a" and leaves cursor_ at recLen_ with more_ still set, so a second call gives an empty
// field and clears more_. A trailing delimiter therefore adds an empty last field.
void DelimitedReader::takeUnquoted(std::string_view& bytes) {
    const char* p = rec_ + cursor_;
    size_t left = recLen_ - cursor_;
    const void* d = std::memchr(p, format_.fieldDelimiter, left);
    if (d) {
        size_t len = size_t(static_cast<const char*>(d) - p);
        bytes = std::string_view(p, len);
        cursor_ += len + 1;
    } else {
        bytes = std::string_view(p, left);
        cursor_ = recLen_;
        more_ = false;
    }
}

// A field whose first non-blank character is the string delimiter: its text
// runs to the closing delimiter (a doubled one is kept as one); whatever
// follows up to the field delimiter is kept after it. An unclosed field
// runs to the end of the record.
void DelimitedReader::takeQuoted(std::string_view& bytes) {
    const char q = format_.stringDelimiter, f = format_.fieldDelimiter;
    size_t i = cursor_;
    while (isBlank(rec_[i])) ++i;
    ++i;  // the opening delimiter
    size_t segment = i;
    bool copied = false;
    scratch_.clear();
    for (;;) {
        const void* hit = std::memchr(rec_ + i, q, recLen_ - i);
        if (!hit) {  // unclosed
            i = recLen_;
            if (copied) scratch_.append(rec_ + segment, i - segment);
            bytes = copied ? std::string_view(scratch_) : std::string_view(rec_ + segment, i - segment);
            cursor_ = recLen_;
            more_ = false;
            return;
        }
        size_t at = size_t(static_cast<const char*>(hit) - rec_);
        if (at + 1 < recLen_ && rec_[at + 1] == q) {  // doubled: one delimiter of text
            scratch_.append(rec_ + segment, at + 1 - segment);
            copied = true;
            i = segment = at + 2;
            continue;
        }
        // closed at `at`
        size_t after = at + 1;
        const void* d = std::memchr(rec_ + after, f, recLen_ - after);
        size_t fieldEnd = d ? size_t(static_cast<const char*>(d) - rec_) : recLen_;
        // Without doubled delimiters or text after the closing one, the view points straight into
        // the record and nothing is copied. Otherwise it points into scratch_, which the next
        // quoted field overwrites.
        if (fieldEnd > after || copied) {
            if (!copied) scratch_.assign(rec_ + segment, at - segment);
            else scratch_.append(rec_ + segment, at - segment);
            scratch_.append(rec_ + after, fieldEnd - after);
            bytes = scratch_;
        } else {
            bytes = std::string_view(rec_ + segment, at - segment);
        }
        if (d) cursor_ = fieldEnd + 1;
        else {
            cursor_ = recLen_;
            more_ = false;
        }
        return;
    }
}

int DelimitedReader::rawField(std::string_view& bytes) {
    bytes = {};
    if (!hasRecord_) return NoRecord;
    if (!more_) return NoField;
    // Blanks before an opening string delimiter are allowed. An unquoted field keeps its blanks,
    // and number() trims them.
    if (format_.stringDelimiter) {
        size_t i = cursor_;
        while (i < recLen_ && isBlank(rec_[i])) ++i;
        if (i < recLen_ && rec_[i] == format_.stringDelimiter) {
            takeQuoted(bytes);
            return FieldOk;
        }
    }
    takeUnquoted(bytes);
    return FieldOk;
}

int DelimitedReader::text(QString& out, int maxChars) {
    std::string_view bytes;
    int status = rawField(bytes);
    // In a UTF-8 file, the cut counts the QString's UTF-16 units after decoding. A Windows-1252
    // field has one byte per character, so its bytes are cut before decoding.
    if (utf8_) {
        out = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (maxChars >= 0 && out.size() > maxChars) {
            out.truncate(maxChars);
            status = FieldCut;
        }
        return status;
    }
    if (maxChars >= 0 && bytes.size() > size_t(maxChars)) {
        bytes = bytes.substr(0, size_t(maxChars));
        status = FieldCut;
    }
    out = cp1252::decode(bytes);
    return status;
}

int DelimitedReader::number(double& out) {
    // Set to 0 before anything else, so NoField, NoRecord and NotANumber all leave 0.
    out = 0;
    std::string_view bytes;
    int status = rawField(bytes);
    if (status != FieldOk) return status;
    bytes = trimmed(bytes);
    if (bytes.empty()) return FieldOk;
    double v = 0;
    bool ok = parseNumber(bytes, v);
    // The thousands form is tried only when the plain parse fails and a comma is present. "1,234"
    // gives 1234; "1,5" is NotANumber.
    if (!ok && bytes.find(',') != std::string_view::npos) {
        std::string plain;
        ok = dropThousands(bytes, plain) && parseNumber(plain, v);
    }
    if (!ok) return NotANumber;
    out = v;
    return FieldOk;
}

int DelimitedReader::skip(int count) {
    std::string_view bytes;
    int status = FieldOk;
    // Stops at the first status other than FieldOk and returns it. A count of 0 or less takes
    // nothing and returns FieldOk.
    for (int i = 0; i < count && status == FieldOk; ++i) status = rawField(bytes);
    return status;
}

}  // namespace zq
