// The new-declaration panel with the real payments and deductions panels
// behind its boxes: what is entered there, through their entry forms, comes
// back to the settlement's boxes and balance.

#include "declarations/creation/creation.h"
#include "declarations/settlement/register.h"
#include "declarations/settlement/wfrm022.h"
#include "deductions/register.h"
#include "deductions/tibsaldo.h"
#include "deductions/wnuevarpb.h"
#include "payments/register.h"
#include "payments/tibbenef.h"
#include "payments/tibpagacue.h"
#include "payments/totals.h"
#include "payments/wnuevopc.h"
#include "runtime/forms/registry.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"
#include "tests/declarations/settlement/settlefixture.h"
#include "tests/declarations/settlement/waitfor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace decltest;
using namespace zqtest;
using settletest::whenOpen;
using deductions::WNUEVARPB;

namespace {

// Fixture for the settlement panel together with the real payments and deductions panels: its
// SetUp registers all three sets of forms, so a click on a settlement box opens the real panel,
// and that panel opens its real entry forms.
class Together : public settletest::SettlementTest<"HOSTFORM"> {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // The clock is fixed in 2014 so that the settled period 2014/03 is in the current year.
        ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
        // All three registrations must come before the panel opens, because the boxes open
        // WNUEVOPC and WNUEVARPB by name.
        declarations::settlement::registerForms();
        payments::registerForms();
        deductions::registerForms();
        // A taxpayer with 12 employees (minimum 110.00 in 2014), two activities, the due date of 2014/3.
        otherCodes();
        code111111();
        taxpayer(12);
        dueDate(2014);
    }
    // Opens the panel as the register's "Nuevo" does, settles 2014/03 with
    // taxes 50.00 and 30.00 up to Continuar (minimum 110.00) and runs `test`.
    void withSettlement(const std::function<void(WFRM022*)>& test) {
        // Set only once the minimum checks have passed, and checked after openForm returns. A
        // panel that closes at its start, or a callback that never runs, therefore fails the test.
        bool ran = false;
        // Queued before openForm because `ran` is checked as soon as openForm returns, so the
        // callback has to run while the panel is open.
        later([&] {
            WFRM022* f = zq::FormSlot<WFRM022>::current();
            // The panel closed at its start: `test` is not run and `ran` stays false.
            if (!f || !f->isLoaded()) return;
            // Every balance expected by the tests below starts from this 110.00, since no
            // deduction exists yet.
            upToContinuar(f);
            EXPECT_EQ(f->minimo, money("110"));
            EXPECT_EQ(box(f, "edtZQA43")->text(), "110.00");
            ran = true;
            test(f);
            // Tests that confirm the settlement leave it unloaded or exiting, so the panel is
            // unloaded only when it is still loaded.
            if (f->isLoaded()) f->unloadForm();
        });
        // These are the arguments the register's "Nuevo" passes, with the period left at zero for
        // the panel to ask.
        std::vector<zq::Value> args{kCuit, QStringLiteral("Lopez y Cia"), int16_t(0), int16_t(0), int16_t(0),
                                    QStringLiteral("S")};
        zq::openForm(QStringLiteral("WFRM022"), args);
        EXPECT_TRUE(ran);
    }
    // The stored master row of the 2014 declaration, read after the panel has closed to see what
    // reached the database.
    std::optional<zq::TableRecordset> master() { return SettlementTest::master(2014, 0); }
};

}  // namespace

