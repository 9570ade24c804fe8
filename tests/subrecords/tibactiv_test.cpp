/*
 * Drives the TIBACTIV activity entry form through its insert, update and delete modes against a
 * test database, and checks what it writes to IBACTIV and IBUNIDAD. The Activities fixture seeds
 * one taxpayer and five activity codes. Each test then opens the form through withEntry, which
 * schedules the test's body to run once the form is up and cancels the form if the body leaves it
 * open. Helpers read the stored activity row and its unit numbers back after the form closes, and
 * storeActivity writes rows directly so that updates and deletes have something to find. Expected
 * message boxes are queued on ui before the action that raises them, and they are answered in that
 * order.
 */
#include "runtime/forms/batchrun.h"
#include "runtime/db/rowlockset.h"
#include "subrecords/tibactiv.h"
#include "tests/subrecords/formfixture.h"
#include "tests/support/otheruser.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <functional>

using namespace subtest;

namespace {

// The taxpayer every test works on. It is passed through cuit() wherever a key or a column needs
// it.
constexpr long long kFirm = 30500000017;
// The notice shown once code 921912 is typed; kFrom is the one for 924994. Tests that type either
// code queue it before the code, ahead of any error they expect.
const char* const kUntil = "Esta actividad no puede ser utilizada para el Periodo Fiscal 2016 en adelante.!";
const char* const kFrom = "Esta actividad tiene vigencia a partir del Periodo Fiscal 2016 en adelante.!";

class Activities : public SubFormTest {
protected:
    // The taxpayer row carries a date of 1 January 2010, and the start-date checks compare against
    // it: 31/12/2009 is refused as "Fecha menor a Fecha Inicio", while 01/01/2010 passes. Codes
    // 921912 and 924994 carry the period rules that StartDateTestsInTheirOrder checks.
    void SetUp() override {
        SubFormTest::SetUp();
        addTaxpayerRow(db->db(), kFirm, 2, 0, ymd(2010, 1, 1));
        addCode(111111, "COMERCIO", "3.5");
        addCode(921912, "HASTA 2015", "4");
        addCode(924994, "DESDE 2016", "5");
        addCode(552113, "ALOJAMIENTO", "3");
        addCode(552111, "HOTELES", "3");
    }
    // The rate is parsed with money(), so "3" for HOTELES shows as "3.00" in edtZQA274 once the
    // code is typed.
    void addCode(int32_t code, const char* des, const char* alic) {
        auto rs = db->db().openTable("ACTIVIDADES");
        rs.addNew();
        rs.set("ActCod", code);
        rs.set("ActDes", QString::fromLatin1(des));
        rs.set("ActAlic12", money(alic));
        rs.update();
    }
    // Opens the entry; returns the mode and default type handed back.
    std::pair<QString, int16_t> withEntry(QString mode, int16_t nro, const std::function<void(TIBACTIV*)>& body,
                                          int16_t type = 0) {
        // Scheduled with later() so it runs from the event loop once ZQObjDsp has put the form up.
        // It captures by reference, which is why pump() below must run it before this call
        // returns. A form that never loaded, as with a delete answered at once, leaves the body
        // unrun.
        later([&] {
            TIBACTIV* t = FormSlot<TIBACTIV>::current();
            if (!t || !t->isLoaded()) return;
            body(t);
            // Cancelling a form the body left open keeps it from carrying over into the next
            // withEntry call.
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        Currency c = cuit(kFirm);
        // ZQObjDsp can write back into mode and type, which are this call's own copies. In the
        // first test, type 2 is passed for number 1 and type 1 comes back.
        TIBACTIV::ZQObjDsp(mode, c, nro, type);
        pump();  // a form that closed during its start leaves the body to run now, while its locals live
        return {mode, type};
    }
    static QLineEdit* box(TIBACTIV* t, const char* name) { return child<QLineEdit>(t, name); }
    static QComboBox* list(TIBACTIV* t, const char* name) { return child<QComboBox>(t, name); }

    // Plain copy of the IBACTIV columns the tests assert on. code and resNro are narrowed from
    // wider values; the rest come from integer().
    struct Row {
        int16_t type, exen, desMes, hasMes, desAno, hasAno, resAno;
        int32_t code, resNro;
        Date start, end;
    };
    // Seeks by taxpayer and activity number on IIBACTIV and returns nothing when no row matches,
    // so tests can assert that a delete or a refused insert left no row.
    std::optional<Row> activity(int16_t nro) {
        auto rs = db->db().openTable("IBACTIV", OpenMode::ReadOnly);
        rs.setIndex("IIBACTIV");
        if (!rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(nro)})) return std::nullopt;
        return Row{rs.integer("IbActivTipo"), rs.integer("IbActivExen"), rs.integer("IbActivEDesMes"),
                   rs.integer("IbActivEHasMes"), rs.integer("IbActivEDesAno"), rs.integer("IbActivEHasAno"),
                   rs.integer("IbActivEResAno"), static_cast<int32_t>(rs.value("ActCod").toLong()),
                   static_cast<int32_t>(rs.value("IbActivEResNro").toLong()), rs.date("IbActivFecIni"),
                   rs.date("IbActivFecFin")};
    }
    // MinNro of the activity's units, in unit order.
    std::vector<int> units(int16_t nro) {
        std::vector<int> l;
        auto rs = db->db().openTable("IBUNIDAD", OpenMode::ReadOnly);
        rs.setIndex("IIBUNIDAD");
        // Seeks to the first unit at or after the taxpayer and activity key and stops once the
        // prefix no longer matches, so units of the next activity number are not collected.
        for (rs.seek(Seek::Ge, {Value(cuit(kFirm)), Value(nro)}); !rs.eof() && rs.matchesPrefix({Value(cuit(kFirm)), Value(nro)});
             rs.moveNext())
            l.push_back(rs.integer("MinNro"));
        return l;
    }
    // Writes an activity row without the form, as type 1 starting 1 May 2012. When exen is 2 (the
    // value "Exenta" is stored as), it also fills a resolution and a 2012 to 2014 span, so the row
    // looks like an exempt one carrying the given months.
    void storeActivity(int16_t nro, int32_t code, int16_t exen = 0, int16_t desMes = 0, int16_t hasMes = 0) {
        auto rs = db->db().openTable("IBACTIV");
        rs.addNew();
        rs.set("IbCuit", cuit(kFirm));
        rs.set("IbActivNro", nro);
        rs.set("IbActivTipo", int16_t(1));
        rs.set("ActCod", code);
        rs.set("IbActivFecIni", ymd(2012, 5, 1));
        rs.set("IbActivExen", exen);
        if (exen == 2) {
            rs.set("IbActivEResNro", int32_t(1234));
            rs.set("IbActivEResAno", int16_t(2012));
            rs.set("IbActivEDesAno", int16_t(2012));
            rs.set("IbActivEHasAno", int16_t(2014));
        }
        rs.set("IbActivEDesMes", desMes);
        rs.set("IbActivEHasMes", hasMes);
        rs.update();
    }
    // Types the code and the start date of a new activity.
    void codeAndStart(TIBACTIV* t, const QString& code, const QString& start) {
        // The code is typed first because its checks, including the period notices, run before the
        // start date is checked against it.
        type(box(t, "edtZQA5"), code);
        type(box(t, "edtZQA18"), start);
    }
};

}  // namespace

