/*
 * Tests for the WACTUALNOMEN panel, whose three check boxes choose which of the tables ACTRUBRO,
 * ACTSRUBRO and ACTIVIDADES are imported when Btn_actual is pressed. Each test opens the panel
 * with open() and ticks boxes through tick(). It queues on the fixture's ui the file every chooser
 * answers with and the message expected after it. It then checks the chooser titles in order, the
 * row counts of the three tables and whether the panel is still loaded.
 */
#include "reference/wactualnomen.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "tests/reference/nomenclature_fixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zqtest;
using namespace nomentest;

namespace {

// The chooser titles, matched against the ui log to tell which import offered each file choice.
const QString kRubros = QStringLiteral("ACTUALIZACION DE TABLA DE RUBROS");
const QString kSubRubros = QStringLiteral("ACTUALIZACION DE TABLA DE SUBRUBROS");
const QString kActivities = QStringLiteral("ACTUALIZACION DE TABLA DE NOMENCLADOR");

class NomenclatureUpdate : public PanelTest {
protected:
    WACTUALNOMEN* open() {
        EXPECT_EQ(WACTUALNOMEN::ZQObjDsp(), 0);
        WACTUALNOMEN* u = FormSlot<WACTUALNOMEN>::current();
        EXPECT_TRUE(u && u->isLoaded()) << "the panel is open when the call returns";
        return u;
    }
    // Clicks one box per letter: r and s name two boxes and any other letter the third; a letter
    // given twice ticks and then clears the same box.
    static void tick(WACTUALNOMEN* u, const char* boxes) {
        for (const char* k = boxes; *k; ++k)
            child<QCheckBox>(u, *k == 'r' ? "chkZQVXactrub" : *k == 's' ? "chkZQVXactsub" : "chkZQVXactnom")->click();
    }
    // Counts the rows of a table opened read only, after the panel has written it.
    long rows(const char* table) { return db.db().openTable(table, OpenMode::ReadOnly).recordCount(); }
    // Two lines, so a successful rubros import leaves two rows; the other files hold one line
    // each.
    QString rubrosFile() { return writeFile("RUBROS.TXT", {"A;AGRICULTURA;Ver Ley 4821", "G;COMERCIO;"}); }
    QString subRubrosFile() { return writeFile("SUBRUBROS.TXT", {"A;1;CULTIVOS"}); }
    QString activitiesFile() {
        return writeFile("NOMEN.TXT", {"11111;CULTIVO DE CEREALES;1.00;0;0;0;0;;0.5;0.75;1.25;1.5;A;A;1;1.75"});
    }
};

}  // namespace

TEST_F(NomenclatureUpdate, RunsTheTickedImportsInTheirOrderThenCloses) {
    struct Case {
        const char* ticked;      // the boxes clicked, in click order: r rubros, s sub-rubros, n activities
        const char* cancelled;   // the imports whose file choice is cancelled
        QStringList choosers;    // the file choices offered, in order
        long rubros, subRubros, activities;  // rows afterwards
    };
    // The choosers come in the order rubros, sub-rubros, activities whatever the click order, as
    // "nsr" and "snr" show.
    const Case cases[] = {
        {"nsr", "", {kRubros, kSubRubros, kActivities}, 2, 1, 1},
        {"snr", "r", {kRubros, kSubRubros, kActivities}, 0, 1, 1},  // a cancel does not stop the later ones
        {"nr", "", {kRubros, kActivities}, 2, 0, 1},
        {"s", "", {kSubRubros}, 0, 1, 0},
        {"rr", "", {}, 0, 0, 0},  // ticked and cleared again
        {"", "", {}, 0, 0, 0},    // nothing ticked: closes silently
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticked);
        // Emptied before each case so the row counts below come from this case alone.
        for (const char* t : {"ACTRUBRO", "ACTSRUBRO", "ACTIVIDADES"}) db.db().deleteAll(QString::fromLatin1(t));
        // Marks where this case's entries start in the ui log, so chooserTitles reads only them.
        const size_t shownBefore = ui.log().size();
        // The answers are queued before the click, one pair per expected chooser; a cancelled
        // choice answers with no file and expects "Cancela".
        for (const QString& title : c.choosers) {
            const char* key = title == kRubros ? "r" : title == kSubRubros ? "s" : "n";
            if (QString::fromLatin1(c.cancelled).contains(QString::fromLatin1(key))) {
                ui.expectFile(std::nullopt).expectMessage("Cancela");
            } else {
                ui.expectFile(key[0] == 'r' ? rubrosFile() : key[0] == 's' ? subRubrosFile() : activitiesFile());
                ui.expectMessage("Actualizado!");
            }
        }
        WACTUALNOMEN* u = open();
        ASSERT_TRUE(u);
        tick(u, c.ticked);
        child<QPushButton>(u, "Btn_actual")->click();
        EXPECT_EQ(chooserTitles(shownBefore), c.choosers);
        EXPECT_TRUE(ui.allAnswered());
        // Holds for every case, including those where nothing is imported.
        EXPECT_FALSE(u->isLoaded()) << "the panel closes after the update";
        EXPECT_EQ(rows("ACTRUBRO"), c.rubros);
        EXPECT_EQ(rows("ACTSRUBRO"), c.subRubros);
        EXPECT_EQ(rows("ACTIVIDADES"), c.activities);
    }
}

