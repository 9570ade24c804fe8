/*
 * Checks the taxpayer deletion through WMUESTRADATOS, opened from the list's delete button, the
 * list's menu or by name. SetUp stores rows for three consecutive CUITs in every table of
 * cascadeSteps plus IMPORTA, and records the middle CUIT's row count per table. Each test deletes
 * the middle CUIT and compares counts: the deleted CUIT must match none(), where only IMPORTA
 * keeps its two rows, and the neighbours must keep theirs. Further cases cover a refused delete
 * that undoes everything, a row held by another connection that makes the deletion wait without
 * blocking that connection, and a CUIT with no master row or stored under 0.
 */
#include "runtime/forms/registry.h"
#include "schema/tables.h"
#include "taxpayers/deletion.h"
#include "taxpayers/wmuestradatos.h"
#include "tests/taxpayers/listfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace taxtest;
using zq::Value;

namespace {

constexpr long long kCuit = 20123456786;
// Keys one below and one above the deleted CUIT, so a deletion reaching past its own key would
// change their counts.
constexpr long long kBefore = 20123456785, kAfter = 20123456787;

// The fifteen tables and IMPORTA, which the deletion leaves alone.
QStringList tablesLooked() {
    // IMPORTA is added to the cascade's tables so the counts also show it kept its rows.
    QStringList t;
    for (const auto& s : taxpayers::cascadeSteps()) t << QString::fromLatin1(s.table);
    t << "IMPORTA";
    return t;
}

class Deletion : public ListTest {
protected:
    // Two rows of the CUIT in every table that holds taxpayers' rows (one
    // IBMAE row), keyed 1 and 2 on the fields after IbCuit.
    void addEverywhere(long long c, const QString& name) {
        // All tables for one CUIT are written in one transaction.
        zq::Transaction t(data->db());
        for (const QString& table : tablesLooked()) {
            const zq::TableDef& def = schema::table(table);
            const QStringList keys = schema::primaryIndex(def).fields;
            // IBMAE gets one row per CUIT and every other table two; n supplies the values of the
            // key fields after IbCuit.
            for (int n = 1; n <= (table == "IBMAE" ? 1 : 2); ++n) {
                auto rs = data->db().openTable(table);
                rs.addNew();
                for (const QString& k : keys) {
                    if (k == "IbCuit") {
                        rs.set(k, cuit(c));
                        continue;
                    }
                    // Each other key field gets a value of its type built from n: "K1"/"K2" for
                    // text, a 32-bit n for Long and a 16-bit n otherwise. This keeps the two rows
                    // from clashing.
                    switch (def.field(k)->type) {
                    case zq::FieldType::Text: rs.set(k, QStringLiteral("K%1").arg(n)); break;
                    case zq::FieldType::Long: rs.set(k, int32_t(n)); break;
                    default: rs.set(k, int16_t(n)); break;
                    }
                }
                // Only the master row carries the name, letter, mop and registration the panel
                // shows. The lower-case name and letter test that the panel upper-cases them.
                if (table == "IBMAE") {
                    rs.set("IbRazon", name);
                    rs.set("IbLetra", QStringLiteral("k"));
                    rs.set("IbMop", int16_t(3));
                    rs.set("IbReg", int32_t(4521));
                }
                rs.update();
            }
        }
        t.commit();
    }
    // The rows each table holds for the CUIT.
    std::map<QString, int> rowsOf(long long c) {
        std::map<QString, int> m;
        for (const QString& table : tablesLooked()) {
            auto rs = data->db().openTable(table, zq::OpenMode::ReadOnly);
            // The seek key is the CUIT alone on the primary index, so the count relies on IbCuit
            // leading every table's primary index.
            rs.setIndex(schema::primaryIndex(schema::table(table)).name);
            const std::vector<Value> key{Value(cuit(c))};
            int n = 0;
            // Starts at the first row at or after the CUIT and counts while rows match it; a table
            // with none gives 0.
            for (rs.seek(zq::Seek::Ge, key); rs.matchesPrefix(key); rs.moveNext()) ++n;
            m[table] = n;
        }
        return m;
    }
    void SetUp() override {
        ListTest::SetUp();
        addEverywhere(kBefore, "ANTERIOR");
        addEverywhere(kCuit, "perez juan");
        addEverywhere(kAfter, "POSTERIOR");
        // full is the expected state for any CUIT the deletion must leave alone.
        full = rowsOf(kCuit);
        // The seeding must have given one master row and two detail rows before any test runs.
        ASSERT_EQ(full["IBMAE"], 1);
        ASSERT_EQ(full["IBBENEF1"], 2);
    }
    // Opens the delete panel for the CUIT from the registry and runs `test` inside its wait.
    zq::Currency withPanel(long long c, const std::function<void(WMUESTRADATOS*)>& test) {
        bool ran = false;
        // openForm waits until the panel closes, so the checks are scheduled with later to run
        // once the panel is waiting.
        zqtest::later([&] {
            WMUESTRADATOS* p = zq::FormSlot<WMUESTRADATOS>::current();
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            test(p);
            if (p->isLoaded()) {
                focusKey(Qt::Key_Escape);
                EXPECT_FALSE(p->isLoaded()) << "Esc closes the panel";
                if (p->isLoaded()) p->unloadForm();  // (else it would wait for ever)
            }
        });
        // The CUIT is the form's argument; whatever a[0] holds after the panel closes is handed
        // back.
        std::vector<Value> a{Value(cuit(c))};
        zq::openForm(QStringLiteral("WMUESTRADATOS"), a);
        EXPECT_TRUE(ran);
        return a[0].toCurrency();
    }
    static QString text(WMUESTRADATOS* p, const char* box) { return p->findChild<QLineEdit*>(box)->text(); }
    static QPushButton* button(WMUESTRADATOS* p, const char* name) { return p->findChild<QPushButton*>(name); }

