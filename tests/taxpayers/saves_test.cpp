// The saves of both taxpayer panels, the data panel's start, tabs and close
// checks, and what a failed or refused save keeps.

#include "tests/taxpayers/panels_fixture.h"

#include <QPlainTextEdit>
#include <QTabBar>

using namespace taxtest;

namespace {

// The leading digits completed with the check digit that validCuit finds; the tests below expect
// it shown as 20-17345812-7.
const long long kNew = validCuit(2017345812);

// Puts a complete taxpayer on the page, as if typed.
void fill(taxpayers::TaxpayerPanel* p, long long c) {
    // Writes straight into the values the page holds, so none of the boxes' key filters or leave
    // checks run while filling.
    auto& v = p->values();
    v.IbCuit = cuit(c);
    v.IbRazon = "PEREZ JUAN";
    v.IbLetra = "A";
    v.IbMop = 1;
    v.IbReg = 4521;
    v.IbSiti = 2;
    v.IbCalle = "SAN MARTIN";
    v.IbBarrio = "CENTRO";
    // This postal code and LocCod 5 match the locality that the fixture's SetUp adds as RIO
    // GRANDE.
    v.LocPos = "9400";
    v.LocCod = 5;
    v.LocProv = 1;
    v.IbPers = 1;
    v.IbFecInicio = ymd(2015, 3, 1);
    v.IbFecInsc = ymd(2015, 4, 15);
    v.IbFecCierre = 12;
    v.IbFirNomb = "PEREZ JUAN";
    v.CarCod = 1;
    // With CarCod 1 and CarCod2 0, the role written is CarCod itself.
    v.CarCod2 = 0;
    v.IbCaracCuit = cuit(c);
    v.IbTel = 3514567890.0;
    v.IbTipoDoc = 1;
    // The page is shown so that the clicks, keys and focus moves that the tests send reach visible
    // widgets.
    p->page()->show();
}

// Texts of the messages from index `from` on, so a test can compare only what was shown after a
// known point; a `from` at or past the end gives an empty list.
QStringList texts(const std::vector<Shown>& shown, size_t from = 0) {
    QStringList l;
    for (size_t i = from; i < shown.size(); ++i) l << shown[i].text;
    return l;
}

}  // namespace

// Each case runs twice: on the new-taxpayer panel in mode 1 with no CUIT, and on the data panel in
// mode 2 over a stored taxpayer. Some cases are refused only by the first panel; for those, the
// data panel writes the odd value, as the checks further down show.
TEST_F(Panels, SaveChecksOfBothPanels) {
    // What each panel's save says about one change to a complete taxpayer
    // (nullptr: saved).
    struct Case {
        const char* what;
        std::function<void(taxpayers::TaxpayerPanel*)> change;
        // The first message each panel's save shows, followed by "No Graba!"; nullptr means that
        // the panel saves.
        const char* newTaxpayer;
        const char* dataPanel;
    };
    // Builds a change that finds the box by its object name, types the text over it and leaves the
    // box with Tab.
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
             // A legal person with legal form 0.
             p->values().IbPers = 2;
             p->values().PJurCod = 0;
         },
         "Ingrese Tipo Persona Jurídica", "Ingrese Tipo Persona Jurídica"},
    };
    // A CUIT other than kNew, so the two panels never touch the same row.
    const long long storedCuit = validCuit(2722918734);
    for (const Case& c : cases) {
        // Labels every failure below with the case's name.
        SCOPED_TRACE(c.what);
        // The new-taxpayer panel.
        withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
            fill(p, kNew);
            click(box(p, "edtZQVIbfanta"));  // the CUIT's check runs on leaving it
            c.change(p);
            if (c.newTaxpayer) {
                // The check's message comes first, then "No Graba!"; after that the panel must
                // still be loaded and nothing stored.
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
        // Empties IBMAE so that the data panel's store and the next case's insert start from no
        // rows.
        clear("IBMAE");
        // The data panel, on a stored taxpayer with an activity.
        store(fullRow(storedCuit));
        // The activity keeps the data panel's save and close from stopping on a missing activity.
        addActivity(storedCuit, 1);
        // withPanel hands back the mode and CUIT it passed to the panel, and the checks after it
        // expect both unchanged.
        auto [mode, back] = withPanel<WDATOS2>(2, cuit(storedCuit), [&](WDATOS2* p) {
            fill(p, storedCuit);
            click(box(p, "edtZQVIbfanta"));
            c.change(p);
            if (c.dataPanel) ui.expectMessage(QString::fromUtf8(c.dataPanel)).expectMessage("No Graba!");
            click(p->findChild<QPushButton*>("Actua"));
            // Loaded exactly when the data panel refused the save.
            EXPECT_EQ(p->isLoaded(), c.dataPanel != nullptr);
        });
        EXPECT_EQ(mode, 2);
        EXPECT_EQ(back, cuit(storedCuit));
        auto s = stored(storedCuit);
        ASSERT_TRUE(s);
        // Where the data panel saves an odd value, that value is what the table now holds, for
        // example 7 for the middle digit.
        if (!c.dataPanel && std::string(c.what) == "middle digit 7") {
            EXPECT_EQ(s->row.IbMop, 7);
        }
        if (!c.dataPanel && std::string(c.what) == "registration -5") {
            EXPECT_EQ(s->row.IbReg, -5);
        }
        if (!c.dataPanel && std::string(c.what) == "closing month 0") {
            EXPECT_EQ(s->row.IbFecCierre, 0);
        }
        // A refused update leaves the row exactly as store wrote it.
        if (c.dataPanel) {
            EXPECT_TRUE(s->row == fullRow(storedCuit)) << "nothing written";
        }
        clear("IBMAE");
        // Both tables are emptied so that the next case's store and addActivity do not meet rows
        // already there.
        clear("IBACTIV");
    }
}

