/*
 * Shows one taxpayer's monthly declarations with their payments on account, tax credit and total,
 * and opens WNUEVOPC on the selected declaration. Picking a taxpayer in the combo (or through
 * chooseTaxpayer) sets IbCuit, fetches its name into IbRazon and reloads the grid. The grid's
 * callbacks then walk rsDecl_ from the first key not below IbCuit until the key no longer starts
 * with it, appending one row per declaration. beforeLoad records the CUIT loaded so that Enter
 * reloads only on a change. The grid's current row reaches DJMMes, DJMAno and DJMSec through
 * readGridRow and rowSelected, and U11V4P2 passes those values on.
 */
#include "payments/wcargapagoactacredfis.h"

#include "runtime/forms/panelparts.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"
#include "taxpayers/masterrecord.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using zq::gridColumn;
namespace fc = zq::fieldcode;

namespace {

// The header box and the hidden grid column share this picture, so both show the CUIT alike.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
// Grid column indexes, in the order the columns are passed to addGrid; the two lists must stay in
// step. TotalCF (5) gets the delegate and the help, and Cuit (6) is hidden in formLoad.
enum Column { Mes, Ano, Secuencia, PagoACuenta, CreditoFiscal, TotalCF, Cuit };

// The editor of "Total CF" takes digits, ".", "," and "-" only.
class TotalDelegate : public zq::SubfileDelegate {
public:
    using SubfileDelegate::SubfileDelegate;
    // The validator is parented to the edit, so it is destroyed with it. The pattern also accepts
    // empty text, so the cell can be cleared. "1.234,50" passes, while "12a" is refused at the
    // "a".
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = SubfileDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,\\-]*")), edit));
        return editor;
    }
};

// A 9-point monospaced face, shared by the taxpayer list and the CUIT box.
QFont courier() {
    QFont f(QStringLiteral("Courier New"));
    f.setPointSize(9);
    return f;
}

}  // namespace

