// The modified-declaration settlement panel driven through its widgets.

#include "declarations/settlement/register.h"
#include "declarations/settlement/wfrm02.h"
#include "runtime/forms/registry.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/declarations/settlement/printers.h"
#include "tests/declarations/settlement/settlefixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace decltest;
using namespace zqtest;

namespace {

// Amounts are given as strings for money(). With the defaults, the two activity lines add up to
// base 1000 + 500 = 1500, which matches storedBase. Their taxes add up to 50 + 30 = 80, while the
// stored determined tax is 90.
struct Decl {
    int16_t year = 2014, seq = 0;
    const char* storedBase = "1500";    // DJMBImp of the sequence (and of the one before for a later sequence)
    const char* storedTax = "90";       // DJMIDet
    const char *base1 = "1000", *tax1 = "50", *base2 = "500", *tax2 = "30";
    const char* reten = "0";
    const char* cp01 = "";
};

// Each test builds its rows with fixture, opens the panel through withPanel and then reads the
// stored master row back with master. Table-driven tests call reset between cases.
class ModifySettlement : public settletest::SettlementTest<"WHOST2"> {
protected:
    // The clock is pinned to 20/04/2014 10:00, so the payment date that Presenta y Paga proposes
    // ("20/04/2014") and the five days late stay fixed. The settlement forms are registered after
    // the base setup so that openForm("WFRM02") can find its form.
    void SetUp() override {
        SettlementTest::SetUp();
        ui.setNow(QDateTime(QDate(2014, 4, 20), QTime(10, 0)));
        declarations::settlement::registerForms();
    }
    // fixture writes, in order: one activity, a taxpayer with the given employee count, an
    // optional due date for the year, and one rate bracket of 3 from 2010 to 2030. It then writes
    // a master row and two activity rows for every sequence up to d.seq. When withDueDate is false
    // the period has no due date.
    void fixture(int16_t employees, const Decl& d, bool withDueDate = true) {
        db->insert("ACTIVIDADES", {{"ActCod", int32_t(111111)}, {"ActDes", QStringLiteral("Comercio")}});
        taxpayer(employees);
        if (withDueDate) dueDate(d.year);
        db->insert("IBTASAS", {{"TaTramo", int16_t(1)}, {"TaFTramoI", ymd(2010, 1, 1)}, {"TaFTramoF", ymd(2030, 12, 31)},
                               {"TaTasa", money("3")}});
        // Every sequence from 0 to d.seq gets rows, so a later sequence has earlier ones behind
        // it. Only the last sequence, and only when seq > 0, stores base 999. For seq 2, sequences
        // 0 and 1 store 1500 and sequence 2 stores 999.
        for (int16_t s = 0; s <= d.seq; ++s) {
            const zq::Currency tax = money(d.storedTax), reten = money(d.reten);
            // DJMTotal is stored as tax minus retention. For storedTax 90 and reten 30 it is 60.
            db->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", d.year}, {"DJMMes", int16_t(3)}, {"DJMSec", s},
                                   {"DJMBImp", s == d.seq && d.seq > 0 ? money("999") : money(d.storedBase)},
                                   {"DJMIDet", tax}, {"DJMReten", reten}, {"DJMTotal", tax - reten},
                                   {"DJMCP01", d.cp01}});
            const char* amounts[2][2] = {{d.base1, d.tax1}, {d.base2, d.tax2}};
            for (int16_t nr : {int16_t(1), int16_t(2)})
                db->insert("IBDJACT", {{"IbCuit", kCuit}, {"DJMAno", d.year}, {"DJMMes", int16_t(3)}, {"DJMSec", s},
                                       {"IbActivNro", nr}, {"DJANro", int16_t(1)}, {"DJAImp", money(amounts[nr - 1][0])},
                                       {"DJAImpDet", money(amounts[nr - 1][1])}, {"DJAAlic", money("3")}});
        }
    }
    // The check is queued with later before openForm is called. It reaches the panel as the
    // current WFRM02 and asserts that the panel is loaded. If the test leaves the panel loaded,
    // the check unloads it.
    void withPanel(const Decl& d, const std::function<void(WFRM02*)>& test) {
        later([&] {
            WFRM02* f = zq::FormSlot<WFRM02>::current();
            ASSERT_TRUE(f && f->isLoaded());
            test(f);
            if (f->isLoaded()) f->unloadForm();
        });
        // The arguments are the taxpayer id, its name, the year, month 3, the sequence and "N".
        // They are held in a named vector so that the sequence can be read back after openForm.
        std::vector<zq::Value> args{kCuit, QStringLiteral("Lopez y Cia"), d.year, int16_t(3), d.seq, QStringLiteral("N")};
        zq::openForm(QStringLiteral("WFRM02"), args);
        EXPECT_EQ(args[4].toInteger(), d.seq);
    }
    // Reads back the stored master row for the Decl's year and sequence.
    std::optional<zq::TableRecordset> master(const Decl& d) { return SettlementTest::master(d.year, d.seq); }
    // Empties every table that fixture or a test writes to, IBBENEF1 included. This lets each case
    // of a table-driven test insert the same keys again.
    void reset() {
        for (const char* t : {"IBDJMAE", "IBDJACT", "IBMAE", "IBACTIV", "ACTIVIDADES", "FECVENCI", "IBTASAS", "IBBENEF1"})
            db->db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
};

}  // namespace

