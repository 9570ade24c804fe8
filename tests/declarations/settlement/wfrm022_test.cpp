// The new-declaration settlement panel driven through its widgets.

#include "declarations/creation/tibdjact.h"
#include "declarations/creation/totals.h"
#include "declarations/settlement/register.h"
#include "declarations/settlement/wfrm022.h"
#include "runtime/forms/registry.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/declarations/settlement/printers.h"
#include "tests/declarations/settlement/settlefixture.h"
#include "tests/declarations/settlement/waitfor.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace decltest;
using namespace zqtest;

namespace {

// Fixture for the settlement panel alone. The deductions and payments panels are left
// unregistered, except where a test registers its own recorder.
class NewSettlement : public settletest::SettlementTest<"WHOST"> {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // The clock is fixed in 2015, so the year box starts at 2015 and the 2014 periods used
        // below lie in a past year.
        ui.setNow(QDateTime(QDate(2015, 4, 10), QTime(10, 0)));
    }
    void TearDown() override {
        // Some tests register forms under these names with lambdas that capture their locals by
        // reference. Unregistering them keeps a later test from reaching those lambdas after the
        // locals are gone.
        zq::unregisterForm(QStringLiteral("WNUEVARPB"));
        zq::unregisterForm(QStringLiteral("WNUEVOPC"));
        SettlementTest::TearDown();
    }
    // The nomenclature, the taxpayer with `employees` and two activities, the due date of 2014/3 and 2016/3.
    void fixture(int16_t employees, bool code930990 = true, bool activities = true) {
        // `code930990` false leaves that activity out of the nomenclature; `activities` false
        // gives the taxpayer no activities, so the declaration has no lines.
        otherCodes(code930990);
        code111111();
        taxpayer(employees, activities);
        // A due date is stored for each year the cases use.
        for (int16_t y : {int16_t(2012), int16_t(2014), int16_t(2016), int16_t(2017)}) dueDate(y);
    }
    // Opens the panel as the register's "Nuevo" does and runs `test` inside it.
    void withPanel(const std::function<void(WFRM022*)>& test) {
        // Queued before openForm: openForm returns only after the panel closes, so the test has to
        // run from inside it.
        later([&] {
            WFRM022* f = zq::FormSlot<WFRM022>::current();
            if (!f || !f->isLoaded()) return;  // closed at its start
            // After `test`, the panel may already be unloaded or exiting, so it is unloaded only
            // when it is still loaded.
            test(f);
            if (f->isLoaded()) f->unloadForm();
        });
        std::vector<zq::Value> args{kCuit, QStringLiteral("Lopez y Cia"), int16_t(0), int16_t(0), int16_t(0),
                                    QStringLiteral("S")};
        // The registration happens before each open, so the panel is found by name even in tests
        // that empty the tables between cases.
        declarations::settlement::registerForms();
        zq::openForm(QStringLiteral("WFRM022"), args);
        // openForm gets `args` by reference: the panel must give back the caller's period and mark
        // as they were.
        EXPECT_EQ(args[2].toInteger(), 0) << "the caller's period comes back unchanged";
        EXPECT_EQ(args[5].toText(), "S");
    }
    // Sets the bases and taxes of the two lines of a created declaration.
    void lineAmounts(int16_t y, const char* base1, const char* tax1, const char* base2, const char* tax2) {
        // The 0 passed here is the same second argument `master` uses.
        SettlementTest::lineAmounts(y, 0, base1, tax1, base2, tax2);
    }
    std::optional<zq::TableRecordset> master(int16_t y) { return SettlementTest::master(y, 0); }
};

}  // namespace

TEST_F(NewSettlement, MissingCode930990IsToldAndCloses) {
    // Without code 930990 in the nomenclature, the panel tells so at its start and closes before
    // `test` can run.
    fixture(0, false);
    ui.expectMessage("No existe la actividad 930990 en el Nomenclador. Debe actualizar el Nomenclador de Actividades.");
    bool ran = false;
    withPanel([&](WFRM022*) { ran = true; });
    EXPECT_FALSE(ran);
    // The notice is informational, not an error or a question.
    EXPECT_EQ(ui.messages().at(0).icon, zq::MsgIcon::Information);
}

TEST_F(NewSettlement, PeriodChecksThenCreation) {
    fixture(0);
    // A May declaration with a determined tax of 9 already exists, to check later that an existing
    // period is left untouched.
    db->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(5)}, {"DJMSec", int16_t(0)},
                           {"DJMIDet", money("9")}});
    // Two "Período Erróneo" messages are expected: one for the year 2004, one for month 13.
    ui.expectMessage("Período Erróneo").expectMessage("Período Erróneo");
    withPanel([&](WFRM022* f) {
        EXPECT_EQ(box(f, "edtZQVDjmano")->text(), "2015") << "the current year";
        EXPECT_FALSE(box(f, "edtZQVMinimo")->isEnabled()) << "the settlement waits for Continuar";
        // The year 2004 is refused and the month 13 is refused; the year box stays editable until
        // a valid period is given.
        period(f, "2004", "3");
        period(f, "2014", "13");
        EXPECT_EQ(f->periodMark, "S");
        EXPECT_FALSE(box(f, "edtZQVDjmano")->isReadOnly());
        // A valid, new period fixes the year box, creates the declaration with one line per
        // activity (two here), and fills the due date and the upper-cased name.
        period(f, "2014", "3");
        EXPECT_TRUE(box(f, "edtZQVDjmano")->isReadOnly());
        EXPECT_TRUE(f->created);
        EXPECT_EQ(f->grid().model->rowCount(), 2);
        EXPECT_EQ(box(f, "edtZQVFecven")->text(), "15/04/2014");
        EXPECT_EQ(box(f, "edtZQVIbrazon")->text(), "LOPEZ Y CIA");
    });
    // Closing the panel without confirming keeps both the master row and its two lines.
    EXPECT_TRUE(master(2014)) << "closing keeps the declaration";
    EXPECT_EQ(db->count("IBDJACT", {kCuit, int16_t(2014), int16_t(3), int16_t(0)}), 2);

    // An existing period closes the panel and leaves the declaration alone.
    ui.expectMessage("Este periodo existe, verifique por favor !!");
    bool closed = false;
    withPanel([&](WFRM022* f) {
        // May already has a declaration: the panel tells so and closes.
        period(f, "2014", "5");
        closed = !f->isLoaded() || f->exitRequested();
    });
    EXPECT_TRUE(closed);
    // The earlier May declaration still has its determined tax of 9.
    EXPECT_EQ(db->find("IBDJMAE", {kCuit, int16_t(2014), int16_t(5), int16_t(0)})->currency("DJMIDet"), money("9"));
}

