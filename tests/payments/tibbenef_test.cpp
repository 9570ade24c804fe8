// The tax-credit entry: the regime of an origin year, the credit amount,
// its checks, saving on entry into the lines, leaving them, deletion with
// the lines, display, and the declarations whose credit totals follow.

#include "payments/credits.h"
#include "payments/tibbenef.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"
#include "tests/payments/payfixture.h"

#include <functional>

using namespace paytest;

namespace {

class CreditEntry : public PayFormTest {
protected:
    void SetUp() override {
        PayFormTest::SetUp();
        regimes();
    }
    const DeclKey caller{kCuit, 2015, 6, 0};

    // The body is queued with later before ZQObjDsp opens the form, and pump then lets the queued
    // work run. If the form is still loaded afterwards, Cancel closes it, so any stored row comes
    // only from what the body did.
    void withEntry(QString mode, int16_t year, const std::function<void(TIBBENEF*)>& body, DeclKey k = {kCuit, 2015, 6, 0}) {
        later([&] {
            TIBBENEF* t = FormSlot<TIBBENEF>::current();
            // A form that did not load, for example DSP or DLT of a year with no credit, skips the
            // body.
            if (!t || !t->isLoaded()) return;
            body(t);
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        Currency c = k.cuit;
        int16_t y = year, a = k.year, m = k.month, s = k.seq;
        TIBBENEF::ZQObjDsp(mode, c, y, a, m, s);
        pump();
        // These checks confirm that ZQObjDsp left its by-reference arguments as they were passed.
        EXPECT_EQ(y, year);
        EXPECT_EQ(a, k.year);
        EXPECT_EQ(m, k.month);
        EXPECT_EQ(s, k.seq);
    }
    static QLineEdit* box(TIBBENEF* t, const char* name) { return child<QLineEdit>(t, name); }
    static void enterLines(TIBBENEF* t) { click(child<QPushButton>(t, "Btn_enter")); }
    std::optional<TableRecordset> creditRow(int16_t year) { return d->find("IBBENEF", {kCuit, year}); }
    // The count seeks the first entry at or after (cuit, year) on IIBBENEF11 and stops at the
    // first row whose key no longer starts with that pair.
    int lineCount(int16_t year) {
        auto rs = d->db().openTable("IBBENEF1", OpenMode::ReadOnly);
        rs.setIndex("IIBBENEF11");
        int n = 0;
        for (bool ok = rs.seek(Seek::Ge, {kCuit, year}); ok && rs.matchesPrefix({kCuit, year}); rs.moveNext()) ++n;
        return n;
    }
};

}  // namespace

// Regime 4 covers 2010–2011, which lies inside regime 2's 2008–2012, so 2010 and 2011 map to 4
// while 2012 stays with 2. Years 0 and 1999 fall under no regime and give 0. r starts at 99, so a
// 0 shows that Execute wrote it.
TEST_F(CreditEntry, RegimeOfAnOriginYearIsTheHighestCovering) {
    // A fourth regime overlapping the second.
    d->insert("IBCREDFIS", {{"IbCredFisNro", int16_t(4)}, {"IbCredFisDesc", QStringLiteral("Especial")},
                            {"IbCredFisDesde", int16_t(2010)}, {"IbCredFisHasta", int16_t(2011)}, {"IbCredFisPorc", int16_t(20)}});
    const std::pair<int16_t, int16_t> cases[] = {{0, 0},     {1999, 0},    {2000, 1},    {2007, 1},   {2008, 2},
                                                 {2010, 4},  {2011, 4},    {2012, 2},    {2013, 3},   {2030, 3}};
    for (auto [year, regime] : cases) {
        SCOPED_TRACE(year);
        int16_t y = year, r = 99;
        PTRAEBENEF_MOD::Execute(y, r);
        EXPECT_EQ(r, regime);
    }
}

TEST_F(CreditEntry, YearTaxAndRegimeChecks) {
    withEntry("INS", 0, [&](TIBBENEF* t) {
        EXPECT_EQ(t->windowTitle(), "Crédito Fiscal");
        EXPECT_FALSE(child<QPushButton>(t, "Btn_borrar")->isEnabled()) << "no line to delete before the lines";
        // Years 0 and 1999 are each refused with the message, and the focus stays in the year box.
        for (const char* year : {"0", "1999"}) {
            SCOPED_TRACE(year);
            ui.expectMessage("Año Incorrecto");
            type(box(t, "edtZQA250"), year);
            EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA250"));
        }
        type(box(t, "edtZQA250"), "2008");
        // 2008 falls only in regime 2's range, so the form sets 2 and locks the list.
        EXPECT_EQ(t->IbCredFisNro, 2);
        EXPECT_EQ(child<QComboBox>(t, "dynZQA228")->currentText(), "Ley 4790 - R.G. 2604/2008");
        EXPECT_TRUE(txctl::isLocked(child<QComboBox>(t, "dynZQA228"))) << "the covering regime is fixed";
        for (const char* tax : {"0.00", "-1.00"}) {
            SCOPED_TRACE(tax);
            ui.expectMessage("Importe en cero");
            type(box(t, "edtZQA226"), tax);
            EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA226"));
        }
        // A tax of 0.01 is the smallest accepted amount; the focus then moves on, unlike after
        // 0.00 or -1.00.
        type(box(t, "edtZQA226"), "0.01");
        EXPECT_NE(QApplication::focusWidget(), box(t, "edtZQA226"));
    });
    EXPECT_FALSE(creditRow(2008)) << "cancel at the header stores nothing";
}

TEST_F(CreditEntry, YearNoRegimeCoversLeavesTheListOpen) {
    // Moving regime 1's start to 2001 leaves 2000 uncovered. The regime becomes 0, the list stays
    // open, leaving it empty is refused, and a chosen regime that does not cover the year is
    // refused too. Its amount is still computed: 100 × 5 % = 5.00.
    d->db().execute("UPDATE IBCREDFIS SET IbCredFisDesde = 2001 WHERE IbCredFisNro = 1");
    withEntry("INS", 0, [&](TIBBENEF* t) {
        type(box(t, "edtZQA250"), "2000");
        EXPECT_EQ(t->IbCredFisNro, 0);
        EXPECT_FALSE(txctl::isLocked(child<QComboBox>(t, "dynZQA228")));
        type(box(t, "edtZQA226"), "100");
        ui.expectMessage("No existe IbCredFis");
        key(child<QComboBox>(t, "dynZQA228"), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(t, "dynZQA228"));
        ui.expectMessage("Año no válido para la Resolución General");
        choose(child<QComboBox>(t, "dynZQA228"), "Ley 4317 - R.G. 842/2000");
        EXPECT_EQ(box(t, "edtZQA251")->text(), "5.00") << "the amount is computed even when the years refuse";
    });
}

TEST_F(CreditEntry, AmountAndMonthlyLimitExactToFourDecimals) {
    struct Case {
        const char *year, *tax, *amount, *shown, *limit;
    };
    // Amount = tax × percentage, kept to 4 decimals, and limit = amount / 12. For example, 1000 ×
    // 5 % = 50 and 50 / 12 = 4.1667; 1234.57 × 10 % = 123.457, shown as 123.46, with 123.457 / 12
    // = 10.2881; 0.01 × 10 % = 0.001, shown as 0.00, with 0.001 / 12 rounding up to 0.0001.
    const Case cases[] = {
        {"2000", "1000.00", "50", "50.00", "4.1667"},
        {"2013", "1234.57", "123.457", "123.46", "10.2881"},
        {"2008", "0.01", "0.001", "0.00", "0.0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const int16_t year = int16_t(QString(c.year).toInt());
        withEntry("INS", 0, [&](TIBBENEF* t) {
            type(box(t, "edtZQA250"), c.year);
            type(box(t, "edtZQA226"), c.tax);
            // Entering the lines is what stores the header: the row exists after the cancel that
            // follows.
            enterLines(t);
            EXPECT_EQ(t->level(), 2);
            EXPECT_EQ(main->panel(2), "Done");
            EXPECT_EQ(box(t, "edtZQA251")->text(), c.shown);
            EXPECT_EQ(t->monthlyLimit, money(c.limit));
            EXPECT_EQ(box(t, "edtZQVIbbenefusado")->text(), c.shown) << "nothing used yet";
            EXPECT_TRUE(child<QPushButton>(t, "Btn_borrar")->isEnabled());
        });
        auto row = creditRow(year);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->currency("IbBenefCredFisImp"), money(c.amount));
        EXPECT_EQ(row->currency("IbBenefImpu"), money(c.tax));
        EXPECT_EQ(row->currency("IbBenefUsado"), Currency());
    }
}

TEST_F(CreditEntry, ExistingYearInInsertShowsTheStoredCredit) {
    credit(kCuit, 2010, "500", 2, "50");
    withEntry("INS", 0, [&](TIBBENEF* t) {
        ui.expectMessage("Ya existe el registro");
        type(box(t, "edtZQA250"), "2010");
        EXPECT_EQ(box(t, "edtZQA226")->text(), "500.00");
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA250"));
        EXPECT_EQ(t->frZq_mode, "INS");
    });
}

TEST_F(CreditEntry, UpdateTakesTheCoveringRegimeAndLeavingWritesTheUsedTotal) {
    declaration(caller);
    // Stored under regime 1 with a stale amount and used total; year 2010 is regime 2's (10 %).
    credit(kCuit, 2010, "1000", 1, "50", "7");
    creditLine(kCuit, 2010, 6, "30");  // used in June 2011: not the caller's period
    withEntry("UPD", 2010, [&](TIBBENEF* t) {
        EXPECT_TRUE(txctl::isLocked(box(t, "edtZQA250"))) << "the year of the credit received stays";
        enterLines(t);
        EXPECT_EQ(t->linesModel()->rowCount(), 2) << "the stored line and the new row";
        EXPECT_EQ(t->linesModel()->cellValue(0, 1).toInteger(), 2011);
        EXPECT_EQ(t->level(), 2);
        EXPECT_EQ(box(t, "edtZQVIbbenefusado")->text(), "70.00");
        click(child<QPushButton>(t, "Btn_cancel"));
        EXPECT_FALSE(t->isLoaded()) << "leaving the lines closes the form";
    });
    auto row = creditRow(2010);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("IbCredFisNro"), 2);
    EXPECT_EQ(row->currency("IbBenefCredFisImp"), money("100"));
    EXPECT_EQ(row->currency("IbBenefUsado"), money("30"));
    // The caller's total stays at its 1000 because the only line is for June 2011, not June 2015.
    EXPECT_EQ(declTotal(caller, "DJMTotal"), money("1000")) << "the caller's totals were recomputed";
}

TEST_F(CreditEntry, UsedAboveTheCreditCannotLeaveTheLines) {
    // Lines of 8 + 8 = 16 exceed the credit's 10, so the form refuses both entering and leaving
    // the lines. It stays loaded at level 2.
    credit(kCuit, 2014, "100", 3, "10");
    creditLine(kCuit, 2014, 1, "8");
    creditLine(kCuit, 2014, 2, "8");
    withEntry("UPD", 2014, [&](TIBBENEF* t) {
        ui.expectMessage("Excede el Crédito");
        enterLines(t);
        EXPECT_EQ(t->level(), 2);
        ui.expectMessage("Excede el Crédito");
        click(child<QPushButton>(t, "Btn_cancel"));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(t->level(), 2);
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
        // Lowering the lines (another way than the grid) lets it close.
        d->db().execute("DELETE FROM IBBENEF1");
        creditLine(kCuit, 2014, 1, "1");
        // The leave check uses usedCopy, so it is refreshed after the lines are changed directly
        // in the table.
        t->usedCopy = payments::creditLinesSum(kCuit, 2014);
        click(child<QPushButton>(t, "Btn_cancel"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(creditRow(2014)->currency("IbBenefUsado"), money("1"));
    EXPECT_EQ(lineCount(2014), 1);
}

TEST_F(CreditEntry, DisplayComputesWithTheCurrentPercentageAndWritesNothing) {
    credit(kCuit, 2013, "1000", 3, "100", "20");
    // The percentage is raised to 15 after the credit was stored. Display shows 1000 × 15 % = 150
    // and 150 − 20 = 130, while the stored 100 stays unchanged.
    d->db().execute("UPDATE IBCREDFIS SET IbCredFisPorc = 15 WHERE IbCredFisNro = 3");
    withEntry("DSP", 2013, [&](TIBBENEF* t) {
        EXPECT_EQ(box(t, "edtZQA251")->text(), "150.00");
        EXPECT_EQ(box(t, "edtZQA230")->text(), "15");
        EXPECT_EQ(box(t, "edtZQVIbbenefusado")->text(), "130.00");
        EXPECT_TRUE(box(t, "edtZQA226")->isReadOnly());
        enterLines(t);
        EXPECT_EQ(t->level(), 1) << "the lines are never entered in display";
    });
    EXPECT_EQ(creditRow(2013)->currency("IbBenefCredFisImp"), money("100"));
    // Year 2001 has no credit, so both DSP and DLT report that the record was not found, and the
    // body never runs.
    for (const char* mode : {"DSP", "DLT"}) {
        SCOPED_TRACE(mode);
        ui.expectMessage("No se encontro el registro");
        withEntry(mode, 2001, [](TIBBENEF*) {});
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
    }
}

TEST_F(CreditEntry, DeletionTakesTheLinesAndRecomputesTheDeclarationsOfTheirMonths) {
    // The 2014 lines belong to April and May 2015. Both April declarations lose their credit of 10
    // (stored as 100000), and their totals stay at 1000. The presented May declaration keeps its
    // 20. June has no line and is unchanged.
    const DeclKey april0{kCuit, 2015, 4, 0}, april1{kCuit, 2015, 4, 1}, mayPresented{kCuit, 2015, 5, 0};
    declaration(caller, "1000");
    declaration(april0, "1000");
    declaration(april1, "1000");
    declaration(mayPresented, "1000", "P");
    credit(kCuit, 2014, "1000", 3, "100", "30");
    creditLine(kCuit, 2014, 4, "10");
    creditLine(kCuit, 2014, 5, "20");
    // The totals as the lines gave them (amounts stored with 4 decimals: 10 and 20).
    d->db().execute("UPDATE IBDJMAE SET DJMCredFiscal = 100000 WHERE DJMMes = 4");
    d->db().execute("UPDATE IBDJMAE SET DJMCredFiscal = 200000 WHERE DJMMes = 5");

    // Answering No deletes nothing: the header and both lines stay.
    ui.expectMessage("Eliminar toda la información en IbBenef?", MsgResult::No);
    withEntry("DLT", 2014, [](TIBBENEF*) {});
    EXPECT_TRUE(creditRow(2014));
    EXPECT_EQ(lineCount(2014), 2);

    ui.expectMessage("Eliminar toda la información en IbBenef?", MsgResult::Yes);
    withEntry("DLT", 2014, [](TIBBENEF*) {});
    EXPECT_EQ(ui.messages().back().icon, MsgIcon::Question);
    EXPECT_FALSE(creditRow(2014));
    EXPECT_EQ(lineCount(2014), 0);
    EXPECT_EQ(declTotal(april0, "DJMCredFiscal"), Currency());
    EXPECT_EQ(declTotal(april1, "DJMCredFiscal"), Currency());
    EXPECT_EQ(declTotal(april1, "DJMTotal"), money("1000"));
    EXPECT_EQ(declTotal(mayPresented, "DJMCredFiscal"), money("20")) << "a presented declaration keeps its total";
    EXPECT_EQ(declTotal(caller, "DJMTotal"), money("1000"));
}

TEST_F(CreditEntry, FailedDeletionDeletesNothing) {
    credit(kCuit, 2014, "1000", 3, "100");
    creditLine(kCuit, 2014, 4, "10");
    // Deleting from IBBENEF1 is made to fail. Afterwards the header and its line are both still
    // there, so nothing was deleted.
    d->failOn("IBBENEF1", "DELETE", "1");
    ui.expectMessage("Eliminar toda la información en IbBenef?", MsgResult::Yes);
    ui.expectMessage("forced failure");
    withEntry("DLT", 2014, [](TIBBENEF*) {});
    EXPECT_TRUE(creditRow(2014));
    EXPECT_EQ(lineCount(2014), 1);
}