// Before Continuar the settlement lies below the panel's edge; a person who
// enlarges the window sees the deduction boxes, locked: a click opens nothing
// until Continuar.
TEST_F(ModifySettlement, TheDeductionBoxesOfTheEnlargedWindowOpenNothingBeforeContinuar) {
    Decl d;
    // Twelve employees and the default Decl, whose base from the lines matches the stored one.
    fixture(12, d);
    std::vector<QString> calls;
    // Each handler records the name it was registered under and returns 0. An empty calls list
    // after the clicks therefore shows that neither form was opened.
    for (const QString& name : {QStringLiteral("WNUEVARPB"), QStringLiteral("WNUEVOPC")})
        zq::registerForm(name, [&calls, name](std::vector<zq::Value>&) {
            calls.push_back(name);
            return int16_t(0);
        });
    const char* boxes[] = {"edtZQVTxtdesgravaciones", "edtZQVTxtpercepcion", "edtZQVTxtretencion", "edtZQVTxtdebancario",
                           "edtZQVTxtsdoanterior",    "edtZQVTxtpagcta",     "edtZQVTxtcredfis"};
    withPanel(d, [&](WFRM02* f) {
        enlarge(f, 400);
        for (const char* b : boxes) {
            SCOPED_TRACE(b);
            ASSERT_TRUE(f->rect().contains(box(f, b)->geometry())) << "in view";
            click(box(f, b));
        }
        EXPECT_TRUE(calls.empty());
        // After Continuar, clicking the retention box opens WNUEVARPB exactly once, and WNUEVOPC
        // is still not opened.
        click(button(f, "Btncontinua"));
        click(box(f, "edtZQVTxtretencion"));
        EXPECT_EQ(calls, std::vector<QString>{QStringLiteral("WNUEVARPB")}) << "open after Continuar";
    });
    // The handlers capture the local calls vector by reference, so they are removed before it goes
    // out of scope.
    zq::unregisterForm(QStringLiteral("WNUEVARPB"));
    zq::unregisterForm(QStringLiteral("WNUEVOPC"));
}

