// The settlement steps: the balance rules, the fields each step writes, the
// readers, a missing declaration, a row held by another user and a write
// that fails.

#include "declarations/settlement/steps.h"
#include "runtime/data/recordaccess.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/declarations/settlement/printers.h"
#include "tests/support/formtest.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace decltest;
using declarations::settlement::Step;

namespace {

// The period of every row these tests write; snapshot and amount key on these constants rather
// than on the fixture's fields, so the fixture's year and month must keep starting from them.
const int16_t kYear = 2017, kMonth = 5;

// Every field of a row as text, by name.
std::map<QString, QString> snapshot(DeclDb& d, int16_t seq) {
    // The row of `seq` is found by its whole key. When it is missing, the expectation fails and
    // the map stays empty, so a comparison against an earlier snapshot also fails instead of
    // passing on two empty maps.
    std::map<QString, QString> out;
    auto rs = d.find("IBDJMAE", {kCuit, kYear, kMonth, seq});
    EXPECT_TRUE(rs);
    if (!rs) return out;
    // Each field is compared as text, so a change to any field of the row, including one that no
    // step names, shows up when two snapshots differ.
    for (const zq::FieldDef& f : rs->def().fields) out[f.name] = rs->value(f.name).toText();
    return out;
}

// One currency field of the row of `seq`. A missing row fails here and yields a default Currency,
// so the caller's comparison still runs and fails without dereferencing an empty optional.
zq::Currency amount(DeclDb& d, int16_t seq, const char* field) {
    auto rs = d.find("IBDJMAE", {kCuit, kYear, kMonth, seq});
    EXPECT_TRUE(rs);
    return rs ? rs->currency(field) : zq::Currency();
}

class Steps : public ::testing::Test {
protected:
    // Tests check at the end that nothing was logged or shown here, except the failed write, which
    // expects exactly one message.
    zqtest::ScriptedUi ui;
    DeclDb d;
    // The first part of every key, held as a Currency because that is the key type the steps take.
    zq::Currency cuit = kCuit;
    int16_t year = kYear, month = kMonth, seq = 0;

    // A row whose every settlement field holds a value of its own.
    void addFullRow(int16_t sequence) {
        // Each field holds a distinct value, so a step that writes the wrong field changes the
        // snapshot. The deductions add up to 11+15+16+17+18+19+20 = 116. DJMSAntCompe 0 keeps the
        // prior balance 18 among them.
        d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", sequence},
                             {"DJMReten", money("11")}, {"DJMExenta", money("12")}, {"DJMBImp", money("13")},
                             {"DJMIDet", money("500")}, {"DJMDesg", money("15")}, {"DJMPercep", money("16")},
                             {"DJMBanca", money("17")}, {"DJMSAnt", money("18")}, {"DJMSAntCompe", int16_t(0)},
                             {"DJMPagACta", money("19")}, {"DJMCredFiscal", money("20")},
                             {"DJMFecPago", ymd(2017, 6, 20)}, {"DJMFecVenc", ymd(2017, 6, 15)},
                             {"DJMTotal", money("21")}, {"DJMInteres", money("22")}, {"DJMDepTotal", money("23")},
                             {"DJMMarca", "marca"}, {"DJMPOoP", "S"}, {"DJMModifica", "N"}, {"DJMCImp", int16_t(3)},
                             {"DJMNFor", int16_t(4)}, {"DJMCP01", "X"}, {"DJMMarc1", "Z"}});
    }
};

}  // namespace

