#pragma once
// The Like comparison of the search boxes as an SQL function, so that a
// list can be filtered inside a query:
//   ZQLIKE(text, pattern)          letter case counts
//   ZQLIKE(text, pattern, 1)       the database's text order (case-insensitive)
// gives 1 or 0, and NULL when the text or the pattern is NULL. A pattern that
// cannot be read matches nothing. Registered on every connection.

#include "runtime/format/like.h"

#include <QAnyStringView>
#include <QString>

struct sqlite3;

namespace zq {

class Database;

void registerLikeFunction(sqlite3* db);

// How many rows of `table` hold in `field` a text that, without its
// trailing blanks, matches `pattern` (a Null text counts as the empty
// one); the same answer as likeMatch on each row, counted by the engine.
long countLike(const Database& db, QAnyStringView table, QAnyStringView field, const QString& pattern,
               LikeCompare compare = LikeCompare::Binary);

}  // namespace zq
