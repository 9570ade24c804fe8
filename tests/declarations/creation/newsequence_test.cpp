// The new sequence: the copy of the chosen deductions with their totals,
// the reset of the new sequence, and the "Nueva Secuencia" panel through
// its widgets.

#include "declarations/creation/creation.h"
#include "declarations/creation/newsequence.h"
#include "declarations/creation/register.h"
#include "runtime/forms/registry.h"
#include "declarations/creation/wnuesec.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace decltest;
using namespace zqtest;

namespace {

// Host form opened by SetUp ahead of the forms under test. Its waits() is overridden to return
// false.
class WHOST : public zq::ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

// The period shared by every row these tests insert.
const int16_t kYear = 2016, kMonth = 3;

// Key fields of a detail row: the taxpayer, the period, sequence `seq`, and the row number stored
// under the table's own numbering field `nrField`.
Fields key(int16_t seq, const char* nrField, int nr) {
    return {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", seq}, {nrField, int16_t(nr)}};
}
// Appends `b` to a copy of `a`, so that key(...) + Fields{...} builds one row.
Fields operator+(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class NewSequence : public FormTest {
protected:
    // The base setup runs first, then the database is created, then the host form is opened.
    void SetUp() override {
        FormTest::SetUp();
        db = std::make_unique<DeclDb>();
        zq::FormSlot<WHOST>::open();
    }
    void TearDown() override {
        // The base teardown runs while the database still exists, and the database is released
        // last.
        FormTest::TearDown();
        db.reset();
    }
    // Source sequence `seq` with rows of every kind, and the target master
    // with a mark in every total so that a recomputation shows.
    void fill(int16_t seq = 0) {
        DeclDb& d = *db;
        // The source master has DJMIDet 1000, DJMTotal 1 and DJMInteres 5. Several tests check
        // that these stay untouched.
        d.insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", seq},
                             {"DJMIDet", money("1000")}, {"DJMTotal", money("1")}, {"DJMInteres", money("5")}});
        // The target master sits at sequence seq + 1. Each of its totals holds 999, so any
        // recomputed total shows, and its DJMIDet of 2000 is what a reset puts into DJMTotal.
        d.insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", int16_t(seq + 1)},
                             {"DJMIDet", money("2000")}, {"DJMReten", money("999")}, {"DJMPercep", money("999")},
                             {"DJMBanca", money("999")}, {"DJMSAnt", money("999")}, {"DJMDesg", money("999")},
                             {"DJMTotal", money("999")}, {"DJMInteres", money("7")}, {"DJMDepTotal", money("8")}});
        int amount = 10;
        // Retentions 2, 5 and 7 get the amounts 10, 11 and 12 in that order, so their copies total
        // 33.
        for (int nr : {2, 5, 7})
            d.insert("IBDJRETEN", key(seq, "DJRETNro", nr) + Fields{{"DJRETAgente", QStringLiteral("AG%1").arg(nr)},
                                                                   {"DJRETNCons", money("123456")},
                                                                   {"DJRETACons", int16_t(2015)},
                                                                   {"DJRETFec", ymd(2016, 3, nr)},
                                                                   {"DJRETImp", zq::Currency::fromInt(amount++)},
                                                                   {"DJRETSuc", int16_t(nr * 10)}});
        // This row is still copied, becoming target number 4, and adds nothing to the retention
        // total.
        d.insert("IBDJRETEN", key(seq, "DJRETNro", 9));  // every field but the key Null
        d.insert("IBDJPERCEP", key(seq, "DJPERNro", 4) + Fields{{"DJPERAgente", QStringLiteral("P1")}, {"DJPERTipo", int16_t(2)},
                                                               {"DJPERFecha", ymd(2016, 3, 9)}, {"DJPERNCons", money("5")},
                                                               {"DJPERACons", int16_t(2016)}, {"DJPERFact1", int16_t(3)},
                                                               {"DJPERFact2", int32_t(4567)}, {"DJPERImp", money("20.5")},
                                                               {"DJPERNServ", money("77")}});
        d.insert("IBDJBANCA", key(seq, "DJBANNro", 3) + Fields{{"CBUNro", QStringLiteral("0720000788000012345678")},
                                                              {"DJBANFec", ymd(2016, 3, 1)}, {"DJBANImp", money("30")}});
        d.insert("IBSALDO", key(seq, "IbSaldoNro", 1) + Fields{{"IbSaldoImp", money("40")}, {"IbSaldoDesc", QStringLiteral("Saldo")},
                                                              {"IbSaldoAntMes", int16_t(2)}, {"IbSaldoAntAno", int16_t(2016)},
                                                              {"IbSaldoAntSec", int16_t(0)}, {"IbSaldoCompensa", int16_t(0)},
                                                              {"IbSaldoImpCompe", money("1")}, {"IBSaldoCP01", QStringLiteral("x")},
                                                              {"IBSaldoCP02", int16_t(4)}});
        // Row 2 is marked compensated, so its 45 stays out of the prior-balance total, which
        // leaves the 40 of row 1.
        d.insert("IBSALDO", key(seq, "IbSaldoNro", 2) + Fields{{"IbSaldoImp", money("45")}, {"IbSaldoCompensa", int16_t(1)},
                                                              {"IbSaldoImpCompe", money("45")}});
        d.insert("IBDESGRA", key(seq, "IbDesgraNro", 6) + Fields{{"IbDesgraPorc", money("2")}, {"IbDesgraImp", money("50")},
                                                                {"IbDesgraLey", QStringLiteral("Ley 1")}});
        // The payment on account is in the source so the checks can show that the copy leaves it
        // out.
        d.insert("IBPAGACUE", key(seq, "IbPagaCueNro", 1) + Fields{{"IbPagaCueImp", money("60")}});
    }
    // The lookup result is dereferenced directly, so the master of sequence `seq` must exist.
    zq::TableRecordset target(int16_t seq = 1) { return *db->find("IBDJMAE", {kCuit, kYear, kMonth, seq}); }
    // Runs the copy from sequence `source` into `source` + 1. It passes the none flag, the import
    // flag, and the five kind flags in the order retentions, perceptions, bank, prior balance,
    // relief. The sequence and xstop must come back unchanged.
    void copy(int16_t source, int16_t none, int16_t import, std::array<int16_t, 5> kinds) {
        zq::Currency cuit = kCuit;
        int16_t y = kYear, m = kMonth, s = source, xstop = 1;
        PNUEVASEC_MOD::Execute(cuit, y, m, s, none, import, kinds[0], kinds[1], kinds[2], kinds[3], kinds[4], xstop);
        EXPECT_EQ(s, source);
        EXPECT_EQ(xstop, 1);
    }
    // Counts the rows of `table` in the taxpayer's period and sequence `seq`.
    int rows(const char* table, int16_t seq) { return db->count(table, {kCuit, kYear, kMonth, seq}); }
    std::unique_ptr<DeclDb> db;
};

}  // namespace

