#include "subrecords/wbancos2.h"

#include "reference/panelparts.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/errors/handleerror.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

using reference::addLabel;
using reference::addSideButton;
using zq::Value;

namespace {

enum Column { ColAgente, ColGrupo, ColNombre };

const QString kCountPicture = QStringLiteral("###0;-##0");
constexpr int kButtonsLeft = 7110;

QString rtrim(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

WBANCOS2::WBANCOS2() : WorkPanel(QStringLiteral("WBANCOS2"), 7845, 4140) {
    setWindowTitle(QStringLiteral("Consulta de Entidades Bancarias"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = reference::addBackground(this);

    addLabel(this, "lblBuscar", QStringLiteral("Buscar"), {120, 165, 700, 285});
    edtZQVAgnombre2_ = addSearchBox(QStringLiteral("edtZQVAgnombre2"), {840, 120, 4560, 330}, &search_, zq::BoxKind::Upper, 44);

    using reference::gridColumn;
    addGrid(QStringLiteral("ctrS7gs"), {120, 570, 6870, 2940},
            {gridColumn("AGAgente", zq::fieldcode::Text, 10, QStringLiteral("Agente")),
             gridColumn("AGGrupo", zq::fieldcode::Text, 2, QStringLiteral("Grupo")),
             gridColumn("AGNombre", zq::fieldcode::Text, 44, QStringLiteral("Nombre Banco"))},
            true,
            {[this] {
                 if (!rs_.isOpen()) return false;
                 rs_.moveFirst();
                 return !rs_.eof();
             },
             [this] { return !rs_.isOpen() || rs_.eof(); }, [this] { return loadRow(); }, [this] { rs_.moveNext(); }});

    addLabel(this, "lblCantidad", QStringLiteral("Cantidad encontradas"), {120, 3660, 1980, 285});
    edtZQVCantidad_ = addFilterBox(QStringLiteral("edtZQVCantidad"), {2160, 3615, 780, 330}, zq::BoxKind::Numeric, 4,
                                   Qt::AlignRight | Qt::AlignVCenter);

    btnSeleccionar_ = addSideButton(this, "Btn_seleccionar", kButtonsLeft, 120, QStringLiteral("Seleccionar Banco"));
    btnRefresh_ = addSideButton(this, "Btn_refresh", kButtonsLeft, 780, QStringLiteral("Actualizar Datos"));
    btnCancel_ = addSideButton(this, "Btn_cancel", kButtonsLeft, 3420, QStringLiteral("Cancelar"));
    onClick(btnSeleccionar_, [this] { U11V1S2(); });
    onClick(btnRefresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(btnCancel_, [this] { requestExit(); });
}

int16_t WBANCOS2::ZQObjDsp(QString& frAV6Agagent) {
    return zq::FormSlot<WBANCOS2>::open(
        [&](WBANCOS2* f) { f->passed_ = f->result_ = frAV6Agagent; },
        [&](WBANCOS2* f) { frAV6Agagent = f->result_; });
}

std::vector<zq::ZqForm::Action> WBANCOS2::actions() const {
    return {{QStringLiteral("&Seleccionar"), QStringLiteral("Seleccionar")}};
}

void WBANCOS2::ZQDspMnu(const QString& id) {
    if (id == u"Seleccionar") U11V1S2();
    else WorkPanel::ZQDspMnu(id);
}

void WBANCOS2::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    reference::setUpList(view, /*wrapWords=*/false);
    QHeaderView* h = view->horizontalHeader();
    h->resizeSection(ColAgente, 65);
    h->resizeSection(ColGrupo, 45);
    h->resizeSection(ColNombre, 325);
}

void WBANCOS2::loadPictures() {
    setPicture(btnSeleccionar_, QStringLiteral(".\\Seleccionar.jpg"));
    setPicture(btnRefresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(btnCancel_, QStringLiteral(".\\Cancelar2.bmp"));
    reference::loadBackground(background_, this);
}

void WBANCOS2::openRecordsets() { openListed(rs_, QStringLiteral("AGENTES"), QStringLiteral("IAGENTES")); }

void WBANCOS2::closeRecordsets() { rs_.close(); }

void WBANCOS2::startEvent() {
    edtZQVAgnombre2_->setEnabled(true);
    edtZQVCantidad_->setEnabled(true);
    display();
}

bool WBANCOS2::listed() {
    return rtrim(rs_.text("AGGrupo")) == u"AR" && passesSearch(rs_.text("AGNombre"), search_);
}

void WBANCOS2::beforeLoad() {
    // The count is of every matching bank, not only of the lines a page
    // has loaded; the walk ends where the page load starts again.
    int32_t n = 0;
    if (rs_.isOpen()) {
        for (rs_.moveFirst(); !rs_.eof(); rs_.moveNext())
            if (listed()) ++n;
        zq::app().db.idle();
    }
    count_ = static_cast<int16_t>(std::min<int32_t>(n, INT16_MAX));
    display();
}

bool WBANCOS2::loadRow() {
    if (!listed()) return false;
    grid().model->subfile().append(
        {Value(rs_.text("AGAgente")), Value(rs_.text("AGGrupo")), Value(rs_.text("AGNombre"))});
    return true;
}

void WBANCOS2::clearRowVariables() {
    rowAgente_.clear();
    rowGrupo_.clear();
    rowNombre_.clear();
}

void WBANCOS2::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    rowAgente_ = m->cellValue(row, ColAgente).toText();
    rowGrupo_ = m->cellValue(row, ColGrupo).toText();
    rowNombre_ = m->cellValue(row, ColNombre).toText();
}

void WBANCOS2::display() {
    if (edtZQVAgnombre2_->text() != search_) edtZQVAgnombre2_->setText(search_);
    QString count = zq_stdfu_mod::FormatPicture(Value(count_), kCountPicture);
    if (edtZQVCantidad_->text() != count) edtZQVCantidad_->setText(count);
}

bool WBANCOS2::takeFilters() {
    // The count box may be typed into; what it holds changes nothing else.
    if (!isLoaded()) return false;
    count_ = ZQ_AXFUN::TextToInt(Value(edtZQVCantidad_->text()), 4);
    QString shown = zq_stdfu_mod::FormatPicture(Value(count_), kCountPicture);
    if (edtZQVCantidad_->text() != shown) edtZQVCantidad_->setText(shown);
    return false;
}

void WBANCOS2::U11V1S2() {
    takeFilterControls();
    readCurrentRow();
    result_ = rtrim(rowAgente_).toUpper();
    requestExit();
}
