#pragma once
// "Actualizar Nomenclador": the user ticks which of the revenue office's
// nomenclature files to bring in (rubros, sub-rubros, activities) and the
// panel runs those imports, always in that order, then closes. It returns
// to its caller at once and lives beside it, with the default menu.

#include "runtime/forms/workpanel.h"

#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class WACTUALNOMEN : public zq::WorkPanel {
    Q_OBJECT
public:
    WACTUALNOMEN();

    // Opens the panel and returns at once; while it is open a second call changes nothing.
    static int16_t ZQObjDsp();

    bool waits() const override { return false; }
    zq::MenuKind menuKind() const override { return zq::MenuKind::Default; }
    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The update: the ticked imports in order, then the panel closes.
    void U11V5A2();

protected:
    void loadPictures() override;
    void startEvent() override;
    void display() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCheckBox* checkBox(const char* name, const QString& caption, int top, int16_t* variable);

    // 1: import that file.
    int16_t AV5Xactrub_ = 0, AV6Xactsub_ = 0, AV7Xactnom_ = 0;

    QLabel* background_ = nullptr;
    QFrame* strip_ = nullptr;
    QCheckBox* rubros_ = nullptr;
    QCheckBox* subRubros_ = nullptr;
    QCheckBox* activities_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
