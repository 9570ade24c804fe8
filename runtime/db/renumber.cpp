#include "runtime/db/renumber.h"

#include "runtime/db/dbimpl.h"

#include <QHash>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace zq {

namespace {

// The new number of each row, by rowid: a table indexed from the lowest
// rowid where the rowids are close together (a table filled afresh), a
// hash otherwise.
class Positions {
public:
    explicit Positions(const std::vector<int64_t>& inOrder) {
        if (inOrder.empty()) return;
        auto [lo, hi] = std::minmax_element(inOrder.begin(), inOrder.end());
        base_ = *lo;
        const uint64_t span = static_cast<uint64_t>(*hi - *lo) + 1;
        if (span <= 4 * static_cast<uint64_t>(inOrder.size()) + 1024) {
            dense_.assign(span, -1);
            for (size_t i = 0; i < inOrder.size(); ++i) dense_[static_cast<size_t>(inOrder[i] - base_)] = static_cast<int64_t>(i);
        } else {
            sparse_.reserve(static_cast<qsizetype>(inOrder.size()));
            for (size_t i = 0; i < inOrder.size(); ++i) sparse_.insert(inOrder[i], static_cast<int64_t>(i));
        }
    }
    // -1 for a row that was not there when the order was read.
    int64_t of(int64_t rowid) const {
        if (!dense_.empty()) {
            const int64_t k = rowid - base_;
            return k >= 0 && k < static_cast<int64_t>(dense_.size()) ? dense_[static_cast<size_t>(k)] : -1;
        }
        return sparse_.value(rowid, -1);
    }

private:
    int64_t base_ = 0;
    std::vector<int64_t> dense_;
    QHash<int64_t, int64_t> sparse_;
};

void positionOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* p = static_cast<const Positions*>(sqlite3_user_data(ctx));
    const int64_t n = p->of(sqlite3_value_int64(argv[0]));
    if (n < 0) sqlite3_result_null(ctx);
    else sqlite3_result_int64(ctx, n);
}

}  // namespace

void renumberRows(const Database& db, QAnyStringView table, QAnyStringView lineField, QAnyStringView orderField,
                  bool descending) {
    using detail::quoteIdent;
    detail::DbImpl& d = *db.impl();
    d.ensureOpen();
    const QString t = quoteIdent(table);
    const QString dir = descending ? QStringLiteral(" DESC") : QString();

    // The order: one walk over the field's index (or a sort without one).
    std::vector<int64_t> order;
    {
        detail::Stmt st = d.prepare(
            QStringLiteral("SELECT rowid FROM %1 ORDER BY %2%3, rowid%3").arg(t, quoteIdent(orderField), dir));
        while (st.step()) order.push_back(sqlite3_column_int64(st, 0));
    }
    const QString set = QStringLiteral("UPDATE %1 SET %2 = ").arg(t, quoteIdent(lineField));

    // Then every row takes its number in one pass in storage order, from a
    // function that lives for this statement only (SQLite owns its table of
    // numbers and frees it when the function goes).
    static const char* kFunction = "zq_row_position";
    const int rc = sqlite3_create_function_v2(d.db, kFunction, 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, new Positions(order),
                                              positionOf, nullptr, nullptr,
                                              [](void* p) { delete static_cast<Positions*>(p); });
    if (rc != SQLITE_OK) {
        // (A statement still running on the connection keeps functions from
        // changing.) The numbers then come from a join with the ordered rows.
        db.execute(set + QStringLiteral("s.n FROM (SELECT rowid AS id, row_number() OVER (ORDER BY %1%2, rowid%2) - 1 "
                                        "AS n FROM %3) AS s WHERE %3.rowid = s.id")
                             .arg(quoteIdent(orderField), dir, t));
        return;
    }
    struct Unregister {
        sqlite3* db;
        ~Unregister() { sqlite3_create_function_v2(db, kFunction, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr); }
    } unregister{d.db};
    db.execute(set + QString::fromLatin1(kFunction) + QStringLiteral("(rowid)"));
}

}  // namespace zq
