/*
 * Builds the retention entry form and gives QuickEntry its retention hooks. The constructor lays
 * out the certificate frame and passes the base a policy: the retention messages and the object
 * names of the shared number, agent, date and amount boxes and the leave button. ZQObjDsp opens
 * the form through FormSlot with the caller's declaration. runChecks tests one entry, calling fail
 * with a message for each rule it breaks. insert stores the entry through PGRABARET_MOD, and
 * agentPassed and afterSave move the focus to where the next value is typed.
 */
#include "withholdings/wretenciones.h"

#include "runtime/forms/appcontext.h"
#include "withholdings/entryparts.h"
#include "withholdings/procedures.h"

#include <QFrame>
#include <QLineEdit>

using zq::Value;

namespace {

// Picture for the branch and year boxes: up to four digits when positive, three and a sign when
// negative.
const QString kShortPicture = QStringLiteral("###0;-##0");

}  // namespace

WRETENCIONES::WRETENCIONES()
    : QuickEntry(QStringLiteral("WRETENCIONES"), 6000, 3240,
                 {.kind = 1,
                  .missingAgent = QStringLiteral("Ingrese Agente de Retención"),
                  .notAgent = QStringLiteral("No es Agente de Retención"),
                  .dateTitle = QStringLiteral("Retenciones"),
                  .promptAction = QStringLiteral("TraeAge"),
                  .promptPicture = QStringLiteral(".\\Buscar3.jpg"),
                  .numberBox = "edtZQVDjretnro",
                  .agentBox = "edtZQVDjretagente",
                  .dateBox = "edtZQVDjretfec",
                  .amountBox = "edtZQVDjretimp",
                  .leaveButton = "Btn_cancel1"}) {
    setWindowTitle(QStringLiteral("Carga de Retenciones"));
    label("lblTitulo", QStringLiteral("Datos de la Constancia"), {120, 120, 2520, 300}, true);
    addCommonParts({3840, 60, 1320, 420}, 570);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraConstancia"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(zq::twips(120), zq::twips(1800), zq::twips(5040), zq::twips(1260));
    // lower puts the frame beneath its sibling widgets, so the boxes and labels laid over it stay
    // visible and reachable.
    frame->lower();
    label("lblSuc", QStringLiteral("Sucursal"), {240, 1965, 960, 285});
    integerEntry("edtZQVDjretsuc", {1200, 1920, 600, 330}, &suc_, 4, kShortPicture);
    label("lblNcons", QStringLiteral("Número"), {1860, 1965, 840, 285});
    // Ten digits, no decimals: the certificate number is held as a Currency only for its width.
    currencyEntry("edtZQVDjretncons", {2700, 1920, 1200, 330}, &ncons_, 10, 0, QStringLiteral("#########0;-########0"));
    label("lblAcons", QStringLiteral("Año"), {3960, 1965, 450, 285});
    integerEntry("edtZQVDjretacons", {4440, 1920, 600, 330}, &acons_, 4, kShortPicture);
    // (The date moves left so that the amount box is as wide as its widest amount, 9999999.99.)
    label("lblFec", QStringLiteral("Fecha"), {240, 2535, 660, 285});
    dateEntry({900, 2490, 1200, 330});
    label("lblImp", QStringLiteral("Importe Retenido"), {2160, 2535, 1800, 285});
    amountEntry({3960, 2490, 1170, 330});
    addButtons(5280, 570);
}

int16_t WRETENCIONES::ZQObjDsp(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& Leave,
                               int16_t& Number, zq::Date& DueDate) {
    // The first lambda loads the arguments into the new form before it shows; the second runs at
    // close and copies back only Leave and Number.
    return zq::FormSlot<WRETENCIONES>::open(
        [&](WRETENCIONES* f) { f->takeArguments(IbCuit, DJMAno, DJMMes, DJMSec, Leave, Number, DueDate); },
        [&](WRETENCIONES* f) {
            Leave = f->leave_;
            Number = f->number_;
        });
}

// Once the agent passes, the cursor goes to the branch, the first box of the certificate.
void WRETENCIONES::agentPassed() { focusBox("edtZQVDjretsuc"); }

void WRETENCIONES::runChecks() {
    const QString code = withholdings::trimTrailing(agentCode_);
    if (code.isEmpty()) fail(policy_.missingAgent);
    if (notAgent_ == 1) fail(policy_.notAgent);
    if (ncons_ <= zq::Currency()) fail(QStringLiteral("Ingrese Nº de Constancia!"));
    if (acons_ < 1997) fail(QStringLiteral("Año de Constancia incorrecto!"));
    // A certificate of 1997 passes the year and is not searched for.
    if (acons_ > 1997) {
        int16_t found = 0;
        // The certificate is looked up by declaration, agent, branch, year and number; found == 1
        // marks it as already stored.
        PBUSCARET_MOD::Execute(cuit_, year_, month_, sequence_, agentCode_, suc_, acons_, ncons_, found);
        if (found == 1) fail(QStringLiteral("NºConstancia ya cargado"));
    }
    if (date_.year() < 1997) fail(QStringLiteral("Año de Fecha Constancia incorrecto!"));
    if (amount_ == zq::Currency()) fail(QStringLiteral("Importe incorrecto!"));
    // Together with the earlier test, the certificate year must lie from 1997 to the current year.
    // A future year is still searched for above before it fails here.
    if (acons_ > withholdings::currentYear()) fail(QStringLiteral("Año de Constancia incorrecto!"));
    if (date_.isEmpty()) fail(QStringLiteral("Ingrese Fecha de Constancia!"));
    if (!agentStart_.isEmpty() && date_ < agentStart_)
        fail(QStringLiteral("Fecha de Constancia Anterior a Fecha Inicio del Agente"));
    if (!agentEnd_.isEmpty() && date_ > agentEnd_)
        fail(QStringLiteral("Fecha de Constancia Posterior a Fecha Cierre del Agente"));
    // Example: for period 2023/6, any date in July 2023 or in 2024 fails, while June 2023 passes.
    if (date_.year() > year_ || (date_.year() == year_ && date_.month() > month_))
        fail(QStringLiteral("Fecha de Constancia posterior a Periodo"));
    if (date_ < taxpayerStart_) fail(QStringLiteral("Fecha de Constancia Anterior a Fecha de Inicio"));
    if (!withinTwelveMonths(date_)) fail(QStringLiteral("Fecha de Constancia Exede los 12 meses de validez. Res. 2875/2013"));
}

bool WRETENCIONES::insert() {
    // number_ travels with the entry, and ZQObjDsp hands number_ back as Number when the form
    // closes.
    return PGRABARET_MOD::Execute(cuit_, year_, month_, sequence_, acons_, agentCode_, date_, amount_, ncons_, suc_,
                                  number_);
}

// After a save the next retention starts at the certificate number, not at the agent.
void WRETENCIONES::afterSave() { focusBox("edtZQVDjretncons"); }
