/*
 * Builds the entry form for one payment on account of a monthly declaration and checks it as it is
 * typed. The constructor lays out the controls in twips, fills the kind and office lists, and
 * binds each box to a member and an IBPAGACUE column with its picture and check. ZQObjDsp opens
 * the form with the caller's mode and key, which setStartValues copies into the row's key members.
 * The settlement year searches for a settlement already recorded, and the date is weighed against
 * the declaration's period according to the kind. Each write carries the declaration's payments
 * total under the declaration's lock, and afterWrite closes the form.
 */
#include "payments/tibpagacue.h"
#include "runtime/forms/registry.h"

#include "payments/lists.h"
#include "payments/numbering.h"
#include "declarations/creation/totals.h"
#include "payments/totals.h"
#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addBox;
using zq::addLabel;
using zq::twips;

namespace {

// Alignment for the numeric boxes.
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The geometry is given in twips and converted to pixels like every other control.
QComboBox* addList(QWidget* parent, const char* name, const QRect& twipsGeometry) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(zq::pixelRect(twipsGeometry));
    return c;
}

}  // namespace

// Wider than the form was first drawn (7500 twips), so that the remark's box
// shows its 50 characters whole in the boxes' face inside its frame: the
// frame grows and the buttons move over by this much.
constexpr int kWiderTwips = 1275;

