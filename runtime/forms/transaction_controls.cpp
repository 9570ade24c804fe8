/*
 * Locks and unlocks single controls. Line, text and plain-text edits switch their own read-only
 * state, and every control also carries a dynamic property. blocksInput reads that property from
 * an event filter and swallows the mouse, wheel and key events that would change a locked combo
 * box or checkable button. setLocked must run first, because the property is the only mark
 * blocksInput reads.
 */
#include "runtime/forms/transaction_controls.h"

#include <QAbstractButton>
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
    // For a line edit the read-only flag decides rather than the property, so a box made read-only
    // some other way also reads as locked.
    if (auto* le = qobject_cast<const QLineEdit*>(control)) return le->isReadOnly();
    return control->property(kLocked).toBool();
}

bool blocksInput(QObject* watched, QEvent* event) {
    if (!isChoiceBox(watched) || !watched->property(kLocked).toBool()) return false;
    // A push button that is not checkable holds no value, so its clicks pass even while it is
    // marked locked.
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

}  // namespace zq::txctl
