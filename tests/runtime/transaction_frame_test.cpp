// The transaction frame driven through the widgets of a test transaction:
// insert, update, delete and display, the key check, the lock and the change
// test before a write, failed writes, and the order of the field checks.

#include "tests/runtime/transaction_fixture.h"
#include "tests/support/drivers.h"

#include "runtime/forms/appcontext.h"

#include <QApplication>
#include <QTest>

using namespace zq;
using namespace txtest;

namespace {

// Parses the literal and takes its value directly; every caller passes a well-formed amount such
// as "10" or "1234.5", so the comparisons below work on exact Currency values rather than on text.
Currency money(const char* s) { return *Currency::parse(QString::fromLatin1(s)); }
// Takes the built date directly; callers give only real dates, in year, month, day order, so
// ymd(2021, 4, 3) matches the "3/4/2021" typed in day/month order and shown as "03/04/2021".
Date ymd(int y, int m, int d) { return *Date::fromYmd(y, m, d); }

// A row every check accepts.
Row stored(int16_t cod, const char* des = "ORIGINAL") { return Row{cod, des, 1, ymd(2020, 1, 2), money("10"), 1, 0, "OBS"}; }

}  // namespace

// After the write the argument takes the next number, so key 5 is stored and the screen reopens on
// key 6 for the next insert.
TEST_F(TransactionTest, InsertWritesTheRowAndClearsTheScreenForTheNext) {
    run("INS", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(panel(1), "Inserta");
        EXPECT_EQ(f.edtCod->text(), "5");
        type(f.edtDes, "ferreteria norte");
        EXPECT_EQ(f.edtDes->text(), "FERRETERIA NORTE") << "typed letters become capitals";
        type(f.edtTip, "2");
        type(f.edtFec, "3/4/2021");
        type(f.edtImp, "1234.5");
        EXPECT_EQ(f.edtTipDes->text(), "MINORISTA");
        EXPECT_EQ(f.edtFec->text(), "03/04/2021");
        EXPECT_EQ(f.edtImp->text(), "1234.50");
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
        // choice would; index 1 reaches the table as class 2.
        f.cmbCla->setCurrentIndex(1);
        emit f.cmbCla->activated(1);
        // The point falls on the check box's indicator, so the click toggles it and the row stores
        // active as 1.
        zqtest::Drivers::click(f.chkAct, QPoint(8, 11));
        click(f.btnEnter);
        EXPECT_EQ(panel(2), "Done");
        EXPECT_EQ(f.afterWrites, 1);
        ASSERT_TRUE(f.isLoaded()) << "an insert stays open for the next row";
        EXPECT_EQ(f.edtCod->text(), "6") << "the next row's key";
        EXPECT_EQ(f.edtDes->text(), "");
        // A next-to-validate of 2 means the new key 6 already passed its check, which is why the
        // focus lands on the description.
        EXPECT_EQ(f.nextToValidate(), 2) << "the key of the next row was checked as the focus came back";
        EXPECT_EQ(QApplication::focusWidget(), f.edtDes);
        EXPECT_EQ(panel(1), "Inserta");
    });
    // Read after run has closed the form, so this is what reached the table rather than what the
    // screen holds.
    auto r = row(5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->des, "FERRETERIA NORTE");
    EXPECT_EQ(r->tip, 2);
    EXPECT_EQ(r->fec, ymd(2021, 4, 3));
    EXPECT_EQ(r->imp, money("1234.5"));
    EXPECT_EQ(r->cla, 2);
    EXPECT_EQ(r->act, 1);
    EXPECT_EQ(r->obs, "") << "a field the form does not hold starts empty";
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(TransactionTest, ExistingKeyInInsertIsShownAndRefusedAtEveryConfirm) {
    addRow(stored(5, "STORED"));
    // Expected before run because the key check fires while the form opens, before the body gets
    // control.
    ui.expectMessage("Ya existe el registro");  // the key is checked as the form opens
    run("INS", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
        EXPECT_EQ(f.edtDes->text(), "STORED") << "the stored row is shown";
        // With the key left unvalidated, every confirm checks it again, so the same refusal is
        // queued once more for the Enter click.
        EXPECT_EQ(f.nextToValidate(), 1) << "the key stays not validated";
        ui.expectMessage("Ya existe el registro");
        click(f.btnEnter);
        EXPECT_TRUE(f.isLoaded());
        EXPECT_EQ(f.afterWrites, 0);
    });
    EXPECT_EQ(row(5)->des, "STORED");
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(TransactionTest, UpdateWritesTheFieldsOutsideTheKeyAndCloses) {
    addRow(stored(5));
    QString mode = run("UPD", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(panel(1), "Actualiza");
        EXPECT_EQ(f.edtDes->text(), "ORIGINAL") << "the row is read as the form opens";
        type(f.edtDes, "cambiada");
        click(f.btnEnter);  // the save button taking the focus validates, its click confirms
        // The focus reaching the button and the click of the same press could each run the checks;
        // the list shows fields 2 to 5 ran exactly once, in screen order.
        EXPECT_EQ(f.checksRun, (std::vector<int>{2, 3, 4, 5})) << "every field is checked once";
        EXPECT_FALSE(f.isLoaded()) << "an update closes the form";
        EXPECT_EQ(f.afterWrites, 1);
    });
    EXPECT_EQ(mode, "UPD");
    auto r = row(5);
    EXPECT_EQ(r->des, "CAMBIADA");
    EXPECT_EQ(r->obs, "OBS") << "a field the form does not hold is left as stored";
    EXPECT_EQ(r->imp, money("10"));
}

