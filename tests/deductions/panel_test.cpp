/*
 * Checks the deductions panel's own behaviour: which period boxes take typing in each mode, and
 * which page shows when the panel opens. It also covers the grids' contents and sorting, the count
 * and running-amount boxes that follow the current row, slice-wise loading of long grids, F1 help,
 * and mode 0's period checks with reload on focus. Each test seeds rows, opens the panel through
 * withPanel and reads widgets, grid cells and the five load counters. Nothing is registered under
 * the action forms' names.
 */
#include "runtime/forms/registry.h"
#include "tests/deductions/fixture.h"

#include <QCheckBox>
#include <QStackedWidget>

using namespace dedtest;

namespace {

using Panel = DeductionsTest;

// Page indexes of the five tabs; the tab data shown to the program runs from "1" to "5".
constexpr int kRet = WNUEVARPB::Retentions, kPer = WNUEVARPB::Perceptions, kBan = WNUEVARPB::Bank,
              kBal = WNUEVARPB::Balance, kRel = WNUEVARPB::Relief;

// Text of one of the counter boxes that show the current row's line count or running amount.
QString counterText(WNUEVARPB* p, const char* name) { return p->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }

}  // namespace

// Mode 0 opens month and year for typing, modes 1 and 2 none, and mode 5 all three. The CUIT box
// is always read-only and shows the CUIT formatted, and the name shows in capitals.
TEST_F(Panel, ModesDecideWhichPeriodBoxesTakeTyping) {
    struct Case {
        int16_t mode;
        bool month, year, sequence;  // editable
    };
    const Case cases[] = {{0, true, true, false}, {1, false, false, false}, {2, false, false, false}, {5, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Opened o;
        o.mode = c.mode;
        o.month = 3;
        o.year = 2020;
        o.sequence = 1;
        o.page = 1;
        o.due = decltest::ymd(2020, 4, 15).addDays(0);
        const auto back = withPanel(o, [&](WNUEVARPB* p) {
            EXPECT_EQ(p->windowTitle(), "Carga de Deducciones");
            EXPECT_EQ(!box(p, "edtZQVDjmmes")->isReadOnly(), c.month);
            EXPECT_EQ(!box(p, "edtZQVDjmano")->isReadOnly(), c.year);
            EXPECT_EQ(!box(p, "edtZQVDjmsec")->isReadOnly(), c.sequence);
            EXPECT_TRUE(box(p, "edtZQVIbcuit")->isReadOnly());
            EXPECT_EQ(box(p, "edtZQVIbcuit")->text(), "20-12345678-6");
            EXPECT_EQ(box(p, "edtZQVIbrazon")->text(), "RAZON SOCIAL");
            EXPECT_EQ(box(p, "edtZQVDjmmes")->text(), "3");
            EXPECT_EQ(box(p, "edtZQVDjmano")->text(), "2020");
            EXPECT_EQ(box(p, "edtZQVDjmsec")->text(), "1");
        });
        // The panel leaves the period and page it was given untouched in these modes.
        EXPECT_EQ(back.mode, c.mode);
        EXPECT_EQ(back.month, 3);
        EXPECT_EQ(back.year, 2020);
        EXPECT_EQ(back.sequence, 1);
        EXPECT_EQ(back.page, 1);
    }
}

// Page 4 opens the balance page, and page 9, outside 1 to 5, falls back to the retention page.
// Either way all five grids load once when the panel opens, and switching tabs afterwards loads
// nothing.
TEST_F(Panel, OpensOnItsPageWithEveryGridLoaded) {
    declaration(2020, 3, 0);
    retention(2020, 3, 0, 1, "10");
    balance(2020, 3, 0, 1, "5");
    relief(2020, 3, 0, 1, "1", "1", "L");
    for (int16_t page : {int16_t(4), int16_t(9)}) {
        withPanel(at(1, 3, 2020, 0, page), [&](WNUEVARPB* p) {
            const int shown = page == 4 ? kBal : kRet;  // outside 1 to 5: page 1
            EXPECT_EQ(p->currentPage(), shown);
            EXPECT_EQ(p->tabs()->currentIndex(), shown);
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(p->pageFrame(i)->isVisible(), i == shown) << i;
                EXPECT_EQ(p->loads(i), 1) << i;
                EXPECT_EQ(p->tabs()->tabData(i).toString(), QString::number(i + 1));
            }
            EXPECT_EQ(p->grid(kRet).model->rowCount(), 1);
            EXPECT_EQ(p->grid(kBal).model->rowCount(), 1);
            EXPECT_EQ(p->grid(kRel).model->rowCount(), 1);
            // Clicking the tab shown does nothing; another shows only its frame and loads nothing.
            p->tabs()->setCurrentIndex(kPer);
            EXPECT_TRUE(p->pageFrame(kPer)->isVisible());
            EXPECT_FALSE(p->pageFrame(shown)->isVisible());
            EXPECT_EQ(p->loads(kPer), 1);
            EXPECT_EQ(child<QPushButton>(p, "Btn_agregar1")->toolTip(), "Agregar una Retención");
            EXPECT_EQ(child<QPushButton>(p, "Btn_imprimir")->toolTip(), "Imprimir Detalle de Deducciones");
        });
    }
}