WCARGAPAGOACTACREDFIS::WCARGAPAGOACTACREDFIS() : WorkPanel(QStringLiteral("WCARGAPAGOACTACREDFIS"), 9870, 5535) {
    setWindowTitle(QStringLiteral("Carga Pago a Cuenta y Crédito Fiscal"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);

    zq::addLabel(this, "lblContribuyente", QStringLiteral("Contribuyente"), {120, 165, 1300, 285});
    dynZQVIbcuit_ = new QComboBox(this);
    dynZQVIbcuit_->setObjectName(QStringLiteral("dynZQVIbcuit"));
    dynZQVIbcuit_->setGeometry(zq::pixelRect({1440, 120, 5400, 330}));
    // Not editable, so IbCuit can only come from a listed taxpayer.
    dynZQVIbcuit_->setEditable(false);
    dynZQVIbcuit_->setFont(courier());
    zq::fitComboToLength(dynZQVIbcuit_, 50);  // a name of its 50 characters whole
    // A length of 13 fits the CUIT picture's 13 characters.
    edtZQVIbcuit2_ = zq::addBox(this, "edtZQVIbcuit2", {6960, 120, 1740, 330}, Qt::AlignRight | Qt::AlignVCenter, 13);
    edtZQVIbcuit2_->setReadOnly(true);
    edtZQVIbcuit2_->setFont(courier());
    // Click focus only, so tabbing passes over the read-only CUIT.
    edtZQVIbcuit2_->setFocusPolicy(Qt::ClickFocus);
    // The CUIT at its designed distance from the widened list.
    edtZQVIbcuit2_->move(dynZQVIbcuit_->geometry().right() + 1 + zq::twips(120), edtZQVIbcuit2_->y());

    const QString amount11 = QStringLiteral("#######0.00;-######0.00");
    // Total CF is unlocked so its cell can be edited. parse turns typed text into currency,
    // passing 10 to TextToCurrency, the same as the column's length.
    zq::GridColumn total = gridColumn("Xtotal", fc::Currency, 0, QStringLiteral("Total CF"),
                                      QStringLiteral("######0.00;-#####0.00"), 10);
    total.locked = false;
    total.parse = [](const QString& text) { return zq::Value(ZQ_AXFUN::TextToCurrency(zq::Value(text), 10, 2)); };
    Grid& g = addGrid(QStringLiteral("ctrS5gs"), {120, 600, 8400, 4680},
                      {gridColumn("DJMMes", fc::Integer, 0, QStringLiteral("Mes"), QStringLiteral("#0;-0"), 2),
                       gridColumn("DJMAno", fc::Integer, 0, QStringLiteral("Año"), QStringLiteral("###0;-##0"), 4),
                       // Sequences of 10 and more show whole.
                       gridColumn("DJMSec", fc::Integer, 0, QStringLiteral("Secuencia"), QStringLiteral("0")),
                       gridColumn("DJMPagACta", fc::Currency, 0, QStringLiteral("Pago a Cuenta"), amount11, 11),
                       gridColumn("DJMCredFiscal", fc::Currency, 0, QStringLiteral("Crédito Fiscal"), amount11, 11),
                       total, gridColumn("IbCuit", fc::Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture, 13)},
                      true,
                      {[this] {
                           // With the recordset closed, the grid stays empty instead of seeking.
                           if (!rsDecl_.isOpen()) return false;
                           // The seek lands on the first key at or after IbCuit, and the end test
                           // stops at the first row of another taxpayer. A taxpayer without
                           // declarations therefore lands on the next one's row, the end test is
                           // true at once, and the list stays empty.
                           const bool found = rsDecl_.seek(zq::Seek::Ge, {IbCuit});
                           zq::mainDb().idle();
                           return found;
                       },
                       [this] { return !rsDecl_.isOpen() || rsDecl_.eof() || !rsDecl_.matchesPrefix({IbCuit}); },
                       [this] { return loadRow(); }, [this] { rsDecl_.moveNext(); }});
    // Only the Total CF column gets the restricted editor; the other columns keep the default
    // delegate.
    g.view->setItemDelegateForColumn(TotalCF, new TotalDelegate(g.view));
    g.helpTopic = QStringLiteral("HLP_WCargaPagoaCtaCredFis.htm");
    g.helpColumns = {TotalCF};

    btnAgregar_ = zq::addSideButton(this, "Btn_agregar", 8880, 600);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 8880, 1260);
    for (QPushButton* b : {btnAgregar_, btnCancel_}) b->setFocusPolicy(Qt::ClickFocus);
    // The button and the "Cargar" action both go through U11V4P2.
    onClick(btnAgregar_, [this] { U11V4P2(); });
    onClick(btnCancel_, [this] { requestExit(); });
    // QComboBox::activated fires on a user's choice, even when the same item is picked again. The
    // pick is ignored while names_.InSet is true.
    connect(dynZQVIbcuit_, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!names_.InSet) guarded([this] { taxpayerChanged(); });
    });
}

int16_t WCARGAPAGOACTACREDFIS::ZQObjDsp() { return zq::FormSlot<WCARGAPAGOACTACREDFIS>::open(); }

// Only the Cuit column is hidden. The widths cover indexes 0 to 5 (Mes through Total CF), 460
// pixels in all.
void WCARGAPAGOACTACREDFIS::formLoad() {
    WorkPanel::formLoad();
    grid().view->setColumnHidden(Cuit, true);
    const int widths[] = {40, 50, 70, 100, 100, 100};  // pixels: every shown column fits the grid
    for (int c = 0; c < 6; ++c) grid().view->setColumnWidth(c, widths[c]);
    zq::setUpList(grid().view, false);
    // Single-cell selection lets one cell, such as Total CF, be edited. AnyKeyPressed starts
    // editing as soon as something is typed.
    grid().view->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid().view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
}

