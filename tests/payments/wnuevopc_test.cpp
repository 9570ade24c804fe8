// The payments-and-credits panel: its two lists, the page shown first, the
// entry forms its buttons open and what is reloaded after them.

#include "payments/tibbenef.h"
#include "payments/tibpagacue.h"
#include "payments/register.h"
#include "payments/wnuevopc.h"
#include "runtime/forms/registry.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"
#include "tests/payments/payfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <QStackedWidget>
#include <QTabBar>
#include <functional>

using namespace paytest;

namespace {

// Each test opens the panel through WNUEVOPC::ZQObjDsp. The checks are queued beforehand with
// later, so they run while the panel waits for input, and the call returns once the panel has been
// closed.
class PaymentsPanel : public PayFormTest {
protected:
    void SetUp() override {
        PayFormTest::SetUp();
        // Seeds the regimes after the base set-up, so each credit row finds its percentage and
        // description. A credit whose regime is absent shows 0 and an empty text, as the 2009 row
        // in the lists test expects.
        regimes();
    }
    // A default-constructed DeclKey, shared by the tests that need a single declaration and build
    // no key of their own.
    const DeclKey key;

    // Copies every part of the key into locals because ZQObjDsp hands its arguments back through
    // them. The EXPECTs after the call check that none was changed, e.g. page 7 passed in is still
    // 7 afterwards.
    void withPanel(const DeclKey& k, int16_t page, const std::function<void(WNUEVOPC*)>& body) {
        later([&] {
            WNUEVOPC* p = FormSlot<WNUEVOPC>::current();
            // If no panel is loaded, body never runs; the argument checks after ZQObjDsp still
            // run.
            if (!p || !p->isLoaded()) return;
            // Waits for the panel's loading to finish, so body sees the lists already filled.
            p->waitForLoad();
            body(p);
            // Cancels only when body left the panel open, so a body that closed the panel itself
            // does not click a button that is gone.
            if (p->isLoaded()) click(child<QPushButton>(p, "Btn_cancel"));
        });
        Currency c = k.cuit;
        QString name = QStringLiteral("Pérez Hnos");
        int16_t m = k.month, y = k.year, s = k.seq, pg = page;
        WNUEVOPC::ZQObjDsp(c, name, m, y, s, pg);
        // Processes the events left pending after the panel has closed, before the arguments are
        // compared.
        pump();
        EXPECT_EQ(c, k.cuit);
        EXPECT_EQ(name, "Pérez Hnos");
        EXPECT_EQ(m, k.month);
        EXPECT_EQ(y, k.year);
        EXPECT_EQ(s, k.seq);
        EXPECT_EQ(pg, page);
    }
    static zq::SubfileGrid* payments(WNUEVOPC* p) { return child<zq::SubfileGrid>(p, "ctrS21gs"); }
    static zq::SubfileGrid* credits(WNUEVOPC* p) { return child<zq::SubfileGrid>(p, "ctrS41gs"); }
    // Reads a cell's display text through the model. An index past the last row or column is
    // invalid and reads as an empty string.
    static QString cell(zq::SubfileGrid* g, int row, int column) {
        return g->model()->index(row, column).data().toString();
    }
    // Runs `inForm` on the entry form `F` a button opens, then cancels it.
    template <typename F>
    void inEntry(const std::function<void(F*)>& inForm) {
        // Captures inForm by value because inEntry returns before the queued call runs. The entry
        // form only waits after the caller's next click on a panel button.
        later([this, inForm] {
            F* f = FormSlot<F>::current();
            // When the button opened no form, or it closed at once, inForm never runs. Callers
            // that must know this set a flag inside inForm, as the no-declaration test does.
            if (!f || !f->isLoaded()) return;
            inForm(f);
            if (f->isLoaded()) click(child<QPushButton>(f, "Btn_cancel"));
        });
    }
};

}  // namespace

