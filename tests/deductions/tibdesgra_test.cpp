/*
 * These tests cover the relief entry form, opened through ZQObjDsp in INS, UPD or DLT mode for a
 * period and relief number. They check the percentage and amount as typed, shown and stored, and
 * the master totals DJMDesg and DJMTotal after each change. They also cover missing rows, a row
 * changed by another connection, and failed writes. The fixture's open queues the test body to run
 * once the form is loaded, pumps events until that work is done, and cancels the form if the body
 * left it open.
 */
#include "deductions/tibdesgra.h"
#include "runtime/forms/mainform.h"
#include "tests/deductions/fixture.h"

using namespace dedtest;

namespace {

class Relief : public DeductionsTest {
protected:
    void open(QString mode, int16_t nro, const std::function<void(TIBDESGRA*)>& body, int16_t y = 2021, int16_t m = 6,
              int16_t s = 0) {
        // When the row is missing, the form never loads, so the body is skipped and only the
        // expected message is checked.
        later([&] {
            TIBDESGRA* t = FormSlot<TIBDESGRA>::current();
            if (!t || !t->isLoaded()) return;
            body(t);
            // Cancel rather than save, so a body that only inspects the form writes nothing.
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        Currency c = kCuit;
        TIBDESGRA::ZQObjDsp(mode, c, y, m, s, nro);
        pump();
    }
    // Types a percentage and a law and saves.
    void add(int16_t nro, const QString& porc, const QString& ley) {
        // Saving must close the form; a form left open after Enter means the save failed.
        open("INS", nro, [&](TIBDESGRA* t) {
            type(box(t, "edtZQA192"), porc);
            type(box(t, "edtZQA194"), ley);
            click(child<QPushButton>(t, "Btn_enter"));
            EXPECT_FALSE(t->isLoaded()) << "closes after the save";
        });
    }
};

}  // namespace

// Take the first row: 1234.56 × 10 / 100 stores 123.456 and shows 123.46. A typed 1000 is cut to
// 999.99 with one beep, and -150 to -99.99 likewise. Text that is not a number counts as 0.
TEST_F(Relief, AmountTypedAndStoredAsTheRuleSays) {
    struct Case {
        const char* tax;
        const char* typed;
        const char* shownPorc;
        const char* stored;
        const char* shown;
        int beeps;
    };
    const Case cases[] = {
        {"1234.56", "10", "10.00", "123.456", "123.46", 0},
        {"9.99", "12.34", "12.34", "1.2328", "1.23", 0},
        {"1.0003", "1.5", "1.50", "0.015", "0.02", 0},     // product 1.50045: its fifth decimal decides
        {"0.0006", "25", "25.00", "0.0002", "0.00", 0},    // quotient tie 0.00015, to even
        {"100", "1000", "999.99", "999.99", "999.99", 1},  // clamped with a beep
        {"100", "-150", "-99.99", "-99.99", "-99.99", 1},
        {"200", "-50", "-50.00", "-100", "-100.00", 0},
        {"300", "12.345", "12.34", "37.02", "37.02", 0},   // further decimals cut
        {"300", "abc", "0.00", "0", "0.00", 0},
        // Wider than a typed amount's ten characters, and shown whole.
        {"999999999.99", "-99.99", "-99.99", "-999899999.99", "-999899999.99", 0},
    };
    // Each case gets its own month, so its relief number 1 and its master totals never mix with
    // another case's.
    int16_t month = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tax) + " / " + c.typed);
        declaration(2021, month, 0, "0", c.tax);
        // Beeps are counted from here, so earlier cases do not affect this case's count.
        const int before = ui.beeps();
        open("INS", 1, [&](TIBDESGRA* t) {
            EXPECT_EQ(t->windowTitle(), "Carga de Desgravacion");
            // The number box is disabled and shows the number passed to ZQObjDsp.
            EXPECT_FALSE(box(t, "edtZQA191")->isEnabled());
            EXPECT_EQ(box(t, "edtZQA191")->text(), "1");
            type(box(t, "edtZQA192"), c.typed);
            EXPECT_EQ(box(t, "edtZQA192")->text(), c.shownPorc);
            EXPECT_EQ(box(t, "edtZQA193")->text(), c.shown);
            EXPECT_TRUE(box(t, "edtZQA193")->isReadOnly());
            type(box(t, "edtZQA194"), "ley 2286  ");
            // The prefix check allows the box to keep the trailing spaces that were typed.
            EXPECT_TRUE(box(t, "edtZQA194")->text().startsWith("LEY 2286")) << "typed in capitals";
            click(child<QPushButton>(t, "Btn_enter"));
        }, 2021, month);
        EXPECT_EQ(ui.beeps() - before, c.beeps);
        EXPECT_EQ(row("IBDESGRA", {int16_t(2021), month, int16_t(0), int16_t(1)}, "IbDesgraImp").toCurrency(), money(c.stored));
        EXPECT_EQ(row("IBDESGRA", {int16_t(2021), month, int16_t(0), int16_t(1)}, "IbDesgraLey").toText(), "LEY 2286");
        // With one relief in the period, the master total equals that relief.
        EXPECT_EQ(master(2021, month, 0, "DJMDesg").toCurrency(), money(c.stored));
        ++month;
    }
}

