// The declaration totals: the rule that gives the balance and the amount
// due, the sums of each kind of deduction, the prior-balance mark, and the
// write under one lock and one transaction.

#include "declarations/creation/totals.h"
#include "runtime/data/recordaccess.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/formtest.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

using namespace decltest;

namespace {

// Every row the tests insert belongs to this one period; the fixture copies it into year and
// month.
int16_t kYear = 2016, kMonth = 3;

// Snapshot of one master row: total is DJMTotal, due is DJMDepTotal, prior is DJMSAnt and mark is
// DJMSAntCompe; the other four are the stored deduction sums.
struct Master {
    zq::Currency total, due, prior, reten, percep, banca, desg;
    int16_t mark = 0;
};

// Reads the master row keyed by CUIT, the fixed period and seq; a missing row fails the current
// test and yields an all-zero snapshot, so the checks that follow compare against zero instead of
// dereferencing nothing.
Master master(DeclDb& d, const zq::Currency& cuit, int16_t seq) {
    auto rs = d.find("IBDJMAE", {cuit, kYear, kMonth, seq});
    EXPECT_TRUE(rs);
    if (!rs) return {};
    return {rs->currency("DJMTotal"), rs->currency("DJMDepTotal"), rs->currency("DJMSAnt"),  rs->currency("DJMReten"),
            rs->currency("DJMPercep"), rs->currency("DJMBanca"),  rs->currency("DJMDesg"), rs->integer("DJMSAntCompe")};
}

// Each test starts with a fresh DeclDb and scripted UI, aimed at sequence 0 of the fixed period
// for kCuit.
class Totals : public ::testing::Test {
protected:
    zqtest::ScriptedUi ui;
    DeclDb d;
    zq::Currency cuit = kCuit;
    int16_t year = kYear, month = kMonth, seq = 0;
};

}  // namespace

TEST_F(Totals, RuleGivesBalanceAndAmountDue) {
    struct Case {
        const char *idet, *pagacta, *percep, *reten, *sant;
        int16_t mark;
        const char *total, *due;
    };
    // The expected pairs encode the rule: total = IDet - PagACta - Percep - Reten - SAnt, with
    // SAnt left out when the mark is 1; due is 0 when total is above 0, otherwise total, less SAnt
    // when the mark is 1. Second row: 1000 - 200 - 50 - 100 = 650, positive, so due 0; third row:
    // 100 - 200 = -100, then -100 - 700 = -800.
    const Case cases[] = {
        // The worked values.
        {"1000", "200", "50", "100", "700", 0, "-50", "-50"},
        {"1000", "200", "50", "100", "700", 1, "650", "0"},
        {"100", "200", "0", "0", "700", 1, "-100", "-800"},
        {"300", "200", "0", "100", "0", 0, "0", "0"},
        {"500", "0", "0", "100", "0", 0, "400", "0"},
        // Balance exactly 0 with a compensated prior balance: the amount due subtracts it.
        {"1000", "0", "0", "1000", "700", 1, "0", "-700"},
        // Just above and just below 0.
        {"100.0001", "0", "0", "100", "0", 0, "0.0001", "0"},
        {"99.9999", "0", "0", "100", "0", 0, "-0.0001", "-0.0001"},
        {"100.0001", "0", "0", "100", "700", 1, "0.0001", "0"},
        // Marks other than 1 subtract the prior balance as 0 does.
        {"1000", "0", "0", "0", "300", 2, "700", "0"},
        {"100", "0", "0", "0", "300", 2, "-200", "-200"},
        {"100", "0", "0", "0", "300", -1, "-200", "-200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 mark %2").arg(c.idet).arg(c.mark).toStdString());
        // Clearing the table lets each case insert the same key into an empty table.
        d.db().execute(QStringLiteral("DELETE FROM IBDJMAE"));
        // A settlement had stored an amount due that the rule replaces.
        d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq},
                             {"DJMIDet", money(c.idet)}, {"DJMPagACta", money(c.pagacta)}, {"DJMPercep", money(c.percep)},
                             {"DJMReten", money(c.reten)}, {"DJMSAnt", money(c.sant)}, {"DJMSAntCompe", c.mark},
                             {"DJMDepTotal", money("123.45")}, {"DJMTotal", money("999")}});
        // DJMDepTotal 123.45 and DJMTotal 999 were stored beforehand; the checks below show both
        // are overwritten, not added to.
        EXPECT_TRUE(PACTTOTAL_MOD::Execute(cuit, year, month, seq));
        Master m = master(d, cuit, seq);
        // Compared as four-decimal text so the 0.0001 cases are checked at full precision.
        EXPECT_EQ(m.total.toFixed(4), money(c.total).toFixed(4));
        EXPECT_EQ(m.due.toFixed(4), money(c.due).toFixed(4));
    }
}

