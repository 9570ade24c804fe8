#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/registry.h"
#include "shell/clszqshell.h"
#include "shell/infopanels.h"
#include "shell/register.h"
#include "shell/unorvek.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QCloseEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zqtest;

namespace {

// A stand-in for a panel of another subsystem: records its calls and, when
// it waits, stays open until the test closes it.
class WSTANDIN : public ZqForm {
public:
    WSTANDIN() : ZqForm("WSTANDIN", 3000, 2000) {}
    bool waits() const override { return waitsFlag; }
    static inline bool waitsFlag = true;
};

// Another panel that returns at once (the register and the output panel
// are two such forms open side by side).
class WSTANDIN2 : public ZqForm {
public:
    WSTANDIN2() : ZqForm("WSTANDIN2", 3000, 2000) {}
    bool waits() const override { return false; }
};

// A panel that refuses to close while `refuse` holds, as a form with a
// question the person answers no to.
class WREFUSE : public ZqForm {
public:
    WREFUSE() : ZqForm("WREFUSE", 3000, 2000) {}
    bool waits() const override { return false; }
    static inline bool refuse = true;
    static inline int asked = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++asked;
        if (refuse) {
            e->ignore();
            return;
        }
        ZqForm::closeEvent(e);
    }
};

// A panel whose start step opens a waiting form and waits for it to close
// (as a new rectifying declaration opens its new-sequence dialog).
class WSTARTS : public ZqForm {
public:
    WSTARTS() : ZqForm("WSTARTS", 3000, 2000) {}
    bool waits() const override { return false; }

protected:
    void startStep() override {
        WSTANDIN::waitsFlag = true;
        callForm([] { return FormSlot<WSTANDIN>::open(); });
    }
};

struct Call {
    QString form;
    std::vector<Value> args;
    bool waited;
};

class MainMenu : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        UNORVEK::ZQObjDsp();
        menu = FormSlot<UNORVEK>::current();
        ASSERT_TRUE(menu);
    }
    void TearDown() override {
        for (const auto& n : registered) unregisterForm(n);
        FormTest::TearDown();
    }
    // Registers a stand-in under `name`; a waiting one is closed from the event loop after it opened.
    void standIn(const QString& name, bool waits) {
        registered << name;
        registerForm(name, [this, name, waits](std::vector<Value>& args) {
            calls.push_back({name, args, waits});
            WSTANDIN::waitsFlag = waits;
            if (waits) {
                later([this] {
                    busyDuringCall = menu->isCalling();
                    // A second command while the first waits is refused.
                    menu->ZQDspMnu("Vencim");
                    FormSlot<WSTANDIN>::current()->unloadForm();
                });
            }
            int16_t r = FormSlot<WSTANDIN>::open();
            if (!waits) FormSlot<WSTANDIN>::current()->unloadForm();
            if (name == "WLOCALIDAD") args[2] = int16_t(77);  // what the panel hands back
            return r;
        });
    }
    QPointer<UNORVEK> menu;  // (gone once a close of it has run its course)
    std::vector<Call> calls;
    QStringList registered;
    bool busyDuringCall = false;
};

}  // namespace

