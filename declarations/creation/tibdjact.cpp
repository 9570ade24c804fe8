/*
 * Implements the per-activity determination form on IBDJACT. The constructor lays out the widgets
 * and binds the key, the base, the spare field and the other columns. ZQObjDsp opens the form with
 * a line's key and an exemption argument. setStartValues loads the activity and its code, gets the
 * status from PPRC17 and sets the title. validateBase computes the tax from the base and the rate
 * and warns when it is below the year's legal minimum. afterWrite writes the final amount through
 * PPRC40, PPRC41 or PPRC43. Writes are held on the declaration, so nothing is stored for a deleted
 * declaration.
 */
#include "declarations/creation/tibdjact.h"

#include "declarations/creation/minimums.h"
#include "declarations/creation/declarationkey.h"
#include "declarations/creation/totals.h"
#include "reference/codelists.h"
#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/ui/uiservices.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addBox;
using zq::twips;

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
// Display pictures with a positive and a negative section, separated by ';'.
const QString kAmount = QStringLiteral("#######0.00;-######0.00");
const QString kRate = QStringLiteral("#0.00;-0.00");
// The fields in screen order: the key (1), the base (2), the spare box (3).
constexpr int kSpareField = 3;

// Warning texts shown by validateBase for taxes below the year's minimum.
const QString kLaw3719 = QStringLiteral(
    "Esta Actividad esta sujeta un mínimo de acuerdo a Ley 3719/92 i modif. Art. 6 y 7 y/o Ley 6830/2012");
const QString kLaw6418 = QStringLiteral("Esta Actividad esta sujeta un mínimo de acuerdo a Ley 6418/2015");
const QString kLaw7114 = QStringLiteral("Esta Actividad esta sujeta un mínimo de acuerdo a Ley 7114/2016");

// A bold caption with a transparent background.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    QLabel* l = zq::addLabel(parent, name, text, r);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// A bold fixed-width entry box, right-aligned unless another alignment is given.
QLineEdit* box(QWidget* parent, const char* name, const QRect& r, int length, Qt::Alignment a = kRight) {
    QLineEdit* b = addBox(parent, name, r, a, length);
    QFont f(QStringLiteral("Courier New"), 9);
    f.setBold(true);
    b->setFont(f);
    return b;
}

}  // namespace

