#include "reference/wactualnomen.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "tests/reference/nomenclature_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zqtest;
using namespace nomentest;

namespace {

class NomenclatureUpdate : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        for (const char* name : {"PIMPORTARUBRO_MOD", "PIMPORTASUBRUBRO_MOD", "PIMPORTANOMEN_MOD"})
            registerProcedure(name, [this, name] { ran << name; });
    }
    WACTUALNOMEN* open() {
        EXPECT_EQ(WACTUALNOMEN::ZQObjDsp(), 0);
        WACTUALNOMEN* u = FormSlot<WACTUALNOMEN>::current();
        EXPECT_TRUE(u && u->isLoaded()) << "the panel is open when the call returns";
        return u;
    }
    QStringList ran;
};

}  // namespace

TEST_F(NomenclatureUpdate, RunsTheTickedImportsInTheirOrderThenCloses) {
    struct Case {
        const char* ticked;  // the boxes clicked, in click order: r rubros, s sub-rubros, n activities
        QStringList imports;
    };
    const Case cases[] = {
        {"nsr", {"PIMPORTARUBRO_MOD", "PIMPORTASUBRUBRO_MOD", "PIMPORTANOMEN_MOD"}},
        {"nr", {"PIMPORTARUBRO_MOD", "PIMPORTANOMEN_MOD"}},
        {"s", {"PIMPORTASUBRUBRO_MOD"}},
        {"rr", {}},  // ticked and cleared again
        {"", {}},    // nothing ticked: closes silently
    };
    for (const auto& c : cases) {
        ran.clear();
        WACTUALNOMEN* u = open();
        ASSERT_TRUE(u);
        for (const char* k = c.ticked; *k; ++k)
            child<QCheckBox>(u, *k == 'r' ? "chkZQVXactrub" : *k == 's' ? "chkZQVXactsub" : "chkZQVXactnom")->click();
        child<QPushButton>(u, "Btn_actual")->click();
        EXPECT_EQ(ran, c.imports) << c.ticked;
        EXPECT_FALSE(u->isLoaded()) << c.ticked << ": the panel closes after the update";
        EXPECT_TRUE(ui.log().empty()) << "the panel shows no message of its own";
    }
}

TEST_F(NomenclatureUpdate, DefaultMenuWithItsActionAndASecondOpenChangesNothing) {
    WACTUALNOMEN* u = open();
    ASSERT_TRUE(u);
    int16_t count = app().objCount;
    child<QCheckBox>(u, "chkZQVXactsub")->click();
    EXPECT_EQ(WACTUALNOMEN::ZQObjDsp(), 0);
    EXPECT_EQ(FormSlot<WACTUALNOMEN>::current(), u);
    EXPECT_EQ(app().objCount, count);
    EXPECT_TRUE(child<QCheckBox>(u, "chkZQVXactsub")->isChecked()) << "the open panel keeps its ticks";
    EXPECT_FALSE(child<QCheckBox>(u, "chkZQVXactrub")->isChecked());

    // The default menu, the panel's action under "A&cciones".
    EXPECT_TRUE(menuCommand("&Archivo", "C&errar"));
    QAction* update = menuCommand("A&cciones", "Actualizar");
    ASSERT_TRUE(update);
    update->trigger();
    pump();
    EXPECT_EQ(ran, QStringList{"PIMPORTASUBRUBRO_MOD"});
    EXPECT_FALSE(u->isLoaded());
}

TEST_F(NomenclatureUpdate, CancelAndEscCloseWithoutImporting) {
    for (bool esc : {false, true}) {
        WACTUALNOMEN* u = open();
        ASSERT_TRUE(u);
        child<QCheckBox>(u, "chkZQVXactrub")->click();
        if (esc) QTest::keyClick(child<QCheckBox>(u, "chkZQVXactrub"), Qt::Key_Escape);
        else child<QPushButton>(u, "Btn_cancel")->click();
        EXPECT_FALSE(u->isLoaded());
    }
    EXPECT_TRUE(ran.isEmpty());
}