// Tax 1000 with reliefs of 12.5 % (125) and 0.33 % (3.3) gives DJMDesg 128.3 and DJMTotal 1000 -
// 100 - 128.3 = 771.7. After the tax becomes 2000, relief 1 is resaved as 250, giving 253.3 and
// 2000 - 100 - 253.3 = 1646.7. With both reliefs deleted, the total is 1900.
TEST_F(Relief, TotalsAfterInsertUpdateAndDelete) {
    declaration(2021, 6, 0, "0", "1000");
    db->insert("IBDJRETEN", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2021)}, {"DJMMes", int16_t(6)}, {"DJMSec", int16_t(0)},
                             {"DJRETNro", int16_t(1)}, {"DJRETImp", money("100")}});
    // DJMReten is what the declaration holds, so the rule subtracts it.
    auto rs = db->db().openTable("IBDJMAE");
    // The seek key is taxpayer, year, month and sequence, the same order used in the lookup below.
    rs.setIndex("IIBDJMAE");
    ASSERT_TRUE(rs.seek(Seek::Eq, {kCuit, int16_t(2021), int16_t(6), int16_t(0)}));
    rs.edit();
    rs.set("DJMReten", money("100"));
    rs.update();
    add(1, "12.5", "L1");
    add(2, "0.33", "L2");
    EXPECT_EQ(master(2021, 6, 0, "DJMDesg").toCurrency(), money("128.3"));
    EXPECT_EQ(master(2021, 6, 0, "DJMTotal").toCurrency(), money("771.7"));
    EXPECT_EQ(master(2021, 6, 0, "DJMDepTotal").toCurrency(), money("0"));

    // Modify after the determined tax changed: shown and saved with the new tax.
    ASSERT_TRUE(rs.seek(Seek::Eq, {kCuit, int16_t(2021), int16_t(6), int16_t(0)}));
    rs.edit();
    rs.set("DJMIDet", money("2000"));
    rs.update();
    // UPD recomputes the amount from the current tax as the form opens, but the fixture's Cancel
    // stores nothing.
    open("UPD", 1, [&](TIBDESGRA* t) {
        EXPECT_EQ(t->windowTitle(), "Modificación de la Desgravación");
        EXPECT_EQ(box(t, "edtZQA193")->text(), "250.00") << "recomputed as the form opens";
        EXPECT_TRUE(box(t, "edtZQA194")->hasFocus());
    });
    EXPECT_EQ(row("IBDESGRA", {int16_t(2021), int16_t(6), int16_t(0), int16_t(1)}, "IbDesgraImp").toCurrency(), money("125"))
        << "Cancel keeps the stored amount";
    // Saving without touching anything stores the amount recomputed at open.
    open("UPD", 1, [&](TIBDESGRA* t) { click(child<QPushButton>(t, "Btn_enter")); });
    EXPECT_EQ(row("IBDESGRA", {int16_t(2021), int16_t(6), int16_t(0), int16_t(1)}, "IbDesgraImp").toCurrency(), money("250"))
        << "saving unchanged rewrites with the recomputed amount";
    // The other relief keeps the amount of the tax it was saved with.
    EXPECT_EQ(master(2021, 6, 0, "DJMDesg").toCurrency(), money("253.3"));
    EXPECT_EQ(master(2021, 6, 0, "DJMTotal").toCurrency(), money("1646.7"));

    // Delete: No changes nothing; Yes deletes and recomputes.
    ui.expectMessage("¿Realmente desea eliminar estos datos?", MsgResult::No);
    // The body is empty because the deletion happens when the form opens, after the confirmation.
    open("DLT", 2, [](TIBDESGRA*) {});
    EXPECT_EQ(db->count("IBDESGRA", {kCuit, int16_t(2021), int16_t(6), int16_t(0)}), 2);
    EXPECT_EQ(master(2021, 6, 0, "DJMDesg").toCurrency(), money("253.3"));
    ui.expectMessage("¿Realmente desea eliminar estos datos?", MsgResult::Yes);
    open("DLT", 2, [](TIBDESGRA*) {});
    ui.expectMessage("¿Realmente desea eliminar estos datos?", MsgResult::Yes);
    open("DLT", 1, [](TIBDESGRA*) {});
    EXPECT_EQ(db->count("IBDESGRA", {kCuit, int16_t(2021), int16_t(6), int16_t(0)}), 0);
    EXPECT_EQ(master(2021, 6, 0, "DJMDesg").toCurrency(), money("0")) << "the last relief gone";
    EXPECT_EQ(master(2021, 6, 0, "DJMTotal").toCurrency(), money("1900"));
}

