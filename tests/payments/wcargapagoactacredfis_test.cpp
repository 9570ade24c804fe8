// The payments-and-credits load panel: the taxpayer's declarations with
// their totals, the declaration handed to the payments panel, and the
// reloads.

#include "payments/wcargapagoactacredfis.h"
#include "runtime/forms/registry.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"
#include "tests/payments/payfixture.h"

#include <functional>

using namespace paytest;

namespace {

// Exercises the load panel by opening it through withPanel, choosing a taxpayer by name, and
// reading the grid's six visible cells per declaration row. WNUEVOPC is registered in SetUp as a
// callback that records each argument list in calls and runs onCall, so the panel's hand-off of
// the selected declaration can be inspected and the database changed mid-call. Declarations are
// seeded with optional DJMPagACta and DJMCredFiscal, and each test checks ordering, totals,
// reloads or the editable total column.
class LoadPanel : public PayFormTest {
protected:
    void SetUp() override {
        PayFormTest::SetUp();
        taxpayer(kCuit, "ZAPATA SRL");
        taxpayer(kNeighbour, "ACME SA");
        // Returns 0 after recording; onCall, when set, runs inside the call so a test can change
        // rows as if the called form had saved them.
        zq::registerForm(QStringLiteral("WNUEVOPC"), [this](std::vector<Value>& a) {
            calls.push_back(a);
            if (onCall) onCall();
            return int16_t(0);
        });
    }
    void TearDown() override {
        // Unregistered before the base teardown so no later test finds this callback.
        zq::unregisterForm(QStringLiteral("WNUEVOPC"));
        PayFormTest::TearDown();
    }
    void taxpayer(const Currency& cuit, const char* name) {
        d->insert("IBMAE", {{"IbCuit", cuit}, {"IbRazon", QString::fromLatin1(name)}});
    }
    // A nullopt total leaves that column unset; the grid then shows it as 0.00.
    void totals(const DeclKey& k, std::optional<const char*> pagos, std::optional<const char*> credito) {
        Fields f{{"IbCuit", k.cuit}, {"DJMAno", k.year}, {"DJMMes", k.month}, {"DJMSec", k.seq}};
        if (pagos) f.push_back({"DJMPagACta", money(*pagos)});
        if (credito) f.push_back({"DJMCredFiscal", money(*credito)});
        d->insert("IBDJMAE", f);
    }
    void withPanel(const std::function<void(WCARGAPAGOACTACREDFIS*)>& body) {
        later([&] {
            auto* p = FormSlot<WCARGAPAGOACTACREDFIS>::current();
            if (!p || !p->isLoaded()) return;
            // Waits for the panel's load to finish before body inspects the grid.
            p->waitForLoad();
            body(p);
            if (p->isLoaded()) click(child<QPushButton>(p, "Btn_cancel"));
        });
        WCARGAPAGOACTACREDFIS::ZQObjDsp();
        pump();
    }
    static void pick(WCARGAPAGOACTACREDFIS* p, const QString& name) {
        auto* combo = child<QComboBox>(p, "dynZQVIbcuit");
        const int i = combo->findText(name);
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
        // In Qt, setCurrentIndex alone does not emit activated, so it is emitted here to run the
        // panel's reaction to a user choice; EnterReloadsOnlyForAnotherTaxpayer relies on the
        // difference.
        emit combo->activated(i);
    }
    static zq::SubfileGrid* grid(WCARGAPAGOACTACREDFIS* p) { return child<zq::SubfileGrid>(p, "ctrS5gs"); }
    static QStringList row(WCARGAPAGOACTACREDFIS* p, int r) {
        QStringList cells;
        // Only columns 0 to 5 are read; column 6 is hidden.
        for (int c = 0; c < 6; ++c) cells << grid(p)->model()->index(r, c).data().toString();
        return cells;
    }

    std::vector<std::vector<Value>> calls;
    std::function<void()> onCall;
};

}  // namespace

