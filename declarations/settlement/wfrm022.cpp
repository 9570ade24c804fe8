/*
 * Runs the new-declaration panel as a sequence gated by its own flags. periodAccepted_ stops the
 * month box from re-checking once a period has passed. settling_ lets the minimum box and the
 * confirm act only after Continuar has committed. created limits a cancel to deleting the
 * declaration this panel made. Each handler first pulls the screen and the current grid line into
 * the members (readScreen, readCurrentRow), then runs the PPRC procedures on those members and
 * redraws with display or reload.
 */
#include "declarations/settlement/wfrm022.h"

#include "declarations/creation/creation.h"
#include "declarations/creation/tibdjact.h"
#include "declarations/register/procedures.h"
#include "declarations/settlement/interest.h"
#include "declarations/settlement/lookups.h"
#include "declarations/settlement/minimum.h"
#include "declarations/settlement/nomenclature.h"
#include "declarations/settlement/steps.h"
#include "reference/duedates.h"
#include "runtime/forms/helpers.h"
#include "runtime/ui/uiservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using declarations::settlement::Step;

namespace {

void info(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

}  // namespace

WFRM022::WFRM022()
    : SettlementPanel(QStringLiteral("WFRM022"), 11250, 7710, QStringLiteral("Nueva DDJJ Mensual - Hecho Imponible"),
                      {QStringLiteral("ctrS16gs"), true, true, "Btn_cancel1", QStringLiteral("Mas"), QString(), true,
                       QStringLiteral("I Determinado")}) {
    setWindowStyle({.border = zq::Border::FixedDialog, .minButton = false, .maxButton = false});
    // The month check runs only once the panel has loaded and is not starting, and only until a
    // period has been accepted; after that, leaving the month box does nothing.
    connect(edtMes_, &QLineEdit::editingFinished, this, [this] {
        if (isLoaded() && !isStarting() && !periodAccepted_) guarded([this] { periodCheck(); });
    });
    // The minimum box rewrites the settlement only after Continuar has set settling_; before that,
    // leaving it stores nothing.
    connect(edtMinimo_, &QLineEdit::editingFinished, this, [this] {
        if (isLoaded() && !isStarting() && settling_) guarded([this] { minimoLeft(); });
    });
    onClick(btnModifica_, [this] { modificar(); });
    onClick(btnContinua_, [this] { continuar(); });
    onClick(btnCancel1_, [this] { cancel(); });
    onClick(btnCancel_, [this] { cancel(); });
    onClick(btnRefresh1_, [this] { confirm(); });
}

int16_t WFRM022::ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                          QString& Nueva) {
    return openPanel<WFRM022>(IbCuit, IbRazon, DJMAno, DJMMes, DJMSec, Nueva, /*giveBack=*/true);
}

// Two entries map to the same cancel, under the ids "Cancelar" and "Cancelx".
std::vector<zq::ZqForm::Action> WFRM022::actions() const {
    return {{QStringLiteral("&Modificar"), QStringLiteral("Modifica")},
            {QStringLiteral("Continu&ar"), QStringLiteral("Continua")},
            {QStringLiteral("Cance&lar"), QStringLiteral("Cancelar")},
            {QStringLiteral("Cancelar"), QStringLiteral("Cancelx")}};
}

// Ids not handled here go to the settlement panel's own menu.
void WFRM022::ZQDspMnu(const QString& id) {
    if (id == u"Modifica") modificar();
    else if (id == u"Continua") continuar();
    else if (id == u"Cancelar" || id == u"Cancelx") cancel();
    else SettlementPanel::ZQDspMnu(id);
}

// Code 7 confirms the declaration; any other code goes to the base panel.
void WFRM022::ZQMoveMnu(int16_t code) {
    if (code == 7) confirm();
    else SettlementPanel::ZQMoveMnu(code);
}

