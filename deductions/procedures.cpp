/*
 * Reads the declaration tables for the deductions panel. The PNUEVOPERI, PSALDOTRAE, PBUSCAMESANT
 * and PTRAEIMPDETER procedures open the IBDJMAE header table on its IIBDJMAE index. Each seeks a
 * key prefix and walks the rows while that prefix still matches. The numbering procedures first
 * run PAGREGAPERYSEC so the period has a declaration, then use highestNumber on their own table.
 * reliefAmount is the pure computation used by the relief form.
 */
#include "deductions/procedures.h"

#include "declarations/creation/creation.h"
#include "declarations/creation/declarationkey.h"
#include "runtime/data/procframe.h"
#include "runtime/forms/appcontext.h"

#include <vector>

namespace deductions {

zq::Currency reliefAmount(const zq::Currency& determinedTax, const zq::Currency& percentage,
                          const zq::Currency& current) {
    // For example, a determined tax of 1500.00 at 3.50 percent gives 1500.00 × 3.50 = 5250.00, and
    // 5250.00 / 100 = 52.50.
    if (percentage.isZero()) return current;
    return zq::Currency::divide(determinedTax * percentage, zq::Currency::fromInt(100));
}

namespace {

using declarations::creation::declarationKey;

// The highest item number of a declaration in a per-declaration table (0 without rows).
int16_t highestNumber(const char* table, const char* numberField, const zq::Currency& cuit, int16_t year,
                      int16_t month, int16_t sequence, bool* any = nullptr) {
    const QString name = QString::fromLatin1(table);
    zq::TableRecordset rs = zq::openForReading(name, QStringLiteral("I") + name);
    const auto k = declarationKey(cuit, year, month, sequence);
    int16_t highest = 0;
    bool found = false;
    // The value kept is the number of the last matching row in index order, so the result is the
    // highest only as the index orders the rows.
    for (bool ok = rs.seek(zq::Seek::Ge, k); ok && rs.matchesPrefix(k); rs.moveNext()) {
        highest = rs.integer(QLatin1String(numberField));
        found = true;
    }
    zq::mainDb().idle();
    // any is optional; PDESGRAVTRAE passes none.
    if (any) *any = found;
    return highest;
}

}  // namespace

}  // namespace deductions

namespace PNUEVOPERI_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& Flag) {
    zq::ProcedureEnd end;
    Flag = 0;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    const std::vector<zq::Value> period{zq::Value(IbCuit), zq::Value(DJMAno), zq::Value(DJMMes)};
    // The key holds only taxpayer, year and month, so a declaration under any sequence matches.
    if (rs.seek(zq::Seek::Ge, period) && rs.matchesPrefix(period)) Flag = 1;
}

}  // namespace PNUEVOPERI_MOD

namespace PSALDOTRAE_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbSaldoNro,
             int16_t& Pri, int16_t& Existe) {
    zq::ProcedureEnd end;
    PAGREGAPERYSEC_MOD::Execute(IbCuit, DJMAno, DJMMes);
    bool any = false;
    IbSaldoNro = static_cast<int16_t>(
        deductions::highestNumber("IBSALDO", "IbSaldoNro", IbCuit, DJMAno, DJMMes, DJMSec, &any) + 1);
    Existe = any ? 1 : 0;
    Pri = 0;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    const std::vector<zq::Value> taxpayer{zq::Value(IbCuit)};
    int count = 0;
    // Counting stops at the second row. A taxpayer whose only declaration is the one just made
    // gets Pri 0.
    for (bool ok = rs.seek(zq::Seek::Ge, taxpayer); ok && rs.matchesPrefix(taxpayer); rs.moveNext())
        if (++count > 1) {
            Pri = 1;
            break;
        }
}

}  // namespace PSALDOTRAE_MOD

namespace PBUSCAMESANT_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t&, int16_t& IbSaldoAntAno,
             int16_t& IbSaldoAntMes, int16_t&, zq::Currency& IbSaldoImp, int16_t& Avisa) {
    zq::ProcedureEnd end;
    IbSaldoImp = zq::Currency();
    Avisa = 2;
    IbSaldoAntAno = DJMAno;
    IbSaldoAntMes = static_cast<int16_t>(DJMMes - 1);
    // January looks at December of the year before: month 1 of 2020 gives 12 of 2019.
    if (DJMMes == 1) {
        IbSaldoAntMes = 12;
        IbSaldoAntAno = static_cast<int16_t>(DJMAno - 1);
    }
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    const std::vector<zq::Value> period{zq::Value(IbCuit), zq::Value(IbSaldoAntAno), zq::Value(IbSaldoAntMes)};
    for (bool ok = rs.seek(zq::Seek::Ge, period); ok && rs.matchesPrefix(period); rs.moveNext()) {
        const zq::Currency total = rs.currency("DJMTotal");
        // Every negative total found replaces the one kept before, so the last negative row in
        // index order wins. Avisa becomes 1 for any row at all, even one with a non-negative
        // total.
        if (total < zq::Currency()) IbSaldoImp = total;
        Avisa = 1;
    }
    if (IbSaldoImp < zq::Currency()) IbSaldoImp = -IbSaldoImp;
}

}  // namespace PBUSCAMESANT_MOD

namespace PDESGRAVTRAE_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbDesgraNro) {
    zq::ProcedureEnd end;
    PAGREGAPERYSEC_MOD::Execute(IbCuit, DJMAno, DJMMes);
    IbDesgraNro =
        static_cast<int16_t>(deductions::highestNumber("IBDESGRA", "IbDesgraNro", IbCuit, DJMAno, DJMMes, DJMSec) + 1);
}

}  // namespace PDESGRAVTRAE_MOD

namespace PTRAEIMPDETER_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& DJMIDet) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    // The seek is exact on the full key; when no declaration matches, DJMIDet keeps the caller's
    // value.
    if (rs.seek(zq::Seek::Eq, declarations::creation::declarationKey(IbCuit, DJMAno, DJMMes, DJMSec))) DJMIDet = rs.currency("DJMIDet");
}

}  // namespace PTRAEIMPDETER_MOD
