#pragma once
// A database of the program's schema in a fresh folder, used as the main
// connection while the object lives, with generic helpers that add and
// read rows of any table.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/core/value.h"
#include "runtime/db/database.h"
#include "tests/support/testdb.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace decltest {

using Fields = std::vector<std::pair<QString, zq::Value>>;

class DeclDb {
public:
    DeclDb();
    ~DeclDb();
    zq::Database& db() { return db_; }
    QString path() const { return path_; }
    // Another connection to the same file (another user).
    zq::Database openAnother() const;

    // Adds a row; an IBMAE row replaces the taxpayer of the same CUIT (the
    // fixture starts with kCuit and kNeighbour, nothing else of them set).
    void insert(const QString& table, const Fields& fields);
    // The row of `table` whose primary key is `key`, or nullopt.
    std::optional<zq::TableRecordset> find(const QString& table, const std::vector<zq::Value>& key);
    // How many rows of `table` lead with `prefix` on the primary index.
    int count(const QString& table, const std::vector<zq::Value>& prefix);
    // Makes the statement on table `table` fail (a trigger raising an error)
    // when `condition` (SQL over NEW) holds; `when` is "INSERT" or "UPDATE".
    void failOn(const QString& table, const QString& when, const QString& condition);

private:
    zqtest::TempFolder folder_;
    QString path_;
    zq::Database db_;
};

zq::Currency money(const char* text);
zq::Date ymd(int year, int month, int day);

// A CUIT used by the fixtures and its neighbour.
inline const zq::Currency kCuit = zq::Currency::fromInt(20123456786LL);
inline const zq::Currency kNeighbour = zq::Currency::fromInt(20123456794LL);

}  // namespace decltest
