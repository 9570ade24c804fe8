/*
 * Places, centres and focuses forms and locks their controls for display, working on whatever Qt
 * widgets the form holds. A form inside an MDI window is handled through that window (outerOf), so
 * moves act on the frame while the requested size stays the form's own. The focus routines treat
 * several controls under one object name as an option-button array ordered by zqIndex, and compare
 * places by walking the form's focus chain. Locking makes text boxes read-only and puts one
 * ComboLock filter on each combo box, marked by the zqLocked property.
 */
#include "runtime/forms/helpers.h"

#include "runtime/forms/appcontext.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <climits>

namespace {

// The window that holds the form: its MDI window, or the form itself.
QWidget* outerOf(QWidget* form) {
    // Only a direct QMdiSubWindow parent counts; any other form is moved and sized itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
    return form;
}

bool canTakeFocus(QWidget* form, QWidget* w) { return w->isVisibleTo(form) && w->isEnabled(); }

// The line box inside a combo or spin box is part of that control.
bool isPartOfAnother(const QWidget* w) {
    // The inner QLineEdit of a spin box or editable combo is its child, so the parent's type tells
    // it apart from a standalone box.
    const QWidget* p = w->parentWidget();
    return qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p);
}

bool isTextBox(const QWidget* w) {
    return (qobject_cast<const QLineEdit*>(w) && !isPartOfAnother(w)) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// Several controls under one name are an array (option buttons); their
// order is the "zqIndex" property when they carry one, else their order
// in the form.
QList<QWidget*> controlsNamed(QWidget* form, const QString& name) {
    QList<QWidget*> ws = form->findChildren<QWidget*>(name);
    // Controls without zqIndex read 0, and stable_sort keeps findChildren's order among equal
    // indexes, so an unindexed array stays in form order.
    std::stable_sort(ws.begin(), ws.end(), [](QWidget* a, QWidget* b) {
        return a->property("zqIndex").toInt() < b->property("zqIndex").toInt();
    });
    return ws;
}

QAbstractButton* checkedIn(const QList<QWidget*>& array) {
    for (QWidget* w : array)
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isChecked()) return b;
    return nullptr;
}

// The position of a control in the form's tab order.
int tabPosition(QWidget* form, QWidget* w) {
    int i = 0;
    // Counts steps along the focus chain after the form; a control not in the chain gets INT_MAX
    // and so compares after every control that is.
    for (QWidget* x = form->nextInFocusChain(); x && x != form; x = x->nextInFocusChain(), ++i)
        if (x == w) return i;
    return INT_MAX;
}

// Keeps a locked combo box from changing its selection; Tab, Enter, Esc
// and the function keys other than F4 still pass.
class ComboLock : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        // Eating presses and double-clicks keeps the list from opening; eating the wheel stops
        // stepping through the items.
        case QEvent::Wheel: return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool passes = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                                key == Qt::Key_Enter || key == Qt::Key_Escape ||
                                (key >= Qt::Key_F1 && key <= Qt::Key_F35 && key != Qt::Key_F4);
            // Returning true swallows the key, so arrows and letters cannot change the selection;
            // F4 is held back because Qt's combo box opens its list on it.
            return !passes;
        }
        default: return QObject::eventFilter(watched, event);
        }
    }
};

}  // namespace

