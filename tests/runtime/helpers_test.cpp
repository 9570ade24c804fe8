/*
 * These tests cover the form and grid helpers in ZQ_AXFUN and ZQ_GRIDS: moving between editable
 * columns, stepping cell by cell with wrapping and a row added at the end, hit tests given in
 * twips, cell styles, the row-change test, a list lookup, control focus and locking, and form
 * placement in an MDI area. FormTest puts a shown, active QWidget with a vertical layout on
 * screen, and its controls are added by name. GridHelpersTest loads a SubfileModel of five Long
 * columns from a source that appends one row per call until the last line reaches 2, giving three
 * rows whose first column holds 0, 1 and 2. A SubfileGrid then shows that model, and shape decides
 * which columns are hidden and which can be edited.
 */
#include "runtime/forms/helpers.h"
#include "runtime/forms/helpers_grid.h"
#include "runtime/grid/subfilegrid.h"
#include "tests/runtime/grid_fixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

using namespace zq;
using zqtest::gridColumn;

namespace {

// A shown, active form with controls made by the test.
class FormTest : public ::testing::Test {
protected:
    template <class W>
    W* add(const QString& name) {
        // The widget is parented to the form and then added to the form's layout after those added
        // before it.
        auto* w = new W(&form);
        w->setObjectName(name);
        form.layout()->addWidget(w);
        return w;
    }
    void showForm() {
        form.show();
        // Focus changes show up through focusWidget only once the window is active, so each focus
        // test waits for that first.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    QWidget form;
    // The form member is constructed before this one, so passing it here installs the layout that
    // add reaches through form.layout().
    QVBoxLayout* layout = new QVBoxLayout(&form);
};

// A grid over an in-memory table model whose columns are editable or not.
class GridHelpersTest : public zqtest::WorkDbTest {
protected:
    void SetUp() override {
        WorkDbTest::SetUp();
        std::vector<GridColumn> cols;
        for (int c = 0; c < 5; ++c) cols.push_back(gridColumn(QStringLiteral("C%1").arg(c), fieldcode::Long, 0, {}));
        model.setColumns(cols);
        ASSERT_TRUE(model.create());
        model.setSource({[] { return true; }, [this] { return model.subfile().lastLine() >= 2; },
                         [this] {
                             // Each call appends a row whose C0 value is the next line number, so
                             // the rows hold 0, 1 and 2.
                             model.subfile().append({Value(int32_t(model.subfile().lastLine() + 1))});
                             return true;
                         },
                         [] {}});
        model.loadFirstPage();
        grid.setModel(&model);
    }
    // Columns 0..4: which are hidden and which are editable.
    void shape(std::initializer_list<int> hidden, std::initializer_list<int> editable) {
        // Every column is first shown and locked, so each shape call starts fresh instead of
        // adding to the previous one; editable means unlocked.
        for (int c = 0; c < 5; ++c) {
            grid.setColumnHidden(c, false);
            model.setColumnLocked(c, true);
        }
        for (int c : hidden) grid.setColumnHidden(c, true);
        for (int c : editable) model.setColumnLocked(c, false);
    }