// Resets the working values for a fresh period: payment mode "S", payment date today, the current
// calendar year, and month and sequence 0. The lower half stays small (height 220) and disabled
// until Continuar.
void WFRM022::startEvent() {
    starting_ = true;
    btnModifica_->setToolTip(QStringLiteral("Click para Ingresar Base Imponible por la Actividad Seleccionada"));
    btnContinua_->setToolTip(QStringLiteral("Click para continuar con la Determinación del Impuesto"));
    btnCancel1_->setToolTip(QStringLiteral("Cancelar"));
    btnRefresh1_->setToolTip(QStringLiteral("Confirma y graba DDJJ"));
    btnCancel_->setToolTip(QStringLiteral("Cancela modificación de DDJJ"));
    edtAno_->setReadOnly(false);
    edtMes_->setReadOnly(false);
    // Nothing of the settlement can be stored before Continuar has determined the tax.
    setSettlementEnabled(false);
    btnRefresh1_->setEnabled(false);
    payMode = QStringLiteral("S");
    payDate = today();
    year = static_cast<int16_t>(zq::ui().now().date().year());
    month = 0;
    sequence = 0;
    lblFecPres_->setVisible(true);
    lblFecPago_->setVisible(false);
    setInnerSize(width(), 220);
    labelsStep();
    QString flag;
    // The panel closes unless the procedure's flag comes back "S". The missing-activity message is
    // shown only when the returned bool is false; a false flag with a true result closes the panel
    // silently.
    const bool present = PPRC46_MOD::Execute(flag);
    if (flag != u"S") {
        if (!present)
            info(QStringLiteral("No existe la actividad 930990 en el Nomenclador. Debe actualizar el Nomenclador de "
                                "Actividades."));
        close();
    }
    starting_ = false;
    display();
}

void WFRM022::close() { requestExit(); }

// Only rows with status "E" and exemption 2 add to exempt, and only status "S" adds to subject.
// For example, a row with status "E" and exemption 1 adds to neither total.
void WFRM022::addToTotals(const QString& status, int16_t exemption, const zq::Currency& base) {
    if (exemption == 2 && status == u"E") exempt += base;
    if (status == u"S") subject += base;
}

// A row is red when it has any exemption and the panel's year lies in its range, bounds included.
// With from 2010, to 2015 and year 2015, a row with exemption 1 is red; the same row with
// exemption 0 is not.
bool WFRM022::redRow(int16_t exemption, int16_t from, int16_t to) const {
    return exemption > 0 && from <= year && year <= to;
}

// Leaving any box other than Bancaria or CreditoFiscal moves the focus to the date.
bool WFRM022::focusDateAfter(int box) const { return box != Bancaria && box != CreditoFiscal; }

void WFRM022::periodCheck() {
    readScreen();
    readCurrentRow();
    // Years before 2005 and months outside 1 to 12 are rejected. periodMark "S" then makes
    // modificar and continuar refuse to run until a valid period is entered.
    if (year < 2005 || month < 1 || month > 12) {
        info(QStringLiteral("Período Erróneo"));
        periodMark = QStringLiteral("S");
        display();
        return;
    }
    periodMark = QStringLiteral("N");
    QString exists;
    PPRC12_MOD::Execute(IbCuit, year, month, sequence, exists);
    // Any answer other than "N" counts as an existing declaration. The panel closes with Cancelar
    // disabled, so nothing is created.
    if (exists != u"N") {
        info(QStringLiteral("Este periodo existe, verifique por favor !!"));
        btnCancel1_->setEnabled(false);
        close();
        return;
    }
    btnCancel1_->setEnabled(true);
    QString code;
    PPRC36_MOD::Execute(year, code);
    // The refusal needs both a year after 2012 and the code "N". For example, year 2014 with code
    // "S" goes on; year 2012 goes on whatever the code.
    if (year > 2012 && code == u"N") {
        info(QStringLiteral("No puede crear DDJJ por el Período Fiscal 2013"));
        btnContinua_->setEnabled(false);
        btnModifica_->setEnabled(false);
        close();
        return;
    }
    QString flag = QStringLiteral("N");
    // created holds the procedure's result, which deleteCreated later uses to decide whether a
    // cancel must delete the declaration.
    runProcedureRedrawing([&] { created = PPRC02_MOD::Execute(IbCuit, year, month, sequence, flag); });
    btnContinua_->setEnabled(true);
    btnModifica_->setEnabled(true);
    // From here on the period is fixed: its boxes are read-only and the month check no longer
    // runs.
    periodAccepted_ = true;
    edtAno_->setReadOnly(true);
    edtMes_->setReadOnly(true);
    // The category is fetched first because the due-date lookup on the next line takes it as
    // input.
    PPRC09_MOD::Execute(IbCuit, category);
    PPRC08_MOD::Execute(IbCuit, category, year, month, dueDate);
    reload();
}

