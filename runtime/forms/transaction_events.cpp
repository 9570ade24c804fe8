// The events of a transaction's controls: focus bookkeeping and the
// validation it drives, keys in the fields (Enter as Tab, F4 prompts, the
// numeric filter, capitals), the right-button calendar and calculator,
// list and check-box clicks, and the passage to and from the lines.

#include "runtime/format/format.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/transaction.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/forms/transaction_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace zq {

TxField* TransactionForm::fieldOf(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return nullptr;
    for (auto& f : fields_)
        if (f.control_ && (f.control_ == w || f.control_->isAncestorOf(w))) return &f;
    return nullptr;
}

bool TransactionForm::inLines(QObject* o) const {
    auto* w = qobject_cast<QWidget*>(o);
    return w && linesArea_ && (w == linesArea_ || linesArea_->isAncestorOf(w));
}

bool TransactionForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!isLoaded()) break;
        // The form sees keys first (shortcuts, Esc), then the control.
        if (ZqForm::eventFilter(watched, event)) return true;
        if (!isLoaded()) return false;
        if (txctl::blocksInput(watched, event)) return true;
        return controlKey(watched, static_cast<QKeyEvent*>(event));
    }
    case QEvent::MouseButtonPress: {
        if (txctl::blocksInput(watched, event)) return true;
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            TxField* f = fieldOf(watched);
            if (f && (f->kind() == FieldKind::Number || f->kind() == FieldKind::Date)) {
                fieldDialog(*f);
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (txctl::blocksInput(watched, event)) return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A window or pop-up coming and going (a message box) is no move of the focus.
        if (!isLoaded() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        TxField* f = fieldOf(watched);
        if (event->type() == QEvent::FocusOut) {
            if (f) lostFocus(*f);
        } else if (f) {
            gotFocus(*f);
        } else if (watched == save_) {
            saveGotFocus();
        } else if (inLines(watched)) {
            enterLines();
        }
        break;
    }
    default: break;
    }
    return ZqForm::eventFilter(watched, event);
}

void TransactionForm::gotFocus(TxField& f) {
    if (inFieldDialog() || focusBusy_) return;
    if (!open_ || inStart_) {
        currFld_ = f.number_;  // entered when the start step has run
        return;
    }
    QScopedValueRollback busy(focusBusy_, true);
    if (level_ == 2) {
        if (!leaveLines()) {
            if (linesArea_) linesArea_->setFocus(Qt::OtherFocusReason);
            return;
        }
    } else {
        enterLevel(1);
    }
    if (!exitRequested()) validatePending(f.number_);
    if (f.control_ && QApplication::focusWidget() && (QApplication::focusWidget() == f.control_ ||
                                                       f.control_->isAncestorOf(QApplication::focusWidget()))) {
        if (auto* le = qobject_cast<QLineEdit*>(f.control_.data())) le->selectAll();
        currFld_ = f.number_;
    }
    if (exitRequested() && isRunning() && !isEventBusy()) unloadForm();
}

void TransactionForm::lostFocus(TxField& f) {
    if (inFieldDialog() || !open_) return;
    if (nextToVld_ > f.number_) nextToVld_ = f.number_;
    if (f.keyCheck_) setPanel(2, QString());
}

void TransactionForm::saveGotFocus() {
    if (inFieldDialog() || focusBusy_ || !open_ || level_ == 2 || !changed_) return;
    QScopedValueRollback busy(focusBusy_, true);
    validatePending(fieldCount() + 1);
}

bool TransactionForm::controlKey(QObject* watched, QKeyEvent* e) {
    int key = e->key();
    TxField* f = fieldOf(watched);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QAbstractButton*>(watched); b && !b->isCheckable()) {
            b->click();
            return true;
        }
        if (!f) return false;
        txctl::sendTab();
        return true;
    }
    if (!f) return false;
    if (key == Qt::Key_F4) {
        if (!f->prompt_) return false;
        if (frZq_mode != QStringLiteral("DSP")) runPrompt(*f);
        return true;
    }
    QString text = e->text();
    if (text.isEmpty()) return false;
    QChar c = text.at(0);
    if (f->kind_ == FieldKind::Number) {
        bool allowed = zq_stdfu_mod::IsControlKey(c.unicode()) || (c >= u'0' && c <= u'9') || c == u'.' || c == u',' ||
                       c == u'-';
        return !allowed;
    }
    if (f->kind_ == FieldKind::Text && f->upper_ && text != text.toUpper() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (auto* le = qobject_cast<QLineEdit*>(watched); le && !le->isReadOnly()) {
            le->insert(text.toUpper());
            return true;
        }
    }
    return false;
}