TEST_F(Steps, BalanceRulesGiveOneBalanceWhateverTheMark) {
    // `mark` goes into DJMSAntCompe. The first case traces as 100-120 = -20 with mark 1, and
    // 100-120-90 = -110 with mark 0. B1's due is 100-120-90 whatever the mark, because the total
    // is not above 0.
    struct Case {
        const char *idet, *reten, *sant;
        int16_t mark;
        const char *total, *b1Due;
    };
    const Case cases[] = {
        // The worked values: compensated and not.
        {"100", "120", "90", 1, "-20", "-110"},
        {"100", "120", "90", 0, "-110", "-110"},
        // Balance above 0: B1's amount due is 0.
        {"500", "100", "50", 0, "350", "0"},
        {"500", "100", "50", 1, "400", "0"},
        // Balance exactly 0: B1 computes the amount due, the prior balance always out of it.
        {"150", "100", "50", 0, "0", "0"},
        {"100", "100", "50", 1, "0", "-50"},
        // Four decimals kept.
        {"100.0001", "100", "0", 0, "0.0001", "0"},
    };
    // The same case runs through all three rules, so their totals must agree. Only the amount due
    // and the source of the determined tax differ between rules.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 mark %4").arg(c.idet, c.reten, c.sant).arg(c.mark).toStdString());
        for (int rule = 1; rule <= 3; ++rule) {
            SCOPED_TRACE(rule);
            // The table is emptied and refilled for each rule, so every rule starts from the same
            // stored row. DJMTotal 999 shows that the total is always rewritten.
            d.db().execute(QStringLiteral("DELETE FROM IBDJMAE"));
            // B3 computes from the stored determined tax; B1 and B2 from their argument.
            d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq},
                                 {"DJMIDet", rule == 3 ? money(c.idet) : money("7777")}, {"DJMReten", money(c.reten)},
                                 {"DJMSAnt", money(c.sant)}, {"DJMSAntCompe", c.mark},
                                 {"DJMDepTotal", money("55.5")}, {"DJMTotal", money("999")}});
            zq::Currency idet = money(c.idet), exenta = money("1.5"), base = money("1000"), unused = money("4444");
            // Rule 1 is PPRC03, rule 2 is PPRC05N and rule 3 is PPRC10. PPRC10's last argument
            // (4444) never reaches the row, since DJMIDet is expected to keep its stored value.
            Step r = rule == 1   ? PPRC03_MOD::Execute(cuit, year, month, seq, exenta, base, idet)
                     : rule == 2 ? PPRC05N_MOD::Execute(cuit, year, month, seq, idet)
                                 : PPRC10_MOD::Execute(cuit, year, month, seq, exenta, base, unused);
            EXPECT_EQ(r, Step::Done);
            EXPECT_EQ(amount(d, seq, "DJMTotal"), money(c.total));
            EXPECT_EQ(amount(d, seq, "DJMIDet"), money(c.idet));
            // B1 writes its computed due. B2 writes 0. B3 leaves the stored 55.5.
            const char* due = rule == 1 ? c.b1Due : rule == 2 ? "0" : "55.5";
            EXPECT_EQ(amount(d, seq, "DJMDepTotal"), money(due));
        }
    }
    // Checked once after every case and rule: none of the steps logged anything through the UI.
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Steps, EachWriterChangesOnlyItsOwnFields) {
    // Four decimals in `a` show that fractions are stored whole.
    zq::Currency a = money("1.2345"), b = money("2"), c = money("3");
    zq::Date date = ymd(2018, 1, 2);
    QString g = QStringLiteral("G"), p = QStringLiteral("P");
    struct Writer {
        const char* name;
        std::function<Step()> run;
        std::map<QString, QString> expected;  // the fields it writes, with their new values
    };
    // Stored: DJMIDet 500, deductions 11+15+16+17+18+19+20 = 116, DJMTotal 21, DJMInteres 22.
    const std::vector<Writer> writers = {
        {"PPRC03", [&] { return PPRC03_MOD::Execute(cuit, year, month, seq, a, b, c); },
         {{"DJMExenta", "1.2345"}, {"DJMBImp", "2"}, {"DJMIDet", "3"}, {"DJMTotal", "-113"}, {"DJMDepTotal", "-113"}}},
        {"PPRC05N", [&] { return PPRC05N_MOD::Execute(cuit, year, month, seq, c); },
         {{"DJMIDet", "3"}, {"DJMTotal", "-113"}, {"DJMDepTotal", "0"}}},
        {"PPRC10", [&] { return PPRC10_MOD::Execute(cuit, year, month, seq, a, b, c); },
         {{"DJMExenta", "1.2345"}, {"DJMBImp", "2"}, {"DJMTotal", "384"}}},
        {"PPRC05", [&] { return PPRC05_MOD::Execute(cuit, year, month, seq, a); }, {{"DJMTotal", "1.2345"}}},
        {"PPRC19", [&] { return PPRC19_MOD::Execute(cuit, year, month, seq, a); },
         {{"DJMInteres", "1.2345"}, {"DJMDepTotal", "22.2345"}}},
        {"PPRC20", [&] { return PPRC20_MOD::Execute(cuit, year, month, seq); }, {{"DJMDepTotal", "43"}}},
        {"PPRC11", [&] { return PPRC11_MOD::Execute(cuit, year, month, seq, date); },
         {{"DJMFecPago", zq::Value(date).toText()}}},
        {"PPRC22", [&] { return PPRC22_MOD::Execute(cuit, year, month, seq, a); }, {{"DJMIDet", "1.2345"}}},
        {"PPRC25", [&] { return PPRC25_MOD::Execute(cuit, year, month, seq); }, {{"DJMModifica", "M"}}},
        {"PPRC35", [&] { return PPRC35_MOD::Execute(cuit, year, month, seq, a); }, {{"DJMExenta", "1.2345"}}},
        {"PPRC24 G", [&] { return PPRC24_MOD::Execute(cuit, year, month, seq, g, p, date); },
         {{"DJMPOoP", "P"}, {"DJMFecPago", zq::Value(date).toText()}}},
    };
    // Two rows differ only in the sequence, so each writer is also shown to touch the row of `seq`
    // alone.
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        d.db().execute(QStringLiteral("DELETE FROM IBDJMAE"));
        addFullRow(seq);
        addFullRow(1);
        const auto before = snapshot(d, seq);
        const auto otherBefore = snapshot(d, 1);
        EXPECT_EQ(w.run(), Step::Done);
        // The expected row is the old one with just the writer's own fields overlaid. Any other
        // field that changes fails the comparison.
        auto expected = before;
        for (const auto& [field, value] : w.expected) expected[field] = value;
        EXPECT_EQ(snapshot(d, seq), expected);
        EXPECT_EQ(snapshot(d, 1), otherBefore) << "the next sequence is another row";
    }
    EXPECT_TRUE(ui.log().empty());
}

