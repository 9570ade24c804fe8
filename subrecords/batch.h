#pragma once
// Writes of several rows that must land together: one transaction on the
// main connection, with the row locks of other users waited for before the
// transaction begins, never while it holds the database.
//
// The body is run twice per attempt. In the waiting pass (`Pass::Wait`)
// it walks the rows it will change and calls `waitForRow` on each, which
// waits (as LockEdit does) while another connection holds the row and then
// lets it go again; nothing is written. In the writing pass (`Pass::Write`)
// it runs inside one transaction, editing each row with `editRow` and
// writing it. When a lock is taken again between the two passes the
// transaction is rolled back and the attempt repeats; any other failure
// rolls everything back and is reported through the error handler.

#include "runtime/db/database.h"

#include <functional>

namespace subrecords {

enum class Pass { Wait, Write };

// Waits until no other connection holds the current row's lock; the row is
// left as it was (not in edit mode). Errors other than a lock are left for
// the writing pass to meet and report.
void waitForRow(zq::TableRecordset& rs);

// In the waiting pass: waitForRow, false. In the writing pass: puts the row
// into edit mode (a lock conflict throws, which makes the batch repeat), true.
bool editRow(zq::TableRecordset& rs, Pass pass);

// Deletes the current row in the writing pass; waits for it in the waiting pass.
void deleteRow(zq::TableRecordset& rs, Pass pass);

// Before a row is added (or a table changed): false in the waiting pass,
// which notes that the batch has something to write; true in the writing pass.
bool adding(Pass pass);

// Runs the batch as described above. When the waiting pass met nothing to
// write (no editRow, deleteRow or adding), no transaction begins at all.
// A database whose write lock another program holds is waited for as long
// as it is held (as every write waits); a row taken again between the
// passes every time, kDatabaseLockAttempts times in a row, is reported.
// Returns true when
// committed or when there was nothing to write; false when it failed
// (already reported; nothing of it is left written).
bool runBatch(const zq::Database& db, const std::function<void(Pass)>& body);

inline constexpr int kDatabaseLockAttempts = 5;

}  // namespace subrecords
