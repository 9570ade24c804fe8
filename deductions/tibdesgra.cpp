/*
 * Edits one relief row of a declaration, whose key is bound from the opener's arguments in
 * setStartValues. The stored amount is derived from the percentage and the declaration's
 * determined tax through reliefAmount, fetched each time the percentage is checked and again
 * before a deletion. The row is written together with the declaration's relief total while the
 * declaration is locked, and the form closes after the write. Only the mode is handed back to the
 * caller.
 */
#include "deductions/tibdesgra.h"
#include "runtime/forms/registry.h"

#include "declarations/creation/totals.h"
#include "deductions/procedures.h"
#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addBox;
using zq::addLabel;

namespace {
// Two-section picture: the part before the semicolon formats positive amounts, the part after
// formats negative ones.
const QString kAmountPicture = QStringLiteral("######0.00;-#####0.00");
}

TIBDESGRA::TIBDESGRA()
    : TransactionForm(QStringLiteral("TIBDESGRA"), 5310, 2145, QStringLiteral("IBDESGRA"), QStringLiteral("IIBDESGRA"),
                      QStringLiteral("IbDesgra")) {
    setWindowTitle(QStringLiteral("Carga de Desgravacion"));
    setWindowStyle({zq::Border::FixedSingle, false, false, true});
    background_ = zq::addBackground(this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    auto* fields = new QFrame(this);
    fields->setObjectName(QStringLiteral("fraDatos"));
    fields->setFrameShape(QFrame::StyledPanel);
    fields->setGeometry(zq::pixelRect({60, 60, 4260, 2025}));
    addLabel(fields, "lblNro", QStringLiteral("Nro"), {120, 195, 1380, 285});
    edtZQA191_ = addBox(fields, "edtZQA191", {1560, 150, 690, 330}, right, 4);
    addLabel(fields, "lblPorcentaje", QStringLiteral("Porcentaje"), {120, 645, 1380, 285});
    edtZQA192_ = addBox(fields, "edtZQA192", {1560, 600, 900, 330}, right, 6);
    addLabel(fields, "lblLey", QStringLiteral("Ley"), {120, 1095, 1380, 285});
    edtZQA194_ = addBox(fields, "edtZQA194", {1560, 1050, 2580, 330}, {}, 20);
    addLabel(fields, "lblImporte", QStringLiteral("Importe"), {120, 1545, 1380, 285});
    // The amount is computed, never typed: its box shows it whole up to the
    // declarations' widest amount, -999999999.99 (a percentage of a large
    // determined tax is wider than the ten characters of a typed amount).
    edtZQA193_ = addBox(fields, "edtZQA193", {1560, 1500, 1440, 330}, right, 13);

    // The boxes in their face, each as wide as its whole length.
    zq::setBoxFace({edtZQA191_, edtZQA192_, edtZQA194_, edtZQA193_});

    auto* buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("fraBotones"));
    buttons->setFrameShape(QFrame::StyledPanel);
    buttons->setGeometry(zq::pixelRect({4380, 60, 870, 2025}));
    btnEnter_ = zq::addSideButton(buttons, "Btn_enter", 120, 240);
    btnCancel_ = zq::addSideButton(buttons, "Btn_cancel", 120, 1140);

    // The number box is checked as part of the key; its check then recomputes the amount.
    addField(QStringLiteral("A191IbDesgraNro"), edtZQA191_, &IbDesgraNro)
        .column(QStringLiteral("IbDesgraNro"))
        .picture(QStringLiteral("###0;-##0"))
        .places(4)
        .keyCheck()
        .check([this] { return checkNumber(); });
    // The percentage check, which fetches the determined tax, runs except in display mode.
    addField(QStringLiteral("A192IbDesgraPorc"), edtZQA192_, &IbDesgraPorc)
        .column(QStringLiteral("IbDesgraPorc"))
        .picture(QStringLiteral("##0.00;-#0.00"))
        .places(6, 2)
        .check([this] { return checkPercentage(); })
        .dialogWhen([this] { return frZq_mode != u"DSP"; });
    addField(QStringLiteral("A194IbDesgraLey"), edtZQA194_, &IbDesgraLey)
        .column(QStringLiteral("IbDesgraLey"))
        .upperCase()
        .picture(QStringLiteral(">"))
        .check([this] {
            // The law is kept and shown without trailing blanks.
            while (IbDesgraLey.endsWith(u' ')) IbDesgraLey.chop(1);
            showField(3);
            return true;
        });
    // The four key columns come from the opener's arguments and are never typed.
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    bindKey(QStringLiteral("DJMAno"), &DJMAno);
    bindKey(QStringLiteral("DJMMes"), &DJMMes);
    bindKey(QStringLiteral("DJMSec"), &DJMSec);
    // The row and the declaration's relief total are written as one, with
    // the declaration held: nothing is written once another user deleted it
    // or its taxpayer.
    setWrittenWith(
        [this](zq::RowLockSet& locks) { declarations::creation::lockDeclaration(locks, IbCuit, DJMAno, DJMMes, DJMSec); },
        [this] { declarations::creation::writeTotals(IbCuit, DJMAno, DJMMes, DJMSec, {declarations::creation::setRelief}); });
    bindColumn(QStringLiteral("IbDesgraImp"), &IbDesgraImp);
    // The amount is computed, never typed; the box still takes the focus on Tab.
    showOnly(edtZQA193_, &IbDesgraImp, kAmountPicture);
    edtZQA193_->setFocusPolicy(Qt::StrongFocus);
    setCompareColumns({QStringLiteral("IbDesgraPorc"), QStringLiteral("IbDesgraImp"), QStringLiteral("IbDesgraLey")});
    setButtons(btnEnter_, btnCancel_);
    // The tab chain starts at the percentage; the number box is left out because setStartValues
    // disables it.
    setTabOrder(edtZQA192_, edtZQA194_);
    setTabOrder(edtZQA194_, edtZQA193_);
    setTabOrder(edtZQA193_, btnEnter_);
    setTabOrder(btnEnter_, btnCancel_);
}