TEST_F(NewSettlement, ContinuarDeterminesTheMinimumOfTheYear) {
    struct Case {
        int16_t year, employees;
        const char *tax1, *tax2;
        const char* minimo;
        bool locked;
    };
    // Each case gives a year, the employees, the two lines' taxes, the minimum Continuar must
    // determine, and whether the Minimo box ends read-only.
    const Case cases[] = {
        {2014, 12, "50", "30", "110", false},   // general minimum 110 above the lines' 80
        {2014, 12, "100", "50", "150", true},   // the lines' 150 above it: kept, box locked
        {2012, 0, "4", "6", "23", false},
        {2014, 0, "4", "6", "50", false},
        {2016, 0, "4", "6", "10", false},      // no floor from 2016: the lines' tax
        {2017, 3, "0", "0", "300", false},     // lines without base and tax get 150 each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.minimo);
        // Every table the fixture fills is emptied, so each case starts from its own taxpayer,
        // activities and due dates.
        for (const char* t : {"IBDJMAE", "IBDJACT", "IBMAE", "IBACTIV", "ACTIVIDADES", "FECVENCI"})
            db->db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        fixture(c.employees);
        // A case with tax "0" is given zero bases, so Continuar asks whether to go on without any
        // taxable base; the question is answered Yes.
        const bool withBase = QString(c.tax1) != "0";
        if (!withBase)
            ui.expectMessage("No ha realizado ninguna declaración de Base Imponible. Confirma ?", zq::MsgResult::Yes);
        withPanel([&](WFRM022* f) {
            period(f, QString::number(c.year), "3");
            lineAmounts(c.year, withBase ? "1000" : "0", c.tax1, withBase ? "500" : "0", c.tax2);
            // F5 refreshes the panel, so the amounts written straight to the database are shown
            // before Continuar.
            focusKey(Qt::Key_F5);
            click(button(f, "Btncontinua"));
            EXPECT_EQ(f->minimo, money(c.minimo));
            EXPECT_EQ(box(f, "edtZQVMinimo")->text(), QString::fromLatin1(c.minimo) + ".00");
            EXPECT_EQ(box(f, "edtZQVMinimo")->isReadOnly(), c.locked);
            // After Continuar, Continuar is disabled and the Minimo box is enabled for the
            // settlement.
            EXPECT_FALSE(button(f, "Btncontinua")->isEnabled());
            EXPECT_TRUE(box(f, "edtZQVMinimo")->isEnabled());
        });
        if (!withBase) {
            // The bases question defaults to its second button, No.
            EXPECT_EQ(ui.messages().back().defaultButton, 1) << "No is the default";
        }
        auto m = master(c.year);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->currency("DJMIDet"), money(c.minimo));
        // With no deductions, the stored balance equals the determined minimum.
        EXPECT_EQ(m->currency("DJMTotal"), money(c.minimo));
    }
}

