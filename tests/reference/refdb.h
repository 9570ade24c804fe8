#pragma once
// A database of the program's schema, made in a fresh folder and used as
// the main connection while the object lives, with helpers that add rows.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/core/value.h"
#include "runtime/db/database.h"
#include "tests/support/testdb.h"

#include <QString>
#include <optional>

namespace reftest {

class RefDb {
public:
    RefDb();
    ~RefDb();
    zq::Database& db() { return db_; }

    // A locality; an empty optional leaves the field Null.
    void addLocality(int16_t code, std::optional<QString> postalCode, const QString& name, int16_t province = 1);
    // A due date; an empty optional leaves FecVen Null.
    void addDueDate(int16_t category, int16_t digit, int16_t year, int16_t month, std::optional<zq::Date> due);
    // A taxpayer; an empty optional leaves IbSiti Null.
    void addTaxpayer(const zq::Currency& cuit, std::optional<int16_t> category, int16_t locality = 0);

private:
    zqtest::TempFolder folder_;
    zq::Database db_;
};

zq::Date ymd(int year, int month, int day);
zq::Currency cuit(long long digits);

}  // namespace reftest
