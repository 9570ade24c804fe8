/*
 * Runs the entry window for one prior-balance row of a declaration. The constructor lays out the
 * boxes and binds each one to a member and a column. It also binds the four declaration-key
 * columns and sets every write to lock the declaration and rewrite its prior-balance total.
 * ZQObjDsp copies the caller's arguments into a new form, and when the form closes copies the mode
 * and the prefill state back. setStartValues puts the key and number into the row. The sequence
 * box's check can prefill amount and origin through PBUSCAMESANT_MOD, passing Avisa along, and
 * Avisa is what originAttributes and originDialogAllowed read.
 */
#include "deductions/tibsaldo.h"
#include "runtime/forms/registry.h"

#include "declarations/creation/totals.h"
#include "deductions/procedures.h"
#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using zq::addBox;
using zq::addLabel;

namespace {

// A caption in a box of its own.
QLabel* boxedLabel(QWidget* parent, const char* name, const QString& text, const QRect& twipsGeometry) {
    QLabel* l = addLabel(parent, name, text, twipsGeometry);
    // The frame is what sets these section captions apart from the plain addLabel captions beside
    // the boxes.
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// Enabled and read-only are set apart: a disabled box takes no focus, while a read-only one still
// takes focus but refuses typing.
void setOriginBox(QLineEdit* box, bool enabled, bool readOnly) {
    box->setEnabled(enabled);
    box->setReadOnly(readOnly);
}

}  // namespace

// 7290 by 2475 is the form's width and height in twips, the unit of every geometry below. IBSALDO
// and IIBSALDO name the table and its index.
TIBSALDO::TIBSALDO()
    : TransactionForm(QStringLiteral("TIBSALDO"), 7290, 2475, QStringLiteral("IBSALDO"), QStringLiteral("IIBSALDO"),
                      QStringLiteral("IbSaldo")) {
    setWindowTitle(QStringLiteral("Carga de Saldo Anterior"));
    setWindowStyle({zq::Border::FixedSingle, false, false, true});
    background_ = zq::addBackground(this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    boxedLabel(this, "lblDatos", QStringLiteral("Datos del Saldo Anterior"), {120, 120, 3600, 330});
    // The row's number, up to three characters; setStartValues disables it, because the caller
    // gives the number.
    edtZQA158_ = addBox(this, "edtZQA158", {3840, 120, 600, 330}, right, 3);
    addLabel(this, "lblImporte", QStringLiteral("Importe"), {120, 645, 1140, 285});
    edtZQA159_ = addBox(this, "edtZQA159", {1380, 600, 1440, 330}, right, 10);
    boxedLabel(this, "lblOrigen", QStringLiteral("Origen"), {120, 1080, 1080, 330});
    addLabel(this, "lblMes", QStringLiteral("Mes"), {1320, 1110, 480, 285});
    edtZQA161_ = addBox(this, "edtZQA161", {1830, 1080, 450, 330}, right, 2);
    addLabel(this, "lblAno", QStringLiteral("Año"), {2430, 1110, 480, 285});
    edtZQA162_ = addBox(this, "edtZQA162", {2940, 1080, 690, 330}, right, 4);
    addLabel(this, "lblSecuencia", QStringLiteral("Secuencia"), {3780, 1110, 1140, 285});
    edtZQA166_ = addBox(this, "edtZQA166", {4950, 1080, 570, 330}, right, 3);
    boxedLabel(this, "lblObservaciones", QStringLiteral("Observaciones"), {120, 1560, 1800, 330});
    edtZQA160_ = addBox(this, "edtZQA160", {120, 1980, 6300, 330}, {}, 60);

    // The boxes in their face, each as wide as its whole length.
    zq::setBoxFace({edtZQA158_, edtZQA159_, edtZQA161_, edtZQA162_, edtZQA166_, edtZQA160_});

    btnEnter_ = zq::addSideButton(this, "Btn_enter", 6555, 120);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 6555, 900);

    addField(QStringLiteral("A158IbSaldoNro"), edtZQA158_, &IbSaldoNro)
        .column(QStringLiteral("IbSaldoNro"))
        .picture(QStringLiteral("##0;-#0"))
        .places(3)
        .keyCheck();
    // The amount's dialog is offered only outside display mode and while its box takes typing.
    addField(QStringLiteral("A159IbSaldoImp"), edtZQA159_, &IbSaldoImp)
        .column(QStringLiteral("IbSaldoImp"))
        .picture(QStringLiteral("######0.00;-#####0.00"))
        .places(10, 2)
        .dialogWhen([this] { return frZq_mode != u"DSP" && edtZQA159_->isEnabled() && !edtZQA159_->isReadOnly(); });
    // The origin boxes also go through originDialogAllowed, which refuses the dialog once a
    // prefill has run (Avisa other than 0).
    addField(QStringLiteral("A161IbSaldoAntMes"), edtZQA161_, &IbSaldoAntMes)
        .column(QStringLiteral("IbSaldoAntMes"))
        .picture(QStringLiteral("#0;-0"))
        .places(2)
        .dialogWhen([this] { return originDialogAllowed(edtZQA161_); });
    addField(QStringLiteral("A162IbSaldoAntAno"), edtZQA162_, &IbSaldoAntAno)
        .column(QStringLiteral("IbSaldoAntAno"))
        .picture(QStringLiteral("###0;-##0"))
        .places(4)
        .dialogWhen([this] { return originDialogAllowed(edtZQA162_); });
    // The sequence of the origin takes numbers of more than one digit.
    addField(QStringLiteral("A166IbSaldoAntSec"), edtZQA166_, &IbSaldoAntSec)
        .column(QStringLiteral("IbSaldoAntSec"))
        .picture(QStringLiteral("##0;-#0"))
        .places(3)
        .check([this] { return checkSequence(); })
        .dialogWhen([this] { return originDialogAllowed(edtZQA166_); });
    addField(QStringLiteral("A160IbSaldoDesc"), edtZQA160_, &IbSaldoDesc)
        .column(QStringLiteral("IbSaldoDesc"))
        .upperCase()
        .picture(QStringLiteral(">"));
    // The key comes from the arguments in setStartValues, not from any box.
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    bindKey(QStringLiteral("DJMAno"), &DJMAno);
    bindKey(QStringLiteral("DJMMes"), &DJMMes);
    bindKey(QStringLiteral("DJMSec"), &DJMSec);
    // The row and the declaration's prior balance total are written as one, with
    // the declaration held: nothing is written once another user deleted it
    // or its taxpayer.
    setWrittenWith(
        [this](zq::RowLockSet& locks) { declarations::creation::lockDeclaration(locks, IbCuit, DJMAno, DJMMes, DJMSec); },
        [this] { declarations::creation::writeTotals(IbCuit, DJMAno, DJMMes, DJMSec, {declarations::creation::setPriorBalance}); });
    // No boxes: 0 and "" in a new row, written back as read on update.
    bindColumn(QStringLiteral("IbSaldoCompensa"), &IbSaldoCompensa);
    bindColumn(QStringLiteral("IbSaldoImpCompe"), &IbSaldoImpCompe);
    bindColumn(QStringLiteral("IBSaldoCP01"), &IBSaldoCP01);
    bindColumn(QStringLiteral("IBSaldoCP02"), &IBSaldoCP02);
    setButtons(btnEnter_, btnCancel_);
    // Whatever the program shows in the origin's sequence is selected, so a typed value replaces it.
    edtZQA166_->installEventFilter(this);
    // isModified is false after a setText by the program and true after typing, so only text the
    // program put there is selected.
    connect(edtZQA166_, &QLineEdit::textChanged, this, [this] {
        if (!edtZQA166_->isModified()) edtZQA166_->selectAll();
    });
}

// Only the mode and the prefill state are copied back. The key, the number and Pri reach the
// caller as they were passed.
int16_t TIBSALDO::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV10Ibcuit, int16_t& frAV7Djmano, int16_t& frAV8Djmmes,
                           int16_t& frAV9Djmsec, int16_t& frAV11Ibsald, int16_t& frAV16Avisa, int16_t& frAV17Pri) {
    return zq::FormSlot<TIBSALDO>::open(
        [&](TIBSALDO* f) {
            f->frZq_mode = frZq_mode;
            f->frAV10Ibcuit = frAV10Ibcuit;
            f->frAV7Djmano = frAV7Djmano;
            f->frAV8Djmmes = frAV8Djmmes;
            f->frAV9Djmsec = frAV9Djmsec;
            f->frAV11Ibsald = frAV11Ibsald;
            f->Avisa = frAV16Avisa;
            f->Pri = frAV17Pri;
        },
        [&](TIBSALDO* f) {
            frZq_mode = f->frZq_mode;
            frAV16Avisa = f->Avisa;
        });
}

