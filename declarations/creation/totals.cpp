/*
 * Keeps a declaration's master row (IBDJMAE) in step with its deduction rows. writeWithTotals
 * first holds each taxpayer, then locks every master row that exists, then the caller's rows, and
 * only then opens one transaction. Inside it the caller's write runs first, then writeTotals
 * applies each setter and the totals rule to every found master row. recompute wraps this for the
 * module entries: no rows of its own, one setter, and zq::Error turned into a report and false.
 * The sums come from per-declaration tables read by key prefix, and the totals rule works on the
 * row's edit buffer.
 */
#include "declarations/creation/totals.h"

#include "declarations/creation/declarationkey.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/database.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace declarations::creation {

namespace {

// Opened on index IIBDJMAE so that a seek with declarationKey finds one declaration's row.
zq::TableRecordset openMaster() {
    zq::TableRecordset master = zq::mainDb().openTable(QStringLiteral("IBDJMAE"));
    master.setIndex(QStringLiteral("IIBDJMAE"));
    return master;
}

}  // namespace

// Returns whether the master row exists; when it is missing, no lock is taken.
bool lockMaster(zq::RowLockSet& locks, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    zq::TableRecordset master = openMaster();
    const bool found = master.seek(zq::Seek::Eq, declarationKey(cuit, year, month, sequence));
    if (found) zq_stdfu_mod::LockHold(locks, master);
    zq::mainDb().idle();
    return found;
}

// Taxpayer and key are held before the master lock; a master row gone by then raises
// kDeclarationDeletedError.
void lockDeclaration(zq::RowLockSet& locks, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    holdDeclaration(locks, cuit, year, month, sequence);
    if (!lockMaster(locks, cuit, year, month, sequence))
        throw zq::Error(kDeclarationDeletedError, declarationDeletedText());
}

void writeTotals(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                 const std::vector<SetSums>& setSums) {
    // With no setters nothing is opened or edited, so not even the totals rule runs.
    if (setSums.empty()) return;
    zq::TableRecordset master = openMaster();
    // A missing master row is silently skipped, as lockMaster already found it absent.
    if (!master.seek(zq::Seek::Eq, declarationKey(cuit, year, month, sequence))) return;
    try {
        master.edit();  // the row as the lock holds it, read afresh
        // Null setters are skipped; the rule still runs after them all, so it sees the sums they
        // set.
        for (const SetSums& set : setSums)
            if (set) set(master);
        applyTotalsRule(master);
        master.update();
    } catch (...) {
        // A pending edit is cancelled before rethrowing, so the caller's transaction fails with
        // the row buffer released.
        if (master.isOpen() && master.editMode() != zq::EditMode::None) master.cancelUpdate();
        throw;
    }
}

void writeWithTotals(std::vector<Declaration> declarations, const std::function<void(zq::RowLockSet&)>& lockRows,
                     const std::function<void()>& write, const std::vector<SetSums>& setSums) {
    // The master rows in key order: two writers never wait for each other's.
    auto keyOf = [](const Declaration& d) { return std::tuple(d.cuit, d.year, d.month, d.sequence); };
    // Sorted and deduplicated by full key, so each master row is locked once. Example: keys
    // (5,1,2,0), (3,1,1,0), (5,1,2,0) become (3,1,1,0), (5,1,2,0), and holdTaxpayer runs once for
    // 3 and once for 5.
    std::sort(declarations.begin(), declarations.end(),
              [&](const Declaration& a, const Declaration& b) { return keyOf(a) < keyOf(b); });
    declarations.erase(std::unique(declarations.begin(), declarations.end(),
                                   [&](const Declaration& a, const Declaration& b) { return keyOf(a) == keyOf(b); }),
                       declarations.end());
    zq::Database& db = zq::mainDb();
    zq::RowLockSet locks(db);
    // Each taxpayer first (they come in key order too): nothing is written
    // for one another user deleted meanwhile.
    for (size_t i = 0; i < declarations.size(); ++i)
        if (i == 0 || declarations[i].cuit != declarations[i - 1].cuit) holdTaxpayer(locks, declarations[i].cuit);
    // Only declarations whose master row exists get totals; the others still have their rows
    // written.
    std::vector<Declaration> found;
    for (const Declaration& d : declarations)
        if (lockMaster(locks, d.cuit, d.year, d.month, d.sequence)) found.push_back(d);
    if (lockRows) lockRows(locks);
    db.idle();
    zq::Transaction tr(db);
    // Rows are written before the totals, so the sums read inside the same transaction include
    // them.
    if (write) write();
    for (const Declaration& d : found) writeTotals(d.cuit, d.year, d.month, d.sequence, setSums);
    tr.commit();
}

void writeWithTotals(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                     const std::function<void(zq::RowLockSet&)>& lockRows, const std::function<void()>& write,
                     const std::vector<SetSums>& setSums) {
    writeWithTotals(std::vector<Declaration>{{cuit, year, month, sequence}}, lockRows, write, setSums);
}