TEST_F(MainMenu, EveryCommandReachesItsPanel) {
    struct Case { const char* id; const char* form; bool waits; };
    const Case cases[] = {
        {"Datos", "WCONTRIB", true},          {"Determina", "WFRM01", false},
        {"Retper", "WCARGARETPERBAN", true},  {"Id_pagocta", "WCARGAPAGOACTACREDFIS", true},
        {"Id_generacion_ddjj", "WFRM04", false}, {"Localidad", "WLOCALIDAD", true},
        {"Tablaagentes", "WTABLAAGENTE", true}, {"Vencim", "WVENCIMIENTOS", true},
        {"Id_tasas", "WACTUALTASA", false},    {"Id_nomenclador_de_actvidades", "WACTIVIDADES", true},
        {"Id_normativa", "WLEYES", true},      {"Id_links_de_utilidad", "WFRM03", true},
        {"Id_a_cerca", "WACERCA", true},
    };
    for (const auto& c : cases) standIn(c.form, c.waits);
    for (const auto& c : cases) {
        calls.clear();
        busyDuringCall = false;
        menu->ZQDspMnu(c.id);
        ASSERT_EQ(calls.size(), 1u) << c.id;
        EXPECT_EQ(calls[0].form, c.form);
        if (c.waits) {
            EXPECT_TRUE(busyDuringCall) << c.id << ": the menu form is busy while the panel is open";
        }
        EXPECT_FALSE(menu->isCalling());
    }
    // The arguments of the three panels that take some.
    calls.clear();
    menu->ZQDspMnu("Localidad");
    ASSERT_EQ(calls[0].args.size(), 5u);
    EXPECT_EQ(calls[0].args[1].toInteger(), 0) << "maintenance mode";
    EXPECT_EQ(calls[0].args[2].toInteger(), 0);
    calls.clear();
    menu->ZQDspMnu("Tablaagentes");
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(calls[0].args[1].toInteger(), 0) << "consultation mode";
    EXPECT_EQ(calls[0].args[2].toInteger(), 0) << "all groups";
    calls.clear();
    menu->ZQDspMnu("Id_nomenclador_de_actvidades");
    ASSERT_EQ(calls[0].args.size(), 2u);
    EXPECT_EQ(calls[0].args[0].toLong(), 0);
    EXPECT_EQ(calls[0].args[1].toInteger(), 1) << "query only";
}

TEST_F(MainMenu, PanelsNotBuiltYetDoNothing) {
    menu->ZQDspMnu("Datos");  // nothing registered: nothing happens, nothing shown
    EXPECT_EQ(app().objCount, 1);
}

// Each Alt key pressed through the main window opens its panel, also after
// the panels have come and gone.
TEST_F(MainMenu, AltKeysReachTheCommands) {
    struct Case { Qt::Key key; const char* form; bool waits; };
    const Case cases[] = {{Qt::Key_C, "WCONTRIB", true}, {Qt::Key_D, "WFRM01", false}, {Qt::Key_G, "WFRM04", false}};
    for (const auto& c : cases) standIn(c.form, c.waits);
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.form);
            calls.clear();
            ASSERT_EQ(main->activeForm(), menu.data()) << "the menu form is the active one";
            Drivers::focusKey(c.key, Qt::AltModifier);
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].form, c.form);
            pump();
        }
    }
}

// Alt+C opens the taxpayer list and waits for it meanwhile: the list (and
// what opens from it) takes typing through its window all the same.
TEST_F(MainMenu, APanelOpenedByAnAltKeyTakesTyping) {
    QString typed;
    registered << "WCONTRIB";
    registerForm("WCONTRIB", [&](std::vector<Value>&) {
        WSTANDIN::waitsFlag = true;
        later([&] {
            ZqForm* list = FormSlot<WSTANDIN>::current();
            auto* box = new QLineEdit(list);
            box->setObjectName("edtBuscar");
            box->setGeometry(10, 10, 120, 24);
            box->show();
            Drivers::click(box);
            Drivers::keys(box, "abc");
            typed = box->text();
            Drivers::key(box, Qt::Key_Escape);
            if (list->isLoaded()) list->unloadForm();
        });
        return FormSlot<WSTANDIN>::open();
    });
    Drivers::focusKey(Qt::Key_C, Qt::AltModifier);  // the menu form is the active one
    EXPECT_EQ(typed, "abc");
    EXPECT_FALSE(menu->isCalling()) << "the list closed";
}

TEST_F(MainMenu, EscEndsTheProgramOnlyWhenNoOtherFormIsOpen) {
    // A form that returned at once (like the declaration register) stays open.
    WSTANDIN::waitsFlag = false;
    FormSlot<WSTANDIN>::open();
    ZqForm* panel = FormSlot<WSTANDIN>::current();
    main->mdi()->setActiveSubWindow(menu->subWindow());
    // (The menu form's own window holds the focus: it has no control that takes it.)
    Drivers::focusKey(Qt::Key_Escape);
    EXPECT_FALSE(ui.programEnded());
    ASSERT_TRUE(menu && menu->isLoaded()) << "the form that carries out the menu stays while another is open";
    EXPECT_EQ(app().objCount, 2);
    EXPECT_EQ(main->activeForm(), panel) << "the open form comes to the front instead";
    panel->unloadForm();
    pump();
    EXPECT_FALSE(ui.programEnded());
    ASSERT_EQ(main->activeForm(), menu.data());
    Drivers::focusKey(Qt::Key_Escape);
    EXPECT_TRUE(ui.programEnded()) << "Esc with no other form open ends the program";
}

