// The withholding load panel: its grid of a taxpayer's declarations and the
// calls its six actions make.

#include "import/loadpanel.h"
#include "runtime/db/database.h"
#include "runtime/forms/registry.h"
#include "tests/import/fixture.h"
#include "tests/support/drivers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace imptest;
using zq::MsgResult;
using zq::Value;

namespace {

const QString kName = QStringLiteral("LOPEZ Y CIA");
using Col = WCARGARETPERBAN::Column;

class LoadPanel : public ImportTest {
protected:
    // kCuit (category 2): 2015/03 sequences 0, 1 and 12, the last with the
    // five totals; a due date for 2015/03 of category 2 and digit 6.
    void SetUp() override {
        ImportTest::SetUp();
        addTaxpayer(kCuit, kName, {{"IbSiti", Value(int16_t(2))}});
        addTaxpayer(kNeighbour, QStringLiteral("ZAPATA SA"));
        addDeclaration(kCuit, 2015, 3, 0);
        addDeclaration(kCuit, 2015, 3, 1);
        // Sequence 12's five totals add up to 100 + 50 + 0 + 20 + 5 = 175, the value expected in
        // its Total column.
        addDeclaration(kCuit, 2015, 3, 12,
                       {{"DJMReten", Value(money("100"))}, {"DJMPercep", Value(money("50"))},
                        {"DJMBanca", Value(money("0"))}, {"DJMSAnt", Value(money("20"))},
                        {"DJMDesg", Value(money("5"))}});
        // A second taxpayer with its own declaration shows that choosing another taxpayer replaces
        // the grid's rows.
        addDeclaration(kNeighbour, 2014, 1, 0);
        // The due-date row is keyed by category 2, digit 6 and period 2015/03. Its 2015-04-20 is
        // the due date the actions below expect to pass on.
        insert("FECVENCI", {{"FecCat", Value(int16_t(2))}, {"FecDig", Value(int16_t(6))},
                            {"FecPAno", Value(int16_t(2015))}, {"FecPMes", Value(int16_t(3))},
                            {"FecVen", Value(*zq::Date::fromYmd(2015, 4, 20))}});
    }
    // The panel's declarations grid, looked up by object name on each call.
    QTableView* g(WCARGARETPERBAN* p) { return grid(p, "ctrS9gs"); }
    // The rows shown as "month/year-sequence".
    QStringList periods(WCARGARETPERBAN* p) {
        // Joins the trimmed month, year and sequence of each row. For example, month 3, year 2015
        // and sequence 12 give "3/2015-12". The y and s lists are indexed by m's size.
        QStringList out;
        const QStringList m = column(g(p), Col::ColMes), y = column(g(p), Col::ColAno), s = column(g(p), Col::ColSec);
        for (int i = 0; i < m.size(); ++i) out << m[i].trimmed() + "/" + y[i].trimmed() + "-" + s[i].trimmed();
        return out;
    }
};

}  // namespace

TEST_F(LoadPanel, OpensFromTheMainMenuWithoutTaxpayerAndListsTheChosenOnesDeclarations) {
    withLoadPanel([&](WCARGARETPERBAN* p) {
        EXPECT_EQ(p->windowTitle(),
                  QStringLiteral("Carga Retención - Percepción - Bancarización - Saldo Anterior - Desgravaciones"));
        // With no taxpayer chosen, the combo has no current item and the grid has no rows.
        EXPECT_EQ(p->combo()->currentIndex(), -1);
        EXPECT_EQ(g(p)->model()->rowCount(), 0);
        EXPECT_TRUE(g(p)->isColumnHidden(Col::ColCuit));
        // Every action button must carry a tooltip. The button name is streamed so that a failure
        // names it.
        for (const char* b : {"Btn_nuevo", "Btn_secuencia", "Btn_modificar", "Btn_borrar", "Btn_imprimir",
                              "Btn_importar", "Btn_cancel"})
            EXPECT_FALSE(button(p, b)->toolTip().isEmpty()) << b;
        choose(p, kCuit);
        EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), QStringLiteral("20-12345678-6"));
        EXPECT_EQ(p->taxpayerName(), kName);
        EXPECT_EQ(p->category(), 2);
        // The rows are those of the chosen taxpayer only, in key order by sequence.
        EXPECT_EQ(periods(p), (QStringList{"3/2015-0", "3/2015-1", "3/2015-12"}));
        // Relief, retentions, perceptions, bank and prior balance all added.
        EXPECT_EQ(column(g(p), Col::ColTotal).at(2).trimmed(), QStringLiteral("175.00"));
        EXPECT_EQ(column(g(p), Col::ColReten).at(2).trimmed(), QStringLiteral("100.00"));
        // Choosing the second taxpayer must replace the rows, not add to them.
        choose(p, kNeighbour);
        EXPECT_EQ(periods(p), (QStringList{"1/2014-0"}));
    });
}

