// Every retry of a lock another user holds goes through one wait, which
// refuses inside a write transaction: there this connection holds the
// database's write lock, which the other user may be waiting for.

#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "tests/support/errors.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace zq;
using zqtest::ScriptedUi;
using zqtest::TestDb;

namespace {

void makeTable(Database& db) {
    db.createTable({"T", {{"K", FieldType::Integer, 0}, {"V", FieldType::Text, 10}}, {{"IT", {"K"}, true}}});
    auto rs = db.openTable("T");
    for (int16_t k : {int16_t(1), int16_t(2)}) {
        rs.addNew();
        rs.set("K", k);
        rs.set("V", "x");
        rs.update();
    }
}

long rowsOf(const Database& db) { return db.query(QStringLiteral("SELECT count(*) FROM T")).value(0).toLong(); }

}  // namespace

// Inside a write transaction every way of retrying a row's or key's lock
// raises error 3260 at once, without a turn of the event loop; the other
// user lets go only after 20 turns, so a retry that waited would end
// without the error. Outside one the same retry waits and then succeeds.
TEST(LockRetries, InsideAWriteTransactionEveryRetryRaisesAtOnceAndOutsideOneWaits) {
    ScriptedUi ui;
    TestDb t;
    makeTable(t.db());
    Database other = t.openAnother();
    auto mine = t.db().openTable("T");
    mine.setIndex("IT");

    struct Case {
        const char* what;
        std::function<void()> retry;
    };
    std::vector<TableRecordset> tables;
    const Case cases[] = {
        {"LockEdit", [&] {
             mine.seek(Seek::Eq, {Value(int16_t(1))});
             zq_stdfu_mod::LockEdit(mine);
             if (mine.editMode() != EditMode::None) mine.cancelUpdate();
         }},
        {"LockHold", [&] {
             RowLockSet locks(t.db());
             mine.seek(Seek::Eq, {Value(int16_t(1))});
             zq_stdfu_mod::LockHold(locks, mine);
         }},
        {"KeyHold of the table", [&] {
             RowLockSet locks(t.db());
             zq_stdfu_mod::KeyHold(locks, u"tabla", {Value(QStringLiteral("T"))});
         }},
        {"deleteRowsLocked", [&] {
             tables.clear();
             tables.push_back(t.db().openTable("T"));
             tables.back().setIndex("IT");
             deleteRowsLocked(t.db(), tables, {Value(int16_t(2))});
             // What a successful run deleted comes back for the next case.
             if (t.db().transactionLevel() == 0 && rowsOf(t.db()) == 1) {
                 auto rs = t.db().openTable("T");
                 rs.addNew();
                 rs.set("K", int16_t(2));
                 rs.set("V", "x");
                 rs.update();
             }
         }},
        {"LockRetry's wait", [&] {
             LockRetry retry(t.db());
             retry.wait();
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The other user holds row 1 (and so the table's key, shared) and row 2.
        auto theirs1 = other.openTable("T");
        theirs1.moveFirst();
        theirs1.edit();
        auto theirs2 = other.openTable("T");
        theirs2.moveLast();
        theirs2.edit();
        int turns = 0;
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&] {
            if (++turns != 20) return;
            theirs1.cancelUpdate();
            theirs2.cancelUpdate();
        });
        release.start(0);
        {
            Transaction tr(t.db());
            EXPECT_EQ(zqtest::errorOf(c.retry), err::RowLocked) << "inside the transaction";
            EXPECT_EQ(turns, 0) << "it waited inside the transaction";
        }
        EXPECT_EQ(t.db().transactionLevel(), 0);

        // Outside one it waits for the other user and goes through.
        EXPECT_EQ(zqtest::errorOf(c.retry), 0) << "outside a transaction";
        EXPECT_GE(turns, 20) << "it did not wait for the other user";
        release.stop();
        EXPECT_TRUE(ui.log().empty()) << "nothing shown";
    }
}
