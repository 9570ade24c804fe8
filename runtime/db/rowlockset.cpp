#include "runtime/db/rowlockset.h"

#include "runtime/db/dbimpl.h"

namespace zq {

RowLockSet::RowLockSet(const Database& db) : db_(db) {}

RowLockSet::~RowLockSet() { releaseAll(); }

bool RowLockSet::lockCurrent(const TableRecordset& rs) {
    if (!(rs.database() == db_))
        throw Error(err::InvalidArgument, QStringLiteral("El registro es de otra conexión"));
    const uint64_t offset = RowLockFile::offsetFor(rs.def().name, rs.bookmark());
    auto& d = *db_.impl();
    d.ensureOpen();
    if (!d.locks.acquire(offset)) return false;
    held_.push_back(offset);
    return true;
}

void RowLockSet::releaseAll() {
    if (db_.impl() && db_.impl()->locks.isOpen())
        for (uint64_t offset : held_) db_.impl()->locks.release(offset);
    held_.clear();
}

}  // namespace zq