// On an empty page, the save reports every failing check in a fixed order, the registration and
// locality ones twice each, and ends with "No Graba!".
TEST_F(Panels, EmptyNewTaxpayerSaveShowsEachFailingCheckThenNoGraba) {
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        const QStringList expected = {"Ingrese Razón Social", "Ingrese CUIT", "Ingrese Letra",
                                      "Nro de Registro Incorrecto", "Nro de Registro Incorrecto", "Ingrese Calle",
                                      "Ingrese Barrio", "Ingrese Localidad", "Ingrese Localidad",
                                      "Ingrese Fecha Inicio", "Ingrese Fecha Inscripción", "Ingrese Firmante",
                                      "Ingrese CUIT/CUIL del Firmante", "Ingrese Nº Teléfono con Código de área",
                                      "No Graba!"};
        for (const QString& m : expected) ui.expectMessage(m);
        click(p->findChild<QPushButton*>("Grabo"));
        // The whole list is compared, so the order and the repeats count as well as the texts.
        EXPECT_EQ(texts(ui.messages()), expected);
        EXPECT_TRUE(p->isLoaded());
        EXPECT_EQ(data->count("IBMAE"), 0);
    });
}

// A legal person stored with legal form 9 and role 5 but no rows in IBACTIV or IBSOCIOS.
TEST_F(Panels, LegalFormNineWithoutActivitiesOrPartners) {
    const long long c = validCuit(3071234561);
    auto r = fullRow(c);
    r.IbPers = 2;
    r.PJurCod = 9;
    r.CarCod = 5;
    r.IbCaracCuit = {};
    // The signer's CUIT is the one that kNew is also built from.
    r.IbCaracCuit = cuit(validCuit(2017345812));
    store(r);
    auto [mode, back] = withPanel<WDATOS2>(2, cuit(c), [&](WDATOS2* p) {
        ui.expectMessage("Debe cargar actividad del Contribuyente")
            .expectMessage("Debe ingresar Socios")
            .expectMessage("No Graba!");
        click(p->findChild<QPushButton*>("Actua"));
        EXPECT_TRUE(p->isLoaded());
        // The close's notices come in their own order, and the panel closes.
        ui.expectMessage("Debe ingresar Socios").expectMessage("Debe cargar actividad del Contribuyente");
        focusKey(Qt::Key_Escape);
        EXPECT_FALSE(p->isLoaded());
    });
    EXPECT_EQ(texts(ui.messages()),
              QStringList({"Debe cargar actividad del Contribuyente", "Debe ingresar Socios", "No Graba!",
                           "Debe ingresar Socios", "Debe cargar actividad del Contribuyente"}));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(back, cuit(c));

    // The legal form chosen on the page counts, not the stored one: a
    // taxpayer stored with form 1 and given 9 needs partners to be saved.
    r.PJurCod = 1;
    // Stored again with form 1 and one activity, so only partners can be missing.
    clear("IBMAE");
    store(r);
    addActivity(c, 1);
    // Marks where this panel's messages start for the comparison at the end.
    size_t before = ui.messages().size();
    withPanel<WDATOS2>(2, cuit(c), [&](WDATOS2* p) {
        QComboBox* forms = list(p, "dynZQVPjurcod");
        // The item whose key is 9, chosen as a person does.
        for (int i = 0; i < forms->count() && p->values().PJurCod != 9; ++i) choose(forms, forms->itemText(i));
        ASSERT_EQ(p->values().PJurCod, 9);
        ui.expectMessage("Debe ingresar Socios").expectMessage("No Graba!");
        click(p->findChild<QPushButton*>("Actua"));
        EXPECT_TRUE(p->isLoaded());
        // The partner is added to the table while the panel is open, and the second save finds it.
        addPartner(c, 1);
        click(p->findChild<QPushButton*>("Actua"));
        EXPECT_FALSE(p->isLoaded()) << "saved";
    });
    EXPECT_EQ(texts(ui.messages(), before), QStringList({"Debe ingresar Socios", "No Graba!"}));
    // The form chosen on the page is the one written.
    EXPECT_EQ(stored(c)->row.PJurCod, 9);
}

