// The load panel with the real deductions panel and quick-entry panels: the
// deductions panel opens on the chosen row's declaration, and what is done
// there shows in the load panel's grid once the deductions panel closes.

#include "deductions/register.h"
#include "deductions/wnuevarpb.h"
#include "import/loadpanel.h"
#include "runtime/forms/registry.h"
#include "tests/import/fixture.h"
#include "tests/support/drivers.h"
#include "withholdings/register.h"
#include "withholdings/wretenciones.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QRegularExpression>
#include <QTest>

using namespace imptest;
using deductions::WNUEVARPB;
using zq::Value;

namespace {

// The taxpayer is stored under this upper-case name, and the deductions panel is expected to show
// it as is.
const QString kName = QStringLiteral("LOPEZ Y CIA");
using Col = WCARGARETPERBAN::Column;

// Builds on ImportTest by registering the real deductions and withholdings forms and seeding one
// declaration with its detail rows, agent and due dates.
class LoadToDeductions : public ImportTest {
protected:
    // kCuit (category 2): 2015/03 sequence 12 with one retention of 100
    // and one perception of 50; due dates of 2015/03 and 2015/04.
    void SetUp() override {
        ImportTest::SetUp();
        deductions::registerForms();
        withholdings::registerForms();
        // A fixed clock of 2016-03-01 10:00 keeps date-dependent behaviour the same on every run.
        ui.setNow(QDateTime(QDate(2016, 3, 1), QTime(10, 0)));
        // IbSiti 2 is the category 2 of the setup comment, the same value as FecCat in the
        // due-date rows below.
        addTaxpayer(kCuit, kName, {{"IbSiti", Value(int16_t(2))}});
        addDeclaration(kCuit, 2015, 3, 12,
                       {{"DJMReten", Value(money("100"))}, {"DJMPercep", Value(money("50"))},
                        {"DJMIDet", Value(money("1000"))}, {"DJMTotal", Value(money("850"))}});
        insert("IBDJRETEN", {{"IbCuit", Value(cuit(kCuit))}, {"DJMAno", Value(int16_t(2015))},
                             {"DJMMes", Value(int16_t(3))}, {"DJMSec", Value(int16_t(12))},
                             {"DJRETNro", Value(int16_t(1))}, {"DJRETAgente", Value(QStringLiteral("R-001"))},
                             {"DJRETImp", Value(money("100"))}});
        insert("IBDJPERCEP", {{"IbCuit", Value(cuit(kCuit))}, {"DJMAno", Value(int16_t(2015))},
                              {"DJMMes", Value(int16_t(3))}, {"DJMSec", Value(int16_t(12))},
                              {"DJPERNro", Value(int16_t(1))}, {"DJPERAgente", Value(QStringLiteral("P-001"))},
                              {"DJPERTipo", Value(int16_t(1))}, {"DJPERImp", Value(money("50"))}});
        // Agent R-001 is referenced by the retention row and typed again in the quick entry of the
        // second test.
        insert("AGENTES", {{"AGAgente", Value(QStringLiteral("R-001"))}, {"AGGrupo", Value(QStringLiteral("RB"))},
                           {"AGNombre", Value(QStringLiteral("AGENTE RETENEDOR"))}});
        // One due-date row per period: for month m, FecVen is the 20th of month m+1, so 2015/03
        // falls due on 2015-04-20 and 2015/04 on 2015-05-20; month 4 covers the period typed in
        // the second test.
        for (int16_t m : {int16_t(3), int16_t(4)}) {
            insert("FECVENCI", {{"FecCat", Value(int16_t(2))}, {"FecDig", Value(int16_t(6))},
                                {"FecPAno", Value(int16_t(2015))}, {"FecPMes", Value(m)},
                                {"FecVen", Value(*zq::Date::fromYmd(2015, m + 1, 20))}});
        }
    }
    // The forms are unregistered by name before the base teardown, so the next test starts without
    // them.
    void TearDown() override {
        for (const char* name : {"WNUEVARPB", "WRETENCIONES", "WPERCEPCIONES", "TIBDJRETEN", "TIBDJPERCEP", "TIBDJBANCA",
                                 "TIBSALDO", "TIBDESGRA"})
            zq::unregisterForm(QString::fromLatin1(name));
        ImportTest::TearDown();
    }
    QTableView* g(WCARGARETPERBAN* p) { return grid(p, "ctrS9gs"); }
    // Runs `body` on the deductions panel once it is running, then closes it with its cancel button.
    static void onDeductions(std::function<void(WNUEVARPB*)> body, bool* ran) {
        // The poll closure captures its own shared_ptr so it can re-queue itself; the resulting
        // self-reference is broken by clearing *poll once the panel has been handled.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [poll, body, ran] {
            WNUEVARPB* d = zq::FormSlot<WNUEVARPB>::current();
            // The body runs only once the panel is loaded, running and past its start-up; before
            // that, widgets may not be ready.
            if (d && d->isLoaded() && d->isRunning() && !d->isStarting()) {
                auto keep = poll;
                *poll = nullptr;
                *ran = true;
                body(d);
                // Closed without pumping events here: the panel's own wait returns first.
                if (d->isLoaded()) zqtest::Drivers::click(button(d, "Btn_cancel"));
            } else {
                // Not ready yet: the same closure is queued again.
                zqtest::later(*poll, 5);
            }
        };
        // The first try is queued here, and the caller then clicks the button that opens the
        // panel.
        zqtest::later(*poll, 5);
    }
    static void type(QLineEdit* b, const QString& text) { zqtest::Drivers::type(b, text); }
    static QString text(QWidget* f, const char* name) { return box(f, name)->text(); }
};