// The taxpayer list is filled from IBMAE: IbCuit is the key and IbRazon the text shown, sorted. It
// then gets an empty Value, so no taxpayer is chosen at start. IIBDJMAE is the index whose key the
// grid's seek starts with IbCuit.
void WCARGAPAGOACTACREDFIS::openRecordsets() {
    names_.SourceControl(dynZQVIbcuit_);
    names_.SourceDB(zq::mainDb());
    names_.SourceTbl(QStringLiteral("IBMAE"));
    names_.SourceKey(QStringLiteral("IbCuit"));
    names_.SourceField(QStringLiteral("IbRazon"));
    names_.Sorted(true);
    names_.FillControl();
    names_.SetIdx(zq::Value());
    openListed(rsDecl_, QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
}

void WCARGAPAGOACTACREDFIS::closeRecordsets() {
    if (rsDecl_.isOpen()) rsDecl_.close();
}

void WCARGAPAGOACTACREDFIS::startEvent() {
    btnAgregar_->setToolTip(QStringLiteral("Agregar un Pago a Cuenta"));
    btnCancel_->setToolTip(QStringLiteral("Cancelar"));
}

// loadedCuit_ is what Zq_Enter_exec compares against to skip a reload.
void WCARGAPAGOACTACREDFIS::beforeLoad() { loadedCuit_ = IbCuit; }

// Values go in column order; Total CF is credit plus payments. For example, payments of 250.00 and
// a credit of 1500.00 show 1750.00.
bool WCARGAPAGOACTACREDFIS::loadRow() {
    const zq::Currency pagos = rsDecl_.currency("DJMPagACta"), credito = rsDecl_.currency("DJMCredFiscal");
    grid().model->subfile().append({rsDecl_.integer("DJMMes"), rsDecl_.integer("DJMAno"), rsDecl_.integer("DJMSec"), pagos,
                                    credito, credito + pagos, rsDecl_.currency("IbCuit")});
    return true;
}

// With no row, the declaration fields that rowSelected copies become 0.
void WCARGAPAGOACTACREDFIS::clearRowVariables() { rowMes = rowAno = rowSec = 0; }

// The grid index is ignored because the panel has a single grid.
void WCARGAPAGOACTACREDFIS::readGridRow(int, int row) {
    rowMes = grid().model->cellValue(row, Mes).toInteger();
    rowAno = grid().model->cellValue(row, Ano).toInteger();
    rowSec = grid().model->cellValue(row, Secuencia).toInteger();
}

void WCARGAPAGOACTACREDFIS::rowSelected(int) {
    DJMMes = rowMes;
    DJMAno = rowAno;
    DJMSec = rowSec;
}

void WCARGAPAGOACTACREDFIS::display() { edtZQVIbcuit2_->setText(zq_stdfu_mod::FormatPicture(IbCuit, kCuitPicture)); }

// Unlike Zq_Enter_exec, this reloads on every pick, even of the CUIT already loaded.
void WCARGAPAGOACTACREDFIS::taxpayerChanged() {
    IbCuit = names_.Value().toCurrency();
    display();
    // A taxpayer deleted meanwhile has no name: never the previous one's.
    IbRazon.clear();
    PTRAECONTRIB_MOD::Execute(IbCuit, IbRazon);
    reload();
}

void WCARGAPAGOACTACREDFIS::chooseTaxpayer(const zq::Currency& cuit) {
    names_.SetIdx(cuit);
    taxpayerChanged();
}

void WCARGAPAGOACTACREDFIS::Zq_Enter_exec() {
    const zq::Value chosen = names_.Value();
    // A list with nothing chosen gives an empty Currency, which equals loadedCuit_ before any
    // load.
    IbCuit = chosen.isNull() ? zq::Currency() : chosen.toCurrency();
    if (IbCuit != loadedCuit_) {
        IbRazon.clear();
        PTRAECONTRIB_MOD::Execute(IbCuit, IbRazon);
        reload();
    }
}

void WCARGAPAGOACTACREDFIS::U11V4P2() {
    // The current row is read first, so the DJM fields passed below come from it.
    readCurrentRow();
    // An empty CUIT means no taxpayer is chosen; the message is shown and nothing opens.
    if (IbCuit == zq::Currency()) {
        zq::msgBox(QStringLiteral("Seleccione Contribuyente"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
        return;
    }
    // The order matches WNUEVOPC::ZQObjDsp: CUIT, name, month, year, sequence, page. With Pagina
    // at 1, the payments page opens first.
    std::vector<zq::Value> args{IbCuit, IbRazon, DJMMes, DJMAno, DJMSec, Pagina};
    callAndReload([&] { zq::openForm(QStringLiteral("WNUEVOPC"), args); });
}

std::vector<zq::ZqForm::Action> WCARGAPAGOACTACREDFIS::actions() const {
    return {{QStringLiteral("&Nuevo"), QStringLiteral("Cargar")}};
}

// Only "Cargar" is handled here; every other id goes to WorkPanel.
void WCARGAPAGOACTACREDFIS::ZQDspMnu(const QString& id) {
    if (id == u"Cargar") U11V4P2();
    else WorkPanel::ZQDspMnu(id);
}

void WCARGAPAGOACTACREDFIS::loadPictures() {
    // The paths are relative to the current directory.
    setPicture(btnAgregar_, QStringLiteral(".\\Grabar.jpg"));
    setPicture(btnCancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}
