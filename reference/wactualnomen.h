#pragma once
// "Actualizar Nomenclador": the user ticks which of the revenue office's
// nomenclature files to bring in (rubros, sub-rubros, activities) and the
// panel runs those imports, always in that order, then closes. It returns
// to its caller at once and lives beside it, with the default menu.

#include "reference/updatepanel.h"

#include <cstdint>

class QCheckBox;

class WACTUALNOMEN : public reference::UpdatePanel {
    Q_OBJECT
public:
    WACTUALNOMEN();

    // Opens the panel and returns at once; while it is open a second call changes nothing.
    static int16_t ZQObjDsp();

    std::vector<Action> actions() const override;

    // The update: the ticked imports in order, then the panel closes.
    void U11V5A2();

protected:
    void startEvent() override;
    void display() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    QCheckBox* checkBox(const char* name, const QString& caption, int top, int16_t* variable);

    // 1: import that file.
    int16_t AV5Xactrub_ = 0, AV6Xactsub_ = 0, AV7Xactnom_ = 0;

    QCheckBox* rubros_ = nullptr;
    QCheckBox* subRubros_ = nullptr;
    QCheckBox* activities_ = nullptr;
};
