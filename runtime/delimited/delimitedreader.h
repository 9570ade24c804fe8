#pragma once
// Reader of delimited text files: one record per line (CR LF, LF or CR), the
// fields separated by one character, a field optionally enclosed in a
// string delimiter within which the field delimiter is plain text and a
// doubled string delimiter stands for one. Bytes are Windows-1252, or UTF-8
// in a file that starts with its byte-order mark (passed over). The file
// is streamed through a fixed buffer, so memory does not grow with the file;
// a line longer than the buffer grows it to that line (up to MaxRecordBytes).
//
//   zq::DelimitedReader r;
//   if (r.open(path, {',', '"'}) < 0) { ... r.errorText() ... }
//   while (r.next() == DelimitedReader::Record) {
//       QString code; double amount;
//       r.text(code, 10);
//       r.number(amount);
//   }
//   if (r.failed()) { ... the file could not be read to its end ... }
//
// Blank lines are passed over. Each field getter takes the next field of
// the current record; a getter called past the last field gets the empty
// text or 0 and the status NoField, never a value of another record.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

// Where the reader takes its bytes from (a file, or what a test supplies).
class ByteSource {
public:
    virtual ~ByteSource();
    // Up to `size` bytes into `into`: the count read, 0 at the end, -1 on failure.
    virtual int64_t read(char* into, int64_t size) = 0;
    virtual QString errorText() const = 0;
};

struct DelimitedFormat {
    char fieldDelimiter = ',';
    char stringDelimiter = '"';  // 0: no field is quoted
    int maxRecordLength = 0;     // the usual longest record; longer ones are still read whole
};

class DelimitedReader {
public:
    // open()
    static constexpr int Opened = 0;
    static constexpr int NotFound = -2;    // no such file
    static constexpr int OpenFailed = -3;  // a folder, no permission, not readable
    static constexpr int BadFormat = -4;   // unusable delimiters
    // next()
    static constexpr int Record = 0;
    static constexpr int End = 1;
    static constexpr int ReadFailed = -1;
    // field getters
    static constexpr int FieldOk = 0;
    static constexpr int FieldCut = 1;      // text longer than asked: cut
    static constexpr int NoField = -1;      // the record has no further field
    static constexpr int NotANumber = -2;   // the field is not a number (0 given)
    static constexpr int NoRecord = -3;     // no file open or no current record

    // A record longer than this is taken for a file that is not delimited text.
    static constexpr int64_t MaxRecordBytes = 16 << 20;

    DelimitedReader();
    ~DelimitedReader();
    DelimitedReader(const DelimitedReader&) = delete;
    DelimitedReader& operator=(const DelimitedReader&) = delete;

    // Opens a file (closing one still open); Opened or a negative result.
    int open(const QString& path, const DelimitedFormat& format = {});
    int open(std::unique_ptr<ByteSource> source, const DelimitedFormat& format = {});
    void close();
    bool isOpen() const { return source_ != nullptr; }

    // Makes the next record current: Record, End, or ReadFailed when the
    // file could not be read on (the records before stay good).
    int next();
    bool failed() const { return failed_; }
    // Why the last open or read failed.
    const QString& errorText() const { return error_; }
    // Line of the file (from 1) holding the current record; records read so far.
    int64_t lineNumber() const { return line_; }
    int64_t recordCount() const { return records_; }
    // The current record's bytes without its line end.
    std::string_view record() const { return hasRecord_ ? std::string_view(rec_, recLen_) : std::string_view(); }

    // The fields of the current record, each call taking the next one.
    bool hasField() const { return hasRecord_ && more_; }
    // The next field's bytes with its string delimiters removed and doubled
    // ones made single; valid until the next call.
    int rawField(std::string_view& bytes);
    // As text, decoded from Windows-1252 (UTF-8 in a file with its byte-order
    // mark), cut to maxChars characters (< 0: whole).
    int text(QString& out, int maxChars = -1);
    // The file started with a UTF-8 byte-order mark.
    bool isUtf8() const { return utf8_; }
    // As a number: blanks around it allowed, "." decimals, "," thousands
    // between groups of three digits, an exponent; an empty field is 0.
    int number(double& out);
    int skip(int count = 1);

private:
    bool fill();
    void takeUnquoted(std::string_view& bytes);
    void takeQuoted(std::string_view& bytes);

    std::unique_ptr<ByteSource> source_;
    DelimitedFormat format_;
    std::vector<char> buf_;
    size_t pos_ = 0;        // first byte not yet consumed
    size_t end_ = 0;        // end of the bytes read
    size_t scanned_ = 0;    // bytes after pos_ known to hold no line end
    bool eof_ = false;
    bool failed_ = false;
    bool bomChecked_ = false;
    bool utf8_ = false;
    QString error_;
    int64_t line_ = 0;
    int64_t records_ = 0;

    bool hasRecord_ = false;
    const char* rec_ = nullptr;
    size_t recLen_ = 0;
    size_t cursor_ = 0;     // start of the next field within the record
    bool more_ = false;     // another field remains
    std::string scratch_;   // a quoted field with doubled delimiters
};

}  // namespace zq
