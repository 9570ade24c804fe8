/*
 * Sets up the perception entry panel on top of QuickEntry. The policy given to the base names the
 * agent kind, its messages and the shared boxes, and the constructor adds the voucher-type list
 * with the certificate, invoice and service number boxes. The type in tipo_ decides which number
 * boxes are open and which are cleared. typeChosen applies it on the user's pick, agentPassed for
 * the two service agents, and afterChecks before the save. runChecks tests the values, afterChecks
 * searches for a voucher already loaded, and insert writes the row; ZQObjDsp hands back leave_ and
 * number_.
 */
#include "withholdings/wpercepciones.h"

#include "reference/codelists.h"
#include "runtime/forms/appcontext.h"
#include "withholdings/entryparts.h"
#include "withholdings/procedures.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

using zq::Value;

namespace {

// Four-digit integer picture shared by the certificate year and the invoice's first part.
const QString kShortPicture = QStringLiteral("###0;-##0");
// Object names of the number boxes; box() finds each one by name so it can be locked.
const char* const kNcons = "edtZQVDjperncons";
const char* const kAcons = "edtZQVDjperacons";
const char* const kFact1 = "edtZQVDjperfact1";
const char* const kFact2 = "edtZQVDjperfact2";
const char* const kNserv = "edtZQVDjpernserv";

}  // namespace

WPERCEPCIONES::WPERCEPCIONES()
    : QuickEntry(QStringLiteral("WPERCEPCIONES"), 6240, 4530,
                 {.kind = 2,
                  .missingAgent = QStringLiteral("Ingrese Agente de Percepción"),
                  .notAgent = QStringLiteral("No es Agente de Percepción"),
                  .dateTitle = QStringLiteral("Percepciones"),
                  .promptAction = QStringLiteral("Traer"),
                  .promptPicture = QStringLiteral(".\\Buscar4.jpg"),
                  .numberBox = "edtZQVDjpernro",
                  .agentBox = "edtZQVDjperagente",
                  .dateBox = "edtZQVDjperfecha",
                  .amountBox = "edtZQVDjperimp",
                  .leaveButton = "Btn_cancel"}) {
    setWindowTitle(QStringLiteral("Carga de Percepciones"));
    label("lblTitulo", QStringLiteral("Datos de la Percepción"), {120, 120, 2520, 300}, true);
    addCommonParts({3840, 60, 1320, 420}, 570);

    label("lblTipo", QStringLiteral("Tipo Comprobante"), {120, 1815, 1920, 285});
    cmbTipo_ = new QComboBox(this);
    cmbTipo_->setObjectName(QStringLiteral("cmbZQVDjpertipo"));
    cmbTipo_->setGeometry(zq::twips(2100), zq::twips(1770), zq::twips(2100), zq::twips(330));
    // The list starts disabled; startEvent enables it, and agentPassed disables it again for the
    // service agents.
    cmbTipo_->setEnabled(false);
    setEnterMovesOn(cmbTipo_);
    types_.SourceControl(cmbTipo_);
    // Items are added by code, so types_.Value() gives the code that tipo_ holds.
    for (const auto& [code, text] : reference::voucherTypes()) types_.AddItem(Value(code), text);
    // Starts at code 0, the value runChecks refuses as "no type chosen".
    types_.SetIdx(Value(int16_t(0)));
    // Only the user's pick counts, not a selection the panel makes itself.
    connect(cmbTipo_, &QComboBox::activated, this, [this] {
        // InSet is true while the list is set in code, so a SetIdx from displayOwn or agentPassed
        // does not rerun typeChosen.
        if (types_.InSet) return;
        guarded([this] {
            tipo_ = types_.Value().toInteger();
            typeChosen();
        });
    });

    label("lblFecha", QStringLiteral("Fecha"), {120, 2235, 1920, 285});
    dateEntry({2100, 2190, 1200, 330});

    label("lblConstancia", QStringLiteral("Constancia"), {120, 2610, 1260, 330}, true);
    label("lblNcons", QStringLiteral("Número"), {1440, 2655, 840, 285});
    // Ten digits, no decimals.
    currencyEntry(kNcons, {2340, 2610, 1200, 330}, &ncons_, 10, 0, QStringLiteral("#########0;-########0"));
    label("lblAcons", QStringLiteral("Año"), {3660, 2655, 450, 285});
    integerEntry(kAcons, {4140, 2610, 600, 330}, &acons_, 4, kShortPicture);

    label("lblFactura", QStringLiteral("Factura"), {120, 3030, 1260, 330}, true);
    label("lblFact", QStringLiteral("Número"), {1440, 3075, 840, 285});
    integerEntry(kFact1, {2340, 3030, 600, 330}, &fact1_, 4, kShortPicture);
    label("lblGuion", QStringLiteral("-"), {3000, 3075, 120, 285});
    // Eight digits, held in a wider integer than the first part.
    longEntry(kFact2, {3180, 3030, 1000, 330}, &fact2_, 8, QStringLiteral("#######0;-######0"));

    label("lblServicio", QStringLiteral("Servicio"), {120, 3450, 1260, 330}, true);
    label("lblNserv", QStringLiteral("Número"), {1440, 3495, 840, 285});
    currencyEntry(kNserv, {2340, 3450, 1380, 330}, &nserv_, 12, 0, QStringLiteral("###########0;-##########0"));

    label("lblImp", QStringLiteral("Importe Percibido"), {120, 3915, 1920, 285});
    // (The amount box is as wide as its widest amount, 9999999.99.)
    amountEntry({2100, 3870, 1170, 330});
    addButtons(5400, 570);
    // The type list sits between the agent and the date in tab order.
    setTabOrder(box(policy_.agentBox), cmbTipo_);
    setTabOrder(cmbTipo_, box(policy_.dateBox));
}