// Three categories belong to 552111, so activity 1 gets one unit per category (MinNro 1, 2, 3).
// Only IbActivTotalUni is checked for 552113.
TEST_F(Activities, NewActivityTakesTheDefaultTypeOfItsNumberAndItsCodesUnits) {
    db->addCategory(1, 552111, "1");
    db->addCategory(2, 552111, "2");
    db->addCategory(3, 552111, "3");
    db->addCategory(4, 111111, "1");
    db->addCategory(5, 552113, "1");
    // The default type follows the number, not the argument: number 1 gets type 1 (PRINCIPAL) back
    // although 2 is passed, and number 2 below gets type 2 (SECUNDARIA) although 1 is passed.
    auto [mode, type1] = withEntry("INS", 1, [&](TIBACTIV* t) {
        EXPECT_EQ(t->windowTitle(), "Actividades del Contribuyente");
        EXPECT_EQ(list(t, "cmbZQA17")->currentText(), "PRINCIPAL");
        EXPECT_EQ(list(t, "cmbZQA132")->currentText(), "Gravada");
        EXPECT_TRUE(box(t, "edtZQA134")->isReadOnly()) << "exemption boxes locked";
        codeAndStart(t, "552111", "01/02/2012");
        EXPECT_EQ(child<QPlainTextEdit>(t, "edtZQA6")->toPlainText(), "HOTELES");
        EXPECT_EQ(box(t, "edtZQA274")->text(), "3.00");
        // Btn_enter saves and closes. The form no longer being loaded is the sign that the write
        // went through.
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    }, 2);
    EXPECT_EQ(type1, 1);
    auto a = activity(1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, 1);
    EXPECT_EQ(a->code, 552111);
    EXPECT_EQ(a->start, ymd(2012, 2, 1));
    EXPECT_EQ(a->exen, 0);
    EXPECT_EQ(units(1), (std::vector<int>{1, 2, 3})) << "one unit per category of the code";

    auto [mode2, type2] = withEntry("INS", 2, [&](TIBACTIV* t) {
        EXPECT_EQ(list(t, "cmbZQA17")->currentText(), "SECUNDARIA");
        codeAndStart(t, "552113", "01/02/2012");
        click(child<QPushButton>(t, "Btn_enter"));
    }, 1);
    EXPECT_EQ(type2, 2);
    // The fixed units of 552113.
    auto rs = db->db().openTable("IBACTIV", OpenMode::ReadOnly);
    rs.setIndex("IIBACTIV");
    ASSERT_TRUE(rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(int16_t(2))}));
    // Read straight from the row, because Row does not carry IbActivTotalUni.
    EXPECT_EQ(rs.integer("IbActivTotalUni"), 1);
}

