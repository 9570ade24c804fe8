/*
 * Tests for the WLOCALIDAD list panel over the locality fixture's six rows. withPanel opens it
 * with an Args value, runs the body while it is up and returns the Args as the panel left them.
 * Opened with empty Args, it works as a maintenance list without its select button. The tests
 * cover ordering, searching, selection by button, menu and Esc, opening by registered name, Enter
 * key movement and the window's fixed border.
 */
#include "reference/register.h"
#include "runtime/forms/registry.h"
#include "tests/reference/localities_fixture.h"

#include <QMdiSubWindow>

using namespace reftest;

TEST_F(Localities, ListsByNameWithProvinceTextsAndTheCount) {
    withPanel({}, [](WLOCALIDAD* p) {
        EXPECT_EQ(p->windowTitle(), "Consulta de Localidades");
        EXPECT_FALSE(p->findChild<QPushButton*>("Seleci")->isVisible()) << "maintenance: no select button";
        // Sorted by name; the seeded name with brackets, an underscore and a percent sign lets the
        // search test use those characters.
        EXPECT_EQ(names(p), QStringList({"A[1]_B%", "RIO GRANDE", "SAN JUAN", "SAN PEDRO", "TOLHUIN", "USHUAIA"}));
        EXPECT_EQ(counter(p), "6");
        SubfileModel* m = p->grid().model;
        // USHUAIA: code 150 shown whole, province 23 by its name.
        EXPECT_EQ(m->data(m->index(5, 0)).toString(), "150");
        EXPECT_EQ(m->data(m->index(5, 1)).toString(), "Distrito Capital");
        EXPECT_EQ(m->data(m->index(1, 1)).toString(), "Vestra");
        EXPECT_EQ(m->data(m->index(1, 3)).toString(), "9400");
        EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Cód. Postal");
    });
}

TEST_F(Localities, SearchByPartOfTheName) {
    struct Case { const char* typed; int rows; };
    // % matches any run of characters and _ a single one: "S_N" finds SAN JUAN and SAN PEDRO,
    // "N%O" only SAN PEDRO, and an empty text lists all six.
    const Case cases[] = {
        {"san", 2},  // typed in capitals
        {"%", 6}, {"", 6}, {"S_N", 2}, {"N%O", 1}, {"[", 1}, {"[1]_", 1}, {"B%", 1}, {"XYZ", 0},
    };
    withPanel({}, [&](WLOCALIDAD* p) {
        for (const auto& c : cases) {
            QLineEdit* box = search(p);
            click(box);
            // Selects the whole text and deletes it, so each case types into an empty box.
            key(box, Qt::Key_End);
            key(box, Qt::Key_Home, Qt::ShiftModifier);
            key(box, Qt::Key_Backspace);
            keys(box, QString::fromLatin1(c.typed));
            key(box, Qt::Key_Return);
            EXPECT_EQ(p->grid().model->rowCount(), c.rows) << c.typed;
            EXPECT_EQ(counter(p), QString::number(c.rows)) << c.typed;
        }
        EXPECT_EQ(search(p)->text(), "XYZ");
    });
}

