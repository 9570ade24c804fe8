// The rectifying-declaration settlement panel driven through its widgets,
// with the new-sequence dialog answered as a person would.

#include "declarations/creation/register.h"
#include "declarations/creation/wnuesec.h"
#include "declarations/settlement/register.h"
#include "declarations/settlement/wfrm02.h"
#include "runtime/forms/registry.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/declarations/settlement/printers.h"
#include "tests/declarations/settlement/settlefixture.h"
#include "tests/declarations/settlement/waitfor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace decltest;
using namespace zqtest;
using settletest::whenOpen;

namespace {

// The stored sequences of the period 3 of `year`, each with two lines.
struct Period {
    int16_t year = 2014;
    std::vector<int16_t> seqs{0};
    const char *tax1 = "500", *tax2 = "300";  // the lines' determined tax (bases 1000 and 500)
    int16_t employees = 12;
};

// Each test builds the stored period with fixture, opens WFRM02REC through withPanel, checks the
// form inside the callback, then checks the stored rows once withPanel returns.
class RectifySettlement : public settletest::SettlementTest<"WHOST3"> {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // The clock is fixed at 20/04/2014 10:00. The payment date shown by default ("20/04/2014")
        // and every count of days late are measured from it.
        ui.setNow(QDateTime(QDate(2014, 4, 20), QTime(10, 0)));
        // Both form sets are registered before any test opens a form. zq::openForm looks up
        // WFRM02REC by name, and the panel needs WNUESEC to be registered too.
        declarations::settlement::registerForms();
        declarations::creation::registerForms();  // the new-sequence dialog
    }
    // Builds one period 3 for kCuit: a single rate band of 3 valid from 2010 to 2030, and, for
    // each stored sequence, a header and two activity lines. Call reset first when one test builds
    // several periods.
    void fixture(const Period& p, bool activities = true, bool withDueDate = true) {
        code111111();
        taxpayer(p.employees, activities);
        // Only PresentaYPagaWithoutDueDateOwesNoInterest leaves the due date out, to get the "No
        // existe Fecha de Vencimiento." path.
        if (withDueDate) dueDate(p.year);
        // TheFirstDayWithoutARateIsToldOncePerPanel later cuts this band's end date short, leaving
        // days with no rate.
        db->insert("IBTASAS", {{"TaTramo", int16_t(1)}, {"TaFTramoI", ymd(2010, 1, 1)}, {"TaFTramoF", ymd(2030, 12, 31)},
                               {"TaTasa", money("3")}});
        // The header's determined tax and total are the sum of both lines. With the defaults that
        // is 500 + 300 = 800, the minimo most tests expect.
        const zq::Currency tax = money(p.tax1) + money(p.tax2);
        for (int16_t s : p.seqs) {
            // Each stored sequence is told apart by its taxable base, 1500 + its number.
            db->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", p.year}, {"DJMMes", int16_t(3)}, {"DJMSec", s},
                                   {"DJMBImp", money("1500") + zq::Currency::fromInt(s)}, {"DJMIDet", tax},
                                   {"DJMTotal", tax}});
            const char* amounts[2][2] = {{"1000", p.tax1}, {"500", p.tax2}};
            // Line and activity numbers are both 1 and 2, so each line points at an activity of
            // the same number.
            for (int16_t nr : {int16_t(1), int16_t(2)})
                db->insert("IBDJACT", {{"IbCuit", kCuit}, {"DJMAno", p.year}, {"DJMMes", int16_t(3)}, {"DJMSec", s},
                                       {"IbActivNro", nr}, {"DJANro", nr}, {"DJAImp", money(amounts[nr - 1][0])},
                                       {"DJAImpDet", money(amounts[nr - 1][1])}, {"DJAAlic", money("3")}});
        }
    }
    // Answers the new-sequence dialog: nothing imported, or the retentions.
    static void answerDialog(bool retentions) {
        // The callback is registered before the panel opens the dialog, and it runs when a WNUESEC
        // appears. Checkbox 0 is ticked alone for "nothing imported"; checkboxes 1 and 2 are
        // ticked together for the retentions.
        whenOpen<WNUESEC>([retentions](WNUESEC* d) {
            auto check = [d](int i) {
                // The first checkbox has no suffix and the others carry their index. For example,
                // check(2) finds "chkZQVXopc2".
                return d->findChild<QCheckBox*>(i == 0 ? QStringLiteral("chkZQVXopc") : QStringLiteral("chkZQVXopc%1").arg(i));
            };
            // The click lands 5 pixels from the box's left edge, halfway down, as a person
            // clicking the box would.
            auto tick = [](QCheckBox* c) { click(c, QPoint(5, c->height() / 2)); };
            if (retentions) {
                tick(check(1));
                tick(check(2));
            } else {
                tick(check(0));
            }
            // Btn_grabar accepts the dialog with the ticks just made.
            click(d->findChild<QPushButton*>("Btn_grabar"));
        });
    }
    // Opens the panel on sequence `selected` of `year` (the register's
    // "Rectificativa"), answering the dialog when one is shown.
    void withPanel(int16_t year, int16_t selected, const std::function<void(WFRM02REC*)>& test, bool dialog = true,
                   bool retentions = false) {
        // Both handlers are registered before openForm, so they are in place when each form
        // appears. Pass dialog = false when no dialog is expected, as with year 0.
        if (dialog) answerDialog(retentions);
        whenOpen<WFRM02REC>(test);
        // The month is 3 for a real year and 0 when year is 0. The last argument "S" is the mode
        // the panel shows at the start (payMode "S").
        std::vector<zq::Value> args{kCuit, QStringLiteral("Lopez y Cia"), year, int16_t(year ? 3 : 0), selected,
                                    QStringLiteral("S")};
        zq::openForm(QStringLiteral("WFRM02REC"), args);
        // The argument vector is passed to openForm. These checks make sure the year and selected
        // sequence in it are left as passed.
        EXPECT_EQ(args[2].toInteger(), year) << "the arguments come back as passed";
        EXPECT_EQ(args[4].toInteger(), selected);
    }
    // Empties every table that fixture or the tests write to, so each looped case starts from a
    // bare period. IBBENEF1 is not in the list, so the test that fills it deletes it itself.
    void reset() {
        for (const char* t : {"IBDJMAE", "IBDJACT", "IBMAE", "IBACTIV", "ACTIVIDADES", "FECVENCI", "IBTASAS",
                              "IBDJRETEN"})
            db->db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
};

}  // namespace

