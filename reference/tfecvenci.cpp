/*
 * Edits one row of the FECVENCI due-date table, whose key is category, verification digit, year
 * and month, and whose value is the due date. The registration at the end unpacks the caller's
 * list into ZQObjDsp, which opens the form through zq::FormSlot, stores the mode and key in
 * members and hands the final mode back. setStartValues then uses those members to fill or clear
 * the key and to lock it for an update. addField ties each box to its column, and a row is
 * accepted only with a due date.
 */
#include "reference/tfecvenci.h"
#include "runtime/forms/registry.h"

#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addBox;
using zq::twips;

namespace {

// The labels span 120 to 2100 twips, so the boxes start 60 twips to their right.
constexpr int kBoxesLeft = 2160;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Every caption is bold, 1980 by 315 twips, at the left margin.
QLabel* label(QWidget* parent, const char* name, const QString& text, int top) {
    QLabel* l = zq::addLabel(parent, name, text, {120, top, 1980, 315});
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

TFECVENCI::TFECVENCI()
    : TransactionForm(QStringLiteral("TFECVENCI"), 5085, 2430, QStringLiteral("FECVENCI"), QStringLiteral("IFECVENCI"),
                      QStringLiteral("FecVenci")) {
    setWindowTitle(QStringLiteral("Fecha de Vencimientos"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this, "bmp3");

    const int tops[] = {165, 585, 1005, 1425, 1845};
    label(this, "lblFecCat", QStringLiteral("Categoria"), tops[0]);
    label(this, "lblFecDig", QStringLiteral("Digito Verif"), tops[1]);
    label(this, "lblFecPAno", QStringLiteral("Año"), tops[2]);
    label(this, "lblFecPMes", QStringLiteral("Mes"), tops[3]);
    label(this, "lblFecVen", QStringLiteral("Fecha Vencimiento"), tops[4]);

    cmbZQA140_ = new QComboBox(this);
    cmbZQA140_->setObjectName(QStringLiteral("cmbZQA140"));
    cmbZQA140_->setGeometry(twips(kBoxesLeft), twips(tops[0]), twips(1500), twips(315));
    categories_.SourceControl(cmbZQA140_);
    // The stored value of each category is its key; the text is what the combo shows.
    categories_.AddItem(zq::Value(int16_t(1)), QStringLiteral("S.I.T.I."));
    categories_.AddItem(zq::Value(int16_t(2)), QStringLiteral("S.I.R."));
    categories_.AddItem(zq::Value(int16_t(3)), QStringLiteral("RESTO"));

    // The digit box is as wide as one digit; a text that does not fit (a
    // pasted "12", a calculator result) is read as the largest digit.
    edtZQA141_ = addBox(this, "edtZQA141", {kBoxesLeft, tops[1], 375, 315}, kRight);
    edtZQA142_ = addBox(this, "edtZQA142", {kBoxesLeft, tops[2], 690, 315}, kRight, 4);
    edtZQA143_ = addBox(this, "edtZQA143", {kBoxesLeft, tops[3], 450, 315}, kRight, 2);
    // The date box has no right alignment, and its 10 matches the length of dd/mm/yyyy.
    edtZQA144_ = addBox(this, "edtZQA144", {kBoxesLeft, tops[4], 1350, 315}, {}, 10);
    // Every change of the digit selects it whole, so a typed digit replaces it.
    connect(edtZQA141_, &QLineEdit::textChanged, edtZQA141_, [this] { edtZQA141_->selectAll(); });

    // Enter sits at the top right and Cancel 1440 twips below it; setButtons binds both at the
    // end.
    btnEnter_ = zq::addSideButton(this, "Btn_enter", 4335, 165);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 4335, 1605);

    addField(QStringLiteral("A140FecCat"), cmbZQA140_, &FecCat).column(QStringLiteral("FecCat")).list(categories_);
    addField(QStringLiteral("A141FecDig"), edtZQA141_, &FecDig).column(QStringLiteral("FecDig")).picture(QStringLiteral("0")).places(1);
    addField(QStringLiteral("A142FecPAno"), edtZQA142_, &FecPAno)
        .column(QStringLiteral("FecPAno"))
        .picture(QStringLiteral("###0;-##0"))
        .places(4);
    addField(QStringLiteral("A143FecPMes"), edtZQA143_, &FecPMes)
        .column(QStringLiteral("FecPMes"))
        .picture(QStringLiteral("#0;-0"))
        .places(2)
        .keyCheck();
    addField(QStringLiteral("A144FecVen"), edtZQA144_, &FecVen)
        .column(QStringLiteral("FecVen"))
        .picture(QStringLiteral("dd/mm/yyyy"))
        .check([this] {
            // A row without a due date would make every payment of the
            // period count as late by the days since the year 100.
            return !FecVen.isEmpty() || refuse(QStringLiteral("Ingrese Fecha de Vencimiento"));
        });
    // FecDesc is bound to its column with no control on the form.
    bindColumn(QStringLiteral("FecDesc"), &FecDesc);
    setButtons(btnEnter_, btnCancel_);
}

int16_t TFECVENCI::ZQObjDsp(QString& mode, int16_t& FecCat, int16_t& FecDig, int16_t& FecPAno, int16_t& FecPMes) {
    return zq::FormSlot<TFECVENCI>::open(
        [&](TFECVENCI* f) {
            // The key received is kept apart from the field variables, and setStartValues copies
            // it in only for UPD.
            f->frZq_mode = mode;
            f->argCat_ = FecCat;
            f->argDig_ = FecDig;
            f->argAno_ = FecPAno;
            f->argMes_ = FecPMes;
        },
        [&](TFECVENCI* f) { mode = f->frZq_mode; });
}

void TFECVENCI::setStartValues() {
    // "UPD" works on the key received and changes only the due date; "INS"
    // starts every row from an empty key.
    bool update = modeAtStart() == u"UPD";
    // Any mode other than UPD, not only INS, leaves the key at zeros and its controls enabled.
    if (update) {
        FecCat = argCat_;
        FecDig = argDig_;
        FecPAno = argAno_;
        FecPMes = argMes_;
    } else {
        FecCat = FecDig = FecPAno = FecPMes = 0;
    }
    for (QWidget* w : {static_cast<QWidget*>(cmbZQA140_), static_cast<QWidget*>(edtZQA141_),
                       static_cast<QWidget*>(edtZQA142_), static_cast<QWidget*>(edtZQA143_)})
        w->setEnabled(!update);
    // Shows the first four fields, the key, with the values just set.
    for (int n = 1; n <= 4; ++n) showField(n);
}

void TFECVENCI::loadPictures() {
    // The base pictures load first, then the background is stretched to the form's current size.
    TransactionForm::loadPictures();
    zq::loadBackground(background_, this);
}

namespace {
// Mode, category, CUIT digit, year, month; opened only by the due-dates panel.
const zq::WindowRegistration registration("TFECVENCI", [](std::vector<zq::Value>& a) {
    if (a.size() < 5) a.resize(5);
    // A missing or empty mode opens the form for insertion.
    QString mode = a[0].toText().isEmpty() ? QStringLiteral("INS") : a[0].toText();
    int16_t cat = a[1].toInteger(), dig = a[2].toInteger(), year = a[3].toInteger(), month = a[4].toInteger();
    const int16_t r = TFECVENCI::ZQObjDsp(mode, cat, dig, year, month);
    // The list is rebuilt with exactly five entries, carrying back the mode and the key that
    // ZQObjDsp leaves unchanged.
    a = {mode, cat, dig, year, month};
    return r;
});
}  // namespace
