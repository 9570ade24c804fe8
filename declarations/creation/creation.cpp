/*
 * Creates a taxpayer's monthly declaration: the master row in IBDJMAE, one IBDJACT line per
 * qualifying activity and, for a sequence above 0, the amounts of the previous sequence. Each
 * entry point holds the taxpayer through a RowLockSet before opening a Transaction on
 * zq::mainDb(), and reports zq::Error through HandleError. createDeclaration tests for the master
 * inside the transaction, then runs insertMaster, BuildLines and copyPrevious in that order and
 * commits once. copyPrevious reads S-1 into memory first, then locks every target row of S, and
 * only then opens its own transaction to write.
 */
#include "declarations/creation/creation.h"

#include "declarations/creation/declarationkey.h"
#include "declarations/creation/rowwrite.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/ui/uiservices.h"

#include <map>
#include <vector>

namespace declarations::creation {

// Four-digit year and month 1-12; 999/5 or 2019/13 is refused.
bool isDeclarationPeriod(int year, int month) { return year >= 1000 && year <= 9999 && month >= 1 && month <= 12; }

int32_t periodOfDate(const zq::Date& date) {
    // 10000 is below every real period (the lowest is 100001), so an empty start means active
    // since always.
    if (date.isEmpty()) return 10000;
    return date.year() * 100 + zqdtfun_mod::Month(zq::Value(date));
}

bool activeInMonth(const zq::Date& start, const zq::Date& end, int year, int month) {
    const int32_t from = periodOfDate(start);
    // An empty end becomes 999912, the highest period, so the activity never ends; days are
    // dropped, so a start of 2015-06-20 still counts for June 2015 (201506 <= 201506).
    const int32_t to = end.isEmpty() ? 999912 : periodOfDate(end);
    const int32_t period = year * 100 + month;
    return from <= period && period <= to;
}

bool isMarkA(const QString& mark) {
    // Only trailing blanks are removed: "A  " matches, but " A" and "a" do not.
    QString m = mark;
    while (!m.isEmpty() && m.back() == u' ') m.chop(1);
    return m == QStringLiteral("A");
}

namespace {

// Thrown inside a creation when a step failed and was reported already.
struct Reported {};

// Inserts a new row inside the creation's transaction; false for a
// duplicate key (skipped silently). Other failures raise.
bool insertNew(zq::TableRecordset& rs, const std::function<void(zq::TableRecordset&)>& fill) {
    // On any failure the pending edit is cancelled first, so the recordset can take the next
    // addNew; a duplicate key then returns false and the caller's loop goes on.
    try {
        rs.addNew();
        fill(rs);
        rs.update();
        return true;
    } catch (const zq::Error& e) {
        if (rs.isOpen() && rs.editMode() != zq::EditMode::None) rs.cancelUpdate();
        if (e.number() == zq::err::DuplicateKey) return false;
        throw;
    }
}

void insertMaster(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence, bool zeroBalance) {
    // Opened with openTable rather than openForReading, because the row is written.
    zq::TableRecordset rs = zq::mainDb().openTable(QStringLiteral("IBDJMAE"));
    rs.setIndex(QStringLiteral("IIBDJMAE"));
    insertNew(rs, [&](zq::TableRecordset& r) {
        setDeclarationKey(r, cuit, year, month, sequence);
        // Only addPeriod asks for the zero balance; otherwise DJMTotal keeps whatever addNew
        // leaves.
        if (zeroBalance) r.set("DJMTotal", zq::Currency());
        r.set("DJMCP01", QStringLiteral("X"));
    });
}

struct Amounts {
    zq::Currency base, rate, tax;
    int16_t units = 0;
};

// The copy of sequence S-1 into S (S above 0); locks, then one transaction.
// Inside a creation the rows of S are new in its own transaction.
bool copyPrevious(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    // Callers only reach here with sequence above 0, so previous is at least 0.
    const int16_t previous = static_cast<int16_t>(sequence - 1);
    // These stay at their defaults when S-1 has no master row, so S gets zeros.
    zq::Currency exempt, base, determined, total;
    {
        zq::TableRecordset m = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
        if (m.seek(zq::Seek::Eq, declarationKey(cuit, year, month, previous))) {
            exempt = m.currency("DJMExenta");
            base = m.currency("DJMBImp");
            determined = m.currency("DJMIDet");
            total = m.currency("DJMTotal");
        }
        zq::mainDb().idle();
    }
    // Keyed by activity number and line number, the part of the line key after the declaration
    // key; the amounts are copied out so the reading recordset can close before any lock is taken.
    std::map<std::pair<int16_t, int16_t>, Amounts> lines;
    {
        zq::TableRecordset l = zq::openForReading(QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"));
        const auto key = declarationKey(cuit, year, month, previous);
        // Prefix scan: Ge seeks the first row at or after the four-part key, and the loop stops at
        // the first row of another declaration.
        for (bool ok = l.seek(zq::Seek::Ge, key); ok && l.matchesPrefix(key); l.moveNext())
            lines[{l.integer("IbActivNro"), l.integer("DJANro")}] =
                Amounts{l.currency("DJAImp"), l.currency("DJAAlic"), l.currency("DJAImpDet"), l.integer("DJACantUni")};
        zq::mainDb().idle();
    }
    // Every target row is locked before the transaction opens; the first lock that fails returns
    // false with nothing written.
    LockedRows master, targetLines;
    if (!master.lock(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"), declarationKey(cuit, year, month, sequence)))
        return false;
    for (const auto& [k, a] : lines) {
        (void)a;
        if (!targetLines.lock(QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"),
                              {cuit, year, month, sequence, k.first, k.second}))
            return false;
    }
    // Opened only once all locks are held; the false returns below leave it uncommitted.
    zq::Transaction tr(zq::mainDb());
    if (!master.write([&](zq::TableRecordset& r) {
            r.set("DJMExenta", exempt);
            r.set("DJMBImp", base);
            r.set("DJMIDet", determined);
            r.set("DJMTotal", total);
        }))
        return false;
    // PPRC29_MOD.CopyLine: base, rate, tax and units of the line of S-1.
    if (!targetLines.write([&](zq::TableRecordset& r) {
            // Each locked line was locked from a key of the map, so the lookup finds the amounts
            // of the S-1 line with the same activity and line numbers.
            const Amounts& a = lines.at({r.integer("IbActivNro"), r.integer("DJANro")});
            r.set("DJAImp", a.base);
            r.set("DJAAlic", a.rate);
            r.set("DJAImpDet", a.tax);
            r.set("DJACantUni", a.units);
        }))
        return false;
    tr.commit();
    return true;
}

}  // namespace

}  // namespace declarations::creation

namespace dc = declarations::creation;

namespace PPRC16_MOD {

void Execute(zq::Currency& IbCuit, int16_t& IbActivNro, int16_t& DJMAno, int16_t& DJMMes, QString& Flag) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    bool found = rs.seek(zq::Seek::Eq, {IbCuit, IbActivNro});
    zq::mainDb().idle();
    // Flag is left as it was when the taxpayer has no such activity.
    if (!found) return;
    // Inverted on purpose: "N" means active in the month, "S" means not.
    Flag = dc::activeInMonth(rs.date("IbActivFecIni"), rs.date("IbActivFecFin"), DJMAno, DJMMes) ? QStringLiteral("N")
                                                                                                 : QStringLiteral("S");
}

}  // namespace PPRC16_MOD

namespace PPRC28_MOD {

void Execute(zq::Currency& IbCuit, QString& IbRazon) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
    if (rs.seek(zq::Seek::Eq, {IbCuit})) IbRazon = rs.text("IbRazon");
    zq::mainDb().idle();
}

}  // namespace PPRC28_MOD

namespace PPRC02_MOD {

dc::YearRate RateForYear(int32_t ActCod, int16_t DJMAno) {
    dc::YearRate r;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
    // An unknown code returns exists false and a zero rate, so qualifies rejects it.
    if (!rs.seek(zq::Seek::Eq, {ActCod})) return r;
    zq::mainDb().idle();
    r.exists = true;
    r.mark = rs.text("ActMarca");
    const bool a = dc::isMarkA(r.mark);
    const char* field = "ActAlic";
    // Worked cases: 2015 reads ActAlic12, 2018 ActAlic17, 2010 marked "A" ActAlic10, 2010 unmarked
    // or 2008 marked "A" the plain ActAlic.
    if (DJMAno >= 2017) field = "ActAlic17";
    else if (DJMAno >= 2013) field = "ActAlic12";
    else if (DJMAno == 2010 && a) field = "ActAlic10";
    else if (DJMAno == 2009 && a) field = "ActAlic09";
    r.rate = rs.currency(QLatin1String(field));
    return r;
}

void BuildLines(const zq::Currency& IbCuit, int16_t DJMAno, int16_t DJMMes, int16_t DJMSec) {
    zq::TableRecordset act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    zq::TableRecordset lines = zq::mainDb().openTable(QStringLiteral("IBDJACT"));
    lines.setIndex(QStringLiteral("IIBDJACT"));
    const std::vector<zq::Value> cuit{IbCuit};
    for (bool ok = act.seek(zq::Seek::Ge, cuit); ok && act.matchesPrefix(cuit); act.moveNext()) {
        // The rate is looked up for every activity of the taxpayer, including those then skipped
        // as inactive.
        const dc::YearRate rate = RateForYear(act.longValue("ActCod"), DJMAno);
        if (!dc::activeInMonth(act.date("IbActivFecIni"), act.date("IbActivFecFin"), DJMAno, DJMMes)) continue;
        if (!rate.qualifies(DJMAno)) continue;
        const int16_t number = act.integer("IbActivNro");
        const int16_t units = act.integer("IbActivTotalUni");
        // The activity number fills both IbActivNro and DJANro; a line that already exists is
        // skipped through insertNew.
        dc::insertNew(lines, [&](zq::TableRecordset& r) {
            dc::setDeclarationKey(r, IbCuit, DJMAno, DJMMes, DJMSec);
            r.set("IbActivNro", number);
            r.set("DJANro", number);
            r.set("DJACantUni", units);
            r.set("DJAAlic", rate.rate);
        });
    }
    zq::mainDb().idle();
}

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Flag) {
    return dc::createDeclaration(IbCuit, DJMAno, DJMMes, DJMSec, Flag, true);
}

}  // namespace PPRC02_MOD