// The new sequence is numbered from the highest stored one, whatever sequence was selected.
TEST_F(RectifySettlement, TheNewSequenceIsTheHighestPlusOneAndTakesItsAmounts) {
    struct Case {
        std::vector<int16_t> stored;
        int16_t selected, created;
        const char* shown;
    };
    // The second case selects 1 out of {0, 1, 3}: the result is 4, not 2. The third case checks
    // that a two-digit number like 10 is shown in full.
    const Case cases[] = {
        {{0}, 0, 1, "1"},
        {{0, 1, 3}, 1, 4, "4"},                          // an older sequence: still the highest + 1
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 10, "10"},   // shown whole
    };
    for (const Case& c : cases) {
        // Failures are labelled with the expected new sequence number.
        SCOPED_TRACE(c.created);
        reset();
        Period p;
        p.seqs = c.stored;
        fixture(p);
        // stored is listed in ascending order, so its last entry is the highest.
        const int16_t highest = c.stored.back();
        withPanel(2014, c.selected, [&](WFRM02REC* f) {
            EXPECT_EQ(f->windowTitle(), "Nueva Rectificativa DDJJ Mensual - Hecho Imponible");
            EXPECT_EQ(f->sequence, c.created);
            EXPECT_EQ(box(f, "edtZQVDjmsec")->text(), c.shown);
            EXPECT_EQ(box(f, "edtZQVDjmano")->text(), "2014");
            EXPECT_TRUE(box(f, "edtZQVDjmano")->isVisibleTo(f));
            // Only edtZQVDjmano is shown for the year. Its twin edtZQVDjmanox stays hidden.
            EXPECT_FALSE(box(f, "edtZQVDjmanox")->isVisibleTo(f));
            EXPECT_TRUE(box(f, "edtZQVDjmsec")->isReadOnly());
            EXPECT_EQ(f->grid().model->rowCount(), 2);
            EXPECT_EQ(f->minimo, money("800")) << "the determined tax copied";
            // The start base is the highest sequence's base, not the selected one's. For {0, 1, 3}
            // with 1 selected, it is 1500 + 3 = 1503, not 1501.
            EXPECT_EQ(f->baseAtStart, money("1500") + zq::Currency::fromInt(highest)) << "the previous sequence's base";
            EXPECT_EQ(f->payMode, "S");
            // The default payment date is today by the fixed clock.
            EXPECT_EQ(box(f, "edtZQVDjmfecpago")->text(), "20/04/2014");
            EXPECT_FALSE(box(f, "edtZQVMinimo")->isEnabled()) << "the settlement waits for Continuar";
        });
        auto created = master(2014, c.created);
        ASSERT_TRUE(created);
        EXPECT_EQ(created->currency("DJMBImp"), money("1500") + zq::Currency::fromInt(highest));
        EXPECT_EQ(created->text("DJMPOoP"), "") << "the mode shown is not stored at the start";
        EXPECT_EQ(db->count("IBDJACT", {kCuit, int16_t(2014), int16_t(3), c.created}), 2);
        EXPECT_EQ(master(2014, c.selected)->currency("DJMBImp"), money("1500") + zq::Currency::fromInt(c.selected))
            << "the selected sequence unchanged";
    }
}