TEST_F(Panels, CuitStoredMeanwhileByAnotherUserKeepsTheNewTaxpayerPanel) {
    // The CUIT passed in is unrelated to the one typed; the mode handed back stays 1 because this
    // save fails.
    auto [mode, back] = withPanel<WDATOS>(1, cuit(30712345612), [&](WDATOS* p) {
        fill(p, kNew);
        type(box(p, "edtZQVIbfanta"), "la esquina");
        // Another user stores the same CUIT now.
        Database other = data->openAnother();
        auto rs = other.openTable("IBMAE");
        rs.addNew();
        rs.set("IbCuit", cuit(kNew));
        rs.set("IbRazon", QStringLiteral("OTRO"));
        rs.update();
        ui.expectMessage("Ya esta cargado el CUIT");
        click(p->findChild<QPushButton*>("Grabo"));
        EXPECT_TRUE(p->isLoaded());
        // A save that fails here opens no data panel.
        EXPECT_FALSE(FormSlot<WDATOS2>::current() && FormSlot<WDATOS2>::current()->isLoaded());
        // The typed values stay on the page, in capitals, as they were before the save.
        EXPECT_EQ(box(p, "edtZQVIbfanta")->text(), "LA ESQUINA");
        EXPECT_EQ(box(p, "edtZQVIbrazon")->text(), "PEREZ JUAN");
        EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "20-17345812-7");
    });
    EXPECT_EQ(mode, 1);
    // The other user's row is left as it was.
    EXPECT_EQ(stored(kNew)->row.IbRazon, "OTRO");
}

TEST_F(Panels, SavedNewTaxpayerOpensTheDataPanelOnTheCuitTyped) {
    const long long listed = validCuit(3071234561);
    auto [mode, back] = withPanel<WDATOS>(1, cuit(listed), [&](WDATOS* p) {
        fill(p, kNew);
        type(box(p, "edtZQVIbfanta"), "la esquina");
        // Queued before the click, since the save waits inside the data panel.
        whenRunning<WDATOS2>([&](WDATOS2* d) {
            EXPECT_EQ(box(d, "edtZQVIbcuit")->text(), "20-17345812-7");
            EXPECT_EQ(box(d, "edtZQVIbfanta")->text(), "LA ESQUINA");
            // While the data panel runs, the panel that opened it is disabled.
            EXPECT_FALSE(p->subWindow()->isEnabled()) << "the new-taxpayer panel waits";
            ui.expectMessage("Debe cargar actividad del Contribuyente");
            focusKey(Qt::Key_Escape);
            EXPECT_FALSE(d->isLoaded()) << "Esc closes the data panel";
            if (d->isLoaded()) d->unloadForm();  // (the save would wait for ever)
        });
        click(p->findChild<QPushButton*>("Grabo"));
        EXPECT_FALSE(p->isLoaded());
    });
    // The mode comes back as 2, but the CUIT handed back is still the one that was passed in.
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(back, cuit(listed));
    auto s = stored(kNew);
    ASSERT_TRUE(s);
    // The stored row holds the values that fill put on the page and the typed trading name.
    EXPECT_EQ(s->row.IbFanta, "LA ESQUINA");
    EXPECT_EQ(s->row.LocCod, 5);
    EXPECT_EQ(s->row.CarCod, 1);
    EXPECT_EQ(s->row.IbTipoDoc, 1);
}

