/*
 * Shows the declarations of one taxpayer from table IBDJMAE in a grid, one row per record whose
 * key begins with the chosen CUIT, with a computed total beside the five amounts. The combo sets
 * cuit_ through readCombo. A pick by the user runs taxpayerChanged, which fetches the name and
 * category and reloads the grid through the four callbacks given to addGrid. Each button and its
 * matching menu entry run a U method through action(), which reads the combo and the current row
 * into row_ and hasRow_ first. The body checks taxpayerChosen or rowChosen, runs procedures or
 * opens a form, and then reloads.
 */
#include "import/loadpanel.h"

#include "declarations/settlement/lookups.h"
#include "declarations/settlement/minimum.h"
#include "declarations/creation/creation.h"
#include "reference/duedates.h"
#include "runtime/forms/panelparts.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"
#include "taxpayers/masterrecord.h"
#include "taxpayers/panelstyle.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::Value;

namespace {

// Shared by the hidden IbCuit grid column and by display(), so the grid and the read-only box
// format a CUIT with the same picture.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
// Used by the five amount columns; the Total column has its own picture with one digit fewer and a
// width of 10.
const QString kAmount = QStringLiteral("#######0.00;-######0.00");

// The order here must match the Column enum, because loadRow appends values in this order and
// readGridRow reads cells by the enum's indices. Moving a column means changing all three
// together.
std::vector<zq::GridColumn> columns() {
    using zq::gridColumn;
    namespace fc = zq::fieldcode;
    return {
        gridColumn("DJMMes", fc::Integer, 2, QStringLiteral("Mes"), QStringLiteral("#0;-0")),
        gridColumn("DJMAno", fc::Integer, 4, QStringLiteral("Año"), QStringLiteral("###0;-##0")),
        // The sequence whole: "0" shows 12 as 12.
        gridColumn("DJMSec", fc::Integer, 2, QStringLiteral("Sec."), QStringLiteral("0")),
        gridColumn("DJMDesg", fc::Currency, 11, QStringLiteral("Desgravacion"), kAmount),
        gridColumn("DJMReten", fc::Currency, 11, QStringLiteral("Retencion"), kAmount),
        gridColumn("DJMPercep", fc::Currency, 11, QStringLiteral("Percepcion"), kAmount),
        gridColumn("DJMBanca", fc::Currency, 11, QStringLiteral("Rec. Bancaria"), kAmount),
        gridColumn("DJMSAnt", fc::Currency, 11, QStringLiteral("Saldo Anterior"), kAmount),
        gridColumn("Xtotal", fc::Currency, 10, QStringLiteral("Total"), QStringLiteral("######0.00;-#####0.00")),
        gridColumn("IbCuit", fc::Currency, 13, QStringLiteral("Ib Cuit"), kCuitPicture),
    };
}

// The translucent background lets the bitmap lowered in loadPictures show through the label; every
// label gets the same 1500 by 240 size.
QLabel* label(QWidget* form, const char* name, const QString& text, int x, int y) {
    QLabel* l = zq::addLabel(form, name, text, QRect(x, y, 1500, 240));
    taxpayers::setLabelFont(l);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

}  // namespace

// Only creates and wires the widgets: images are set in loadPictures, and the taxpayer list and
// the table are opened in openRecordsets.
WCARGARETPERBAN::WCARGARETPERBAN() : WorkPanel(QStringLiteral("WCARGARETPERBAN"), 10545, 5505) {
    setWindowTitle(QStringLiteral("Carga Retención - Percepción - Bancarización - Saldo Anterior - Desgravaciones"));
    setWindowStyle({zq::Border::FixedSingle, false, false, false});
    background_ = zq::addBackground(this, "bmpFondo");
    // The shapes are kept in shapes_ so that loadPictures can restack them above the background.
    shapes_.push_back(taxpayers::addShape(this, "Shape1", QRect(135, 195, 9390, 555), "#00000000", "#000000"));
    shapes_.push_back(taxpayers::addShape(this, "Shape2", QRect(90, 855, 9480, 4500), "#c0c0c0", "#0000ff"));
    shapes_.push_back(taxpayers::addShape(this, "Shape3", QRect(9690, 195, 780, 5160), "#c3c3c3", "#0000ff"));

    label(this, "lbl1", QStringLiteral("Contribuyente"), 315, 375);
    // The combo lists names_, which stays empty until openRecordsets fills it from IBMAE.
    combo_ = taxpayers::addTaxpayerCombo(this, QStringLiteral("dynZQVIbcuit"),
                                         zq::pixelRect(QRect(2040, 315, 5640, 315)), names_);
    // The filter sets comboFocused_, which keeps display() and action() from fighting the user's
    // typing; see eventFilter.
    combo_->installEventFilter(this);
    // Only a pick by the user counts as a change of taxpayer.
    connect(combo_, qOverload<int>(&QComboBox::activated), this,
            [this](int) { guarded([this] { zq::showErrors([this] { taxpayerChanged(); }); }); });
    zq::ZqForm::setEnterMovesOn(combo_);

    // The box shows cuitShown_, which only taxpayerChanged sets. After a focus-out that changes
    // cuit_ without a pick, it still shows the last picked CUIT.
    cuitBox_ = zq::addBox(this, "edtZQVIbcuit2", QRect(7905, 315, 1515, 315), Qt::AlignRight | Qt::AlignVCenter, 13);
    cuitBox_->setFont(taxpayers::boxFont());
    cuitBox_->setReadOnly(true);
    cuitBox_->setFocusPolicy(Qt::NoFocus);

    // The four callbacks are start, end test, load one row and advance. With IBDJMAE closed, start
    // returns false and the end test returns true, so the grid stays empty.
    Grid& g = addGrid(QStringLiteral("ctrS9gs"), QRect(135, 915, 9390, 4350), columns(), true,
                      {[this] {
                           if (!ibdjmae_.isOpen()) return false;
                           // Example: for CUIT 20123456789, the seek lands on the first key at or
                           // above it. If that record already belongs to another taxpayer, the
                           // prefix test fails and no rows load.
                           return ibdjmae_.seek(zq::Seek::Ge, {Value(cuit_)}) && ibdjmae_.matchesPrefix({Value(cuit_)});
                       },
                       [this] { return !ibdjmae_.isOpen() || ibdjmae_.eof() || !ibdjmae_.matchesPrefix({Value(cuit_)}); },
                       [this] { return loadRow(); }, [this] { ibdjmae_.moveNext(); }});
    g.helpTopic = QStringLiteral("HLP_WCargaRetPerBan.htm");
    g.helpColumns = {ColTotal};

    // Every button is square, size by size, in the right-hand column at x 9765.
    auto button = [this](const char* name, int top, int size, const char* tip) {
        return zq::addButton(this, name, QRect(9765, top, size, size), QString::fromUtf8(tip));
    };
    nuevo_ = button("Btn_nuevo", 270, 645, "Nueva DDJJ");
    secuencia_ = button("Btn_secuencia", 1005, 645, "Rectificativa");
    modificar_ = button("Btn_modificar", 1740, 645, "Modificar");
    borrar_ = button("Btn_borrar", 2475, 645, "Eliminar DDJJ");
    imprimir_ = button("Btn_imprimir", 3210, 645, "Imprimir Detalle");
    importar_ = button("Btn_importar", 3945, 615, "Importar Datos");
    cancel_ = button("Btn_cancel", 4635, 645, "Cancelar");
    // The buttons and the ZQDspMnu ids lead to the same U methods; Cancel goes straight to
    // requestExit and skips action().
    onClick(nuevo_, [this] { U11V0K2(); });
    onClick(secuencia_, [this] { U12V0K2(); });
    onClick(modificar_, [this] { U13V0K2(); });
    onClick(borrar_, [this] { U14V0K2(); });
    onClick(imprimir_, [this] { U15V0K2(); });
    onClick(importar_, [this] { U16V0K2(); });
    onClick(cancel_, [this] { requestExit(); });
}

WCARGARETPERBAN::~WCARGARETPERBAN() = default;

// register.cpp opens the panel by name through this slot.
int16_t WCARGARETPERBAN::ZQObjDsp() { return zq::FormSlot<WCARGARETPERBAN>::open(); }

// Each pair is a caption and an id; each id must equal a string tested in ZQDspMnu, or the entry
// falls through to the base class.
std::vector<zq::ZqForm::Action> WCARGARETPERBAN::actions() const {
    return {{QStringLiteral("&Nuevo Periodo"), QStringLiteral("Nueva Carga")},
            {QStringLiteral("&Modificar"), QStringLiteral("Modificar")},
            {QStringLiteral("&Imprimir"), QStringLiteral("Imprimir")},
            {QStringLiteral("Nueva &Secuencia"), QStringLiteral("Nueva Secuencia")},
            {QStringLiteral("&Eliminar"), QStringLiteral("Borrar")},
            {QStringLiteral("Im&portar"), QStringLiteral("Importar")}};
}

void WCARGARETPERBAN::formLoad() {
    taxpayers::fixPanelFrame(subWindow());
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    // The grid's view is used only after the base formLoad has run.
    taxpayers::setUpPanelList(view, /*labelFace=*/true);
    QHeaderView* h = view->horizontalHeader();
    // (The amounts at least 81 pixels: -999,999,999.99 beside the grid's line.)
    const int widths[ColumnCount] = {34, 40, 34, 81, 81, 81, 82, 86, 81, 90};
    // The widths are indexed by the Column enum, one for each of the ten columns.
    for (int c = 0; c < ColumnCount; ++c) h->resizeSection(c, widths[c]);
    // The hidden column still holds the CUIT that readGridRow copies into row_.
    view->setColumnHidden(ColCuit, true);
    // A header click sorts every declaration of the taxpayer: the rest is loaded first.
    connect(view, &zq::SubfileGrid::headerClicked, this, [this] { grid().model->loadAll(); });
    // After a reorder a different record sits under the cursor, so row_ is read again.
    connect(view, &zq::SubfileGrid::reordered, this, [this] { readCurrentRow(); });
}

void WCARGARETPERBAN::loadPictures() {
    setPicture(nuevo_, QStringLiteral(".\\Nuevo1.bmp"));
    setPicture(secuencia_, QStringLiteral(".\\Rectificativa2.bmp"));
    setPicture(modificar_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(borrar_, QStringLiteral(".\\Borrar2.bmp"));
    setPicture(imprimir_, QStringLiteral(".\\Imprimir1.bmp"));
    setPicture(importar_, QStringLiteral(".\\Importar.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
    // Each lower() sends a widget to the bottom. Walking backwards leaves Shape1 lowest and Shape3
    // highest, and lowering the background last puts it under them all.
    for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) (*it)->lower();
    background_->lower();
}

void WCARGARETPERBAN::openRecordsets() {
    try {
        // The list is keyed by IbCuit and shows IbRazon.
        names_->fill(zq::mainDb(), QStringLiteral("IBMAE"), QStringLiteral("IbCuit"), QStringLiteral("IbRazon"));
    } catch (const zq::Error& e) {
        // A fill error is reported here; the combo is still reset and IBDJMAE is still opened.
        ZQ_LOCFU_MOD::HandleError(e);
    }
    // Index -1 starts the panel with no taxpayer shown.
    combo_->setCurrentIndex(-1);
    combo_->setEnabled(true);
    // The grid callbacks seek this index with the CUIT alone as the key prefix.
    openListed(ibdjmae_, QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
}

void WCARGARETPERBAN::closeRecordsets() { ibdjmae_.close(); }

void WCARGARETPERBAN::startEvent() { display(); }

// Called once per record by the grid's third callback. It returns true for each record, so every
// record that matches the prefix becomes a row.
bool WCARGARETPERBAN::loadRow() {
    const zq::TableRecordset& r = ibdjmae_;
    const zq::Currency desg = r.currency("DJMDesg"), reten = r.currency("DJMReten"), percep = r.currency("DJMPercep"),
                       banca = r.currency("DJMBanca"), sant = r.currency("DJMSAnt");
    // U17V0K2: all five added, the prior balance and the relief included.
    const zq::Currency total = reten + percep + banca + sant + desg;
    // The values must follow the Column enum, with the CUIT last, in the hidden column.
    grid().model->subfile().append({Value(r.integer("DJMMes")), Value(r.integer("DJMAno")), Value(r.integer("DJMSec")),
                                    Value(desg), Value(reten), Value(percep), Value(banca), Value(sant), Value(total),
                                    Value(r.currency("IbCuit"))});
    return true;
}

void WCARGARETPERBAN::clearRowVariables() {
    // With hasRow_ false, rowChosen rejects the row actions until a row is read again.
    row_ = {};
    hasRow_ = false;
}

void WCARGARETPERBAN::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    // A row of -1, as with no current row or an empty grid, clears the key instead of reading it.
    if (row < 0 || row >= m->rowCount()) {
        clearRowVariables();
        return;
    }
    // The typed values of the row, never its texts.
    row_.cuit = m->cellValue(row, ColCuit).toCurrency();
    row_.year = m->cellValue(row, ColAno).toInteger();
    row_.month = m->cellValue(row, ColMes).toInteger();
    row_.seq = m->cellValue(row, ColSec).toInteger();
    hasRow_ = true;
}

void WCARGARETPERBAN::display() {
    // While the combo has focus its index is left alone, so the text being typed is not replaced.
    if (!comboFocused_) combo_->setCurrentIndex(names_->rowOfKey(Value(cuit_)));
    cuitBox_->setText(zq_stdfu_mod::FormatPicture(Value(cuitShown_), kCuitPicture));
}

void WCARGARETPERBAN::readCombo() {
    // A null key falls back to a default Currency; markFilterChanged runs only when the value
    // really differs, so picking the same taxpayer again marks nothing.
    const Value key = names_->keyAt(combo_->currentIndex());
    const zq::Currency c = key.isNull() ? zq::Currency() : key.toCurrency();
    if (c != cuit_) markFilterChanged();
    cuit_ = c;
}

void WCARGARETPERBAN::taxpayerChanged() {
    readCombo();
    // Only a pick by the user updates the CUIT shown in the read-only box.
    cuitShown_ = cuit_;
    runProcedureRedrawing([this] {
        // razon_ and category_ are handed to these procedures; the actions later pass them on to
        // the forms and to the due-date lookup.
        PTRAECONTRIB_MOD::Execute(cuit_, razon_);
        PPRC09_MOD::Execute(cuit_, category_);
    });
    reload();
}

bool WCARGARETPERBAN::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_) {
        if (event->type() == QEvent::FocusIn) comboFocused_ = true;
        // Focus changes during loading, start-up or exit are ignored. Otherwise the typed text is
        // read and the combo is set back to the row of the resulting key.
        if (event->type() == QEvent::FocusOut && isLoaded() && !isStarting() && !exitRequested()) {
            comboFocused_ = false;
            readCombo();
            combo_->setCurrentIndex(names_->rowOfKey(Value(cuit_)));
        }
    }
    // The base filter always sees the event as well.
    return WorkPanel::eventFilter(watched, event);
}

void WCARGARETPERBAN::ZQDspMnu(const QString& id) {
    // The ids are the second strings in actions().
    if (id == u"Nueva Carga") U11V0K2();
    else if (id == u"Modificar") U13V0K2();
    else if (id == u"Imprimir") U15V0K2();
    else if (id == u"Nueva Secuencia") U12V0K2();
    else if (id == u"Borrar") U14V0K2();
    else if (id == u"Importar") U16V0K2();
    else WorkPanel::ZQDspMnu(id);
}

// ---- The actions ----

void WCARGARETPERBAN::action(const std::function<void()>& body) {
    // Errors from reading the combo, from reading the row or from the body are reported here.
    zq::showErrors([&] {
        // A focused combo has not had its focus-out yet, so its text is read now, or the action
        // would use the previous taxpayer.
        if (comboFocused_) readCombo();
        // The row is read before the body so that rowChosen and row_ reflect the row now under the
        // cursor.
        readCurrentRow();
        body();
    });
}

bool WCARGARETPERBAN::taxpayerChosen() {
    if (!cuit_.isZero()) return true;
    zq::msgBox(QStringLiteral("Seleccione Contribuyente"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    // The viewport is repainted and the combo redisplayed after the message box before returning
    // false.
    grid().view->viewport()->update();
    display();
    return false;
}

bool WCARGARETPERBAN::rowChosen() {
    if (hasRow_) return true;
    zq::msgBox(QStringLiteral("No hay DDJJ seleccionada"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    return false;
}

void WCARGARETPERBAN::openForm(const QString& form, std::vector<Value> args) {
    // What the called form hands back is not used.
    callForm([&] { return zq::openForm(form, args); });
}

// Opens WNUEVARPB in mode 0 with month, year and sequence 0; the argument order is mode, CUIT,
// name, month, year, sequence, page, due date, category.
void WCARGARETPERBAN::U11V0K2() {
    action([this] {
        if (!taxpayerChosen()) return;
        int16_t mode = 0, page = 1;
        // The due date of the current row's period; none looked up without a row.
        if (hasRow_) {
            int16_t y = row_.year, m = row_.month;
            runProcedureRedrawing([&] { PPRC08_MOD::Execute(cuit_, category_, y, m, dueDate_); });
        }
        openForm(QStringLiteral("WNUEVARPB"), {Value(mode), Value(cuit_), Value(razon_), Value(int16_t(0)),
                                               Value(int16_t(0)), Value(int16_t(0)), Value(page), Value(dueDate_),
                                               Value(category_)});
        reload();
    });
}

// Mode 1 passes the row's month, year and sequence in the same positions that U11V0K2 fills with
// zeros.
void WCARGARETPERBAN::U13V0K2() {
    action([this] {
        if (!taxpayerChosen() || !rowChosen()) return;
        int16_t mode = 1, page = 1, y = row_.year, m = row_.month, s = row_.seq;
        runProcedureRedrawing([&] { PPRC08_MOD::Execute(cuit_, category_, y, m, dueDate_); });
        openForm(QStringLiteral("WNUEVARPB"), {Value(mode), Value(cuit_), Value(razon_), Value(m), Value(y), Value(s),
                                               Value(page), Value(dueDate_), Value(category_)});
        reload();
    });
}

// Three procedures run in turn for the row's year and month: next, starting at 0, goes to PPRC27
// and then to PPRC02 with flag "N" and to PPRC23.
void WCARGARETPERBAN::U12V0K2() {
    action([this] {
        if (!taxpayerChosen() || !rowChosen()) return;
        int16_t y = row_.year, m = row_.month, s = 0, next = 0;
        runProcedureRedrawing([&] {
            PPRC27_MOD::Execute(cuit_, y, m, s, next);
            QString flag = QStringLiteral("N");
            callForm([&] { return PPRC02_MOD::Execute(cuit_, y, m, next, flag); });
            zq::Currency determined;
            PPRC23_MOD::Execute(cuit_, y, m, next, determined);
        });
        reload();
    });
}

// Needs a current row but no chosen taxpayer. The key is copied before the dialog, so the deletion
// acts on the row read by action().
void WCARGARETPERBAN::U14V0K2() {
    action([this] {
        if (!rowChosen()) return;
        const declarations::reg::DeclarationKey key = row_;
        callForm([&] { return declarations::reg::confirmAndDelete(key); });
        reload();
    });
}

// The report form receives the CUIT, the name, then year, month and sequence: year before month,
// unlike WNUEVARPB.
void WCARGARETPERBAN::U15V0K2() {
    action([this] {
        if (!taxpayerChosen() || !rowChosen()) return;
        openForm(QStringLiteral("RPERCEP_MOD"),
                 {Value(cuit_), Value(razon_), Value(row_.year), Value(row_.month), Value(row_.seq)});
        reload();
    });
}

// The argument order matches what register.cpp's WIMPORTACION entry unpacks: CUIT, name, year,
// month, sequence.
void WCARGARETPERBAN::U16V0K2() {
    action([this] {
        if (!taxpayerChosen() || !rowChosen()) return;
        openForm(QStringLiteral("WIMPORTACION"),
                 {Value(cuit_), Value(razon_), Value(row_.year), Value(row_.month), Value(row_.seq)});
        reload();
    });
}
