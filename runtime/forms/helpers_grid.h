#pragma once
// Grid helpers of the forms: editable columns, cell styles, putting a grid
// back on a row, telling a row change from a column change, and the cell
// moves of an editable grid. An editable column is one that is shown and
// not locked (SubfileModel::isColumnLocked; for another model, not
// editable). Coordinates are pixels unless a routine says twips.

#include "runtime/core/error.h"
#include "runtime/core/value.h"

#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

class QTableView;

namespace ZQ_AXFUN {

bool IsEditableColumn(const QTableView* grid, int column);
// The first editable column; 0 when there is none.
int16_t GridFirstEditCol(const QTableView* grid);
// From the current column on (itself included), makes the first editable
// column current; leaves the column when none follows.
void GridNextEditCol(QTableView* grid);
// From `column` back to the first, makes the first editable column
// current; when there is none, `column` itself.
void GridPrevEditCol(QTableView* grid, int column);
// True when no editable column follows the current one.
bool GridIsLastEditCol(const QTableView* grid);
// Colours the cell of the current row in the column with the style named
// firstName + secondName ("RED" and "WHT0" name REDWHT0). The style is
// made with the two colours the first time; later calls reuse it unchanged.
void SetCellStyle(QTableView* grid, int column, const QString& firstName, const QString& secondName,
                  const QColor& fore, const QColor& back);

// Scanning from the second element, at the first element not less than
// `value`, the element before it; T{} (0) when there is none.
template <class T>
T FindPrevInList(const std::vector<T>& list, const T& value) {
    for (size_t i = 1; i < list.size(); ++i)
        if (!(list[i] < value)) return list[i - 1];
    return T{};
}

}  // namespace ZQ_AXFUN

namespace ZQ_GRIDS {

// Makes the bookmarked row current; when y is 0 or more, scrolls by whole
// rows so that the row stands at the viewport position y again. A bookmark
// of another model than a SubfileModel is the row number.
void SetBookmark(QTableView* grid, const zq::Value& bookmark, int y);
// True when the grid's current row changed: with both bookmarks set, when
// their texts differ; otherwise when row differs from rememberedRow, or row
// is 0 and lastColumn is -1.
bool ValueChanged(const zq::Value& bookmark, const zq::Value& previous, long row, long rememberedRow,
                  int lastColumn);
// True when the two values differ as text (Null reads as "").
bool ValueChanged(const zq::Value& oldValue, const zq::Value& newValue, int flags);
// For a press at x, y (twips, in the grid's viewport) while state is 0:
// state 3 when it is on a row above the current one, 2 when it is on the
// current row left of the current column; nothing on no row.
void HitTest(const QTableView* grid, int16_t& state, int x, int y);
// For a press at x, y (twips, in the grid's viewport) while state is 0:
// state 3 when it is below the last row, 2 when it is right of the last
// column (and not below the last row); nothing on a cell.
void HitOutside(const QTableView* grid, int16_t& state, int x, int y);
// The cell Enter moves to from the current one, into column and row: the
// next editable column of the row, or, on the last editable column
// (GridIsLastEditCol), the first editable column of the next row; row is
// then the row count when the current row is the last (no row is added, as
// MoveCell would). Column -1 when there is none or no current cell.
void NextEditCell(const QTableView* grid, int& column, int& row);
// The next (direction 1) or previous (2) editable cell from the current
// one, into column and row; direction becomes 0. Going on past the last
// editable cell of the last row adds a row to the grid and unlocks the
// columns in columnsToUnlock; going back from the first row gives row -1.
// Any other direction gives column -1.
void MoveCell(QTableView* grid, int16_t& direction, int& column, int& row, const QList<int>& columnsToUnlock = {});

}  // namespace ZQ_GRIDS
