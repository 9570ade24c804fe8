#include "runtime/data/recordaccess.h"

#include "runtime/db/dbimpl.h"
#include "runtime/db/keylock.h"
#include "runtime/db/writelockwait.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/uiservices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace zq_stdfu_mod {

bool IsLockConflict(int n) {
    switch (n) {
    case 3008: case 3009: case 3046: case 3158: case 3202: case 3211: case 3212: case 3260: return true;
    default: return n >= 3186 && n <= 3189;
    }
}

QString LockWaitText() { return QStringLiteral("Registro reservado por otro usuario. Esperando..."); }

namespace {

// A wait for a lock another user holds. Meanwhile input is held back as in
// a batch (only dialogs the wait itself shows take it) while the windows
// repaint; from two seconds on the status bar's message panel says why,
// and the text goes when the wait ends.
class LockWait {
public:
    explicit LockWait(const zq::Database& db) : db_(db), start_(zq::ui().tickMs()) {}
    ~LockWait() {
        zq::MainForm* main = zq::app().mainForm;
        if (shown_ && main && main->panel(2) == LockWaitText()) main->setPanel(2, previous_);
    }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Before another try of a row's or key's lock: refused inside a write
    // transaction (zq::LockRetry::refuseInsideWrite); otherwise `ms`
    // milliseconds, or, without them, until the clock's second has moved on
    // by more than one, letting events run.
    void beforeRetry(int ms = 0) {
        zq::LockRetry::refuseInsideWrite(db_);
        if (!hold_) hold_ = std::make_unique<zq::BatchRun>();
        if (ms > 0) {
            zq::ui().waitEvents(ms);
            showWhenLong();
            return;
        }
        int s0 = zq::ui().now().time().second();
        while (std::abs(s0 - zq::ui().now().time().second()) <= 1) {
            zq::ui().waitEvents(50);
            showWhenLong();
        }
    }

    // One turn of a wait for the database's write lock: events run for a
    // few milliseconds with input held back. The two seconds are counted
    // on the steady clock, as the engine's own waits between the turns are.
    // Error 3146 when the program ended meanwhile (the write is then given up).
    void turn() {
        if (!hold_) {
            hold_ = std::make_unique<zq::BatchRun>(zq::BatchRun::InputOnly{});
            steady_.start();
        }
        zq::ui().waitEvents(20);
        showWhenLong();
        if (zq::programEnded()) throw zq::Error(zq::err::General, QStringLiteral("Operación interrumpida"));
    }

private:
    void showWhenLong() {
        const int64_t waited = steady_.isValid() ? steady_.elapsed() : zq::ui().tickMs() - start_;
        if (shown_ || waited < 2000) return;
        shown_ = true;
        if (zq::MainForm* main = zq::app().mainForm) {
            previous_ = main->panel(2);
            main->setPanel(2, LockWaitText());
        }
    }
    zq::Database db_;
    int64_t start_;
    QElapsedTimer steady_;
    bool shown_ = false;
    QString previous_;
    std::unique_ptr<zq::BatchRun> hold_;
};

// The wait of a write for the database's write lock, in the program: as
// a wait for a row, the windows repainting and the status text from two
// seconds on. Without an event loop (a tool) the thread only sleeps.
class WriteLockWaitUi : public zq::WriteLockWait {
public:
    void pause() override {
        if (!QCoreApplication::instance()) {
            QThread::msleep(20);
            return;
        }
        wait_.turn();
    }

private:
    LockWait wait_{zq::Database()};
};

const bool g_writeLockWaitInstalled = [] {
    zq::setWriteLockWait([] { return std::make_unique<WriteLockWaitUi>(); });
    return true;
}();

}  // namespace

