/*
 * Tests of ZQDCJET, which binds a QComboBox, a QListWidget or one column of a SubfileGrid to pairs
 * of key and caption, read from a table by FillControl or added one at a time by AddItem. Each
 * test first sets the source with the setters in bindToClients or SourceControl, and only then
 * fills. It then checks three things: the control's entries, the lookups between key, caption and
 * 0-based position (GetIdx, GetText, GetValue, GetOrd, GetOrdText), and selection through SetIdx
 * and Value. ScriptedUi collects the messages the binder shows, so failures can be counted and
 * read.
 */
#include "runtime/combo/zqdcjet.h"
#include "runtime/grid/subfilegrid.h"
#include "tests/runtime/grid_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace zq;
using zqtest::ScriptedUi;
using zqtest::TestDb;

namespace {

// CLI (Cuit Currency, Razon Text 50) with the rows given, inserted in that order.
void makeClients(Database& db, const std::vector<std::pair<int64_t, QString>>& rows) {
    // The unique index ICLI on Cuit makes a repeated Cuit in rows fail its INSERT.
    TableDef def;
    def.name = QStringLiteral("CLI");
    def.fields = {{QStringLiteral("Cuit"), FieldType::Currency, 0}, {QStringLiteral("Razon"), FieldType::Text, 50}};
    def.indexes = {{QStringLiteral("ICLI"), {QStringLiteral("Cuit")}, true}};
    db.createTable(def);
    // All rows go in under one transaction that is committed only after the last insert, so an
    // insert that throws never reaches the commit.
    Transaction t(db);
    for (const auto& [cuit, razon] : rows)
        db.execute(QStringLiteral("INSERT INTO CLI (Cuit, Razon) VALUES (?, ?)"), {Value(Currency::fromInt(cuit)), Value(razon)});
    t.commit();
}

// Sorted(true) is what puts the filled entries in caption order rather than insertion order. The
// table defaults to CLI so the failure test can pass a missing table name.
void bindToClients(ZQDCJET& list, QWidget* control, const Database& db, const QString& table = QStringLiteral("CLI")) {
    list.SourceControl(control);
    list.SecondaryControl(nullptr);
    list.Sorted(true);
    list.SourceDB(db);
    list.SourceTbl(table);
    list.SourceKey(QStringLiteral("Cuit"));
    list.SourceField(QStringLiteral("Razon"));
}

// Reads the captions by index, which is the order the user sees them in.
QStringList itemsOf(QComboBox& box) {
    QStringList l;
    for (int i = 0; i < box.count(); ++i) l << box.itemText(i);
    return l;
}

// Keys are built as Currency to match the Cuit field, so they compare equal to what GetIdx
// returns.
Value cuit(int64_t n) { return Value(Currency::fromInt(n)); }

}  // namespace