// Only sequence 0 lines show, so there are two retentions.
TEST_F(Panel, WithholdingGridsShowTheirRowsAndAgents) {
    declaration(2020, 3, 0);
    db->insert("AGENTES", {{"AGAgente", "A1"}, {"AGCuit", Currency::fromInt(30500000017LL)}, {"AGNombre", "BANCO UNO"}});
    db->insert("IBCBU", {{"IbCuit", kCuit}, {"CBUNro", "0110"}, {"AGAgente", "A1"}});
    retention(2020, 3, 0, 1, "10", "A1");
    retention(2020, 3, 0, 2, "20", "ZZ");  // not in AGENTES
    retention(2020, 3, 1, 1, "99");        // another sequence
    perception(2020, 3, 0, 1, "1", int16_t(2));
    perception(2020, 3, 0, 2, "1", int16_t(7));
    perception(2020, 3, 0, 3, "1", int16_t(1));
    bank(2020, 3, 0, 1, "5", "0110");
    bank(2020, 3, 0, 2, "6", "9999");  // not among the accounts
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        EXPECT_EQ(p->grid(kRet).model->rowCount(), 2);
        EXPECT_EQ(cell(p, kRet, 0, 7), "30-50000001-7");
        // Agent ZZ is not in AGENTES, so its CUIT column shows the zero CUIT.
        EXPECT_EQ(cell(p, kRet, 1, 7), "00-00000000-0");
        EXPECT_EQ(cell(p, kRet, 1, 0), "2");
        EXPECT_EQ(cell(p, kRet, 1, 11), "20.00");
        EXPECT_TRUE(gridOf(p, kRet)->isColumnHidden(12));
        EXPECT_TRUE(gridOf(p, kRet)->isColumnHidden(5));
        EXPECT_FALSE(gridOf(p, kRet)->isColumnHidden(6));
        for (int c = 0; c < 13; ++c) EXPECT_TRUE(p->grid(kRet).model->isColumnLocked(c)) << c;
        // Perception type 2 shows as "De Proveedor" and type 7 as empty. Sorting by this column
        // orders by the number, so type 1, "Con Constancia", comes first.
        EXPECT_EQ(cell(p, kPer, 0, 8), "De Proveedor");
        EXPECT_EQ(cell(p, kPer, 1, 8), "");
        // Sorting by "Tipo Comp" orders by the type's number.
        clickHeader(p, kPer, 8);
        EXPECT_EQ(cell(p, kPer, 0, 8), "Con Constancia");
        EXPECT_EQ(cell(p, kPer, 1, 8), "De Proveedor");
        // CBU 0110 leads through IBCBU to agent A1 and its name. CBU 9999 has no account row, so
        // agent and name stay empty, the CUIT is zero and the CBU still shows in column 12.
        EXPECT_EQ(cell(p, kBan, 0, 6), "A1");
        EXPECT_EQ(cell(p, kBan, 0, 8), "BANCO UNO");
        EXPECT_EQ(cell(p, kBan, 1, 6), "");
        EXPECT_EQ(cell(p, kBan, 1, 7), "00-00000000-0");
        EXPECT_EQ(cell(p, kBan, 1, 12), "9999");
    });
}

