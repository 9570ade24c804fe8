/*
 * Sorts a grid's subfile table by one of its columns. SubControl, SubBase and SubTName set the
 * grid, database and table that Reorder uses. Reorder returns without change for a negative
 * column, a closed database, an empty table name, an empty table or a memo field. Otherwise it
 * makes a one-column index once per column and renumbers the line field in the new order inside a
 * transaction. It then points the recordset at the "ZQ KEY" index, with the grid's redrawing off
 * until it returns.
 */
#include "runtime/grid/zqsubor.h"

#include "runtime/db/renumber.h"
#include "runtime/grid/subfile.h"

namespace {

// Switches a grid's redrawing off for the life of the guard.
class NoRedraw {
public:
    // Keeps the grid's earlier setting so the destructor restores it rather than forcing redraws
    // on; the QPointer stops a deleted grid from being touched.
    explicit NoRedraw(QTableView* grid) : grid_(grid) {
        if (grid_) {
            was_ = grid_->updatesEnabled();
            grid_->setUpdatesEnabled(false);
        }
    }
    ~NoRedraw() {
        if (grid_) grid_->setUpdatesEnabled(was_);
    }

private:
    QPointer<QTableView> grid_;
    bool was_ = true;
};

}  // namespace

void ZQSUBOR::SubControl(QTableView* grid) {
    grid_ = grid;
    // The flags are sized to the model's columns plus one.
    if (grid && grid->model()) ensureFlags(static_cast<size_t>(grid->model()->columnCount()) + 1);
}

void ZQSUBOR::SubBase(const zq::Database& db) { db_ = db; }

void ZQSUBOR::SubTName(const QString& table) { table_ = table; }

void ZQSUBOR::ensureFlags(size_t count) {
    if (indexMade_.size() < count) {
        indexMade_.resize(count, false);
        nextDescending_.resize(count, false);
    }
}

zq::SortOrder ZQSUBOR::nextOrder(int column) const {
    const auto c = static_cast<size_t>(column);
    return column >= 0 && c < nextDescending_.size() && nextDescending_[c] ? zq::SortOrder::Descending
                                                                            : zq::SortOrder::Ascending;
}

void ZQSUBOR::Reorder(zq::TableRecordset& rs, int16_t column, std::optional<zq::SortOrder> order) {
    using zq::quotedName;
    if (column < 0 || !db_.isOpen() || table_.isEmpty()) return;
    const QString table = quotedName(table_);
    if (db_.query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).recordCount() == 0) return;

    const zq::TableDef def = db_.tableDef(table_);
    // Grid column c reads table field c+1, so column 0 is field 1.
    const auto pos = static_cast<size_t>(column) + 1;
    if (pos >= def.fields.size()) return;
    const zq::FieldDef& field = def.fields[pos];
    if (field.type == zq::FieldType::Text && field.width == 0) return;  // memo

    NoRedraw noRedraw(grid_);
    const auto c = static_cast<size_t>(column);
    ensureFlags(c + 1);

    // The recordset is closed before the index is made and opened again afterwards, and only on a
    // column's first sort.
    if (!indexMade_[c]) {
        if (!def.index(field.name)) {
            rs.close();
            zq::IndexDef ix;
            ix.name = field.name;
            ix.fields << field.name;
            db_.createIndex(table_, ix);
        }
        indexMade_[c] = true;
        rs = db_.openTable(table_);
    }

    bool descending;
    if (order) {
        descending = *order == zq::SortOrder::Descending;
        // A given order also sets the next default to its opposite: after Descending, the next
        // call without an order sorts Ascending.
        nextDescending_[c] = !descending;
    } else {
        descending = nextDescending_[c];
        nextDescending_[c] = !descending;
    }

    // One pass over the column's index gives the order; ties keep the order
    // the rows were added in (reversed when descending, as walking the
    // index backwards does). Every line changes, so "ZQ KEY" is built again
    // afterwards rather than kept up to date row by row.
    const QString lineField = QString::fromLatin1(zq::kSubfileLineField);
    {
        zq::Transaction t(db_);
        zq::IndexDef key;
        key.name = QString::fromLatin1(zq::kSubfileKeyIndex);
        key.fields << lineField;
        // The key index is dropped during the renumbering and built again after it, all in one
        // commit.
        db_.dropIndex(table_, key.name);
        zq::renumberRows(db_, table_, lineField, field.name, descending);
        db_.createIndex(table_, key);
        t.commit();
    }

    rs.setIndex(QString::fromLatin1(zq::kSubfileKeyIndex));
    rs.moveFirst();
}