TEST_F(NomenclatureUpdate, DefaultMenuWithItsActionAndASecondOpenChangesNothing) {
    WACTUALNOMEN* u = open();
    ASSERT_TRUE(u);
    int16_t count = app().objCount;
    child<QCheckBox>(u, "chkZQVXactsub")->click();
    // A second ZQObjDsp returns the open panel without a new object, and the panel keeps its
    // ticks.
    EXPECT_EQ(WACTUALNOMEN::ZQObjDsp(), 0);
    EXPECT_EQ(FormSlot<WACTUALNOMEN>::current(), u);
    EXPECT_EQ(app().objCount, count);
    EXPECT_TRUE(child<QCheckBox>(u, "chkZQVXactsub")->isChecked()) << "the open panel keeps its ticks";
    EXPECT_FALSE(child<QCheckBox>(u, "chkZQVXactrub")->isChecked());

    // The default menu, the panel's action under "A&cciones"; the panel
    // cannot be closed while the import runs.
    EXPECT_TRUE(menuCommand("&Archivo", "C&errar"));
    QAction* update = menuCommand("A&cciones", "Actualizar");
    ASSERT_TRUE(update);
    bool closedMeanwhile = true;
    // Guarded so the check after the update does not touch a panel deleted by its close.
    QPointer<WACTUALNOMEN> closed = u;  // deleted once the events after the close have run
    // While the chooser is up, the callback tries to close the panel, which must refuse; only the
    // ticked sub-rubros import runs, writing one row, and the panel closes once it has finished.
    ui.expectFile(subRubrosFile()).whenShown([&] { closedMeanwhile = u->unloadForm(); }).expectMessage("Actualizado!");
    update->trigger();
    pump();
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_EQ(chooserTitles(), QStringList{kSubRubros});
    EXPECT_EQ(rows("ACTSRUBRO"), 1);
    EXPECT_FALSE(closed && closed->isLoaded()) << "the panel closed after the update";
}

TEST_F(NomenclatureUpdate, CancelAndEscCloseWithoutImporting) {
    for (bool esc : {false, true}) {
        QPointer<WACTUALNOMEN> u = open();  // deleted once the events after its close have run
        ASSERT_TRUE(u);
        auto* box = child<QCheckBox>(u, "chkZQVXactrub");
        Drivers::click(box);
        EXPECT_TRUE(box->isChecked());
        if (esc) Drivers::key(box, Qt::Key_Escape);
        else child<QPushButton>(u, "Btn_cancel")->click();
        EXPECT_FALSE(u && u->isLoaded());
    }
    // Across both closes, with a box ticked, the ui saw no chooser and no message.
    EXPECT_TRUE(ui.log().empty()) << "no file offered, no message";
}

TEST_F(NomenclatureUpdate, EnterInACheckBoxMovesOnWithoutImporting) {
    WACTUALNOMEN* u = open();
    ASSERT_TRUE(u);
    auto* first = child<QCheckBox>(u, "chkZQVXactrub");
    first->setFocus();
    // Enter moves the focus to the next box, neither toggling this one nor running the update.
    Drivers::key(first, Qt::Key_Return);
    pump();
    EXPECT_EQ(QApplication::focusWidget(), child<QCheckBox>(u, "chkZQVXactsub")) << "moved on, as Tab does";
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(u->isLoaded()) << "Enter is not \"Actualizar\"";
    u->unloadForm();
}
