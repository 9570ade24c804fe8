#pragma once
// A field value: Null or one typed value. The typed readers turn Null into
// 0, the empty text or the empty date, as every reader of the database does.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <QString>
#include <cstdint>
#include <variant>

namespace zq {

enum class ValueKind { Null, Integer, Long, Currency, Double, Date, Text };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int16_t v) : v_(v) {}
    Value(int32_t v) : v_(v) {}
    Value(long v);  // Long when it fits, else Currency (error 6 when neither)
    Value(long long v) : Value(static_cast<long>(v)) {}
    Value(Currency v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(Date v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(QString&& v) : v_(std::move(v)) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const char16_t* v) : v_(QString::fromUtf16(v)) {}
    static Value null() { return Value(); }

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    bool isNumeric() const;

    // Conversions: Null gives 0, "", the empty date. Numbers convert among
    // themselves (error 6 when out of range, doubles rounding half to even);
    // a text converts to a number when it is a plain decimal number
    // ("." decimals), else error 13. A date converts to its serial number.
    int16_t toInteger() const;
    int32_t toLong() const;
    Currency toCurrency() const;
    double toDouble() const;
    Date toDate() const;
    QString toText() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

    const auto& variant() const { return v_; }

private:
    std::variant<std::monostate, int16_t, int32_t, Currency, double, Date, QString> v_;
};

}  // namespace zq
