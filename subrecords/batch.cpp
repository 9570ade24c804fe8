#include "subrecords/batch.h"

#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/errors/handleerror.h"
#include "runtime/ui/uiservices.h"

namespace subrecords {

void waitForRow(zq::TableRecordset& rs) {
    try {
        rs.edit();
        rs.cancelUpdate();
        return;
    } catch (const zq::Error& e) {
        if (!zq_stdfu_mod::IsLockConflict(e.number())) return;
    }
    zq_stdfu_mod::LockEdit(rs);
    if (rs.editMode() != zq::EditMode::None) rs.cancelUpdate();
}

bool editRow(zq::TableRecordset& rs, Pass pass) {
    if (pass == Pass::Wait) {
        waitForRow(rs);
        return false;
    }
    rs.edit();
    return true;
}

void deleteRow(zq::TableRecordset& rs, Pass pass) {
    if (pass == Pass::Wait) waitForRow(rs);
    else rs.deleteRow();
}

bool runBatch(const zq::Database& db, const std::function<void(Pass)>& body) {
    for (;;) {
        try {
            body(Pass::Wait);
        } catch (const zq::Error&) {
            // Met again, and reported, by the writing pass.
        }
        try {
            zq::Transaction t(db);
            body(Pass::Write);
            t.commit();
            return true;
        } catch (const zq::Error& e) {
            if (!zq_stdfu_mod::IsLockConflict(e.number())) {
                ZQ_LOCFU_MOD::HandleError(e);
                return false;
            }
        }
        // Someone took a row between the passes: let a moment pass and wait again.
        zq::ui().waitEvents(50);
    }
}

}  // namespace subrecords
