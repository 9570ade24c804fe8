/*
 * Builds the common frame of the bank prompts. The constructor sets the title, style, background
 * and the "Buscar" search row. The derived prompt adds its own controls, then calls
 * addCountAndButtons, which creates the count box and the three side buttons and stores the
 * selection callback. display copies search_ and count_ into their boxes. takeFilters reads the
 * typed count back into count_.
 */
#include "subrecords/bankprompt.h"

#include "runtime/forms/panelparts.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/format/numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace subrecords {

namespace {

// The same picture is used by display and by takeTypedCount, so a typed count is shown exactly as
// a reloaded one.
const QString kCountPicture = QStringLiteral("###0;-##0");

}  // namespace

BankPrompt::BankPrompt(const QString& name, int widthTwips, int heightTwips)
    : WorkPanel(name, widthTwips, heightTwips) {
    setWindowTitle(QStringLiteral("Consulta de Entidades Bancarias"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);

    zq::addLabel(this, "lblBuscar", QStringLiteral("Buscar"), {120, 165, 700, 285});
    // The box is bound to search_ through its address.
    edtZQVAgnombre2_ = addSearchBox(QStringLiteral("edtZQVAgnombre2"), {840, 120, 4560, 330}, &search_,
                                    zq::BoxKind::Upper, 44);
}

void BankPrompt::addCountAndButtons(const QString& countBox, int countTopTwips, int buttonsLeftTwips,
                                    const QString& selectTip, std::function<void()> select) {
    zq::addLabel(this, "lblCantidad", QStringLiteral("Cantidad encontradas"), {120, countTopTwips + 45, 1980, 285});
    countBox_ = addFilterBox(countBox, {2160, countTopTwips, 780, 330}, zq::BoxKind::Numeric, 4,
                             Qt::AlignRight | Qt::AlignVCenter);

    // Both the button and the "Seleccionar" menu action call select_, so this must have run before
    // either can be used.
    select_ = std::move(select);
    btnSeleccionar_ = zq::addSideButton(this, "Btn_seleccionar", buttonsLeftTwips, 120, selectTip);
    btnRefresh_ = zq::addSideButton(this, "Btn_refresh", buttonsLeftTwips, 780, QStringLiteral("Actualizar Datos"));
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", buttonsLeftTwips, 3420, QStringLiteral("Cancelar"));
    onClick(btnSeleccionar_, [this] { select_(); });
    // Errors from reload are caught by showErrors and shown there.
    onClick(btnRefresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(btnCancel_, [this] { requestExit(); });
}

std::vector<zq::ZqForm::Action> BankPrompt::actions() const {
    return {{QStringLiteral("&Seleccionar"), QStringLiteral("Seleccionar")}};
}

void BankPrompt::ZQDspMnu(const QString& id) {
    if (id == u"Seleccionar") select_();
    else WorkPanel::ZQDspMnu(id);
}

void BankPrompt::formLoad() {
    WorkPanel::formLoad();
    zq::setUpList(grid().view, /*wrapWords=*/false);
}

void BankPrompt::loadPictures() {
    setPicture(btnSeleccionar_, QStringLiteral(".\\Seleccionar.jpg"));
    setPicture(btnRefresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(btnCancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}

void BankPrompt::startEvent() {
    edtZQVAgnombre2_->setEnabled(true);
    countBox_->setEnabled(true);
    display();
}

void BankPrompt::display() {
    // A box is written only when its text differs, so a box already showing the value is left
    // untouched.
    if (edtZQVAgnombre2_->text() != search_) edtZQVAgnombre2_->setText(search_);
    QString count = zq_stdfu_mod::FormatPicture(zq::Value(count_), kCountPicture);
    if (countBox_->text() != count) countBox_->setText(count);
}

bool BankPrompt::takeFilters() {
    // On an unloaded form nothing is read. The result is false in every case because a typed count
    // needs no reload.
    if (!isLoaded()) return false;
    takeTypedCount();
    return false;
}

void BankPrompt::takeTypedCount() {
    // The typed text is converted with 4 passed to TextToInt, then shown again in the count
    // picture.
    count_ = ZQ_AXFUN::TextToInt(zq::Value(countBox_->text()), 4);
    QString shown = zq_stdfu_mod::FormatPicture(zq::Value(count_), kCountPicture);
    if (countBox_->text() != shown) countBox_->setText(shown);
}

}  // namespace subrecords
