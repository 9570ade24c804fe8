/*
 * Reads and writes one declaration's master row in IBDJMAE, found by the exact key built from
 * CUIT, year, month and sequence. Each writing member passes a fill function to writeStep, which
 * locks the row and updates it in one transaction; each reading member passes a read function to
 * readStep. Both report Done, NoRow or Failed, and a failure's error is handled inside the step.
 * StepsTogether locks a declaration's activity lines and then its master row. It then holds a
 * transaction open and keeps messages back until that transaction is committed or undone.
 */
#include "declarations/settlement/steps.h"

#include "declarations/creation/declarationkey.h"
#include "declarations/creation/totals.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/deferredmessages.h"

#include <functional>
#include <optional>
#include <vector>

namespace declarations::settlement {

namespace {

using Row = zq::TableRecordset;

// The writer frame: the row with exactly this key, locked (the lock waited
// for outside any transaction; the edit reads the row afresh, so `fill`
// computes from the row as the lock found it), then `fill` and the update
// in one transaction.
Step writeStep(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
               const std::function<void(Row&)>& fill) {
    try {
        zq::ProcedureEnd end;
        Row row = zq::mainDb().openTable(QStringLiteral("IBDJMAE"));
        row.setIndex(QStringLiteral("IIBDJMAE"));
        const auto key = creation::declarationKey(cuit, year, month, sequence);
        // The seek is exact, so a partial key never matches another declaration.
        const bool found = row.seek(zq::Seek::Eq, key);
        zq::mainDb().idle();
        if (!found) return Step::NoRow;
        zq_stdfu_mod::LockEdit(row);
        if (row.editMode() != zq::EditMode::Editing) return Step::Failed;  // reported by the lock retry
        // The lock reads the row afresh. If it no longer carries the key, it was changed or
        // removed since the seek, so the edit is cancelled and nothing is written.
        if (!row.matchesPrefix(key)) {
            row.cancelUpdate();
            return Step::NoRow;
        }
        // Done only when writeEditedRow reports that the fill and the update went through.
        return zq::writeEditedRow(row, fill) ? Step::Done : Step::Failed;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return Step::Failed;
    }
}

// The reader frame: `read` on the row with exactly this key; nothing when
// there is none.
Step readStep(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
              const std::function<void(const Row&)>& read) {
    try {
        // A missing row is NoRow and leaves the caller's variables as they were.
        return readMasterRow(cuit, year, month, sequence, read) ? Step::Done : Step::NoRow;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return Step::Failed;
    }
}

// Only trailing spaces go, so "G  " becomes "G", while leading blanks and an empty string stay as
// they are.
QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

}  // namespace

// The locks belong to the main database, the same one the transaction opens on.
struct StepsTogether::State {
    zq::RowLockSet locks{zq::mainDb()};
    std::optional<zq::Transaction> transaction;
    // The steps' messages (a failure's report among them) while the
    // transaction is open: shown once it has ended, so that no other user
    // waits for them.
    std::optional<zq::DeferredMessages> notices;
    // Called by the destructor only when no commit succeeded.
    std::function<void()> undone;
    bool committed = false;

    // The transaction ended (committed or undone): the locks go, then the kept messages show.
    void ended() {
        transaction.reset();
        locks.releaseAll();
        if (notices) notices->show();
        notices.reset();
    }
};

StepsTogether::StepsTogether(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                             std::function<void()> undone)
    : d_(std::make_unique<State>()) {
    d_->undone = std::move(undone);
    zq::ProcedureEnd end;
    zq::Database db = zq::mainDb();
    try {
        const auto key = creation::declarationKey(cuit, year, month, sequence);
        // The lines before the master row, in the order a declaration's
        // deletion takes them.
        Row lines = db.openTable(QStringLiteral("IBDJACT"));
        lines.setIndex(QStringLiteral("IIBDJACT"));
        // The Ge seek starts at the first line with this key, and the loop stops at the first line
        // whose key differs.
        for (bool ok = lines.seek(zq::Seek::Ge, key); ok && lines.matchesPrefix(key); lines.moveNext())
            zq_stdfu_mod::LockHold(d_->locks, lines);
        Row master = db.openTable(QStringLiteral("IBDJMAE"));
        master.setIndex(QStringLiteral("IIBDJMAE"));
        // A declaration without a master row still becomes ready, with only its lines locked.
        if (master.seek(zq::Seek::Eq, key)) zq_stdfu_mod::LockHold(d_->locks, master);
        db.idle();
        d_->transaction.emplace(db);
        d_->notices.emplace(zq::DeferredMessages::Keep::Notices);
        ready_ = true;
    } catch (const zq::Error& e) {
        d_->locks.releaseAll();
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

StepsTogether::~StepsTogether() {
    // Ending the transaction rolls it back unless a commit succeeded. undone then runs, and it
    // also runs when the constructor failed.
    d_->ended();  // rolls back unless committed
    if (!d_->committed && d_->undone) d_->undone();
}

bool StepsTogether::commit() {
    // False when construction failed, or when the transaction already ended through an earlier
    // commit.
    if (!ready_ || !d_->transaction) return false;
    try {
        d_->transaction->commit();
        d_->ended();
        d_->committed = true;
        return true;
    } catch (const zq::Error& e) {
        // The locks and kept messages go first, and only then is the commit's error reported.
        // committed stays false, so the destructor still calls undone.
        d_->ended();
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

// read runs only when the exact key is found. Errors propagate to the caller, and readStep catches
// them.
bool readMasterRow(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                   const std::function<void(const zq::TableRecordset&)>& read) {
    zq::ProcedureEnd end;
    Row row = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    const bool found = row.seek(zq::Seek::Eq, creation::declarationKey(cuit, year, month, sequence));
    zq::mainDb().idle();
    if (!found) return false;
    read(row);
    return true;
}

}  // namespace declarations::settlement

namespace ds = declarations::settlement;
namespace dc = declarations::creation;
using ds::Step;

// The members: what each step reads of the row and which fields it writes.

namespace PPRC03_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& Exenta,
             zq::Currency& BImp, zq::Currency& IDet) {
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) {
        r.set("DJMExenta", Exenta);
        r.set("DJMBImp", BImp);
        r.set("DJMIDet", IDet);
        // The three line totals are stored on the row before the shared totals rule runs on it
        // with IDet.
        dc::applyTotalsRule(r, IDet);  // DJMTotal, DJMDepTotal
    });
}
}  // namespace PPRC03_MOD