// Continuar writes the minimum's balance and then the determined tax: a
// failure of the later write keeps the earlier one neither, reports once,
// and leaves the panel before Continuar, from where it can run again.
TEST_F(NewSettlement, ContinuarIsAllOrNothing) {
    fixture(12);
    withPanel([&](WFRM022* f) {
        period(f, "2014", "3");
        lineAmounts(2014, "1000", "50", "500", "30");
        focusKey(Qt::Key_F5);
        // The master row before Continuar: both values must still be the same after the failed
        // run.
        const auto before = master(2014);
        ASSERT_TRUE(before);
        const zq::Currency total = before->currency("DJMTotal"), determined = before->currency("DJMIDet");
        ASSERT_NE(determined, money("110"));
        // The failure is triggered only when an UPDATE changes DJMIDet, so the earlier write of
        // the balance goes through and the later write of the determined tax fails.
        db->failOn("IBDJMAE", "UPDATE", "NEW.DJMIDet IS NOT OLD.DJMIDet");
        ui.expectMessage("forced failure");
        click(button(f, "Btncontinua"));
        // The failure is reported once only.
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(master(2014)->currency("DJMTotal"), total) << "the minimum's balance went with the failed step";
        EXPECT_EQ(master(2014)->currency("DJMIDet"), determined);
        // No transaction is left open after the failure.
        EXPECT_EQ(db->db().transactionLevel(), 0);
        EXPECT_TRUE(button(f, "Btncontinua")->isEnabled()) << "the panel stays before Continuar";
        // The Minimo box is still disabled, as before Continuar.
        EXPECT_FALSE(box(f, "edtZQVMinimo")->isEnabled());
        // Again, with nothing in the way.
        auto triggers = db->db().query("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        std::vector<QString> names;
        for (; !triggers.eof(); triggers.moveNext()) names.push_back(triggers.text("name"));
        for (const QString& name : names) db->db().execute("DROP TRIGGER " + name);
        click(button(f, "Btncontinua"));
        EXPECT_FALSE(button(f, "Btncontinua")->isEnabled());
        // The second run stores both the balance and the determined tax of 110.00.
        EXPECT_EQ(master(2014)->currency("DJMTotal"), money("110"));
        EXPECT_EQ(master(2014)->currency("DJMIDet"), money("110"));
    });
    // The successful run added no message to the failure's one.
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(NewSettlement, TypedMinimoMarksAndADeductionRecomputesIt) {
    fixture(12);
    // A stand-in deductions panel that records a retention of 30 for the declaration.
    std::vector<zq::Value> received;
    // Recorded in place of WNUEVARPB: it keeps the panel's arguments, stores a retention of 30 for
    // 2014/03, and recomputes the declaration's retention total the way the real panel would.
    zq::registerForm(QStringLiteral("WNUEVARPB"), [&](std::vector<zq::Value>& a) {
        received = a;
        db->insert("IBDJRETEN", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)},
                                 {"DJMSec", int16_t(0)}, {"DJRETNro", int16_t(1)}, {"DJRETImp", money("30")}});
        zq::Currency cuit = kCuit;
        int16_t y = 2014, m = 3, s = 0;
        PTOTALRETPERBAN_MOD::Execute(cuit, y, m, s);
        return int16_t(0);
    });
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        ASSERT_EQ(f->minimo, money("110"));
        // A typed minimum is stored at once as the determined tax, marks the declaration with "M",
        // and becomes the balance.
        type(box(f, "edtZQVMinimo"), "500");
        EXPECT_EQ(master(2014)->currency("DJMIDet"), money("500"));
        EXPECT_EQ(master(2014)->text("DJMModifica"), "M");
        EXPECT_EQ(box(f, "edtZQA43")->text(), "500.00");
        QLineEdit* retention = box(f, "edtZQVTxtretencion");
        // Clicking a deduction box opens the panel and, on return, recomputes the minimum.
        click(retention);
        EXPECT_TRUE(f->boxVisited(WFRM022::Retencion));
        // The typed 500 gives way to the computed 110.00.
        EXPECT_EQ(f->minimo, money("110")) << "recomputed";
        EXPECT_EQ(box(f, "edtZQA36")->text(), "30.00");
        // 110.00 less the 30.00 retention gives 80.00.
        EXPECT_EQ(box(f, "edtZQA43")->text(), "80.00");
    });
    ASSERT_EQ(received.size(), 9u);
    // Argument 0 is 1 (WFRM022's own test names it "the period fixed"), argument 6 selects the
    // retentions page, and argument 7 carries the due date.
    EXPECT_EQ(received[0].toInteger(), 1);
    EXPECT_EQ(received[6].toInteger(), 1) << "the retentions page";
    EXPECT_EQ(received[7].toDate(), ymd(2014, 4, 15));
    auto m = master(2014);
    EXPECT_EQ(m->currency("DJMIDet"), money("110"));
    EXPECT_EQ(m->currency("DJMTotal"), money("80"));
    // The recomputation replaces the typed amount but keeps the "M" mark.
    EXPECT_EQ(m->text("DJMModifica"), "M") << "kept after the recomputation";
}

TEST_F(NewSettlement, LatePaymentOwesInterest) {
    fixture(12);
    // One bracket at 3 covers the whole delay.
    db->insert("IBTASAS", {{"TaTramo", int16_t(1)}, {"TaFTramoI", ymd(2014, 1, 1)}, {"TaFTramoF", ymd(2015, 12, 31)},
                           {"TaTasa", money("3")}});
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        EXPECT_EQ(box(f, "edtZQVDjmfecpago")->text(), "10/04/2014");
        // The second option selects payment, mode "P", which is stored at once.
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        EXPECT_EQ(f->payMode, "P");
        EXPECT_EQ(master(2014)->text("DJMPOoP"), "P");
        type(box(f, "edtZQVDjmfecpago"), "25/04/2014");
        // A payment 10 days after the due date.
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "10");
        // 3.00 / 30 / 100 x 10 days x 110.00
        EXPECT_EQ(box(f, "edtZQA44")->text(), "1.10");
        // The deposit total is the 110.00 minimum plus the 1.10 of interest.
        EXPECT_EQ(box(f, "edtZQA45")->text(), "111.10");
        // With a payment, the caption for the balance to pay is shown.
        EXPECT_TRUE(f->findChild<QLabel*>("lblSaldoKal")->isVisible());
    });
    auto m = master(2014);
    EXPECT_EQ(m->currency("DJMInteres"), money("1.10"));
    EXPECT_EQ(m->currency("DJMDepTotal"), money("111.10"));
    EXPECT_EQ(m->date("DJMFecPago"), ymd(2014, 4, 25));
}