TEST_F(PaymentsPanel, HeaderPagesAndTheArgumentsHandedBack) {
    declaration({kCuit, 2015, 4, 12});
    for (int16_t page : {int16_t(1), int16_t(2), int16_t(7)}) {
        SCOPED_TRACE(page);
        withPanel({kCuit, 2015, 4, 12}, page, [&](WNUEVOPC* p) {
            EXPECT_EQ(p->windowTitle(), "Carga Pago a Cuenta y Crédito Fiscal");
            EXPECT_EQ(child<QLineEdit>(p, "edtZQVIbcuit")->text(), "20-12345678-6");
            EXPECT_EQ(child<QLineEdit>(p, "edtZQVIbrazon")->text(), "PÉREZ HNOS");
            EXPECT_EQ(child<QLineEdit>(p, "edtZQVDjmmes2")->text(), "4");
            EXPECT_EQ(child<QLineEdit>(p, "edtZQVDjmano2")->text(), "2015");
            EXPECT_EQ(child<QLineEdit>(p, "edtZQVDjmsec2")->text(), "12") << "a sequence of 10 or more shows whole";
            auto* tabs = child<QTabBar>(p, "Paginas");
            EXPECT_EQ(tabs->tabText(0), "Pago a Cuenta");
            EXPECT_EQ(tabs->tabData(1).toString(), "2");
            // Page 2 shows the second tab and every other value shows the first: for page 7, shown
            // is 1 and the tab index is 0.
            const int shown = page == 2 ? 2 : 1;
            EXPECT_EQ(p->currentPage(), shown);
            EXPECT_EQ(tabs->currentIndex(), shown - 1);
            EXPECT_TRUE(child<QFrame>(p, shown == 1 ? "zqfrPaginas(1)" : "zqfrPaginas(2)")->isVisible());
            EXPECT_EQ(child<QPushButton>(p, "Btn_detalle")->toolTip(), "Visualizar Detalle");
            // A click on the other tab shows its page, loading nothing.
            const int other = 3 - shown;
            emit tabs->tabBarClicked(other - 1);
            EXPECT_EQ(p->currentPage(), other);
        });
    }
}

TEST_F(PaymentsPanel, ListsHoldTheirRowsWithTheColumnsMapped) {
    const DeclKey s1{kCuit, 2015, 4, 1};
    declaration(key);
    declaration(s1);
    // The codes map to texts through the panel: type 3 shows "Por Venta de Automotores" and 99
    // shows "Sin Determinar". Rows 2 and 3 carry codes 0 and 13, which show empty cells.
    payment(key, 1, "150.5", 3, 99, 123456, 2014, ymd(2015, 4, 10), "anticipo");
    payment(key, 2, "1", 0, 13, 0, 0, Date(), "");
    payment(key, 3, "2", 13, 0);
    // The payment on sequence 1 and the neighbour's payment must stay out of the list, so the
    // first panel counts exactly 3 rows.
    payment(s1, 1, "999");                 // another sequence
    payment({kNeighbour, 2015, 4, 0}, 1, "5");
    credit(kCuit, 2014, "1000", 3, "100", "25");
    // Without the sixth argument the available amount shows 0.00; the year-2001 row in the
    // expected credits confirms this.
    credit(kCuit, 2001, "200", 1, "10");   // no use anywhere
    credit(kCuit, 2009, "300", 9, "30");   // a regime that does not exist
    credit(kNeighbour, 2014, "1", 3, "1");
    withPanel(key, 1, [&](WNUEVOPC* p) {
        auto* g = payments(p);
        ASSERT_EQ(g->model()->rowCount(), 3);
        // Columns 0 to 3 are hidden, so the visible payment data runs from column 4 to column 11.
        for (int c : {0, 1, 2, 3}) EXPECT_TRUE(g->isColumnHidden(c)) << c;
        struct Row {
            const char *nro, *tipo, *imp, *del, *liqNro, *ano, *fecha, *concepto;
        };
        const Row rows[] = {
            {"1", "Por Venta de Automotores", "150.50", "Sin Determinar", "123456", "2014", "10/04/2015", "anticipo"},
            {"2", "", "1.00", "", "0", "0", "", ""},
            {"3", "", "2.00", "", "0", "0", "", ""},
        };
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            const Row& e = rows[r];
            // The expected values are laid out in column order, so expected[c - 4] is the value
            // for column c; e.g. column 6 holds the amount, "150.50".
            const char* expected[] = {e.nro, e.tipo, e.imp, e.del, e.liqNro, e.ano, e.fecha, e.concepto};
            for (int c = 4; c < 12; ++c) EXPECT_EQ(cell(g, r, c), QString::fromUtf8(expected[c - 4])) << "column " << c;
        }
        EXPECT_EQ(g->model()->headerData(5, Qt::Horizontal).toString(), "Tipo");
        auto* cg = credits(p);
        // The credits are stored with year 2014 first but are expected in ascending year order:
        // 2001, 2009, 2014. The neighbour's credit stays out.
        ASSERT_EQ(cg->model()->rowCount(), 3) << "every origin year of the taxpayer";
        struct Credit {
            const char *ano, *imp, *disponible, *aplicado, *pct, *desc;
        };
        const Credit credits[] = {
            {"2001", "200.00", "0.00", "10.00", "5", "Ley 4317 - R.G. 842/2000"},
            {"2009", "300.00", "0.00", "30.00", "0", ""},
            {"2014", "1000.00", "25.00", "100.00", "10", "R.G. 2958/2013"},
        };
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            const Credit& e = credits[r];
            const char* expected[] = {e.ano, e.imp, e.disponible, e.aplicado, e.pct, e.desc};
            // Maps each expected value to its credit column: year 0, amount 1, available 5,
            // applied 6, percentage 7, description 8. The remaining columns 2, 3, 4 and 9 are
            // checked as hidden below.
            const int columns[] = {0, 1, 5, 6, 7, 8};
            for (int i = 0; i < 6; ++i) EXPECT_EQ(cell(cg, r, columns[i]), QString::fromUtf8(expected[i])) << columns[i];
        }
        EXPECT_EQ(cg->model()->headerData(5, Qt::Horizontal).toString(), "Crédito disponible");
        for (int c : {2, 3, 4, 9}) EXPECT_TRUE(cg->isColumnHidden(c)) << c;
    });
    // A panel on sequence 1 lists only that sequence's payment, with its amount "999" formatted to
    // two decimals.
    withPanel(s1, 1, [&](WNUEVOPC* p) {
        ASSERT_EQ(payments(p)->model()->rowCount(), 1);
        EXPECT_EQ(cell(payments(p), 0, 6), "999.00");
    });
}

