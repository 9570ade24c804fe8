/*
 * Builds the bank-collection entry form, along with its field checks, lookups and prompts.
 * ZQObjDsp copies the declaration key and number into the form's argument members, and
 * setStartValues seeds the row from them. findBank resolves the account and its bank from the
 * IBCBU and AGENTES tables. It fills agent_ and the display-only agent boxes, and checkDate later
 * measures the date against agent_. found_ carries the duplicate search's answer from checkAmount;
 * start, blanking and the key check reset it to 0, so an answer for an earlier row cannot refuse a
 * new one.
 */
#include "withholdings/tibdjbanca.h"

#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/ui/uiservices.h"
#include "withholdings/procedures.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wh = withholdings;

namespace {

// The update mode's text, compared with modeAtStart() in checkAmount.
const QString kUpd = QStringLiteral("UPD");

// The form is wider than drawn so that the agent's name shows whole at its 44 characters.
constexpr int kWiderTwips = 900;

}  // namespace

// The width adds kWiderTwips to the drawn 5955 twips; rectangles are given in twips and turned
// into pixels with zq::pixelRect.
TIBDJBANCA::TIBDJBANCA()
    : EntryForm(QStringLiteral("TIBDJBANCA"), 5955 + kWiderTwips, 2940, QStringLiteral("IBDJBANCA"), QStringLiteral("IIBDJBANCA"),
                QStringLiteral("IbDJBanca"), QStringLiteral("Carga de Bancarización"), zq::Border::FixedDialog, false) {
    QLabel* title = wh::fieldLabel(this, "lblTitulo", QStringLiteral("Datos de la Bancarización"), {120, 120, 3720, 315});
    title->setFrameShape(QFrame::Box);
    title->setAlignment(Qt::AlignCenter);
    auto* numberFrame = new QFrame(this);
    numberFrame->setObjectName(QStringLiteral("fraNro"));
    numberFrame->setFrameShape(QFrame::Box);
    numberFrame->setGeometry(zq::pixelRect({3960, 60, 1320, 435}));
    wh::fieldLabel(this, "lblNro", QStringLiteral("Nro"), {4020, 150, 420, 255});
    edtZQA26_ = wh::entryBox(this, "edtZQA26", {4500, 120, 720, 315}, 4, true);

    wh::fieldLabel(this, "lblCbu", QStringLiteral("CBU"), {120, 630, 600, 255});
    // The search button opens the bank-account prompt through U110V2, while the CBU field's own
    // prompt opens the account list through chooseFromList.
    btnAccount_ = addSearchButton({720, 600, 345, 315}, QStringLiteral(".\\Buscar4.jpg"),
                                   QStringLiteral("Traer"), [this] { U110V2(); });
    edtZQA149_ = wh::entryBox(this, "edtZQA149", {1080, 600, 2760, 315}, 22, false);
    wh::fieldLabel(this, "lblAgente", QStringLiteral("Agente"), {120, 1030, 900, 255});
    auto* edtZQA115 = wh::entryBox(this, "edtZQA115", {1080, 1000, 1440, 315}, 10, false);
    wh::fieldLabel(this, "lblCuit", QStringLiteral("Cuit"), {2640, 1030, 480, 255});
    auto* edtZQA116 = wh::entryBox(this, "edtZQA116", {3120, 1000, 1950, 315}, 13, true);
    auto* edtZQA117 = wh::entryBox(this, "edtZQA117", {1080, 1400, 3990 + kWiderTwips, 315}, 44, false);
    zq::fitBoxToLength(edtZQA117);
    wh::fieldLabel(this, "lblFecha", QStringLiteral("Fecha"), {120, 1910, 900, 255});
    edtZQA30_ = wh::entryBox(this, "edtZQA30", {1080, 1880, 1380, 315}, 10, true);
    wh::fieldLabel(this, "lblImporte", QStringLiteral("Importe"), {120, 2370, 900, 255});
    auto* edtZQA31 = wh::entryBox(this, "edtZQA31", {1080, 2340, 1500, 315}, 10, true);

    // The side buttons move right by the same kWiderTwips, so they stay beside the widened name
    // box.
    addSideButtons(5280 + kWiderTwips, 1200, 1920);

    // The order here matches the field numbers used by the checks: checkCbu shows 2, checkDate
    // reads field(3) and checkAmount shows 4.
    addField(QStringLiteral("A26DJBANNro"), edtZQA26_, &DJBANNro)
        .column(QStringLiteral("DJBANNro"))
        .picture(QStringLiteral("###0;-##0"))
        .places(4)
        .keyCheck()
        .check([this] { return checkKey(); });
    addField(QStringLiteral("A149CBUNro"), edtZQA149_, &CBUNro)
        .column(QStringLiteral("CBUNro"))
        .check([this] { return checkCbu(); })
        .prompt([this] { chooseFromList(); });
    addField(QStringLiteral("A30DJBANFec"), edtZQA30_, &DJBANFec)
        .column(QStringLiteral("DJBANFec"))
        .picture(QStringLiteral("dd/mm/yyyy"))
        .check([this] { return checkDate(); });
    addField(QStringLiteral("A31DJBANImp"), edtZQA31, &DJBANImp)
        .column(QStringLiteral("DJBANImp"))
        .picture(QStringLiteral("######0.00;-#####0.00"))
        .places(10, 2)
        .check([this] { return checkAmount(); });
    // The agent's code, CUIT and name have no column here; findBank fills them from the account's
    // bank.
    showOnly(edtZQA115, &AGAgente, QStringLiteral(">"));
    showOnly(edtZQA116, &AGCuit, QStringLiteral("00-00000000-0;-0-00000000-0"));
    showOnly(edtZQA117, &AGNombre, QStringLiteral(">"));
    setCompareColumns({QStringLiteral("CBUNro"), QStringLiteral("DJBANFec"), QStringLiteral("DJBANImp")});
    numberAfterWrite(PCARGABAN_MOD::Execute, &frAV11Djbann);
}

