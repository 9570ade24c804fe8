/*
 * Tests of the WCONTRIB taxpayer list, run through the ListTest fixture. Each test seeds IBMAE
 * rows (and sometimes declarations), opens the list with withList, and drives it by clicks, keys
 * and typed filters. It then checks the grid's columns, the count boxes and the title box. Panels
 * of other subsystems are registered by name with StandIn objects. Each one records the arguments
 * of every call it receives, so a test can assert what the list handed over and whether it
 * reloaded afterwards.
 */
#include "runtime/forms/registry.h"
#include "tests/taxpayers/listfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace taxtest;
using zq::Value;

namespace {

// The message the list shows when Modificar, Eliminar or Trabajar is pressed with no taxpayer in
// the grid.
const QString kNotice = QStringLiteral("No hay contribuyentes en la lista.");

// A stand-in for a panel of another subsystem, registered while it lives.
struct StandIn {
    // The registry key; the destructor uses the same key to unregister.
    QString name;
    // The argument vector of each call, in call order, copied before body runs.
    std::vector<std::vector<Value>> calls;
    // The registered lambda captures this, so a StandIn must stay where it was built until it is
    // destroyed. Every call returns 0, and body receives the arguments by reference after they are
    // recorded.
    StandIn(const QString& n, std::function<void(std::vector<Value>&)> body = {}) : name(n) {
        zq::registerForm(name, [this, body](std::vector<Value>& args) {
            calls.push_back(args);
            if (body) body(args);
            return int16_t(0);
        });
    }
    ~StandIn() { zq::unregisterForm(name); }
};

// Clicks the middle of the header section, in viewport coordinates so a scrolled header is hit
// correctly, then pumps events so the sort it triggers has finished.
void clickHeader(QTableView* g, int section) {
    QHeaderView* h = g->horizontalHeader();
    zqtest::Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
    zqtest::pump();
}

}  // namespace

TEST_F(ListTest, LayoutRowsInCuitOrderAndRegistrationText) {
    addRows({{30712345671, "SUR SA", "B", 2, 100},
             {20100000076, "PEREZ JUAN", "A", 1, 4521},
             {27000000006, "GOMEZ ANA"},
             // The longest registration: a two-letter letter and six digits.
             {33000000001, "NORTE SRL", "AB", 9, 999999}});
    withList([](WCONTRIB* p) {
        EXPECT_EQ(p->windowTitle(), "Padrón de Contribuyentes");
        for (const char* b : {"Btn_nuevo", "Btn_modificar", "Btn_eliminar", "Btn_trabajar", "Btn_actualizar", "Btn_cancelar"})
            EXPECT_TRUE(p->findChild<QPushButton*>(b)) << b;
        EXPECT_EQ(p->findChild<QPushButton*>("Btn_trabajar")->toolTip(), "Trabajar con DDJJ del Contribuyente");
        QAbstractItemModel* m = grid(p)->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Cuit");
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Razon Social");
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Registro");
        // Rows were added out of order, but the grid lists them by ascending CUIT. Each CUIT is
        // shown as 2-8-1 digit groups, for example 20100000076 as 20-10000007-6.
        EXPECT_EQ(column(p, 0), (QStringList{"20-10000007-6", "27-00000000-6", "30-71234567-1", "33-00000000-1"}));
        // The registration is letter, mop and reg joined by dashes. GOMEZ ANA was added with the
        // defaults (null letter, 0, 0), so it reads -0-0.
        EXPECT_EQ(column(p, 2), (QStringList{"A-1-4521", "-0-0", "B-2-100", "AB-9-999999"})) << "no letter and zeros: -0-0";
        EXPECT_EQ(box(p, "edtZQVCantidad")->text(), "4");
        EXPECT_EQ(currentRow(p), 0);
        // The title is "C.U.I.T. " followed by the bare digits of the current row's CUIT.
        EXPECT_EQ(box(p, "edtZQVTitu")->text(), "C.U.I.T. 20100000076");
    });
}