// Rates stored only up to a day within the delay: the panel says from which
// day there is none, once, while no write of the program holds the
// database (another user's write goes through meanwhile), and charges what
// the stored brackets give. Once the rates are brought up to date the same
// date says nothing.
TEST_F(NewSettlement, LateDaysWithoutARateAreToldOnceOutsideAnyWrite) {
    fixture(12);
    // The rates end within the delay, so the later delay days have no bracket.
    db->insert("IBTASAS", {{"TaTramo", int16_t(1)}, {"TaFTramoI", ymd(2014, 1, 1)}, {"TaFTramoF", ymd(2014, 4, 19)},
                           {"TaTasa", money("3")}});
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    int otherWrites = 0;
    ui.expectMessage("No hay tasa de interés cargada desde el 20/04/2014. Actualice las tasas de interés.")
        .whenShown([&] {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db->path()).constData(), &other, SQLITE_OPEN_READWRITE,
                                      nullptr),
                      SQLITE_OK);
            sqlite3_busy_timeout(other, 0);
            if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) ++otherWrites;
            // The test connection never writes: it rolls back and closes at once.
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        type(box(f, "edtZQVDjmfecpago"), "25/04/2014");
        EXPECT_EQ(ui.messages().size(), 1u) << "told once";
        // The single notice found the database free of write transactions.
        EXPECT_EQ(otherWrites, 1) << "no write transaction open while the message is up";
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "10");
        // 3.00 / 30 / 100 x 4 days (to 19/04) x 110.00
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.44");
        // A second bracket from the 20th onwards covers the rest of the delay.
        db->insert("IBTASAS", {{"TaTramo", int16_t(2)}, {"TaFTramoI", ymd(2014, 4, 20)},
                               {"TaFTramoF", ymd(2014, 12, 31)}, {"TaTasa", money("3")}});
        type(box(f, "edtZQVDjmfecpago"), "26/04/2014");
        // With every delay day covered, the new date raises no notice.
        EXPECT_EQ(ui.messages().size(), 1u) << "nothing to tell with the days covered";
        // 4 days at bracket 1, 6 at bracket 2 (from 20/04, a day fewer).
        EXPECT_EQ(box(f, "edtZQA44")->text(), "1.10");
    });
    EXPECT_EQ(master(2014)->currency("DJMInteres"), money("1.10"));
}

// The rates stored up to 19/04, the period due on 15/04: a payment date
// after the 19th finds no rate from the 20th, told once by the panel
// however often the date changes. Rates brought up to the 21st meanwhile
// make the 22nd the first day without one, told once more. A new panel
// on the same period (the first one cancelled, which deletes its
// declaration) tells again, and its confirm adds nothing.
TEST_F(NewSettlement, TheFirstDayWithoutARateIsToldOncePerPanel) {
    fixture(12);
    db->insert("IBTASAS", {{"TaTramo", int16_t(1)}, {"TaFTramoI", ymd(2014, 1, 1)}, {"TaFTramoF", ymd(2014, 4, 19)},
                           {"TaTasa", money("3")}});
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    // The first day without a rate is named in the notice.
    ui.expectMessage(missingRateNotice("20/04/2014"));
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        // The payment date is today, before the due date, so there is no delay and no notice.
        EXPECT_TRUE(ui.messages().empty()) << "paid today, before the due date";
        type(box(f, "edtZQVDjmfecpago"), "25/04/2014");
        EXPECT_EQ(ui.messages().size(), 1u);
        type(box(f, "edtZQVDjmfecpago"), "26/04/2014");
        // A later date finds the same first day without a rate, so the notice is not repeated.
        EXPECT_EQ(ui.messages().size(), 1u) << "another date, the same first day without a rate";
        // 3.00 / 30 / 100 x 4 days (to 19/04) x 110.00
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.44");
        // The rates now end on the 21st.
        db->db().execute(QStringLiteral("UPDATE IBTASAS SET TaFTramoF = ?"), {ymd(2014, 4, 21)});
        type(box(f, "edtZQVDjmfecpago"), "21/04/2014");
        EXPECT_EQ(ui.messages().size(), 1u) << "every day of the delay has a rate";
        // 3.00 / 30 / 100 × 6 rated days × 110.00 = 0.66.
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.66");
        ui.expectMessage(missingRateNotice("22/04/2014"));
        type(box(f, "edtZQVDjmfecpago"), "27/04/2014");
        // The first day without a rate has changed, so the notice is shown again.
        EXPECT_EQ(ui.messages().size(), 2u) << "another first day without a rate";
        // Cancelling this panel deletes the declaration it created.
        click(button(f, "Btn_cancel"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested());
    });
    ASSERT_FALSE(master(2014)) << "the cancel deleted the declaration";
    // A new panel on the same period tells again of the same first day without a rate.
    ui.expectMessage(missingRateNotice("22/04/2014"));
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        type(box(f, "edtZQVDjmfecpago"), "27/04/2014");
        // The new panel raises its own notice, the third in all.
        EXPECT_EQ(ui.messages().size(), 3u) << "a new panel tells again";
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested()) << "confirmed";
        // Confirming raises no further message.
        EXPECT_EQ(ui.messages().size(), 3u);
    });
    // The confirm stores the interest of the six rated days only.
    EXPECT_EQ(master(2014)->currency("DJMInteres"), money("0.66"));
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(NewSettlement, ConfirmRefusalsAndPass) {
    fixture(12);
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    // A credit line of 5.00 used in 2014/03, which causes the last refusal while the balance
    // favours the taxpayer.
    db->insert("IBBENEF1", {{"IbCuit", kCuit}, {"IbBenefAno", int16_t(2013)}, {"IbBenefMes", int16_t(3)},
                            {"IbBenefMesAno", int16_t(2014)}, {"IbBenefSubTotal", money("5")}});
    // The three refusals expected, in order: the stored balance differing from the computed one,
    // the payment date, and credit used with a balance in the taxpayer's favour.
    ui.expectMessage("Por favor chequee. Diferencia en determinacion del Saldo")
        .expectMessage("Por favor verifique Fecha de Presentación")
        .expectMessage("Ud. esta utilizando CF en una DDJJ que tiene Saldo a Favor del Contribuyente. No se graba DDJJ");
    bool closedAtPass = false;
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        // A balance stored apart from the determined tax less the deductions (5.00 against 110.00),
        // the Minimo box left before, so that nothing stores the balance again.
        clickCell(f->grid().view, 0, 1);
        // 50000 as the stored balance, apart from what the tax and deductions give.
        db->db().execute(QStringLiteral("UPDATE IBDJMAE SET DJMTotal = 50000"));
        key(f->grid().view, Qt::Key_F5);
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested());
        // The refused confirm stores no payment mode.
        EXPECT_EQ(master(2014)->text("DJMPOoP"), "") << "nothing written";
        {
            zq::Currency cuit = kCuit;
            int16_t y = 2014, m = 3, s = 0;
            // PACTTOTAL_MOD recomputes the stored balance, so the next confirm gets past the
            // balance check.
            PACTTOTAL_MOD::Execute(cuit, y, m, s);
        }
        focusKey(Qt::Key_F5);
        // Yesterday's date.
        type(box(f, "edtZQVDjmfecpago"), "09/04/2014");
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(f->isLoaded());
        type(box(f, "edtZQVDjmfecpago"), "10/04/2014");
        // A compensated prior balance of 200 counts out of the balance and out of the check.
        {
            auto rs = db->db().openTable("IBDJMAE");
            rs.setIndex("IIBDJMAE");
            ASSERT_TRUE(rs.seek(zq::Seek::Eq, {kCuit, int16_t(2014), int16_t(3), int16_t(0)}));
            rs.edit();
            rs.set("DJMSAnt", money("200"));
            rs.set("DJMSAntCompe", int16_t(1));
            rs.set("DJMReten", money("120"));
            // The stored retentions of 120.00 and a prior balance of 200.00 marked compensated.
            rs.update();
            zq::Currency cuit = kCuit;
            int16_t y = 2014, m = 3, s = 0;
            PACTTOTAL_MOD::Execute(cuit, y, m, s);
        }
        focusKey(Qt::Key_F5);
        // 110.00 less the 120.00 of retentions gives −10.00; the compensated 200.00 does not
        // count.
        EXPECT_EQ(box(f, "edtZQA43")->text(), "-10.00");
        // A balance in the taxpayer's favour with a credit used in the month.
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(f->isLoaded());
        db->db().execute(QStringLiteral("DELETE FROM IBBENEF1"));
        // With the credit line gone, the confirm passes and stores the mode "S" and today as the
        // payment date.
        click(button(f, "Btn_refresh1"));
        closedAtPass = !f->isLoaded() || f->exitRequested();
    });
    EXPECT_TRUE(closedAtPass);
    EXPECT_EQ(master(2014)->text("DJMPOoP"), "S");
    EXPECT_EQ(master(2014)->date("DJMFecPago"), ymd(2014, 4, 10));
}

