#pragma once
// The Like comparison of the search boxes as an SQL function, so that a
// list can be filtered inside a query:
//   ZQLIKE(text, pattern)          letter case counts
//   ZQLIKE(text, pattern, 1)       the database's text order (case-insensitive)
// gives 1 or 0, and NULL when the text or the pattern is NULL. A pattern that
// cannot be read matches nothing. Registered on every connection.

struct sqlite3;

namespace zq {

void registerLikeFunction(sqlite3* db);

}  // namespace zq