TEST_F(ListTest, FilterIsALikePatternOnTheName) {
    addRows({{20100000076, "PEREZ JUAN"},
             {20123456786, "GOMEZ PEREZ ANA"},
             {23100000059, "DIAZ 2 HERMANOS"},
             {27000000006, "CASA [CENTRO]"},
             {30712345671, "SUR SA"},
             {33000000001, "ferreteria sur"},
             {33000000002, "LOPEZ_100%"}});
    struct Case {
        QString filter;
        QStringList names;
    };
    const QStringList all{"PEREZ JUAN", "GOMEZ PEREZ ANA", "DIAZ 2 HERMANOS", "CASA [CENTRO]",
                          "SUR SA",     "ferreteria sur",  "LOPEZ_100%"};
    // The filter matches anywhere in the name. Both ? and _ match one character, both * and %
    // match any run, # matches a digit, and [..] or [!..] match one character from a set or
    // outside it. For example, Z [!J] matches GOMEZ PEREZ ANA (Z, blank, P) and DIAZ 2 HERMANOS,
    // but not PEREZ JUAN (Z, blank, J).
    const Case cases[] = {
        {"", all},
        {"%", all},
        {"   ", all},
        {"PEREZ", {"PEREZ JUAN", "GOMEZ PEREZ ANA"}},      // at the start or in the middle
        {" PEREZ", {"GOMEZ PEREZ ANA"}},                   // leading blanks count
        {"SA   ", {"CASA [CENTRO]", "SUR SA"}},            // trailing ones don't
        {"P_REZ J", {"PEREZ JUAN"}},
        {"P?REZ", {"PEREZ JUAN", "GOMEZ PEREZ ANA"}},
        {"G%ANA", {"GOMEZ PEREZ ANA"}},
        {"G*ANA", {"GOMEZ PEREZ ANA"}},
        {"#", {"DIAZ 2 HERMANOS", "LOPEZ_100%"}},
        {"[DS]UR", {"SUR SA", "ferreteria sur"}},          // letter case does not count
        {"Z [!J]", {"GOMEZ PEREZ ANA", "DIAZ 2 HERMANOS"}},
        {"FERRE", {"ferreteria sur"}},
        // Lists that cannot be read stand for their characters.
        {"[CENTRO", {"CASA [CENTRO]"}},
        {"[!", {}},
        {"[", {"CASA [CENTRO]"}},
        {"NADIE", {}},
    };
    withList([&](WCONTRIB* p) {
        for (const Case& c : cases) {
            typeFilter(p, c.filter);
            // (The current row shows its name in capitals.)
            EXPECT_EQ(column(p, 1).join(u'|').toUpper(), c.names.join(u'|').toUpper()) << c.filter.toStdString();
            // The count box follows the number of matches, 0 included.
            EXPECT_EQ(box(p, "edtZQVCantidad")->text(), QString::number(c.names.size())) << c.filter.toStdString();
            // No filter, not even an unreadable list such as [!, may close the panel.
            EXPECT_TRUE(p->isRunning());
        }
        // Text pasted in lower case finds the names in capitals.
        QLineEdit* b = box(p, "edtZQVIbrazon");
        b->setFocus();
        // setText bypasses the keystrokes typeFilter would send; Return is what applies the text.
        b->setText("juan");
        key(b, Qt::Key_Return);
        zqtest::pump();
        EXPECT_EQ(column(p, 1), QStringList{"PEREZ JUAN"});
    });
}