    SubfileModel model;
    SubfileGrid grid;
};

}  // namespace

TEST_F(GridHelpersTest, EditableColumnsSkipHiddenAndLockedOnes) {
    shape({0}, {0, 2, 3});  // 0 hidden, 1 locked, 4 locked
    // Column 0 is editable but hidden, so the first editable column counts as 2.
    EXPECT_EQ(ZQ_AXFUN::GridFirstEditCol(&grid), 2);
    grid.setCurrentIndex(model.index(1, 3));
    EXPECT_TRUE(ZQ_AXFUN::GridIsLastEditCol(&grid));  // 4 follows but is locked
    grid.setCurrentIndex(model.index(1, 2));
    EXPECT_FALSE(ZQ_AXFUN::GridIsLastEditCol(&grid));

    grid.setCurrentIndex(model.index(1, 1));
    ZQ_AXFUN::GridNextEditCol(&grid);
    EXPECT_EQ(grid.currentIndex(), model.index(1, 2));
    ZQ_AXFUN::GridPrevEditCol(&grid, 1);  // none at or before 1: column 1 itself
    EXPECT_EQ(grid.currentIndex(), model.index(1, 1));
    // Column 4 is locked, so the search settles on column 3.
    ZQ_AXFUN::GridPrevEditCol(&grid, 4);
    EXPECT_EQ(grid.currentIndex(), model.index(1, 3));

    shape({}, {});
    EXPECT_EQ(ZQ_AXFUN::GridFirstEditCol(&grid), 0);  // none: read as 0
}

TEST_F(GridHelpersTest, MoveCellWrapsRowsAndAddsOneAtTheEnd) {
    shape({}, {1, 3});
    struct Case {
        int row, column;
        int16_t direction;
        int wantColumn, wantRow;
    };
    const Case cases[] = {
        {0, 2, 1, 3, 0},   // next: the current column onwards
        {0, 4, 1, 1, 1},   // past the last: next row, first editable
        {1, 0, 2, 3, 0},   // previous from before the first: row before, last editable
        {0, 0, 2, -1, -1},  // previous from the first row: row -1
        {0, 2, 7, -1, 0},   // another direction finds nothing
    };
    // Direction 1 steps forward, 2 steps back, and any other value finds no column but leaves the
    // row as it was. Every call sets the direction back to 0.
    for (const auto& c : cases) {
        grid.setCurrentIndex(model.index(c.row, c.column));
        int16_t direction = c.direction;
        int column = -9, row = -9;
        ZQ_GRIDS::MoveCell(&grid, direction, column, row);
        EXPECT_EQ(direction, 0);
        EXPECT_EQ(column, c.wantColumn) << c.row << "," << c.column << " dir " << c.direction;
        EXPECT_EQ(row, c.wantRow) << c.row << "," << c.column << " dir " << c.direction;
    }

    // Going on from the last editable cell of the last row adds a row and
    // unlocks the key column for it.
    ASSERT_EQ(model.rowCount(), 3);
    // Column 4 is past the last editable column, 3, on the last row. The extra argument {0} lists
    // the columns to unlock for the added row, which is why the result lands on column 0 of row 3.
    grid.setCurrentIndex(model.index(2, 4));
    int16_t direction = 1;
    int column = 0, row = 0;
    ZQ_GRIDS::MoveCell(&grid, direction, column, row, {0});
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 0);
    EXPECT_FALSE(model.isColumnLocked(0));
}

TEST_F(GridHelpersTest, HitTestMarksPressesBeforeTheCurrentCell) {
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(model.index(1, 2));
    auto pressAt = [&](int row, int column, int16_t state = 0) {
        // Adding 3 pixels puts the point inside the cell; HitTest takes twips, so the pixels are
        // scaled by kTwipsPerPixel.
        const int x = grid.columnViewportPosition(column) + 3, y = grid.rowViewportPosition(row) + 3;
        ZQ_GRIDS::HitTest(&grid, state, x * ZQ_AXFUN::kTwipsPerPixel, y * ZQ_AXFUN::kTwipsPerPixel);
        return state;
    };
    EXPECT_EQ(pressAt(0, 4), 3);  // a row above
    EXPECT_EQ(pressAt(1, 0), 2);  // the current row, left of the current column
    EXPECT_EQ(pressAt(1, 3), 0);
    EXPECT_EQ(pressAt(2, 0), 0);
    EXPECT_EQ(pressAt(0, 0, 5), 5);  // only a state of 0 is marked
    int16_t state = 0;
    // The viewport is 290 pixels down, past the three rows, so the state stays 0.
    ZQ_GRIDS::HitTest(&grid, state, 10 * ZQ_AXFUN::kTwipsPerPixel, 290 * ZQ_AXFUN::kTwipsPerPixel);
    EXPECT_EQ(state, 0);  // below the rows
}