// PPRC24 writes only when the mode is G, with or without trailing spaces. Lowercase, a leading
// space and an empty mode do not write. In those cases the stored mode and payment date come back
// through `pay` and `date` instead.
TEST_F(Steps, PaymentModeWritesOnlyForG) {
    struct Case {
        const char* mode;
        bool writes;
    };
    // Modes that differ from "G" only by case, by a leading space or by being empty are each
    // expected not to write.
    const Case cases[] = {{"G", true}, {"G ", true}, {"G  ", true}, {"g", false}, {"C", false}, {"R", false},
                          {" G", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        d.db().execute(QStringLiteral("DELETE FROM IBDJMAE"));
        addFullRow(seq);  // "S", 2017-06-20
        QString mode = QString::fromLatin1(c.mode), pay = QStringLiteral("P");
        zq::Date date = ymd(2017, 7, 1);
        EXPECT_EQ(PPRC24_MOD::Execute(cuit, year, month, seq, mode, pay, date), Step::Done);
        auto rs = d.find("IBDJMAE", {cuit, year, month, seq});
        ASSERT_TRUE(rs);
        if (c.writes) {
            EXPECT_EQ(rs->text("DJMPOoP"), "P");
            EXPECT_EQ(rs->date("DJMFecPago"), ymd(2017, 7, 1));
            EXPECT_EQ(pay, "P");
        } else {
            EXPECT_EQ(rs->text("DJMPOoP"), "S");
            EXPECT_EQ(rs->date("DJMFecPago"), ymd(2017, 6, 20));
            EXPECT_EQ(pay, "S") << "read back";
            EXPECT_EQ(date, ymd(2017, 6, 20));
        }
    }
}

// PPRC32 returns the base of sequence s-1, except for sequence 0, which returns its own. For
// example, s = 13 looks up sequence 12 and returns 1212, so the sequence is not cut to one digit.
TEST_F(Steps, ReadersAndThePreviousSequencesBase) {
    addFullRow(0);  // DJMBImp 13
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", int16_t(1)},
                         {"DJMBImp", money("101")}, {"DJMIDet", money("7.5")}});
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", int16_t(2)},
                         {"DJMBImp", money("202")}});
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", int16_t(12)},
                         {"DJMBImp", money("1212")}});
    struct Case {
        int16_t sequence;
        Step result;
        const char* base;
    };
    const Case cases[] = {
        {0, Step::Done, "13"},        // its own base
        {2, Step::Done, "101"},       // sequence 1
        {3, Step::Done, "202"},       // sequence 2
        {12, Step::NoRow, "-1"},      // sequence 11 missing: as passed
        {13, Step::Done, "1212"},     // a sequence above 9 whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        int16_t s = c.sequence;
        zq::Currency base = money("-1");
        EXPECT_EQ(PPRC32_MOD::Execute(cuit, year, month, s, base), c.result);
        EXPECT_EQ(base, money(c.base));
        // The sequence is taken by reference, yet it must not come back as the looked-up s-1.
        EXPECT_EQ(s, c.sequence) << "the caller's sequence comes back unchanged";
    }
    // Determined tax, and date and mode in that order.
    int16_t one = 1;
    zq::Currency idet;
    EXPECT_EQ(PPRC23N_MOD::Execute(cuit, year, month, one, idet), Step::Done);
    EXPECT_EQ(idet, money("7.5"));
    zq::Date date = ymd(2000, 1, 1);
    QString mode = QStringLiteral("?");
    EXPECT_EQ(PPRC33_MOD::Execute(cuit, year, month, seq, date, mode), Step::Done);
    EXPECT_EQ(date, ymd(2017, 6, 20));
    EXPECT_EQ(mode, "S");
    // Null fields read empty.
    EXPECT_EQ(PPRC33_MOD::Execute(cuit, year, month, one, date, mode), Step::Done);
    EXPECT_TRUE(date.isEmpty());
    EXPECT_EQ(mode, "");
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Steps, InterestThenAmountDue) {
    addFullRow(seq);  // DJMTotal 21, DJMInteres 22
    zq::Currency zero;
    EXPECT_EQ(PPRC19_MOD::Execute(cuit, year, month, seq, zero), Step::Done);
    EXPECT_EQ(amount(d, seq, "DJMInteres"), zq::Currency());
    EXPECT_EQ(amount(d, seq, "DJMDepTotal"), money("21"));
    zq::Currency total = money("-40.25");
    EXPECT_EQ(PPRC05_MOD::Execute(cuit, year, month, seq, total), Step::Done);
    EXPECT_EQ(PPRC20_MOD::Execute(cuit, year, month, seq), Step::Done);
    EXPECT_EQ(amount(d, seq, "DJMDepTotal"), money("-40.25"));
    zq::Currency interest = money("3.3333");
    EXPECT_EQ(PPRC19_MOD::Execute(cuit, year, month, seq, interest), Step::Done);
    EXPECT_EQ(PPRC20_MOD::Execute(cuit, year, month, seq), Step::Done);
    EXPECT_EQ(amount(d, seq, "DJMDepTotal"), money("-36.9167"));
}

