#include "tests/declarations/register/regfixture.h"

#include "declarations/register/register.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "schema/maker.h"
#include "taxpayers/register.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using zq::Value;

namespace regtest {

namespace {

class WHOST : public zq::ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

}  // namespace

zq::Currency cuit(long long digits) { return zq::Currency::fromInt(digits); }
zq::Currency money(const char* text) { return *zq::Currency::parse(QString::fromLatin1(text)); }

StandIn::StandIn(const QString& n, std::function<void(std::vector<Value>&)> body) : name(n) {
    zq::registerForm(name, [this, body](std::vector<Value>& args) {
        calls.push_back(args);
        if (body) body(args);
        return int16_t(0);
    });
}

StandIn::~StandIn() { zq::unregisterForm(name); }

void RegTest::SetUp() {
    FormTest::SetUp();
    path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path_);
    db_ = zq::Database::open(path_);
    zq::app().db = db_;
    ui.setNow(QDateTime(QDate(2015, 5, 10), QTime(10, 0)));
    zq::FormSlot<WHOST>::open();
    declarations::reg::registerForms();
}

void RegTest::TearDown() {
    if (WFRM01* p = zq::FormSlot<WFRM01>::current(); p && p->isLoaded()) p->unloadForm();
    FormTest::TearDown();
    zq::app().db = zq::Database();
    db_.close();
    zq::TempDb::closeAndDelete();
}

void RegTest::insert(const QString& table, const Fields& fields) {
    auto rs = db_.openTable(table);
    rs.addNew();
    for (const auto& [f, v] : fields) rs.set(f, v);
    rs.update();
}

void RegTest::addTaxpayer(long long c, const QString& name) {
    insert("IBMAE", {{"IbCuit", Value(cuit(c))}, {"IbRazon", Value(name)}});
}

void RegTest::addDeclaration(long long c, int16_t year, int16_t month, int16_t seq, const Value& mark,
                             const Fields& more) {
    Fields f{{"IbCuit", Value(cuit(c))}, {"DJMAno", Value(year)}, {"DJMMes", Value(month)}, {"DJMSec", Value(seq)}};
    if (!mark.isNull()) f.push_back({"DJMMarc1", mark});
    f.insert(f.end(), more.begin(), more.end());
    insert("IBDJMAE", f);
}

long RegTest::count(const QString& table, const std::vector<Value>& prefix) {
    auto rs = db_.openTable(table, zq::OpenMode::ReadOnly);
    if (prefix.empty()) return rs.recordCount();
    rs.setIndex(QStringLiteral("I") + table);
    long n = 0;
    for (rs.seek(zq::Seek::Ge, prefix); rs.matchesPrefix(prefix); rs.moveNext()) ++n;
    return n;
}

Value RegTest::markOf(long long c, int16_t year, int16_t month, int16_t seq) {
    auto rs = db_.openTable("IBDJMAE", zq::OpenMode::ReadOnly);
    rs.setIndex("IIBDJMAE");
    if (!rs.seek(zq::Seek::Eq, {Value(cuit(c)), Value(year), Value(month), Value(seq)})) return {};
    return rs.value("DJMMarc1");
}

WFRM01* RegTest::openRegister() {
    zq::openForm(QStringLiteral("WFRM01"));
    zqtest::pump();
    return zq::FormSlot<WFRM01>::current();
}

zq::Currency RegTest::withSingle(long long c, const std::function<void(WFRM01P*)>& test) {
    bool ran = false;
    zqtest::later([&] {
        WFRM01P* p = zq::FormSlot<WFRM01P>::current();
        ASSERT_TRUE(p && p->isRunning());
        ran = true;
        zqtest::pump();
        test(p);
        if (p->isLoaded()) QTest::keyClick(p, Qt::Key_Escape);
    });
    std::vector<Value> args{Value(cuit(c))};
    zq::openForm(QStringLiteral("WFRM01P"), args);
    EXPECT_TRUE(ran) << "the register did not wait";
    return args.at(0).toCurrency();
}

void RegTest::choose(WFRM01* p, long long c) {
    QComboBox* combo = p->combo();
    combo->setFocus();
    zqtest::pump();
    const int row = p->taxpayers()->rowOfKey(Value(cuit(c)));
    combo->setCurrentIndex(row);
    emit combo->activated(row);
    grid(p)->setFocus();
    zqtest::pump();
}

QTableView* RegTest::grid(QWidget* p) {
    if (auto* g = p->findChild<QTableView*>("ctrS28gs")) return g;
    return p->findChild<QTableView*>("ctrS24gs");
}

QLineEdit* RegTest::box(QWidget* p, const char* name) { return p->findChild<QLineEdit*>(name); }
QPushButton* RegTest::button(QWidget* p, const char* name) { return p->findChild<QPushButton*>(name); }

void RegTest::click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    zqtest::pump();
}

QStringList RegTest::column(QWidget* p, int c) {
    QStringList out;
    QAbstractItemModel* m = grid(p)->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
    return out;
}

QStringList RegTest::counters(QWidget* p) {
    QStringList out;
    const bool single = p->objectName() == u"WFRM01P";
    for (const char* n : {"edtZQVCantidad", "edtZQVCantidada", single ? "edtZQVPpresentada" : "edtZQVPpresentadas",
                          single ? "edtZQVNpresentada" : "edtZQVNpresentadas"})
        out << box(p, n)->text().trimmed();
    return out;
}

void RegTest::selectRow(QWidget* p, int row) {
    QTableView* g = grid(p);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(row, 1));
    zqtest::pump();
}

}  // namespace regtest
