/*
 * Opens a table read-only at the first row of an index, and tidies up when a procedure's guard
 * leaves scope.
 */
#include "reference/procframe.h"

#include "runtime/core/error.h"
#include "runtime/forms/appcontext.h"

namespace reference {

zq::TableRecordset openForReading(const QString& table, const QString& index) {
    zq::TableRecordset rs = zq::mainDb().openTable(table, zq::OpenMode::ReadOnly);
    rs.setIndex(index);
    try {
        rs.moveFirst();
    } catch (const zq::Error& e) {
        // An empty table leaves eof() true, and any other error propagates.
        if (e.number() != zq::err::NoCurrentRecord) throw;
    }
    return rs;
}

ProcedureEnd::~ProcedureEnd() {
    if (zq::mainDb().isOpen()) zq::mainDb().idle();
    zq::restoreNormalPointer();
}

}  // namespace reference
