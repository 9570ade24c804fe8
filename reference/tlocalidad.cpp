#include "reference/tlocalidad.h"

#include "reference/localities.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

using zq::twips;

namespace {

// Codes are stored as 16-bit integers: up to five digits.
constexpr int kCodeDigits = 5;

QLabel* label(QWidget* parent, const QString& text, int top) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(twips(240), twips(top + 30), twips(1200), twips(285));
    return l;
}

QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

TLOCALIDAD::TLOCALIDAD()
    : TransactionForm(QStringLiteral("TLOCALIDAD"), 6330, 2460, QStringLiteral("LOCALIDAD"), QStringLiteral("ILOCALIDAD"),
                      QStringLiteral("Localidad")) {
    setWindowTitle(QStringLiteral("Localidad"));
    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("imgFondo"));
    background_->setScaledContents(true);

    label(this, QStringLiteral("Código"), 240)->setObjectName(QStringLiteral("lblCodigo"));
    label(this, QStringLiteral("Provincia"), 660)->setObjectName(QStringLiteral("lblProvincia"));
    label(this, QStringLiteral("Localidad"), 1080)->setObjectName(QStringLiteral("lblLocalidad"));
    label(this, QStringLiteral("Cód. Postal"), 1500)->setObjectName(QStringLiteral("lblCodPostal"));

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("txtLocCod"));
    code_->setGeometry(twips(1560), twips(240), twips(720), twips(315));
    code_->setMaxLength(kCodeDigits);
    code_->setAlignment(Qt::AlignRight);
    code_->setEnabled(false);
    province_ = new QComboBox(this);
    province_->setObjectName(QStringLiteral("cmbLocProv"));
    province_->setGeometry(twips(1560), twips(660), twips(3000), twips(315));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("txtLocDes"));
    name_->setGeometry(twips(1560), twips(1080), twips(3600), twips(315));
    name_->setMaxLength(30);
    postal_ = new QLineEdit(this);
    postal_->setObjectName(QStringLiteral("txtLocPos"));
    postal_->setGeometry(twips(1560), twips(1500), twips(1500), twips(315));
    postal_->setMaxLength(10);

    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("Btn_enter"));
    save_->setGeometry(twips(5520), twips(240), twips(615), twips(555));
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("Btn_cancel"));
    cancel_->setGeometry(twips(5520), twips(1380), twips(615), twips(555));

    provinces_.SourceControl(province_);
    reference::addProvinceItems(provinces_);

    addField(QStringLiteral("A74LocCod"), code_, &LocCod).column(QStringLiteral("LocCod")).picture(QStringLiteral("#0;-0"))
        .places(kCodeDigits).keyCheck();
    addField(QStringLiteral("A77LocProv"), province_, &LocProv).column(QStringLiteral("LocProv")).list(provinces_);
    addField(QStringLiteral("A75LocDes"), name_, &LocDes).column(QStringLiteral("LocDes")).picture(QStringLiteral(">"));
    addField(QStringLiteral("A76LocPos"), postal_, &LocPos)
        .column(QStringLiteral("LocPos"))
        .picture(QStringLiteral(">"))
        .check([this] { return checkPostalCode(); });
    setButtons(save_, cancel_);
    addDeleteGuard(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE3"), {QStringLiteral("LocCod")},
                   QStringLiteral("Ing Maestro"));
    background_->lower();
}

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
        withoutTrailingBlanks(LocPos).trimmed() == firstReadValue(QStringLiteral("LocPos")).toText().trimmed())
        return true;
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

void TLOCALIDAD::afterWrite() { requestExit(); }

void TLOCALIDAD::loadPictures() {
    TransactionForm::loadPictures();
    if (!setPicture(background_, QStringLiteral(".\\WIN.JPG"))) background_->clear();
    background_->setGeometry(rect());
}

void TLOCALIDAD::resizeEvent(QResizeEvent* e) {
    TransactionForm::resizeEvent(e);
    background_->setGeometry(rect());
}
