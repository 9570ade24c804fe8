// The declaration register's Nuevo, Modificar and Rectificativa on the real
// settlement panels, with the determination form and the new-sequence
// dialog they open, driven through the widgets from the register on.

#include "declarations/creation/register.h"
#include "declarations/creation/tibdjact.h"
#include "declarations/creation/wnuesec.h"
#include "declarations/settlement/register.h"
#include "declarations/settlement/wfrm02.h"
#include "declarations/settlement/wfrm022.h"
#include "runtime/core/serialdate.h"
#include "tests/declarations/register/regfixture.h"
#include "tests/declarations/settlement/settlefixture.h"
#include "tests/declarations/settlement/waitfor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace regtest;
using settletest::whenOpen;
using zq::MsgResult;
using zq::Value;

namespace {

// Registers the settlement and creation forms so the register opens the real panels, and fixes the
// clock at 2014-04-10. It then seeds a 12-employee taxpayer with two IBACTIV lines on activity
// 111111 at rate 3, plus the FECVENCI due date of 2014-04-15 for period 2014/03.
class FromRegister : public RegTest {
protected:
    void SetUp() override {
        RegTest::SetUp();
        declarations::settlement::registerForms();
        declarations::creation::registerForms();
        // The clock stands five days before the 2014/03 due date stored below.
        ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
        // A taxpayer with 12 employees (general minimum 110.00 in 2014) and two activities.
        insert("ACTIVIDADES", {{"ActCod", Value(int32_t(930990))}, {"ACTALIC17", Value(3.0)}});
        insert("ACTIVIDADES", {{"ActCod", Value(int32_t(750000))}});
        insert("ACTIVIDADES", {{"ActCod", Value(int32_t(111111))}, {"ActDes", Value(QStringLiteral("Comercio"))},
                               {"ActAlic", Value(money("3"))}, {"ActAlic12", Value(money("3"))},
                               {"ACTALIC17", Value(3.0)}});
        insert("IBMAE", {{"IbCuit", Value(cuit(kCuit))}, {"IbRazon", Value(QStringLiteral("Lopez y Cia"))},
                         {"IbEmp", Value(int16_t(12))}, {"IbSiti", Value(int16_t(1))}});
        // Two activity lines, so each settled declaration gets two IBDJACT lines, rows 0 and 1 of
        // a panel's grid.
        for (int16_t nr : {int16_t(1), int16_t(2)})
            insert("IBACTIV", {{"IbCuit", Value(cuit(kCuit))}, {"IbActivNro", Value(nr)},
                               {"ActCod", Value(int32_t(111111))},
                               {"IbActivFecIni", Value(*zq::Date::fromYmd(2010, 1, 1))}});
        insert("FECVENCI", {{"FecCat", Value(int16_t(1))}, {"FecDig", Value(int16_t(6))}, {"FecPAno", Value(int16_t(2014))},
                            {"FecPMes", Value(int16_t(3))}, {"FecVen", Value(*zq::Date::fromYmd(2014, 4, 15))}});
    }

    static void type(QLineEdit* b, const QString& text) { settletest::type(b, text); }
    static void pickLine(zq::WorkPanel* f, int row) {
        zqtest::Drivers::clickCell(f->grid().view, row, 1);
    }
    // Modificar on the panel's line `row`, typing `base` in the determination form.
    static void determine(zq::WorkPanel* f, int row, const QString& base) {
        pickLine(f, row);
        // whenOpen is set before the Btnmodifica click that opens TIBDJACT, because the handler
        // has to run while that form is up. It types the base into edtZQA25 and confirms with
        // Btn_enter.
        whenOpen<TIBDJACT>([base](TIBDJACT* t) {
            QLineEdit* b = t->findChild<QLineEdit*>("edtZQA25");
            type(b, base);
            click(t->findChild<QPushButton*>("Btn_enter"));
        });
        click(f->findChild<QPushButton*>("Btnmodifica"));
    }
    // Whether the register is held while a panel it opened is up.
    void expectHeld(WFRM01* p) {
        // Held means three things: the register is still calling, it refuses to unload, and its
        // sub-window is disabled.
        EXPECT_TRUE(p->isCalling());
        EXPECT_FALSE(p->unloadForm()) << "the register cannot close meanwhile";
        EXPECT_FALSE(p->subWindow()->isEnabled());
    }
    // The register's Nuevo: 2014/03 typed, the second line's base 2000.00
    // (tax 60.00) through Modificar, Continuar (Minimo 110.00), "Presenta y
    // Paga", confirm.
    void settleNew(WFRM01* p) {
        // Worked numbers: a base of 2000 at rate 3 gives 60, which is under the 110 minimum, so
        // Continuar sets minimo to 110. The second radZQVDeposita button is then picked before
        // Btn_refresh1 confirms.
        bool confirmed = false;
        whenOpen<WFRM022>([&](WFRM022* f) {
            expectHeld(p);
            type(f->findChild<QLineEdit*>("edtZQVDjmano"), "2014");
            type(f->findChild<QLineEdit*>("edtZQVDjmmes"), "3");
            determine(f, 1, "2000");
            click(f->findChild<QPushButton*>("Btncontinua"));
            EXPECT_EQ(f->minimo, money("110"));
            click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
            click(f->findChild<QPushButton*>("Btn_refresh1"));
            // The settlement counts as confirmed if, after Btn_refresh1, the panel has unloaded or
            // has asked to exit.
            confirmed = !f->isLoaded() || f->exitRequested();
        });
        // Btn_refresh1 on the register opens WFRM022, and the click returns after the handler
        // above has run.
        click(button(p, "Btn_refresh1"));
        EXPECT_TRUE(confirmed);
    }
    // indexOf gives -1 when the period is not listed, which the ASSERT_GE checks below catch.
    int lineOf(WFRM01* p, const QString& period) { return static_cast<int>(column(p, 1).indexOf(period)); }
};

}  // namespace