TEST_F(GridHelpersTest, HitOutsideMarksPressesPastTheRowsAndColumns) {
    shape({4}, {1, 3});  // the last column hidden: the columns end after 3
    for (int c = 0; c < 5; ++c) grid.setColumnWidth(c, 60);
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(model.index(1, 2));
    // Column 4 is hidden and every column is 60 wide, so the shown columns end at column 3's left
    // edge plus 60.
    const int rowsEnd = grid.rowViewportPosition(2) + grid.rowHeight(2), columnsEnd = grid.columnViewportPosition(3) + 60;
    // These checks keep the test points just past the rows and columns inside the viewport, so
    // they are not clipped off.
    ASSERT_LT(rowsEnd + 5, grid.viewport()->height());
    ASSERT_LT(columnsEnd + 5, grid.viewport()->width());
    struct Case {
        int x, y;
        int16_t state, want;
    };
    // Below the rows takes precedence over right of the columns: a point that is both gives 3, not
    // 2.
    const Case cases[] = {
        {10, rowsEnd + 5, 0, 3},             // below the last row
        {columnsEnd + 5, rowsEnd + 5, 0, 3},  // below and right: below
        {columnsEnd + 5, 5, 0, 2},           // right of the last shown column
        {columnsEnd - 5, 5, 0, 0},           // on a cell
        {10, 5, 0, 0},                       // on a cell before the current one
        {10, rowsEnd + 5, 5, 5},             // only a state of 0 is marked
    };
    for (const Case& c : cases) {
        int16_t state = c.state;
        ZQ_GRIDS::HitOutside(&grid, state, c.x * ZQ_AXFUN::kTwipsPerPixel, c.y * ZQ_AXFUN::kTwipsPerPixel);
        EXPECT_EQ(state, c.want) << c.x << "," << c.y;
    }
}

TEST_F(GridHelpersTest, NextEditCellIsWhereEnterGoes) {
    shape({0}, {0, 2, 3});  // 0 hidden, 1 and 4 locked
    struct Case {
        int row, column;
        int wantColumn, wantRow;
    };
    const Case cases[] = {
        {0, 1, 2, 0},  // the next editable column
        {0, 2, 3, 0},
        {0, 3, 2, 1},  // past the last editable one: the next row's first
        {1, 4, 2, 2},
        {2, 3, 2, 3},  // past the last row: the row count, no row added
    };
    for (const Case& c : cases) {
        grid.setCurrentIndex(model.index(c.row, c.column));
        int column = -9, row = -9;
        // Unlike MoveCell, no row is added past the last row, so the row count stays at 3
        // afterwards.
        ZQ_GRIDS::NextEditCell(&grid, column, row);
        EXPECT_EQ(column, c.wantColumn) << c.row << "," << c.column;
        EXPECT_EQ(row, c.wantRow) << c.row << "," << c.column;
    }
    EXPECT_EQ(model.rowCount(), 3);
    shape({}, {});
    // With every column locked, the reported column is -1.
    int column = 0, row = 0;
    ZQ_GRIDS::NextEditCell(&grid, column, row);
    EXPECT_EQ(column, -1) << "no editable column";
}