// Each case types the code and then the start date. The code's period notice is queued first and
// the expected error second, because messages are answered in the order they appear.
TEST_F(Activities, StartDateTestsInTheirOrder) {
    struct Case {
        const char* code;
        const char* start;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"111111", "", "Ingrese Fecha de Inicio"},
        {"921912", "01/01/2016", "ERROR... Esta actividad no puede ser utilizada para el Periodo Fiscal 2016 en adelante.!"},
        {"921912", "30/12/2015", nullptr},  // (31/12/2015 passes too, but equals the fixed end)
        {"921912", "31/12/2009", "Fecha menor a Fecha Inicio"},
        {"924994", "31/12/2015", "ERROR... Esta actividad solo puede ser utilizada para el Periodo Fiscal 2016 en adelante.!"},
        {"924994", "31/12/2009", "ERROR... Esta actividad solo puede ser utilizada para el Periodo Fiscal 2016 en adelante.!"},
        {"924994", "01/01/2016", nullptr},
        {"111111", "31/12/2009", "Fecha menor a Fecha Inicio"},
        {"111111", "01/01/2010", nullptr},
        {"111111", "31/02/2010", "Fecha inválida"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.start);
        // A new form per case, so each date check starts from a fresh entry on number 1.
        withEntry("INS", 1, [&](TIBACTIV* t) {
            if (QByteArray(c.code) == "921912") ui.expectMessage(kUntil);
            if (QByteArray(c.code) == "924994") ui.expectMessage(kFrom);
            type(box(t, "edtZQA5"), QString::fromLatin1(c.code));
            // Queued only after the code has been typed, so that the code's notice is the first
            // message answered.
            if (c.message) ui.expectMessage(QString::fromUtf8(c.message));
            type(box(t, "edtZQA18"), QString::fromLatin1(c.start));
            // Confirms that every queued message was actually shown.
            EXPECT_TRUE(ui.allAnswered());
            if (c.message) {
                // A refused start date keeps the focus in the start box; an accepted one moves it
                // on, as the else branch checks.
                EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA18"));
                // The invalid date, 31/02/2010, is recognised by the IbActiv title of its box; the
                // other refusals by their exclamation icon.
                if (QByteArray(c.message) == "Fecha inválida") {
                    EXPECT_EQ(ui.messages().back().title, "IbActiv");
                } else {
                    EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
                }
            } else {
                EXPECT_NE(QApplication::focusWidget(), box(t, "edtZQA18"));
            }
        });
    }
}