TEST_F(LoadPanel, ManyDeclarationsLoadInPagesInKeyOrder) {
    // The 120 monthly declarations from 2001 to 2010 plus the three from SetUp make 123 rows in
    // all.
    for (int16_t y = 2001; y <= 2010; ++y)
        for (int16_t m = 1; m <= 12; ++m) addDeclaration(kCuit, y, m, 0);
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        QAbstractItemModel* m = g(p)->model();
        // The first load is one page, so the row count is between 100 and 122 before scrolling.
        EXPECT_LT(m->rowCount(), 123) << "the first load is a page";
        EXPECT_GE(m->rowCount(), 100);
        EXPECT_EQ(periods(p).first(), QStringLiteral("1/2001-0"));
        g(p)->scrollToBottom();
        // Scrolling to the bottom, pressing Ctrl+End and then fetching until canFetchMore is false
        // bring in every page.
        zqtest::Drivers::key(g(p), Qt::Key_End, Qt::ControlModifier);
        zqtest::pump();
        while (m->canFetchMore({})) m->fetchMore({});
        ASSERT_EQ(m->rowCount(), 123);
        const QStringList all = periods(p);
        // From index 118 the last five rows show the key order: year, then month, then sequence,
        // so 2015 follows 2010.
        EXPECT_EQ(all.mid(118), (QStringList{"11/2010-0", "12/2010-0", "3/2015-0", "3/2015-1", "3/2015-12"}));
        // After an action the grid is back on its first page, first row current.
        StandIn print(QStringLiteral("RPERCEP_MOD"));
        // Row 121 is 3/2015-1 (index 118 plus 3), so the print call's fifth argument must be
        // sequence 1.
        selectRow(g(p), 121);
        click(button(p, "Btn_imprimir"));
        ASSERT_EQ(print.calls.size(), 1u);
        EXPECT_EQ(print.calls[0][4].toInteger(), 1) << "the row's sequence";
        // After the action the grid reloads: row 0 is current and only one page is loaded again.
        EXPECT_EQ(g(p)->currentIndex().row(), 0);
        EXPECT_LT(m->rowCount(), 123);
    });
}

TEST_F(LoadPanel, EachActionCallsWithTheRowsKeyTheSequenceWhole) {
    StandIn deductions(QStringLiteral("WNUEVARPB"));
    StandIn print(QStringLiteral("RPERCEP_MOD"));
    StandIn import(QStringLiteral("WIMPORTACION"));
    const Value due(*zq::Date::fromYmd(2015, 4, 20));
    const Value cu(cuit(kCuit));
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        selectRow(g(p), 2);  // 2015/03 sequence 12
        // Modificar reloads the grid and leaves row 0 current. So Nueva Carga acts on the first
        // row, and row 2 is selected again before each later action.
        click(button(p, "Btn_modificar"));
        click(button(p, "Btn_nuevo"));
        selectRow(g(p), 2);
        click(button(p, "Btn_imprimir"));
        selectRow(g(p), 2);
        click(button(p, "Btn_importar"));
        // The same through the menu ids.
        selectRow(g(p), 2);
        // The menu id must produce the same call as the button, which is checked below as calls[2]
        // equal to calls[0].
        p->callDspMnu(QStringLiteral("Modificar"));
    });
    using V = std::vector<Value>;
    const int16_t z = 0;
    // The three calls come from Modificar, Nueva Carga and the menu's Modificar.
    ASSERT_EQ(deductions.calls.size(), 3u);
    // Mode, CUIT, name, month before year, sequence, page 1, due date, category.
    EXPECT_EQ(deductions.calls[0], (V{Value(int16_t(1)), cu, Value(kName), Value(int16_t(3)), Value(int16_t(2015)),
                                      Value(int16_t(12)), Value(int16_t(1)), due, Value(int16_t(2))}));
    // "Nueva Carga" after a reload: first row, its period's due date, the period passed as 0.
    EXPECT_EQ(deductions.calls[1], (V{Value(z), cu, Value(kName), Value(z), Value(z), Value(z), Value(int16_t(1)), due,
                                      Value(int16_t(2))}));
    EXPECT_EQ(deductions.calls[2], deductions.calls[0]);
    ASSERT_EQ(print.calls.size(), 1u);
    // Print and import take year before month, the opposite of the deductions panel's order,
    // followed by the sequence.
    EXPECT_EQ(print.calls[0], (V{cu, Value(kName), Value(int16_t(2015)), Value(int16_t(3)), Value(int16_t(12))}));
    ASSERT_EQ(import.calls.size(), 1u);
    EXPECT_EQ(import.calls[0], print.calls[0]);
}