TEST_F(ListTest, FilterTakesEffectWhenTheGridTakesTheFocusNotTheTitleBox) {
    addRows({{20100000076, "PEREZ JUAN"}, {20123456786, "GOMEZ ANA"}, {23100000059, "PEREZ LUIS"}, {27000000006, "SOSA EVA"}});
    withList([&](WCONTRIB* p) {
        QTableView* g = grid(p);
        // Mouse focus makes the grid's focus-in count as a user moving there.
        g->setFocus(Qt::MouseFocusReason);
        // In CUIT order, row 3 is 27000000006 (SOSA EVA); column 2 is the registration.
        g->setCurrentIndex(g->model()->index(3, 2));
        zqtest::pump();
        EXPECT_EQ(box(p, "edtZQVTitu")->text(), "C.U.I.T. 27000000006");

        typeFilter(p, "PEREZ", std::nullopt);
        click(box(p, "edtZQVTitu"));
        zqtest::pump();
        // The filter was typed, but the focus went to the title box, so the four rows remain.
        EXPECT_EQ(column(p, 1).size(), 4) << "leaving for the title box reloads nothing";
        EXPECT_EQ(box(p, "edtZQVIbrazon")->text(), "PEREZ");
        // What is typed in the title box has no other effect.
        keys(box(p, "edtZQVTitu"), "xyz   ");
        click(box(p, "edtZQVIbrazon"));
        zqtest::pump();
        EXPECT_TRUE(box(p, "edtZQVTitu")->text().endsWith("xyz")) << "kept without trailing blanks";
        EXPECT_EQ(column(p, 1).size(), 4);

        g->setFocus(Qt::MouseFocusReason);
        zqtest::pump();
        // Focus-in on the grid applies the pending filter, moves to the first match, and refreshes
        // the count and the title.
        EXPECT_EQ(column(p, 1), (QStringList{"PEREZ JUAN", "PEREZ LUIS"})) << "the grid taking the focus reloads";
        EXPECT_EQ(currentRow(p), 0);
        EXPECT_EQ(box(p, "edtZQVCantidad")->text(), "2");
        EXPECT_EQ(box(p, "edtZQVTitu")->text(), "C.U.I.T. 20100000076");
    });
}

TEST_F(ListTest, CountersOfTheCurrentTaxpayer) {
    addRows({{20100000076, "PEREZ JUAN"}, {20123456786, "GOMEZ ANA"}, {23100000059, "DIAZ LUIS"}});
    addDeclaration(20100000076, 2024, 1, 0);
    addDeclaration(20123456786, 2024, 3, 0);
    addDeclaration(20123456786, 2024, 3, 1);  // its rectifying sequence
    addDeclaration(20123456786, 2023, 11, 0);
    addDeclaration(20123456787, 2024, 4, 0);  // a CUIT just above, with no taxpayer
    addDeclaration(23100000059, 2022, 5, 0);
    struct Case {
        int row;
        QString title, ddjj, year;
    };
    // The second count is all declarations of that CUIT. The third counts only the 2024 ones:
    // GOMEZ ANA has 2024/3 twice (sequences 0 and 1) plus 2023/11, giving 3 and 2. DIAZ LUIS has
    // only a 2022 declaration, giving 1 and 0.
    const Case cases[] = {{1, "C.U.I.T. 20123456786", "3", "2"},
                          {2, "C.U.I.T. 23100000059", "1", "0"},
                          {0, "C.U.I.T. 20100000076", "1", "1"}};
    withList([&](WCONTRIB* p) {
        for (const Case& c : cases) {
            // The cases visit rows 1, 2 and 0, so every case changes the current row.
            grid(p)->setCurrentIndex(grid(p)->model()->index(c.row, 0));
            zqtest::pump();
            EXPECT_EQ(box(p, "edtZQVTitu")->text(), c.title);
            EXPECT_EQ(box(p, "edtZQVTcantidad")->text(), c.ddjj) << c.title.toStdString();
            EXPECT_EQ(box(p, "edtZQVAcantidad")->text(), c.year) << c.title.toStdString();
        }
    });
}

