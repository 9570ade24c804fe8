/*
 * Two read-only scans of IBPAGACUE. One finds the next payment number of a declaration by walking
 * its exact key prefix. The other walks every payment of a taxpayer, looking for a settlement
 * already recorded.
 */
#include "payments/numbering.h"

#include "runtime/data/procframe.h"
#include "runtime/forms/appcontext.h"

namespace PPAGOACTATRAE_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbPagaCueNro) {
    zq::ProcedureEnd end;
    IbPagaCueNro = 0;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBPAGACUE"), QStringLiteral("IIBPAGACUE"));
    const std::vector<zq::Value> key{IbCuit, DJMAno, DJMMes, DJMSec};
    // The loop keeps the number of the last row in the prefix. With rows 1, 2 and 5 in that order
    // the result is 6; with no rows it is 0 + 1 = 1.
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext())
        IbPagaCueNro = rs.integer("IbPagaCueNro");
    IbPagaCueNro = static_cast<int16_t>(IbPagaCueNro + 1);
}

}  // namespace PPAGOACTATRAE_MOD

namespace PBUSCALIQ_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbPagaCueLiqDel,
             int16_t& IbPagaCueLiqAno, int32_t& IbPagaCueLiqNro, int16_t& found, QString& mode, int16_t IbPagaCueNro) {
    zq::ProcedureEnd end;
    found = 0;
    const bool update = mode.trimmed() == u"UPD";
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBPAGACUE"), QStringLiteral("IIBPAGACUE"));
    const std::vector<zq::Value> key{IbCuit};
    // Only the CUIT bounds the seek, so every payment of the taxpayer is read. Rows whose office,
    // year or settlement number differ are passed over.
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext()) {
        if (rs.integer("IbPagaCueLiqDel") != IbPagaCueLiqDel || rs.integer("IbPagaCueLiqAno") != IbPagaCueLiqAno ||
            rs.longValue("IbPagaCueLiqNro") != IbPagaCueLiqNro)
            continue;
        const bool samePeriod = rs.integer("DJMAno") == DJMAno && rs.integer("DJMMes") == DJMMes;
        // A match in another year or month always counts. In the same year and month it counts
        // only for the same sequence, and in UPD mode the row numbered IbPagaCueNro there is
        // passed over. Once set, found is never reset to 0.
        if (!samePeriod) {
            found = 1;
        } else if (rs.integer("DJMSec") == DJMSec) {
            const bool editedRow = update && rs.integer("IbPagaCueNro") == IbPagaCueNro;
            if (!editedRow) found = 1;
        }
    }
}

}  // namespace PBUSCALIQ_MOD