// "Confirma" stays disabled until Continuar has determined the tax: before
// it nothing of the settlement exists to store.
TEST_F(NewSettlement, ConfirmaWaitsForContinuar) {
    fixture(12);
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    withPanel([&](WFRM022* f) {
        // Before a period exists, Confirma is disabled.
        EXPECT_FALSE(button(f, "Btn_refresh1")->isEnabled()) << "nothing to confirm before the period";
        period(f, "2014", "3");
        EXPECT_FALSE(button(f, "Btn_refresh1")->isEnabled()) << "nothing to confirm before Continuar";
        // (The button lies below the panel's edge until Continuar: Ctrl+Enter in the grid confirms.)
        clickCell(f->grid().view, 0, 1);
        // Ctrl+Enter in the grid, which confirms after Continuar, does nothing before it.
        key(f->grid().view, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested());
        EXPECT_EQ(master(2014)->text("DJMPOoP"), "") << "nothing stored";
        lineAmounts(2014, "1000", "50", "500", "30");
        focusKey(Qt::Key_F5);
        click(button(f, "Btncontinua"));
        // Continuar's settling state enables Confirma.
        EXPECT_TRUE(button(f, "Btn_refresh1")->isEnabled()) << "the settling state confirms";
    });
}

TEST_F(NewSettlement, DoubleClickInTheGridDoesNotConfirm) {
    fixture(12);
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        // A double click on a line neither confirms nor closes the panel.
        doubleClickCell(f->grid().view, 0, 1);
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested());
        key(f->grid().view, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested()) << "Ctrl+Enter in the grid confirms";
    });
    // The confirm stored the default mode "S".
    EXPECT_EQ(master(2014)->text("DJMPOoP"), "S");
}