TEST_F(ListTest, EmptyTable) {
    StandIn datos("WDATOS"), datos2("WDATOS2"), borra("WMUESTRADATOS"), ddjj("WFRM01P");
    withList([&](WCONTRIB* p) {
        EXPECT_EQ(grid(p)->model()->rowCount(), 0);
        EXPECT_EQ(box(p, "edtZQVCantidad")->text(), "0");
        // With CUIT 0 the number is right-aligned, so the title stays 20 characters wide, the same
        // width as "C.U.I.T. " plus an 11-digit CUIT.
        EXPECT_EQ(box(p, "edtZQVTitu")->text(), "C.U.I.T.           0");
        EXPECT_EQ(box(p, "edtZQVTitu")->text().size(), 20);
        EXPECT_EQ(box(p, "edtZQVTcantidad")->text(), "0");
        EXPECT_EQ(box(p, "edtZQVAcantidad")->text(), "0");
        // Nuevo passes CUIT 0; the other three have no taxpayer to act on.
        click(p->findChild<QPushButton*>("Btn_nuevo"));
        for (const char* b : {"Btn_modificar", "Btn_eliminar", "Btn_trabajar"}) {
            ui.expectMessage(kNotice);
            click(p->findChild<QPushButton*>(b));
        }
        EXPECT_TRUE(p->isRunning());
    });
    // Only Nuevo reached a panel: WDATOS with mode 1 and a zero Currency as the CUIT.
    ASSERT_EQ(datos.calls.size(), 1u);
    EXPECT_EQ(datos.calls[0][0].toInteger(), 1);
    EXPECT_EQ(datos.calls[0][1].toCurrency(), zq::Currency());
    EXPECT_TRUE(datos2.calls.empty());
    EXPECT_TRUE(borra.calls.empty());
    EXPECT_TRUE(ddjj.calls.empty());
}

TEST_F(ListTest, PagedGridCountsEveryMatchAndSortsThemAll) {
    std::vector<Row> rows;
    for (int i = 0; i < 300; ++i) {
        // 250 matching names, in the reverse order of their CUITs, among 50 others.
        QString name = i % 6 == 5 ? QStringLiteral("OTRO %1").arg(i) : QStringLiteral("CONTRIBUYENTE %1").arg(999 - i, 3, 10, QChar(u'0'));
        rows.push_back({20000000000LL + i * 10, name});
    }
    addRows(rows);
    withList([&](WCONTRIB* p) {
        typeFilter(p, "CONTRIB");
        QAbstractItemModel* m = grid(p)->model();
        // Only the first page of rows is in the model, while the count box reports all matches.
        EXPECT_EQ(m->rowCount(), 101) << "one page loaded";
        EXPECT_EQ(box(p, "edtZQVCantidad")->text(), "250") << "every match counted";

        // The first click on a column loads the rest and sorts ascending, the next one descending.
        clickHeader(grid(p), 1);
        ASSERT_EQ(m->rowCount(), 250);
        QStringList names = column(p, 1);
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted);
        // The smallest matching name belongs to the largest matching i. That is 298, because 299 %
        // 6 == 5. So 999 - 298 = 701, and the title shows CUIT 20000000000 + 2980.
        EXPECT_EQ(names.first(), "CONTRIBUYENTE 701");
        EXPECT_EQ(currentRow(p), 0);
        EXPECT_EQ(box(p, "edtZQVTitu")->text(), "C.U.I.T. " + QString::number(20000000000LL + 298 * 10))
            << "the title belongs to the row current after the sort";
        clickHeader(grid(p), 1);
        // Descending puts i = 0 first: name 999, CUIT 20000000000.
        EXPECT_EQ(column(p, 1).first(), "CONTRIBUYENTE 999");
        EXPECT_EQ(box(p, "edtZQVTitu")->text(), "C.U.I.T. 20000000000");

        // F5 reloads the list: one page again, in CUIT order, with the sort dropped.
        key(grid(p), Qt::Key_F5);
        zqtest::pump();
        EXPECT_EQ(m->rowCount(), 101);
        EXPECT_EQ(column(p, 0).first(), "20-00000000-0") << "a reload returns to CUIT order";
        EXPECT_EQ(box(p, "edtZQVCantidad")->text(), "250");
    });
}

