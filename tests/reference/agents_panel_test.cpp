/*
 * Tests the agents lookup panel, WTABLAAGENTE, against eight seeded agents in groups RB, PB, AR
 * and AS, some with end dates and two with a CUIT. withPanel opens the panel by name through the
 * form registry with three values (code, kind, group). It runs the test inside the panel's wait
 * and returns the values the panel handed back. The tests cover the group list and the active-only
 * box, the CUIT and name searches, what Select and Cancel return, counts beyond 32767, replacing
 * the table from a file, and column and caption widths.
 */
#include "reference/register.h"
#include "reference/wtablaagente.h"
#include "runtime/forms/registry.h"
#include "tests/reference/duedates_fixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace zq;
using namespace zqtest;
using namespace ddtest;

namespace {

// Holds the three values passed to the panel and, from withPanel, the three it hands back.
struct Args {
    QString agent;
    int16_t kind = 0;
    int16_t group = 0;
};

class AgentsPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // With no search, the list holds the active agents whose CUIT is 0. These are AR-001,
        // AS-001, PB-001, RB-002 and xb-001: RB-001 and PB-002 have a CUIT, and RB-003 has ended.
        addAgents({
            {"RB-001", 30500000017, "BANCO DEL SUR SA", "RB", ymd(2010, 1, 1), {}},
            {"RB-002", 0, "COOPERATIVA ELECTRICA", "RB", ymd(2011, 1, 1), {}},
            {"RB-003", 0, "MUNICIPIO [CENTRO]", "RB", ymd(2009, 1, 1), ymd(2015, 12, 31)},
            {"PB-001", 0, "DISTRIBUIDORA NORTE", "PB", ymd(2012, 1, 1), {}},
            {"PB-002", 30712345678, "SUPERMERCADOS DEL SUR", "PB", ymd(2012, 1, 1), ymd(2030, 1, 1)},
            {"AR-001", 0, "BANCO PROVINCIA", "AR", ymd(2008, 1, 1), {}},
            {"AS-001", 0, "BANCO NACION", "AS", ymd(2008, 1, 1), {}},
            {"xb-001", 0, "ferreteria sur", "RB", ymd(2008, 1, 1), {}},
        });
    }
    // Opens the panel from the registry with `args`, runs `test` inside its
    // wait and presses Esc afterwards if the test left it open.
    Args withPanel(Args args, const std::function<void(WTABLAAGENTE*)>& test) {
        // Registers the forms on every call, so openForm can resolve the name "WTABLAAGENTE".
        reference::registerForms();
        bool ran = false;
        later([&] {
            WTABLAAGENTE* p = FormSlot<WTABLAAGENTE>::current();
            // A failed ASSERT leaves only the queued lambda, so ran stays false and the check
            // after openForm reports it.
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            test(p);
            // Presses Esc only when the test left the panel open, e.g. not after Select has
            // already closed it.
            if (p->isLoaded()) zqtest::Drivers::focusKey(Qt::Key_Escape);
        });
        std::vector<Value> a{args.agent, args.kind, args.group};
        openForm(QStringLiteral("WTABLAAGENTE"), a);
        EXPECT_TRUE(ran) << "the panel did not wait";
        // Reads the three values back from the vector the panel wrote to.
        return {a[0].toText(), a[1].toInteger(), a[2].toInteger()};
    }
    static QTableView* grid(WTABLAAGENTE* p) { return p->findChild<QTableView*>("ctrS7gs"); }
    static QStringList codes(WTABLAAGENTE* p) { return column(grid(p), 0); }
    static QString counter(WTABLAAGENTE* p) { return p->findChild<QLineEdit*>("edtZQVCantidad")->text(); }
    static QLineEdit* cuitBox(WTABLAAGENTE* p) { return p->findChild<QLineEdit*>("edtZQVAgcuit"); }
    static QLineEdit* nameBox(WTABLAAGENTE* p) { return p->findChild<QLineEdit*>("edtZQVAgnombre"); }
    static QComboBox* groupList(WTABLAAGENTE* p) { return p->findChild<QComboBox*>("cmbZQVXgrupo"); }
    static QPushButton* selectButton(WTABLAAGENTE* p) { return p->findChild<QPushButton*>("Btnselec"); }
    // Switches to the name search by clicking, among the radZQVXopc buttons, the one whose text is
    // "Nombre". This also swaps which search box is visible.
    static void byName(WTABLAAGENTE* p) {
        for (QRadioButton* r : p->findChildren<QRadioButton*>("radZQVXopc"))
            if (r->text() == "Nombre") click(r);
    }
    // Looks the code up in column 0 and fails the test when it is not listed. It then makes the
    // grid current at that row's column 2.
    static void selectRow(WTABLAAGENTE* p, const QString& code) {
        int r = static_cast<int>(codes(p).indexOf(code));
        ASSERT_GE(r, 0) << code.toStdString();
        grid(p)->setFocus();
        grid(p)->setCurrentIndex(grid(p)->model()->index(r, 2));
    }
};