TEST_F(RectifySettlement, ContinuarDeterminesTheMinimumOnlyForABaseOtherThanThePreviousOne) {
    struct Case {
        const char* what;
        int16_t year, employees;
        // A null tax1 means the lines are left untouched.
        const char *tax1, *tax2;  // the new sequence's lines' tax; empty: the bases left as copied
        const char* minimo;
        bool locked;
    };
    const Case cases[] = {
        {"2014, base as before: the copied tax", 2014, 12, nullptr, nullptr, "800", false},
        {"2012 changed: floor 23", 2012, 0, "4", "6", "23", false},
        {"2014 changed: general minimum 110", 2014, 12, "50", "30", "110", false},
        {"2017 changed: 40 raised to 50, not 75", 2017, 0, "30", "10", "50", false},
        {"2017 changed: 120 kept and locked", 2017, 0, "100", "20", "120", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        Period p;
        p.year = c.year;
        p.employees = c.employees;
        fixture(p);
        // The clock moves to the case's year so the default payment date falls within the period's
        // year.
        ui.setNow(QDateTime(QDate(c.year, 4, 20), QTime(10, 0)));
        withPanel(c.year, 0, [&](WFRM02REC* f) {
            if (c.tax1) {
                // Sequence 1's lines are rewritten with bases 900 and 400, a total of 1300 that
                // differs from the copied 1500, and with the case's tax. F5 follows the database
                // change so the panel works from the rewritten lines.
                lineAmounts(c.year, 1, "900", c.tax1, "400", c.tax2);
                focusKey(Qt::Key_F5);
            }
            click(button(f, "Btncontinua"));
            // The 2017 rows show two outcomes. A sum of 30 + 10 = 40 becomes 50, and a sum of 100
            // + 20 = 120 is kept and the box is made read-only.
            EXPECT_EQ(f->minimo, money(c.minimo));
            EXPECT_EQ(box(f, "edtZQVMinimo")->text(), QString::fromLatin1(c.minimo) + ".00");
            EXPECT_EQ(box(f, "edtZQVMinimo")->isReadOnly(), c.locked);
            EXPECT_TRUE(box(f, "edtZQVMinimo")->isEnabled());
            // After Continuar the upper cancel button is disabled. This is why the cancel test
            // expects Btn_cancelx to leave the panel open afterwards.
            EXPECT_FALSE(button(f, "Btn_cancelx")->isEnabled());
            if (c.tax1) {
                // Mode and date read back from a sequence that never stored them.
                EXPECT_EQ(f->payMode, "");
                EXPECT_FALSE(f->findChildren<QRadioButton*>("radZQVDeposita").at(0)->isChecked());
                EXPECT_FALSE(f->findChildren<QRadioButton*>("radZQVDeposita").at(1)->isChecked());
                EXPECT_EQ(box(f, "edtZQVDjmfecpago")->text(), "");
            }
        });
        // The minimum found by Continuar is stored in both the determined tax and the total of the
        // new header.
        auto m = master(c.year, 1);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->currency("DJMIDet"), money(c.minimo));
        EXPECT_EQ(m->currency("DJMTotal"), money(c.minimo));
        EXPECT_EQ(master(c.year, 0)->currency("DJMIDet"), money("800")) << "the previous sequence untouched";
    }
}

