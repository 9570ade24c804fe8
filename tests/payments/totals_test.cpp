// The totals of payments on account and of tax-credit use written into the
// declarations, with the balance rule run after them.

#include "payments/totals.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/formtest.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

using namespace decltest;

namespace {

// Checks the two total procedures against a DeclDb seeded row by row: PTOTALPAGOCTA_MOD sums
// IBPAGACUE for one exact declaration key into DJMPagACta, and PTOTALCREDFIS_MOD sums the IBBENEF1
// credit used in that year and month into DJMCredFiscal; each then recomputes DJMTotal. The
// fixture's master, payment and use helpers insert rows directly, so stored totals stay as seeded
// until a procedure runs, and row() reads the declaration back. Failures are observed through the
// return value, the ScriptedUi messages and the declaration row left behind.
struct Key {
    zq::Currency cuit;
    int16_t year, month, seq;
};

class PaymentTotals : public ::testing::Test {
protected:
    zqtest::ScriptedUi ui;
    DeclDb d;

    // Seeds a declaration row; storedPayments and storedCredit preset DJMPagACta and DJMCredFiscal
    // so a test can see them overwritten.
    void master(const Key& k, const char* idet, const char* prior = "0", const char* reten = "0",
                const char* storedPayments = "0", const char* storedCredit = "0") {
        d.insert("IBDJMAE", {{"IbCuit", k.cuit}, {"DJMAno", k.year}, {"DJMMes", k.month}, {"DJMSec", k.seq},
                             {"DJMIDet", money(idet)}, {"DJMSAnt", money(prior)}, {"DJMReten", money(reten)},
                             {"DJMPagACta", money(storedPayments)}, {"DJMCredFiscal", money(storedCredit)}});
    }
    // An amount of nullopt leaves IbPagaCueImp unset. Every third number gets office 99 instead of
    // 1, so a0's payment 3 shows that the office does not filter the sum.
    void payment(const Key& k, int nr, std::optional<const char*> amount, int16_t kind = 1) {
        Fields f{{"IbCuit", k.cuit}, {"DJMAno", k.year}, {"DJMMes", k.month}, {"DJMSec", k.seq},
                 {"IbPagaCueNro", int16_t(nr)}, {"IbPagaCueTipo", kind}, {"IbPagaCueLiqDel", int16_t(nr % 3 == 0 ? 99 : 1)}};
        if (amount) f.push_back({"IbPagaCueImp", money(*amount)});
        d.insert("IBPAGACUE", f);
    }
    // yearOfUse 0 means the year after the origin year, so use(kCuit, 2014, 4, ...) lands in April
    // 2015; nullopt leaves IbBenefSubTotal unset.
    void use(const zq::Currency& cuit, int16_t origin, int16_t month, std::optional<const char*> amount,
             int16_t yearOfUse = 0) {
        Fields f{{"IbCuit", cuit}, {"IbBenefAno", origin}, {"IbBenefMes", month},
                 {"IbBenefMesAno", int16_t(yearOfUse ? yearOfUse : origin + 1)}};
        if (amount) f.push_back({"IbBenefSubTotal", money(*amount)});
        d.insert("IBBENEF1", f);
    }
    // Looks the declaration up by its four key fields; a missing row is reported as a test
    // failure.
    zq::TableRecordset row(const Key& k) {
        auto rs = d.find("IBDJMAE", {k.cuit, k.year, k.month, k.seq});
        EXPECT_TRUE(rs.has_value());
        return std::move(*rs);
    }
};

}  // namespace

