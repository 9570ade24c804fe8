#include "declarations/settlement/wfrm02.h"

#include "declarations/creation/creation.h"
#include "declarations/creation/tibdjact.h"
#include "declarations/register/procedures.h"
#include "declarations/settlement/interest.h"
#include "declarations/settlement/lookups.h"
#include "declarations/settlement/minimum.h"
#include "declarations/settlement/steps.h"
#include "reference/duedates.h"
#include "runtime/forms/panelparts.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include "runtime/ui/uiservices.h"

using declarations::settlement::Step;

namespace {

void info(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

}  // namespace

WFRM02::WFRM02() : WFRM02(QStringLiteral("WFRM02"), false) {}

WFRM02::WFRM02(const QString& name, bool rectifying)
    : SettlementPanel(name, 11220, 7845, QStringLiteral("Modifica DDJJ Mensual - Hecho Imponible"),
                      {QStringLiteral("ctrS18gs"), false, false, "Btn_cancelx", QStringLiteral("Más"),
                       QStringLiteral("Click para Detalle de Recaudaciçon Bancaria"), false}),
      rectifying_(rectifying) {
    setWindowStyle({.border = zq::Border::Sizable, .minButton = false, .maxButton = false, .controlBox = false});
    btnRefresh_ = zq::addSideButton(this, "Btn_refresh", 10035, 7395, QStringLiteral("Actualiza valores en pantalla"));
    connect(edtMinimo_, &QLineEdit::editingFinished, this, [this] {
        if (isLoaded() && !isStarting() && settling_) guarded([this] { minimoLeft(); });
    });
    onClick(btnModifica_, [this] { modificar(); });
    onClick(btnContinua_, [this] { continuar(); });
    onClick(btnCancel1_, [this] { cancelUpper(); });
    onClick(btnCancel_, [this] { cancelLower(); });
    onClick(btnRefresh1_, [this] { confirm(); });
    onClick(btnRefresh_, [this] { reload(); });
}

int16_t WFRM02::ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                         QString& Nueva) {
    // The arguments are only read: they come back as passed.
    return openPanel<WFRM02>(IbCuit, IbRazon, DJMAno, DJMMes, DJMSec, Nueva, /*giveBack=*/false);
}

std::vector<zq::ZqForm::Action> WFRM02::actions() const {
    return {{QStringLiteral("&Modificar"), QStringLiteral("Modifica")},
            {QStringLiteral("Contin&uar"), QStringLiteral("Continua")},
            {QStringLiteral("btn_Cancelx"), QStringLiteral("btn_Cancelx")}};
}

void WFRM02::ZQDspMnu(const QString& id) {
    if (id == u"Modifica") modificar();
    else if (id == u"Continua") continuar();
    else if (id == u"btn_Cancelx") cancelUpper();
    else SettlementPanel::ZQDspMnu(id);
}

void WFRM02::ZQMoveMnu(int16_t code) {
    if (code == 7) confirm();
    else SettlementPanel::ZQMoveMnu(code);
}

void WFRM02::loadPictures() {
    SettlementPanel::loadPictures();
    setPicture(btnRefresh_, QStringLiteral(".\\Refrescar1.jpg"));
}

bool WFRM02::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Esc presses the lower cancel.
    if (key == Qt::Key_Escape) {
        if (btnCancel_->isEnabled()) cancelLower();
        return true;
    }
    return SettlementPanel::formKeyDown(key, modifiers);
}

QString WFRM02::dateTitle() const { return rectifying_ ? QStringLiteral("Frm02Rec") : QStringLiteral("Frm02"); }

void WFRM02::cancelUpper() { requestExit(); }

void WFRM02::cancelLower() { requestExit(); }

void WFRM02::startCommon() {
    btnModifica_->setToolTip(QStringLiteral("Cargar o Modificar Base Imponible"));
    btnContinua_->setToolTip(QStringLiteral("Continuar con el proceso de determinación del Impuesto"));
    btnRefresh1_->setToolTip(QStringLiteral("Confirma y graba DDJJ"));
    btnCancel_->setToolTip(QStringLiteral("Cancela grabación de DDJJ"));
    // Nothing of the settlement can be stored before Continuar has determined the tax.
    setSettlementEnabled(false);
    setInnerSize(width(), 226);
}

void WFRM02::startEvent() {
    starting_ = true;
    startCommon();
    for (QLineEdit* b : {edtAno_, edtMes_, edtSec_}) b->hide();
    for (QLineEdit* b : {edtAnoX_, edtMesX_, edtSecX_}) b->show();
    year = DJMAno;
    month = DJMMes;
    sequence = DJMSec;
    PPRC33_MOD::Execute(IbCuit, year, month, sequence, payDate, payMode);
    PPRC32_MOD::Execute(IbCuit, year, month, sequence, baseAtStart);
    // The determined tax as stored, so that no step can store 0 in its place.
    PPRC23N_MOD::Execute(IbCuit, year, month, sequence, minimo);
    labelsStep();
    starting_ = false;
}