// The first callback copies every argument into the new form; the second copies back only the
// number, so this function writes nothing else to the caller's variables.
int16_t TIBDJBANCA::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, int16_t& frAV8Djmano,
                             int16_t& frAV9Djmmes, int16_t& frAV10Djmsec, int16_t& frAV11Djbann) {
    return zq::FormSlot<TIBDJBANCA>::open(
        [&](TIBDJBANCA* f) {
            f->frZq_mode = frZq_mode;
            f->frAV7Ibcuit = frAV7Ibcuit;
            f->frAV8Djmano = frAV8Djmano;
            f->frAV9Djmmes = frAV9Djmmes;
            f->frAV10Djmsec = frAV10Djmsec;
            f->frAV11Djbann = frAV11Djbann;
        },
        [&](TIBDJBANCA* f) { frAV11Djbann = f->frAV11Djbann; });
}

void TIBDJBANCA::openTables() {
    lookup(QStringLiteral("IBCBU"), QStringLiteral("IIBCBU"));
    lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
    lookup(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
}

void TIBDJBANCA::setStartValues() {
    edtZQA26_->setEnabled(false);
    takeDeclaration(frAV7Ibcuit, frAV8Djmano, frAV9Djmmes, frAV10Djmsec);
    DJBANNro = frAV11Djbann;
    found_ = 0;
    showField(1);
}

// Seeks the account by taxpayer CUIT and CBU with an exact match and takes its agent code trimmed
// and upper-cased. A missing account blanks the agent instead of keeping one from an earlier
// search. accountFound lets checkCbu tell a missing account from a missing agent.
bool TIBDJBANCA::findBank(bool& accountFound) {
    zq::TableRecordset& accounts = lookup(QStringLiteral("IBCBU"), QStringLiteral("IIBCBU"));
    accountFound = accounts.seek(zq::Seek::Eq, {zq::Value(IbCuit), zq::Value(CBUNro)});
    AGAgente = accountFound ? wh::trimTrailing(accounts.text("AGAgente")).toUpper() : QString();
    zq::app().db.idle();
    agent_ = accountFound ? wh::findAgent(lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES")), AGAgente)
                          : wh::AgentRow{};
    AGCuit = agent_.cuit;
    AGNombre = agent_.name.toUpper();
    return accountFound && agent_.found;
}

// Rebuilds the bank display for a row read from the table; the result is ignored because a stored
// row is shown as it is.
void TIBDJBANCA::screenLoaded() {
    CBUNro = wh::trimTrailing(CBUNro);
    bool account = false;
    findBank(account);
}

void TIBDJBANCA::blankExtra() {
    AGAgente.clear();
    AGNombre.clear();
    AGCuit = zq::Currency();
    agent_ = {};
    found_ = 0;
}

bool TIBDJBANCA::checkKey() {
    found_ = 0;
    return true;
}

// The account is tested before the agent, so an unknown CBU reports the account message. display()
// runs before either refusal, so the blanked or found agent values show in both cases.
bool TIBDJBANCA::checkCbu() {
    CBUNro = wh::trimTrailing(CBUNro);
    showField(2);
    bool account = false;
    const bool ok = findBank(account);
    display();
    if (!account) return refuse(QStringLiteral("No existe IbCBU"));
    if (!ok) return refuse(QStringLiteral("No existe Agentes"));
    return true;
}

// A date that fails to parse is refused with the form's short name and no icon, before any range
// is tested.
bool TIBDJBANCA::checkDate() {
    if (field(3).dateError()) return refuse(QStringLiteral("Fecha inválida"), zq::MsgIcon::None, shortName());
    showField(3);
    if (wh::beforeAgentStart(DJBANFec, agent_) || wh::afterAgentEnd(DJBANFec, agent_))
        return refuse(QStringLiteral("Fecha de Constancia Incorrecta"));
    if (wh::beforeTaxpayerStart(DJBANFec, IbFecInicio))
        return refuse(QStringLiteral("Fecha de Constancia Anterior a Fecha de Inicio"));
    if (wh::afterDeclarationMonth(DJBANFec, DJMAno, DJMMes))
        return refuse(QStringLiteral("Fecha de Constancia posterior a Periodo"));
    return true;
}

// A zero amount is refused, and a positive one goes through the duplicate search. A negative one
// skips the search, so found_ stays 0 and it passes. The year test repeats here, so a date before
// 1997 is refused even if checkDate accepted it.
bool TIBDJBANCA::checkAmount() {
    showField(4);
    found_ = 0;
    if (DJBANFec.year() < 1997) return refuse(QStringLiteral("Fecha de Comprobante Incorrecta"));
    if (DJBANImp == zq::Currency()) return refuse(QStringLiteral("Ingrese Importe"));
    if (DJBANImp > zq::Currency()) {
        // A row being changed is no duplicate of itself.
        const int16_t own = modeAtStart() == kUpd ? DJBANNro : int16_t(0);
        runProcedureRedrawing([&] {
            PBUSCABAN_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, CBUNro, DJBANFec, DJBANImp, found_, own);
        });
        display();
    }
    if (found_ == 1) return refuse(QStringLiteral("NºConstancia ya cargado"));
    return true;
}

// Passes the taxpayer and current CBU, and reads the choice back from a[1]; the size test covers a
// vector that comes back shorter.
void TIBDJBANCA::chooseFromList() {
    std::vector<zq::Value> a{IbCuit, CBUNro};
    zq::openForm(QStringLiteral("WZQ00Z1"), a);
    // A list closed without a choice hands back an empty text: the CBU stays.
    const QString chosen = a.size() > 1 ? wh::trimTrailing(a[1].toText()) : QString();
    if (!chosen.isEmpty()) CBUNro = chosen;
}

// readFocusedField stores any text still in the focused box, so the prompt starts from what was
// typed. If the form was closed while the prompt was open, isLoaded() is false and nothing else is
// touched. In "DSP" the choice is only shown.
void TIBDJBANCA::U110V2() {
    readFocusedField();
    std::vector<zq::Value> a{IbCuit, CBUNro, int16_t(0)};
    callForm([&] { zq::openForm(QStringLiteral("WBANCOS"), a); });
    if (!isLoaded()) return;
    const QString chosen = a.size() > 1 ? wh::trimTrailing(a[1].toText()) : QString();
    const bool changed = !chosen.isEmpty() && chosen != CBUNro;
    if (!chosen.isEmpty()) CBUNro = chosen;
    display();
    if (frZq_mode == u"DSP") return;
    // A new account is tested when the date box takes the focus: leaving the
    // CBU box makes it pending again.
    if (changed && edtZQA149_->isEnabled()) edtZQA149_->setFocus(Qt::OtherFocusReason);
    if (edtZQA30_->isEnabled()) edtZQA30_->setFocus(Qt::OtherFocusReason);
}