TEST_F(PaymentTotals, PaymentsOfExactlyTheKeyWithTheBalanceRule) {
    const Key a0{kCuit, 2015, 4, 0}, a1{kCuit, 2015, 4, 1}, next{kCuit, 2015, 5, 0}, other{kNeighbour, 2015, 4, 0};
    // A prior balance and a retention so that the balance rule is seen to run; an old total to overwrite.
    master(a0, "1000", "100", "50", "999");
    master(a1, "1000", "0", "0", "999");
    master(next, "300");
    master(other, "1000");
    // Kinds 1, 4 and 2 are all counted: 200.1234 + 0 - 0.1234 = 200.
    payment(a0, 1, "200.1234", 1);
    payment(a0, 2, std::nullopt, 4);     // no amount: counts 0
    payment(a0, 3, "-0.1234", 2);        // negative: as it stands
    payment(a1, 1, "700");
    payment(next, 1, "500");
    payment(other, 1, "1");
    struct Case {
        Key key;
        const char *pagacta, *total, *due;
    };
    // DJMTotal here is DJMIDet minus prior balance, retention and DJMPagACta (a1: 1000 - 700 =
    // 300); DJMDepTotal takes the total only when it is below zero, as for next's 300 - 500 =
    // -200.
    const Case cases[] = {
        {a0, "200", "650", "0"},            // 1000 - 100 - 50 - 200
        {a1, "700", "300", "0"},
        {next, "500", "-200", "-200"},      // in the taxpayer's favour
        {other, "1", "999", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 s%3").arg(c.key.year).arg(c.key.month).arg(c.key.seq).toStdString());
        Key k = c.key;
        EXPECT_TRUE(PTOTALPAGOCTA_MOD::Execute(k.cuit, k.year, k.month, k.seq));
        auto rs = row(c.key);
        // Compared as four-decimal strings so a mismatch prints readable amounts.
        EXPECT_EQ(rs.currency("DJMPagACta").toFixed(4).toStdString(), money(c.pagacta).toFixed(4).toStdString());
        EXPECT_EQ(rs.currency("DJMTotal").toFixed(4).toStdString(), money(c.total).toFixed(4).toStdString());
        EXPECT_EQ(rs.currency("DJMDepTotal").toFixed(4).toStdString(), money(c.due).toFixed(4).toStdString());
    }
    // The last payment of a declaration deleted: 0 overwrites the stored total.
    d.db().execute(QStringLiteral("DELETE FROM IBPAGACUE WHERE DJMMes = 5"));
    Key k = next;
    EXPECT_TRUE(PTOTALPAGOCTA_MOD::Execute(k.cuit, k.year, k.month, k.seq));
    EXPECT_EQ(row(next).currency("DJMPagACta"), zq::Currency());
    // With no payments left the total is back to DJMIDet, 300.
    EXPECT_EQ(row(next).currency("DJMTotal"), money("300"));
    // The whole run shows no message.
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(PaymentTotals, CreditUseByYearAndMonthOfUseForEverySequence) {
    // Three sequences of April 2015, each with a stored credit of 7 to overwrite.
    for (int16_t s : {int16_t(0), int16_t(1), int16_t(2)}) master({kCuit, 2015, 4, s}, "1000", "0", "0", "0", "7");
    master({kCuit, 2015, 5, 0}, "1000");
    master({kNeighbour, 2015, 4, 0}, "1000");
    use(kCuit, 2014, 4, "100.5");
    use(kCuit, 2013, 4, "20", 2015);       // another origin year used in the same month
    use(kCuit, 2014, 5, "40");             // May: not in April
    use(kCuit, 2015, 4, "1000");           // origin year 2015 is used in 2016: not counted
    use(kCuit, 2012, 4, std::nullopt, 2015);  // no amount: 0
    use(kCuit, 2011, 4, "-0.5", 2015);     // negative: as it stands
    use(kNeighbour, 2014, 4, "3");
    struct Case {
        Key key;
        const char *credit, *total;
    };
    // April 2015 takes 100.5 + 20 + 0 - 0.5 = 120, used in month 4 of 2015 from origin years 2014,
    // 2013, 2012 and 2011; the 2015-origin row is used in 2016 and the May row belongs to May.
    // Every sequence gets the same 120, so the sum is not split by sequence, and 1000 - 120 = 880.
    const Case cases[] = {
        {{kCuit, 2015, 4, 0}, "120", "880"},
        {{kCuit, 2015, 4, 1}, "120", "880"},
        {{kCuit, 2015, 4, 2}, "120", "880"},
        {{kCuit, 2015, 5, 0}, "40", "960"},
        {{kNeighbour, 2015, 4, 0}, "3", "997"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 s%2").arg(c.key.month).arg(c.key.seq).toStdString());
        Key k = c.key;
        EXPECT_TRUE(PTOTALCREDFIS_MOD::Execute(k.cuit, k.year, k.month, k.seq));
        auto rs = row(c.key);
        EXPECT_EQ(rs.currency("DJMCredFiscal").toFixed(4).toStdString(), money(c.credit).toFixed(4).toStdString());
        EXPECT_EQ(rs.currency("DJMTotal").toFixed(4).toStdString(), money(c.total).toFixed(4).toStdString());
    }
}

TEST_F(PaymentTotals, NoDeclarationRowWritesNothing) {
    payment({kCuit, 2015, 4, 0}, 1, "10");
    use(kCuit, 2014, 4, "10");
    // Both the April key, which has a payment and a credit use but no declaration, and a key of
    // zeros return true without creating a row.
    for (Key k : {Key{kCuit, 2015, 4, 0}, Key{kCuit, 0, 0, 0}}) {
        EXPECT_TRUE(PTOTALPAGOCTA_MOD::Execute(k.cuit, k.year, k.month, k.seq));
        EXPECT_TRUE(PTOTALCREDFIS_MOD::Execute(k.cuit, k.year, k.month, k.seq));
    }
    EXPECT_EQ(d.db().openTable("IBDJMAE").recordCount(), 0);
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(PaymentTotals, SumOutOfRangeIsReportedAndNothingWraps) {
    const Key k{kCuit, 2015, 4, 0};
    master(k, "1000");
    // The first amount is five raw units below INT64_MAX; 1.00 is far more than five raw units,
    // since amounts carry four decimals (200.1234 above), so the sum cannot fit.
    d.insert("IBPAGACUE", {{"IbCuit", kCuit}, {"DJMAno", k.year}, {"DJMMes", k.month}, {"DJMSec", k.seq},
                           {"IbPagaCueNro", int16_t(1)}, {"IbPagaCueImp", zq::Currency::fromRaw(INT64_MAX - 5)}});
    d.insert("IBPAGACUE", {{"IbCuit", kCuit}, {"DJMAno", k.year}, {"DJMMes", k.month}, {"DJMSec", k.seq},
                           {"IbPagaCueNro", int16_t(2)}, {"IbPagaCueImp", money("1")}});
    ui.expectMessage("Desbordamiento");
    Key a = k;
    // After Desbordamiento the procedure returns false and writes neither DJMPagACta nor DJMTotal.
    EXPECT_FALSE(PTOTALPAGOCTA_MOD::Execute(a.cuit, a.year, a.month, a.seq));
    EXPECT_EQ(row(k).currency("DJMPagACta"), zq::Currency());
    EXPECT_EQ(row(k).currency("DJMTotal"), zq::Currency());
}

TEST_F(PaymentTotals, FailedUpdateLeavesTheRowAndReportsOnce) {
    const Key k{kCuit, 2015, 4, 0};
    master(k, "1000", "0", "0", "0", "5");
    use(kCuit, 2014, 4, "10");
    // The declaration update is forced to fail, so the credit sum of 10 is never written and the
    // stored 5 stays.
    d.failOn("IBDJMAE", "UPDATE", "1");
    ui.expectMessage("forced failure");
    Key a = k;
    EXPECT_FALSE(PTOTALCREDFIS_MOD::Execute(a.cuit, a.year, a.month, a.seq));
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(row(k).currency("DJMCredFiscal"), money("5"));
    // No transaction is left open after the failure.
    EXPECT_EQ(d.db().transactionLevel(), 0);
    // Not left locked.
    zq::Database other = d.openAnother();
    auto rs = other.openTable("IBDJMAE");
    rs.setIndex("IIBDJMAE");
    // A second connection finds the row and can put it in edit mode, which shows the failed
    // procedure let go of it.
    ASSERT_TRUE(rs.seek(zq::Seek::Eq, {k.cuit, k.year, k.month, k.seq}));
    EXPECT_NO_THROW(rs.edit());
    rs.cancelUpdate();
}

TEST_F(PaymentTotals, LockedRowIsWaitedForWhileTheOtherUserCommits) {
    const Key k{kCuit, 2015, 4, 0};
    master(k, "1000");
    // A second connection opens the row for editing, holding it until the queued work below calls
    // update.
    zq::Database other = d.openAnother();
    auto held = other.openTable("IBDJMAE");
    held.setIndex("IIBDJMAE");
    ASSERT_TRUE(held.seek(zq::Seek::Eq, {k.cuit, k.year, k.month, k.seq}));
    held.edit();
    bool otherSaved = false;
    zqtest::later([&] {
        // While the total waits, the other user stores a payment and lets the row go.
        auto p = other.openTable("IBPAGACUE");
        p.addNew();
        p.set("IbCuit", k.cuit);
        p.set("DJMAno", k.year);
        p.set("DJMMes", k.month);
        p.set("DJMSec", k.seq);
        p.set("IbPagaCueNro", int16_t(1));
        p.set("IbPagaCueImp", money("25"));
        p.update();
        otherSaved = true;
        held.set("DJMIDet", money("600"));
        held.update();
    }, 20);
    Key a = k;
    // Returns only after the other connection has saved, and the totals use what it committed: 600
    // - 25 = 575, not 1000 - 0.
    EXPECT_TRUE(PTOTALPAGOCTA_MOD::Execute(a.cuit, a.year, a.month, a.seq));
    EXPECT_TRUE(otherSaved);
    EXPECT_EQ(row(k).currency("DJMPagACta"), money("25"));
    EXPECT_EQ(row(k).currency("DJMTotal"), money("575"));
}
