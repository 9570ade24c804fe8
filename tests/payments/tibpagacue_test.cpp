// The payment-on-account entry: its settlement, date and amount checks, its
// numbering, and the declaration's total after every write.

#include "payments/numbering.h"
#include "payments/tibpagacue.h"
#include "tests/payments/payfixture.h"

#include <QLabel>
#include <functional>

using namespace paytest;

namespace {

// Drives the payment-on-account form through withEntry, which queues the test's checks to run
// while the form is open and then opens it in INS, UPD or DLT mode on one payment number of a
// declaration, cancelling it afterwards if it is still loaded. Rows and the declaration are seeded
// through the PayFormTest helpers. Messages are expected on the scripted UI before the typing that
// raises them. Results are read back from the stored payment row and from the declaration's
// DJMPagACta and DJMTotal, and a field check is seen through the message shown and whether focus
// stays on that field.
class PaymentEntry : public PayFormTest {
protected:
    // Has no initializer, so it takes DeclKey's defaults; withEntry's default argument k = {} is
    // built from the same defaults, which is why tests seed `key` and then call withEntry without
    // passing it.
    const DeclKey key;

    // Opens the form in `mode` on payment `nr` of `k`; `body` runs while it is open.
    void withEntry(QString mode, int16_t nr, const std::function<void(TIBPAGACUE*)>& body, DeclKey k = {}) {
        // Queued before ZQObjDsp so it runs once the form is up; the closing click on Btn_cancel
        // lets the form end even when body leaves it open, and is skipped when body already saved
        // or closed it.
        later([&] {
            TIBPAGACUE* t = FormSlot<TIBPAGACUE>::current();
            // If no form is loaded at this point body does not run, so a body is never handed a
            // null form.
            if (!t || !t->isLoaded()) return;
            body(t);
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        Currency c = k.cuit;
        int16_t y = k.year, m = k.month, s = k.seq;
        // The key goes through local copies, and the four checks below confirm that the form
        // leaves those arguments as they were.
        TIBPAGACUE::ZQObjDsp(mode, c, y, m, s, nr);
        // Runs pending events so that queued work and any write finish before the caller asserts.
        pump();
        EXPECT_EQ(c, k.cuit);
        EXPECT_EQ(y, k.year);
        EXPECT_EQ(m, k.month);
        EXPECT_EQ(s, k.seq);
    }
    static QLineEdit* box(TIBPAGACUE* t, const char* name) { return child<QLineEdit>(t, name); }
    // Fills the settlement: office, number, year.
    static void settlement(TIBPAGACUE* t, const QString& office, const QString& number, const QString& year) {
        // The year is typed last, so the duplicate-settlement and year checks fire on it; a
        // refusal leaves focus on edtZQA234.
        choose(child<QComboBox>(t, "cmbZQA255"), office);
        type(box(t, "edtZQA235"), number);
        type(box(t, "edtZQA234"), year);
    }
};

}  // namespace

TEST_F(PaymentEntry, FormShowsItsFieldsInOrderWithTheNumberDisabled) {
    declaration(key);
    withEntry("INS", 3, [&](TIBPAGACUE* t) {
        EXPECT_EQ(t->windowTitle(), "Carga de Pago a Cuenta");
        EXPECT_FALSE(box(t, "edtZQA233")->isEnabled());
        // The number comes from the caller (3 here) and cannot be edited.
        EXPECT_EQ(box(t, "edtZQA233")->text(), "3");
        QStringList kinds, offices;
        auto* tipo = child<QComboBox>(t, "cmbZQA249");
        auto* del = child<QComboBox>(t, "cmbZQA255");
        for (int i = 0; i < tipo->count(); ++i) kinds << tipo->itemText(i);
        for (int i = 0; i < del->count(); ++i) offices << del->itemText(i);
        EXPECT_EQ(kinds, QStringList({"Anticipo de Impuesto", "Espectáculos Públicos", "Por Venta de Automotores",
                                      "Impuesto Ingresado"}));
        // Casa Central, then Delegación 2 to Delegación 12 at indexes 1 to 11, then Sin
        // Determinar: 1 + 11 + 1 = 13.
        ASSERT_EQ(offices.size(), 13);
        EXPECT_EQ(offices.first(), "Casa Central");
        EXPECT_EQ(offices[1], "Delegación 2");
        EXPECT_EQ(offices[11], "Delegación 12");
        EXPECT_EQ(offices.last(), "Sin Determinar");
        // Neither combo starts with a choice; a payment saved that way stores kind and office as
        // 0, as YearAndAmountChecks shows.
        EXPECT_EQ(tipo->currentIndex(), -1);
        EXPECT_EQ(del->currentIndex(), -1);
    });
    QString mode = "UPD";
    // UPD needs an existing row, so payment 1 is seeded first.
    payment(key, 1, "10");
    withEntry("UPD", 1, [&](TIBPAGACUE* t) { EXPECT_EQ(t->windowTitle(), "Modificación de Pago a Cuenta"); });
}

TEST_F(PaymentEntry, SettlementAlreadyRecordedIsRefusedByWhereItIs) {
    // The row holding settlement office 2, number 555, year `year` is stored under `holder`;
    // payment 2 of the declaration (another settlement) is the one modified.
    struct Case {
        const char* what;
        DeclKey holder;
        int16_t holderNr;
        const char* year;
        bool refusedInsert, refusedUpdate;
    };
    const DeclKey otherPeriod{kCuit, 2015, 3, 0}, otherSeq{kCuit, 2015, 4, 1}, otherTaxpayer{kNeighbour, 2015, 4, 0};
    // Read across: the search finds the settlement in another period and in the same declaration,
    // but not in another sequence, another taxpayer or year 1997; UPD leaves out the very row
    // being edited, while INS of number 3 is still refused by that row.
    const Case cases[] = {
        {"another period", otherPeriod, 1, "2014", true, true},
        {"the same declaration", key, 1, "2014", true, true},
        {"another sequence of the period", otherSeq, 1, "2014", false, false},
        {"another taxpayer", otherTaxpayer, 1, "2014", false, false},
        {"year 1997 is not searched", otherPeriod, 1, "1997", false, false},
        {"the edited row itself", key, 2, "2014", true, false},
    };
    for (const Case& c : cases) {
        for (QString mode : {QStringLiteral("INS"), QStringLiteral("UPD")}) {
            SCOPED_TRACE((QString::fromLatin1(c.what) + " " + mode).toStdString());
            // Both tables are emptied each round because every case seeds its own 555 row, and a
            // leftover one would change the next outcome.
            d->db().execute("DELETE FROM IBPAGACUE");
            d->db().execute("DELETE FROM IBDJMAE");
            declaration(key);
            // Payment 2 is the row UPD edits, so it is seeded with office 3, number 777, year
            // 2013, unless the case itself puts the 555 settlement on key's payment 2.
            if (!(c.holder.cuit == key.cuit && c.holder.year == key.year && c.holder.month == key.month &&
                  c.holder.seq == key.seq && c.holderNr == 2))
                payment(key, 2, "10", 1, 3, 777, 2013);
            payment(c.holder, c.holderNr, "10", 1, 2, 555, int16_t(QString(c.year).toInt()));
            const bool refused = mode == u"INS" ? c.refusedInsert : c.refusedUpdate;
            // INS works on the free number 3 and UPD on payment 2.
            withEntry(mode, mode == u"INS" ? int16_t(3) : int16_t(2), [&](TIBPAGACUE* t) {
                size_t before = ui.messages().size();
                // Registered before the settlement is typed, since the refusal is raised while the
                // year is entered.
                if (refused) ui.expectMessage("NºLiquidación ya cargado");
                settlement(t, "Delegación 2", "555", c.year);
                EXPECT_EQ(ui.messages().size(), before + (refused ? 1u : 0u));
                // Focus stays on the year exactly when the settlement was refused.
                EXPECT_EQ(QApplication::focusWidget() == box(t, "edtZQA234"), refused);
                if (refused) {
                    // The year 1997 lets the field pass.
                    type(box(t, "edtZQA234"), "1997");
                    EXPECT_NE(QApplication::focusWidget(), box(t, "edtZQA234"));
                }
            });
        }
    }
}

TEST_F(PaymentEntry, PaymentDateFollowsTheKind) {
    declaration(key);
    const char* posterior = "Fecha de Pago posterior a Periodo";
    const char* anterior = "Fecha de Pago anterior a Periodo";
    struct Case {
        const char* date;
        const char* otherKinds;  // kinds 1-3 and none
        const char* taxPaid;     // kind 4
    };
    const Case cases[] = {
        {"01/04/2015", nullptr, anterior},   {"30/04/2015", nullptr, anterior},  {"01/05/2015", posterior, nullptr},
        {"01/01/2016", posterior, nullptr},  {"15/12/2014", nullptr, anterior},  {"", nullptr, nullptr},
    };
    for (const QString& kind : {QString(), QStringLiteral("Anticipo de Impuesto"), QStringLiteral("Por Venta de Automotores"),
                               QStringLiteral("Impuesto Ingresado")}) {
        withEntry("INS", 1, [&](TIBPAGACUE* t) {
            // An empty kind leaves the combo without a choice.
            choose(child<QComboBox>(t, "cmbZQA249"), kind);
            // A settlement no other row holds, so no duplicate message mixes with the date
            // messages.
            settlement(t, "Casa Central", "1", "2015");

            for (const Case& c : cases) {
                SCOPED_TRACE((kind + " " + c.date).toStdString());
                // For kinds other than Impuesto Ingresado, a date after April 2015 (01/05/2015,
                // 01/01/2016) is refused as posterior; for Impuesto Ingresado, any date up to
                // 30/04/2015, 15/12/2014 included, is refused as anterior; the empty date passes
                // for every kind.
                const char* expected = kind == u"Impuesto Ingresado" ? c.taxPaid : c.otherKinds;
                size_t before = ui.messages().size();
                if (expected) ui.expectMessage(expected);
                // Cases run one after another in the same form; each new date replaces whatever a
                // refusal left in the field.
                type(box(t, "edtZQA236"), c.date);
                ASSERT_EQ(ui.messages().size(), before + (expected ? 1u : 0u));
                if (expected) {
                    EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
                }
                EXPECT_EQ(QApplication::focusWidget() == box(t, "edtZQA236"), expected != nullptr);
            }
            // Impossible days and non-digits are refused whatever the kind, with a message titled
            // IbPagaCue and no icon.
            for (const char* bad : {"31/02/2015", "32/01/2015", "ab/cd/2015"}) {
                SCOPED_TRACE(bad);
                ui.expectMessage("Fecha inválida");
                type(box(t, "edtZQA236"), bad);
                EXPECT_EQ(ui.messages().back().title, "IbPagaCue");
                EXPECT_EQ(ui.messages().back().icon, MsgIcon::None);
                EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA236"));
            }
        });
    }
}

TEST_F(PaymentEntry, YearAndAmountChecks) {
    declaration(key);
    withEntry("INS", 1, [&](TIBPAGACUE* t) {
        // Both 0 and 1996 are refused, while 1998 below passes and the settlement test gets past
        // the field with 1997.
        for (const char* year : {"0", "1996"}) {
            SCOPED_TRACE(year);
            ui.expectMessage("Año Incorrecto");
            type(box(t, "edtZQA234"), year);
            EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA234"));
        }
        type(box(t, "edtZQA234"), "1998");
        // The date is cleared so the row is stored with the empty date checked below.
        type(box(t, "edtZQA236"), "");
        // Zero and negative amounts both raise Importe en cero and keep focus on the amount.
        for (const char* amount : {"0.00", "-5.00"}) {
            SCOPED_TRACE(amount);
            ui.expectMessage("Importe en cero");
            type(box(t, "edtZQA238"), amount);
            EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA238"));
        }
        type(box(t, "edtZQA238"), "100.009");
        // 100.009 would round to 100.01; showing 100.00 means the extra digit is dropped.
        EXPECT_EQ(box(t, "edtZQA238")->text(), "100.00") << "the third decimal is cut";
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded()) << "closes after an insert";
    });
    auto row = paymentRow(key, 1);
    ASSERT_TRUE(row);
    // Kind, office and number left empty are stored as 0; the empty date as the empty date.
    EXPECT_EQ(row->integer("IbPagaCueTipo"), 0);
    EXPECT_EQ(row->integer("IbPagaCueLiqDel"), 0);
    EXPECT_EQ(row->longValue("IbPagaCueLiqNro"), 0);
    EXPECT_EQ(row->integer("IbPagaCueLiqAno"), 1998);
    EXPECT_TRUE(row->date("IbPagaCueFecPag").isEmpty());
    EXPECT_EQ(row->currency("IbPagaCueImp"), money("100"));
    // The insert also wrote the declaration's total: the only payment, 100.
    EXPECT_EQ(declTotal(key, "DJMPagACta"), money("100"));
}

TEST_F(PaymentEntry, NumberingPerSequenceAndTotalsAfterEveryWrite) {
    const DeclKey s1{kCuit, 2015, 4, 1};
    declaration(key, "1000");
    declaration(s1, "1000");
    payment(key, 1, "100", 1, 1, 101, 2014);
    payment(key, 3, "50.25", 1, 1, 103, 2014);
    payment(s1, 1, "7", 1, 1, 101, 2014);
    // PPAGOACTATRAE_MOD fills nr with the next number for that exact declaration key.
    auto next = [](DeclKey k) {
        int16_t nr = 0;
        PPAGOACTATRAE_MOD::Execute(k.cuit, k.year, k.month, k.seq, nr);
        return nr;
    };
    // Payments 1 and 3 exist, so the next is 4: it follows the highest number and does not reuse
    // the gap at 2. s1 has only 1, so 2; May has none, so 1.
    EXPECT_EQ(next(key), 4);
    EXPECT_EQ(next(s1), 2);
    EXPECT_EQ(next({kCuit, 2015, 5, 0}), 1);

    // Insert 4.
    withEntry("INS", next(key), [&](TIBPAGACUE* t) {
        settlement(t, "Sin Determinar", "12", "2015");
        type(box(t, "edtZQA236"), "10/04/2015");
        type(box(t, "edtZQA238"), "0.01");
        type(box(t, "edtZQA237"), "anticipo abril  ");
        click(child<QPushButton>(t, "Btn_enter"));
    });
    // 100 + 50.25 + 0.01 = 150.26, and DJMTotal = 1000 - 150.26 = 849.74.
    EXPECT_EQ(declTotal(key, "DJMPagACta"), money("150.26"));
    EXPECT_EQ(declTotal(key, "DJMTotal"), money("849.74"));
    // s1's payment of 7 was seeded without running the totals, so its DJMPagACta stays empty.
    EXPECT_EQ(declTotal(s1, "DJMPagACta"), Currency()) << "the other sequence is not recomputed";

    // Update 1.
    withEntry("UPD", 1, [&](TIBPAGACUE* t) {
        type(box(t, "edtZQA238"), "200");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    // Payment 1 goes from 100 to 200: 200 + 50.25 + 0.01 = 250.26, and 1000 - 250.26 = 749.74.
    EXPECT_EQ(declTotal(key, "DJMPagACta"), money("250.26"));
    EXPECT_EQ(declTotal(key, "DJMTotal"), money("749.74"));

    // Delete 3 and 4: the next number is 2.
    for (int16_t nr : {int16_t(3), int16_t(4)}) {
        // Each delete asks first; the expected text, trailing space included, is answered Yes.
        ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
        withEntry("DLT", nr, [](TIBPAGACUE*) {});
    }
    EXPECT_FALSE(paymentRow(key, 3));
    // Only 1 is left, so the next number drops back to 2, and the totals become 200 and 1000 - 200
    // = 800.
    EXPECT_EQ(next(key), 2);
    EXPECT_EQ(declTotal(key, "DJMPagACta"), money("200"));
    EXPECT_EQ(declTotal(key, "DJMTotal"), money("800"));
}

TEST_F(PaymentEntry, DeletionRunsNoFieldCheckAndAsksFirst) {
    declaration(key, "1000");
    // An old bad row: amount 0, year before 1997.
    payment(key, 1, "0", 4, 1, 5, 1990, ymd(2010, 1, 1));
    payment(key, 2, "30");
    // Answering No leaves payment 2 in place.
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::No);
    withEntry("DLT", 2, [](TIBPAGACUE*) {});
    EXPECT_TRUE(paymentRow(key, 2));
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
    withEntry("DLT", 1, [](TIBPAGACUE*) {});
    // Only the two confirmations were shown: deleting row 1 raised neither Importe en cero nor Año
    // Incorrecto.
    EXPECT_EQ(messageTexts(), QStringList({"¿Realmente desea eliminar estos datos? ", "¿Realmente desea eliminar estos datos? "}));
    EXPECT_EQ(ui.messages().back().icon, MsgIcon::Question);
    EXPECT_FALSE(paymentRow(key, 1));
    // Row 1 held 0, so removing it leaves payment 2's 30 as the total.
    EXPECT_EQ(declTotal(key, "DJMPagACta"), money("30"));
    // A missing row.
    ui.expectMessage("No se encontro el registro");
    // Number 9 was never stored, so the delete ends with No se encontro el registro.
    withEntry("DLT", 9, [](TIBPAGACUE*) {});
}

TEST_F(PaymentEntry, NumberStoredMeanwhileCannotBeSaved) {
    declaration(key);
    withEntry("INS", 1, [&](TIBPAGACUE* t) {
        settlement(t, "Casa Central", "1", "2015");
        type(box(t, "edtZQA238"), "10");
        // Another user stores payment 1 before this one is saved.
        payment(key, 1, "9");
        // The form's number is taken by then, so Enter reports the duplicate and the form stays
        // open; the stored 9 is not overwritten.
        ui.expectMessage("Ya existe el registro");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
    });
    EXPECT_EQ(paymentRow(key, 1)->currency("IbPagaCueImp"), money("9"));
    EXPECT_EQ(declTotal(key, "DJMPagACta"), Currency()) << "no totals after a failed write";
}

// The payment and the declaration's total go together: a failed total
// keeps neither, is reported once and leaves the form open.
TEST_F(PaymentEntry, TotalsFailureKeepsThePaymentUnstoredAndTheFormOpen) {
    declaration(key);
    // Makes the update of the declaration row fail, so only the total step of the save can break.
    d->failOn("IBDJMAE", "UPDATE", "1");
    withEntry("INS", 1, [&](TIBPAGACUE* t) {
        settlement(t, "Casa Central", "1", "2015");
        type(box(t, "edtZQA238"), "10");
        ui.expectMessage("forced failure");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        // The typed 10 shows as 10.00 and survives the failure.
        EXPECT_EQ(box(t, "edtZQA238")->text(), "10.00");
    });
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_FALSE(paymentRow(key, 1)) << "no payment without its total";
    EXPECT_EQ(declTotal(key, "DJMPagACta"), Currency());
}

TEST_F(PaymentEntry, FailedWriteKeepsTheFormOpenWithTheValues) {
    declaration(key);
    // This time the payment insert itself fails, and no total is written.
    d->failOn("IBPAGACUE", "INSERT", "1");
    withEntry("INS", 1, [&](TIBPAGACUE* t) {
        settlement(t, "Casa Central", "1", "2015");
        type(box(t, "edtZQA238"), "10");
        ui.expectMessage("forced failure");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(box(t, "edtZQA238")->text(), "10.00");
        // The settlement year is kept as well as the amount.
        EXPECT_EQ(box(t, "edtZQA234")->text(), "2015");
    });
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(declTotal(key, "DJMPagACta"), Currency());
}
