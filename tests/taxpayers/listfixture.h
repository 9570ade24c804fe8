#pragma once
// What the tests of the taxpayer list share: the schema database, a host
// form that stays open (as the main menu form does), rows of IBMAE and
// IBDJMAE, the list opened through the registry, and drivers of its widgets.

#include "taxpayers/wcontrib.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/taxpayers/taxdb.h"

#include <QStringList>
#include <functional>
#include <optional>

class QLineEdit;
class QTableView;

namespace taxtest {

struct Row {
    long long cuit;
    QString name;
    QString letter = {};
    int16_t mop = 0;
    int32_t reg = 0;
};

class ListTest : public zqtest::FormTest, public zqtest::Drivers {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the taxpayers in one transaction.
    void addRows(const std::vector<Row>& rows);
    // A monthly declaration of the taxpayer.
    void addDeclaration(long long cuit, int16_t year, int16_t month, int16_t sequence);

    // Opens the list from the registry, runs `test` inside its wait and
    // closes it afterwards if the test left it open.
    void withList(const std::function<void(WCONTRIB*)>& test);

    static QTableView* grid(WCONTRIB* p);
    static QLineEdit* box(WCONTRIB* p, const char* name);
    // The texts of a column of the loaded rows.
    static QStringList column(WCONTRIB* p, int c);
    static int currentRow(WCONTRIB* p);
    // Gives the filter box the focus, types the text over what it held and,
    // when `key` is set, presses it.
    static void typeFilter(WCONTRIB* p, const QString& text, std::optional<Qt::Key> key = Qt::Key_Return);

    std::unique_ptr<TaxDb> data;
};

}  // namespace taxtest
