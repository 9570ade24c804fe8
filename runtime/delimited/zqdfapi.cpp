/*
 * Wraps the importers' field getters around the shared delimited reader. GetText decodes a field
 * to a QString of at most `length` characters. Each GetNumber takes the field as a double through
 * ZQDFRGetNumber and converts it to the variable's type.
 */
#include "runtime/delimited/zqdfapi.h"

#include "runtime/core/value.h"
#include "runtime/delimited/zqdffuncs.h"
#include "runtime/text/cp1252.h"

#include <QByteArray>
#include <cstring>

namespace zqdfapi_mod {

int16_t GetText(QString& text, int32_t length) {
    if (length < 0) length = 0;
    zq::DelimitedReader& reader = zq::delimitedFile();
    // In a UTF-8 file the reader decodes and cuts by characters itself. Otherwise the raw bytes go
    // through ZQDFRGetText and are decoded from Windows-1252.
    if (reader.isUtf8()) return static_cast<int16_t>(reader.text(text, length));
    // One buffer for every call: the importers read millions of fields.
    static QByteArray buffer;
    // The buffer is sized to length + 1, so that ZQDFRGetText has room for `length` bytes and the
    // zero byte it writes after them.
    buffer.fill(' ', length + 1);
    int32_t status = ZQDFRGetText(buffer, length);
    // The text ends at the first zero byte, which is the one ZQDFRGetText writes after the field.
    const void* zero = std::memchr(buffer.constData(), '\0', size_t(buffer.size()));
    qsizetype size = zero ? static_cast<const char*>(zero) - buffer.constData() : buffer.size();
    zq::cp1252::decode(std::string_view(buffer.constData(), size_t(size)), text);
    return static_cast<int16_t>(status);
}

int32_t GetNumber(double& value) {
    double v = value;
    int32_t status = ZQDFRGetNumber(v);
    value = v;
    return status;
}

int32_t GetNumber(int16_t& value) {
    double v = value;
    int32_t status = ZQDFRGetNumber(v);
    // zq::Value converts the double to the narrower integer type.
    value = zq::Value(v).toInteger();
    return status;
}

int32_t GetNumber(int32_t& value) {
    double v = value;
    int32_t status = ZQDFRGetNumber(v);
    value = zq::Value(v).toLong();
    return status;
}

int32_t GetNumber(zq::Currency& value) {
    double v = value.toDouble();
    int32_t status = ZQDFRGetNumber(v);
    value = zq::Currency::fromDouble(v);
    return status;
}

}  // namespace zqdfapi_mod