    std::map<QString, int> full;
};

// The state expected after a CUIT is deleted: no rows in the cascade tables, and IMPORTA still
// holding its two.
std::map<QString, int> none() {
    std::map<QString, int> m;
    for (const QString& t : tablesLooked()) m[t] = 0;
    m["IMPORTA"] = 2;
    return m;
}

}  // namespace

TEST_F(Deletion, FromTheListExactlyTheFifteenTablesLoseTheCuitsRows) {
    withList([&](WCONTRIB* p) {
        // Row 1 is the middle CUIT, between ANTERIOR and POSTERIOR.
        grid(p)->setCurrentIndex(grid(p)->model()->index(1, 0));
        // Pending events are processed so the selection change is handled before the click.
        zqtest::pump();
        zqtest::later([&] {
            WMUESTRADATOS* d = zq::FormSlot<WMUESTRADATOS>::current();
            ASSERT_TRUE(d && d->isRunning());
            EXPECT_EQ(d->windowTitle(), "Eliminar Datos del Contribuyente");
            EXPECT_EQ(text(d, "edtZQVIbcuit2"), "20-12345678-6");
            EXPECT_EQ(text(d, "edtZQA64"), "PEREZ JUAN");
            EXPECT_EQ(text(d, "edtZQA65"), "K") << "the letter in capitals";
            EXPECT_EQ(text(d, "edtZQA66"), "3");
            EXPECT_EQ(text(d, "edtZQA67"), "4521");
            EXPECT_TRUE(d->findChild<QLineEdit*>("edtZQA64")->isReadOnly());
            EXPECT_EQ(d->findChild<QLabel*>("lbl15")->text(),
                      "Está por ELIMINAR todos los Datos del Contribuyente, incluyendo Declaraciones Juradas");
            EXPECT_EQ(button(d, "Btn_borrar")->toolTip(), "Confirma Eliminación");
            // Confirming deletes at once, with no question asked.
            click(button(d, "Btn_borrar"));
            EXPECT_FALSE(d->isLoaded()) << "closes after the deletion, without a question";
        });
        // The delete button opens the panel and returns once it closes; the list then holds two
        // rows.
        click(p->findChild<QPushButton*>("Btn_eliminar"));
        EXPECT_EQ(column(p, 1), (QStringList{"ANTERIOR", "POSTERIOR"})) << "the list reloaded without the taxpayer";
        EXPECT_EQ(box(p, "edtZQVCantidad")->text(), "2");
    });
    // The middle CUIT lost its rows, and both neighbours kept every row.
    EXPECT_EQ(rowsOf(kCuit), none());
    EXPECT_EQ(rowsOf(kBefore), full);
    EXPECT_EQ(rowsOf(kAfter), full);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Deletion, CancelDeletesNothingAndTheListReloads) {
    withList([&](WCONTRIB* p) {
        QTableView* g = grid(p);
        g->setCurrentIndex(g->model()->index(1, 2));
        // The cell is changed in the model only. After the cancel the list reloads and shows the
        // stored letter-mop-registration again.
        g->model()->setData(g->currentIndex(), "EDITADO");
        zqtest::later([&] {
            WMUESTRADATOS* d = zq::FormSlot<WMUESTRADATOS>::current();
            ASSERT_TRUE(d && d->isRunning());
            click(button(d, "Btn_cancel"));
            EXPECT_FALSE(d->isLoaded());
        });
        // The list's Eliminar menu entry opens the same panel as the button.
        p->callDspMnu("Eliminar");
        EXPECT_EQ(column(p, 1).size(), 3);
        EXPECT_EQ(column(p, 2)[1], "k-3-4521") << "reloaded";
    });
    // Cancel left every row in place.
    EXPECT_EQ(rowsOf(kCuit), full);
}

