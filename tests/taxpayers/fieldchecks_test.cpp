// The checks that run when a field of the "Datos" page is left, and the
// locality search, driven through the new-taxpayer panel's widgets (the
// data panel runs the same code; its own cases are at the end).

#include "tests/taxpayers/panels_fixture.h"

using namespace taxtest;

namespace {

// Selects the row of that name in the localities panel and chooses it.
void selectLocality(WLOCALIDAD* w, const QString& name) {
    // Column 2 holds the locality name. The first matching row is made current and chosen with
    // Seleci; if no row matches, a failure is recorded.
    SubfileModel* m = w->grid().model;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->data(m->index(r, 2)).toString() == name) {
            w->grid().view->setCurrentIndex(m->index(r, 2));
            w->findChild<QPushButton*>("Seleci")->click();
            return;
        }
    ADD_FAILURE() << "no locality " << name.toStdString();
}

}  // namespace

// Each case types into a box and leaves it, then checks the message raised, the box's text after
// the check and, where given, another control the check set. All cases run in order on one panel,
// so each sees the state the earlier ones left.
TEST_F(Panels, FieldChecksOnLeaving) {
    struct Case {
        const char* box;
        const char* typed;
        const char* message;  // "" none
        const char* shownAfter;
        const char* other = nullptr;  // a control the check sets, and what it shows
        const char* otherShown = nullptr;
    };
    // mop refuses 8 and 9 and resets to 0. emp sets the category: A for 0, B for 1 or 2, C for 3
    // and above, unchanged for negatives. feccierre refuses 13 and -1 and goes back to 12. A phone
    // under ten digits is refused and reset to 0.
    const Case cases[] = {
        {"edtZQVIbletra", "A", "", "A"},
        {"edtZQVIbletra", "P", "", "P"},
        {"edtZQVIbletra", "Q", "Letra incorrecta", ""},
        {"edtZQVIbletra", "Ñ", "Letra incorrecta", ""},
        {"edtZQVIbletra", "", "Letra incorrecta", ""},
        {"edtZQVIbletra", "b", "", "B"},
        {"edtZQVIbmop", "7", "", "7"},
        {"edtZQVIbmop", "8", "Nro Incorrecto!", "0"},
        {"edtZQVIbmop", "9", "Nro Incorrecto!", "0"},
        {"edtZQVIbemp", "0", "", "0", "cmbZQVIbcateg", "A"},
        {"edtZQVIbemp", "2", "", "2", "cmbZQVIbcateg", "B"},
        {"edtZQVIbemp", "3", "", "3", "cmbZQVIbcateg", "C"},
        {"edtZQVIbemp", "1", "", "1", "cmbZQVIbcateg", "B"},
        {"edtZQVIbemp", "-3", "", "-3", "cmbZQVIbcateg", "B"},  // the category stays
        {"edtZQVIbemp", "99", "", "99", "cmbZQVIbcateg", "C"},
        {"edtZQVIbfecinicio", "11/05/2024", "Fecha Incorrecta!", ""},  // tomorrow
        {"edtZQVIbfecinicio", "10/05/2024", "", "10/05/2024"},        // today
        {"edtZQVIbfecinsc", "01/01/2025", "Fecha Incorrecta!", ""},
        {"edtZQVIbfecinsc", "", "", ""},
        {"edtZQVIbfeccierre", "13", "Valor Incorrecto", "12"},
        {"edtZQVIbfeccierre", "-1", "Valor Incorrecto", "12"},
        {"edtZQVIbfeccierre", "0", "", "0"},
        {"edtZQVIbtel", "123456789", "Ingrese Nº Teléfono con Código de área", "0"},
        {"edtZQVIbtel", "", "Ingrese Nº Teléfono con Código de área", "0"},
        {"edtZQVIbtel", "1234567890", "", "1234567890"},
        {"edtZQVIbcaraccuit", "0", "Cantidad de Digitos de Cuit Invalidos", "00-00000000-0"},
        {"edtZQVIbcaraccuit", "20-17345812-0", "Digito Verificador Erroneo", "00-00000000-0"},
        {"edtZQVIbcaraccuit", "20-17345812-7", "", "20-17345812-7"},
        {"edtZQVIbrazon", "perez", "Ingrese CUIT!", "PEREZ"},
    };
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        for (const Case& c : cases) {
            size_t before = ui.messages().size();
            // Only expected messages are scripted, and the count check below catches any extra
            // one.
            if (*c.message) ui.expectMessage(QString::fromUtf8(c.message));
            type(box(p, c.box), QString::fromUtf8(c.typed));
            EXPECT_EQ(ui.messages().size() - before, *c.message ? 1u : 0u) << c.box << " " << c.typed;
            if (*c.message) {
                // Leave checks report with an information icon and no title.
                EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
                EXPECT_EQ(ui.messages().back().title, "");
            }
            EXPECT_EQ(box(p, c.box)->text(), QString::fromUtf8(c.shownAfter)) << c.box << " " << c.typed;
            if (c.other) {
                EXPECT_EQ(list(p, c.other)->currentText(), QString::fromUtf8(c.otherShown)) << c.typed;
            }
            // No check holds the focus: it went on to the next field.
            EXPECT_NE(focusName(), c.box) << c.box << " " << c.typed;
        }
    });
}