TEST_F(RectifySettlement, UpperCancelDeletesTheNewSequenceOnlyBeforeContinuar) {
    struct Case {
        const char* what;
        bool continuar;
        const char* how;  // "Btn_cancelx", "Btn_cancel" or "Esc"
        bool kept;
    };
    const Case cases[] = {
        {"Btn_cancelx before Continuar", false, "Btn_cancelx", false},
        // (The lower Btn_cancel lies below the panel's edge until Continuar: the window enlarged first.)
        {"Btn_cancel before Continuar", false, "Btn_cancel", true},
        {"Btn_cancel after Continuar", true, "Btn_cancel", true},
        {"Esc before Continuar", false, "Esc", true},
        {"Btn_cancelx after Continuar is disabled", true, "Btn_cancelx", true},
        {"Esc after Continuar", true, "Esc", true},
        {"menu id btn_Cancelx after Continuar", true, "btn_Cancelx", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        Period p;
        fixture(p);
        // A retention of sequence 0 carried over by the dialog, and a neighbour's declaration.
        db->insert("IBDJRETEN", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)},
                                 {"DJMSec", int16_t(0)}, {"DJRETNro", int16_t(1)}, {"DJRETImp", money("30")}});
        db->insert("IBDJMAE", {{"IbCuit", kNeighbour}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)},
                               {"DJMSec", int16_t(1)}});
        bool closed = false;
        withPanel(
            2014, 0,
            [&](WFRM02REC* f) {
                EXPECT_EQ(db->count("IBDJRETEN", {kCuit, int16_t(2014), int16_t(3), int16_t(1)}), 1) << "carried over";
                if (c.continuar) click(button(f, "Btncontinua"));
                const QString how = QString::fromLatin1(c.how);
                if (how == "Esc") focusKey(Qt::Key_Escape);
                else if (how == "btn_Cancelx") f->callDspMnu(how);
                else {
                    if (!c.continuar && how == "Btn_cancel") enlarge(f, 400);
                    click(button(f, c.how));
                }
                // The panel counts as closed when it is unloaded or has asked to exit.
                closed = !f->isLoaded() || f->exitRequested();
            },
            true, /*retentions=*/true);
        // The comparison ignores case, so both Btn_cancelx and the menu id btn_Cancelx after
        // Continuar leave the panel open. Every other way closes it.
        EXPECT_EQ(closed, !(c.continuar && QString(c.how).compare("Btn_cancelx", Qt::CaseInsensitive) == 0));
        // Only Btn_cancelx before Continuar removes sequence 1's header, its two lines and its
        // carried retention. Every other way keeps all three.
        EXPECT_EQ(master(2014, 1).has_value(), c.kept);
        EXPECT_EQ(db->count("IBDJACT", {kCuit, int16_t(2014), int16_t(3), int16_t(1)}), c.kept ? 2 : 0);
        EXPECT_EQ(db->count("IBDJRETEN", {kCuit, int16_t(2014), int16_t(3), int16_t(1)}), c.kept ? 1 : 0);
        // Every other row stays.
        EXPECT_TRUE(master(2014, 0));
        EXPECT_EQ(db->count("IBDJACT", {kCuit, int16_t(2014), int16_t(3), int16_t(0)}), 2);
        EXPECT_EQ(db->count("IBDJRETEN", {kCuit, int16_t(2014), int16_t(3), int16_t(0)}), 1);
        EXPECT_TRUE(db->find("IBDJMAE", {kNeighbour, int16_t(2014), int16_t(3), int16_t(1)}));
    }
}