TEST(ListBinder, FilledInTheTextOrderAndMappedBothWays) {
    ScriptedUi ui;
    TestDb data;
    // The insertion order is unrelated to the caption order, and the captions mix case and accents
    // to exercise the sort.
    makeClients(data.db(), {{20111, "Zárate S.A."}, {20222, "álvarez"}, {20333, "Alvarez"}, {20444, "beta srl"},
                            {20555, "Beta SA"}, {20666, "Ñandú"}, {20777, "nada"}});
    QComboBox box;
    ZQDCJET list;
    bindToClients(list, &box, data.db());
    ASSERT_EQ(list.FillControl(), 0);
    // Case is ignored and an accented letter sorts next to its base letter, unaccented first.
    // "Alvarez" precedes "álvarez", and "Beta SA" precedes "beta srl" because a < r after "beta
    // s".
    const QStringList ordered{"Alvarez", "álvarez", "Beta SA", "beta srl", "nada", "Ñandú", "Zárate S.A."};
    EXPECT_EQ(itemsOf(box), ordered);
    EXPECT_EQ(list.ListCount(), 7);
    EXPECT_EQ(box.currentIndex(), -1);  // filling selects nothing

    // Position 0 holds "Alvarez", inserted with key 20333.
    EXPECT_EQ(list.GetIdx(0), cuit(20333));
    // With 7 items the valid positions are 0..6, so 7 and -1 both give Null.
    EXPECT_TRUE(list.GetIdx(7).isNull());
    EXPECT_TRUE(list.GetIdx(-1).isNull());
    EXPECT_EQ(list.GetText(cuit(20666)), QStringLiteral("Ñandú"));
    EXPECT_EQ(list.GetText(Value(int32_t(20666))), QStringLiteral("Ñandú"));  // numbers compare by value
    // Trailing blanks on the text are dropped before it is compared, so "Ñandú   " finds key
    // 20666.
    EXPECT_EQ(list.GetValue(QStringLiteral("Ñandú   ")), cuit(20666));
    // 20777 is "nada", the fifth caption in order, so its 0-based position is 4.
    EXPECT_EQ(list.GetOrd(cuit(20777)), 4);
    EXPECT_EQ(list.GetOrdText(QStringLiteral("beta srl")), 3);
    EXPECT_EQ(list.GetOrdText(QStringLiteral("BETA SRL")), -1);  // texts compare exactly

    // Nothing matches: -1, "", 0.
    EXPECT_EQ(list.GetOrd(cuit(1)), -1);
    EXPECT_EQ(list.GetText(cuit(1)), QString());
    // A caption that is not found gives an Integer 0, not Null.
    EXPECT_EQ(list.GetValue(QStringLiteral("Otro")), Value(int16_t(0)));

    // SetIdx returns 0 on success and selects the item whose key matches.
    EXPECT_EQ(list.SetIdx(cuit(20555)), 0);
    EXPECT_EQ(box.currentText(), QStringLiteral("Beta SA"));
    EXPECT_EQ(list.Value(), cuit(20555));
    list.Value(cuit(2));  // not in the list: nothing selected
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(list.Value().isNull());

    // A list box gets the same items.
    QListWidget listBox;
    // A second binder on a QListWidget must produce the same entries from the same table.
    ZQDCJET other;
    bindToClients(other, &listBox, data.db());
    ASSERT_EQ(other.FillControl(), 0);
    QStringList texts;
    for (int i = 0; i < listBox.count(); ++i) texts << listBox.item(i)->text();
    EXPECT_EQ(texts, ordered);
    other.SetIdx(cuit(20111));
    // 20111 is "Zárate S.A.", last of the seven captions, so row 6.
    EXPECT_EQ(listBox.currentRow(), 6);
    EXPECT_EQ(other.Value(), cuit(20111));
    // ControlKind reports the control family: 2 here for a list widget, 0 for a line edit and 3
    // for a grid column below.
    EXPECT_EQ(other.ControlKind(), 2);
}

TEST(ListBinder, FailuresAndEmptyTables) {
    ScriptedUi ui;
    TestDb data;
    QComboBox box;
    ZQDCJET list;
    // The table name is missing from the database, so FillControl must fail and show one message.
    bindToClients(list, &box, data.db(), QStringLiteral("NOEXISTE"));
    // The message is matched by its leading number and blank, without decoding the number.
    ui.expectMessage(QStringLiteral("3078 "));
    // A failed fill returns -100, shows one message naming the table with no icon, and leaves the
    // list empty.
    EXPECT_EQ(list.FillControl(), -100);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("3078 ")));
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("NOEXISTE")));
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(list.ListCount(), 0);

    // A control that holds no list: -100, the database is not read.
    QLineEdit text;
    ZQDCJET onText;
    // The table is again missing, but the message count stays at 1. The line edit is refused
    // before any read, with the same -100.
    bindToClients(onText, &text, data.db(), QStringLiteral("NOEXISTE"));
    EXPECT_EQ(onText.ControlKind(), 0);
    EXPECT_EQ(onText.FillControl(), -100);
    EXPECT_EQ(ui.messages().size(), 1u);

    // An empty table: nothing matches any lookup.
    makeClients(data.db(), {});
    // The same binder is pointed at the now existing table and filled again.
    list.SourceTbl(QStringLiteral("CLI"));
    EXPECT_EQ(list.FillControl(), 0);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(list.GetOrd(Value(int16_t(0))), -1);
    EXPECT_EQ(list.GetOrdText(QString()), -1);
    EXPECT_EQ(list.GetText(Value()), QString());
    EXPECT_EQ(list.GetValue(QString()), Value(int16_t(0)));
}