// For each case, minimo is the expected minimum after Continuar, locked says whether the Minimo
// box becomes read-only, and stored is the expected DJMIDet after the panel closes.
TEST_F(ModifySettlement, ContinuarComputesTheMinimumOnlyForAChangedBase) {
    struct Case {
        const char* what;
        int16_t employees;
        Decl d;
        const char* minimo;
        bool locked;
        const char* stored;
    };
    // In the first case the stored base of 1500 equals the lines' 1000 + 500, so the minimum stays
    // at the stored 90. In the "changed" cases the stored base is 0 against the lines' 1500. In
    // the last case the lines' tax of 100 + 20 = 120 is kept as the minimum.
    const Case cases[] = {
        {"sequence 0, base as stored: no minimum", 12, {2014, 0, "1500", "90"}, "90", false, "90"},
        {"sequence 2, base of sequence 1: no minimum", 12, {2014, 2, "1500", "90"}, "90", false, "90"},
        {"2012 changed: floor 23", 0, {2012, 0, "0", "10", "1000", "4", "500", "6"}, "23", false, "23"},
        {"2014 changed: general minimum 110", 12, {2014, 0, "0", "80"}, "110", false, "110"},
        {"2016 changed: 40 raised to 75", 0, {2016, 0, "0", "40", "1000", "30", "500", "10"}, "75", false, "75"},
        {"2017 changed: 40 raised to 75", 0, {2017, 0, "0", "40", "1000", "30", "500", "10"}, "75", false, "75"},
        {"2017 changed: 120 kept and locked", 0, {2017, 0, "0", "40", "1000", "100", "500", "20"}, "120", true, "120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // reset runs before fixture because every case inserts rows under the same keys.
        reset();
        fixture(c.employees, c.d);
        withPanel(c.d, [&](WFRM02* f) {
            // Before Continuar the Minimo box is disabled and minimo still holds the stored tax.
            // Of the two year boxes, only Djmanox is shown.
            EXPECT_FALSE(box(f, "edtZQVMinimo")->isEnabled()) << "the settlement waits for Continuar";
            EXPECT_EQ(f->minimo, money(c.d.storedTax)) << "the stored determined tax from the start";
            EXPECT_TRUE(box(f, "edtZQVDjmanox")->isVisibleTo(f));
            EXPECT_FALSE(box(f, "edtZQVDjmano")->isVisibleTo(f));
            click(button(f, "Btncontinua"));
            EXPECT_EQ(f->minimo, money(c.minimo));
            EXPECT_EQ(box(f, "edtZQVMinimo")->isReadOnly(), c.locked);
            // Once Continuar has run, the cancel button is disabled.
            EXPECT_FALSE(button(f, "Btn_cancelx")->isEnabled());
        });
        // The panel is closed without a confirm, yet the minimum computed at Continuar is already
        // in the master row.
        EXPECT_EQ(master(c.d)->currency("DJMIDet"), money(c.stored));
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_F(ModifySettlement, PresentaYPagaKeepsThePastDueFlagAndOwesInterest) {
    // A stored base of 0 against the lines' 1500 counts as changed, so Continuar gives the minimum
    // 110, as in the table above.
    Decl d{2014, 0, "0", "80"};
    fixture(12, d);
    withPanel(d, [&](WFRM02* f) {
        click(button(f, "Btncontinua"));
        ASSERT_EQ(f->minimo, money("110"));
        EXPECT_EQ(f->pastDue, "N") << "no payment date at Continuar";
        // The second radio button of radZQVDeposita fills in today's date as the payment date and
        // counts the days late.
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        EXPECT_EQ(box(f, "edtZQVDjmfecpago")->text(), "20/04/2014");
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "5");
        // 3.00 / 30 / 100 x 5 days x 110.00
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.55");
        // The total to deposit is the minimum plus interest: 110.00 + 0.55.
        EXPECT_EQ(box(f, "edtZQA45")->text(), "110.55");
        // Btn_refresh1 confirms. Afterwards the panel is either unloaded or has requested its
        // exit.
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested());
    });
    auto m = master(d);
    // The confirm stores "P" as DJMPOoP, together with the date, the interest and the total.
    EXPECT_EQ(m->text("DJMPOoP"), "P");
    EXPECT_EQ(m->date("DJMFecPago"), ymd(2014, 4, 20));
    EXPECT_EQ(m->currency("DJMInteres"), money("0.55"));
    EXPECT_EQ(m->currency("DJMDepTotal"), money("110.55"));
}

// The rates stored up to 17/04: choosing to pay on the 20th says once that
// there is no rate from the 18th, with no write of the program holding the
// database, and charges the two days the bracket gives.
TEST_F(ModifySettlement, LateDaysWithoutARateAreToldOnceOutsideAnyWrite) {
    Decl d{2014, 0, "0", "80"};
    fixture(12, d);
    // Cutting the bracket at 17/04 leaves no rate from the 18th for a payment on the 20th.
    db->db().execute(QStringLiteral("UPDATE IBTASAS SET TaFTramoF = ?"), {ymd(2014, 4, 17)});
    // The value -1 tells a message that was never shown apart from one shown at transaction level
    // 0.
    int levelsOpen = -1;
    ui.expectMessage("No hay tasa de interés cargada desde el 18/04/2014. Actualice las tasas de interés.")
        .whenShown([&] { levelsOpen = db->db().transactionLevel(); });
    withPanel(d, [&](WFRM02* f) {
        click(button(f, "Btncontinua"));
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        EXPECT_EQ(ui.messages().size(), 1u) << "told once";
        EXPECT_EQ(levelsOpen, 0) << "no transaction open while the message is up";
        // The days late still read 5, but only the two days the bracket covers are charged.
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "5");
        // 3.00 / 30 / 100 x 2 days x 110.00
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.22");
    });
    // The interest on those two days is what gets stored.
    EXPECT_EQ(master(d)->currency("DJMInteres"), money("0.22"));
}