TEST_F(NewSequence, OptionsDecideWhatIsCopiedAndWhichTotalsRun) {
    struct Case {
        const char* what;
        int16_t none, import;
        std::array<int16_t, 5> kinds;
        std::array<int, 5> copied;          // reten, percep, banca, saldo, desgra rows in the target
        const char *reten, *percep, *sant, *desg;  // target totals afterwards
        const char* status;
    };
    // The status text shown when nothing is imported. It carries the year, the month at width 2,
    // the source sequence, and the target sequence at width 2.
    const char* period = "Periodo:2016- 3-0- 1";
    // Without import, all four totals become 0, whatever kinds are marked. With import but no
    // kind, the totals keep 999. Retentions, perceptions or bank recompute all four totals, prior
    // balance recomputes only DJMSAnt, and relief only DJMDesg. When all five kinds are chosen,
    // the relief text is shown.
    const Case cases[] = {
        {"no import", 1, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "0", "0", "0", "0", period},
        {"import without kinds", 0, 1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "999", "999", "999", "999", period},
        {"kinds without import", 0, 0, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, "0", "0", "0", "0", period},
        {"retentions", 0, 1, {1, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, "33", "0", "0", "0", "Importa Retenciones"},
        {"perceptions", 0, 1, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, "0", "20.5", "0", "0", "Importa Percepciones"},
        {"bank", 0, 1, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, "0", "0", "0", "0", "Importa Bancarización"},
        {"prior balance", 0, 1, {0, 0, 0, 1, 0}, {0, 0, 0, 2, 0}, "999", "999", "40", "999", "Importa Saldo Anterior"},
        {"relief", 0, 1, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, "999", "999", "999", "50", "Importa Desgravaciones Anterior"},
        {"all five", 0, 1, {1, 1, 1, 1, 1}, {4, 1, 1, 2, 1}, "33", "20.5", "40", "50", "Importa Desgravaciones Anterior"},
        {"grey values count as not chosen", 0, 1, {2, -1, 0, 0, 0}, {0, 0, 0, 0, 0}, "999", "999", "999", "999", period},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every table is emptied and refilled for each case, because each copy adds rows to
        // sequence 1 and changes its totals.
        for (const char* t : {"IBDJMAE", "IBDJRETEN", "IBDJPERCEP", "IBDJBANCA", "IBSALDO", "IBDESGRA", "IBPAGACUE"})
            db->db().execute(QStringLiteral("DELETE FROM ") + t);
        fill();
        // Panel 3 is cleared so that the text checked below comes from this case's copy.
        main->setPanel(3, QString());
        copy(0, c.none, c.import, c.kinds);
        const char* tables[5] = {"IBDJRETEN", "IBDJPERCEP", "IBDJBANCA", "IBSALDO", "IBDESGRA"};
        // Index i of `copied` lines up with tables[i] and with the kind order of copy().
        for (int i = 0; i < 5; ++i) EXPECT_EQ(rows(tables[i], 1), c.copied[static_cast<size_t>(i)]) << tables[i];
        EXPECT_EQ(rows("IBPAGACUE", 1), 0) << "payments on account are never copied";
        auto t = target();
        EXPECT_EQ(t.currency("DJMReten"), money(c.reten));
        EXPECT_EQ(t.currency("DJMPercep"), money(c.percep));
        EXPECT_EQ(t.currency("DJMSAnt"), money(c.sant));
        EXPECT_EQ(t.currency("DJMDesg"), money(c.desg));
        EXPECT_EQ(main->panel(3), c.status);
    }
    // A chosen kind without source rows: its text for none, and its totals run.
    db->db().execute(QStringLiteral("DELETE FROM IBDESGRA"));
    // Relief is chosen after its source rows were deleted. The panel shows the "No se Importa"
    // form of its text, and DJMDesg is recomputed to empty rather than kept.
    copy(0, 0, 1, {0, 0, 0, 0, 1});
    EXPECT_EQ(main->panel(3), "No se Importa Desgravaciones Anterior");
    EXPECT_EQ(target().currency("DJMDesg"), zq::Currency());
    EXPECT_TRUE(ui.log().empty());
}

// Source sequence 11 shows that the copy targets source + 1, here 12, and that the numbering in
// the target starts again at 1.
TEST_F(NewSequence, CopiesAreRenumberedFieldForField) {
    fill(11);
    copy(11, 0, 1, {1, 1, 1, 1, 1});
    EXPECT_EQ(main->panel(3), "Importa Desgravaciones Anterior");
    // Source numbers map to target numbers in ascending order. For example, retentions 2, 5, 7 and
    // 9 become 1, 2, 3 and 4.
    const std::pair<const char*, std::vector<std::pair<int, int>>> kinds[] = {
        {"IBDJRETEN", {{2, 1}, {5, 2}, {7, 3}, {9, 4}}},
        {"IBDJPERCEP", {{4, 1}}},
        {"IBDJBANCA", {{3, 1}}},
        {"IBSALDO", {{1, 1}, {2, 2}}},
        {"IBDESGRA", {{6, 1}}},
    };
    for (const auto& [table, pairs] : kinds) {
        for (auto [from, to] : pairs) {
            SCOPED_TRACE(std::string(table) + " " + std::to_string(from));
            auto src = db->find(table, {kCuit, kYear, kMonth, int16_t(11), int16_t(from)});
            auto dst = db->find(table, {kCuit, kYear, kMonth, int16_t(12), int16_t(to)});
            ASSERT_TRUE(src && dst);
            const auto& def = src->def();
            // Starting at index 5 skips the leading fields of the definition, the key, where the
            // sequence and the number differ by design.
            for (int i = 5; i < static_cast<int>(def.fields.size()); ++i) {
                zq::Value a = src->value(i), b = dst->value(i);
                // A Null source field must arrive as the empty value of its type, so that empty
                // value is what gets compared.
                if (a.isNull()) {
                    EXPECT_FALSE(b.isNull()) << "a Null is copied as an empty value: " << def.fields[static_cast<size_t>(i)].name.toStdString();
                    a = zq::emptyValue(def.fields[static_cast<size_t>(i)].type);
                }
                EXPECT_TRUE(a == b) << def.fields[static_cast<size_t>(i)].name.toStdString();
            }
        }
    }
    // The copy leaves the source in place: its four retentions remain, and row 5 still holds 11.
    EXPECT_EQ(rows("IBDJRETEN", 11), 4) << "the source stays";
    EXPECT_EQ(db->find("IBDJRETEN", {kCuit, kYear, kMonth, int16_t(11), int16_t(5)})->currency("DJRETImp"), money("11"));
    // The prior balance keeps its mark: the compensated row stays out of the total.
    EXPECT_EQ(target(12).currency("DJMSAnt"), money("40"));
    // DJMSAnt counts only the uncompensated 40, and DJMSAntCompe reads 1 after the copy.
    EXPECT_EQ(target(12).integer("DJMSAntCompe"), 1);
    // Traced format: the month is right-aligned to width 2 (" 3", "11"), and the source sequence
    // is unpadded. The target sequence also takes width 2, as in "0- 1" elsewhere, "12" here, and
    // "100", which runs past the width.
    EXPECT_EQ(declarations::creation::periodText(2016, 3, 11, 12), "Periodo:2016- 3-11-12");
    EXPECT_EQ(declarations::creation::periodText(2016, 11, 99, 100), "Periodo:2016-11-99-100");
}

TEST_F(NewSequence, ExistingTargetKeyIsLeftOutWithItsGap) {
    fill();
    // Target sequence 1 already holds a retention numbered 2, with amount 1000.
    db->insert("IBDJRETEN", key(1, "DJRETNro", 2) + Fields{{"DJRETImp", money("1000")}});
    // Source retentions 2, 5, 7 and 9 map to targets 1 to 4. Target 2 exists, so the copy of
    // source 5 is dropped and 1000 stays, while source 7's 12 lands on 3. That gives four rows in
    // all.
    copy(0, 0, 1, {1, 0, 0, 0, 0});
    EXPECT_EQ(rows("IBDJRETEN", 1), 4);
    EXPECT_EQ(db->find("IBDJRETEN", {kCuit, kYear, kMonth, int16_t(1), int16_t(2)})->currency("DJRETImp"), money("1000"));
    EXPECT_EQ(db->find("IBDJRETEN", {kCuit, kYear, kMonth, int16_t(1), int16_t(3)})->currency("DJRETImp"), money("12"));
    EXPECT_EQ(target().currency("DJMReten"), money("1022")) << "10 + 1000 + 12 + the empty row";
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(NewSequence, FailureAtTheThirdCopyLeavesNoCopies) {
    fill();
    // The trigger fails the insert of retention 3 into sequence 1, which is the third retention
    // copy. Every row already copied, of any kind, must roll back.
    db->failOn("IBDJRETEN", "INSERT", "NEW.DJMSec = 1 AND NEW.DJRETNro = 3");
    ui.expectMessage("forced failure");
    copy(0, 0, 1, {1, 1, 1, 1, 1});
    for (const char* t : {"IBDJRETEN", "IBDJPERCEP", "IBDJBANCA", "IBSALDO", "IBDESGRA"}) EXPECT_EQ(rows(t, 1), 0) << t;
    // There is one message for the failure. Afterwards the totals keep 999, the panel shows the
    // not-imported text, and no transaction is left open.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(target().currency("DJMReten"), money("999")) << "no totals ran";
    EXPECT_EQ(main->panel(3), "Periodo:2016- 3-0- 1");
    EXPECT_EQ(db->db().transactionLevel(), 0);
}

// Another user holds the new sequence's master row while the copy runs.
// The copying program, a process of its own, is killed while it waits, or
// goes on once the row is free: the totals always add up the rows stored.
TEST_F(NewSequence, AHeldTargetRowNeverLeavesCopiesBesideStaleTotals) {
    fill();
    // The sum starts at 33, the three filled retentions. Rows 10 to 2009 add 2019000, so the
    // expected total is 2019033 over 2004 rows: the 4 from fill plus 2000.
    zq::Currency sum = money("33");
    {
        zq::Transaction tr(db->db());
        for (int nr = 10; nr < 2010; ++nr) {
            db->insert("IBDJRETEN", key(0, "DJRETNro", nr) + Fields{{"DJRETImp", zq::Currency::fromInt(nr)}});
            sum += zq::Currency::fromInt(nr);
        }
        tr.commit();
    }
    // A second connection seeks the target master of sequence 1 and holds it in edit mode across
    // both passes of the loop.
    zq::Database other = db->openAnother();
    auto held = other.openTable(u"IBDJMAE");
    held.setIndex(u"IIBDJMAE");
    ASSERT_TRUE(held.seek(zq::Seek::Eq, {kCuit, kYear, kMonth, int16_t(1)}));
    held.edit();
    // The killed pass must come first. The row stays held through it, and only the second pass
    // releases it with cancelUpdate.
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed while waiting" : "the row let go");
        // fork gives the copy a separate process with its own connection, so killing it cannot
        // take the test down.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child opens its own connection and runs the copy with retentions and prior balance
        // chosen.
        if (child == 0) {
            // Its own connection, as another running program has.
            zq::app().db = zq::Database::open(db->path());
            zq::Currency cuit = kCuit;
            int16_t y = kYear, m = kMonth, s = 0, none = 0, import = 1, on = 1, off = 0, xstop = 1;
            PNUEVASEC_MOD::Execute(cuit, y, m, s, none, import, on, off, off, on, off, xstop);
            // _exit ends the child without running the exit handlers and destructors it inherited
            // from the parent through fork.
            _exit(0);
        }
        // The parent waits two seconds while the child runs against the held row, then kills the
        // child or lets the row go.
        QThread::msleep(2000);
        if (killed) kill(child, SIGKILL);
        else held.cancelUpdate();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const int copied = rows("IBDJRETEN", 1);
        auto t = target();
        // When killed, the child leaves no rows and the old totals, so nothing was written while
        // it waited. When let go, all 2004 retentions arrive with their total, along with the two
        // prior-balance rows totalling 40.
        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(copied, 0) << "nothing is written while the row is held";
            EXPECT_EQ(rows("IBSALDO", 1), 0);
            EXPECT_EQ(t.currency("DJMReten"), money("999"));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(copied, 2004);
            EXPECT_EQ(t.currency("DJMReten"), sum);
            EXPECT_EQ(rows("IBSALDO", 1), 2);
            EXPECT_EQ(t.currency("DJMSAnt"), money("40"));
        }
    }
}