TEST_F(LoadPanel, DeclarationsInKeyOrderWithTheirTotals) {
    totals({kCuit, 2010, 1, 1}, "100", "25.5");
    totals({kCuit, 2009, 12, 0}, std::nullopt, std::nullopt);
    totals({kCuit, 2010, 1, 0}, "0.01", std::nullopt);
    totals({kCuit, 2010, 2, 12}, std::nullopt, "-3");
    totals({kNeighbour, 2009, 1, 0}, "7", "7");
    withPanel([&](WCARGAPAGOACTACREDFIS* p) {
        // Before any choice the CUIT field shows the masked form of zero.
        EXPECT_EQ(child<QLineEdit>(p, "edtZQVIbcuit2")->text(), "00-00000000-0");
        EXPECT_EQ(child<QComboBox>(p, "dynZQVIbcuit")->currentIndex(), -1);
        EXPECT_EQ(child<QComboBox>(p, "dynZQVIbcuit")->itemText(0), "ACME SA") << "by name";
        EXPECT_EQ(grid(p)->model()->rowCount(), 0);
        pick(p, "ZAPATA SRL");
        EXPECT_EQ(child<QLineEdit>(p, "edtZQVIbcuit2")->text(), "20-12345678-6");
        EXPECT_EQ(p->IbRazon, "ZAPATA SRL");
        // Only kCuit's four declarations are listed, ordered by year, month, then sequence:
        // 12/2009 precedes 1/2010 even though month is the first column.
        ASSERT_EQ(grid(p)->model()->rowCount(), 4);
        // Columns are month, year, sequence, DJMPagACta, DJMCredFiscal and their sum: 100 + 25.50
        // = 125.50, and an unset payment with credit -3 gives -3.00.
        const QStringList expected[] = {
            {"12", "2009", "0", "0.00", "0.00", "0.00"},
            {"1", "2010", "0", "0.01", "0.00", "0.01"},
            {"1", "2010", "1", "100.00", "25.50", "125.50"},
            {"2", "2010", "12", "0.00", "-3.00", "-3.00"},
        };
        for (int r = 0; r < 4; ++r) EXPECT_EQ(row(p, r), expected[r]) << r;
        EXPECT_TRUE(grid(p)->isColumnHidden(6));
        EXPECT_EQ(p->DJMMes, 12);
        EXPECT_EQ(p->DJMAno, 2009) << "the first row is selected after the load";
    });
}

TEST_F(LoadPanel, AddHandsTheSelectedDeclarationAndReloadsAfter) {
    totals({kCuit, 2009, 12, 0}, "1", "0");
    totals({kCuit, 2010, 1, 0}, "2", "0");
    withPanel([&](WCARGAPAGOACTACREDFIS* p) {
        // Add with no taxpayer chosen shows an information message and calls nothing.
        ui.expectMessage("Seleccione Contribuyente");
        click(child<QPushButton>(p, "Btn_agregar"));
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
        EXPECT_TRUE(calls.empty());

        pick(p, "ZAPATA SRL");
        click(child<QPushButton>(p, "Btn_agregar"));
        ASSERT_EQ(calls.size(), 1u);
        // The arguments are the CUIT, the name, and the month, year and sequence of the current
        // row, then a further value checked as 1 here.
        EXPECT_EQ(calls[0][0].toCurrency(), kCuit);
        EXPECT_EQ(calls[0][1].toText(), "ZAPATA SRL");
        EXPECT_EQ(calls[0][2].toInteger(), 12);  // month before year
        EXPECT_EQ(calls[0][3].toInteger(), 2009);
        EXPECT_EQ(calls[0][4].toInteger(), 0);
        EXPECT_EQ(calls[0][5].toInteger(), 1);

        // The second row; the payments panel stores a payment total meanwhile.
        grid(p)->setCurrentIndex(grid(p)->model()->index(1, 0));
        // Written as a raw 500000, it shows as 50.00 once the panel reloads.
        onCall = [&] { d->db().execute("UPDATE IBDJMAE SET DJMPagACta = 500000 WHERE DJMMes = 1"); };
        // The Cargar menu entry hands over the current row as Btn_agregar does: month 1, year
        // 2010.
        p->ZQDspMnu(QStringLiteral("Cargar"));
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1][2].toInteger(), 1);
        EXPECT_EQ(calls[1][3].toInteger(), 2010);
        EXPECT_EQ(row(p, 1)[3], "50.00") << "reloaded without F5";
        EXPECT_EQ(row(p, 1)[5], "50.00");
        // After the reload the selection goes back to row 0, so the panel's fields hold 2009
        // again.
        EXPECT_EQ(grid(p)->currentIndex().row(), 0) << "the first row is current again";
        EXPECT_EQ(p->DJMAno, 2009);
    });
}