TEST_F(Together, PaymentOnAccountEnteredThroughThePaymentsPanelComesBack) {
    // Set only when TIBPAGACUE has unloaded after Btn_enter, that is, when it accepted the
    // payment.
    bool entered = false;
    withSettlement([&](WFRM022* f) {
        // This wait is queued before the click on the payments box, because that click runs the
        // whole payments panel before it returns. The form's whenOpen retries until the panel is
        // loaded, running and not calling another form.
        whenOpen<WNUEVOPC>([&](WNUEVOPC* p) {
            // The payments panel opens on page 1, with the settlement's month and year already in
            // its boxes.
            EXPECT_EQ(p->currentPage(), 1);
            EXPECT_EQ(box(p, "edtZQVDjmmes2")->text(), "3");
            EXPECT_EQ(box(p, "edtZQVDjmano2")->text(), "2014");
            // Queued before Btn_agregar1, which opens the entry form and returns only after that
            // form closes.
            whenOpen<TIBPAGACUE>([&](TIBPAGACUE* t) {
                // The entry form is in insert mode, and 1 is offered as the number of the first
                // payment.
                EXPECT_EQ(t->frZq_mode, "INS");
                EXPECT_EQ(box(t, "edtZQA233")->text(), "1");
                // Settlement 12 of 2014 from the head office, 30.00.
                auto* office = t->findChild<QComboBox*>("cmbZQA255");
                ASSERT_TRUE(office);
                const int central = office->findText(QStringLiteral("Casa Central"));
                ASSERT_GE(central, 0);
                // The office is chosen the way a person does it, by opening the list and clicking
                // its row, rather than by setting the index.
                click(office);
                ASSERT_TRUE(office->view()->isVisible()) << "the click opens the list";
                clickCell(office->view(), central, 0);
                EXPECT_EQ(office->currentIndex(), central);
                // Tab leaves the combo, so its choice is taken before the other boxes are typed.
                key(office, Qt::Key_Tab);
                type(box(t, "edtZQA235"), "12");
                type(box(t, "edtZQA234"), "2014");
                type(box(t, "edtZQA238"), "30");
                click(button(t, "Btn_enter"));
                entered = !t->isLoaded();
            });
            // Once Btn_agregar1 returns, the payments grid holds the one payment entered, with its
            // 30.00 in column 6.
            click(button(p, "Btn_agregar1"));
            auto* g = p->findChild<zq::SubfileGrid*>("ctrS21gs");
            ASSERT_TRUE(g);
            ASSERT_EQ(g->model()->rowCount(), 1);
            EXPECT_EQ(g->model()->index(0, 6).data().toString(), "30.00");
            click(button(p, "Btn_cancel"));
        });
        // The click runs the payments panel to its end. Afterwards the settlement must be loaded
        // again and no longer calling another form.
        click(box(f, "edtZQVTxtpagcta"));
        EXPECT_TRUE(f->isLoaded());
        EXPECT_FALSE(f->isCalling());
        EXPECT_EQ(box(f, "edtZQA39")->text(), "30.00") << "the payments box";
        // 110.00 minimum less the 30.00 paid on account gives 80.00.
        EXPECT_EQ(box(f, "edtZQA43")->text(), "80.00") << "the balance";
        // The settlement is then confirmed with the payment in it.
        click(button(f, "Btn_refresh1"));
        // A confirmed panel is either unloaded already or has asked to exit.
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested());
    });
    EXPECT_TRUE(entered);
    auto m = master();
    ASSERT_TRUE(m);
    // Both the payment on account and the balance of 110.00 − 30.00 are stored in the master row.
    EXPECT_EQ(m->currency("DJMPagACta"), money("30"));
    EXPECT_EQ(m->currency("DJMTotal"), money("80"));
}

TEST_F(Together, PriorBalanceEnteredThroughTheDeductionsPanelComesBack) {
    // Set only when TIBSALDO has unloaded after Btn_enter, that is, when the prior balance was
    // accepted.
    bool entered = false;
    withSettlement([&](WFRM022* f) {
        whenOpen<WNUEVARPB>([&](WNUEVARPB* p) {
            // The prior-balance box opens WNUEVARPB on its prior-balance page.
            EXPECT_EQ(p->currentPage(), WNUEVARPB::Balance) << "opened on the prior balances";
            whenOpen<TIBSALDO>([&](TIBSALDO* t) {
                // 1 is offered as the number of the first prior balance.
                EXPECT_EQ(box(t, "edtZQA158")->text(), "1");
                type(box(t, "edtZQA159"), "20");
                click(button(t, "Btn_enter"));
                entered = !t->isLoaded();
            });
            // Btn_agregar4 adds on the prior-balance page, opening TIBSALDO; the wait above is
            // already queued for it.
            click(button(p, "Btn_agregar4"));
            click(button(p, "Btn_cancel"));
        });
        click(box(f, "edtZQVTxtsdoanterior"));
        EXPECT_TRUE(f->isLoaded());
        EXPECT_FALSE(f->isCalling());
        EXPECT_EQ(box(f, "edtZQA38")->text(), "20.00") << "the prior balance box";
        // 110.00 less the prior balance of 20.00 gives 90.00.
        EXPECT_EQ(box(f, "edtZQA43")->text(), "90.00") << "the balance";
    });
    EXPECT_TRUE(entered);
    auto m = master();
    ASSERT_TRUE(m);
    // The prior balance reaches the master row even though this test does not confirm.
    EXPECT_EQ(m->currency("DJMSAnt"), money("20"));
}