TEST_F(LoadPanel, WithoutTaxpayerOrRowTheActionsOnlySayWhy) {
    StandIn deductions(QStringLiteral("WNUEVARPB"));
    StandIn print(QStringLiteral("RPERCEP_MOD"));
    StandIn import(QStringLiteral("WIMPORTACION"));
    // The count is taken first so the test can show that no declaration was created.
    const long before = count("IBDJMAE");
    withLoadPanel([&](WCARGARETPERBAN* p) {
        // With no taxpayer, each of these actions only shows the message and calls no form.
        for (const char* b : {"Btn_nuevo", "Btn_secuencia", "Btn_modificar", "Btn_imprimir", "Btn_importar"}) {
            ui.expectMessage("Seleccione Contribuyente");
            click(button(p, b));
        }
        // "Borrar" asks for no taxpayer, but there is no row either.
        ui.expectMessage("No hay DDJJ seleccionada");
        click(button(p, "Btn_borrar"));
    });
    // A taxpayer without declarations: the row actions refuse, "Nueva
    // Carga" opens the deductions panel without a due-date lookup.
    addTaxpayer(20111111112LL, QStringLiteral("AAA SIN DDJJ"));
    withLoadPanel([&](WCARGARETPERBAN* p) {
        // This taxpayer has no declarations, so the grid stays empty and every row action has
        // nothing to act on.
        choose(p, 20111111112LL);
        ASSERT_EQ(g(p)->model()->rowCount(), 0);
        for (const char* b : {"Btn_secuencia", "Btn_modificar", "Btn_borrar", "Btn_imprimir", "Btn_importar"}) {
            ui.expectMessage("No hay DDJJ seleccionada");
            click(button(p, b));
        }
        // Nueva Carga still runs with period 0/0. The checks after the panel closes show that no
        // due date was looked up and no row was written.
        click(button(p, "Btn_nuevo"));
    });
    EXPECT_TRUE(print.calls.empty());
    EXPECT_TRUE(import.calls.empty());
    ASSERT_EQ(deductions.calls.size(), 1u);
    // Argument 7 is the due date in the order shown in the test above, and here it is empty.
    EXPECT_TRUE(deductions.calls[0][7].toDate().isEmpty()) << "no due date looked up for period 0/0";
    EXPECT_EQ(count("IBDJMAE"), before) << "no declaration 0/0/0 created";
    // No message shown during the test may be the notice for a missing due date.
    for (const QString& m : messagesSince()) EXPECT_NE(m, QStringLiteral("No existe Fecha de Vencimiento.\r\nActualize desde Nuestra SITE o ingrese en forma Manual"));
}

TEST_F(LoadPanel, SeleccioneContribuyenteLeavesTheGridAsItWas) {
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        selectRow(g(p), 2);
        // The combo emptied by hand is read as no taxpayer.
        p->combo()->setFocus();
        zqtest::pump();
        p->combo()->setCurrentIndex(-1);
        ui.expectMessage("Seleccione Contribuyente");
        click(button(p, "Btn_imprimir"));
        // The refusal must not reload: three rows remain and row 2 stays current.
        EXPECT_EQ(g(p)->model()->rowCount(), 3);
        EXPECT_EQ(g(p)->currentIndex().row(), 2) << "not reloaded";
    });
}

