/*
 * TaxDb builds a database of the program's schema in a temporary folder, opens it and makes it the
 * application's main connection. The destructor undoes this in reverse order. The add helpers
 * write single rows straight into IBMAE and LOCALIDAD, and count opens a table read-only.
 */
#include "tests/taxpayers/taxdb.h"

#include "runtime/forms/appcontext.h"
#include "schema/maker.h"

namespace taxtest {

zq::Currency cuit(long long digits) { return zq::Currency::fromInt(digits); }

zq::Date ymd(int year, int month, int day) { return *zq::Date::fromYmd(year, month, day); }

TaxDb::TaxDb() {
    path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path_);
    db_ = zq::Database::open(path_);
    zq::app().db = db_;
}

TaxDb::~TaxDb() {
    // Detached before closing, so the shared context is not left holding the connection being
    // closed.
    zq::app().db = zq::Database();
    db_.close();
}

zq::Database TaxDb::openAnother() const { return zq::Database::open(path_); }

void TaxDb::addTaxpayer(long long c, const QString& name, const QString& letter, int16_t mop, int32_t reg) {
    auto rs = db_.openTable("IBMAE");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    rs.set("IbRazon", name);
    // A null letter leaves IbLetra Null; an empty but non-null letter would be written as empty
    // text.
    if (!letter.isNull()) rs.set("IbLetra", letter);
    rs.set("IbMop", mop);
    rs.set("IbReg", reg);
    rs.update();
}

void TaxDb::addLocality(int16_t code, const QString& postalCode, const QString& name) {
    auto rs = db_.openTable("LOCALIDAD");
    rs.addNew();
    rs.set("LocCod", code);
    rs.set("LocPos", postalCode);
    rs.set("LocDes", name);
    rs.set("LocProv", int16_t(1));
    rs.update();
}

long TaxDb::count(const QString& table) const { return db_.openTable(table, zq::OpenMode::ReadOnly).recordCount(); }

}  // namespace taxtest
