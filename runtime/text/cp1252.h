#pragma once
// Windows-1252, the code page of the revenue office's files and of the
// declaration file. Bytes 0x00-0x7F and 0xA0-0xFF are the same code points;
// 0x80-0x9F carry the euro sign, typographic quotes, dashes and a few
// letters. The five bytes Windows leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) decode to the control characters of the same number, as Windows
// does, so that every byte survives a decode and encode.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string_view>

namespace zq::cp1252 {

QString decode(std::string_view bytes);
// The same into an existing text, reusing its memory.
void decode(std::string_view bytes, QString& into);
inline QString decode(const QByteArray& bytes) { return decode(std::string_view(bytes.constData(), size_t(bytes.size()))); }

// Characters without a Windows-1252 byte become '?'; `lossless`, when
// given, tells whether every character had one.
QByteArray encode(QStringView text, bool* lossless = nullptr);

// The code point of one byte, and the byte of one character (-1: none).
char16_t toUnicode(unsigned char byte);
int fromUnicode(char16_t ch);

}  // namespace zq::cp1252
