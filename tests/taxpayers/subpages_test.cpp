// The partners and bank-accounts pages of the taxpayer data panel, driven
// through their buttons with the partner and bank-account entries.

#include "runtime/forms/registry.h"
#include "subrecords/register.h"
#include "subrecords/tibactiv.h"
#include "subrecords/tibcbu.h"
#include "subrecords/tibsocios.h"
#include "subrecords/tibunidad.h"
#include "taxpayers/register.h"
#include "taxpayers/wdatos2.h"
#include "tests/support/dbformtest.h"
#include "tests/taxpayers/taxdb.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <optional>

using namespace zq;
using namespace zqtest;
using namespace taxtest;
using taxpayers::WDATOS2;

namespace {

constexpr long long kFirm = 30500000017;     // a legal person
constexpr long long kPerson = 20123456786;  // a natural person

class SubPages : public DbFormTest<TaxDb, "PAGEHOST"> {
protected:
    void SetUp() override {
        DbFormTest::SetUp();
        // The clock the UI reads is pinned, so anything the forms derive from today's date comes
        // out the same on every run.
        ui.setNow(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
        taxpayers::registerForms();
        subrecords::registerForms();
        // kFirm gets person type 2 and legal form 9, the form the closing checks tie to partners:
        // without any partner, cancelling the panel raises "Debe ingresar Socios".
        taxpayer(kFirm, 2, 9, 0);
        // kPerson gets person type 1, which the partners page refuses with "Solo para Personas
        // Jurídicas".
        taxpayer(kPerson, 1, 0, 1);
        // Accounts refer to these rows by agent code, and the accounts grid shows the matching
        // name; an account whose code has no row here shows an empty bank name.
        agent("AR-006", "BANCO DEL OESTE");
        agent("AR-009", "BANCO DE LA NACION");
    }
    // Writes one IBMAE row plus an activity numbered 1 with code 111111, so every taxpayer starts
    // with exactly one activity, listed as the first row of the activities grid.
    void taxpayer(long long c, int16_t pers, int16_t legalForm, int16_t role) {
        auto rs = db->db().openTable("IBMAE");
        rs.addNew();
        rs.set("IbCuit", cuit(c));
        rs.set("IbRazon", QStringLiteral("CONTRIBUYENTE"));
        rs.set("IbPers", pers);
        rs.set("PJurCod", legalForm);
        rs.set("CarCod", role);
        rs.update();
        // An activity, so that closing the panel has nothing to say about it.
        auto a = db->db().openTable("IBACTIV");
        a.addNew();
        a.set("IbCuit", cuit(c));
        // Number 1 is taken here, so the activity() helper is called with 2 and 3 in the tests.
        a.set("IbActivNro", int16_t(1));
        a.set("ActCod", int32_t(111111));
        a.update();
    }
    void agent(const char* code, const char* name) {
        auto rs = db->db().openTable("AGENTES");
        rs.addNew();
        rs.set("AGAgente", QString::fromLatin1(code));
        rs.set("AGGrupo", QStringLiteral("AR"));
        rs.set("AGNombre", QString::fromLatin1(name));
        rs.update();
    }
    // Adds an activity code with its description and mark; in the tests, codes marked "A" or "A "
    // get the "Desde 2009" note and a legal-note line, and an unmarked code gets neither.
    void code(int32_t actCod, const char* des, const char* mark = "") {
        auto rs = db->db().openTable("ACTIVIDADES");
        rs.addNew();
        rs.set("ActCod", actCod);
        rs.set("ActDes", QString::fromLatin1(des));
        rs.set("ActMarca", QString::fromLatin1(mark));
        rs.update();
    }
    // The type is always 2, which the grid shows as SECUNDARIA; the row written by taxpayer() sets
    // no type and shows an empty cell. The same amount goes to the base and the 2017 minimum: with
    // "1200" the grid shows 1200.00 as the base and 100.00 as the monthly 2017 value.
    void activity(long long c, int16_t nro, int32_t actCod, int16_t exen = 0, const char* min2017 = "0") {
        auto a = db->db().openTable("IBACTIV");
        a.addNew();
        a.set("IbCuit", cuit(c));
        a.set("IbActivNro", nro);
        a.set("IbActivTipo", int16_t(2));
        a.set("ActCod", actCod);
        a.set("IbActivFecIni", ymd(2012, 1, 1));
        a.set("IbActivExen", exen);
        // Only plain numeric text such as "0" or "1200" is passed in, because the parsed result is
        // dereferenced directly.
        a.set("IbActivMinAnual", *Currency::parse(QString::fromLatin1(min2017)));
        a.set("IbActivMinAnual2017", *Currency::parse(QString::fromLatin1(min2017)));
        a.update();
    }
    // Adds a unit under activity activityNro with category minNro, copying one minimum into all
    // four yearly columns; a unit of 1200 shows a monthly 100.00 in the units grid.
    void unit(long long c, int16_t activityNro, int16_t nro, int16_t minNro, int16_t quantity = 0, const char* minimum = "0") {
        auto u = db->db().openTable("IBUNIDAD");
        u.addNew();
        u.set("IbCuit", cuit(c));
        u.set("IbActivNro", activityNro);
        u.set("UniNro", nro);
        u.set("MinNro", minNro);
        u.set("UniCant", quantity);
        Currency m = *Currency::parse(QString::fromLatin1(minimum));
        u.set("UniMinimo", m);
        u.set("UNIMINIMO2013", m);
        u.set("UniMinimo2016", m);
        u.set("UniMinimo2017", m);
        u.update();
    }
    // Adds a category for an activity code, with one amount copied into every yearly column;
    // adding an activity whose code has two categories produces two units.
    void category(int16_t minNro, int32_t actCod, const char* categ, const char* amount) {
        auto rs = db->db().openTable("MINESP");
        rs.addNew();
        rs.set("MinNro", minNro);
        rs.set("MinAct", actCod);
        rs.set("MinCateg", QString::fromLatin1(categ));
        Currency a = *Currency::parse(QString::fromLatin1(amount));
        rs.set("MinImp", a);
        rs.set("MINIMP2013", a);
        rs.set("MINIMP2016", a);
        rs.set("MINIMP2017", a);
        rs.update();
    }
    // Static and taking a Database, so a test can write through a second connection from
    // openAnother while the panel holds its own, the way another user would. Every partner's
    // SocioCuit is kPerson.
    static void partner(Database& db, long long c, int16_t nro, const char* name) {
        auto rs = db.openTable("IBSOCIOS");
        rs.addNew();
        rs.set("IbCuit", cuit(c));
        rs.set("SocioNro", nro);
        rs.set("SocioCuit", cuit(kPerson));
        rs.set("SocioNom", QString::fromLatin1(name));
        rs.update();
    }
    // Static for the same reason as partner(). Account type and state are both fixed at 1, and the
    // CBU is stored as text, so the grid orders "0170…" before "1".
    static void account(Database& db, long long c, const QString& cbu, const char* agentCode) {
        auto rs = db.openTable("IBCBU");
        rs.addNew();
        rs.set("IbCuit", cuit(c));
        rs.set("CBUNro", cbu);
        rs.set("AGAgente", QString::fromLatin1(agentCode));
        rs.set("TipoCuenta", int16_t(1));
        rs.set("CBUEst", int16_t(1));
        rs.update();
    }
    // Opens the data panel on `c` and runs `test` inside its wait; cancels it afterwards.
    void withPanel(long long c, const std::function<void(WDATOS2*)>& test) {
        bool ran = false;
        // Queued before openForm, so it fires only once the panel is up and waiting. An ASSERT
        // failure inside it returns from the lambda alone, leaving ran false for the check after
        // pump().
        later([&] {
            WDATOS2* p = FormSlot<WDATOS2>::current();
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            test(p);
            // Cancel is clicked only while the panel is still loaded. Cancelling runs the panel's
            // closing checks, which is why several tests expect a closing message at the end of
            // their body.
            if (p->isLoaded()) click(p->findChild<QPushButton*>("Btn_cancel"));
        });
        // The form receives two values, a number and the taxpayer's CUIT, in this order.
        std::vector<Value> a{Value(int16_t(2)), Value(cuit(c))};
        openForm(QStringLiteral("WDATOS2"), a);
        // Processes what is left in the event queue, so the panel has finished closing before ran
        // and the message bookkeeping are checked.
        pump();
        EXPECT_TRUE(ran);
    }
    // Runs `body` in the transaction `F` once the page's button opened it.
    template <typename F>
    static void inEntry(std::function<void(F*)> body) {
        later([body] {
            F* t = FormSlot<F>::current();
            ASSERT_TRUE(t && t->isLoaded());
            body(t);
            if (t->isLoaded()) click(t->template findChild<QPushButton*>("Btn_cancel"));
        });
    }
    static QTableView* view(WDATOS2* p, const char* name) { return p->findChild<QTableView*>(name); }
    // Returns the display text of column c for each row of the named grid, in row order.
    static QStringList column(WDATOS2* p, const char* grid, int c) { return Drivers::column(view(p, grid), c); }
    static void press(WDATOS2* p, const char* button) { click(p->findChild<QPushButton*>(button)); }
};

}  // namespace

TEST_F(SubPages, PartnersListedAddedAndTheFourGridsReloadedAfterCancel) {
    // Written out of order, numbers 3 then 1, to show that the grid sorts by partner number and
    // not by insertion order.
    partner(db->db(), kFirm, 3, "TERCERO");
    partner(db->db(), kFirm, 1, "PRIMERO");
    withPanel(kFirm, [&](WDATOS2* p) {
        EXPECT_EQ(column(p, "ctrS121gs", 3), (QStringList{"PRIMERO", "TERCERO"})) << "in number order";
        // Seven model columns, the first hidden; the name is in column 3.
        EXPECT_TRUE(view(p, "ctrS121gs")->isColumnHidden(0));
        EXPECT_EQ(view(p, "ctrS121gs")->model()->columnCount(), 7);

        inEntry<TIBSOCIOS>([](TIBSOCIOS* t) {
            // The proposed number is the highest existing one plus 1: with partners 1 and 3 it is
            // 4, not the count 2 plus 1.
            EXPECT_EQ(t->findChild<QLineEdit*>("edtZQA92")->text(), "4") << "the highest number plus 1";
            type(t->findChild<QLineEdit*>("edtZQA93"), "20123456786");
            // Typed in lower case; the grid lists it as "NUEVO SOCIO", in upper case.
            type(t->findChild<QLineEdit*>("edtZQA94"), "nuevo socio");
            click(t->findChild<QPushButton*>("Btn_enter"));
            EXPECT_FALSE(t->isLoaded());
        });
        // Pressed after inEntry has queued the callback, so the callback finds the entry open and
        // waiting.
        press(p, "Btn_agregar3");
        EXPECT_EQ(column(p, "ctrS121gs", 3), (QStringList{"PRIMERO", "TERCERO", "NUEVO SOCIO"}));

        // Cancel: all four grids reload all the same (rows another user added show).
        Database other = db->openAnother();
        // The callback only writes through the other connection and returns, so inEntry cancels
        // the entry; the checks after the press show that both the partners and the accounts grids
        // reloaded.
        inEntry<TIBSOCIOS>([&](TIBSOCIOS*) {
            partner(other, kFirm, 9, "OTRO USUARIO");
            account(other, kFirm, "0170000030000000123456", "AR-006");
        });
        press(p, "Btn_agregar3");
        EXPECT_TRUE(column(p, "ctrS121gs", 3).contains("OTRO USUARIO"));
        EXPECT_EQ(column(p, "ctrS136gs", 1), QStringList{"0170000030000000123456"});
    });
    EXPECT_TRUE(ui.allAnswered()) << "legal form 9 with partners: no notice on closing";
}

TEST_F(SubPages, NaturalPersonHasNoPartnersAndAnEmptyListOpensNothing) {
    withPanel(kPerson, [&](WDATOS2* p) {
        for (const char* b : {"Btn_agregar3", "Btn_modificar3", "Btn_borrar3"}) {
            SCOPED_TRACE(b);
            // The message is expected before the press, because it is shown during the press
            // itself.
            ui.expectMessage("Solo para Personas Jurídicas");
            press(p, b);
            EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
            // Neither the message nor the press may leave a partner entry open.
            EXPECT_FALSE(FormSlot<TIBSOCIOS>::current() && FormSlot<TIBSOCIOS>::current()->isLoaded());
        }
    });
    withPanel(kFirm, [&](WDATOS2* p) {
        // Adding is not tried here: only modify and delete need a current row, and both grids are
        // empty for kFirm.
        for (const char* b : {"Btn_modificar3", "Btn_borrar3", "Btn_modificar4", "Btn_borrar4"}) {
            SCOPED_TRACE(b);
            ui.expectMessage("No hay registros en la lista.");
            press(p, b);
            EXPECT_FALSE(FormSlot<TIBSOCIOS>::current() && FormSlot<TIBSOCIOS>::current()->isLoaded());
            EXPECT_FALSE(FormSlot<TIBCBU>::current() && FormSlot<TIBCBU>::current()->isLoaded());
        }
        ui.expectMessage("Debe ingresar Socios");  // closing: legal form 9 still without partners
    });
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(SubPages, AccountsInCbuOrderWithTheirBanksAndModifyDeleteReloadOnlyTheirGrid) {
    partner(db->db(), kFirm, 1, "SOCIO");
    // Written as "3", "1", "2" to check that the grid sorts by CBU. The empty agent code and the
    // unknown "ZZ-999" both leave the bank column empty.
    account(db->db(), kFirm, "3", "AR-009");
    account(db->db(), kFirm, "1", "");
    account(db->db(), kFirm, "2", "ZZ-999");
    // Belongs to kPerson, so it must not appear in kFirm's list.
    account(db->db(), kPerson, "0", "AR-006");
    withPanel(kFirm, [&](WDATOS2* p) {
        EXPECT_EQ(column(p, "ctrS136gs", 1), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(column(p, "ctrS136gs", 3), (QStringList{"", "", "BANCO DE LA NACION"}));
        EXPECT_TRUE(view(p, "ctrS136gs")->isColumnHidden(0));
        // Columns 0 and 2 are hidden; the CBU is in 1 and the bank name in 3.
        EXPECT_TRUE(view(p, "ctrS136gs")->isColumnHidden(2));

        // Add: the account with its bank's name.
        inEntry<TIBCBU>([](TIBCBU* t) {
            type(t->findChild<QLineEdit*>("edtZQA149"), "0170000030000000123456");
            click(t->findChild<QPushButton*>("Btn_enter"));
            EXPECT_FALSE(t->isLoaded());
        });
        press(p, "Btn_agregar4");
        // "0170…" sorts first as text, so the new account becomes the first row.
        EXPECT_EQ(column(p, "ctrS136gs", 1), (QStringList{"0170000030000000123456", "1", "2", "3"}));
        EXPECT_EQ(column(p, "ctrS136gs", 3).first(), "BANCO DEL OESTE");

        // Delete the current one (the first): only this grid reloads.
        Database other = db->openAnother();
        // Answered Yes. While the question is shown, a partner is written through the other
        // connection; after the delete that partner is not listed, which proves that deleting an
        // account reloads only the accounts grid.
        ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes).whenShown([&] {
            partner(other, kFirm, 5, "NO SE VE");
        });
        // Deletes the current row, which is still the first one, the account just added.
        press(p, "Btn_borrar4");
        EXPECT_EQ(column(p, "ctrS136gs", 1), (QStringList{"1", "2", "3"}));
        EXPECT_FALSE(column(p, "ctrS121gs", 3).contains("NO SE VE")) << "the partners grid was not reloaded";
    });
}

TEST_F(SubPages, PagesOfAHundredLines) {
    {
        Transaction t(db->db());
        // The 250 accounts are written in one transaction and committed before the panel opens.
        for (int i = 0; i < 250; ++i) account(db->db(), kFirm, QStringLiteral("%1").arg(1000 + i), "AR-006");
        t.commit();
    }
    withPanel(kFirm, [&](WDATOS2* p) {
        // Expected up front, because the panel is cancelled at the end of this body and kFirm has
        // no partners.
        ui.expectMessage("Debe ingresar Socios");
        // Only part of the 250 accounts is loaded at open: the model reports 101 rows.
        EXPECT_EQ(view(p, "ctrS136gs")->model()->rowCount(), 101);
    });
}

TEST_F(SubPages, EachPageActionReloadsItsGridsInOrder) {
    partner(db->db(), kFirm, 1, "SOCIO");
    code(111111, "COMERCIO");
    // Unit 1 hangs on activity 1, the one taxpayer() created, so it still exists when that
    // activity is deleted in the last case.
    unit(kFirm, 1, 1, 1);
    account(db->db(), kFirm, "0170000030000000123456", "AR-006");
    // Counting stand-ins for the four entries: the fan-out is the panel's, not theirs.
    std::vector<QString> opened;
    for (const char* name : {"TIBACTIV", "TIBUNIDAD", "TIBSOCIOS", "TIBCBU"})
        registerForm(QString::fromLatin1(name), [&opened, name](std::vector<Value>& args) {
            opened.push_back(QString::fromLatin1(name) + " " + args.at(0).toText());
            return int16_t(0);
        });
    const char* const activities = "ctrS79gs";
    const char* const units = "ctrS98gs";
    const char* const partners = "ctrS121gs";
    const char* const accounts = "ctrS136gs";
    struct Case {
        const char* action;  // a button, or F5 on the activities grid
        const char* opens;   // the entry and its mode, or nothing
        std::vector<const char*> reloads;
    };
    // Order matters: the activity delete is last because the earlier cases need a current activity
    // row.
    const std::vector<Case> cases = {
        {"Btn_agregar1", "TIBACTIV INS", {units, activities}},
        {"Btn_modificar1", "TIBACTIV UPD", {activities}},
        {"Btn_modificar2", "TIBUNIDAD UPD", {activities, units, partners, accounts}},
        {"Btn_agregar3", "TIBSOCIOS INS", {activities, units, partners, accounts}},
        {"Btn_modificar3", "TIBSOCIOS UPD", {activities, units, partners, accounts}},
        {"Btn_borrar3", "TIBSOCIOS DLT", {activities, units, partners, accounts}},
        {"Btn_agregar4", "TIBCBU INS", {activities, units, partners, accounts}},
        {"Btn_modificar4", "TIBCBU UPD", {accounts}},
        {"Btn_borrar4", "TIBCBU DLT", {accounts}},
        {"F5", nullptr, {activities, units, partners, accounts}},
        // Last: the activity goes (no entry, no question), its unit stays listed.
        {"Btn_borrar1", nullptr, {activities}},
    };
    std::vector<QString> reloaded;  // outlives the panel, which resets its grids as it closes
    withPanel(kFirm, [&](WDATOS2* p) {
        for (const char* g : {activities, units, partners, accounts})
            QObject::connect(view(p, g)->model(), &QAbstractItemModel::modelReset, p, [&reloaded, g] {
                if (reloaded.empty() || reloaded.back() != QLatin1String(g)) reloaded.push_back(QString::fromLatin1(g));
            });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.action);
            opened.clear();
            reloaded.clear();
            // F5 goes to whatever widget has the focus, which is where the previous case's button
            // left it.
            if (QLatin1String(c.action) == QLatin1String("F5")) focusKey(Qt::Key_F5);  // where the last button left the focus
            else press(p, c.action);
            // Each action opens exactly its one entry in the expected mode, or nothing.
            EXPECT_EQ(opened, c.opens ? std::vector<QString>{QString::fromLatin1(c.opens)} : std::vector<QString>{});
            std::vector<QString> expected;
            for (const char* g : c.reloads) expected.push_back(QString::fromLatin1(g));
            EXPECT_EQ(reloaded, expected);
        }
        // The remaining activity is kPerson's, created in SetUp.
        EXPECT_EQ(db->count("IBACTIV"), 1) << "only the other taxpayer's activity is left";
        EXPECT_EQ(column(p, units, 4).size(), 1) << "the deleted activity's unit stays listed until its grid reloads";
        ui.expectMessage("Debe cargar actividad del Contribuyente");  // closing without activities
    });
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(SubPages, ActivitiesListedWithTheirMinimumsNoticeAndExemptRows) {
    partner(db->db(), kFirm, 1, "SOCIO");
    code(111111, "COMERCIO");
    // Marks "A" and "A " must give the same result: both rows get "Desde 2009" and a legal-note
    // line.
    code(222222, "MARCADA UNO", "A");
    code(333333, "MARCADA DOS", "A ");
    // Exemption 2 shows as "Exenta", and the minimum 1200 shows as 1200.00 base and 100.00
    // monthly.
    activity(kFirm, 2, 222222, 2, "1200");
    activity(kFirm, 3, 333333);
    withPanel(kFirm, [&](WDATOS2* p) {
        EXPECT_EQ(column(p, "ctrS79gs", 2), (QStringList{"111111", "222222", "333333"}));
        EXPECT_EQ(column(p, "ctrS79gs", 1), (QStringList{"", "SECUNDARIA", "SECUNDARIA"}));
        EXPECT_EQ(column(p, "ctrS79gs", 10), (QStringList{"Gravada", "Exenta", "Gravada"}));
        EXPECT_EQ(column(p, "ctrS79gs", 6)[1], "1200.00") << "the base minimum as stored";
        EXPECT_EQ(column(p, "ctrS79gs", 9)[1], "100.00") << "2017 divided by 12";
        EXPECT_EQ(column(p, "ctrS79gs", 12), (QStringList{"", "Desde 2009", "Desde 2009"}));
        auto* m = view(p, "ctrS79gs")->model();
        // Only the exempt row's code cell is drawn in dark red; its 2013 column and the taxable
        // first row are not.
        EXPECT_EQ(m->data(m->index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0)) << "exempt";
        EXPECT_NE(m->data(m->index(1, 7), Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0)) << "2013 column";
        EXPECT_NE(m->data(m->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
        EXPECT_EQ(p->activityDescription()->toPlainText(), "COMERCIO") << "the current row's description";
        // The note keeps exactly two "Por Actividad" lines across three F5 reloads, so reloading
        // rebuilds it rather than appending to it.
        for (int i = 0; i < 3; ++i) {
            QString note = p->legalNote()->toPlainText();
            EXPECT_EQ(note.count(QStringLiteral("Por Actividad --> ")), 2) << note.toStdString();
            EXPECT_TRUE(note.contains("Por Actividad --> 222222"));
            EXPECT_FALSE(p->legalNote()->isHidden());
            focusKey(Qt::Key_F5);
        }

        // Cell edits stay in the grid: the code is not editable, the stored rows do not change,
        // and a reload shows them as stored again.
        EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
        // The end date (column 4) and the description (column 11) can be edited, but the code
        // (column 2) cannot.
        ASSERT_TRUE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
        EXPECT_TRUE(m->setData(m->index(0, 4), "31/12/2020"));
        EXPECT_TRUE(m->setData(m->index(0, 11), "OTRA"));
        EXPECT_EQ(m->data(m->index(0, 4)).toString(), "31/12/2020");
        EXPECT_EQ(m->data(m->index(0, 11)).toString(), "OTRA");
        auto stored = db->db().openTable("IBACTIV", OpenMode::ReadOnly);
        stored.setIndex("IIBACTIV");
        // The IIBACTIV index is searched by CUIT and activity number; the stored end date stays
        // empty after the cell edit.
        ASSERT_TRUE(stored.seek(Seek::Eq, {Value(cuit(kFirm)), Value(int16_t(1))}));
        EXPECT_TRUE(stored.date("IbActivFecFin").isEmpty());
        // Reloading drops the edits and shows the stored values again.
        focusKey(Qt::Key_F5);
        EXPECT_EQ(column(p, "ctrS79gs", 4)[0], "");
        EXPECT_EQ(column(p, "ctrS79gs", 11)[0], "COMERCIO");
    });
}

TEST_F(SubPages, ActivityAddModifyAndDeleteReloadTheirGrids) {
    partner(db->db(), kFirm, 1, "SOCIO");
    code(111111, "COMERCIO");
    code(552111, "HOTELES");
    // Two categories for 552111, so adding that activity creates two units, one for each.
    category(1, 552111, "1", "10");
    category(2, 552111, "2", "10");
    withPanel(kFirm, [&](WDATOS2* p) {
        inEntry<TIBACTIV>([](TIBACTIV* t) {
            // A new activity is proposed as SECUNDARIA.
            EXPECT_EQ(t->findChild<QComboBox*>("cmbZQA17")->currentText(), "SECUNDARIA");
            type(t->findChild<QLineEdit*>("edtZQA5"), "552111");
            type(t->findChild<QLineEdit*>("edtZQA18"), "01/01/2013");
            click(t->findChild<QPushButton*>("Btn_enter"));
            EXPECT_FALSE(t->isLoaded());
        });
        press(p, "Btn_agregar1");
        EXPECT_EQ(column(p, "ctrS79gs", 2), (QStringList{"111111", "552111"}));
        EXPECT_EQ(column(p, "ctrS98gs", 4), (QStringList{"552111", "552111"})) << "the new activity's units";

        // A declaration line keeps activity 2 from being deleted.
        {
            auto rs = db->db().openTable("IBDJACT");
            rs.addNew();
            rs.set("IbCuit", cuit(kFirm));
            rs.set("DJMAno", int16_t(2019));
            rs.set("DJMMes", int16_t(1));
            rs.set("DJMSec", int16_t(0));
            // Refers to activity 2, the one just added, which blocks its deletion.
            rs.set("IbActivNro", int16_t(2));
            rs.set("DJANro", int16_t(1));
            rs.update();
        }
        // Row 1 is activity 2; the grid lists activities by number.
        view(p, "ctrS79gs")->setCurrentIndex(view(p, "ctrS79gs")->model()->index(1, 2));
        ui.expectMessage("Esta Actividad tiene DDJJ... debe eliminar DDJJ primero");
        press(p, "Btn_borrar1");
        EXPECT_EQ(column(p, "ctrS79gs", 2).size(), 2);
        {
            auto rs = db->db().openTable("IBDJACT");
            rs.moveFirst();
            rs.deleteRow();
        }
        // Without it: no question, its units and itself go; the units grid keeps them until it reloads.
        view(p, "ctrS79gs")->setCurrentIndex(view(p, "ctrS79gs")->model()->index(1, 2));
        press(p, "Btn_borrar1");
        EXPECT_EQ(column(p, "ctrS79gs", 2), QStringList{"111111"});
        EXPECT_EQ(column(p, "ctrS98gs", 4).size(), 2) << "still listed until the units grid reloads";
        // Both of activity 2's units are gone from the table, while the grid still lists them.
        EXPECT_EQ(db->count("IBUNIDAD"), 0);
        focusKey(Qt::Key_F5);
        EXPECT_EQ(column(p, "ctrS98gs", 4).size(), 0);
    });
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(SubPages, UnitsListedWithMonthlyColumnsAndRolledUpAfterCancel) {
    partner(db->db(), kFirm, 1, "SOCIO");
    code(552111, "HOTELES");
    category(1, 552111, "3", "100");
    activity(kFirm, 2, 552111);
    unit(kFirm, 2, 1, 1, 2, "1200");
    unit(kFirm, 2, 2, 1, 1, "600");
    withPanel(kFirm, [&](WDATOS2* p) {
        EXPECT_EQ(column(p, "ctrS98gs", 8), (QStringList{"1200.00", "600.00"}));
        // The monthly values are the minimums over 12 months: 1200 gives 100.00 and 600 gives
        // 50.00.
        EXPECT_EQ(column(p, "ctrS98gs", 9), (QStringList{"100.00", "50.00"}));
        EXPECT_EQ(column(p, "ctrS98gs", 11), (QStringList{"100.00", "50.00"}));
        EXPECT_EQ(column(p, "ctrS98gs", 5), (QStringList{"3", "3"}));
        EXPECT_EQ(column(p, "ctrS79gs", 5)[1], "0") << "not rolled up yet";
        // The first unit is current when the entry opens; the body closes nothing, so the entry is
        // cancelled.
        inEntry<TIBUNIDAD>([](TIBUNIDAD* t) { EXPECT_EQ(t->UniNro, 1); });  // cancelled
        press(p, "Btn_modificar2");
        EXPECT_EQ(column(p, "ctrS79gs", 5)[1], "3") << "the roll-up ran and the activities reloaded";
        // 150.00 matches the units' monthly 100.00 and 50.00 together.
        EXPECT_EQ(column(p, "ctrS79gs", 6)[1], "150.00");
    });
}

TEST_F(SubPages, UnitsAndAccountsPagesOfAHundredLines) {
    {
        Transaction t(db->db());
        // All 250 units hang on activity 1, numbered from 1 to 250.
        for (int i = 1; i <= 250; ++i) unit(kFirm, 1, static_cast<int16_t>(i), 1);
        t.commit();
    }
    withPanel(kFirm, [&](WDATOS2* p) {
        ui.expectMessage("Debe ingresar Socios");
        EXPECT_EQ(view(p, "ctrS98gs")->model()->rowCount(), 101);
        // The units' tab clicked, then their grid, then Ctrl+End.
        auto* tabs = p->findChild<QTabBar*>("Grid1");
        ASSERT_TRUE(tabs);
        // Tab 2 is the units page; the grid must be visible before it can take the click.
        click(tabs, tabs->tabRect(2).center());
        QTableView* units = view(p, "ctrS98gs");
        ASSERT_TRUE(units->isVisible());
        clickCell(units, 0, 0);
        // Ctrl+End in the focused grid loads the remaining rows: the count goes from 101 to all
        // 250.
        key(units, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(view(p, "ctrS98gs")->model()->rowCount(), 250);
    });
}

// At the panel's size the partners and the bank-accounts grids show every
// column without scrolling sideways, and the accounts' columns fill their
// grid: the whole CBU of 22 digits and the bank's name over the rest; a
// name longer than its column shows whole as its cell's tip.
TEST_F(SubPages, PartnerAndAccountColumnsAllInSightAndWhole) {
    // A long name, so that the grid's columns are sized against it.
    partner(db->db(), kFirm, 1, "SOCIEDAD DE RESPONSABILIDAD LIMITADA DEL SUR NORTE");
    account(db->db(), kFirm, "0070999000001234567890", "AR-009");
    withPanel(kFirm, [&](WDATOS2* p) {
        auto* tabs = p->findChild<QTabBar*>("Grid1");
        ASSERT_TRUE(tabs);
        struct Case { int tab; const char* grid; };
        for (const Case& c : {Case{3, "ctrS121gs"}, Case{4, "ctrS136gs"}}) {
            SCOPED_TRACE(c.grid);
            // Tabs 3 and 4 are the partners and accounts pages; each grid is measured only once
            // its page is shown.
            click(tabs, tabs->tabRect(c.tab).center());
            QTableView* v = view(p, c.grid);
            ASSERT_TRUE(v->isVisible());
            // Lets the layout settle, so the column widths read below are final.
            QApplication::processEvents();
            int shown = 0;
            for (int col = 0; col < v->model()->columnCount(); ++col) {
                if (v->isColumnHidden(col)) continue;
                shown += v->columnWidth(col);
                const QString caption = v->model()->headerData(col, Qt::Horizontal).toString();
                // Each visible column is at least as wide as its header caption.
                EXPECT_LE(v->horizontalHeader()->fontMetrics().horizontalAdvance(caption), v->columnWidth(col))
                    << caption.toStdString();
            }
            EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to sideways";
            EXPECT_EQ(shown, v->viewport()->width()) << "the columns fill the grid";
        }
        QTableView* accounts = view(p, "ctrS136gs");
        const QString cbu = accounts->model()->index(0, 1).data().toString();
        EXPECT_EQ(cbu, "0070999000001234567890");
        // The whole 22-digit CBU fits in column 1, with 6 pixels to spare.
        EXPECT_LE(accounts->fontMetrics().horizontalAdvance(cbu) + 6, accounts->columnWidth(1)) << "the CBU whole";
    });
}