TEST_F(AgentsPanel, FromTheMenuListsTheActiveAgentsWithoutCuit) {
    withPanel({"", 0, 0}, [](WTABLAAGENTE* p) {
        EXPECT_EQ(p->windowTitle(), "Consulta de Agentes");
        EXPECT_FALSE(selectButton(p)->isVisible());
        EXPECT_TRUE(groupList(p)->isEnabled());
        EXPECT_EQ(groupList(p)->currentText(), "Todos");
        EXPECT_TRUE(cuitBox(p)->isVisible());
        // The panel opens on the CUIT search.
        EXPECT_FALSE(nameBox(p)->isVisible()) << "one search box shows at a time";
        EXPECT_EQ(cuitBox(p)->text(), "00-00000000-0");
        EXPECT_TRUE(p->findChild<QCheckBox*>("chkZQVActivos")->isChecked());
        // This is the five-agent list from the seeded set above.
        EXPECT_EQ(codes(p), (QStringList{"AR-001", "AS-001", "PB-001", "RB-002", "xb-001"}));
        EXPECT_EQ(counter(p), "5");
        EXPECT_EQ(column(grid(p), 1).first(), "00-00000000-0");
    });
}

TEST_F(AgentsPanel, GroupsAndTheActiveOnlyFilter) {
    struct Case {
        Args args;
        bool listLocked;
        bool activeOnly;
        QStringList codes;
    };
    const Case cases[] = {
        // The retention and perception forms: their group, the list locked.
        {{"", 1, 1}, true, true, {"BANCO DEL SUR SA", "COOPERATIVA ELECTRICA", "ferreteria sur"}},
        {{"", 1, 1}, true, false, {"BANCO DEL SUR SA", "COOPERATIVA ELECTRICA", "MUNICIPIO [CENTRO]", "ferreteria sur"}},
        {{"", 1, 2}, true, true, {"DISTRIBUIDORA NORTE"}},
        // Any end date, past or future, makes an agent inactive.
        {{"", 1, 2}, true, false, {"DISTRIBUIDORA NORTE", "SUPERMERCADOS DEL SUR"}},
        {{"", 0, 3}, true, true, {"BANCO PROVINCIA"}},
        // A group outside the list: nothing chosen, the list open, no agent.
        {{"", 1, 7}, false, true, {}},
    };
    for (const Case& c : cases) {
        withPanel(c.args, [&](WTABLAAGENTE* p) {
            // Locked means disabled: the list is disabled for groups 1 to 3 and enabled for group
            // 7.
            EXPECT_EQ(!groupList(p)->isEnabled(), c.listLocked) << c.args.group;
            if (c.args.group == 7) {
                EXPECT_EQ(groupList(p)->currentIndex(), -1);
            }
            // The Select button shows only when kind is non-zero, so the {"", 0, 3} case hides it.
            EXPECT_EQ(selectButton(p)->isVisible(), c.args.kind != 0);
            byName(p);
            // Unticking the box adds the ended agents. For group 1 this brings in MUNICIPIO
            // [CENTRO], ended in 2015.
            if (!c.activeOnly) click(p->findChild<QCheckBox*>("chkZQVActivos"));
            click(nameBox(p));
            // Return in the name box runs the search. With an empty name it lists the whole group,
            // including RB-001, which has a CUIT and is missing from the menu list.
            zqtest::Drivers::key(nameBox(p), Qt::Key_Return);
            EXPECT_EQ(column(grid(p), 2), c.codes) << c.args.group << " " << c.activeOnly;
            EXPECT_EQ(counter(p), QString::number(c.codes.size()));
        });
    }
}

