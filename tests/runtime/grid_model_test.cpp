#include "runtime/forms/helpers_grid.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/forms/panelparts.h"
#include "tests/runtime/grid_fixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <thread>

using namespace zq;
using zqtest::ListWalk;
using zqtest::WorkDbTest;

namespace {

class GridTest : public WorkDbTest {
protected:
    // A panel's grid over LISTA: subfile, source, first page, shown.
    void open(int rows, bool paged, const std::function<std::vector<Value>(int)>& row = {}) {
        zqtest::makeList(data.db(), rows, row);
        walk = std::make_unique<ListWalk>(data.db());
        model.setColumns(zqtest::listColumns());
        ASSERT_TRUE(model.create());
        model.setSource(walk->source(model));
        model.setPaged(paged);
        grid.setModel(&model);
        grid.resize(420, 260);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        model.loadFirstPage();
        QApplication::processEvents();
    }

    QString cell(int row, int column) const { return model.index(row, column).data().toString(); }

    // Every shown row carries the line equal to its row.
    void expectLinesMatchRows() {
        auto q = model.subfile().database().query(
            QStringLiteral("SELECT count(*) AS n, min(%1) AS lo, max(%1) AS hi FROM %2")
                .arg(quotedName(QString::fromLatin1(kSubfileLineField)), quotedName(model.subfile().name())));
        EXPECT_EQ(q.value("n").toLong(), model.rowCount());
        EXPECT_EQ(q.value("lo").toLong(), 0);
        EXPECT_EQ(q.value("hi").toLong(), model.rowCount() - 1);
    }

    zqtest::TestDb data;
    std::unique_ptr<ListWalk> walk;
    SubfileModel model;
    SubfileGrid grid;
};

}  // namespace

TEST_F(GridTest, PagedGridLoads101ThenTheNextPageOnScrollThenAllOnEnd) {
    open(250, true);
    EXPECT_EQ(model.rowCount(), 101);
    EXPECT_EQ(walk->looked, 101);  // the rest of the table was not read
    EXPECT_EQ(cell(100, 0), QStringLiteral("101"));
    EXPECT_FALSE(model.endReached());
    expectLinesMatchRows();

    grid.verticalScrollBar()->setValue(3);
    QApplication::processEvents();
    const int afterScroll = model.rowCount();
    EXPECT_GE(afterScroll, 202);  // up to 100 lines past the shown rows
    EXPECT_LT(afterScroll, 250);
    EXPECT_EQ(cell(afterScroll - 1, 0), QString::number(afterScroll));
    expectLinesMatchRows();

    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_TRUE(model.endReached());
    EXPECT_EQ(grid.currentIndex().row(), 249);
    EXPECT_EQ(cell(249, 1), QStringLiteral("Fila 250"));
    expectLinesMatchRows();

    // A reload empties the subfile and starts again from the first page;
    // the grid going back to the top asks for nothing more.
    model.loadFirstPage();
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 101);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    expectLinesMatchRows();
}

TEST_F(GridTest, FilteredRowsAreLookedAtButOnlyMatchesFillThePage) {
    open(250, true);
    walk->filter = [](const TableRecordset& rs) { return rs.longValue(QStringLiteral("Cod")) % 2 == 0; };
    model.loadFirstPage();
    EXPECT_EQ(model.rowCount(), 101);
    EXPECT_EQ(cell(100, 0), QStringLiteral("202"));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(model.rowCount(), 125);
    EXPECT_EQ(grid.currentIndex().row(), 124);
}