// Amounts 10.10, 20.20, 5.05 and 100. Row 2 gives count 3 and 10.10 + 20.20 + 5.05 = 35.35.
TEST_F(Panel, CountersFollowTheCurrentRowThroughClicksSortsAndF5) {
    declaration(2020, 3, 0);
    const char* amounts[] = {"10.10", "20.20", "5.05", "100"};
    for (int16_t i = 0; i < 4; ++i) retention(2020, 3, 0, int16_t(i + 1), amounts[i]);
    bank(2020, 3, 0, 1, "7", "X");
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        // After a reload: 0 and 0.00 on the three pages; the first line is current.
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "0");
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "0.00");
        EXPECT_EQ(gridOf(p, kRet)->currentIndex().row(), 0);
        clickCell(p, kRet, 2, 6);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "3");
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "35.35");
        // The bank counter shows 1 because each grid's own current row is read, not just the
        // clicked grid's.
        EXPECT_EQ(counterText(p, "edtZQVXbancant"), "1") << "every grid's current row is read";
        // Sorted by "Importe": the top row keeps its own line and running total.
        clickHeader(p, kRet, 11);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "3") << "a header click shows nothing by itself";
        clickCell(p, kRet, 0, 6);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "3");
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "35.35");
        clickCell(p, kRet, 3, 6);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "4");
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "135.35");
        // F5: every counter back to 0, the grids reloaded in item order.
        key(gridOf(p, kRet), Qt::Key_F5);
        // F5 reloads all five grids, so each load counter goes from 1 to 2.
        EXPECT_EQ(p->loads(kRet), 2);
        EXPECT_EQ(p->loads(kRel), 2);
        for (const char* b : {"edtZQVXretcant", "edtZQVXpercant", "edtZQVXbancant"}) EXPECT_EQ(counterText(p, b), "0") << b;
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "0.00");
        EXPECT_EQ(cell(p, kRet, 0, 11), "10.10");
        clickCell(p, kRet, 1, 6);
        // Back in line order, row 1 gives 10.10 + 20.20 = 30.30.
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "30.30");
        // The refresh button and menu code 4 reload the five as F5 does.
        click(child<QPushButton>(p, "Btn_refresh"));
        EXPECT_EQ(p->loads(kBal), 3);
        p->ZQMoveMnu(4);
        EXPECT_EQ(p->loads(kBal), 4);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "0");
    });
}

// 9999999.99 + 0.02 = 10000000.01 shows whole in the box and in total(), with no beep.
TEST_F(Panel, LargeCountsAndTotalsShowWhole) {
    declaration(2020, 3, 0);
    retention(2020, 3, 0, 1, "9999999.99");
    retention(2020, 3, 0, 2, "0.02");
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        const int before = ui.beeps();
        clickCell(p, kRet, 1, 6);
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "10000000.01");
        EXPECT_EQ(p->total(kRet), money("10000000.01"));
        EXPECT_EQ(ui.beeps(), before);
    });
    // A "Linea" above 9999 (a count the rows' own values carry) reads whole.
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        // The line count shown is the row's own "Linea" value, so 12345 set in the model is what
        // the count box and count() read.
        p->grid(kRet).model->setCellValue(1, 0, Value(int32_t(12345)));
        clickCell(p, kRet, 1, 6);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "12345");
        EXPECT_EQ(p->count(kRet), 12345);
    });
}

