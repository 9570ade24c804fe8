/*
 * Builds the special-unit form and keeps its four minimums in step with the number of units. Only
 * the quantity and the minimums are typed fields. The activity's code comes from IBACTIV in
 * setStartValues, and the category, amounts and concepts come from the MINESP row named by MinNro;
 * all of them are only shown. screenLoaded and checkCategory read that row, and applyMinimumRule
 * turns the quantity and the amounts into minimums through minimumsOf. checkQuantity also bounds
 * the quantity for some activity codes, and afterWrite runs PACTUALIZAMINIMO_MOD for the activity
 * before the form closes.
 */
#include "subrecords/tibunidad.h"

#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/transaction_controls.h"
#include "subrecords/minimums.h"
#include "taxpayers/checks/taxpayerhold.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using zq::addBox;
using zq::addLabel;
using zq::Currency;
using zq::Value;

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const QString kAmount = QStringLiteral("###0.00;-##0.00");
const QString kMinimum = QStringLiteral("######0.00;-#####0.00");

// The codes whose categories "1" and "2" bound the quantity, in the order tested.
constexpr int32_t kBoundedCodes[] = {552111, 552112, 552114, 552115, 552116, 552120, 552119};

// Drops trailing spaces only, so a stored category "1  " compares equal to "1" in checkQuantity;
// leading spaces stay, and an empty text stays empty.
QString rtrim(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

TIBUNIDAD::TIBUNIDAD()
    : TransactionForm(QStringLiteral("TIBUNIDAD"), 10665, 4980, QStringLiteral("IBUNIDAD"), QStringLiteral("IIBUNIDAD"),
                      QStringLiteral("IbUnidad")) {
    setWindowTitle(QStringLiteral("Unidades Especiales"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false});
    background_ = zq::addBackground(this);

    struct Line {
        const char* label;
        const char* text;
        const char* box;
        int maxLength;
    };
    // Row i sits at top 150 + 420 × i, so the order here is the order on screen: Mínimo, at i = 4,
    // is at 1830 twips, and the four minimums take rows 4, 6, 8 and 10.
    const Line lines[] = {
        {"lblCodigo", "Código", "edtZQA5", 6},          {"lblCategoria", "Categoría", "edtZQA99", 10},
        {"lblCantidad", "Cantidad", "edtZQA101", 4},    {"lblImporte", "Importe", "edtZQA100", 7},
        {"lblMinimo", "Mínimo", "edtZQA156", 10},       {"lblImporte2013", "Importe 2013", "edtZQA321", 7},
        {"lblMinimo2013", "Mínimo 2013", "edtZQA322", 10}, {"lblImporte2016", "Importe 2016", "edtZQA327", 7},
        {"lblMinimo2016", "Mínimo 2016", "edtZQA330", 10}, {"lblImporte2017", "Importe 2017", "edtZQA334", 7},
        {"lblMinimo2017", "Mínimo 2017", "edtZQA336", 10},
    };
    QLineEdit* boxes[11] = {};
    QFont boxFont(QStringLiteral("Courier New"), 9);
    for (int i = 0; i < 11; ++i) {
        int top = 150 + 420 * i;
        QLabel* l = addLabel(this, lines[i].label, QString::fromUtf8(lines[i].text), {700, top + 45, 1400, 285});
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        // Categoría (i = 1) is the only left-aligned box; the others hold numbers and align right.
        boxes[i] = addBox(this, lines[i].box, {2160, top, 1200, 330}, i == 1 ? Qt::Alignment{} : kRight, lines[i].maxLength);
        boxes[i]->setFont(boxFont);
    }
    edtZQA5_ = boxes[0];
    edtZQA99_ = boxes[1];
    edtZQA101_ = boxes[2];
    edtZQA100_ = boxes[3];
    minimumBoxes_ = {boxes[4], boxes[6], boxes[8], boxes[10]};
    edtZQA321_ = boxes[5];
    edtZQA327_ = boxes[7];
    edtZQA334_ = boxes[9];

    auto conceptBox = [this, &boxFont](const char* name, int top) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(zq::pixelRect({3450, top, 6135, 750}));
        t->setFont(boxFont);
        return t;
    };
    // Each concept area starts on the row of an amount (row 5 at 2250 twips, row 7 at 3090) and is
    // 750 twips tall, so it spans that row and the next, to the right of the boxes, which end at
    // 3360.
    edtZQA329_ = conceptBox("edtZQA329", 150 + 420 * 5);
    edtZQA328_ = conceptBox("edtZQA328", 150 + 420 * 7);

    btnEnter_ = zq::addSideButton(this, "Btn_enter", 9900, 150);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 9900, 1050);

    // UniNro has no box; its check reads the MINESP row of the bound MinNro and refuses the record
    // when there is none.
    addField(QStringLiteral("A102UniNro"), nullptr, &UniNro)
        .column(QStringLiteral("UniNro"))
        .keyCheck()
        .check([this] { return checkCategory(); });
    // Each change of the quantity recomputes the minimums before the quantity is judged.
    addField(QStringLiteral("A101UniCant"), edtZQA101_, &UniCant)
        .column(QStringLiteral("UniCant"))
        .picture(QStringLiteral("###0;-##0"))
        .places(4)
        .check([this] { return checkQuantity(); });
    // The three arrays line up by index with minimumBoxes_: entry 0 is the base minimum, then come
    // 2013, 2016 and 2017.
    const char* columns[] = {"UniMinimo", "UNIMINIMO2013", "UniMinimo2016", "UniMinimo2017"};
    zq::VarRef vars[] = {&UniMinimo, &UniMinimo2013, &UniMinimo2016, &UniMinimo2017};
    const char* names[] = {"A156UniMinimo", "A322UniMinimo2013", "A330UniMinimo2016", "A336UniMinimo2017"};
    // A computed minimum is locked: neither typing nor the calculator changes it.
    for (int i = 0; i < 4; ++i)
        addField(QString::fromLatin1(names[i]), minimumBoxes_[static_cast<size_t>(i)], vars[i])
            .column(QString::fromLatin1(columns[i]))
            .picture(kMinimum)
            .places(10, 2);
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    // Nothing is written for a taxpayer another user deleted meanwhile.
    setHeldWith([this](zq::RowLockSet& locks) { taxpayers::holdTaxpayer(locks, IbCuit); });
    bindKey(QStringLiteral("IbActivNro"), &IbActivNro);
    bindColumn(QStringLiteral("MinNro"), &MinNro);
    showOnly(edtZQA5_, &ActCod, QStringLiteral("#####0;-####0"));
    showOnly(edtZQA99_, &MinCateg);
    showOnly(edtZQA100_, &MinImp, kAmount);
    showOnly(edtZQA321_, &MinImp2013, kAmount);
    showOnly(edtZQA327_, &MinImp2016, kAmount);
    showOnly(edtZQA334_, &MinImp2017, kAmount);
    showOnly(edtZQA329_, &MinConce5);
    showOnly(edtZQA328_, &MinConce);
    setButtons(btnEnter_, btnCancel_);
}