TIBDJACT::TIBDJACT()
    : TransactionForm(QStringLiteral("TIBDJACT"), 11295, 3450, QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"),
                      QStringLiteral("IbDjAct")) {
    setWindowTitle(QStringLiteral("Determinación por Actividad"));
    // The window has no minimize button, no maximize button and no control box.
    setWindowStyle({.minButton = false, .maxButton = false, .controlBox = false});
    setAlwaysEdit(true);
    background_ = zq::addBackground(this, "imgFondo");

    titulo_ = zq::addLabel(this, "Titulo", QStringLiteral("Titulo"), {240, 90, 7560, 375});
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->setFrameShape(QFrame::Box);
    QFont tf = titulo_->font();
    tf.setBold(true);
    tf.setUnderline(true);
    titulo_->setFont(tf);
    cmbZQA132_ = new QComboBox(this);
    cmbZQA132_->setObjectName(QStringLiteral("cmbZQA132"));
    cmbZQA132_->setGeometry(zq::pixelRect({7920, 90, 1500, 375}));
    // Each item carries its exemption code as data, so displayExtra can select an item by code.
    for (const auto& [code, text] : reference::activityExemptions()) cmbZQA132_->addItem(text, code);
    // The combo box only displays a value: it is locked and takes no focus.
    zq::txctl::setLocked(cmbZQA132_, true);
    cmbZQA132_->setFocusPolicy(Qt::NoFocus);

    label(this, "lblDatosActividad", QStringLiteral("Datos de la Actividad"), {240, 540, 3600, 255});
    label(this, "lblCodigo", QStringLiteral("Codigo"), {240, 870, 900, 255});
    auto* edtZQA5 = box(this, "edtZQA5", {1140, 840, 900, 315}, 6);
    auto* edtZQA6 = box(this, "edtZQA6", {2100, 840, 5460, 315}, 254, Qt::AlignLeft | Qt::AlignVCenter);
    label(this, "lblAlic", QStringLiteral("Alic"), {7680, 720, 600, 240});
    label(this, "lbl2017", QStringLiteral("2017"), {7680, 960, 600, 255});
    auto* edtZQA332 = box(this, "edtZQA332", {8340, 840, 720, 315}, 5);
    edtZQA7_ = box(this, "edtZQA7", {9120, 840, 720, 315}, 5);

    label(this, "lblFechas", QStringLiteral("Fechas"), {240, 1290, 900, 255});
    label(this, "lblInicio", QStringLiteral("Inicio"), {1140, 1290, 660, 255});
    auto* edtZQA18 = box(this, "edtZQA18", {1860, 1260, 1380, 315}, 10, Qt::AlignLeft | Qt::AlignVCenter);
    label(this, "lblCese", QStringLiteral("Cese"), {3360, 1290, 600, 255});
    auto* edtZQA19 = box(this, "edtZQA19", {3960, 1260, 1380, 315}, 10, Qt::AlignLeft | Qt::AlignVCenter);
    auto* lblExen = label(this, "lblExencion", QStringLiteral("Datos de Excención"), {5520, 1290, 2100, 255});
    auto* lblDesde = label(this, "lblDesde", QStringLiteral("Desde"), {7680, 1290, 660, 255});
    auto* edtZQA137 = box(this, "edtZQA137", {8400, 1260, 660, 315}, 4);
    auto* lblBar1 = label(this, "lblBarra1", QStringLiteral("/"), {9090, 1290, 150, 255});
    auto* edtZQA136 = box(this, "edtZQA136", {9270, 1260, 450, 315}, 2);
    auto* lblHasta = label(this, "lblHasta", QStringLiteral("Hasta"), {7680, 1650, 660, 255});
    auto* edtZQA139 = box(this, "edtZQA139", {8400, 1620, 660, 315}, 4);
    auto* lblBar2 = label(this, "lblBarra2", QStringLiteral("/"), {9090, 1650, 150, 255});
    auto* edtZQA138 = box(this, "edtZQA138", {9270, 1620, 450, 315}, 2);
    // These widgets are grouped so startEvent can show or hide the exemption data together.
    exemption_ = {lblExen, lblDesde, edtZQA137, lblBar1, edtZQA136, lblHasta, edtZQA139, lblBar2, edtZQA138};

    label(this, "lblDeterminacion", QStringLiteral("Determinación del Impuesto"), {240, 2040, 3600, 255});
    auto* lblUnits = label(this, "lblUnidades", QString(), {240, 2310, 1500, 480});
    // The text is set after creation so the line break shows.
    lblUnits->setText(QStringLiteral("Unidades por\nAct Especial"));
    auto* edtZQA146 = box(this, "edtZQA146", {1800, 2400, 660, 315}, 4);
    label(this, "lblAlicuota", QStringLiteral("Alicuota Aplicada"), {2700, 2430, 2040, 255});
    auto* edtZQA147 = box(this, "edtZQA147", {4800, 2400, 720, 315}, 5);
    baseLabel_ = label(this, "Txt_bimponible", QStringLiteral("Base Imponible"), {240, 2910, 1560, 255});
    // A little way from its caption, which is the longer "Base Imponible" for a taxed activity.
    edtZQA25_ = box(this, "edtZQA25", {1860, 2880, 1560, 315}, 11);
    // The spare box: no border, the colours of the buttons' face. It is the
    // field after the base, but nothing is typed into it and it takes no
    // focus: Tab from the base goes on to "Grabar", which validates the
    // base as it takes the focus (eventFilter); the confirm validates the spare field.
    edtZQA298_ = new QLineEdit(this);
    // One character at a tiny size, with the text and background in the button colour, so the box
    // shows nothing.
    edtZQA298_->setObjectName(QStringLiteral("edtZQA298"));
    edtZQA298_->setGeometry(zq::pixelRect({3450, 2880, 150, 315}));
    edtZQA298_->setMaxLength(1);
    edtZQA298_->setFrame(false);
    edtZQA298_->setFocusPolicy(Qt::NoFocus);
    edtZQA298_->setFont(QFont(QStringLiteral("Courier New"), 3));
    QPalette pal = edtZQA298_->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    pal.setColor(QPalette::Text, pal.color(QPalette::Button));
    edtZQA298_->setPalette(pal);
    label(this, "lblImpuesto", QStringLiteral("Impuesto Determinado"), {3720, 2910, 2460, 255});
    auto* edtZQA145 = box(this, "edtZQA145", {6240, 2880, 1620, 315}, 11);

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("fraBotones"));
    band->setGeometry(zq::pixelRect({9600, 2280, 1575, 1050}));
    band->setAutoFillBackground(true);
    QPalette bp = band->palette();
    bp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    band->setPalette(bp);
    btnEnter_ = zq::addSideButton(this, "Btn_enter", 9720, 2400);
    btnCancel_ = zq::addSideButton(this, "Btn_enter1", 10440, 2400);

    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    bindKey(QStringLiteral("DJMAno"), &DJMAno);
    bindKey(QStringLiteral("DJMMes"), &DJMMes);
    bindKey(QStringLiteral("DJMSec"), &DJMSec);
    bindKey(QStringLiteral("IbActivNro"), &IbActivNro);
    // The six bound key fields are the full IBDJACT line key.
    bindKey(QStringLiteral("DJANro"), &DJANro);
    // Nothing is written for a declaration (or taxpayer) another user deleted meanwhile.
    setHeldWith([this](zq::RowLockSet& locks) {
        // The hold runs with the form's write locks, and its error stops the write.
        declarations::creation::holdDeclaration(locks, IbCuit, DJMAno, DJMMes, DJMSec);
    });
    // The first field has no widget and only checks the key.
    addField(QStringLiteral("A0J0I01"), nullptr, &keyStep_).keyCheck();
    // The base's check is validateBase, which also runs when Tab reaches "Grabar".
    addField(QStringLiteral("A25DJAImp"), edtZQA25_, &DJAImp)
        .column(QStringLiteral("DJAImp"))
        .picture(kAmount)
        .places(11, 2)
        .check([this] { return validateBase(); });
    addField(QStringLiteral("A298IbDJActCP01"), edtZQA298_, &IbDJActCP01).column(QStringLiteral("IbDJActCP01"));
    bindColumn(QStringLiteral("DJAAlic"), &DJAAlic);
    bindColumn(QStringLiteral("DJAImpDet"), &DJAImpDet);
    bindColumn(QStringLiteral("DJACantUni"), &DJACantUni);
    bindColumn(QStringLiteral("IbDJActCP02"), &IbDJActCP02);
    bindColumn(QStringLiteral("IbDJActCP03"), &IbDJActCP03);
    bindColumn(QStringLiteral("IbDJActCP04"), &IbDJActCP04);
    setCompareColumns({QStringLiteral("DJAImp"), QStringLiteral("DJAAlic"), QStringLiteral("DJAImpDet"),
                       QStringLiteral("DJACantUni"), QStringLiteral("IbDJActCP01"), QStringLiteral("IbDJActCP02"),
                       QStringLiteral("IbDJActCP03"), QStringLiteral("IbDJActCP04")});

    // Display-only bindings: these values are shown and never typed.
    showOnly(edtZQA5, &ActCod, QStringLiteral("#####0;-####0"));
    showOnly(edtZQA6, &ActDes);
    showOnly(edtZQA332, &ActAlic17, kRate);
    showOnly(edtZQA7_, &ActAlic, kRate);
    showOnly(edtZQA18, &IbActivFecIni, QStringLiteral("dd/mm/yyyy"));
    showOnly(edtZQA19, &IbActivFecFin, QStringLiteral("dd/mm/yyyy"));
    showOnly(edtZQA137, &IbActivEDesAno, QStringLiteral("###0;-##0"));
    showOnly(edtZQA136, &IbActivEDesMes, QStringLiteral("#0;-0"));
    showOnly(edtZQA139, &IbActivEHasAno, QStringLiteral("###0;-##0"));
    showOnly(edtZQA138, &IbActivEHasMes, QStringLiteral("#0;-0"));
    showOnly(edtZQA146, &DJACantUni, QStringLiteral("###0;-##0"));
    showOnly(edtZQA147, &DJAAlic, kRate);
    showOnly(edtZQA145, &DJAImpDet, kAmount);
    setButtons(btnEnter_, btnCancel_);
}