TEST(Shell, MissingDocumentOpensNothingAndSaysNothing) {
    ScriptedUi ui;
    TempFolder dir;
    QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    clsZQShell shell;
    EXPECT_EQ(shell.ZQShellApp("MANUAL.pdf", "0"), 0);
    EXPECT_TRUE(ui.log().empty());
    QFile f(dir.file("MANUAL.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    shell.ZQShellApp("MANUAL.pdf", "0");
    ASSERT_EQ(ui.log().size(), 1u);
    EXPECT_EQ(ui.log()[0].kind, Shown::Document);
    EXPECT_EQ(ui.log()[0].text, dir.file("MANUAL.pdf"));
    shell.ZQShellApp("https://www.example.org/x", "0");
    EXPECT_EQ(ui.log().back().text, "https://www.example.org/x");
    QDir::setCurrent(cwd);
}

TEST(Shell, ProgramPathWithBlanksAndShellCharactersIsOneArgument) {
    ScriptedUi ui;
    ui.setRunPrograms(true);
    TempFolder dir;
    QString marker = dir.file("ran; touch pwned & echo $(x)");
    clsZQShell shell;
    // /usr/bin/touch with one argument: the whole odd name is one file.
    EXPECT_EQ(shell.ZQShellModal("/usr/bin/touch", {marker}), 0);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(dir.file("pwned")));
    EXPECT_NE(shell.ZQShellModal(dir.file("no existe.bat")), 0) << "a program that cannot start fails at once";
}

class InfoPanels : public MainMenu {
protected:
    void SetUp() override {
        MainMenu::SetUp();
        shell::registerForms();
    }
    void TearDown() override {
        for (const char* n : {"WACERCA", "WFRM03", "WLEYES"}) unregisterForm(n);
        MainMenu::TearDown();
    }
};

TEST_F(InfoPanels, EscClosesThePanelAndTheMenuFormComesBack) {
    for (const char* id : {"Id_a_cerca", "Id_links_de_utilidad", "Id_normativa"}) {
        bool disabled = false;
        later([&] {
            ZqForm* panel = main->activeForm();
            ASSERT_TRUE(panel && panel != menu);
            disabled = !menu->subWindow()->isEnabled();
            Drivers::key(panel, Qt::Key_Escape);
            EXPECT_FALSE(panel->isLoaded()) << id << ": Esc closes it";
            if (panel->isLoaded()) panel->unloadForm();  // (else the menu form would wait for ever)
        });
        menu->ZQDspMnu(id);
        EXPECT_TRUE(disabled) << id;
        EXPECT_TRUE(menu->subWindow()->isEnabled()) << id;
        EXPECT_EQ(app().objCount, 1) << id;
    }
}

TEST_F(InfoPanels, DocumentButtonWithAMissingFileDoesNothing) {
    TempFolder dir;
    QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    later([&] {
        auto* panel = FormSlot<WLEYES>::current();
        ASSERT_TRUE(panel);
        Drivers::click(panel->findChild<QPushButton*>("Btn_codigo"));
        EXPECT_TRUE(panel->isRunning());
        // The web document goes to the browser.
        Drivers::click(panel->findChild<QPushButton*>("Btn_ley1"));
        panel->findChild<QPushButton*>("Btn_cancel")->click();
    });
    menu->ZQDspMnu("Id_normativa");
    QDir::setCurrent(cwd);
    ASSERT_EQ(ui.log().size(), 1u);
    EXPECT_TRUE(ui.log()[0].text.startsWith("https://"));
}

TEST_F(InfoPanels, AboutBoxSaysSystemInformationIsMissing) {
    main->dispatch("Zq_about");
    WZQABOUT* box = WZQABOUT::current();
    ASSERT_TRUE(box && box->isVisible());
    EXPECT_EQ(app().objCount, 1) << "the about box is not an open form";
    ui.expectMessage("Información del Sistema no disponible");
    box->findChild<QPushButton*>("cmdSysInfo")->click();
    box->findChild<QPushButton*>("cmdOK")->click();
    pump();
    EXPECT_FALSE(WZQABOUT::current() && WZQABOUT::current()->isVisible());
}

TEST_F(MainMenu, DocumentProgramAndBackupCommands) {
    TempFolder dir;
    QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const char* name : {"MANUAL.pdf", "NovedadesVersion.pdf", "AVisual01.Exe"}) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
    }
    QFile::setPermissions(dir.file("AVisual01.Exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    menu->ZQDspMnu("Id_manual");
    menu->ZQDspMnu("Id_nueva_version");
    menu->ZQDspMnu("Id_acontribuyente");
    menu->ZQDspMnu("Id_elaboro");          // AVisual02.Exe is missing: nothing
    menu->ZQDspMnu("Id_consideraciones");  // AVisual03.Exe is missing: nothing
    QDir::setCurrent(cwd);
    ASSERT_EQ(ui.log().size(), 3u);
    EXPECT_EQ(ui.log()[0].kind, Shown::Document);
    EXPECT_EQ(ui.log()[0].text, dir.file("MANUAL.pdf"));
    EXPECT_EQ(ui.log()[1].text, dir.file("NovedadesVersion.pdf"));
    EXPECT_EQ(ui.log()[2].kind, Shown::Program);
    EXPECT_EQ(ui.log()[2].text, dir.file("AVisual01.Exe"));
    EXPECT_EQ(ui.log()[2].defaultButton, 0) << "started without waiting";
    // The two backup commands reach their choosers.
    ui.expectFolder(std::nullopt).expectMessage("Cancelado");
    menu->ZQDspMnu("Salva");
    ui.expectMessage("Para Restaurar").expectFile(std::nullopt).expectMessage("Cancela");
    menu->ZQDspMnu("Restaura");
    EXPECT_FALSE(ui.programEnded());
}

namespace {
// The forms of the main window from the back to the front.
QStringList stacking(MainForm& main) {
    QStringList out;
    for (QMdiSubWindow* w : main.mdi()->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible()) out << w->widget()->objectName();
    return out;
}
// A click on the main menu form where no other form lies (its bottom right corner).
void clickBackground(UNORVEK* menu) { Drivers::click(menu, QPoint(menu->width() - 5, menu->height() - 5)); }
}  // namespace

// A click on the background activates the main menu form (its Alt keys are
// its own) but leaves it beneath the open panels; Alt+D, Alt+G and the menu
// entry bring their panel to the front with the focus.
TEST_F(MainMenu, TheBackgroundNeverCoversAnOpenPanelAndACommandBringsItsPanelForward) {
    registered << "WFRM01" << "WFRM04";
    registerForm("WFRM01", [](std::vector<Value>&) {
        WSTANDIN::waitsFlag = false;
        return FormSlot<WSTANDIN>::open();
    });
    registerForm("WFRM04", [](std::vector<Value>&) { return FormSlot<WSTANDIN2>::open(); });
    Drivers::focusKey(Qt::Key_D, Qt::AltModifier);
    ZqForm* reg = FormSlot<WSTANDIN>::current();
    ASSERT_TRUE(reg && reg->isLoaded());
    clickBackground(menu);
    EXPECT_EQ(main->activeForm(), menu.data());
    EXPECT_EQ(stacking(*main), QStringList({"UNORVEK", "WSTANDIN"})) << "the register stays in front";
    Drivers::focusKey(Qt::Key_G, Qt::AltModifier);
    ZqForm* out = FormSlot<WSTANDIN2>::current();
    ASSERT_TRUE(out && out->isLoaded());
    EXPECT_EQ(stacking(*main), QStringList({"UNORVEK", "WSTANDIN", "WSTANDIN2"}));
    struct Step {
        const char* what;
        std::function<void()> command;
        ZqForm* front;
    } steps[] = {
        {"Alt+D", [] { Drivers::focusKey(Qt::Key_D, Qt::AltModifier); }, reg},
        {"Alt+G", [] { Drivers::focusKey(Qt::Key_G, Qt::AltModifier); }, out},
        {"the menu entry of the register", [this] { main->dispatch("Determina"); }, reg},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        clickBackground(menu);
        ASSERT_EQ(main->activeForm(), menu.data());
        EXPECT_EQ(stacking(*main).first(), "UNORVEK") << "beneath the panels after the click";
        st.command();
        pump();
        EXPECT_EQ(main->activeForm(), st.front);
        EXPECT_EQ(stacking(*main).last(), st.front->objectName());
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && (focus == st.front || st.front->isAncestorOf(focus))) << "the panel has the focus";
        EXPECT_TRUE(menu->isLoaded());
    }
}

