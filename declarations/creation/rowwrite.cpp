/*
 * Implements LockedRows. lock seeks one row and holds it in edit mode on its own recordset.
 * lockAll first reads the keys of every row under a prefix with a read-only recordset, then locks
 * each row. write fills and updates all held rows in one transaction, and release closes them.
 * currentKey rebuilds a row's index key so lockAll can lock rows one at a time.
 */
#include "declarations/creation/rowwrite.h"

#include "runtime/data/recordaccess.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

namespace declarations::creation {

std::vector<zq::Value> currentKey(const zq::TableRecordset& rs, int fields) {
    std::vector<zq::Value> key;
    const zq::TableDef& def = rs.def();
    for (const zq::IndexDef& ix : def.indexes) {
        // Only the index whose name matches the current one, ignoring case, is used; with no match
        // the key is empty.
        if (ix.name.compare(rs.index(), Qt::CaseInsensitive) != 0) continue;
        // `fields` caps the length. Example: 3 on a six-field index gives its first three values.
        for (int i = 0; i < fields && i < static_cast<int>(ix.fields.size()); ++i) key.push_back(rs.value(ix.fields.at(i)));
    }
    return key;
}

bool LockedRows::lock(const QString& table, const QString& index, const std::vector<zq::Value>& key) {
    zq::TableRecordset rs = zq::mainDb().openTable(table);
    rs.setIndex(index);
    bool found = rs.seek(zq::Seek::Eq, key);
    zq::mainDb().idle();
    // A missing row is not an error.
    if (!found) return true;
    zq_stdfu_mod::LockEdit(rs);
    // When LockEdit leaves the row outside Editing, the recordset is dropped and the caller is
    // told.
    if (rs.editMode() != zq::EditMode::Editing) return false;
    rows_.push_back(std::move(rs));
    return true;
}

bool LockedRows::lockAll(const QString& table, const QString& index, const std::vector<zq::Value>& prefix) {
    std::vector<std::vector<zq::Value>> keys;
    {
        // No lock is held while the keys are collected; the rows are locked afterwards, one by
        // one.
        zq::TableRecordset rs = zq::mainDb().openTable(table, zq::OpenMode::ReadOnly);
        rs.setIndex(index);
        int width = 0;
        for (const zq::IndexDef& ix : rs.def().indexes)
            if (ix.name.compare(index, Qt::CaseInsensitive) == 0) width = static_cast<int>(ix.fields.size());
        for (bool ok = rs.seek(zq::Seek::Ge, prefix); ok && rs.matchesPrefix(prefix); rs.moveNext())
            keys.push_back(currentKey(rs, width));
        zq::mainDb().idle();
    }
    for (const auto& key : keys)
        if (!lock(table, index, key)) {
            // A single failed lock releases every lock already taken.
            release();
            return false;
        }
    return true;
}

bool LockedRows::write(const std::function<void(zq::TableRecordset&)>& fill) {
    try {
        zq::Transaction tr(zq::mainDb());
        for (zq::TableRecordset& rs : rows_) {
            fill(rs);
            rs.update();
        }
        tr.commit();
        // Release after commit closes the recordsets and drops their locks.
        release();
        return true;
    } catch (const zq::Error& e) {
        release();
        // Inside the caller's transaction the caller undoes it first and then reports.
        if (zq::mainDb().transactionLevel() > 0) throw;
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

void LockedRows::release() {
    for (zq::TableRecordset& rs : rows_)
        if (rs.isOpen()) rs.close();
    rows_.clear();
}

}  // namespace declarations::creation