// With year 0 the panel opens as "Modifica" with no dialog and no lines. Typing a period,
// Continuar and confirming leave the database as fixture built it, and no message is shown.
TEST_F(RectifySettlement, YearZeroCreatesAndStoresNothing) {
    Period p;
    fixture(p);
    withPanel(
        0, 0,
        [&](WFRM02REC* f) {
            EXPECT_EQ(f->windowTitle(), "Modifica DDJJ Mensual - Hecho Imponible");
            EXPECT_FALSE(box(f, "edtZQVDjmano")->isReadOnly()) << "the period boxes unlocked";
            EXPECT_FALSE(box(f, "edtZQVDjmsec")->isReadOnly());
            EXPECT_EQ(f->grid().model->rowCount(), 0);
            type(box(f, "edtZQVDjmano"), "2014");
            type(box(f, "edtZQVDjmmes"), "3");
            click(button(f, "Btncontinua"));
            // The typed year stays in the box. The form's year field is still the 0 it was opened
            // with.
            EXPECT_EQ(f->year, 0) << "no step reads the boxes";
            click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
            click(button(f, "Btn_refresh1"));
        },
        /*dialog=*/false);
    // kCuit still has only the header that fixture stored.
    EXPECT_EQ(db->count("IBDJMAE", {kCuit}), 1);
    EXPECT_EQ(master(2014, 0)->currency("DJMIDet"), money("800"));
    EXPECT_EQ(master(2014, 0)->text("DJMPOoP"), "");
    EXPECT_TRUE(ui.messages().empty());
}

// The lines are deleted after fixture, so the copied sequence has a header only. Both endings are
// tried in turn.
TEST_F(RectifySettlement, ANewSequenceWithoutLines) {
    // No activity active in the period: the new sequence has a header only.
    for (bool continuar : {false, true}) {
        SCOPED_TRACE(continuar ? "Continuar, then Esc" : "Btn_cancelx");
        reset();
        Period p;
        fixture(p, /*activities=*/false);
        db->db().execute(QStringLiteral("DELETE FROM IBDJACT"));
        withPanel(2014, 0, [&](WFRM02REC* f) {
            EXPECT_EQ(f->grid().model->rowCount(), 0);
            if (continuar) {
                click(button(f, "Btncontinua"));
                type(box(f, "edtZQVMinimo"), "999");
                click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
                focusKey(Qt::Key_Escape);
            } else {
                click(button(f, "Btn_cancelx"));
            }
        });
        auto m = master(2014, 1);
        EXPECT_EQ(m.has_value(), continuar) << "Btn_cancelx deletes the sequence this panel created";
        if (m) {
            // The steps keyed by the line's CUIT found no row.
            EXPECT_EQ(m->text("DJMPOoP"), "");
            EXPECT_NE(m->currency("DJMIDet"), money("999"));
        }
        EXPECT_TRUE(master(2014, 0));
    }
}

// With no due date, every reload shows the same notice: five are queued for the five reloads
// listed below. The clock is a month after the other tests, on 20/05.
TEST_F(RectifySettlement, PresentaYPagaWithoutDueDateOwesNoInterest) {
    Period p;
    fixture(p, true, /*dueDate=*/false);
    ui.setNow(QDateTime(QDate(2014, 5, 20), QTime(10, 0)));
    // One per reload: the start, Continuar, the mode chosen, the options left, the date left.
    for (int i = 0; i < 5; ++i) ui.expectMessage("No existe Fecha de Vencimiento.");
    size_t before = 0;
    withPanel(2014, 0, [&](WFRM02REC* f) {
        // The notice comes once per reload even though the period has two lines.
        EXPECT_EQ(ui.messages().size(), 1u) << "once per reload, not per line";
        click(button(f, "Btncontinua"));
        ASSERT_EQ(box(f, "edtZQA43")->text(), "800.00");
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        // The second radio button, Presenta y Paga, sets the mode to "P".
        EXPECT_EQ(f->payMode, "P");
        // Without a due date no day counts as late, even for a payment date a month later.
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "0");
        type(box(f, "edtZQVDjmfecpago"), "20/06/2014");
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "0");
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.00");
        before = ui.messages().size();
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested());
    });
    auto m = master(2014, 1);
    EXPECT_EQ(m->text("DJMPOoP"), "P");
    EXPECT_EQ(m->date("DJMFecPago"), ymd(2014, 6, 20));
    EXPECT_EQ(m->currency("DJMInteres"), zq::Currency());
    EXPECT_EQ(m->currency("DJMDepTotal"), money("800"));
    // Only the messages after the confirm are checked. None of them is the missing-interest
    // notice.
    for (size_t i = before; i < ui.messages().size(); ++i)
        EXPECT_NE(ui.messages()[i].text, "No determina interes porque falta fecha de Vencimiento!");
}