// The missing key sits between a neighbour's row with the same sequence and this taxpayer's
// sequence 1. A step that matched loosely would therefore hit one of them.
TEST_F(Steps, MissingDeclarationWritesNothingAndLeavesOutputs) {
    addFullRow(1);  // only sequence 1, and the neighbour's sequence 0
    d.insert("IBDJMAE", {{"IbCuit", kNeighbour}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq}});
    const auto before = snapshot(d, 1);
    zq::Currency a = money("1"), b = money("2"), c = money("3");
    zq::Date date = ymd(2019, 1, 1);
    QString g = QStringLiteral("G"), r = QStringLiteral("C"), pay = QStringLiteral("P");
    // Both PPRC24 modes are called, the writing G and the non-writing C, and each returns NoRow.
    EXPECT_EQ(PPRC03_MOD::Execute(cuit, year, month, seq, a, b, c), Step::NoRow);
    EXPECT_EQ(PPRC05N_MOD::Execute(cuit, year, month, seq, a), Step::NoRow);
    EXPECT_EQ(PPRC10_MOD::Execute(cuit, year, month, seq, a, b, c), Step::NoRow);
    EXPECT_EQ(PPRC05_MOD::Execute(cuit, year, month, seq, a), Step::NoRow);
    EXPECT_EQ(PPRC19_MOD::Execute(cuit, year, month, seq, a), Step::NoRow);
    EXPECT_EQ(PPRC20_MOD::Execute(cuit, year, month, seq), Step::NoRow);
    EXPECT_EQ(PPRC11_MOD::Execute(cuit, year, month, seq, date), Step::NoRow);
    EXPECT_EQ(PPRC22_MOD::Execute(cuit, year, month, seq, a), Step::NoRow);
    EXPECT_EQ(PPRC25_MOD::Execute(cuit, year, month, seq), Step::NoRow);
    EXPECT_EQ(PPRC35_MOD::Execute(cuit, year, month, seq, a), Step::NoRow);
    EXPECT_EQ(PPRC24_MOD::Execute(cuit, year, month, seq, g, pay, date), Step::NoRow);
    EXPECT_EQ(PPRC24_MOD::Execute(cuit, year, month, seq, r, pay, date), Step::NoRow);
    EXPECT_EQ(PPRC23N_MOD::Execute(cuit, year, month, seq, a), Step::NoRow);
    EXPECT_EQ(PPRC33_MOD::Execute(cuit, year, month, seq, date, pay), Step::NoRow);
    // The outputs and the other row keep their values. The row count of 2 shows that no step
    // inserted the missing row.
    EXPECT_EQ(a, money("1"));
    EXPECT_EQ(pay, "P");
    EXPECT_EQ(date, ymd(2019, 1, 1));
    EXPECT_EQ(snapshot(d, 1), before);
    EXPECT_EQ(d.db().openTable("IBDJMAE").recordCount(), 2);
    EXPECT_TRUE(ui.log().empty());
}

