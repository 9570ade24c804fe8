#include "tests/subrecords/subdb.h"

#include "runtime/forms/appcontext.h"
#include "schema/maker.h"

namespace subtest {

SubDb::SubDb() {
    path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path_);
    db_ = Database::open(path_);
    app().db = db_;
}

SubDb::~SubDb() {
    app().db = Database();
    db_.close();
}

Database SubDb::another() const { return Database::open(path_); }

void SubDb::addTaxpayer(long long c, int16_t pers, int16_t legalForm, std::optional<Date> start) {
    auto rs = db_.openTable("IBMAE");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    rs.set("IbRazon", QStringLiteral("CONTRIBUYENTE %1").arg(c));
    rs.set("IbPers", pers);
    rs.set("PJurCod", legalForm);
    if (start) rs.set("IbFecInicio", *start);
    rs.update();
}

void SubDb::addAgent(const QString& code, const QString& group, const QString& name) {
    auto rs = db_.openTable("AGENTES");
    rs.addNew();
    rs.set("AGAgente", code);
    rs.set("AGGrupo", group);
    rs.set("AGNombre", name);
    rs.update();
}

void SubDb::addAccount(long long c, const QString& cbu, int16_t est, long long account, const QString& agent,
                       int16_t type) {
    auto rs = db_.openTable("IBCBU");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    rs.set("CBUNro", cbu);
    rs.set("CBUEst", est);
    rs.set("CBUCuenta", Currency::fromInt(account));
    rs.set("AGAgente", agent);
    rs.set("TipoCuenta", type);
    rs.update();
}

void SubDb::addBankCollection(long long c, int16_t year, int16_t month, int16_t nro, const QString& cbu) {
    auto rs = db_.openTable("IBDJBANCA");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    rs.set("DJMAno", year);
    rs.set("DJMMes", month);
    rs.set("DJMSec", int16_t(0));
    rs.set("DJBANNro", nro);
    rs.set("CBUNro", cbu);
    rs.update();
}

Currency cuit(long long digits) { return Currency::fromInt(digits); }

Date ymd(int year, int month, int day) { return *Date::fromYmd(year, month, day); }

}  // namespace subtest
