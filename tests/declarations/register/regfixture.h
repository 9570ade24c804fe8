#pragma once
// What the register tests share: the shared schema form test with the
// register's forms, taxpayers and declarations written straight into their
// tables, and drivers of the register's widgets.

#include "declarations/register/registerpanel.h"
#include "tests/support/schemaform.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QTableView;

namespace regtest {

using namespace zqtest::schemaform;

class RegTest : public zqtest::SchemaFormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A declaration with its mark (Null when `mark` is Null) and more fields.
    void addDeclaration(long long cuit, int16_t year, int16_t month, int16_t seq, const zq::Value& mark = {},
                        const Fields& more = {});
    // The mark stored in the declaration's master row (Null when none or no row).
    zq::Value markOf(long long cuit, int16_t year, int16_t month, int16_t seq);

    // Opens WFRM01 (it does not wait) and returns it.
    WFRM01* openRegister();
    // Opens WFRM01P for the CUIT through the registry, runs `test` inside
    // its wait, closes it when still open; returns the CUIT handed back.
    zq::Currency withSingle(long long cuit, const std::function<void(WFRM01P*)>& test);
    // Chooses the taxpayer in WFRM01's combo as a person would: focus, pick, leave.
    void choose(WFRM01* p, long long cuit);

    static QTableView* grid(QWidget* p);
    // The texts of a grid column, of the loaded rows.
    static QStringList column(QWidget* p, int c);
    // The counters as shown: total, in the year, presented, not presented.
    static QStringList counters(QWidget* p);
    static void selectRow(QWidget* p, int row);
};

}  // namespace regtest
