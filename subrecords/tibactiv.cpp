/*
 * Builds and runs the taxpayer-activity form, whose fields are numbered in the order addField
 * registers them: 1 number, 2 type, 3 code, 4 start, 5 end, 6 exemption, 7 to 12 the exemption
 * details. showField, focusField, referenceCheck and the check callbacks use these numbers. Each
 * field's check runs as the user leaves it or when the record is validated: checkCode loads the
 * nomenclature description and rates and fixes the end date of code 921912, and checkExemption
 * locks or clears the six detail boxes. screenLoaded and blankExtra bring exemptionShown_, the
 * end-date box and the locks in line with a loaded or blank record. afterWrite runs the
 * special-unit procedures and then closes the form.
 */
#include "subrecords/tibactiv.h"

#include "reference/codelists.h"
#include "runtime/forms/panelparts.h"
#include "reference/wactividades.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/transaction_controls.h"
#include "subrecords/minimums.h"
#include "taxpayers/checks/taxpayerhold.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using zq::addBox;
using zq::addLabel;
using zq::twips;
using zq::Value;

namespace {

// Mode strings as frZq_mode carries them; afterWrite tests kDlt against both the current mode and
// the mode at start.
const QString kIns = QStringLiteral("INS");
const QString kDlt = QStringLiteral("DLT");
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Codes that end with 2015, and codes that begin with 2016.
constexpr int32_t kUntil2015 = 921912;
// checkCode shows a notice for these codes, and checkStart refuses a start date up to 31/12/2015
// for them.
bool from2016(int32_t code) { return code == 924994 || code == 942011 || code == 642021; }

// Dereferences fromYmd's result without a check; it is only called here with fixed, valid dates.
zq::Date ymd(int y, int m, int d) { return *zq::Date::fromYmd(y, m, d); }

// A bold, centred caption with no text yet; ZQObjDsp gives lbl28_ and lbl29_ their two-line
// captions before the form shows.
QLabel* frameCaption(QWidget* parent, const char* name, const QRect& g) {
    QLabel* l = addLabel(parent, name, QString(), g);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

TIBACTIV::TIBACTIV()
    : TransactionForm(QStringLiteral("TIBACTIV"), 8130, 4305, QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"),
                      QStringLiteral("IbActiv")) {
    setWindowTitle(QStringLiteral("Actividades del Contribuyente"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false});
    background_ = zq::addBackground(this);

    addLabel(this, "lblTipo", QStringLiteral("Tipo:"), {120, 165, 600, 285});
    cmbZQA17_ = new QComboBox(this);
    cmbZQA17_->setObjectName(QStringLiteral("cmbZQA17"));
    cmbZQA17_->setGeometry(zq::pixelRect({720, 120, 1800, 330}));
    addLabel(this, "lblCodigo", QStringLiteral("Código"), {2700, 165, 720, 285});
    // Six characters, right-aligned, the width of the code's picture "#####0".
    edtZQA5_ = addBox(this, "edtZQA5", {3420, 120, 1050, 330}, kRight, 6);
    edtZQA5_->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFE0; }"));
    btnZoom_ = zq::addButton(this, "Btn_zoom", {4530, 105, 390, 360});
    btnZoom_->setFocusPolicy(Qt::NoFocus);  // Tab goes from the code to the start date
    addLabel(this, "lblAyuda", QStringLiteral("[F4] - Ayuda"), {5010, 165, 1200, 285});

    edtZQA6_ = new QPlainTextEdit(this);
    edtZQA6_->setObjectName(QStringLiteral("edtZQA6"));
    edtZQA6_->setGeometry(zq::pixelRect({120, 525, 7020, 540}));
    QFont bold = edtZQA6_->font();
    bold.setBold(true);
    edtZQA6_->setFont(bold);

    addLabel(this, "lblAlic12", QStringLiteral("Alícuota Gral. Anterior al 2017:"), {120, 1170, 2880, 285});
    edtZQA274_ = addBox(this, "edtZQA274", {3030, 1125, 660, 330}, kRight, 5);
    addLabel(this, "lblAlic17", QStringLiteral("Alícuota Gral.  en 2017:"), {3870, 1170, 2160, 285});
    edtZQA332_ = addBox(this, "edtZQA332", {6060, 1125, 660, 330}, kRight, 5);

    auto* activity = new QFrame(this);
    activity->setObjectName(QStringLiteral("fraActividad"));
    activity->setFrameShape(QFrame::StyledPanel);
    activity->setGeometry(zq::pixelRect({120, 1560, 7020, 1170}));
    lbl28_ = frameCaption(activity, "lbl28", {60, 300, 1260, 570});
    addLabel(activity, "lblInicio", QStringLiteral("Inicio:"), {1440, 150, 900, 285});
    edtZQA18_ = addBox(activity, "edtZQA18", {2340, 105, 1350, 330}, {}, 10);
    addLabel(activity, "lblCese", QStringLiteral("Cese:"), {3960, 150, 720, 285});
    edtZQA19_ = addBox(activity, "edtZQA19", {4680, 105, 1350, 330}, {}, 10);
    addLabel(activity, "lblActividad", QStringLiteral("Actividad:"), {1440, 660, 900, 285});
    cmbZQA132_ = new QComboBox(activity);
    cmbZQA132_->setObjectName(QStringLiteral("cmbZQA132"));
    cmbZQA132_->setGeometry(zq::pixelRect({2340, 615, 1800, 330}));

    auto* exemption = new QFrame(this);
    exemption->setObjectName(QStringLiteral("fraExencion"));
    exemption->setFrameShape(QFrame::StyledPanel);
    exemption->setGeometry(zq::pixelRect({120, 2805, 7020, 1380}));
    lbl29_ = frameCaption(exemption, "lbl29", {60, 390, 1260, 570});
    addLabel(exemption, "lblResol", QStringLiteral("Nº Resol. y Año"), {1440, 150, 1500, 285});
    addLabel(exemption, "lblDesde", QStringLiteral("Desde"), {1440, 570, 1500, 285});
    addLabel(exemption, "lblHasta", QStringLiteral("Hasta"), {1440, 990, 1500, 285});
    // Parallel tables for the exemption boxes in the order resolution number, resolution year,
    // from month, from year, until month, until year. Index i here matches index i of details
    // below, which binds box i to field 7 + i.
    const char* names[] = {"edtZQA134", "edtZQA135", "edtZQA136", "edtZQA137", "edtZQA138", "edtZQA139"};
    const int lengths[] = {6, 4, 2, 4, 2, 4};
    const int lefts[] = {3000, 4200, 3000, 3600, 3000, 3600};
    const int widths[] = {1050, 780, 480, 780, 480, 780};
    const int tops[] = {105, 105, 525, 525, 945, 945};
    for (size_t i = 0; i < 6; ++i)
        exemptionBoxes_[i] = addBox(exemption, names[i], {lefts[i], tops[i], widths[i], 330}, kRight, lengths[i]);

    btnEnter_ = zq::addSideButton(this, "Btn_enter", 7350, 120);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 7350, 3600);

