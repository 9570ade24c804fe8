/*
 * Builds the perception entry form and keeps its type-dependent boxes, agent data and date rules
 * in step. ZQObjDsp strips the due date's time and copies the arguments into the form, and
 * setStartValues seeds the row and FecVen from them. The agent code goes through takeAgent, which
 * fills agent_ and the shown CUIT and name that checkDate measures against. The type is chosen in
 * a combo that openTables fills from reference::voucherTypes; it drives lockForType on a click and
 * typeRules on load and validation. found_ and notAgent_ hold the answers of the duplicate and
 * agent procedures, and the key check resets both.
 */
#include "withholdings/tibdjpercep.h"

#include "reference/codelists.h"
#include "runtime/forms/panelparts.h"
#include "reference/wtablaagente.h"
#include "runtime/format/dates.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/ui/uiservices.h"
#include "withholdings/procedures.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace wh = withholdings;

namespace {

const QString kUpd = QStringLiteral("UPD");
// Picture shared by the number, the certificate year and the invoice's first part.
const QString kInteger4 = QStringLiteral("###0;-##0");

}  // namespace

TIBDJPERCEP::TIBDJPERCEP()
    : EntryForm(QStringLiteral("TIBDJPERCEP"), 6240, 4530, QStringLiteral("IBDJPERCEP"), QStringLiteral("IIBDJPERCEP"),
                QStringLiteral("IbDJPercep"), QStringLiteral("Carga de Percepciónes"), zq::Border::FixedSingle, true) {
    // The panel is created before the labels and boxes, so those created later are drawn above it.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("fraDatos"));
    panel->setGeometry(zq::pixelRect({120, 480, 5400, 3900}));
    panel->setStyleSheet(QStringLiteral("QFrame#fraDatos { background: #e0e0e0; border: 1px solid #0000c0; }"));
    wh::fieldLabel(this, "lblTitulo", QStringLiteral("Datos de la Percepción"), {120, 150, 3600, 255});
    wh::fieldLabel(this, "lblNro", QStringLiteral("Nro"), {4320, 150, 420, 255});
    edtZQA46_ = wh::entryBox(this, "edtZQA46", {4740, 120, 720, 315}, 4, true);

    wh::fieldLabel(this, "lblAgente", QStringLiteral("Agente"), {240, 630, 780, 255});
    btnAgent_ = addSearchButton({1020, 600, 345, 315}, QStringLiteral(".\\Buscar4.jpg"),
                                 QStringLiteral("Traer"), [this] { U110U2(); });
    edtZQA49_ = wh::entryBox(this, "edtZQA49", {1380, 600, 1440, 315}, 10, false);
    wh::fieldLabel(this, "lblCuit", QStringLiteral("Cuit"), {2940, 630, 480, 255});
    auto* edtZQA48 = wh::entryBox(this, "edtZQA48", {3420, 600, 1950, 315}, 13, true);
    auto* edtZQA122 = wh::entryBox(this, "edtZQA122", {240, 1000, 5130, 315}, 44, false);

    wh::fieldLabel(this, "lblTipo", QStringLiteral("Tipo Comprobante"), {240, 1470, 2040, 255});
    cmbZQA47_ = new QComboBox(this);
    cmbZQA47_->setObjectName(QStringLiteral("cmbZQA47"));
    cmbZQA47_->setGeometry(zq::pixelRect({2280, 1440, 2100, 315}));
    wh::fieldLabel(this, "lblFecha", QStringLiteral("Fecha"), {240, 1910, 2040, 255});
    auto* edtZQA112 = wh::entryBox(this, "edtZQA112", {2280, 1880, 1380, 315}, 10, true);
    wh::fieldLabel(this, "lblConstancia", QStringLiteral("Constancia  Número"), {180, 2350, 2100, 255});
    edtZQA50_ = wh::entryBox(this, "edtZQA50", {2280, 2320, 1380, 315}, 10, true);
    wh::fieldLabel(this, "lblAno", QStringLiteral("Año"), {3720, 2350, 420, 255});
    edtZQA51_ = wh::entryBox(this, "edtZQA51", {4140, 2320, 600, 315}, 4, true);
    wh::fieldLabel(this, "lblFactura", QStringLiteral("Factura  Número"), {240, 2790, 2040, 255});
    edtZQA52_ = wh::entryBox(this, "edtZQA52", {2280, 2760, 660, 315}, 4, true);
    wh::fieldLabel(this, "lblGuion", QStringLiteral("-"), {2990, 2790, 150, 255});
    edtZQA53_ = wh::entryBox(this, "edtZQA53", {3150, 2760, 1140, 315}, 8, true);
    wh::fieldLabel(this, "lblServicio", QStringLiteral("Servicio  Número"), {240, 3230, 2040, 255});
    edtZQA54_ = wh::entryBox(this, "edtZQA54", {2280, 3200, 1620, 315}, 12, true);
    wh::fieldLabel(this, "lblImporte", QStringLiteral("Importe Percibido"), {240, 3670, 2040, 255});
    auto* edtZQA56 = wh::entryBox(this, "edtZQA56", {2280, 3640, 1500, 315}, 10, true);

    addSideButtons(5580, 600, 1560);

    // The combo is tied to types_ here, and the type field then uses .list(types_); the items
    // themselves are added in openTables.
    types_.SourceControl(cmbZQA47_);

    addField(QStringLiteral("A46DJPERNro"), edtZQA46_, &DJPERNro)
        .column(QStringLiteral("DJPERNro"))
        .picture(kInteger4)
        .places(4)
        .keyCheck()
        .check([this] { return checkKey(); });
    addField(QStringLiteral("A49DJPERAgente"), edtZQA49_, &DJPERAgente)
        .column(QStringLiteral("DJPERAgente"))
        .picture(QStringLiteral(">"))
        .upperCase()
        .check([this] { return checkAgent(); })
        .prompt([this] { chooseAgent(); });
    // A click applies the locks at once through typeChosen, and leaving the combo runs checkType,
    // which also zeroes other types' numbers.
    addField(QStringLiteral("A47DJPERTipo"), cmbZQA47_, &DJPERTipo)
        .column(QStringLiteral("DJPERTipo"))
        .list(types_)
        .onClick([this] { typeChosen(); })
        .check([this] { return checkType(); });
    addField(QStringLiteral("A112DJPERFecha"), edtZQA112, &DJPERFecha)
        .column(QStringLiteral("DJPERFecha"))
        .picture(QStringLiteral("dd/mm/yyyy"))
        .check([this] { return checkDate(); });
    // These number fields have no check of their own: checkYear tests the certificate number and
    // checkAmount the invoice's second part.
    addField(QStringLiteral("A50DJPERNCons"), edtZQA50_, &DJPERNCons)
        .column(QStringLiteral("DJPERNCons"))
        .picture(QStringLiteral("#########0;-########0"))
        .places(10, 0);
    addField(QStringLiteral("A51DJPERACons"), edtZQA51_, &DJPERACons)
        .column(QStringLiteral("DJPERACons"))
        .picture(kInteger4)
        .places(4)
        .check([this] { return checkYear(); });
    addField(QStringLiteral("A52DJPERFact1"), edtZQA52_, &DJPERFact1)
        .column(QStringLiteral("DJPERFact1"))
        .picture(kInteger4)
        .places(4);
    addField(QStringLiteral("A53DJPERFact2"), edtZQA53_, &DJPERFact2)
        .column(QStringLiteral("DJPERFact2"))
        .picture(QStringLiteral("#######0;-######0"))
        .places(8);
    addField(QStringLiteral("A54DJPERNServ"), edtZQA54_, &DJPERNServ)
        .column(QStringLiteral("DJPERNServ"))
        .picture(QStringLiteral("###########0;-##########0"))
        .places(12, 0);
    addField(QStringLiteral("A56DJPERImp"), edtZQA56, &DJPERImp)
        .column(QStringLiteral("DJPERImp"))
        .picture(QStringLiteral("######0.00;-#####0.00"))
        .places(10, 2)
        .check([this] { return checkAmount(); });
    showOnly(edtZQA48, &AGCuit, QStringLiteral("00-00000000-0;-0-00000000-0"));
    showOnly(edtZQA122, &AGNombre, QStringLiteral(">"));
    // Every stored column but the number key is listed.
    setCompareColumns({QStringLiteral("DJPERTipo"), QStringLiteral("DJPERACons"), QStringLiteral("DJPERNCons"),
                       QStringLiteral("DJPERNServ"), QStringLiteral("DJPERAgente"), QStringLiteral("DJPERFecha"),
                       QStringLiteral("DJPERFact1"), QStringLiteral("DJPERFact2"), QStringLiteral("DJPERImp")});
    numberAfterWrite(PCARGAPER_MOD::Execute, &frAV10Djpern);
}

