/*
 * Opens read-only recordsets on their first row; ProcedureEnd's destructor calls idle() on the
 * main connection, if open, and restores the pointer.
 */
#include "runtime/data/procframe.h"

#include "runtime/core/error.h"
#include "runtime/forms/appcontext.h"

namespace zq {

TableRecordset openForReading(const QString& table, const QString& index) {
    TableRecordset rs = mainDb().openTable(table, zq::OpenMode::ReadOnly);
    rs.setIndex(index);
    try {
        rs.moveFirst();
    } catch (const zq::Error& e) {
        // Only an empty table's no-current-row error is swallowed.
        if (e.number() != zq::err::NoCurrentRecord) throw;
    }
    return rs;
}

ProcedureEnd::~ProcedureEnd() {
    if (zq::mainDb().isOpen()) zq::mainDb().idle();
    zq::restoreNormalPointer();
}

}  // namespace zq