// 150 rows arrive in one load: the counter counts whole loads, not slices. Ctrl+End reaches the
// last line, giving 150 and 150.00.
TEST_F(Panel, HundredAndFiftyRetentionsInOneLoad) {
    declaration(2020, 3, 0);
    for (int16_t i = 1; i <= 150; ++i) retention(2020, 3, 0, i, "1");
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        p->waitForLoad();
        EXPECT_EQ(p->grid(kRet).model->rowCount(), 150);
        EXPECT_EQ(p->loads(kRet), 1);
        gridOf(p, kRet)->setFocus();
        key(gridOf(p, kRet), Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p->grid(kRet).model->rowCount(), 150);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "150");
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "150.00");
    });
}

// Long grids load in slices between turns of the event loop, side by side
// after F5, each row with its own line number, running total and agent.
TEST_F(Panel, LongGridsLoadInSlicesWithTheirRunningTotals) {
    // 250 retentions of 1 with agents alternating between A1 (odd lines) and ZZ, and 250
    // perceptions of 2.
    declaration(2020, 3, 0);
    db->insert("AGENTES", {{"AGAgente", "A1"}, {"AGCuit", Currency::fromInt(30500000017LL)}});
    for (int16_t i = 1; i <= 250; ++i) {
        retention(2020, 3, 0, i, "1", i % 2 ? "A1" : "ZZ");
        perception(2020, 3, 0, i, "2", int16_t(1));
    }
    auto check = [&](WNUEVARPB* p) {
        for (int page : {kRet, kPer}) {
            SCOPED_TRACE(page);
            ASSERT_EQ(p->grid(page).model->rowCount(), 250);
            const int total = page == kRet ? 12 : 16;
            EXPECT_EQ(cell(p, page, 249, 0), "250");
            EXPECT_EQ(cell(p, page, 249, total), page == kRet ? "250.00" : "500.00");
            EXPECT_EQ(cell(p, page, 120, 0), "121");
            EXPECT_EQ(cell(p, page, 120, total), page == kRet ? "121.00" : "242.00");
        }
        EXPECT_EQ(cell(p, kRet, 248, 7), "30-50000001-7");
        EXPECT_EQ(cell(p, kRet, 249, 7), "00-00000000-0");
    };
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        p->waitForLoad();
        check(p);
        p->reloadAll();
        // The first slice of each grid shows at once; the rest comes from the event loop.
        EXPECT_TRUE(p->isLoading());
        // Right after reloadAll each grid holds its first slice of 101 rows and the panel reports
        // itself as loading.
        EXPECT_EQ(p->grid(kRet).model->rowCount(), 101);
        EXPECT_EQ(p->grid(kPer).model->rowCount(), 101);
        p->waitForLoad();
        check(p);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "0");
    });
}

// F1 shows help only on columns 0 and 12 of the retention grid, not on column 6 or on the balance
// grid.
TEST_F(Panel, HelpOnTheCountedColumnsOnly) {
    declaration(2020, 3, 0);
    retention(2020, 3, 0, 1, "1");
    balance(2020, 3, 0, 1, "1");
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        struct Case {
            int page, column;
            bool help;
        };
        for (const Case& c : {Case{kRet, 0, true}, Case{kRet, 6, false}, Case{kRet, 12, true}, Case{kBal, 4, false}}) {
            clickCell(p, c.page, 0, c.column == 12 ? 6 : c.column);
            // Column 12 is hidden and cannot be clicked, so the current index is set on it
            // directly after clicking column 6.
            if (c.column == 12) gridOf(p, c.page)->setCurrentIndex(p->grid(c.page).model->index(0, 12));
            const size_t shown = ui.log().size();
            key(gridOf(p, c.page), Qt::Key_F1);
            const bool helped = ui.log().size() > shown && ui.log().back().kind == Shown::Help;
            EXPECT_EQ(helped, c.help) << c.page << "/" << c.column;
            if (helped) {
                EXPECT_EQ(ui.log().back().text, "HLP_WNuevaRPB.htm");
            }
        }
    });
}

