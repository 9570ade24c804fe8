/*
 * Builds and runs the due-dates panel over FECVENCI. The grid's loader seeks the index at the
 * filter key (category, digit, year, month), reads forward while the category stays the one
 * chosen, and keeps only the rows that pass every filter. display() writes the filter variables
 * into the boxes, and takeFilters() reads them back and reports whether anything changed. The
 * buttons and the menu ids lead to the same three events, and each of them first reads the focused
 * control and the current row. New and modify open the due-date entry on a key and then reload;
 * update imports the file, activates it and reloads.
 */
#include "reference/wvencimientos.h"

#include "reference/tfecvenci.h"
#include "reference/activation.h"
#include "reference/imports.h"
#include "runtime/forms/panelparts.h"
#include "runtime/forms/batchrun.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addLabel;
using zq::addSideButton;
using zq::twips;
using zq::Value;

namespace {

// Column positions of the grid, in the order the columns are passed to addGrid; readGridRow and
// the header widths in formLoad index by them.
enum Column { ColCat, ColDig, ColAno, ColMes, ColVen };

// One picture serves the due-date box, the grid's due-date column and the parse in takeDueDate, so
// what is shown can always be read back.
const QString kDatePicture = QStringLiteral("dd/mm/yyyy");

// Left edge in twips shared by all the side buttons, so they line up in one column.
constexpr int kButtonsLeft = 6780;

}  // namespace

