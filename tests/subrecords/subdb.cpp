/*
 * Builds a throwaway database of the program's schema for each test and makes it the application's
 * connection. The constructor creates the file in a temporary folder, opens it, and points the app
 * context's database and data path at it; the destructor detaches it before closing. Each add
 * helper opens its table, sets the key and the few fields named by its parameters, and saves one
 * row. count reads a table's record count.
 */
#include "tests/subrecords/subdb.h"

#include "runtime/forms/appcontext.h"
#include "schema/maker.h"

namespace subtest {

// Taxpayer numbers are stored as Currency values, so the digits are converted whole.
zq::Currency cuit(long long digits) { return zq::Currency::fromInt(digits); }
// Parses decimal text such as "4.17"; the result is used without checking, so only well-formed
// amounts may be passed.
zq::Currency money(const char* text) { return *zq::Currency::parse(QString::fromLatin1(text)); }

SubDb::SubDb(schema::Shape shape) {
    path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::MakeOptions o;
    o.shape = shape;
    schema::makeDatabase(path_, o);
    db_ = zq::Database::open(path_);
    zq::app().db = db_;
    // The data path ends in a slash, ready for file names to be appended.
    zq::app().dataPath = folder_.path() + u'/';
}

SubDb::~SubDb() {
    // The context's connection is cleared before closing, so the app no longer holds a database
    // that is being closed.
    zq::app().db = zq::Database();
    db_.close();
}

zq::Database SubDb::openAnother() const { return zq::Database::open(path_); }

void SubDb::addTaxpayer(const zq::Currency& c, int16_t legalForm) {
    auto rs = db_.openTable("IBMAE");
    rs.addNew();
    rs.set("IbCuit", c);
    rs.set("IbRazon", QStringLiteral("CONTRIBUYENTE"));
    rs.set("PJurCod", legalForm);
    rs.update();
}

void SubDb::addActivity(const zq::Currency& c, int16_t nro, int32_t code, int16_t totalUni) {
    auto rs = db_.openTable("IBACTIV");
    rs.addNew();
    rs.set("IbCuit", c);
    rs.set("IbActivNro", nro);
    rs.set("ActCod", code);
    rs.set("IbActivTotalUni", totalUni);
    rs.update();
}

void SubDb::addUnit(const zq::Currency& c, int16_t activity, int16_t nro, int16_t minNro, std::optional<int16_t> quantity,
                    std::optional<zq::Currency> minimum2017) {
    auto rs = db_.openTable("IBUNIDAD");
    rs.addNew();
    rs.set("IbCuit", c);
    rs.set("IbActivNro", activity);
    rs.set("UniNro", nro);
    rs.set("MinNro", minNro);
    // An absent optional leaves its column null, which the fill-in test relies on for its
    // null-quantity and not-yet-set cases.
    if (quantity) rs.set("UniCant", *quantity);
    if (minimum2017) rs.set("UniMinimo2017", *minimum2017);
    rs.update();
}

void SubDb::addCategory(int16_t minNro, int32_t activityCode, const QString& category,
                        std::optional<zq::Currency> minImp2017) {
    auto rs = db_.openTable("MINESP");
    rs.addNew();
    rs.set("MinNro", minNro);
    rs.set("MinAct", activityCode);
    rs.set("MinCateg", category);
    // Without an amount, MINIMP2017 stays null, which the update and fill-in tests treat as having
    // no 2017 minimum.
    if (minImp2017) rs.set("MINIMP2017", *minImp2017);
    rs.update();
}

void SubDb::addDeclarationLine(const zq::Currency& c, int16_t year, int16_t month, int16_t seq, int16_t activity,
                               int16_t line) {
    auto rs = db_.openTable("IBDJACT");
    rs.addNew();
    rs.set("IbCuit", c);
    rs.set("DJMAno", year);
    rs.set("DJMMes", month);
    rs.set("DJMSec", seq);
    rs.set("IbActivNro", activity);
    rs.set("DJANro", line);
    rs.update();
}

void SubDb::addPartner(const zq::Currency& c, int16_t nro) {
    auto rs = db_.openTable("IBSOCIOS");
    rs.addNew();
    rs.set("IbCuit", c);
    rs.set("SocioNro", nro);
    rs.update();
}

int SubDb::count(const QString& table) {
    auto rs = db_.openTable(table, zq::OpenMode::ReadOnly);
    return static_cast<int>(rs.recordCount());
}

}  // namespace subtest