bool LockEdit(zq::TableRecordset& rs) {
    LockWait wait(rs.database());
    bool retried = false;
    for (;;) {
        try {
            rs.edit();
            return retried;
        } catch (const zq::Error& e) {
            if (!IsLockConflict(e.number())) {
                // Inside the caller's write transaction the caller undoes it first and then reports.
                if (rs.database().transactionLevel() > 0) throw;
                ZQ_LOCFU_MOD::HandleError(e);
                return retried;
            }
        }
        wait.beforeRetry();
        retried = true;
    }
}

bool LockHold(zq::RowLockSet& locks, const zq::TableRecordset& rs) {
    LockWait wait(locks.database());
    bool retried = false;
    while (!locks.lockCurrent(rs)) {
        rs.database().idle();
        wait.beforeRetry();
        retried = true;
    }
    return retried;
}

bool KeyHold(zq::RowLockSet& locks, QStringView group, const std::vector<zq::Value>& key, zq::LockMode mode) {
    LockWait wait(locks.database());
    bool retried = false;
    while (!locks.lockKey(group, key, mode)) {
        locks.database().idle();
        wait.beforeRetry();
        retried = true;
    }
    return retried;
}

}  // namespace zq_stdfu_mod

namespace zq {

struct LockRetry::Impl {
    explicit Impl(const Database& db) : wait(db) {}
    zq_stdfu_mod::LockWait wait;
};

LockRetry::LockRetry(const Database& db) : d_(std::make_unique<Impl>(db)) {}
LockRetry::~LockRetry() = default;
void LockRetry::wait() { d_->wait.beforeRetry(); }
void LockRetry::wait(int ms) { d_->wait.beforeRetry(ms); }

void LockRetry::refuseInsideWrite(const Database& db) {
    if (db.isOpen() && db.transactionLevel() > 0)
        throw Error(err::RowLocked, QStringLiteral("Registro reservado por otro usuario. No se guardó nada."));
}

namespace {
LongWork* g_longWork = nullptr;
}

LongWork::LongWork() : hold_(std::make_unique<BatchRun>()), lastTurn_(ui().tickMs()), outer_(g_longWork) {
    g_longWork = this;
}

LongWork::~LongWork() { g_longWork = outer_; }

void LongWork::step() {
    const int64_t now = ui().tickMs();
    if (std::llabs(now - lastTurn_) <= 10) return;
    lastTurn_ = now;
    ui().processEvents();
    if (programEnded()) throw Error(err::General, QStringLiteral("Operación interrumpida"));
}

void LongWork::stepCurrent() {
    if (g_longWork) g_longWork->step();
}

InsertStatus insertRow(TableRecordset& rs, const std::function<void(TableRecordset&)>& fill) {
    InsertStatus st;
    try {
        Transaction tr(rs.database());
        rs.addNew();
        fill(rs);
        rs.update();
        tr.commit();
        rs.setBookmark(rs.lastModified());
        st.written = true;
    } catch (const Error& e) {
        if (rs.isOpen() && rs.editMode() != EditMode::None) rs.cancelUpdate();
        if (e.number() == err::DuplicateKey) {
            st.status = 1;
            st.message = QStringLiteral("Ya existe el registro");
        } else {
            if (rs.database().transactionLevel() > 0) throw;  // the caller's transaction: undone first
            ZQ_LOCFU_MOD::HandleError(e);
        }
    }
    return st;
}

bool writeEditedRow(TableRecordset& rs, const std::function<void(TableRecordset&)>& fill) {
    if (rs.editMode() != EditMode::Editing) return false;
    try {
        Transaction tr(rs.database());
        fill(rs);
        rs.update();
        tr.commit();
        return true;
    } catch (const Error& e) {
        if (rs.isOpen() && rs.editMode() != EditMode::None) rs.cancelUpdate();
        if (rs.database().transactionLevel() > 0) throw;  // the caller's transaction: undone first
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

namespace {

// The group whose key is the leading fields of the table's current index,
// as many as `prefix` has, when the table's rows belong to it.
const KeyGroup* groupOfPrefix(const TableRecordset& rs, size_t prefix) {
    const IndexDef* ix = rs.def().index(rs.index());
    if (!ix || prefix == 0 || static_cast<size_t>(ix->fields.size()) < prefix) return nullptr;
    for (const KeyMembership& m : keyMemberships(rs.def())) {
        if (m.group->wholeTable || m.group->fields.size() != prefix) continue;
        bool same = true;
        for (size_t i = 0; i < prefix; ++i)
            same = same && ix->fields[static_cast<qsizetype>(i)].compare(QLatin1StringView(m.group->fields[i]),
                                                                         Qt::CaseInsensitive) == 0;
        if (same) return m.group;
    }
    return nullptr;
}

}  // namespace

std::vector<long> deleteRowsLocked(Database& db, std::vector<TableRecordset>& tables, const std::vector<Value>& prefix,
                                   const std::function<void(const TableRecordset&)>& each) {
    // The window keeps turning through a long delete, input held as in a batch.
    LongWork work;
    // Tables whose rows of the prefix are one key's rows are covered by that
    // key's lock, and (the prefix being numbers) lose them in one statement;
    // the rows of any other table are locked and deleted one by one.
    const bool numeric = std::all_of(prefix.begin(), prefix.end(), [](const Value& v) { return v.isNumeric(); });
    const KeyGroup* group = nullptr;
    std::vector<bool> covered;
    for (const TableRecordset& rs : tables) {
        const KeyGroup* g = numeric ? groupOfPrefix(rs, prefix.size()) : nullptr;
        if (g && !group) group = g;
        covered.push_back(g && g == group);
    }
    auto walk = [&](bool coveredToo, auto&& f) {
        for (size_t i = 0; i < tables.size(); ++i) {
            if (covered[i] && !coveredToo) continue;
            TableRecordset& rs = tables[i];
            for (rs.seek(Seek::Ge, prefix); rs.matchesPrefix(prefix); rs.moveNext()) {
                f(rs, covered[i]);
                work.step();
            }
        }
    };
    for (;;) {
        // Every lock first: waiting for a row another user edits holds no
        // write lock, so the others' saves go on meanwhile.
        RowLockSet locks(db);
        if (group) zq_stdfu_mod::KeyHold(locks, QString::fromLatin1(group->name), prefix);
        walk(bool(each), [&](TableRecordset& rs, bool keyed) {
            if (each) each(rs);
            if (!keyed) zq_stdfu_mod::LockHold(locks, rs);
        });
        db.idle();
        try {
            std::vector<long> deleted(tables.size(), 0);
            Transaction tr(db);
            for (size_t i = 0; i < tables.size(); ++i) {
                TableRecordset& rs = tables[i];
                if (!covered[i]) {
                    for (rs.seek(Seek::Ge, prefix); rs.matchesPrefix(prefix); rs.moveNext()) {
                        rs.deleteRow();
                        ++deleted[i];
                        work.step();
                    }
                    continue;
                }
                const TableDef& def = rs.def();
                const IndexDef* ix = def.index(rs.index());
                QStringList where;
                std::vector<Value> values;
                for (size_t k = 0; k < prefix.size(); ++k) {
                    const QString& field = ix->fields[static_cast<qsizetype>(k)];
                    where << detail::quoteIdent(field) + QStringLiteral("=?");
                    values.push_back(detail::coerce(prefix[k], *def.field(field)));
                }
                deleted[i] = db.execute(QStringLiteral("DELETE FROM %1 WHERE %2")
                                            .arg(detail::quoteIdent(def.name), where.join(QStringLiteral(" AND "))),
                                        values);
                work.step();
            }
            tr.commit();
            return deleted;
        } catch (const Error& e) {
            // A row added since and held by its user: take the locks again,
            // but not inside a write transaction of the caller (LockRetry).
            if (!zq_stdfu_mod::IsLockConflict(e.number())) throw;
            LockRetry::refuseInsideWrite(db);
        }
    }
}

}  // namespace zq
