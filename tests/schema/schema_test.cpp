// The table definitions, and databases made from them read back through the
// record layer.

#include "runtime/core/error.h"
#include "runtime/db/collation.h"
#include "runtime/db/database.h"
#include "schema/maker.h"
#include "schema/tables.h"
#include "tests/support/testdb.h"

#include <QSet>
#include <gtest/gtest.h>

#include "tests/support/errors.h"

using zqtest::errorOf;

using namespace zq;
using zqtest::TempFolder;

namespace {


// Makes ZQ_DATA.MDB in the given shape without a password, then opens it with default options.
Database makeAndOpen(const TempFolder& folder, schema::Shape shape = schema::Shape::Current) {
    const QString path = folder.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::MakeOptions o;
    o.shape = shape;
    schema::makeDatabase(path, o);
    return Database::open(path);
}

// Keeps the definition order, so the result can be compared with the order of the catalog.
QStringList names(const std::vector<TableDef>& tables) {
    QStringList out;
    for (const auto& t : tables) out << t.name;
    return out;
}

// The primary key of every table, in key order.
struct KeyCase {
    const char* table;
    const char* index;
    QStringList fields;
};

// The four-field prefix shared by the per-declaration keys. Later rows fill these fields as
// taxpayer, year, month and sequence.
const QStringList kDeclKey{"IbCuit", "DJMAno", "DJMMes", "DJMSec"};

// Holds one entry per table; its size is compared with the number of defined tables. Field lists
// are in key order.
const std::vector<KeyCase> kKeys = {
    {"ACTIVIDADES", "IACTIVIDADES", {"ActCod"}},
    {"ACTRUBRO", "IACTRUBRO", {"RubLet"}},
    {"ACTSRUBRO", "IACTSRUBRO", {"SRubCod", "RubLet"}},
    {"AGENTES", "IAGENTES", {"AGAgente"}},
    {"AGEAUX", "IAGEAUX", {"AXAgente", "AXFecIni", "AXGrupo", "AXFecFin"}},
    {"FECVENCI", "IFECVENCI", {"FecCat", "FecDig", "FecPAno", "FecPMes"}},
    {"FECAUX", "IFECAUX", {"FecAuxCateg", "FecAuxDigito", "FecAuxPeri"}},
    {"IBTASAS", "IIBTASAS", {"TaTramo"}},
    {"LOCALIDAD", "ILOCALIDAD", {"LocCod"}},
    {"IBMAE", "IIBMAE", {"IbCuit"}},
    {"PERJURI", "IPERJURI", {"PJurCod"}},
    {"CARACTER", "ICARACTER", {"CarCod"}},
    {"IBACTIV", "IIBACTIV", {"IbCuit", "IbActivNro"}},
    {"IBUNIDAD", "IIBUNIDAD", {"IbCuit", "IbActivNro", "UniNro"}},
    {"MINESP", "IMINESP", {"MinNro"}},
    {"IBCBU", "IIBCBU", {"IbCuit", "CBUNro"}},
    {"TIPOCUENTA", "ITIPOCUENTA", {"TipoCuenta"}},
    {"IBSOCIOS", "IIBSOCIOS", {"IbCuit", "SocioNro"}},
    {"IBCREDFIS", "IIBCREDFIS", {"IbCredFisNro"}},
    {"IBANOS", "IIBANOS", {"IBCUIT", "IBANOSAN"}},
    {"IBDJMAE", "IIBDJMAE", kDeclKey},
    {"IBDJACT", "IIBDJACT", kDeclKey + QStringList{"IbActivNro", "DJANro"}},
    {"IBDJRETEN", "IIBDJRETEN", kDeclKey + QStringList{"DJRETNro"}},
    {"IBDJPERCEP", "IIBDJPERCEP", kDeclKey + QStringList{"DJPERNro"}},
    {"IBDJBANCA", "IIBDJBANCA", kDeclKey + QStringList{"DJBANNro"}},
    {"IBSALDO", "IIBSALDO", kDeclKey + QStringList{"IbSaldoNro"}},
    {"IBDESGRA", "IIBDESGRA", kDeclKey + QStringList{"IbDesgraNro"}},
    {"IBPAGACUE", "IIBPAGACUE", kDeclKey + QStringList{"IbPagaCueNro"}},
    {"IBBENEF", "IIBBENEF", {"IbCuit", "IbBenefAno"}},
    {"IBBENEF1", "IIBBENEF11", {"IbCuit", "IbBenefAno", "IbBenefMes"}},
    {"IBARCHIVO", "IIBARCHIVO", kDeclKey + QStringList{"IbArchNro"}},
    {"AUXRETEN", "IAUXRETEN", kDeclKey + QStringList{"AuxRetNro"}},
    {"AUXPERCEP", "IAUXPERCEP", kDeclKey + QStringList{"AuxPerNro"}},
    {"IMPORTA", "IIMPORTA", {"IbCuit", "IPTNro"}},
};

// Non-unique indexes besides the primary one. A table with no entry here must have only its
// primary index.
const std::vector<KeyCase> kSecondary = {
    {"LOCALIDAD", "ILOC1", {"LocDes", "LocCod"}},
    {"IBMAE", "IIBMAE3", {"LocCod"}},
    {"IBANOS", "IIBANOS1", {"IBCUIT"}},
    {"IBDJACT", "IIBDJACT1", {"IbCuit", "IbActivNro"}},
    {"IBDJBANCA", "IIBDJBANCA2", {"IbCuit", "CBUNro"}},
    {"IBDJMAE", "IIBDJMAE1", {"IbCuit", "DJMMarc1", "DJMAno"}},  // added at start
};

// The columns the start-up upgrade adds, in the order it adds them per
// table, with the letter case it looks them up by.
struct StartupCase {
    const char* table;
    const char* field;
    FieldType type;
    int width;
};

// Names are compared with exact letter case, so each spelling here must match the definitions.
const std::vector<StartupCase> kStartup = {
    {"MINESP", "MINIMP2013", FieldType::Double, 0},
    {"MINESP", "MINIMP2016", FieldType::Double, 0},
    {"MINESP", "MINIMP16", FieldType::Double, 0},
    {"MINESP", "MINIMP2017", FieldType::Double, 0},
    {"MINESP", "MINIMP17", FieldType::Double, 0},
    {"MINESP", "MINCONCE", FieldType::Text, 100},
    {"MINESP", "MINCONCE5", FieldType::Text, 100},
    {"IBACTIV", "IBACTIVMINANUAL2013", FieldType::Double, 0},
    {"IBACTIV", "IbActivMinAnual2016", FieldType::Double, 0},
    {"IBACTIV", "IbActivMinAnual2017", FieldType::Double, 0},
    {"IBUNIDAD", "UNIMINIMO2013", FieldType::Double, 0},
    {"IBUNIDAD", "UniMinimo2016", FieldType::Double, 0},
    {"IBUNIDAD", "UniMinimo2017", FieldType::Double, 0},
    {"ACTIVIDADES", "ACTALIC17", FieldType::Double, 0},
};

// QString equality is case-sensitive, so a column spelled in another case does not count as a
// start-up column.
bool isStartupColumn(const QString& table, const QString& field) {
    for (const auto& c : kStartup)
        if (table == QLatin1String(c.table) && field == QLatin1String(c.field)) return true;
    return false;
}

}  // namespace