TEST_F(Panel, BalanceAndReliefPagesShowOnlyTheirSequence) {
    declaration(2020, 3, 0);
    declaration(2020, 3, 1);
    balance(2020, 3, 0, 1, "10", int16_t(0));
    balance(2020, 3, 0, 2, "20", int16_t(1));
    balance(2020, 3, 0, 3, "30", int16_t(2));
    balance(2020, 3, 0, 4, "40", Value());
    balance(2020, 3, 1, 1, "77", int16_t(1));
    relief(2020, 3, 0, 5, "30", "3", "LEY C");
    relief(2020, 3, 0, 1, "10", "1", "LEY A");
    relief(2020, 3, 0, 2, "20", "2", "LEY B");
    relief(2020, 3, 1, 1, "99", "9", "OTRA");
    withPanel(at(1, 3, 2020, 0, 4), [&](WNUEVARPB* p) {
        ASSERT_EQ(p->grid(kBal).model->rowCount(), 4);
        const bool ticked[] = {false, true, false, false};
        for (int r = 0; r < 4; ++r) EXPECT_EQ(p->grid(kBal).model->isChecked(r, 10), ticked[r]) << r;
        // The mark read back from a clicked row: 1 when ticked, else 0.
        const int16_t marks[] = {0, 1, 0, 0};
        for (int r = 0; r < 4; ++r) {
            clickCell(p, kBal, r, 8);
            // Field 10 of the row values reads 1 for a ticked line and 0 for the others, including
            // mark 2 and the empty mark; field 4 is the line number.
            EXPECT_EQ(p->rowValues(kBal)[10].toInteger(), marks[r]) << r;
            EXPECT_EQ(p->rowValues(kBal)[4].toInteger(), r + 1);
        }
        ASSERT_EQ(p->grid(kRel).model->rowCount(), 3);
        EXPECT_EQ(cell(p, kRel, 0, 4), "1");
        EXPECT_EQ(cell(p, kRel, 1, 4), "2");
        EXPECT_EQ(cell(p, kRel, 2, 4), "5");
        EXPECT_EQ(cell(p, kRel, 2, 5), "30.00");
        // "%" sorts by value, a second click reverses, a reload lists by number again.
        clickHeader(p, kRel, 5);
        EXPECT_EQ(cell(p, kRel, 0, 6), "LEY A");
        clickHeader(p, kRel, 5);
        EXPECT_EQ(cell(p, kRel, 0, 6), "LEY C");
        key(gridOf(p, kRel), Qt::Key_F5);
        EXPECT_EQ(cell(p, kRel, 0, 6), "LEY A");
        EXPECT_EQ(cell(p, kRel, 2, 6), "LEY C");
        // F1 does nothing on these grids.
        const size_t shown = ui.log().size();
        key(gridOf(p, kRel), Qt::Key_F1);
        EXPECT_EQ(ui.log().size(), shown);
    });
    // Sequence 1 shows only its own rows.
    withPanel(at(1, 3, 2020, 1, 5), [&](WNUEVARPB* p) {
        EXPECT_EQ(p->grid(kBal).model->rowCount(), 1);
        EXPECT_TRUE(p->grid(kBal).model->isChecked(0, 10));
        EXPECT_EQ(p->grid(kRel).model->rowCount(), 1);
        EXPECT_EQ(cell(p, kRel, 0, 6), "OTRA");
    });
}

