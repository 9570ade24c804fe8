#include "reference/wtablaagente.h"

#include "reference/activation.h"
#include "reference/imports.h"
#include "reference/updaterun.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/tempdb/tempdb.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>

using zq::twips;
using zq::Value;

namespace {

enum Column { ColAgente, ColCuit, ColNombre, ColFecIni, ColFecFin, ColGrupo };

const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kDatePicture = QStringLiteral("dd/mm/yyyy");

// The CUIT of the search box: the digits standing under the picture's
// places (the dashes may be typed or left out), as a number of 11 digits.
zq::Currency cuitOf(const QString& text) {
    return ZQ_AXFUN::TextToCurrency(Value(ZQ_AXFUN::PictureToNumber(text, QStringLiteral("00-00000000-0"))), 11, 0);
}

QPushButton* button(QWidget* parent, const char* name, const QString& tip, int top) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(twips(9585), twips(top), twips(615), twips(555));
    b->setToolTip(tip);
    return b;
}

zq::GridColumn column(const char* field, int16_t type, int16_t size, const QString& caption, const QString& picture) {
    zq::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.type = type;
    c.size = size;
    c.caption = caption;
    c.picture = picture;
    return c;
}

}  // namespace

WTABLAAGENTE::WTABLAAGENTE() : WorkPanel(QStringLiteral("WTABLAAGENTE"), 10320, 5670) {
    setWindowTitle(QStringLiteral("Consulta de Agentes"));
    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("bmp3"));
    background_->setScaledContents(true);

    auto* lblBuscar = new QLabel(QStringLiteral("Buscar"), this);
    lblBuscar->setObjectName(QStringLiteral("lblBuscar"));
    lblBuscar->setGeometry(twips(120), twips(180), twips(700), twips(285));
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
        if (id != kind_) markFilterChanged();
        kind_ = static_cast<int16_t>(id);
        U15V0S2();
    });

    // The two search boxes share one place; only the one of the search kind shows.
    edtZQVAgcuit_ = new QLineEdit(this);
    edtZQVAgcuit_->setObjectName(QStringLiteral("edtZQVAgcuit"));
    edtZQVAgcuit_->setGeometry(twips(3360), twips(105), twips(1650), twips(330));
    edtZQVAgcuit_->setMaxLength(13);
    edtZQVAgcuit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto takeCuit = [this] {
        if (takeFilters()) markFilterChanged();
    };
    zq::FieldBox::attach(this, edtZQVAgcuit_, zq::BoxKind::Numeric, takeCuit);
    connect(edtZQVAgcuit_, &QLineEdit::editingFinished, this, takeCuit);
    edtZQVAgnombre_ = addSearchBox(QStringLiteral("edtZQVAgnombre"), {3360, 105, 4080, 330}, &name_, zq::BoxKind::Upper, 44);

    chkZQVActivos_ = new QCheckBox(QStringLiteral("Solo Agentes Activos"), this);
    chkZQVActivos_->setObjectName(QStringLiteral("chkZQVActivos"));
    chkZQVActivos_->setGeometry(twips(3360), twips(525), twips(2400), twips(285));
    connect(chkZQVActivos_, &QCheckBox::toggled, this, [this] {
        if (takeFilters()) markFilterChanged();
    });

    auto* lblGrupo = new QLabel(QStringLiteral("Grupo"), this);
    lblGrupo->setObjectName(QStringLiteral("lblGrupo"));
    lblGrupo->setGeometry(twips(7620), twips(105), twips(1800), twips(285));
    cmbZQVXgrupo_ = new QComboBox(this);
    cmbZQVXgrupo_->setObjectName(QStringLiteral("cmbZQVXgrupo"));
    cmbZQVXgrupo_->setGeometry(twips(7620), twips(390), twips(1800), twips(330));
    groups_.SourceControl(cmbZQVXgrupo_);
    groups_.AddItem(Value(int16_t(0)), QStringLiteral("Todos"));
    groups_.AddItem(Value(int16_t(1)), QStringLiteral("Retenciones"));
    groups_.AddItem(Value(int16_t(2)), QStringLiteral("Percepciones"));
    groups_.AddItem(Value(int16_t(3)), QStringLiteral("Bancarización"));
    connect(cmbZQVXgrupo_, &QComboBox::activated, this, [this] { guarded([this] { groupPicked(); }); });

    addGrid(QStringLiteral("ctrS7gs"), {120, 930, 9330, 4080},
            {column("AGAgente", zq::fieldcode::Text, 10, QStringLiteral("Agente"), {}),
             column("AGCuit", zq::fieldcode::Currency, 0, QStringLiteral("Cuit Agente"), kCuitPicture),
             column("AGNombre", zq::fieldcode::Text, 44, QStringLiteral("Nombre Agente"), {}),
             column("AGFecIni", zq::fieldcode::Date, 0, QStringLiteral("Fecha Inicio"), kDatePicture),
             column("AGFecFin", zq::fieldcode::Date, 0, QStringLiteral("Fecha Fin"), kDatePicture),
             column("AGGrupo", zq::fieldcode::Text, 2, QStringLiteral("Grupo"), {})},
            false,
            {[this] {
                 if (!rs_.isOpen()) return false;
                 rs_.moveFirst();
                 return !rs_.eof();
             },
             [this] { return !rs_.isOpen() || rs_.eof(); }, [this] { return loadRow(); }, [this] { rs_.moveNext(); }});

    auto* lblCantidad = new QLabel(QStringLiteral("Agentes Encontrados:"), this);
    lblCantidad->setObjectName(QStringLiteral("lblCantidad"));
    lblCantidad->setGeometry(twips(120), twips(5160), twips(1950), twips(285));
    edtZQVCantidad_ = new QLineEdit(this);
    edtZQVCantidad_->setObjectName(QStringLiteral("edtZQVCantidad"));
    edtZQVCantidad_->setGeometry(twips(2160), twips(5115), twips(900), twips(330));
    edtZQVCantidad_->setReadOnly(true);
    edtZQVCantidad_->setFocusPolicy(Qt::NoFocus);
    edtZQVCantidad_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnSelec_ = button(this, "Btnselec", QStringLiteral("Seleccionar"), 930);
    btnActualizar_ = button(this, "Btn_actualizar", QStringLiteral("Actualizar desde Archivo de Kalmeria"), 1590);
    btnRefresh_ = button(this, "Btn_refresh", QStringLiteral("Actualizar Datos"), 2250);
    btnCancel_ = button(this, "Btn_cancel", QStringLiteral("Cancelar"), 4455);
    onClick(btnSelec_, [this] { U11V0S2(); });
    onClick(btnActualizar_, [this] { U12V0S2(); });
    onClick(btnRefresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(btnCancel_, [this] { requestExit(); });
    background_->lower();
}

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
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView* h = view->horizontalHeader();
    h->resizeSection(ColAgente, 70);
    h->resizeSection(ColCuit, 100);
    h->resizeSection(ColNombre, 215);
    h->resizeSection(ColFecIni, 82);
    h->resizeSection(ColFecFin, 70);
    h->resizeSection(ColGrupo, 55);
}