TEST_F(Panels, CuitAlreadyStoredOrWrongIsCleared) {
    const long long storedCuit = validCuit(2017345812);
    store(fullRow(storedCuit));
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        ui.expectMessage("Ya esta cargado el CUIT");
        // A CUIT already stored is refused: the box goes back to zeros and the values hold no
        // CUIT.
        type(box(p, "edtZQVIbcuit2"), QString::number(storedCuit));
        EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "00-00000000-0");
        EXPECT_TRUE(p->values().IbCuit.isZero());
        // The caption stays the natural-person one.
        EXPECT_EQ(p->findChild<QLabel*>("Titu1")->text(), "Apellido y Nombre:");
        EXPECT_FALSE(p->findChild<QCheckBox*>("chkZQVIbsucesion")->isVisible()) << "the person type stays as it was";

        // (Leaving the name, where the focus went, without a CUIT.)
        ui.expectMessage("Ingrese CUIT!");
        ui.expectMessage("Digito Verificador Erroneo");
        // A wrong check digit also resets the box, and the person type and signer keep the new
        // panel's state.
        type(box(p, "edtZQVIbcuit2"), "30-71234561-3");
        EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "00-00000000-0");
        EXPECT_EQ(p->values().IbPers, 1);
        EXPECT_EQ(p->values().IbCaracCuit, zq::Currency());
    });
}

TEST_F(Panels, RegistrationHeldByAnotherTaxpayer) {
    // other holds A-1-4521; own is a legal person holding B-2-100.
    const long long other = validCuit(2017345812), own = validCuit(3071234561);
    store(fullRow(other));  // A-1-4521
    auto mine = fullRow(own);
    mine.IbLetra = "B";
    mine.IbMop = 2;
    mine.IbReg = 100;
    mine.IbPers = 2;
    mine.PJurCod = 1;
    store(mine, 4);
    addActivity(own, 1);

    // Each part is typed and left in turn, so the duplicate check runs once the reg box is left
    // with all three set.
    auto enter = [&](auto* p, const char* letter, const char* mop, const char* reg) {
        type(box(p, "edtZQVIbletra"), letter);
        type(box(p, "edtZQVIbmop"), mop);
        type(box(p, "edtZQVIbreg"), reg);
    };
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        ui.expectMessage("Ya existe Nº Registro");
        enter(p, "A", "1", "4521");
        // A taken registration empties the letter and zeroes both numbers.
        EXPECT_EQ(box(p, "edtZQVIbletra")->text(), "");
        EXPECT_EQ(box(p, "edtZQVIbmop")->text(), "0");
        EXPECT_EQ(box(p, "edtZQVIbreg")->text(), "0");
        // The owner's own registration of a new taxpayer is any other's.
        enter(p, "A", "1", "4522");
        EXPECT_EQ(box(p, "edtZQVIbreg")->text(), "4522");
    });
    // The data panel of the taxpayer holding B-2-100 accepts its own registration but refuses the
    // other's.
    withPanel<WDATOS2>(2, cuit(own), [&](WDATOS2* p) {
        EXPECT_EQ(box(p, "edtZQVIbletra")->text(), "B");
        enter(p, "B", "2", "100");  // its own: not reported
        EXPECT_EQ(box(p, "edtZQVIbreg")->text(), "100");
        ui.expectMessage("Ya existe Nº Registro");
        enter(p, "A", "1", "4521");
        EXPECT_EQ(box(p, "edtZQVIbletra")->text(), "");
        EXPECT_EQ(box(p, "edtZQVIbreg")->text(), "0");
    });
}

TEST_F(Panels, TitularCopiesTheCuitToTheSigner) {
    const long long c = validCuit(2017345812), signer = validCuit(2725111222);
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        type(box(p, "edtZQVIbcuit2"), QString::number(c));
        type(box(p, "edtZQVIbcaraccuit"), QString::number(signer));
        // Apoderado sets CarCod 2 and keeps the signer that was typed.
        choose(list(p, "cmbZQVCarcod"), "Apoderado");
        EXPECT_EQ(p->values().IbCaracCuit, cuit(signer));
        EXPECT_EQ(p->values().CarCod, 2);
        // Choosing Titular again replaces the signer with the taxpayer's own CUIT, shown with
        // dashes.
        choose(list(p, "cmbZQVCarcod"), "Titular");
        EXPECT_EQ(p->values().IbCaracCuit, cuit(c));
        EXPECT_EQ(box(p, "edtZQVIbcaraccuit")->text(), QString::number(c).left(2) + "-" + QString::number(c).mid(2, 8) +
                                                           "-" + QString::number(c).right(1));
    });
}