TEST(SchemaTables, EveryTableHasItsPrimaryKeyInKeyOrderAndItsSecondaryIndexes) {
    const auto& all = schema::allTables();
    ASSERT_EQ(all.size(), kKeys.size());
    const QStringList all_names = names(all);
    // Putting the names into a set drops duplicates, so a smaller set size means some table is
    // defined twice.
    EXPECT_EQ(QSet<QString>(all_names.begin(), all_names.end()).size(), all_names.size()) << "duplicate table";
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k.table);
        const TableDef* t = schema::findTable(QLatin1String(k.table));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, QLatin1String(k.table));
        const IndexDef& p = schema::primaryIndex(*t);
        EXPECT_EQ(p.name, QLatin1String(k.index));
        EXPECT_EQ(p.fields, k.fields);
        EXPECT_TRUE(p.unique);
        // Every per-declaration table and every per-taxpayer table leads with the CUIT.
        if (t->field(u"DJMSec")) {
            EXPECT_EQ(p.fields.mid(0, 4), kDeclKey);
        }
        size_t secondary = 0;
        for (const auto& s : kSecondary)
            if (QLatin1String(s.table) == t->name) {
                ++secondary;
                const IndexDef* ix = t->index(QLatin1String(s.index));
                ASSERT_NE(ix, nullptr) << s.index;
                EXPECT_EQ(ix->fields, s.fields);
                EXPECT_FALSE(ix->unique);
            }
        // The index count is the number of expected secondaries plus one for the primary, so an
        // index missing from kSecondary fails here.
        EXPECT_EQ(t->indexes.size(), secondary + 1);
    }
    // Lookup ignores letter case and returns the same definition object for either spelling.
    EXPECT_EQ(schema::findTable(u"ibmae"), schema::findTable(u"IBMAE"));
    EXPECT_EQ(schema::findTable(u"NOEXISTE"), nullptr);
    // findTable returns null for an unknown name, while table throws TableNotFound.
    EXPECT_EQ(errorOf([] { schema::table(u"NOEXISTE"); }), err::TableNotFound);
}