TEST_F(AgentsPanel, PickingAGroupReloadsAtOnce) {
    withPanel({"", 0, 0}, [](WTABLAAGENTE* p) {
        QComboBox* list = groupList(p);
        list->setFocus();
        zqtest::Drivers::key(list, Qt::Key_Down);  // "Retenciones"
        EXPECT_EQ(p->groupCode(), "RB");
        EXPECT_EQ(codes(p), (QStringList{"RB-002", "xb-001"}));
        zqtest::Drivers::key(list, Qt::Key_Down);  // "Percepciones"
        EXPECT_EQ(codes(p), QStringList{"PB-001"});
    });
}

TEST_F(AgentsPanel, SelectReturnsTheChosenCodeAndCancelTheOnePassed) {
    Args got = withPanel({"PB-001", 1, 2}, [](WTABLAAGENTE* p) {
        byName(p);
        click(nameBox(p));
        zqtest::Drivers::key(nameBox(p), Qt::Key_Return);
        // PB-001 is selected first. PB-002 has an end date, so it is listed only after the
        // active-only box is unticked and Return reloads the list.
        selectRow(p, "PB-001");
        click(p->findChild<QCheckBox*>("chkZQVActivos"));
        zqtest::Drivers::key(p->findChild<QCheckBox*>("chkZQVActivos"), Qt::Key_Return);
        selectRow(p, "PB-002");
        // Select hands back the chosen code and closes the panel. Kind and group come back as
        // passed.
        selectButton(p)->click();
        EXPECT_FALSE(p->isLoaded());
    });
    EXPECT_EQ(got.agent, "PB-002");
    EXPECT_EQ(got.kind, 1);
    EXPECT_EQ(got.group, 2);

    // RB-009 is not a seeded agent. Cancel returns it unchanged even though RB-001 was made
    // current.
    got = withPanel({"RB-009", 1, 1}, [](WTABLAAGENTE* p) {
        byName(p);
        click(nameBox(p));
        zqtest::Drivers::key(nameBox(p), Qt::Key_Return);
        selectRow(p, "RB-001");
        p->findChild<QPushButton*>("Btn_cancel")->click();
    });
    EXPECT_EQ(got.agent, "RB-009") << "Cancel hands back the code passed in";

    got = withPanel({"RB-009", 1, 1}, [](WTABLAAGENTE* p) {
        // No agent has this CUIT, so the list is empty.
        type(cuitBox(p), "11111111111", Qt::Key_Return);
        ASSERT_TRUE(codes(p).isEmpty());
        selectButton(p)->click();
    });
    EXPECT_EQ(got.agent, "") << "a selection from an empty list returns the empty text";
}

TEST_F(AgentsPanel, CuitTypedWithOrWithoutDashes) {
    struct Case {
        const char* typed;
        const char* shown;
        QStringList codes;
    };
    const Case cases[] = {
        {"30500000017", "30-50000001-7", {"RB-001"}},
        {"30-50000001-7", "30-50000001-7", {"RB-001"}},
        // A CUIT typed in part is the number it makes (exact match: none).
        {"3050000", "00-00305000-0", {}},
        {"", "00-00000000-0", {"AR-001", "AS-001", "PB-001", "RB-002", "xb-001"}},
    };
    withPanel({"", 0, 0}, [&](WTABLAAGENTE* p) {
        for (const Case& c : cases) {
            // The empty case clears the box by keystrokes: select all with End and Shift+Home,
            // then Backspace and Return.
            if (QString(c.typed).isEmpty()) {
                click(cuitBox(p));
                pump();
                zqtest::Drivers::key(cuitBox(p), Qt::Key_End);
                zqtest::Drivers::key(cuitBox(p), Qt::Key_Home, Qt::ShiftModifier);
                zqtest::Drivers::key(cuitBox(p), Qt::Key_Backspace);
                zqtest::Drivers::key(cuitBox(p), Qt::Key_Return);
            } else {
                type(cuitBox(p), c.typed, Qt::Key_Return);
            }
            EXPECT_EQ(cuitBox(p)->text(), c.shown) << c.typed;
            EXPECT_EQ(codes(p), c.codes) << c.typed;
        }
        // After the empty search, the CUIT searched for is a zero Currency.
        EXPECT_EQ(p->searchCuit(), Currency());
        type(cuitBox(p), "3050000", Qt::Key_Return);
        EXPECT_EQ(p->searchCuit(), Currency::fromInt(3050000));
        // Read back from what it shows, the value stays the same.
        click(grid(p));
        click(cuitBox(p));
        zqtest::Drivers::key(cuitBox(p), Qt::Key_Return);
        EXPECT_EQ(p->searchCuit(), Currency::fromInt(3050000));
    });
}

