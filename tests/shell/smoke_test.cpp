// The program as a newcomer meets it: started in a demo folder made from
// the sample files through the program's own imports, every built panel
// opened from the main menu form shows rows, the legal documents open, the
// import dialog opens where the sample files are, and once everything is
// closed the program ends by itself.

#include "declarations/register/registerpanel.h"
#include "payments/wcargapagoactacredfis.h"
#include "reference/duedates.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/registry.h"
#include "runtime/forms/workpanel.h"
#include "shell/disp.h"
#include "shell/infopanels.h"
#include "shell/links.h"
#include "shell/registerall.h"
#include "shell/unorvek.h"
#include "taxpayers/checks/cuitchecks.h"
#include "tests/shell/allregistered.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"
#include "tools/demo/demo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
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
    Drivers::click(byName);
    auto* box = p->findChild<QLineEdit*>("edtZQVAgnombre");
    ASSERT_TRUE(box);
    Drivers::replaceText(box, "A");
    Drivers::key(box, Qt::Key_Return);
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

// The payments load panel: the first taxpayer with declarations chosen.
void choosePayer(WorkPanel* p) {
    auto* panel = qobject_cast<WCARGAPAGOACTACREDFIS*>(p);
    ASSERT_TRUE(panel);
    auto rs = app().db.openTable("IBDJMAE", OpenMode::ReadOnly);
    rs.setIndex("IIBDJMAE");
    rs.moveFirst();
    ASSERT_FALSE(rs.eof());
    panel->chooseTaxpayer(rs.currency("IbCuit"));
}

const Panel kDeclarationPanels[] = {
    {"Id_pagocta", "WCARGAPAGOACTACREDFIS", choosePayer},
};