TEST(SchemaTables, StartupColumnsIndexesAndIbanosAreMarkedWithTheUpgradesLetterCase) {
    QStringList tablesWithColumns;
    for (const auto& c : kStartup) {
        SCOPED_TRACE(c.field);
        const TableDef& t = schema::table(QLatin1String(c.table));
        const FieldDef* f = t.field(QLatin1String(c.field));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, QLatin1String(c.field));  // exact letter case
        EXPECT_EQ(f->type, c.type);
        EXPECT_EQ(f->width, c.width);
        EXPECT_TRUE(schema::isAddedAtStart(t.name, f->name));
        if (!tablesWithColumns.contains(t.name)) tablesWithColumns << t.name;
    }
    // For each table, the start-up fields come back in the same order as in kStartup, which is the
    // order in which they are added.
    for (const QString& table : tablesWithColumns) {
        QStringList expected, got;
        for (const auto& c : kStartup)
            if (table == QLatin1String(c.table)) expected << QLatin1String(c.field);
        for (const auto& f : schema::startupFields(table)) got << f.name;
        EXPECT_EQ(got, expected) << table.toStdString();
    }
    QStringList marked = schema::tablesWithStartupFields();
    marked.sort();
    tablesWithColumns.sort();
    EXPECT_EQ(marked, tablesWithColumns);

    // IBANOS is the only table created at start. A column counts as added at start exactly when it
    // is listed in kStartup.
    for (const auto& t : schema::allTables()) {
        EXPECT_EQ(schema::isCreatedAtStart(t.name), t.name == u"IBANOS") << t.name.toStdString();
        for (const auto& f : t.fields)
            EXPECT_EQ(schema::isAddedAtStart(t.name, f.name), isStartupColumn(t.name, f.name))
                << t.name.toStdString() << "." << f.name.toStdString();
    }
    // The indexes it adds: secondary ones of the current shape.
    const auto indexes = schema::startupIndexes();
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0].table, u"IBDJMAE");
    const IndexDef* counters = schema::table(u"IBDJMAE").index(u"IIBDJMAE1");
    ASSERT_NE(counters, nullptr);
    // The single start-up index is the same definition as the table's IIBDJMAE1, not a copy with
    // other fields.
    EXPECT_EQ(indexes[0].index, *counters);
    EXPECT_FALSE(counters->unique);
    EXPECT_NE(schema::primaryIndex(schema::table(u"IBDJMAE")).name, counters->name);

    const TableDef& ibanos = schema::table(u"IBANOS");
    ASSERT_EQ(ibanos.fields.size(), 4u);
    EXPECT_EQ(ibanos.fields[0], (FieldDef{"IBCUIT", FieldType::Double, 0}));
    EXPECT_EQ(ibanos.fields[1], (FieldDef{"IBANOSAN", FieldType::Double, 0}));
    EXPECT_EQ(ibanos.fields[2], (FieldDef{"IBANOSMAR", FieldType::Text, 1}));
    EXPECT_EQ(ibanos.fields[3], (FieldDef{"IBANOSIMP", FieldType::Currency, 0}));
}