TEST_F(PaymentsPanel, ManyPaymentsLoadByPages) {
    declaration(key);
    {
        // Runs the 250 inserts in one transaction, so they are committed together before the panel
        // opens.
        zq::Transaction tr(d->db());
        for (int16_t nr = 1; nr <= 250; ++nr) payment(key, nr, "1");
        tr.commit();
    }
    withPanel(key, 1, [&](WNUEVOPC* p) {
        auto* model = payments(p)->subfileModel();
        // The first load brings 101 rows, not all 250; the rest are fetched on demand.
        EXPECT_EQ(model->rowCount(), 101);
        payments(p)->scrollToBottom();
        // Reporting rows from 100 onward as shown makes the model fetch more rows past the first
        // slice.
        model->rowsShown(100, 20);
        EXPECT_GT(model->rowCount(), 101);
        model->loadAll();
        EXPECT_EQ(model->rowCount(), 250);
        // After loadAll, the last row (index 249) holds payment number 250, so no row was lost or
        // repeated between slices.
        EXPECT_EQ(cell(payments(p), 249, 4), "250");
    });
}

TEST_F(PaymentsPanel, PaymentButtonsOpenTheEntryAndReloadBothLists) {
    declaration(key, "1000");
    payment(key, 1, "10", 1, 1, 1, 2014);
    withPanel(key, 1, [&](WNUEVOPC* p) {
        // Add: the next number, then both lists reloaded, also after a cancel.
        inEntry<TIBPAGACUE>([&](TIBPAGACUE* t) {
            EXPECT_EQ(t->frZq_mode, "INS");
            // The entry proposes number 2, one more than the only stored payment, number 1.
            EXPECT_EQ(child<QLineEdit>(t, "edtZQA233")->text(), "2");
            // Stored while the entry is open. The credits count of 1 after the cancel proves that
            // closing the payment entry reloads the credits list too.
            credit(kCuit, 2014, "100", 3, "10");  // stored meanwhile: the credits reload too
        });
        click(child<QPushButton>(p, "Btn_agregar1"));
        EXPECT_EQ(credits(p)->model()->rowCount(), 1);
        // Modify the current row, saving it.
        inEntry<TIBPAGACUE>([&](TIBPAGACUE* t) {
            EXPECT_EQ(t->frZq_mode, "UPD");
            // The entry receives the number of the current row, the payment numbered 1.
            EXPECT_EQ(t->frAV11Ibpaga, 1);
            type(child<QLineEdit>(t, "edtZQA238"), "40");
            click(child<QPushButton>(t, "Btn_enter"));
        });
        click(child<QPushButton>(p, "Btn_modificar1"));
        EXPECT_EQ(cell(payments(p), 0, 6), "40.00");
        // The declaration's total follows the edit: the only payment, 10, became 40, so the total
        // is 40.
        EXPECT_EQ(declTotal(key, "DJMPagACta"), money("40"));
        // Delete it.
        ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
        click(child<QPushButton>(p, "Btn_borrar1"));
        EXPECT_EQ(payments(p)->model()->rowCount(), 0);
        EXPECT_EQ(declTotal(key, "DJMPagACta"), Currency());
        // On the empty list modify and delete open nothing.
        for (const char* button : {"Btn_modificar1", "Btn_borrar1"}) {
            ui.expectMessage("No se encontro el registro");
            click(child<QPushButton>(p, button));
            // With no current row, neither button leaves a loaded payment entry behind.
            EXPECT_FALSE(FormSlot<TIBPAGACUE>::current() && FormSlot<TIBPAGACUE>::current()->isLoaded());
        }
    });
}

