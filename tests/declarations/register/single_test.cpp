/*
 * Tests the single-taxpayer declaration register WFRM01P by driving its widgets. The Single
 * fixture seeds three taxpayers: one with three declarations, one with two and one with none. Each
 * test opens the panel on a CUIT through withSingle, checks it inside the callback while the panel
 * runs, and then checks the CUIT that withSingle hands back. Message boxes are scripted with
 * ui.expectMessage before the click that raises them, and StandIn objects catch the forms the
 * panel would open. The last test reaches the panel from the WCONTRIB list, nesting zqtest::later
 * callbacks so that each one runs while the form above it waits.
 */
#include "runtime/forms/registry.h"
#include "taxpayers/register.h"
#include "taxpayers/wcontrib.h"
#include "tests/declarations/register/regfixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace regtest;
using zq::MsgResult;
using zq::Value;

namespace {

class Single : public RegTest {
protected:
    // The counts asserted below come from these rows. kCuit has three declarations, two of them in
    // 2015, and kNeighbour has two, so column(p, 1) lists three or two periods depending on the
    // CUIT opened.
    void SetUp() override {
        RegTest::SetUp();
        addTaxpayer(kCuit, "LOPEZ Y CIA");
        addTaxpayer(kNeighbour, "ALVAREZ ANA");
        addTaxpayer(20100000076LL, "PEREZ JUAN");  // with no declaration
        addDeclaration(kCuit, 2016, 1, 0);
        addDeclaration(kCuit, 2015, 3, 1, Value("P"));
        addDeclaration(kCuit, 2015, 3, 0, Value("N"));
        addDeclaration(kNeighbour, 2015, 3, 0);
        addDeclaration(kNeighbour, 2015, 3, 2);
    }
};

}  // namespace

TEST_F(Single, OpensOnItsTaxpayerAndHandsTheCuitBack) {
    zq::Currency back = withSingle(kCuit, [&](WFRM01P* p) {
        EXPECT_EQ(p->windowTitle(), "DDJJ Mensual Gravadas");
        EXPECT_EQ(p->combo()->currentText(), "LOPEZ Y CIA");
        EXPECT_EQ(p->combo()->count(), 1) << "only its own taxpayer";
        EXPECT_EQ(p->combo()->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "20-12345678-6");
        // Periods read year/month-sequence and come out in ascending order. 2015/03-0 lists before
        // 2015/03-1 although it was added after it, so the order is the panel's and not the
        // insertion order.
        EXPECT_EQ(column(p, 1), (QStringList{"2015/03-0", "2015/03-1", "2016/01-0"}));
        EXPECT_EQ(counters(p), (QStringList{"3", "2", "1", "2"}));
        EXPECT_EQ(box(p, "edtZQVAno")->text(), "2015");
        QTableView* g = grid(p);
        EXPECT_EQ(g->objectName(), "ctrS24gs");
        EXPECT_EQ(g->model()->headerData(7, Qt::Horizontal).toString(), "I.  Determinado");
        EXPECT_EQ(g->horizontalHeader()->sectionSize(0), 19);
        for (const char* b : {"Btn_nuevo", "Btn_rectificativa", "Btn_modificar", "Btn_borrar", "Btn_genera", "Btn_refresh",
                              "Btn_cancel", "Btn_presentadas"})
            EXPECT_TRUE(button(p, b)) << b;
        EXPECT_TRUE(box(p, "edtZQVPpresentada") && box(p, "edtZQVNpresentada"));

        // A second open returns at once.
        std::vector<Value> again{Value(cuit(kNeighbour))};
        // A second openForm while this panel runs returns 0 straight away and leaves the CUIT
        // passed in place. It also does not reload the running panel, which keeps kCuit's three
        // rows rather than kNeighbour's two.
        EXPECT_EQ(zq::openForm(QStringLiteral("WFRM01P"), again), 0);
        EXPECT_EQ(again[0].toCurrency(), cuit(kNeighbour));
        EXPECT_EQ(column(p, 1).size(), 3);
    });
    // Once the panel closes, withSingle returns the CUIT it handed back, the same one it was
    // opened on.
    EXPECT_EQ(back, cuit(kCuit));
}

