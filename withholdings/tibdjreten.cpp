/*
 * Builds and runs the entry panel for one retention row of IBDJRETEN. The constructor lays out the
 * boxes and binds each one to a member with its column, picture and check. ZQObjDsp opens the
 * panel with the caller's mode, declaration key and retention number. setStartValues takes the
 * declaration and the number before the first field is shown. takeAgent keeps the agent's row in
 * agent_ whenever a row is loaded, blanked or its agent checked, and checkDate later reads that
 * row. checkKey clears notAgent_ and found_; the procedures run by checkAgent and checkYear then
 * set them.
 */
#include "withholdings/tibdjreten.h"

#include "reference/wtablaagente.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/ui/uiservices.h"
#include "withholdings/procedures.h"

#include <QLineEdit>
#include <QPushButton>

namespace wh = withholdings;

namespace {

// The mode in which the certificate's branch, number and year are locked and checkYear skips its
// duplicate search.
const QString kUpd = QStringLiteral("UPD");
// Four-place integer picture, shared by the retention number, the branch and the certificate year.
const QString kInteger4 = QStringLiteral("###0;-##0");

}  // namespace

TIBDJRETEN::TIBDJRETEN()
    : EntryForm(QStringLiteral("TIBDJRETEN"), 6000, 3240, QStringLiteral("IBDJRETEN"), QStringLiteral("IIBDJRETEN"),
                QStringLiteral("IbDJReten"), QStringLiteral("Retenciones"), zq::Border::FixedSingle, true) {
    wh::fieldLabel(this, "lblNro", QStringLiteral("Nro"), {4080, 150, 420, 255});
    // The retention's number box; setStartValues disables it because its value comes from the
    // caller.
    edtZQA57_ = wh::entryBox(this, "edtZQA57", {4500, 120, 720, 315}, 4, true);
    wh::fieldLabel(this, "lblAgente", QStringLiteral("Agente"), {120, 570, 780, 255});
    // The search button runs U110N2, which reaches the agents list through chooseAgent, the same
    // list as the agent box's prompt.
    btnAgent_ = addSearchButton({900, 540, 345, 315}, QStringLiteral(".\\Buscar3.jpg"),
                                 QStringLiteral("TraeAge"), [this] { U110N2(); });
    edtZQA59_ = wh::entryBox(this, "edtZQA59", {1260, 540, 1440, 315}, 10, false);
    wh::fieldLabel(this, "lblCuit", QStringLiteral("Cuit"), {2790, 570, 480, 255});
    // The CUIT and name boxes are display-only: showOnly below fills them from AGCuit and
    // AGNombre, which takeAgent sets.
    auto* edtZQA58 = wh::entryBox(this, "edtZQA58", {3270, 540, 1950, 315}, 13, true);
    auto* edtZQA121 = wh::entryBox(this, "edtZQA121", {120, 900, 5100, 315}, 44, false);

    wh::boxGroup(this, "fraConstancia", QStringLiteral("Datos de la Constancia"), {120, 1320, 5100, 1800});
    wh::fieldLabel(this, "lblSucursal", QStringLiteral("Sucursal"), {240, 1680, 900, 255});
    edtZQA244_ = wh::entryBox(this, "edtZQA244", {1140, 1650, 660, 315}, 4, true);
    wh::fieldLabel(this, "lblNumero", QStringLiteral("Número"), {1860, 1680, 840, 255});
    edtZQA60_ = wh::entryBox(this, "edtZQA60", {2700, 1650, 1380, 315}, 10, true);
    wh::fieldLabel(this, "lblAno", QStringLiteral("Año"), {4200, 1680, 420, 255});
    edtZQA61_ = wh::entryBox(this, "edtZQA61", {4620, 1650, 540, 315}, 4, true);
    wh::fieldLabel(this, "lblFecha", QStringLiteral("Fecha"), {240, 2160, 900, 255});
    auto* edtZQA62 = wh::entryBox(this, "edtZQA62", {1140, 2130, 1380, 315}, 10, true);
    wh::fieldLabel(this, "lblImporte", QStringLiteral("Importe Retenido"), {240, 2640, 1800, 255});
    auto* edtZQA63 = wh::entryBox(this, "edtZQA63", {2100, 2610, 1500, 315}, 10, true);

    addSideButtons(5310, 540, 1560);

    // Fields count in the order they are added here, from 1: the number is 1, the agent 2 and the
    // date 6. This is why showField(1), showField(2) and field(6) appear below.
    addField(QStringLiteral("A57DJRETNro"), edtZQA57_, &DJRETNro)
        .column(QStringLiteral("DJRETNro"))
        .picture(kInteger4)
        .places(4)
        .keyCheck()
        .check([this] { return checkKey(); });
    // The agent is checked against AGENTES; its prompt opens the same agents list as the search
    // button.
    addField(QStringLiteral("A59DJRETAgente"), edtZQA59_, &DJRETAgente)
        .column(QStringLiteral("DJRETAgente"))
        .picture(QStringLiteral(">"))
        .upperCase()
        .check([this] { return checkAgent(); })
        .prompt([this] { chooseAgent(); });
    addField(QStringLiteral("A244DJRETSuc"), edtZQA244_, &DJRETSuc)
        .column(QStringLiteral("DJRETSuc"))
        .picture(kInteger4)
        .places(4);
    // Ten digits with no decimals; its check only warns, and the box can still be left.
    addField(QStringLiteral("A60DJRETNCons"), edtZQA60_, &DJRETNCons)
        .column(QStringLiteral("DJRETNCons"))
        .picture(QStringLiteral("#########0;-########0"))
        .places(10, 0)
        .check([this] { return checkNumber(); });
    addField(QStringLiteral("A61DJRETACons"), edtZQA61_, &DJRETACons)
        .column(QStringLiteral("DJRETACons"))
        .picture(kInteger4)
        .places(4)
        .check([this] { return checkYear(); });
    addField(QStringLiteral("A62DJRETFec"), edtZQA62, &DJRETFec)
        .column(QStringLiteral("DJRETFec"))
        .picture(QStringLiteral("dd/mm/yyyy"))
        .check([this] { return checkDate(); });
    addField(QStringLiteral("A63DJRETImp"), edtZQA63, &DJRETImp)
        .column(QStringLiteral("DJRETImp"))
        .picture(QStringLiteral("######0.00;-#####0.00"))
        .places(10, 2)
        .check([this] { return checkAmount(); });
    showOnly(edtZQA58, &AGCuit, QStringLiteral("00-00000000-0;-0-00000000-0"));
    showOnly(edtZQA121, &AGNombre, QStringLiteral(">"));
    // The columns compared; the key number DJRETNro is left out of them.
    setCompareColumns({QStringLiteral("DJRETAgente"), QStringLiteral("DJRETSuc"), QStringLiteral("DJRETNCons"),
                       QStringLiteral("DJRETACons"), QStringLiteral("DJRETFec"), QStringLiteral("DJRETImp")});
    // After each write PCARGARET_MOD fills frAV10Djretn, which the closing step of ZQObjDsp copies
    // back to the caller.
    numberAfterWrite(PCARGARET_MOD::Execute, &frAV10Djretn);
}