TEST_F(PaymentsPanel, CreditButtonsReloadTheCreditsAndDisplayReloadsNothing) {
    declaration(key);
    credit(kCuit, 2014, "100", 3, "10");
    // Opens on page 2, the credits page.
    withPanel(key, 2, [&](WNUEVOPC* p) {
        // New: year 0, the caller's declaration; only the credits reload.
        inEntry<TIBBENEF>([&](TIBBENEF* t) {
            EXPECT_EQ(t->frZq_mode, "INS");
            // A new credit starts at year 0 and takes its year and month from the caller's
            // declaration.
            EXPECT_EQ(t->frAV9Ibbenef, 0);
            EXPECT_EQ(t->frAV11Djmano, 2015);
            EXPECT_EQ(t->frAV12Djmmes, 4);
            credit(kCuit, 2013, "50", 3, "5");
            payment(key, 1, "10");
        });
        click(child<QPushButton>(p, "Btn_nuevo2"));
        EXPECT_EQ(credits(p)->model()->rowCount(), 2);
        // The payment stored during the credit entry stays hidden until the F5 reload further down
        // shows it.
        EXPECT_EQ(payments(p)->model()->rowCount(), 0) << "the payments are not reloaded after a credit";
        // Display: the current credit, nothing reloaded.
        inEntry<TIBBENEF>([&](TIBBENEF* t) {
            EXPECT_EQ(t->frZq_mode, "DSP");
            // After the reload, row 0 is the 2013 credit, since credits list by ascending year, so
            // it becomes the current credit.
            EXPECT_EQ(t->frAV9Ibbenef, 2013);
            credit(kCuit, 2012, "50", 2, "5");
        });
        click(child<QPushButton>(p, "Btn_detalle"));
        // The 2012 credit stored during the display is not listed yet, because closing the display
        // reloads nothing.
        EXPECT_EQ(credits(p)->model()->rowCount(), 2);
        // Modify the second row.
        credits(p)->setCurrentIndex(credits(p)->model()->index(1, 0));
        inEntry<TIBBENEF>([&](TIBBENEF* t) {
            EXPECT_EQ(t->frZq_mode, "UPD");
            EXPECT_EQ(t->frAV9Ibbenef, 2014);
        });
        click(child<QPushButton>(p, "Btn_modificar2"));
        EXPECT_EQ(credits(p)->model()->rowCount(), 3);
        // F5 reloads both.
        EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(p, "Btn_modificar2")) << "the focus back on the button pressed";
        // F5 is the panel's wherever the focus is.
        focusKey(Qt::Key_F5);
        // The reload brings in the payment stored during the first credit entry.
        EXPECT_EQ(payments(p)->model()->rowCount(), 1);
        // Delete, answered No.
        ui.expectMessage("Eliminar toda la información en IbBenef?", MsgResult::No);
        click(child<QPushButton>(p, "Btn_borrar2"));
        // Answered No, nothing is deleted and the 3 credits remain.
        EXPECT_EQ(credits(p)->model()->rowCount(), 3);
    });
}

