#include "runtime/data/recordaccess.h"

#include "runtime/errors/handleerror.h"
#include "runtime/ui/uiservices.h"

#include <cstdlib>

namespace zq_stdfu_mod {

bool IsLockConflict(int n) {
    switch (n) {
    case 3008: case 3009: case 3046: case 3158: case 3202: case 3211: case 3212: case 3260: return true;
    default: return n >= 3186 && n <= 3189;
    }
}

namespace {

// Before another try at a locked row: until the clock's second has moved on
// by more than one, letting events run.
void waitBeforeRetry() {
    int s0 = zq::ui().now().time().second();
    while (std::abs(s0 - zq::ui().now().time().second()) <= 1) zq::ui().waitEvents(50);
}

}  // namespace

bool LockEdit(zq::TableRecordset& rs) {
    bool retried = false;
    for (;;) {
        try {
            rs.edit();
            return retried;
        } catch (const zq::Error& e) {
            if (!IsLockConflict(e.number())) {
                ZQ_LOCFU_MOD::HandleError(e);
                return retried;
            }
        }
        waitBeforeRetry();
        retried = true;
    }
}

bool LockHold(zq::RowLockSet& locks, const zq::TableRecordset& rs) {
    bool retried = false;
    while (!locks.lockCurrent(rs)) {
        rs.database().idle();
        waitBeforeRetry();
        retried = true;
    }
    return retried;
}

}  // namespace zq_stdfu_mod

namespace zq {

InsertStatus insertRow(TableRecordset& rs, const std::function<void(TableRecordset&)>& fill) {
    InsertStatus st;
    try {
        Transaction tr(rs.database());
        rs.addNew();
        fill(rs);
        rs.update();
        tr.commit();
        rs.setBookmark(rs.lastModified());
        st.written = true;
    } catch (const Error& e) {
        if (rs.isOpen() && rs.editMode() != EditMode::None) rs.cancelUpdate();
        if (e.number() == err::DuplicateKey) {
            st.status = 1;
            st.message = QStringLiteral("Ya existe el registro");
        } else {
            ZQ_LOCFU_MOD::HandleError(e);
        }
    }
    return st;
}

bool writeEditedRow(TableRecordset& rs, const std::function<void(TableRecordset&)>& fill) {
    if (rs.editMode() != EditMode::Editing) return false;
    try {
        Transaction tr(rs.database());
        fill(rs);
        rs.update();
        tr.commit();
        return true;
    } catch (const Error& e) {
        if (rs.isOpen() && rs.editMode() != EditMode::None) rs.cancelUpdate();
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

void deleteRowsLocked(Database& db, std::vector<TableRecordset>& tables, const std::vector<Value>& prefix,
                      const std::function<void(const TableRecordset&)>& each) {
    auto walk = [&](auto&& f) {
        for (TableRecordset& rs : tables)
            for (rs.seek(Seek::Ge, prefix); rs.matchesPrefix(prefix); rs.moveNext()) f(rs);
    };
    for (;;) {
        // Every row's lock first: waiting for a row another user edits
        // holds no write lock, so the others' saves go on meanwhile.
        RowLockSet locks(db);
        walk([&](TableRecordset& rs) {
            if (each) each(rs);
            zq_stdfu_mod::LockHold(locks, rs);
        });
        db.idle();
        try {
            Transaction tr(db);
            walk([](TableRecordset& rs) { rs.deleteRow(); });
            tr.commit();
            return;
        } catch (const Error& e) {
            // A row added since and held by its user: take the locks again.
            if (!zq_stdfu_mod::IsLockConflict(e.number())) throw;
        }
    }
}

}  // namespace zq
