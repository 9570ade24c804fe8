#pragma once
// What the register tests share: a database of the program's schema as
// the main connection, a host form that stays open (as the main menu form
// does), taxpayers and declarations written straight into their tables,
// stand-ins for the panels of other subsystems, and drivers of the widgets.

#include "declarations/register/registerpanel.h"
#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace regtest {

using Fields = std::vector<std::pair<QString, zq::Value>>;

zq::Currency cuit(long long digits);
zq::Currency money(const char* text);

inline constexpr long long kCuit = 20123456786LL;
inline constexpr long long kNeighbour = 20123456794LL;

// A stand-in for a panel of another subsystem, registered while it lives;
// it records each call's arguments and runs `body` inside the call.
struct StandIn {
    QString name;
    std::vector<std::vector<zq::Value>> calls;
    explicit StandIn(const QString& n, std::function<void(std::vector<zq::Value>&)> body = {});
    ~StandIn();
};

class RegTest : public zqtest::FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    zq::Database& db() { return db_; }
    zq::Database openAnother() const { return zq::Database::open(path_); }
    void insert(const QString& table, const Fields& fields);
    void addTaxpayer(long long cuit, const QString& name);
    // A declaration with its mark (Null when `mark` is Null) and more fields.
    void addDeclaration(long long cuit, int16_t year, int16_t month, int16_t seq, const zq::Value& mark = {},
                        const Fields& more = {});
    long count(const QString& table, const std::vector<zq::Value>& prefix = {});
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
    static QLineEdit* box(QWidget* p, const char* name);
    static QPushButton* button(QWidget* p, const char* name);
    static void click(QWidget* w);
    // The texts of a grid column, of the loaded rows.
    static QStringList column(QWidget* p, int c);
    // The counters as shown: total, in the year, presented, not presented.
    static QStringList counters(QWidget* p);
    static void selectRow(QWidget* p, int row);

private:
    zqtest::TempFolder folder_;
    QString path_;
    zq::Database db_;
};

}  // namespace regtest