    // Both combos are filled from the fixed code lists, with the code as the item value and the
    // text as shown.
    types_.SourceControl(cmbZQA17_);
    for (const auto& [code, text] : reference::activityTypes()) types_.AddItem(Value(code), text);
    exemptions_.SourceControl(cmbZQA132_);
    for (const auto& [code, text] : reference::activityExemptions()) exemptions_.AddItem(Value(code), text);

    // Field 1, the activity number, has no control: it comes from the caller in setStartValues and
    // forms the key with IbCuit. checkKey runs when this field is checked.
    addField(QStringLiteral("A15IbActivNro"), nullptr, &IbActivNro)
        .column(QStringLiteral("IbActivNro"))
        .keyCheck()
        .check([this] { return checkKey(); });
    addField(QStringLiteral("A17IbActivTipo"), cmbZQA17_, &IbActivTipo).column(QStringLiteral("IbActivTipo")).list(types_);
    // Field 3. The prompt (F4) opens the nomenclature picker; the check looks the code up and
    // loads its description and rates.
    addField(QStringLiteral("A5ActCod"), edtZQA5_, &ActCod)
        .column(QStringLiteral("ActCod"))
        .picture(QStringLiteral("#####0;-####0"))
        .places(6)
        .check([this] { return checkCode(); })
        .prompt([this] { chooseCode(); });
    addField(QStringLiteral("A18IbActivFecIni"), edtZQA18_, &IbActivFecIni)
        .column(QStringLiteral("IbActivFecIni"))
        .picture(QStringLiteral("dd/mm/yyyy"))
        .check([this] { return checkStart(); });
    // Field 5. dialogWhen keeps the end date out of data entry for code 921912, whose end is fixed
    // at 31/12/2015, and while the box is disabled.
    addField(QStringLiteral("A19IbActivFecFin"), edtZQA19_, &IbActivFecFin)
        .column(QStringLiteral("IbActivFecFin"))
        .picture(QStringLiteral("dd/mm/yyyy"))
        .check([this] { return checkEnd(); })
        .dialogWhen([this] { return ActCod != kUntil2015 && edtZQA19_->isEnabled(); });
    addField(QStringLiteral("A132IbActivExen"), cmbZQA132_, &IbActivExen)
        .column(QStringLiteral("IbActivExen"))
        .list(exemptions_)
        .check([this] { return checkExemption(); });
    struct Detail {
        const char* name;
        const char* column;
        zq::VarRef var;
        const char* picture;
        int digits;
    };
    const Detail details[] = {
        {"A134IbActivEResNro", "IbActivEResNro", &IbActivEResNro, "#####0;-####0", 6},
        {"A135IbActivEResAno", "IbActivEResAno", &IbActivEResAno, "###0;-##0", 4},
        {"A136IbActivEDesMes", "IbActivEDesMes", &IbActivEDesMes, "#0;-0", 2},
        {"A137IbActivEDesAno", "IbActivEDesAno", &IbActivEDesAno, "###0;-##0", 4},
        {"A138IbActivEHasMes", "IbActivEHasMes", &IbActivEHasMes, "#0;-0", 2},
        {"A139IbActivEHasAno", "IbActivEHasAno", &IbActivEHasAno, "###0;-##0", 4},
    };
    for (size_t i = 0; i < 6; ++i) {
        // Fields 7 to 12, so checkExemptionDetail's switch takes 7 for the resolution number
        // through 12 for the until year.
        int field = 7 + static_cast<int>(i);
        addField(QString::fromLatin1(details[i].name), exemptionBoxes_[i], details[i].var)
            .column(QString::fromLatin1(details[i].column))
            .picture(QString::fromLatin1(details[i].picture))
            .places(details[i].digits)
            .check([this, field] { return checkExemptionDetail(field); });
    }
    // IbCuit is part of the key but is not a shown field; setStartValues copies it from the
    // caller.
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    // Nothing is written for a taxpayer another user deleted meanwhile.
    setHeldWith([this](zq::RowLockSet& locks) { taxpayers::holdTaxpayer(locks, IbCuit); });
    // Display-only values filled by readCode; the rates show with two decimals.
    showOnly(edtZQA6_, &ActDes);
    showOnly(edtZQA274_, &ActAlic12, QStringLiteral("#0.00;-0.00"));
    showOnly(edtZQA332_, &ActAlic17, QStringLiteral("#0.00;-0.00"));
    setButtons(btnEnter_, btnCancel_);
    // The units rows and the sworn-declaration activity rows that share this CUIT and activity
    // number are registered as delete guards for this row.
    addDeleteGuard(QStringLiteral("IBUNIDAD"), QStringLiteral("IIBUNIDAD"),
                   {QStringLiteral("IbCuit"), QStringLiteral("IbActivNro")}, QStringLiteral("IbUnidad"));
    addDeleteGuard(QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT1"),
                   {QStringLiteral("IbCuit"), QStringLiteral("IbActivNro")}, QStringLiteral("Ib DJ Act"));
    onClick(btnZoom_, [this] { U110I2(); });
}

