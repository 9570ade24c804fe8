// The events of a transaction's controls: focus bookkeeping and the
// validation it drives, keys in the fields (Enter as Tab, F4 prompts, the
// numeric filter, capitals), the right-button calendar and calculator,
// list and check-box clicks, and the passage to and from the lines.

#include "runtime/forms/helpers.h"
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
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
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
            saveGotFocus(reason);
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
    // The field is entered when the focus stayed on it. A check's message box
    // deactivates the main window, and after the box has closed the window
    // system may activate it again only later: meanwhile the application
    // has no focus widget, and the window's own focus widget (where the focus
    // comes back, and where keys already go) tells where the focus is.
    QWidget* focus = f.control_ ? f.control_->window()->focusWidget() : nullptr;
    if (focus && (focus == f.control_ || f.control_->isAncestorOf(focus))) {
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

void TransactionForm::saveGotFocus(Qt::FocusReason reason) {
    saveClickAnswered_ = false;
    if (inFieldDialog() || focusBusy_ || !open_ || level_ == 2 || !changed_) return;
    QScopedValueRollback busy(focusBusy_, true);
    // A press of the mouse gives the focus and then clicks: when this check
    // refuses, the person has seen the message, and the click that follows
    // must not run the same checks (and show it) again.
    // (A refusal always moves the focus off the button, so the next press
    // comes through here again.)
    saveClickAnswered_ = !validatePending(fieldCount() + 1) && reason == Qt::MouseFocusReason;
}

bool TransactionForm::controlKey(QObject* watched, QKeyEvent* e) {
    int key = e->key();
    TxField* f = fieldOf(watched);
    // The entry boxes (FieldBox) filter their keys and move on with Enter themselves.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QAbstractButton*>(watched); b && !b->isCheckable()) {
            b->click();
            return true;
        }
        if (!f || f->boxAttached_) return false;
        ZQ_AXFUN::SendTab();
        return true;
    }
    if (f && key == Qt::Key_F4 && f->prompt_) {
        if (frZq_mode != QStringLiteral("DSP")) runPrompt(*f);
        return true;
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
