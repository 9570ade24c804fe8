#include "runtime/forms/transaction_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zq::txctl {

namespace {
constexpr const char* kLocked = "zqLocked";

bool isChoiceBox(const QObject* o) { return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractButton*>(o); }
}  // namespace

void setLocked(QWidget* control, bool locked) {
    if (!control) return;
    if (auto* le = qobject_cast<QLineEdit*>(control)) le->setReadOnly(locked);
    else if (auto* te = qobject_cast<QTextEdit*>(control)) te->setReadOnly(locked);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(control)) pe->setReadOnly(locked);
    control->setProperty(kLocked, locked);
}

bool isLocked(const QWidget* control) {
    if (!control) return false;
    if (auto* le = qobject_cast<const QLineEdit*>(control)) return le->isReadOnly();
    return control->property(kLocked).toBool();
}

void lockAll(QWidget* form) {
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parent())) continue;  // a combo's own editor
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QComboBox*>(w) || (isChoiceBox(w) && static_cast<QAbstractButton*>(w)->isCheckable()))
            setLocked(w, true);
    }
}

bool blocksInput(QObject* watched, QEvent* event) {
    if (!isChoiceBox(watched) || !watched->property(kLocked).toBool()) return false;
    if (auto* b = qobject_cast<QAbstractButton*>(watched); b && !b->isCheckable()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        int k = static_cast<QKeyEvent*>(event)->key();
        return k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Return && k != Qt::Key_Enter &&
               k != Qt::Key_Escape && !(k >= Qt::Key_F1 && k <= Qt::Key_F35);
    }
    default:
        return false;
    }
}

void sendTab() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

}  // namespace zq::txctl