TEST_F(Deletion, ARefusedDeleteLeavesEveryRowAndThePanelOpen) {
    // The bank accounts refuse to be deleted, after nine tables were emptied.
    data->db().execute("CREATE TRIGGER refuse BEFORE DELETE ON IBCBU BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // This time the panel is opened by name, with no list behind it.
    zq::Currency back = withPanel(kCuit, [&](WMUESTRADATOS* p) {
        // One message is scripted for the refusal.
        ui.expectMessage("");
        click(button(p, "Btn_borrar"));
        EXPECT_TRUE(p->isRunning()) << "the panel stays open";
        EXPECT_EQ(ui.messages().size(), 1u) << "reported once";
        // Every table keeps its rows, so the deletions done before the refusal were undone along
        // with it.
        EXPECT_EQ(rowsOf(kCuit), full) << "nothing deleted";
        // Once the cause is gone, the user tries again.
        data->db().execute("DROP TRIGGER refuse");
        // The panel's Eliminar retries the deletion, which now succeeds and closes the panel.
        p->callDspMnu("Eliminar");
        EXPECT_FALSE(p->isLoaded());
    });
    EXPECT_EQ(back, cuit(kCuit)) << "the CUIT comes back unchanged";
    EXPECT_EQ(rowsOf(kCuit), none());
    EXPECT_EQ(rowsOf(kAfter), full);
}

TEST_F(Deletion, ARowAnotherUserEditsIsWaitedForWithoutBlockingTheirSaves) {
    // A second connection to the same data plays the other user.
    zq::Database other = data->openAnother();
    auto held = other.openTable("IBACTIV");
    held.setIndex("IIBACTIV");
    // The held row is (CUIT, 2) in IBACTIV, found through IIBACTIV.
    ASSERT_TRUE(held.seek(zq::Seek::Eq, {Value(cuit(kCuit)), Value(int16_t(2))}));
    held.edit();  // the other user edits one activity of the taxpayer

    int ticks = 0;
    bool savedMeanwhile = false, openMeanwhile = false;
    // A zero-interval timer fires on each pass of the event loop, so it keeps running while the
    // deletion waits inside the panel.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++ticks;
        WMUESTRADATOS* p = zq::FormSlot<WMUESTRADATOS>::current();
        // At the third tick Esc is sent, and the other connection saves a new taxpayer that must
        // commit while the deletion waits.
        if (ticks == 3) {
            // Esc while the deletion waits does nothing.
            if (p) focusKey(Qt::Key_Escape);
            openMeanwhile = p && p->isLoaded();
            // The other user saves another taxpayer meanwhile.
            try {
                zq::Transaction t(other);
                auto rs = other.openTable("IBMAE");
                rs.addNew();
                rs.set("IbCuit", cuit(30712345671));
                rs.set("IbRazon", QStringLiteral("OTRO SA"));
                rs.update();
                t.commit();
                savedMeanwhile = true;
            } catch (const zq::Error& e) {
                ADD_FAILURE() << e.text().toStdString();
            }
        }
        if (ticks == 10) held.cancelUpdate();  // and lets the activity go
    });
    watch.start(0);
    withPanel(kCuit, [&](WMUESTRADATOS* p) {
        click(button(p, "Btn_borrar"));
        EXPECT_FALSE(p->isLoaded());
    });
    watch.stop();
    // At least ten ticks show the deletion did not end before the row was released.
    EXPECT_GE(ticks, 10) << "the deletion waited for the row";
    EXPECT_TRUE(openMeanwhile) << "Esc was ignored while the deletion ran";
    EXPECT_TRUE(savedMeanwhile);
    EXPECT_EQ(rowsOf(kCuit), none());
    EXPECT_EQ(rowsOf(kAfter), full);
    EXPECT_EQ(data->count("IBMAE"), 3) << "the neighbours and the other user's new taxpayer";
    other.close();
}