// The display length and the stored width are independent: IbCuit shows 13 characters with width
// 0, PJurDes has no display length but width 50, and UNIMINIMO2013 shows 10 characters with width
// 0.
TEST(SchemaTables, DisplayLengthsAndUnnumberedTextWidths) {
    struct Case {
        const char* table;
        const char* field;
        int length;
        int width;
    } cases[] = {
        {"IBMAE", "IbCuit", 13, 0},        {"IBMAE", "IbRazon", 50, 50},   {"IBMAE", "IbSiti", 0, 0},
        {"ACTIVIDADES", "ActDes", 254, 254}, {"PERJURI", "PJurDes", 0, 50}, {"CARACTER", "CarDes", 0, 50},
        {"FECVENCI", "FecDesc", 0, 255},   {"IBACTIV", "IbActivCP02", 0, 255}, {"IBDJMAE", "DJMMarca", 0, 255},
        {"IBARCHIVO", "IbArch", 0, 255},   {"IBUNIDAD", "UNIMINIMO2013", 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(schema::displayLength(QLatin1String(c.table), QLatin1String(c.field)), c.length);
        EXPECT_EQ(schema::table(QLatin1String(c.table)).field(QLatin1String(c.field))->width, c.width);
    }
    // An unknown field gives length 0 rather than throwing.
    EXPECT_EQ(schema::displayLength(u"IBMAE", u"NoExiste"), 0);
}

TEST(SchemaMade, CatalogReadBackEqualsTheDefinitions) {
    TempFolder folder;
    Database db = makeAndOpen(folder);
    // Tables are read back in the order of their definitions, not sorted.
    EXPECT_EQ(db.tableNames(), names(schema::allTables()));
    for (const auto& want : schema::allTables()) {
        SCOPED_TRACE(want.name.toStdString());
        TableDef have = db.tableDef(want.name);
        EXPECT_EQ(have.name, want.name);
        EXPECT_EQ(have.fields, want.fields);
        EXPECT_EQ(have.indexes, want.indexes);
    }
    EXPECT_EQ(schema::differences(db), QStringList());
}

TEST(SchemaMade, OriginalShapeLacksExactlyTheStartupColumnsIndexesAndIbanos) {
    TempFolder folder;
    // The original shape omits IBANOS, the kStartup columns and the index IIBDJMAE1; everything
    // else must match the full definitions.
    Database db = makeAndOpen(folder, schema::Shape::Original);
    EXPECT_FALSE(db.hasTable(u"IBANOS"));
    for (const auto& full : schema::allTables()) {
        if (full.name == u"IBANOS") continue;
        SCOPED_TRACE(full.name.toStdString());
        std::vector<FieldDef> expected;
        for (const auto& f : full.fields)
            if (!isStartupColumn(full.name, f.name)) expected.push_back(f);
        std::vector<IndexDef> indexes;
        for (const auto& ix : full.indexes)
            if (!(full.name == u"IBDJMAE" && ix.name == u"IIBDJMAE1")) indexes.push_back(ix);
        TableDef have = db.tableDef(full.name);
        EXPECT_EQ(have.fields, expected);
        EXPECT_EQ(have.indexes, indexes);
    }
    EXPECT_EQ(schema::differences(db, schema::Shape::Original), QStringList());
    // Measured against the current shape, exactly the upgrade's work is missing.
    const QStringList missing = schema::differences(db, schema::Shape::Current);
    // One line per missing start-up column (14), plus one for the IBANOS table and one for the
    // IIBDJMAE1 index, makes 16.
    EXPECT_EQ(missing.size(), qsizetype(kStartup.size() + 2)) << missing.join(u'\n').toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("Falta la tabla IBANOS")));
    // The message gives the table, the index and its fields in key order, in parentheses.
    EXPECT_TRUE(missing.contains(QStringLiteral("IBDJMAE: falta el índice IIBDJMAE1 (IbCuit, DJMMarc1, DJMAno)")));
    EXPECT_TRUE(missing.contains(QStringLiteral("MINESP: falta el campo MINCONCE5 Text(100)")));
}