int16_t TIBDJACT::ZQObjDsp(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                           int16_t& IbActivNro, int16_t& DJANro, int16_t& IbActivExen) {
    // The arguments are only read: they come back as they were passed.
    return zq::FormSlot<TIBDJACT>::open(
        [&](TIBDJACT* f) {
            f->IbCuit = IbCuit;
            f->DJMAno = DJMAno;
            f->DJMMes = DJMMes;
            f->DJMSec = DJMSec;
            f->IbActivNro = IbActivNro;
            f->DJANro = DJANro;
            // The exemption argument is kept apart from IbActivExen, which setStartValues later
            // reads from IBACTIV.
            f->argExen_ = IbActivExen;
        },
        [](TIBDJACT*) {});
}

void TIBDJACT::loadPictures() {
    TransactionForm::loadPictures();
    zq::loadBackground(background_, this);
}

bool TIBDJACT::eventFilter(QObject* watched, QEvent* event) {
    // The base class handles the event first, and its result is what is returned.
    const bool handled = TransactionForm::eventFilter(watched, event);
    // "Grabar" reached by Tab (or Enter) from the base validates the base,
    // as the field after it would: the tax is shown before anything else is done.
    // (Not while a calculator or calendar of the base is open: its result is read first.)
    if (watched == btnEnter_ && event->type() == QEvent::FocusIn && isLoaded() && !inFieldDialog() &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason)
        validatePending(kSpareField);
    return handled;
}

