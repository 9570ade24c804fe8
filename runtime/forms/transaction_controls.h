#pragma once
// Locking one control of a transaction against changes: a text box becomes
// read-only; a combo box or check box keeps its value against clicks, the
// wheel and the keys that would change it (the same mark that locks every
// box of a form in display mode, ZQ_AXFUN::LockControls).

class QObject;
class QEvent;
class QWidget;

namespace zq::txctl {

void setLocked(QWidget* control, bool locked);
bool isLocked(const QWidget* control);
// True when the event would change a locked combo or check box (the
// caller drops it). Tab, Enter, Esc and the function keys still pass.
bool blocksInput(QObject* watched, QEvent* event);

}  // namespace zq::txctl
