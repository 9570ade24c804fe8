/*
 * Builds and runs the panel that deletes a taxpayer. The constructor lays out shapes, labels and
 * read-only boxes in twips and wires both buttons. ZQObjDsp opens the form with the CUIT stored in
 * cuit_. openRecordsets opens IBMAE before startEvent runs, and startEvent reads the taxpayer into
 * razon_, letra_, mop_ and reg_, which display() writes to the boxes. Deleting goes through
 * U11V4V2, from either Btn_borrar or the "Eliminar" action, and closes the panel only when
 * PBORRACONTRIB_MOD::Execute reports success.
 */
#include "taxpayers/wmuestradatos.h"

#include "runtime/forms/panelparts.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "taxpayers/deletion.h"
#include "taxpayers/panelstyle.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::Value;

namespace {

// Two picture sections separated by a semicolon. The section before it gives the 13-character
// shape used for the CUIT box's maximum length.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");

// Labels are transparent so the fill of the shape behind them shows through. Every label gets the
// same 100 by 285 size at the given position.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y) {
    QLabel* l = zq::addLabel(parent, name, text, {x, y, 100, 285});
    l->setAttribute(Qt::WA_TranslucentBackground);
    taxpayers::setLabelFont(l);
    return l;
}

// A display-only box.
QLineEdit* shown(QWidget* parent, const char* name, const QRect& twipsGeometry, bool right) {
    // Right-aligned boxes are also centred vertically. The others keep Qt's default alignment.
    QLineEdit* b = zq::addBox(parent, name, twipsGeometry, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::Alignment());
    b->setReadOnly(true);
    b->setFont(taxpayers::boxFont());
    return b;
}

}  // namespace

// The panel is 9015 by 2385 in the same twips units as every geometry below.
WMUESTRADATOS::WMUESTRADATOS() : WorkPanel(QStringLiteral("WMUESTRADATOS"), 9015, 2385) {
    setWindowTitle(QStringLiteral("Eliminar Datos del Contribuyente"));
    setWindowStyle({.border = zq::Border::Sizable, .icon = true});
    background_ = zq::addBackground(this, "imgFondo");

    borrar_ = zq::addButton(this, "Btn_borrar", {8130, 195, 615, 615});
    cancel_ = zq::addButton(this, "Btn_cancel", {8130, 855, 615, 615});
    taxpayers::addShape(this, "Rect16", {8055, 120, 780, 2190}, "#c3c3c3", "#0000ff");

    // Widgets created with rect3 as parent are placed relative to that frame, not to the panel.
    QFrame* rect3 = taxpayers::addShape(this, "Rect3", {2715, 120, 2760, 480}, "#c0c0c0", "#c0c0c0");
    label(rect3, "lbl14", QStringLiteral("C.U.I.T.:"), 90, 120);
    edtZQVIbcuit2_ = shown(rect3, "edtZQVIbcuit2", {1050, 75, 1515, 315}, true);
    // 13 is the length of "00-00000000-0": 2 + 1 + 8 + 1 + 1 characters.
    edtZQVIbcuit2_->setMaxLength(13);

    QFrame* rect5 = taxpayers::addShape(this, "Rect5", {195, 765, 7575, 900}, "#c0c0c0", "#c0c0c0");
    label(rect5, "Titu1", QStringLiteral("Apellido y Nombre:"), 90, 120);
    edtZQA64_ = shown(rect5, "edtZQA64", {1680, 60, 5400, 315}, false);
    edtZQA64_->setMaxLength(50);
    // This runs after setMaxLength, so the box's length is already 50 when it is sized.
    zq::fitBoxToLength(edtZQA64_);
    label(rect5, "lbl8", QStringLiteral("Nº Registro:"), 570, 525);
    // The registration number is shown in three boxes (letter, mop_, reg_), with "-" labels
    // between them.
    edtZQA65_ = shown(rect5, "edtZQA65", {1680, 465, 360, 315}, false);
    label(rect5, "lbl10", QStringLiteral("-"), 2070, 525);
    edtZQA66_ = shown(rect5, "edtZQA66", {2175, 465, 255, 315}, true);
    label(rect5, "lbl12", QStringLiteral("-"), 2490, 525);
    edtZQA67_ = shown(rect5, "edtZQA67", {2595, 465, 780, 315}, true);

    // Built by hand rather than through label(), because it needs a box frame, centring and red
    // text. The object-name selector confines the style sheet to this label.
    auto* warning = new QLabel(
        QStringLiteral("Está por ELIMINAR todos los Datos del Contribuyente, incluyendo Declaraciones Juradas"), this);
    warning->setObjectName(QStringLiteral("lbl15"));
    warning->setGeometry(zq::pixelRect({135, 1830, 7755, 330}));
    warning->setAlignment(Qt::AlignCenter);
    warning->setFrameShape(QFrame::Box);
    warning->setStyleSheet(QStringLiteral("QLabel#lbl15 { color: #ff0000; background-color: #ffffff; border: 1px solid black; }"));
    warning->setFont(taxpayers::labelFont());

    // The "Eliminar" menu action calls the same U11V4V2, so both paths delete in the same way.
    onClick(borrar_, [this] { U11V4V2(); });
    onClick(cancel_, [this] { requestExit(); });
}