TEST_F(NewSettlement, CancelsAndNoDeleteOnlyTheDeclarationThisPanelCreated) {
    struct Case {
        const char* what;
        bool created;     // the month box left, so the period was checked and the declaration created
        bool activities;  // lines in the grid
        const char* how;  // a button, or "No" to the bases question
    };
    const Case cases[] = {
        {"Btn_cancel1 after creation", true, true, "Btn_cancel1"},
        {"Btn_cancel after creation", true, true, "Btn_cancel"},
        {"No after creation", true, true, "No"},
        {"Btn_cancel1 without lines", true, false, "Btn_cancel1"},
        {"Btn_cancel without lines", true, false, "Btn_cancel"},
        {"No without lines", true, false, "No"},
        {"Btn_cancel1 before creation", false, true, "Btn_cancel1"},
        {"Btn_cancel before creation", false, true, "Btn_cancel"},
        {"No before creation", false, true, "No"},
    };
    // The key of the declaration for 2014/03.
    const std::vector<zq::Value> key{kCuit, int16_t(2014), int16_t(3), int16_t(0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // IBDJRETEN is also emptied, because a created case adds a retention under the same key.
        for (const char* t : {"IBDJMAE", "IBDJACT", "IBMAE", "IBACTIV", "ACTIVIDADES", "FECVENCI", "IBDJRETEN"})
            db->db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        fixture(0, true, c.activities);
        // The neighbour's declaration of the same period stays whatever happens.
        db->insert("IBDJMAE", {{"IbCuit", kNeighbour}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)},
                               {"DJMSec", int16_t(0)}});
        // Before creation, the declaration and its one line exist already, so they must outlive
        // the cancel.
        if (!c.created) {
            // Made elsewhere while the period was being typed: not this panel's to delete.
            db->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)},
                                   {"DJMSec", int16_t(0)}});
            db->insert("IBDJACT", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)},
                                   {"DJMSec", int16_t(0)}, {"IbActivNro", int16_t(1)}, {"DJANro", int16_t(1)}});
        }
        if (QString(c.how) == "No")
            ui.expectMessage("No ha realizado ninguna declaración de Base Imponible. Confirma ?", zq::MsgResult::No);
        bool closed = false;
        withPanel([&](WFRM022* f) {
            if (c.created) {
                period(f, "2014", "3");
                ASSERT_TRUE(f->created);
                // A retention under the created declaration, to check that deleting the
                // declaration also removes its retentions.
                db->insert("IBDJRETEN", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)},
                                         {"DJMSec", int16_t(0)}, {"DJRETNro", int16_t(1)}, {"DJRETImp", money("30")}});
            } else {
                // Typed, the month box not left; the actions come from the menu.
                type(box(f, "edtZQVDjmano"), "2014");
                QLineEdit* m = box(f, "edtZQVDjmmes");
                // The text is replaced without leaving the month box, so the period is never
                // checked and this panel creates nothing.
                replaceText(m, "3");
            }
            const QString how = QString::fromLatin1(c.how);
            // "No" runs Continuar from the menu and answers the bases question No.
            if (how == "No") f->callDspMnu(QStringLiteral("Continua"));
            // The lower Btn_cancel lies below the panel's edge until Continuar grows
            // it: a person reaches it through the menu, as everything before creation.
            else if (c.created && how == "Btn_cancel1") click(button(f, c.how));
            else f->callDspMnu(how == "Btn_cancel1" ? QStringLiteral("Cancelx") : QStringLiteral("Cancelar"));
            closed = !f->isLoaded() || f->exitRequested();
        });
        EXPECT_TRUE(closed);
        // The declaration survives only when this panel did not create it.
        EXPECT_EQ(db->find("IBDJMAE", key).has_value(), !c.created);
        // The lines follow their declaration: none are left when this panel created it, and the
        // one existing line stays otherwise.
        EXPECT_EQ(db->count("IBDJACT", key), c.created ? 0 : 1);
        EXPECT_EQ(db->count("IBDJRETEN", key), 0);
        EXPECT_TRUE(db->find("IBDJMAE", {kNeighbour, int16_t(2014), int16_t(3), int16_t(0)}));
    }
}

TEST_F(NewSettlement, LeavingThePaymentModeOptionsStoresModeAndDate) {
    fixture(12);
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        const auto options = f->findChildren<QRadioButton*>("radZQVDeposita");
        options.at(0)->setFocus();
        // Focus moving between the two options does not store anything.
        options.at(1)->setFocus();  // from one option to the other: not left
        EXPECT_EQ(master(2014)->text("DJMPOoP"), "");
        // Leaving the options for the Minimo box stores the checked mode "S" and today's date.
        click(box(f, "edtZQVMinimo"));
        EXPECT_EQ(master(2014)->text("DJMPOoP"), "S");
        EXPECT_EQ(master(2014)->date("DJMFecPago"), ymd(2014, 4, 10));
        EXPECT_TRUE(options.at(0)->isChecked());
    });
}

TEST_F(NewSettlement, ModificarOpensTheDeterminationFormOnTheCurrentLine) {
    fixture(0);
    withPanel([&](WFRM022* f) {
        period(f, "2014", "3");
        QTableView* grid = f->grid().view;
        // The second line, activity 2, is made current; Btnmodifica opens TIBDJACT on it.
        clickCell(grid, 1, 1);
        settletest::whenOpen<TIBDJACT>([](TIBDJACT* t) {
            EXPECT_EQ(t->IbCuit, kCuit);
            EXPECT_EQ(t->DJMAno, 2014);
            EXPECT_EQ(t->DJMMes, 3);
            EXPECT_EQ(t->DJMSec, 0);
            EXPECT_EQ(t->IbActivNro, 2) << "the line chosen in the grid";
            EXPECT_EQ(t->DJANro, 2);
            QLineEdit* b = t->findChild<QLineEdit*>("edtZQA25");
            // A base of 2000 is typed into the line; the checks after the return show the tax that
            // results, 60.00.
            type(b, "2000");
            click(t->findChild<QPushButton*>("Btn_enter"));
        });
        click(button(f, "Btnmodifica"));
        // Back: the grid has the focus and shows the line and totals as stored.
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(f->grid().model->index(1, 2).data().toString(), "2000.00");
        EXPECT_EQ(f->grid().model->index(1, 4).data().toString(), "60.00");
        // The first line keeps its zero base.
        EXPECT_EQ(f->grid().model->index(0, 2).data().toString(), "0.00");
        EXPECT_EQ(box(f, "edtZQVTbimponible")->text(), "2000.00");
        // The total boxes add up the stored lines: 2000.00 of base and 60.00 of tax.
        EXPECT_EQ(box(f, "edtZQVTideter")->text(), "60.00");
    });
    auto line = db->find("IBDJACT", {kCuit, int16_t(2014), int16_t(3), int16_t(0), int16_t(2), int16_t(2)});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->currency("DJAImp"), money("2000"));
}

