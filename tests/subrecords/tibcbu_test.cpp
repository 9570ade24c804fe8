/*
 * Drives the TIBCBU bank-account entry form through the BankAccounts fixture and checks the IBCBU
 * rows it leaves behind. Each test opens the form with withEntry, giving the mode, the taxpayer
 * and, for updates and deletes, the CBU of the stored row, and the body runs once the form is up.
 * account() then reads the row back by taxpayer and CBU. On insert the form derives the bank, the
 * type and the account number from the typed CBU. The tests check those derivations, the WBANCOS2
 * bank prompt, and the refusals for a duplicate, missing, changed or locked row.
 */
#include "tests/subrecords/bankaccount_fixture.h"

using namespace subtest;

// Typing the CBU fills the bank, the type and the account number; for this CBU they are AR-006,
// type 3 and 3000000012345.
TEST_F(BankAccounts, NewAccountTakesBankTypeAndNumberFromItsCbu) {
    QString mode = withEntry("INS", kCuit, "", [&](TIBCBU* t) {
        EXPECT_EQ(t->windowTitle(), "CBU del Contribuyente");
        EXPECT_EQ(types(t)->itemText(0), "Caja de Ahorro en Dólares") << "the types in the order of their texts";
        type(box(t, "edtZQA149"), "0170000030000000123456");
        // A new account starts checked, and that is stored as est 1.
        EXPECT_EQ(active(t)->checkState(), Qt::Checked);
        EXPECT_EQ(types(t)->currentText(), "Cuenta Corriente en Pesos");
        EXPECT_EQ(box(t, "edtZQA283")->text(), "3000000012345");
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR-006");
        click(save(t));
        EXPECT_FALSE(t->isLoaded()) << "closes after the write";
    });
    // The mode handed back by withEntry is unchanged by an insert.
    EXPECT_EQ(mode, "INS");
    auto a = account(kCuit, "0170000030000000123456");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->est, 1);
    EXPECT_EQ(a->account, 3000000012345);
    EXPECT_EQ(a->agent, "AR-006");
    EXPECT_EQ(a->type, 3);
}

TEST_F(BankAccounts, UnknownBankCodeAsksForTheBankAndThePromptChoosesIt) {
    withEntry("INS", kCuit, "", [&](TIBCBU* t) {
        // This CBU's bank code matches no agent, so the bank box stays empty and the confirm asks
        // about agents.
        type(box(t, "edtZQA149"), "0100000010000000000000");
        EXPECT_EQ(box(t, "edtZQA115")->text(), "") << "bank 10 is not one the program knows";
        ui.expectMessage("No existe Agentes. DESEA VISUALIZAR?", MsgResult::No);
        t->callMoveMnu(7);  // the menu's confirm
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA115"));
        // Nothing is written while the bank is unresolved.
        EXPECT_EQ(accounts(), 0);

        // Yes opens the prompt; the bank chosen there is checked on the next Grabar.
        ui.expectMessage("No existe Agentes. DESEA VISUALIZAR?", MsgResult::Yes).whenShown([] {
            // whenShown queues these prompt actions for when the Yes answer opens WBANCOS2. Row 1
            // of the three banks listed is AR-009.
            inPrompt([](WBANCOS2* p) {
                EXPECT_EQ(column(p, 0), (QStringList{"AR-006", "AR-009", "AR-012"}));
                selectRow(p, 1);
                click(p->findChild<QPushButton*>("Btn_seleccionar"));
                EXPECT_FALSE(p->isLoaded());
            });
        });
        t->callMoveMnu(7);
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR-009");
        EXPECT_TRUE(t->isLoaded()) << "the field stays invalid after the question";
        // The next save checks the chosen bank and writes the row, with the type derived from the
        // CBU.
        click(save(t));
        EXPECT_FALSE(t->isLoaded());
    });
    auto a = account(kCuit, "0100000010000000000000");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->agent, "AR-009");
    EXPECT_EQ(a->type, 1);
}

TEST_F(BankAccounts, SearchButtonAndF4OpenThePromptAndShowTheName) {
    withEntry("INS", kCuit, "", [&](TIBCBU* t) {
        type(box(t, "edtZQA149"), "0100000010000000000000");
        // Set up before the click that opens the prompt, so the body runs once WBANCOS2 shows.
        // callDspMnu picks the row through the menu rather than the button.
        inPrompt([](WBANCOS2* p) {
            selectRow(p, 2);
            p->callDspMnu("Seleccionar");
        });
        click(child<QPushButton>(t, "Btn_bbanco"));
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR-012");
        // Choosing a bank also fills the box holding its name.
        EXPECT_EQ(box(t, "edtZQA117")->text(), "BANCO CENTRAL DEL SUR");

        // F4 in the bank box; the prompt cancelled leaves the code as it was.
        inPrompt([](WBANCOS2* p) {
            selectRow(p, 0);
            click(p->findChild<QPushButton*>("Btn_cancel"));
        });
        // F4 is pressed with the focus in the bank box. Cancelling the prompt, even with row 0
        // selected, keeps AR-012.
        box(t, "edtZQA115")->setFocus();
        key(box(t, "edtZQA115"), Qt::Key_F4);
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR-012");
        click(save(t));
        EXPECT_FALSE(t->isLoaded());
    });
    auto a = account(kCuit, "0100000010000000000000");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->agent, "AR-012");
}

