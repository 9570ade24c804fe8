/*
 * Prepares each import test on the schema form test with a fixed clock and the import forms
 * registered, then drives the load panel: it opens the panel inside its wait, chooses a taxpayer
 * in its combo, and finds grids by object name.
 */
#include "tests/import/fixture.h"

#include "import/loadpanel.h"
#include "import/register.h"

#include <QTableView>

using zq::Value;

namespace imptest {

void ImportTest::SetUp() {
    SchemaFormTest::SetUp();
    ui.setNow(QDateTime(QDate(2015, 5, 10), QTime(10, 0)));
    withholdingimport::registerForms();
}

void ImportTest::withLoadPanel(const std::function<void(WCARGARETPERBAN*)>& test) {
    std::vector<Value> args;
    EXPECT_TRUE(inWait(QStringLiteral("WCARGARETPERBAN"), args, test)) << "the load panel did not wait";
}

void ImportTest::choose(WCARGARETPERBAN* p, long long c) {
    pick(p->combo(), [&] { return p->taxpayers()->rowOfKey(Value(cuit(c))); }, grid(p, "ctrS9gs"));
}

QTableView* ImportTest::grid(QWidget* p, const char* name) { return p->findChild<QTableView*>(name); }

}  // namespace imptest