// The counters change only when the current row changes, and a full reload clears them and the
// balance page's row values.
TEST_F(Panel, ReloadingABalancePagePutsTheCountersBackToZero) {
    declaration(2020, 3, 0);
    retention(2020, 3, 0, 1, "10");
    retention(2020, 3, 0, 2, "10");
    balance(2020, 3, 0, 1, "10");
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        clickCell(p, kRet, 0, 6);
        // Row 0 is already current after the load, so clicking it leaves the box at 0.
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "0") << "the first line is current already: no change";
        clickCell(p, kRet, 1, 6);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "2");
        clickCell(p, kRet, 0, 6);
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "1");
        // Menu code 4 reloads all five, as the refresh button does.
        p->ZQMoveMnu(4);  // reloads all, page 4 among them
        EXPECT_EQ(counterText(p, "edtZQVXretcant"), "0");
        EXPECT_EQ(counterText(p, "edtZQVXretimp"), "0.00");
        EXPECT_EQ(p->rowValues(kBal)[4].toInteger(), 0) << "row values cleared by the reload";
    });
}

// In mode 0 a bad month or year gives notices. A new free period only marks the five grids, and
// each marked grid reloads when it takes the focus or on Enter or F5. A period that already exists
// in any sequence resets month and year to 0 and reloads everything at once.
TEST_F(Panel, Mode0PeriodChecksAndReloadsOnFocus) {
    declaration(2020, 5, 0);
    declaration(2021, 4, 2);  // only sequence 2 of April 2021
    withPanel(at(0, 0, 0, 0, 1), [&](WNUEVARPB* p) {
        auto loads = [p] {
            std::vector<int> l;
            for (int i = 0; i < 5; ++i) l.push_back(p->loads(i));
            return l;
        };
        EXPECT_EQ(box(p, "edtZQVDjmmes")->text(), "0");
        EXPECT_EQ(box(p, "edtZQVDjmano")->text(), "0");
        EXPECT_EQ(box(p, "edtZQVDjmsec")->text(), "0");
        ui.expectMessage("Mes Incorrecto");
        type(box(p, "edtZQVDjmmes"), "");
        ui.expectMessage("Mes Incorrecto");
        ui.expectMessage("Año Incorrecto");
        type(box(p, "edtZQVDjmano"), "1998");
        ASSERT_TRUE(ui.allAnswered());

        // A new period only marks the grids; a grid taking the focus reloads itself.
        type(box(p, "edtZQVDjmmes"), "6");
        type(box(p, "edtZQVDjmano"), "2020");
        // Typing a valid free period loaded nothing; all five grids are only marked.
        EXPECT_EQ(loads(), (std::vector<int>{1, 1, 1, 1, 1}));
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(p->isMarked(i)) << i;
        EXPECT_EQ(p->month(), 6);
        EXPECT_EQ(p->year(), 2020);
        // Enter reloads the prior-balance grid only, when marked.
        click(box(p, "edtZQVDjmano"));
        key(box(p, "edtZQVDjmano"), Qt::Key_Return);
        // Enter in the year box reloads just the balance grid (index 3) and clears its mark, so
        // the second Enter reloads nothing.
        EXPECT_EQ(loads(), (std::vector<int>{1, 1, 1, 2, 1}));
        pump();
        click(box(p, "edtZQVDjmano"));
        key(box(p, "edtZQVDjmano"), Qt::Key_Return);
        EXPECT_EQ(loads(), (std::vector<int>{1, 1, 1, 2, 1})) << "nothing marked, nothing reloaded";
        pump();  // Enter's move on, as Tab, is done before the person goes on
        clickCell(p, kRet, 0, 0);
        // The retention grid taking the focus reloads only that grid.
        EXPECT_EQ(loads(), (std::vector<int>{2, 1, 1, 2, 1}));
        key(gridOf(p, kRet), Qt::Key_F5);
        // F5 reloads all five whether or not they are marked.
        EXPECT_EQ(loads(), (std::vector<int>{3, 2, 2, 3, 2}));

        // A month changed after the year check is checked too: May 2020 exists.
        ui.expectMessage("Ya existe el Periodo!");
        type(box(p, "edtZQVDjmmes"), "5");
        EXPECT_EQ(box(p, "edtZQVDjmmes")->text(), "0");
        EXPECT_EQ(box(p, "edtZQVDjmano")->text(), "0");
        // May 2020 exists, so both boxes are reset to 0 and all five grids reload, each counter
        // going up by one.
        EXPECT_EQ(loads(), (std::vector<int>{4, 3, 3, 4, 3})) << "reloaded at once";

        // Only sequence 2 stored: the period exists all the same. (Leaving the
        // year box, now 0, on the way tells its two notices again.)
        ui.expectMessage("Mes Incorrecto");
        ui.expectMessage("Año Incorrecto");
        type(box(p, "edtZQVDjmmes"), "4");
        ui.expectMessage("Ya existe el Periodo!");
        type(box(p, "edtZQVDjmano"), "2021");
        // April 2021 exists only as sequence 2, yet it is refused all the same and the period is
        // reset to 0/0.
        EXPECT_EQ(p->month(), 0);
        EXPECT_EQ(p->year(), 0);
        ASSERT_TRUE(ui.allAnswered());

        // A double-click on a relief line opens nothing and reloads the marked prior-balance grid only.
        type(box(p, "edtZQVDjmmes"), "7");
        type(box(p, "edtZQVDjmano"), "2020");
        // August 2020 gets a relief line after July is typed, so the August reload below has one
        // row to show.
        relief(2020, 8, 0, 1, "1", "1", "L");
        p->tabs()->setCurrentIndex(kRel);
        type(box(p, "edtZQVDjmmes"), "8");
        clickCell(p, kRel, 0, 6);  // the relief grid takes the focus: reloaded for August
        ASSERT_EQ(p->grid(kRel).model->rowCount(), 1);
        EXPECT_TRUE(p->isMarked(kBal));
        const auto before = loads();
        SubfileGrid* g = gridOf(p, kRel);
        // A double-click on a relief line opens nothing, reloads the marked balance grid and
        // clears its mark; the other marks remain.
        doubleClickCell(g, 0, 6);
        auto after = before;
        after[kBal] += 1;
        EXPECT_EQ(loads(), after);
        EXPECT_FALSE(p->isMarked(kBal));
        EXPECT_TRUE(p->isMarked(kRet));
        EXPECT_EQ(p->grid(kRel).model->rowCount(), 1) << "nothing opened, the relief grid kept";
    });
}