// Esc, as a person presses it again when a panel still busy with its
// start or its load does not close at the first press.
void escapeUntilClosed(QPointer<WorkPanel> panel) {
    if (!panel || !panel->isVisible()) return;
    // The key goes where the focus is: in the panel, not in the menu form
    // (whose Esc would end the program).
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !panel->isAncestorOf(focus)) {
        QWidget* active = QApplication::activeWindow();
        ADD_FAILURE() << panel->formName().toStdString() << " does not have the focus for its Esc (active window: "
                      << (active ? active->metaObject()->className() : "none") << ", focus: "
                      << (focus ? focus->metaObject()->className() + (" " + focus->objectName().toStdString()) : "none")
                      << ")";
        panel->unloadForm();
        return;
    }
    Drivers::key(panel, Qt::Key_Escape);
    if (panel && panel->isVisible()) later([panel] { escapeUntilClosed(panel); }, 50);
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
    // A home folder of its own: the import dialogs open in its "Norvek" folder.
    struct Restore {
        QByteArray home = qgetenv("HOME");
        QString cwd = QDir::currentPath();
        ~Restore() {
            qputenv("HOME", home);
            QDir::setCurrent(cwd);
        }
    } restore;
    qputenv("HOME", QFile::encodeName(dir.file("home")));
    const QString importFolder = demo::defaultImportFolder();
    QString ini = dir.file(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".INI");
    QString error;
    const QString samples = QString(NORVEK_SOURCE_DIR) + "/assets/samples";
    ASSERT_TRUE(demo::build({dir.file("Datos"), ini, NORVEK_PICTURES_DIR, samples, dir.file("Datos"), importFolder}, &error))
        << error.toStdString();
    EXPECT_EQ(importFolder, dir.file("home/Norvek"));
    for (const QString& name : QDir(samples).entryList(QDir::Files)) {
        QFile original(QDir(samples).filePath(name)), copy(QDir(importFolder).filePath(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(copy.readAll(), original.readAll()) << name.toStdString();
    }
    // The program runs in its data folder, where documents named by their bare names are found.
    QDir::setCurrent(dir.file("Datos"));
    shelltest::AllRegistered registered;

    ASSERT_EQ(ZQ_DISP_MOD::Main(dir.path()), 0);
    UNORVEK* menu = FormSlot<UNORVEK>::current();
    ASSERT_TRUE(menu && menu->isRunning());
    // A person types once the window system has made the shown main window
    // the active one. The offscreen platform does that by an event queued
    // when the window shows: the start's upgrade lets the event loop run only
    // now and then, so it may still be waiting when the first panel opens,
    // and that panel's first events run before it; no widget has the focus
    // then and the panel's Esc goes nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app().mainForm.data()));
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
    {
        // Every demo declaration's period (December 2016 of HERRERA JOSE LUIS
        // among them, where the README sends a newcomer) has a due date for
        // its taxpayer's category and CUIT digit, as the settlement panel
        // looks it up (it says "No existe Fecha de Vencimiento" otherwise).
        struct Period {
            Currency cuit;
            int16_t year, month;
        };
        std::vector<Period> periods;
        auto rs = app().db.openTable("IBDJMAE", OpenMode::ReadOnly);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            periods.push_back({rs.currency("IbCuit"), rs.integer("DJMAno"), rs.integer("DJMMes")});
        rs.close();
        EXPECT_GE(periods.size(), 12u) << "the demo's declarations";
        for (Period p : periods) {
            SCOPED_TRACE(QStringLiteral("%1 %2/%3").arg(p.cuit.toString()).arg(p.month).arg(p.year).toStdString());
            int16_t category = 0;
            PPRC09_MOD::Execute(p.cuit, category);
            Date due;
            PPRC08_MOD::Execute(p.cuit, category, p.year, p.month, due);
            EXPECT_FALSE(due.isEmpty());
        }
    }

    std::vector<Panel> waiting(std::begin(kPanels), std::end(kPanels));
    waiting.insert(waiting.end(), std::begin(kDeclarationPanels), std::end(kDeclarationPanels));
    for (const auto& p : waiting) {
        ASSERT_TRUE(isFormRegistered(p.form)) << p.form;
        int rows = -1;
        QString opened;
        later([&] {
            auto* panel = qobject_cast<WorkPanel*>(app().mainForm->activeForm());
            ASSERT_TRUE(panel);
            opened = panel->formName();
            if (p.prepare) p.prepare(panel);
            panel->waitForLoad();
            rows = panel->gridCount() ? panel->grid(0).model->rowCount() : 0;
            escapeUntilClosed(panel);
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
        if (QString::fromLatin1(p.form) == u"WACTUALTASA") {
            // The import dialog opens where the sample files are; the one chosen there loads.
            ui.expectFile(QDir(importFolder).filePath("TASAS.TXT")).expectMessage("Actualizado!");
            panel->findChild<QPushButton*>("Btn_actualizar")->click();
            ASSERT_TRUE(ui.allAnswered());
            ASSERT_EQ(ui.log().back().kind, Shown::Message);
            const Shown& chooser = ui.log()[ui.log().size() - 2];
            ASSERT_EQ(chooser.kind, Shown::File);
            EXPECT_EQ(QDir(chooser.arguments.value(0)).canonicalPath(), QDir(importFolder).canonicalPath());
        }
        panel->unloadForm();
        EXPECT_EQ(app().objCount, 1);
    }
    // Each legal document button opens its demo document; none is missing.
    const size_t shownBefore = ui.log().size();
    later([&] {
        auto* panel = FormSlot<WLEYES>::current();
        ASSERT_TRUE(panel);
        for (const char* button : {"Btn_codigo", "Btn_ley", "Btn_decreto", "Btn_resolucion", "Btn_estructura1", "Btn_estructura"})
            Drivers::click(panel->findChild<QPushButton*>(button));
        panel->findChild<QPushButton*>("Btn_cancel")->click();
    });
    menu->ZQDspMnu("Id_normativa");
    QStringList opened;
    for (size_t i = shownBefore; i < ui.log().size(); ++i) {
        EXPECT_EQ(ui.log()[i].kind, Shown::Document);
        opened << QFileInfo(ui.log()[i].text).fileName();
        QFile pdf(ui.log()[i].text);
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-") << ui.log()[i].text.toStdString();
    }
    QStringList expected;
    for (const auto& d : links::kLegalDocuments) expected << QString::fromUtf8(d.file);
    EXPECT_EQ(opened, expected);

    app().mainForm->mdi()->setActiveSubWindow(menu->subWindow());
    Drivers::key(menu, Qt::Key_Escape);
    EXPECT_TRUE(ui.programEnded()) << "with the last form closed the program ends";
    EXPECT_EQ(app().objCount, 0);
    delete app().mainForm.data();
}
