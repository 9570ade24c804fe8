// The deductions panel with the real quick-entry panels of the withholding
// subsystem: what is typed there shows in the panel's grids and in the
// declaration's totals, and deleting from the panel updates them again.

#include "runtime/forms/registry.h"
#include "tests/deductions/fixture.h"
#include "withholdings/register.h"
#include "withholdings/wpercepciones.h"
#include "withholdings/wretenciones.h"

#include <QAbstractItemView>
#include <QComboBox>

using namespace dedtest;

namespace {

// Page indexes of the two grids these tests fill through the real quick-entry forms.
constexpr int kRet = WNUEVARPB::Retentions, kPer = WNUEVARPB::Perceptions;

class EndToEnd : public DeductionsTest {
protected:
    void SetUp() override {
        DeductionsTest::SetUp();
        withholdings::registerForms();
        ui.setNow(QDateTime(QDate(2016, 3, 1), QTime(10, 0)));
        // Category 2, digit 6: the due date of 2015/06 is found.
        db->insert("IBMAE", {{"IbCuit", kCuit}, {"IbSiti", int16_t(2)}});
        db->insert("FECVENCI", {{"FecCat", int16_t(2)}, {"FecDig", int16_t(6)}, {"FecPAno", int16_t(2015)},
                                {"FecPMes", int16_t(6)}, {"FecVen", decltest::ymd(2015, 7, 15)}});
        // R-001 and P-001 are the agent codes typed into the retention and perception entries
        // below.
        db->insert("AGENTES", {{"AGAgente", "R-001"}, {"AGGrupo", "RB"}, {"AGNombre", "AGENTE RETENEDOR"},
                               {"AGFecIni", decltest::ymd(2010, 1, 1)}});
        db->insert("AGENTES", {{"AGAgente", "P-001"}, {"AGGrupo", "PB"}, {"AGNombre", "PERCEPTOR UNO"}});
    }
    void TearDown() override {
        // Unregisters the five names before the base teardown.
        for (const char* name : {"WRETENCIONES", "WPERCEPCIONES", "TIBDJRETEN", "TIBDJPERCEP", "TIBDJBANCA"})
            unregisterForm(QString::fromLatin1(name));
        DeductionsTest::TearDown();
    }
    static void press(WNUEVARPB* p, int page, const char* button) {
        p->tabs()->setCurrentIndex(page);
        click(child<QPushButton>(p, button));
    }
    static void fill(QWidget* f, const std::vector<std::pair<const char*, QString>>& boxes) {
        for (const auto& [name, text] : boxes) type(box(f, name), text);
    }
    // Retention lines of the 2015/06 sequence 0 declaration for the test CUIT.
    int retentions() { return db->count("IBDJRETEN", {kCuit, int16_t(2015), int16_t(6), int16_t(0)}); }
};

// Two retentions typed in one quick-entry session show as two lines. DJMReten becomes 100.50 +
// 20.25 = 120.75 and the total 1000 - 120.75 = 879.25. Deleting the first from the panel leaves
// 20.25 and 979.75.
TEST_F(EndToEnd, RetentionsTypedInTheQuickEntryShowInThePanelAndTheTotals) {
    declaration(2015, 6, 0, "0", "1000");
    int opened = 0;
    withPanel(at(1, 6, 2015, 0, 1), [&](WNUEVARPB* p) {
        // Armed before the press: the entry form runs while the press is still in progress, and
        // the poll drives it from the event loop once it is running.
        whenRunning<WRETENCIONES>([&](WRETENCIONES* r) {
            ++opened;
            fill(r, {{"edtZQVDjretagente", "R-001"}, {"edtZQVDjretsuc", "1"}, {"edtZQVDjretncons", "123"},
                     {"edtZQVDjretacons", "2015"}, {"edtZQVDjretfec", "10/06/2015"}, {"edtZQVDjretimp", "100.50"}});
            // Each Enter saves one retention; the second fill changes only the number, date and
            // amount, and keeps the rest of the first.
            click(child<QPushButton>(r, "Btn_enter"));
            fill(r, {{"edtZQVDjretncons", "124"}, {"edtZQVDjretfec", "11/06/2015"}, {"edtZQVDjretimp", "20.25"}});
            click(child<QPushButton>(r, "Btn_enter"));
            // "Salir" ends the panel's loop, so the entry form is opened once.
            click(child<QPushButton>(r, "Btn_cancel1"));  // "Salir"
        });
        press(p, kRet, "Btn_agregar1");
        EXPECT_EQ(opened, 1) << "Salir ends the loop";
        ASSERT_EQ(p->grid(kRet).model->rowCount(), 2);
        // Column 11 shows each line's amount in the order they were saved.
        EXPECT_EQ(QStringList({cell(p, kRet, 0, 11), cell(p, kRet, 1, 11)}), QStringList({"100.50", "20.25"}));
        EXPECT_EQ(master(2015, 6, 0, "DJMReten").toCurrency(), money("120.75"));
        EXPECT_EQ(master(2015, 6, 0, "DJMTotal").toCurrency(), money("879.25"));

        // Deleting the first from the panel: the grid and the totals follow.
        clickCell(p, kRet, 0, 6);
        // Row 0 is the 100.50 line, so 20.25 remains.
        press(p, kRet, "Btn_borrar1");
        ASSERT_EQ(p->grid(kRet).model->rowCount(), 1);
        EXPECT_EQ(cell(p, kRet, 0, 11), "20.25");
    });
    EXPECT_EQ(retentions(), 1);
    EXPECT_EQ(master(2015, 6, 0, "DJMReten").toCurrency(), money("20.25"));
    EXPECT_EQ(master(2015, 6, 0, "DJMTotal").toCurrency(), money("979.75"));
    EXPECT_TRUE(ui.messages().empty());
}

// One perception of 50 typed in the entry makes DJMPercep 50 and the total 950; deleting it from
// the panel puts them back to 0 and 1000.
TEST_F(EndToEnd, PerceptionTypedInTheQuickEntryShowsInThePanelAndTheTotals) {
    declaration(2015, 6, 0, "0", "1000");
    int opened = 0;
    withPanel(at(1, 6, 2015, 0, 2), [&](WNUEVARPB* p) {
        whenRunning<WPERCEPCIONES>([&](WPERCEPCIONES* r) {
            ++opened;
            type(box(r, "edtZQVDjperagente"), "P-001");
            // The list of types opened with a click, its item clicked, then on with Tab.
            QComboBox* c = child<QComboBox>(r, "cmbZQVDjpertipo");
            const int i = c->findText(QStringLiteral("De Proveedor"));
            ASSERT_GE(i, 0);
            click(c);
            ASSERT_TRUE(c->view()->isVisible()) << "the click opens the list";
            // Clicks the item in the popup's view; the combo's current index must then be that
            // item.
            Drivers::clickCell(c->view(), i, 0);
            EXPECT_EQ(c->currentIndex(), i);
            key(c, Qt::Key_Tab);
            fill(r, {{"edtZQVDjperfecha", "15/06/2015"}, {"edtZQVDjperfact1", "1"}, {"edtZQVDjperfact2", "123"},
                     {"edtZQVDjperimp", "50.00"}});
            click(child<QPushButton>(r, "Btn_enter"));
            // Here the entry's "Salir" button is Btn_cancel, while on the retention entry it is
            // Btn_cancel1.
            click(child<QPushButton>(r, "Btn_cancel"));  // "Salir"
        });
        press(p, kPer, "Btn_agregar2");
        EXPECT_EQ(opened, 1) << "Salir ends the loop";
        ASSERT_EQ(p->grid(kPer).model->rowCount(), 1);
        EXPECT_EQ(master(2015, 6, 0, "DJMPercep").toCurrency(), money("50"));
        EXPECT_EQ(master(2015, 6, 0, "DJMTotal").toCurrency(), money("950"));

        clickCell(p, kPer, 0, 6);
        press(p, kPer, "Btn_borrar2");
        EXPECT_EQ(p->grid(kPer).model->rowCount(), 0);
    });
    EXPECT_EQ(db->count("IBDJPERCEP", {kCuit, int16_t(2015), int16_t(6), int16_t(0)}), 0);
    EXPECT_EQ(master(2015, 6, 0, "DJMPercep").toCurrency(), money("0"));
    EXPECT_EQ(master(2015, 6, 0, "DJMTotal").toCurrency(), money("1000"));
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
