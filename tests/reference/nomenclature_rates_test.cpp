/*
 * Tests for the WACTUALTASA panel over a table of rate brackets seeded through the fixture's
 * addBracket. Each test opens the panel with open(), which expects ZQObjDsp to return 0 and the
 * slot's current form to be loaded. It then reads the grid back through shown() as one text per
 * row. Updates are scripted ahead on the fixture's ui: the file each chooser answers with and the
 * message expected after it. allAnswered checks them once the button or menu action returns.
 */
#include "reference/wactualtasa.h"
#include "runtime/db/tablerecordset.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "tests/reference/nomenclature_fixture.h"
#include "tests/support/drivers.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zqtest;
using namespace nomentest;

namespace {

class RatesPanel : public PanelTest {
protected:
    // Returns the slot's current form even when a check failed, so it may be null; every caller
    // asserts on it before use.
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
            // Stops before ColEstado, so the hidden state column never reaches the text; a bracket
            // with no end date gives an empty cell, as in "3|01/01/2021||3.50|125|2020".
            for (int c = 0; c < WACTUALTASA::ColEstado; ++c) cells << m->data(m->index(r, c)).toString();
            out << cells.join('|');
        }
        return out;
    }
    // Dereferences the optional from fromYmd, so only valid dates may be passed.
    static Date day(int y, int m, int d) { return *Date::fromYmd(y, m, d); }
};

}  // namespace

TEST_F(RatesPanel, ListsTheBracketsInTheirOrder) {
    WACTUALTASA* p = open();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->grid().model->rowCount(), 0) << "an empty table, an empty grid";
    // Closed before the brackets are added so that the next open loads them.
    p->unloadForm();

    // Added as 3, 1, 2 and expected back as 1, 2, 3; rates given as "2" and "3.5" are shown with
    // two decimals.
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

TEST_F(RatesPanel, AfterAnUpdateTheGridShowsWhatTheTableHolds) {
    addBracket({1, day(2019, 1, 1), day(2019, 12, 31), "2", 45, 2018, "A"});
    const QString good = writeFile("TASAS.TXT", {
        "2,20200101,20201231,2.50,46,2019,\"A\",10,0,\"\"",
        "3,20210101,0,3.00,47,2020,\"B\",10,0,\"\"",
    });
    // The third record's bracket 0 is not in the table: the import stops
    // there, keeping the two before it.
    const QString faulty = writeFile("TASAS2.TXT", {
        "4,20220101,20221231,4.00,48,2021,\"A\",10,0,\"\"",
        "1,20190101,20191231,2.25,45,2018,\"A\",10,0,\"\"",
        "0,20230101,20231231,5.00,49,2022,\"A\",10,0,\"\"",
        "5,20240101,20241231,6.00,50,2023,\"A\",10,0,\"\"",
    });
    struct Step {
        const char* what;
        std::optional<QString> file;
        const char* message;
        QStringList grid;
    };
    // The steps share one open panel, so each grid builds on the last: the faulty file rewrites
    // bracket 1's rate to 2.25 and adds bracket 4, while brackets 2 and 3 keep what the good file
    // gave them.
    const Step steps[] = {
        {"cancelled", std::nullopt, "Cancela", {"1|01/01/2019|31/12/2019|2.00|45|2018"}},
        {"imported", good, "Actualizado!",
         {"1|01/01/2019|31/12/2019|2.00|45|2018", "2|01/01/2020|31/12/2020|2.50|46|2019", "3|01/01/2021||3.00|47|2020"}},
        {"stopped on a faulty record", faulty, "Error en Archivo No Actualiza!",
         {"1|01/01/2019|31/12/2019|2.25|45|2018", "2|01/01/2020|31/12/2020|2.50|46|2019", "3|01/01/2021||3.00|47|2020",
          "4|01/01/2022|31/12/2022|4.00|48|2021"}},
    };
    WACTUALTASA* p = open();
    ASSERT_TRUE(p);
    bool first = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Starts true so the check below fails if the chooser never appears and the callback never
        // runs.
        bool closedMeanwhile = true;
        // While the file chooser is up, the callback tries to close the panel; unloadForm must
        // refuse and return false.
        ui.expectFile(s.file).whenShown([&] { closedMeanwhile = p->unloadForm(); }).expectMessage(s.message);
        if (first) child<QPushButton>(p, "Btn_actualizar")->click();
        else {
            // Later updates from the panel's action under "A&cciones".
            QAction* update = menuCommand("A&cciones", "&Actualizar Tabla");
            ASSERT_TRUE(update);
            update->trigger();
            // Runs the events queued by the action so the import has finished before the checks.
            pump();
        }
        first = false;
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_FALSE(closedMeanwhile) << "no close while the import runs";
        EXPECT_TRUE(p->isLoaded()) << "the panel stays open";
        EXPECT_EQ(shown(p), s.grid);
    }
    // One chooser per step, the cancelled one included, all under the same title.
    EXPECT_EQ(chooserTitles(), QStringList(3, "ACTUALIZACION DE TABLAS DE INTERESES"));
}

TEST_F(RatesPanel, OpensOnceAndClosesOnEscOrCancel) {
    for (bool esc : {false, true}) {
        QPointer<WACTUALTASA> p = open();  // deleted once the events after its close have run
        ASSERT_TRUE(p);
        // A second ZQObjDsp while the panel is open must return the same form and leave objCount
        // as it was.
        int16_t count = app().objCount;
        EXPECT_EQ(WACTUALTASA::ZQObjDsp(), 0);
        EXPECT_EQ(FormSlot<WACTUALTASA>::current(), p);
        EXPECT_EQ(app().objCount, count);
        if (esc) Drivers::key(p->grid().view, Qt::Key_Escape);
        else child<QPushButton>(p, "Btn_cancel1")->click();
        // Checks the pointer first, since the panel may already be deleted.
        EXPECT_FALSE(p && p->isLoaded());
    }
}