TEST_F(Totals, DeclarationWithoutDeductionsAndCreditAndPayments) {
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq},
                         {"DJMIDet", money("500")}, {"DJMPagACta", money("120")}, {"DJMCredFiscal", money("30.5")},
                         {"DJMReten", money("77")}});
    // Reten 77 on the master has no IBDJRETEN rows behind it, so the recomputed sum is 0; the
    // total 349.5 = 500 - 120 - 30.5 shows the fiscal credit is subtracted too, and a positive
    // total leaves due at 0.
    EXPECT_TRUE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, seq));
    Master m = master(d, cuit, seq);
    EXPECT_EQ(m.reten, zq::Currency());
    EXPECT_EQ(m.total, money("349.5"));
    EXPECT_EQ(m.due, zq::Currency());
}

namespace {

// Amounts are multiplied by scale so sums from different declarations can be told apart. At scale
// 1 the retention, IBDJPERCEP, IBDJBANCA and IBDESGRA sums are 10.0001, 20, 33 and 40; at scale
// 100 the retentions give 1000.0001, since the 0.0001 row is not scaled.
void addDeductions(DeclDb& d, const zq::Currency& cuit, int16_t seq, int scale) {
    auto key = [&](const char* nrField, int nr) {
        // Key of a detail row: the declaration key plus the kind's own number field.
        return Fields{{"IbCuit", cuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", seq}, {nrField, int16_t(nr)}};
    };
    auto with = [](Fields f, const char* field, zq::Value v) {
        f.push_back({field, v});
        return f;
    };
    d.insert("IBDJRETEN", with(key("DJRETNro", 1), "DJRETImp", zq::Currency::fromInt(10 * scale)));
    d.insert("IBDJRETEN", with(key("DJRETNro", 4), "DJRETImp", money("0.0001")));
    // Its amount stays unset and must add nothing to the retention sum.
    d.insert("IBDJRETEN", key("DJRETNro", 5));  // no amount
    d.insert("IBDJPERCEP", with(key("DJPERNro", 2), "DJPERImp", zq::Currency::fromInt(20 * scale)));
    d.insert("IBDJBANCA", with(key("DJBANNro", 1), "DJBANImp", zq::Currency::fromInt(30 * scale)));
    d.insert("IBDJBANCA", with(key("DJBANNro", 2), "DJBANImp", zq::Currency::fromInt(3 * scale)));
    d.insert("IBDESGRA", with(key("IbDesgraNro", 1), "IbDesgraImp", zq::Currency::fromInt(40 * scale)));
}

// Adds IBSALDO rows numbered from 1, row n holding 100·n; an empty optional leaves IbSaldoCompensa
// unset.
void addPriorBalances(DeclDb& d, const zq::Currency& cuit, int16_t seq, const std::vector<std::optional<int16_t>>& marks) {
    int nr = 0;
    for (const auto& mark : marks) {
        ++nr;
        Fields f{{"IbCuit", cuit},  {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", seq},
                 {"IbSaldoNro", int16_t(nr)}, {"IbSaldoImp", zq::Currency::fromInt(100 * nr)}};
        if (mark) f.push_back({"IbSaldoCompensa", *mark});
        d.insert("IBSALDO", f);
    }
}

// Master row with only the key and DJMIDet, so every total and sum reads as zero until a procedure
// runs.
void addMaster(DeclDb& d, const zq::Currency& cuit, int16_t seq, const char* idet = "1000") {
    d.insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", seq}, {"DJMIDet", money(idet)}});
}

}  // namespace

TEST_F(Totals, EachKindSummedOverItsOwnDeclarationOnly) {
    // Two sequences of the period and the neighbouring CUIT, each with rows of every kind.
    for (int16_t s : {int16_t(0), int16_t(1)}) addMaster(d, cuit, s);
    addMaster(d, kNeighbour, 0);
    addDeductions(d, cuit, 0, 1);
    addDeductions(d, cuit, 1, 100);
    addDeductions(d, kNeighbour, 0, 1000);
    addPriorBalances(d, cuit, 0, {0, std::nullopt, 1});  // 100 + 200 count, mark 1
    // Sequence 1 gets a single uncompensated 100, checked after the second run below.
    addPriorBalances(d, cuit, 1, {0});
    addPriorBalances(d, kNeighbour, 0, {0, 0});

    EXPECT_TRUE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, seq));
    Master m = master(d, cuit, 0);
    EXPECT_EQ(m.reten, money("10.0001"));
    EXPECT_EQ(m.percep, money("20"));
    EXPECT_EQ(m.banca, money("33"));
    EXPECT_EQ(m.desg, money("40"));
    EXPECT_EQ(m.prior, money("300")) << "the compensated row stays out";
    EXPECT_EQ(m.mark, 1);
    // 1000 - 10.0001 - 20 - 33 - 40, the prior balance left out by mark 1.
    EXPECT_EQ(m.total, money("896.9999"));
    EXPECT_EQ(m.due, zq::Currency());
    // The other sequence and the neighbour are untouched.
    EXPECT_EQ(master(d, cuit, 1).reten, zq::Currency());
    EXPECT_EQ(master(d, kNeighbour, 0).reten, zq::Currency());

    // Relief alone.
    d.insert("IBDESGRA", {{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq},
                          {"IbDesgraNro", int16_t(9)}, {"IbDesgraImp", money("1.5")}});
    // Recomputing only the relief picks up 1.5 more and lowers the total by the same amount:
    // 896.9999 - 1.5 = 895.4999.
    EXPECT_TRUE(PTOTALDESGRAV_MOD::Execute(cuit, year, month, seq));
    m = master(d, cuit, 0);
    EXPECT_EQ(m.desg, money("41.5"));
    EXPECT_EQ(m.total, money("895.4999"));

    int16_t one = 1;
    // Sequence 1 now: its own rows at scale 100 and its single prior balance, not those of
    // sequence 0.
    EXPECT_TRUE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, one));
    m = master(d, cuit, 1);
    EXPECT_EQ(m.reten, money("1000.0001"));
    EXPECT_EQ(m.banca, money("3300"));
    EXPECT_EQ(m.prior, money("100"));
    EXPECT_EQ(m.mark, 0);
}

