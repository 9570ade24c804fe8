#include "runtime/db/count.h"

#include "runtime/db/dbimpl.h"

namespace zq {

long countEqual(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal) {
    const TableDef def = db.tableDef(table);  // error 3078 for a missing table
    QStringList conditions;
    std::vector<Value> params;
    for (const auto& [field, value] : equal) {
        const FieldDef* f = def.field(field);
        if (!f)
            throw Error(err::ItemNotFoundInCollection,
                        QStringLiteral("No existe el campo '%1' en '%2'").arg(field, def.name));
        conditions << detail::quoteIdent(f->name) + QStringLiteral(" = ?");
        params.push_back(value);
    }
    QString sql = QStringLiteral("SELECT count(*) AS n FROM ") + detail::quoteIdent(def.name);
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    SqlRecordset q = db.query(sql, params);
    return q.eof() ? 0 : static_cast<long>(q.value(0).toLong());
}

}  // namespace zq