TEST_F(Single, NothingChangesTheTaxpayerAndOnlyF5Recounts) {
    withSingle(kCuit, [&](WFRM01P* p) {
        // No click or key on the combo changes it.
        // (It takes no focus: a key then goes where the focus is.)
        zqtest::Drivers::click(p->combo());
        // The click leaves the combo without focus, so the Down key sent through focusKey reaches
        // some other widget and the selection cannot move.
        EXPECT_FALSE(p->combo()->hasFocus());
        zqtest::Drivers::focusKey(Qt::Key_Down);
        zqtest::pump();
        EXPECT_EQ(p->combo()->currentText(), "LOPEZ Y CIA");
        // "DDJJ" and "Base" only redisplay.
        addDeclaration(kCuit, 2015, 7, 0);
        for (const char* id : {"DDJJ", "Base"}) {
            p->callDspMnu(id);
            // Both menu entries keep three rows and the first counter at "3", so neither one reads
            // the new 2015/07 row.
            EXPECT_EQ(column(p, 1).size(), 3) << id;
            EXPECT_EQ(counters(p)[0], "3") << id;
        }
        EXPECT_EQ(p->selectedCuit(), cuit(kCuit));
        // A changed year with Enter neither reloads nor recounts; F5 does.
        QLineEdit* ano = box(p, "edtZQVAno");
        zqtest::Drivers::replaceText(ano, "2016");
        zqtest::Drivers::key(ano, Qt::Key_Return);
        zqtest::pump();
        EXPECT_EQ(counters(p), (QStringList{"3", "2", "1", "2"}));
        EXPECT_EQ(column(p, 1).size(), 3);
        // (Enter moved the focus on: F5 is the panel's wherever the focus is.)
        zqtest::Drivers::focusKey(Qt::Key_F5);
        zqtest::pump();
        // F5 reloads: the fourth period, 2015/07-0, appears and the first counter follows the row
        // count to "4". The second counter goes from 2 to 1, consistent with kCuit having two
        // declarations in 2015 and one in 2016.
        EXPECT_EQ(column(p, 1).size(), 4);
        EXPECT_EQ(counters(p), (QStringList{"4", "1", "1", "3"}));
        // F1 on column 1 asks for this panel's topic.
        grid(p)->setFocus();
        grid(p)->setCurrentIndex(grid(p)->model()->index(0, 1));
        zqtest::Drivers::key(grid(p), Qt::Key_F1);
        // ASSERT rather than EXPECT, so back() is never called on an empty log.
        ASSERT_FALSE(ui.log().empty());
        EXPECT_EQ(ui.log().back().text, "HLP_WFrm01P.htm");
    });
}

TEST_F(Single, CuitZeroAndTaxpayersWithoutRowsOrDeclarations) {
    // The StandIns take the place of WFRM022 and WFRM02REC and record each open in calls, so the
    // test can tell whether a button got as far as opening its form.
    StandIn nueva("WFRM022"), rect("WFRM02REC");
    // CUIT 0: the taxpayer test holds for every action that needs it.
    zq::Currency back = withSingle(0, [&](WFRM01P* p) {
        EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "00-00000000-0");
        EXPECT_EQ(p->combo()->count(), 0);
        for (const char* b : {"Btn_nuevo", "Btn_modificar"}) {
            // Each click consumes one scripted message, so the expectation is queued again before
            // each button.
            ui.expectMessage("Debe seleccionar un Contribuyente");
            click(button(p, b));
        }
    });
    EXPECT_EQ(back, zq::Currency());
    // Neither Nuevo nor Modificar got past the taxpayer check to open WFRM022.
    EXPECT_TRUE(nueva.calls.empty());

    // A CUIT without IBMAE row: no name, no item, its declarations listed.
    db().execute("DELETE FROM IBMAE WHERE IbRazon = 'ALVAREZ ANA'");
    withSingle(kNeighbour, [&](WFRM01P* p) {
        EXPECT_EQ(p->combo()->count(), 0);
        EXPECT_EQ(p->taxpayerName(), "");
        EXPECT_EQ(column(p, 1), (QStringList{"2015/03-0", "2015/03-2"}));
        click(button(p, "Btn_nuevo"));
    });
    ASSERT_EQ(nueva.calls.size(), 1u);
    // Nuevo still opens WFRM022, exactly once, and the second argument it passes is empty, like
    // taxpayerName().
    EXPECT_EQ(nueva.calls[0][1].toText(), "");

    // A taxpayer without declarations: Rectificativa gives the notice.
    withSingle(20100000076LL, [&](WFRM01P* p) {
        EXPECT_EQ(counters(p), (QStringList{"0", "0", "0", "0"}));
        // PEREZ JUAN has no declaration to select, so Rectificativa shows the notice and WFRM02REC
        // records no call.
        ui.expectMessage("Debe seleccionar una DDJJ");
        click(button(p, "Btn_rectificativa"));
    });
    EXPECT_TRUE(rect.calls.empty());
}