// A second connection holds the row in edit. It commits new deductions only after a delay, while
// PPRC03 is already waiting on the row.
TEST_F(Steps, HeldRowIsWaitedForAndTheOtherUsersTotalsUsed) {
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq},
                         {"DJMIDet", money("100")}, {"DJMReten", money("10")}});
    zq::Database other = d.openAnother();
    auto held = other.openTable("IBDJMAE");
    held.setIndex("IIBDJMAE");
    ASSERT_TRUE(held.seek(zq::Seek::Eq, {cuit, year, month, seq}));
    held.edit();
    bool released = false;
    zqtest::later([&] {
        // The other user's deduction totals, committed while the step waits.
        held.set("DJMReten", money("30"));
        held.set("DJMPercep", money("5"));
        held.update();
        released = true;
    }, 20);
    zq::Currency exenta, base = money("2000"), idet = money("60");
    EXPECT_EQ(PPRC03_MOD::Execute(cuit, year, month, seq, exenta, base, idet), Step::Done);
    EXPECT_TRUE(released);
    EXPECT_EQ(amount(d, seq, "DJMReten"), money("30"));
    // The total is computed from what the other user committed, not from what this connection
    // first read: 60-30-5 = 25.
    EXPECT_EQ(amount(d, seq, "DJMTotal"), money("25")) << "60 - 30 - 5";
    EXPECT_EQ(amount(d, seq, "DJMBImp"), money("2000"));
    // The wait shows no message.
    EXPECT_TRUE(ui.messages().empty());
}

// The database is made to fail the UPDATE on IBDJMAE. The step must then roll back, report the
// failure exactly once through the UI and return Failed.
TEST_F(Steps, FailedWriteIsRolledBackReportedOnceAndTold) {
    addFullRow(seq);
    const auto before = snapshot(d, seq);
    d.failOn("IBDJMAE", "UPDATE", "1");
    zq::Currency a = money("1"), b = money("2"), c = money("3");
    ui.expectMessage("forced failure");
    EXPECT_EQ(PPRC03_MOD::Execute(cuit, year, month, seq, a, b, c), Step::Failed);
    EXPECT_EQ(ui.messages().size(), 1u);
    // The row is unchanged and no transaction is left open.
    EXPECT_EQ(snapshot(d, seq), before);
    EXPECT_EQ(d.db().transactionLevel(), 0);
    // The row is not left locked.
    zq::Database other = d.openAnother();
    auto rs = other.openTable("IBDJMAE");
    rs.setIndex("IIBDJMAE");
    ASSERT_TRUE(rs.seek(zq::Seek::Eq, {cuit, year, month, seq}));
    EXPECT_NO_THROW(rs.edit());
    rs.cancelUpdate();
}