// A stored legal person with role 5, one activity and a locality whose postal code another
// locality shares.
TEST_F(Panels, DataPanelStartsFromTheStoredTaxpayer) {
    const long long c = validCuit(3071234561);
    auto r = fullRow(c);
    r.IbPers = 2;
    r.PJurCod = 1;
    r.CarCod = 5;
    r.IbCaracCuit = cuit(validCuit(2017345812));
    store(r);
    addActivity(c, 1);
    // Another locality shares the stored one's postal code (and would be
    // the postal-code lookup's last match).
    data->addLocality(9, "9400", "OTRA LOCALIDAD");
    withPanel<WDATOS2>(2, cuit(c), [&](WDATOS2* p) {
        EXPECT_EQ(box(p, "edtZQVIbcuit")->text(), "30-71234561-2");
        EXPECT_EQ(p->findChild<QLabel*>("Titu1")->text(), "Razón Social:");
        // Role 5 appears in the second role list while CarCod on the page is 0, and the first role
        // list is hidden.
        EXPECT_EQ(list(p, "cmbZQVCarcod2")->currentText(), "Gerente");
        EXPECT_FALSE(list(p, "cmbZQVCarcod")->isVisible());
        EXPECT_EQ(p->values().CarCod, 0);
        EXPECT_EQ(p->values().CarCod2, 5);
        EXPECT_TRUE(list(p, "dynZQVPjurcod")->isVisible());
        EXPECT_TRUE(DatosPage::isLocked(list(p, "cmbZQVIbpers")));
        // The locality comes from the stored LocCod 5, not from the postal code.
        EXPECT_EQ(list(p, "dynZQVLoccod")->currentText(), "RIO GRANDE");
        EXPECT_EQ(box(p, "edtZQVLocpos")->text(), "9400");
        EXPECT_FALSE(p->legalNote()->isVisible());
        // The base text is compared with CRLF turned into LF, as the plain-text box holds it.
        EXPECT_EQ(p->legalNote()->toPlainText(), WDATOS2::legalNoteBaseText().replace("\r\n", "\n"));
        EXPECT_EQ(p->findChild<QLabel*>("lblCaracter")->text(), "Caracter:");
        EXPECT_EQ(p->findChild<QLabel*>("lblLey")->text(), "Art. 7º ley 3719/92");
        EXPECT_TRUE(p->findChildren<QLabel*>(QRegularExpression("^lblObligatorio")).isEmpty());
        EXPECT_EQ(p->findChild<QPushButton*>("Btn_agregar4")->toolTip(), "Agregar Nuevo \"CBU\"");
        EXPECT_EQ(p->findChild<QPushButton*>("Actua")->toolTip(), "Grabar Datos");
        QTabBar* tabs = p->tabs();
        ASSERT_EQ(tabs->count(), 5);
        EXPECT_EQ(tabs->tabText(2), "Habitaciones y/o Plazas");
        EXPECT_EQ(tabs->tabToolTip(4), "Nro. CBU");
        // The fifth tab carries 5 as its data.
        EXPECT_EQ(tabs->tabData(4).toInt(), 5);
        QStringList grids;
        for (int g = 0; g < p->gridCount(); ++g) grids << p->grid(g).view->objectName();
        // The panel's grids, in the order in which gridCount and grid index them.
        EXPECT_EQ(grids, QStringList({"ctrS79gs", "ctrS98gs", "ctrS121gs", "ctrS136gs"}));
        // The menu's "Actualizar" saves; the stored role and locality go back.
        p->callDspMnu("Actualizar");
        EXPECT_FALSE(p->isLoaded());
    });
    auto s = stored(c);
    EXPECT_EQ(s->row.LocCod, 5);
    EXPECT_EQ(s->row.CarCod, 5);
}

// Switching tabs reads a box that is still being typed in and moves the focus to each tab's own
// widget.
TEST_F(Panels, TabsMoveTheFocusAndKeepWhatIsTyped) {
    const long long c = validCuit(2722918734);
    store(fullRow(c));
    addActivity(c, 1);
    withPanel<WDATOS2>(2, cuit(c), [&](WDATOS2* p) {
        type(box(p, "edtZQVIbfanta"), "nuevo");
        // Not left with Tab, so only the tab switch can read the box.
        type(box(p, "edtZQVIbcalle"), "mitre", false);
        p->tabs()->setCurrentIndex(3);
        EXPECT_EQ(p->currentPage(), 3);
        EXPECT_EQ(focusName(), "Grid1") << "Socios: the tab strip keeps the focus";
        // The street is stored in capitals.
        EXPECT_EQ(p->values().IbCalle, "MITRE") << "leaving the box read it";
        p->tabs()->setCurrentIndex(0);
        EXPECT_EQ(focusName(), "edtZQVIbmail");
        p->tabs()->setCurrentIndex(1);
        EXPECT_EQ(focusName(), "ctrS79gs");
        p->tabs()->setCurrentIndex(0);
        // Coming back to the first tab shows what was typed before.
        EXPECT_EQ(box(p, "edtZQVIbfanta")->text(), "NUEVO");
        EXPECT_EQ(box(p, "edtZQVIbcalle")->text(), "MITRE");
    });
}

