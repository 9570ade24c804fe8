/*
 * Tests for the TLOCALIDAD entry form over the locality fixture's six seeded rows. withPanel opens
 * the WLOCALIDAD list and runs its body. A callback given to later runs while the entry form
 * opened by the next click or menu call is up. withEntry opens the entry form directly in a mode,
 * INS, UPD or DLT, for a given code. After the form closes, locality() reads the stored row back
 * to show what was written.
 */
#include "tests/reference/localities_fixture.h"

using namespace reftest;

TEST_F(Localities, NewLocalityFromThePanel) {
    withPanel({}, [this](WLOCALIDAD* p) {
        later([this] {
            TLOCALIDAD* t = FormSlot<TLOCALIDAD>::current();
            ASSERT_TRUE(t && t->isLoaded());
            EXPECT_EQ(t->windowTitle(), "Localidad");
            EXPECT_EQ(t->frZq_mode, "INS");
            EXPECT_EQ(entryBox(t, "txtLocCod")->text(), "151") << "one above the highest code, past 99";
            EXPECT_FALSE(entryBox(t, "txtLocCod")->isEnabled());
            // Chosen by name; the stored province is its number, 22, checked after the panel
            // closes.
            chooseProvince(t, "Valdoria");
            // Names and postal codes are upper-cased as typed: "9411a" is stored as "9411A".
            type(entryBox(t, "txtLocDes"), "rio chico");
            EXPECT_EQ(entryBox(t, "txtLocDes")->text(), "RIO CHICO");
            type(entryBox(t, "txtLocPos"), "9411a");
            click(entrySave(t));
            EXPECT_FALSE(t->isLoaded()) << "closes after the write";
            // Closes the form if the save failed, so a failed save still ends with the form
            // closed.
            if (t->isLoaded()) entryCancel(t)->click();
        });
        click(p->findChild<QPushButton*>("Btn_nuevo"));
        EXPECT_TRUE(names(p).contains("RIO CHICO")) << "the list was reloaded";
        // Six seeded localities plus the new one.
        EXPECT_EQ(counter(p), "7");
    });
    auto r = locality(151);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->province, 22);
    EXPECT_EQ(r->name, "RIO CHICO");
    EXPECT_EQ(r->postal, "9411A");
}

TEST_F(Localities, ModifyActsOnTheStoredCodeOfTheRow) {
    withPanel({}, [this](WLOCALIDAD* p) {
        // The row's stored code, 150, is what the form opens on.
        selectRowNamed(p, "USHUAIA");
        later([this] {
            TLOCALIDAD* t = FormSlot<TLOCALIDAD>::current();
            ASSERT_TRUE(t && t->isLoaded());
            EXPECT_EQ(t->frZq_mode, "UPD");
            EXPECT_EQ(entryBox(t, "txtLocCod")->text(), "150");
            EXPECT_EQ(entryBox(t, "txtLocDes")->text(), "USHUAIA");
            EXPECT_EQ(t->findChild<QComboBox*>("cmbLocProv")->currentText(), "Distrito Capital");
            // Only the name changes; the unchanged postal code is not "already used".
            type(entryBox(t, "txtLocDes"), "USHUAIA CENTRO");
            type(entryBox(t, "txtLocPos"), "9410");
            click(entrySave(t));
            EXPECT_FALSE(t->isLoaded());
            if (t->isLoaded()) entryCancel(t)->click();
        });
        p->callDspMnu("Modificar");
        EXPECT_TRUE(names(p).contains("USHUAIA CENTRO"));
    });
    auto r = locality(150);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "USHUAIA CENTRO");
    EXPECT_EQ(r->postal, "9410");
    EXPECT_EQ(r->province, 23);
    // Code 99 stays absent, so the update went to 150 itself.
    EXPECT_FALSE(locality(99)) << "nothing written under a clamped code";
    EXPECT_EQ(localityCount(), 6);
}