TEST_F(Together, CreditUsedBeyondTheBalanceIsRefusedOnConfirming) {
    // A credit of 2013 under a regime of 10 %: 6000.00 of credit, at most 500.00 a month.
    db->insert("IBCREDFIS", {{"IbCredFisNro", int16_t(3)}, {"IbCredFisDesc", QStringLiteral("R.G. 2958/2013")},
                             {"IbCredFisDesde", int16_t(2013)}, {"IbCredFisHasta", int16_t(0)},
                             {"IbCredFisPorc", int16_t(10)}});
    // The 2013 benefit: 10 % of a tax of 60000.00 gives the 6000.00 of credit, none of it used
    // yet.
    db->insert("IBBENEF", {{"IbCuit", kCuit}, {"IbBenefAno", int16_t(2013)}, {"IbBenefImpu", money("60000")},
                           {"IbCredFisNro", int16_t(3)}, {"IbBenefCredFisImp", money("6000")},
                           {"IbBenefUsado", money("0")}});
    // Set only after both cells of the credit line were typed without failing an assertion.
    bool lines = false;
    withSettlement([&](WFRM022* f) {
        whenOpen<WNUEVOPC>([&](WNUEVOPC* p) {
            // The credit box opens WNUEVOPC on page 2, whose grid lists the taxpayer's benefits;
            // here that is the single 2013 one.
            EXPECT_EQ(p->currentPage(), 2) << "opened on the credits";
            auto* g = p->findChild<zq::SubfileGrid*>("ctrS41gs");
            ASSERT_TRUE(g);
            ASSERT_EQ(g->model()->rowCount(), 1);
            // The credit is selected first, because Btn_modificar2 opens TIBBENEF on the selected
            // row.
            clickCell(g, 0, 0);  // the credit chosen
            whenOpen<TIBBENEF>([&](TIBBENEF* t) {
                click(button(t, "Btn_enter"));
                // The events are processed so that the form's move to its lines, level 2, has
                // taken effect before the level is checked.
                QCoreApplication::processEvents();
                ASSERT_EQ(t->level(), 2) << "the lines were not entered";
                auto* lg = t->linesGrid();
                // The last row of the lines model is the empty new row.
                const int row = t->linesModel()->rowCount() - 1;
                // The monthly-limit notice is expected before the amount is typed; it appears even
                // when the amount is within the limit, as the next test shows for 100 and 200.
                ui.expectMessage("Limite Mensual:    500.00");
                // The new row's month clicked and typed over (the first key opens its
                // editor), Tab on to the amount, whose editor the grid opens, typed
                // over, and Tab past the last cell.
                clickCell(lg, row, 0);
                for (const QString& text : {QStringLiteral("3"), QStringLiteral("500")}) {
                    keys(lg, text);
                    // The first key must have opened a QLineEdit editor; without one the text
                    // would go nowhere and the line would stay empty.
                    ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no editor for " << text.toStdString();
                    key(lg, Qt::Key_Tab);
                    QCoreApplication::processEvents();
                    if (text == "3") {
                        // Tab after the month skips column 1, the year of use, and lands on the
                        // amount in column 2.
                        ASSERT_EQ(lg->currentIndex(), t->linesModel()->index(row, 2)) << "on to the amount";
                    }
                }
                lines = true;
                click(button(t, "Btn_cancel"));
            });
            // This click opens TIBBENEF on the chosen credit; the wait queued above handles it.
            click(button(p, "Btn_modificar2"));
            click(button(p, "Btn_cancel"));
        });
        click(box(f, "edtZQVTxtcredfis"));
        EXPECT_FALSE(f->isCalling());
        EXPECT_EQ(box(f, "edtZQA252")->text(), "500.00") << "the credit box";
        // 110.00 less the 500.00 of credit gives −390.00, a balance in the taxpayer's favour.
        EXPECT_EQ(box(f, "edtZQA43")->text(), "-390.00") << "the balance";
        // The refusal is expected because the balance is in the taxpayer's favour while credit is
        // used in the month.
        ui.expectMessage(
            "Ud. esta utilizando CF en una DDJJ que tiene Saldo a Favor del Contribuyente. No se graba DDJJ");
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(ui.allAnswered()) << "the refusal was shown";
        // The refused confirm leaves the panel loaded and not exiting.
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested()) << "the declaration is not confirmed";
    });
    EXPECT_TRUE(lines);
    // The credit line is stored when it is entered, so it is still there after the refused
    // confirm.
    auto line = db->db().openTable("IBBENEF1", zq::OpenMode::ReadOnly);
    line.setIndex("IIBBENEF11");
    ASSERT_TRUE(line.seek(zq::Seek::Eq, {kCuit, int16_t(2013), int16_t(3)})) << "the credit line is stored";
    EXPECT_EQ(line.currency("IbBenefSubTotal"), money("500"));
    // The master row's credit also keeps the 500.00, although the declaration was not confirmed.
    EXPECT_EQ(master()->currency("DJMCredFiscal"), money("500"));
}

