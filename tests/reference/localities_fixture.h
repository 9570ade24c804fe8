#pragma once
// The locality forms over a database of the program's schema with six
// localities, a host form that stays open (as the main menu form does, so
// that closing a form ends nothing), and helpers that drive the widgets.

#include "reference/tlocalidad.h"
#include "reference/wlocalidad.h"
#include "runtime/tempdb/tempdb.h"
#include "tests/reference/refdb.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <utility>

namespace reftest {

using namespace zq;
using namespace zqtest;

// A form that stays open, as the main menu form does, so that closing the
// panel does not end the program.
class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

struct Args {
    QString pos;
    int16_t mode = 0;
    int16_t code = 0;
    QString des;
    int16_t prov = 0;
};

class Localities : public FormTest, public zqtest::Drivers {
protected:
    void SetUp() override {
        FormTest::SetUp();
        db = std::make_unique<RefDb>();
        db->addLocality(5, "9400", "RIO GRANDE", 1);
        db->addLocality(150, "9410", "USHUAIA", 23);
        db->addLocality(3, "5400", "SAN JUAN", 2);
        db->addLocality(4, "3360", "SAN PEDRO", 3);
        db->addLocality(2, "9420", "TOLHUIN", 4);
        db->addLocality(7, "1000", "A[1]_B%", 5);
        FormSlot<WHOST>::open();
    }
    void TearDown() override {
        FormTest::TearDown();
        db.reset();
        TempDb::closeAndDelete();
    }
    // Opens the panel with `args`, runs `test` inside its wait and closes
    // the panel with its cancel button if the test left it open.
    Args withPanel(Args args, const std::function<void(WLOCALIDAD*)>& test) {
        later([&] {
            WLOCALIDAD* p = FormSlot<WLOCALIDAD>::current();
            ASSERT_TRUE(p);
            test(p);
            if (p->isLoaded()) cancelButton(p)->click();
        });
        WLOCALIDAD::ZQObjDsp(args.pos, args.mode, args.code, args.des, args.prov);
        return args;
    }
    static QPushButton* cancelButton(WLOCALIDAD* p) { return p->findChild<QPushButton*>("Btn_cancel"); }
    static QLineEdit* search(WLOCALIDAD* p) { return p->findChild<QLineEdit*>("txtLocDes"); }
    static QString counter(WLOCALIDAD* p) { return p->findChild<QLineEdit*>("txtCantidad")->text().trimmed(); }
    static QStringList names(WLOCALIDAD* p) {
        QStringList l;
        SubfileModel* m = p->grid().model;
        for (int r = 0; r < m->rowCount(); ++r) l << m->data(m->index(r, 2)).toString();
        return l;
    }
    static void selectRowNamed(WLOCALIDAD* p, const QString& name) {
        SubfileModel* m = p->grid().model;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 2)).toString() == name) {
                p->grid().view->setFocus();
                p->grid().view->setCurrentIndex(m->index(r, 2));
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    // Opens the locality entry in `mode` on `code` and runs `body` once it
    // waits (not at all when it closed during its start); cancels it if
    // the body left it open. Returns the mode and code handed back.
    std::pair<QString, int16_t> withEntry(QString mode, int16_t code, const std::function<void(TLOCALIDAD*)>& body) {
        later([&] {
            TLOCALIDAD* t = FormSlot<TLOCALIDAD>::current();
            if (!t || !t->isLoaded()) return;
            body(t);
            if (t->isLoaded()) entryCancel(t)->click();
        });
        TLOCALIDAD::ZQObjDsp(mode, code);
        return {mode, code};
    }
    static QPushButton* entrySave(TLOCALIDAD* t) { return t->findChild<QPushButton*>("Btn_enter"); }
    static QPushButton* entryCancel(TLOCALIDAD* t) { return t->findChild<QPushButton*>("Btn_cancel"); }
    static QLineEdit* entryBox(TLOCALIDAD* t, const char* name) { return t->findChild<QLineEdit*>(name); }
    // Chooses the province with that text in the entry's list: a click
    // opens the list, a click on the item picks it and closes the list,
    // and Tab moves on.
    static void chooseProvince(TLOCALIDAD* t, const QString& text) {
        auto* list = t->findChild<QComboBox*>("cmbLocProv");
        click(list);
        int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        ASSERT_TRUE(list->view()->isVisible()) << "the click opens the list";
        clickCell(list->view(), i, 0);
        EXPECT_FALSE(list->view()->isVisible()) << "picking an item closes the list";
        EXPECT_EQ(list->currentIndex(), i);
        key(list, Qt::Key_Tab);
    }

    struct Stored {
        int16_t province;
        QString name, postal;
    };
    std::optional<Stored> locality(int16_t code) {
        auto rs = db->db().openTable("LOCALIDAD", OpenMode::ReadOnly);
        rs.setIndex("ILOCALIDAD");
        if (!rs.seek(Seek::Eq, {Value(code)})) return std::nullopt;
        return Stored{rs.integer("LocProv"), rs.text("LocDes"), rs.text("LocPos")};
    }
    int localityCount() { return static_cast<int>(db->db().openTable("LOCALIDAD", OpenMode::ReadOnly).recordCount()); }

    std::unique_ptr<RefDb> db;
};


}  // namespace reftest