void WFRM022::modificar() {
    readScreen();
    readCurrentRow();
    if (periodMark == u"S") {
        info(QStringLiteral("Chequee periodo ingresado por favor.!"));
        display();
        return;
    }
    // The editor works on a copy of the current line, so its changes reach the panel only through
    // the reload that follows.
    Line l = line;
    callForm([&] { return TIBDJACT::ZQObjDsp(l.cuit, l.year, l.month, l.sequence, l.activity, l.number, l.exemption); });
    grid().view->setFocus();
    reload();
}

bool WFRM022::minimumStep() {
    // Before 2016 the minimum is the larger of the general and units minimums. When the units
    // minimum is zero, a floor of 23 (before 2013) or 50 applies. Example: year 2012, general 20,
    // units 0 gives 20, raised to the floor of 23; with a determined tax of 30 (at least 23) the
    // minimum becomes 30, and its box is locked.
    if (year < 2016) {
        PPRC06_MOD::Execute(IbCuit, year, generalMinimum);
        PPRC07_MOD::Execute(IbCuit, year, unitsMinimum);
        minimo = generalMinimum > unitsMinimum ? generalMinimum : unitsMinimum;
        if (unitsMinimum.isZero()) {
            const zq::Currency floor = zq::Currency::fromInt(year < 2013 ? 23 : 50);
            if (minimo < floor) minimo = floor;
        }
        if (determined >= minimo) {
            minimo = determined;
            minimoLocked_ = true;
            edtMinimo_->setReadOnly(true);
        }
        if (PPRC05_MOD::Execute(IbCuit, year, month, sequence, minimo) == Step::Failed) return false;
    } else {
        minimo = determined;
    }
    display();
    return true;
}

void WFRM022::continuar() {
    readScreen();
    readCurrentRow();
    // kind is fetched before the period test and decides below whether the minimum step runs at
    // all (only when kind > 1).
    PPRC37_MOD::Execute(IbCuit, year, kind);
    if (periodMark == u"S") {
        info(QStringLiteral("Chequee periodo ingresado por favor.!"));
        reload();
        return;
    }
    // When neither total holds any base, the user is asked to confirm. Answering no deletes the
    // declaration this panel created and closes; if the deletion fails, the panel stays open.
    if (exempt.isZero() && subject.isZero()) {
        const zq::MsgResult answer =
            zq::msgBox(QStringLiteral("No ha realizado ninguna declaración de Base Imponible. Confirma ?"),
                       zq::MsgButtons::YesNo, zq::MsgIcon::Question, 1);
        if (answer != zq::MsgResult::Yes) {
            if (deleteCreated()) close();
            return;
        }
    }
    // Every write of Continuar is one, after the questions: a step that
    // fails (reported) keeps none of the others, and the panel stays as
    // before Continuar.
    const zq::Currency accumulatedBefore = accumulated;
    // On failure the callback puts back the accumulated value that the 2016 step may have
    // overwritten, then reloads, so the panel shows what it showed before Continuar.
    declarations::settlement::StepsTogether together(IbCuit, year, month, sequence, [this, accumulatedBefore] {
        accumulated = accumulatedBefore;
        reload();
    });
    if (!together.ready()) return;
    // From 2016 the determined tax is taken from the accumulated amount computed by the procedure.
    if (year >= 2016) {
        if (PPRC42_MOD::Execute(IbCuit, year, month, sequence, accumulated) == Step::Failed) return;
        determined = accumulated;
    }
    minimo = determined;
    if (kind > 1 && !minimumStep()) return;
    zq::Currency cuit = line.cuit;
    if (PPRC03_MOD::Execute(cuit, year, month, sequence, exempt, subject, minimo) == Step::Failed) return;
    if (!together.commit()) return;
    // The committed minimum is kept so that minimoLeft can tell whether the user changed it
    // afterwards.
    continuarMinimum = minimo;
    setInnerSize(753, 545);
    btnModifica_->setEnabled(false);
    btnContinua_->setEnabled(false);
    btnCancel1_->setEnabled(false);
    setSettlementEnabled(true);
    btnRefresh1_->setEnabled(true);
    // From here the minimum box and confirm are live, and the Continuar and Modificar buttons are
    // disabled for good.
    settling_ = true;
    cuitDigit = reference::cuitDigit(IbCuit);
    // cuitDigit is kept because paymentDateLeft later re-runs the same due check with it.
    PPRC13_MOD::Execute(category, cuitDigit, year, month, payDate, pastDue);
    lblSoloPres_->hide();
    lblSaldoKal_->hide();
    lblSaldoContrib_->hide();
    display();
    // The payment date is reset to today only after display, so the fields drawn just before are
    // not affected by it; the reload that follows draws it.
    payDate = today();
    if (edtMinimo_->isVisible() && edtMinimo_->isEnabled()) edtMinimo_->setFocus();
    reload();
}