TEST_F(TransactionTest, FormOpenedWhileNoWindowIsActiveStillReadsItsRow) {
    // Another program has the focus: the form's window takes the focus only
    // when it is activated later, yet the row must be on the screen at once.
    addRow(stored(5));
    // Clearing the active window stands for another program holding the focus, so the row must be
    // read without waiting for activation.
    QApplication::setActiveWindow(nullptr);
    run("UPD", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(f.edtDes->text(), "ORIGINAL");
        EXPECT_EQ(panel(1), "Actualiza");
    });
}

TEST_F(TransactionTest, FieldFocusedByTheStartIsEnteredOnceTheKeyIsSet) {
    addRow(stored(5));
    // The static flag makes the start event move the focus to the amount; entering field 5 first
    // validates fields 2 to 4, hence checksRun {2, 3, 4} and next-to-validate 5.
    TPRUEBA::focusAmountAtStart = true;
    run("UPD", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(QApplication::focusWidget(), f.edtImp);
        EXPECT_EQ(f.nextToValidate(), 5) << "the fields before the amount were validated";
        EXPECT_EQ(f.edtDes->text(), "ORIGINAL") << "the key from the caller found the row";
        EXPECT_EQ(f.checksRun, (std::vector<int>{2, 3, 4}));
    });
}

TEST_F(TransactionTest, RowChangedByAnotherUserSinceItWasReadIsNotWritten) {
    addRow(stored(5));
    run("UPD", 5, [&](TPRUEBA& f) {
        // Tab is false so the description box is not left before the other connection changes the
        // amount.
        type(f.edtDes, "mia", false);
        otherUserSets(5, "PruImp", money("99"));
        ui.expectMessage("PRUEBA fue modificada.");
        click(f.btnEnter);
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(f.afterWrites, 0);
        // After the change test refuses, validation restarts from the key; the Tab below rechecks
        // it, rereading the row and discarding the typed "MIA".
        EXPECT_EQ(f.nextToValidate(), 1);
        EXPECT_EQ(QApplication::focusWidget(), f.edtDes) << "the focus goes to the first field";
        // The next check of the key shows the stored row.
        tab();
        EXPECT_EQ(f.edtImp->text(), "99.00");
        EXPECT_EQ(f.edtDes->text(), "ORIGINAL");
    });
    auto r = row(5);
    EXPECT_EQ(r->des, "ORIGINAL");
    EXPECT_EQ(r->imp, money("99"));
}

