// The saves of both taxpayer panels, the data panel's start, tabs and close
// checks, and what a failed or refused save keeps.

#include "tests/taxpayers/panels_fixture.h"

#include <QPlainTextEdit>
#include <QTabBar>

using namespace taxtest;

namespace {

const long long kNew = validCuit(2017345812);

// Puts a complete taxpayer on the page, as if typed.
void fill(taxpayers::TaxpayerPanel* p, long long c) {
    auto& v = p->values();
    v.IbCuit = cuit(c);
    v.IbRazon = "PEREZ JUAN";
    v.IbLetra = "A";
    v.IbMop = 1;
    v.IbReg = 4521;
    v.IbSiti = 2;
    v.IbCalle = "SAN MARTIN";
    v.IbBarrio = "CENTRO";
    v.LocPos = "9400";
    v.LocCod = 5;
    v.LocProv = 1;
    v.IbPers = 1;
    v.IbFecInicio = ymd(2015, 3, 1);
    v.IbFecInsc = ymd(2015, 4, 15);
    v.IbFecCierre = 12;
    v.IbFirNomb = "PEREZ JUAN";
    v.CarCod = 1;
    v.CarCod2 = 0;
    v.IbCaracCuit = cuit(c);
    v.IbTel = 3514567890.0;
    v.IbTipoDoc = 1;
    p->page()->show();
}

QStringList texts(const std::vector<Shown>& shown, size_t from = 0) {
    QStringList l;
    for (size_t i = from; i < shown.size(); ++i) l << shown[i].text;
    return l;
}

}  // namespace

TEST_F(Panels, SaveChecksOfBothPanels) {
    // What each panel's save says about one change to a complete taxpayer
    // (nullptr: saved).
    struct Case {
        const char* what;
        std::function<void(taxpayers::TaxpayerPanel*)> change;
        const char* newTaxpayer;
        const char* dataPanel;
    };
    auto typeInto = [](const char* name, const char* text) {
        return [=](taxpayers::TaxpayerPanel* p) { type(p->findChild<QLineEdit*>(name), QString::fromUtf8(text)); };
    };
    const Case cases[] = {
        {"nothing", [](auto*) {}, nullptr, nullptr},
        {"middle digit 6", typeInto("edtZQVIbmop", "6"), "Nro de Registro Incorrecto", nullptr},
        {"middle digit 7", typeInto("edtZQVIbmop", "7"), "Nro de Registro Incorrecto", nullptr},
        {"registration -5", typeInto("edtZQVIbreg", "-5"), "Nro de Registro Incorrecto", nullptr},
        {"registration 0", typeInto("edtZQVIbreg", "0"), "Nro de Registro Incorrecto", "Nro de Registro Incorrecto"},
        {"closing month 0", typeInto("edtZQVIbfeccierre", "0"), "Ingrese Mes Cierre Ejercicio", nullptr},
        {"no name", typeInto("edtZQVIbrazon", ""), "Ingrese Razón Social", "Ingrese Razón Social"},
        {"no street", typeInto("edtZQVIbcalle", ""), "Ingrese Calle", "Ingrese Calle"},
        {"no neighbourhood", typeInto("edtZQVIbbarrio", ""), "Ingrese Barrio", "Ingrese Barrio"},
        {"no signer", typeInto("edtZQVIbfirnomb", ""), "Ingrese Firmante", "Ingrese Firmante"},
        {"no roles", [](auto* p) { p->values().CarCod = 0; }, "Ingrese Caracter", "Ingrese Caracter"},
        {"legal person without legal form",
         [](auto* p) {
             p->values().IbPers = 2;
             p->values().PJurCod = 0;
         },
         "Ingrese Tipo Persona Jurídica", "Ingrese Tipo Persona Jurídica"},
    };
    const long long storedCuit = validCuit(2722918734);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The new-taxpayer panel.
        withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
            fill(p, kNew);
            click(box(p, "edtZQVIbfanta"));  // the CUIT's check runs on leaving it
            c.change(p);
            if (c.newTaxpayer) {
                ui.expectMessage(QString::fromUtf8(c.newTaxpayer)).expectMessage("No Graba!");
                click(p->findChild<QPushButton*>("Grabo"));
                EXPECT_TRUE(p->isLoaded());
                EXPECT_FALSE(stored(kNew));
            } else {
                // Saved: the data panel opens on the new taxpayer; its close
                // notices the missing activity.
                whenRunning<WDATOS2>([](WDATOS2* d) { d->findChild<QPushButton*>("Btn_cancel")->click(); });
                ui.expectMessage("Debe cargar actividad del Contribuyente");
                click(p->findChild<QPushButton*>("Grabo"));
                EXPECT_FALSE(p->isLoaded());
                EXPECT_TRUE(stored(kNew));
            }
        });
        clear("IBMAE");
        // The data panel, on a stored taxpayer with an activity.
        store(fullRow(storedCuit));
        addActivity(storedCuit, 1);
        auto [mode, back] = withPanel<WDATOS2>(2, cuit(storedCuit), [&](WDATOS2* p) {
            fill(p, storedCuit);
            click(box(p, "edtZQVIbfanta"));
            c.change(p);
            if (c.dataPanel) ui.expectMessage(QString::fromUtf8(c.dataPanel)).expectMessage("No Graba!");
            click(p->findChild<QPushButton*>("Actua"));
            EXPECT_EQ(p->isLoaded(), c.dataPanel != nullptr);
        });
        EXPECT_EQ(mode, 2);
        EXPECT_EQ(back, cuit(storedCuit));
        auto s = stored(storedCuit);
        ASSERT_TRUE(s);
        if (!c.dataPanel && std::string(c.what) == "middle digit 7") EXPECT_EQ(s->row.IbMop, 7);
        if (!c.dataPanel && std::string(c.what) == "registration -5") EXPECT_EQ(s->row.IbReg, -5);
        if (!c.dataPanel && std::string(c.what) == "closing month 0") EXPECT_EQ(s->row.IbFecCierre, 0);
        if (c.dataPanel) EXPECT_TRUE(s->row == fullRow(storedCuit)) << "nothing written";
        clear("IBMAE");
        clear("IBACTIV");
    }
}