int16_t TIBUNIDAD::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, int16_t& frAV8Ibactivnro, int16_t& frAV9Uninro) {
    return zq::FormSlot<TIBUNIDAD>::open(
        [&](TIBUNIDAD* f) {
            f->frZq_mode = frZq_mode;
            f->frAV7Ibcuit = frAV7Ibcuit;
            f->frAV8Ibactivnro = frAV8Ibactivnro;
            f->frAV9Uninro = frAV9Uninro;
        },
        [&](TIBUNIDAD* f) { frZq_mode = f->frZq_mode; });
}

// Worked example: q = 3 with MinImp 100.00 gives 300.00, and with MinImp2016 50.00 gives 50.00 ×
// 36 = 1800.00. A negative q gives negative minimums, which checkQuantity then refuses.
TIBUNIDAD::Minimums TIBUNIDAD::minimumsOf(int16_t q, Currency imp, Currency imp2013, Currency imp2016,
                                          Currency imp2017) {
    if (q == 0) return {};
    return {imp * q, imp2013 * q, imp2016 * (int64_t{12} * q), imp2017 * (int64_t{12} * q)};
}

void TIBUNIDAD::openTables() {
    lookup(QStringLiteral("MINESP"), QStringLiteral("IMINESP"));
    lookup(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
}

void TIBUNIDAD::startEvent() {
    TransactionForm::startEvent();
    // The form starts in Cantidad, which reads the unit.
    edtZQA101_->setFocus(Qt::OtherFocusReason);
    display();
}

// ActCod stays 0 when IBACTIV has no row for this CUIT and activity, and then no bounded code
// matches in checkQuantity.
void TIBUNIDAD::setStartValues() {
    IbCuit = frAV7Ibcuit;
    IbActivNro = frAV8Ibactivnro;
    UniNro = frAV9Uninro;
    ActCod = 0;
    zq::TableRecordset& act = lookup(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    if (act.seek(zq::Seek::Eq, {Value(IbCuit), Value(IbActivNro)})) ActCod = static_cast<int32_t>(act.value("ActCod").toLong());
    zq::app().db.idle();
    display();
}

// Clears every shown value first, so a missing MINESP row leaves the boxes blank and returns
// false. A found row fills the category, the four amounts and both concepts, with the texts
// trimmed.
bool TIBUNIDAD::readCategory() {
    MinCateg.clear();
    MinConce.clear();
    MinConce5.clear();
    MinImp = MinImp2013 = MinImp2016 = MinImp2017 = Currency();
    zq::TableRecordset& rs = lookup(QStringLiteral("MINESP"), QStringLiteral("IMINESP"));
    bool found = rs.seek(zq::Seek::Eq, {Value(MinNro)});
    zq::app().db.idle();
    if (!found) return false;
    MinCateg = rtrim(rs.text("MinCateg"));
    MinImp = rs.currency("MinImp");
    MinImp2013 = rs.currency("MINIMP2013");
    MinImp2016 = rs.currency("MINIMP2016");
    MinImp2017 = rs.currency("MINIMP2017");
    MinConce = rtrim(rs.text("MINCONCE"));
    MinConce5 = rtrim(rs.text("MINCONCE5"));
    return true;
}

void TIBUNIDAD::applyMinimumRule() {
    // All four minimums are overwritten each time this runs, so a stored minimum gives way to the
    // computed one. With UniCant 0 all four become 0 and the boxes' lock is left as it was.
    Minimums m = minimumsOf(UniCant, MinImp, MinImp2013, MinImp2016, MinImp2017);
    UniMinimo = m.m;
    UniMinimo2013 = m.m2013;
    UniMinimo2016 = m.m2016;
    UniMinimo2017 = m.m2017;
    // Once a quantity gives the minimums, they stay locked while the form is open.
    if (UniCant != 0)
        for (QLineEdit* b : minimumBoxes_) zq::txctl::setLocked(b, true);
}

// The category is read before the rule because the minimums are computed from its amounts.
void TIBUNIDAD::screenLoaded() {
    readCategory();
    applyMinimumRule();
}

void TIBUNIDAD::blankExtra() {
    MinCateg.clear();
    MinConce.clear();
    MinConce5.clear();
    MinImp = MinImp2013 = MinImp2016 = MinImp2017 = Currency();
}

// The roll-up's outputs are reset before each category check, so a later save starts them from
// zero.
bool TIBUNIDAD::checkCategory() {
    TotalUni = 0;
    MinAnual = MinAnual2013 = Currency();
    if (!readCategory()) return refuse(QStringLiteral("No existe Minimo Especial"));
    display();
    return true;
}

// The minimums are applied and shown before the range test, so even a refused quantity leaves its
// computed minimums on screen.
bool TIBUNIDAD::checkQuantity() {
    applyMinimumRule();
    display();
    if (UniCant < 0) return refuse(QStringLiteral("Valor Incorrecto"));
    // This applies only to an activity code in kBoundedCodes. Category "1" needs more than 10
    // units (10 is refused), and category "2" allows at most 10 (11 is refused). Other categories
    // and codes pass any quantity from 0 up.
    for (int32_t code : kBoundedCodes) {
        if (ActCod != code) continue;
        if (MinCateg == u"1" && UniCant <= 10)
            return refuse(QStringLiteral("Para esta Categoria la Cantidad debe ser mayor a 10 Unidades.!"));
        if (MinCateg == u"2" && UniCant > 10)
            return refuse(QStringLiteral("Para esta Categoria la Cantidad debe ser menor a 10 Unidades.!"));
    }
    return true;
}

void TIBUNIDAD::afterWrite() {
    // The key is copied into locals for the procedure's reference parameters, while TotalUni,
    // MinAnual and MinAnual2013 are passed as the members themselves.
    runProcedureRedrawing([this] {
        Currency cuit = IbCuit;
        int16_t nro = IbActivNro;
        PACTUALIZAMINIMO_MOD::Execute(cuit, nro, TotalUni, MinAnual, MinAnual2013);
    });
    requestExit();
}

void TIBUNIDAD::loadPictures() {
    TransactionForm::loadPictures();
    zq::loadBackground(background_, this);
}