bool recompute(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
               const std::function<void(zq::TableRecordset&)>& setSums) {
    zq::ProcedureEnd end;
    try {
        // The one-entry setter vector is never empty, so the totals rule is applied whenever the
        // master row exists.
        writeWithTotals(cuit, year, month, sequence, {}, {}, {setSums ? setSums : SetSums([](zq::TableRecordset&) {})});
        return true;
    } catch (const zq::Error& e) {
        // Only zq::Error is caught here; any other exception reaches the caller.
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

zq::Currency percentOf(const zq::Currency& amount, const zq::Currency& rate) {
    // Example: amount 1000 at rate 3.5 gives 3500 / 100 = 35.
    return zq::Currency::divide(amount * rate, zq::Currency::fromInt(100));
}

// The key is read from the row itself, so the setter works on whichever master row writeTotals
// hands it.
void setAllSums(zq::TableRecordset& m) {
    const zq::Currency cuit = m.currency("IbCuit");
    const int16_t y = m.integer("DJMAno"), mo = m.integer("DJMMes"), s = m.integer("DJMSec");
    m.set("DJMReten", declarationSum("IBDJRETEN", "DJRETImp", cuit, y, mo, s));
    m.set("DJMPercep", declarationSum("IBDJPERCEP", "DJPERImp", cuit, y, mo, s));
    m.set("DJMBanca", declarationSum("IBDJBANCA", "DJBANImp", cuit, y, mo, s));
    setPriorBalance(m);
    m.set("DJMDesg", declarationSum("IBDESGRA", "IbDesgraImp", cuit, y, mo, s));
}

void setPriorBalance(zq::TableRecordset& m) {
    const PriorBalance prior = priorBalance(m.currency("IbCuit"), m.integer("DJMAno"), m.integer("DJMMes"), m.integer("DJMSec"));
    m.set("DJMSAnt", prior.amount);
    m.set("DJMSAntCompe", prior.mark);
}

void setRelief(zq::TableRecordset& m) {
    m.set("DJMDesg", declarationSum("IBDESGRA", "IbDesgraImp", m.currency("IbCuit"), m.integer("DJMAno"),
                                    m.integer("DJMMes"), m.integer("DJMSec")));
}

zq::Currency declarationSum(const char* table, const char* amountField, const zq::Currency& cuit, int16_t year,
                            int16_t month, int16_t sequence) {
    const QString name = QString::fromLatin1(table);
    // The index is the table name prefixed with "I", e.g. IIBDJRETEN for IBDJRETEN.
    zq::TableRecordset rs = zq::openForReading(name, QStringLiteral("I") + name);
    const auto key = declarationKey(cuit, year, month, sequence);
    zq::Currency total;
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext())
        total += rs.currency(QLatin1String(amountField));
    zq::mainDb().idle();
    return total;
}

PriorBalance priorBalance(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBSALDO"), QStringLiteral("IIBSALDO"));
    const auto key = declarationKey(cuit, year, month, sequence);
    PriorBalance prior;
    // The mark is overwritten on each row, so it ends as the last row's mark; only mark-0 rows add
    // to the amount. Example: rows (100, 0), (50, 0), (30, 1) give amount 150, mark 1.
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); rs.moveNext()) {
        prior.mark = rs.integer("IbSaldoCompensa");
        if (prior.mark == 0) prior.amount += rs.currency("IbSaldoImp");
    }
    zq::mainDb().idle();
    return prior;
}

namespace {

// Every deduction but the prior balance, taken from the determined tax.
zq::Currency lessOtherDeductions(const zq::TableRecordset& m, const zq::Currency& determined) {
    return determined - m.currency("DJMBanca") - m.currency("DJMDesg") - m.currency("DJMPagACta") -
           m.currency("DJMPercep") - m.currency("DJMReten") - m.currency("DJMCredFiscal");
}

}  // namespace

zq::Currency balanceOf(const zq::TableRecordset& m, const zq::Currency& determined) {
    const zq::Currency others = lessOtherDeductions(m, determined);
    // Example: determined 1000, other deductions 300, DJMSAnt 200: mark 0 gives 500, mark 1 gives
    // 700.
    return m.integer("DJMSAntCompe") == 1 ? others : others - m.currency("DJMSAnt");
}

void applyTotalsRule(zq::TableRecordset& m) { applyTotalsRule(m, m.currency("DJMIDet")); }

void applyTotalsRule(zq::TableRecordset& m, const zq::Currency& determined) {
    const zq::Currency total = balanceOf(m, determined);
    m.set("DJMTotal", total);
    // DJMDepTotal is zero while the balance is positive; otherwise it subtracts DJMSAnt whatever
    // the mark. Example: determined 100, deductions 150, DJMSAnt 20, mark 1: total -50,
    // DJMDepTotal -70.
    m.set("DJMDepTotal", total <= zq::Currency() ? lessOtherDeductions(m, determined) - m.currency("DJMSAnt")
                                                 : zq::Currency());
}

}  // namespace declarations::creation

namespace dc = declarations::creation;

namespace PTOTALRETPERBAN_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    return dc::recompute(IbCuit, DJMAno, DJMMes, DJMSec, dc::setAllSums);
}

void ExecuteLocked(zq::TableRecordset& lockedMaster) {
    // Refuses a row not in edit mode, as it relies on the caller's lock and transaction.
    if (lockedMaster.editMode() != zq::EditMode::Editing)
        throw zq::Error(zq::err::UpdateWithoutEdit, QStringLiteral("Actualizar sin Editar"));
    dc::setAllSums(lockedMaster);
    dc::applyTotalsRule(lockedMaster);
    lockedMaster.update();
}

}  // namespace PTOTALRETPERBAN_MOD

namespace PTOTALSALDO_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    return dc::recompute(IbCuit, DJMAno, DJMMes, DJMSec, dc::setPriorBalance);
}

}  // namespace PTOTALSALDO_MOD

namespace PTOTALDESGRAV_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    return dc::recompute(IbCuit, DJMAno, DJMMes, DJMSec, dc::setRelief);
}

}  // namespace PTOTALDESGRAV_MOD

namespace PACTTOTAL_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, const zq::Currency&,
             const zq::Currency&, const zq::Currency&) {
    // The three amounts are ignored; the empty setter leaves only the totals rule.
    return dc::recompute(IbCuit, DJMAno, DJMMes, DJMSec, {});
}

}  // namespace PACTTOTAL_MOD