TEST_F(GridTest, UnpagedAndEmptyGrids) {
    open(250, false);
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_TRUE(model.endReached());
    EXPECT_FALSE(model.isEmpty());

    walk->filter = [](const TableRecordset&) { return false; };
    model.loadFirstPage();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.isEmpty());
    EXPECT_TRUE(model.endReached());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End);
    grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(GridTest, HeaderClickSortsThroughTheSubfileAndAlternates) {
    const char* names[] = {"Pérez", "alvarez", "Zapata", "Álvarez", "ochoa"};
    open(5, true, [&](int i) {
        return std::vector<Value>{Value(int32_t(i)), Value(names[i - 1]), Value(Currency::fromInt(10 - i)), Value()};
    });
    EXPECT_FALSE(grid.isSortingEnabled());
    QSignalSpy before(&grid, &SubfileGrid::headerClicked);
    auto column1 = [&] {
        QStringList l;
        for (int r = 0; r < model.rowCount(); ++r) l << cell(r, 1);
        return l;
    };
    auto clickHeader = [&](int section) {
        QHeaderView* h = grid.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    };
    clickHeader(1);
    EXPECT_EQ(column1(), (QStringList{"alvarez", "Álvarez", "ochoa", "Pérez", "Zapata"}));
    clickHeader(1);
    EXPECT_EQ(column1(), (QStringList{"Zapata", "Pérez", "ochoa", "Álvarez", "alvarez"}));
    clickHeader(2);  // Importe ascending: the reverse of loading
    EXPECT_EQ(column1(), (QStringList{"ochoa", "Álvarez", "Zapata", "alvarez", "Pérez"}));
    EXPECT_EQ(before.count(), 3);
    expectLinesMatchRows();
}

TEST_F(GridTest, CellsAreFormattedAndEditableColumnsWriteBackToTheSubfile) {
    open(2, true, [](int i) {
        if (i == 1) return std::vector<Value>{Value(int32_t(1)), Value(), Value(), Value()};
        return std::vector<Value>{Value(int32_t(2)), Value("Dos"), Value(*Currency::parse(u"1234.5")),
                                  Value(*Date::fromYmd(2024, 3, 9))};
    });
    EXPECT_EQ(cell(0, 1), QString());   // Null text
    EXPECT_EQ(cell(0, 2), QStringLiteral("0"));  // Null number
    EXPECT_EQ(cell(0, 3), QString());   // Null date
    EXPECT_EQ(cell(1, 2), QStringLiteral("1234.5"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("09/03/2024"));
    std::vector<GridColumn> pictured = zqtest::listColumns();
    pictured[2].picture = QStringLiteral("###,##0.00;-##,##0.00");
    pictured[3].picture = QStringLiteral("dd/mm/yy");
    model.setColumns(pictured);
    model.loadFirstPage();
    EXPECT_EQ(cell(0, 2), QStringLiteral("0.00"));  // Null number through the picture
    EXPECT_EQ(cell(1, 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("09/03/24"));
    model.setColumnFormat(2, [](const Value& v) { return v.toCurrency().toFixed(2); });
    EXPECT_EQ(cell(1, 2), QStringLiteral("1234.50"));
    EXPECT_EQ(model.index(1, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);

    // Locked columns refuse edits; an editable one edits in a box of the
    // field's width and writes the subfile only.
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("x")));
    model.setColumnLocked(1, false);
    grid.setFocus();
    grid.setCurrentIndex(model.index(1, 1));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 40);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Segunda"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits through a queued call
    EXPECT_EQ(cell(1, 1), QStringLiteral("Segunda"));
    EXPECT_EQ(model.cellValue(1, 1), Value("Segunda"));
    EXPECT_EQ(data.db().query(QStringLiteral("SELECT Nombre FROM LISTA WHERE Cod = 2")).text("Nombre"), "Dos");

    // A number that is no number is reported and nothing is written.
    model.setColumnLocked(2, false);
    ui.expectMessage(QStringLiteral("Error No."));
    EXPECT_FALSE(model.setData(model.index(1, 2), QStringLiteral("12x")));
    EXPECT_EQ(cell(1, 2), QStringLiteral("1234.50"));
    EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("1,000.25")));
    EXPECT_EQ(model.cellValue(1, 2).toCurrency(), *Currency::parse(u"1000.25"));
}