void WFRM022::minimoLeft() {
    readScreen();
    readCurrentRow();
    zq::Currency cuit = line.cuit;
    if (PPRC22_MOD::Execute(cuit, year, month, sequence, minimo) == Step::Failed) return;
    if (PPRC03_MOD::Execute(cuit, year, month, sequence, exempt, subject, minimo) == Step::Failed) return;
    // The extra step runs only when the minimum differs from the one committed by Continuar. It
    // takes copies of the line's key because it writes through its references.
    if (minimo != continuarMinimum) {
        int16_t y = line.year, m = line.month, s = line.sequence;
        if (PPRC25_MOD::Execute(cuit, y, m, s) == Step::Failed) return;
    }
    reload();
    labelsStep();
}

// Deductions change the settlement, so the minimum is worked out again and the stored settlement
// is rewritten with it.
bool WFRM022::afterDeductions() {
    if (!minimumStep()) return false;
    zq::Currency cuit = line.cuit;
    return PPRC03_MOD::Execute(cuit, year, month, sequence, exempt, subject, minimo) != Step::Failed;
}

bool WFRM022::zeroInterestStep() {
    // zero is a default-constructed Currency, stored as the interest when no late interest
    // applies.
    zq::Currency cuit = line.cuit, zero;
    if (PPRC19_MOD::Execute(cuit, year, month, sequence, zero) == Step::Failed) return false;
    display();
    return true;
}

bool WFRM022::interestStep() {
    // For a past-due declaration the day count is first cleared; with no positive balance the step
    // ends there. Otherwise it falls through to the interest check like any other declaration.
    if (pastDue == u"S") {
        daysLate = 0;
        display();
        if (!(balance > zq::Currency())) return true;
    }
    // No interest without a due date or for a balance not owed.
    if (!dueDate.isEmpty() && payDate > dueDate && balance > zq::Currency()) {
        // For example, a due date of the 10th, a payment date of the 25th of the same month and a
        // balance of 100 give 15 days late. The interest is then computed from both dates and the
        // balance, and stored.
        daysLate = static_cast<int32_t>(declarations::settlement::daysBetween(dueDate, payDate));
        zq::Currency computed;
        declarations::settlement::lateInterest(payDate, dueDate, balance, computed, rateNotice_);
        interest = computed;
        zq::Currency cuit = line.cuit;
        if (PPRC19_MOD::Execute(cuit, year, month, sequence, computed) == Step::Failed) return false;
        if (PPRC20_MOD::Execute(cuit, year, month, sequence) == Step::Failed) return false;
    }
    display();
    return true;
}

