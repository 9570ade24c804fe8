#pragma once
// The grid control of the forms: a table view over a SubfileModel. It asks
// its model for the next page as it scrolls near the last loaded row and
// for every row when it is moved to its end (End or Ctrl+End, which go to
// the last row in the current column); a click on a
// column header sorts through the model's ZQSUBOR (the view's own sorting
// stays off). Editable columns edit in a line box limited to the column's
// length, or in a drop-down of the column's value list. While its model
// still loads rows in slices the pointer over the rows shows busy.

#include "runtime/grid/subfilemodel.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <vector>

namespace zq {

class SubfileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class SubfileGrid : public QTableView {
    Q_OBJECT
public:
    explicit SubfileGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    SubfileModel* subfileModel() const { return model_; }

    // A header click sorts by that column unless the panel sorts itself
    // (default: on).
    void setSortOnHeaderClick(bool on) { sortOnHeaderClick_ = on; }

    // Tells the model which rows are shown, so that it loads the next page
    // when they come within 100 lines of the last loaded one.
    void checkPaging();

    // An open cell editor's text goes into the model and the editor closes,
    // so that no dialog opens over it; nothing without an editor.
    void commitEditor();

signals:
    // A header was clicked: before the sort (the panel reads its current row) ...
    void headerClicked(int column);
    // ... and after it.
    void reordered(int column);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    // A cell whose text does not fit its column shows the whole text as its tip.
    bool viewportEvent(QEvent* event) override;

private:
    void onHeaderClicked(int column);

    QPointer<SubfileModel> model_;
    bool sortOnHeaderClick_ = true;
    int lastScrollValue_ = 0;
    void showLoading();

    std::vector<QMetaObject::Connection> modelConnections_;
};

}  // namespace zq