// The base filter runs first and its result is returned unchanged. The selection is queued on a
// zero timer so that it runs after the box's own focus-in handling.
bool TIBSALDO::eventFilter(QObject* watched, QEvent* event) {
    const bool result = TransactionForm::eventFilter(watched, event);
    if (watched == edtZQA166_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtZQA166_, [b = edtZQA166_] { b->selectAll(); });
    return result;
}

void TIBSALDO::startEvent() {
    if (frZq_mode == u"UPD") setWindowTitle(QStringLiteral("Modificación de Saldo Anterior"));
    // With Pri set (more than one declaration), month, year and sequence of the origin are
    // read-only from the start.
    for (QLineEdit* b : {edtZQA161_, edtZQA162_, edtZQA166_}) b->setReadOnly(Pri != 0);
    display();
    edtZQA160_->setFocus(Qt::OtherFocusReason);
}

void TIBSALDO::originAttributes() {
    // Avisa 0 with Pri 0 leaves the boxes typable. Avisa 0 with Pri 1 makes them enabled but
    // read-only. Avisa 1 makes them disabled and read-only. Avisa 2 makes them disabled but not
    // read-only.
    for (QLineEdit* b : {edtZQA161_, edtZQA162_, edtZQA166_}) setOriginBox(b, Avisa == 0, Avisa == 1 || Pri != 0);
}

