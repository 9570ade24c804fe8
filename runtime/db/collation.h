#pragma once
// The one text order of the database: case-insensitive, accented letters
// right after their base letter ("e" < "é" < "f"), upper and lower case
// equal. Registered on every connection as the collation "ZQ" and used by
// every text column, so indexes, seeks and ORDER BY agree everywhere.

#include <QStringView>

struct sqlite3;

namespace zq {

// <0, 0, >0.
int collate(QStringView a, QStringView b);
int collateUtf8(const char* a, int na, const char* b, int nb);
bool collateEqual(QStringView a, QStringView b);
void registerCollation(sqlite3* db);

}  // namespace zq
