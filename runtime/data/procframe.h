#pragma once
// What the procedures share: each opens its own read-only
// recordset on the index it reads, and at the end releases read locks and
// sets the mouse pointer back to the normal one, also when an error leaves
// the procedure early.

#include "runtime/db/database.h"

#include <QString>

namespace zq {

// `table` opened read-only on `index` of the main connection and moved to
// its first row (an empty table is no error).
zq::TableRecordset openForReading(const QString& table, const QString& index);

// Releases read locks and restores the normal pointer when it goes out of scope.
class ProcedureEnd {
public:
    ProcedureEnd() = default;
    ~ProcedureEnd();
    ProcedureEnd(const ProcedureEnd&) = delete;
    ProcedureEnd& operator=(const ProcedureEnd&) = delete;
};

}  // namespace zq
