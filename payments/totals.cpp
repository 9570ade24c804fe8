/*
 * Sums the two deduction totals of a monthly declaration and writes each into its master row
 * through the shared recompute of declaration totals. Payments are summed by the declaration's
 * full key, and credit use by the taxpayer's lines that match a year and month of use.
 */
#include "payments/totals.h"

#include "declarations/creation/totals.h"
#include "runtime/data/procframe.h"
#include "runtime/forms/appcontext.h"

namespace payments {

zq::Currency paymentsSum(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    return declarations::creation::declarationSum("IBPAGACUE", "IbPagaCueImp", cuit, year, month, sequence);
}

void setPaymentsSum(zq::TableRecordset& m) {
    m.set("DJMPagACta", paymentsSum(m.currency("IbCuit"), m.integer("DJMAno"), m.integer("DJMMes"), m.integer("DJMSec")));
}

zq::Currency creditUseSum(const zq::Currency& cuit, int16_t yearOfUse, int16_t monthOfUse) {
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBBENEF1"), QStringLiteral("IIBBENEF11"));
    const std::vector<zq::Value> key{cuit};
    zq::Currency total;
    // Walks every credit-use line of the taxpayer, whatever its origin year, and adds only those
    // whose year and month of use match. Lines of use 2021 month 3 from two different credits both
    // count.
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext())
        if (rs.integer("IbBenefMesAno") == yearOfUse && rs.integer("IbBenefMes") == monthOfUse)
            total += rs.currency("IbBenefSubTotal");
    zq::mainDb().idle();
    return total;
}

}  // namespace payments

namespace PTOTALPAGOCTA_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    return declarations::creation::recompute(IbCuit, DJMAno, DJMMes, DJMSec, payments::setPaymentsSum);
}

}  // namespace PTOTALPAGOCTA_MOD

namespace PTOTALCREDFIS_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    // The sequence picks the master row written; the credit sum uses only the taxpayer, year and
    // month.
    return declarations::creation::recompute(IbCuit, DJMAno, DJMMes, DJMSec, [&](zq::TableRecordset& m) {
        m.set("DJMCredFiscal", payments::creditUseSum(IbCuit, DJMAno, DJMMes));
    });
}

}  // namespace PTOTALCREDFIS_MOD