TEST_F(GridTest, BookmarksFollowTheRowThroughASort) {
    open(30, true);
    const Value bm = model.bookmark(7);
    ASSERT_FALSE(bm.isNull());
    EXPECT_EQ(model.rowOfBookmark(bm), 7);
    model.reorder(0);  // ascending: unchanged
    model.reorder(0);  // descending
    EXPECT_EQ(model.rowOfBookmark(bm), 22);
    EXPECT_EQ(cell(22, 0), QStringLiteral("8"));
    EXPECT_EQ(model.rowOfBookmark(Value()), -1);

    ZQ_GRIDS::SetBookmark(&grid, bm, 0);
    EXPECT_EQ(grid.currentIndex().row(), 22);
    EXPECT_EQ(grid.rowViewportPosition(22), 0);  // scrolled to stand at the top
    const int h = grid.rowHeight(0);
    ZQ_GRIDS::SetBookmark(&grid, model.bookmark(20), 2 * h);
    EXPECT_EQ(grid.currentIndex().row(), 20);
    EXPECT_EQ(grid.rowViewportPosition(20), 2 * h);
}

TEST_F(GridTest, ACheckBoxColumnShowsItsTickOnlyAndCannotBeTicked) {
    open(4, false, [](int i) {
        static const std::vector<Value> names{Value("P"), Value("N"), Value(""), Value()};
        return std::vector<Value>{Value(int32_t(i)), names[static_cast<size_t>(i - 1)], Value(), Value()};
    });
    std::vector<GridColumn> columns = zqtest::listColumns();
    columns[1].checked = [](const Value& v) { return v.toText() == u"P"; };
    model.setColumns(columns);
    model.loadFirstPage();
    const std::vector<Qt::CheckState> expected{Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(model.index(r, 1).data(Qt::CheckStateRole).value<Qt::CheckState>(), expected[static_cast<size_t>(r)]);
        EXPECT_EQ(model.isChecked(r, 1), r == 0);
        EXPECT_EQ(cell(r, 1), QString());  // no text beside the box
        EXPECT_FALSE(model.flags(model.index(r, 1)).testFlag(Qt::ItemIsUserCheckable));
        EXPECT_FALSE(model.index(r, 0).data(Qt::CheckStateRole).isValid());  // other columns have none
    }
    EXPECT_EQ(model.cellValue(0, 1), Value("P"));  // the stored value is kept
    // A click on the box changes nothing.
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(model.index(1, 1)).center());
    EXPECT_FALSE(model.isChecked(1, 1));
    EXPECT_EQ(model.cellValue(1, 1), Value("N"));
}

