#pragma once
// What the taxpayer tests share: a database of the program's schema made
// in a fresh folder and used as the main connection, scripted UI services,
// and taxpayers written straight into IBMAE.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "taxpayers/masterrecord.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QString>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace taxtest {

zq::Currency cuit(long long digits);
zq::Date ymd(int year, int month, int day);

// A fresh database of the schema as the main connection.
class TaxDb {
public:
    TaxDb();
    ~TaxDb();
    zq::Database& db() { return db_; }
    QString path() const { return path_; }
    // Another connection to the same file (another user).
    zq::Database openAnother() const;

    // A row of IBMAE with these few fields (the others Null).
    void addTaxpayer(long long cuit, const QString& name, const QString& letter = {}, int16_t mop = 0,
                     int32_t reg = 0);
    void addLocality(int16_t code, const QString& postalCode, const QString& name);
    long count(const QString& table) const;

private:
    zqtest::TempFolder folder_;
    QString path_;
    zq::Database db_;
};

// A test with the database and scripted UI services (no main window).
class TaxTest : public ::testing::Test {
protected:
    zqtest::ScriptedUi ui;
    TaxDb data;
};

}  // namespace taxtest