int16_t WPERCEPCIONES::ZQObjDsp(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                int16_t& Leave, int16_t& Number, zq::Date& DueDate, int16_t& IbSiti) {
    (void)IbSiti;  // not used; handed back as passed
    // Only leave_ and number_ go back to the caller; every other argument stays as passed.
    return zq::FormSlot<WPERCEPCIONES>::open(
        [&](WPERCEPCIONES* f) { f->takeArguments(IbCuit, DJMAno, DJMMes, DJMSec, Leave, Number, DueDate); },
        [&](WPERCEPCIONES* f) {
            Leave = f->leave_;
            Number = f->number_;
        });
}

void WPERCEPCIONES::displayOwn() {
    // The list is set again only when its code differs from tipo_, or when tipo_ is 0 yet the list
    // still shows a selection.
    if (types_.Value().toInteger() != tipo_ || (tipo_ == 0 && cmbTipo_->currentIndex() != -1)) types_.SetIdx(Value(tipo_));
}

void WPERCEPCIONES::readOwnFocused() {
    // Only while the list has focus can its value be newer than tipo_.
    if (cmbTipo_->hasFocus()) tipo_ = types_.Value().toInteger();
}

bool WPERCEPCIONES::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the type list: the type read and its item selected again.
    if (watched == cmbTipo_ && event->type() == QEvent::FocusOut && isLoaded() && !isStarting() && !exitRequested())
        guarded([this] {
            // This runs only while the panel is loaded, not starting and not closing; the event
            // still goes on to the base filter.
            tipo_ = types_.Value().toInteger();
            displayOwn();
        });
    return QuickEntry::eventFilter(watched, event);
}

void WPERCEPCIONES::typeChosen() {
    // Type 1 uses the certificate's number and year, 2 the invoice number, and 3 the invoice plus
    // a service number. For example, type 3 opens the invoice and service boxes and locks the
    // certificate boxes.
    const bool certificate = tipo_ == 1, invoice = tipo_ == 2 || tipo_ == 3, service = tipo_ == 3;
    for (const char* b : {kNcons, kAcons}) lock(box(b), !certificate);
    for (const char* b : {kFact1, kFact2}) lock(box(b), !invoice);
    lock(box(kNserv), !service);
    // Values of boxes the type does not use are cleared, so none is saved under the wrong type.
    if (!certificate) {
        ncons_ = zq::Currency();
        acons_ = 0;
    }
    if (!invoice) {
        fact1_ = 0;
        fact2_ = 0;
    }
    if (!service) nserv_ = zq::Currency();
    display();
    askAgentLoad();
    loadAgent();
}

void WPERCEPCIONES::startEvent() {
    // The list becomes usable once the panel starts.
    cmbTipo_->setEnabled(true);
    QuickEntry::startEvent();
}

