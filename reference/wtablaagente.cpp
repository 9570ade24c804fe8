/*
 * Lists the rows of the AGENTES table, filtered by an exact CUIT or by a name search, by group
 * and, optionally, by active agents only. The rows load through the grid callbacks and are counted
 * as they load. The radio group picks the search kind and swaps which of two overlapping boxes
 * shows. The CUIT box and the active check are read back by takeFilters, which reports whether
 * either value changed. ZQObjDsp always writes result_ back to the caller: it starts as the agent
 * passed in and is replaced by the current row's agent on selection. The update button runs the
 * agent import and activation, then reloads the list.
 */
#include "reference/wtablaagente.h"

#include "reference/activation.h"
#include "reference/imports.h"
#include "runtime/forms/panelparts.h"
#include "runtime/forms/batchrun.h"
#include "runtime/text/trim.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using zq::addLabel;
using zq::addSideButton;
using zq::twips;
using zq::Value;

namespace {

// Same order as the columns given to addGrid; formLoad and readGridRow index by these values.
enum Column { ColAgente, ColCuit, ColNombre, ColFecIni, ColFecFin, ColGrupo };

// A positive and a negative section separated by ';'; the positive one has 2 + 8 + 1 = 11 digit
// places.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kDatePicture = QStringLiteral("dd/mm/yyyy");

// The CUIT of the search box: the digits standing under the picture's
// places (the dashes may be typed or left out), as a number of 11 digits.
zq::Currency cuitOf(const QString& text) {
    // The digits are read through the picture, then turned into a currency of 11 digits with no
    // decimals.
    return ZQ_AXFUN::TextToCurrency(Value(ZQ_AXFUN::PictureToNumber(text, QStringLiteral("00-00000000-0"))), 11, 0);
}

// Wider than the panel was first drawn (10320 twips), so that beside the
// other columns and the vertical scroll bar the name column shows a name of
// its 44 characters whole with our fonts: the grid and the column of
// buttons move over by this much.
constexpr int kWiderTwips = 4440;
// 9585 + 4440 = 14025 twips, the same amount the window width grows by (10320 + 4440 = 14760).
constexpr int kButtonsLeft = 9585 + kWiderTwips;

}  // namespace

