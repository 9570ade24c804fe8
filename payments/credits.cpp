/*
 * Reads and updates the tax-credit tables. PTRAEBENEF_MOD scans the regimes for the one covering a
 * year. PBORRACREDFIS_MOD deletes one monthly line under row locks. creditLinesSum totals a
 * credit's lines by key prefix. recomputeCreditTotals first collects the affected declarations
 * with the reading recordset open, then closes it and reruns PTOTALCREDFIS_MOD for each of them.
 */
#include "payments/credits.h"

#include "payments/totals.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/forms/appcontext.h"

#include <tuple>
#include <vector>

namespace PTRAEBENEF_MOD {

void Execute(int16_t& IbBenefAno, int16_t& IbCredFisNro) {
    zq::ProcedureEnd end;
    IbCredFisNro = 0;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBCREDFIS"), QStringLiteral("IIBCREDFIS"));
    // The whole table is scanned with no early exit, so the last matching row in IIBCREDFIS order
    // wins. For example, year 2007 matches a regime 2000–0 and a regime 2005–2010, but not a
    // regime 2008–0.
    for (; !rs.eof(); rs.moveNext()) {
        const int16_t last = rs.integer("IbCredFisHasta");
        if (IbBenefAno >= rs.integer("IbCredFisDesde") && (last == 0 || last >= IbBenefAno))
            IbCredFisNro = rs.integer("IbCredFisNro");
    }
}

}  // namespace PTRAEBENEF_MOD

namespace PBORRACREDFIS_MOD {

void Execute(zq::Currency& IbCuit, int16_t& IbBenefAno, int16_t& IbBenefMes) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::mainDb().openTable(QStringLiteral("IBBENEF1"));
    rs.setIndex(QStringLiteral("IIBBENEF11"));
    const std::vector<zq::Value> key{IbCuit, IbBenefAno, IbBenefMes};
    std::vector<zq::TableRecordset> tables;
    tables.push_back(std::move(rs));
    zq::deleteRowsLocked(zq::mainDb(), tables, key);
}

}  // namespace PBORRACREDFIS_MOD

namespace payments {

zq::Currency creditLinesSum(const zq::Currency& cuit, int16_t originYear) {
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBBENEF1"), QStringLiteral("IIBBENEF11"));
    const std::vector<zq::Value> key{cuit, originYear};
    zq::Currency total;
    // Seeks to the first line at or after (cuit, originYear) and stops at the first row outside
    // that prefix. A credit with no lines gives a zero Currency.
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext())
        total += rs.currency("IbBenefSubTotal");
    zq::mainDb().idle();
    return total;
}

bool recomputeCreditTotals(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                           const std::set<UsePeriod>& touched) {
    std::vector<std::tuple<int16_t, int16_t, int16_t>> others;
    {
        zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
        for (const UsePeriod& p : touched) {
            const std::vector<zq::Value> key{cuit, p.first, p.second};
            for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext()) {
                const int16_t s = rs.integer("DJMSec");
                const bool caller = p.first == year && p.second == month && s == sequence;
                // The caller's declaration is left out here because it is recomputed below in
                // every case, even when presented.
                if (!caller && rs.text("DJMMarc1").trimmed() != u"P") others.emplace_back(p.first, p.second, s);
            }
        }
        zq::mainDb().idle();
    }
    zq::Currency c = cuit;
    int16_t y = year, m = month, s = sequence;
    bool ok = PTOTALCREDFIS_MOD::Execute(c, y, m, s);
    // ok stays on the right of &&, so the remaining declarations are still recomputed after one of
    // them fails.
    for (auto [oy, om, os] : others) ok = PTOTALCREDFIS_MOD::Execute(c, oy, om, os) && ok;
    return ok;
}

}  // namespace payments
