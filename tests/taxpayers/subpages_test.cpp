// The partners and bank-accounts pages of the taxpayer data panel, driven
// through their buttons with the partner and bank-account entries.

#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "subrecords/register.h"
#include "subrecords/tibcbu.h"
#include "subrecords/tibsocios.h"
#include "taxpayers/register.h"
#include "taxpayers/wdatos2.h"
#include "tests/taxpayers/taxdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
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

class PAGEHOST : public ZqForm {
public:
    PAGEHOST() : ZqForm("PAGEHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

class SubPages : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        data = std::make_unique<TaxDb>();
        ui.setNow(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
        FormSlot<PAGEHOST>::open();
        taxpayers::registerForms();
        subrecords::registerForms();
        taxpayer(kFirm, 2, 9, 0);
        taxpayer(kPerson, 1, 0, 1);
        agent("AR-006", "BANCO DEL OESTE");
        agent("AR-009", "BANCO DE LA NACION");
    }
    void TearDown() override {
        FormTest::TearDown();
        data.reset();
        TempDb::closeAndDelete();
    }
    void taxpayer(long long c, int16_t pers, int16_t legalForm, int16_t role) {
        auto rs = data->db().openTable("IBMAE");
        rs.addNew();
        rs.set("IbCuit", cuit(c));
        rs.set("IbRazon", QStringLiteral("CONTRIBUYENTE"));
        rs.set("IbPers", pers);
        rs.set("PJurCod", legalForm);
        rs.set("CarCod", role);
        rs.update();
        // An activity, so that closing the panel has nothing to say about it.
        auto a = data->db().openTable("IBACTIV");
        a.addNew();
        a.set("IbCuit", cuit(c));
        a.set("IbActivNro", int16_t(1));
        a.set("ActCod", int32_t(111111));
        a.update();
    }
    void agent(const char* code, const char* name) {
        auto rs = data->db().openTable("AGENTES");
        rs.addNew();
        rs.set("AGAgente", QString::fromLatin1(code));
        rs.set("AGGrupo", QStringLiteral("AR"));
        rs.set("AGNombre", QString::fromLatin1(name));
        rs.update();
    }
    static void partner(Database& db, long long c, int16_t nro, const char* name) {
        auto rs = db.openTable("IBSOCIOS");
        rs.addNew();
        rs.set("IbCuit", cuit(c));
        rs.set("SocioNro", nro);
        rs.set("SocioCuit", cuit(kPerson));
        rs.set("SocioNom", QString::fromLatin1(name));
        rs.update();
    }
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
        later([&] {
            WDATOS2* p = FormSlot<WDATOS2>::current();
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            test(p);
            if (p->isLoaded()) click(p->findChild<QPushButton*>("Btn_cancel"));
        });
        std::vector<Value> a{Value(int16_t(2)), Value(cuit(c))};
        openForm(QStringLiteral("WDATOS2"), a);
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
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }
    static void type(QLineEdit* box, const QString& text) {
        click(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    static QTableView* view(WDATOS2* p, const char* name) { return p->findChild<QTableView*>(name); }
    static QStringList column(WDATOS2* p, const char* grid, int c) {
        QStringList l;
        auto* m = view(p, grid)->model();
        for (int r = 0; r < m->rowCount(); ++r) l << m->data(m->index(r, c)).toString();
        return l;
    }
    static void press(WDATOS2* p, const char* button) { click(p->findChild<QPushButton*>(button)); }

    std::unique_ptr<TaxDb> data;
};

}  // namespace

TEST_F(SubPages, PartnersListedAddedAndTheFourGridsReloadedAfterCancel) {
    partner(data->db(), kFirm, 3, "TERCERO");
    partner(data->db(), kFirm, 1, "PRIMERO");
    withPanel(kFirm, [&](WDATOS2* p) {
        EXPECT_EQ(column(p, "ctrS121gs", 3), (QStringList{"PRIMERO", "TERCERO"})) << "in number order";
        EXPECT_TRUE(view(p, "ctrS121gs")->isColumnHidden(0));
        EXPECT_EQ(view(p, "ctrS121gs")->model()->columnCount(), 7);

        inEntry<TIBSOCIOS>([](TIBSOCIOS* t) {
            EXPECT_EQ(t->findChild<QLineEdit*>("edtZQA92")->text(), "4") << "the highest number plus 1";
            type(t->findChild<QLineEdit*>("edtZQA93"), "20123456786");
            type(t->findChild<QLineEdit*>("edtZQA94"), "nuevo socio");
            click(t->findChild<QPushButton*>("Btn_enter"));
            EXPECT_FALSE(t->isLoaded());
        });
        press(p, "Btn_agregar3");
        EXPECT_EQ(column(p, "ctrS121gs", 3), (QStringList{"PRIMERO", "TERCERO", "NUEVO SOCIO"}));

        // Cancel: all four grids reload all the same (rows another user added show).
        Database other = data->openAnother();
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
            ui.expectMessage("Solo para Personas Jurídicas");
            press(p, b);
            EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
            EXPECT_FALSE(FormSlot<TIBSOCIOS>::current() && FormSlot<TIBSOCIOS>::current()->isLoaded());
        }
    });
    withPanel(kFirm, [&](WDATOS2* p) {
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
    partner(data->db(), kFirm, 1, "SOCIO");
    account(data->db(), kFirm, "3", "AR-009");
    account(data->db(), kFirm, "1", "");
    account(data->db(), kFirm, "2", "ZZ-999");
    account(data->db(), kPerson, "0", "AR-006");
    withPanel(kFirm, [&](WDATOS2* p) {
        EXPECT_EQ(column(p, "ctrS136gs", 1), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(column(p, "ctrS136gs", 3), (QStringList{"", "", "BANCO DE LA NACION"}));
        EXPECT_TRUE(view(p, "ctrS136gs")->isColumnHidden(0));
        EXPECT_TRUE(view(p, "ctrS136gs")->isColumnHidden(2));

        // Add: the account with its bank's name.
        inEntry<TIBCBU>([](TIBCBU* t) {
            type(t->findChild<QLineEdit*>("edtZQA149"), "0170000030000000123456");
            click(t->findChild<QPushButton*>("Btn_enter"));
            EXPECT_FALSE(t->isLoaded());
        });
        press(p, "Btn_agregar4");
        EXPECT_EQ(column(p, "ctrS136gs", 1), (QStringList{"0170000030000000123456", "1", "2", "3"}));
        EXPECT_EQ(column(p, "ctrS136gs", 3).first(), "BANCO DEL OESTE");

        // Delete the current one (the first): only this grid reloads.
        Database other = data->openAnother();
        ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes).whenShown([&] {
            partner(other, kFirm, 5, "NO SE VE");
        });
        press(p, "Btn_borrar4");
        EXPECT_EQ(column(p, "ctrS136gs", 1), (QStringList{"1", "2", "3"}));
        EXPECT_FALSE(column(p, "ctrS121gs", 3).contains("NO SE VE")) << "the partners grid was not reloaded";
    });
}

TEST_F(SubPages, PagesOfAHundredLines) {
    {
        Transaction t(data->db());
        for (int i = 0; i < 250; ++i) account(data->db(), kFirm, QStringLiteral("%1").arg(1000 + i), "AR-006");
        t.commit();
    }
    withPanel(kFirm, [&](WDATOS2* p) {
        ui.expectMessage("Debe ingresar Socios");
        EXPECT_EQ(view(p, "ctrS136gs")->model()->rowCount(), 101);
    });
}
