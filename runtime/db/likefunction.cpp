#include "runtime/db/likefunction.h"

#include "runtime/db/database.h"
#include "runtime/db/dbimpl.h"
#include "runtime/format/like.h"

#include <QString>
// Built into the program, it calls SQLite directly; built into the loadable
// extension (tools/sqliteext), through the routines the loading SQLite hands over.
#ifdef ZQ_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

namespace zq {

namespace {

struct CachedPattern {
    LikeCompare compare;
    LikePatternMatcher matcher;
    CachedPattern(const QString& pattern, LikeCompare c) : compare(c), matcher(pattern, c) {}
};

QString textArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const LikeCompare compare =
        (argc > 2 && sqlite3_value_int(argv[2]) != 0) ? LikeCompare::Text : LikeCompare::Binary;
    // The pattern is usually the same for every row of a query: read it once.
    auto* cached = static_cast<CachedPattern*>(sqlite3_get_auxdata(ctx, 1));
    if (!cached || cached->compare != compare) {
        cached = new CachedPattern(textArg(argv[1]), compare);
        sqlite3_set_auxdata(ctx, 1, cached, [](void* p) { delete static_cast<CachedPattern*>(p); });
        // SQLite may drop the pointer at once (the pattern is not constant); read it again then.
        cached = static_cast<CachedPattern*>(sqlite3_get_auxdata(ctx, 1));
    }
    if (cached) {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        sqlite3_result_int(ctx, cached->matcher.matchesUtf8(text, sqlite3_value_bytes(argv[0])) ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, likeMatch(textArg(argv[0]), textArg(argv[1]), compare) ? 1 : 0);
}

}  // namespace

void registerLikeFunction(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "ZQLIKE", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ZQLIKE", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
}

#ifndef ZQ_SQLITE_EXTENSION
// (Not in the loadable extension, which holds the SQL functions alone.)
long countLike(const Database& db, QAnyStringView table, QAnyStringView field, const QString& pattern,
               LikeCompare compare) {
    const TableDef def = db.tableDef(table);  // error 3078 for a missing table
    const FieldDef* f = def.field(field);
    if (!f)
        throw Error(err::ItemNotFoundInCollection,
                    QStringLiteral("No existe el campo '%1' en '%2'").arg(field.toString(), def.name));
    detail::Stmt st = db.impl()->prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE ZQLIKE(rtrim(coalesce(%2, '')), ?, ?)")
                                             .arg(detail::quoteIdent(def.name), detail::quoteIdent(f->name)));
    const QByteArray p = pattern.toUtf8();
    sqlite3_bind_text(st, 1, p.constData(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, compare == LikeCompare::Text ? 1 : 0);
    st.step();
    return static_cast<long>(sqlite3_column_int64(st, 0));
}
#endif

}  // namespace zq