void WTABLAAGENTE::loadPictures() {
    setPicture(btnSelec_, QStringLiteral(".\\Seleccionar.jpg"));
    setPicture(btnActualizar_, QStringLiteral(".\\Importar.jpg"));
    setPicture(btnRefresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(btnCancel_, QStringLiteral(".\\Cancelar2.bmp"));
    if (!setPicture(background_, QStringLiteral(".\\WIN.JPG"))) background_->clear();
    background_->setGeometry(rect());
}

void WTABLAAGENTE::resizeEvent(QResizeEvent* e) {
    WorkPanel::resizeEvent(e);
    background_->setGeometry(rect());
}

void WTABLAAGENTE::openRecordsets() { openListed(rs_, QStringLiteral("AGENTES"), QStringLiteral("IAGENTES")); }

void WTABLAAGENTE::closeRecordsets() { rs_.close(); }

void WTABLAAGENTE::startEvent() {
    for (QWidget* w : {static_cast<QWidget*>(optCuit_), static_cast<QWidget*>(optName_),
                       static_cast<QWidget*>(edtZQVAgcuit_), static_cast<QWidget*>(chkZQVActivos_)})
        w->setEnabled(true);
    active_ = 1;
    group_ = grupoArg_;
    if (group_ == 1) groupCode_ = QStringLiteral("RB");
    else if (group_ == 2) groupCode_ = QStringLiteral("PB");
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

void WTABLAAGENTE::groupPicked() {
    if (groups_.InSet) return;
    zq::showErrors([this] {
        group_ = groups_.Value().toInteger();
        if (group_ == 1) groupCode_ = QStringLiteral("RB");
        else if (group_ == 2) groupCode_ = QStringLiteral("PB");
        reload();
    });
}

void WTABLAAGENTE::beforeLoad() {
    count_ = 0;
    display();
}

bool WTABLAAGENTE::loadRow() {
    if (kind_ == 1) {
        if (rs_.currency("AGCuit") != cuit_) return false;
    } else if (!passesSearch(rs_.text("AGNombre"), name_)) {
        return false;
    }
    QString grupo = reference::trimRight(rs_.text("AGGrupo"));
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
    if (active_ == 1 && !fin.isEmpty()) return false;
    grid().model->subfile().append({Value(rs_.text("AGAgente")), Value(rs_.currency("AGCuit")),
                                    Value(rs_.text("AGNombre")), Value(rs_.date("AGFecIni")), Value(fin),
                                    Value(rs_.text("AGGrupo"))});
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
    groups_.SetIdx(Value(group_));
    QString cuit = zq_stdfu_mod::FormatPicture(Value(cuit_), kCuitPicture);
    if (edtZQVAgcuit_->text() != cuit) edtZQVAgcuit_->setText(cuit);
    if (edtZQVAgnombre_->text() != name_) edtZQVAgnombre_->setText(name_);
    {
        QSignalBlocker block(chkZQVActivos_);
        chkZQVActivos_->setChecked(active_ != 0);
    }
    edtZQVCantidad_->setText(zq_stdfu_mod::FormatPicture(Value(count_), QStringLiteral("###0;-##0")));
}

bool WTABLAAGENTE::takeFilters() {
    if (!isLoaded()) return false;
    zq::Currency cuit = cuitOf(edtZQVAgcuit_->text());
    int16_t active = chkZQVActivos_->isChecked() ? 1 : 0;
    bool changed = cuit != cuit_ || active != active_;
    cuit_ = cuit;
    active_ = active;
    QString shown = zq_stdfu_mod::FormatPicture(Value(cuit_), kCuitPicture);
    if (edtZQVAgcuit_->text() != shown) edtZQVAgcuit_->setText(shown);
    return changed;
}

void WTABLAAGENTE::takeFocusedAndRow() {
    if (takeFilters()) markFilterChanged();
    readCurrentRow();
}

void WTABLAAGENTE::U11V0S2() {
    takeFocusedAndRow();
    result_ = rowAgente_;
    requestExit();
}

void WTABLAAGENTE::U12V0S2() {
    zq::showErrors([this] {
        takeFocusedAndRow();
        reference::importAndActivate(*this, PIMPORTAAGENTE_MOD::Execute, PACTAGENTE_MOD::Execute);
        reload();
    });
}

bool WTABLAAGENTE::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        requestExit();
        return true;
    }
    return WorkPanel::formKeyDown(key, modifiers);
}

bool WTABLAAGENTE::eventFilter(QObject* watched, QEvent* event) {
    // The CUIT box taking the focus selects its text, so typing replaces it.
    if (event->type() == QEvent::FocusIn && watched == edtZQVAgcuit_)
        QTimer::singleShot(0, edtZQVAgcuit_, [this] { edtZQVAgcuit_->selectAll(); });
    return WorkPanel::eventFilter(watched, event);
}
