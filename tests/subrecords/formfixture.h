#pragma once
// The sub-record forms over a database of the program's schema (SubDb) with
// the shared host form and widget drivers, and row helpers the forms need
// besides SubDb's.

#include "runtime/core/serialdate.h"
#include "tests/subrecords/subdb.h"
#include "tests/support/dbformtest.h"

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

class SubFormTest : public DbFormTest<SubDb> {
protected:
    // Chooses the item with that text in a list.
    static void choose(QComboBox* list, const QString& text) {
        // Focus as a click gives it, without the pop-up a click opens: closing a
        // pop-up on this platform leaves no window active.
        list->setFocus(Qt::MouseFocusReason);
        int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
        emit list->activated(i);
        key(list, Qt::Key_Tab);
    }
};

}  // namespace subtest
