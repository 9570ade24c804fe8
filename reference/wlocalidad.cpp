/*
 * Lists the rows of the LOCALIDAD table through the grid's four callbacks (first, end, load row,
 * next), keeping only names that pass the search and counting them as they load. ZQObjDsp copies
 * its five by-reference arguments into both the passed and the result fields. It writes the result
 * fields back only when the select action set selected_. A row's values travel from the grid
 * through readGridRow into the row variables, then through copyRowToResults into the result
 * fields. New and modify open the locality entry in INS or UPD mode and reload the list
 * afterwards.
 */
#include "reference/wlocalidad.h"

#include "reference/localities.h"
#include "runtime/forms/panelparts.h"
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

using zq::addSideButton;

namespace {

// Same order as the columns given to addGrid; readGridRow and formLoad index the grid by these
// values.
enum Column { ColCode, ColProvince, ColName, ColPostal };

// Left edge, in twips, of the column of side buttons, just right of the grid, which ends at 120 +
// 7620 = 7740.
constexpr int kButtonsLeft = 7890;

}  // namespace

WLOCALIDAD::WLOCALIDAD() : WorkPanel(QStringLiteral("WLOCALIDAD"), 8685, 5625) {
    setWindowTitle(QStringLiteral("Consulta de Localidades"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);

    zq::addLabel(this, "lblLocalidad", QStringLiteral("Localidad"), {120, 165, 900, 285});
    // Bound to searchDes_, upper-case, at most 30 characters; loadRow drops every row whose name
    // does not pass this value.
    search_ = addSearchBox(QStringLiteral("txtLocDes"), {1020, 120, 3600, 315}, &searchDes_, zq::BoxKind::Upper, 30);

    using zq::gridColumn;
    using zq::fieldcode::Integer;
    using zq::fieldcode::Text;
    addGrid(QStringLiteral("ctrS7gs"), {120, 540, 7620, 4380},
            {gridColumn("LocCod", Integer, 0, QStringLiteral("Loc Cod"), QStringLiteral("#0;-0")),
             gridColumn("LocProv", Integer, 0, QStringLiteral("Provincia")),
             gridColumn("LocDes", Text, 30, QStringLiteral("Localidad")),
             gridColumn("LocPos", Text, 10, QStringLiteral("Cód. Postal"))},
            true,
            {[this] {
                 // Positions on the first record and reports whether there is one; an empty table
                 // gives an empty grid.
                 rs_.moveFirst();
                 return !rs_.eof();
             },
             [this] { return rs_.eof(); }, [this] { return loadRow(); }, [this] { rs_.moveNext(); }});

    zq::addLabel(this, "lblCantidad", QStringLiteral("Cantidad de Localidades"), {120, 5085, 2400, 285});
    counter_ = zq::addCounter(this, "txtCantidad", {2520, 5040, 720, 315}, Qt::AlignRight);

    select_ = addSideButton(this, "Seleci", kButtonsLeft, 540, QStringLiteral("Seleccionar"));
    new_ = addSideButton(this, "Btn_nuevo", kButtonsLeft, 1200, QStringLiteral("Nueva Localidad"));
    modify_ = addSideButton(this, "Btn_modificar", kButtonsLeft, 1860, QStringLiteral("Modificar Localidad"));
    refresh_ = addSideButton(this, "Btn_refresh", kButtonsLeft, 2520, QStringLiteral("Actualizar Datos"));
    cancel_ = addSideButton(this, "Btn_cancel", kButtonsLeft, 4365, QStringLiteral("Cancelar"));
    onClick(select_, [this] { U11V052(); });
    onClick(new_, [this] { U12V052(); });
    onClick(modify_, [this] { U13V052(); });
    // A reload that fails shows its errors instead of leaving the handler.
    onClick(refresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(cancel_, [this] { requestExit(); });
}

// For example, a caller passing code 5 and cancelling still holds 5 afterwards, because the close
// callback returns before writing anything back. frAV7Xforma is only read, never written back.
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

// The ids match the second strings of actions(); any other id goes to the base panel.
void WLOCALIDAD::ZQDspMnu(const QString& id) {
    if (id == u"Seleccionar") U11V052();
    else if (id == u"Nuevo") U12V052();
    else if (id == u"Modificar") U13V052();
    else WorkPanel::ZQDspMnu(id);
}

// Section widths here are in pixels; the postal column is fitted to ten wide characters before the
// name column takes the room left.
void WLOCALIDAD::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    // The province column shows the text of the province key.
    provinceColumn_.SourceControl(view, ColProvince);
    reference::addProvinceItems(provinceColumn_);
    zq::setUpList(view);
    QHeaderView* h = view->horizontalHeader();
    h->resizeSection(ColCode, 62);
    h->resizeSection(ColProvince, 130);
    // A postal code of its ten characters whole; the name takes the rest
    // (a longer one shows whole as its cell's tip).
    zq::fitColumn(view, ColPostal, QString(10, u'W'));
    zq::fillWithColumn(view, ColName, /*growPastRoom=*/false);
}

void WLOCALIDAD::loadPictures() {
    setPicture(select_, QStringLiteral(".\\Seleccionar.jpg"));
    setPicture(new_, QStringLiteral(".\\Nuevo1.bmp"));
    setPicture(modify_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(refresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}

void WLOCALIDAD::openRecordsets() { openListed(rs_, QStringLiteral("LOCALIDAD"), QStringLiteral("ILOC1")); }

void WLOCALIDAD::closeRecordsets() { rs_.close(); }

void WLOCALIDAD::startEvent() {
    // The select button only in the selection mode.
    select_->setVisible(frAV7Xforma_ != 0);
}

// The count is reset and shown before the rows load, so the counter starts from 0 on each reload.
void WLOCALIDAD::beforeLoad() {
    count_ = 0;
    display();
}

// A name failing the search returns false, with nothing appended and the count unchanged. Each
// kept row refreshes the counter at once through display().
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

// Also runs on each row selection, so the result fields follow the highlighted row. They reach the
// caller only if selected_ is set.
void WLOCALIDAD::copyRowToResults() {
    frAV5Loccod_ = locCod_;
    frAV9Locprov_ = locProv_;
    frAV6Locdes_ = locDes_;
    frAV8Locpos_ = locPos_;
}

void WLOCALIDAD::display() {
    // The box is rewritten only when its text differs, so a box already holding the value is left
    // as the user has it.
    if (search_->text() != searchDes_) search_->setText(searchDes_);
    counter_->setText(zq_stdfu_mod::FormatPicture(zq::Value(int32_t(count_)), QStringLiteral("##0;-#0")));
}

void WLOCALIDAD::rowSelected(int) {
    copyRowToResults();
    display();
}

// A code below 1, such as the 0 that clearRowVariables sets, counts as no locality.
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

// The code starts from the result field that the current row copied in. The same variable goes
// first to PLOCALTRAE_MOD::Execute and then to the entry in INS mode.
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

// The entry gets local copies of mode and code, so nothing it does to them reaches this panel's
// fields.
void WLOCALIDAD::callEntry(const QString& mode, int16_t code) {
    QString m = mode;
    callAndReload([&] { TLOCALIDAD::ZQObjDsp(m, code); });
}
