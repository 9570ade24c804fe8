/*
 * Deletes one taxpayer's rows from fifteen tables. cascadeSteps() pairs each table with the index
 * it is walked on, dependent tables first and IBMAE last. Execute opens them in that order and
 * passes them all to one locked deletion, reporting any zq::Error through the error handler.
 */
#include "taxpayers/deletion.h"

#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

namespace taxpayers {

// Built once, on the first call. The tables reach deleteRowsLocked in the order of this list.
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

bool Execute(zq::Currency& IbCuit) {
    zq::ProcedureEnd end;
    zq::Database db = zq::mainDb();
    try {
        std::vector<zq::TableRecordset> tables;
        for (const auto& step : taxpayers::cascadeSteps()) {
            tables.push_back(db.openTable(QString::fromLatin1(step.table)));
            tables.back().setIndex(QString::fromLatin1(step.index));
        }
        // The only key value is the CUIT, which leads each of the indexes set above.
        zq::deleteRowsLocked(db, tables, {zq::Value(IbCuit)});
        return true;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

}  // namespace PBORRACONTRIB_MOD
