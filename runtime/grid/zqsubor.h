#pragma once
// Re-sorting a grid by the column whose header was clicked: the subfile's
// lines are renumbered in the order of that column, so the grid, which
// reads the subfile in line order, shows the new order without copying
// rows. The first sort of a column is ascending and each further one
// reverses it; every column keeps its own direction for the life of the
// object (its panel), across reloads.

#include "runtime/db/database.h"

#include <QPointer>
#include <QTableView>
#include <optional>
#include <vector>

namespace zq {
enum class SortOrder { Ascending, Descending };
}  // namespace zq

class ZQSUBOR {
public:
    // The grid; its redrawing is switched off while a sort runs.
    void SubControl(QTableView* grid);
    // The work database and the subfile table.
    void SubBase(const zq::Database& db);
    void SubTName(const QString& table);

    // Sorts the subfile by grid column `column` (subfile field column + 1)
    // and renumbers "ZQ SF LINE" 0, 1, 2 ... in that order; rows with equal
    // values keep their order (reversed in a descending sort). Nothing
    // happens on an empty subfile or a memo column. The first sort of a
    // column adds an index named after its field and reopens `rs`. With an
    // explicit order that direction is used and the next sort of the column
    // takes the other one. Afterwards `rs` is on "ZQ KEY" at the first row.
    void Reorder(zq::TableRecordset& rs, int16_t column, std::optional<zq::SortOrder> order = std::nullopt);

    // The direction the next sort of the column will take.
    zq::SortOrder nextOrder(int column) const;

private:
    void ensureFlags(size_t count);

    QPointer<QTableView> grid_;
    zq::Database db_;
    QString table_;
    std::vector<bool> indexMade_;
    std::vector<bool> nextDescending_;
};