int16_t TIBDJRETEN::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV9Ibcuit, int16_t& frAV7Djmano,
                             int16_t& frAV8Djmmes, int16_t& frAV11Djmsec, int16_t& frAV10Djretn) {
    // The first step copies every argument into the panel before it runs. The second copies only
    // the retention number back, so the mode and the declaration key reach the caller as passed.
    return zq::FormSlot<TIBDJRETEN>::open(
        [&](TIBDJRETEN* f) {
            f->frZq_mode = frZq_mode;
            f->frAV9Ibcuit = frAV9Ibcuit;
            f->frAV7Djmano = frAV7Djmano;
            f->frAV8Djmmes = frAV8Djmmes;
            f->frAV11Djmsec = frAV11Djmsec;
            f->frAV10Djretn = frAV10Djretn;
        },
        [&](TIBDJRETEN* f) { frAV10Djretn = f->frAV10Djretn; });
}

void TIBDJRETEN::openTables() {
    // Opened up front; checkAgent and screenLoaded read AGENTES by this same name and index.
    lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
    lookup(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
}

void TIBDJRETEN::setStartValues() {
    edtZQA57_->setEnabled(false);
    // In update mode the certificate's branch, number and year cannot change, so the certificate's
    // identity stays fixed.
    if (frZq_mode == kUpd)
        for (QWidget* w : {edtZQA244_, edtZQA60_, edtZQA61_}) zq::txctl::setLocked(w, true);
    // Takes the declaration by its key: CUIT, year, month and sequence. The declaration fields
    // that checkYear's search and checkDate's tests read come from here, so this must run before
    // any check.
    takeDeclaration(frAV9Ibcuit, frAV7Djmano, frAV8Djmmes, frAV11Djmsec);
    DJRETNro = frAV10Djretn;
    showField(1);
}

// Keeps the whole agent row for checkDate's start and end tests and copies its CUIT and name into
// the display-only boxes. An empty row blanks both.
void TIBDJRETEN::takeAgent(const wh::AgentRow& a) {
    agent_ = a;
    AGCuit = a.cuit;
    AGNombre = a.name;
}

void TIBDJRETEN::screenLoaded() {
    // A loaded row stores only the agent code, so the agent's row is looked up again. This keeps
    // the shown CUIT and name, and the dates checkDate uses, in step with that code.
    takeAgent(wh::findAgent(lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES")), DJRETAgente));
}

void TIBDJRETEN::blankExtra() { takeAgent({}); }

// Resets the flags that the agent and year procedures set, so a verdict left from the previous row
// cannot refuse the next one.
bool TIBDJRETEN::checkKey() {
    notAgent_ = 0;
    found_ = 0;
    return true;
}

bool TIBDJRETEN::checkAgent() {
    // Trailing blanks are dropped and the code is uppercased before the lookup, so "p-106  " and
    // "P-106" find the same agent.
    DJRETAgente = wh::trimTrailing(DJRETAgente).toUpper();
    showField(2);
    zq::TableRecordset& agents = lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
    if (!referenceCheck(agents, {zq::Value(DJRETAgente)}, QStringLiteral("Agentes"), 2)) return false;
    takeAgent(wh::findAgent(agents, DJRETAgente));
    display();
    // An empty code gives the procedure nothing to test and passes here.
    if (DJRETAgente.isEmpty()) return true;
    const int16_t kind = 1;
    // Kind 1 is passed to PCONTROLARETPERBAN_MOD, which sets notAgent_ to 1 for an agent that is
    // refused as not a retention agent.
    runProcedureRedrawing([&] { PCONTROLARETPERBAN_MOD::Execute(kind, notAgent_, DJRETAgente); });
    if (notAgent_ == 1) return refuse(QStringLiteral("No es Agente de Retención"));
    return true;
}

bool TIBDJRETEN::checkNumber() {
    // A number of zero or less only brings up an information box; the check still returns true.
    if (DJRETNCons <= zq::Currency())
        zq::msgBox(QStringLiteral("Ingrese NºConstancia"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    return true;
}

bool TIBDJRETEN::checkYear() {
    // A year without a number is refused before the range tests: number 0 with year 2019 gives
    // "Ingrese NºConstancia".
    if (DJRETNCons == zq::Currency() && DJRETACons != 0) return refuse(QStringLiteral("Ingrese NºConstancia"));
    if (DJRETACons < 2000) return refuse(QStringLiteral("Año de Constancia Incorrecto"));
    // Outside update mode, PBUSCARET_MOD searches the declaration for the same agent, branch, year
    // and number, and sets found_ to 1 on a hit.
    if (DJRETACons > 2000 && frZq_mode != kUpd) {
        runProcedureRedrawing([this] {
            PBUSCARET_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, DJRETAgente, DJRETSuc, DJRETACons, DJRETNCons,
                                   found_);
        });
        display();
        if (found_ == 1) return refuse(QStringLiteral("NºConstancia ya cargado"));
    }
    // Tested after the search: a year later than the current one is refused even when no duplicate
    // was found.
    if (DJRETACons > wh::currentYear()) return refuse(QStringLiteral("Año Incorrecto"));
    return true;
}

bool TIBDJRETEN::checkDate() {
    // Field 6 is the date. A date the box could not read is refused first, with shortName() passed
    // to refuse.
    if (field(6).dateError()) return refuse(QStringLiteral("Fecha inválida"), zq::MsgIcon::None, shortName());
    if (DJRETFec.year() < 2000) return refuse(QStringLiteral("Año de Constancia Incorrecta"));
    // These tests read agent_, so the agent's row must already have been taken by checkAgent or
    // screenLoaded.
    if (wh::beforeAgentStart(DJRETFec, agent_))
        return refuse(QStringLiteral("Fecha de Constancia Anterior a Fecha Inicio del Agente"));
    if (wh::afterAgentEnd(DJRETFec, agent_))
        return refuse(QStringLiteral("Fecha de Constancia Posterior a Fecha Cierre del Agente"));
    if (wh::beforeTaxpayerStart(DJRETFec, IbFecInicio))
        return refuse(QStringLiteral("Fecha de Constancia Anterior a Fecha de Inicio"));
    // A date falling in a month after the declaration's year and month is refused.
    if (wh::afterDeclarationMonth(DJRETFec, DJMAno, DJMMes))
        return refuse(QStringLiteral("Fecha de Constancia posterior a Periodo"));
    return true;
}

bool TIBDJRETEN::checkAmount() {
    // Only zero is refused; the picture also has a negative section.
    if (DJRETImp == zq::Currency()) return refuse(QStringLiteral("Ingrese Importe"));
    return true;
}

void TIBDJRETEN::chooseAgent() {
    // The current code goes to the list and the chosen code comes back; tipo and grupo are passed
    // as 1.
    QString code = DJRETAgente;
    int16_t tipo = 1, grupo = 1;
    WTABLAAGENTE::ZQObjDsp(code, tipo, grupo);
    DJRETAgente = wh::trimTrailing(code).toUpper();
}

void TIBDJRETEN::U110N2() {
    // The display mode opens no list.
    if (frZq_mode == u"DSP") return;
    // The focused box is read first, so a value typed there reaches its member before the list
    // runs.
    readFocusedField();
    callForm([this] { chooseAgent(); });
    // If the panel closed while the list was open, nothing is left to show or focus.
    if (!isLoaded()) return;
    showField(2);
    // The chosen code is tested when the agent box is left.
    if (edtZQA59_->isEnabled()) edtZQA59_->setFocus(Qt::OtherFocusReason);
}