namespace ZQ_AXFUN {

void SetFormBounds(QWidget* form, int left, int top, int width, int height) {
    if (!form) return;
    QWidget* outer = outerOf(form);
    outer->move(zq::twips(left), zq::twips(top));
    const QSize inner(zq::twips(width), zq::twips(height));
    if (outer == form) {
        form->resize(inner);
        return;
    }
    const QMargins m = outer->contentsMargins();
    form->resize(inner);
    // Outer size is inner size plus the frame's margins: an inner 400x300 with margins 4,30,4,4
    // gives a window of 408x334.
    outer->resize(inner.width() + m.left() + m.right(), inner.height() + m.top() + m.bottom());
}

void CenterForm(QWidget* form, QWidget* container) {
    if (!form) return;
    QWidget* outer = outerOf(form);
    const QSize size = outer->size();
    if (!container) {
        QScreen* screen = outer->screen() ? outer->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        // An available area of 800x600 at 0,0 and a 400x300 window put the window at 200,150.
        outer->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
        return;
    }
    QWidget* inner = container;
    if (auto* main = qobject_cast<QMainWindow*>(container))
        if (auto* mdi = qobject_cast<QMdiArea*>(main->centralWidget())) inner = mdi;
    QRect area = inner->contentsRect();
    // For an MDI area the viewport's rect is used, which leaves out its scroll bars.
    if (auto* mdi = qobject_cast<QMdiArea*>(inner)) area = mdi->viewport()->rect();
    QPoint at((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    // An MDI child moves in the area's own coordinates; a top-level window needs screen
    // coordinates, so the point is shifted by the area's origin and mapped to global.
    if (outer->isWindow()) at = inner->mapToGlobal(at + area.topLeft());
    outer->move(at);
}

void FocusFirst(QWidget* form, const QStringList& names) {
    if (!form) return;
    for (const QString& name : names) {
        const QList<QWidget*> ws = controlsNamed(form, name);
        // A single control takes the focus whether or not it is checked; only an array looks for
        // its checked member.
        if (ws.size() == 1) {
            if (canTakeFocus(form, ws.front())) {
                ws.front()->setFocus(Qt::OtherFocusReason);
                return;
            }
            continue;
        }
        // A name with no match gives an empty list and moves on to the next name.
        for (QWidget* w : ws) {
            auto* b = qobject_cast<QAbstractButton*>(w);
            if (b && b->isChecked() && canTakeFocus(form, w)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

void FocusControl(QWidget* form, QWidget* control) {
    if (!form || !control) return;
    if (canTakeFocus(form, control)) {
        const QList<QWidget*> array =
            control->objectName().isEmpty() ? QList<QWidget*>{} : controlsNamed(form, control->objectName());
        // The checked member is read before setFocus and checked again after it, so focusing a
        // button of the group leaves the group's choice as it was.
        QAbstractButton* chosen = array.size() > 1 ? checkedIn(array) : nullptr;
        control->setFocus(Qt::OtherFocusReason);
        if (chosen) chosen->setChecked(true);
        return;
    }
    QWidget* lastBox = nullptr;
    // The last widget in findChildren order that is a text box, combo box or check box becomes the
    // candidate.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (isTextBox(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) lastBox = w;
    if (lastBox) {
        // When the candidate cannot take the focus or comes after the control in tab order, the
        // focus stays where it was and the disabled-control step below is not tried.
        if (canTakeFocus(form, lastBox) && tabPosition(form, lastBox) <= tabPosition(form, control))
            lastBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (control->isVisibleTo(form)) {
        // The control is enabled only for the setFocus call and disabled again straight after.
        control->setEnabled(true);
        control->setFocus(Qt::OtherFocusReason);
        control->setEnabled(false);
    }
}

void LockControls(QWidget* form) {
    if (!form) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !isPartOfAnother(w)) e->setReadOnly(true);
        else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setReadOnly(true);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setReadOnly(true);
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The mark keeps repeated calls from stacking filters on the same combo.
            if (c->property("zqLocked").toBool()) continue;
            c->setProperty("zqLocked", true);
            if (c->lineEdit()) c->lineEdit()->setReadOnly(true);
            // The filter is parented to the combo, so it is deleted together with it.
            c->installEventFilter(new ComboLock(c));
        }
    }
}

void SendTab() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(w, &press);
    // The press usually moves the focus, so the release goes to the new focus widget, or to the
    // first one when no widget has the focus.
    QWidget* now = QApplication::focusWidget();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(now ? now : w, &release);
}

bool HasActiveControl(const QWidget* control) { return control != nullptr; }

}  // namespace ZQ_AXFUN

namespace ZQ_GRIDS {

void SelectAllText(QWidget* control) {
    if (!control) return;
    // A combo box is selected through its line edit, so a non-editable combo is left unchanged.
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit()) c->lineEdit()->selectAll();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(control)) s->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(control)) t->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) p->selectAll();
}

}  // namespace ZQ_GRIDS