TEST_F(Totals, PriorBalanceMarkIsThatOfTheLastRow) {
    struct Case {
        std::vector<std::optional<int16_t>> marks;
        const char* sum;
        int16_t mark;
    };
    // Rows with mark 0 or unset are summed, others left out, and the mark is that of the last row:
    // {0, 1, 0} sums 100 + 300 = 400 with mark 0; {unset, 2, -1} keeps only 100 with mark -1; no
    // rows give 0 and mark 0.
    const Case cases[] = {
        {{0, 1, 0}, "400", 0},
        {{0, 0, 1}, "300", 1},
        {{std::nullopt, 2, -1}, "100", -1},
        {{}, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        // Both tables are cleared so each case sees only its own prior-balance rows.
        d.db().execute(QStringLiteral("DELETE FROM IBDJMAE"));
        d.db().execute(QStringLiteral("DELETE FROM IBSALDO"));
        addMaster(d, cuit, 0);
        addPriorBalances(d, cuit, 0, c.marks);
        EXPECT_TRUE(PTOTALSALDO_MOD::Execute(cuit, year, month, seq));
        Master m = master(d, cuit, 0);
        EXPECT_EQ(m.prior, money(c.sum));
        EXPECT_EQ(m.mark, c.mark);
        // A later recomputation after a retention change keeps both.
        EXPECT_TRUE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, seq));
        Master after = master(d, cuit, 0);
        EXPECT_EQ(after.prior, m.prior);
        EXPECT_EQ(after.mark, m.mark);
        // With no deduction rows, the total after the retention run must equal what the
        // prior-balance run left.
        EXPECT_EQ(after.total, m.total);
    }
}

