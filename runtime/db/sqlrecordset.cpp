/*
 * Runs a query once in the constructor and keeps every row in memory, so the cursor methods only
 * move pos_ over cells_. A column with a declared type is read as that field type; an expression
 * column keeps the value's storage class, an integer as a raw Currency, so value, doubleValue and
 * currency each choose how to read it. pos_ past the last row, rows_, is the end.
 */
#include "runtime/db/sqlrecordset.h"

#include "runtime/db/dbimpl.h"

namespace zq {

using detail::Stmt;

SqlRecordset::SqlRecordset(const std::shared_ptr<detail::DbImpl>& db, const QString& sql, const std::vector<Value>& params) {
    Stmt st = db->prepare(sql);
    int n = sqlite3_bind_parameter_count(st);
    // The query's parameters must match the values given one for one; they are bound from position
    // 1.
    if (n != static_cast<int>(params.size()))
        throw Error(err::InvalidArgument, QStringLiteral("La consulta espera %1 valores y recibió %2").arg(n).arg(params.size()));
    for (int i = 0; i < n; ++i) detail::bindParam(st, i + 1, params[static_cast<size_t>(i)]);
    int cols = sqlite3_column_count(st);
    for (int c = 0; c < cols; ++c) {
        names_ << QString::fromUtf8(sqlite3_column_name(st, c));
        // Only a column read straight from a table has a declared type; expressions give none.
        const char* decl = sqlite3_column_decltype(st, c);
        if (decl) types_.push_back(detail::fieldFromDeclared(names_.back(), QString::fromUtf8(decl)).type);
        else types_.push_back(std::nullopt);
    }
    while (st.step()) {
        // Each row appends exactly cols values, so rows lie one after another in cells_.
        for (int c = 0; c < cols; ++c) {
            if (types_[static_cast<size_t>(c)]) {
                cells_.push_back(detail::readTyped(st, c, *types_[static_cast<size_t>(c)]));
                continue;
            }
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: cells_.emplace_back(); break;
            // Kept whole; the readers below decide how to take it.
            case SQLITE_INTEGER: cells_.emplace_back(Currency::fromRaw(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: cells_.emplace_back(sqlite3_column_double(st, c)); break;
            // Text and blobs are read as Text.
            default: cells_.push_back(detail::readTyped(st, c, FieldType::Text)); break;
            }
        }
        ++rows_;
    }
}

void SqlRecordset::close() {
    cells_.clear();
    rows_ = 0;
    names_.clear();
    types_.clear();
    pos_ = 0;
}

int SqlRecordset::fieldIndex(QAnyStringView field) const {
    // The first column whose name matches without case wins, so a repeated name reaches only its
    // first column.
    for (int i = 0; i < names_.size(); ++i)
        if (QAnyStringView::compare(names_[i], field, Qt::CaseInsensitive) == 0) return i;
    throw Error(err::ItemNotFoundInCollection, QStringLiteral("La consulta no tiene el campo '%1'").arg(field.toString()));
}

void SqlRecordset::moveNext() {
    if (eof()) throw Error(err::NoCurrentRecord, QStringLiteral("No hay un registro activo"));
    pos_ = pos_ == kBeforeFirst ? 0 : pos_ + 1;
}

void SqlRecordset::movePrevious() {
    if (bof()) throw Error(err::NoCurrentRecord, QStringLiteral("No hay un registro activo"));
    // From past the end this goes back to the last row: with rows_ 3 and pos_ 3 it lands on row 2.
    pos_ = pos_ == 0 ? kBeforeFirst : (pos_ >= rows_ ? rows_ - 1 : pos_ - 1);
}

const Value& SqlRecordset::cell(int i) const {
    if (eof() || bof()) throw Error(err::NoCurrentRecord, QStringLiteral("No hay un registro activo"));
    if (i < 0 || i >= names_.size()) throw Error(err::ItemNotFoundInCollection, QStringLiteral("La consulta no tiene el campo %1").arg(i));
    // Row-major index: with 4 columns, row 2 column 1 is cell 2*4+1 = 9.
    return cells_[pos_ * static_cast<size_t>(names_.size()) + static_cast<size_t>(i)];
}

// True only for a typeless column holding what the integer case stored, a raw Currency.
bool SqlRecordset::rawInteger(int i) const {
    return !types_[static_cast<size_t>(i)] && cell(i).kind() == ValueKind::Currency;
}

Value SqlRecordset::value(int i) const {
    const Value& v = cell(i);
    // The stored integer comes back as a whole number, not as Currency units.
    if (rawInteger(i)) return Value(static_cast<long>(v.toCurrency().raw()));
    return v;
}
Value SqlRecordset::value(QAnyStringView field) const { return value(fieldIndex(field)); }

int16_t SqlRecordset::integer(QAnyStringView field) const { return value(field).toInteger(); }
int32_t SqlRecordset::longValue(QAnyStringView field) const { return value(field).toLong(); }
double SqlRecordset::doubleValue(QAnyStringView field) const {
    int i = fieldIndex(field);
    // The raw integer as is, not scaled as a Currency.
    if (rawInteger(i)) return static_cast<double>(cell(i).toCurrency().raw());
    return cell(i).toDouble();
}
Currency SqlRecordset::currency(QAnyStringView field) const {
    int i = fieldIndex(field);
    // No raw-integer check: an expression's integer comes back as a Currency whose raw units are
    // that integer.
    return cell(i).toCurrency();
}

}  // namespace zq