// Modificar on the selected row opens the 2015/03 sequence 12 declaration; deleting its retention
// shows 0.00 in the grid and leaves DJMReten at 0 once the panel closes.
TEST_F(LoadToDeductions, ModificarOpensTheRowsDeclarationAndTheGridShowsTheNewTotals) {
    bool ran = false;
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        ASSERT_EQ(g(p)->model()->rowCount(), 1);
        // Before any change the row shows the 100 retention from the setup.
        EXPECT_EQ(column(g(p), Col::ColReten), QStringList({"100.00"}));
        selectRow(g(p), 0);
        onDeductions(
            [&](WNUEVARPB* d) {
                // Non-digits are stripped from the CUIT box, so the check does not depend on how
                // it is formatted.
                EXPECT_EQ(text(d, "edtZQVIbcuit").remove(QRegularExpression("\\D")), "20123456786");
                EXPECT_EQ(text(d, "edtZQVIbrazon"), kName);
                EXPECT_EQ(text(d, "edtZQVDjmmes"), "3");
                EXPECT_EQ(text(d, "edtZQVDjmano"), "2015");
                EXPECT_EQ(text(d, "edtZQVDjmsec"), "12");
                ASSERT_EQ(d->grid(WNUEVARPB::Retentions).model->rowCount(), 1);
                // The retention deleted from its page.
                d->tabs()->setCurrentIndex(WNUEVARPB::Retentions);
                auto* view = d->grid(WNUEVARPB::Retentions).view;
                // Clicking the cell in row 0, column 6 selects the only retention before it is
                // deleted.
                zqtest::Drivers::clickCell(view, 0, 6);
                click(button(d, "Btn_borrar1"));
                EXPECT_EQ(d->grid(WNUEVARPB::Retentions).model->rowCount(), 0);
            },
            &ran);
        // This click blocks until the deductions panel closes; onDeductions has already queued the
        // body that drives it.
        click(button(p, "Btn_modificar"));
        EXPECT_TRUE(ran);
        ASSERT_EQ(g(p)->model()->rowCount(), 1);
        EXPECT_EQ(column(g(p), Col::ColReten), QStringList({"0.00"}));
        // The perception is untouched and still shows 50.00.
        EXPECT_EQ(column(g(p), Col::ColPercep), QStringList({"50.00"}));
    });
    // The stored declaration keyed by CUIT, 2015, 3 and 12 has its retention total at 0.
    EXPECT_EQ(field("IBDJMAE", {Value(cuit(kCuit)), Value(int16_t(2015)), Value(int16_t(3)), Value(int16_t(12))}, "DJMReten")
                  .toCurrency(),
              money("0"));
    // No message box may appear anywhere along the way.
    EXPECT_TRUE(messagesSince().isEmpty()) << messagesSince().join(" | ").toStdString();
}

