#include "taxpayers/deletion.h"

#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

namespace taxpayers {

const std::vector<CascadeStep>& cascadeSteps() {
    static const std::vector<CascadeStep> steps{
        {"IBDJRETEN", "IIBDJRETEN"}, {"IBDJPERCEP", "IIBDJPERCEP"}, {"IBDJBANCA", "IIBDJBANCA"},
        {"IBSOCIOS", "IIBSOCIOS"},   {"IBSALDO", "IIBSALDO"},       {"IBPAGACUE", "IIBPAGACUE"},
        {"IBDESGRA", "IIBDESGRA"},   {"IBDJMAE", "IIBDJMAE"},       {"IBDJACT", "IIBDJACT"},
        {"IBCBU", "IIBCBU"},         {"IBBENEF1", "IIBBENEF11"},    {"IBBENEF", "IIBBENEF"},
        {"IBUNIDAD", "IIBUNIDAD"},   {"IBACTIV", "IIBACTIV"},       {"IBMAE", "IIBMAE"},
    };
    return steps;
}

}  // namespace taxpayers

namespace PBORRACONTRIB_MOD {

namespace {

// Runs `each` on every row of the CUIT in every table, in the cascade's
// order; `each` moves on itself (deleting, or not, the current row).
template <typename F>
void walk(std::vector<zq::TableRecordset>& tables, const zq::Currency& cuit, F&& each) {
    const std::vector<zq::Value> key{zq::Value(cuit)};
    for (zq::TableRecordset& rs : tables)
        for (rs.seek(zq::Seek::Ge, key); rs.matchesPrefix(key); rs.moveNext()) each(rs);
}

}  // namespace

bool Execute(zq::Currency& IbCuit) {
    zq::ProcedureEnd end;
    zq::Database db = zq::mainDb();
    try {
        std::vector<zq::TableRecordset> tables;
        for (const auto& step : taxpayers::cascadeSteps()) {
            tables.push_back(db.openTable(QString::fromLatin1(step.table)));
            tables.back().setIndex(QString::fromLatin1(step.index));
        }
        for (;;) {
            // Every row's lock first: waiting for a row another user edits
            // holds no write lock, so the others' saves go on meanwhile.
            zq::RowLockSet locks(db);
            walk(tables, IbCuit, [&](zq::TableRecordset& rs) { zq_stdfu_mod::LockHold(locks, rs); });
            db.idle();
            try {
                zq::Transaction tr(db);
                walk(tables, IbCuit, [](zq::TableRecordset& rs) { rs.deleteRow(); });
                tr.commit();
                return true;
            } catch (const zq::Error& e) {
                // A row added since and held by its user: take the locks again.
                if (!zq_stdfu_mod::IsLockConflict(e.number())) throw;
            }
        }
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

}  // namespace PBORRACONTRIB_MOD
