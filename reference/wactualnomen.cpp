#include "reference/wactualnomen.h"
#include "runtime/forms/registry.h"

#include "reference/imports.h"
#include "runtime/forms/appcontext.h"

#include <QCheckBox>
#include <QPushButton>

using zq::twips;

WACTUALNOMEN::WACTUALNOMEN() : UpdatePanel(QStringLiteral("WACTUALNOMEN"), 5010, 2610) {
    setWindowTitle(QStringLiteral("Actualizar Nomenclador"));
    setWindowStyle({.border = zq::Border::Sizable});

    rubros_ = checkBox("chkZQVXactrub", QStringLiteral("Actualizar Rubro"), 360, &AV5Xactrub_);
    subRubros_ = checkBox("chkZQVXactsub", QStringLiteral("Actualizar SubRubro"), 1020, &AV6Xactsub_);
    activities_ = checkBox("chkZQVXactnom", QStringLiteral("Actualizar Nomenclador"), 1680, &AV7Xactnom_);

    addStrip("Btn_actual", "Btn_cancel", 1740, [this] { U11V5A2(); });
}

QCheckBox* WACTUALNOMEN::checkBox(const char* name, const QString& caption, int top, int16_t* variable) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(twips(300), twips(top), twips(3300), twips(375));
    // A click sets the variable to 0 or 1.
    connect(box, &QCheckBox::clicked, this, [variable](bool on) { *variable = on ? 1 : 0; });
    // Enter in a check box runs the Enter action and moves on, as Tab does.
    setEnterMovesOn(box);
    return box;
}

int16_t WACTUALNOMEN::ZQObjDsp() { return zq::FormSlot<WACTUALNOMEN>::open(); }

std::vector<zq::ZqForm::Action> WACTUALNOMEN::actions() const {
    return {{QStringLiteral("Actualizar"), QStringLiteral("Actualizar")}};
}

void WACTUALNOMEN::startEvent() {
    for (QCheckBox* b : {rubros_, subRubros_, activities_}) b->setEnabled(true);
    updateButton()->setToolTip(QStringLiteral("Actualizar"));
    cancelButton()->setToolTip(QStringLiteral("Cancelar"));
}

void WACTUALNOMEN::display() {
    auto show = [](QCheckBox* box, int16_t v) {
        box->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
    };
    show(rubros_, AV5Xactrub_);
    show(subRubros_, AV6Xactsub_);
    show(activities_, AV7Xactnom_);
}

void WACTUALNOMEN::U11V5A2() {
    // Each import asks for its own file and reports its own outcome; one
    // cancelled or failed does not stop the next.
    // The panel refuses to close while an import runs.
    callForm([this] {
        if (AV5Xactrub_ == 1) runImport(PIMPORTARUBRO_MOD::Execute);
        if (AV6Xactsub_ == 1) runImport(PIMPORTASUBRUBRO_MOD::Execute);
        if (AV7Xactnom_ == 1) runImport(PIMPORTANOMEN_MOD::Execute);
        return 0;
    });
    requestExit();
}

bool WACTUALNOMEN::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F5) return true;  // nothing to reload
    return UpdatePanel::formKeyDown(key, modifiers);
}

namespace {
// Opened only by the nomenclature query panel.
const zq::WindowRegistration registration("WACTUALNOMEN", [](std::vector<zq::Value>&) { return WACTUALNOMEN::ZQObjDsp(); });
}  // namespace