TEST_F(AgentsPanel, NameSearchMatchesAnywhereWithPatternCharactersAsTyped) {
    struct Case {
        const char* typed;
        QStringList names;
    };
    const Case cases[] = {
        {"", {"BANCO DEL SUR SA", "BANCO PROVINCIA", "BANCO NACION", "DISTRIBUIDORA NORTE", "COOPERATIVA ELECTRICA", "ferreteria sur"}},
        {"banco", {"BANCO DEL SUR SA", "BANCO PROVINCIA", "BANCO NACION"}},  // typed letters become capitals
        {"SUR", {"BANCO DEL SUR SA", "SUPERMERCADOS DEL SUR"}},
        {"[", {"MUNICIPIO [CENTRO]"}},
        {"[CENTRO]", {"MUNICIPIO [CENTRO]"}},
        {"#", {}},
        {"DEL_SUR", {"BANCO DEL SUR SA", "SUPERMERCADOS DEL SUR"}},
    };
    withPanel({"", 0, 0}, [&](WTABLAAGENTE* p) {
        byName(p);
        EXPECT_FALSE(cuitBox(p)->isVisible());
        EXPECT_TRUE(nameBox(p)->isVisible());
        for (const Case& c : cases) {
            // The active-only box is ticked only for the empty text; every other case also lists
            // ended agents. The empty case's six names are therefore the active ones.
            bool all = QString(c.typed) != "";
            if (all != !p->findChild<QCheckBox*>("chkZQVActivos")->isChecked())
                p->findChild<QCheckBox*>("chkZQVActivos")->click();
            // The match is on the stored text: "SUR" finds the two names with capitals but not
            // "ferreteria sur". "[" and "#" are matched as literal characters, while "DEL_SUR"
            // lists the two names containing "DEL SUR".
            type(nameBox(p), c.typed, Qt::Key_Return);
            QStringList names = column(grid(p), 2);
            // Both lists are sorted because this test checks which names are listed, not their
            // order.
            names.sort();
            QStringList expected = c.names;
            expected.sort();
            EXPECT_EQ(names, expected) << c.typed;
            EXPECT_EQ(counter(p), QString::number(c.names.size())) << c.typed;
        }
    });
}

TEST_F(AgentsPanel, MoreThan32767AgentsAreCounted) {
    std::vector<Agent> many;
    for (int i = 0; i < 33000; ++i)
        many.push_back({QString("M%1").arg(i, 6, 10, QChar('0')), 0, "AGENTE", "RB", ymd(2010, 1, 1), {}});
    addAgents(many);
    withPanel({"", 1, 1}, [](WTABLAAGENTE* p) {
        p->waitForLoad();  // the rest of a long list comes in slices
        EXPECT_FALSE(p->isLoading());
        // 33000 added plus RB-002 and xb-001 make 33002, which is beyond the int16 maximum of
        // 32767.
        EXPECT_EQ(p->agentsFound(), 33002);
        EXPECT_EQ(counter(p), "33002");
        EXPECT_EQ(grid(p)->model()->rowCount(), 33002) << "with the two active agents of the group without CUIT";
    });
}

