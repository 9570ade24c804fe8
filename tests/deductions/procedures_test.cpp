#include "deductions/procedures.h"
#include "tests/deductions/fixture.h"

using namespace dedtest;

namespace {

class Procedures : public DeductionsTest {
protected:
    struct Prefill {
        Currency amount;
        int16_t year = 0, month = 0, sequence = -1, avisa = 0;
    };
    Prefill prefill(int16_t y, int16_t m, int16_t s) {
        Prefill r;
        Currency c = kCuit;
        r.sequence = 7;  // never set by the prefill
        PBUSCAMESANT_MOD::Execute(c, y, m, s, r.year, r.month, r.sequence, r.amount, r.avisa);
        return r;
    }
};

}  // namespace

TEST(ReliefAmount, ProductAndQuotientKeptToFourDecimals) {
    struct Case {
        const char *tax, *porc, *current, *amount;
    };
    const Case cases[] = {
        {"1234.56", "10", "0", "123.456"},
        {"9.99", "12.34", "0", "1.2328"},        // product 123.2766
        {"0.0001", "0.01", "0", "0"},            // product 0.000001 rounds to 0
        {"1.0003", "1.5", "0", "0.015"},         // product 1.50045 -> 1.5004 (fifth decimal decides, to even)
        {"0.0002", "25", "0", "0"},              // quotient 0.00005: a tie, to even
        {"0.0006", "25", "0", "0.0002"},         // quotient 0.00015: a tie, to even
        {"100", "999.99", "0", "999.99"},
        {"200", "-50", "0", "-100"},
        {"555", "0", "12.3456", "12.3456"},      // 0 leaves the amount as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tax) + " x " + c.porc);
        EXPECT_EQ(deductions::reliefAmount(money(c.tax), money(c.porc), money(c.current)), money(c.amount));
    }
}

TEST_F(Procedures, PrefillFromTheMonthBefore) {
    declaration(2014, 12, 0, "-1500");
    declaration(2015, 3, 0, "-1500");
    declaration(2015, 4, 0, "0");
    declaration(2015, 5, 0, "250");
    declaration(2015, 6, 0, "-300");
    declaration(2015, 6, 1, "200");
    declaration(2015, 7, 0, "-300");
    declaration(2015, 7, 1, "-100");
    declaration(2015, 8, 0, "-300");  // the month being edited plays no part
    struct Case {
        int16_t y, m, s;
        const char* amount;
        int16_t antYear, antMonth, avisa;
    };
    const Case cases[] = {
        {2015, 1, 0, "1500", 2014, 12, 1},   // January: December of the year before
        {2015, 3, 0, "0", 2015, 2, 2},       // no declaration in February
        {2015, 4, 0, "1500", 2015, 3, 1},    // negative
        {2015, 5, 0, "0", 2015, 4, 1},       // zero
        {2015, 6, 0, "0", 2015, 5, 1},       // positive
        {2015, 7, 0, "300", 2015, 6, 1},     // negative then positive: the negative stays
        {2015, 8, 0, "100", 2015, 7, 1},     // two negatives: the highest sequence
        {2015, 8, 3, "100", 2015, 7, 1},     // the edited sequence plays no part
        {2015, 9, 0, "300", 2015, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 seq %3").arg(c.m).arg(c.y).arg(c.s).toStdString());
        Prefill r = prefill(c.y, c.m, c.s);
        EXPECT_EQ(r.amount, money(c.amount));
        EXPECT_EQ(r.year, c.antYear);
        EXPECT_EQ(r.month, c.antMonth);
        EXPECT_EQ(r.avisa, c.avisa);
        EXPECT_EQ(r.sequence, 7);
    }
}

TEST_F(Procedures, PriorBalanceNumberingExistsAndMoreThanOneDeclaration) {
    Currency c = kCuit;
    int16_t y = 2020, m = 3, s = 0, nro = 0, pri = 9, exists = 9;
    // The period is made first, and counts: one declaration.
    PSALDOTRAE_MOD::Execute(c, y, m, s, nro, pri, exists);
    EXPECT_TRUE(master(2020, 3, 0, "DJMAno").toInteger() == 2020) << "sequence 0 of the period created";
    EXPECT_EQ(nro, 1);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(pri, 0);
    balance(2020, 3, 0, 1, "10");
    balance(2020, 3, 0, 4, "10");
    balance(2020, 3, 1, 9, "10");  // another sequence
    PSALDOTRAE_MOD::Execute(c, y, m, s, nro, pri, exists);
    EXPECT_EQ(nro, 5);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(pri, 0);
    // Two sequences of one period are two declarations.
    declaration(2020, 3, 1);
    PSALDOTRAE_MOD::Execute(c, y, m, s, nro, pri, exists);
    EXPECT_EQ(pri, 1);
    // Another taxpayer's declarations do not count.
    Currency other = decltest::kNeighbour;
    int16_t y2 = 2021, m2 = 1, s2 = 0;
    declaration(2019, 1, 0, "0", "0", decltest::kNeighbour);
    declaration(2021, 1, 0, "0", "0", kCuit);
    PSALDOTRAE_MOD::Execute(other, y2, m2, s2, nro, pri, exists);
    EXPECT_EQ(pri, 1) << "two of its own";
    EXPECT_EQ(nro, 1);
}

TEST_F(Procedures, ReliefNumberingDeterminedTaxAndPeriodExists) {
    Currency c = kCuit;
    int16_t y = 2021, m = 6, s = 0, nro = 0;
    PDESGRAVTRAE_MOD::Execute(c, y, m, s, nro);
    EXPECT_EQ(nro, 1);
    EXPECT_FALSE(master(2021, 6, 0, "DJMAno").isNull()) << "the period made sure of first";
    relief(2021, 6, 0, 1, "1", "0", "A");
    relief(2021, 6, 0, 2, "1", "0", "A");
    relief(2021, 6, 0, 5, "1", "0", "A");
    relief(2021, 6, 1, 8, "1", "0", "A");
    PDESGRAVTRAE_MOD::Execute(c, y, m, s, nro);
    EXPECT_EQ(nro, 6) << "gaps are not reused";

    // The determined tax: Null reads 0; a missing declaration leaves the output.
    db->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2022)}, {"DJMMes", int16_t(1)}, {"DJMSec", int16_t(0)}});
    declaration(2022, 2, 0, "0", "1234.5678");
    struct Case {
        int16_t m;
        const char *before, *after;
    };
    for (const Case& k : {Case{1, "9", "0"}, Case{2, "9", "1234.5678"}, Case{3, "9", "9"}}) {
        Currency det = money(k.before);
        int16_t yy = 2022, mm = k.m, ss = 0;
        PTRAEIMPDETER_MOD::Execute(c, yy, mm, ss, det);
        EXPECT_EQ(det, money(k.after)) << k.m;
    }

    // A declaration of any sequence makes the period exist.
    declaration(2023, 4, 2);
    int16_t flag = 9, yy = 2023, m4 = 4, m5 = 5;
    PNUEVOPERI_MOD::Execute(c, yy, m4, flag);
    EXPECT_EQ(flag, 1);
    PNUEVOPERI_MOD::Execute(c, yy, m5, flag);
    EXPECT_EQ(flag, 0);
}
