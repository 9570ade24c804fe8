#pragma once
// The rows of an SQL query, read when it is opened, walked like a
// table-type recordset. Read-only.

#include "runtime/core/value.h"
#include "runtime/db/catalog.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace zq {

namespace detail { struct DbImpl; }

class SqlRecordset {
public:
    SqlRecordset() = default;
    SqlRecordset(const std::shared_ptr<detail::DbImpl>& db, const QString& sql, const std::vector<Value>& params);

    void close();
    int fieldCount() const { return static_cast<int>(names_.size()); }
    QString fieldName(int i) const { return names_.value(i); }
    // Error 3265 for a column the query does not have.
    int fieldIndex(QAnyStringView field) const;
    long recordCount() const { return static_cast<long>(rows_); }

    bool eof() const { return pos_ >= rows_ || rows_ == 0; }
    bool bof() const { return pos_ == kBeforeFirst || rows_ == 0; }
    void moveFirst() { pos_ = 0; }
    void moveLast() { pos_ = rows_ == 0 ? 0 : rows_ - 1; }
    // Error 3021 past either end.
    void moveNext();
    void movePrevious();

    Value value(QAnyStringView field) const;
    Value value(int i) const;
    bool isNull(QAnyStringView field) const { return value(field).isNull(); }
    int16_t integer(QAnyStringView field) const;
    int32_t longValue(QAnyStringView field) const;
    Currency currency(QAnyStringView field) const;
    double doubleValue(QAnyStringView field) const;
    Date date(QAnyStringView field) const { return value(field).toDate(); }
    QString text(QAnyStringView field) const { return value(field).toText(); }

private:
    static constexpr size_t kBeforeFirst = static_cast<size_t>(-1);
    const Value& cell(int i) const;
    // Column without a field type (an expression) holding an integer.
    bool rawInteger(int i) const;

    QStringList names_;
    std::vector<std::optional<FieldType>> types_;
    // The rows' values one after the other, a row of fieldCount() values each
    // (one allocation for all of them rather than one for each row).
    std::vector<Value> cells_;
    size_t rows_ = 0;
    size_t pos_ = 0;
};

}  // namespace zq