void WPERCEPCIONES::agentPassed() {
    const QString code = withholdings::trimTrailing(agentCode_);
    // Both codes are compared after trailing blanks are dropped. These two agents are held to type
    // 3, with the certificate boxes locked and cleared and the invoice and service boxes open, as
    // typeChosen would set them.
    if (code == u"P-106" || code == u"P-045") {
        // The service agents: always "De Servicio".
        tipo_ = 3;
        types_.SetIdx(Value(tipo_));
        cmbTipo_->setEnabled(false);
        lock(box(kNcons), true);
        lock(box(kAcons), true);
        for (const char* b : {kFact1, kFact2, kNserv}) lock(box(b), false);
        ncons_ = zq::Currency();
        acons_ = 0;
        display();
        // Focus moves on to the date, past the disabled list.
        focusBox(policy_.dateBox);
        askAgentLoad();
    } else {
        // Any other agent leaves the type free to choose.
        cmbTipo_->setEnabled(true);
    }
}

void WPERCEPCIONES::runChecks() {
    const QString code = withholdings::trimTrailing(agentCode_);
    if (code.isEmpty()) fail(policy_.missingAgent);
    if (notAgent_ == 1) fail(policy_.notAgent);
    if (tipo_ == 0) fail(QStringLiteral("Seleccione Tipo Comprobante"));
    if (date_.isEmpty()) fail(QStringLiteral("Ingrese Fecha de Comprobante"));
    // Dates before 1997 are refused, as is a date outside withinTwelveMonths.
    if (date_.year() < 1997) fail(QStringLiteral("Fecha de Comprobante Incorrecta"));
    if (!withinTwelveMonths(date_))
        fail(QStringLiteral("Fecha de Constancia Percepción Exede los 12 meses de validez. Res. 2875/2013"));
    // A date after reference_ is refused only within reference_'s own year; a date from an earlier
    // year never fails this test.
    if (reference_.year() == date_.year() && date_ > reference_)
        fail(QStringLiteral("Fecha de Comprobante no válida para este Período. Res. 2871/2013"));
    if (amount_ == zq::Currency()) fail(QStringLiteral("Importe Incorrecto"));
    // Types 2 and 3 need the invoice's second part; its first part is not tested.
    if (tipo_ > 1 && fact2_ == 0) fail(QStringLiteral("Ingrese Nº de Factura"));
    if (tipo_ == 1 && ncons_ <= zq::Currency()) fail(QStringLiteral("Ingrese Nº de Constancia"));
    if (tipo_ == 1 && acons_ < 1997) fail(QStringLiteral("Ingrese Año de Constancia"));
    // Tested for every type; types that do not use the year hold 0 once typeChosen has cleared it.
    if (acons_ > withholdings::currentYear()) fail(QStringLiteral("Año de Constancia incorrecto"));
    // The agent's start and end are tested only when set; the taxpayer's start is always tested.
    if (!agentStart_.isEmpty() && date_ < agentStart_)
        fail(QStringLiteral("Fecha de Comprobante Anterior a Fecha Inicio del Agente"));
    if (!agentEnd_.isEmpty() && date_ > agentEnd_)
        fail(QStringLiteral("Fecha de Constancia Posterior a Fecha Cierre del Agente"));
    if (date_ < taxpayerStart_) fail(QStringLiteral("Fecha de Comprobante Anterior a Fecha de Inicio"));
}

void WPERCEPCIONES::afterChecks() {
    // Whatever the checks gave, the numbers the type does not use are 0.
    if (tipo_ != 1) {
        acons_ = 0;
        ncons_ = zq::Currency();
    }
    if (tipo_ != 3) nserv_ = zq::Currency();
    display();
    // The search runs only once a type is chosen; PBUSCAPER_MOD sets found to 1 when the same
    // voucher is already in the declaration.
    if (tipo_ > 0) {
        int16_t found = 0;
        PBUSCAPER_MOD::Execute(cuit_, year_, month_, sequence_, agentCode_, acons_, ncons_, fact1_, fact2_, tipo_, found);
        if (found == 1) fail(QStringLiteral("NºComprobante ya cargado"));
    }
}

bool WPERCEPCIONES::insert() {
    // number_ is passed to the write and is what ZQObjDsp hands back as Number.
    return PGRABAPER_MOD::Execute(cuit_, year_, month_, sequence_, acons_, agentCode_, fact1_, fact2_, date_, amount_,
                                  ncons_, nserv_, tipo_, number_);
}

// After a save the cursor returns to the date for the next voucher.
void WPERCEPCIONES::afterSave() { focusBox(policy_.dateBox); }