TEST_F(NewSettlement, DeductionBoxesOpenTheirPanelOnTheirPage) {
    fixture(12);
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    std::vector<std::pair<QString, std::vector<zq::Value>>> calls;
    // Both panels are replaced by recorders that keep each call's panel name and arguments.
    for (const QString& name : {QStringLiteral("WNUEVARPB"), QStringLiteral("WNUEVOPC")})
        zq::registerForm(name, [&calls, name](std::vector<zq::Value>& a) {
            calls.push_back({name, a});
            return int16_t(0);
        });
    struct Case {
        const char* box;
        const char* panel;
        int16_t page;
        bool dateFocus;  // the focus moves on to the payment date
    };
    // The order of the cases follows the panel's box indexes: `boxVisited(i)` is checked with the
    // case's position.
    const Case cases[] = {
        {"edtZQVTxtdesgravaciones", "WNUEVARPB", 5, true}, {"edtZQVTxtpercepcion", "WNUEVARPB", 2, true},
        {"edtZQVTxtretencion", "WNUEVARPB", 1, true},      {"edtZQVTxtdebancario", "WNUEVARPB", 3, false},
        {"edtZQVTxtsdoanterior", "WNUEVARPB", 4, true},    {"edtZQVTxtpagcta", "WNUEVOPC", 1, true},
        {"edtZQVTxtcredfis", "WNUEVOPC", 2, false},
    };
    withPanel([&](WFRM022* f) {
        period(f, "2014", "3");
        lineAmounts(2014, "1000", "50", "500", "30");
        focusKey(Qt::Key_F5);
        // Before Continuar the boxes open nothing. They lie below the panel's edge
        // then, where no click through the window reaches: sent to the box itself.
        QTest::mouseClick(box(f, "edtZQVTxtretencion"), Qt::LeftButton);
        EXPECT_TRUE(calls.empty());
        click(button(f, "Btncontinua"));
        for (int i = 0; i < 7; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.box);
            click(box(f, c.box));
            ASSERT_EQ(calls.size(), static_cast<size_t>(i + 1));
            EXPECT_EQ(calls.back().first, c.panel);
            const std::vector<zq::Value>& a = calls.back().second;
            if (QString(c.panel) == "WNUEVARPB") {
                ASSERT_EQ(a.size(), 9u);
                EXPECT_EQ(a[0].toInteger(), 1) << "the period fixed";
                EXPECT_EQ(a[1].toCurrency(), kCuit);
                // WNUEVARPB gets nine arguments, with the page in position 6 and the due date in
                // position 7.
                EXPECT_EQ(a[6].toInteger(), c.page);
                EXPECT_EQ(a[7].toDate(), ymd(2014, 4, 15));
                EXPECT_EQ(a[8].toInteger(), 1) << "the category";
            } else {
                // WNUEVOPC gets six arguments, with the page in position 5.
                ASSERT_EQ(a.size(), 6u);
                EXPECT_EQ(a[0].toCurrency(), kCuit);
                EXPECT_EQ(a[5].toInteger(), c.page);
            }
            // The month comes before the year: WNUEVARPB has the month at 3, WNUEVOPC at 2.
            const size_t period = QString(c.panel) == "WNUEVARPB" ? 3 : 2;
            EXPECT_EQ(a[period].toInteger(), 3) << "the month before the year";
            EXPECT_EQ(a[period + 1].toInteger(), 2014);
            EXPECT_TRUE(f->boxVisited(i));
            // A visited box turns to white text.
            EXPECT_TRUE(box(f, c.box)->styleSheet().contains(QStringLiteral("color: white")));
            // Only the bank-debit and credit boxes leave the focus where it was; the others move
            // it to the payment date.
            EXPECT_EQ(QApplication::focusWidget() == box(f, "edtZQVDjmfecpago"), c.dateFocus);
        }
    });
}

