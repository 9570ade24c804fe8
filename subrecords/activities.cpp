#include "subrecords/activities.h"

#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "subrecords/batch.h"
#include "subrecords/minimums.h"

#include <limits>

using zq::Currency;
using zq::Seek;
using zq::Value;

namespace subrecords {

int16_t nextNumber(const QString& table, const QString& index, const QString& field, const Currency& cuit) {
    zq::ProcedureEnd end;
    auto rs = zq::openForReading(table, index);
    int32_t highest = 0;
    // The last row at or before the CUIT is the taxpayer's highest-numbered one.
    if (rs.seek(Seek::Le, {Value(cuit)}) && rs.matchesPrefix({Value(cuit)})) highest = rs.integer(field);
    if (highest >= std::numeric_limits<int16_t>::max()) return 0;
    return static_cast<int16_t>(highest + 1);
}

}  // namespace subrecords

namespace PTRAEULTACT_MOD {
void Execute(Currency& IbCuit, int16_t& IbActivNro) {
    IbActivNro = subrecords::nextNumber(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"), QStringLiteral("IbActivNro"),
                                        IbCuit);
}
}  // namespace PTRAEULTACT_MOD

namespace PCHEQUEAACT_MOD {
void Execute(Currency& IbCuit, int16_t& IbActivNro, int16_t& Used) {
    zq::ProcedureEnd end;
    Used = 0;
    // The activity number is not a leading field of this index: every line
    // of the taxpayer is looked at.
    auto rs = zq::openForReading(QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"));
    const std::vector<Value> key{Value(IbCuit)};
    for (rs.seek(Seek::Ge, key); rs.matchesPrefix(key); rs.moveNext()) {
        if (rs.integer("IbActivNro") == IbActivNro) {
            Used = 1;
            break;
        }
    }
}
}  // namespace PCHEQUEAACT_MOD

namespace PBORRAACT_MOD {
bool Execute(Currency& IbCuit, int16_t& IbActivNro) {
    zq::ProcedureEnd end;
    try {
        return subrecords::deleteOneActivity(IbCuit, IbActivNro);
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}
}  // namespace PBORRAACT_MOD

namespace subrecords {
bool deleteOneActivity(const Currency& IbCuit, int16_t IbActivNro) {
    auto rs = zq::mainDb().openTable(QStringLiteral("IBACTIV"));
    rs.setIndex(QStringLiteral("IIBACTIV"));
    const std::vector<Value> key{Value(IbCuit), Value(IbActivNro)};
    // ">=" on the whole key finds the next higher row when this one is
    // missing: only an exact match is deleted.
    if (!rs.seek(Seek::Ge, key) || !rs.matchesPrefix(key)) return true;
    for (;;) {
        // Another user's lock is waited for; the key is then looked up again,
        // since the row may have gone meanwhile.
        subrecords::waitForRow(rs);
        if (!rs.seek(Seek::Eq, key)) return true;
        try {
            rs.deleteRow();
            return true;
        } catch (const zq::Error& e) {
            if (!zq_stdfu_mod::IsLockConflict(e.number())) {
                ZQ_LOCFU_MOD::HandleError(e);
                return false;
            }
            // Taken again meanwhile: waited for once more, never inside a
            // write transaction of the caller.
            zq::LockRetry::refuseInsideWrite(rs.database());
        }
    }
}
}  // namespace subrecords

namespace PCONTROLACTIV_MOD {
void Execute(Currency& IbCuit, int16_t& Flag) {
    zq::ProcedureEnd end;
    auto rs = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    const std::vector<Value> key{Value(IbCuit)};
    Flag = rs.seek(Seek::Ge, key) && rs.matchesPrefix(key) ? 1 : 0;
}
}  // namespace PCONTROLACTIV_MOD

namespace subrecords {

bool deleteActivity(const Currency& IbCuit, int16_t IbActivNro) {
    zq::ProcedureEnd end;
    auto units = zq::mainDb().openTable(QStringLiteral("IBUNIDAD"));
    units.setIndex(QStringLiteral("IIBUNIDAD"));
    auto activity = zq::mainDb().openTable(QStringLiteral("IBACTIV"));
    activity.setIndex(QStringLiteral("IIBACTIV"));
    const std::vector<Value> key{Value(IbCuit), Value(IbActivNro)};
    return runBatch(zq::mainDb(), [&](Pass pass) {
        deleteUnits(units, key, pass);
        if (activity.seek(Seek::Eq, key)) deleteRow(activity, pass);
    });
}

}  // namespace subrecords
