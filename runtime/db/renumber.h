#pragma once
// Renumbering a table's rows in the order of one of its fields: the rows
// get the numbers 0, 1, 2 ... in a number field, in one sequential pass
// over the table, without copying it. Grid subfiles use it to re-sort.

#include "runtime/db/database.h"

#include <QString>

namespace zq {

// Sets `lineField` of every row of `table` to the row's position (from 0)
// in the order of `orderField` (texts in the collation of the field), rows
// with equal values in the order they were added; `descending` reverses
// both. Runs inside the caller's transaction, if any.
void renumberRows(const Database& db, QAnyStringView table, QAnyStringView lineField, QAnyStringView orderField,
                  bool descending);

}  // namespace zq