void TransactionForm::runPrompt(TxField& f) {
    readField(f.number_);
    callForm([&] { f.prompt_(); });
    if (!isLoaded()) return;
    txtext::show(f);
    if (f.control_ && f.control_->isEnabled()) {
        f.control_->setFocus(Qt::OtherFocusReason);
        currFld_ = f.number_;
    }
    if (exitRequested() && isRunning() && !isEventBusy()) unloadForm();
}

void TransactionForm::fieldDialog(TxField& f) {
    QWidget* c = f.control_;
    if (!c || !open_ || inFieldDialog() || frZq_mode == QStringLiteral("DSP")) return;
    bool allowed = f.dialogAllowed_ ? f.dialogAllowed_() : c->isEnabled() && !txctl::isLocked(c);
    if (!allowed) return;
    // The press gave the box the focus; when an earlier field failed its
    // check, the focus went back there and no dialog opens.
    if (TxField* other = fieldOf(QApplication::focusWidget()); other && other != &f) return;
    bool locked = txctl::isLocked(c);
    if (!locked) txtext::read(f);  // the box's value is the dialog's start
    QRect anchor(c->mapToGlobal(QPoint(0, 0)), c->size());
    setInFieldDialog(true);
    c->setEnabled(false);
    std::optional<QString> result;
    if (f.kind_ == FieldKind::Date) {
        if (auto d = ui().pickDate({f.var_.get().toDate(), anchor}))
            result = zqdtfun_mod::FormatDate(Value(*d), QStringLiteral("dd/mm/yyyy"));
    } else if (auto r = ui().calculator(f.var_.get().toDouble())) {
        result = QString::number(*r, 'g', 15);
    }
    if (!isLoaded()) return;
    c->setEnabled(true);
    c->setFocus(Qt::OtherFocusReason);
    setInFieldDialog(false);
    currFld_ = f.number_;
    if (result) {
        txtext::setControlText(c, *result);
        txtext::read(f);
        txtext::show(f);
        if (nextToVld_ > f.number_) nextToVld_ = f.number_;
    }
}

void TransactionForm::listClicked(TxField& f) {
    if (exitRequested() || !open_) return;
    if (f.listSetting_ && f.listSetting_()) return;
    if (frZq_mode == QStringLiteral("DSP")) {
        txtext::show(f);
        return;
    }
    currFld_ = f.number_;
    readField(f.number_);
    if (f.onClick_) f.onClick_();
}

void TransactionForm::checkClicked(TxField& f) {
    if (exitRequested() || !open_) return;
    if (frZq_mode == QStringLiteral("DSP")) {
        txtext::show(f);
        return;
    }
    Value held = f.var_.get();
    txtext::read(f);
    bool differs = f.var_.get().toLong() != held.toLong();
    txtext::show(f);
    if (!differs) return;
    currFld_ = f.number_;
    if (nextToVld_ > f.number_) nextToVld_ = f.number_;
    if (f.onClick_) f.onClick_();
}

void TransactionForm::enterLines() {
    if (!linesArea_ || level_ == 2 || !open_ || focusBusy_ || inFieldDialog() || frZq_mode == QStringLiteral("DSP"))
        return;
    QScopedValueRollback busy(focusBusy_, true);
    enterLevel(1);
    if (!validatePending(fieldCount() + 1)) return;
    confirm(frZq_mode);
    if (level_ != 2 && !exitRequested() && inLines(QApplication::focusWidget())) focusFirstField();
}

bool TransactionForm::leaveLines() {
    if (level_ != 2 || leaving_) return true;
    QScopedValueRollback busy(leaving_, true);
    if (!leavingLines()) return false;
    enterLevel(1);
    afterWrite();
    return true;
}

void TransactionForm::cancel() {
    if (level_ == 2 && !leaveLines()) return;
    requestExit();
}

bool TransactionForm::formKeyDown(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return false;
}

void TransactionForm::closeEvent(QCloseEvent* e) {
    bool mainClosing = mainForm() && mainForm()->isClosing();
    if (level_ == 2 && !leaving_ && !mainClosing && isRunning() && !isCalling() && !leaveLines()) {
        e->ignore();
        return;
    }
    ZqForm::closeEvent(e);
}

}  // namespace zq