// A selected row leaves the column captions drawn as they were: no caption
// turns bold and grows past the width its column was given for it.
TEST_F(GridTest, ASelectedRowLeavesTheCaptionsAsDrawn) {
    open(3, false);
    setUpList(&grid, false);
    QApplication::processEvents();
    QHeaderView* h = grid.horizontalHeader();
    const QImage before = h->grab().toImage();
    zqtest::Drivers::clickCell(&grid, 1, 1);
    QApplication::processEvents();
    ASSERT_TRUE(grid.selectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(h->grab().toImage(), before);
}

// Three grids loading big lists in slices at once: the slices of all three
// share one time budget per turn of the event loop (each row costs at least
// 2 ms, the budget is 20 ms, so a turn looks at no more than some 11 rows
// whatever the number of grids), every grid gets its turns, and each ends
// with all its rows, also while one of them is waited for.
TEST_F(WorkDbTest, GridsLoadingInSlicesShareOneTimeBudgetPerTurn) {
    constexpr int kGrids = 3, kRows = 60;
    constexpr auto kRowTime = std::chrono::milliseconds(2);
    constexpr auto kBudget = std::chrono::milliseconds(20);
    constexpr int kMostRowsPerTurn = static_cast<int>(kBudget / kRowTime) + 2;
    zqtest::TestDb data;
    zqtest::makeList(data.db(), kRows);

    int turn = 0;
    std::map<int, int> rowsPerTurn;   // rows looked at, by turn of the event loop
    std::map<int, std::string> gridsPerTurn;  // which grids looked at them
    std::vector<int> firstFinished;   // rows of each grid when the first grid ended
    std::array<SubfileModel, kGrids> models;
    std::vector<std::unique_ptr<ListWalk>> walks;
    SliceLimits slices;
    slices.enabled = true;
    slices.firstRows = 5;
    slices.time = kBudget;
    for (int g = 0; g < kGrids; ++g) {
        SubfileModel& m = models[static_cast<size_t>(g)];
        walks.push_back(std::make_unique<ListWalk>(data.db()));
        walks.back()->filter = [&, g](const TableRecordset&) {
            std::this_thread::sleep_for(kRowTime);
            ++rowsPerTurn[turn];
            gridsPerTurn[turn] += static_cast<char>('0' + g);
            return true;
        };
        m.setColumns(zqtest::listColumns());
        ASSERT_TRUE(m.create());
        m.setSource(walks.back()->source(m));
        m.setSliceLimits(slices);
        QObject::connect(&m, &SubfileModel::loadFinished, [&] {
            if (!firstFinished.empty()) return;
            for (const auto& other : models) firstFinished.push_back(other.rowCount());
        });
    }
    for (auto& m : models) m.loadFirstPage();
    for (auto& m : models) ASSERT_EQ(m.rowCount(), 5) << "the first slice shows at once";

    QTimer tick;  // counts the turns: it fires once in each
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turn; });
    tick.start();
    auto loading = [&] { return std::any_of(models.begin(), models.end(), [](const auto& m) { return m.isLoading(); }); };
    // Each turn looks at no more rows than one budget allows, whichever grids share it.
    int checkedTurns = 1;  // turn 0: the first slices, loaded at once
    auto checkTurns = [&] {
        for (auto it = rowsPerTurn.lower_bound(checkedTurns); it != rowsPerTurn.end() && it->first < turn; ++it)
            EXPECT_LE(it->second, kMostRowsPerTurn)
                << "turn " << it->first << " looked at more rows than one budget allows, rows of the grids "
                << gridsPerTurn[it->first];
        checkedTurns = turn;
    };
    constexpr int kEarlyTurns = 6;
    for (int i = 0; i < kEarlyTurns; ++i) QCoreApplication::processEvents();
    checkTurns();
    // Sharing one budget, the turns so far looked at no more than
    // kEarlyTurns x kMostRowsPerTurn rows, far from all of them.
    ASSERT_TRUE(loading()) << [&] {
        std::string perTurn;
        for (const auto& [t, rows] : rowsPerTurn) perTurn += " " + std::to_string(rows);
        return "every grid loaded all its " + std::to_string(kRows) + " rows within " + std::to_string(kEarlyTurns) +
               " turns: the grids did not share one budget of " + std::to_string(kBudget.count()) +
               " ms per turn (at most " + std::to_string(kMostRowsPerTurn) + " rows a turn); rows by turn:" + perTurn;
    }();
    models[1].loadAll();  // waited for: the others' slices go on in the same turns
    EXPECT_FALSE(models[1].isLoading());
    EXPECT_EQ(models[1].rowCount(), kRows);
    for (int i = 0; i < 100000 && loading(); ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(loading());
    tick.stop();
    ++turn;  // the last turn is done
    checkTurns();
    ASSERT_EQ(firstFinished.size(), static_cast<size_t>(kGrids));
    for (int g = 0; g < kGrids; ++g) {
        EXPECT_GT(firstFinished[static_cast<size_t>(g)], 5) << "grid " << g << " waited for the others";
        const SubfileModel& m = models[static_cast<size_t>(g)];
        EXPECT_EQ(m.rowCount(), kRows);
        EXPECT_EQ(walks[static_cast<size_t>(g)]->looked, kRows) << "each row looked at once";
        EXPECT_EQ(m.index(kRows - 1, 0).data().toString(), QString::number(kRows));
    }
}
