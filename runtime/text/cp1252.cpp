/*
 * Converts between Windows-1252 bytes and Qt text one unit per byte; the 32 entries of kHigh are
 * the only bytes whose code point differs from their own value.
 */
#include "runtime/text/cp1252.h"

namespace zq::cp1252 {

namespace {
// 0x80 .. 0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};
}  // namespace

char16_t toUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte);
}

int fromUnicode(char16_t ch) {
    // 'A' returns 0x41 here at once. 0x81 falls through to the loop and is found at index 1, so it
    // gives 0x81 again.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch) return 0x80 + i;
    return -1;
}

void decode(std::string_view bytes, QString& into) {
    // One character per byte, so the text's size equals the byte count.
    into.resize(qsizetype(bytes.size()));
    QChar* d = into.data();
    for (size_t i = 0; i < bytes.size(); ++i) d[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
}

QString decode(std::string_view bytes) {
    QString out;
    decode(bytes, out);
    return out;
}

QByteArray encode(QStringView text, bool* lossless) {
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        int b = fromUnicode(text[i].unicode());
        if (b < 0) {
            b = '?';
            all = false;
            // One mark for a character outside the basic plane, not two.
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        }
        out.append(static_cast<char>(b));
    }
    if (lossless) *lossless = all;
    return out;
}

}  // namespace zq::cp1252