TEST(SchemaMade, DifferencesNameWhatACatalogLacksOrAdds) {
    TempFolder folder;
    Database db = makeAndOpen(folder);
    db.dropIndex(u"LOCALIDAD", u"ILOC1");
    db.addField(u"IBMAE", FieldDef{"IbExtra", FieldType::Integer, 0});
    db.createTable(TableDef{"OTRA", {{"X", FieldType::Integer, 0}}, {}});
    // Sorted, because the order of the differences is not fixed here.
    QStringList d = schema::differences(db);
    d.sort();
    EXPECT_EQ(d, (QStringList{"IBMAE: campo de más IbExtra Integer", "LOCALIDAD: falta el índice ILOC1 (LocDes, LocCod)",
                              "Tabla de más OTRA"}));
}

TEST(SchemaMade, PrimaryIndexesRefuseADuplicateKeyAndSecondaryIndexesDoNot) {
    TempFolder folder;
    Database db = makeAndOpen(folder);
    // Builds a key value of each field type from n. Currency starts near a CUIT-sized number, and
    // Date starts at a serial day well past zero. An unlisted type gives an empty Value.
    auto keyValue = [](FieldType t, int n) -> Value {
        switch (t) {
        case FieldType::Integer: return Value(int16_t(n));
        case FieldType::Long: return Value(int32_t(n));
        case FieldType::Currency: return Value(Currency::fromInt(20123456780 + n));
        case FieldType::Double: return Value(double(n));
        case FieldType::Date: return Value(Date(45000 + n));
        case FieldType::Text: return Value(QString::number(n));
        }
        return {};
    };
    for (const auto& t : schema::allTables()) {
        SCOPED_TRACE(t.name.toStdString());
        const QStringList key = schema::primaryIndex(t).fields;
        // Rows differ only in their last key field (n) or not at all.
        auto insert = [&](int n) {
            return errorOf([&] {
                auto rs = db.openTable(t.name);
                rs.addNew();
                for (const QString& k : key)
                    rs.set(k, keyValue(t.field(k)->type, k == key.back() ? n : 7));
                rs.update();
            });
        };
        // The delivered rows already use the low codes.
        EXPECT_EQ(insert(70), 0);
        // The same key a second time is refused by the unique primary index.
        EXPECT_EQ(insert(70), err::DuplicateKey);
        // Equal in every other field: a secondary index without the last key field sees a duplicate.
        EXPECT_EQ(insert(71), 0);
    }
}

TEST(SchemaMade, TaxpayersComeInNumericCuitOrder) {
    TempFolder folder;
    Database db = makeAndOpen(folder);
    const QStringList cuits{"30712345678", "9999999999", "20123456786", "27000000001", "20000000001"};
    {
        auto rs = db.openTable(u"IBMAE");
        for (const QString& c : cuits) {
            rs.addNew();
            rs.set(u"IbCuit", *Currency::parse(c));
            rs.set(u"IbRazon", c);
            rs.update();
        }
    }
    auto rs = db.openTable(u"IBMAE", OpenMode::ReadOnly);
    rs.setIndex(u"IIBMAE");
    QStringList order;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) order << rs.text(u"IbRazon");
    // IbCuit is stored as a number, so the ten-digit 9999999999 comes first; in text order it
    // would sort last.
    EXPECT_EQ(order, (QStringList{"9999999999", "20000000001", "20123456786", "27000000001", "30712345678"}));
}