TEST_F(LoadPanel, TaxpayerWithoutDeclarationsOrDeletedMeanwhile) {
    withPanel([&](WCARGAPAGOACTACREDFIS* p) {
        pick(p, "ACME SA");
        click(child<QPushButton>(p, "Btn_agregar"));
        ASSERT_EQ(calls.size(), 1u);
        // With no declarations the hand-off carries zeros for month, year and sequence.
        EXPECT_EQ(calls[0][2].toInteger(), 0);
        EXPECT_EQ(calls[0][3].toInteger(), 0);
        EXPECT_EQ(calls[0][4].toInteger(), 0);
        // The other taxpayer is deleted before it is picked: no name, never ACME's.
        d->db().execute("DELETE FROM IBMAE WHERE IbRazon = 'ZAPATA SRL'");
        pick(p, "ZAPATA SRL");
        click(child<QPushButton>(p, "Btn_agregar"));
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1][1].toText(), "");
    });
}

TEST_F(LoadPanel, TotalTypedIsShownButNeverStored) {
    totals({kCuit, 2010, 1, 0}, "10", "5");
    withPanel([&](WCARGAPAGOACTACREDFIS* p) {
        pick(p, "ZAPATA SRL");
        auto* g = grid(p);
        // Only the sum column accepts edits; the five columns before it are locked.
        EXPECT_FALSE(g->subfileModel()->isColumnLocked(5));
        for (int c : {0, 1, 2, 3, 4}) EXPECT_TRUE(g->subfileModel()->isColumnLocked(c)) << c;
        struct Case {
            const char *typed, *shown;
        };
        // A typed value is shown with two decimals, non-digits are dropped (1a2 becomes 12.00),
        // and too many digits end at 9999999.99.
        for (const Case& c : {Case{"12.5", "12.50"}, Case{"1a2", "12.00"}, Case{"99999999999", "9999999.99"}}) {
            SCOPED_TRACE(c.typed);
            g->setFocus();
            g->setCurrentIndex(g->model()->index(0, 5));
            g->edit(g->currentIndex());
            QWidget* editor = g->focusWidget();
            ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
            static_cast<QLineEdit*>(editor)->clear();
            keys(editor, c.typed);
            key(editor, Qt::Key_Tab);
            EXPECT_EQ(row(p, 0)[5], c.shown);
        }
        // The edits touch only the grid: the stored DJMPagACta is still 10.
        EXPECT_EQ(declTotal({kCuit, 2010, 1, 0}, "DJMPagACta"), money("10"));
        // F5 reloads from the table, bringing back 10 + 5 = 15.00.
        key(g, Qt::Key_F5);
        EXPECT_EQ(row(p, 0)[5], "15.00");
    });
}

TEST_F(LoadPanel, EnterReloadsOnlyForAnotherTaxpayer) {
    totals({kCuit, 2010, 1, 0}, "1", "0");
    withPanel([&](WCARGAPAGOACTACREDFIS* p) {
        pick(p, "ZAPATA SRL");
        totals({kCuit, 2011, 1, 0}, "1", "0");
        // Same taxpayer as loaded: the 2011 declaration added meanwhile does not appear.
        p->Zq_Enter_exec();
        EXPECT_EQ(grid(p)->model()->rowCount(), 1) << "same taxpayer: nothing reloaded";
        // The list changed without a pick: Enter reads it and reloads.
        auto* combo = child<QComboBox>(p, "dynZQVIbcuit");
        combo->setCurrentIndex(combo->findText("ACME SA"));
        p->Zq_Enter_exec();
        EXPECT_EQ(grid(p)->model()->rowCount(), 0);
        EXPECT_EQ(p->IbRazon, "ACME SA");
        combo->setCurrentIndex(combo->findText("ZAPATA SRL"));
        p->Zq_Enter_exec();
        // Back on ZAPATA SRL the reload picks up both the 2010 and the 2011 declaration.
        EXPECT_EQ(grid(p)->model()->rowCount(), 2);
    });
}

TEST_F(LoadPanel, HelpOnTheTotalColumn) {
    totals({kCuit, 2010, 1, 0}, "1", "0");
    withPanel([&](WCARGAPAGOACTACREDFIS* p) {
        pick(p, "ZAPATA SRL");
        auto* g = grid(p);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 5));
        // F1 on the total column logs the panel's help page.
        key(g, Qt::Key_F1);
        bool shown = false;
        for (const Shown& s : ui.log())
            if (s.kind == Shown::Help && s.text == u"HLP_WCargaPagoaCtaCredFis.htm") shown = true;
        EXPECT_TRUE(shown);
    });
}