TEST(ListBinder, AtMost32767ItemsInTextOrder) {
    ScriptedUi ui;
    TestDb data;
    std::vector<std::pair<int64_t, QString>> rows;
    // Keys 40000 down to 1 are inserted in descending order, with captions zero-padded to five
    // digits so caption order equals numeric order.
    for (int i = 40000; i >= 1; --i) rows.emplace_back(i, QStringLiteral("Item %1").arg(i, 5, 10, QLatin1Char('0')));
    makeClients(data.db(), rows);
    QComboBox box;
    ZQDCJET list;
    bindToClients(list, &box, data.db());
    ASSERT_EQ(list.FillControl(), 0);
    // The 32767 cap is applied after sorting. If it took the first 32767 rows inserted (keys 40000
    // down to 7234), item 0 would read "Item 07234" rather than "Item 00001".
    EXPECT_EQ(list.ListCount(), 32767);
    EXPECT_EQ(box.count(), 32767);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Item 00001"));
    EXPECT_EQ(box.itemText(32766), QStringLiteral("Item 32767"));
    // The last kept position, 32766, maps back to key 32767.
    EXPECT_EQ(list.GetIdx(32766), cuit(32767));
}

TEST(ListBinder, AFilledComboStillTakesTheCombosOwnCallsAndKeys) {
    ScriptedUi ui;
    TestDb data;
    makeClients(data.db(), {{20111, "Beta"}, {20222, "Alfa"}, {20333, "Gama"}});
    QComboBox box;
    ZQDCJET list;
    bindToClients(list, &box, data.db());
    ASSERT_EQ(list.FillControl(), 0);
    // The combo's own calls change its entries (not the lists).
    box.addItem(QStringLiteral("Delta"));
    box.insertItem(0, QStringLiteral("Primero"));
    box.setItemText(2, QStringLiteral("BETA"));
    EXPECT_EQ(itemsOf(box), (QStringList{"Primero", "Alfa", "BETA", "Gama", "Delta"}));
    EXPECT_EQ(box.findText(QStringLiteral("Gama")), 3);
    box.removeItem(0);
    EXPECT_EQ(itemsOf(box), (QStringList{"Alfa", "BETA", "Gama", "Delta"}));
    // The box now has 4 entries, but the binder's own list still counts the 3 filled items.
    EXPECT_EQ(list.ListCount(), 3);

    // The user's choice by keys, and the popup offers every entry.
    list.SetIdx(cuit(20222));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentText(), QStringLiteral("BETA"));
    // Key_Down moves to box index 1, captioned "BETA". Value still yields 20111, Beta's key, so
    // the mapping is by position, not by caption text.
    EXPECT_EQ(list.Value(), cuit(20111));
    // The popup's model lists the 4 box entries, including Delta, which has no key.
    EXPECT_EQ(box.view()->model()->rowCount(), 4);

    // Filled again: the lists' entries only, the selection cleared.
    ASSERT_EQ(list.FillControl(), 0);
    EXPECT_EQ(itemsOf(box), (QStringList{"Alfa", "Beta", "Gama"}));
    EXPECT_EQ(box.currentIndex(), -1);
    box.clear();
    EXPECT_EQ(box.count(), 0);
}

TEST(ListBinder, FixedItemsTextKeysAndPositions) {
    ScriptedUi ui;
    QComboBox box;
    ZQDCJET list;
    list.SourceControl(&box);
    // No database is set: the list is built only from AddItem calls below.
    list.Clear();
    EXPECT_EQ(list.GetOrd(Value("A")), -1);

    Value key("AB   ");
    // AddItem takes the key by reference and strips its trailing blanks in place.
    list.AddItem(key, Value("Con blancos"));
    EXPECT_EQ(key, Value("AB"));  // the caller's variable loses its blanks too
    // Keys 1..11 land at positions 1..11, after "AB" at 0, giving 12 items.
    for (int i = 1; i <= 11; ++i) list.AddItem(Value(int16_t(i)), Value(QStringLiteral("Item %1").arg(i)));
    EXPECT_EQ(list.ListCount(), 12);
    EXPECT_EQ(list.GetOrd(Value(int16_t(11))), 11);
    EXPECT_EQ(list.GetIdx(0), Value("AB"));

    // SetIdx also ignores trailing blanks, selecting "AB" at position 0.
    list.SetIdx(Value("AB         "));
    EXPECT_EQ(box.currentIndex(), 0);
    Value probe("AB  ");
    // GetOrd trims the probe in place, as AddItem does.
    EXPECT_EQ(list.GetOrd(probe), 0);
    EXPECT_EQ(probe, Value("AB"));
    QString text("Item 3  ");
    // GetOrdText trims its text argument in place as well. "Item 3" was added fourth, so it sits
    // at position 3.
    EXPECT_EQ(list.GetOrdText(text), 3);
    EXPECT_EQ(text, QStringLiteral("Item 3"));

    // Insertion at a 1-based position moves the later items in the control too.
    list.AddItem(Value(int16_t(99)), Value(), 1);
    EXPECT_EQ(list.GetOrd(Value(int16_t(99))), 0);
    EXPECT_EQ(box.itemText(0), QString());  // a Null caption is an empty text
    EXPECT_EQ(box.itemText(1), QStringLiteral("Con blancos"));
    EXPECT_EQ(box.currentIndex(), 1);  // the selected item stays selected
    // 0 is below the 1-based range and 15 lies beyond the 13 items. Both throw error 5 and add
    // nothing, so the count stays 13.
    for (int bad : {0, 15}) {
        try {
            list.AddItem(Value(int16_t(1)), Value("x"), bad);
            ADD_FAILURE() << "position " << bad << " accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
    EXPECT_EQ(list.ListCount(), 13);

    // Clear empties both the binder's list and the box.
    list.Clear();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(list.GetOrd(Value(int16_t(1))), -1);
}

TEST(ListBinder, InSetMarksOnlyTheProgramsOwnSelection) {
    ScriptedUi ui;
    QComboBox box;
    ZQDCJET list;
    list.SourceControl(&box);
    std::vector<bool> calls;  // InSet seen by the form's handler at each call
    // The handler records InSet at the moment the combo reports a new current index.
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { calls.push_back(list.InSet); });
    // AddItem leaves currentIndex at -1, so no signal fires while filling.
    for (int i = 1; i <= 3; ++i) list.AddItem(Value(int16_t(i)), Value(QStringLiteral("Op %1").arg(i)));
    EXPECT_TRUE(calls.empty());  // filling is not a choice

    // The program's own SetIdx raises InSet for the duration of the signal and lowers it on
    // return.
    list.SetIdx(Value(int16_t(2)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0]);
    EXPECT_FALSE(list.InSet);

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // A key press by the user changes the selection with InSet false, from Op 2 to Op 3.
    QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1]);
    EXPECT_EQ(list.Value(), Value(int16_t(3)));
}

