/*
 * Fixture for the taxpayer list tests: SetUp gives each test a fresh TaxDb, a fake clock at 10:00
 * on 10/05/2024, an open host form and the taxpayer forms in the registry, and TearDown runs the
 * base teardown before dropping the database and deleting the temporary one. addRows and
 * addDeclaration write rows straight into IBMAE and IBDJMAE. withList queues the test body before
 * opening WCONTRIB, so the body runs while the list waits, and the remaining helpers read the
 * list's grid and type into its filter box.
 */
#include "tests/taxpayers/listfixture.h"

#include "runtime/db/database.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "taxpayers/register.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace zq;

namespace taxtest {

namespace {

class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

}  // namespace

void ListTest::SetUp() {
    FormTest::SetUp();
    data = std::make_unique<TaxDb>();
    ui.setNow(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
    FormSlot<WHOST>::open();
    taxpayers::registerForms();
}

void ListTest::TearDown() {
    FormTest::TearDown();
    data.reset();
    TempDb::closeAndDelete();
}

void ListTest::addRows(const std::vector<Row>& rows) {
    Transaction t(data->db());
    auto rs = data->db().openTable("IBMAE");
    for (const Row& r : rows) {
        rs.addNew();
        rs.set("IbCuit", cuit(r.cuit));
        rs.set("IbRazon", r.name);
        // A null letter and a zero mop or reg leave that column unset, so such rows keep Null
        // there.
        if (!r.letter.isNull()) rs.set("IbLetra", r.letter);
        if (r.mop) rs.set("IbMop", r.mop);
        if (r.reg) rs.set("IbReg", r.reg);
        rs.update();
    }
    t.commit();
}

void ListTest::addDeclaration(long long c, int16_t year, int16_t month, int16_t sequence) {
    auto rs = data->db().openTable("IBDJMAE");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    rs.set("DJMAno", year);
    rs.set("DJMMes", month);
    rs.set("DJMSec", sequence);
    rs.update();
}

void ListTest::withList(const std::function<void(WCONTRIB*)>& test) {
    bool ran = false;
    // Queued before openForm, which returns only once the list stops waiting; ran shows that the
    // callback got that far.
    zqtest::later([&] {
        WCONTRIB* p = FormSlot<WCONTRIB>::current();
        ASSERT_TRUE(p && p->isRunning());
        ran = true;
        test(p);
        if (p->isLoaded()) {
            focusKey(Qt::Key_Escape);
            // A list Esc leaves open would wait for ever.
            EXPECT_FALSE(p->isLoaded()) << "Esc closes the list";
            // Unloading anyway lets openForm return even when Esc failed.
            if (p->isLoaded()) p->unloadForm();
        }
    });
    openForm(QStringLiteral("WCONTRIB"));
    EXPECT_TRUE(ran) << "the list did not wait";
}

QTableView* ListTest::grid(WCONTRIB* p) { return p->findChild<QTableView*>("ctrS5gs"); }

QLineEdit* ListTest::box(WCONTRIB* p, const char* name) { return p->findChild<QLineEdit*>(name); }

QStringList ListTest::column(WCONTRIB* p, int c) {
    QStringList l;
    QAbstractItemModel* m = grid(p)->model();
    for (int r = 0; r < m->rowCount(); ++r) l << m->data(m->index(r, c)).toString();
    return l;
}

// This is -1 when the grid has no current index.
int ListTest::currentRow(WCONTRIB* p) { return grid(p)->currentIndex().row(); }

void ListTest::typeFilter(WCONTRIB* p, const QString& text, std::optional<Qt::Key> key) {
    QLineEdit* b = box(p, "edtZQVIbrazon");
    replaceText(b, text);
    if (key) Drivers::key(b, *key);
    zqtest::pump();
}

}  // namespace taxtest
