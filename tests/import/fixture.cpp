#include "tests/import/fixture.h"

#include "import/loadpanel.h"
#include "import/register.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "schema/maker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using zq::Value;

namespace imptest {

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

void ImportTest::SetUp() {
    FormTest::SetUp();
    path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path_);
    db_ = zq::Database::open(path_);
    zq::app().db = db_;
    ui.setNow(QDateTime(QDate(2015, 5, 10), QTime(10, 0)));
    zq::FormSlot<WHOST>::open();
    withholdingimport::registerForms();
}

void ImportTest::TearDown() {
    FormTest::TearDown();
    zq::app().db = zq::Database();
    db_.close();
    zq::TempDb::closeAndDelete();
}

void ImportTest::insert(const QString& table, const Fields& fields) {
    auto rs = db_.openTable(table);
    rs.addNew();
    for (const auto& [f, v] : fields) rs.set(f, v);
    rs.update();
}

void ImportTest::addTaxpayer(long long c, const QString& name, const Fields& more) {
    Fields f{{"IbCuit", Value(cuit(c))}, {"IbRazon", Value(name)}};
    f.insert(f.end(), more.begin(), more.end());
    insert("IBMAE", f);
}

void ImportTest::addDeclaration(long long c, int16_t year, int16_t month, int16_t seq, const Fields& more) {
    Fields f{{"IbCuit", Value(cuit(c))}, {"DJMAno", Value(year)}, {"DJMMes", Value(month)}, {"DJMSec", Value(seq)}};
    f.insert(f.end(), more.begin(), more.end());
    insert("IBDJMAE", f);
}

long ImportTest::count(const QString& table, const std::vector<Value>& prefix) {
    auto rs = db_.openTable(table, zq::OpenMode::ReadOnly);
    if (prefix.empty()) return rs.recordCount();
    rs.setIndex(QStringLiteral("I") + table);
    long n = 0;
    for (rs.seek(zq::Seek::Ge, prefix); rs.matchesPrefix(prefix); rs.moveNext()) ++n;
    return n;
}

Value ImportTest::field(const QString& table, const std::vector<Value>& key, const QString& name) {
    auto rs = db_.openTable(table, zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("I") + table);
    if (!rs.seek(zq::Seek::Eq, key)) return {};
    return rs.value(name);
}

QStringList ImportTest::messagesSince(size_t from) const {
    QStringList out;
    for (size_t i = from; i < ui.log().size(); ++i)
        if (ui.log()[i].kind == zqtest::Shown::Message) out << ui.log()[i].text;
    return out;
}

void ImportTest::withLoadPanel(const std::function<void(WCARGARETPERBAN*)>& test) {
    bool ran = false;
    zqtest::later([&] {
        WCARGARETPERBAN* p = zq::FormSlot<WCARGARETPERBAN>::current();
        ASSERT_TRUE(p && p->isRunning());
        ran = true;
        zqtest::pump();
        test(p);
        if (p->isLoaded()) QTest::keyClick(p, Qt::Key_Escape);
    });
    zq::openForm(QStringLiteral("WCARGARETPERBAN"));
    EXPECT_TRUE(ran) << "the load panel did not wait";
}

void ImportTest::choose(WCARGARETPERBAN* p, long long c) {
    QComboBox* combo = p->combo();
    combo->setFocus();
    zqtest::pump();
    const int row = p->taxpayers()->rowOfKey(Value(cuit(c)));
    combo->setCurrentIndex(row);
    emit combo->activated(row);
    grid(p, "ctrS9gs")->setFocus();
    zqtest::pump();
}

QTableView* ImportTest::grid(QWidget* p, const char* name) { return p->findChild<QTableView*>(name); }
QLineEdit* ImportTest::box(QWidget* p, const char* name) { return p->findChild<QLineEdit*>(name); }
QPushButton* ImportTest::button(QWidget* p, const char* name) { return p->findChild<QPushButton*>(name); }

void ImportTest::click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    zqtest::pump();
}

QStringList ImportTest::column(QTableView* g, int c) {
    QStringList out;
    QAbstractItemModel* m = g->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
    return out;
}

void ImportTest::selectRow(QTableView* g, int row, int column) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(row, column));
    zqtest::pump();
}

}  // namespace imptest