TEST_F(LoadPanel, NewSequenceCreatesTheNextOneOfThePeriod) {
    // The two 2016/07 sequences sort after the 2015/03 rows, at rows 3 and 4.
    addDeclaration(kCuit, 2016, 7, 0);
    addDeclaration(kCuit, 2016, 7, 1);
    // The new-sequence panel (a stand-in here) opens on the sequence before
    // the new one, once the creation has committed: it waits for a person,
    // and every other user's write would wait for it.
    std::vector<std::vector<Value>> panelCalls;
    zq::registerForm(QStringLiteral("WNUESEC"), [&](std::vector<Value>& a) {
        EXPECT_EQ(zq::openWriteTransactions(), QStringList()) << "the new-sequence panel opened inside a write transaction";
        panelCalls.push_back(a);
        return int16_t(0);
    });
    // The destructor unregisters WNUESEC even when an assertion ends the test early.
    struct Unregister {
        ~Unregister() { zq::unregisterForm(QStringLiteral("WNUESEC")); }
    } unregister;
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        selectRow(g(p), 3);  // 2016/07 sequence 0
        click(button(p, "Btn_secuencia"));
        // The new sequence is 2, one past the period's highest (1). The selected row's 0 plus one
        // would repeat an existing key.
        EXPECT_EQ(periods(p).mid(3), (QStringList{"7/2016-0", "7/2016-1", "7/2016-2"}));
        EXPECT_EQ(g(p)->currentIndex().row(), 0);
    });
    // The new key (2016, 7, 2) exists, and the period now holds three rows.
    EXPECT_FALSE(field("IBDJMAE", {Value(cuit(kCuit)), Value(int16_t(2016)), Value(int16_t(7)), Value(int16_t(2))},
                       "IbCuit")
                     .isNull());
    EXPECT_EQ(count("IBDJMAE", {Value(cuit(kCuit)), Value(int16_t(2016)), Value(int16_t(7))}), 3);
    ASSERT_EQ(panelCalls.size(), 1u);
    EXPECT_EQ(panelCalls[0][0].toCurrency(), cuit(kCuit));
    EXPECT_EQ(panelCalls[0][1].toText(), kName);
    EXPECT_EQ(panelCalls[0][2].toInteger(), 2016);
    EXPECT_EQ(panelCalls[0][3].toInteger(), 7);
    EXPECT_EQ(panelCalls[0][4].toInteger(), 1) << "the sequence before the new one";
}

TEST_F(LoadPanel, DeleteRunsTheRegistersDialogueOnTheRowsOwnSequence) {
    const std::vector<Value> seq12{Value(cuit(kCuit)), Value(int16_t(2015)), Value(int16_t(3)), Value(int16_t(12))};
    const std::vector<Value> seq1{Value(cuit(kCuit)), Value(int16_t(2015)), Value(int16_t(3)), Value(int16_t(1))};
    Fields key{{"IbCuit", Value(cuit(kCuit))}, {"DJMAno", Value(int16_t(2015))}, {"DJMMes", Value(int16_t(3))},
               {"DJMSec", Value(int16_t(12))}};
    // A retention row under sequence 12 shows whether deleting the declaration also removes its
    // withholdings.
    Fields reten = key;
    reten.push_back({"DJRETNro", Value(int16_t(1))});
    insert("IBDJRETEN", reten);
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, MsgResult>> answers;
        bool deleted;
    };
    // Each case answers the dialogue in order. A presented declaration gets only a notice;
    // otherwise the deletion happens only on confirmation.
    const std::vector<Case> cases{
        {"presented: only a notice", {{"Presentó la DDJJ", MsgResult::Yes}, {"Verifique", MsgResult::Ok}}, false},
        {"not confirmed", {{"Presentó la DDJJ", MsgResult::No}, {"Confirma la ELIMINACION", MsgResult::No}}, false},
        {"confirmed",
         {{"Presentó la DDJJ", MsgResult::No}, {"Confirma la ELIMINACION", MsgResult::Yes}, {"DDJJ Eliminada", MsgResult::Ok}},
         true},
    };
    // The confirmed case runs last, because the earlier cases need sequence 12 still present.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        withLoadPanel([&](WCARGARETPERBAN* p) {
            choose(p, kCuit);
            // A sequence with a later one is refused.
            selectRow(g(p), 1);
            ui.expectMessage("Tiene Secuencias posteriores");
            click(button(p, "Btn_borrar"));
            // Row 2 is sequence 12, the last of its period, so the delete dialogue runs on it.
            selectRow(g(p), 2);
            for (const auto& [text, answer] : c.answers) ui.expectMessage(QString::fromUtf8(text), answer);
            click(button(p, "Btn_borrar"));
            EXPECT_EQ(g(p)->model()->rowCount(), c.deleted ? 2 : 3);
        });
        EXPECT_EQ(count("IBDJMAE", seq12), c.deleted ? 0 : 1);
        EXPECT_EQ(count("IBDJRETEN", seq12), c.deleted ? 0 : 1);
        // Sequence 1 must survive every case.
        EXPECT_EQ(count("IBDJMAE", seq1), 1);
    }
}