TEST_F(RectifySettlement, ConfirmWithoutDateCheckStaysOpenAfterEitherRefusal) {
    Period p;
    fixture(p);
    // A credit row for 2012 month 3, used in 2014 month 3 with a subtotal of 1. Its presence is
    // what makes the second refusal.
    db->insert("IBBENEF1", {{"IbCuit", kCuit}, {"IbBenefAno", int16_t(2012)}, {"IbBenefMes", int16_t(3)},
                            {"IbBenefMesAno", int16_t(2014)}, {"IbBenefSubTotal", money("1")}});
    // The two refusals are expected in this order: the balance difference first, then the credit
    // used against a balance in the taxpayer's favour.
    ui.expectMessage("Por favor chequee. Diferencia en determinacion del Saldo")
        .expectMessage("Ud. esta utilizando CF en una DDJJ que tiene Saldo a Favor del Contribuyente. No se graba DDJJ");
    bool closed = false;
    withPanel(2014, 0, [&](WFRM02REC* f) {
        click(button(f, "Btncontinua"));
        // A payment date long past is not refused by this panel.
        type(box(f, "edtZQVDjmfecpago"), "01/01/2014");
        // A prior balance of 1000.00 stored outside the rule: refused.
        db->db().execute(QStringLiteral("UPDATE IBDJMAE SET DJMSAnt = 10000000 WHERE DJMSec = 1"));
        focusKey(Qt::Key_F5);
        click(button(f, "Btn_refresh1"));
        // Each refusal leaves the panel loaded and not exiting.
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested());
        // The balance by the rule, -200.00, in the taxpayer's favour with a credit used in the month: refused.
        db->db().execute(QStringLiteral("UPDATE IBDJMAE SET DJMTotal = -2000000 WHERE DJMSec = 1"));
        focusKey(Qt::Key_F5);
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(f->isLoaded() && !f->exitRequested());
        // The mode "S" was stored by leaving the payment date box earlier, before either confirm
        // was refused.
        EXPECT_EQ(master(2014, 1)->text("DJMPOoP"), "S") << "stored by the date left, not by the refusal";
        // With the credit row gone, nothing is refused and the third confirm closes the panel.
        db->db().execute(QStringLiteral("DELETE FROM IBBENEF1"));
        click(button(f, "Btn_refresh1"));
        closed = !f->isLoaded() || f->exitRequested();
    });
    EXPECT_TRUE(closed);
    // The long-past payment date typed earlier is what is stored.
    EXPECT_EQ(master(2014, 1)->date("DJMFecPago"), ymd(2014, 1, 1));
}

