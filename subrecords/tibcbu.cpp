/*
 * Builds and runs the form for one bank account of a taxpayer: an IBCBU row keyed by the CUIT and
 * the CBU the caller gives, holding an active flag, the account type, the account number and the
 * bank. Fields are numbered as addField registers them: 1 CBU, 2 active, 3 type, 4 account, 5
 * bank. In insert mode, checking the CBU fills the account, the type and, when PTRAEBANCO_MOD
 * finds it, the bank from the CBU's parts; checkBank and the bank search fill in the bank's name.
 * cbuChecked_ and checkedCbu_ keep that fill from running again while the CBU stays the same, and
 * the form closes after every write.
 */
#include "subrecords/tibcbu.h"

#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "subrecords/banks.h"
#include "subrecords/wbancos2.h"
#include "taxpayers/checks/taxpayerhold.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addBox;
using zq::addLabel;
using zq::twips;
using zq::Value;

namespace {

const QString kIns = QStringLiteral("INS");

// Removes trailing spaces only and keeps leading ones, so "AB  " becomes "AB". The CBU and the
// bank codes are compared and looked up in this trimmed form.
QString rtrim(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

// Wider than the form was first drawn (8760 twips), so that the bank's name
// shows its 44 characters whole in the boxes' face: the buttons move over
// by this much.
constexpr int kWiderTwips = 300;

TIBCBU::TIBCBU()
    : TransactionForm(QStringLiteral("TIBCBU"), 8760 + kWiderTwips, 2025, QStringLiteral("IBCBU"), QStringLiteral("IIBCBU"),
                      QStringLiteral("IbCbu")) {
    setWindowTitle(QStringLiteral("CBU del Contribuyente"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false});
    background_ = zq::addBackground(this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    addLabel(this, "lblCBUNro", QStringLiteral("CBU Nro"), {120, 210, 1140, 285});
    edtZQA149_ = addBox(this, "edtZQA149", {1320, 165, 3300, 330}, {}, 22);
    chkZQA284_ = new QCheckBox(QStringLiteral("Activa"), this);
    chkZQA284_->setObjectName(QStringLiteral("chkZQA284"));
    chkZQA284_->setGeometry(twips(4860), twips(195), twips(1200), twips(285));

    addLabel(this, "lblTipoCuenta", QStringLiteral("Tipo Cuenta"), {120, 690, 1140, 285});
    dynZQA285_ = new QComboBox(this);
    dynZQA285_->setObjectName(QStringLiteral("dynZQA285"));
    dynZQA285_->setGeometry(twips(1320), twips(645), twips(3300), twips(330));
    addLabel(this, "lblNroCuenta", QStringLiteral("Nro Cuenta"), {4860, 690, 1080, 285});
    // The account number box: 13 digits and no decimals, matching the picture and places set
    // below.
    edtZQA283_ = addBox(this, "edtZQA283", {5940, 645, 1860, 330}, right, 13);

    addLabel(this, "lblBanco", QStringLiteral("Banco"), {120, 1170, 1140, 285});
    btnBanco_ = zq::addButton(this, "Btn_bbanco", {1320, 1125, 390, 330}, QStringLiteral("Buscar Banco"));
    btnBanco_->setFocusPolicy(Qt::NoFocus);  // Tab goes from the account number to the bank
    edtZQA115_ = addBox(this, "edtZQA115", {1770, 1125, 1380, 330}, {}, 10);
    edtZQA117_ = addBox(this, "edtZQA117", {3210, 1125, 4590, 330}, {}, 44);

    // The boxes in their face, each as wide as its whole length.
    zq::setBoxFace({edtZQA149_, edtZQA283_, edtZQA115_, edtZQA117_});

    btnEnter_ = zq::addSideButton(this, "Btn_enter", 8025 + kWiderTwips, 165);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 8025 + kWiderTwips, 1305);

    types_.SourceControl(dynZQA285_);

    // Field 1, the CBU, forms the key with IbCuit; its check reads the row through keyCheck.
    addField(QStringLiteral("A149CBUNro"), edtZQA149_, &CBUNro).column(QStringLiteral("CBUNro")).check([this] {
        return checkCbu();
    });
    addField(QStringLiteral("A284CBUEst"), chkZQA284_, &CBUEst).column(QStringLiteral("CBUEst"));
    addField(QStringLiteral("A285TipoCuenta"), dynZQA285_, &TipoCuenta)
        .column(QStringLiteral("TipoCuenta"))
        .list(types_)
        .check([this] { return checkType(); });
    addField(QStringLiteral("A283CBUCuenta"), edtZQA283_, &CBUCuenta)
        .column(QStringLiteral("CBUCuenta"))
        .picture(QStringLiteral("############0;-###########0"))
        .places(13, 0);
    // Field 5 is upper-cased as it is typed. Its prompt (F4) opens the bank picker.
    addField(QStringLiteral("A115AGAgente"), edtZQA115_, &AGAgente)
        .column(QStringLiteral("AGAgente"))
        .upperCase()
        .picture(QStringLiteral(">"))
        .check([this] { return checkBank(); })
        .prompt([this] { choseBank(); });
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    // Nothing is written for a taxpayer another user deleted meanwhile.
    setHeldWith([this](zq::RowLockSet& locks) { taxpayers::holdTaxpayer(locks, IbCuit); });
    // Two columns stored with the row that have no control on the form.
    bindColumn(QStringLiteral("CBUCP01"), &CBUCP01);
    bindColumn(QStringLiteral("CBUCP02"), &CBUCP02);
    showOnly(edtZQA117_, &AGNombre, QStringLiteral(">"));
    setButtons(btnEnter_, btnCancel_);
    // IBDJBANCA rows with the same CUIT and CBU are registered as a delete guard for this account.
    addDeleteGuard(QStringLiteral("IBDJBANCA"), QStringLiteral("IIBDJBANCA2"),
                   {QStringLiteral("IbCuit"), QStringLiteral("CBUNro")}, QStringLiteral("IbDJBanca"));
    onClick(btnBanco_, [this] { U110Z2(); });
}

// Opens the form through FormSlot; only the mode is copied back when the form closes.
int16_t TIBCBU::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, QString& frAV11Cbunro) {
    return zq::FormSlot<TIBCBU>::open(
        [&](TIBCBU* f) {
            f->frZq_mode = frZq_mode;
            f->frAV7Ibcuit = frAV7Ibcuit;
            f->frAV11Cbunro = frAV11Cbunro;
        },
        [&](TIBCBU* f) { frZq_mode = f->frZq_mode; });
}

// The menu's "..." entry has the id Busco, which runs the bank search.
std::vector<zq::ZqForm::Action> TIBCBU::actions() const { return {{QStringLiteral("..."), QStringLiteral("Busco")}}; }

void TIBCBU::ZQDspMnu(const QString& id) {
    if (id == u"Busco") U110Z2();
    else TransactionForm::ZQDspMnu(id);
}

// Before the lookups open, the type combo is filled from TIPOCUENTA, keyed by TipoCuenta and
// showing TipoDesc in sorted order.
void TIBCBU::openTables() {
    types_.SourceDB(zq::app().db);
    types_.SourceTbl(QStringLiteral("TIPOCUENTA"));
    types_.SourceKey(QStringLiteral("TipoCuenta"));
    types_.SourceField(QStringLiteral("TipoDesc"));
    types_.Sorted(true);
    types_.FillControl();
    lookup(QStringLiteral("TIPOCUENTA"), QStringLiteral("ITIPOCUENTA"));
    lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
}

void TIBCBU::startEvent() {
    TransactionForm::startEvent();
    btnBanco_->setToolTip(QStringLiteral("Buscar Banco"));
    // An update starts in the bank: the fields before it are validated at
    // once, which reads and shows the stored account.
    if (frZq_mode == u"UPD") edtZQA115_->setFocus(Qt::OtherFocusReason);
}

// The CBU comes from the caller, trimmed the way checkCbu stores it. Clearing cbuChecked_ makes
// the first pass over the CBU run keyCheck.
void TIBCBU::setStartValues() {
    IbCuit = frAV7Ibcuit;
    CBUNro = rtrim(frAV11Cbunro);
    cbuChecked_ = false;
    showField(1);
}

bool TIBCBU::checkCbu() {
    // Stored as the box shows it, so that the account is found again.
    CBUNro = rtrim(CBUNro);
    showField(1);
    // The check runs again whenever the focus passes the CBU once more
    // (also while a prompt was open); the account it read and what the
    // user changed since are kept as long as the CBU is the same.
    if (cbuChecked_ && CBUNro == checkedCbu_) return true;
    cbuChecked_ = false;
    // If the key check fails, cbuChecked_ stays false and the next pass checks again.
    if (!keyCheck()) return false;
    checkedCbu_ = CBUNro;
    cbuChecked_ = true;
    if (frZq_mode != kIns) return true;
    // A new account: what its CBU says of it.
    if (CBUEst == 0) CBUEst = 1;
    // The account is taken from the CBU even when the CBU is empty; the type and the bank are
    // taken only from a non-empty CBU. A bank that is not found (found other than 1) leaves the
    // bank already entered.
    subrecords::CbuParts parts = subrecords::decomposeCbu(CBUNro);
    CBUCuenta = parts.account;
    if (!CBUNro.isEmpty()) {
        TipoCuenta = parts.typeDigit;
        int16_t found = 0;
        QString agent;
        runProcedureRedrawing([&] { PTRAEBANCO_MOD::Execute(parts.bankCode, agent, found); });
        if (found == 1) AGAgente = agent;
    }
    display();
    return true;
}

// The type must exist in TIPOCUENTA; its description is kept for display.
bool TIBCBU::checkType() {
    zq::TableRecordset& rs = lookup(QStringLiteral("TIPOCUENTA"), QStringLiteral("ITIPOCUENTA"));
    if (!referenceCheck(rs, {Value(TipoCuenta)}, QStringLiteral("TipoCuenta"))) return false;
    TipoDesc = rs.text("TipoDesc");
    return true;
}

bool TIBCBU::checkBank() {
    // The bank code is trimmed, redisplayed and must exist in AGENTES. A bank without a CBU is
    // refused. The name from PTRAEAGENTE_MOD then replaces the one read from AGENTES.
    AGAgente = rtrim(AGAgente);
    showField(5);
    zq::TableRecordset& rs = lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
    if (!referenceCheck(rs, {Value(AGAgente)}, QStringLiteral("Agentes"), 5)) return false;
    AGNombre = rs.text("AGNombre");
    if (CBUNro.trimmed().isEmpty() && !AGAgente.isEmpty()) return refuse(QStringLiteral("Ingrese CBU"));
    fetchBankName();
    return true;
}

void TIBCBU::fetchBankName() {
    runProcedureRedrawing([this] { PTRAEAGENTE_MOD::Execute(AGAgente, AGNombre); });
    display();
}

// The picker gets the current bank and leaves its choice, trimmed, in AGAgente; the choice is not
// checked here.
void TIBCBU::choseBank() {
    QString agent = AGAgente;
    WBANCOS2::ZQObjDsp(agent);
    AGAgente = rtrim(agent);
}

void TIBCBU::U110Z2() {
    // The focused box is read first so that a typed value is kept. If the form closed while the
    // picker was open, nothing more runs; otherwise the chosen bank's name is fetched at once.
    readFocusedField();
    callForm([this] { choseBank(); });
    if (!isLoaded()) return;
    showField(5);
    fetchBankName();
    // The bank box takes the focus, so that leaving it checks the chosen bank.
    if (edtZQA115_->isEnabled()) edtZQA115_->setFocus(Qt::OtherFocusReason);
}

// Reloads the bank name and the type description for a row just loaded; a bank or type that is not
// found leaves them empty.
void TIBCBU::screenLoaded() {
    AGNombre.clear();
    TipoDesc.clear();
    zq::TableRecordset& agents = lookup(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
    if (agents.seek(zq::Seek::Eq, {Value(rtrim(AGAgente))})) AGNombre = agents.text("AGNombre");
    zq::TableRecordset& types = lookup(QStringLiteral("TIPOCUENTA"), QStringLiteral("ITIPOCUENTA"));
    if (types.seek(zq::Seek::Eq, {Value(TipoCuenta)})) TipoDesc = types.text("TipoDesc");
    zq::app().db.idle();
}

void TIBCBU::blankExtra() {
    AGNombre.clear();
    TipoDesc.clear();
}

// The form closes after every write.
void TIBCBU::afterWrite() { requestExit(); }

void TIBCBU::loadPictures() {
    TransactionForm::loadPictures();
    setPicture(btnBanco_, QStringLiteral(".\\Buscar4.jpg"));
    zq::loadBackground(background_, this);
}