TEST_F(AgentsPanel, UpdateReplacesTheAgentsAndReloads) {
    withPanel({"", 0, 0}, [this](WTABLAAGENTE* p) {
        QPushButton* update = p->findChild<QPushButton*>("Btn_actualizar");
        // With no file chosen, the panel shows "Cancela" and the list keeps its five rows.
        ui.expectFile(std::nullopt).expectMessage("Cancela");
        update->click();
        EXPECT_EQ(codes(p).size(), 5) << "a cancelled choice changes nothing";
        QString path = writeFile("AGENTES.DAT", {
                                                    "\"900001\",0,\"RB\",\"20200101\",\"\",\"NUEVO AGENTE SA\"",
                                                    "\"900002\",0,\"PB\",\"20200101\",\"20201231\",\"OTRO AGENTE SA\"",
                                                });
        // Of the two agents in the file, only 900001 has no end date, so the reloaded list shows 1
        // row.
        ui.expectFile(path).expectMessage("Tabla Actualizada");
        update->click();
        EXPECT_EQ(codes(p), QStringList{"900001"}) << "the list shows the new table";
        EXPECT_EQ(counter(p), "1");
    });
    // The table holds just the file's 2 records, so the eight seeded agents were replaced, not
    // kept.
    EXPECT_EQ(db.openTable("AGENTES", OpenMode::ReadOnly).recordCount(), 2);
}

}  // namespace

// A name of its 44 characters, of the widest capitals, shows whole beside
// the other columns, every column within the grid, also when the list is
// longer than the grid and the vertical scroll bar takes its room: no
// sideways scroll bar, the last caption whole.
TEST_F(AgentsPanel, NamesShowWholeBesideTheScrollBar) {
    const QString typical = QStringLiteral("INDUSTRIAS SANTA INÉS Y CÍA. S.A.");
    const QString longest = QString(44, u'W');
    std::vector<Agent> agents{{"LG-001", 0, typical, "LG", ymd(2010, 1, 1), {}}, {"LG-002", 0, longest, "LG", ymd(2010, 1, 1), {}}};
    // Adds 38 more agents, 40 in all, so the list is longer than the grid and the vertical scroll
    // bar appears.
    for (int i = 3; i <= 40; ++i) agents.push_back({QString("LG-%1").arg(i, 3, 10, QChar('0')), 0, typical, "LG", ymd(2010, 1, 1), {}});
    addAgents(agents);
    withPanel({"", 0, 0}, [&](WTABLAAGENTE* p) {
        p->waitForLoad();
        QCoreApplication::processEvents();
        QTableView* g = grid(p);
        ASSERT_TRUE(g->verticalScrollBar()->isVisible()) << "the list is longer than the grid";
        const int nameColumn = 2;
        // The name column must fit the 44 W's with 8 pixels to spare.
        EXPECT_GE(g->columnWidth(nameColumn), g->fontMetrics().horizontalAdvance(longest) + 8) << "the longest name shows whole";
        int total = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c) total += g->columnWidth(c);
        EXPECT_LE(total, g->viewport()->width()) << "every column within the grid";
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        QHeaderView* h = g->horizontalHeader();
        const int last = g->model()->columnCount() - 1;
        // The last section must end within the header's viewport, so the last caption is not cut
        // off at the right.
        EXPECT_LE(h->sectionViewportPosition(last) + h->sectionSize(last), h->viewport()->width()) << "the caption \"Grupo\" whole";
    });
}

// Every caption shows whole inside its column, with the header's margins,
// before and after a row is chosen: choosing a row changes nothing in the
// header's drawing.
TEST_F(AgentsPanel, CaptionsWholeWithARowChosen) {
    withPanel({"", 0, 0}, [&](WTABLAAGENTE* p) {
        QTableView* g = grid(p);
        QHeaderView* h = g->horizontalHeader();
        // Twice the style's header margin, one on each side of a caption.
        const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            const QString caption = g->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(h->fontMetrics().horizontalAdvance(caption) + margin, h->sectionSize(c)) << caption.toStdString();
        }
        const QImage before = h->grab().toImage();
        zqtest::Drivers::clickCell(g, 0, 1);
        ASSERT_TRUE(g->selectionModel()->isRowSelected(0, {}));
        // The header grabbed after the click must match the earlier grab pixel for pixel.
        EXPECT_EQ(h->grab().toImage(), before);
    });
}
