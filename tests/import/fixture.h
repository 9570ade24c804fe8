#pragma once
// What the import tests share: a database of the program's schema as the
// main connection, a host form that stays open (as the main menu form does),
// rows written straight into their tables, stand-ins for the forms of other
// subsystems, and drivers of the widgets.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;
class WCARGARETPERBAN;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace imptest {

using Fields = std::vector<std::pair<QString, zq::Value>>;

zq::Currency cuit(long long digits);
zq::Currency money(const char* text);

inline constexpr long long kCuit = 20123456786LL;
inline constexpr long long kNeighbour = 20123456794LL;

// A stand-in for a form of another subsystem, registered while it lives;
// it records each call's arguments and runs `body` inside the call.
struct StandIn {
    QString name;
    std::vector<std::vector<zq::Value>> calls;
    explicit StandIn(const QString& n, std::function<void(std::vector<zq::Value>&)> body = {});
    ~StandIn();
};

class ImportTest : public zqtest::FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    zq::Database& db() { return db_; }
    zq::Database openAnother() const { return zq::Database::open(path_); }
    const zqtest::TempFolder& folder() const { return folder_; }
    void insert(const QString& table, const Fields& fields);
    void addTaxpayer(long long cuit, const QString& name, const Fields& more = {});
    void addDeclaration(long long cuit, int16_t year, int16_t month, int16_t seq, const Fields& more = {});
    long count(const QString& table, const std::vector<zq::Value>& prefix = {});
    // One field of the row found by the primary key (Null when no row).
    zq::Value field(const QString& table, const std::vector<zq::Value>& key, const QString& name);
    // The message texts shown since `from` (an index into the log).
    QStringList messagesSince(size_t from = 0) const;

    // Opens the load panel from the main menu's registry entry (it waits:
    // `test` runs inside its wait) and closes it afterwards when still open.
    void withLoadPanel(const std::function<void(WCARGARETPERBAN*)>& test);
    // Chooses the taxpayer in the combo as a person would.
    void choose(WCARGARETPERBAN* p, long long cuit);

    static QTableView* grid(QWidget* p, const char* name);
    static QLineEdit* box(QWidget* p, const char* name);
    static QPushButton* button(QWidget* p, const char* name);
    static void click(QWidget* w);
    // The texts of a grid column, of the loaded rows.
    static QStringList column(QTableView* g, int c);
    static void selectRow(QTableView* g, int row, int column = 0);

private:
    zqtest::TempFolder folder_;
    QString path_;
    zq::Database db_;
};

}  // namespace imptest