TEST_F(TransactionTest, RowLockedByAnotherUserIsNotWrittenUntilReleased) {
    addRow(stored(5));
    // A second connection seeks row 5 and calls edit, holding its lock while the form tries to
    // write.
    Database other = db.openAnother();
    auto held = other.openTable("PRUEBA");
    held.setIndex("IPRUEBA");
    ASSERT_TRUE(held.seek(Seek::Eq, {Value(int16_t(5))}));
    held.edit();
    run("UPD", 5, [&](TPRUEBA& f) {
        type(f.edtDes, "nueva", false);
        ui.expectMessage("Registro reservado por otro");
        click(f.btnEnter);
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(row(5)->des, "ORIGINAL");
        // A transaction level of 0 shows the refused write left no transaction open.
        EXPECT_EQ(db.db().transactionLevel(), 0);
        held.cancelUpdate();  // the other user lets go: Grabar again writes
        click(f.btnEnter);
        EXPECT_FALSE(f.isLoaded());
    });
    EXPECT_EQ(row(5)->des, "NUEVA");
}

TEST_F(TransactionTest, DeleteChecksDependentRowsAndAsks) {
    struct Case {
        const char* name;
        bool child;
        std::optional<MsgResult> answer;  // none: no question
        bool deleted;
    };
    for (const Case& c : {Case{"dependent row", true, std::nullopt, false}, Case{"answered yes", false, MsgResult::Yes, true},
                          Case{"answered no", false, MsgResult::No, false}}) {
        SCOPED_TRACE(c.name);
        // HIJOS is emptied each round so the child of the first case does not block the later
        // ones; row 7 is added again only when an earlier case deleted it.
        db.db().execute("DELETE FROM HIJOS");
        if (!row(7)) addRow(stored(7));
        if (c.child) addChild(7, 1);
        QString panelDuringQuestion;
        if (c.child) {
            ui.expectMessage(QStringLiteral("Eliminación inválida, hay información en \"Hijos\"."));
        } else {
            // whenShown runs while the question is on screen, capturing the panel text the form
            // shows during the delete.
            ui.expectMessage(QStringLiteral("¿Realmente desea eliminar estos datos? "), *c.answer).whenShown([&] {
                panelDuringQuestion = panel(1);
            });
        }
        QString mode = "DLT";
        int16_t code = 7;
        TPRUEBA::ZQObjDsp(mode, code);  // a delete does not wait for the user
        EXPECT_TRUE(ui.allAnswered());
        const zqtest::Shown shown = ui.messages().back();
        if (c.child) {
            EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
        } else {
            EXPECT_EQ(shown.icon, MsgIcon::Question);
            EXPECT_EQ(shown.buttons, MsgButtons::YesNo);
            EXPECT_EQ(shown.defaultButton, 0) << "Yes is the default";
            EXPECT_EQ(panelDuringQuestion, "Elimina");
        }
        // The row is gone exactly when the case expects deletion: only the "answered yes" case.
        EXPECT_EQ(!row(7), c.deleted);
        // An object count of 1 after each round shows the delete form closed whatever the outcome.
        EXPECT_EQ(app().objCount, 1) << "the form closed";
    }
}

TEST_F(TransactionTest, MissingKeyClosesTheFormAtOnce) {
    struct Case {
        const char* mode;
        MsgIcon icon;  // the error handler's message has none
    };
    // UPD reports the missing row through the error handler, hence no icon; DSP and DLT show it
    // with an exclamation.
    for (const Case& c : {Case{"UPD", MsgIcon::None}, Case{"DSP", MsgIcon::Exclamation}, Case{"DLT", MsgIcon::Exclamation}}) {
        SCOPED_TRACE(c.mode);
        ui.expectMessage("No se encontro el registro");
        QString mode = c.mode;
        // Key 9 is never stored, so every mode finds no row.
        int16_t code = 9;
        TPRUEBA::ZQObjDsp(mode, code);
        EXPECT_EQ(ui.messages().back().icon, c.icon);
        EXPECT_EQ(app().objCount, 1);
        EXPECT_FALSE(FormSlot<TPRUEBA>::current() && FormSlot<TPRUEBA>::current()->isLoaded());
    }
}

