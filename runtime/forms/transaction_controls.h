#pragma once
// Control helpers of the transaction frame: locking a box against typing
// (read-only text boxes, combo and check boxes that ignore the mouse and
// the keys that would change them), locking every box of a form (display
// mode), and the Tab key sent to the focused control.

class QObject;
class QEvent;
class QWidget;

namespace zq::txctl {

// Locks or unlocks one control: a text box becomes read-only; a combo box
// or check box keeps its value against clicks, the wheel and keys.
void setLocked(QWidget* control, bool locked);
bool isLocked(const QWidget* control);
// Locks every text box, combo box and check box of the form.
void lockAll(QWidget* form);
// True when the event would change a locked combo or check box (the
// caller drops it). Tab, Enter and Esc still pass.
bool blocksInput(QObject* watched, QEvent* event);
// One press of Tab on the focused control: the focus moves on.
void sendTab();

}  // namespace zq::txctl