// A newer stored row does not replace what the page holds.
TEST_F(Panels, RefreshOfTheDataPanelKeepsUnsavedValues) {
    const long long c = validCuit(2722918734);
    store(fullRow(c));
    addActivity(c, 1);
    withPanel<WDATOS2>(2, cuit(c), [&](WDATOS2* p) {
        type(box(p, "edtZQVIbfanta"), "nuevo");
        type(box(p, "edtZQVIbcalle"), "mitre", false);
        // Another user changes the stored row meanwhile: nothing re-reads it.
        auto other = fullRow(c);
        other.IbBarrio = "OTRO BARRIO";
        // An update through the writer, outside the panel, changes only the neighbourhood.
        ASSERT_TRUE(taxpayers::writeTaxpayer(1, other, 0).written);
        key(box(p, "edtZQVIbcalle"), Qt::Key_F5);
        EXPECT_EQ(box(p, "edtZQVIbfanta")->text(), "NUEVO");
        EXPECT_EQ(box(p, "edtZQVIbcalle")->text(), "MITRE");
        // The neighbourhood on the page stays the one read when the panel opened.
        EXPECT_EQ(box(p, "edtZQVIbbarrio")->text(), "CENTRO");
        click(p->findChild<QPushButton*>("Btn_refresh"));
        p->callMoveMnu(4);
        // After the refresh button and the move, the typed street is still in the values.
        EXPECT_EQ(p->values().IbCalle, "MITRE");
    });
}

TEST_F(Panels, FailedUpdateKeepsTheDataPanelAndItsValues) {
    const long long c = validCuit(2722918734);
    store(fullRow(c));
    addActivity(c, 1);
    withPanel<WDATOS2>(2, cuit(c), [&](WDATOS2* p) {
        type(box(p, "edtZQVIbfanta"), "nuevo");
        // A value the table cannot take makes the write fail.
        p->values().IbCalle = QString(40, u'X');
        // The failed write shows one message, whose text is not checked here.
        ui.expectMessage("");
        click(p->findChild<QPushButton*>("Actua"));
        EXPECT_TRUE(p->isLoaded()) << "not closed as if saved";
        EXPECT_EQ(box(p, "edtZQVIbfanta")->text(), "NUEVO");
        EXPECT_EQ(p->values().IbCalle, QString(40, u'X'));
    });
    auto s = stored(c);
    // Neither the typed trading name nor the long street reached the table.
    EXPECT_EQ(s->row.IbFanta, "");
    EXPECT_EQ(s->row.IbCalle, "SAN MARTIN");
}

TEST_F(Panels, BothSavesCheckTheRegistrationAgain) {
    // Another taxpayer takes the registration after the field was left.
    const long long other = validCuit(3071234561), own = validCuit(2722918734);
    store(fullRow(own));  // A-1-4521 as well: stored before the other took it
    addActivity(own, 1);
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        fill(p, kNew);
        // Leaving the CUIT box runs its check before the save.
        click(box(p, "edtZQVIbfanta"));
        // The save checks the registration again and finds it taken by `own`.
        ui.expectMessage("Ya existe Nº Registro").expectMessage("No Graba!");
        click(p->findChild<QPushButton*>("Grabo"));
        EXPECT_TRUE(p->isLoaded());
        EXPECT_EQ(box(p, "edtZQVIbreg")->text(), "4521") << "the save clears nothing";
    });
    // Nothing was written for kNew.
    EXPECT_FALSE(stored(kNew));
    auto r = fullRow(other);
    r.IbPers = 2;
    r.PJurCod = 1;
    r.CarCod = 4;
    // store only asserts that the writer wrote, so the table now holds two rows with A-1-4521.
    store(r);
    withPanel<WDATOS2>(2, cuit(own), [&](WDATOS2* p) {
        ui.expectMessage("Ya existe Nº Registro").expectMessage("No Graba!");
        // The data panel of `own` now refuses the save, because another row holds its
        // registration.
        click(p->findChild<QPushButton*>("Actua"));
        EXPECT_TRUE(p->isLoaded());
    });
}