TEST_F(TransactionTest, FieldsAreValidatedInScreenOrderAsTheFocusMoves) {
    run("INS", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(f.nextToValidate(), 2) << "the key was checked as the form opened";
        // Straight to the amount: the description is checked first and stops there.
        ui.expectMessage("Ingrese Descripción");
        // Clicking the amount validates the fields before it in order; the empty required
        // description fails first, so checksRun holds only 2 and the focus returns to it.
        click(f.edtImp);
        EXPECT_EQ(f.checksRun, (std::vector<int>{2}));
        EXPECT_EQ(QApplication::focusWidget(), f.edtDes);
        EXPECT_EQ(f.nextToValidate(), 2);
        // Then the type, which names no row of TIPOS.
        type(f.edtDes, "algo", false);
        ui.expectMessage("No existe Tipos. DESEA VISUALIZAR?", MsgResult::No);
        click(f.edtImp);
        // The description passes on its second check (2, 2), then the type 0 names no TIPOS row
        // and the question answered No sends the focus back to the type (3).
        EXPECT_EQ(f.checksRun, (std::vector<int>{2, 2, 3}));
        EXPECT_EQ(QApplication::focusWidget(), f.edtTip);
        type(f.edtTip, "1", false);
        click(f.edtImp);
        // Type 1 passes (3) and the empty date is accepted (4), reaching the amount with
        // next-to-validate 5.
        EXPECT_EQ(f.checksRun, (std::vector<int>{2, 2, 3, 3, 4}));
        EXPECT_EQ(QApplication::focusWidget(), f.edtImp);
        EXPECT_EQ(f.nextToValidate(), 5);
        EXPECT_EQ(f.currentFieldName(), "A5PruImp");
        // Going back to the description and leaving it marks it and every later field again.
        click(f.edtDes);
        EXPECT_EQ(f.checksRun.size(), 5u) << "entering an earlier field checks nothing";
        click(f.edtFec);
        // Leaving the description for the date reruns checks 2 and 3; the date itself is not
        // checked because entering a field validates only those before it.
        EXPECT_EQ(f.checksRun, (std::vector<int>{2, 2, 3, 3, 4, 2, 3}));
    });
}

TEST_F(TransactionTest, DisplayModeLocksEveryBoxChecksNothingAndWritesNothing) {
    addRow(stored(5));
    run("DSP", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(panel(1), "Visualizar");
        EXPECT_EQ(f.edtDes->text(), "ORIGINAL");
        // Every editable box is read-only, so the key presses and clicks below must leave the
        // stored values as they are.
        for (QLineEdit* b : {f.edtDes, f.edtTip, f.edtFec, f.edtImp}) EXPECT_TRUE(b->isReadOnly()) << b->objectName().toStdString();
        click(f.edtDes);
        zqtest::Drivers::keys(f.edtDes, "x");
        EXPECT_EQ(f.edtDes->text(), "ORIGINAL");
        zqtest::Drivers::click(f.chkAct, QPoint(8, 11));
        EXPECT_FALSE(f.chkAct->isChecked());
        f.cmbCla->setFocus(Qt::TabFocusReason);
        zqtest::Drivers::key(f.cmbCla, Qt::Key_Down);
        EXPECT_EQ(f.cmbCla->currentIndex(), 0);
        click(f.edtTip);
        zqtest::Drivers::key(f.edtTip, Qt::Key_F4);
        zqtest::Drivers::rightClick(f.edtFec);  // no calendar: an unscripted one would fail
        zqtest::Drivers::rightClick(f.edtImp);
        click(f.btnEnter);
        // A menu navigation code is tried too; none of these paths may open a prompt or run a
        // field check.
        f.ZQMoveMnu(7);
        EXPECT_TRUE(f.events.empty()) << "no prompt opened";
        EXPECT_TRUE(f.checksRun.empty());
        EXPECT_TRUE(f.isLoaded());
        zqtest::Drivers::focusKey(Qt::Key_Escape);  // Esc is the cancel button
        EXPECT_FALSE(f.isLoaded());
    });
    // Display mode must show no message at all, so the whole log stays empty.
    EXPECT_TRUE(ui.log().empty()) << "nothing was shown";
    EXPECT_EQ(row(5)->des, "ORIGINAL");
}

