/*
 * Tests the register's stored procedures against declaration rows written straight into the
 * tables. The Procedures fixture covers the check for a period's highest sequence and the
 * presented mark, including a write that fails and is rolled back. The Deletion fixture builds
 * three keyed declarations for each of two CUITs. Each test then asserts that only the rows of
 * (kCuit, 2015/03-1) in the kOwned tables go, in a single all-or-nothing step, and that it waits
 * out a row locked by another connection.
 */
#include "declarations/register/procedures.h"
#include "tests/declarations/register/regfixture.h"

#include <QTimer>

using namespace regtest;
using declarations::reg::DeclarationKey;
using declarations::reg::DeletionResult;
using zq::Value;

namespace {

class Procedures : public RegTest {};

// Turns an int literal into a 16-bit Value, matching the int16_t year, month and sequence fields
// used elsewhere in these keys.
Value i16(int v) { return Value(int16_t(v)); }

// Every table a declaration owns rows in, with its rows for the key
// (CUIT, 2015, 3, sequence).
const QStringList kOwned{"IBDJACT", "IBDJMAE", "IBDJRETEN", "IBDJPERCEP", "IBDJBANCA", "IBSALDO", "IBDESGRA", "IBPAGACUE"};

}  // namespace

// PPRC30_MOD answers "S" only when the sequence is the highest for its CUIT and period. For
// 2015/03 the rows are 0, 1 and 2, so 2 gives "S" and 1 and 0 give "N". The neighbour's 7 gives
// "S" even though kCuit's highest is 2, so the CUIT is part of the key.
TEST_F(Procedures, LastSequenceOfAPeriod) {
    addDeclaration(kCuit, 2015, 3, 0);
    addDeclaration(kCuit, 2015, 3, 1);
    addDeclaration(kCuit, 2015, 3, 2);
    addDeclaration(kCuit, 2015, 4, 5);      // the next period
    addDeclaration(kNeighbour, 2015, 3, 7);  // another taxpayer's same period
    struct Case {
        long long cuit;
        int16_t year, month, seq;
        const char* flag;
    } cases[] = {
        {kCuit, 2015, 3, 2, "S"}, {kCuit, 2015, 3, 1, "N"}, {kCuit, 2015, 3, 0, "N"},
        {kCuit, 2015, 2, 0, "S"},  // a period without rows: its highest is 0
        {kCuit, 2015, 2, 1, "N"}, {kNeighbour, 2015, 3, 7, "S"}, {0, 0, 0, 0, "S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cuit << " " << c.year << "/" << c.month << "-" << c.seq);
        zq::Currency cu = cuit(c.cuit);
        int16_t y = c.year, m = c.month, s = c.seq;
        // Starting from a value no case expects makes a call that never writes the flag fail the
        // check.
        QString flag = "x";
        PPRC30_MOD::Execute(cu, y, m, s, flag);
        EXPECT_EQ(flag, c.flag);
        // The CUIT goes in by reference and must come back unchanged.
        EXPECT_EQ(cu, cuit(c.cuit));
    }
}

TEST_F(Procedures, ThePresentedMarkIsWrittenUnderItsLockAndAFailureIsRolledBack) {
    addDeclaration(kCuit, 2015, 3, 0);
    addDeclaration(kCuit, 2015, 3, 1, Value("P"));
    auto mark = [&](int16_t seq, const char* m) {
        zq::Currency cu = cuit(kCuit);
        int16_t y = 2015, mo = 3, s = seq;
        QString v = QString::fromLatin1(m);
        PPRC31_MOD::Execute(cu, y, mo, s, v);
    };
    // Sequence 0 has a Null mark and becomes "P"; sequence 1 starts as "P" and becomes "N".
    mark(0, "P");
    mark(1, "N");
    EXPECT_EQ(markOf(kCuit, 2015, 3, 0), Value("P"));
    EXPECT_EQ(markOf(kCuit, 2015, 3, 1), Value("N"));
    // The key has no master row, so the row count stays at two and no message is shown.
    mark(4, "P");  // no such row: nothing written, nothing shown
    EXPECT_EQ(count("IBDJMAE"), 2);
    EXPECT_TRUE(ui.messages().empty());

    // A failing update is rolled back and reported once.
    db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON IBDJMAE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger makes every update of IBDJMAE abort, so one message is announced to the fixture
    // before the call.
    ui.expectMessage("");
    mark(0, "N");
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(markOf(kCuit, 2015, 3, 0), Value("P"));
    // A level of 0 shows that the failed write left no transaction open.
    EXPECT_EQ(db().transactionLevel(), 0);
}

namespace {

// The declaration (kCuit, 2015/03-1) with lines and every deduction kind,
// its neighbours (sequence 0 and 2 of the period, the same key of another
// CUIT), the month's tax-credit use and a prior balance of sequence 2 that
// names it as origin.
class Deletion : public Procedures {
protected:
    // Each CUIT gets sequences 0, 1 and 2 of 2015/03 with 3 activity lines, 2 retentions and one
    // row in each other owned table.
    void SetUp() override {
        Procedures::SetUp();
        for (long long c : {kCuit, kNeighbour})
            for (int16_t seq : {0, 1, 2}) {
                addDeclaration(c, 2015, 3, seq);
                const Fields key{{"IbCuit", Value(cuit(c))}, {"DJMAno", i16(2015)}, {"DJMMes", i16(3)}, {"DJMSec", Value(seq)}};
                auto with = [&](Fields extra) {
                    Fields f = key;
                    f.insert(f.end(), extra.begin(), extra.end());
                    return f;
                };
                for (int16_t n : {1, 2, 3}) insert("IBDJACT", with({{"IbActivNro", Value(n)}, {"DJANro", i16(1)}}));
                for (int16_t n : {1, 2}) insert("IBDJRETEN", with({{"DJRETNro", Value(n)}}));
                insert("IBDJPERCEP", with({{"DJPERNro", i16(1)}}));
                insert("IBDJBANCA", with({{"DJBANNro", i16(1)}}));
                // Only sequence 2's balance names sequence 1 as its origin, so deleting 1 must
                // leave this cross-reference untouched.
                insert("IBSALDO", with({{"IbSaldoNro", i16(1)}, {"IbSaldoAntAno", i16(2015)}, {"IbSaldoAntMes", i16(3)},
                                        {"IbSaldoAntSec", Value(int16_t(seq == 2 ? 1 : 0))}}));
                insert("IBDESGRA", with({{"IbDesgraNro", i16(1)}}));
                insert("IBPAGACUE", with({{"IbPagaCueNro", i16(1)}}));
            }
        // A row outside kOwned that deletion must not touch.
        insert("IBBENEF1", {{"IbCuit", Value(cuit(kCuit))}, {"IbBenefAno", i16(2015)}, {"IbBenefMes", i16(3)}});
    }

    std::vector<long> rowsOf(long long c, int16_t seq) {
        std::vector<long> n;
        // Counts follow kOwned's order, so each position is one table's row count for the key.
        for (const QString& t : kOwned) n.push_back(count(t, {Value(cuit(c)), i16(2015), i16(3), Value(seq)}));
        return n;
    }
    // Per table in kOwned order: 3 activities, the master added by addDeclaration, 2 retentions,
    // then one row each.
    const std::vector<long> full{3, 1, 2, 1, 1, 1, 1, 1};
    const std::vector<long> none = std::vector<long>(8, 0);

    void expectOnlyTheKeyGone() {
        EXPECT_EQ(rowsOf(kCuit, 1), none);
        for (int16_t seq : {0, 2}) EXPECT_EQ(rowsOf(kCuit, seq), full) << seq;
        for (int16_t seq : {0, 1, 2}) EXPECT_EQ(rowsOf(kNeighbour, seq), full) << seq;
        EXPECT_EQ(count("IBBENEF1"), 1);
        // The prior balance naming the deleted declaration as its origin stays as it is.
        auto rs = db().openTable("IBSALDO", zq::OpenMode::ReadOnly);
        rs.setIndex("IIBSALDO");
        ASSERT_TRUE(rs.seek(zq::Seek::Eq, {Value(cuit(kCuit)), i16(2015), i16(3), i16(2), i16(1)}));
        EXPECT_EQ(rs.integer("IbSaldoAntSec"), 1);
    }
};

}  // namespace

// PPRC04_MOD removes only the first two tables, the lines and the master; PBORRATODORETPERBAN_MOD
// then removes the remaining six.
TEST_F(Deletion, TheTwoProceduresInTheirOrderTakeExactlyTheKeysRows) {
    zq::Currency cu = cuit(kCuit);
    int16_t y = 2015, m = 3, s = 1;
    PPRC04_MOD::Execute(cu, y, m, s);
    std::vector<long> afterLines = full;
    afterLines[0] = afterLines[1] = 0;
    EXPECT_EQ(rowsOf(kCuit, 1), afterLines) << "lines and master only";
    PBORRATODORETPERBAN_MOD::Execute(cu, y, m, s);
    expectOnlyTheKeyGone();
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Deletion, TheWholeDeclarationAtOnceTellsWhetherItsMasterWasThere) {
    EXPECT_EQ(declarations::reg::deleteDeclaration({cuit(kCuit), 2015, 3, 1}), DeletionResult::Deleted);
    expectOnlyTheKeyGone();
    // Once the master is gone a second call reports NoMaster instead of Deleted.
    EXPECT_EQ(declarations::reg::deleteDeclaration({cuit(kCuit), 2015, 3, 1}), DeletionResult::NoMaster);
    EXPECT_EQ(declarations::reg::deleteDeclaration({zq::Currency(), 0, 0, 0}), DeletionResult::NoMaster);
    expectOnlyTheKeyGone();
    EXPECT_TRUE(ui.messages().empty());
}

// IBSALDO is the sixth entry of kOwned. An abort there leaves the first five tables full as well,
// so all eight tables are deleted in one transaction.
TEST_F(Deletion, AFailureInTheSixthTableLeavesEveryRow) {
    db().execute("CREATE TRIGGER refuse BEFORE DELETE ON IBSALDO BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ui.expectMessage("");
    EXPECT_EQ(declarations::reg::deleteDeclaration({cuit(kCuit), 2015, 3, 1}), DeletionResult::Failed);
    EXPECT_EQ(ui.messages().size(), 1u) << "reported once";
    EXPECT_EQ(rowsOf(kCuit, 1), full) << "nothing deleted";
    EXPECT_EQ(db().transactionLevel(), 0);
    // With the trigger dropped the same key deletes normally, so the failure left nothing behind.
    db().execute("DROP TRIGGER refuse");
    EXPECT_EQ(declarations::reg::deleteDeclaration({cuit(kCuit), 2015, 3, 1}), DeletionResult::Deleted);
    expectOnlyTheKeyGone();
}

// The other connection holds a retention of the key in edit. A zero-interval timer runs on the
// event loop while deleteDeclaration waits for that row. On tick 3 the other connection saves an
// unrelated master, and on tick 10 it releases the lock. Reaching ten ticks and the save shows the
// wait kept the loop running.
TEST_F(Deletion, ALockedRowIsWaitedForWhileItsHolderSavesElsewhere) {
    zq::Database other = openAnother();
    auto held = other.openTable("IBDJRETEN");
    held.setIndex("IIBDJRETEN");
    ASSERT_TRUE(held.seek(zq::Seek::Eq, {Value(cuit(kCuit)), i16(2015), i16(3), i16(1), i16(2)}));
    held.edit();  // another user edits one retention of the declaration

    int ticks = 0;
    bool savedMeanwhile = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 3) {
            try {
                zq::Transaction t(other);
                auto rs = other.openTable("IBDJMAE");
                rs.addNew();
                rs.set("IbCuit", cuit(kNeighbour));
                rs.set("DJMAno", int16_t(2016));
                rs.set("DJMMes", int16_t(1));
                rs.set("DJMSec", int16_t(0));
                rs.update();
                t.commit();
                savedMeanwhile = true;
            } catch (const zq::Error& e) {
                ADD_FAILURE() << e.text().toStdString();
            }
        }
        if (ticks == 10) held.cancelUpdate();
    });
    watch.start(0);
    EXPECT_EQ(declarations::reg::deleteDeclaration({cuit(kCuit), 2015, 3, 1}), DeletionResult::Deleted);
    watch.stop();
    EXPECT_GE(ticks, 10) << "the deletion waited for the row";
    EXPECT_TRUE(savedMeanwhile);
    expectOnlyTheKeyGone();
    other.close();
}