TEST_F(Single, FromTheTaxpayerListDeleteALastSequenceAndReturn) {
    // The taxpayer forms are registered before openForm("WCONTRIB") at the end, which opens the
    // list by name.
    taxpayers::registerForms();
    bool ran = false;
    // The openForm call below blocks while the list runs, so these checks are scheduled with later
    // to run inside that wait. The inner later runs in the same way while the Btn_trabajar click
    // waits on the panel.
    zqtest::later([&] {
        WCONTRIB* list = zq::FormSlot<WCONTRIB>::current();
        ASSERT_TRUE(list && list->isRunning());
        QTableView* lg = list->findChild<QTableView*>("ctrS5gs");
        const int row = 1;  // CUIT order: PEREZ, LOPEZ, ALVAREZ
        lg->setFocus();
        lg->setCurrentIndex(lg->model()->index(row, 0));
        zqtest::pump();
        ASSERT_EQ(lg->model()->index(row, 0).data().toString(), "20-12345678-6");
        const QString total = list->findChild<QLineEdit*>("edtZQVTcantidad")->text();
        // Three taxpayers are seeded, so the list total reads "3"; the text is kept to compare
        // with after the panel returns.
        EXPECT_EQ(total.trimmed(), "3");
        zqtest::later([&] {
            WFRM01P* p = zq::FormSlot<WFRM01P>::current();
            ASSERT_TRUE(p && p->isRunning());
            // The panel opens with the focus on its grid, as a person finds it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return grid(p)->hasFocus(); }, 2000));
            EXPECT_FALSE(list->isEnabled() && list->subWindow()->isEnabled()) << "the list waits, disabled";
            // The row is found by its period rather than by a fixed index.
            const int line = static_cast<int>(column(p, 1).indexOf("2016/01-0"));
            selectRow(p, line);
            // Three messages are answered in order: "Presentó" with No, the deletion confirmation
            // with Yes, then the closing notice.
            ui.expectMessage("Presentó", MsgResult::No)
                .expectMessage("Confirma la ELIMINACION", MsgResult::Yes)
                .expectMessage("DDJJ Eliminada");
            click(button(p, "Btn_borrar"));
            // The deleted 2016/01-0 row is gone at once, leaving two periods, and the first
            // counter follows them to "2".
            EXPECT_EQ(column(p, 1), (QStringList{"2015/03-0", "2015/03-1"}));
            EXPECT_EQ(counters(p)[0], "2");
            // ran is set before Cancel, because the outer callback checks it right after the
            // blocking click returns.
            ran = true;
            // (No events pumped here: the panel's window goes once its wait returns.)
            zqtest::Drivers::click(button(p, "Btn_cancel"));
        });
        // This click returns only after the panel has closed, so ran already reflects the inner
        // callback.
        click(list->findChild<QPushButton*>("Btn_trabajar"));
        EXPECT_TRUE(ran);
        // Back on the list, focus returns to the button pressed, the sub-window is enabled again,
        // and the row, the CUIT and the total are unchanged, so the list was not reloaded.
        EXPECT_EQ(QApplication::focusWidget(), list->findChild<QPushButton*>("Btn_trabajar")) << "the focus back on the button pressed";
        EXPECT_TRUE(list->subWindow()->isEnabled());
        EXPECT_EQ(lg->model()->index(row, 0).data().toString(), "20-12345678-6") << "the CUIT handed back";
        EXPECT_EQ(lg->currentIndex().row(), row) << "not reloaded";
        EXPECT_EQ(list->findChild<QLineEdit*>("edtZQVTcantidad")->text(), total) << "the counters as they were";
        zqtest::Drivers::key(list, Qt::Key_Escape);
    });
    zq::openForm(QStringLiteral("WCONTRIB"));
    EXPECT_TRUE(ran);
    // One of kCuit's three IBDJMAE rows is gone after the list closes, so the deletion was stored.
    EXPECT_EQ(count("IBDJMAE", {Value(cuit(kCuit))}), 2);
}
