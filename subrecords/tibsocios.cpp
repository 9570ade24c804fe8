/*
 * Builds the partner form: a "Datos del Socio" group holds the number, CUIT, name and position
 * boxes, and an inner panel holds the joining and leaving dates. Each box is bound to a member and
 * a column. ZQObjDsp opens the form through FormSlot with the caller's mode, CUIT and number.
 * setStartValues then copies the CUIT and the number into the key. The partner's CUIT is taken
 * only after checkCuit passes, and afterWrite closes the form. Before writing, the form holds the
 * taxpayer's row; SocioPorc is read and written with no box.
 */
#include "subrecords/tibsocios.h"

#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "taxpayers/checks/cuitchecks.h"
#include "taxpayers/checks/taxpayerhold.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addBox;
using zq::addLabel;
using zq::twips;

// Wider than the form was first drawn (8040 twips), so that the name's box
// shows its 50 characters whole in the boxes' face: the frame grows and the
// buttons move over by this much.
constexpr int kWiderTwips = 600;

TIBSOCIOS::TIBSOCIOS()
    : TransactionForm(QStringLiteral("TIBSOCIOS"), 8040 + kWiderTwips, 3645, QStringLiteral("IBSOCIOS"), QStringLiteral("IIBSOCIOS"),
                      QStringLiteral("IbSocios")) {
    setWindowTitle(QStringLiteral("Socios"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false});
    background_ = zq::addBackground(this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    frame_ = new QGroupBox(QStringLiteral("Datos del Socio"), this);
    frame_->setObjectName(QStringLiteral("fraSocio"));
    // The frame spans 6960 + 600 = 7560 twips from x = 120 and ends at 7680, so the side buttons,
    // moved to 7260 + 600 = 7860, stay clear of it.
    frame_->setGeometry(zq::pixelRect({120, 90, 6960 + kWiderTwips, 3435}));

    addLabel(frame_, "lblNro", QStringLiteral("Nro"), {180, 405, 1800, 285});
    edtZQA92_ = addBox(frame_, "edtZQA92", {2040, 360, 570, 330}, right, 2);
    // The number comes from the caller through setStartValues and is never typed; setStartValues
    // disables this box again.
    edtZQA92_->setEnabled(false);
    addLabel(frame_, "lblCuit", QStringLiteral("CUIT"), {180, 825, 1800, 285});
    // 13 characters hold the picture's 11 digits and its two dashes.
    edtZQA93_ = addBox(frame_, "edtZQA93", {2040, 780, 1980, 330}, right, 13);
    addLabel(frame_, "lblNombre", QStringLiteral("Apellido y Nombres"), {180, 1245, 1800, 285});
    edtZQA94_ = addBox(frame_, "edtZQA94", {2040, 1200, 4740, 330}, {}, 50);
    addLabel(frame_, "lblCargo", QStringLiteral("Cargo"), {180, 1665, 1800, 285});
    edtZQA95_ = addBox(frame_, "edtZQA95", {2040, 1620, 2700, 330}, {}, 20);

    auto* dates = new QFrame(frame_);
    dates->setObjectName(QStringLiteral("fraFechas"));
    dates->setFrameShape(QFrame::StyledPanel);
    dates->setGeometry(zq::pixelRect({180, 2085, 6600, 1200}));
    lbl12_ = addLabel(dates, "lbl12", QString(), {90, 120, 1950, 600});
    addLabel(dates, "lblInicio", QStringLiteral("Inicio"), {2160, 165, 900, 285});
    edtZQA96_ = addBox(dates, "edtZQA96", {3060, 120, 1350, 330}, {}, 10);
    addLabel(dates, "lblCese", QStringLiteral("Cese"), {2160, 645, 900, 285});
    edtZQA97_ = addBox(dates, "edtZQA97", {3060, 600, 1350, 330}, {}, 10);

    // The boxes in their face, each as wide as its whole length.
    zq::setBoxFace({edtZQA92_, edtZQA93_, edtZQA94_, edtZQA95_, edtZQA96_, edtZQA97_});

    btnEnter_ = zq::addSideButton(this, "Btn_enter", 7260 + kWiderTwips, 180);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 7260 + kWiderTwips, 1200);

    addField(QStringLiteral("A92SocioNro"), edtZQA92_, &SocioNro)
        .column(QStringLiteral("SocioNro"))
        .picture(QStringLiteral("#0;-0"))
        .places(2)
        .keyCheck();
    // The CUIT is a whole number of 11 digits with no decimals; a typed value is taken only when
    // checkCuit passes.
    addField(QStringLiteral("A93SocioCuit"), edtZQA93_, &SocioCuit)
        .column(QStringLiteral("SocioCuit"))
        .picture(QStringLiteral("00-00000000-0;-0-00000000-0"))
        .readThrough(QStringLiteral("00-00000000-0"))
        .places(11, 0)
        .check([this] { return checkCuit(); });
    addField(QStringLiteral("A94SocioNom"), edtZQA94_, &SocioNom).column(QStringLiteral("SocioNom")).upperCase().picture(QStringLiteral(">"));
    addField(QStringLiteral("A95SocioCargo"), edtZQA95_, &SocioCargo)
        .column(QStringLiteral("SocioCargo"))
        .upperCase()
        .picture(QStringLiteral(">"));
    addField(QStringLiteral("A96SocioFecIni"), edtZQA96_, &SocioFecIni)
        .column(QStringLiteral("SocioFecIni"))
        .picture(QStringLiteral("dd/mm/yyyy"));
    addField(QStringLiteral("A97SocioFecFin"), edtZQA97_, &SocioFecFin)
        .column(QStringLiteral("SocioFecFin"))
        .picture(QStringLiteral("dd/mm/yyyy"));
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    // Nothing is written for a taxpayer another user deleted meanwhile.
    setHeldWith([this](zq::RowLockSet& locks) { taxpayers::holdTaxpayer(locks, IbCuit); });
    // No box: 0 in a new partner, the stored share kept on update.
    bindColumn(QStringLiteral("SocioPorc"), &SocioPorc);
    setButtons(btnEnter_, btnCancel_);
}