TEST_F(Totals, NoMasterRowWritesAndShowsNothing) {
    addDeductions(d, cuit, 0, 1);
    // Without a master row none of the four procedures creates one, each still returns true and no
    // message is shown.
    EXPECT_TRUE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, seq));
    EXPECT_TRUE(PTOTALSALDO_MOD::Execute(cuit, year, month, seq));
    EXPECT_TRUE(PTOTALDESGRAV_MOD::Execute(cuit, year, month, seq));
    EXPECT_TRUE(PACTTOTAL_MOD::Execute(cuit, year, month, seq));
    EXPECT_EQ(d.db().openTable("IBDJMAE").recordCount(), 0);
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Totals, SumOutOfRangeIsReportedAndWritesNothing) {
    addMaster(d, cuit, 0);
    Fields k{{"IbCuit", cuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq}};
    for (int nr : {1, 2}) {
        Fields f = k;
        f.push_back({"DJRETNro", int16_t(nr)});
        // Each amount sits a few units below the largest raw value, so the sum of the two
        // overflows 64 bits.
        f.push_back({"DJRETImp", zq::Currency::fromRaw(INT64_MAX - 5)});
        d.insert("IBDJRETEN", f);
    }
    // The overflow message is scripted before the call; the run returns false and stores neither
    // the retention sum nor the total.
    ui.expectMessage("Desbordamiento");
    EXPECT_FALSE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, seq));
    EXPECT_EQ(master(d, cuit, 0).reten, zq::Currency());
    EXPECT_EQ(master(d, cuit, 0).total, zq::Currency());
}

TEST_F(Totals, FailedUpdateRollsBackAndTheNextCallStartsClean) {
    addMaster(d, cuit, 0, "500");
    addDeductions(d, cuit, 0, 1);
    // The failure condition reads this switch, so updates of IBDJMAE fail while it holds 1 and
    // succeed once it is set to 0.
    d.db().execute(QStringLiteral("CREATE TABLE failswitch (on_ INTEGER)"));
    d.db().execute(QStringLiteral("INSERT INTO failswitch VALUES (1)"));
    d.failOn("IBDJMAE", "UPDATE", "(SELECT on_ FROM failswitch) = 1");
    ui.expectMessage("forced failure");
    EXPECT_FALSE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, seq));
    EXPECT_EQ(ui.messages().size(), 1u);
    Master m = master(d, cuit, 0);
    EXPECT_EQ(m.reten, zq::Currency());
    EXPECT_EQ(m.total, zq::Currency());
    // Level 0 shows the transaction was rolled back, not left open.
    EXPECT_EQ(d.db().transactionLevel(), 0);
    // The row is not left locked: another user can edit it.
    {
        // A second connection can put the row into edit only if the failed run released its lock.
        zq::Database other = d.openAnother();
        auto rs = other.openTable("IBDJMAE");
        rs.setIndex("IIBDJMAE");
        ASSERT_TRUE(rs.seek(zq::Seek::Eq, {cuit, year, month, seq}));
        EXPECT_NO_THROW(rs.edit());
        rs.cancelUpdate();
    }
    d.db().execute(QStringLiteral("UPDATE failswitch SET on_ = 0"));
    EXPECT_TRUE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, seq));
    m = master(d, cuit, 0);
    EXPECT_EQ(m.reten, money("10.0001"));
    EXPECT_EQ(m.total, money("396.9999")) << "500 - 10.0001 - 20 - 33 - 40";
}

