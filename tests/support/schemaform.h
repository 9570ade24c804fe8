#pragma once
// A form test over a database of the program's schema made in a fresh
// folder and used as the main connection, with a host form that stays open
// (as the main menu form does), rows written straight into their tables,
// stand-ins for the forms of other subsystems, and drivers of the widgets.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/registry.h"
#include "runtime/forms/zqform.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/printers.h"
#include "tests/support/testdb.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zqtest {

using Fields = std::vector<std::pair<QString, zq::Value>>;

zq::Currency cuit(long long digits);
zq::Currency money(const char* text);

// A stand-in for a form of another subsystem, registered under its name
// while it lives; it records each call's arguments and runs `body` inside
// the call.
struct StandIn {
    QString name;
    std::vector<std::vector<zq::Value>> calls;
    explicit StandIn(const QString& n, std::function<void(std::vector<zq::Value>&)> body = {});
    ~StandIn();
};

class SchemaFormTest : public FormTest {
protected:
    // The form test's set-up, then the database and the host form.
    void SetUp() override;
    void TearDown() override;
    // The database and the host form, and their end (a fixture with more
    // set-up around them calls these from its own SetUp and TearDown).
    void openSchema();
    void closeSchema();

    zq::Database& db() { return db_; }
    zq::Database openAnother() const { return zq::Database::open(path_); }
    const TempFolder& folder() const { return folder_; }
    void insert(const QString& table, const Fields& fields);
    // A taxpayer (IBMAE) and a declaration (IBDJMAE) by their keys, with more fields.
    void addTaxpayer(long long cuit, const QString& name, const Fields& more = {});
    void addDeclaration(long long cuit, int16_t year, int16_t month, int16_t seq, const Fields& more = {});
    // How many rows the table has, or how many lead with `prefix` on its primary index.
    long count(const QString& table, const std::vector<zq::Value>& prefix = {});
    // One field of the row found by the primary key (Null when no row).
    zq::Value field(const QString& table, const std::vector<zq::Value>& key, const QString& name);
    // The message texts shown since `from` (an index into the log).
    QStringList messagesSince(size_t from = 0) const;

    // Opens form F through the registry by `name` with `args`, runs `test`
    // inside its wait and closes it afterwards when still open; false when
    // the form did not wait.
    template <typename F>
    static bool inWait(const QString& name, std::vector<zq::Value>& args, const std::function<void(F*)>& test) {
        bool ran = false;
        later([&] {
            F* p = zq::FormSlot<F>::current();
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            pump();
            test(p);
            // Esc through the window, as a person closes it (a list left
            // open takes the first one).
            for (int i = 0; i < 3 && p->isLoaded(); ++i)
                if (QWindow* w = Drivers::keyWindow(p)) QTest::keyClick(w, Qt::Key_Escape);
            if (p->isLoaded()) {
                ADD_FAILURE() << "Esc did not close " << name.toStdString();
                p->unloadForm();
            }
        });
        zq::openForm(name, args);
        return ran;
    }
    // Picks a row of the combo as a person would: focus, pick the row `row`
    // gives once the combo has the focus, leave for `next`.
    static void pick(QComboBox* combo, const std::function<int()>& row, QWidget* next);

    static QLineEdit* box(QWidget* p, const char* name);
    static QPushButton* button(QWidget* p, const char* name);
    // Clicks as a person does and lets the events it causes run.
    static void click(QWidget* w);
    // The texts of a grid column, of the loaded rows.
    static QStringList column(QTableView* g, int c);
    static void selectRow(QTableView* g, int row, int column = 0);

private:
    TempFolder folder_;
    QString path_;
    zq::Database db_;
};

// The names the fixtures built on SchemaFormTest give their tests (a
// fixture's namespace takes them with a using-directive), and the CUITs of
// their taxpayer and of its neighbour.
namespace schemaform {
using zqtest::cuit;
using zqtest::Fields;
using zqtest::money;
using zqtest::StandIn;
inline constexpr long long kCuit = 20123456786LL;
inline constexpr long long kNeighbour = 20123456794LL;
}  // namespace schemaform

}  // namespace zqtest