void WFRM02::beforeLoad() {
    SettlementPanel::beforeLoad();
    dueLooked_ = false;
}

void WFRM02::perLine() {
    // The due date once per reload: its message, when the period has none, is shown once.
    if (!dueLooked_) {
        dueLooked_ = true;
        PPRC09_MOD::Execute(IbCuit, category);
        PPRC08_MOD::Execute(IbCuit, category, year, month, dueDate);
    }
    // The rectifying panel compares with the previous sequence's base; the
    // modify panel reads the stored payment mode and date again.
    if (rectifying_) PPRC32_MOD::Execute(IbCuit, year, month, sequence, baseAtStart);
    else PPRC33_MOD::Execute(IbCuit, year, month, sequence, payDate, payMode);
}

void WFRM02::addToTotals(const QString& status, int16_t, const zq::Currency& base) {
    if (status == u"E") exempt += base;
    else subject += base;
}

bool WFRM02::redRow(int16_t exemption, int16_t, int16_t) const { return exemption > 0; }

void WFRM02::modificar() {
    readCurrentRow();
    Line l = line;
    callForm([&] { return TIBDJACT::ZQObjDsp(l.cuit, l.year, l.month, l.sequence, l.activity, l.number, l.exemption); });
    grid().view->setFocus();
    reload();
}

void WFRM02::showDays(bool on) {
    lblDias_->setVisible(on);
    edtDias_->setVisible(on);
}

void WFRM02::labelsByBalance() {
    const bool favour = balance < zq::Currency();
    lblAFavor_->setVisible(favour);
    lblSaldoContrib_->setVisible(favour);
    lblFavorKal_->setVisible(!favour);
    lblSaldoKal_->setVisible(!favour);
    // "Solo Presentación" shares the place of the two balance captions, one at a time.
    lblSoloPres_->setVisible(false);
}

void WFRM02::continuar() {
    readScreen();
    readCurrentRow();
    // Every write of Continuar is one: a step that fails (reported) keeps
    // none of the others, and the panel stays as before Continuar.
    declarations::settlement::StepsTogether together(IbCuit, year, month, sequence, [this] { reload(); });
    if (!together.ready()) return;
    cuitDigit = reference::cuitDigit(IbCuit);
    zq::Currency cuit = line.cuit;
    if (PPRC23_MOD::Execute(IbCuit, year, month, sequence, minimo) == Step::Failed) return;
    if (PPRC35_MOD::Execute(cuit, year, month, sequence, exempt) == Step::Failed) return;
    if (!rectifying_) PPRC23N_MOD::Execute(IbCuit, year, month, sequence, minimo);
    if (subject != baseAtStart) {
        if (year >= 2016) {
            generalMinimum = zq::Currency();
            if (rectifying_) {
                // The lines without base get their minimum; the determined tax is their sum.
                zq::Currency total;
                if (PPRC42_MOD::Execute(IbCuit, year, month, sequence, total) == Step::Failed) return;
                determined = total;
                display();
            }
        } else {
            PPRC06_MOD::Execute(IbCuit, year, generalMinimum);
        }
        PPRC07_MOD::Execute(IbCuit, year, unitsMinimum);
        minimo = unitsMinimum < generalMinimum ? generalMinimum : unitsMinimum;
        // The floors of the year; the rectifying panel keeps 50 from 2013 on.
        const int floor = year < 2013 ? 23 : (rectifying_ || year <= 2015) ? 50 : 75;
        if (minimo < zq::Currency::fromInt(floor)) minimo = zq::Currency::fromInt(floor);
        flooredMinimum = minimo;
        if (determined < flooredMinimum) {
            determined = flooredMinimum;
        } else {
            minimo = determined;
            minimoLocked_ = true;
            edtMinimo_->setReadOnly(true);
        }
        if (rectifying_) {
            if (PPRC05_MOD::Execute(IbCuit, year, month, sequence, minimo) == Step::Failed) return;
            display();
        }
        PPRC13_MOD::Execute(category, cuitDigit, year, month, payDate, pastDue);
        if (determined > flooredMinimum) {
            minimoLocked_ = true;
            edtMinimo_->setReadOnly(true);
            if (PPRC03_MOD::Execute(cuit, year, month, sequence, exempt, subject, determined) == Step::Failed) return;
            if (PPRC23_MOD::Execute(IbCuit, year, month, sequence, minimo) == Step::Failed) return;
        } else {
            minimoLocked_ = false;
            edtMinimo_->setReadOnly(false);
            if (PPRC03_MOD::Execute(IbCuit, year, month, sequence, exempt, subject, minimo) == Step::Failed) return;
        }
        QString c = QStringLiteral("C");
        PPRC24_MOD::Execute(IbCuit, year, month, sequence, c, payMode, payDate);
    }
    if (rectifying_) {
        if (PPRC03_MOD::Execute(cuit, year, month, sequence, exempt, subject, minimo) == Step::Failed) return;
        display();
    }
    if (!together.commit()) return;
    setInnerSize(753, 560);
    btnModifica_->setEnabled(false);
    btnContinua_->setEnabled(false);
    btnCancel1_->setEnabled(false);
    setSettlementEnabled(true);
    settling_ = true;
    if (interest > zq::Currency()) showDays(true);
    labelsByBalance();
    if (edtMinimo_->isVisible() && edtMinimo_->isEnabled()) edtMinimo_->setFocus();
    reload();
}