TEST_F(Panels, PostalCodeFindsTheLocalityOrOpensTheSelection) {
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        // Found.
        type(box(p, "edtZQVLocpos"), "9400");
        // 9400 is found: locality code 5, its name in the list and province 1 in its box.
        EXPECT_EQ(p->values().LocCod, 5);
        EXPECT_EQ(list(p, "dynZQVLoccod")->currentText(), "RIO GRANDE");
        EXPECT_EQ(box(p, "edtZQVLocprov")->text(), "1");

        // Not found: the selection opens on the typed code; its Cancel hands
        // back what was passed and the page keeps it.
        whenRunning<WLOCALIDAD>([&](WLOCALIDAD* w) {
            EXPECT_TRUE(w->findChild<QPushButton*>("Seleci")->isVisible()) << "selection mode";
            // The page reports it is calling while it waits for the selection.
            EXPECT_TRUE(p->isCalling());
            w->findChild<QPushButton*>("Btn_cancel")->click();
        });
        // The callback above is set before typing, because leaving the box opens the selection and
        // waits for it.
        type(box(p, "edtZQVLocpos"), "1111");
        EXPECT_EQ(box(p, "edtZQVLocpos")->text(), "1111");
        EXPECT_EQ(p->values().LocCod, 5);
        EXPECT_EQ(list(p, "dynZQVLoccod")->currentText(), "RIO GRANDE");

        // Not found, a locality chosen: its values become the page's.
        whenRunning<WLOCALIDAD>([](WLOCALIDAD* w) { selectLocality(w, "SAN JUAN"); });
        // 2222 is unknown; choosing SAN JUAN replaces the typed code with 5400 and sets code 7.
        type(box(p, "edtZQVLocpos"), "2222");
        EXPECT_EQ(box(p, "edtZQVLocpos")->text(), "5400");
        EXPECT_EQ(p->values().LocCod, 7);
        EXPECT_EQ(list(p, "dynZQVLoccod")->currentText(), "SAN JUAN");
        EXPECT_FALSE(p->isCalling());

        // Empty: nothing happens (no panel is scripted).
        type(box(p, "edtZQVLocpos"), "");
        // An empty box leaves the locality as it was.
        EXPECT_EQ(p->values().LocCod, 7);

        // The search button opens the same selection.
        whenRunning<WLOCALIDAD>([](WLOCALIDAD* w) { selectLocality(w, "RIO GRANDE"); });
        // zqBtn58 opens the selection without anything typed.
        click(p->findChild<QPushButton*>("zqBtn58"));
        EXPECT_EQ(box(p, "edtZQVLocpos")->text(), "9400");
        EXPECT_EQ(p->values().LocCod, 5);
    });
}

// Two checks fail one after another. The texts typed earlier and the feccierre default of 12 must
// still be there, upper-cased where the box does so.
TEST_F(Panels, ValuesTypedElsewhereSurviveACheckThatReloads) {
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        type(box(p, "edtZQVIbfanta"), "la esquina");
        type(box(p, "edtZQVIbletra"), "C");
        type(box(p, "edtZQVIbcalle"), "mitre");
        ui.expectMessage("Nro Incorrecto!");
        type(box(p, "edtZQVIbmop"), "9");
        ui.expectMessage("Ingrese Nº Teléfono con Código de área");
        type(box(p, "edtZQVIbtel"), "12");
        EXPECT_EQ(box(p, "edtZQVIbfanta")->text(), "LA ESQUINA");
        EXPECT_EQ(box(p, "edtZQVIbletra")->text(), "C");
        EXPECT_EQ(box(p, "edtZQVIbcalle")->text(), "MITRE");
        EXPECT_EQ(box(p, "edtZQVIbfeccierre")->text(), "12");
        EXPECT_EQ(p->values().IbCalle, "MITRE");
    });
}

// Passing through the CUIT box again (Tab wraps there from the last box)
// with the same CUIT keeps the signer and the roles chosen since; another
// CUIT sets the person type anew.
TEST_F(Panels, LeavingTheSameCuitAgainKeepsTheSignerAndTheRoles) {
    const long long company = validCuit(3071234561), signer = validCuit(2017345812), person = validCuit(2725111222);
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        type(box(p, "edtZQVIbcuit2"), QString::number(company));
        EXPECT_EQ(p->values().IbPers, 2);
        type(box(p, "edtZQVIbcaraccuit"), QString::number(signer));
        // The role is set straight in the values, standing for a role chosen in the list.
        p->values().CarCod2 = 1;
        // Leaving the same CUIT again must not reset the signer or the role.
        type(box(p, "edtZQVIbcuit2"), QString::number(company));
        EXPECT_EQ(p->values().IbCaracCuit, cuit(signer)) << "the signer typed stays";
        EXPECT_EQ(p->values().CarCod2, 1) << "the role chosen stays";

        // A different, natural-person CUIT sets IbPers 1 and makes the taxpayer its own signer.
        type(box(p, "edtZQVIbcuit2"), QString::number(person));
        EXPECT_EQ(p->values().IbPers, 1);
        EXPECT_EQ(p->values().IbCaracCuit, cuit(person)) << "a new CUIT sets the person type anew";
    });
}