TEST_F(NewSettlement, CaptionsFollowTheBalanceAndThePaymentMode) {
    fixture(12);
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    struct Case {
        // The balance is 150.00 less the retentions.
        const char* reten;  // the retentions: the balance is 150.00 less them
        const char* mode;
        const char* saldo;
        bool aFavor, favorKal, fecPres, fecPago, soloPres, saldoKal;
    };
    const Case cases[] = {
        {"0", "S", "150.00", false, true, true, false, true, false},
        {"0", "P", "150.00", false, true, false, true, false, true},
        {"150", "P", "0.00", true, false, true, false, true, false},
        {"160", "P", "-10.00", true, false, true, false, true, false},
        {"160", "S", "-10.00", true, false, true, false, true, false},
        {"150", "S", "0.00", true, false, true, false, true, false},
    };
    withPanel([&](WFRM022* f) {
        // Lines of 100 and 50 set the minimum to their 150.00.
        upToContinuar(f, "100", "50");
        ASSERT_EQ(f->minimo, money("150"));
        const auto options = f->findChildren<QRadioButton*>("radZQVDeposita");
        auto shown = [f](const char* name) { return f->findChild<QLabel*>(name)->isVisibleTo(f); };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.reten << " " << c.mode);
            // Each case replaces the retention, recomputes the retention total and refreshes the
            // panel with F5.
            db->db().execute(QStringLiteral("DELETE FROM IBDJRETEN"));
            db->insert("IBDJRETEN", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)},
                                     {"DJMSec", int16_t(0)}, {"DJRETNro", int16_t(1)}, {"DJRETImp", money(c.reten)}});
            zq::Currency cuit = kCuit;
            int16_t y = 2014, m = 3, s = 0;
            PTOTALRETPERBAN_MOD::Execute(cuit, y, m, s);
            focusKey(Qt::Key_F5);
            // The mode is switched only when it differs, so it carries over from one case to the
            // next and the order of the cases matters.
            if (f->payMode != c.mode) click(options.at(QString(c.mode) == "P" ? 1 : 0));
            EXPECT_EQ(box(f, "edtZQA43")->text(), c.saldo);
            // A balance of zero or below shows lblAFavor. A positive balance shows lblFavorKal
            // together with the presentation captions for "S", or with the payment-date captions
            // for "P".
            EXPECT_EQ(shown("lblAFavor"), c.aFavor);
            EXPECT_EQ(shown("lblFavorKal"), c.favorKal);
            EXPECT_EQ(shown("lblFechaPresentacion"), c.fecPres);
            EXPECT_EQ(shown("lblFechaPago"), c.fecPago);
            EXPECT_EQ(shown("lblSoloPresentacion"), c.soloPres);
            EXPECT_EQ(shown("lblSaldoKal"), c.saldoKal);
            // lblSaldoContrib is shown in no case.
            EXPECT_FALSE(shown("lblSaldoContrib"));
        }
    });
}

TEST_F(NewSettlement, ASingleExemptActivityGetsNoMinimum) {
    fixture(12, true, /*activities=*/false);
    // The only activity, on code 111111, marked exempt (2) from 2010/01 to 2020/12, which covers
    // 2014.
    db->insert("IBACTIV", {{"IbCuit", kCuit}, {"IbActivNro", int16_t(1)}, {"ActCod", int32_t(111111)},
                           {"IbActivFecIni", ymd(2010, 1, 1)}, {"IbActivExen", int16_t(2)},
                           {"IbActivEDesAno", int16_t(2010)}, {"IbActivEDesMes", int16_t(1)},
                           {"IbActivEHasAno", int16_t(2020)}, {"IbActivEHasMes", int16_t(12)}});
    withPanel([&](WFRM022* f) {
        period(f, "2014", "3");
        ASSERT_EQ(f->grid().model->rowCount(), 1);
        auto rs = db->db().openTable("IBDJACT");
        rs.setIndex("IIBDJACT");
        ASSERT_TRUE(rs.seek(zq::Seek::Ge, {kCuit, int16_t(2014), int16_t(3), int16_t(0)}));
        rs.edit();
        // Base 1000 and tax 10 are set directly on the one line; F5 then refreshes the panel.
        rs.set("DJAImp", money("1000"));
        rs.set("DJAImpDet", money("10"));
        rs.update();
        focusKey(Qt::Key_F5);
        EXPECT_EQ(box(f, "edtZQVTbexenta")->text(), "1000.00");
        EXPECT_EQ(f->grid().model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0))
            << "exempt in the year: red";
        click(button(f, "Btncontinua"));
        EXPECT_EQ(f->kind, 1);
        // Continuar sets the kind to 1, and the minimum is the line's tax of 10.00.
        EXPECT_EQ(f->minimo, money("10")) << "not the general minimum of 110.00";
        // The box stays editable.
        EXPECT_FALSE(box(f, "edtZQVMinimo")->isReadOnly());
    });
    EXPECT_EQ(master(2014)->currency("DJMIDet"), money("10"));
}

TEST_F(NewSettlement, AnUnreadablePaymentDateIsRefused) {
    fixture(12);
    ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
    ui.expectMessage("Fecha inválida");
    withPanel([&](WFRM022* f) {
        upToContinuar(f);
        // The day does not exist in that month, so the date is refused and the focus returns to
        // the box.
        type(box(f, "edtZQVDjmfecpago"), "31/02/2014");
        EXPECT_EQ(QApplication::focusWidget(), box(f, "edtZQVDjmfecpago")) << "the focus back in the box";
    });
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Frm022");
    EXPECT_EQ(ui.messages()[0].icon, zq::MsgIcon::None);
    // Nothing is written for the refused date: the stored payment date stays empty.
    EXPECT_TRUE(master(2014)->date("DJMFecPago").isEmpty()) << "nothing written";
}

// The Minimo box locked (the lines' tax above the minimum) still takes a
// calculator value; it is stored when the box loses the focus.
TEST_F(NewSettlement, ACalculatorValueInTheLockedMinimoIsStoredOnLeaving) {
    fixture(12);
    withPanel([&](WFRM022* f) {
        upToContinuar(f, "100", "50");
        QLineEdit* minimo = box(f, "edtZQVMinimo");
        ASSERT_TRUE(minimo->isReadOnly()) << "locked";
        ASSERT_EQ(f->minimo, money("150"));
        // The click puts the focus in the locked box before the right click.
        click(minimo);
        // The calculator's value, 200, is expected before the right click that opens the
        // calculator.
        ui.expectCalculator(200);
        rightClick(minimo);
        EXPECT_TRUE(ui.allAnswered());
        // The value goes into the box's text although the box is read-only.
        EXPECT_EQ(minimo->text(), "200");
        key(minimo, Qt::Key_Tab);
        // Tab out of the box stores 200 both in the panel's minimum and as the determined tax.
        EXPECT_EQ(f->minimo, money("200"));
        EXPECT_EQ(master(2014)->currency("DJMIDet"), money("200"));
    });
}
