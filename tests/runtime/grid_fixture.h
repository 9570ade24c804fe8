#pragma once
// Shared set-up of the work-database, grid and list tests: the work
// database goes to a fresh folder (TEMP) and is deleted after each test; a
// listed table "LISTA" in a test database feeds the grids.

#include "runtime/grid/subfilemodel.h"
#include "runtime/tempdb/tempdb.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

namespace zqtest {

class WorkDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        zq::TempDb::closeAndDelete();
        ui.setEnvironment(QStringLiteral("TEMP"), temp.path());
        ui.setEnvironment(QStringLiteral("TMP"), QString());
    }
    void TearDown() override { zq::TempDb::closeAndDelete(); }

    ScriptedUi ui;
    TempFolder temp;
};

// LISTA (Cod Long, Nombre Text 40, Importe Currency, Fecha Date), index
// ILISTA on Cod; rows made by `row(i)` for i = 1..count in one transaction.
inline void makeList(zq::Database& db, int count,
                     const std::function<std::vector<zq::Value>(int)>& row = {}) {
    zq::TableDef def;
    def.name = QStringLiteral("LISTA");
    def.fields = {{QStringLiteral("Cod"), zq::FieldType::Long, 0},
                  {QStringLiteral("Nombre"), zq::FieldType::Text, 40},
                  {QStringLiteral("Importe"), zq::FieldType::Currency, 0},
                  {QStringLiteral("Fecha"), zq::FieldType::Date, 0}};
    def.indexes = {{QStringLiteral("ILISTA"), {QStringLiteral("Cod")}, true}};
    db.createTable(def);
    zq::Transaction t(db);
    for (int i = 1; i <= count; ++i) {
        std::vector<zq::Value> v = row ? row(i)
                                       : std::vector<zq::Value>{zq::Value(int32_t(i)), zq::Value(QStringLiteral("Fila %1").arg(i)),
                                                                zq::Value(zq::Currency::fromInt(i)), zq::Value()};
        db.execute(QStringLiteral("INSERT INTO LISTA (Cod, Nombre, Importe, Fecha) VALUES (?, ?, ?, ?)"), v);
    }
    t.commit();
}

// The walk of a panel over LISTA in Cod order; rows failing `filter` are
// looked at but not loaded.
struct ListWalk {
    zq::TableRecordset rs;
    std::function<bool(const zq::TableRecordset&)> filter;
    int looked = 0;

    explicit ListWalk(const zq::Database& db) : rs(db.openTable(QStringLiteral("LISTA"), zq::OpenMode::ReadOnly)) {
        rs.setIndex(QStringLiteral("ILISTA"));
    }

    zq::RowSource source(zq::SubfileModel& model) {
        return {[this] {
                    rs.moveFirst();
                    return !rs.eof();
                },
                [this] { return rs.eof(); },
                [this, &model] {
                    ++looked;
                    if (filter && !filter(rs)) return false;
                    model.subfile().append({rs.value("Cod"), rs.value("Nombre"), rs.value("Importe"), rs.value("Fecha")});
                    return true;
                },
                [this] { rs.moveNext(); }};
    }
};

inline zq::GridColumn gridColumn(const QString& field, int16_t type, int16_t size, const QString& caption) {
    zq::GridColumn c;
    c.field = field;
    c.type = type;
    c.size = size;
    c.caption = caption;
    return c;
}

inline std::vector<zq::GridColumn> listColumns() {
    return {gridColumn(QStringLiteral("Cod"), zq::fieldcode::Long, 0, QStringLiteral("Código")),
            gridColumn(QStringLiteral("Nombre"), zq::fieldcode::Text, 40, QStringLiteral("Nombre")),
            gridColumn(QStringLiteral("Importe"), zq::fieldcode::Currency, 0, QStringLiteral("Importe")),
            gridColumn(QStringLiteral("Fecha"), zq::fieldcode::Date, 0, QStringLiteral("Fecha"))};
}

}  // namespace zqtest
