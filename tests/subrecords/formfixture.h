#pragma once
// The sub-record forms over a database of the program's schema (SubDb), a
// host form that stays open (as the main menu form does), row helpers the
// forms need besides SubDb's, and helpers that drive the widgets.

#include "runtime/core/serialdate.h"
#include "runtime/forms/zqform.h"
#include "runtime/tempdb/tempdb.h"
#include "tests/subrecords/subdb.h"
#include "tests/support/formtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

namespace subtest {

using namespace zq;
using namespace zqtest;

Date ymd(int year, int month, int day);

// Rows of the forms' tables.
void addTaxpayerRow(Database& db, long long cuit, int16_t pers, int16_t legalForm = 0, std::optional<Date> start = {});
void addAgent(Database& db, const QString& code, const QString& group, const QString& name);
void addAccount(Database& db, long long cuit, const QString& cbu, int16_t est, long long account, const QString& agent,
                int16_t type);
void addBankCollection(Database& db, long long cuit, int16_t year, int16_t month, int16_t nro, const QString& cbu);

// A form that stays open, as the main menu form does.
class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

class SubFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        db = std::make_unique<SubDb>();
        FormSlot<WHOST>::open();
    }
    void TearDown() override {
        FormTest::TearDown();
        db.reset();
        TempDb::closeAndDelete();
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }
    // Gives the box the focus with a click, replaces its text and moves on with Tab.
    static void type(QLineEdit* box, const QString& text) {
        click(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // Chooses the item with that text in a list.
    static void choose(QComboBox* list, const QString& text) {
        // Focus as a click gives it, without the pop-up a click opens: closing a
        // pop-up on this platform leaves no window active.
        list->setFocus(Qt::MouseFocusReason);
        int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
        emit list->activated(i);
        QTest::keyClick(list, Qt::Key_Tab);
    }
    template <typename T>
    static T* child(QWidget* form, const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    std::unique_ptr<SubDb> db;
};

}  // namespace subtest