TEST_F(Localities, ModifyOnAnEmptyListFindsNoLocality) {
    withPanel({}, [this](WLOCALIDAD* p) {
        QLineEdit* box = search(p);
        click(box);
        keys(box, "NINGUNA");
        key(box, Qt::Key_Return);
        // Queued before the click, since Modificar on the emptied list shows this message and
        // opens no entry form.
        ui.expectMessage("No se encontro el registro");
        click(p->findChild<QPushButton*>("Btn_modificar"));
        EXPECT_TRUE(p->isLoaded());
        EXPECT_FALSE(FormSlot<TLOCALIDAD>::current() && FormSlot<TLOCALIDAD>::current()->isLoaded());
    });
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(Localities, PostalCodeUsedByAnotherLocalityIsRefused) {
    // A locality with a Null postal code, so a new one with an empty postal code counts as a
    // duplicate.
    db->addLocality(8, std::nullopt, "SIN CODIGO", 1);
    struct Case { const char* mode; int16_t code; const char* postal; bool refused; };
    // Spaces around the typed code are ignored, and a locality keeping its own code, empty or not,
    // is let through.
    const Case cases[] = {
        {"INS", 200, "9400", true},
        {"INS", 200, " 9400 ", true},
        {"INS", 200, "", true},     // another locality has no postal code either
        {"UPD", 5, "9410", true},   // USHUAIA's
        {"UPD", 5, "9400", false},  // its own
        {"UPD", 8, "", false},      // its own empty one
        {"INS", 200, "9499", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " \"" + c.postal + "\"");
        auto before = locality(c.code);
        auto [mode, code] = withEntry(QString::fromLatin1(c.mode), c.code, [&](TLOCALIDAD* t) {
            type(entryBox(t, "txtLocDes"), QStringLiteral("NOMBRE %1").arg(c.code));
            QLineEdit* postal = entryBox(t, "txtLocPos");
            // The refusal comes while the postal code is typed, so its answer is queued first.
            if (c.refused) ui.expectMessage("Ya existe Código Postal");
            type(postal, QString::fromLatin1(c.postal));
            if (c.refused) {
                EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
                EXPECT_EQ(QApplication::focusWidget(), postal) << "back to the postal code";
                // The menu's confirm action checks it again.
                ui.expectMessage("Ya existe Código Postal");
                t->callMoveMnu(7);
                EXPECT_TRUE(t->isLoaded());
            } else {
                click(entrySave(t));
                EXPECT_FALSE(t->isLoaded());
            }
        });
        auto after = locality(c.code);
        if (c.refused) {
            // Refused cases leave the row as it was: absent when it was absent, with its old name
            // when it existed.
            EXPECT_EQ(after.has_value(), before.has_value()) << "nothing written";
            if (after) {
                EXPECT_EQ(after->name, before->name);
            }
        } else {
            ASSERT_TRUE(after);
            EXPECT_EQ(after->name, QStringLiteral("NOMBRE %1").arg(c.code));
            EXPECT_EQ(after->postal, QString::fromLatin1(c.postal));
        }
        EXPECT_TRUE(ui.allAnswered());
    }
}

TEST_F(Localities, ProvinceLeftUnchosenIsStoredAsZero) {
    withEntry("INS", 30, [&](TLOCALIDAD* t) {
        EXPECT_EQ(t->findChild<QComboBox*>("cmbLocProv")->currentIndex(), -1) << "no item chosen in a new locality";
        type(entryBox(t, "txtLocDes"), "NUEVA");
        type(entryBox(t, "txtLocPos"), "1234");
        click(entrySave(t));
    });
    auto r = locality(30);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->province, 0);
}

TEST_F(Localities, DeleteRefusedWhileATaxpayerHasTheLocality) {
    db->addTaxpayer(reftest::cuit(20123456786), 1, 150);
    // DLT mode acts as the entry form opens, with no work in the callback: 150 is refused because
    // a taxpayer uses it, while 2 asks for confirmation, answered Yes.
    ui.expectMessage("Eliminación inválida, hay información en \"Ing Maestro\".");
    withEntry("DLT", 150, [](TLOCALIDAD*) {});
    EXPECT_TRUE(locality(150)) << "kept";
    EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);

    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
    withEntry("DLT", 2, [](TLOCALIDAD*) {});
    EXPECT_FALSE(locality(2)) << "no taxpayer has it";
    EXPECT_TRUE(ui.allAnswered());
}