int16_t TIBDESGRA::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV11Ibcuit, int16_t& frAV8Djmano, int16_t& frAV9Djmmes,
                            int16_t& frAV10Djmsec, int16_t& frAV7Ibdesgr) {
    // Only the mode is copied back to the caller; the key arguments stay as the caller passed
    // them.
    return zq::FormSlot<TIBDESGRA>::open(
        [&](TIBDESGRA* f) {
            f->frZq_mode = frZq_mode;
            f->frAV11Ibcuit = frAV11Ibcuit;
            f->frAV8Djmano = frAV8Djmano;
            f->frAV9Djmmes = frAV9Djmmes;
            f->frAV10Djmsec = frAV10Djmsec;
            f->frAV7Ibdesgr = frAV7Ibdesgr;
        },
        [&](TIBDESGRA* f) { frZq_mode = f->frZq_mode; });
}

void TIBDESGRA::startEvent() {
    // Update mode opens with the focus on the law box; insert mode keeps the title set in the
    // constructor.
    if (frZq_mode == u"UPD") {
        setWindowTitle(QStringLiteral("Modificación de la Desgravación"));
        edtZQA194_->setFocus(Qt::OtherFocusReason);
    } else if (frZq_mode == u"DLT") {
        setWindowTitle(QStringLiteral("Eliminado de una Desgravación"));
    }
    TransactionForm::startEvent();
}

void TIBDESGRA::setStartValues() {
    // The number arrives from the deductions panel, so it can't be edited here.
    edtZQA191_->setEnabled(false);
    IbCuit = frAV11Ibcuit;
    DJMAno = frAV8Djmano;
    DJMMes = frAV9Djmmes;
    DJMSec = frAV10Djmsec;
    IbDesgraNro = frAV7Ibdesgr;
    showField(1);
}

void TIBDESGRA::computeAmount() { IbDesgraImp = deductions::reliefAmount(workingTax, IbDesgraPorc, IbDesgraImp); }

// After the key check: the amount of the row as found, from a determined tax of 0.
bool TIBDESGRA::checkNumber() {
    // With a determined tax of 0, a nonzero percentage gives an amount of 0, while a zero
    // percentage keeps the amount the row was found with.
    workingTax = zq::Currency();
    computeAmount();
    display();
    return true;
}

void TIBDESGRA::amountFromDeterminedTax() {
    // A zero percentage skips the lookup and leaves the amount as it is. When the declaration is
    // not found, the previous workingTax is used unchanged.
    if (!IbDesgraPorc.isZero()) {
        zq::Currency c = frAV11Ibcuit;
        int16_t y = frAV8Djmano, m = frAV9Djmmes, s = frAV10Djmsec;
        runProcedureRedrawing([&] { PTRAEIMPDETER_MOD::Execute(c, y, m, s, workingTax); });
        computeAmount();
    }
    display();
}

bool TIBDESGRA::checkPercentage() {
    showField(2);
    amountFromDeterminedTax();
    return true;
}

// Recomputing before a deletion makes the amount match the current determined tax.
void TIBDESGRA::prepareDelete() { amountFromDeterminedTax(); }

void TIBDESGRA::afterWrite() { requestExit(); }

void TIBDESGRA::loadPictures() {
    TransactionForm::loadPictures();
    zq::loadBackground(background_, this);
}

namespace {
// Mode, CUIT, year, month, sequence, number; opened only by the deductions panel.
const zq::WindowRegistration registration("TIBDESGRA", [](std::vector<zq::Value>& a) {
    // Short lists are padded to six values, and an empty mode opens the form for insertion.
    if (a.size() < 6) a.resize(6);
    QString mode = a[0].toText().isEmpty() ? QStringLiteral("INS") : a[0].toText();
    zq::Currency cuit = a[1].toCurrency();
    int16_t year = a[2].toInteger(), month = a[3].toInteger(), sec = a[4].toInteger(), nro = a[5].toInteger();
    const int16_t r = TIBDESGRA::ZQObjDsp(mode, cuit, year, month, sec, nro);
    a = {mode, cuit, year, month, sec, nro};
    return r;
});
}  // namespace