void TIBDJACT::startEvent() {
    // The rate box is always hidden.
    edtZQA7_->hide();
    // A nonzero exemption argument shows the exemption widgets and changes the base caption to
    // "Base Exenta".
    const bool exempt = argExen_ != 0;
    for (QWidget* w : exemption_) w->setVisible(exempt);
    baseLabel_->setText(exempt ? QStringLiteral("Base Exenta") : QStringLiteral("Base Imponible"));
    TransactionForm::startEvent();
    // Focus starts on the base box.
    ZQ_AXFUN::FocusFirst(this, {QStringLiteral("edtZQA25")});
}

void TIBDJACT::setStartValues() {
    // The key came with the arguments; the activity and its code give the context.
    zq::TableRecordset& act = lookup(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    // When the activity is missing, its fields keep their previous values.
    if (act.seek(zq::Seek::Eq, {IbCuit, IbActivNro})) {
        ActCod = act.longValue("ActCod");
        IbActivFecIni = act.date("IbActivFecIni");
        IbActivFecFin = act.date("IbActivFecFin");
        IbActivExen = act.integer("IbActivExen");
        IbActivEDesAno = act.integer("IbActivEDesAno");
        IbActivEDesMes = act.integer("IbActivEDesMes");
        IbActivEHasAno = act.integer("IbActivEHasAno");
        IbActivEHasMes = act.integer("IbActivEHasMes");
    }
    zq::app().db.idle();
    zq::TableRecordset& codes = lookup(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
    // Without a code row the description and rates keep their previous values.
    if (codes.seek(zq::Seek::Eq, {ActCod})) {
        ActDes = codes.text("ActDes");
        while (!ActDes.isEmpty() && ActDes.back() == u' ') ActDes.chop(1);
        // A description longer than its box shows whole as the box's tip.
        if (auto* description = findChild<QLineEdit*>(QStringLiteral("edtZQA6"))) description->setToolTip(ActDes);
        ActAlic = codes.currency("ActAlic");
        ActAlic17 = codes.currency("ACTALIC17");
    }
    zq::app().db.idle();
    // PPRC17 runs only for a non-negative exemption argument; otherwise the status keeps its
    // value.
    if (argExen_ >= 0) runProcedureRedrawing([this] { PPRC17_MOD::Execute(IbCuit, DJMAno, DJMMes, IbActivNro, status); });
    // The title: subject, exempt by resolution, or none.
    QString title;
    // The title reads "Sujeta" for code 0, or for code 2 with status "S"; it reads "Exenta por
    // Resolución" for code 2 with status "E"; otherwise it is empty.
    if (IbActivExen == 0 || (IbActivExen == 2 && status == u"S")) title = QStringLiteral("Actividad Sujeta a Impuesto");
    else if (IbActivExen == 2 && status == u"E") title = QStringLiteral("Actividad Exenta por Resolución");
    titulo_->setText(title);
    // The combo box is hidden only for code 2 with status "S", where the title already says the
    // activity is subject.
    cmbZQA132_->setVisible(!(IbActivExen == 2 && status == u"S"));
    display();
}

void TIBDJACT::displayExtra() {
    // A code missing from the list gives index -1, which clears the selection.
    const int i = cmbZQA132_->findData(IbActivExen);
    cmbZQA132_->setCurrentIndex(i);
}

// An activity with code 2 that is subject in the period uses the code-0 minimum rules.
int16_t TIBDJACT::ruleCode() const { return IbActivExen == 2 && status == u"S" ? int16_t(0) : IbActivExen; }

void TIBDJACT::computeTax() {
    // The tax is set only for a non-negative base with status "S"; otherwise DJAImpDet keeps its
    // value.
    if (DJAImp >= zq::Currency() && status == u"S")
        DJAImpDet = declarations::creation::percentOf(DJAImp, DJAAlic);
}

void TIBDJACT::rateStep() {
    // An activity exempt by resolution gets a zero rate.
    if (IbActivExen == 2 && status == u"E") DJAAlic = zq::Currency();
}

void TIBDJACT::screenLoaded() {
    // The tax and rate steps run only when an existing line is loaded for update.
    if (frZq_mode != u"UPD") return;
    computeTax();
    rateStep();
}

bool TIBDJACT::validateBase() {
    computeTax();
    display();
    // The tax is captured before rateStep, and every later check uses this value.
    const zq::Currency t = DJAImpDet;
    const int code = ruleCode();
    const int y = DJMAno;
    auto warn = [](const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); };
    // The minimums by year are 23 up to 2012, 50 for 2013–2015, 75 in 2016 and 150 from 2017.
    // Example: a 2014 tax of 40 with rule code 0 shows the 3719 warning.
    if (t < zq::Currency::fromInt(23) && code == 0 && y <= 2012) warn(kLaw3719);
    if (t < zq::Currency::fromInt(50) && code == 0 && y >= 2013 && y <= 2015) warn(kLaw3719);
    rateStep();
    display();
    // From 2016 the warning also needs a unit count of zero or more.
    if (t < zq::Currency::fromInt(75) && code == 0 && y == 2016 && DJACantUni >= 0) warn(kLaw6418);
    if (t < zq::Currency::fromInt(150) && code == 0 && y >= 2017 && DJACantUni >= 0) warn(kLaw7114);
    // The base is kept here for the procedures that afterWrite runs.
    savedBase = DJAImp;
    display();
    // Warnings never block the save.
    return true;
}

void TIBDJACT::afterWrite() {
    // The tax, year and unit count are read before PPRC40 runs.
    const zq::Currency t = DJAImpDet;
    const int y = DJMAno;
    const int16_t u = DJACantUni;
    minimum = zq::Currency();
    // PPRC40 first writes the special minimum into every line of the activity. That value stays
    // unless one of the writes below replaces it.
    runProcedureRedrawing([this] { PPRC40_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, IbActivNro, savedBase, minimum); });
    const zq::Currency m = minimum;
    // Further writes happen only for rule code 0 with a unit count of zero or more.
    if (ruleCode() == 0 && u >= 0) {
        std::optional<zq::Currency> amount;  // PPRC41_MOD or PPRC43_MOD with this amount
        bool minimumAgain = false;
        if (y <= 2015) {
            // Up to 2015 the tax is written when there are no units; otherwise the larger of the
            // minimum and the tax is written. Example: 2 units, minimum 300 and tax 250 write 300.
            amount = u == 0 ? t : (m >= t ? m : t);
        } else {
            const zq::Currency general = declarations::creation::generalMinimum(y);
            // From 2016, without units the tax is raised to the general minimum (for example 100
            // becomes 150 in 2017). With units and a tax below the special minimum, PPRC40 runs
            // again and writes the minimum; otherwise the tax is written.
            if (u == 0) amount = t < general ? general : t;
            else if (t < m) minimumAgain = true;
            else amount = t;
        }
        runProcedureRedrawing([&] {
            zq::Currency again;
            // PPRC43 handles activities with units from 2016 on, and PPRC41 handles the other
            // cases. Both write the amount into every line of the activity.
            if (minimumAgain) PPRC40_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, IbActivNro, savedBase, again);
            else if (u > 0 && y >= 2016) PPRC43_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, IbActivNro, savedBase, *amount);
            else PPRC41_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, IbActivNro, savedBase, *amount);
        });
    }
    // The form closes after the write, whatever the procedures returned.
    requestExit();
}
