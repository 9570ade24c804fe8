#include "reference/wlocalidad.h"

#include "reference/localities.h"
#include "reference/tlocalidad.h"
#include "runtime/core/error.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

using zq::twips;

namespace {

enum Column { ColCode, ColProvince, ColName, ColPostal };

QPushButton* button(QWidget* parent, const char* name, const QString& tip, int top) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(twips(7890), twips(top), twips(615), twips(555));
    b->setToolTip(tip);
    return b;
}

}  // namespace

WLOCALIDAD::WLOCALIDAD() : WorkPanel(QStringLiteral("WLOCALIDAD"), 8685, 5625) {
    setWindowTitle(QStringLiteral("Consulta de Localidades"));
    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("imgFondo"));
    background_->setScaledContents(true);

    auto* searchLabel = new QLabel(QStringLiteral("Localidad"), this);
    searchLabel->setObjectName(QStringLiteral("lblLocalidad"));
    searchLabel->setGeometry(twips(120), twips(165), twips(900), twips(285));
    search_ = addSearchBox(QStringLiteral("txtLocDes"), {1020, 120, 3600, 315}, &searchDes_, zq::BoxKind::Upper, 30);

    auto column = [](const char* field, int16_t type, int16_t size, const QString& caption) {
        zq::GridColumn c;
        c.field = QString::fromLatin1(field);
        c.type = type;
        c.size = size;
        c.caption = caption;
        return c;
    };
    std::vector<zq::GridColumn> columns{
        column("LocCod", zq::fieldcode::Integer, 0, QStringLiteral("Loc Cod")),
        column("LocProv", zq::fieldcode::Integer, 0, QStringLiteral("Provincia")),
        column("LocDes", zq::fieldcode::Text, 30, QStringLiteral("Localidad")),
        column("LocPos", zq::fieldcode::Text, 10, QStringLiteral("Cód. Postal")),
    };
    columns[ColCode].picture = QStringLiteral("#0;-0");
    addGrid(QStringLiteral("ctrS7gs"), {120, 540, 7620, 4380}, std::move(columns), true,
            {[this] {
                 rs_.moveFirst();
                 return !rs_.eof();
             },
             [this] { return rs_.eof(); }, [this] { return loadRow(); }, [this] { rs_.moveNext(); }});

    auto* countLabel = new QLabel(QStringLiteral("Cantidad de Localidades"), this);
    countLabel->setObjectName(QStringLiteral("lblCantidad"));
    countLabel->setGeometry(twips(120), twips(5085), twips(2400), twips(285));
    counter_ = new QLineEdit(this);
    counter_->setObjectName(QStringLiteral("txtCantidad"));
    counter_->setGeometry(twips(2520), twips(5040), twips(720), twips(315));
    counter_->setReadOnly(true);
    counter_->setFocusPolicy(Qt::NoFocus);
    counter_->setAlignment(Qt::AlignRight);

    select_ = button(this, "Seleci", QStringLiteral("Seleccionar"), 540);
    new_ = button(this, "Btn_nuevo", QStringLiteral("Nueva Localidad"), 1200);
    modify_ = button(this, "Btn_modificar", QStringLiteral("Modificar Localidad"), 1860);
    refresh_ = button(this, "Btn_refresh", QStringLiteral("Actualizar Datos"), 2520);
    cancel_ = button(this, "Btn_cancel", QStringLiteral("Cancelar"), 4365);
    onClick(select_, [this] { U11V052(); });
    onClick(new_, [this] { U12V052(); });
    onClick(modify_, [this] { U13V052(); });
    onClick(refresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(cancel_, [this] { requestExit(); });
    background_->lower();
}

int16_t WLOCALIDAD::ZQObjDsp(QString& frAV8Locpos, int16_t& frAV7Xforma, int16_t& frAV5Loccod, QString& frAV6Locdes,
                             int16_t& frAV9Locprov) {
    return zq::FormSlot<WLOCALIDAD>::open(
        [&](WLOCALIDAD* f) {
            f->passedPos_ = f->frAV8Locpos_ = frAV8Locpos;
            f->frAV7Xforma_ = frAV7Xforma;
            f->passedCod_ = f->frAV5Loccod_ = frAV5Loccod;
            f->passedDes_ = f->frAV6Locdes_ = frAV6Locdes;
            f->passedProv_ = f->frAV9Locprov_ = frAV9Locprov;
        },
        [&](WLOCALIDAD* f) {
            // Only a selection changes the caller's locality; closed any other
            // way the panel hands back what it was given.
            if (!f->selected_) return;
            frAV8Locpos = f->frAV8Locpos_;
            frAV5Loccod = f->frAV5Loccod_;
            frAV6Locdes = f->frAV6Locdes_;
            frAV9Locprov = f->frAV9Locprov_;
        });
}