// The calculator on the period boxes (mode 0): the box keeps the number
// chosen, its variable takes it, and the focus comes back to it; the box the
// focus passed through while the calculator was up runs no leave check.
TEST_F(Panel, CalculatorOnAPeriodBoxKeepsItsResult) {
    // Mode 0 so the period boxes take typing. A right-click opens the calculator, which here
    // answers 7 and then 2020.
    withPanel(at(0, 0, 0, 0, 1), [&](WNUEVARPB* p) {
        QLineEdit* mes = box(p, "edtZQVDjmmes");
        QLineEdit* ano = box(p, "edtZQVDjmano");
        click(mes);
        ASSERT_TRUE(mes->hasFocus());
        ui.expectCalculator(7);
        rightClick(mes);
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_EQ(mes->text(), "7");
        EXPECT_EQ(p->month(), 7);
        // After the calculator closes, focus returns to the box it was opened on, and no leave
        // check ran on any box, so there are no notices.
        EXPECT_TRUE(mes->hasFocus()) << "the focus is back on the box";
        EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text.toStdString();

        key(mes, Qt::Key_Tab);
        ASSERT_TRUE(ano->hasFocus());
        ui.expectCalculator(2020);
        rightClick(ano);
        EXPECT_EQ(ano->text(), "2020");
        EXPECT_EQ(p->year(), 2020);
        // The month box keeps 7 when the calculator is used on the year box.
        EXPECT_EQ(mes->text(), "7");
        EXPECT_TRUE(ano->hasFocus());
        EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text.toStdString();
    });
}