// The form's width includes the widening; the table, its index and the key column are handed to
// the base form.
TIBPAGACUE::TIBPAGACUE()
    : TransactionForm(QStringLiteral("TIBPAGACUE"), 7500 + kWiderTwips, 5040, QStringLiteral("IBPAGACUE"), QStringLiteral("IIBPAGACUE"),
                      QStringLiteral("IbPagaCue")) {
    setWindowTitle(QStringLiteral("Carga de Pago a Cuenta"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);

    fraPago_ = new QGroupBox(QStringLiteral("Datos del Pago a Cuenta"), this);
    fraPago_->setObjectName(QStringLiteral("fraPago"));
    // The frame grows by the same widening as the form, leaving room for the remark box.
    fraPago_->setGeometry(zq::pixelRect({120, 90, 6480 + kWiderTwips, 4830}));
    addLabel(fraPago_, "lblNro", QStringLiteral("Nro"), {180, 405, 1900, 285});
    // The last argument is the box's length in characters, as the 50 of the remark box shows.
    edtZQA233_ = addBox(fraPago_, "edtZQA233", {2160, 360, 690, 330}, kRight, 4);
    addLabel(fraPago_, "lblTipo", QStringLiteral("Tipo de Pago"), {180, 825, 1900, 285});
    cmbZQA249_ = addList(fraPago_, "cmbZQA249", {2160, 780, 3300, 330});

    fraLiquidacion_ = new QGroupBox(QStringLiteral("Datos de La Liquidación de Pago"), fraPago_);
    fraLiquidacion_->setObjectName(QStringLiteral("fraLiquidacion"));
    fraLiquidacion_->setGeometry(zq::pixelRect({120, 1230, 6240, 1590}));
    addLabel(fraLiquidacion_, "lblDelegacion", QStringLiteral("Delegación"), {180, 345, 1800, 285});
    cmbZQA255_ = addList(fraLiquidacion_, "cmbZQA255", {2040, 300, 2700, 330});
    addLabel(fraLiquidacion_, "lblNumero", QStringLiteral("Número"), {180, 765, 1800, 285});
    edtZQA235_ = addBox(fraLiquidacion_, "edtZQA235", {2040, 720, 1020, 330}, kRight, 6);
    addLabel(fraLiquidacion_, "lblAno", QStringLiteral("Año"), {180, 1185, 1800, 285});
    edtZQA234_ = addBox(fraLiquidacion_, "edtZQA234", {2040, 1140, 690, 330}, kRight, 4);

    addLabel(fraPago_, "lblFecha", QStringLiteral("Fecha Pago"), {180, 3000, 1900, 285});
    edtZQA236_ = addBox(fraPago_, "edtZQA236", {2160, 2955, 1350, 330}, {}, 10);
    addLabel(fraPago_, "lblImporte", QStringLiteral("Importe"), {180, 3420, 1900, 285});
    edtZQA238_ = addBox(fraPago_, "edtZQA238", {2160, 3375, 1500, 330}, kRight, 10);
    addLabel(fraPago_, "lblObservaciones", QStringLiteral("Observaciones"), {180, 3840, 1900, 285});
    edtZQA237_ = addBox(fraPago_, "edtZQA237", {2160, 3795, 4140, 330}, {}, 50);

    // The boxes in their face, each as wide as its whole length.
    zq::setBoxFace({edtZQA233_, edtZQA235_, edtZQA234_, edtZQA236_, edtZQA238_, edtZQA237_});

    btnEnter_ = zq::addSideButton(this, "Btn_enter", 6720 + kWiderTwips, 180);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 6720 + kWiderTwips, 1200);

    // Each list is tied to its combo before it is filled.
    kinds_.SourceControl(cmbZQA249_);
    payments::addPaymentKinds(kinds_);
    offices_.SourceControl(cmbZQA255_);
    payments::addOffices(offices_);

    // The number comes from the caller, and setStartValues disables its box.
    addField(QStringLiteral("A233IbPagaCueNro"), edtZQA233_, &IbPagaCueNro)
        .column(QStringLiteral("IbPagaCueNro"))
        .picture(QStringLiteral("###0;-##0"))
        .places(4)
        .keyCheck();
    addField(QStringLiteral("A249IbPagaCueTipo"), cmbZQA249_, &IbPagaCueTipo).column(QStringLiteral("IbPagaCueTipo")).list(kinds_);
    addField(QStringLiteral("A255IbPagaCueLiqDel"), cmbZQA255_, &IbPagaCueLiqDel)
        .column(QStringLiteral("IbPagaCueLiqDel"))
        .list(offices_);
    addField(QStringLiteral("A235IbPagaCueLiqNro"), edtZQA235_, &IbPagaCueLiqNro)
        .column(QStringLiteral("IbPagaCueLiqNro"))
        .picture(QStringLiteral("#####0;-####0"))
        .places(6);
    // The office and number are typed above the year, and checkYear passes all three to the
    // settlement search.
    addField(QStringLiteral("A234IbPagaCueLiqAno"), edtZQA234_, &IbPagaCueLiqAno)
        .column(QStringLiteral("IbPagaCueLiqAno"))
        .picture(QStringLiteral("###0;-##0"))
        .places(4)
        .check([this] { return checkYear(); });
    // The date check depends on the kind chosen above.
    addField(QStringLiteral("A236IbPagaCueFecPag"), edtZQA236_, &IbPagaCueFecPag)
        .column(QStringLiteral("IbPagaCueFecPag"))
        .picture(QStringLiteral("dd/mm/yyyy"))
        .check([this] { return checkDate(); });
    addField(QStringLiteral("A238IbPagaCueImp"), edtZQA238_, &IbPagaCueImp)
        .column(QStringLiteral("IbPagaCueImp"))
        .picture(QStringLiteral("######0.00;-#####0.00"))
        .places(10, 2)
        .check([this] { return IbPagaCueImp > zq::Currency() || refuse(QStringLiteral("Importe en cero")); });
    addField(QStringLiteral("A237IbPagaCueConcep"), edtZQA237_, &IbPagaCueConcep).column(QStringLiteral("IbPagaCueConcep"));
    // The row's key also holds the taxpayer and the declaration's year, month and sequence, taken
    // from the arguments.
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    bindKey(QStringLiteral("DJMAno"), &DJMAno);
    bindKey(QStringLiteral("DJMMes"), &DJMMes);
    bindKey(QStringLiteral("DJMSec"), &DJMSec);
    // The row and the declaration's payments total are written as one, with
    // the declaration held: nothing is written once another user deleted it
    // or its taxpayer.
    setWrittenWith(
        [this](zq::RowLockSet& locks) { declarations::creation::lockDeclaration(locks, IbCuit, DJMAno, DJMMes, DJMSec); },
        [this] { declarations::creation::writeTotals(IbCuit, DJMAno, DJMMes, DJMSec, {payments::setPaymentsSum}); });
    setButtons(btnEnter_, btnCancel_);
}

