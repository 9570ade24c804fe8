/*
 * Finds the editable columns of a QTableView and moves its current cell among them, for
 * SubfileModel grids and for other models. Everything rests on IsEditableColumn and the two-way
 * scan firstEditable, which returns the first editable column between two bounds or -1. For a
 * SubfileModel, locks, bookmarks, styles and blank rows go through the model; other models fall
 * back to item flags and plain row numbers. The hit tests take twips and write their state only
 * while it is still 0.
 */
#include "runtime/forms/helpers_grid.h"

#include "runtime/forms/appcontext.h"
#include "runtime/forms/helpers.h"
#include "runtime/grid/subfilemodel.h"

#include <QScrollBar>
#include <QTableView>
#include <cmath>

namespace {

zq::SubfileModel* subfileModel(const QTableView* grid) {
    return grid ? qobject_cast<zq::SubfileModel*>(grid->model()) : nullptr;
}

int columnCount(const QTableView* grid) { return grid && grid->model() ? grid->model()->columnCount() : 0; }

int firstEditable(const QTableView* grid, int from, int to) {
    // Both bounds are inclusive and the direction follows their order; with no columns the bounds
    // are 0 and -1, so columns 0 and -1 are tried, both rejected, and the result is -1.
    const int step = from <= to ? 1 : -1;
    for (int c = from; c != to + step; c += step)
        if (ZQ_AXFUN::IsEditableColumn(grid, c)) return c;
    return -1;
}

void makeColumnCurrent(QTableView* grid, int column) {
    const QModelIndex cur = grid->currentIndex();
    // Row 0 stands in when no cell is current; an empty model leaves the grid untouched.
    const int row = cur.isValid() ? cur.row() : 0;
    if (row < grid->model()->rowCount()) grid->setCurrentIndex(grid->model()->index(row, column));
}

}  // namespace

namespace ZQ_AXFUN {

bool IsEditableColumn(const QTableView* grid, int column) {
    if (!grid || !grid->model() || column < 0 || column >= columnCount(grid) || grid->isColumnHidden(column))
        return false;
    // A SubfileModel decides by its column lock alone, not by item flags.
    if (auto* m = subfileModel(grid)) return !m->isColumnLocked(column);
    const QModelIndex cur = grid->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    return grid->model()->flags(grid->model()->index(row, column)).testFlag(Qt::ItemIsEditable);
}

int16_t GridFirstEditCol(const QTableView* grid) {
    const int c = firstEditable(grid, 0, columnCount(grid) - 1);
    // 0 stands both for column 0 and for no editable column.
    return static_cast<int16_t>(c < 0 ? 0 : c);
}

void GridNextEditCol(QTableView* grid) {
    if (!grid || !grid->model()) return;
    // column() is -1 without a current cell, so the scan then starts at column 0.
    const int from = std::max(grid->currentIndex().column(), 0);
    const int c = firstEditable(grid, from, columnCount(grid) - 1);
    if (c >= 0) makeColumnCurrent(grid, c);
}

void GridPrevEditCol(QTableView* grid, int column) {
    if (!grid || !grid->model()) return;
    const int c = firstEditable(grid, std::min(column, columnCount(grid) - 1), 0);
    makeColumnCurrent(grid, c >= 0 ? c : column);
}

bool GridIsLastEditCol(const QTableView* grid) {
    if (!grid || !grid->model()) return true;
    const int from = grid->currentIndex().column() + 1;
    return from >= columnCount(grid) || firstEditable(grid, from, columnCount(grid) - 1) < 0;
}

void SetCellStyle(QTableView* grid, int column, const QString& firstName, const QString& secondName,
                  const QColor& fore, const QColor& back) {
    auto* m = subfileModel(grid);
    if (!m) return;
    const QString name = firstName + secondName;
    m->defineStyle(name, fore, back);
    const QModelIndex cur = grid->currentIndex();
    // Only the current row's cell is styled; with no current cell the style is just defined.
    if (cur.isValid()) m->setCellStyle(cur.row(), column, name);
}

}  // namespace ZQ_AXFUN