// Opens the form through FormSlot. The first callback copies the arguments in and sets the frame
// captions before the form runs; the second copies the mode and the type back when it closes. The
// CUIT and the activity number go one way only.
int16_t TIBACTIV::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV8Ibcuit, int16_t& frAV7Ibactiv, int16_t& frAV10Ibacti) {
    return zq::FormSlot<TIBACTIV>::open(
        [&](TIBACTIV* f) {
            f->frZq_mode = frZq_mode;
            f->frAV8Ibcuit = frAV8Ibcuit;
            f->frAV7Ibactiv = frAV7Ibactiv;
            f->frAV10Ibacti = frAV10Ibacti;
            f->lbl28_->setText(QStringLiteral("Datos de la \nActividad"));
            f->lbl29_->setText(QStringLiteral("Datos de la \nExención "));
        },
        [&](TIBACTIV* f) {
            frZq_mode = f->frZq_mode;
            frAV10Ibacti = f->frAV10Ibacti;
        });
}

std::vector<zq::ZqForm::Action> TIBACTIV::actions() const {
    return {{QStringLiteral("Busco"), QStringLiteral("Busco")}, {QStringLiteral("BActividad"), QStringLiteral("BActividad")}};
}

// Busco reads the value in the focused box into its field before redisplaying, so a typed but
// unchecked value is not lost.
void TIBACTIV::ZQDspMnu(const QString& id) {
    if (id == u"Busco") {
        readFocusedField();
        display();
    } else if (id == u"BActividad") {
        U110I2();
    } else {
        TransactionForm::ZQDspMnu(id);
    }
}

