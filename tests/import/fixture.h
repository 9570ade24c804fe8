#pragma once
// What the import tests share: the shared schema form test with the import
// forms, rows written straight into their tables, and drivers of the load
// panel.

#include "tests/support/schemaform.h"

#include <QString>
#include <functional>
#include <vector>

class QTableView;
class WCARGARETPERBAN;

namespace imptest {

using namespace zqtest::schemaform;

class ImportTest : public zqtest::SchemaFormTest {
protected:
    void SetUp() override;

    // Opens the load panel from the main menu's registry entry (it waits:
    // `test` runs inside its wait) and closes it afterwards when still open.
    void withLoadPanel(const std::function<void(WCARGARETPERBAN*)>& test);
    // Chooses the taxpayer in the combo as a person would.
    void choose(WCARGARETPERBAN* p, long long cuit);

    static QTableView* grid(QWidget* p, const char* name);
};

}  // namespace imptest
