#pragma once
// Row locks held together: a batch that must change many rows at once
// takes the lock of each row first (waiting for rows other users hold,
// without keeping the database's write lock meanwhile) and only then
// writes them all in one transaction. The locks are the ones edit() takes,
// so other users see each row as being edited until the set lets go.

#include "runtime/db/database.h"
#include "runtime/db/rowlock.h"

#include <cstdint>
#include <vector>

namespace zq {

class RowLockSet {
public:
    explicit RowLockSet(const Database& db);
    // Releases every lock still held.
    ~RowLockSet();
    RowLockSet(const RowLockSet&) = delete;
    RowLockSet& operator=(const RowLockSet&) = delete;

    // Takes the lock of the recordset's current row (with its key locks
    // shared, runtime/db/keylock.h) and keeps it. False when another
    // connection holds it (nothing taken). Error 3021 without a current row;
    // the recordset must be of this set's connection.
    bool lockCurrent(const TableRecordset& rs);
    // Takes the lock of a group's key exclusive and keeps it: every row of
    // the key, in every table of the group, is then this connection's to
    // write or delete without a row lock. False when another connection
    // holds the key or one of its rows (nothing taken). Error 3001 for a group
    // that does not exist or a key of the wrong length.
    // Shared: the key's rows may be edited one by one meanwhile, but no
    // bulk work of another connection on the key (its deletion) runs while
    // the set holds it.
    bool lockKey(QStringView group, const std::vector<Value>& key, LockMode mode = LockMode::Exclusive);
    void releaseAll();
    const Database& database() const { return db_; }
    // The rows and keys held.
    size_t size() const { return count_; }

private:
    Database db_;
    std::vector<HeldLock> held_;
    size_t count_ = 0;
};

}  // namespace zq