void WFRM022::paymentDateLeft() {
    readCurrentRow();
    zq::Currency cuit = line.cuit;
    QString g = QStringLiteral("G"), r = QStringLiteral("R");
    // The payment data is written with "G" and then with "R"; a failure of the "G" write stops the
    // handler, while the result of the "R" write is not checked.
    if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
    PPRC24_MOD::Execute(cuit, year, month, sequence, r, payMode, payDate);
    // Only mode "P" re-runs the past-due check for the new date and may charge interest. Every
    // other mode stores zero interest.
    if (payMode != u"P") {
        if (!zeroInterestStep()) return;
        if (PPRC11_MOD::Execute(cuit, year, month, sequence, payDate) == Step::Failed) return;
    } else {
        if (PPRC11_MOD::Execute(cuit, year, month, sequence, payDate) == Step::Failed) return;
        PPRC13_MOD::Execute(category, cuitDigit, year, month, payDate, pastDue);
        if (!(pastDue == u"S" ? interestStep() : zeroInterestStep())) return;
        if (PPRC20_MOD::Execute(cuit, year, month, sequence) == Step::Failed) return;
    }
    // Days late are counted only for a past-due declaration with a due date; otherwise 0.
    daysLate = pastDue == u"S" && !dueDate.isEmpty()
                   ? static_cast<int32_t>(declarations::settlement::daysBetween(dueDate, payDate))
                   : 0;
    labelsStep();
    reload();
}

void WFRM022::paymentModeChosen(const QString& mode) {
    payMode = mode;
    readCurrentRow();
    zq::Currency cuit = line.cuit;
    QString g = QStringLiteral("G");
    // Mode "S" clears the interest before storing the mode. Other modes store the mode first, then
    // compute the interest and show the days-late boxes.
    if (mode == u"S") {
        if (!zeroInterestStep()) return;
        if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
    } else {
        if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
        if (!interestStep()) return;
        lblDias_->show();
        edtDias_->show();
    }
    labelsStep();
    if (edtFecpago_->isVisible() && edtFecpago_->isEnabled()) edtFecpago_->setFocus();
    reload();
}

void WFRM022::confirm() {
    if (!settling_) return;  // nothing is settled before Continuar
    refresh();
    readScreen();
    readCurrentRow();
    // A balance that differs from the expected one, or a payment date before today, blocks the
    // confirm with a message and leaves the panel open.
    if (balance != expectedBalance()) {
        info(QStringLiteral("Por favor chequee. Diferencia en determinacion del Saldo"));
    } else if (!payDate.isEmpty() && payDate < today()) {
        info(QStringLiteral("Por favor verifique Fecha de Presentación"));
    } else {
        QString credit = QStringLiteral("N");
        // The credit check runs only for a negative balance; for any other balance credit stays
        // "N" and the payment data is stored.
        if (balance < zq::Currency()) PPRC26_MOD::Execute(IbCuit, year, month, credit);
        if (credit == u"N") {
            zq::Currency cuit = line.cuit;
            QString g = QStringLiteral("G");
            if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
            close();
            return;
        }
        info(QStringLiteral("Ud. esta utilizando CF en una DDJJ que tiene Saldo a Favor del Contribuyente. No se graba "
                            "DDJJ"));
    }
    display();
}

bool WFRM022::deleteCreated() {
    // Only the declaration this panel created, by the panel key: with no
    // line in the grid the line key is zero and would leave the header.
    if (!created) return true;
    const declarations::reg::DeletionResult r = declarations::reg::deleteDeclaration({IbCuit, year, month, sequence});
    if (r == declarations::reg::DeletionResult::Failed) return false;  // reported; the panel stays
    // Clearing the flag keeps a second cancel from deleting the same declaration again.
    created = false;
    return true;
}

void WFRM022::cancel() {
    readScreen();
    readCurrentRow();
    // The panel closes only when there was nothing to delete or the deletion succeeded.
    if (deleteCreated()) close();
}

void WFRM022::paymentModeLeft() {
    display();
    readCurrentRow();
    zq::Currency cuit = line.cuit;
    QString g = QStringLiteral("G"), r = QStringLiteral("R");
    // As in paymentDateLeft, the payment data is written with "G" and then "R", and only the "G"
    // write can stop the handler.
    if (PPRC24_MOD::Execute(cuit, year, month, sequence, g, payMode, payDate) == Step::Failed) return;
    PPRC24_MOD::Execute(cuit, year, month, sequence, r, payMode, payDate);
    labelsStep();
    reload();
}
