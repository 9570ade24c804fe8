#include "reference/wactualtasa.h"
#include "runtime/db/tablerecordset.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "tests/reference/nomenclature_fixture.h"

#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zqtest;
using namespace nomentest;

namespace {

class RatesPanel : public PanelTest {
protected:
    WACTUALTASA* open() {
        EXPECT_EQ(WACTUALTASA::ZQObjDsp(), 0);
        WACTUALTASA* p = FormSlot<WACTUALTASA>::current();
        EXPECT_TRUE(p && p->isLoaded()) << "the panel is open when the call returns";
        return p;
    }
    // The grid as shown, one line per row, cells joined by "|".
    static QStringList shown(WACTUALTASA* p) {
        QStringList out;
        SubfileModel* m = p->grid().model;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < WACTUALTASA::ColEstado; ++c) cells << m->data(m->index(r, c)).toString();
            out << cells.join('|');
        }
        return out;
    }
    static Date day(int y, int m, int d) { return *Date::fromYmd(y, m, d); }
};

}  // namespace

TEST_F(RatesPanel, ListsTheBracketsInTheirOrder) {
    WACTUALTASA* p = open();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->grid().model->rowCount(), 0) << "an empty table, an empty grid";
    p->unloadForm();

    addBracket({3, day(2021, 1, 1), Date(), "3.5", 125, 2020, "A"});
    addBracket({1, day(2019, 1, 1), day(2019, 12, 31), "2", 45, 2018, "B"});
    addBracket({2, day(2020, 1, 1), day(2020, 12, 31), "10.25", 1200, 2019, "A"});
    p = open();
    ASSERT_TRUE(p);
    EXPECT_EQ(shown(p), (QStringList{"1|01/01/2019|31/12/2019|2.00|45|2018", "2|01/01/2020|31/12/2020|10.25|1200|2019",
                                     "3|01/01/2021||3.50|125|2020"}))
        << "bracket order, a bracket marked B among the others, an empty date as an empty text";
    EXPECT_TRUE(p->grid().view->isColumnHidden(WACTUALTASA::ColEstado));
    EXPECT_EQ(p->grid().model->headerData(WACTUALTASA::ColTasa, Qt::Horizontal).toString(), "Tasa Mensual");
}

TEST_F(RatesPanel, AnUpdateReloadsWhateverTheImportLeftAndThePanelStaysOpen) {
    addBracket({1, day(2019, 1, 1), day(2019, 12, 31), "2", 45, 2018, "A"});
    int imports = 0;
    registerProcedure("PIMPORTAINTERES_MOD", [&] {
        // Each run writes one more bracket, as an import that stops after
        // some records leaves those it wrote.
        ++imports;
        addBracket({int16_t(1 + imports), day(2019 + imports, 1, 1), Date(), "4", 50, 2019, "A"});
    });
    WACTUALTASA* p = open();
    ASSERT_TRUE(p);
    child<QPushButton>(p, "Btn_actualizar")->click();
    EXPECT_TRUE(p->isLoaded()) << "the panel stays open";
    EXPECT_EQ(p->grid().model->rowCount(), 2);
    // A second update, from the menu of the panel.
    QAction* update = menuCommand("A&cciones", "&Actualizar Tabla");
    ASSERT_TRUE(update);
    update->trigger();
    pump();
    EXPECT_EQ(imports, 2);
    EXPECT_EQ(p->grid().model->rowCount(), 3);
    EXPECT_TRUE(p->isLoaded());
    EXPECT_TRUE(ui.log().empty()) << "the panel shows no message of its own";
}

TEST_F(RatesPanel, OpensOnceAndClosesOnEscOrCancel) {
    for (bool esc : {false, true}) {
        WACTUALTASA* p = open();
        ASSERT_TRUE(p);
        int16_t count = app().objCount;
        EXPECT_EQ(WACTUALTASA::ZQObjDsp(), 0);
        EXPECT_EQ(FormSlot<WACTUALTASA>::current(), p);
        EXPECT_EQ(app().objCount, count);
        if (esc) QTest::keyClick(p->grid().view, Qt::Key_Escape);
        else child<QPushButton>(p, "Btn_cancel1")->click();
        EXPECT_FALSE(p->isLoaded());
    }
}