namespace {
// Panels that return at once: one of a fixed size with the application's
// menu, as the declaration register, and a sizable one with the default
// menu, whose Ventana arranges the windows, as the panels that update a
// reference table.
class WFIXEDPANEL : public ZqForm {
public:
    WFIXEDPANEL() : ZqForm("WFIXEDPANEL", 819 * 15, 379 * 15) {
        setWindowStyle({.border = Border::FixedSingle, .minButton = false, .maxButton = false});
    }
    bool waits() const override { return false; }
};
class WDEFPANEL : public ZqForm {
public:
    WDEFPANEL() : ZqForm("WDEFPANEL", 8175, 3105) {}
    bool waits() const override { return false; }
    MenuKind menuKind() const override { return MenuKind::Default; }
};
// A click on the main window's area at its bottom right corner, where no arranged panel lies.
void clickAreaCorner(MainForm& main) {
    QWidget* area = main.mdi()->viewport();
    Drivers::click(area, QPoint(area->width() - 5, area->height() - 5));
}
}  // namespace

// Ventana's Cascada and Ordenar Iconos arrange the panels only: the main
// menu form still covers the area beneath them, a click on the background
// reaches it, and Alt+C and Padrón > Contribuyentes open the taxpayer list.
TEST_F(MainMenu, AfterCascadaOrOrdenarIconosTheBackgroundStillCarriesOutTheMenu) {
    standIn("WCONTRIB", true);
    registered << "WFRM01" << "WACTUALTASA";
    registerForm("WFRM01", [](std::vector<Value>&) { return FormSlot<WFIXEDPANEL>::open(); });
    registerForm("WACTUALTASA", [](std::vector<Value>&) { return FormSlot<WDEFPANEL>::open(); });
    Drivers::focusKey(Qt::Key_D, Qt::AltModifier);
    clickAreaCorner(*main);
    Drivers::chooseMenu(main.get(), QString::fromUtf8("Ma&ntenimiento"), "Actualiza Tasas de Interes");
    ZqForm* reg = FormSlot<WFIXEDPANEL>::current();
    ZqForm* update = FormSlot<WDEFPANEL>::current();
    ASSERT_TRUE(reg && reg->isLoaded() && update && update->isLoaded());
    for (const char* entry : {"&Cascada", "Ordenar &Iconos"}) {
        SCOPED_TRACE(entry);
        // A click on its title bar brings it forward: its menu has Ventana.
        Drivers::click(update->subWindow(), QPoint(update->subWindow()->width() / 2, update->y() / 2));
        ASSERT_EQ(main->activeForm(), update);
        const QRect before = reg->subWindow()->geometry();
        Drivers::chooseMenu(main.get(), QString::fromUtf8("Ven&tana"), QString::fromUtf8(entry));
        pump();
        EXPECT_NE(reg->subWindow()->geometry(), before) << "the panels were arranged";
        EXPECT_EQ(menu->subWindow()->geometry(), main->mdi()->viewport()->rect()) << "the main menu form still covers the area";
        EXPECT_EQ(stacking(*main), QStringList({"UNORVEK", "WFIXEDPANEL", "WDEFPANEL"}));
        clickAreaCorner(*main);
        ASSERT_EQ(main->activeForm(), menu.data()) << "a click on the background reaches the main menu form";
        EXPECT_EQ(stacking(*main).first(), "UNORVEK") << "and leaves it beneath the panels";
        calls.clear();
        Drivers::focusKey(Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(calls.size(), 1u) << "Alt+C opens the taxpayer list";
        pump();
        clickAreaCorner(*main);
        Drivers::chooseMenu(main.get(), QString::fromUtf8("&Padrón"), "&Contribuyentes");
        EXPECT_EQ(calls.size(), 2u) << "Padrón > Contribuyentes opens the taxpayer list";
        pump();
    }
}

// A click on the background leaves a waiting panel in front: one the main
// menu form called (the menu form is disabled meanwhile, so the click does
// not reach it), and one another panel called, as the register calls the
// settlement (the menu form takes the click and is activated, and only its
// going back beneath the others keeps the panels in view).
TEST_F(MainMenu, AClickOnTheBackgroundLeavesAWaitingPanelInFront) {
    struct Case {
        const char* what;
        const char* key;
        QStringList front;
    };
    const Case cases[] = {
        {"called by the menu form (Alt+C)", "WCONTRIB", {"UNORVEK", "WSTANDIN"}},
        {"called by a panel the menu form opened (Alt+D)", "WFRM01", {"UNORVEK", "WSTANDIN2", "WSTANDIN"}},
    };
    registered << "WCONTRIB" << "WFRM01";
    QStringList seen;
    bool menuTookTheClick = false;
    const auto waitingPanel = [&] {
        WSTANDIN::waitsFlag = true;
        later([&] {
            clickBackground(menu);
            seen = stacking(*main);
            menuTookTheClick = main->activeForm() == menu.data();
            FormSlot<WSTANDIN>::current()->unloadForm();
        });
        return FormSlot<WSTANDIN>::open();
    };
    registerForm("WCONTRIB", [&](std::vector<Value>&) { return waitingPanel(); });
    registerForm("WFRM01", [&](std::vector<Value>&) {
        FormSlot<WSTANDIN2>::open();  // returns at once, and calls the waiting one
        const int16_t r = waitingPanel();
        FormSlot<WSTANDIN2>::current()->unloadForm();
        return r;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        main->mdi()->setActiveSubWindow(menu->subWindow());
        Drivers::focusKey(c.key == QStringLiteral("WCONTRIB") ? Qt::Key_C : Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(seen.join(u' ').toStdString(), c.front.join(u' ').toStdString())
            << "bottom to top: the waiting panel and its callers stay in front of the menu form";
        EXPECT_EQ(menuTookTheClick, c.key != QStringLiteral("WCONTRIB")) << "only an enabled menu form is activated";
        pump();
    }
}

// A menu opened with the mouse and closed with Esc leaves the Alt keys working at once.
TEST_F(MainMenu, AltKeysWorkRightAfterAMenuClosedWithEsc) {
    standIn("WCONTRIB", true);
    standIn("WFRM01", false);
    QMenuBar* bar = main->menuBar();
    main->layout()->activate();  // the bar built after the window showed takes its height
    QAction* file = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QString::fromUtf8("&Padrón")) file = a;
    ASSERT_TRUE(file);
    const struct { Qt::Key key; const char* form; } cases[] = {{Qt::Key_C, "WCONTRIB"}, {Qt::Key_D, "WFRM01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        main->mdi()->setActiveSubWindow(menu->subWindow());
        calls.clear();
        Drivers::click(bar, bar->actionGeometry(file).center());
        ASSERT_TRUE(QApplication::activePopupWidget()) << "the menu opened";
        Drivers::focusKey(Qt::Key_Escape);
        ASSERT_FALSE(QApplication::activePopupWidget()) << "the menu closed";
        Drivers::focusKey(c.key, Qt::AltModifier);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].form, c.form);
        pump();
    }
}

// Salir and the close box end the program whatever is open, each form
// closing by its own rules.
struct EndCase {
    const char* what;
    bool salir;         // Padrón -> Salir, else the main window's close box
    bool waitingPanel;  // the taxpayer list waiting, else a register-like panel with the menu form active beneath
};
class MainMenuEnd : public MainMenu, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MainMenuEnd, SalirAndTheCloseBoxEndTheProgram) {
    const EndCase c = GetParam();
    auto end = [&] {
        if (c.salir) main->dispatch("Zq_exit");
        else main->close();
    };
    if (c.waitingPanel) {
        registered << "WCONTRIB";
        registerForm("WCONTRIB", [&](std::vector<Value>&) {
            WSTANDIN::waitsFlag = true;
            later(end);
            return FormSlot<WSTANDIN>::open();
        });
        Drivers::focusKey(Qt::Key_C, Qt::AltModifier);
    } else {
        WSTANDIN::waitsFlag = false;
        FormSlot<WSTANDIN>::open();
        clickBackground(menu);
        end();
    }
    EXPECT_TRUE(ui.programEnded());
    UNORVEK* left = FormSlot<UNORVEK>::current();  // (the unloaded form goes once events run)
    EXPECT_FALSE(left && left->isLoaded());
    EXPECT_EQ(app().objCount, 0);
}