// The rates stored up to 17/04, the period due on 15/04, today the 20th:
// each computation of the interest finds no rate from the 18th, and a
// panel says so once, however often it computes (Presenta y Paga and the
// confirm; a later payment date). When another user brings the rates up
// to the 22nd meanwhile, a payment date they cover says nothing, and a
// later one finds none from the 23rd, told once more. A new panel tells
// again.
TEST_F(ModifySettlement, TheFirstDayWithoutARateIsToldOncePerPanel) {
    Decl d{2014, 0, "0", "80"};
    fixture(12, d);
    // The bracket ends 17/04 while the due date is 15/04. Rates therefore cover only the 16th and
    // 17th, which at 110 × 3 / 30 / 100 = 0.11 a day gives 0.22.
    db->db().execute(QStringLiteral("UPDATE IBTASAS SET TaFTramoF = ?"), {ymd(2014, 4, 17)});
    // Stored late: Continuar finds the period past due, so the confirm computes the interest too.
    db->db().execute(QStringLiteral("UPDATE IBDJMAE SET DJMFecPago = ?"), {ymd(2014, 4, 20)});
    // One expected message per panel. Any extra message would raise the count checked below.
    ui.expectMessage(missingRateNotice("18/04/2014"));
    withPanel(d, [&](WFRM02* f) {
        click(button(f, "Btncontinua"));
        ASSERT_EQ(f->pastDue, "S");
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        EXPECT_EQ(ui.messages().size(), 1u) << "Presenta y Paga";
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested()) << "confirmed";
        // The confirm computes the interest again and meets the same first day without a rate, so
        // the count stays at 1.
        EXPECT_EQ(ui.messages().size(), 1u) << "the confirm's computation, the same day: not told again";
    });
    // 3.00 / 30 / 100 x 2 days x 110.00
    EXPECT_EQ(master(d)->currency("DJMInteres"), money("0.22"));

    // A second panel is expected to give the same notice again.
    ui.expectMessage(missingRateNotice("18/04/2014"));
    withPanel(d, [&](WFRM02* f) {
        click(button(f, "Btncontinua"));
        type(box(f, "edtZQVDjmfecpago"), "24/04/2014");
        EXPECT_EQ(ui.messages().size(), 2u) << "a new panel tells again";
        type(box(f, "edtZQVDjmfecpago"), "25/04/2014");
        EXPECT_EQ(ui.messages().size(), 2u) << "another date, the same first day without a rate";
        // The bracket still ends on the 17th, so a later payment date adds no chargeable days.
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.22");
        // Another user extends the bracket to 22/04 while the panel is open. The next computation
        // reads the new end.
        db->db().execute(QStringLiteral("UPDATE IBTASAS SET TaFTramoF = ?"), {ymd(2014, 4, 22)});
        type(box(f, "edtZQVDjmfecpago"), "22/04/2014");
        EXPECT_EQ(ui.messages().size(), 2u) << "every day of the delay has a rate";
        // Days 16 through 22 are seven days at 0.11, giving 0.77.
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.77");
        // The first day without a rate is now the 23rd, a different one, so one more notice is
        // expected.
        ui.expectMessage(missingRateNotice("23/04/2014"));
        type(box(f, "edtZQVDjmfecpago"), "25/04/2014");
        EXPECT_EQ(ui.messages().size(), 3u) << "another first day without a rate";
        // Paying on the 25th still charges only up to the 22nd.
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.77");
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested()) << "confirmed";
        EXPECT_EQ(ui.messages().size(), 3u) << "the confirm tells nothing new";
    });
    EXPECT_EQ(master(d)->currency("DJMInteres"), money("0.77"));
    EXPECT_EQ(master(d)->date("DJMFecPago"), ymd(2014, 4, 25));
    // allAnswered confirms that every expected message was actually shown.
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(ModifySettlement, PresentaYPagaWithoutBalanceStoresNothing) {
    // The stored base matches the lines, so the minimum stays at the stored 80. A retention of 80
    // leaves a balance of 0.00.
    Decl d{2014, 0, "1500", "80"};
    d.reten = "80";
    fixture(12, d);
    withPanel(d, [&](WFRM02* f) {
        click(button(f, "Btncontinua"));
        EXPECT_EQ(box(f, "edtZQA43")->text(), "0.00");
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        // With nothing to pay, choosing Presenta y Paga puts the stored empty mode back. The
        // master row gets no mode, no date and no interest.
        EXPECT_EQ(f->payMode, "") << "the stored mode shown again";
    });
    auto m = master(d);
    EXPECT_EQ(m->text("DJMPOoP"), "");
    EXPECT_TRUE(m->date("DJMFecPago").isEmpty());
    EXPECT_EQ(m->currency("DJMInteres"), zq::Currency());
}

