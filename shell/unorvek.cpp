#include "shell/unorvek.h"

#include "runtime/forms/appcontext.h"

UNORVEK::UNORVEK() : ZqForm(QStringLiteral("UNORVEK"), 11880, 7605) {
    setWindowTitle(QStringLiteral("Menu Principal"));
}

int16_t UNORVEK::ZQObjDsp() { return zq::FormSlot<UNORVEK>::open(); }

void UNORVEK::startStep() { zq::restoreNormalPointer(); }

bool UNORVEK::formKeyDown(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape) {
        requestExit();
        return true;
    }
    return false;
}