WTABLAAGENTE::WTABLAAGENTE() : WorkPanel(QStringLiteral("WTABLAAGENTE"), 10320 + kWiderTwips, 5670) {
    setWindowTitle(QStringLiteral("Consulta de Agentes"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = false});
    background_ = zq::addBackground(this, "bmp3");

    addLabel(this, "lblBuscar", QStringLiteral("Buscar"), {120, 180, 700, 285});
    pnlOptions_ = new QFrame(this);
    pnlOptions_->setObjectName(QStringLiteral("PnlradZQVXopc"));
    pnlOptions_->setFrameShape(QFrame::StyledPanel);
    pnlOptions_->setGeometry(twips(840), twips(105), twips(2400), twips(375));
    optCuit_ = new QRadioButton(QStringLiteral("C.U.I.T."), pnlOptions_);
    optName_ = new QRadioButton(QStringLiteral("Nombre"), pnlOptions_);
    for (QRadioButton* r : {optCuit_, optName_}) r->setObjectName(QStringLiteral("radZQVXopc"));
    optCuit_->setGeometry(twips(90), twips(45), twips(1140), twips(285));
    optName_->setGeometry(twips(1260), twips(45), twips(1080), twips(285));
    auto* options = new QButtonGroup(this);
    options->addButton(optCuit_, 1);
    options->addButton(optName_, 2);
    connect(options, &QButtonGroup::idClicked, this, [this](int id) {
        // Only a real change of kind marks the filter changed. A click on the radio already
        // checked only re-runs the box swap.
        if (id != kind_) markFilterChanged();
        kind_ = static_cast<int16_t>(id);
        U15V0S2();
    });

    // The two search boxes share one place; only the one of the search kind shows.
    edtZQVAgcuit_ = addFilterBox(QStringLiteral("edtZQVAgcuit"), {3360, 105, 1650, 330}, zq::BoxKind::Numeric, 13,
                                 Qt::AlignRight | Qt::AlignVCenter);
    // The name box is bound to name_ directly. The CUIT box is not bound; takeFilters reads it and
    // parses it with cuitOf.
    edtZQVAgnombre_ = addSearchBox(QStringLiteral("edtZQVAgnombre"), {3360, 105, 4080, 330}, &name_, zq::BoxKind::Upper, 44);

    chkZQVActivos_ = new QCheckBox(QStringLiteral("Solo Agentes Activos"), this);
    chkZQVActivos_->setObjectName(QStringLiteral("chkZQVActivos"));
    chkZQVActivos_->setGeometry(twips(3360), twips(525), twips(2400), twips(285));
    // Each toggle takes the filter controls at once. display() blocks this signal while it sets
    // the box, so showing active_ does not take them again.
    connect(chkZQVActivos_, &QCheckBox::toggled, this, [this] { takeFilterControls(); });

    addLabel(this, "lblGrupo", QStringLiteral("Grupo"), {7620, 105, 1800, 285});
    cmbZQVXgrupo_ = new QComboBox(this);
    cmbZQVXgrupo_->setObjectName(QStringLiteral("cmbZQVXgrupo"));
    cmbZQVXgrupo_->setGeometry(twips(7620), twips(390), twips(1800), twips(330));
    groups_.SourceControl(cmbZQVXgrupo_);
    groups_.AddItem(Value(int16_t(0)), QStringLiteral("Todos"));
    groups_.AddItem(Value(int16_t(1)), QStringLiteral("Retenciones"));
    groups_.AddItem(Value(int16_t(2)), QStringLiteral("Percepciones"));
    groups_.AddItem(Value(int16_t(3)), QStringLiteral("Bancarización"));
    // groupPicked returns early while groups_.InSet is set; otherwise it sets the group and
    // reloads.
    connect(cmbZQVXgrupo_, &QComboBox::activated, this, [this] { guarded([this] { groupPicked(); }); });

    using zq::gridColumn;
    addGrid(QStringLiteral("ctrS7gs"), {120, 930, 9330 + kWiderTwips, 4080},
            {gridColumn("AGAgente", zq::fieldcode::Text, 10, QStringLiteral("Agente")),
             gridColumn("AGCuit", zq::fieldcode::Currency, 0, QStringLiteral("Cuit Agente"), kCuitPicture),
             gridColumn("AGNombre", zq::fieldcode::Text, 44, QStringLiteral("Nombre Agente")),
             gridColumn("AGFecIni", zq::fieldcode::Date, 0, QStringLiteral("Fecha Inicio"), kDatePicture),
             gridColumn("AGFecFin", zq::fieldcode::Date, 0, QStringLiteral("Fecha Fin"), kDatePicture),
             gridColumn("AGGrupo", zq::fieldcode::Text, 2, QStringLiteral("Grupo"))},
            false,
            {[this] {
                 // A closed recordset counts as an empty list for both the first and the end
                 // callbacks.
                 if (!rs_.isOpen()) return false;
                 rs_.moveFirst();
                 return !rs_.eof();
             },
             [this] { return !rs_.isOpen() || rs_.eof(); }, [this] { return loadRow(); }, [this] { rs_.moveNext(); }});

    addLabel(this, "lblCantidad", QStringLiteral("Agentes Encontrados:"), {120, 5160, 1950, 285});
    edtZQVCantidad_ =
        zq::addCounter(this, "edtZQVCantidad", {2160, 5115, 900, 330}, Qt::AlignRight | Qt::AlignVCenter);

    btnSelec_ = addSideButton(this, "Btnselec", kButtonsLeft, 930, QStringLiteral("Seleccionar"));
    btnActualizar_ = addSideButton(this, "Btn_actualizar", kButtonsLeft, 1590,
                                   QStringLiteral("Actualizar desde Archivo de Kalmeria"));
    btnRefresh_ = addSideButton(this, "Btn_refresh", kButtonsLeft, 2250, QStringLiteral("Actualizar Datos"));
    btnCancel_ = addSideButton(this, "Btn_cancel", kButtonsLeft, 4455, QStringLiteral("Cancelar"));
    onClick(btnSelec_, [this] { U11V0S2(); });
    onClick(btnActualizar_, [this] { U12V0S2(); });
    onClick(btnRefresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(btnCancel_, [this] { requestExit(); });
}

// A nonzero frAV9Xtipo shows the select button, and frAV12Xgrupo presets the group. frAV10Agagen
// comes back as passed unless a selection replaced result_.
int16_t WTABLAAGENTE::ZQObjDsp(QString& frAV10Agagen, int16_t& frAV9Xtipo, int16_t& frAV12Xgrupo) {
    return zq::FormSlot<WTABLAAGENTE>::open(
        [&](WTABLAAGENTE* f) {
            f->passed_ = f->result_ = frAV10Agagen;
            f->tipo_ = frAV9Xtipo;
            f->grupoArg_ = frAV12Xgrupo;
        },
        [&](WTABLAAGENTE* f) { frAV10Agagen = f->result_; });
}

std::vector<zq::ZqForm::Action> WTABLAAGENTE::actions() const {
    return {{QStringLiteral("&Seleccionar"), QStringLiteral("Seleccionar")},
            {QStringLiteral("&Actualizar Tabla"), QStringLiteral("Actualizar")}};
}

void WTABLAAGENTE::ZQDspMnu(const QString& id) {
    if (id == u"Seleccionar") U11V0S2();
    else if (id == u"Actualizar") U12V0S2();
    else WorkPanel::ZQDspMnu(id);
}

void WTABLAAGENTE::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    zq::setUpList(view, /*wrapWords=*/false);
    // The short columns as wide as their widest content or caption; the name
    // takes the rest of the grid, so that names show whole (a longer one
    // shows whole as the tip of its cell).
    // (Each with the header's own margins around its caption.)
    auto fit = [&](int column, const QString& widest) { zq::fitColumn(view, column, widest); };
    // The office's agent numbers have six digits (a longer one shows whole as its tip).
    fit(ColAgente, QStringLiteral("999999"));
    // The widest text the CUIT picture produces: 13 characters, dashes included.
    fit(ColCuit, QStringLiteral("00-00000000-0"));
    fit(ColFecIni, QStringLiteral("00/00/0000"));
    fit(ColFecFin, QStringLiteral("00/00/0000"));
    fit(ColGrupo, QStringLiteral("WW"));
    // The name takes the room the others leave beside the vertical scroll
    // bar and never more: every column stays in sight.
    zq::fillWithColumn(view, ColNombre, /*growPastRoom=*/false);
}

