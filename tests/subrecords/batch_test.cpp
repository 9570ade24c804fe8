// The writes of several sub-record rows together beside another user.

#include "runtime/core/error.h"
#include "runtime/db/database.h"
#include "subrecords/batch.h"
#include "tests/subrecords/subdb.h"
#include "tests/support/errors.h"
#include "tests/support/scriptedui.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace subtest;

// Outside a transaction a batch waits for a row another user holds and
// then writes it; inside a write transaction of its caller it waits for
// nobody and tries nothing again: the conflict is raised at once, nothing
// shown, for the caller to undo its transaction. The other user lets go
// only after 20 turns of the event loop, so a batch that waited or tried
// again inside the transaction would end without the error.
TEST(SubrecordBatch, InsideACallersWriteTransactionAHeldRowRaisesAtOnceAndOutsideOneIsWaitedFor) {
    SubDb t;
    const zq::Currency taxpayer = cuit(30500000001);
    t.addActivity(taxpayer, 1, 552290);
    t.addUnit(taxpayer, 1, 1, 0, 7);
    zqtest::ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2026, 1, 1), QTime(10, 0, 10)));
    zq::Database other = t.openAnother();
    auto theirs = other.openTable("IBUNIDAD");
    theirs.moveFirst();
    theirs.edit();
    int turns = 0;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (++turns == 20) theirs.cancelUpdate();
    });
    release.start(0);

    auto units = t.db().openTable("IBUNIDAD");
    units.setIndex("IIBUNIDAD");
    auto body = [&](subrecords::Pass pass) {
        units.moveFirst();
        if (subrecords::editRow(units, pass)) {
            units.set("UniCant", int16_t(1));
            units.update();
        }
    };
    int error = 0;
    {
        zq::Transaction tr(t.db());
        error = zqtest::errorOf([&] { subrecords::runBatch(t.db(), body); });
    }
    EXPECT_EQ(error, zq::err::RowLocked);
    EXPECT_EQ(turns, 0) << "the batch waited inside the caller's transaction";
    EXPECT_TRUE(ui.log().empty()) << "nothing is shown inside the caller's transaction";

    EXPECT_TRUE(subrecords::runBatch(t.db(), body));
    EXPECT_GE(turns, 20) << "outside a transaction the batch waits for the other user";
    release.stop();
    units.moveFirst();
    EXPECT_EQ(units.integer("UniCant"), 1);
}