void TIBACTIV::openTables() {
    lookup(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
    lookup(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
}

// In insert mode the default type is recomputed from the activity number: activity 1 gives type 1
// and activity 3 gives type 2. The new value goes back through frAV10Ibacti. The exemption boxes
// start locked until an exempt activity is chosen or loaded.
void TIBACTIV::startEvent() {
    btnZoom_->setToolTip(QStringLiteral("Buscar y Agregar Nueva Actividad"));
    TransactionForm::startEvent();
    btnEnter_->setToolTip(QStringLiteral("Grabar Actividad"));
    lockExemption(true);
    if (frZq_mode == kIns) frAV10Ibacti = frAV7Ibactiv == 1 ? 1 : 2;
    display();
}

// The key comes from the caller. The taxpayer's start date is read from IBMAE for checkStart; a
// taxpayer that is not found leaves it empty.
void TIBACTIV::setStartValues() {
    IbCuit = frAV8Ibcuit;
    IbActivNro = frAV7Ibactiv;
    IbFecInicio = zq::Date();
    zq::TableRecordset& mae = lookup(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
    if (mae.seek(zq::Seek::Eq, {Value(IbCuit)})) IbFecInicio = mae.date("IbFecInicio");
    zq::app().db.idle();
}

// Runs on the key field. In insert mode the type is forced to the caller's default and redisplayed
// as field 2, before the user reaches the type combo.
bool TIBACTIV::checkKey() {
    if (frZq_mode == kIns) {
        IbActivTipo = frAV10Ibacti;
        showField(2);
    }
    return true;
}

// The fields are cleared first, so a code not found in ACTIVIDADES leaves no description or rates
// from the previous code. The 2017 rate is read through the generic value as a double and
// converted, unlike the pre-2017 rate.
void TIBACTIV::readCode() {
    ActDes.clear();
    ActAlic12 = ActAlic17 = zq::Currency();
    zq::TableRecordset& rs = lookup(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
    if (rs.seek(zq::Seek::Eq, {Value(ActCod)})) {
        ActDes = rs.text("ActDes");
        ActAlic12 = rs.currency("ActAlic12");
        ActAlic17 = zq::Currency::fromDouble(rs.value("ACTALIC17").toDouble());
    }
    zq::app().db.idle();
}

// referenceCheck refuses a code missing from ACTIVIDADES as field 3. Then the rates load and code
// 921912 gets its fixed end date. The notices show after display, so the code's data is already on
// screen behind them.
bool TIBACTIV::checkCode() {
    zq::TableRecordset& rs = lookup(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
    if (!referenceCheck(rs, {Value(ActCod)}, QStringLiteral("Actividades"), 3)) return false;
    readCode();
    if (ActCod == kUntil2015) IbActivFecFin = ymd(2015, 12, 31);
    showField(5);
    display();
    if (ActCod == kUntil2015)
        msgBox(QStringLiteral("Esta actividad no puede ser utilizada para el Periodo Fiscal 2016 en adelante.!"),
               zq::MsgButtons::Ok, zq::MsgIcon::Information);
    else if (from2016(ActCod))
        msgBox(QStringLiteral("Esta actividad tiene vigencia a partir del Periodo Fiscal 2016 en adelante.!"),
               zq::MsgButtons::Ok, zq::MsgIcon::Information);
    // Code 921912 disables the end box; any other code re-enables it if an earlier code had
    // disabled it.
    if (ActCod == kUntil2015) {
        edtZQA19_->setEnabled(false);
    } else if (!edtZQA19_->isEnabled()) {
        edtZQA19_->setEnabled(true);
        // The end date was the fixed one of the old code: the user is taken to it.
        if (validationTarget() > 4) {
            focusField(5);
            return false;
        }
    }
    return true;
}

bool TIBACTIV::checkStart() {
    const QString until = QStringLiteral("Esta actividad no puede ser utilizada para el Periodo Fiscal 2016 en adelante.!");
    const QString from = QStringLiteral("Esta actividad solo puede ser utilizada para el Periodo Fiscal 2016 en adelante.!");
    // The order makes the specific refusals win: an empty date first, then the code's
    // fiscal-period rules, then the taxpayer's start. Code 924994 with start 20/12/2015 is refused
    // by the 2016 rule before the taxpayer-start comparison is reached.
    if (IbActivFecIni.isEmpty()) return refuse(QStringLiteral("Ingrese Fecha de Inicio"));
    if (ActCod == kUntil2015 && IbActivFecIni >= ymd(2016, 1, 1)) return refuse(QStringLiteral("ERROR... ") + until);
    if (from2016(ActCod) && IbActivFecIni <= ymd(2015, 12, 31)) return refuse(QStringLiteral("ERROR... ") + from);
    if (IbActivFecIni < IbFecInicio) return refuse(QStringLiteral("Fecha menor a Fecha Inicio"));
    return true;
}

bool TIBACTIV::checkEnd() {
    // An empty end date passes. Otherwise it must be strictly later than the start, so 01/03/2016
    // to 01/03/2016 is refused.
    if (!IbActivFecFin.isEmpty() && !(IbActivFecFin > IbActivFecIni)) return refuse(QStringLiteral("Fecha Incorrecta"));
    return true;
}

void TIBACTIV::lockExemption(bool locked) {
    for (QLineEdit* b : exemptionBoxes_) zq::txctl::setLocked(b, locked);
}

// Runs when the exemption combo is left, and value 2 is the exempt case that unlocks the details.
// Any other value locks them and zeroes every detail, so a non-exempt row stores no resolution or
// period.
bool TIBACTIV::checkExemption() {
    if (IbActivExen == 2) {
        lockExemption(false);
        // Turned exempt now: the months start at 1. A stored exempt
        // activity keeps its months (the determination uses them); only a
        // month of 0 becomes 1.
        if (exemptionShown_ != 2) IbActivEDesMes = IbActivEHasMes = 1;
        if (IbActivEDesMes == 0) IbActivEDesMes = 1;
        if (IbActivEHasMes == 0) IbActivEHasMes = 1;
    } else {
        lockExemption(true);
        IbActivEDesMes = IbActivEHasMes = IbActivEDesAno = IbActivEHasAno = IbActivEResAno = 0;
        IbActivEResNro = 0;
    }
    // Recorded so that leaving the combo again while it is still exempt does not reset the months
    // to 1.
    exemptionShown_ = IbActivExen;
    for (int n = 7; n <= 12; ++n) showField(n);
    return true;
}

// Checks one detail field by its number, and checks nothing while the activity is not exempt. The
// "cond || refuse" form returns true when the value is valid, and otherwise returns refuse's
// result together with its message.
bool TIBACTIV::checkExemptionDetail(int field) {
    if (IbActivExen != 2) return true;
    switch (field) {
    case 7: return IbActivEResNro != 0 || refuse(QStringLiteral("Ingrese Nro Resolución"));
    case 8: return IbActivEResAno >= 2000 || refuse(QStringLiteral("Año de REsolución Incorrecto"));
    case 9:
    case 11: {
        int16_t& month = field == 9 ? IbActivEDesMes : IbActivEHasMes;
        // Months 0 to 12 pass this test; 13 or -1 is refused.
        if (month < 0 || month > 12) return refuse(QStringLiteral("Mes Incorrecto"));
        // An exempt activity's month is never 0: 0 stands for the first month.
        if (month == 0) {
            month = 1;
            showField(field);
        }
        return true;
    }
    case 10: return IbActivEDesAno >= 2000 || refuse(QStringLiteral("Año Incorrecto"));
    // The until year may not be earlier than the from year, but this is checked only when a from
    // year is set. From 2018 until 2017 is refused, and so is until 0 with from 2018; a from year
    // of 0 lets any until year pass.
    case 12:
        return !(IbActivEHasAno < IbActivEDesAno && IbActivEDesAno != 0) || refuse(QStringLiteral("Año Incorrecto"));
    default: return true;
    }
}

// Brings the form in line with a loaded row like checkExemption does, but stored months are not
// reset to 1; only a month of 0 becomes 1. In insert mode the type default is applied again, and
// code 921912 gets its fixed end date.
void TIBACTIV::screenLoaded() {
    if (frZq_mode == kIns) IbActivTipo = frAV10Ibacti;
    readCode();
    if (ActCod == kUntil2015) {
        IbActivFecFin = ymd(2015, 12, 31);
        edtZQA19_->setEnabled(false);
    } else if (!edtZQA19_->isEnabled()) {
        edtZQA19_->setEnabled(true);
    }
    if (IbActivExen == 2) {
        lockExemption(false);
        if (IbActivEDesMes == 0) IbActivEDesMes = 1;
        if (IbActivEHasMes == 0) IbActivEHasMes = 1;
    } else {
        lockExemption(true);
        IbActivEDesMes = IbActivEHasMes = IbActivEDesAno = IbActivEHasAno = IbActivEResAno = 0;
        IbActivEResNro = 0;
    }
    // Recorded so that checkExemption later treats a stored exempt row as already exempt.
    exemptionShown_ = IbActivExen;
}

// Prepares a blank record. Setting exemptionShown_ to 0 makes a later choice of exempt set both
// months to 1. The end box is re-enabled in case the last code had disabled it.
void TIBACTIV::blankExtra() {
    ActDes.clear();
    ActAlic12 = ActAlic17 = zq::Currency();
    exemptionShown_ = 0;
    lockExemption(true);
    if (!edtZQA19_->isEnabled()) edtZQA19_->setEnabled(true);
}

void TIBACTIV::afterWrite() {
    // Deletion is recognised from either the current mode or the mode the form started with.
    // oldCode is the code as first read from the row, so a changed code can be detected after
    // editing.
    const bool deleted = frZq_mode == kDlt || modeAtStart() == kDlt;
    int32_t oldCode = firstReadValue(QStringLiteral("ActCod")).toLong();
    runProcedureRedrawing([&] {
        // The key and the code go to the procedures as local copies, not as the form's fields.
        zq::Currency cuit = IbCuit;
        int16_t nro = IbActivNro;
        int32_t code = ActCod;
        // A deleted activity gets only the call with flag 1.
        if (deleted) {
            int16_t flag = 1;
            PAGREGAACTESP_MOD::Execute(cuit, nro, code, flag);
            return;
        }
        // A changed code takes the units of the new code in place of the old code's.
        bool codeChanged = modeAtStart() != kIns && oldCode != ActCod;
        if (codeChanged) {
            int16_t flag = 1;
            PAGREGAACTESP_MOD::Execute(cuit, nro, code, flag);
        }
        int16_t flag = 0;
        PAGREGAACTESP_MOD::Execute(cuit, nro, code, flag);
        if (codeChanged) {
            int16_t total = 0;
            zq::Currency min, min2013;
            PACTUALIZAMINIMO_MOD::Execute(cuit, nro, total, min, min2013);
        }
    });
    showField(3);
    // For codes that hasFixedUnits reports, PPRC45_MOD runs on the whole taxpayer after the units
    // are added.
    if (subrecords::hasFixedUnits(ActCod))
        runProcedureRedrawing([this] {
            zq::Currency cuit = IbCuit;
            PPRC45_MOD::Execute(cuit);
        });
    // The form closes after every write, a delete included.
    requestExit();
}

// Opens the nomenclature picker with the current code. Whatever code it leaves becomes ActCod, and
// it stays unchecked until field 3 is validated.
void TIBACTIV::chooseCode() {
    int32_t code = ActCod;
    int16_t option = 0;
    WACTIVIDADES::ZQObjDsp(code, option);
    ActCod = code;
}

void TIBACTIV::U110I2() {
    // The focused box is read first so that a value being typed is kept. If the form was closed
    // while the picker was open, nothing more is touched.
    readFocusedField();
    callForm([this] { chooseCode(); });
    if (!isLoaded()) return;
    showField(3);
    // Passing the code box on the way to "Inicio" checks the chosen code.
    if (frZq_mode != u"DSP" && edtZQA5_->isEnabled()) {
        edtZQA5_->setFocus(Qt::OtherFocusReason);
        if (edtZQA18_->isEnabled()) edtZQA18_->setFocus(Qt::OtherFocusReason);
    }
    display();
}

void TIBACTIV::loadPictures() {
    TransactionForm::loadPictures();
    setPicture(btnZoom_, QStringLiteral(".\\Zoom1.jpg"));
    zq::loadBackground(background_, this);
}