void WFRM02::minimoLeft() {
    readScreen();
    readCurrentRow();
    zq::Currency cuit = line.cuit;
    if (PPRC22_MOD::Execute(cuit, year, month, sequence, minimo) == Step::Failed) return;
    if (PPRC10_MOD::Execute(cuit, year, month, sequence, exempt, subject, minimo) == Step::Failed) return;
    labelsByBalance();
    reload();
}

bool WFRM02::afterDeductions() {
    zq::Currency cuit = line.cuit;
    return PPRC03_MOD::Execute(cuit, year, month, sequence, exempt, subject, minimo) != Step::Failed;
}

bool WFRM02::interestStep() {
    // The modify panel computes nothing without a due date; the rectifying
    // one stores the date and counts no days and no interest.
    if (dueDate.isEmpty() && !rectifying_) {
        display();
        return true;
    }
    zq::Currency cuit = line.cuit;
    if (PPRC11_MOD::Execute(cuit, year, month, sequence, payDate) == Step::Failed) return false;
    const auto late = [&] {
        return dueDate.isEmpty() ? 0 : static_cast<int32_t>(declarations::settlement::daysBetween(dueDate, payDate));
    };
    daysLate = late();
    bool owed = payDate > dueDate;
    if (pastDue == u"S") {
        daysLate = 0;
        owed = owed && balance > zq::Currency();
    }
    if (!owed) {
        display();
        return true;
    }
    daysLate = late();
    // No interest without a due date or on a balance not owed.
    if (!dueDate.isEmpty() && balance > zq::Currency()) {
        zq::Currency computed;
        declarations::settlement::lateInterest(payDate, dueDate, balance, computed, rateNotice_);
        interest = computed;
        if (PPRC19_MOD::Execute(cuit, year, month, sequence, computed) == Step::Failed) return false;
    }
    if (PPRC20_MOD::Execute(cuit, year, month, sequence) == Step::Failed) return false;
    display();
    return true;
}

void WFRM02::paymentModeChosen(const QString& mode) {
    readCurrentRow();
    zq::Currency cuit = line.cuit;
    QString g = QStringLiteral("G");
    if (mode == u"S") {
        payMode = mode;
        showDays(false);
        zq::Currency zero;
        if (PPRC19_MOD::Execute(cuit, year, month, sequence, zero) == Step::Failed) return;
        if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
    } else if (balance > zq::Currency()) {
        payMode = mode;
        payDate = today();
        if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
        if (!interestStep()) return;
        showDays(true);
    } else {
        // Nothing is stored: the next reload shows the stored mode again.
        payMode = mode;
        showDays(false);
    }
    labelsStep();
    if (edtFecpago_->isVisible() && edtFecpago_->isEnabled()) edtFecpago_->setFocus();
    reload();
}

void WFRM02::paymentModeLeft() {
    display();
    labelsStep();
    reload();
}

void WFRM02::paymentDateLeft() {
    readCurrentRow();
    zq::Currency cuit = line.cuit, zero;
    if (rectifying_) {
        // The rectifying panel stores the mode with the date and reads both back.
        QString g = QStringLiteral("G"), r = QStringLiteral("R");
        if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
        PPRC24_MOD::Execute(cuit, year, month, sequence, r, payMode, payDate);
    }
    if (payMode != u"P") {
        if (PPRC19_MOD::Execute(cuit, year, month, sequence, zero) == Step::Failed) return;
        if (PPRC11_MOD::Execute(cuit, year, month, sequence, payDate) == Step::Failed) return;
    } else if (rectifying_ || balance > zq::Currency()) {
        if (PPRC11_MOD::Execute(cuit, year, month, sequence, payDate) == Step::Failed) return;
        PPRC13_MOD::Execute(category, cuitDigit, year, month, payDate, pastDue);
        if (pastDue == u"S") {
            if (!interestStep()) return;
        } else {
            zq::Currency key = rectifying_ ? cuit : IbCuit;
            if (PPRC19_MOD::Execute(key, year, month, sequence, zero) == Step::Failed) return;
        }
        if (PPRC20_MOD::Execute(cuit, year, month, sequence) == Step::Failed) return;
    } else {
        if (PPRC11_MOD::Execute(cuit, year, month, sequence, payDate) == Step::Failed) return;
    }
    const int32_t days =
        dueDate.isEmpty() ? 0 : static_cast<int32_t>(declarations::settlement::daysBetween(dueDate, payDate));
    if (pastDue != u"S") daysLate = 0;
    else if (!rectifying_ || !(payDate < today())) daysLate = days;
    labelsStep();
    reload();
}