std::vector<zq::ZqForm::Action> WLOCALIDAD::actions() const {
    return {{QStringLiteral("&Seleccionar"), QStringLiteral("Seleccionar")},
            {QStringLiteral("&Nuevo"), QStringLiteral("Nuevo")},
            {QStringLiteral("&Modificar"), QStringLiteral("Modificar")}};
}

void WLOCALIDAD::ZQDspMnu(const QString& id) {
    if (id == u"Seleccionar") U11V052();
    else if (id == u"Nuevo") U12V052();
    else if (id == u"Modificar") U13V052();
    else WorkPanel::ZQDspMnu(id);
}

void WLOCALIDAD::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    // The province column shows the text of the province key.
    provinceColumn_.SourceControl(view, ColProvince);
    reference::addProvinceItems(provinceColumn_);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView* h = view->horizontalHeader();
    h->resizeSection(ColCode, 62);
    h->resizeSection(ColProvince, 130);
    h->resizeSection(ColName, 200);
    h->setStretchLastSection(true);
}

void WLOCALIDAD::loadPictures() {
    setPicture(select_, QStringLiteral(".\\Seleccionar.jpg"));
    setPicture(new_, QStringLiteral(".\\Nuevo1.bmp"));
    setPicture(modify_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(refresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    if (!setPicture(background_, QStringLiteral(".\\WIN.JPG"))) background_->clear();
    background_->setGeometry(rect());
}

void WLOCALIDAD::resizeEvent(QResizeEvent* e) {
    WorkPanel::resizeEvent(e);
    background_->setGeometry(rect());
}

void WLOCALIDAD::openRecordsets() { openListed(rs_, QStringLiteral("LOCALIDAD"), QStringLiteral("ILOC1")); }

void WLOCALIDAD::closeRecordsets() { rs_.close(); }

void WLOCALIDAD::startEvent() {
    // The select button only in the selection mode.
    select_->setVisible(frAV7Xforma_ != 0);
}

void WLOCALIDAD::beforeLoad() {
    count_ = 0;
    display();
}

bool WLOCALIDAD::loadRow() {
    if (!passesSearch(rs_.text("LocDes"), searchDes_)) return false;
    grid().model->subfile().append(
        {rs_.integer("LocCod"), rs_.integer("LocProv"), rs_.text("LocDes"), rs_.text("LocPos")});
    ++count_;
    display();
    return true;
}

void WLOCALIDAD::clearRowVariables() {
    locCod_ = locProv_ = 0;
    locDes_.clear();
    locPos_.clear();
}

void WLOCALIDAD::readGridRow(int, int row) {
    // The values stored in the row, whatever the columns show.
    zq::SubfileModel* m = grid().model;
    locCod_ = m->cellValue(row, ColCode).toInteger();
    locProv_ = m->cellValue(row, ColProvince).toInteger();
    locDes_ = m->cellValue(row, ColName).toText();
    locPos_ = m->cellValue(row, ColPostal).toText();
}

void WLOCALIDAD::copyRowToResults() {
    frAV5Loccod_ = locCod_;
    frAV9Locprov_ = locProv_;
    frAV6Locdes_ = locDes_;
    frAV8Locpos_ = locPos_;
}

void WLOCALIDAD::display() {
    if (search_->text() != searchDes_) search_->setText(searchDes_);
    counter_->setText(zq_stdfu_mod::FormatPicture(zq::Value(int32_t(count_)), QStringLiteral("##0;-#0")));
}

void WLOCALIDAD::rowSelected(int) {
    copyRowToResults();
    display();
}

void WLOCALIDAD::U11V052() {
    readCurrentRow();
    copyRowToResults();
    if (locCod_ < 1) {
        // No locality to choose: the panel stays open.
        grid().model->refresh();
        return;
    }
    selected_ = true;
    requestExit();
}

void WLOCALIDAD::U12V052() {
    zq::showErrors([this] {
        readCurrentRow();
        int16_t code = frAV5Loccod_;
        runProcedureRedrawing([&] { PLOCALTRAE_MOD::Execute(code); });
        callEntry(QStringLiteral("INS"), code);
    });
}

void WLOCALIDAD::U13V052() {
    zq::showErrors([this] {
        readCurrentRow();
        callEntry(QStringLiteral("UPD"), locCod_);
    });
}

void WLOCALIDAD::callEntry(const QString& mode, int16_t code) {
    QString m = mode;
    callAndReload([&] { TLOCALIDAD::ZQObjDsp(m, code); });
}

bool WLOCALIDAD::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        requestExit();
        return true;
    }
    return WorkPanel::formKeyDown(key, modifiers);
}
