#pragma once
// A database of the program's schema in a fresh folder, used as the main
// connection while the object lives, with helpers that add the rows the
// sub-record procedures read.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "schema/tables.h"
#include "tests/support/testdb.h"

#include <QString>
#include <optional>

namespace subtest {

zq::Currency cuit(long long digits);
zq::Currency money(const char* text);

class SubDb {
public:
    explicit SubDb(schema::Shape shape = schema::Shape::Current);
    ~SubDb();
    zq::Database& db() { return db_; }
    QString path() const { return path_; }
    const zqtest::TempFolder& folder() const { return folder_; }
    zq::Database openAnother() const;

    void addTaxpayer(const zq::Currency& cuit, int16_t legalForm);
    void addActivity(const zq::Currency& cuit, int16_t nro, int32_t code = 0, int16_t totalUni = 0);
    void addUnit(const zq::Currency& cuit, int16_t activity, int16_t nro, int16_t minNro = 0,
                 std::optional<int16_t> quantity = {}, std::optional<zq::Currency> minimum2017 = {});
    void addCategory(int16_t minNro, int32_t activityCode, const QString& category,
                     std::optional<zq::Currency> minImp2017 = {});
    void addDeclarationLine(const zq::Currency& cuit, int16_t year, int16_t month, int16_t seq, int16_t activity,
                            int16_t line);
    void addPartner(const zq::Currency& cuit, int16_t nro);
    int count(const QString& table);

private:
    zqtest::TempFolder folder_;
    QString path_;
    zq::Database db_;
};

}  // namespace subtest
