/*
 * Adds single rows to the taxpayer, agent, bank-account and bank-collection tables. Each helper
 * does addNew, sets the fields and calls update. ymd turns a year, month and day into a Date.
 */
#include "tests/subrecords/formfixture.h"

namespace subtest {

// Callers pass a valid date, because the optional returned by fromYmd is dereferenced as it comes.
Date ymd(int year, int month, int day) { return *Date::fromYmd(year, month, day); }

void addTaxpayerRow(Database& db, long long c, int16_t pers, int16_t legalForm, std::optional<Date> start) {
    auto rs = db.openTable("IBMAE");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    // The name follows the number; for example 30500000017 gives "CONTRIBUYENTE 30500000017".
    rs.set("IbRazon", QStringLiteral("CONTRIBUYENTE %1").arg(c));
    rs.set("IbPers", pers);
    rs.set("PJurCod", legalForm);
    // Without a start date, IbFecInicio is not set at all.
    if (start) rs.set("IbFecInicio", *start);
    rs.update();
}

void addAgent(Database& db, const QString& code, const QString& group, const QString& name) {
    auto rs = db.openTable("AGENTES");
    rs.addNew();
    rs.set("AGAgente", code);
    rs.set("AGGrupo", group);
    rs.set("AGNombre", name);
    rs.update();
}

void addAccount(Database& db, long long c, const QString& cbu, int16_t est, long long account, const QString& agent,
                int16_t type) {
    auto rs = db.openTable("IBCBU");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    rs.set("CBUNro", cbu);
    rs.set("CBUEst", est);
    rs.set("CBUCuenta", Currency::fromInt(account));
    rs.set("AGAgente", agent);
    rs.set("TipoCuenta", type);
    rs.update();
}

void addBankCollection(Database& db, long long c, int16_t year, int16_t month, int16_t nro, const QString& cbu) {
    auto rs = db.openTable("IBDJBANCA");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    rs.set("DJMAno", year);
    rs.set("DJMMes", month);
    // DJMSec is always 0 here.
    rs.set("DJMSec", int16_t(0));
    rs.set("DJBANNro", nro);
    rs.set("CBUNro", cbu);
    rs.update();
}

}  // namespace subtest
