#pragma once
// Key locks: one lock that stands for every row of a key, so that work on
// many rows of one taxpayer or one declaration takes one lock instead of
// one per row (the kernel's cost of n row locks grows with n squared).
//
// A group names the fields of its key; a table's rows belong to the group
// when the table has every one of those fields (the leading fields of its
// primary index). Besides, every table's rows are one key of the group
// "tabla", whose key is the table's name.
// The rule every writer keeps:
// - editing or deleting one row takes the key locks of the row's groups
//   shared, then the row's own lock (edit(), deleteRow(),
//   RowLockSet::lockCurrent); they are let go of together;
// - a bulk write or delete of a key's rows takes that key's lock exclusive
//   (RowLockSet::lockKey, deleteRowsLocked) and then needs no row lock for
//   them: nobody else can hold one, and nobody can take one until it ends.
// So a user editing one of the rows makes the bulk work wait, and the other
// way round; the locks are the row locks' kind, freed when a holder dies.

#include "runtime/core/value.h"
#include "runtime/db/catalog.h"
#include "runtime/db/rowlock.h"

#include <QByteArray>
#include <functional>
#include <vector>

namespace zq {

struct KeyGroup {
    const char* name;
    std::vector<const char*> fields;  // the key, in order
    bool wholeTable = false;          // the key is the table's name
};

// The groups: "contribuyente" (IbCuit), "declaracion" (IbCuit, DJMAno,
// DJMMes, DJMSec) and "tabla" (a table's name: every row of the table).
const std::vector<KeyGroup>& keyGroups();

// The groups a table's rows belong to, each with the columns of its key
// (for "tabla": none, and the table's name as the key).
struct KeyMembership {
    const KeyGroup* group;
    std::vector<int> columns;
    std::vector<Value> fixedKey;
};
std::vector<KeyMembership> keyMemberships(const TableDef& def);

// The lock of a group's key: the values in the group's field order (numbers
// compare by value whatever their type, texts in any case).
uint64_t keyLockOffset(const KeyGroup& group, const std::vector<Value>& key);
// The group named (any case); nullptr when there is none.
const KeyGroup* keyGroup(QStringView name);
// How many values the group's key has.
size_t keyLength(const KeyGroup& group);

// The key locks of one row of a table: for each membership, the offset of
// the row's key (valueAt reads a column of the row).
std::vector<uint64_t> rowKeyOffsets(const std::vector<KeyMembership>& memberships,
                                    const std::function<Value(int column)>& valueAt);

// Takes what editing or deleting one row needs (the row's key locks
// shared, then the row's lock) into `taken`. Nothing is needed when this
// connection holds one of the row's keys exclusive. False when another
// connection holds one of them: nothing is kept then.
bool lockOneRow(RowLockFile& locks, uint64_t rowOffset, const std::vector<uint64_t>& keyOffsets,
                std::vector<HeldLock>& taken);

}  // namespace zq