TEST_F(Together, NewCreditUsedInTwoMonthsCountsInBothDeclarations) {
    // Regime 3 covers 2013 onwards at 10 %: a tax of 60000.00 gives 6000.00
    // of credit, at most 500.00 a month, used in 2014.
    db->insert("IBCREDFIS", {{"IbCredFisNro", int16_t(3)}, {"IbCredFisDesc", QStringLiteral("R.G. 2958/2013")},
                             {"IbCredFisDesde", int16_t(2013)}, {"IbCredFisHasta", int16_t(0)},
                             {"IbCredFisPorc", int16_t(10)}});
    // The declaration of April, made beforehand as the register makes it.
    {
        // Execute takes its arguments by reference, so the key is passed as locals.
        zq::Currency c = kCuit;
        int16_t y = 2014, m = 4, s = 0;
        QString flag;
        // The April declaration has to exist beforehand, so that the April line typed below has a
        // declaration to count in.
        ASSERT_TRUE(PPRC02_MOD::Execute(c, y, m, s, flag));
    }
    bool entered = false;
    withSettlement([&](WFRM022* f) {
        whenOpen<WNUEVOPC>([&](WNUEVOPC* p) {
            EXPECT_EQ(p->currentPage(), 2) << "opened on the credits";
            auto* credits = p->findChild<zq::SubfileGrid*>("ctrS41gs");
            ASSERT_TRUE(credits);
            // No benefit exists yet, so the credits grid starts empty and Btn_nuevo2 is used
            // instead of Btn_modificar2.
            EXPECT_EQ(credits->model()->rowCount(), 0);
            whenOpen<TIBBENEF>([&](TIBBENEF* t) {
                // The benefit form opens in insert mode.
                EXPECT_EQ(t->frZq_mode, "INS");
                type(box(t, "edtZQA250"), "2013");
                // A tax of 60000.00 at the regime's 10 % gives the 6000.00 of credit checked after
                // Enter.
                type(box(t, "edtZQA226"), "60000");
                click(button(t, "Btn_enter"));
                QCoreApplication::processEvents();
                ASSERT_EQ(t->level(), 2) << "the lines were not entered";
                EXPECT_EQ(box(t, "edtZQA251")->text(), "6000.00");
                // The two lines typed on the grid's new row: the month, Enter
                // on to the amount, then Enter (March) or Tab (April) past
                // the last cell, which commits the row and leaves the cursor
                // on the new row again.
                auto* lg = t->linesGrid();
                // Types `text` into the current cell, checks that an editor took it, and leaves
                // the cell with `leave`. The events are then pumped so that the cursor's move and
                // any commit are done before the next check.
                auto typeHere = [&](const QString& text, Qt::Key leave) {
                    // The first key opens the cell's editor over its text.
                    keys(lg, text);
                    ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no editor";
                    key(lg, leave);
                    pump();
                };
                // The new row's month clicked.
                clickCell(lg, t->linesModel()->rowCount() - 1, 0);
                // The events are pumped so that the click's selection is current before the loop
                // reads currentIndex.
                pump();
                struct Line {
                    const char *month, *amount;
                    Qt::Key commit;
                };
                // March commits with Return and April with Tab, so that both ways of leaving the
                // last cell are shown to store the line.
                for (const Line& l : {Line{"3", "100", Qt::Key_Return}, Line{"4", "200", Qt::Key_Tab}}) {
                    SCOPED_TRACE(l.month);
                    const int row = t->linesModel()->rowCount() - 1;
                    // Each pass starts on the new row's month, where the previous commit left the
                    // cursor.
                    ASSERT_EQ(lg->currentIndex().row(), row) << "on the new row";
                    ASSERT_EQ(lg->currentIndex().column(), 0);
                    // Return after the month moves the cursor to the amount and fills the year of
                    // use, 2014.
                    typeHere(QString::fromLatin1(l.month), Qt::Key_Return);
                    EXPECT_EQ(t->linesModel()->index(row, 1).data().toString(), "2014") << "the year of use";
                    ASSERT_EQ(lg->currentIndex().row(), row);
                    ASSERT_EQ(lg->currentIndex().column(), 2) << "on to the amount";
                    ui.expectMessage("Limite Mensual:    500.00");
                    typeHere(QString::fromLatin1(l.amount), l.commit);
                    // The monthly-limit notice was shown for this amount even though it is under
                    // 500.00.
                    EXPECT_TRUE(ui.allAnswered());
                    // After the commit, the stored line sits above a fresh new row, so the row
                    // count grows by one.
                    EXPECT_EQ(t->linesModel()->rowCount(), row + 2) << "the line stored above the new row";
                }
                EXPECT_EQ(t->linesModel()->rowCount(), 3) << "two stored lines and the new row";
                // 6000.00 − 100.00 − 200.00 = 5700.00 of credit left.
                EXPECT_EQ(box(t, "edtZQVIbbenefusado")->text(), "5700.00") << "the credit left";
                entered = true;
                click(button(t, "Btn_cancel"));
                EXPECT_FALSE(t->isLoaded()) << "leaving the lines saves and closes";
            });
            // Btn_nuevo2 opens TIBBENEF for a new benefit; the wait queued above handles it.
            click(button(p, "Btn_nuevo2"));
            ASSERT_EQ(credits->model()->rowCount(), 1);
            EXPECT_EQ(credits->model()->index(0, 0).data().toString(), "2013");
            // Column 5 holds the used total, 100.00 + 200.00.
            EXPECT_EQ(credits->model()->index(0, 5).data().toString(), "300.00") << "the used total";
            click(button(p, "Btn_cancel"));
        });
        click(box(f, "edtZQVTxtcredfis"));
        EXPECT_FALSE(f->isCalling());
        // Only March's 100.00 counts in this declaration, so its balance is 110.00 − 100.00 =
        // 10.00.
        EXPECT_EQ(box(f, "edtZQA252")->text(), "100.00") << "the credit box: March's line";
        EXPECT_EQ(box(f, "edtZQA43")->text(), "10.00") << "the balance";
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested()) << "the declaration is confirmed";
    });
    ASSERT_TRUE(entered);
    auto credit = db->find("IBBENEF", {kCuit, int16_t(2013)});
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->currency("IbBenefCredFisImp"), money("6000"));
    // The benefit keeps its credit and accumulates the 300.00 used across both months.
    EXPECT_EQ(credit->currency("IbBenefUsado"), money("300"));
    // Each declaration holds the credit used in its own month, and a fresh
    // recomputation of its credit total gives the same.
    struct Month {
        int16_t month;
        const char *credit, *balance;
    };
    // April's balance of −200.00 is its credit of 200.00 taken from nothing determined, since
    // April was created without amounts.
    for (const Month& mo : {Month{3, "100", "10"}, Month{4, "200", "-200"}}) {
        SCOPED_TRACE(mo.month);
        // On the first pass the values are read as they were stored; on the second, after
        // PTOTALCREDFIS_MOD recomputes the credit total, they must come out the same.
        for (bool again : {false, true}) {
            if (again) {
                zq::Currency c = kCuit;
                int16_t y = 2014, m = mo.month, s = 0;
                ASSERT_TRUE(PTOTALCREDFIS_MOD::Execute(c, y, m, s));
            }
            auto m = db->find("IBDJMAE", {kCuit, int16_t(2014), mo.month, int16_t(0)});
            ASSERT_TRUE(m);
            EXPECT_EQ(m->currency("DJMCredFiscal"), money(mo.credit)) << again;
            EXPECT_EQ(m->currency("DJMTotal"), money(mo.balance)) << again;
        }
    }
}
