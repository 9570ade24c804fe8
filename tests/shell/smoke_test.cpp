// The program as a newcomer meets it: started on a demo folder made from
// the sample files through the program's own imports, every built panel
// opened from the main menu form shows rows, and once everything is closed
// the program ends by itself.

#include "declarations/register/registerpanel.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/registry.h"
#include "runtime/forms/workpanel.h"
#include "shell/disp.h"
#include "shell/registerall.h"
#include "shell/unorvek.h"
#include "taxpayers/checks/cuitchecks.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"
#include "tools/demo/demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTest>

using namespace zq;
using namespace zqtest;

namespace {

struct Panel {
    const char* command;  // the main menu form's command
    const char* form;     // the form it opens
    // What a person does before rows show (the agents list starts empty
    // until something is searched).
    std::function<void(WorkPanel*)> prepare;
};

void searchAgentsByName(WorkPanel* p) {
    auto* byName = p->findChildren<QRadioButton*>().value(1);
    ASSERT_TRUE(byName);
    QTest::mouseClick(byName, Qt::LeftButton);
    auto* box = p->findChild<QLineEdit*>("edtZQVAgnombre");
    ASSERT_TRUE(box);
    box->setFocus();
    QTest::keyClicks(box, "A");
    QTest::keyClick(box, Qt::Key_Return);
}

const Panel kPanels[] = {
    {"Localidad", "WLOCALIDAD", {}},
    {"Vencim", "WVENCIMIENTOS", {}},
    {"Tablaagentes", "WTABLAAGENTE", searchAgentsByName},
    {"Id_nomenclador_de_actvidades", "WACTIVIDADES", {}},
    {"Datos", "WCONTRIB", {}},
};

// The declaration register: the first taxpayer with declarations chosen.
void chooseDeclarant(WorkPanel* p) {
    auto* reg = qobject_cast<WFRM01*>(p);
    ASSERT_TRUE(reg);
    auto rs = app().db.openTable("IBDJMAE", OpenMode::ReadOnly);
    rs.setIndex("IIBDJMAE");
    rs.moveFirst();
    ASSERT_FALSE(rs.eof()) << "the demo has declarations";
    reg->chooseTaxpayer(rs.currency("IbCuit"));
}

// Panels that return as soon as they have started.
const Panel kNonWaiting[] = {
    {"Id_tasas", "WACTUALTASA", {}},
    {"Determina", "WFRM01", chooseDeclarant},
};

}  // namespace

TEST(Smoke, DemoFolderEveryPanelShowsRowsAndTheProgramEndsByItself) {
    ScriptedUi ui;
    Watchdog watchdog(120);
    TempFolder dir;
    QString ini = dir.file(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".INI");
    QString error;
    ASSERT_TRUE(demo::build({dir.file("Datos"), ini, NORVEK_PICTURES_DIR, QString(NORVEK_SOURCE_DIR) + "/assets/samples"}, &error))
        << error.toStdString();
    shell::registerAllForms();

    ASSERT_EQ(ZQ_DISP_MOD::Main(dir.path()), 0);
    UNORVEK* menu = FormSlot<UNORVEK>::current();
    ASSERT_TRUE(menu && menu->isRunning());
    EXPECT_FALSE(zq_stdfu_mod::FindPicture(".\\Norvek407.jpg").isEmpty()) << "the demo points at the program's pictures";
    {
        // The demo's taxpayers: natural and legal persons with valid CUITs.
        auto rs = app().db.openTable("IBMAE", OpenMode::ReadOnly);
        int natural = 0, legal = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            EXPECT_EQ(taxpayers::checkCuit(rs.currency("IbCuit")), taxpayers::CuitVerdict::Valid) << rs.text("IbRazon").toStdString();
            (rs.integer("IbPers") == 1 ? natural : legal)++;
        }
        EXPECT_EQ(natural + legal, 20);
        EXPECT_GT(natural, 0);
        EXPECT_GT(legal, 0);
    }

    for (const auto& p : kPanels) {
        ASSERT_TRUE(isFormRegistered(p.form)) << p.form;
        int rows = -1;
        QString opened;
        later([&] {
            auto* panel = qobject_cast<WorkPanel*>(app().mainForm->activeForm());
            ASSERT_TRUE(panel);
            opened = panel->formName();
            if (p.prepare) p.prepare(panel);
            rows = panel->gridCount() ? panel->grid(0).model->rowCount() : 0;
            QTest::keyClick(panel, Qt::Key_Escape);
        });
        menu->ZQDspMnu(p.command);
        EXPECT_EQ(opened, p.form);
        EXPECT_GT(rows, 0) << p.form << " shows no rows";
        EXPECT_EQ(app().objCount, 1) << p.form << " closed again";
    }
    for (const auto& p : kNonWaiting) {
        ASSERT_TRUE(isFormRegistered(p.form)) << p.form;
        menu->ZQDspMnu(p.command);
        auto* panel = qobject_cast<WorkPanel*>(app().mainForm->activeForm());
        ASSERT_TRUE(panel) << p.form;
        EXPECT_EQ(panel->formName(), p.form);
        if (p.prepare) p.prepare(panel);
        EXPECT_GT(panel->gridCount() ? panel->grid(0).model->rowCount() : 0, 0) << p.form << " shows no rows";
        EXPECT_EQ(app().objCount, 2) << p.form << " stays open beside the menu form";
        panel->unloadForm();
        EXPECT_EQ(app().objCount, 1);
    }
    app().mainForm->mdi()->setActiveSubWindow(menu->subWindow());
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(ui.programEnded()) << "with the last form closed the program ends";
    EXPECT_EQ(app().objCount, 0);
    delete app().mainForm.data();
}
