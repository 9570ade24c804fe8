#include "runtime/grid/subfilegrid.h"

#include "runtime/errors/handleerror.h"
#include "runtime/tempdb/tempdb.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <utility>

namespace zq {

QWidget* SubfileDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const auto* model = qobject_cast<const SubfileModel*>(index.model());
    if (!model) return QStyledItemDelegate::createEditor(parent, option, index);
    if (model->hasValueList(index.column())) {
        auto* box = new QComboBox(parent);
        box->addItems(model->valueList(index.column()));
        return box;
    }
    auto* edit = new QLineEdit(parent);
    const GridColumn& c = model->column(index.column());
    const int length = c.maxLength > 0 ? c.maxLength : (c.type == fieldcode::Text ? c.size : 0);
    if (length > 0) edit->setMaxLength(length);
    return edit;
}

void SubfileDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentIndex(box->findText(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Selected whole, so that what is typed replaces it (an editor opened
        // by Tab or Enter on a cell that holds "0.00" would otherwise append).
        edit->setText(text);
        edit->selectAll();
    } else QStyledItemDelegate::setEditorData(editor, index);
}

void SubfileDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor))
        model->setData(index, box->currentIndex() < 0 ? QVariant() : QVariant(box->currentText()));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor)) model->setData(index, edit->text());
    else QStyledItemDelegate::setModelData(editor, model, index);
}

SubfileGrid::SubfileGrid(QWidget* parent) : QTableView(parent) {
    setSortingEnabled(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionsClickable(true);
    // A selected row leaves the captions as drawn: highlighted, they would be
    // drawn bold, wider than the column sized for them, and cut at both ends.
    horizontalHeader()->setHighlightSections(false);
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Sideways by pixels: a column wider than the grid can be scrolled into
    // sight to its end, which a scroll by whole columns never shows.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new SubfileDelegate(this));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SubfileGrid::onHeaderClicked);
    // Only a move down can bring the shown rows near the last loaded one;
    // the jump back to the top after a reload asks for nothing.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const int previous = std::exchange(lastScrollValue_, value);
        if (value > previous) checkPaging();
    });
}

void SubfileGrid::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    for (const auto& c : modelConnections_) disconnect(c);
    modelConnections_.clear();
    model_ = qobject_cast<SubfileModel*>(model);
    lastScrollValue_ = verticalScrollBar()->value();
    showLoading();
    if (!model_) return;
    model_->sorter().SubControl(this);
    // Rows read afresh (a reload, a sort) are shown from the first one.
    modelConnections_.push_back(connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        lastScrollValue_ = 0;
        verticalScrollBar()->setValue(0);
        showLoading();
    }));
    modelConnections_.push_back(connect(model_, &SubfileModel::rowsLoaded, this, &SubfileGrid::showLoading));
    modelConnections_.push_back(connect(model_, &SubfileModel::loadFinished, this, &SubfileGrid::showLoading));
}

void SubfileGrid::showLoading() {
    if (model_ && model_->isLoading()) viewport()->setCursor(Qt::BusyCursor);
    else viewport()->unsetCursor();
}

void SubfileGrid::checkPaging() {
    if (!model_ || !model_->isPaged() || model_->endReached()) return;
    const int rows = model_->rowCount();
    if (rows == 0) return;
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0) first = 0;
    if (last < 0) last = rows - 1;
    try {
        model_->rowsShown(last, last - first + 1);
    } catch (const Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

void SubfileGrid::commitEditor() {
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool SubfileGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
        // The cell's own margins take a few pixels of its width.
        if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) + 8 > columnWidth(index.column()))
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

bool SubfileGrid::focusNextPrevChild(bool next) {
    // Tab on a cell without an editor (one that takes no typing, reached by
    // a click) goes on to the next editable cell as from an open editor,
    // rather than out of the grid.
    const QModelIndex cur = currentIndex();
    if (hasFocus() && model_ && editTriggers() != NoEditTriggers && cur.isValid()) {
        const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
        // Only toward a cell that takes typing: a grid that merely lists
        // rows hands Tab on to the next control.
        if (to.isValid() && to != cur && to.flags().testFlag(Qt::ItemIsEditable)) {
            setCurrentIndex(to);
            if (currentIndex() == to) edit(to);
            return true;
        }
    }
    return QTableView::focusNextPrevChild(next);
}

QModelIndex SubfileGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if ((action == MoveNext || action == MovePrevious) && model_ && editTriggers() != NoEditTriggers) {
        // Tab and Shift+Tab in an editable grid go from one editable cell to
        // the next, row after row (from the last cell to the first), past the
        // cells that take no typing.
        const QModelIndex cur = currentIndex();
        const int rows = model_->rowCount(), columns = model_->columnCount();
        if (cur.isValid() && rows > 0 && columns > 0) {
            int r = cur.row(), c = cur.column();
            for (int n = 0; n < rows * columns; ++n) {
                if (action == MoveNext && ++c >= columns) {
                    c = 0;
                    r = (r + 1) % rows;
                } else if (action == MovePrevious && --c < 0) {
                    c = columns - 1;
                    r = (r + rows - 1) % rows;
                }
                if (isColumnHidden(c) || isRowHidden(r)) continue;
                const QModelIndex next = model_->index(r, c);
                if (next.flags().testFlag(Qt::ItemIsEditable)) return next;
            }
        }
    }
    if (action == MoveEnd && model_) {
        try {
            model_->loadAll();
        } catch (const Error& e) {
            ZQ_LOCFU_MOD::HandleError(e);
        }
        const int last = model_->rowCount() - 1;
        if (last >= 0) return model_->index(last, std::max(currentIndex().column(), 0));
    }
    return QTableView::moveCursor(action, modifiers);
}

void SubfileGrid::onHeaderClicked(int column) {
    emit headerClicked(column);
    if (!sortOnHeaderClick_ || !model_) return;
    try {
        model_->reorder(column);
    } catch (const Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
    emit reordered(column);
}

}  // namespace zq
