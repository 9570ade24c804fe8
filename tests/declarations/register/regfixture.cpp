/*
 * Implements the register fixture on top of SchemaFormTest. It fixes the clock, registers the
 * register's forms, and turns CUITs and period keys into table rows and widget reads. Grid helpers
 * look up the panel's table view by name and forward to the base-class helpers.
 */
#include "tests/declarations/register/regfixture.h"

#include "declarations/register/register.h"
#include "runtime/forms/registry.h"

#include <QLineEdit>
#include <QTableView>

using zq::Value;

namespace regtest {

void RegTest::SetUp() {
    SchemaFormTest::SetUp();
    // A fixed clock makes the register's default year 2015.
    ui.setNow(QDateTime(QDate(2015, 5, 10), QTime(10, 0)));
    declarations::reg::registerForms();
}

void RegTest::TearDown() {
    // Unloads a register left open by the test, so the next test starts without one.
    if (WFRM01* p = zq::FormSlot<WFRM01>::current(); p && p->isLoaded()) p->unloadForm();
    SchemaFormTest::TearDown();
}

void RegTest::addDeclaration(long long c, int16_t year, int16_t month, int16_t seq, const Value& mark,
                             const Fields& more) {
    Fields f;
    // A Null mark leaves DJMMarc1 out of the row entirely.
    if (!mark.isNull()) f.push_back({"DJMMarc1", mark});
    f.insert(f.end(), more.begin(), more.end());
    SchemaFormTest::addDeclaration(c, year, month, seq, f);
}

Value RegTest::markOf(long long c, int16_t year, int16_t month, int16_t seq) {
    return field("IBDJMAE", {Value(cuit(c)), Value(year), Value(month), Value(seq)}, "DJMMarc1");
}

WFRM01* RegTest::openRegister() {
    zq::openForm(QStringLiteral("WFRM01"));
    zqtest::pump();
    return zq::FormSlot<WFRM01>::current();
}

zq::Currency RegTest::withSingle(long long c, const std::function<void(WFRM01P*)>& test) {
    std::vector<Value> args{Value(cuit(c))};
    // args is passed by reference, so whatever the wait hands back replaces the CUIT read below.
    EXPECT_TRUE(inWait(QStringLiteral("WFRM01P"), args, test)) << "the register did not wait";
    return args.at(0).toCurrency();
}

void RegTest::choose(WFRM01* p, long long c) {
    pick(p->combo(), [&] { return p->taxpayers()->rowOfKey(Value(cuit(c))); }, grid(p));
}

QTableView* RegTest::grid(QWidget* p) {
    // WFRM01's grid is ctrS28gs; the other name is tried when that one is absent.
    if (auto* g = p->findChild<QTableView*>("ctrS28gs")) return g;
    return p->findChild<QTableView*>("ctrS24gs");
}

QStringList RegTest::column(QWidget* p, int c) { return SchemaFormTest::column(grid(p), c); }

QStringList RegTest::counters(QWidget* p) {
    QStringList out;
    // WFRM01P names its presented boxes in the singular, the register in the plural.
    const bool single = p->objectName() == u"WFRM01P";
    for (const char* n : {"edtZQVCantidad", "edtZQVCantidada", single ? "edtZQVPpresentada" : "edtZQVPpresentadas",
                          single ? "edtZQVNpresentada" : "edtZQVNpresentadas"})
        out << box(p, n)->text().trimmed();
    return out;
}

void RegTest::selectRow(QWidget* p, int row) { SchemaFormTest::selectRow(grid(p), row, 1); }

}  // namespace regtest
