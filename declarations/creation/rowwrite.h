#pragma once
// Writes of this subsystem that must be all or nothing: the rows are locked
// first (waiting while another user holds one, outside any transaction),
// then written in one transaction. A failure rolls back every row, releases
// the locks, is reported once through the error handler and returns false;
// inside a transaction of the caller it is raised instead, so that the
// caller undoes its transaction before the message.

#include "runtime/db/database.h"

#include <functional>
#include <vector>

namespace declarations::creation {

// The key of the current row in the order of its recordset's index.
std::vector<zq::Value> currentKey(const zq::TableRecordset& rs, int fields);

// Locked rows of one table, each on its own recordset.
class LockedRows {
public:
    // Locks the row of `table` (on `index`) whose key is `key` ("="). A
    // missing row is skipped; false when a lock failed for another reason
    // than a conflict (reported by the lock retry).
    bool lock(const QString& table, const QString& index, const std::vector<zq::Value>& key);
    // Locks every row whose leading index fields equal `prefix`.
    bool lockAll(const QString& table, const QString& index, const std::vector<zq::Value>& prefix);
    bool empty() const { return rows_.empty(); }
    std::vector<zq::TableRecordset>& rows() { return rows_; }
    // In one transaction: `fill` on each row (reading and setting its edit
    // buffer), then its update. True when every row was written.
    bool write(const std::function<void(zq::TableRecordset&)>& fill);
    // Drops the edits and the locks.
    void release();
    ~LockedRows() { release(); }

private:
    std::vector<zq::TableRecordset> rows_;
};

}  // namespace declarations::creation
