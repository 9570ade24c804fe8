#pragma once
// The taxpayer panels over a database of the program's schema, with a main
// window, a host form that stays open (so that closing a panel ends
// nothing), a fake clock on 10/05/2024, and helpers that drive the page's
// widgets as a person does.

#include "reference/wlocalidad.h"
#include "runtime/format/format.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "taxpayers/checks/cuitchecks.h"
#include "taxpayers/masterrecord.h"
#include "taxpayers/wcontrib.h"
#include "taxpayers/wdatos.h"
#include "taxpayers/wdatos2.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/taxpayers/taxdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace taxtest {

using namespace zq;
using namespace zqtest;
using taxpayers::DatosPage;
using taxpayers::WDATOS;
using taxpayers::WDATOS2;

class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

// The CUIT of ten leading digits completed with its right check digit.
inline long long validCuit(long long firstTen) {
    for (int d = 0; d < 10; ++d)
        if (taxpayers::checkCuit(cuit(firstTen * 10 + d)) == taxpayers::CuitVerdict::Valid) return firstTen * 10 + d;
    return 0;
}

class Panels : public FormTest, public Drivers {
protected:
    void SetUp() override {
        FormTest::SetUp();
        data = std::make_unique<TaxDb>();
        ui.setNow(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
        data->addLocality(5, "9400", "RIO GRANDE");
        data->addLocality(7, "5400", "SAN JUAN");
        FormSlot<WHOST>::open();
    }
    void TearDown() override {
        FormTest::TearDown();
        data.reset();
        TempDb::closeAndDelete();
    }

    // Opens the panel, runs `body` inside its wait and closes the panel
    // with its cancel button when the body left it open. Returns the mode
    // and CUIT handed back.
    template <typename P>
    std::pair<int16_t, Currency> withPanel(int16_t mode, Currency c, const std::function<void(P*)>& body) {
        whenRunning<P>([&](P* p) {
            body(p);
            if (p->isLoaded()) p->template findChild<QPushButton*>("Btn_cancel")->click();
        });
        P::ZQObjDsp(mode, c);
        return {mode, c};
    }

    // Runs `action` on the form of class P once it runs (inside its wait):
    // typing and clicks let the events they cause run, so a form they open
    // is looked for until it runs (a failure when none does within 10 s).
    template <typename P>
    static void whenRunning(std::function<void(P*)> action, int tries = 2000) {
        later([action, tries] {
            P* f = FormSlot<P>::current();
            if (f && f->isRunning()) action(f);
            else if (tries > 0) whenRunning<P>(action, tries - 1);
            else ADD_FAILURE() << P::staticMetaObject.className() << " did not open";
        }, 5);
    }

    // A complete taxpayer row.
    static taxpayers::Ibmae fullRow(long long c) {
        taxpayers::Ibmae r;
        r.CarCod = 1;
        r.IbCalle = "SAN MARTIN";
        r.IbCateg = "A";
        r.IbCuit = cuit(c);
        r.IbFecCierre = 12;
        r.IbFecInicio = ymd(2015, 3, 1);
        r.IbFecInsc = ymd(2015, 4, 15);
        r.IbFirNomb = "PEREZ JUAN";
        r.IbLetra = "A";
        r.IbMop = 1;
        r.IbPers = 1;
        r.IbRazon = "PEREZ JUAN";
        r.IbReg = 4521;
        r.IbSiti = 2;
        r.IbTipoDoc = 1;
        r.LocCod = 5;
        r.IbBarrio = "CENTRO";
        r.IbCaracCuit = cuit(c);
        r.IbTel = 3514567890.0;
        return r;
    }
    void store(const taxpayers::Ibmae& r, int16_t carCod2 = 0) {
        auto st = taxpayers::writeTaxpayer(0, r, carCod2);
        ASSERT_TRUE(st.written);
    }
    void addActivity(long long c, int16_t number, int32_t code = 111111) {
        auto rs = data->db().openTable("IBACTIV");
        rs.addNew();
        rs.set("IbCuit", cuit(c));
        rs.set("IbActivNro", number);
        rs.set("ActCod", code);
        rs.set("IbActivTipo", int16_t(1));
        rs.update();
    }
    void addPartner(long long c, int16_t number) {
        auto rs = data->db().openTable("IBSOCIOS");
        rs.addNew();
        rs.set("IbCuit", cuit(c));
        rs.set("SocioNro", number);
        rs.set("SocioNom", QStringLiteral("SOCIO"));
        rs.update();
    }
    void clear(const char* table) {
        auto rs = data->db().openTable(table);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rs.deleteRow();
    }
    std::optional<taxpayers::StoredTaxpayer> stored(long long c) { return taxpayers::readTaxpayer(cuit(c)); }

    // Widgets.
    template <typename P>
    static QLineEdit* box(P* p, const char* name) {
        auto* b = p->template findChild<QLineEdit*>(name);
        EXPECT_TRUE(b) << name;
        return b;
    }
    template <typename P>
    static QComboBox* list(P* p, const char* name) {
        return p->template findChild<QComboBox*>(name);
    }
    static void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) { Drivers::click(w, {}, b); }
    // Gives the box the focus with a click, replaces its text by typing and
    // leaves it with Tab.
    static void type(QLineEdit* box, const QString& text, bool leave = true) {
        replaceText(box, text);
        if (leave) key(box, Qt::Key_Tab);
    }
    // Pastes text into the box (the key filters do not see it) and leaves it.
    static void paste(QLineEdit* box, const QString& text) {
        click(box);
        box->selectAll();
        box->insert(text);
        key(box, Qt::Key_Tab);
    }
    // Chooses the item of that text in a list, as a click on it does.
    static void choose(QComboBox* l, const QString& text) {
        l->setFocus();
        int i = l->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        l->setCurrentIndex(i);
        emit l->activated(i);
    }
    static QString focusName() {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    std::unique_ptr<TaxDb> data;
};

}  // namespace taxtest