bool TIBSALDO::originDialogAllowed(QLineEdit* box) const {
    // Needs display mode off, no prefill run yet, and the box enabled and typable; any one of
    // these failing withholds the dialog.
    return frZq_mode != u"DSP" && Avisa == 0 && box->isEnabled() && !box->isReadOnly();
}

void TIBSALDO::setStartValues() {
    edtZQA158_->setEnabled(false);
    IbCuit = frAV10Ibcuit;
    DJMAno = frAV7Djmano;
    DJMMes = frAV8Djmmes;
    DJMSec = frAV9Djmsec;
    // The caller's number becomes the row's number before the first display, so a new row is
    // stored under it.
    IbSaldoNro = frAV11Ibsald;
    // The origin boxes are set from the prefill state as passed in, before the row shows.
    originAttributes();
    showField(1);
}

// The prefill from the month before, once, and only for a new row: a
// stored row keeps its amount and origin.
bool TIBSALDO::checkSequence() {
    // Runs only while Avisa is 0. The procedure gets Avisa by reference, so the call repeats only
    // while it leaves Avisa at 0. Copies of the key are passed, so the form's own arguments stay
    // as given.
    if (Avisa == 0 && modeAtStart() == u"INS") {
        zq::Currency c = frAV10Ibcuit;
        int16_t y = frAV7Djmano, m = frAV8Djmmes, s = frAV9Djmsec;
        runProcedureRedrawing([&] {
            PBUSCAMESANT_MOD::Execute(c, y, m, s, IbSaldoAntAno, IbSaldoAntMes, IbSaldoAntSec, IbSaldoImp, Avisa);
        });
        // By the order the fields were added (1 number, 2 amount, 3 month, 4 year, 5 sequence),
        // these are the four values the procedure fills.
        for (int f : {4, 3, 5, 2}) showField(f);
    }
    // The check never refuses the value, whatever the prefill found.
    return true;
}

void TIBSALDO::prepareDelete() {
    // The origin boxes are set again from the prefill state before the row is shown for deletion.
    originAttributes();
    display();
}

// One write per opening: the form closes as soon as the row and the total are written.
void TIBSALDO::afterWrite() { requestExit(); }

void TIBSALDO::loadPictures() {
    TransactionForm::loadPictures();
    zq::loadBackground(background_, this);
}

namespace {
// Mode, CUIT, year, month, sequence, number, prefill state, more than one
// declaration; opened only by the deductions panel.
const zq::WindowRegistration registration("TIBSALDO", [](std::vector<zq::Value>& a) {
    // Fewer than eight arguments are padded with empty values, and an empty mode means a new row.
    // All eight are written back after the call, with the mode and prefill state as the form left
    // them.
    if (a.size() < 8) a.resize(8);
    QString mode = a[0].toText().isEmpty() ? QStringLiteral("INS") : a[0].toText();
    zq::Currency cuit = a[1].toCurrency();
    int16_t year = a[2].toInteger(), month = a[3].toInteger(), sec = a[4].toInteger(), nro = a[5].toInteger();
    int16_t avisa = a[6].toInteger(), pri = a[7].toInteger();
    const int16_t r = TIBSALDO::ZQObjDsp(mode, cuit, year, month, sec, nro, avisa, pri);
    a = {mode, cuit, year, month, sec, nro, avisa, pri};
    return r;
});
}  // namespace
