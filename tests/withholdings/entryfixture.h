#pragma once
// The withholding entry forms over a database of the program's schema: a
// host form that stays open (as the deductions panel does), a taxpayer with
// its declaration of March 2016, agents of every group, and helpers that
// drive the widgets.

#include "runtime/forms/zqform.h"
#include "runtime/tempdb/tempdb.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace whtest {

using namespace decltest;
using zq::MsgIcon;
using zq::MsgResult;

inline const int16_t kYear = 2016, kMonth = 3;

// A form that stays open, as the deductions panel does.
class WHOST : public zq::ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

class EntryTest : public zqtest::FormTest, public zqtest::Drivers {
protected:
    void SetUp() override {
        FormTest::SetUp();
        ui.setNow(QDateTime(QDate(2016, 6, 10), QTime(10, 0)));
        d = std::make_unique<DeclDb>();
        zq::FormSlot<WHOST>::open();
        d->insert("IBMAE", {{"IbCuit", kCuit}, {"IbRazon", QStringLiteral("LOPEZ")}, {"IbFecInicio", ymd(2010, 1, 1)}});
        d->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", int16_t(0)},
                              {"DJMIDet", money("1000")}});
        agent("RB1", "RB", "RETENEDOR UNO", ymd(2010, 1, 1), ymd(2017, 12, 31));
        agent("RB2", "RB", "RETENEDOR DOS");
        agent("RB3", "RB", "RETENEDOR TRES", ymd(2012, 5, 1), ymd(2016, 3, 15));
        agent("PB1", "PB", "PERCEPTOR UNO", ymd(2010, 1, 1));
        agent("PB2", "PB", "PERCEPTOR DOS");
        agent("P-106", "PB", "SERVICIO ELECTRICO");
        agent("AR1", "AR", "BANCO UNO", ymd(2010, 3, 1));
        agent("AS1", "AS", "BANCO DOS");
    }
    void TearDown() override {
        FormTest::TearDown();
        d.reset();
        zq::TempDb::closeAndDelete();
    }

    void agent(const char* code, const char* group, const char* name, std::optional<zq::Date> start = {},
               std::optional<zq::Date> end = {}) {
        Fields f{{"AGAgente", QString::fromLatin1(code)},
                 {"AGGrupo", QString::fromLatin1(group)},
                 {"AGNombre", QString::fromLatin1(name)},
                 {"AGCuit", zq::Currency::fromInt(30500000017LL)}};
        if (start) f.push_back({"AGFecIni", *start});
        if (end) f.push_back({"AGFecFin", *end});
        d->insert("AGENTES", f);
    }
    void setTaxpayerStart(std::optional<zq::Date> start) {
        d->db().execute(QStringLiteral("UPDATE IBMAE SET IbFecInicio = NULL"));
        if (start) {
            auto rs = d->db().openTable("IBMAE");
            rs.setIndex("IIBMAE");
            rs.seek(zq::Seek::Eq, {kCuit});
            rs.edit();
            rs.set("IbFecInicio", *start);
            rs.update();
        }
    }
    // The declaration's stored total of one kind.
    zq::Currency total(const char* field) {
        auto rs = d->find("IBDJMAE", {kCuit, kYear, kMonth, int16_t(0)});
        return rs ? rs->currency(field) : zq::Currency::fromInt(-999);
    }

    // Runs `body` inside the form's wait once `open` has opened it (not at
    // all when it closed during its start); cancels it if still open.
    template <typename F>
    void withForm(const std::function<void()>& open, const std::function<void(F*)>& body) {
        bool ran = false;
        zqtest::later([&] {
            F* f = zq::FormSlot<F>::current();
            if (!f || !f->isLoaded()) return;
            ran = true;
            body(f);
            if (f->isLoaded()) click(f->template findChild<QPushButton*>("Btn_cancel"));
        });
        open();
        zqtest::pump();
        (void)ran;
    }

    static QLineEdit* box(QWidget* f, const char* name) {
        auto* b = f->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Opens the list with a click, clicks the item and moves on with Tab.
    static void choose(QComboBox* list, const QString& text) {
        int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        click(list);
        // A locked list does not open: nothing can be chosen (the callers check what it shows).
        if (!list->view()->isVisible()) return;
        clickCell(list->view(), i, 0);
        EXPECT_EQ(list->currentIndex(), i);
        key(list, Qt::Key_Tab);
    }
    // The icon of the last message shown.
    MsgIcon lastIcon() const { return ui.log().empty() ? MsgIcon::None : ui.log().back().icon; }

    std::unique_ptr<DeclDb> d;
};

}  // namespace whtest