namespace ZQ_GRIDS {

void SetBookmark(QTableView* grid, const zq::Value& bookmark, int y) {
    if (!grid || !grid->model()) return;
    int row = -1;
    // For any model other than a SubfileModel the bookmark is read as the row number; a value that
    // cannot convert leaves the grid unchanged.
    if (auto* m = subfileModel(grid)) row = m->rowOfBookmark(bookmark);
    else if (!bookmark.isNull()) {
        try {
            row = bookmark.toLong();
        } catch (const zq::Error&) {
            return;
        }
    }
    // A null bookmark on another model leaves row at -1 and ends here.
    if (row < 0 || row >= grid->model()->rowCount()) return;
    const int column = std::max(grid->currentIndex().column(), 0);
    grid->setCurrentIndex(grid->model()->index(row, column));
    if (y < 0) return;
    const int height = grid->rowHeight(row);
    if (height <= 0) return;
    // A row whose top is at 130 px, with y 40 and rows 30 px high, gives 3; per-item scrolling
    // then adds 3 to the bar, per-pixel scrolling 90.
    const long rows = std::lround(static_cast<double>(grid->rowViewportPosition(row) - y) / height);
    if (rows == 0) return;
    QScrollBar* bar = grid->verticalScrollBar();
    const long step = grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : height;
    bar->setValue(static_cast<int>(bar->value() + rows * step));
}

bool ValueChanged(const zq::Value& bookmark, const zq::Value& previous, long row, long rememberedRow,
                  int lastColumn) {
    if (!bookmark.isNull() && !previous.isNull()) return bookmark.toText() != previous.toText();
    // Without both bookmarks the row numbers decide; row 0 with lastColumn -1 counts as changed
    // even when the rows match.
    return row != rememberedRow || (row == 0 && lastColumn == -1);
}

bool ValueChanged(const zq::Value& oldValue, const zq::Value& newValue, int flags) {
    Q_UNUSED(flags);
    return oldValue.toText() != newValue.toText();
}

void HitTest(const QTableView* grid, int16_t& state, int x, int y) {
    // A state already set is kept, so the first hit test that sets it wins.
    if (!grid || state != 0) return;
    const int px = zq::twips(x);
    const int py = zq::twips(y);
    const int row = grid->rowAt(py);
    if (row < 0) return;
    const QModelIndex cur = grid->currentIndex();
    if (!cur.isValid()) return;
    // A press on any row above the current one gives 3 whatever its column; presses below or right
    // of the current cell leave state 0.
    if (row < cur.row()) state = 3;
    else if (row == cur.row()) {
        const int column = grid->columnAt(px);
        if (column >= 0 && column < cur.column()) state = 2;
    }
}

void HitOutside(const QTableView* grid, int16_t& state, int x, int y) {
    if (!grid || !grid->model() || state != 0) return;
    const int px = zq::twips(x);
    const int py = zq::twips(y);
    const int rows = grid->model()->rowCount(), columns = columnCount(grid);
    // Past the last row (or in an empty grid) and past the last shown column.
    const bool belowRows = grid->rowAt(py) < 0 && (rows == 0 || py >= grid->rowViewportPosition(rows - 1));
    if (belowRows) {
        state = 3;
        return;
    }
    int lastShown = columns - 1;
    while (lastShown >= 0 && grid->isColumnHidden(lastShown)) --lastShown;
    if (grid->columnAt(px) < 0 && lastShown >= 0 &&
        px >= grid->columnViewportPosition(lastShown) + grid->columnWidth(lastShown))
        state = 2;
}

void NextEditCell(const QTableView* grid, int& column, int& row) {
    // column is set to -1 first so every early return reports no cell; row then keeps the caller's
    // value.
    column = -1;
    if (!grid || !grid->model()) return;
    const QModelIndex cur = grid->currentIndex();
    if (!cur.isValid()) return;
    row = cur.row();
    const int last = columnCount(grid) - 1;
    if (!ZQ_AXFUN::GridIsLastEditCol(grid)) {
        column = firstEditable(grid, cur.column() + 1, last);
        return;
    }
    column = firstEditable(grid, 0, last);
    if (column >= 0) ++row;
}

void MoveCell(QTableView* grid, int16_t& direction, int& column, int& row, const QList<int>& columnsToUnlock) {
    const int dir = direction;
    // direction is cleared before any check, so it is consumed even when nothing moves.
    direction = 0;
    column = -1;
    if (!grid || !grid->model()) return;
    const QModelIndex cur = grid->currentIndex();
    row = cur.isValid() ? cur.row() : 0;
    const int current = cur.isValid() ? cur.column() : 0;
    const int last = columnCount(grid) - 1;
    if (dir == 1) {
        column = firstEditable(grid, current, last);
        if (column >= 0) return;
        // Only a SubfileModel grows; with another model row still advances past the last row.
        if (row + 1 >= grid->model()->rowCount()) {
            if (auto* m = subfileModel(grid)) {
                m->appendBlankRow();
                // Columns are unlocked before the scan below so that they count as editable in the
                // new row.
                for (int c : columnsToUnlock) m->setColumnLocked(c, false);
            }
        }
        column = firstEditable(grid, 0, last);
        ++row;
    } else if (dir == 2) {
        column = firstEditable(grid, current, 0);
        if (column >= 0) return;
        // On row 0 there is no previous row, so row -1 comes back with column -1.
        if (row > 0) {
            column = firstEditable(grid, last, 0);
            --row;
        } else {
            row = -1;
        }
    }
}

}  // namespace ZQ_GRIDS