TEST_F(TransactionTest, FailedInsertKeepsTheInputAndRunsNothingAfter) {
    run("INS", 5, [&](TPRUEBA& f) {
        type(f.edtDes, "mia");
        type(f.edtTip, "1");
        type(f.edtImp, "5");
        // The row is stored under the same key while the form is open, so the key check passed
        // earlier but the write fails.
        addRow(stored(5, "DE OTRO"));  // another user stores the key meanwhile
        ui.expectMessage("Ya existe el registro");
        click(f.btnEnter);
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::None) << "the error handler's message";
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(f.edtDes->text(), "MIA");
        EXPECT_EQ(f.edtImp->text(), "5.00");
        EXPECT_EQ(f.afterWrites, 0);
        EXPECT_NE(panel(2), "Done");
        EXPECT_EQ(panel(1), "Inserta");
        // The failed insert leaves no transaction open and the screen keeps the typed input.
        EXPECT_EQ(db.db().transactionLevel(), 0);
    });
    EXPECT_EQ(row(5)->des, "DE OTRO");
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(TransactionTest, FailedUpdateKeepsTheInputReleasesTheRowAndRunsNothingAfter) {
    addRow(stored(5));
    run("UPD", 5, [&](TPRUEBA& f) {
        // Thirty-five characters fit the 40-character box but not the 30-character table field, so
        // the update fails in the database.
        type(f.edtDes, QString(35, u'A'), false);  // longer than the table's field
        ui.expectMessage("Error No.  3163");
        click(f.btnEnter);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(f.edtDes->text(), QString(35, u'A'));
        EXPECT_EQ(f.afterWrites, 0);
        EXPECT_NE(panel(2), "Done");
        EXPECT_EQ(db.db().transactionLevel(), 0);
        // Nothing stays locked: another user can change the row.
        otherUserSets(5, "PruObs", "OTRO");
    });
    auto r = row(5);
    EXPECT_EQ(r->des, "ORIGINAL");
    EXPECT_EQ(r->obs, "OTRO");
}

TEST_F(TransactionTest, ActivatedAgainThePanelShowsTheStoredModeCode) {
    addRow(stored(5));
    run("UPD", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(panel(1), "Actualiza");
        // Deactivation clears the panel; activation shows the stored mode code "UPD", not the
        // mode's name.
        f.formDeactivate();
        EXPECT_EQ(panel(1), "");
        f.formActivate();
        EXPECT_EQ(panel(1), "UPD");
    });
}

TEST_F(TransactionTest, OneClickOnGrabarShowsARefusalOnce) {
    addRow(stored(5));
    run("UPD", 5, [&](TPRUEBA& f) {
        // Leaving the box checks the changed description.
        type(f.edtDes, "otra");  // a change, checked on leaving the box
        click(f.edtDes);         // then the description emptied (it is required), the focus staying in its box
        f.edtDes->selectAll();
        zqtest::Drivers::key(f.edtDes, Qt::Key_Backspace);
        // The button taking the focus checks the fields and refuses; the
        // click of the same press does not check (and refuse) again.
        ui.expectMessage("Ingrese Descripción");
        click(f.btnEnter);
        EXPECT_TRUE(ui.allAnswered());
        // A single message means the click after the focus change did not run the checks a second
        // time.
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(QApplication::focusWidget(), f.edtDes) << "the focus is back on the field";
        EXPECT_TRUE(f.isLoaded());
        // Mended, the next click writes.
        zqtest::Drivers::keys(f.edtDes, "nueva");
        click(f.btnEnter);
        EXPECT_FALSE(f.isLoaded());
    });
    EXPECT_EQ(row(5)->des, "NUEVA");
}

TEST_F(TransactionTest, EnteringAFieldAfterReactivationShowsTheModesNameAgain) {
    addRow(stored(5));
    run("UPD", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(panel(1), "Actualiza");
        f.formDeactivate();
        f.formActivate();  // another form was active meanwhile
        EXPECT_EQ(panel(1), "UPD") << "activation shows the stored mode code";
        // Entering a field sets the panel back to the mode's name.
        click(f.edtImp);
        EXPECT_EQ(panel(1), "Actualiza");
    });
}
