/*
 * Tests for the menu bar and toolbar the main window builds for the active form. They read the
 * menus back as text, check how commands and entries are numbered, and drive commands by menu
 * clicks, keyboard shortcuts and the main window's dispatch. WAPPFORM records, in arrival order,
 * each command id and navigation code it is sent, so a test can compare whole lists; WDEFFORM asks
 * for the default menu with one action of its own. Each test opens a form through FormSlot before
 * reading or dispatching, because what the menus hold and where commands go follows the active
 * form.
 */
#include "runtime/forms/mainform.h"
#include "runtime/forms/menus.h"
#include "runtime/forms/zqform.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using namespace zq;
using namespace zqtest;

namespace {

// The menu as a person sees it: "caption" for menus, "  caption" for their entries.
QStringList readMenu(QMenu* m, int depth) {
    QStringList out;
    for (QAction* a : m->actions()) {
        // Two spaces per level: depth 1 gives "  " and depth 2 gives "    ", which is how the
        // submenu entries under Ayuda > Visual are written in the expected lists.
        QString indent(depth * 2, u' ');
        if (a->isSeparator()) out << indent + "-";
        else if (a->menu()) {
            // A submenu is written as its caption plus ">", followed by its own entries one level
            // deeper, so nesting shows as indentation.
            out << indent + a->text() + ">";
            out += readMenu(a->menu(), depth + 1);
        } else out << indent + a->text() + (a->isChecked() ? " [x]" : "");
    }
    return out;
}

QStringList readBar(QMainWindow* w) {
    QStringList out;
    // Top-level menus appear without indent and their entries start at depth 1.
    for (QAction* a : w->menuBar()->actions()) {
        out << a->text();
        if (a->menu()) out += readMenu(a->menu(), 1);
    }
    return out;
}

class WAPPFORM : public ZqForm {
public:
    // The line edit named txtValor is what later tests look up to give the form keyboard focus and
    // text to cut or delete.
    explicit WAPPFORM(const QString& name = "WAPPFORM") : ZqForm(name, 3000, 2000) {
        auto* box = new QLineEdit(this);
        box->setObjectName("txtValor");
    }
    // Returning false lets open() return as soon as the form is shown, instead of blocking the
    // test.
    bool waits() const override { return false; }
    // Each id is appended, so repeated or empty ids stay visible to the assertions.
    void ZQDspMnu(const QString& id) override { ids << id; }
    void ZQMoveMnu(int16_t code) override { codes << code; }
    QStringList ids;
    QList<int> codes;
};

class WDEFFORM : public ZqForm {
public:
    WDEFFORM() : ZqForm("WDEFFORM", 3000, 2000) {}
    bool waits() const override { return false; }
    // With the default menu kind the main window builds the standard menu set, which the test
    // identifies as ZQDefMenu.
    MenuKind menuKind() const override { return MenuKind::Default; }
    // The form's single action is added at the end of the Acciones menu, after the standard
    // entries.
    std::vector<Action> actions() const override { return {{"&Actualizar Tabla", "Id_actualizar"}}; }
};

}  // namespace

class Menus : public FormTest {};

TEST_F(Menus, ApplicationMenuAsTabled) {
    FormSlot<WAPPFORM>::open();
    const QStringList want = {
        "&Padrón", "  &Contribuyentes\tAlt+C", "  &Salir",
        "&Liquidación", "  &Determinación\tAlt+D", "  &Retenciones/Percepciones", "  Pago a Cuenta/Crédito Fiscal",
        "  Generacion DDJJ\tAlt+G",
        "Ma&ntenimiento", "  &Localidades", "  Tablas de Agentes", "  Tabla de Vencimientos",
        "  Actualiza Tasas de Interes", "  Salvar Datos del Sistema", "  Restaurar Datos del Sistema",
        "Consulta", "  Normativa", "  Contenido de Nueva Version", "  Nomenclador de Actividades", "  Links de Utilidad",
        "Ayuda", "  Manual", "  Visual>", "    Alta de Contribuyente", "    Nueva DDJJ", "    Generación DDJJ", "  Acerca de",
    };
    EXPECT_EQ(readBar(main.get()), want);
    ZQMenuBar& mb = main->menus();
    EXPECT_EQ(mb.ItemTotal(), 28);
    EXPECT_EQ(mb.GetLevel("Datos"), 3);
    EXPECT_EQ(mb.GetLevel("Id_a_cerca"), 28);
    // An id that no entry carries gives level 0.
    EXPECT_EQ(mb.GetLevel("Nada"), 0);
    // Commands are numbered 0, 1, 2... in order of creation.
    EXPECT_EQ(mb.ZQMnuId(0), "Datos");
    EXPECT_EQ(mb.ZQMnuId(1), "Zq_exit");
    EXPECT_EQ(mb.ZQMnuId(20), "Id_a_cerca");
    // One past the last command number (20) gives an empty id rather than failing.
    EXPECT_EQ(mb.ZQMnuId(21), "");
    EXPECT_EQ(main->tools().keys(), (QStringList{"zqgrip0", "zqgrip1", "zqgrip2", "", ""}));
}

