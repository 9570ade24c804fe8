/*
 * These tests cover two pieces. Subfile is a scratch table in the work database, with a
 * line-number column placed ahead of the given fields and a non-unique index on that column.
 * ZQSUBOR rewrites such a table in the order of one column and then renumbers the lines from 0.
 * The tests create, fill, empty and drop a subfile, check that failed creations report a message
 * and leave nothing behind, and sort repeatedly, alternating direction per column. inLineOrder
 * reads the table with plain SQL ordered by line number, so the checks do not depend on where the
 * recordset is positioned.
 */
#include "runtime/grid/subfile.h"
#include "runtime/grid/zqsubor.h"
#include "tests/runtime/grid_fixture.h"

#include <QRegularExpression>

using namespace zq;
using zqtest::WorkDbTest;

namespace {

// The subfile's column `field` read in line order, with the lines.
QStringList inLineOrder(Subfile& sf, const QString& field, QList<int>* lines = nullptr) {
    QStringList out;
    // Aliasing the line and the field as l and v lets any field name be read through the same two
    // names, and toText turns numbers into strings such as "7".
    auto q = sf.database().query(QStringLiteral("SELECT %1 AS l, %2 AS v FROM %3 ORDER BY %1")
                                     .arg(quotedName(QString::fromLatin1(kSubfileLineField)), quotedName(field),
                                          quotedName(sf.name())));
    for (; !q.eof(); q.moveNext()) {
        out << q.value("v").toText();
        // The lines are collected only when the caller passes a list, so a caller can check the
        // renumbering alongside the values.
        if (lines) *lines << q.value("l").toLong();
    }
    return out;
}

// Builds the list 0..n-1, which is the line numbering every reorder is expected to leave.
QList<int> upTo(int n) {
    QList<int> l;
    for (int i = 0; i < n; ++i) l << i;
    return l;
}

}  // namespace

using SubfileTest = WorkDbTest;