// PPRC34 resets the master of sequence s + 1. DJMTotal takes DJMIDet (2000), DJMInteres and
// DJMDepTotal become empty, and other fields and sequence s stay as they were.
TEST_F(NewSequence, ResetOfTheNewSequence) {
    fill();
    zq::Currency cuit = kCuit;
    int16_t y = kYear, m = kMonth, s = 0;
    EXPECT_TRUE(PPRC34_MOD::Execute(cuit, y, m, s));
    EXPECT_EQ(s, 0);
    auto t = target();
    EXPECT_EQ(t.currency("DJMTotal"), money("2000"));
    EXPECT_EQ(t.currency("DJMInteres"), zq::Currency());
    EXPECT_EQ(t.currency("DJMDepTotal"), zq::Currency());
    EXPECT_EQ(t.currency("DJMReten"), money("999")) << "no other field";
    EXPECT_EQ(target(0).currency("DJMTotal"), money("1"));
    // Without the row: nothing; a failed update: rolled back and reported once.
    s = 5;
    // Sequence 6 has no master, so the call returns true and changes nothing.
    EXPECT_TRUE(PPRC34_MOD::Execute(cuit, y, m, s));
    // The condition "1" fails every update of IBDJMAE. The call then returns false after one
    // message.
    db->failOn("IBDJMAE", "UPDATE", "1");
    ui.expectMessage("forced failure");
    s = 0;
    EXPECT_FALSE(PPRC34_MOD::Execute(cuit, y, m, s));
    EXPECT_EQ(ui.messages().size(), 1u);
}