TEST_F(LoadToDeductions, NuevaCargaTypesANewPeriodAndItsRetentionShowsInTheGrid) {
    bool ran = false;
    // Counts how many times the quick-entry form was driven; exactly one is expected.
    int quick = 0;
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        selectRow(g(p), 0);
        onDeductions(
            [&](WNUEVARPB* d) {
                EXPECT_EQ(text(d, "edtZQVIbcuit").remove(QRegularExpression("\\D")), "20123456786");
                EXPECT_EQ(text(d, "edtZQVIbrazon"), kName);
                // Although a row is selected, Nueva carga starts with month, year and sequence at
                // 0.
                EXPECT_EQ(text(d, "edtZQVDjmmes"), "0");
                EXPECT_EQ(text(d, "edtZQVDjmano"), "0");
                EXPECT_EQ(text(d, "edtZQVDjmsec"), "0");
                type(box(d, "edtZQVDjmmes"), "4");
                type(box(d, "edtZQVDjmano"), "2015");
                // The real quick entry: one retention, then "Salir".
                auto poll = std::make_shared<std::function<void()>>();
                *poll = [poll, &quick] {
                    WRETENCIONES* r = zq::FormSlot<WRETENCIONES>::current();
                    if (r && r->isLoaded() && r->isRunning() && !r->isStarting()) {
                        auto keep = poll;
                        *poll = nullptr;
                        ++quick;
                        for (const auto& [name, t] : std::vector<std::pair<const char*, QString>>{
                                 {"edtZQVDjretagente", "R-001"}, {"edtZQVDjretsuc", "1"}, {"edtZQVDjretncons", "77"},
                                 {"edtZQVDjretacons", "2015"}, {"edtZQVDjretfec", "10/04/2015"},
                                 {"edtZQVDjretimp", "30.25"}})
                            type(box(r, name), t);
                        click(button(r, "Btn_enter"));
                        zqtest::Drivers::click(button(r, "Btn_cancel1"));  // "Salir"
                    } else {
                        zqtest::later(*poll, 5);
                    }
                };
                zqtest::later(*poll, 5);
                d->tabs()->setCurrentIndex(WNUEVARPB::Retentions);
                click(button(d, "Btn_agregar1"));
                EXPECT_EQ(d->grid(WNUEVARPB::Retentions).model->rowCount(), 1);
            },
            &ran);
        click(button(p, "Btn_nuevo"));
        EXPECT_TRUE(ran);
        EXPECT_EQ(quick, 1);
        // Two rows: the 2015/03 declaration from the setup and the new 2015/04 one.
        ASSERT_EQ(g(p)->model()->rowCount(), 2) << "the new declaration listed";
        const QStringList months = column(g(p), Col::ColMes), retens = column(g(p), Col::ColReten);
        // The new row is found by its month (allowing leading blanks) rather than by position,
        // since the test does not fix the grid's order.
        const int row = months.indexOf(QRegularExpression("^\\s*4$"));
        ASSERT_GE(row, 0) << months.join(",").toStdString();
        EXPECT_EQ(retens[row], "30.25");
    });
    // The new declaration is stored with sequence 0 and retention total 30.25, the one amount
    // typed.
    EXPECT_EQ(field("IBDJMAE", {Value(cuit(kCuit)), Value(int16_t(2015)), Value(int16_t(4)), Value(int16_t(0))}, "DJMReten")
                  .toCurrency(),
              money("30.25"));
    EXPECT_TRUE(messagesSince().isEmpty()) << messagesSince().join(" | ").toStdString();
}

}  // namespace
