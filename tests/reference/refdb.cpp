/*
 * Builds a fresh database of the program's schema in the object's temporary folder, opens it and
 * makes it app().db while the object lives. Each add helper writes one row through a table
 * recordset in the order addNew, set, update. It skips the set for an empty optional so that field
 * stays Null.
 */
#include "tests/reference/refdb.h"

#include "runtime/forms/appcontext.h"
#include "schema/maker.h"

namespace reftest {

RefDb::RefDb() {
    QString path = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path);
    db_ = zq::Database::open(path);
    zq::app().db = db_;
}

// Clears app().db before closing, so the global no longer holds this connection once the object is
// gone.
RefDb::~RefDb() {
    zq::app().db = zq::Database();
    db_.close();
}

void RefDb::addLocality(int16_t code, std::optional<QString> postalCode, const QString& name, int16_t province) {
    auto rs = db_.openTable("LOCALIDAD");
    rs.addNew();
    rs.set("LocCod", code);
    if (postalCode) rs.set("LocPos", *postalCode);
    rs.set("LocDes", name);
    rs.set("LocProv", province);
    rs.update();
}

void RefDb::addDueDate(int16_t category, int16_t digit, int16_t year, int16_t month, std::optional<zq::Date> due) {
    auto rs = db_.openTable("FECVENCI");
    rs.addNew();
    rs.set("FecCat", category);
    rs.set("FecDig", digit);
    rs.set("FecPAno", year);
    rs.set("FecPMes", month);
    if (due) rs.set("FecVen", *due);
    rs.update();
}

void RefDb::addTaxpayer(const zq::Currency& cuit, std::optional<int16_t> category, int16_t locality) {
    auto rs = db_.openTable("IBMAE");
    rs.addNew();
    rs.set("IbCuit", cuit);
    if (category) rs.set("IbSiti", *category);
    rs.set("IbRazon", QStringLiteral("CONTRIBUYENTE"));
    rs.set("LocCod", locality);
    rs.update();
}

// Dereferences fromYmd's optional, so only valid dates may be passed.
zq::Date ymd(int year, int month, int day) { return *zq::Date::fromYmd(year, month, day); }

zq::Currency cuit(long long digits) { return zq::Currency::fromInt(digits); }

}  // namespace reftest
