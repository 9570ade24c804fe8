#include "subrecords/batch.h"

#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/errors/handleerror.h"


namespace subrecords {

namespace {
// What the waiting pass of the running batch met (the batches run on the
// user-interface thread, one at a time; a nested one keeps its own).
struct WaitNotes {
    bool planned = false;  // something to write
    bool waited = false;   // another connection's row lock was waited for
};
WaitNotes* g_notes = nullptr;
}  // namespace

void waitForRow(zq::TableRecordset& rs) {
    try {
        rs.edit();
        rs.cancelUpdate();
        return;
    } catch (const zq::Error& e) {
        if (!zq_stdfu_mod::IsLockConflict(e.number())) return;
    }
    if (g_notes) g_notes->waited = true;
    zq_stdfu_mod::LockEdit(rs);
    if (rs.editMode() != zq::EditMode::None) rs.cancelUpdate();
}

bool editRow(zq::TableRecordset& rs, Pass pass) {
    if (pass == Pass::Wait) {
        if (g_notes) g_notes->planned = true;
        waitForRow(rs);
        return false;
    }
    rs.edit();
    return true;
}

void deleteRow(zq::TableRecordset& rs, Pass pass) {
    if (pass == Pass::Wait) {
        if (g_notes) g_notes->planned = true;
        waitForRow(rs);
    } else {
        rs.deleteRow();
    }
}

bool adding(Pass pass) {
    if (pass == Pass::Write) return true;
    if (g_notes) g_notes->planned = true;
    return false;
}

bool runBatch(const zq::Database& db, const std::function<void(Pass)>& body) {
    WaitNotes* outer = g_notes;
    struct Restore {
        WaitNotes*& p;
        WaitNotes* was;
        ~Restore() { p = was; }
    } restore{g_notes, outer};
    int busyAttempts = 0;
    zq::LockRetry retry(db);
    for (;;) {
        WaitNotes notes;
        g_notes = &notes;
        bool readFailed = false;
        try {
            body(Pass::Wait);
        } catch (const zq::Error&) {
            readFailed = true;  // met again, and reported, by the writing pass
        }
        g_notes = outer;
        if (!notes.planned && !readFailed) return true;
        try {
            zq::Transaction t(db);
            body(Pass::Write);
            t.commit();
            return true;
        } catch (const zq::Error& e) {
            // Inside a write transaction of the caller nothing is shown and
            // nothing is tried again: the caller undoes it first, then reports.
            if (db.transactionLevel() > 0) throw;
            if (!zq_stdfu_mod::IsLockConflict(e.number())) {
                ZQ_LOCFU_MOD::HandleError(e);
                return false;
            }
            // A row taken again between the passes is waited for by the next
            // waiting pass; the database itself locked by another program is
            // waited for a while and then reported.
            busyAttempts = notes.waited ? 0 : busyAttempts + 1;
            if (busyAttempts >= kDatabaseLockAttempts) {
                ZQ_LOCFU_MOD::HandleError(e);
                return false;
            }
        }
        retry.wait(50);
    }
}

}  // namespace subrecords
