/*
 * Drives the prior-balance form TIBSALDO through insert, update and delete, then checks the
 * IBSALDO rows and the declaration totals it leaves behind. The fixture's open queues a body to
 * run against the form once it is shown. It then opens the form with a mode, a row number and a
 * pri flag, pumps events, and returns the avisa flag the call sets. If the body leaves the form
 * loaded, open presses cancel after it. Each test reads the stored row through saldo and the
 * declaration's master row through master.
 */
#include "deductions/tibsaldo.h"
#include "runtime/forms/mainform.h"
#include "tests/deductions/fixture.h"

using namespace dedtest;

namespace {

class PriorBalance : public DeductionsTest {
protected:
    int16_t open(QString mode, int16_t nro, int16_t pri, const std::function<void(TIBSALDO*)>& body, int16_t y = 2015,
                 int16_t m = 1, int16_t s = 0) {
        // The body is queued before ZQObjDsp so that it finds the form through FormSlot once
        // shown. The early return skips the body when no form loaded, as when UPD or DLT names a
        // missing row.
        later([&] {
            TIBSALDO* t = FormSlot<TIBSALDO>::current();
            if (!t || !t->isLoaded()) return;
            body(t);
            // Cancel closes whatever the body left open, so each open ends with the form closed.
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        Currency c = kCuit;
        // Starts at 0, so 0 comes back unless ZQObjDsp sets it; a stored insert gives 1.
        int16_t avisa = 0;
        TIBSALDO::ZQObjDsp(mode, c, y, m, s, nro, avisa, pri);
        pump();
        return avisa;
    }
    Value saldo(int16_t nro, const char* field, int16_t y = 2015, int16_t m = 1, int16_t s = 0) {
        // The key runs year, month, sequence, row number, as the rows are inserted; a deleted row
        // reads as a null Value.
        return row("IBSALDO", {y, m, s, nro}, field);
    }
};

}  // namespace

TEST_F(PriorBalance, NewRowPrefilledFromDecemberAndStoredWithItsDefaults) {
    declaration(2014, 12, 0, "-1500");
    declaration(2015, 1, 0, "0", "5000");
    // With pri 1 the origin period is fixed: month, year and sequence are read-only. The amount is
    // prefilled from December 2014's declaration, whose -1500 shows as 1500.00.
    const int16_t avisa = open("INS", 1, 1, [&](TIBSALDO* t) {
        EXPECT_EQ(t->windowTitle(), "Carga de Saldo Anterior");
        EXPECT_FALSE(box(t, "edtZQA158")->isEnabled());
        EXPECT_EQ(box(t, "edtZQA158")->text(), "1");
        EXPECT_TRUE(box(t, "edtZQA160")->hasFocus());
        EXPECT_EQ(box(t, "edtZQA159")->text(), "1500.00");
        EXPECT_EQ(box(t, "edtZQA161")->text(), "12");
        EXPECT_EQ(box(t, "edtZQA162")->text(), "2014");
        EXPECT_EQ(box(t, "edtZQA166")->text(), "0");
        for (const char* b : {"edtZQA161", "edtZQA162", "edtZQA166"}) EXPECT_TRUE(box(t, b)->isReadOnly()) << b;
        // The calculator opens on the amount only, the prefill having run.
        ui.expectCalculator(250.5);
        // The calculator's 250.5 replaces the prefilled 1500.00 and is the amount stored.
        rightClick(box(t, "edtZQA159"));
        rightClick(box(t, "edtZQA161"));
        // Typed text is upper-cased as it is typed.
        type(box(t, "edtZQA160"), "saldo de diciembre");
        EXPECT_EQ(box(t, "edtZQA160")->text(), "SALDO DE DICIEMBRE");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(avisa, 1);
    EXPECT_EQ(saldo(1, "IbSaldoImp").toCurrency(), money("250.5"));
    EXPECT_EQ(saldo(1, "IbSaldoAntMes").toInteger(), 12);
    EXPECT_EQ(saldo(1, "IbSaldoAntAno").toInteger(), 2014);
    EXPECT_EQ(saldo(1, "IbSaldoAntSec").toInteger(), 0);
    EXPECT_EQ(saldo(1, "IbSaldoDesc").toText(), "SALDO DE DICIEMBRE");
    // Fields the form has no box for are stored at their defaults: 0, 0.00, empty text and 0.
    EXPECT_EQ(saldo(1, "IbSaldoCompensa").toInteger(), 0);
    EXPECT_EQ(saldo(1, "IbSaldoImpCompe").toCurrency(), money("0"));
    EXPECT_EQ(saldo(1, "IBSaldoCP01").toText(), "");
    EXPECT_EQ(saldo(1, "IBSaldoCP02").toInteger(), 0);
    // DJMSAnt sums the balances, 250.5; DJMTotal is the declaration's 5000 less it, 4749.5.
    EXPECT_EQ(master(2015, 1, 0, "DJMSAnt").toCurrency(), money("250.5"));
    EXPECT_EQ(master(2015, 1, 0, "DJMTotal").toCurrency(), money("4749.5"));
}

TEST_F(PriorBalance, OriginTypedOnlyWithOneDeclaration) {
    // Pri 0: the prefilled origin can be typed over, sequences of 10 and more included.
    declaration(2015, 1, 0);
    // Without a December declaration the amount starts at 0.00, while the origin month still
    // defaults to 12.
    open("INS", 1, 0, [&](TIBSALDO* t) {
        EXPECT_EQ(box(t, "edtZQA159")->text(), "0.00") << "no declaration in December";
        EXPECT_EQ(box(t, "edtZQA161")->text(), "12");
        for (const char* b : {"edtZQA161", "edtZQA162", "edtZQA166"}) EXPECT_FALSE(box(t, b)->isReadOnly()) << b;
        type(box(t, "edtZQA161"), "7");
        type(box(t, "edtZQA162"), "2013");
        type(box(t, "edtZQA166"), "12");
        type(box(t, "edtZQA159"), "99999999");  // ten million or more: clamped with a beep
        EXPECT_EQ(box(t, "edtZQA159")->text(), "9999999.99");
        // Leaving and entering the sequence again does not prefill again.
        type(box(t, "edtZQA166"), "12");
        EXPECT_EQ(box(t, "edtZQA161")->text(), "7");
        click(child<QPushButton>(t, "Btn_enter"));
    });
    // The one beep is the amount's clamp.
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(saldo(1, "IbSaldoAntMes").toInteger(), 7);
    EXPECT_EQ(saldo(1, "IbSaldoAntAno").toInteger(), 2013);
    EXPECT_EQ(saldo(1, "IbSaldoAntSec").toInteger(), 12);
    EXPECT_EQ(saldo(1, "IbSaldoImp").toCurrency(), money("9999999.99"));
}

TEST_F(PriorBalance, ModifyKeepsWhatHasNoBoxAndTheStoredAmount) {
    declaration(2014, 12, 0, "-800");  // a prefill would bring 800
    declaration(2015, 1, 0, "0", "1000");
    // Row 1 holds values a prefill would not bring (300, month 11, sequence 1), so anything stored
    // afterwards can be told apart from a prefill.
    db->insert("IBSALDO", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2015)}, {"DJMMes", int16_t(1)}, {"DJMSec", int16_t(0)},
                           {"IbSaldoNro", int16_t(1)}, {"IbSaldoImp", money("300")}, {"IbSaldoAntMes", int16_t(11)},
                           {"IbSaldoAntAno", int16_t(2014)}, {"IbSaldoAntSec", int16_t(1)}, {"IbSaldoDesc", "VIEJO"},
                           {"IbSaldoCompensa", int16_t(0)}, {"IbSaldoImpCompe", money("12.5")},
                           {"IBSaldoCP01", "X"}, {"IBSaldoCP02", int16_t(4)}});
    // A compensated row: left out of DJMSAnt, and the last row's mark rules.
    balance(2015, 1, 0, 2, "50", int16_t(0));
    db->insert("IBSALDO", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2015)}, {"DJMMes", int16_t(1)}, {"DJMSec", int16_t(0)},
                           {"IbSaldoNro", int16_t(3)}, {"IbSaldoImp", money("70")}, {"IbSaldoCompensa", int16_t(2)}});
    open("UPD", 1, 0, [&](TIBSALDO* t) {
        EXPECT_EQ(t->windowTitle(), "Modificación de Saldo Anterior");
        EXPECT_EQ(box(t, "edtZQA159")->text(), "300.00") << "the stored amount, no prefill";
        EXPECT_EQ(box(t, "edtZQA161")->text(), "11");
        EXPECT_EQ(box(t, "edtZQA166")->text(), "1");
        type(box(t, "edtZQA160"), "nuevo");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(saldo(1, "IbSaldoDesc").toText(), "NUEVO");
    EXPECT_EQ(saldo(1, "IbSaldoImp").toCurrency(), money("300"));
    EXPECT_EQ(saldo(1, "IbSaldoAntMes").toInteger(), 11);
    EXPECT_EQ(saldo(1, "IbSaldoAntSec").toInteger(), 1);
    EXPECT_EQ(saldo(1, "IbSaldoImpCompe").toCurrency(), money("12.5"));
    EXPECT_EQ(saldo(1, "IBSaldoCP01").toText(), "X");
    EXPECT_EQ(saldo(1, "IBSaldoCP02").toInteger(), 4);
    // 300 + 50 = 350, with row 3's 70 left out; DJMSAntCompe takes row 3's mark 2, and DJMTotal is
    // 1000 - 350 = 650.
    EXPECT_EQ(master(2015, 1, 0, "DJMSAnt").toCurrency(), money("350"));
    EXPECT_EQ(master(2015, 1, 0, "DJMSAntCompe").toInteger(), 2);
    EXPECT_EQ(master(2015, 1, 0, "DJMTotal").toCurrency(), money("650"));

    // Delete: No leaves the row and the totals, Yes deletes and recomputes.
    ui.expectMessage("¿Realmente desea eliminar estos datos?", MsgResult::No);
    // No body is needed for a delete; the answer to the confirmation decides, and No keeps 350.
    open("DLT", 2, 0, [](TIBSALDO*) {});
    EXPECT_EQ(master(2015, 1, 0, "DJMSAnt").toCurrency(), money("350"));
    ui.expectMessage("¿Realmente desea eliminar estos datos?", MsgResult::Yes);
    open("DLT", 2, 0, [](TIBSALDO*) {});
    EXPECT_TRUE(saldo(2, "IbSaldoImp").isNull());
    EXPECT_EQ(saldo(1, "IbSaldoImp").toCurrency(), money("300")) << "the delete keeps the others as stored";
    // With row 2 gone: DJMSAnt is 300 and DJMTotal is 1000 - 300 = 700.
    EXPECT_EQ(master(2015, 1, 0, "DJMSAnt").toCurrency(), money("300"));
    EXPECT_EQ(master(2015, 1, 0, "DJMTotal").toCurrency(), money("700"));
    ui.expectMessage("¿Realmente desea eliminar estos datos?", MsgResult::Yes);
    open("DLT", 3, 0, [](TIBSALDO*) {});
    // Deleting row 3, the last, clears the mark and DJMDepTotal. DJMTotal stays 700 because row 3
    // never counted in DJMSAnt.
    EXPECT_EQ(master(2015, 1, 0, "DJMSAntCompe").toInteger(), 0);
    EXPECT_EQ(master(2015, 1, 0, "DJMDepTotal").toCurrency(), money("0"));
    EXPECT_EQ(master(2015, 1, 0, "DJMTotal").toCurrency(), money("700"));
}

TEST_F(PriorBalance, MissingRowsLocksAndFailedWrites) {
    declaration(2015, 1, 0);
    // Row 0 exists for neither mode, so only the message shows; a body that runs means the form
    // opened anyway.
    for (const char* mode : {"UPD", "DLT"}) {
        ui.expectMessage("No se encontro el registro");
        open(mode, 0, 0, [](TIBSALDO* t) { ADD_FAILURE() << "still open: " << t->windowTitle().toStdString(); });
    }
    balance(2015, 1, 0, 1, "10");
    // A row a second connection holds locked.
    open("UPD", 1, 0, [&](TIBSALDO* t) {
        // A second connection holds the row open for editing, so the form's save meets a lock.
        Database other = db->openAnother();
        auto rs = other.openTable("IBSALDO");
        rs.setIndex("IIBSALDO");
        ASSERT_TRUE(rs.seek(Seek::Eq, {kCuit, int16_t(2015), int16_t(1), int16_t(0), int16_t(1)}));
        rs.edit();
        type(box(t, "edtZQA160"), "x");
        ui.expectMessage("Registro reservado por otro");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded()) << "an update can be saved again";
        // The lock is released only after the failed save. The cancel in open then closes the form
        // unsaved, so the description stays empty.
        rs.cancelUpdate();
    });
    EXPECT_EQ(saldo(1, "IbSaldoDesc").toText(), "");
    // A failed insert keeps the form open with the values, no totals.
    db->failOn("IBSALDO", "INSERT", "1");
    ui.expectMessage("");
    open("INS", 2, 0, [&](TIBSALDO* t) {
        type(box(t, "edtZQA159"), "44");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(box(t, "edtZQA159")->text(), "44.00");
        // The main window's panel is not set to Done when the save fails.
        EXPECT_NE(main->panel(2), "Done");
    });
    EXPECT_EQ(master(2015, 1, 0, "DJMSAnt").toCurrency(), money("0"));
}