TEST_F(SubfileTest, ShapeLinesEmptyingAndDrop) {
    Subfile sf;
    // Each field is given as a name, a field code and a width; the width matters only for the text
    // column here.
    ASSERT_TRUE(sf.create({{QStringLiteral("LocCod"), fieldcode::Integer, 0}, {QStringLiteral("LocDes"), fieldcode::Text, 30}}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^_zq0\\d{4}$")).match(sf.name()).hasMatch());
    EXPECT_TRUE(TempDb::isOpen());

    const TableDef def = sf.database().tableDef(sf.name());
    // Two fields were given, but the table has three, because the line field is placed first.
    ASSERT_EQ(def.fields.size(), 3u);
    EXPECT_EQ(def.fields[0].name, QStringLiteral("ZQ SF LINE"));
    EXPECT_EQ(def.fields[0].type, FieldType::Long);
    EXPECT_EQ(def.fields[2].width, 30);
    const IndexDef* key = def.index(QStringLiteral("ZQ KEY"));
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->unique);
    EXPECT_EQ(key->fields, QStringList{QStringLiteral("ZQ SF LINE")});

    // append returns the line number it assigned: 0 for the first row and 1 for the next.
    EXPECT_EQ(sf.append({Value(int16_t(7)), Value("Siete")}), 0);
    // This row supplies fewer values than there are columns, so LocDes stays null, as the check
    // two lines down shows.
    EXPECT_EQ(sf.append({Value(int16_t(8))}), 1);
    EXPECT_EQ(sf.recordset().longValue(QStringLiteral("ZQ SF LINE")), 1);  // the new row is current
    EXPECT_TRUE(sf.recordset().isNull(QStringLiteral("LocDes")));
    EXPECT_EQ(inLineOrder(sf, QStringLiteral("LocCod")), (QStringList{"7", "8"}));

    // The current row is a position in the index, not only its values: a
    // move goes on from it.
    sf.recordset().movePrevious();
    ASSERT_FALSE(sf.recordset().bof());
    EXPECT_EQ(sf.recordset().longValue(QStringLiteral("ZQ SF LINE")), 0);
    EXPECT_EQ(sf.recordset().text(QStringLiteral("LocDes")), QStringLiteral("Siete"));

    sf.empty();
    EXPECT_EQ(sf.recordset().recordCount(), 0);
    EXPECT_EQ(sf.append({Value(int16_t(9)), Value("Nueve")}), 0);
    EXPECT_EQ(sf.recordset().text(QStringLiteral("LocDes")), QStringLiteral("Nueve"));  // current again after emptying
    sf.recordset().moveNext();
    EXPECT_TRUE(sf.recordset().eof());

    // The name and database are taken before drop so that the table's absence can still be checked
    // afterwards.
    const QString name = sf.name();
    Database db = sf.database();
    sf.drop();
    EXPECT_FALSE(db.hasTable(name));
    EXPECT_FALSE(sf.isCreated());
}

TEST_F(SubfileTest, CreationErrorsAreShownAndLeaveNoSubfile) {
    Subfile sf;
    // The expected message is registered before the call that should raise it; 99 is not one of
    // the fieldcode values used elsewhere.
    ui.expectMessage(QStringLiteral(" Error creating SubFile3259"));
    EXPECT_FALSE(sf.create({{QStringLiteral("Raro"), 99, 0}}));
    EXPECT_FALSE(sf.isCreated());

    // The ten names it will try are taken: "Serializer Error".
    Database db = TempDb::database();
    // Seeding with 7 here and again below makes create walk through the same ten names this loop
    // has just taken.
    zq_stdfu_mod::SeedRandomNames(7);
    for (int i = 0; i < 10; ++i) {
        const QString name = zq_stdfu_mod::RandomName();
        if (!db.hasTable(name)) db.execute(QStringLiteral("CREATE TABLE %1 (x)").arg(quotedName(name)));
    }
    zq_stdfu_mod::SeedRandomNames(7);
    ui.expectMessage(QStringLiteral("Serializer Error"));
    EXPECT_FALSE(sf.create({{QStringLiteral("A"), fieldcode::Long, 0}}));
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Serializer Error"));
}

TEST_F(SubfileTest, ReorderAlternatesPerColumnAndRenumbersTheLines) {
    Subfile sf;
    ASSERT_TRUE(sf.create({{QStringLiteral("Nombre"), fieldcode::Text, 20},
                           {QStringLiteral("Importe"), fieldcode::Currency, 0},
                           {QStringLiteral("Nota"), fieldcode::Memo, 0}}));
    // The sorter must be given the database and table name before Reorder can work on the table.
    ZQSUBOR sorter;
    sorter.SubBase(sf.database());
    sorter.SubTName(sf.name());

    // An empty subfile: nothing happens, the direction included.
    sorter.Reorder(sf.recordset(), 0);
    // Reordering an empty subfile does not flip column 0's direction, so its next click is still
    // ascending.
    EXPECT_EQ(sorter.nextOrder(0), SortOrder::Ascending);

    const char* names[] = {"eñe", "Ábaco", "beta", "Alfa", "abaco", "enano", "Beta"};
    const int amounts[] = {5, 3, 3, 9, 1, 3, 7};
    for (int i = 0; i < 7; ++i) sf.append({Value(names[i]), Value(Currency::fromInt(amounts[i])), Value("n")});

    // Ties keep the order of loading ascending, the reverse descending.
    const QStringList ascending{"abaco", "Ábaco", "Alfa", "beta", "Beta", "enano", "eñe"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    struct Step {
        int column;
        QStringList names;
    };
    // Column 1 worked example: the amounts 1 (abaco), then 3 three times in load order (Ábaco,
    // beta, enano), then 5, 7 and 9. Column 0 then flips back from its own last direction, which
    // was descending.
    const Step steps[] = {
        {0, ascending},
        {0, descending},
        {1, {"abaco", "Ábaco", "beta", "enano", "eñe", "Beta", "Alfa"}},  // other column: its own first click
        {0, ascending},
        {1, {"Alfa", "Beta", "eñe", "enano", "beta", "Ábaco", "abaco"}},
    };
    for (const auto& s : steps) {
        sorter.Reorder(sf.recordset(), static_cast<int16_t>(s.column));
        QList<int> lines;
        EXPECT_EQ(inLineOrder(sf, QStringLiteral("Nombre"), &lines), s.names) << "column " << s.column;
        EXPECT_EQ(lines, upTo(7));
        EXPECT_EQ(sf.recordset().index(), QStringLiteral("ZQ KEY"));
        EXPECT_EQ(sf.recordset().longValue(QStringLiteral("ZQ SF LINE")), 0);
    }
    // Sorting by Nombre leaves an index named after that column in the table.
    EXPECT_TRUE(sf.database().tableDef(sf.name()).index(QStringLiteral("Nombre")));

    // A memo column is not sorted; an explicit order is obeyed and the
    // next click takes the other direction.
    const QStringList before = inLineOrder(sf, QStringLiteral("Nombre"));
    // Column 2 is the memo column Nota, so the row order stays as it was.
    sorter.Reorder(sf.recordset(), 2);
    EXPECT_EQ(inLineOrder(sf, QStringLiteral("Nombre")), before);
    sorter.Reorder(sf.recordset(), 0, SortOrder::Descending);
    EXPECT_EQ(inLineOrder(sf, QStringLiteral("Nombre")), descending);
    EXPECT_EQ(sorter.nextOrder(0), SortOrder::Ascending);

    // The directions outlive a reload of the subfile.
    sf.empty();
    sf.append({Value("zeta"), Value(Currency::fromInt(1)), Value()});
    sf.append({Value("alfa"), Value(Currency::fromInt(2)), Value()});
    // Column 0's last direction was the explicit descending, so this click sorts ascending, even
    // though the rows were emptied and reloaded.
    sorter.Reorder(sf.recordset(), 0);
    EXPECT_EQ(inLineOrder(sf, QStringLiteral("Nombre")), (QStringList{"alfa", "zeta"}));
}

TEST_F(SubfileTest, ReorderOverScatteredRowsWithNulls) {
    Subfile sf;
    ASSERT_TRUE(sf.create({{QStringLiteral("Nombre"), fieldcode::Text, 20}}));
    ZQSUBOR sorter;
    sorter.SubBase(sf.database());
    sorter.SubTName(sf.name());
    // Rows far apart in the table (most of a long load removed again) and
    // rows without a value, which come first ascending and last descending.
    for (int i = 0; i < 3000; ++i) sf.append({i % 2000 == 0 ? Value() : Value(QStringLiteral("n%1").arg(i, 4, 10, QChar('0')))});
    // Assuming rowids run from 1 to 3000 for i = 0..2999, this keeps i = 0, 1, 2, 2998 and 2999.
    // Only i = 0 of these is null, because i = 2000 is deleted.
    sf.database().execute(QStringLiteral("DELETE FROM %1 WHERE rowid > 3 AND rowid < 2999").arg(quotedName(sf.name())));
    // The rows were deleted by SQL directly on the table, so the recordset has to be resynced
    // before sorting.
    sf.resync();
    // The null row reads back as an empty string through toText.
    const QStringList ascending{"", "n0001", "n0002", "n2998", "n2999"};
    sorter.Reorder(sf.recordset(), 0);
    QList<int> lines;
    EXPECT_EQ(inLineOrder(sf, QStringLiteral("Nombre"), &lines), ascending);
    EXPECT_EQ(lines, upTo(5));
    sorter.Reorder(sf.recordset(), 0);
    lines.clear();
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(inLineOrder(sf, QStringLiteral("Nombre"), &lines), descending);
    EXPECT_EQ(lines, upTo(5));
}