TEST_F(GridHelpersTest, CellStylesKeepTheirFirstColours) {
    grid.setCurrentIndex(model.index(1, 2));
    // The style is keyed by the two names joined, "REDWHT0", and is applied to the current row's
    // cell in the given column.
    ZQ_AXFUN::SetCellStyle(&grid, 2, QStringLiteral("RED"), QStringLiteral("WHT0"), QColor(128, 0, 0), Qt::white);
    grid.setCurrentIndex(model.index(2, 2));
    // "REDWHT0" already exists, so the green and black passed here are ignored and row 2 gets the
    // first colours.
    ZQ_AXFUN::SetCellStyle(&grid, 2, QStringLiteral("RED"), QStringLiteral("WHT0"), Qt::green, Qt::black);
    EXPECT_TRUE(model.hasStyle(QStringLiteral("REDWHT0")));
    for (int row : {1, 2}) {
        EXPECT_EQ(model.index(row, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
        EXPECT_EQ(model.index(row, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    }
    EXPECT_FALSE(model.index(0, 2).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.index(1, 1).data(Qt::ForegroundRole).isValid());

    // Styles decided per row as rows are shown, and kept through a sort.
    model.setRowStyler([](int, int column, const std::vector<Value>& v) {
        return column == 0 && v[0].toLong() == 0 ? QStringLiteral("REDWHT0") : QString();
    });
    EXPECT_EQ(model.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
    // The rows already hold 0, 1 and 2, so the first reorder leaves them in place. The second
    // reverses them, moving original rows 2 and 0 to rows 0 and 2 with their styles.
    model.reorder(0);
    model.reorder(0);  // descending: the styled rows move
    EXPECT_EQ(model.cellStyle(0, 2), QStringLiteral("REDWHT0"));
    EXPECT_EQ(model.cellStyle(2, 0), QStringLiteral("REDWHT0"));
    EXPECT_EQ(model.cellStyle(2, 2), QString());
}

TEST(GridHelpers, RowChangeTestAndListLookup) {
    struct Case {
        Value bookmark, previous;
        long row, remembered;
        int lastColumn;
        bool changed;
    };
    // Each case reads as bookmark, previous bookmark, row, remembered row and last column. Equal
    // bookmarks give false even when the rows differ, and with a null previous bookmark the answer
    // turns on lastColumn and the rows.
    const Case cases[] = {
        {Value(int32_t(4)), Value(int32_t(4)), 1, 2, 0, false},  // same row, whatever the rows say
        {Value(int32_t(4)), Value(int32_t(5)), 1, 1, 0, true},
        {Value(int32_t(4)), Value(), 0, 0, -1, true},  // no previous row, first move
        {Value(int32_t(4)), Value(), 0, 0, 2, false},
        {Value(), Value(), 3, 2, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZQ_GRIDS::ValueChanged(c.bookmark, c.previous, c.row, c.remembered, c.lastColumn), c.changed)
            << c.row << " " << c.remembered << " " << c.lastColumn;
    // The number 7 and the text "7" count as unchanged, so the comparison is not by type.
    EXPECT_FALSE(ZQ_GRIDS::ValueChanged(Value(int16_t(7)), Value("7"), 0));
    EXPECT_TRUE(ZQ_GRIDS::ValueChanged(Value("7"), Value("8"), 0));

    const std::vector<int> list{1, 5, 9, 14};
    // 6 gives 5, 5 gives 1 because an equal entry is not taken, and 20, past every entry, gives 0.
    EXPECT_EQ(ZQ_AXFUN::FindPrevInList(list, 6), 5);
    EXPECT_EQ(ZQ_AXFUN::FindPrevInList(list, 5), 1);
    EXPECT_EQ(ZQ_AXFUN::FindPrevInList(list, 20), 0);
}

TEST_F(FormTest, FocusFirstTakesTheFirstControlThatCan) {
    auto* off = add<QLineEdit>(QStringLiteral("txtA"));
    auto* on = add<QLineEdit>(QStringLiteral("txtB"));
    auto* opt0 = add<QRadioButton>(QStringLiteral("Opt"));
    // Both radio buttons share one name and are told apart by zqIndex, so FocusFirst treats them
    // as one array.
    auto* opt1 = add<QRadioButton>(QStringLiteral("Opt"));
    opt0->setProperty("zqIndex", 0);
    opt1->setProperty("zqIndex", 1);
    opt1->setChecked(true);
    off->setEnabled(false);
    showForm();

    // "nada" matches no control and txtA is disabled, so txtB is the first listed control that can
    // take focus.
    ZQ_AXFUN::FocusFirst(&form, {QStringLiteral("nada"), QStringLiteral("txtA"), QStringLiteral("txtB")});
    EXPECT_EQ(focused(), on);
    ZQ_AXFUN::FocusFirst(&form, {QStringLiteral("Opt"), QStringLiteral("txtB")});
    EXPECT_EQ(focused(), opt1);  // the chosen option of the array
    on->hide();
    // off is disabled, so setFocus leaves focus on opt1; the hidden txtB cannot take it either.
    off->setFocus();
    ZQ_AXFUN::FocusFirst(&form, {QStringLiteral("txtB")});
    EXPECT_EQ(focused(), opt1);  // none can: the focus stays
}

TEST_F(FormTest, FocusControlOnABoxThatCannotTakeIt) {
    auto* first = add<QLineEdit>(QStringLiteral("txt1"));
    auto* target = add<QLineEdit>(QStringLiteral("txt2"));
    auto* last = add<QCheckBox>(QStringLiteral("chk"));
    showForm();

    struct Case {
        bool lastHidden, lastDisabled, lastAfterTarget;
        bool lastTakesFocus;
    };
    // The check box takes focus only when it is shown, enabled and placed before the disabled
    // target in tab order; otherwise focus stays on first.
    const Case cases[] = {
        {false, false, false, true},
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, false},
    };
    for (const auto& c : cases) {
        last->setVisible(!c.lastHidden);
        last->setEnabled(!c.lastDisabled);
        if (c.lastAfterTarget) QWidget::setTabOrder(target, last);
        else QWidget::setTabOrder(last, target);
        target->setEnabled(false);
        first->setFocus();
        ZQ_AXFUN::FocusControl(&form, target);
        EXPECT_EQ(focused(), c.lastTakesFocus ? static_cast<QWidget*>(last) : first)
            << c.lastHidden << c.lastDisabled << c.lastAfterTarget;
    }
    target->setEnabled(true);
    ZQ_AXFUN::FocusControl(&form, target);
    EXPECT_EQ(focused(), target);
}

TEST_F(FormTest, LockControlsAndSendTab) {
    auto* text = add<QLineEdit>(QStringLiteral("txt"));
    auto* combo = add<QComboBox>(QStringLiteral("cbo"));
    auto* next = add<QLineEdit>(QStringLiteral("txt2"));
    combo->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
    showForm();

    text->setFocus();
    // SendTab moves focus as a Tab key press would, from the text box to the combo.
    ZQ_AXFUN::SendTab();
    EXPECT_EQ(focused(), combo);

    ZQ_AXFUN::LockControls(&form);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(next->isReadOnly());
    zqtest::Drivers::key(combo, Qt::Key_Down);
    // The Down key would normally pick "dos".
    EXPECT_EQ(combo->currentIndex(), 0);  // a locked combo keeps its item
    zqtest::Drivers::key(combo, Qt::Key_Tab);
    EXPECT_EQ(focused(), next);  // but lets the focus move on
    EXPECT_TRUE(ZQ_AXFUN::HasActiveControl(text));
    EXPECT_FALSE(ZQ_AXFUN::HasActiveControl(nullptr));
}

TEST(FormPlacement, BoundsInTwipsAndCentringInTheMainArea) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto* form = new QWidget;
    QMdiSubWindow* sub = area.addSubWindow(form);
    sub->show();
    // The arguments are left, top, width and height in twips: 1500, 750, 6000 and 3000 become 100,
    // 50, 400 and 200 pixels. The size lands on the form, and the position on its MDI subwindow.
    ZQ_AXFUN::SetFormBounds(form, 1500, 750, 6000, 3000);
    EXPECT_EQ(form->size(), QSize(400, 200));
    EXPECT_EQ(sub->pos(), QPoint(100, 50));
    ZQ_AXFUN::CenterForm(form, &area);
    const QRect inner = area.viewport()->rect();
    // Centring is checked as the subwindow's middle against the viewport's middle, within a pixel
    // to allow for halves.
    EXPECT_NEAR(sub->x() + sub->width() / 2.0, inner.width() / 2.0, 1.0);
    EXPECT_NEAR(sub->y() + sub->height() / 2.0, inner.height() / 2.0, 1.0);
    ZQ_AXFUN::CenterForm(nullptr, &area);  // no form: nothing happens
}
