// The deductions panel reached from a settlement panel's deduction boxes, as
// the program reaches it: the rows added there show in the settlement.

#include "declarations/settlement/register.h"
#include "declarations/settlement/wfrm02.h"
#include "deductions/register.h"
#include "deductions/tibdesgra.h"
#include "deductions/tibsaldo.h"
#include "runtime/forms/registry.h"
#include "tests/deductions/fixture.h"

using namespace dedtest;


namespace {

// The fixture seeds one taxpayer with a single activity, a due date for March 2014, and a March
// 2014 sequence 0 declaration with base 1500 and determined tax 200. The settlement form therefore
// opens on an existing period whose determined tax gives the relief its base.
class FromSettlement : public DeductionsTest {
protected:
    void SetUp() override {
        DeductionsTest::SetUp();
        // The clock is pinned to 10 April 2014, five days before the due date inserted below, so
        // results do not depend on the day the tests run.
        ui.setNow(QDateTime(QDate(2014, 4, 10), QTime(10, 0)));
        // Both sets of forms are registered because the settlement panel opens the deductions
        // panels by name; TearDown removes the same four names.
        declarations::settlement::registerForms();
        deductions::registerForms();
        db->insert("ACTIVIDADES", {{"ActCod", int32_t(111111)}, {"ActDes", QStringLiteral("Comercio")}});
        db->insert("IBMAE", {{"IbCuit", kCuit}, {"IbRazon", QStringLiteral("Lopez y Cia")}, {"IbEmp", int16_t(12)},
                             {"IbSiti", int16_t(1)}});
        db->insert("IBACTIV", {{"IbCuit", kCuit}, {"IbActivNro", int16_t(1)}, {"ActCod", int32_t(111111)},
                               {"IbActivFecIni", decltest::ymd(2010, 1, 1)}});
        db->insert("FECVENCI", {{"FecCat", int16_t(1)}, {"FecDig", int16_t(6)}, {"FecPAno", int16_t(2014)},
                                {"FecPMes", int16_t(3)}, {"FecVen", decltest::ymd(2014, 4, 15)}});
        db->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)}, {"DJMSec", int16_t(0)},
                               {"DJMBImp", money("1500")}, {"DJMIDet", money("200")}, {"DJMTotal", money("200")}});
        db->insert("IBDJACT", {{"IbCuit", kCuit}, {"DJMAno", int16_t(2014)}, {"DJMMes", int16_t(3)}, {"DJMSec", int16_t(0)},
                               {"IbActivNro", int16_t(1)}, {"DJANro", int16_t(1)}, {"DJAImp", money("1500")},
                               {"DJAImpDet", money("200")}, {"DJAAlic", money("3")}});
    }
    void TearDown() override {
        // The forms are unregistered before the base teardown so a later test never finds forms
        // left over from this one.
        for (const char* n : {"WNUEVARPB", "WFRM02", "WFRM022", "WFRM02REC"}) unregisterForm(QString::fromLatin1(n));
        DeductionsTest::TearDown();
    }
    // The body runs after Btncontinua has been clicked. The form is then unloaded if the body left
    // it open. The arguments open March 2014, sequence 0 for the seeded taxpayer.
    void settle(const std::function<void(WFRM02*)>& body) {
        // The handler is installed before openForm so it is already waiting when the settlement
        // form shows.
        whenRunning<WFRM02>([&](WFRM02* f) {
            click(f->findChild<QPushButton*>("Btncontinua"));
            body(f);
            if (f->isLoaded()) f->unloadForm();
        });
        std::vector<Value> args{kCuit, QStringLiteral("Lopez y Cia"), int16_t(2014), int16_t(3), int16_t(0), QStringLiteral("N")};
        openForm(QStringLiteral("WFRM02"), args);
        pump();
    }
};

}  // namespace

// A 10 % relief on the determined tax of 200 gives 20. A typed prior balance gives 15. Both must
// reach the settlement boxes and the master row.
TEST_F(FromSettlement, ReliefAndPriorBalanceAddedThroughTheirBoxes) {
    settle([&](WFRM02* f) {
        // "Desgravaciones" opens page 5: a relief of 10 % of the determined tax.
        whenRunning<WNUEVARPB>([&](WNUEVARPB* p) {
            // Clicking the relief box opens the panel on its relief page for the settlement's
            // month, March.
            EXPECT_EQ(p->currentPage(), WNUEVARPB::Relief);
            EXPECT_EQ(p->month(), 3);
            // This nested handler waits for the entry form that Btn_agregar5 opens below.
            whenRunning<TIBDESGRA>([&](TIBDESGRA* t) {
                type(box(t, "edtZQA192"), "10");
                type(box(t, "edtZQA194"), "ley 1");
                click(child<QPushButton>(t, "Btn_enter"));
            });
            click(child<QPushButton>(p, "Btn_agregar5"));
            EXPECT_EQ(p->grid(WNUEVARPB::Relief).model->rowCount(), 1);
            // Cancel closes the panel, and the settlement box then shows the new relief total.
            click(child<QPushButton>(p, "Btn_cancel"));
        });
        // The click comes after the handler above, which must already be waiting when the panel
        // opens.
        click(box(f, "edtZQVTxtdesgravaciones"));
        // This is 10 % of 200, shown with two decimals.
        EXPECT_EQ(box(f, "edtZQA34")->text(), "20.00");

        // "Saldo Anterior" opens page 4: a prior balance typed over the prefill.
        whenRunning<WNUEVARPB>([&](WNUEVARPB* p) {
            EXPECT_EQ(p->currentPage(), WNUEVARPB::Balance);
            whenRunning<TIBSALDO>([&](TIBSALDO* t) {
                // The typed 15 replaces whatever amount the balance form proposed.
                type(box(t, "edtZQA159"), "15");
                click(child<QPushButton>(t, "Btn_enter"));
            });
            click(child<QPushButton>(p, "Btn_agregar4"));
            EXPECT_EQ(p->grid(WNUEVARPB::Balance).model->rowCount(), 1);
            click(child<QPushButton>(p, "Btn_cancel"));
        });
        click(box(f, "edtZQVTxtsdoanterior"));
        EXPECT_EQ(box(f, "edtZQA38")->text(), "15.00");
    });
    // These values are read after the settlement form has closed, so they are what was actually
    // stored for the period.
    EXPECT_EQ(master(2014, 3, 0, "DJMDesg").toCurrency(), money("20"));
    EXPECT_EQ(master(2014, 3, 0, "DJMSAnt").toCurrency(), money("15"));
}
