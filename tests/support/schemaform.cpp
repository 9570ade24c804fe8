/*
 * Builds the schema form fixture. SetUp runs the base form test's set-up and then openSchema.
 * openSchema makes a schema database file in the test's own temporary folder, opens it, makes it
 * the application's main connection and opens the host form. TearDown runs the base tear-down and
 * then closeSchema. Test rows go straight into tables through recordsets and are read back through
 * each table's primary index. Widgets are driven by focus changes followed by pump(), so the
 * handlers these trigger run before the test looks.
 */
#include "tests/support/schemaform.h"

#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "schema/maker.h"
#include "tests/support/drivers.h"
#include "tests/support/hostform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using zq::Value;

namespace zqtest {

// CUITs are held as Currency values built from their whole digits, so 20123456786 becomes the
// Currency of that integer.
zq::Currency cuit(long long digits) { return zq::Currency::fromInt(digits); }
// The text must parse as a Currency, since the parse result is taken as present.
zq::Currency money(const char* text) { return *zq::Currency::parse(QString::fromLatin1(text)); }

StandIn::StandIn(const QString& n, std::function<void(std::vector<Value>&)> body) : name(n) {
    // The registered callable records into this object's calls, so the StandIn must stay alive
    // while its name is registered; the destructor removes it. Each call returns 0 as the form's
    // result.
    zq::registerForm(name, [this, body](std::vector<Value>& args) {
        calls.push_back(args);
        if (body) body(args);
        return int16_t(0);
    });
}

StandIn::~StandIn() { zq::unregisterForm(name); }

void SchemaFormTest::SetUp() {
    FormTest::SetUp();
    openSchema();
}

void SchemaFormTest::TearDown() {
    FormTest::TearDown();
    closeSchema();
}

void SchemaFormTest::openSchema() {
    // The file goes into the fixture's own folder, so each test starts from a freshly made schema.
    path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path_);
    db_ = zq::Database::open(path_);
    // The forms reach the database through app().db, so the test's connection must become theirs
    // before the host form opens.
    zq::app().db = db_;
    openHost();
}

void SchemaFormTest::closeSchema() {
    // The application's connection is replaced with an empty Database before the fixture's own is
    // closed; then the temporary database is closed and deleted.
    zq::app().db = zq::Database();
    db_.close();
    zq::TempDb::closeAndDelete();
}

void SchemaFormTest::insert(const QString& table, const Fields& fields) {
    auto rs = db_.openTable(table);
    rs.addNew();
    for (const auto& [f, v] : fields) rs.set(f, v);
    rs.update();
}

void SchemaFormTest::addTaxpayer(long long c, const QString& name, const Fields& more) {
    Fields f{{"IbCuit", Value(cuit(c))}, {"IbRazon", Value(name)}};
    f.insert(f.end(), more.begin(), more.end());
    insert("IBMAE", f);
}

void SchemaFormTest::addDeclaration(long long c, int16_t year, int16_t month, int16_t seq, const Fields& more) {
    Fields f{{"IbCuit", Value(cuit(c))}, {"DJMAno", Value(year)}, {"DJMMes", Value(month)}, {"DJMSec", Value(seq)}};
    f.insert(f.end(), more.begin(), more.end());
    insert("IBDJMAE", f);
}

long SchemaFormTest::count(const QString& table, const std::vector<Value>& prefix) {
    auto rs = db_.openTable(table, zq::OpenMode::ReadOnly);
    if (prefix.empty()) return rs.recordCount();
    // Primary indexes are named "I" plus the table, e.g. "IIBMAE" for IBMAE. The seek starts at
    // the first key not below the prefix, and counting stops at the first key that does not lead
    // with it.
    rs.setIndex(QStringLiteral("I") + table);
    long n = 0;
    for (rs.seek(zq::Seek::Ge, prefix); rs.matchesPrefix(prefix); rs.moveNext()) ++n;
    return n;
}

Value SchemaFormTest::field(const QString& table, const std::vector<Value>& key, const QString& name) {
    auto rs = db_.openTable(table, zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("I") + table);
    // An exact seek on the whole key; when no row matches, a default Value comes back.
    if (!rs.seek(zq::Seek::Eq, key)) return {};
    return rs.value(name);
}

// Only message boxes count; beeps, choosers and refusals in the log are skipped. A from at or past
// the log's end gives an empty list.
QStringList SchemaFormTest::messagesSince(size_t from) const {
    QStringList out;
    for (size_t i = from; i < ui.log().size(); ++i)
        if (ui.log()[i].kind == Shown::Message) out << ui.log()[i].text;
    return out;
}

void SchemaFormTest::pick(QComboBox* combo, const std::function<int()>& rowOf, QWidget* next) {
    combo->setFocus();
    // Pumping after the focus change lets the focus handlers run before rowOf is asked for its
    // row.
    pump();
    const int row = rowOf();
    combo->setCurrentIndex(row);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice. It
    // is emitted here so the form sees it as a person's pick.
    emit combo->activated(row);
    // Moving the focus to next, then pumping, lets the combo's leave handling run.
    next->setFocus();
    pump();
}

QLineEdit* SchemaFormTest::box(QWidget* p, const char* name) { return p->findChild<QLineEdit*>(name); }
QPushButton* SchemaFormTest::button(QWidget* p, const char* name) { return p->findChild<QPushButton*>(name); }

void SchemaFormTest::click(QWidget* w) {
    Drivers::click(w);
    pump();
}

QStringList SchemaFormTest::column(QTableView* g, int c) { return Drivers::column(g, c); }

void SchemaFormTest::selectRow(QTableView* g, int row, int column) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(row, column));
    pump();
}

}  // namespace zqtest