TEST_F(PaymentsPanel, NoDeclarationRefusesAPaymentButTakesCredits) {
    // No declaration is stored in this test, so the panel opens on a key that matches none.
    withPanel({kCuit, 0, 0, 0}, 1, [&](WNUEVOPC* p) {
        ui.expectMessage("No existe la DDJJ del Periodo");
        click(child<QPushButton>(p, "Btn_agregar1"));
        EXPECT_FALSE(FormSlot<TIBPAGACUE>::current() && FormSlot<TIBPAGACUE>::current()->isLoaded());
        // The credits' page, by a click on its tab.
        auto* tabs = child<QTabBar>(p, "Paginas");
        // A real mouse click at the tab's centre, not an emitted signal, so the tab bar's own
        // click handling switches to the credits page.
        click(tabs, tabs->tabRect(1).center());
        for (const char* button : {"Btn_modificar2", "Btn_borrar2", "Btn_detalle"}) {
            ui.expectMessage("No se encontro el registro");
            click(child<QPushButton>(p, button));
        }
        bool opened = false;
        inEntry<TIBBENEF>([&](TIBBENEF*) { opened = true; });
        click(child<QPushButton>(p, "Btn_nuevo2"));
        // A new credit needs no declaration: the entry opens even though the payment was refused.
        EXPECT_TRUE(opened);
    });
    // The refused payment wrote nothing to the payments table.
    EXPECT_EQ(d->db().openTable("IBPAGACUE").recordCount(), 0);
}

// On either page every column of the grid is in sight at the panel's size,
// its caption whole, and amounts of nine digits show whole in their cells.
TEST_F(PaymentsPanel, EveryColumnInSightAndNineDigitAmountsWhole) {
    declaration(key);
    payment(key, 1, "99999999.99", 3, 99, 123456, 2014, ymd(2015, 4, 10), "anticipo");  // one payment: eight digits
    credit(kCuit, 2014, "999999999.99", 3, "999999999.99", "999999999.99");
    for (int16_t page : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(page);
        withPanel(key, page, [&](WNUEVOPC* p) {
            // The payments grid is checked on page 1 and the credits grid on page 2, each while
            // its page is the one visible.
            zq::SubfileGrid* g = page == 1 ? payments(p) : credits(p);
            ASSERT_TRUE(g->isVisible());
            ASSERT_EQ(g->model()->rowCount(), 1);
            // Lets the pending layout events run so the column widths read below are final.
            QApplication::processEvents();
            int shown = 0;
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                if (g->isColumnHidden(c)) continue;
                shown += g->columnWidth(c);
                const QString caption = g->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_LE(g->horizontalHeader()->fontMetrics().horizontalAdvance(caption), g->columnWidth(c))
                    << caption.toStdString();
                const QString text = cell(g, 0, c);
                // Only cells starting with 99999999 are checked, i.e. the nine-digit amounts. Each
                // must fit its column with 6 pixels to spare.
                if (text.startsWith(u"99999999")) {
                    EXPECT_LE(g->fontMetrics().horizontalAdvance(text) + 6, g->columnWidth(c)) << c;
                }
            }
            // The visible columns' widths added together must fit the grid's viewport, which the
            // zero scroll bar maximum then confirms.
            EXPECT_LE(shown, g->viewport()->width());
            EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to sideways";
            EXPECT_LE(p->window()->width(), 1280) << "within the screen";
        });
    }
}

// Opens the panel by its registered name with a vector of values, in the same order as the
// ZQObjDsp arguments.
TEST_F(PaymentsPanel, RegisteredUnderItsName) {
    declaration(key);
    later([&] {
        WNUEVOPC* p = FormSlot<WNUEVOPC>::current();
        ASSERT_TRUE(p && p->isLoaded());
        EXPECT_EQ(p->currentPage(), 2);
        // Closes the panel directly, so the openForm call below can return.
        p->unloadForm();
    });
    std::vector<Value> args{kCuit, QStringLiteral("X"), int16_t(4), int16_t(2015), int16_t(0), int16_t(2)};
    // Registers the forms first, so openForm can find "WNUEVOPC" by name.
    payments::registerForms();
    zq::openForm(QStringLiteral("WNUEVOPC"), args);
    // The values come back in the vector unchanged: year 2015 and page 2.
    EXPECT_EQ(args[3].toInteger(), 2015);
    EXPECT_EQ(args[5].toInteger(), 2);
}