int16_t TIBPAGACUE::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV10Ibcuit, int16_t& frAV7Djmano, int16_t& frAV8Djmmes,
                             int16_t& frAV9Djmsec, int16_t& frAV11Ibpaga) {
    // The first callback fills the arguments before the form starts. The second returns only the
    // mode, which is the same value that went in.
    return zq::FormSlot<TIBPAGACUE>::open(
        [&](TIBPAGACUE* f) {
            f->frZq_mode = f->argMode = frZq_mode;
            f->frAV10Ibcuit = frAV10Ibcuit;
            f->frAV7Djmano = frAV7Djmano;
            f->frAV8Djmmes = frAV8Djmmes;
            f->frAV9Djmsec = frAV9Djmsec;
            f->frAV11Ibpaga = frAV11Ibpaga;
        },
        [&](TIBPAGACUE* f) { frZq_mode = f->argMode; });
}

void TIBPAGACUE::startEvent() {
    // Only UPD and DLT change the title; any other mode keeps the one set in the constructor.
    if (frZq_mode == u"UPD") setWindowTitle(QStringLiteral("Modificación de Pago a Cuenta"));
    else if (frZq_mode == u"DLT") setWindowTitle(QStringLiteral("Eliminado de un Pago a Cuenta"));
    TransactionForm::startEvent();
}

void TIBPAGACUE::setStartValues() {
    // The number box is disabled, and field 1 shows the number the caller gave.
    edtZQA233_->setEnabled(false);
    IbCuit = frAV10Ibcuit;
    DJMAno = frAV7Djmano;
    DJMMes = frAV8Djmmes;
    DJMSec = frAV9Djmsec;
    IbPagaCueNro = frAV11Ibpaga;
    showField(1);
}

bool TIBPAGACUE::checkYear() {
    // Years before 1997 are refused. Year 1997 itself passes without a search, as does any year
    // when deleting.
    if (IbPagaCueLiqAno < 1997) return refuse(QStringLiteral("Año Incorrecto"));
    if (IbPagaCueLiqAno > 1997 && frZq_mode.trimmed() != u"DLT") {
        runProcedureRedrawing([&] {
            PBUSCALIQ_MOD::Execute(frAV10Ibcuit, frAV7Djmano, frAV8Djmmes, frAV9Djmsec, IbPagaCueLiqDel, IbPagaCueLiqAno,
                                   IbPagaCueLiqNro, found, frZq_mode, IbPagaCueNro);
        });
        // Fields 3 to 5 are shown again after the search.
        for (int n = 3; n <= 5; ++n) showField(n);
        // found equal to 1 from the search refuses the settlement.
        if (found == 1) return refuse(QStringLiteral("NºLiquidación ya cargado"));
    }
    return true;
}

bool TIBPAGACUE::checkDate() {
    // An empty date passes.
    if (IbPagaCueFecPag.isEmpty()) return true;
    const int year = IbPagaCueFecPag.year(), month = IbPagaCueFecPag.month();
    // after is true when the payment's year and month come later than the declaration's: for a
    // period in month 5 of a year, a payment in month 6 of that year is after.
    const bool after = year > frAV7Djmano || (year == frAV7Djmano && month > frAV8Djmmes);
    // The tax-paid kind needs a later date; every other kind needs one no later than the period.
    if (IbPagaCueTipo != payments::kTaxPaidKind && after) return refuse(QStringLiteral("Fecha de Pago posterior a Periodo"));
    if (IbPagaCueTipo == payments::kTaxPaidKind && !after) return refuse(QStringLiteral("Fecha de Pago anterior a Periodo"));
    return true;
}

void TIBPAGACUE::afterWrite() {
    // The box being edited is read into its member before the form is asked to close.
    readFocusedField();
    requestExit();
}

void TIBPAGACUE::loadPictures() {
    TransactionForm::loadPictures();
    // The background is loaded after the base pictures.
    zq::loadBackground(background_, this);
}

namespace {
// Mode, CUIT, year, month, sequence, number; opened only by the
// payments-and-credits panel.
const zq::WindowRegistration registration("TIBPAGACUE", [](std::vector<zq::Value>& a) {
    // Missing arguments are padded to six, and an empty mode opens the form in INS.
    if (a.size() < 6) a.resize(6);
    QString mode = a[0].toText().isEmpty() ? QStringLiteral("INS") : a[0].toText();
    zq::Currency cuit = a[1].toCurrency();
    int16_t year = a[2].toInteger(), month = a[3].toInteger(), sec = a[4].toInteger(), nro = a[5].toInteger();
    const int16_t r = TIBPAGACUE::ZQObjDsp(mode, cuit, year, month, sec, nro);
    // The arguments are written back in the same order they came in.
    a = {mode, cuit, year, month, sec, nro};
    return r;
});
}  // namespace
