#pragma once
// The main menu form: a borderless child filling the main window, from
// which the application menu's commands are carried out.

#include "runtime/forms/zqform.h"

class UNORVEK : public zq::ZqForm {
    Q_OBJECT
public:
    UNORVEK();
    static int16_t ZQObjDsp();
    bool waits() const override { return false; }

protected:
    void startStep() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
};