int16_t WMUESTRADATOS::ZQObjDsp(zq::Currency& frAV5Ibcuit2) {
    // The first lambda runs on the form being opened and hands it the CUIT. Nothing is read back
    // when the form closes, so the second lambda does nothing.
    return zq::FormSlot<WMUESTRADATOS>::open([&](WMUESTRADATOS* f) { f->cuit_ = frAV5Ibcuit2; },
                                              [](WMUESTRADATOS*) {});
}

std::vector<zq::ZqForm::Action> WMUESTRADATOS::actions() const {
    return {{QStringLiteral("Eliminar"), QStringLiteral("Eliminar")}};
}

void WMUESTRADATOS::ZQDspMnu(const QString& id) {
    // Any other id goes to WorkPanel's handling.
    if (id == u"Eliminar") U11V4V2();
    else WorkPanel::ZQDspMnu(id);
}

void WMUESTRADATOS::ZQMoveMnu(int16_t code) {
    // Errors raised while re-reading are routed through zq::showErrors rather than out of the menu
    // handler.
    if (code == 4) zq::showErrors([this] { U13V4V2(); });
}

void WMUESTRADATOS::loadPictures() {
    setPicture(borrar_, QStringLiteral(".\\Borrar_p1.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}

// The IIBMAE index is the one U13V4V2 seeks by CUIT.
void WMUESTRADATOS::openRecordsets() { openListed(ibmae_, QStringLiteral("IBMAE"), QStringLiteral("IIBMAE")); }

void WMUESTRADATOS::closeRecordsets() { ibmae_.close(); }

void WMUESTRADATOS::startEvent() {
    borrar_->setToolTip(QStringLiteral("Confirma Eliminación"));
    cancel_->setToolTip(QStringLiteral("Cancela Eliminación"));
    // Draws the CUIT, with the still empty name and zero numbers, before the read; U13V4V2
    // displays again after it.
    display();
    U13V4V2();
}

void WMUESTRADATOS::U13V4V2() {
    // Resetting first means that a missing row, or a closed recordset, shows empty texts and zeros
    // instead of the values from an earlier read (code 4 re-reads).
    razon_.clear();
    letra_.clear();
    mop_ = 0;
    reg_ = 0;
    if (ibmae_.isOpen() && ibmae_.seek(zq::Seek::Eq, {Value(cuit_)})) {
        razon_ = ibmae_.text("IbRazon");
        letra_ = ibmae_.text("IbLetra");
        mop_ = ibmae_.integer("IbMop");
        reg_ = ibmae_.longValue("IbReg");
    }
    // This runs whether or not the seek found a row, as long as the recordset is open.
    if (ibmae_.isOpen()) ibmae_.database().idle();
    display();
}

void WMUESTRADATOS::display() {
    edtZQVIbcuit2_->setText(zq_stdfu_mod::FormatPicture(Value(cuit_), kCuitPicture));
    edtZQA64_->setText(razon_.toUpper());
    edtZQA65_->setText(letra_.toUpper());
    // mop_ is shown with the single-digit picture "0". reg_ uses a picture with a separate
    // negative section.
    edtZQA66_->setText(zq_stdfu_mod::FormatPicture(Value(mop_), QStringLiteral("0")));
    edtZQA67_->setText(zq_stdfu_mod::FormatPicture(Value(reg_), QStringLiteral("#####0;-####0")));
}

void WMUESTRADATOS::U11V4V2() {
    bool deleted = false;
    // deleted stays false unless Execute returns true inside the redrawing wrapper.
    runProcedureRedrawing([&] { deleted = PBORRACONTRIB_MOD::Execute(cuit_); });
    // A failed deletion (its error shown) leaves the panel open.
    if (deleted) requestExit();
}
