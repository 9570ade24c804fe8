#pragma once
// Row locks held together: a batch that must change many rows at once
// takes the lock of each row first (waiting for rows other users hold,
// without keeping the database's write lock meanwhile) and only then
// writes them all in one transaction. The locks are the ones edit() takes,
// so other users see each row as being edited until the set lets go.

#include "runtime/db/database.h"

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

    // Takes the lock of the recordset's current row and keeps it. False when
    // another connection holds it (nothing taken). Error 3021 without a
    // current row; the recordset must be of this set's connection.
    bool lockCurrent(const TableRecordset& rs);
    void releaseAll();
    size_t size() const { return held_.size(); }

private:
    Database db_;
    std::vector<uint64_t> held_;
};

}  // namespace zq
