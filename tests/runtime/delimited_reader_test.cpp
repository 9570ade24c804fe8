/*
 * Tests for reading delimited text files. A DelimitedReader is opened on a path or on a
 * ByteSource, then next() moves record by record and each field getter takes the next field in
 * order. The tests cover quoting, line ends, blank lines, line and record counts, decoding (UTF-8
 * after a byte-order mark, Windows-1252 otherwise), numbers, and open and read failures. The
 * ZQDFR* routines and the zqdfapi_mod getters work on one shared open file, reached through
 * zq::delimitedFile(). Texts are cut to a width, numbers are rounded to the target type, fields
 * missing from short records reset the target, and overflow is raised as an error.
 */
#include "runtime/core/error.h"
#include "runtime/delimited/delimitedreader.h"
#include "runtime/delimited/zqdfapi.h"
#include "runtime/delimited/zqdffuncs.h"
#include "tests/support/errors.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <memory>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using zq::DelimitedFormat;
using zq::DelimitedReader;
using zqtest::TempFolder;

namespace {

// The QFile closes when it goes out of scope, so the bytes are on disk before the path is
// returned. Calls that reuse the default name overwrite the earlier file.
QString writeFile(const TempFolder& dir, const QByteArray& bytes, const QString& name = QStringLiteral("f.txt")) {
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

using Records = std::vector<QStringList>;

// Every field of every record, as text.
Records readAll(DelimitedReader& r) {
    // Stops at anything other than Record, End or ReadFailed alike. Every field must come back as
    // FieldOk.
    Records out;
    while (r.next() == DelimitedReader::Record) {
        QStringList fields;
        while (r.hasField()) {
            QString t;
            EXPECT_EQ(r.text(t), DelimitedReader::FieldOk);
            fields << t;
        }
        out.push_back(fields);
    }
    return out;
}

// Bytes handed out in small pieces, then a read failure.
class FailingSource : public zq::ByteSource {
public:
    // Serves at most 7 bytes per read so records cross read boundaries. Once the bytes run out it
    // returns -1, a failure, where OneByte returns 0 for the end. Example: "a,1\nb,2\nc," is 10
    // bytes, served as 7 then 3, then -1 arrives with "c," still unterminated.
    explicit FailingSource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    int64_t read(char* into, int64_t size) override {
        if (pos_ >= bytes_.size()) return -1;
        int64_t n = std::min<int64_t>({size, 7, bytes_.size() - pos_});
        memcpy(into, bytes_.constData() + pos_, size_t(n));
        pos_ += n;
        return n;
    }
    QString errorText() const override { return QStringLiteral("Input/output error"); }

private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

}  // namespace

TEST(DelimitedReader, SplitsRecordsAndFields) {
    struct Case {
        const char* name;
        QByteArray bytes;
        DelimitedFormat format;
        Records expected;
    };
    // The third value is an advisory maximum record length. LongRecordsAreReadWhole shows the
    // reader does not cut at it.
    const DelimitedFormat comma{',', '"', 200}, semi{';', '"', 200};
    const Case cases[] = {
        {"quoted delimiters and doubled quotes", "\"a,b\",\"say \"\"hi\"\"\",3\n", comma,
         {{"a,b", "say \"hi\"", "3"}}},
        {"empty fields", "1,,\"\",4,\n", comma, {{"1", "", "", "4", ""}}},
        {"CR LF, LF and no last line end", "a,1\r\nb,2\nc,3", comma, {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"blank lines are passed over", "\n\r\na\n   \n\t\r\nb\n\n", comma, {{"a"}, {"b"}}},
        {"semicolons, commas as text", "X;\"uno, dos\";1.5\r\n", semi, {{"X", "uno, dos", "1.5"}}},
        {"blanks before a quote; text after it", " \"ab\"cd,\"x\"\n", comma, {{"abcd", "x"}}},
        {"a doubled quote then text after the closing one", "\"a\"\"b\"c,d\n", comma, {{"a\"bc", "d"}}},
        {"an unclosed quote runs to the line end", "\"abc,def\n1,2\n", comma, {{"abc,def"}, {"1", "2"}}},
        {"quotes inside an unquoted field stay", "ab\"c,d\n", comma, {{"ab\"c", "d"}}},
        {"no string delimiter", "\"a\",b\n", {',', 0, 10}, {{"\"a\"", "b"}}},
        {"no records at all", "", comma, {}},
        {"CR alone ends a line", "a,1\rb,2\r\r \rc,3\r", comma, {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"CR alone, then CR LF, then LF", "a\rb\r\nc\nd", comma, {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"a UTF-8 byte-order mark: passed over, the texts UTF-8", "\xEF\xBB\xBF" "MU\xC3\x91OZ,1\r\n\xC3\xA9,2\n", comma,
         {{"MU\u00D1OZ", "1"}, {"\u00E9", "2"}}},
        {"a byte-order mark alone", "\xEF\xBB\xBF", comma, {}},
        {"a byte-order mark's bytes later on are Windows-1252", "a\n\xEF\xBB\xBF" "b\n", comma, {{"a"}, {"\u00EF\u00BB\u00BF" "b"}}},
    };
    // Each case gets a fresh folder and reader. After the last record, next() must still answer
    // End with failed() false.
    for (const auto& c : cases) {
        TempFolder dir;
        DelimitedReader r;
        ASSERT_EQ(r.open(writeFile(dir, c.bytes), c.format), DelimitedReader::Opened) << c.name;
        EXPECT_EQ(readAll(r), c.expected) << c.name;
        EXPECT_FALSE(r.failed()) << c.name;
        EXPECT_EQ(r.next(), DelimitedReader::End) << c.name;
    }
}

// Line ends and the byte-order mark read the same when the bytes come one
// at a time (a CR the last byte read so far, an LF still to come).
TEST(DelimitedReader, LineEndsSplitAcrossReads) {
    class OneByte : public zq::ByteSource {
    public:
        explicit OneByte(QByteArray bytes) : bytes_(std::move(bytes)) {}
        // One byte per call, so a CR is the last byte seen before its LF arrives.
        int64_t read(char* into, int64_t) override {
            if (pos_ >= bytes_.size()) return 0;
            *into = bytes_[pos_++];
            return 1;
        }
        QString errorText() const override { return {}; }

    private:
        QByteArray bytes_;
        qsizetype pos_ = 0;
    };
    DelimitedReader r;
    ASSERT_EQ(r.open(std::make_unique<OneByte>("\xEF\xBB\xBF" "a,1\r\nb\rc\r\n\r\nd\r"), {',', '"'}), DelimitedReader::Opened);
    EXPECT_EQ(readAll(r), (Records{{"a", "1"}, {"b"}, {"c"}, {"d"}}));
    // Lines counted: "a,1\r\n" is 1, "b\r" 2, "c\r\n" 3, the blank "\r\n" 4 and "d\r" 5. CR LF
    // counts once, and blank lines count though they give no record.
    EXPECT_EQ(r.lineNumber(), 5);
    EXPECT_FALSE(r.failed());
}

TEST(DelimitedReader, DecodesWindows1252AndCountsLines) {
    TempFolder dir;
    DelimitedReader r;
    // Open returns 0 on success. The field delimiter is a comma, so the later ';' stays inside the
    // text.
    ASSERT_EQ(r.open(writeFile(dir, "\n\"MU\xD1" "OZ\",\"Jos\xE9 Mar\xED" "a\"\r\n\r\n\x80 10;x\n"), {',', '"'}), 0);
    ASSERT_EQ(r.next(), DelimitedReader::Record);
    EXPECT_EQ(r.lineNumber(), 2);
    QString a, b;
    r.text(a);
    r.text(b);
    EXPECT_EQ(a, QStringLiteral("MUÑOZ"));
    EXPECT_EQ(b, QStringLiteral("José María"));
    ASSERT_EQ(r.next(), DelimitedReader::Record);
    EXPECT_EQ(r.lineNumber(), 4);
    EXPECT_EQ(r.recordCount(), 2);
    r.text(a);
    EXPECT_EQ(a, QStringLiteral("€ 10;x"));
}

TEST(DelimitedReader, LongRecordsAreReadWhole) {
    // Lines far beyond the advisory maximum and beyond the read buffer, and
    // many short lines crossing buffer boundaries.
    TempFolder dir;
    // 3 << 20 is 3 MiB of 'x' in one quoted field, far past the advisory maximum of 25 set below.
    QByteArray big(3 << 20, 'x');
    QByteArray bytes = "1,\"" + big + "\",2\n";
    const int lines = 150000;
    for (int i = 0; i < lines; ++i) bytes += QByteArray::number(i) + ",\"r\xE1pido\"\r\n";
    bytes += "last";
    DelimitedReader r;
    ASSERT_EQ(r.open(writeFile(dir, bytes), {',', '"', 25}), 0);
    ASSERT_EQ(r.next(), DelimitedReader::Record);
    double n = 0;
    QString text;
    r.number(n);
    EXPECT_EQ(n, 1);
    r.text(text);
    EXPECT_EQ(text.size(), big.size());
    r.number(n);
    EXPECT_EQ(n, 2);
    double sum = 0;
    int count = 0;
    // The unterminated "last" is still delivered as a record. record() gives its raw text, which
    // ends the loop.
    while (r.next() == DelimitedReader::Record && r.record() != "last") {
        r.number(n);
        r.text(text);
        sum += n;
        ++count;
        if (text != QStringLiteral("rápido")) ADD_FAILURE() << "record " << count << ": " << text.toStdString();
    }
    EXPECT_EQ(count, lines);
    // The first fields are 0 to 149999, summing to 150000 × 149999 / 2. That is exact in a double.
    EXPECT_EQ(sum, double(lines) * (lines - 1) / 2);
    EXPECT_EQ(r.next(), DelimitedReader::End);
}

TEST(DelimitedReader, NumbersAndBadNumbers) {
    struct Case {
        const char* field;
        double value;
        int status;
    };
    // Commas pass as thousands separators in "1,234.5" and "-12,345,678", but "3,5" is refused.
    // Blanks and quotes around the number are dropped, and empty or blank fields read 0. A refused
    // field also sets the value to 0, not leaving the -99.
    const Case cases[] = {
        {"12.5", 12.5, 0},          {" -3 ", -3, 0},           {"\"42\"", 42, 0},       {"+7", 7, 0},
        {".5", 0.5, 0},             {"1e3", 1000, 0},          {"", 0, 0},              {"  ", 0, 0},
        {"1,234.5", 1234.5, 0},     {"-12,345,678", -12345678, 0},
        {"3,5", 0, DelimitedReader::NotANumber},  {"12a", 0, DelimitedReader::NotANumber},
        {"abc", 0, DelimitedReader::NotANumber},  {"inf", 0, DelimitedReader::NotANumber},
        {"-", 0, DelimitedReader::NotANumber},    {"1e999", 0, DelimitedReader::NotANumber},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        DelimitedReader r;
        // ';' separates fields, so commas stay in the field. The trailing 9 proves the reader
        // moves past a field even when it was refused.
        ASSERT_EQ(r.open(writeFile(dir, QByteArray(c.field) + ";9\n"), {';', '"'}), 0);
        ASSERT_EQ(r.next(), 0);
        double v = -99;
        EXPECT_EQ(r.number(v), c.status) << c.field;
        EXPECT_EQ(v, c.value) << c.field;
        EXPECT_EQ(r.number(v), 0) << "the next field follows: " << c.field;
        EXPECT_EQ(v, 9);
    }
}

TEST(DelimitedReader, OpenFailures) {
    TempFolder dir;
    DelimitedReader r;
    // A missing file and an empty path both give NotFound with an error text. A folder gives
    // another negative code, so a caller can tell missing from unreadable.
    EXPECT_EQ(r.open(dir.file("missing.txt")), DelimitedReader::NotFound);
    EXPECT_FALSE(r.errorText().isEmpty());
    EXPECT_EQ(r.open(QString()), DelimitedReader::NotFound);
    int folder = r.open(dir.path());
    EXPECT_LT(folder, 0);
    EXPECT_NE(folder, DelimitedReader::NotFound);
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(r.next(), DelimitedReader::End) << "nothing open: no record";

    QString path = writeFile(dir, "a\n");
    // Refused formats: the string delimiter equal to the field delimiter, or a line end used as
    // the field delimiter.
    EXPECT_EQ(r.open(path, {',', ','}), DelimitedReader::BadFormat);
    EXPECT_EQ(r.open(path, {'\n', '"'}), DelimitedReader::BadFormat);
}

TEST(DelimitedReader, UnreadableFileIsNotAMissingOne) {
    TempFolder dir;
    DelimitedReader r;
    QString path = writeFile(dir, "a\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // chmod 0 stops only unprivileged users, so the test is skipped when the file is still
    // readable.
    if (::access(QFile::encodeName(path).constData(), R_OK) == 0) GTEST_SKIP() << "running with rights to read anything";
    int unreadable = r.open(path);
    EXPECT_LT(unreadable, 0);
    EXPECT_NE(unreadable, DelimitedReader::NotFound);
}

TEST(DelimitedReader, ReadFailureIsNotTheEndOfTheFile) {
    DelimitedReader r;
    ASSERT_EQ(r.open(std::make_unique<FailingSource>("a,1\nb,2\nc,"), {',', '"'}), 0);
    // The -1 comes while "c," is unterminated, so that partial record is dropped rather than
    // delivered.
    EXPECT_EQ(readAll(r), (Records{{"a", "1"}, {"b", "2"}})) << "the broken last record is not delivered";
    EXPECT_TRUE(r.failed());
    // The failure sticks, and errorText carries the source's own text.
    EXPECT_EQ(r.next(), DelimitedReader::ReadFailed) << "and stays failed";
    EXPECT_TRUE(r.errorText().contains(QStringLiteral("Input/output error")));
}

// The importers' routines: one file at a time, fields through the wrappers.
TEST(DelimitedFile, ImporterSequenceWithShortRecords) {
    TempFolder dir;
    // Three records; the second has only one field.
    QString path = writeFile(dir, "5,\"ABCDEFGHIJKL\",2.5,12.34567\n7\n\"\",\"x\",3.5,-1\n");
    // Arguments: path, maximum record length, field delimiter and string delimiter as strings.
    // Returns 0 on success.
    ASSERT_EQ(ZQDFROpen(path, 200, QStringLiteral(","), QStringLiteral("\"")), 0);

    int16_t code = 0, half = 0;
    int32_t whole = 0;
    zq::Currency amount;
    QString text;
    ASSERT_EQ(ZQDFRNext(), 0);
    EXPECT_EQ(zqdfapi_mod::GetNumber(code), 0);
    // Width 10 cuts the 12-letter text, and the return of 1 reports the cut.
    EXPECT_EQ(zqdfapi_mod::GetText(text, 10), 1) << "cut to 10";
    EXPECT_EQ(text, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(zqdfapi_mod::GetNumber(half), 0);
    EXPECT_EQ(zqdfapi_mod::GetNumber(amount), 0);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(half, 2) << "2.5 rounds to the even 2";
    // Raw units here are 1/10000: 12.34567 × 10000 = 123456.7, rounded to raw 123457.
    EXPECT_EQ(amount, zq::Currency::fromRaw(123457));

    // A short record: the missing fields are empty or 0, never the values of
    // the record before, and their status says so.
    ASSERT_EQ(ZQDFRNext(), 0);
    EXPECT_EQ(zqdfapi_mod::GetNumber(whole), 0);
    EXPECT_EQ(whole, 7);
    // Each missing field returns a negative status and resets its target to empty or 0.
    EXPECT_LT(zqdfapi_mod::GetText(text, 10), 0);
    EXPECT_EQ(text, QString());
    EXPECT_LT(zqdfapi_mod::GetNumber(half), 0);
    EXPECT_EQ(half, 0);
    EXPECT_LT(zqdfapi_mod::GetNumber(amount), 0);
    EXPECT_EQ(amount, zq::Currency());

    ASSERT_EQ(ZQDFRNext(), 0);
    EXPECT_EQ(zqdfapi_mod::GetText(text, 10), 0);
    EXPECT_EQ(text, QString()) << "an empty field in length 10";
    EXPECT_EQ(zqdfapi_mod::GetText(text, 10), 0);
    EXPECT_EQ(text, QStringLiteral("x")) << "no trailing blanks";
    EXPECT_EQ(zqdfapi_mod::GetNumber(half), 0);
    EXPECT_EQ(half, 4) << "3.5 rounds to the even 4";
    double d = 0;
    EXPECT_EQ(zqdfapi_mod::GetNumber(d), 0);
    EXPECT_EQ(d, -1);

    // Past the last record ZQDFRNext keeps returning non-zero. A getter after ZQDFRClose is
    // negative.
    EXPECT_NE(ZQDFRNext(), 0);
    EXPECT_NE(ZQDFRNext(), 0);
    EXPECT_EQ(ZQDFRClose(), 0);
    EXPECT_LT(zqdfapi_mod::GetText(text, 5), 0) << "nothing open";
}

// A file with a UTF-8 byte-order mark: texts cut to their width in characters.
TEST(DelimitedFile, Utf8TextsThroughTheWrappers) {
    TempFolder dir;
    // A lone CR ends this record. After the byte-order mark, widths count characters, not UTF-8
    // bytes.
    ASSERT_EQ(ZQDFROpen(writeFile(dir, "\xEF\xBB\xBF" "\"\xC3\x91" "AND\xC3\x9A\",12\r"), 200, ",", "\""), 0);
    ASSERT_EQ(ZQDFRNext(), 0);
    QString text;
    EXPECT_EQ(zqdfapi_mod::GetText(text, 5), 0);
    EXPECT_EQ(text, QStringLiteral("ÑANDÚ"));
    double n = 0;
    EXPECT_EQ(zqdfapi_mod::GetNumber(n), 0);
    EXPECT_EQ(n, 12);
    ZQDFRClose();
    // Reuses the default name, overwriting the first file, which is already closed.
    ASSERT_EQ(ZQDFROpen(writeFile(dir, "\xEF\xBB\xBF" "\xC3\x91" "AND\xC3\x9A\n"), 200, ",", "\""), 0);
    ASSERT_EQ(ZQDFRNext(), 0);
    EXPECT_EQ(zqdfapi_mod::GetText(text, 2), 1) << "cut";
    EXPECT_EQ(text, QStringLiteral("ÑA"));
    ZQDFRClose();
}

TEST(DelimitedFile, OverflowRaisesErrorSixAndKeepsTheVariable) {
    TempFolder dir;
    ASSERT_EQ(ZQDFROpen(writeFile(dir, "40000,-32768.5,2147483648\n"), 200, ",", "\""), 0);
    ASSERT_EQ(ZQDFRNext(), 0);
    int16_t small = 3;
    // 40000 does not fit int16_t. The error is raised and the variable keeps 3, yet the next call
    // reads the following field.
    EXPECT_EQ(zqtest::errorOf([&] { zqdfapi_mod::GetNumber(small); }), zq::err::Overflow);
    EXPECT_EQ(small, 3);
    EXPECT_EQ(zqdfapi_mod::GetNumber(small), 0);
    EXPECT_EQ(small, -32768) << "-32768.5 rounds to the even -32768";
    int32_t big = 0;
    // 2147483648 is one past the int32_t maximum.
    EXPECT_EQ(zqtest::errorOf([&] { zqdfapi_mod::GetNumber(big); }), zq::err::Overflow);
    ZQDFRClose();
}

TEST(DelimitedFile, OpenResultsAndOneFileAtATime) {
    TempFolder dir;
    // -2 for a missing file. A folder gives another negative code.
    EXPECT_EQ(ZQDFROpen(dir.file("none.txt"), 200, ",", "\""), -2);
    int16_t folder = ZQDFROpen(dir.path(), 200, ",", "\"");
    EXPECT_LT(folder, 0);
    EXPECT_NE(folder, -2);
    QString a = writeFile(dir, "a1\na2\n", "a.txt"), b = writeFile(dir, "b1\n", "b.txt");
    // An empty field delimiter is refused; an empty string delimiter is allowed.
    EXPECT_LT(ZQDFROpen(a, 200, "", "\""), 0) << "no field delimiter";
    EXPECT_EQ(ZQDFROpen(a, 200, ";", ""), 0) << "no string delimiter";

    // An import that stopped without closing does not stop the next one.
    ASSERT_EQ(ZQDFRNext(), 0);
    // Opening b while a is open with a record read replaces a.
    ASSERT_EQ(ZQDFROpen(b, 200, ",", "\""), 0);
    QString t;
    ASSERT_EQ(ZQDFRNext(), 0);
    zqdfapi_mod::GetText(t, 10);
    EXPECT_EQ(t, QStringLiteral("b1"));
    EXPECT_NE(ZQDFRNext(), 0);
    ZQDFRClose();

    // A read failure: non-zero from ZQDFRNext, but not the end of the file.
    zq::delimitedFile().open(std::make_unique<FailingSource>("x\ny"), {',', '"'});
    EXPECT_EQ(ZQDFRNext(), 0);
    // "y" is unterminated when the source fails, so the second call is negative. ZQDFRClose then
    // reports the failure as -1.
    EXPECT_LT(ZQDFRNext(), 0);
    EXPECT_EQ(ZQDFRClose(), -1);
}