// The due date is stripped in the caller's own variable before the form opens; afterwards only the
// number is copied back.
int16_t TIBDJPERCEP::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV11Ibcuit, int16_t& frAV7Djmano,
                              int16_t& frAV8Djmmes, int16_t& frAV9Djmsec, int16_t& frAV10Djpern,
                              zq::Date& frAV16Fecven) {
    frAV16Fecven = zqdtfun_mod::DatePart(frAV16Fecven);
    return zq::FormSlot<TIBDJPERCEP>::open(
        [&](TIBDJPERCEP* f) {
            f->frZq_mode = frZq_mode;
            f->frAV11Ibcuit = frAV11Ibcuit;
            f->frAV7Djmano = frAV7Djmano;
            f->frAV8Djmmes = frAV8Djmmes;
            f->frAV9Djmsec = frAV9Djmsec;
            f->frAV10Djpern = frAV10Djpern;
            f->frAV16Fecven = frAV16Fecven;
        },
        [&](TIBDJPERCEP* f) { frAV10Djpern = f->frAV10Djpern; });
}

// types_ is cleared before being refilled, so reopening the tables does not add the voucher types
// twice.
void TIBDJPERCEP::openTables() {
    types_.Clear();
    for (const auto& [code, text] : reference::voucherTypes()) types_.AddItem(zq::Value(code), zq::Value(text));
    lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
    lookup(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
}

void TIBDJPERCEP::setStartValues() {
    edtZQA46_->setEnabled(false);
    takeDeclaration(frAV11Ibcuit, frAV7Djmano, frAV8Djmmes, frAV9Djmsec);
    DJPERNro = frAV10Djpern;
    FecVen = frAV16Fecven;
    showField(1);
}

// The code is trimmed first, so a stored code with trailing spaces still matches.
bool TIBDJPERCEP::serviceAgent() const {
    const QString code = wh::trimTrailing(DJPERAgente);
    return code == u"P-106" || code == u"P-045";
}

void TIBDJPERCEP::takeAgent(const wh::AgentRow& a) {
    agent_ = a;
    AGCuit = a.cuit;
    AGNombre = a.name.toUpper();
}

// For a stored row the agent is looked up without checks. A service agent's type is forced to 3
// before typeRules, so the service boxes open, and the combo is locked so the type stays 3.
void TIBDJPERCEP::screenLoaded() {
    takeAgent(wh::findAgent(lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES")), DJPERAgente));
    if (serviceAgent()) DJPERTipo = 3;
    typeRules();
    if (serviceAgent()) zq::txctl::setLocked(cmbZQA47_, true);
}

void TIBDJPERCEP::blankExtra() { takeAgent({}); }

bool TIBDJPERCEP::checkKey() {
    notAgent_ = 0;
    found_ = 0;
    return true;
}

// referenceCheck refuses an unknown code before anything else changes. A service agent then puts
// type 3 into both the member and the combo and locks the combo. The procedure runs after
// display() with kind 2; a notAgent_ of 1 refuses a code that does exist in the table.
bool TIBDJPERCEP::checkAgent() {
    DJPERAgente = wh::trimTrailing(DJPERAgente).toUpper();
    showField(2);
    zq::TableRecordset& agents = lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
    if (!referenceCheck(agents, {zq::Value(DJPERAgente)}, QStringLiteral("Agentes"), 2)) return false;
    takeAgent(wh::findAgent(agents, DJPERAgente));
    if (serviceAgent()) {
        DJPERTipo = 3;
        types_.SetIdx(zq::Value(DJPERTipo));
        zq::txctl::setLocked(cmbZQA47_, true);
    }
    display();
    const int16_t kind = 2;
    runProcedureRedrawing([&] { PCONTROLARETPERBAN_MOD::Execute(kind, notAgent_, DJPERAgente); });
    if (notAgent_ == 1) return refuse(QStringLiteral("No es Agente de Percepción"));
    return true;
}

// Types outside 1 to 3 leave every lock as it is. Type 1 opens only the certificate boxes; type 2
// opens only the invoice boxes; type 3 opens the invoice and service boxes.
void TIBDJPERCEP::lockForType(int16_t type) {
    if (type < 1 || type > 3) return;
    zq::txctl::setLocked(edtZQA50_, type != 1);
    zq::txctl::setLocked(edtZQA51_, type != 1);
    zq::txctl::setLocked(edtZQA52_, type == 1);
    zq::txctl::setLocked(edtZQA53_, type == 1);
    zq::txctl::setLocked(edtZQA54_, type != 3);
}

void TIBDJPERCEP::typeChosen() { lockForType(DJPERTipo); }

void TIBDJPERCEP::typeRules() {
    // Type 3 opens the invoice and service boxes; "UPD" keeps the
    // certificate and (but for type 3) the invoice locked.
    const bool service = DJPERTipo == 3, update = frZq_mode == kUpd;
    // Outside "UPD", types 1 and 2 change no lock here; the click handler sets those.
    if (service || update) {
        zq::txctl::setLocked(edtZQA50_, true);
        zq::txctl::setLocked(edtZQA51_, true);
    }
    if (service || update) {
        zq::txctl::setLocked(edtZQA52_, !service);
        zq::txctl::setLocked(edtZQA53_, !service);
    }
    if (service) zq::txctl::setLocked(edtZQA54_, false);
    // Numbers that don't belong to the type are zeroed, so values typed under an earlier type are
    // not saved with this one. For example, type 2 clears the certificate year, the certificate
    // number and the service number.
    if (DJPERTipo != 1) {
        DJPERACons = 0;
        DJPERNCons = zq::Currency();
    }
    if (DJPERTipo != 3) DJPERNServ = zq::Currency();
}

// An unset type (0) is refused like any out of range; a valid one selects its combo item, so the
// combo and the member agree before typeRules.
bool TIBDJPERCEP::checkType() {
    if (DJPERTipo < 1 || DJPERTipo > 3) return refuse(QStringLiteral("Seleccione Tipo Comprobante"));
    types_.SetIdx(zq::Value(DJPERTipo));
    typeRules();
    display();
    return true;
}

// The due-date test refuses a date on or after FecVen. periodChecks then only warns and switches
// the confirm button; it never refuses the field.
bool TIBDJPERCEP::checkDate() {
    if (field(4).dateError()) return refuse(QStringLiteral("Fecha inválida"), zq::MsgIcon::None, shortName());
    showField(4);
    if (wh::beforeAgentStart(DJPERFecha, agent_))
        return refuse(QStringLiteral("Fecha de Constancia Anterior a Fecha Inicio del Agente"));
    if (wh::afterAgentEnd(DJPERFecha, agent_))
        return refuse(QStringLiteral("Fecha de Constancia Posterior a Fecha Cierre del Agente"));
    if (wh::beforeTaxpayerStart(DJPERFecha, IbFecInicio))
        return refuse(QStringLiteral("Fecha de Constancia Anterior a Fecha de Inicio"));
    // Without a due date there is no validity to measure.
    if (!FecVen.isEmpty() && DJPERFecha >= FecVen)
        return refuse(QStringLiteral("Fecha de Percepcion excede validez de los 12 Meses. Res. 2871/2013"));
    periodChecks();
    return true;
}

// lastDay is the last day of the month before FecVen's month, without time: a due date on the 10th
// of month 6 gives the last day of month 5. Confirmation is disabled by a document date after
// lastDay in the same year, or by a due date more than 12 months after the document. Both messages
// can show together, and a date meeting neither rule enables the button again.
void TIBDJPERCEP::periodChecks() {
    bool valid = true;
    const auto info = [](const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); };
    if (!FecVen.isEmpty()) {
        const zq::Date lastDay =
            zqdtfun_mod::DatePart(zqdtfun_mod::EndOfMonth(zqdtfun_mod::DateAdd(QStringLiteral("m"), -1, FecVen)));
        if (lastDay.year() == DJPERFecha.year() && DJPERFecha > lastDay) {
            info(QStringLiteral("Fecha de Comprobante no válida para este Período. Res. 2871/2013"));
            valid = false;
        }
        if (FecVen > zqdtfun_mod::DateAdd(QStringLiteral("m"), 12, DJPERFecha)) {
            info(QStringLiteral("Fecha de Comprobante no válida para este Período"));
            valid = false;
        }
    }
    btnEnter_->setEnabled(valid);
}

// For type 1, a year without a number asks for the number, and a missing year asks for the year;
// the upper limit on the year applies to every type.
bool TIBDJPERCEP::checkYear() {
    if (DJPERTipo == 1 && DJPERACons != 0 && DJPERNCons == zq::Currency())
        return refuse(QStringLiteral("Ingrese NºConstancia"));
    if (DJPERTipo == 1 && DJPERACons == 0) return refuse(QStringLiteral("Ingrese Año de Constancia"));
    if (DJPERACons > wh::currentYear()) return refuse(QStringLiteral("Año Incorrecto"));
    return true;
}

// The year test repeats here, so dates before 2000 are refused, and types 2 and 3 need the
// invoice's second part. In "UPD" the duplicate search is skipped, so the changed row is never
// reported against itself; elsewhere a found_ of 1 refuses the row. A negative amount passes.
bool TIBDJPERCEP::checkAmount() {
    if (DJPERFecha.year() < 2000) return refuse(QStringLiteral("Fecha de Constancia Incorrecta"));
    if (DJPERImp == zq::Currency()) return refuse(QStringLiteral("Ingrese Importe"));
    if ((DJPERTipo == 2 || DJPERTipo == 3) && DJPERFact2 == 0) return refuse(QStringLiteral("Ingrese NºFactura"));
    if (frZq_mode != kUpd) {
        runProcedureRedrawing([this] {
            PBUSCAPER_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, DJPERAgente, DJPERACons, DJPERNCons, DJPERFact1,
                                   DJPERFact2, DJPERTipo, found_);
        });
        display();
        if (found_ == 1) return refuse(QStringLiteral("Nº de Comprobante ya cargado"));
    }
    return true;
}

// WTABLAAGENTE works on a copy, and the member takes the code only after trimming and
// upper-casing.
void TIBDJPERCEP::chooseAgent() {
    QString code = DJPERAgente;
    int16_t tipo = 1, grupo = 2;
    WTABLAAGENTE::ZQObjDsp(code, tipo, grupo);
    DJPERAgente = wh::trimTrailing(code).toUpper();
}

// readFocusedField stores any text still in the focused box before the list opens; if the form is
// closed meanwhile, isLoaded() is false and the form is not touched.
void TIBDJPERCEP::U110U2() {
    // Also in "DSP", where nothing can be saved.
    readFocusedField();
    callForm([this] { chooseAgent(); });
    if (!isLoaded()) return;
    display();
    // The chosen code is tested when the agent box is left.
    if (edtZQA49_->isEnabled()) edtZQA49_->setFocus(Qt::OtherFocusReason);
}