TEST_F(ListTest, ActionsReachTheRegisteredPanels) {
    addRows({{20100000076, "PEREZ JUAN", "A", 1, 4521}, {20123456786, "GOMEZ ANA"}});
    addDeclaration(20123456786, 2024, 2, 0);
    // The declaration register adds a declaration while it is open.
    StandIn ddjj("WFRM01P", [this](std::vector<Value>& a) { addDeclaration(a[0].toCurrency().wholePart(), 2024, 3, 0); });
    StandIn datos("WDATOS", [this](std::vector<Value>&) { addRows({{27000000006, "NUEVA SRL"}}); });
    withList([&](WCONTRIB* p) {
        QTableView* g = grid(p);
        g->setFocus(Qt::MouseFocusReason);
        // Row 1 is GOMEZ ANA, which has one declaration so far.
        g->setCurrentIndex(g->model()->index(1, 2));
        zqtest::pump();
        EXPECT_EQ(box(p, "edtZQVTcantidad")->text(), "1");
        // A registration typed into the grid stays in the list only.
        key(g, Qt::Key_X);  // opens the cell's editor
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != g);
        keys(editor, "-9  ");
        key(editor, Qt::Key_Return);
        zqtest::pump();
        EXPECT_EQ(column(p, 2)[1], "X-9");

        // F1 on the registration column shows the list's help topic.
        g->setFocus();
        g->setCurrentIndex(g->model()->index(1, 2));
        key(g, Qt::Key_F1);
        ASSERT_FALSE(ui.log().empty());
        EXPECT_EQ(ui.log().back().kind, zqtest::Shown::Help);
        EXPECT_EQ(ui.log().back().text, "HLP_WContrib.htm");

        // The declaration register: waited for, no reload, the counters kept.
        click(p->findChild<QPushButton*>("Btn_trabajar"));
        ASSERT_EQ(ddjj.calls.size(), 1u);
        // The declaration register receives the current row's CUIT as its first argument.
        EXPECT_EQ(ddjj.calls[0][0].toCurrency(), cuit(20123456786));
        EXPECT_EQ(column(p, 2)[1], "X-9") << "not reloaded";
        EXPECT_EQ(column(p, 0)[1], "20-12345678-6") << "the CUIT handed back is in the row";
        EXPECT_EQ(box(p, "edtZQVTcantidad")->text(), "1") << "counters not recomputed";
        EXPECT_EQ(box(p, "edtZQVAcantidad")->text(), "1");

        // Nuevo opens the new-taxpayer panel in mode 1 and reloads.
        p->callDspMnu("Nuevo");
        ASSERT_EQ(datos.calls.size(), 1u);
        EXPECT_EQ(datos.calls[0][0].toInteger(), 1);
        EXPECT_EQ(column(p, 1), (QStringList{"PEREZ JUAN", "GOMEZ ANA", "NUEVA SRL"}));
        EXPECT_EQ(box(p, "edtZQVCantidad")->text(), "3");
        EXPECT_EQ(currentRow(p), 0);
        g->setCurrentIndex(g->model()->index(1, 0));
        zqtest::pump();
        // GOMEZ ANA now has 2024/2 plus the 2024/3 declaration added by the WFRM01P body, so 2.
        EXPECT_EQ(box(p, "edtZQVTcantidad")->text(), "2") << "recomputed on the row change";

        // Without a registered panel the button opens nothing and the list still reloads.
        zq::unregisterForm(QStringLiteral("WDATOS2"));
        g->setCurrentIndex(g->model()->index(1, 2));
        // Writes the model directly, not through an editor, so only the grid row changes.
        g->model()->setData(g->currentIndex(), "Z-1");
        EXPECT_EQ(column(p, 2)[1], "Z-1");
        click(p->findChild<QPushButton*>("Btn_modificar"));
        // The reload after Modificar brings back the stored -0-0, which shows neither X-9 nor Z-1
        // ever reached IBMAE.
        EXPECT_EQ(column(p, 2)[1], "-0-0");
        EXPECT_TRUE(p->isRunning());
    });
}