// The rates stored up to 17/04, the period due on 15/04, today the 20th:
// Presenta y Paga finds no rate from the 18th and says so; a later payment
// date and the confirm compute the interest again and say nothing more. The
// next rectifying panel tells again.
TEST_F(RectifySettlement, TheFirstDayWithoutARateIsToldOncePerPanel) {
    Period p;
    fixture(p);
    // Every rate band now ends on 17/04, so 18/04 is the first day with no rate.
    db->db().execute(QStringLiteral("UPDATE IBTASAS SET TaFTramoF = ?"), {ymd(2014, 4, 17)});
    // missingRateNotice builds the notice text for the given first day.
    const QString notice = missingRateNotice("18/04/2014");
    ui.expectMessage(notice);
    withPanel(2014, 0, [&](WFRM02REC* f) {
        click(button(f, "Btncontinua"));
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        EXPECT_EQ(ui.messages().size(), 1u) << "Presenta y Paga";
        type(box(f, "edtZQVDjmfecpago"), "25/04/2014");
        // Only 2 days of interest are counted, 16/04 and 17/04, the days that still have a rate.
        // 0.001 x 2 x 800 = 1.60.
        ASSERT_EQ(f->pastDue, "S") << "the date left and the confirm compute the interest again";
        // 3.00 / 30 / 100 x 2 days x 800.00
        EXPECT_EQ(box(f, "edtZQA44")->text(), "1.60");
        click(button(f, "Btn_refresh1"));
        EXPECT_TRUE(!f->isLoaded() || f->exitRequested()) << "confirmed";
        EXPECT_EQ(ui.messages().size(), 1u) << "the same day, not told again";
    });
    EXPECT_EQ(master(2014, 1)->currency("DJMInteres"), money("1.60"));
    ui.expectMessage(notice);
    // A second panel on sequence 1 opens its own dialog and creates the next sequence. The notice
    // is queued again because it is told once per panel.
    withPanel(2014, 1, [&](WFRM02REC* f) {
        click(button(f, "Btncontinua"));
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        EXPECT_EQ(ui.messages().size(), 2u) << "a new panel tells again";
    });
    // Every queued notice was shown.
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(RectifySettlement, PaymentDateStoresTheModeAndCountsTheDaysLate) {
    Period p;
    fixture(p);
    ui.setNow(QDateTime(QDate(2014, 4, 20), QTime(10, 0)));
    // The only expected message is for the impossible date 31/02/2014 typed at the end.
    ui.expectMessage("Fecha inválida");
    withPanel(2014, 0, [&](WFRM02REC* f) {
        click(button(f, "Btncontinua"));
        click(f->findChildren<QRadioButton*>("radZQVDeposita").at(1));
        EXPECT_EQ(box(f, "edtZQVDjmfecpago")->text(), "20/04/2014") << "today";
        // The due date is 15/04, so today, the 20th, is 5 days late. Each day adds 0.1% of 800.00,
        // which is 0.80.
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "5");
        // 3.00 / 30 / 100 x 5 days x 800.00
        EXPECT_EQ(box(f, "edtZQA44")->text(), "4.00");
        // A later date: past due, counted.
        type(box(f, "edtZQVDjmfecpago"), "25/04/2014");
        // 25/04 is 10 days after the due date: 10 x 0.80 = 8.00.
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "10");
        EXPECT_EQ(box(f, "edtZQA44")->text(), "8.00");
        // An earlier date, past due and before today: the days the interest counted.
        type(box(f, "edtZQVDjmfecpago"), "18/04/2014");
        // 18/04 is 3 days after the due date: 3 x 0.80 = 2.40.
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "3");
        EXPECT_EQ(box(f, "edtZQA44")->text(), "2.40");
        // Within the due date: no days, no interest.
        type(box(f, "edtZQVDjmfecpago"), "15/04/2014");
        // On the due date itself, 0 days are counted and no interest is owed.
        EXPECT_EQ(box(f, "edtZQVDiasvenidos")->text(), "0");
        EXPECT_EQ(box(f, "edtZQA44")->text(), "0.00");
        type(box(f, "edtZQVDjmfecpago"), "31/02/2014");
    });
    auto m = master(2014, 1);
    EXPECT_EQ(m->text("DJMPOoP"), "P");
    // The invalid 31/02 is not stored. The last valid date, 15/04, stays, with no interest and the
    // 800 deposit.
    EXPECT_EQ(m->date("DJMFecPago"), ymd(2014, 4, 15));
    EXPECT_EQ(m->currency("DJMInteres"), zq::Currency());
    EXPECT_EQ(m->currency("DJMDepTotal"), money("800"));
    // The invalid-date message carries the panel's title "Frm02Rec".
    EXPECT_EQ(ui.messages().back().title, "Frm02Rec");
}
