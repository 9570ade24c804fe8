/*
 * Builds the locality form and binds its widgets to the LOCALIDAD columns: a code box the user
 * cannot edit, a province combo filled from the province list, and name and postal-code boxes.
 * ZQObjDsp copies the caller's mode and code into the form before it opens and back out after it
 * closes. setStartValues then puts that code in the key variable. Before a postal code is written,
 * checkPostalCode asks PCHEQUEACODPOS_MOD whether it already exists. afterWrite closes the form,
 * so each opening writes at most once. The registration at the end adapts a value vector to
 * ZQObjDsp.
 */
#include "reference/tlocalidad.h"
#include "runtime/forms/registry.h"

#include "reference/localities.h"
#include "runtime/forms/panelparts.h"
#include "runtime/text/trim.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addBox;
using zq::addLabel;
using zq::twips;

namespace {

// Codes are stored as 16-bit integers: up to five digits.
constexpr int kCodeDigits = 5;

}  // namespace

TLOCALIDAD::TLOCALIDAD()
    : TransactionForm(QStringLiteral("TLOCALIDAD"), 6330, 2460, QStringLiteral("LOCALIDAD"), QStringLiteral("ILOCALIDAD"),
                      QStringLiteral("Localidad")) {
    setWindowTitle(QStringLiteral("Localidad"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = false});
    background_ = zq::addBackground(this);

    // Each label stands a little lower than its box.
    addLabel(this, "lblCodigo", QStringLiteral("Código"), {240, 270, 1200, 285});
    addLabel(this, "lblProvincia", QStringLiteral("Provincia"), {240, 690, 1200, 285});
    addLabel(this, "lblLocalidad", QStringLiteral("Localidad"), {240, 1110, 1200, 285});
    addLabel(this, "lblCodPostal", QStringLiteral("Cód. Postal"), {240, 1530, 1200, 285});

    // The code is never typed here: it is disabled and gets its value from frAV7Loccod in
    // setStartValues, so the key is always the one the caller chose.
    code_ = addBox(this, "txtLocCod", {1560, 240, 720, 315}, Qt::AlignRight, kCodeDigits);
    code_->setEnabled(false);
    province_ = new QComboBox(this);
    province_->setObjectName(QStringLiteral("cmbLocProv"));
    province_->setGeometry(twips(1560), twips(660), twips(3000), twips(315));
    name_ = addBox(this, "txtLocDes", {1560, 1080, 3600, 315}, {}, 30);
    postal_ = addBox(this, "txtLocPos", {1560, 1500, 1500, 315}, {}, 10);

    // The boxes in their face, each as wide as its whole length.
    zq::setBoxFace({code_, name_, postal_});

    save_ = zq::addSideButton(this, "Btn_enter", 5520, 240);
    cancel_ = zq::addSideButton(this, "Btn_cancel", 5520, 1380);

    // The combo is made the source control before the items are added, so the province items land
    // in this combo.
    provinces_.SourceControl(province_);
    reference::addProvinceItems(provinces_);

    addField(QStringLiteral("A74LocCod"), code_, &LocCod).column(QStringLiteral("LocCod")).picture(QStringLiteral("#0;-0"))
        .places(kCodeDigits).keyCheck();
    // The province is kept through the provinces_ list, which ties the combo's entries to the
    // numeric LocProv.
    addField(QStringLiteral("A77LocProv"), province_, &LocProv).column(QStringLiteral("LocProv")).list(provinces_);
    addField(QStringLiteral("A75LocDes"), name_, &LocDes).column(QStringLiteral("LocDes")).picture(QStringLiteral(">"));
    // The postal code goes through checkPostalCode before it is accepted; a false return refuses
    // the value.
    addField(QStringLiteral("A76LocPos"), postal_, &LocPos)
        .column(QStringLiteral("LocPos"))
        .picture(QStringLiteral(">"))
        .check([this] { return checkPostalCode(); });
    setButtons(save_, cancel_);
    // Passes IBMAE, its IIBMAE3 index and the LocCod column to the delete guard, with "Ing
    // Maestro" as its caption.
    addDeleteGuard(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE3"), {QStringLiteral("LocCod")},
                   QStringLiteral("Ing Maestro"));
}

// Only mode and code travel in and out. Because the second lambda copies frAV7Loccod and not
// LocCod, the caller always gets back the code it passed in.
int16_t TLOCALIDAD::ZQObjDsp(QString& frZq_mode, int16_t& frAV7Loccod) {
    return zq::FormSlot<TLOCALIDAD>::open(
        [&](TLOCALIDAD* f) {
            f->frZq_mode = frZq_mode;
            f->frAV7Loccod = frAV7Loccod;
        },
        [&](TLOCALIDAD* f) {
            frZq_mode = f->frZq_mode;
            frAV7Loccod = f->frAV7Loccod;
        });
}

void TLOCALIDAD::setStartValues() {
    LocCod = frAV7Loccod;
    showField(1);
}

bool TLOCALIDAD::checkPostalCode() {
    // A postal code kept as it was stored (blanks aside) is not checked
    // again: the locality itself has it.
    if (frZq_mode != u"INS" &&
        zq::trimRight(LocPos).trimmed() == firstReadValue(QStringLiteral("LocPos")).toText().trimmed())
        return true;
    // The procedure sets found to 1 when the postal code is already used. A start of 0 means "not
    // found" when it leaves found alone.
    int16_t found = 0;
    QString postal = LocPos;
    try {
        runProcedureRedrawing([&] { PCHEQUEACODPOS_MOD::Execute(postal, found); });
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
    if (found == 1) return refuse(QStringLiteral("Ya existe Código Postal"));
    return true;
}

// Closing after each write returns control to the caller as soon as the row is saved.
void TLOCALIDAD::afterWrite() { requestExit(); }

void TLOCALIDAD::loadPictures() {
    TransactionForm::loadPictures();
    zq::loadBackground(background_, this);
}

namespace {
// Mode and locality code; opened only by the localities panel.
const zq::WindowRegistration registration("TLOCALIDAD", [](std::vector<zq::Value>& a) {
    // The vector is padded to two values, so callers may pass fewer. An empty mode becomes "INS",
    // and the final mode and code replace the vector's contents.
    if (a.size() < 2) a.resize(2);
    QString mode = a[0].toText().isEmpty() ? QStringLiteral("INS") : a[0].toText();
    int16_t code = a[1].toInteger();
    const int16_t r = TLOCALIDAD::ZQObjDsp(mode, code);
    a = {mode, code};
    return r;
});
}  // namespace