namespace {

// Box 0 is named with no suffix; boxes 1 to 6 carry their index in the name.
QCheckBox* check(WNUESEC* p, int i) {
    return p->findChild<QCheckBox*>(i == 0 ? QStringLiteral("chkZQVXopc") : QStringLiteral("chkZQVXopc%1").arg(i));
}
// A check box is clicked on its square.
void click(QWidget* w) { Drivers::click(w, QPoint(5, w->height() / 2)); }
// The enabled state of the seven boxes, in index order.
std::vector<bool> enabled(WNUESEC* p) {
    std::vector<bool> e;
    for (int i = 0; i < 7; ++i) e.push_back(check(p, i)->isEnabled());
    return e;
}
// The checked state of the seven boxes, in index order.
std::vector<bool> marked(WNUESEC* p) {
    std::vector<bool> e;
    for (int i = 0; i < 7; ++i) e.push_back(check(p, i)->isChecked());
    return e;
}

}  // namespace

TEST_F(NewSequence, PanelResetsAtOpenAndEnablesAndClearsItsBoxes) {
    fill();
    // The taxpayer row supplies the name that the panel shows in upper case.
    db->insert("IBMAE", {{"IbCuit", kCuit}, {"IbRazon", QStringLiteral("Lopez y Cia")}});
    ui.expectMessage("Debe marcar una Opción");  // accept with nothing marked
    ui.expectMessage("Debe marcar una Opción");  // Esc with nothing marked
    // The lambda queued by later runs while the panel that ZQObjDsp opens below is showing.
    later([&] {
        WNUESEC* p = zq::FormSlot<WNUESEC>::current();
        ASSERT_TRUE(p && p->isLoaded());
        EXPECT_EQ(target().currency("DJMTotal"), money("2000")) << "the reset is written at open";
        EXPECT_EQ(p->findChild<QLineEdit*>("edtZQVIbrazon")->text(), "LOPEZ Y CIA");
        EXPECT_EQ(p->findChild<QLineEdit*>("edtZQVIbcuit")->text(), "20-12345678-6");
        EXPECT_EQ(p->findChild<QLineEdit*>("edtZQVDjmsec")->text(), "0");
        EXPECT_EQ(p->findChild<QLineEdit*>("edtZQVDjmano")->text(), "2016");
        // At open, only box 0 and the import box 1 are enabled. The kind boxes 2 to 6 wait for the
        // import to be marked.
        EXPECT_EQ(enabled(p), (std::vector<bool>{true, true, false, false, false, false, false}));
        // Accepting with nothing marked shows the first expected message and keeps the panel open.
        Drivers::click(p->findChild<QPushButton*>("Btn_grabar"));
        EXPECT_TRUE(p->isLoaded()) << "stays open without a choice";
        click(check(p, 1));
        EXPECT_EQ(enabled(p), std::vector<bool>(7, true));
        click(check(p, 2));
        click(check(p, 5));
        // `options` mirrors the boxes: index 0 is none, 1 is import, and 2 to 6 are the kinds.
        EXPECT_EQ(p->options, (std::array<int16_t, 7>{0, 1, 1, 0, 0, 1, 0}));
        // "No Importar Datos " unmarks the import and the kinds; the kinds stay enabled.
        click(check(p, 0));
        EXPECT_EQ(p->options, (std::array<int16_t, 7>{1, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(marked(p), (std::vector<bool>{true, false, false, false, false, false, false}));
        EXPECT_EQ(enabled(p), std::vector<bool>(7, true));
        // Marking the import unmarks "No Importar Datos "; unmarking it disables and clears the kinds.
        click(check(p, 1));
        click(check(p, 3));
        EXPECT_EQ(p->options, (std::array<int16_t, 7>{0, 1, 0, 1, 0, 0, 0}));
        // Unmarking the import zeroes every kind, even though box 3 was marked.
        click(check(p, 1));
        EXPECT_EQ(p->options, (std::array<int16_t, 7>{0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(enabled(p), (std::vector<bool>{true, true, false, false, false, false, false}));
        // Enter and F5 only redisplay.
        Drivers::key(check(p, 1), Qt::Key_Return);
        Drivers::key(check(p, 1), Qt::Key_F5);
        EXPECT_TRUE(p->isLoaded());
        // With nothing marked, Esc shows the second expected message and still closes the panel.
        Drivers::key(check(p, 1), Qt::Key_Escape);
        EXPECT_FALSE(p->isLoaded());
    });
    zq::Currency cuit = kCuit;
    QString name = QStringLiteral("Lopez y Cia");
    int16_t y = kYear, m = kMonth, s = 0, xstop = 1;
    WNUESEC::ZQObjDsp(cuit, name, y, m, s, xstop);
    // The call hands back its arguments unchanged.
    EXPECT_EQ(cuit, kCuit);
    EXPECT_EQ(name, "Lopez y Cia");
    EXPECT_EQ(s, 0);
    EXPECT_EQ(xstop, 1);
    EXPECT_EQ(target().currency("DJMTotal"), money("2000")) << "the reset stays after Esc";
    EXPECT_EQ(target().currency("DJMReten"), money("999")) << "nothing copied, no totals";
    EXPECT_EQ(target(0).currency("DJMTotal"), money("1")) << "the selected sequence untouched";
    EXPECT_EQ(target(0).currency("DJMInteres"), money("5"));
}

TEST_F(NewSequence, PanelAcceptCopiesAndEscCopiesNothing) {
    fill();
    // Esc after marking the import and kinds: no notice, nothing copied.
    later([&] {
        WNUESEC* p = zq::FormSlot<WNUESEC>::current();
        ASSERT_TRUE(p);
        click(check(p, 1));
        click(check(p, 2));
        // Esc after marking the import and retentions closes the panel without a message.
        Drivers::key(check(p, 2), Qt::Key_Escape);
        EXPECT_FALSE(p->isLoaded());
    });
    zq::Currency cuit = kCuit;
    QString name;
    int16_t y = kYear, m = kMonth, s = 0, xstop = 1;
    WNUESEC::ZQObjDsp(cuit, name, y, m, s, xstop);
    EXPECT_EQ(rows("IBDJRETEN", 1), 0);
    // Accept by the menu's "Aceptar" with two kinds.
    later([&] {
        WNUESEC* p = zq::FormSlot<WNUESEC>::current();
        ASSERT_TRUE(p);
        click(check(p, 1));
        click(check(p, 2));
        // Boxes 2 and 6 are the first and last kinds, retentions and relief. The copy brings 4
        // retentions and 1 relief row but no perceptions, with totals of 33 and 50.
        click(check(p, 6));
        // Accept here comes from the menu's "Aceptar", not the Btn_grabar button.
        p->callDspMnu(QStringLiteral("Aceptar"));
        EXPECT_FALSE(p->isLoaded());
    });
    WNUESEC::ZQObjDsp(cuit, name, y, m, s, xstop);
    EXPECT_EQ(rows("IBDJRETEN", 1), 4);
    EXPECT_EQ(rows("IBDESGRA", 1), 1);
    EXPECT_EQ(rows("IBDJPERCEP", 1), 0);
    EXPECT_EQ(target().currency("DJMReten"), money("33"));
    EXPECT_EQ(target().currency("DJMDesg"), money("50"));
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(NewSequence, RectifyingCreationOpensThePanelAfterItsCommit) {
    // PPRC02 opens its forms by name, so they are registered here and unregistered at the end.
    declarations::creation::registerForms();
    // The master of sequence 0 has DJMIDet 300 and DJMTotal 250, with one retention of 50 to
    // import.
    db->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", int16_t(0)},
                           {"DJMIDet", money("300")}, {"DJMTotal", money("250")}});
    db->insert("IBDJRETEN", key(0, "DJRETNro", 1) + Fields{{"DJRETImp", money("50")}});
    later([&] {
        WNUESEC* p = zq::FormSlot<WNUESEC>::current();
        ASSERT_TRUE(p && p->isLoaded());
        EXPECT_EQ(db->db().transactionLevel(), 0) << "the creation committed before the panel opened";
        EXPECT_EQ(target().currency("DJMTotal"), money("300")) << "reset: the balance is the determined tax";
        click(check(p, 1));
        click(check(p, 2));
        Drivers::click(p->findChild<QPushButton*>("Btn_grabar"));
        EXPECT_FALSE(p->isLoaded());
    });
    zq::Currency cuit = kCuit;
    // With s = 1, the panel opens on the master of sequence 1 and copies from sequence 0.
    int16_t y = kYear, m = kMonth, s = 1;
    QString flag;
    EXPECT_TRUE(PPRC02_MOD::Execute(cuit, y, m, s, flag));
    // After accept, one retention has been copied, DJMReten is 50, and DJMTotal reads 250, which
    // is 300 less 50.
    EXPECT_EQ(rows("IBDJRETEN", 1), 1);
    EXPECT_EQ(target().currency("DJMReten"), money("50"));
    EXPECT_EQ(target().currency("DJMTotal"), money("250"));
    zq::unregisterForm(QStringLiteral("WNUESEC"));
    zq::unregisterForm(QStringLiteral("TIBDJACT"));
}