TEST_F(ModifySettlement, ConfirmRefusalsStayOpen) {
    Decl d{2014, 0, "1500", "80"};
    // A retention of 90 against a tax of 80 gives a balance of -10.00 in the taxpayer's favour.
    d.reten = "90";
    fixture(12, d);
    // This IBBENEF1 row for the taxpayer lets the confirm draw the second expected message, which
    // is raised while the balance is in the taxpayer's favour.
    db->insert("IBBENEF1", {{"IbCuit", kCuit}, {"IbBenefAno", int16_t(2012)}, {"IbBenefMes", int16_t(3)},
                            {"IbBenefMesAno", int16_t(2014)}, {"IbBenefSubTotal", money("1")}});
    ui.expectMessage("Por favor verifique Fecha de Presentación/Pago")
        .expectMessage("Ud. esta utilizando CF en una DDJJ que tiene Saldo a Favor del Contribuyente. No se graba DDJJ")
        .expectMessage("Por favor chequee. Diferencia en determinacion del Saldo");
    // The flag is set inside the panel's callback and checked after openForm returns.
    bool closed = false;
    withPanel(d, [&](WFRM02* f) {
        click(button(f, "Btncontinua"));
        EXPECT_EQ(box(f, "edtZQA43")->text(), "-10.00");
        // A date of 19/04 draws the first expected message, and the panel stays open.
        type(box(f, "edtZQVDjmfecpago"), "19/04/2014");
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested());
        type(box(f, "edtZQVDjmfecpago"), "");
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested()) << "the credit refusal keeps the panel open";
        db->db().execute(QStringLiteral("DELETE FROM IBBENEF1"));
        // A prior balance stored outside the rule: the check refuses it.
        db->db().execute(QStringLiteral("UPDATE IBDJMAE SET DJMSAnt = 200000"));
        // F5 reloads, so the panel reads the changed DJMSAnt before the confirm.
        focusKey(Qt::Key_F5);
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested());
        // Compensated, it is out of the balance and of the check alike.
        db->db().execute(QStringLiteral("UPDATE IBDJMAE SET DJMSAntCompe = 1"));
        focusKey(Qt::Key_F5);
        click(button(f, "Btn_refresh1"));
        closed = !f->isLoaded() || f->exitRequested();
    });
    EXPECT_TRUE(closed);
}

TEST_F(ModifySettlement, PeriodWithoutDueDateToldOncePerReload) {
    Decl d{2014, 0, "0", "80"};
    fixture(12, d, /*dueDate=*/false);
    const QString message = QStringLiteral("No existe Fecha de Vencimiento.");
    // Five notices are expected, one for each reload traced below.
    for (int i = 0; i < 5; ++i) ui.expectMessage(message);
    withPanel(d, [&](WFRM02* f) {
        // The count is 1 on load, 2 after F5 and 3 after Continuar. Choosing the mode then adds
        // two more, one for leaving the Minimo box and one for the mode itself, making 5.
        EXPECT_EQ(ui.messages().size(), 1u) << "two lines, one message";
        focusKey(Qt::Key_F5);
        EXPECT_EQ(ui.messages().size(), 2u);
        click(button(f, "Btncontinua"));
        EXPECT_EQ(ui.messages().size(), 3u);
        // Leaving the Minimo box reloads, and so does the mode chosen.
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        EXPECT_EQ(ui.messages().size(), 5u);
        // With no due date, no day counts as late.
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "0");
    });
    auto m = master(d);
    EXPECT_EQ(m->text("DJMPOoP"), "P");
    EXPECT_EQ(m->currency("DJMInteres"), zq::Currency()) << "no interest without a due date";
}

TEST_F(ModifySettlement, EscAfterContinuarKeepsWhatWasStored) {
    Decl d{2014, 0, "0", "80"};
    fixture(12, d);
    withPanel(d, [&](WFRM02* f) {
        click(button(f, "Btncontinua"));
        focusKey(Qt::Key_Escape);
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested());
    });
    // Esc after Continuar leaves the minimum of 110 stored at Continuar in place, and both
    // activity rows of sequence 0 are kept.
    EXPECT_EQ(master(d)->currency("DJMIDet"), money("110"));
    EXPECT_EQ(db->count("IBDJACT", {kCuit, int16_t(2014), int16_t(3), int16_t(0)}), 2);
}