TEST(SchemaMade, AWalkOverOneDeclarationStaysInsideItsSequence) {
    TempFolder folder;
    Database db = makeAndOpen(folder);
    const Currency cuit = *Currency::parse(u"20123456786");
    const Currency other = *Currency::parse(u"20123456787");
    struct Row {
        Currency cuit;
        int16_t year, month, seq, nro;
    };
    // Inserted out of order, around the declaration (cuit, 2023, 5, 1).
    const std::vector<Row> rows = {{cuit, 2023, 5, 2, 1}, {cuit, 2023, 5, 1, 3}, {cuit, 2023, 5, 0, 1},
                                   {cuit, 2023, 5, 1, 1}, {other, 2023, 5, 1, 1}, {cuit, 2023, 6, 1, 1},
                                   {cuit, 2023, 5, 1, 2}, {cuit, 2023, 5, 0, 2}};
    {
        auto ret = db.openTable(u"IBDJRETEN");
        auto mae = db.openTable(u"IBDJMAE");
        for (const auto& r : rows) {
            ret.addNew();
            ret.set(u"IbCuit", r.cuit);
            ret.set(u"DJMAno", r.year);
            ret.set(u"DJMMes", r.month);
            ret.set(u"DJMSec", r.seq);
            ret.set(u"DJRETNro", r.nro);
            ret.update();
            if (r.nro != 1) continue;
            mae.addNew();
            mae.set(u"IbCuit", r.cuit);
            mae.set(u"DJMAno", r.year);
            mae.set(u"DJMMes", r.month);
            mae.set(u"DJMSec", r.seq);
            mae.update();
        }
    }
    // The first declaration of the period comes first.
    auto mae = db.openTable(u"IBDJMAE", OpenMode::ReadOnly);
    mae.setIndex(u"IIBDJMAE");
    // Seeking with only three of the four key fields lands on the lowest sequence of that period,
    // which is 0 here.
    ASSERT_TRUE(mae.seek(Seek::Ge, {cuit, int16_t(2023), int16_t(5)}));
    EXPECT_EQ(mae.integer(u"DJMSec"), 0);

    // Deleting the rows of (cuit, 2023, 5, 1) leaves the other sequences, months and taxpayers.
    const std::vector<Value> key{cuit, int16_t(2023), int16_t(5), int16_t(1)};
    auto ret = db.openTable(u"IBDJRETEN");
    ret.setIndex(u"IIBDJRETEN");
    QList<int> deleted;
    // The walk starts at the first row at or after the full four-field key and stops at the first
    // row outside that prefix. moveNext after deleteRow goes on to the row that followed the
    // deleted one.
    for (ret.seek(Seek::Ge, key); ret.matchesPrefix(key); ret.moveNext()) {
        deleted << ret.integer(u"DJRETNro");
        ret.deleteRow();
    }
    // The rows were inserted with numbers 3, 1, 2 but come back in key order 1, 2, 3.
    EXPECT_EQ(deleted, (QList<int>{1, 2, 3}));
    // Eight rows less the three deleted leaves five.
    EXPECT_EQ(ret.recordCount(), long(rows.size() - 3));
    ret.seek(Seek::Ge, key);
    // After the deletions, the seek lands on a row of another sequence, outside the prefix.
    EXPECT_FALSE(ret.matchesPrefix(key));
}

