/*
 * Works out which fixed key groups a table's rows belong to, turns a row's key values into lock
 * offsets in the row lock file, and takes the locks one row edit needs. keyMemberships is computed
 * once from a table definition. rowKeyOffsets then pairs it with a column reader to get one offset
 * per group. lockOneRow takes those offsets shared and then the row's own lock exclusive.
 */
#include "runtime/db/keylock.h"

namespace zq {

const std::vector<KeyGroup>& keyGroups() {
    // Built on first call and never changed, so the pointers that keyGroup and KeyMembership keep
    // into it stay valid.
    static const std::vector<KeyGroup> groups{
        {"contribuyente", {"IbCuit"}},
        {"declaracion", {"IbCuit", "DJMAno", "DJMMes", "DJMSec"}},
        {"tabla", {}, true},
    };
    return groups;
}

const KeyGroup* keyGroup(QStringView name) {
    for (const KeyGroup& g : keyGroups())
        if (name.compare(QLatin1StringView(g.name), Qt::CaseInsensitive) == 0) return &g;
    return nullptr;
}

size_t keyLength(const KeyGroup& group) { return group.wholeTable ? 1 : group.fields.size(); }

std::vector<KeyMembership> keyMemberships(const TableDef& def) {
    std::vector<KeyMembership> out;
    for (const KeyGroup& g : keyGroups()) {
        KeyMembership m{&g, {}, {}};
        // With no fields, the loop below leaves `all` true, so every table belongs to "tabla" with
        // its name as the key.
        if (g.wholeTable) m.fixedKey.push_back(Value(def.name));
        bool all = true;
        for (const char* f : g.fields) {
            int c = def.fieldIndex(QLatin1StringView(f));
            // A table missing any of the group's fields is not a member, and the columns gathered
            // so far are dropped.
            if (c < 0) { all = false; break; }
            m.columns.push_back(c);
        }
        if (all) out.push_back(std::move(m));
    }
    return out;
}

uint64_t keyLockOffset(const KeyGroup& group, const std::vector<Value>& key) {
    QByteArray bytes;
    for (const Value& v : key) {
        // Each value gets a tag and a 0x1F separator, so Null, the number 5 and the text "5"
        // differ, and ("ab","c") differs from ("a","bc").
        if (v.isNull()) {
            bytes += "N";
        } else if (v.isNumeric()) {
            // 20123456789 is the same key as a Currency, a Double or a Long.
            bytes += 'n';
            bytes += QByteArray::number(static_cast<qlonglong>(v.toCurrency().raw()));
        } else {
            bytes += 't';
            // Upper-casing makes "abc" and "ABC" one lock.
            bytes += v.toText().toUpper().toUtf8();
        }
        bytes += '\x1f';
    }
    return RowLockFile::offsetForKey(QString::fromLatin1(group.name), bytes);
}

std::vector<uint64_t> rowKeyOffsets(const std::vector<KeyMembership>& memberships,
                                    const std::function<Value(int column)>& valueAt) {
    std::vector<uint64_t> out;
    out.reserve(memberships.size());
    std::vector<Value> key;
    for (const KeyMembership& m : memberships) {
        // Assigning fixedKey resets the reused vector for each membership.
        key = m.fixedKey;
        for (int c : m.columns) key.push_back(valueAt(c));
        out.push_back(keyLockOffset(*m.group, key));
    }
    return out;
}

bool lockOneRow(RowLockFile& locks, uint64_t rowOffset, const std::vector<uint64_t>& keyOffsets,
                std::vector<HeldLock>& taken) {
    // Marks where this call's entries begin, so undo releases only what this call pushed.
    const size_t start = taken.size();
    if (!locks.isOpen()) return true;
    for (uint64_t k : keyOffsets)
        if (locks.holdsExclusive(k)) return true;  // the bulk work of this connection covers the row
    auto undo = [&] {
        while (taken.size() > start) {
            locks.release(taken.back().offset, taken.back().mode);
            taken.pop_back();
        }
        return false;
    };
    for (uint64_t k : keyOffsets) {
        // On any failure, undo releases this call's locks newest first and reports false.
        if (!locks.acquire(k, LockMode::Shared)) return undo();
        taken.push_back({k, LockMode::Shared});
    }
    if (!locks.acquire(rowOffset, LockMode::Exclusive)) return undo();
    taken.push_back({rowOffset, LockMode::Exclusive});
    return true;
}

}  // namespace zq