void WFRM02::confirm() {
    if (!settling_) return;  // nothing is settled before Continuar
    refresh();
    readScreen();
    readCurrentRow();
    if (balance != expectedBalance()) {
        info(QStringLiteral("Por favor chequee. Diferencia en determinacion del Saldo"));
        display();
        return;
    }
    // The rectifying panel does not compare the date with today.
    if (!rectifying_ && !payDate.isEmpty() && payDate < today()) {
        info(QStringLiteral("Por favor verifique Fecha de Presentación/Pago"));
        display();
        return;
    }
    QString credit = QStringLiteral("N");
    if (balance < zq::Currency()) PPRC26_MOD::Execute(IbCuit, year, month, credit);
    if (credit != u"N") {
        // Refused: the panel stays open with nothing stored.
        info(QStringLiteral("Ud. esta utilizando CF en una DDJJ que tiene Saldo a Favor del Contribuyente. No se graba "
                            "DDJJ"));
        display();
        return;
    }
    zq::Currency cuit = line.cuit;
    QString g = QStringLiteral("G");
    if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
    if (balance > zq::Currency() && pastDue == u"S" && payMode == u"P") {
        if (dueDate.isEmpty() && !rectifying_) info(QStringLiteral("No determina interes porque falta fecha de Vencimiento!"));
        else if (!interestStep()) return;
    }
    if ((rectifying_ || payMode == u"P") && PPRC20_MOD::Execute(cuit, year, month, sequence) == Step::Failed) return;
    requestExit();
}

// ---- The rectifying declaration ----

WFRM02REC::WFRM02REC() : WFRM02(QStringLiteral("WFRM02REC"), true) {}

int16_t WFRM02REC::ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                            QString& Nueva) {
    // The arguments are only read: they come back as passed.
    return openPanel<WFRM02REC>(IbCuit, IbRazon, DJMAno, DJMMes, DJMSec, Nueva, /*giveBack=*/false);
}

void WFRM02REC::startEvent() {
    starting_ = true;
    startCommon();
    // The period boxes hold the new sequence; the passed key is not shown.
    for (QLineEdit* b : {edtAno_, edtMes_, edtSec_}) b->setReadOnly(true);
    if (DJMAno == 0) {
        // No declaration chosen: nothing is created, and every step finds no row.
        for (QLineEdit* b : {edtAno_, edtMes_, edtSec_}) b->setReadOnly(false);
        edtAno_->setFocus();
    } else {
        setWindowTitle(QStringLiteral("Nueva Rectificativa DDJJ Mensual - Hecho Imponible"));
        year = DJMAno;
        month = DJMMes;
        sequence = 0;
        display();
        int16_t zero = 0, next = 0;
        PPRC27_MOD::Execute(IbCuit, year, month, zero, next);
        sequence = next;
        // Shown, not stored, until a step stores them.
        payMode = QStringLiteral("S");
        payDate = today();
        display();
        QString flag = QStringLiteral("N");
        // The creation opens the new-sequence dialog.
        callForm([&] { runProcedureRedrawing([&] { created = PPRC02_MOD::Execute(IbCuit, year, month, sequence, flag); }); });
        PPRC23_MOD::Execute(IbCuit, year, month, sequence, minimo);
    }
    lblFecPres_->setVisible(true);
    lblFecPago_->setVisible(false);
    labelsStep();
    starting_ = false;
}

void WFRM02REC::cancelUpper() {
    // Only until Continuar, also from the menu id: then the sequence holds a settlement.
    if (!btnCancel1_->isEnabled()) return;
    readCurrentRow();
    // Only the sequence this panel created, by the panel key: with no line in
    // the grid the line key is zero and would leave the header.
    if (created) {
        if (declarations::reg::deleteDeclaration({IbCuit, year, month, sequence}) ==
            declarations::reg::DeletionResult::Failed)
            return;  // reported; the panel stays
        created = false;
    }
    requestExit();
}