TEST_F(Totals, LockedMasterIsWaitedForWithoutBlockingTheOtherUser) {
    addMaster(d, cuit, 0, "500");
    // The other connection holds the master row in edit before the totals start.
    zq::Database other = d.openAnother();
    auto held = other.openTable("IBDJMAE");
    held.setIndex("IIBDJMAE");
    ASSERT_TRUE(held.seek(zq::Seek::Eq, {cuit, year, month, seq}));
    held.edit();
    bool otherSaved = false;
    // Runs after a delay of 20 while Execute waits for the lock: it adds a retention of 25, then
    // saves the held row with DJMIDet 600, which releases it.
    zqtest::later([&] {
        // While the totals wait for the row, the other user stores a retention and lets the row go.
        auto ret = other.openTable("IBDJRETEN");
        ret.addNew();
        ret.set("IbCuit", cuit);
        ret.set("DJMAno", year);
        ret.set("DJMMes", month);
        ret.set("DJMSec", seq);
        ret.set("DJRETNro", int16_t(1));
        ret.set("DJRETImp", money("25"));
        ret.update();
        otherSaved = true;
        held.set("DJMIDet", money("600"));
        held.update();
    }, 20);
    EXPECT_TRUE(PTOTALRETPERBAN_MOD::Execute(cuit, year, month, seq));
    // otherSaved proves the other user's work ran while Execute waited, so the result comes from
    // rows read after the lock was obtained: 600 - 25 = 575.
    EXPECT_TRUE(otherSaved);
    Master m = master(d, cuit, 0);
    EXPECT_EQ(m.reten, money("25"));
    EXPECT_EQ(m.total, money("575")) << "computed from the row as the other user left it";
}

TEST_F(Totals, LockedFormRunsInsideTheCallersTransaction) {
    addMaster(d, cuit, 0, "500");
    addDeductions(d, cuit, 0, 1);
    auto m = d.db().openTable("IBDJMAE");
    m.setIndex("IIBDJMAE");
    ASSERT_TRUE(m.seek(zq::Seek::Eq, {cuit, year, month, seq}));
    // The caller locks the row itself and owns the transaction; ExecuteLocked writes inside it and
    // leaves the level at 1 without committing.
    zq_stdfu_mod::LockEdit(m);
    {
        zq::Transaction tr(d.db());
        PTOTALRETPERBAN_MOD::ExecuteLocked(m);
        EXPECT_EQ(d.db().transactionLevel(), 1);
        // Not committed: the caller rolls back.
    }
    // Leaving the scope without commit rolls back, so the retention sum is still 0.
    EXPECT_EQ(master(d, cuit, 0).reten, zq::Currency());
    ASSERT_TRUE(m.seek(zq::Seek::Eq, {cuit, year, month, seq}));
    zq_stdfu_mod::LockEdit(m);
    {
        zq::Transaction tr(d.db());
        PTOTALRETPERBAN_MOD::ExecuteLocked(m);
        tr.commit();
    }
    // Committed this time: 500 - 10.0001 - 20 - 33 - 40 = 396.9999.
    EXPECT_EQ(master(d, cuit, 0).reten, money("10.0001"));
    EXPECT_EQ(master(d, cuit, 0).total, money("396.9999"));
}