TEST_F(ModifySettlement, TheEditedMinimumIsStoredUnmarkedAndABadDateRefused) {
    Decl d{2014, 0, "1500", "90"};
    // With a retention of 30, the balance after the minimum is edited to 200 is 200 − 30 = 170.00.
    d.reten = "30";
    fixture(12, d);
    ui.expectMessage("Fecha inválida");
    withPanel(d, [&](WFRM02* f) {
        click(button(f, "Btncontinua"));
        ASSERT_FALSE(box(f, "edtZQVMinimo")->isReadOnly());
        type(box(f, "edtZQVMinimo"), "200");
        EXPECT_EQ(box(f, "edtZQA43")->text(), "170.00") << "the balance from the stored tax";
        EXPECT_TRUE(f->findChild<QLabel*>("lblFavorKal")->isVisibleTo(f));
        // 31/02 is not a real date. The "Fecha inválida" message appears and focus goes back to
        // the date box.
        type(box(f, "edtZQVDjmfecpago"), "31/02/2014");
        EXPECT_EQ(QApplication::focusWidget(), box(f, "edtZQVDjmfecpago"));
    });
    auto m = master(d);
    // The edited minimum is stored as the determined tax and the stored base stays 1500. The total
    // is 170, and the row is not marked as modified.
    EXPECT_EQ(m->currency("DJMIDet"), money("200"));
    EXPECT_EQ(m->currency("DJMBImp"), money("1500"));
    EXPECT_EQ(m->currency("DJMTotal"), money("170"));
    EXPECT_EQ(m->text("DJMModifica"), "") << "not marked";
    ASSERT_EQ(ui.messages().size(), 1u);
    // The single message carries the title Frm02, and no payment date is stored.
    EXPECT_EQ(ui.messages()[0].title, "Frm02");
    EXPECT_TRUE(m->date("DJMFecPago").isEmpty());
}

// Totals of nine digits show whole in the three boxes of the bases, and
// every column of the lines' grid is in sight at the panel's size however
// long the activity's description (which shows whole as its cell's tip).
TEST_F(ModifySettlement, NineDigitTotalsAndEveryColumnInSight) {
    Decl d;
    // The two bases add up to 100019999.99, nine whole digits, which the taxable-base box must
    // show in full.
    d.base1 = "60000000";
    d.base2 = "40019999.99";
    fixture(12, d);
    db->db().execute(QStringLiteral("UPDATE ACTIVIDADES SET ActDes = 'VENTA AL POR MENOR DE PRODUCTOS TEXTILES, "
                                    "PRENDAS DE VESTIR, CALZADO, ARTICULOS DE CUERO Y MARROQUINERIA N.C.P.'"));
    withPanel(d, [&](WFRM02* f) {
        // room is the width left for text inside the line edit once the style's frame and margins
        // are taken away.
        auto room = [](QLineEdit* b) {
            QStyleOptionFrame opt;
            opt.initFrom(b);
            return b->style()->subElementRect(QStyle::SE_LineEditContents, &opt, b).width();
        };
        EXPECT_EQ(box(f, "edtZQVTbimponible")->text().trimmed(), "100019999.99");
        for (const char* name : {"edtZQVTbexenta", "edtZQVTbimponible", "edtZQVTideter"}) {
            QLineEdit* b = box(f, name);
            // The widest nine-digit value, plus a margin of 4 pixels, must fit within that room in
            // each of the three boxes.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(QStringLiteral("999999999.99")) + 4, room(b)) << name;
        }
        auto* grid = f->findChild<QTableView*>("ctrS18gs");
        ASSERT_TRUE(grid);
        int shown = 0;
        // Only visible columns are summed. The total must not exceed the viewport's width, so the
        // grid has no sideways scrolling.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) shown += grid->columnWidth(c);
        EXPECT_LE(shown, grid->viewport()->width());
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to sideways";
        // The header captions of the first six columns must each fit within their column's width.
        for (int c = 0; c < 6; ++c) {
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(grid->horizontalHeader()->fontMetrics().horizontalAdvance(caption), grid->columnWidth(c)) << caption.toStdString();
        }
    });
}