bool declarations::creation::createDeclaration(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                               QString& Flag, bool openPanel) {
    using namespace PPRC02_MOD;
    Flag.clear();
    // Bad input is refused before any lock or message, leaving Flag empty.
    if (!dc::isDeclarationPeriod(DJMAno, DJMMes) || DJMSec < 0) return false;
    zq::ProcedureEnd end;
    bool exists = false;
    try {
        // The taxpayer before the transaction: a deletion by another user
        // waits for the creation, or the creation finds it gone.
        zq::RowLockSet taxpayer(zq::mainDb());
        // Held before the transaction, so a deletion of the taxpayer by another user waits or is
        // seen here.
        dc::holdTaxpayer(taxpayer, IbCuit);
        zq::Transaction tr(zq::mainDb());
        {
            zq::TableRecordset m = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
            // Only the exact sequence is tested; other sequences of the period do not block a
            // creation.
            exists = m.seek(zq::Seek::Eq, dc::declarationKey(IbCuit, DJMAno, DJMMes, DJMSec));
        }
        if (!exists) {
            dc::insertMaster(IbCuit, DJMAno, DJMMes, DJMSec, false);
            BuildLines(IbCuit, DJMAno, DJMMes, DJMSec);
            // copyPrevious has already reported its failure, so Reported skips HandleError and the
            // commit.
            if (DJMSec > 0 && !dc::copyPrevious(IbCuit, DJMAno, DJMMes, DJMSec)) throw dc::Reported{};
            tr.commit();
        }
    } catch (const dc::Reported&) {
        return false;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
    // The notice is shown only after the try block, once the locks and transaction are gone.
    if (exists) {
        Flag = QStringLiteral(" S");
        zq::msgBox(QStringLiteral("Cuidado ... existe la Secuencia. Se Cancela el Proceso"), zq::MsgButtons::Ok,
                   zq::MsgIcon::Information);
        return false;
    }
    // The panel gets the sequence before the one created, plus xstop 1.
    if (DJMSec > 0 && openPanel) {
        QString name;
        PPRC28_MOD::Execute(IbCuit, name);
        int16_t previous = static_cast<int16_t>(DJMSec - 1);
        int16_t xstop = 1;
        std::vector<zq::Value> args{IbCuit, name, DJMAno, DJMMes, previous, xstop};
        zq::openForm(QStringLiteral("WNUESEC"), args);
    }
    return true;
}

namespace PPRC29_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    // Sequence 0 has no predecessor to copy, so it succeeds with nothing done.
    if (DJMSec <= 0) return true;
    zq::ProcedureEnd end;
    try {
        zq::RowLockSet taxpayer(zq::mainDb());
        dc::holdTaxpayer(taxpayer, IbCuit);
        return dc::copyPrevious(IbCuit, DJMAno, DJMMes, DJMSec);
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

}  // namespace PPRC29_MOD

bool declarations::creation::addPeriod(const zq::Currency& cuit, int16_t year, int16_t month) {
    zq::Transaction tr(zq::mainDb());
    {
        zq::TableRecordset m = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
        const std::vector<zq::Value> period{cuit, year, month};
        // The three-part prefix matches any sequence, so a period with a declaration under any
        // sequence blocks the addition; the early return skips the commit.
        if (m.seek(zq::Seek::Ge, period) && m.matchesPrefix(period)) return false;
    }
    // Sequence 0 is created with a zero balance.
    dc::insertMaster(cuit, year, month, 0, true);
    PPRC02_MOD::BuildLines(cuit, year, month, 0);
    tr.commit();
    return true;
}

namespace PAGREGAPERYSEC_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes) {
    // Like createDeclaration, a bad period is refused before the taxpayer is held.
    if (!dc::isDeclarationPeriod(DJMAno, DJMMes)) return false;
    zq::ProcedureEnd end;
    try {
        zq::RowLockSet taxpayer(zq::mainDb());
        dc::holdTaxpayer(taxpayer, IbCuit);
        return dc::addPeriod(IbCuit, DJMAno, DJMMes);
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

}  // namespace PAGREGAPERYSEC_MOD
