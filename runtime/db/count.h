#pragma once
// Counting and finding rows by the engine instead of walking them: how
// many rows of a table hold the given values in the given fields, and
// which (values bound, fields checked against the table's definition).

#include "runtime/db/database.h"
#include "runtime/db/sqlrecordset.h"

#include <QString>
#include <utility>
#include <vector>

namespace zq {

// Rows of `table` whose fields equal the values (texts compared as the
// table's key order compares them: case-insensitive). Error 3078 for a
// missing table, 3265 for a missing field.
long countEqual(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal);

// How the texts of `each` are compared: as the key order compares them
// (letter case aside), or exactly, letter case and all (trailing blanks aside).
enum class TextMatch { KeyOrder, Exact };

// In one pass over the rows that hold `equal`: how many they are, then how
// many of them also hold each of `each` (one count per pair, in order).
std::vector<long> countEach(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal,
                            const std::vector<std::pair<QString, Value>>& each, TextMatch match = TextMatch::KeyOrder);

// The rows of `table` whose fields equal the values as the typed readers
// read them (a Null field equals 0, "" or the empty date; texts compared
// as the table's key order compares them), with the fields `read`, in no
// particular order. Error 3078 for a missing table, 3265 for a missing field.
SqlRecordset rowsEqual(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal,
                       const QStringList& read);

}  // namespace zq