TEST_F(BankAccounts, CbuTheTaxpayerHasIsRefusedOnInsert) {
    // The taxpayer's own account on this CBU is stored with est 0 and account 5; the second CBU
    // belongs to kOther.
    addAccount(db->db(), kCuit, "0170000030000000123456", 0, 5, "AR-009", 1);
    addAccount(db->db(), kOther, "0110000090000000000000", 1, 9, "AR-009", 9);
    withEntry("INS", kCuit, "", [&](TIBCBU* t) {
        ui.expectMessage("Ya existe el registro");
        // A CBU the taxpayer already has is refused, the focus stays, and the stored account's
        // values are shown.
        type(box(t, "edtZQA149"), "0170000030000000123456");
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA149")) << "the focus stays on the CBU";
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR-009") << "the stored account is shown";
        // Another taxpayer's CBU is a new account of this one.
        type(box(t, "edtZQA149"), "0110000090000000000000");
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR-009");
        EXPECT_EQ(active(t)->checkState(), Qt::Checked);
        click(save(t));
        EXPECT_FALSE(t->isLoaded());
    });
    auto kept = account(kCuit, "0170000030000000123456");
    ASSERT_TRUE(kept);
    // The refused insert leaves the stored est 0 and account 5 untouched.
    EXPECT_EQ(kept->est, 0);
    EXPECT_EQ(kept->account, 5);
    EXPECT_TRUE(account(kCuit, "0110000090000000000000"));
}