WVENCIMIENTOS::WVENCIMIENTOS() : WorkPanel(QStringLiteral("WVENCIMIENTOS"), 7560, 5520) {
    setWindowTitle(QStringLiteral("Vencimientos"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this, "bmp3");

    // The filters, each under its label, inside a framing shape.
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    shape->setGeometry(twips(120), twips(90), twips(6570), twips(1140));
    addLabel(this, "lblBuscar", QStringLiteral("Buscar por:"), {240, 135, 1500, 255});
    addLabel(this, "lblFeccat", QStringLiteral("Categoría"), {240, 450, 1260, 255});
    addLabel(this, "lblFecdig", QStringLiteral("Dígito Verificador"), {1620, 450, 1740, 255});
    addLabel(this, "lblFecpano", QStringLiteral("Año"), {3480, 450, 735, 255});
    addLabel(this, "lblFecpmes", QStringLiteral("Mes"), {4290, 450, 600, 255});
    addLabel(this, "lblFecven", QStringLiteral("Fecha Vencimiento"), {4920, 450, 1680, 255});

    cmbZQVFeccat_ = new QComboBox(this);
    cmbZQVFeccat_->setObjectName(QStringLiteral("cmbZQVFeccat"));
    cmbZQVFeccat_->setGeometry(twips(240), twips(735), twips(1260), twips(315));
    // Binds the filter list to the combo while the combo is still empty, so it takes the entry
    // model; each AddItem below then puts the key into the list and the caption into the combo.
    categories_.SourceControl(cmbZQVFeccat_);
    // Enter in a filter control moves on, as Tab does (the boxes do so by themselves).
    setEnterMovesOn(cmbZQVFeccat_);
    // The filter offers only categories 1 and 2, while the grid column in formLoad also names a
    // category 3.
    categories_.AddItem(Value(int16_t(1)), QStringLiteral("S.I.T.I."));
    categories_.AddItem(Value(int16_t(2)), QStringLiteral("S.I.R."));

    // The digit box shows one digit; a longer text (pasted, or from the
    // calculator) is read as the largest digit.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    using zq::BoxKind;
    edtZQVFecdig_ = addFilterBox(QStringLiteral("edtZQVFecdig"), {1620, 735, 375, 315}, BoxKind::Numeric, 0, right);
    edtZQVFecpano_ = addFilterBox(QStringLiteral("edtZQVFecpano"), {3480, 735, 690, 315}, BoxKind::Numeric, 4, right);
    edtZQVFecpmes_ = addFilterBox(QStringLiteral("edtZQVFecpmes"), {4290, 735, 450, 315}, BoxKind::Numeric, 2, right);
    // Ten characters is exactly the length of a date in the dd/mm/yyyy picture.
    edtZQVFecven_ = addFilterBox(QStringLiteral("edtZQVFecven"), {4920, 735, 1350, 315}, BoxKind::Date, 10);
    // Every change of the digit selects it whole, so a typed digit replaces it.
    // Only while the box has the focus: a selection shown in a box without it
    // would look like the focus is there (taking the focus selects it anyway).
    connect(edtZQVFecdig_, &QLineEdit::textChanged, edtZQVFecdig_, [this] {
        if (edtZQVFecdig_->hasFocus()) edtZQVFecdig_->selectAll();
    });
    // A category picked by the user counts at once; one set by the panel does not.
    connect(cmbZQVFeccat_, &QComboBox::activated, this, [this] {
        // SetIdx raises InSet while the panel selects through the list, so a selection made by
        // display() never marks the filters changed.
        if (categories_.InSet) return;
        int16_t picked = categories_.Value().toInteger();
        // Picking the category that is already shown changes nothing, so no reload is asked for.
        if (picked != cat_) {
            cat_ = picked;
            markFilterChanged();
        }
    });

    using zq::gridColumn;
    using zq::fieldcode::Integer;
    addGrid(QStringLiteral("ctrS7gs"), {120, 1350, 6570, 4050},
            {gridColumn("FecCat", Integer, 0, QStringLiteral("Categoria")),
             gridColumn("FecDig", Integer, 0, QStringLiteral("Digito Verificador"), QStringLiteral("0")),
             gridColumn("FecPAno", Integer, 0, QStringLiteral("Año"), QStringLiteral("###0;-##0")),
             gridColumn("FecPMes", Integer, 0, QStringLiteral("Mes"), QStringLiteral("#0;-0")),
             gridColumn("FecVen", zq::fieldcode::Date, 0, QStringLiteral("Vencimiento"), kDatePicture)},
            false,
            {[this] {
                 // Starts at the first index key not below the filters. For example, category 1,
                 // digit 3, year 2016, month 6 skips (1,3,2015,x), but it still reaches
                 // (1,4,2010,x), which loadRow then drops.
                 rs_.seek(zq::Seek::Ge, {Value(cat_), Value(dig_), Value(ano_), Value(mes_)});
                 zq::mainDb().idle();
                 // The list is empty when the seek lands past the last row or on another category.
                 return !atEnd();
             },
             [this] { return atEnd(); }, [this] { return loadRow(); }, [this] { rs_.moveNext(); }});

    btnNuevo_ = addSideButton(this, "Btnnuevo", kButtonsLeft, 1350, QStringLiteral("Nuevo Vencimiento"));
    btnModificar_ = addSideButton(this, "Btn_modificar", kButtonsLeft, 2010, QStringLiteral("Modificar Vencimiento"));
    btnActualizar_ = addSideButton(this, "Btnactualizar", kButtonsLeft, 2670,
                                   QStringLiteral("Importa datos para actualizar vencimientos"));
    btnRefresh_ = addSideButton(this, "Btn_refresh", kButtonsLeft, 3330, QStringLiteral("Actualizar Datos"));
    btnCancel_ = addSideButton(this, "Btn_cancel", kButtonsLeft, 4845, QStringLiteral("Cancel"));
    onClick(btnNuevo_, [this] { U11V242(); });
    onClick(btnModificar_, [this] { U12V242(); });
    onClick(btnActualizar_, [this] { U13V242(); });
    // Refresh reloads with the filters as they are, and an error in the reload is shown instead of
    // escaping the click.
    onClick(btnRefresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(btnCancel_, [this] { requestExit(); });
}

int16_t WVENCIMIENTOS::ZQObjDsp() { return zq::FormSlot<WVENCIMIENTOS>::open(); }

std::vector<zq::ZqForm::Action> WVENCIMIENTOS::actions() const {
    // Each action pairs a menu caption with the id that ZQDspMnu tests, so the ids here must match
    // the strings there.
    return {{QStringLiteral("Actualizar desde Archivo de Kalmeria"), QStringLiteral("Actualizar")},
            {QStringLiteral("Modificar"), QStringLiteral("Modificar")},
            {QStringLiteral("Nuevo"), QStringLiteral("Nuevo")}};
}

void WVENCIMIENTOS::ZQDspMnu(const QString& id) {
    // Any id other than these three goes on to the base panel's menu handling.
    if (id == u"Actualizar") U13V242();
    else if (id == u"Modificar") U12V242();
    else if (id == u"Nuevo") U11V242();
    else WorkPanel::ZQDspMnu(id);
}

void WVENCIMIENTOS::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    // The category column shows the category's short name.
    categoryColumn_.SourceControl(view, ColCat);
    categoryColumn_.AddItem(Value(int16_t(1)), QStringLiteral("SITI"));
    categoryColumn_.AddItem(Value(int16_t(2)), QStringLiteral("SIR"));
    categoryColumn_.AddItem(Value(int16_t(3)), QStringLiteral("Resto"));
    zq::setUpList(view, /*wrapWords=*/false);
    // The first four columns get fixed widths, and the due date, the last one, stretches over the
    // rest of the grid.
    QHeaderView* h = view->horizontalHeader();
    h->resizeSection(ColCat, 75);
    h->resizeSection(ColDig, 125);
    h->resizeSection(ColAno, 60);
    h->resizeSection(ColMes, 50);
    h->setStretchLastSection(true);
}

void WVENCIMIENTOS::loadPictures() {
    setPicture(btnNuevo_, QStringLiteral(".\\Nuevo1.bmp"));
    setPicture(btnModificar_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(btnActualizar_, QStringLiteral(".\\Importar.jpg"));
    setPicture(btnRefresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(btnCancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}

// The seek in the grid loader passes category, digit, year and month as the key values of
// IFECVENCI.
void WVENCIMIENTOS::openRecordsets() { openListed(rs_, QStringLiteral("FECVENCI"), QStringLiteral("IFECVENCI")); }

void WVENCIMIENTOS::closeRecordsets() { rs_.close(); }

// Each start enables every filter control and goes back to category 1 with the other filters
// cleared. display() then shows them, so the list begins at the first row of category 1.
void WVENCIMIENTOS::startEvent() {
    for (QWidget* w : {static_cast<QWidget*>(cmbZQVFeccat_), static_cast<QWidget*>(edtZQVFecdig_),
                       static_cast<QWidget*>(edtZQVFecpano_), static_cast<QWidget*>(edtZQVFecpmes_),
                       static_cast<QWidget*>(edtZQVFecven_)})
        w->setEnabled(true);
    cat_ = 1;
    dig_ = ano_ = mes_ = 0;
    ven_ = zq::Date();
    display();
}

bool WVENCIMIENTOS::atEnd() const {
    // Reading ends on a closed recordset, past the last row, or at the first row of another
    // category, so one list never mixes categories.
    return !rs_.isOpen() || !rs_.hasCurrent() || rs_.integer("FecCat") != cat_;
}

bool WVENCIMIENTOS::loadRow() {
    // Each filter is a test of its own: a year of 2016 with a month of 6
    // admits June to December of every year from 2016 on.
    int16_t dig = rs_.integer("FecDig"), ano = rs_.integer("FecPAno"), mes = rs_.integer("FecPMes");
    zq::Date ven = rs_.date("FecVen");
    // A row that fails any single filter returns false and is not appended to the subfile.
    if (dig < dig_ || ano < ano_ || mes < mes_ || ven < ven_) return false;
    // The category is appended from the row itself; atEnd has already made sure it equals cat_.
    grid().model->subfile().append({Value(rs_.integer("FecCat")), Value(dig), Value(ano), Value(mes), Value(ven)});
    return true;
}

void WVENCIMIENTOS::clearRowVariables() {
    rowCat_ = rowDig_ = rowAno_ = rowMes_ = 0;
    rowVen_ = zq::Date();
}

void WVENCIMIENTOS::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    // The cell gives back the stored category number, not the short name the column displays
    // through categoryColumn_.
    rowCat_ = m->cellValue(row, ColCat).toInteger();
    rowDig_ = m->cellValue(row, ColDig).toInteger();
    rowAno_ = m->cellValue(row, ColAno).toInteger();
    rowMes_ = m->cellValue(row, ColMes).toInteger();
    rowVen_ = m->cellValue(row, ColVen).toDate();
}

void WVENCIMIENTOS::display() {
    // SetIdx raises InSet, so this selection does not count as the user's pick. A category with no
    // entry, such as 0 after U11V242, leaves the combo with no selection.
    categories_.SetIdx(Value(cat_));
    // A box is written only when its text differs, so a box already showing the value keeps its
    // cursor and selection.
    auto show = [](QLineEdit* b, const QString& text) {
        if (b->text() != text) b->setText(text);
    };
    show(edtZQVFecdig_, zq_stdfu_mod::FormatPicture(Value(dig_), QStringLiteral("0")));
    show(edtZQVFecpano_, zq_stdfu_mod::FormatPicture(Value(ano_), QStringLiteral("###0;-##0")));
    show(edtZQVFecpmes_, zq_stdfu_mod::FormatPicture(Value(mes_), QStringLiteral("#0;-0")));
    show(edtZQVFecven_, zqdtfun_mod::FormatDate(Value(ven_), kDatePicture));
}

bool WVENCIMIENTOS::takeDueDate() {
    bool error = false;
    // Parses with the same picture the box is displayed with.
    zq::Date d = zq_stdfu_mod::ParseDateTime(edtZQVFecven_->text(), kDatePicture, ven_, error);
    bool changed = d != ven_;
    // An unreadable date resets the filter to an empty date, clears the box, warns the user and
    // puts the focus back on the box.
    ven_ = error ? zq::Date() : d;
    if (error) {
        edtZQVFecven_->clear();
        zq::msgBox(QStringLiteral("Fecha inválida"), zq::MsgButtons::Ok, zq::MsgIcon::None, 0,
                   QStringLiteral("Vencimientos"));
        edtZQVFecven_->setFocus();
    }
    return changed;
}

bool WVENCIMIENTOS::takeFilters() {
    // Before the panel is loaded nothing is read, and no change is reported.
    if (!isLoaded()) return false;
    bool changed = false;
    auto take = [&changed](QLineEdit* b, int16_t& var, int digits) {
        int16_t v = ZQ_AXFUN::TextToInt(Value(b->text()), digits);
        changed = changed || v != var;
        var = v;
    };
    take(edtZQVFecdig_, dig_, 1);
    take(edtZQVFecpano_, ano_, 4);
    take(edtZQVFecpmes_, mes_, 2);
    // This is kept as a separate statement so the due date is read on every call, even when an
    // earlier filter has already changed.
    if (takeDueDate()) changed = true;
    // Redisplays so each box shows the value as it was taken, in the panel's own format.
    display();
    return changed;
}

void WVENCIMIENTOS::takeFocusedAndRow() {
    takeFilterControls();
    readCurrentRow();
}

void WVENCIMIENTOS::callEntry(const QString& mode) {
    // Shows the filters before the entry opens, so the boxes show the key being passed.
    display();
    callAndReload([&] {
        QString m = mode;
        // The entry gets copies of the mode and of the key, so the panel's own filter variables
        // are never handed to it.
        int16_t cat = cat_, dig = dig_, ano = ano_, mes = mes_;
        TFECVENCI::ZQObjDsp(m, cat, dig, ano, mes);
    });
}

void WVENCIMIENTOS::U11V242() {
    zq::showErrors([this] {
        takeFocusedAndRow();
        // The list shows no category until the user picks one again.
        cat_ = dig_ = ano_ = mes_ = 0;
        callEntry(QStringLiteral("INS"));
    });
}

void WVENCIMIENTOS::U12V242() {
    zq::showErrors([this] {
        takeFocusedAndRow();
        // The current row's key becomes the filter, so the entry opens on that row and the reload
        // after it starts from the same key.
        cat_ = rowCat_;
        dig_ = rowDig_;
        ano_ = rowAno_;
        mes_ = rowMes_;
        callEntry(QStringLiteral("UPD"));
    });
}

void WVENCIMIENTOS::U13V242() {
    zq::showErrors([this] {
        takeFocusedAndRow();
        // Import runs first and activation second; the reload then shows the table as they left
        // it.
        zq::importAndActivate(*this, PIMPORTAVENC_MOD::Execute, PACTVENCIM_MOD::Execute);
        reload();
    });
}
