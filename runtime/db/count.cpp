/*
 * Builds single SELECT statements that count or fetch rows by equality of fields. Every field name
 * is checked against the table's definition, and every value is bound as a parameter. countEach
 * puts count(*) and one filtered count for each condition into one scan; countEqual keeps only the
 * first of those counts. rowsEqual widens each condition so that a Null field matches its type's
 * empty value.
 */
#include "runtime/db/count.h"

#include "runtime/db/dbimpl.h"

namespace zq {

namespace {

// The quoted name of `field` in `def`; error 3265 when the table has none.
QString column(const TableDef& def, const QString& field) {
    const FieldDef* f = def.field(field);
    // The definition's own spelling is quoted, so a name the caller writes in other letter case
    // still reaches the column.
    if (!f) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(field, def.name));
    return detail::quoteIdent(f->name);
}

}  // namespace

std::vector<long> countEach(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal,
                            const std::vector<std::pair<QString, Value>>& each, TextMatch match) {
    const TableDef def = db.tableDef(table);  // error 3078 for a missing table
    std::vector<Value> params;
    QStringList counts{QStringLiteral("count(*)")};
    for (const auto& [field, value] : each) {
        const QString c = column(def, field);
        // A filtered count per condition: cheaper per row than a sum of
        // comparisons, and zero (not null) over no rows.
        if (match == TextMatch::Exact && value.kind() == ValueKind::Text)
            counts << QStringLiteral("count(*) FILTER (WHERE rtrim(") + c + QStringLiteral(", ' ') = ? COLLATE BINARY)");
        else
            counts << QStringLiteral("count(*) FILTER (WHERE ") + c + QStringLiteral(" = ?)");
        // The values for the counts are pushed first, because their placeholders come before the
        // WHERE clause in the statement text.
        params.push_back(value);
    }
    QStringList conditions;
    for (const auto& [field, value] : equal) {
        conditions << column(def, field) + QStringLiteral(" = ?");
        params.push_back(value);
    }
    QString sql = QStringLiteral("SELECT ") + counts.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  detail::quoteIdent(def.name);
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    SqlRecordset q = db.query(sql, params);
    // Slot 0 holds the total and slot i+1 holds the i-th pair of `each`. An aggregate without
    // GROUP BY yields one row, so the zeros remain only if no row comes back.
    std::vector<long> result(each.size() + 1, 0);
    if (!q.eof())
        for (size_t i = 0; i < result.size(); ++i) result[i] = static_cast<long>(q.value(static_cast<int>(i)).toLong());
    return result;
}

SqlRecordset rowsEqual(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal,
                       const QStringList& read) {
    const TableDef def = db.tableDef(table);  // error 3078 for a missing table
    QStringList columns;
    for (const QString& field : read) columns << column(def, field);
    std::vector<Value> params;
    QStringList conditions;
    for (const auto& [field, value] : equal) {
        const QString c = column(def, field);
        // column() above has already thrown for a missing field, so this pointer is not null.
        const FieldType type = def.field(field)->type;
        // The type's empty value also stands for a Null field.
        if (detail::compareField(value, detail::nullAsDefault(Value(), type), type) == 0)
            conditions << QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(c);
        else
            conditions << c + QStringLiteral(" = ?");
        params.push_back(value);
    }
    // With no fields to read, each matching row gives the constant 1, so the caller can still step
    // through and count the rows.
    QString sql = QStringLiteral("SELECT ") + (columns.isEmpty() ? QStringLiteral("1") : columns.join(QStringLiteral(", "))) +
                  QStringLiteral(" FROM ") + detail::quoteIdent(def.name);
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return db.query(sql, params);
}

long countEqual(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal) {
    // With an empty `each`, slot 0 is the plain count of the rows that hold `equal`.
    return countEach(db, table, equal, {}).front();
}

}  // namespace zq