void WTABLAAGENTE::loadPictures() {
    setPicture(btnSelec_, QStringLiteral(".\\Seleccionar.jpg"));
    setPicture(btnActualizar_, QStringLiteral(".\\Importar.jpg"));
    setPicture(btnRefresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(btnCancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}

void WTABLAAGENTE::openRecordsets() { openListed(rs_, QStringLiteral("AGENTES"), QStringLiteral("IAGENTES")); }

void WTABLAAGENTE::closeRecordsets() { rs_.close(); }

void WTABLAAGENTE::startEvent() {
    for (QWidget* w : {static_cast<QWidget*>(optCuit_), static_cast<QWidget*>(optName_),
                       static_cast<QWidget*>(edtZQVAgcuit_), static_cast<QWidget*>(chkZQVActivos_)})
        w->setEnabled(true);
    // Each opening starts over: active agents only, the group from the argument, a CUIT search
    // with an empty CUIT and an empty name.
    active_ = 1;
    setGroup(grupoArg_);
    kind_ = 1;
    cuit_ = zq::Currency();
    name_.clear();
    optCuit_->setChecked(true);
    U15V0S2();
    btnSelec_->setVisible(tipo_ != 0);
    // A withholding form sees only the agents of its own group.
    cmbZQVXgrupo_->setEnabled(group_ < 1 || group_ > 3);
    display();
}

void WTABLAAGENTE::U15V0S2() {
    edtZQVAgcuit_->setVisible(kind_ == 1);
    edtZQVAgnombre_->setVisible(kind_ != 1);
}

// Only groups 1 and 2 set a code, RB and PB. Other values keep the previous code, which loadRow
// reads only for groups 1 and 2.
void WTABLAAGENTE::setGroup(int16_t group) {
    group_ = group;
    if (group_ == 1) groupCode_ = QStringLiteral("RB");
    else if (group_ == 2) groupCode_ = QStringLiteral("PB");
}

void WTABLAAGENTE::groupPicked() {
    // Skips the change while groups_.InSet is set; otherwise errors from the reload are shown
    // rather than passed up.
    if (groups_.InSet) return;
    zq::showErrors([this] {
        setGroup(groups_.Value().toInteger());
        reload();
    });
}

void WTABLAAGENTE::beforeLoad() {
    count_ = 0;
    display();
}

// With the CUIT kind, a row is kept only when its CUIT equals cuit_ exactly; there is no partial
// match. With the name kind, the search decides.
bool WTABLAAGENTE::loadRow() {
    if (kind_ == 1) {
        if (rs_.currency("AGCuit") != cuit_) return false;
    } else if (!passesSearch(rs_.text("AGNombre"), name_)) {
        return false;
    }
    // Trailing blanks are dropped only for this comparison; the appended row keeps the field as
    // read.
    QString grupo = zq::trimRight(rs_.text("AGGrupo"));
    // For example, group 2 keeps a row whose trimmed group is "PB", and group 3 keeps "AR". Group
    // 0 keeps every row, and any value outside 0–3 keeps none.
    switch (group_) {
    case 0: break;
    case 1:
    case 2:
        if (grupo != groupCode_) return false;
        break;
    case 3:
        if (grupo != u"AR") return false;
        break;
    default: return false;
    }
    zq::Date fin = rs_.date("AGFecFin");
    // With active_ at 1, an agent with any end date is left out; only open-ended agents show.
    if (active_ == 1 && !fin.isEmpty()) return false;
    grid().model->subfile().append({Value(rs_.text("AGAgente")), Value(rs_.currency("AGCuit")),
                                    Value(rs_.text("AGNombre")), Value(rs_.date("AGFecIni")), Value(fin),
                                    Value(rs_.text("AGGrupo"))});
    // The count rises here; it reaches the counter box only when display() or showCounters() runs.
    ++count_;
    return true;
}

void WTABLAAGENTE::clearRowVariables() {
    rowAgente_.clear();
    rowNombre_.clear();
    rowGrupo_.clear();
    rowCuit_ = zq::Currency();
    rowFecIni_ = rowFecFin_ = zq::Date();
}

void WTABLAAGENTE::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    rowAgente_ = m->cellValue(row, ColAgente).toText();
    rowCuit_ = m->cellValue(row, ColCuit).toCurrency();
    rowNombre_ = m->cellValue(row, ColNombre).toText();
    rowFecIni_ = m->cellValue(row, ColFecIni).toDate();
    rowFecFin_ = m->cellValue(row, ColFecFin).toDate();
    rowGrupo_ = m->cellValue(row, ColGrupo).toText();
}

void WTABLAAGENTE::display() {
    // The combo shows group_, including a group preset from the argument while the combo is
    // disabled.
    groups_.SetIdx(Value(group_));
    QString cuit = zq_stdfu_mod::FormatPicture(Value(cuit_), kCuitPicture);
    if (edtZQVAgcuit_->text() != cuit) edtZQVAgcuit_->setText(cuit);
    if (edtZQVAgnombre_->text() != name_) edtZQVAgnombre_->setText(name_);
    {
        QSignalBlocker block(chkZQVActivos_);
        chkZQVActivos_->setChecked(active_ != 0);
    }
    showCounters();
}

void WTABLAAGENTE::showCounters() {
    edtZQVCantidad_->setText(zq_stdfu_mod::FormatPicture(Value(count_), QStringLiteral("###0;-##0")));
}

bool WTABLAAGENTE::takeFilters() {
    // Before the panel is loaded nothing is read, and no change is reported.
    if (!isLoaded()) return false;
    zq::Currency cuit = cuitOf(edtZQVAgcuit_->text());
    int16_t active = chkZQVActivos_->isChecked() ? 1 : 0;
    bool changed = cuit != cuit_ || active != active_;
    cuit_ = cuit;
    active_ = active;
    // The CUIT is written back through the picture, so digits typed without dashes show again in
    // the 00-00000000-0 form.
    QString shown = zq_stdfu_mod::FormatPicture(Value(cuit_), kCuitPicture);
    if (edtZQVAgcuit_->text() != shown) edtZQVAgcuit_->setText(shown);
    return changed;
}

// The filter controls are taken first, so a value still being typed counts before the current row
// is read.
void WTABLAAGENTE::takeFocusedAndRow() {
    takeFilterControls();
    readCurrentRow();
}

// result_ takes the current row's agent code; ZQObjDsp hands it back when the panel closes.
void WTABLAAGENTE::U11V0S2() {
    takeFocusedAndRow();
    result_ = rowAgente_;
    requestExit();
}

void WTABLAAGENTE::U12V0S2() {
    zq::showErrors([this] {
        takeFocusedAndRow();
        // Runs the agent import and then the activation. The reload follows inside showErrors, so
        // an error in either step is shown and skips the reload.
        zq::importAndActivate(*this, PIMPORTAAGENTE_MOD::Execute, PACTAGENTE_MOD::Execute);
        reload();
    });
}