TEST_F(Menus, DefaultMenuWithTheFormsOwnActions) {
    FormSlot<WDEFFORM>::open();
    const QStringList want = {
        "&Archivo", "  C&errar", "  Sa&lir",
        "&Editar", "  Cor&tar\tCtrl+X", "  &Copiar\tCtrl+C", "  &Pegar\tCtrl+V", "  Suprimir", "  -", "  Seleccionar &Todo",
        "&Ver", "  &Anterior", "  &Siguiente", "  &Primero", "  &Ultimo", "  -", "  Barra de Botones", "  Barra de Estado [x]",
        "A&cciones", "  Confir&mar", "  Seleccionar", "  Renovar", "  Eliminar Registro", "  &Actualizar Tabla",
        "Ven&tana", "  &Cascada", "  Ordenar &Iconos",
        "A&yuda", "  &Contenido", "  &Buscar ...", "  -", "  &Acerca de ",
    };
    EXPECT_EQ(readBar(main.get()), want);
    EXPECT_EQ(main->menus().ItemTotal(), 32);
    EXPECT_EQ(main->menus().GetLevel("Id_actualizar"), 33);
    EXPECT_EQ(currentMenuName(), "ZQDefMenu");
}

TEST_F(Menus, CommandsReachTheActiveFormAndNavigationCodesToo) {
    FormSlot<WAPPFORM>::open();
    WAPPFORM* f = FormSlot<WAPPFORM>::current();
    // A click on a menu entry.
    QAction* localidades = nullptr;
    // Index 2 is Mantenimiento, the third top-level menu in the tabled order.
    for (QAction* a : main->menuBar()->actions()[2]->menu()->actions())
        if (a->text() == "&Localidades") localidades = a;
    ASSERT_TRUE(localidades);
    // trigger() runs the action the way a click would, and its id reaches the active form.
    localidades->trigger();
    EXPECT_EQ(f->ids, QStringList{"Localidad"});
    // Alt+C goes to the active form as "Datos"; other keys as an empty id; Alt+Shift+C is no shortcut.
    auto* value = f->findChild<QLineEdit*>("txtValor");
    // Clicking the box first makes the form active and focused, so the key presses that follow
    // reach its window.
    Drivers::click(value);
    Drivers::key(value, Qt::Key_C, Qt::AltModifier);
    Drivers::key(value, Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(f->ids, (QStringList{"Localidad", "Datos", ""}));
    const QStringList nav = {"Zq_prev", "Zq_next", "Zq_first", "Zq_last", "Zq_refresh", "Zq_select", "Zq_delrec", "Zq_confirm"};
    // The navigation ids turn into codes in the order listed here: Zq_prev gives 0 and Zq_confirm
    // gives 7.
    for (const auto& id : nav) main->dispatch(id);
    EXPECT_EQ(f->codes, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Menus, ToggleToolbarAndStatusBar) {
    FormSlot<WDEFFORM>::open();
    // The toolbar starts hidden and the status bar starts shown, matching the "Barra de Estado
    // [x]" tick in the default menu. Each dispatch toggles one of them and updates its menu tick.
    EXPECT_TRUE(main->toolBar()->isHidden());
    main->dispatch("Zq_toolbar");
    EXPECT_FALSE(main->toolBar()->isHidden());
    EXPECT_TRUE(main->menus().item(main->menus().GetLevel("Zq_toolbar")).checked);
    main->dispatch("Zq_statusbar");
    EXPECT_TRUE(main->statusBar()->isHidden());
    EXPECT_FALSE(main->menus().item(main->menus().GetLevel("Zq_statusbar")).checked);
    main->dispatch("Zq_statusbar");
    EXPECT_FALSE(main->statusBar()->isHidden());
}

TEST_F(Menus, StatesSavedForAFormComeBackWhenItIsActiveAgain) {
    struct WOTHER : WAPPFORM {
        WOTHER() : WAPPFORM("WOTHER") {}
    };
    FormSlot<WAPPFORM>::open();
    WAPPFORM* a = FormSlot<WAPPFORM>::current();
    // These changes belong to the first form; opening WOTHER makes it the active form in place of
    // this one.
    main->menus().Enable("Salva", false);
    main->menus().SetCaption("Datos", "Padrón (a)");
    FormSlot<WOTHER>::open();
    // pump() lets the sub-window activation take effect before activeForm() is checked.
    pump();
    EXPECT_EQ(main->activeForm(), FormSlot<WOTHER>::current());
    // Reactivating the first form must bring back its disabled Salva entry and relabelled Datos
    // entry.
    main->mdi()->setActiveSubWindow(a->subWindow());
    pump();
    EXPECT_FALSE(main->menus().item(main->menus().GetLevel("Salva")).enabled);
    EXPECT_EQ(main->menus().item(main->menus().GetLevel("Datos")).caption, "Padrón (a)");
}

TEST_F(Menus, NoCommandWithoutAForm) {
    main->dispatch("Datos");  // nothing open: nothing happens, no message
    FormSlot<WAPPFORM>::open();
    auto* box = FormSlot<WAPPFORM>::current()->findChild<QLineEdit*>("txtValor");
    box->setText("abc");
    box->setFocus();
    box->selectAll();
    // Zq_cut acts on the focused widget of the active window, so the main window is made active
    // with the box focused and fully selected. The whole of "abc" is cut, leaving the box empty.
    QApplication::setActiveWindow(main.get());
    main->dispatch("Zq_cut");
    EXPECT_EQ(box->text(), "");
}

TEST_F(Menus, SuprimirReplacesOnlyTheSelection) {
    FormSlot<WAPPFORM>::open();
    auto* box = FormSlot<WAPPFORM>::current()->findChild<QLineEdit*>("txtValor");
    box->setFocus();
    QApplication::setActiveWindow(main.get());
    struct Case {
        int selStart, selLength;  // no selection: the cursor at selStart
        const char* after;
    };
    // With no selection, Suprimir leaves "abcdef" untouched wherever the cursor is, even at the
    // end. A selection of 2 from 1 removes "bc" to give "adef", and selecting all six characters
    // empties the box.
    const Case cases[] = {{2, 0, "abcdef"}, {6, 0, "abcdef"}, {1, 2, "adef"}, {0, 6, ""}};
    for (const auto& c : cases) {
        box->setText("abcdef");
        if (c.selLength) box->setSelection(c.selStart, c.selLength);
        else box->setCursorPosition(c.selStart);
        main->dispatch("Zq_delete");
        EXPECT_EQ(box->text(), c.after) << c.selStart << "+" << c.selLength;
    }
}

TEST_F(Menus, OrdenarIconosTilesTheWindowsOneUnderTheOther) {
    struct WOTHER : WAPPFORM {
        WOTHER() : WAPPFORM("WOTHER") {}
    };
    FormSlot<WAPPFORM>::open();
    FormSlot<WOTHER>::open();
    pump();
    QMdiSubWindow* top = FormSlot<WOTHER>::current()->subWindow();  // the active one
    QMdiSubWindow* below = FormSlot<WAPPFORM>::current()->subWindow();
    main->dispatch("Zq_arrange");
    const QRect area = main->mdi()->viewport()->rect();
    EXPECT_EQ(top->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    // The active window takes the upper half and the other one takes the rest. For a viewport 301
    // high, top gets 150 and below starts at 150 with height 151.
    EXPECT_EQ(below->geometry(), QRect(0, area.height() / 2, area.width(), area.height() - area.height() / 2));
}

TEST_F(Menus, ActivatingAFormRestoresTheNormalPointer) {
    FormSlot<WAPPFORM>::open();
    showBusyPointer();
    // The busy pointer is pushed twice, so one activation must clear both for the override cursor
    // to end up null.
    showBusyPointer();
    FormSlot<WAPPFORM>::current()->formActivate();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
