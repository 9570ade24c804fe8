/*
 * Gathers locks on the connection's RowLockFile and records each in held_ with its mode, so
 * releaseAll and the destructor give them back newest first. lockCurrent locks the current row
 * along with the keys it belongs to; lockKey locks shared every shorter group whose fields lead
 * the given group's, then the key itself. count_ counts successful calls, not the entries of
 * held_.
 */
#include "runtime/db/rowlockset.h"

#include "runtime/db/dbimpl.h"
#include "runtime/db/keylock.h"

namespace zq {

RowLockSet::RowLockSet(const Database& db) : db_(db) {}

RowLockSet::~RowLockSet() { releaseAll(); }

bool RowLockSet::lockCurrent(const TableRecordset& rs) {
    if (!(rs.database() == db_))
        throw Error(err::InvalidArgument, QStringLiteral("El registro es de otra conexión"));
    const Bookmark row = rs.bookmark();
    const TableDef& def = rs.def();
    const std::vector<KeyMembership> memberships = keyMemberships(def);
    std::vector<uint64_t> keys;
    // The key offsets come from the row's current values, and are computed only when the table is
    // in some key group.
    if (!memberships.empty()) keys = rowKeyOffsets(memberships, [&](int c) { return rs.value(c); });
    auto& d = *db_.impl();
    d.ensureOpen();
    if (!lockOneRow(d.locks, RowLockFile::offsetFor(def.name, row), keys, held_)) return false;
    ++count_;
    return true;
}

bool RowLockSet::lockKey(QStringView group, const std::vector<Value>& key, LockMode mode) {
    const KeyGroup* g = keyGroup(group);
    if (!g || key.size() != keyLength(*g))
        throw Error(err::InvalidArgument, QStringLiteral("No hay un grupo de registros '%1' con esa clave").arg(group));
    auto& d = *db_.impl();
    d.ensureOpen();
    // The keys that enclose this one (a declaration's taxpayer) shared, so
    // that no bulk work on them runs meanwhile; then the key itself.
    std::vector<HeldLock> taken;
    // Gives back newest first only what this call took, leaving earlier locks of the set held.
    auto undo = [&] {
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) d.locks.release(it->offset, it->mode);
        return false;
    };
    for (const KeyGroup& outer : keyGroups()) {
        // Whole-table groups never enclose or are enclosed; only a shorter group can be a prefix.
        if (&outer == g || outer.wholeTable || g->wholeTable || outer.fields.size() >= g->fields.size()) continue;
        bool prefix = true;
        for (size_t i = 0; i < outer.fields.size(); ++i)
            prefix = prefix && qstricmp(outer.fields[i], g->fields[i]) == 0;
        if (!prefix) continue;
        const uint64_t o = keyLockOffset(outer, std::vector<Value>(key.begin(), key.begin() + outer.fields.size()));
        if (!d.locks.acquire(o, LockMode::Shared)) return undo();
        taken.push_back({o, LockMode::Shared});
    }
    const uint64_t offset = keyLockOffset(*g, key);
    if (!d.locks.acquire(offset, mode)) return undo();
    taken.push_back({offset, mode});
    // Recorded only once every lock of the call is held, so a failure adds nothing.
    held_.insert(held_.end(), taken.begin(), taken.end());
    ++count_;
    return true;
}

void RowLockSet::releaseAll() {
    // A closed lock file has dropped its locks already, so then only the records are cleared.
    if (db_.impl() && db_.impl()->locks.isOpen())
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) db_.impl()->locks.release(it->offset, it->mode);
    held_.clear();
    count_ = 0;
}

}  // namespace zq