INSTANTIATE_TEST_SUITE_P(States, MainMenuEnd,
                         ::testing::Values(EndCase{"CloseBoxOverARegister", false, false},
                                           EndCase{"SalirOverARegister", true, false},
                                           EndCase{"CloseBoxWhileTheListWaits", false, true},
                                           EndCase{"SalirWhileTheListWaits", true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// A form that refuses keeps the program as it was, the main menu form
// included, and comes to the front with its question.
TEST_F(MainMenu, AFormThatRefusesToCloseKeepsTheProgramAndItsMenuForm) {
    WREFUSE::refuse = true;
    WREFUSE::asked = 0;
    FormSlot<WREFUSE>::open();
    WSTANDIN::waitsFlag = false;
    FormSlot<WSTANDIN>::open();
    ZqForm* refusing = FormSlot<WREFUSE>::current();
    clickBackground(menu);
    main->dispatch("Zq_exit");
    EXPECT_EQ(WREFUSE::asked, 1);
    EXPECT_FALSE(ui.programEnded());
    EXPECT_TRUE(menu && menu->isLoaded()) << "the menu's commands are still carried out";
    EXPECT_FALSE(main->isClosing());
    EXPECT_EQ(main->activeForm(), refusing) << "the form that refused comes to the front";
    WREFUSE::refuse = false;
    main->close();
    EXPECT_TRUE(ui.programEnded());
}

// Closing the main window while a form is still in its start step is
// refused before any form closes: the form it waits for stays open in front,
// the other panels and the main menu form stay, and once the start has run
// the close ends the program.
TEST_F(MainMenu, AFormStillStartingRefusesTheCloseBeforeAnyFormCloses) {
    FormSlot<WSTANDIN2>::open();  // a panel beneath, as the register
    bool kept = false;
    later([&] {
        QPointer<ZqForm> dialog = FormSlot<WSTANDIN>::current();
        ZqForm* starting = FormSlot<WSTARTS>::current();
        EXPECT_TRUE(dialog && starting && !starting->isRunning()) << "the start step waits for the dialog";
        main->close();
        EXPECT_FALSE(ui.programEnded());
        EXPECT_FALSE(main->isClosing());
        kept = dialog && dialog->isLoaded();
        EXPECT_TRUE(FormSlot<WSTANDIN2>::current() && FormSlot<WSTANDIN2>::current()->isLoaded());
        EXPECT_TRUE(menu && menu->isLoaded()) << "the menu's commands are still carried out";
        EXPECT_TRUE(dialog && main->activeForm() == dialog.data()) << "the form waited for comes to the front";
        if (dialog && dialog->isLoaded()) dialog->unloadForm();  // the person answers it
    });
    FormSlot<WSTARTS>::open();
    ASSERT_TRUE(kept) << "the form the starting one waits for stays open";
    ZqForm* started = FormSlot<WSTARTS>::current();
    ASSERT_TRUE(started && started->isRunning());
    EXPECT_TRUE(started->subWindow()->isEnabled()) << "the closed dialog gave the form back its input";
    main->close();
    EXPECT_TRUE(ui.programEnded());
    EXPECT_EQ(app().objCount, 0);
}