TEST_F(LoadPanel, DeleteOfADeclarationGoneMeanwhileOrFailingSaysNoSuccess) {
    const std::vector<Value> seq12{Value(cuit(kCuit)), Value(int16_t(2015)), Value(int16_t(3)), Value(int16_t(12))};
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        selectRow(g(p), 2);
        // Another user deletes it while the question is up.
        ui.expectMessage("Presentó la DDJJ", MsgResult::No).expectMessage("Confirma la ELIMINACION", MsgResult::Yes).whenShown([&] {
            zq::Database other = openAnother();
            auto rs = other.openTable("IBDJMAE");
            rs.setIndex("IIBDJMAE");
            ASSERT_TRUE(rs.seek(zq::Seek::Eq, seq12));
            rs.deleteRow();
        });
        // Only messages logged from this point on are searched, so earlier ones cannot match.
        const size_t from = ui.log().size();
        click(button(p, "Btn_borrar"));
        EXPECT_FALSE(messagesSince(from).contains(QStringLiteral("DDJJ Eliminada")));
        // The grid reloads without the row that vanished.
        EXPECT_EQ(g(p)->model()->rowCount(), 2);
    });
    // A failing deletion leaves every row.
    addDeclaration(kCuit, 2015, 3, 12);
    Fields reten{{"IbCuit", Value(cuit(kCuit))}, {"DJMAno", Value(int16_t(2015))}, {"DJMMes", Value(int16_t(3))},
                 {"DJMSec", Value(int16_t(12))}, {"DJRETNro", Value(int16_t(1))}};
    insert("IBDJRETEN", reten);
    // The trigger aborts any deletion from IBDJRETEN, so deleting the declaration with its
    // retentions fails.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON IBDJRETEN BEGIN SELECT RAISE(ABORT, 'no'); END"));
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        selectRow(g(p), 2);
        ui.expectMessage("Presentó la DDJJ", MsgResult::No)
            .expectMessage("Confirma la ELIMINACION", MsgResult::Yes)
            .expectMessage("");
        const size_t from = ui.log().size();
        click(button(p, "Btn_borrar"));
        EXPECT_FALSE(messagesSince(from).contains(QStringLiteral("DDJJ Eliminada")));
        // All three rows remain, and both tables below still hold sequence 12.
        EXPECT_EQ(g(p)->model()->rowCount(), 3);
    });
    EXPECT_EQ(count("IBDJMAE", seq12), 1);
    EXPECT_EQ(count("IBDJRETEN", seq12), 1);
}

TEST_F(LoadPanel, F1OnTotalOpensTheHelpTopic) {
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        // F1 is pressed on the Total cell and then on the Retention cell. Exactly one help entry
        // must appear, with the topic below, so only Total opens help.
        selectRow(g(p), 0, Col::ColTotal);
        zqtest::Drivers::key(g(p), Qt::Key_F1);
        selectRow(g(p), 0, Col::ColReten);
        zqtest::Drivers::key(g(p), Qt::Key_F1);
    });
    int helps = 0;
    // Only log entries of kind Help are counted, and each must name the panel's topic.
    for (const zqtest::Shown& s : ui.log())
        if (s.kind == zqtest::Shown::Help) {
            ++helps;
            EXPECT_EQ(s.text, QStringLiteral("HLP_WCargaRetPerBan.htm"));
        }
    EXPECT_EQ(helps, 1);
}