// The first lambda fills the new form from the arguments and sets the two-line caption of the
// dates panel; the second copies only the mode back, so the CUIT and the number come back as
// passed.
int16_t TIBSOCIOS::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, int16_t& frAV8Socionr) {
    return zq::FormSlot<TIBSOCIOS>::open(
        [&](TIBSOCIOS* f) {
            f->frZq_mode = frZq_mode;
            f->frAV7Ibcuit = frAV7Ibcuit;
            f->frAV8Socionr = frAV8Socionr;
            f->lbl12_->setText(QStringLiteral("Fechas Pertenencia\n a la Empresa"));
        },
        [&](TIBSOCIOS* f) { frZq_mode = f->frZq_mode; });
}

// The key comes from the arguments rather than from any box, so the row edited is always the one
// the caller named.
void TIBSOCIOS::setStartValues() {
    IbCuit = frAV7Ibcuit;
    SocioNro = frAV8Socionr;
    edtZQA92_->setEnabled(false);
    showField(1);
}

bool TIBSOCIOS::checkCuit() {
    // A zero or negative CUIT, as on a new partner left blank, is refused with a request for one.
    // A positive one goes to PCUIT_MOD as a copy, so SocioCuit stays as typed whatever the call
    // does to its argument. A returned valid of 0 refuses it as wrong.
    if (SocioCuit > zq::Currency()) {
        int16_t valid = 0;
        zq::Currency c = SocioCuit;
        PCUIT_MOD::Execute(c, valid);
        if (valid == 0) return refuse(QStringLiteral("CUIT Erróneo"));
        return true;
    }
    return refuse(QStringLiteral("Ingrese CUIT"));
}

// Closing here means each opening of the form serves one insert, update or delete.
void TIBSOCIOS::afterWrite() { requestExit(); }

void TIBSOCIOS::loadPictures() {
    TransactionForm::loadPictures();
    zq::loadBackground(background_, this);
}