using ListBinderOnGrid = zqtest::WorkDbTest;

TEST_F(ListBinderOnGrid, ColumnShowsTextsAndTakesTheSelectedKey) {
    SubfileModel model;
    // Column 0 holds a Long code and column 1 an Integer type, which the binder will show as
    // captions.
    std::vector<GridColumn> cols{zqtest::gridColumn(QStringLiteral("Cod"), fieldcode::Long, 0, QStringLiteral("Código")),
                                 zqtest::gridColumn(QStringLiteral("Tipo"), fieldcode::Integer, 0, QStringLiteral("Tipo"))};
    model.setColumns(cols);
    ASSERT_TRUE(model.create());
    SubfileGrid grid;
    grid.setModel(&model);
    {
        ZQDCJET types;
        // The second argument picks column 1 of the grid as the bound control.
        types.SourceControl(&grid, 1);
        EXPECT_EQ(types.ControlKind(), 3);
        types.Clear();
        types.AddItem(Value(int16_t(1)), Value("Retención"));
        types.AddItem(Value(int16_t(2)), Value("Percepción"));
        // The captions become the column's value list in the order they were added.
        EXPECT_EQ(model.valueList(1), (QStringList{"Retención", "Percepción"}));

        // The appender writes n = lastLine() + 2 into both columns, and the second callable ends
        // loading once lastLine() reaches 2. The assertions below need the three rows to hold
        // codes 1, 2 and 3.
        model.setSource({[] { return true; }, [&] { return model.subfile().lastLine() >= 2; },
                         [&] {
                             const int32_t n = model.subfile().lastLine() + 2;
                             model.subfile().append({Value(n), Value(int16_t(n))});
                             return true;
                         },
                         [] {}});
        model.loadFirstPage();
        ASSERT_EQ(model.rowCount(), 3);
        EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Retención"));
        EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("Percepción"));
        EXPECT_EQ(model.index(2, 1).data().toString(), QString());  // code 3 has no item

        // The grid's current cell is what SetIdx writes to.
        grid.setCurrentIndex(model.index(2, 1));
        types.SetIdx(Value(int16_t(1)));  // the locked column takes it: only the user is kept out
        EXPECT_EQ(model.cellValue(2, 1), Value(int16_t(1)));
        EXPECT_EQ(types.Value(), Value(int16_t(1)));
        // A key with no item clears the cell to Null, and Value reads back Null.
        types.SetIdx(Value(int16_t(7)));
        EXPECT_TRUE(model.cellValue(2, 1).isNull());
        EXPECT_TRUE(types.Value().isNull());
    }
    // Once the list object is gone the column shows its codes.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("1"));
}
