#include "runtime/forms/fieldbox.h"

#include "runtime/dialogs/zqcalc.h"
#include "runtime/dialogs/zqmcal.h"
#include "runtime/format/format.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/helpers_grid.h"
#include "runtime/forms/zqform.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/ui/uiservices.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace zq {

FieldBox::FieldBox(ZqForm* form, QLineEdit* box, BoxKind kind, std::function<void()> afterDialog)
    : QObject(box), form_(form), box_(box), kind_(kind), afterDialog_(std::move(afterDialog)) {
    box->installEventFilter(this);
    // The form sees the box's keys first: installing its filter again puts
    // it before this one. Where the form uses Enter (a work panel's Enter
    // action) the frame moves on afterwards; otherwise this filter does.
    ZqForm::setEnterMovesOn(box);
    if (form) box->installEventFilter(form);
    box->setContextMenuPolicy(Qt::NoContextMenu);
}

FieldBox* FieldBox::attach(ZqForm* form, QLineEdit* box, BoxKind kind, std::function<void()> afterDialog) {
    return new FieldBox(form, box, kind, std::move(afterDialog));
}

bool FieldBox::numericKeyAccepted(QChar c) {
    return c.isDigit() || c == u'.' || c == u',' || c == u'-' || zq_stdfu_mod::IsControlKey(c.unicode());
}

std::optional<QString> FieldBox::calculatorText(const QString& text) {
    bool ok = false;
    double start = text.trimmed().toDouble(&ok);
    if (!ok) start = 0.0;  // an empty box counts as 0
    const double v = ZQCALC_MOD::Calculator(start);
    if (v == start || !std::isfinite(v)) return std::nullopt;
    // Fifteen significant digits, as many of them decimals as the number
    // leaves, without the zeros that end them.
    const int whole = v == 0 ? 1 : int(std::floor(std::log10(std::fabs(v)))) + 1;
    QString digits = QString::number(v, 'f', std::clamp(15 - whole, 0, 30));
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0')) digits.chop(1);
        if (digits.endsWith(u'.')) digits.chop(1);
    }
    if (digits == u"-0") digits = QStringLiteral("0");
    return digits;
}

void FieldBox::openDialog() {
    if (!dialogs_ || (kind_ != BoxKind::Date && kind_ != BoxKind::Numeric)) return;
    if (condition_ && !condition_()) return;
    // The box is disabled while the dialog is open (the focus moves to
    // another control meanwhile), then receives the result, its variable is
    // read from the text, and it gets the focus back. The form counts as in
    // a dialog until the focus is back, so that no other control's arrival
    // or leave step runs for the moves the dialog causes.
    struct InDialog {
        ZqForm* form;
        bool was;
        ~InDialog() {
            if (form) form->setInFieldDialog(was);
        }
    } inDialog{form_, form_ && form_->inFieldDialog()};
    if (form_) form_->setInFieldDialog(true);
    box_->setEnabled(false);
    int limit = -1;
    if (kind_ == BoxKind::Date) {
        box_->setText(zq_mcal_mod::PickDate(box_->text(), form_, 0, 0, 0, QStringLiteral("dd/mm/yyyy"), 0, box_));
    } else if (const std::optional<QString> result = calculatorText(box_->text())) {
        // The result is written whole, as a program writes a box's text; the
        // box's own length limit holds again once the form has read it.
        limit = box_->maxLength();
        box_->setMaxLength(32767);
        box_->setText(*result);  // a cancel leaves the box as it was
    }
    box_->setEnabled(true);
    if (afterDialog_) afterDialog_();
    if (limit >= 0) box_->setMaxLength(limit);
    box_->setFocus(Qt::OtherFocusReason);
    // The focus events of that move run before the form leaves the dialog state.
    QCoreApplication::sendPostedEvents();
}

bool FieldBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
            // The form did not use the key: the focus moves on, as Tab does.
            QTimer::singleShot(0, box_, [] { ZQ_AXFUN::SendTab(); });
            return false;
        }
        QString t = k->text();
        bool plain = !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
        if (plain && t.size() == 1 && !zq_stdfu_mod::IsControlKey(t[0].unicode())) {
            if (kind_ == BoxKind::Numeric && !numericKeyAccepted(t[0])) return true;
            if (kind_ == BoxKind::Upper && t[0].isLower()) {
                QKeyEvent upper(QEvent::KeyPress, k->key(), k->modifiers(), t.toUpper(), k->isAutoRepeat(), k->count());
                box_->event(&upper);
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton && (kind_ == BoxKind::Date || kind_ == BoxKind::Numeric)) {
            openDialog();
            return true;
        }
    }
    return false;
}

GridCalculator::GridCalculator(ZqForm* form, SubfileGrid* grid, std::function<bool(const QModelIndex&)> allowed)
    : QObject(grid), form_(form), grid_(grid), allowed_(std::move(allowed)) {
    viewport_ = grid->viewport();
    viewport_->installEventFilter(this);
}

GridCalculator* GridCalculator::attach(ZqForm* form, SubfileGrid* grid, std::function<bool(const QModelIndex&)> allowed) {
    return new GridCalculator(form, grid, std::move(allowed));
}

void GridCalculator::openOn(const QModelIndex& index) {
    if (!index.isValid() || index != grid_->currentIndex() || !grid_->isEnabled()) return;
    if (form_ && (form_->inFieldDialog() || !form_->isLoaded())) return;
    if (grid_->editTriggers() == QAbstractItemView::NoEditTriggers || !ZQ_AXFUN::IsEditableColumn(grid_, index.column()) ||
        !index.flags().testFlag(Qt::ItemIsEditable))
        return;
    if (allowed_ && !allowed_(index)) return;
    grid_->commitEditor();
    if (form_) form_->setInFieldDialog(true);
    const QPersistentModelIndex cell(index);
    const std::optional<QString> result = FieldBox::calculatorText(index.data(Qt::EditRole).toString());
    if (form_) form_->setInFieldDialog(false);
    if (result && cell.isValid()) grid_->model()->setData(cell, *result, Qt::EditRole);
    grid_->setFocus(Qt::OtherFocusReason);
}

bool GridCalculator::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ChildAdded && type != QEvent::ContextMenu && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease)
        return false;
    QWidget* viewport = viewport_;
    if (watched == viewport && type == QEvent::ChildAdded) {
        // A cell editor: its presses come here too, and it has no context menu.
        if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
            editor->setContextMenuPolicy(Qt::NoContextMenu);
            editor->installEventFilter(this);
        }
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != viewport && w->parentWidget() != viewport)) return false;
    if (event->type() == QEvent::ContextMenu) return true;
    const bool press = event->type() == QEvent::MouseButtonPress, release = event->type() == QEvent::MouseButtonRelease;
    if ((!press && !release) || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
    if (release) {
        // Once the press (and any move it made) has been handled.
        const QPersistentModelIndex cell = std::exchange(pressed_, QPersistentModelIndex());
        if (cell.isValid())
            QTimer::singleShot(0, this, [this, cell] {
                if (cell.isValid()) openOn(cell);
            });
        return false;
    }
    QModelIndex index;
    if (w == viewport) index = grid_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    else index = grid_->currentIndex();  // the cell being edited
    pressed_ = index;
    // A press on another cell moves there first, as a click does.
    return index.isValid() && index == grid_->currentIndex();
}

}  // namespace zq