TEST_F(Localities, SelectReturnsTheStoredLocalityCancelWhatWasPassed) {
    // Passed in the order postal code, mode, code, name, province, as the checks below read them.
    const Args passed{"9999", 1, 42, "PASADA", 7};
    // A code above 99 comes back whole.
    Args got = withPanel(passed, [](WLOCALIDAD* p) {
        QPushButton* select = p->findChild<QPushButton*>("Seleci");
        EXPECT_TRUE(select->isVisible());
        selectRowNamed(p, "USHUAIA");
        click(select);
    });
    // Selecting overwrites code, name, postal code and province from the stored row, while the
    // mode stays as passed.
    EXPECT_EQ(got.code, 150);
    EXPECT_EQ(got.des, "USHUAIA");
    EXPECT_EQ(got.pos, "9410");
    EXPECT_EQ(got.prov, 23);
    EXPECT_EQ(got.mode, 1);

    // The menu's action selects too.
    got = withPanel(passed, [](WLOCALIDAD* p) {
        selectRowNamed(p, "SAN PEDRO");
        p->callDspMnu("Seleccionar");
    });
    EXPECT_EQ(got.code, 4);

    // Moving to another row and cancelling (button or Esc) changes nothing.
    for (bool esc : {false, true}) {
        got = withPanel(passed, [esc](WLOCALIDAD* p) {
            selectRowNamed(p, "TOLHUIN");
            if (esc) key(p->grid().view, Qt::Key_Escape);
            else click(cancelButton(p));
            EXPECT_FALSE(p->isLoaded());
        });
        // Cancelling returns every passed value unchanged even though another row was current.
        EXPECT_EQ(got.code, 42) << esc;
        EXPECT_EQ(got.pos, "9999");
        EXPECT_EQ(got.des, "PASADA");
        EXPECT_EQ(got.prov, 7);
    }
}

TEST_F(Localities, SelectOnAnEmptyListStaysOpen) {
    Args got = withPanel({"", 1, 42, "PASADA", 7}, [](WLOCALIDAD* p) {
        QLineEdit* box = search(p);
        click(box);
        keys(box, "NINGUNA");
        key(box, Qt::Key_Return);
        ASSERT_EQ(p->grid().model->rowCount(), 0);
        click(p->findChild<QPushButton*>("Seleci"));
        EXPECT_TRUE(p->isLoaded()) << "nothing to choose";
    });
    // With no row to choose, the passed code comes back.
    EXPECT_EQ(got.code, 42);
}

TEST_F(Localities, OpenedByNameWithTheMainMenusArguments) {
    reference::registerForms();
    later([] {
        WLOCALIDAD* p = FormSlot<WLOCALIDAD>::current();
        ASSERT_TRUE(p);
        selectRowNamed(p, "SAN JUAN");
        p->callDspMnu("Seleccionar");
    });
    // Opened by registered name with five values that the panel rewrites in place; after choosing
    // SAN JUAN they hold postal code, mode, code, name and province in that order.
    std::vector<Value> a{QString(), int16_t(1), int16_t(0), QString(), int16_t(0)};
    openForm("WLOCALIDAD", a);
    // Removes the registration made by registerForms above.
    unregisterForm("WLOCALIDAD");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].toText(), "5400");
    EXPECT_EQ(a[1].toInteger(), 1);
    EXPECT_EQ(a[2].toInteger(), 3);
    EXPECT_EQ(a[3].toText(), "SAN JUAN");
    EXPECT_EQ(a[4].toInteger(), 2);
}

TEST_F(Localities, EnterInTheSearchBoxReloadsThenMovesOnAsTabDoes) {
    withPanel({}, [](WLOCALIDAD* p) {
        QLineEdit* box = search(p);
        click(box);
        keys(box, "san");
        key(box, Qt::Key_Return);
        EXPECT_EQ(names(p), QStringList({"SAN JUAN", "SAN PEDRO"})) << "Enter reloads";
        pump();
        EXPECT_EQ(QApplication::focusWidget(), p->grid().view) << "then the focus moves on to the grid";
        // Enter on a row of the grid moves on to the next control too.
        key(p->grid().view, Qt::Key_Return);
        pump();
        QWidget* next = QApplication::focusWidget();
        // Focus leaves the grid for some other control inside the panel, and the list is not
        // reloaded.
        EXPECT_TRUE(next && next != p->grid().view && p->isAncestorOf(next));
        EXPECT_EQ(names(p), QStringList({"SAN JUAN", "SAN PEDRO"}));
    });
}

// A fixed border with its close box, and neither minimise nor
// maximise, as its sister panels: the window cannot be resized.
TEST_F(Localities, FixedBorderWithoutMinimiseOrMaximise) {
    withPanel({}, [](WLOCALIDAD* p) {
        QMdiSubWindow* w = p->subWindow();
        ASSERT_TRUE(w);
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes keep the window from being resized.
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
    });
}