namespace PPRC05N_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& IDet) {
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) {
        r.set("DJMIDet", IDet);
        // The total is the row's balance against the new determined tax. The amount due is reset
        // to an empty Currency.
        r.set("DJMTotal", dc::balanceOf(r, IDet));
        r.set("DJMDepTotal", zq::Currency());
    });
}
}  // namespace PPRC05N_MOD

namespace PPRC10_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& Exenta,
             zq::Currency& BImp, zq::Currency&) {
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) {
        r.set("DJMExenta", Exenta);
        r.set("DJMBImp", BImp);
        r.set("DJMTotal", dc::balanceOf(r, r.currency("DJMIDet")));
    });
}
}  // namespace PPRC10_MOD

namespace PPRC05_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& Total) {
    // Stores the total as given. DJMDepTotal is not recomputed and keeps its old value.
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) { r.set("DJMTotal", Total); });
}
}  // namespace PPRC05_MOD

namespace PPRC19_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& Interes) {
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) {
        r.set("DJMInteres", Interes);
        // Uses the total as the lock found it; for example, a total of 1000 with interest 35 gives
        // an amount due of 1035.
        r.set("DJMDepTotal", r.currency("DJMTotal") + Interes);
    });
}
}  // namespace PPRC19_MOD

namespace PPRC20_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) {
        // Recomputes the amount due from the stored total and interest without changing either of
        // them.
        r.set("DJMDepTotal", r.currency("DJMTotal") + r.currency("DJMInteres"));
    });
}
}  // namespace PPRC20_MOD

namespace PPRC11_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Date& FecPago) {
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) { r.set("DJMFecPago", FecPago); });
}
}  // namespace PPRC11_MOD

namespace PPRC22_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& IDet) {
    // Only the determined tax changes; DJMTotal and DJMDepTotal are left as stored.
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) { r.set("DJMIDet", IDet); });
}
}  // namespace PPRC22_MOD

namespace PPRC25_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    // Marks the master row as modified.
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec,
                         [&](ds::Row& r) { r.set("DJMModifica", QStringLiteral("M")); });
}
}  // namespace PPRC25_MOD

namespace PPRC35_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& Exenta) {
    return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) { r.set("DJMExenta", Exenta); });
}
}  // namespace PPRC35_MOD

namespace PPRC24_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Mode, QString& PayMode,
             zq::Date& FecPago) {
    // The comparison is case-sensitive: "G " writes the mode and date, while "g" or any other mode
    // reads them back into PayMode and FecPago.
    if (ds::withoutTrailingBlanks(Mode) == u"G")
        return ds::writeStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](ds::Row& r) {
            r.set("DJMPOoP", PayMode);
            r.set("DJMFecPago", FecPago);
        });
    return ds::readStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](const ds::Row& r) {
        PayMode = r.text("DJMPOoP");
        FecPago = r.date("DJMFecPago");
    });
}
}  // namespace PPRC24_MOD

namespace PPRC23N_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& IDet) {
    return ds::readStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](const ds::Row& r) { IDet = r.currency("DJMIDet"); });
}
}  // namespace PPRC23N_MOD

namespace PPRC32_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& BImp) {
    // Reads the taxable base of the preceding sequence, so sequence 3 reads sequence 2. Sequence 0
    // or less reads its own row, and DJMSec itself is never changed.
    const int16_t previous = DJMSec > 0 ? static_cast<int16_t>(DJMSec - 1) : DJMSec;
    return ds::readStep(IbCuit, DJMAno, DJMMes, previous, [&](const ds::Row& r) { BImp = r.currency("DJMBImp"); });
}
}  // namespace PPRC32_MOD

namespace PPRC33_MOD {
Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Date& FecPago,
             QString& PayMode) {
    // Reads the stored payment date and mode; both stay untouched when the row is missing.
    return ds::readStep(IbCuit, DJMAno, DJMMes, DJMSec, [&](const ds::Row& r) {
        FecPago = r.date("DJMFecPago");
        PayMode = r.text("DJMPOoP");
    });
}
}  // namespace PPRC33_MOD
