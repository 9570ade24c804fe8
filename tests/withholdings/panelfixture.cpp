/*
 * Gives the withholding panel tests a fresh database and an opened host form before each test, and
 * removes both after it. The add helpers each write one row on that database through a recordset:
 * addNew, then each field with set, then update. TearDown runs the form test's own teardown first,
 * then drops the DeclDb, and only then closes and deletes the temporary database.
 */
#include "tests/withholdings/panelfixture.h"

#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"
#include "tests/support/hostform.h"

namespace whpanel {

Currency cuit(long long digits) { return Currency::fromInt(digits); }
// Dereferences what Date::fromYmd yields, so callers pass real calendar dates only.
Date ymd(int year, int month, int day) { return *Date::fromYmd(year, month, day); }

void PanelTest::SetUp() {
    FormTest::SetUp();
    d = std::make_unique<decltest::DeclDb>();
    openHost();
}

void PanelTest::TearDown() {
    FormTest::TearDown();
    d.reset();
    TempDb::closeAndDelete();
}

// A missing from or to leaves AGFecIni or AGFecFin unset on the row, and agentCuit goes through
// cuit() like the taxpayer numbers.
void PanelTest::addAgent(const QString& code, const QString& group, const QString& name, std::optional<Date> from,
                         std::optional<Date> to, long long agentCuit) {
    auto rs = db().openTable("AGENTES");
    rs.addNew();
    rs.set("AGAgente", code);
    rs.set("AGGrupo", group);
    rs.set("AGNombre", name);
    rs.set("AGCuit", cuit(agentCuit));
    if (from) rs.set("AGFecIni", *from);
    if (to) rs.set("AGFecFin", *to);
    rs.update();
}

void PanelTest::addAccount(const Account& a) {
    auto rs = db().openTable("IBCBU");
    rs.addNew();
    rs.set("IbCuit", cuit(a.cuit));
    rs.set("CBUNro", a.cbu);
    rs.set("CBUEst", a.est);
    rs.set("CBUCuenta", Currency::fromInt(a.number));
    rs.set("AGAgente", a.agent);
    rs.set("TipoCuenta", a.type);
    rs.set("CBUCP01", a.mark);
    rs.set("CBUCP02", a.cp02);
    rs.update();
}

void PanelTest::addTaxpayer(long long c, std::optional<Date> start) {
    // In place of the one the declaration fixture starts with.
    db().execute(QStringLiteral("DELETE FROM IBMAE WHERE IbCuit = ?"), {cuit(c)});
    // Because the delete runs first, calling this twice with the same number leaves one row, and
    // without a start date IbFecInicio stays unset.
    auto rs = db().openTable("IBMAE");
    rs.addNew();
    rs.set("IbCuit", cuit(c));
    rs.set("IbRazon", QStringLiteral("CONTRIBUYENTE %1").arg(c));
    if (start) rs.set("IbFecInicio", *start);
    rs.update();
}

}  // namespace whpanel
