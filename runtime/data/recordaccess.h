#pragma once
// The shared ways of writing rows: the lock-retry edit and the one-row
// writes every procedure and form uses.

#include "runtime/db/database.h"
#include "runtime/db/rowlockset.h"

#include <QString>
#include <functional>
#include <memory>

namespace zq {

// The wait between two tries of a lock another user holds: a row's, a
// key's, or a whole batch's taken again because one of its rows was taken
// meanwhile. Every retry of such a lock in the program waits here, so that
// one rule holds for all of them:
// - inside a write transaction of the connection nothing is waited for:
//   the connection holds the database's write lock, which the other user
//   may be waiting for while holding the lock, so the wait could be for
//   ever (and every other user would wait with it). Error 3260 is raised
//   at once instead, for the caller to undo its transaction; work that must
//   wait for other users takes their locks before its transaction opens;
// - outside one, the windows repaint and input is held back as in a batch
//   while it waits; from two seconds on the status bar says why
//   (zq_stdfu_mod::LockWaitText()), until the wait ends.
class LockRetry {
public:
    explicit LockRetry(const Database& db);
    ~LockRetry();
    LockRetry(const LockRetry&) = delete;
    LockRetry& operator=(const LockRetry&) = delete;

    // Before the next try: until the clock's second has moved on by more
    // than one (the pace of LockEdit), or `ms` milliseconds.
    void wait();
    void wait(int ms);

    // Raises error 3260 when a write transaction is open on `db`: a retry
    // of a lock there would wait with the write lock held.
    static void refuseInsideWrite(const Database& db);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace zq

namespace zq_stdfu_mod {

// Puts the current row into edit mode. On a lock conflict it waits until
// the clock's second has moved on by more than one (letting events run),
// and tries again, without limit. Returns true when it had to wait (the
// caller then reads the row again). Another failure is reported through
// the error handler and leaves the row not in edit mode; the caller sees
// that from editMode() and writes nothing.
//
// These helpers and the one-row writes below never show a message while a
// write transaction of the caller is open on the connection (every other
// user would wait until it is answered): there a failure they would report
// is raised instead, for the caller to undo its transaction and report.
bool LockEdit(zq::TableRecordset& rs);

// The status bar's text while a wait for another user's lock lasts two
// seconds or more (LockEdit, LockHold, KeyHold). Input is held back during
// such a wait as in a batch; the windows still repaint.
QString LockWaitText();

// The engine numbers of a row or table locked by another user.
// (LockEdit, LockHold and KeyHold wait through zq::LockRetry: inside a
// write transaction they raise error 3260 at once instead of waiting, and
// the transaction is undone.)
bool IsLockConflict(int number);

// Takes the lock of the current row into `locks` and keeps it there (a batch
// takes every row's lock before it writes them together). A row another
// user holds is waited for as LockEdit waits, without limit, holding no
// write lock of the database meanwhile. Returns true when it had to wait.
bool LockHold(zq::RowLockSet& locks, const zq::TableRecordset& rs);

// Takes a group's key lock (exclusive unless asked shared) into `locks` (RowLockSet::lockKey),
// waiting as LockHold does while another user holds the key or one of its
// rows. Returns true when it had to wait.
// Shared, it waits only while another user's bulk work holds the key.
bool KeyHold(zq::RowLockSet& locks, QStringView group, const std::vector<zq::Value>& key,
             zq::LockMode mode = zq::LockMode::Exclusive);

}  // namespace zq_stdfu_mod

namespace zq {

class BatchRun;

// Long work on the main thread (a big delete, a big file). While one lives,
// input is held back as in a batch (zq::BatchRun) and step(), called after
// each row, lets the event loop run when 10 ms have passed since its last
// turn, so that no window freezes. Error 3146 when the program ended
// meanwhile (the caller's transaction then keeps nothing).
class LongWork {
public:
    LongWork();
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;
    void step();
    // step() of the innermost LongWork alive; nothing when there is none.
    static void stepCurrent();

private:
    std::unique_ptr<BatchRun> hold_;
    int64_t lastTurn_;
    LongWork* outer_;
};

// What a one-row insert reports to its caller: status 1 with "Ya existe el
// registro" for a duplicate key, 0 with an empty message otherwise.
struct InsertStatus {
    int16_t status = 0;
    QString message;
    bool written = false;
};

// AddNew, then within one transaction the fields set by `fill` and the
// update. A duplicate key writes nothing and is reported in the status,
// without a message; any other failure writes nothing and goes to the
// error handler (raised inside a transaction of the caller). On success
// the recordset is left on the new row.
InsertStatus insertRow(TableRecordset& rs, const std::function<void(TableRecordset&)>& fill);

// Writes a row that is in edit mode (after LockEdit): the fields set by
// `fill` and the update in one transaction. A failure writes nothing, goes
// to the error handler (raised inside a transaction of the caller) and
// returns false. A row not in edit mode is left alone (false, no message).
bool writeEditedRow(TableRecordset& rs, const std::function<void(TableRecordset&)>& fill);

// Deletes every row whose leading index fields equal `prefix` from each of
// the tables (recordsets of `db` on their indexes), in their order, all or
// nothing: first the locks are taken (waiting as LockEdit does while other
// users hold them, holding no write lock of the database meanwhile), then
// all of the rows go in one transaction. When `prefix` is the key of a
// group of runtime/db/keylock.h on a table's index (a taxpayer, a
// declaration), that key's one lock covers the table's rows, which go in
// one statement; the rows of any other table are locked and deleted one by
// one. A row added since and held by its
// user makes it take the locks again. The event loop turns meanwhile, input
// held back (LongWork). `each` sees every row before it is locked. Returns
// how many rows each table lost. Errors reach the caller, with nothing
// deleted. Inside a write transaction of the caller a lock another user
// holds is not waited for, nor taken again: error 3260 (zq::LockRetry).
std::vector<long> deleteRowsLocked(Database& db, std::vector<TableRecordset>& tables, const std::vector<Value>& prefix,
                                   const std::function<void(const TableRecordset&)>& each = {});

}  // namespace zq