// Code 921912 fills Cese with 31/12/2015 and disables the box. Switching to another code enables
// the box again but leaves its text, so the end date has to be retyped before the save.
TEST_F(Activities, Code921912FixesTheEndAndOtherCodesFreeIt) {
    withEntry("INS", 1, [&](TIBACTIV* t) {
        ui.expectMessage(kUntil);
        type(box(t, "edtZQA5"), "921912");
        EXPECT_EQ(box(t, "edtZQA19")->text(), "31/12/2015");
        EXPECT_FALSE(box(t, "edtZQA19")->isEnabled());
        type(box(t, "edtZQA18"), "01/06/2015");
        // Back to another code, the focus going on past the start date:
        // "Cese" is free again and takes the focus; the end stays as it was.
        replaceText(box(t, "edtZQA5"), "111111");
        // The focus leaves the code box for the exemption list, past the start box, which is what
        // lets the changed code take effect. The form then moves the focus to Cese.
        list(t, "cmbZQA132")->setFocus();
        EXPECT_TRUE(box(t, "edtZQA19")->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA19"));
        EXPECT_EQ(box(t, "edtZQA19")->text(), "31/12/2015");
        // An end date equal to the start, 01/06/2015, is refused and keeps the focus; 02/06/2015
        // is accepted and is stored.
        ui.expectMessage("Fecha Incorrecta");
        type(box(t, "edtZQA19"), "01/06/2015");
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA19")) << "an end equal to the start";
        type(box(t, "edtZQA19"), "02/06/2015");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    auto a = activity(1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, 111111);
    EXPECT_EQ(a->end, ymd(2015, 6, 2));
}

// Disabled: on the merged tree an update of a stored exempt activity shows
// its months as 0 and writes nothing; the cause is open (see the activity
// entry's open fault). Run it with --gtest_also_run_disabled_tests.
TEST_F(Activities, ExemptionChecksAndTheStoredMonthsKept) {
    // Choosing Exenta unlocks the resolution boxes and starts both month boxes at 1.
    withEntry("INS", 1, [&](TIBACTIV* t) {
        codeAndStart(t, "111111", "01/02/2012");
        choose(list(t, "cmbZQA132"), "Exenta");
        EXPECT_FALSE(box(t, "edtZQA134")->isReadOnly());
        EXPECT_EQ(box(t, "edtZQA136")->text(), "1");
        EXPECT_EQ(box(t, "edtZQA138")->text(), "1");
        struct Case { const char* box; const char* text; const char* message; };
        // Each box is tried first with a refused value, where one exists, and then with an
        // accepted one. The values stored below are the last accepted ones: 123, 5, 10 and 2015.
        const Case cases[] = {
            {"edtZQA134", "0", "Ingrese Nro Resolución"}, {"edtZQA134", "123", nullptr},
            {"edtZQA135", "1999", "Año de REsolución Incorrecto"}, {"edtZQA135", "2000", nullptr},
            {"edtZQA136", "13", "Mes Incorrecto"}, {"edtZQA136", "5", nullptr},
            {"edtZQA137", "2015", nullptr},
            {"edtZQA138", "10", nullptr},
            {"edtZQA139", "2014", "Año Incorrecto"}, {"edtZQA139", "2015", nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.box) + " " + c.text);
            if (c.message) ui.expectMessage(QString::fromUtf8(c.message));
            type(box(t, c.box), QString::fromLatin1(c.text));
            // Compares the two booleans so one line checks both outcomes: the focus stays exactly
            // when a message is expected.
            EXPECT_EQ(QApplication::focusWidget() == box(t, c.box), c.message != nullptr);
        }
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    auto a = activity(1);
    ASSERT_TRUE(a);
    // Exenta is stored as 2.
    EXPECT_EQ(a->exen, 2);
    EXPECT_EQ(a->resNro, 123);
    EXPECT_EQ(a->desMes, 5);
    EXPECT_EQ(a->hasMes, 10);
    EXPECT_EQ(a->hasAno, 2015);

    // Changing only "Cese" of a stored exempt activity keeps its months.
    storeActivity(2, 111111, 2, 5, 10);
    // Only Cese is typed, so the months shown and saved must come from the stored row's 5 and 10.
    withEntry("UPD", 2, [&](TIBACTIV* t) {
        type(box(t, "edtZQA19"), "31/12/2016");
        EXPECT_EQ(box(t, "edtZQA136")->text(), "5");
        EXPECT_EQ(box(t, "edtZQA138")->text(), "10");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    a = activity(2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->desMes, 5);
    EXPECT_EQ(a->hasMes, 10);
    EXPECT_EQ(a->end, ymd(2016, 12, 31));

    // Turning it taxed clears the six.
    withEntry("UPD", 2, [&](TIBACTIV* t) {
        choose(list(t, "cmbZQA132"), "Gravada");
        EXPECT_TRUE(box(t, "edtZQA134")->isReadOnly());
        click(child<QPushButton>(t, "Btn_enter"));
    });
    a = activity(2);
    EXPECT_EQ(a->exen, 0);
    // Only resNro, desMes and desAno are read back from the six fields that are cleared.
    EXPECT_EQ(a->resNro, 0);
    EXPECT_EQ(a->desMes, 0);
    EXPECT_EQ(a->desAno, 0);
}

// A month of an exempt activity is never stored as 0: typed 0 in "Desde"
// (and left with Tab) or in "Hasta" (and saved at once), it becomes 1.
TEST_F(Activities, AnExemptMonthTypedAs0BecomesTheFirstMonth) {
    withEntry("INS", 1, [&](TIBACTIV* t) {
        codeAndStart(t, "111111", "01/02/2012");
        choose(list(t, "cmbZQA132"), "Exenta");
        type(box(t, "edtZQA134"), "123");
        type(box(t, "edtZQA135"), "2012");
        // Leaving Desde with a 0 turns it into 1 at once, as the box then shows.
        type(box(t, "edtZQA136"), "0");
        EXPECT_EQ(box(t, "edtZQA136")->text(), "1");
        type(box(t, "edtZQA137"), "2012");
        type(box(t, "edtZQA139"), "2021");
        QLineEdit* until = box(t, "edtZQA138");
        // replaceText changes Hasta without leaving the box, so the 0 reaches the save, and the
        // save stores it as 1.
        replaceText(until, "0");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    auto a = activity(1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->exen, 2);
    EXPECT_EQ(a->desMes, 1);
    EXPECT_EQ(a->hasMes, 1);
    EXPECT_EQ(a->hasAno, 2021);
}

// Two units of 552111 are stored by hand. Saving the activity with 111111 removes both and adds
// the one unit of category 7.
TEST_F(Activities, ChangedCodeSwapsTheUnits) {
    db->addCategory(1, 552111, "1");
    db->addCategory(2, 552111, "2");
    db->addCategory(7, 111111, "A");
    storeActivity(1, 552111);
    db->addUnit(cuit(kFirm), 1, 1, 1, int16_t(3));
    db->addUnit(cuit(kFirm), 1, 2, 2, int16_t(4));
    withEntry("UPD", 1, [&](TIBACTIV* t) {
        type(box(t, "edtZQA5"), "111111");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(units(1), std::vector<int>{7}) << "the new code's unit in place of the old code's";
    auto rs = db->db().openTable("IBACTIV", OpenMode::ReadOnly);
    rs.setIndex("IIBACTIV");
    ASSERT_TRUE(rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(int16_t(1))}));
    EXPECT_EQ(rs.integer("IbActivTotalUni"), 0) << "rolled up from the new units";

    // The same code saved again adds nothing.
    withEntry("UPD", 1, [&](TIBACTIV* t) { click(child<QPushButton>(t, "Btn_enter")); });
    // Saving with the code unchanged leaves the unit list as it was, rather than adding unit 7 a
    // second time.
    EXPECT_EQ(units(1), std::vector<int>{7});
}

// The taxpayer stays held through the save's after-save step, which swaps
// the units of a changed code: another user who means to delete the
// taxpayer meanwhile cannot take its key until the step has ended, so no
// unit is added for a taxpayer that is gone. Here the other user was
// editing one of the old units, so the step waits for it; while it waits
// (its new code committed, the form still open) that user lets the unit go
// and tries to take the taxpayer's key for the deletion, and deletes it
// once the save is over.
TEST_F(Activities, TheTaxpayerIsHeldThroughTheAfterSaveStep) {
    db->addCategory(1, 552111, "1");
    db->addCategory(2, 552111, "2");
    db->addCategory(7, 111111, "A");
    storeActivity(1, 552111);
    db->addUnit(cuit(kFirm), 1, 1, 1);
    db->addUnit(cuit(kFirm), 1, 2, 2);
    // A second connection plays the other user. Its edit on unit 1 is what makes the after-save
    // step wait.
    zq::Database other = db->openAnother();
    auto unit = other.openTable("IBUNIDAD");
    unit.setIndex("IIBUNIDAD");
    ASSERT_TRUE(unit.seek(Seek::Eq, {Value(cuit(kFirm)), Value(int16_t(1)), Value(int16_t(1))}));
    // edit() holds the unit for the other connection until cancelUpdate() in the timer callback.
    unit.edit();
    // Reads through the other connection, so it sees 111111 only once the save has committed the
    // new code.
    auto savedCode = [&] {
        auto rs = other.openTable("IBACTIV", OpenMode::ReadOnly);
        rs.setIndex("IIBACTIV");
        return rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(int16_t(1))}) ? rs.value("ActCod").toLong() : 0;
    };
    bool tried = false, tookTheKey = false;
    QTimer otherUser;
    // Polls from the event loop, which keeps turning while the save waits. It acts only once the
    // form is still loaded, the new code is committed and batchRunning() reports that the
    // after-save step is under way, and it stops itself so that it acts once.
    QObject::connect(&otherUser, &QTimer::timeout, [&] {
        TIBACTIV* t = FormSlot<TIBACTIV>::current();
        if (!(t && t->isLoaded() && savedCode() == 111111 && zq::batchRunning())) return;
        otherUser.stop();
        tried = true;
        // Letting the unit go lets the waiting step continue, and the key attempt right after must
        // fail because the step still holds the taxpayer.
        unit.cancelUpdate();
        RowLockSet theirs(other);
        // lockKey returns false while the form's save holds the contribuyente key. releaseAll
        // frees whatever was taken either way.
        tookTheKey = theirs.lockKey(u"contribuyente", {Value(cuit(kFirm))});
        theirs.releaseAll();
        // What the deleting user then does with the key.
        if (tookTheKey) deleteTaxpayerAsAnotherUser(other, cuit(kFirm));
    });
    withEntry("UPD", 1, [&](TIBACTIV* t) {
        type(box(t, "edtZQA5"), "111111");
        // Started only after the code has been typed, so the poll cannot act before there is a
        // change to save.
        otherUser.start(5);
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    otherUser.stop();
    ASSERT_TRUE(tried) << "the after-save step waited for the other user's unit";
    EXPECT_FALSE(tookTheKey) << "the taxpayer's key was free while the after-save step still wrote its units";
    // Counts units of this taxpayer whose IBMAE row is gone; holding the key must keep this at 0.
    const auto orphans =
        db->db().query(QStringLiteral("SELECT count(*) FROM IBUNIDAD WHERE IbCuit = ? AND NOT EXISTS "
                                      "(SELECT 1 FROM IBMAE WHERE IBMAE.IbCuit = IBUNIDAD.IbCuit)"),
                       {cuit(kFirm)});
    EXPECT_EQ(orphans.value(0).toLong(), 0) << "units of a taxpayer that is gone";
    EXPECT_EQ(units(1), std::vector<int>{7}) << "the step swapped the units";
    // Once the save is over the deletion goes through, and takes the new units with it.
    deleteTaxpayerAsAnotherUser(other, cuit(kFirm));
    EXPECT_TRUE(units(1).empty());
    EXPECT_FALSE(activity(1));
    // Closes the second connection before the fixture tears down.
    other.close();
}

// Activity 1 has a unit, activity 2 a declaration line and activity 3 neither. Units are checked
// before declaration lines, and only activity 3 is removed after Yes.
TEST_F(Activities, DeleteGuardsUnitsFirstThenDeclarationLines) {
    storeActivity(1, 111111);
    storeActivity(2, 111111);
    storeActivity(3, 111111);
    db->addUnit(cuit(kFirm), 1, 1, 1);
    db->addDeclarationLine(cuit(kFirm), 2019, 1, 0, 1, 1);
    db->addDeclarationLine(cuit(kFirm), 2019, 1, 0, 2, 1);
    // Queued before withEntry, since in DLT mode the form raises its message while it opens, and
    // the body has nothing to do.
    ui.expectMessage("Eliminación inválida, hay información en \"IbUnidad\".");
    withEntry("DLT", 1, [](TIBACTIV*) {});
    ui.expectMessage("Eliminación inválida, hay información en \"Ib DJ Act\".");
    withEntry("DLT", 2, [](TIBACTIV*) {});
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
    withEntry("DLT", 3, [](TIBACTIV*) {});
    EXPECT_TRUE(activity(1));
    EXPECT_TRUE(activity(2));
    EXPECT_FALSE(activity(3));
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(Activities, UnknownCodeAsksForThePromptAndTakenNumberStaysInvalid) {
    withEntry("INS", 1, [&](TIBACTIV* t) {
        // Answering No to the prompt offer leaves the focus in the code box, and the cancelled
        // form writes nothing.
        ui.expectMessage("No existe Actividades. DESEA VISUALIZAR?", MsgResult::No);
        type(box(t, "edtZQA5"), "999999");
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA5"));
    });
    EXPECT_FALSE(activity(1));

    storeActivity(4, 111111);
    // Queued twice: once for opening INS on the taken number 4, and once in the body for the
    // confirm through callMoveMnu(7), after which the form stays open.
    ui.expectMessage("Ya existe el registro");
    withEntry("INS", 4, [&](TIBACTIV* t) {
        ui.expectMessage("Ya existe el registro");
        t->callMoveMnu(7);
        EXPECT_TRUE(t->isLoaded());
    });
}

// Esc with the "Tipo" list dropped down closes the list only: the entry
// stays open with what was typed, and a second Esc is the form's again.
TEST_F(Activities, EscInAnOpenListClosesTheListOnly) {
    withEntry("INS", 1, [&](TIBACTIV* t) {
        QComboBox* tipo = list(t, "cmbZQA17");
        // The click drops the list down as a popup, which then receives the Esc.
        click(tipo);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup) << "the click dropped the list down";
        focusKey(Qt::Key_Escape);
        EXPECT_FALSE(popup->isVisible()) << "the list closed";
        EXPECT_TRUE(t->isLoaded()) << "the entry stays open";
        // The Esc leaves the current selection as it was.
        EXPECT_EQ(tipo->currentText(), "PRINCIPAL");
    });
}