TEST_F(Deletion, ATaxpayerWithoutMasterRecordAndCuitZero) {
    // Rows of a CUIT that IBMAE does not hold, and rows stored under 0.
    {
        auto rs = data->db().openTable("IBMAE");
        rs.setIndex("IIBMAE");
        ASSERT_TRUE(rs.seek(zq::Seek::Eq, {Value(cuit(kCuit))}));
        // Only detail rows remain for the CUIT.
        rs.deleteRow();
    }
    addEverywhere(0, "CERO");
    data->db().deleteAll(u"IBSALDO");  // an empty table among the fifteen
    // Neighbour counts are taken again, because IBSALDO was emptied and full no longer matches.
    const auto before = rowsOf(kBefore), after = rowsOf(kAfter);
    ASSERT_EQ(after.at("IBSALDO"), 0);
    withPanel(kCuit, [&](WMUESTRADATOS* p) {
        EXPECT_EQ(text(p, "edtZQVIbcuit2"), "20-12345678-6");
        // Without a master row the text boxes are empty and the number boxes show 0.
        EXPECT_EQ(text(p, "edtZQA64"), "");
        EXPECT_EQ(text(p, "edtZQA65"), "");
        EXPECT_EQ(text(p, "edtZQA66"), "0");
        EXPECT_EQ(text(p, "edtZQA67"), "0");
        // Menu code 4 reads the taxpayer again.
        data->addTaxpayer(kCuit, "recien llegado", "b", 1, 77);
        p->callMoveMnu(4);
        EXPECT_EQ(text(p, "edtZQA64"), "RECIEN LLEGADO");
        EXPECT_EQ(text(p, "edtZQA65"), "B");
        EXPECT_EQ(text(p, "edtZQA67"), "77");
        click(button(p, "Btn_borrar"));
        EXPECT_FALSE(p->isLoaded());
    });
    EXPECT_EQ(rowsOf(kCuit), none()) << "the cascade still ran";
    const auto zero = rowsOf(0);
    zq::Currency c0;
    // Execute is called directly on a default Currency; the rowsOf(0) check after it shows the
    // rows stored under 0 are gone.
    EXPECT_TRUE(PBORRACONTRIB_MOD::Execute(c0));
    EXPECT_EQ(rowsOf(0), none());
    // zero was taken before Execute, so this shows there were rows to delete.
    EXPECT_NE(zero, none());
    EXPECT_EQ(rowsOf(kBefore), before);
    EXPECT_EQ(rowsOf(kAfter), after);
}
