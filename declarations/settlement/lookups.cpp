/*
 * Three read-only lookups on the declaration and tax-credit tables. Each sets its output to the
 * negative answer before it opens anything, so an error that is caught and reported by HandleError
 * still leaves a defined value. Each opens its table by an index and answers from either one seek
 * or a key-prefix scan.
 */
#include "declarations/settlement/lookups.h"

#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

#include <limits>
#include <vector>

namespace PPRC12_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Flag) {
    // Set before the try, so a failed open or seek reports the error and leaves "N".
    Flag = QStringLiteral("N");
    try {
        zq::ProcedureEnd end;
        zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
        // The match must be exact on all four key parts, and any row found is enough.
        if (rs.seek(zq::Seek::Eq, {IbCuit, DJMAno, DJMMes, DJMSec})) Flag = QStringLiteral("S");
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

}  // namespace PPRC12_MOD

namespace PPRC26_MOD {

void Execute(zq::Currency& IbCuit, int16_t& Year, int16_t& Month, QString& Flag) {
    Flag = QStringLiteral("N");
    try {
        zq::ProcedureEnd end;
        zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBBENEF1"), QStringLiteral("IIBBENEF11"));
        const std::vector<zq::Value> key{IbCuit};
        // Walks the taxpayer's rows from the first key at or after IbCuit. It stops when the key
        // prefix changes or at the first row matching both year and month.
        for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext())
            if (rs.integer("IbBenefMesAno") == Year && rs.integer("IbBenefMes") == Month) {
                Flag = QStringLiteral("S");
                break;
            }
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

}  // namespace PPRC26_MOD

namespace PPRC27_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t&, int16_t& NextSec) {
    NextSec = 0;
    try {
        zq::ProcedureEnd end;
        zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
        // The last row of the period in key order: the highest sequence.
        const std::vector<zq::Value> period{IbCuit, DJMAno, DJMMes};
        // Seeks the last row at or below the period with the largest possible sequence, then
        // checks that the row still belongs to the period. For example, sequences 0, 1 and 3 give
        // NextSec 4. When the prefix differs, the period has no rows and NextSec stays 0.
        if (rs.seek(zq::Seek::Le, {IbCuit, DJMAno, DJMMes, std::numeric_limits<int16_t>::max()}) &&
            rs.matchesPrefix(period))
            NextSec = static_cast<int16_t>(rs.integer("DJMSec") + 1);
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

}  // namespace PPRC27_MOD