TEST_F(Relief, MissingRowsAndFailures) {
    declaration(2021, 6, 0, "0", "1000");
    // Number 0 (an empty page) in modify and delete.
    for (const char* mode : {"UPD", "DLT"}) {
        // The form must not load for number 0; if it does, the body fails the test.
        ui.expectMessage("No se encontro el registro");
        open(mode, 0, [](TIBDESGRA* t) { ADD_FAILURE() << "still open: " << t->windowTitle().toStdString(); });
    }
    // A declaration without a master row: amount 0.
    open("INS", 1, [&](TIBDESGRA* t) {
        type(box(t, "edtZQA192"), "10");
        EXPECT_EQ(box(t, "edtZQA193")->text(), "0.00");
    }, 2030, 1);

    // The row changed by another user since it was read.
    relief(2021, 6, 0, 3, "10", "100", "L");
    // A second connection changes the row while the form holds it. Saving reports the conflict and
    // leaves the form open, and the other connection's value survives.
    open("UPD", 3, [&](TIBDESGRA* t) {
        Database other = db->openAnother();
        other.execute("UPDATE IBDESGRA SET IbDesgraLey = 'OTRA' WHERE IbDesgraNro = 3");
        ui.expectMessage("IBDESGRA fue modificada.");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
    });
    EXPECT_EQ(row("IBDESGRA", {int16_t(2021), int16_t(6), int16_t(0), int16_t(3)}, "IbDesgraLey").toText(), "OTRA");

    // A failed write keeps the form open with what was typed, no totals, no "Done".
    db->failOn("IBDESGRA", "INSERT", "1");
    ui.expectMessage("");
    open("INS", 4, [&](TIBDESGRA* t) {
        type(box(t, "edtZQA192"), "20");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(box(t, "edtZQA192")->text(), "20.00");
        EXPECT_NE(main->panel(2), "Done");
    });
    EXPECT_EQ(master(2021, 6, 0, "DJMDesg").toCurrency(), money("0"));
}

// The row and the relief total go together: a failed total keeps neither,
// is reported once and leaves the form open with what was typed.
TEST_F(Relief, TotalsFailureKeepsTheRowUnstoredAndTheFormOpen) {
    declaration(2021, 6, 0, "0", "1000");
    // The failure is forced on the master update that writes the totals, after the relief row
    // would have been written.
    db->failOn("IBDJMAE", "UPDATE", "1");
    ui.expectMessage("forced failure");
    open("INS", 1, [&](TIBDESGRA* t) {
        type(box(t, "edtZQA192"), "10");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(box(t, "edtZQA192")->text(), "10.00");
        EXPECT_NE(main->panel(2), "Done");
    });
    // Exactly one message proves the failure is reported once and not again by the row write.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(db->count("IBDESGRA", {kCuit, int16_t(2021), int16_t(6), int16_t(0)}), 0);
    EXPECT_EQ(master(2021, 6, 0, "DJMDesg").toCurrency(), money("0"));
    // No transaction may be left open after the rollback.
    EXPECT_EQ(db->db().transactionLevel(), 0);
}