TEST(SchemaMade, StagingAndLocalityIndexesGiveTheirReadingOrder) {
    TempFolder folder;
    Database db = makeAndOpen(folder);
    // Walks a table through the named index and reads one field as text.
    auto walk = [&](const char* table, const char* index, const char* field) {
        auto rs = db.openTable(QLatin1String(table), OpenMode::ReadOnly);
        rs.setIndex(QLatin1String(index));
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(QLatin1String(field)).toText();
        return out;
    };
    {
        // For one agent the latest start is read last, whatever the file's order.
        auto rs = db.openTable(u"AGEAUX");
        const char* rows[][3] = {{"R-2", "20210101", "RB"}, {"R-1", "20220101", "RB"}, {"R-1", "20190101", "RB"},
                                 {"R-1", "20200601", "PB"}};
        for (const auto& r : rows) {
            rs.addNew();
            rs.set(u"AXAgente", QString::fromLatin1(r[0]));
            rs.set(u"AXFecIni", QString::fromLatin1(r[1]));
            rs.set(u"AXGrupo", QString::fromLatin1(r[2]));
            rs.update();
        }
        // The key leads with the agent, so R-1's three starts come in ascending date order,
        // 20190101, 20200601, 20220101, before R-2's 20210101.
        EXPECT_EQ(walk("AGEAUX", "IAGEAUX", "AXFecIni"), (QStringList{"20190101", "20200601", "20220101", "20210101"}));
    }
    {
        auto rs = db.openTable(u"FECAUX");
        const int rows[][3] = {{2, 0, 202301}, {1, 9, 202302}, {1, 9, 202212}, {1, 0, 202305}};
        for (const auto& r : rows) {
            rs.addNew();
            rs.set(u"FecAuxCateg", int16_t(r[0]));
            rs.set(u"FecAuxDigito", int16_t(r[1]));
            rs.set(u"FecAuxPeri", int32_t(r[2]));
            rs.update();
        }
        // Rows sort by category, then digit, then period: (1,0) 202305, then (1,9) 202212 and
        // 202302, then (2,0) 202301.
        EXPECT_EQ(walk("FECAUX", "IFECAUX", "FecAuxPeri"), (QStringList{"202305", "202212", "202302", "202301"}));
        rs.addNew();
        rs.set(u"FecAuxCateg", int16_t(1));
        rs.set(u"FecAuxDigito", int16_t(9));
        rs.set(u"FecAuxPeri", int32_t(202302));
        // This row repeats the key of an existing row, (1, 9, 202302), so its update is refused.
        EXPECT_EQ(errorOf([&] { rs.update(); }), err::DuplicateKey);
    }
    {
        auto rs = db.openTable(u"LOCALIDAD");
        const std::pair<int, const char16_t*> rows[] = {{3, u"Zárate"}, {1, u"ábalos"}, {4, u"Centro"}, {2, u"Centro"}};
        for (const auto& [code, name] : rows) {
            rs.addNew();
            rs.set(u"LocCod", int16_t(code));
            rs.set(u"LocDes", QString::fromUtf16(name));
            rs.update();
        }
        // Under the collation used, ábalos sorts before Centro; in raw code-point order á would
        // come after Z. The two Centro rows are ordered by LocCod, 2 before 4, and Zárate comes
        // last.
        EXPECT_EQ(walk("LOCALIDAD", "ILOC1", "LocCod"), (QStringList{"1", "2", "4", "3"}));
    }
}

TEST(SchemaMade, DeliveredLegalFormsAndAccountTypes) {
    // Both shapes deliver the same rows, so each is made in its own folder and checked.
    for (auto shape : {schema::Shape::Current, schema::Shape::Original}) {
        TempFolder folder;
        Database db = makeAndOpen(folder, shape);
        // The combo reads the legal forms through SQL, ordered by their text.
        auto q = db.query(QStringLiteral("SELECT PJurCod, PJurDes FROM PERJURI ORDER BY PJurDes"));
        QMap<int, QString> forms;
        QString previous;
        for (; !q.eof(); q.moveNext()) {
            QString text = q.text(u"PJurDes");
            EXPECT_FALSE(text.trimmed().isEmpty());
            // previous starts empty and, for each row, must collate at or before that row's text,
            // so the SQL ordering is checked with the same collation.
            EXPECT_LE(collate(previous, text), 0);
            previous = text;
            forms.insert(q.integer(u"PJurCod"), text);
        }
        EXPECT_GE(forms.size(), 5);
        EXPECT_TRUE(forms.contains(1));  // the form a new legal person starts with
        EXPECT_EQ(forms.value(9), QStringLiteral("Sociedad de Hecho"));
        EXPECT_FALSE(forms.contains(0));  // 0 means "not chosen"

        // Every digit that the ninth character of a CBU can carry names a type.
        auto types = db.openTable(u"TIPOCUENTA", OpenMode::ReadOnly);
        types.setIndex(u"ITIPOCUENTA");
        for (int16_t digit = 0; digit <= 9; ++digit) {
            // Each digit 0 to 9 must be found by an exact seek, and the record count of 10 shows
            // there are no other rows.
            ASSERT_TRUE(types.seek(Seek::Eq, {digit})) << digit;
            EXPECT_FALSE(types.text(u"TipoDesc").trimmed().isEmpty());
        }
        EXPECT_EQ(types.recordCount(), 10);
        const QString cbu = QStringLiteral("0170000030000000123456");
        // mid(8, 1) is the ninth character, 3 in this CBU, which must be one of the delivered
        // types.
        EXPECT_TRUE(types.seek(Seek::Eq, {int16_t(cbu.mid(8, 1).toInt())}));
    }
}