TEST_F(FromRegister, NuevoSettlesANewDeclarationThatTheRegisterThenLists) {
    WFRM01* p = openRegister();
    choose(p, kCuit);
    ASSERT_TRUE(column(p, 1).isEmpty());
    settleNew(p);
    const int row = lineOf(p, "2014/03-0");
    ASSERT_GE(row, 0) << "listed after the panel closed";
    EXPECT_EQ(column(p, 6)[row], "2000.00") << "Base Imponible";
    EXPECT_EQ(column(p, 7)[row], "110.00") << "Imp Determinado";
    EXPECT_EQ(column(p, 11)[row], "110.00") << "A Depositar";
    EXPECT_EQ(column(p, 17)[row], "P");
    // There are two IBDJACT rows for 2014/03-0, one for each IBACTIV line.
    EXPECT_EQ(count("IBDJACT", {Value(cuit(kCuit)), Value(int16_t(2014)), Value(int16_t(3)), Value(int16_t(0))}), 2);
}

TEST_F(FromRegister, ModificarOpensTheModifyPanelAfterMarkingTheDeclarationNotPresented) {
    WFRM01* p = openRegister();
    choose(p, kCuit);
    settleNew(p);
    selectRow(p, lineOf(p, "2014/03-0"));
    Value markWhenOpened;
    whenOpen<WFRM02>([&](WFRM02* f) {
        expectHeld(p);
        // The mark is read inside the handler, so it is the value stored while WFRM02 is up, after
        // the "Presentó" question queued below was answered No.
        markWhenOpened = markOf(kCuit, 2014, 3, 0);
        EXPECT_EQ(f->findChild<QLineEdit*>("edtZQVDjmsecx")->text(), "0");
        EXPECT_EQ(f->minimo, money("110")) << "the stored determined tax";
        // The first line's base 10000.00 (tax 300.00): Continuar finds the base changed.
        determine(f, 0, "10000");
        click(f->findChild<QPushButton*>("Btncontinua"));
        EXPECT_EQ(f->minimo, money("360"));
        click(f->findChild<QPushButton*>("Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested());
    });
    ui.expectMessage("Presentó", MsgResult::No);
    click(button(p, "Btn_refresh2"));
    EXPECT_EQ(markWhenOpened, Value("N"));
    const int row = lineOf(p, "2014/03-0");
    ASSERT_GE(row, 0);
    EXPECT_EQ(column(p, 6)[row], "12000.00");
    EXPECT_EQ(column(p, 7)[row], "360.00");
    // Modificar rewrote sequence 0 in place without adding a sequence.
    EXPECT_EQ(column(p, 1).size(), 1) << "no declaration created";
}

TEST_F(FromRegister, RectificativaCreatesTheNextSequenceWithTheDialogAndSettlesIt) {
    WFRM01* p = openRegister();
    choose(p, kCuit);
    settleNew(p);
    selectRow(p, lineOf(p, "2014/03-0"));
    whenOpen<WNUESEC>([](WNUESEC* d) {
        // The WNUESEC dialog's chkZQVXopc is clicked near its left edge and then saved with
        // Btn_grabar, after which WFRM02REC opens on sequence 1.
        QCheckBox* none = d->findChild<QCheckBox*>("chkZQVXopc");
        zqtest::Drivers::click(none, QPoint(5, none->height() / 2));
        click(d->findChild<QPushButton*>("Btn_grabar"));
    });
    whenOpen<WFRM02REC>([&](WFRM02REC* f) {
        expectHeld(p);
        EXPECT_EQ(f->findChild<QLineEdit*>("edtZQVDjmsec")->text(), "1");
        EXPECT_EQ(f->grid().model->index(1, 2).data().toString(), "2000.00") << "the lines copied";
        determine(f, 1, "5000");  // tax 150.00
        click(f->findChild<QPushButton*>("Btncontinua"));
        EXPECT_EQ(f->minimo, money("150"));
        click(f->findChild<QPushButton*>("Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested());
    });
    click(button(p, "Btn_rectificativa"));
    EXPECT_EQ(column(p, 1), (QStringList{"2014/03-0", "2014/03-1"}));
    const int row = lineOf(p, "2014/03-1");
    EXPECT_EQ(column(p, 6)[row], "5000.00");
    EXPECT_EQ(column(p, 7)[row], "150.00");
    // Sequence 0 keeps its 110.00.
    EXPECT_EQ(column(p, 7)[lineOf(p, "2014/03-0")], "110.00") << "the rectified sequence as it was";
}