TEST_F(BankAccounts, CbuIsStoredRightTrimmedAndFoundAgain) {
    withEntry("INS", kCuit, "", [&](TIBCBU* t) {
        // The trailing space is dropped and the leading ones kept, as storedCbus shows below.
        type(box(t, "edtZQA149"), "  0170000030000000123 ");
        click(save(t));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(storedCbus(), QStringList{"  0170000030000000123"});
    auto a = account(kCuit, "  0170000030000000123");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->account, 30000000123) << "characters 9 to 21 as typed";
    EXPECT_EQ(a->agent, "AR-006") << "the bank code of the trimmed CBU";

    // Modify and delete find it again by the CBU the page shows.
    withEntry("UPD", kCuit, "  0170000030000000123", [&](TIBCBU* t) {
        EXPECT_EQ(box(t, "edtZQA283")->text(), "30000000123");
        type(box(t, "edtZQA283"), "77");
        click(save(t));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(account(kCuit, "  0170000030000000123")->account, 77);
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
    withEntry("DLT", kCuit, "  0170000030000000123", [](TIBCBU*) {});
    EXPECT_EQ(accounts(), 0);
}

TEST_F(BankAccounts, UpdateStartsInTheBankDerivesNothingAndKeepsAGreyActive) {
    // Stored with est 2, account 55 and agent AR-009, values the CBU would not give.
    addAccount(db->db(), kCuit, "0170000030000000123456", 2, 55, "AR-009", 1);
    withEntry("UPD", kCuit, "0170000030000000123456", [&](TIBCBU* t) {
        // In update mode the form opens in the bank box and shows the stored values. est 2 shows
        // as a partially checked box.
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA115"));
        EXPECT_EQ(box(t, "edtZQA283")->text(), "55") << "stored values, not the CBU's";
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR-009");
        EXPECT_EQ(box(t, "edtZQA117")->text(), "BANCO DE LA NACION");
        EXPECT_EQ(types(t)->currentText(), "Caja de Ahorro en Pesos");
        EXPECT_EQ(active(t)->checkState(), Qt::PartiallyChecked);
        type(box(t, "edtZQA115"), "AR-012");
        click(save(t));
        EXPECT_FALSE(t->isLoaded());
    });
    auto a = account(kCuit, "0170000030000000123456");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->est, 2) << "an untouched grey box is written back as stored";
    EXPECT_EQ(a->agent, "AR-012");
    EXPECT_EQ(a->account, 55);
}

TEST_F(BankAccounts, BankWithoutCbuAndTypeNotListedAreRefused) {
    withEntry("INS", kCuit, "", [&](TIBCBU* t) {
        // An empty CBU leaves the box checked and the account at 0. Entering a bank then asks for
        // the CBU and keeps the focus in the bank box.
        type(box(t, "edtZQA149"), "");
        EXPECT_EQ(active(t)->checkState(), Qt::Checked);
        EXPECT_EQ(box(t, "edtZQA283")->text(), "0");
        ui.expectMessage("Ingrese CBU");
        type(box(t, "edtZQA115"), "AR-006");
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA115"));
    });
    EXPECT_EQ(accounts(), 0);

    // A type digit that TIPOCUENTA lacks.
    {
        // Deleting type 3 from TIPOCUENTA leaves the type derived from the CBU with no item, so
        // the list shows no selection.
        auto rs = db->db().openTable("TIPOCUENTA");
        rs.setIndex("ITIPOCUENTA");
        ASSERT_TRUE(rs.seek(Seek::Eq, {Value(int16_t(3))}));
        rs.deleteRow();
    }
    withEntry("INS", kCuit, "", [&](TIBCBU* t) {
        type(box(t, "edtZQA149"), "0170000030000000123456");
        EXPECT_EQ(types(t)->currentIndex(), -1) << "no item of type 3";
        ui.expectMessage("No existe TipoCuenta");
        // Moving to the account box with no type selected raises "No existe TipoCuenta" and sends
        // the focus back to the type list.
        click(box(t, "edtZQA283"));
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
        EXPECT_EQ(QApplication::focusWidget(), types(t));
        // Cuenta Sueldo is stored as type 6.
        choose(types(t), "Cuenta Sueldo");
        click(save(t));
        EXPECT_FALSE(t->isLoaded());
    });
    ASSERT_TRUE(account(kCuit, "0170000030000000123456"));
    EXPECT_EQ(account(kCuit, "0170000030000000123456")->type, 6);
}

TEST_F(BankAccounts, DeleteIsRefusedOnlyByTheTaxpayersOwnCollections) {
    addAccount(db->db(), kCuit, "0170000030000000123456", 1, 5, "AR-006", 3);
    addAccount(db->db(), kCuit, "0110000090000000000000", 1, 9, "AR-009", 9);
    // Only kCuit's own collection on the first CBU blocks a delete; kOther's collection on the
    // second CBU must not.
    addBankCollection(db->db(), kCuit, 2019, 3, 1, "0170000030000000123456");
    addBankCollection(db->db(), kOther, 2019, 3, 1, "0110000090000000000000");

    ui.expectMessage("Eliminación inválida, hay información en \"IbDJBanca\".");
    // A refused delete still closes the form, as the check two lines down shows.
    QString mode = withEntry("DLT", kCuit, "0170000030000000123456", [](TIBCBU*) {});
    EXPECT_TRUE(account(kCuit, "0170000030000000123456")) << "kept";
    EXPECT_FALSE(FormSlot<TIBCBU>::current() && FormSlot<TIBCBU>::current()->isLoaded()) << "the form closed";

    // No keeps the row; the Yes that follows deletes it.
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::No);
    withEntry("DLT", kCuit, "0110000090000000000000", [](TIBCBU*) {});
    EXPECT_TRUE(account(kCuit, "0110000090000000000000")) << "No deletes nothing";

    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
    withEntry("DLT", kCuit, "0110000090000000000000", [](TIBCBU*) {});
    EXPECT_FALSE(account(kCuit, "0110000090000000000000")) << "another taxpayer's collection does not block it";
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(BankAccounts, ChangedOrLockedByAnotherUserWritesNothing) {
    addAccount(db->db(), kCuit, "0170000030000000123456", 1, 5, "AR-006", 3);
    Database other = db->openAnother();
    withEntry("UPD", kCuit, "0170000030000000123456", [&](TIBCBU* t) {
        type(box(t, "edtZQA283"), "99");
        {
            auto rs = other.openTable("IBCBU");
            rs.setIndex("IIBCBU");
            ASSERT_TRUE(rs.seek(Seek::Eq, {Value(cuit(kCuit)), Value(QStringLiteral("0170000030000000123456"))}));
            rs.edit();
            rs.set("CBUCP02", int16_t(7));
            rs.update();
        }
        ui.expectMessage("IBCBU fue modificada.");
        click(save(t));
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(account(kCuit, "0170000030000000123456")->account, 5);

        auto rs = other.openTable("IBCBU");
        rs.setIndex("IIBCBU");
        ASSERT_TRUE(rs.seek(Seek::Eq, {Value(cuit(kCuit)), Value(QStringLiteral("0170000030000000123456"))}));
        // Holding the row for edit makes the next save refuse it as reserved. cancelUpdate lets it
        // go before the form is cancelled.
        rs.edit();  // held by the other user
        ui.expectMessage("Registro reservado por otro");
        click(save(t));
        EXPECT_TRUE(t->isLoaded());
        rs.cancelUpdate();
    });
    EXPECT_EQ(account(kCuit, "0170000030000000123456")->account, 5);
}

TEST_F(BankAccounts, FailedInsertKeepsTheFormOpenWithItsValues) {
    withEntry("INS", kCuit, "", [&](TIBCBU* t) {
        type(box(t, "edtZQA149"), "0170000030000000123456");
        // Another user records the same account meanwhile.
        addAccount(db->db(), kCuit, "0170000030000000123456", 1, 1, "AR-009", 1);
        ui.expectMessage("Ya existe el registro");
        click(save(t));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(box(t, "edtZQA283")->text(), "3000000012345");
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR-006");
    });
    // The row written by the other insert, with AR-009, is the one that stays.
    EXPECT_EQ(account(kCuit, "0170000030000000123456")->agent, "AR-009");
}
