/*
 * Shows the payments on account of one declaration and the taxpayer's tax credits on two pages,
 * switched by a tab bar and a stacked widget. ZQObjDsp stores the caller's arguments, and
 * startEvent copies them into the key fields before the first page is chosen and the header shown.
 * The payments grid walks rsPagos_ over the full four-part declaration key. The credits grid walks
 * rsBenef_ over the CUIT alone, looking up each credit's regime in rsCredFis_. Each page's buttons
 * read the current row's key through readGridRow, open TIBPAGACUE or TIBBENEF in INS, UPD, DLT or
 * DSP mode, and then reload.
 */
#include "payments/wnuevopc.h"

#include "payments/lists.h"
#include "payments/numbering.h"
#include "payments/tibbenef.h"
#include "payments/tibpagacue.h"
#include "runtime/forms/panelparts.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"

#include <QFont>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

using zq::gridColumn;
namespace fc = zq::fieldcode;

namespace {

const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kAmountPicture = QStringLiteral("######0.00;-#####0.00");

// Grid indexes in the order addGrid is called: payments first, credits second.
enum { Payments = 0, Credits = 1 };

// A header box in the boxes' face, as long as its value.
QLineEdit* headerBox(QWidget* parent, const char* name, const QRect& g, bool right, int length = 0) {
    QLineEdit* b = zq::addBox(parent, name, g, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::Alignment(), length);
    b->setFont(QFont(QStringLiteral("Courier New"), 9));
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Bold white, to stand out on the page's gray background.
QLabel* pageTitle(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = zq::addLabel(parent, name, text, {120, 60, 4000, 315});
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white;"));
    return l;
}

}  // namespace

// Wider than the panel was first drawn (11415 twips): with our fonts every
// column of either grid, amounts of nine digits and the payment kinds whole,
// shows without scrolling sideways. The pages, their grids and the buttons
// on their right move over by this much.
constexpr int kWiderTwips = 3000;

// 11415 plus 3000 makes the panel 14415 twips wide.
WNUEVOPC::WNUEVOPC() : WorkPanel(QStringLiteral("WNUEVOPC"), 11415 + kWiderTwips, 6600) {
    setWindowTitle(QStringLiteral("Carga Pago a Cuenta y Crédito Fiscal"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);

    zq::addLabel(this, "lblContribuyente", QStringLiteral("Contribuyente"), {120, 165, 1300, 285});
    edtZQVIbcuit_ = headerBox(this, "edtZQVIbcuit", {1500, 120, 1650, 330}, true);
    // The name whole at its 50 characters.
    edtZQVIbrazon_ = headerBox(this, "edtZQVIbrazon", {3240, 120, 5400, 330}, false, 50);
    // Sizes the box to the 50 characters it was given.
    zq::fitBoxToLength(edtZQVIbrazon_);
    zq::addLabel(this, "lblPeriodo", QStringLiteral("Periodo"), {120, 585, 1300, 285});
    edtZQVDjmmes2_ = headerBox(this, "edtZQVDjmmes2", {1500, 540, 450, 330}, true);
    zq::addLabel(this, "lblBarra", QStringLiteral("/"), {1995, 585, 120, 285});
    edtZQVDjmano2_ = headerBox(this, "edtZQVDjmano2", {2160, 540, 690, 330}, true);
    zq::addLabel(this, "lblSecuencia", QStringLiteral("Secuencia"), {3240, 585, 1100, 285});
    edtZQVDjmsec2_ = headerBox(this, "edtZQVDjmsec2", {4380, 540, 450, 330}, true);

    // The tab data holds pages 1 and 2, while tab and stack indexes are 0 and 1; selectPage
    // subtracts one.
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("Paginas"));
    tabs_->setGeometry(zq::pixelRect({120, 1020, 10200 + kWiderTwips, 405}));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    const QString captions[] = {QStringLiteral("Pago a Cuenta"), QStringLiteral("Crédito Fiscal")};
    for (int i = 0; i < 2; ++i) {
        tabs_->addTab(captions[i]);
        tabs_->setTabData(i, QString::number(i + 1));  // the tag: the page number
        tabs_->setTabToolTip(i, captions[i]);
    }
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("PaginasStack"));
    stack_->setGeometry(zq::pixelRect({120, 1425, 10200 + kWiderTwips, 5055}));
    for (int i = 0; i < 2; ++i) {
        auto* f = new QFrame(stack_);
        f->setObjectName(QStringLiteral("zqfrPaginas(%1)").arg(i + 1));
        // The parentheses in the object name are escaped so the ID selector matches. The gray then
        // applies to the frame itself and not to the widgets inside it.
        f->setStyleSheet(QStringLiteral("QFrame#zqfrPaginas\\(%1\\) { background-color: #808080; }").arg(i + 1));
        stack_->addWidget(f);
        // pages_ uses the same 0 and 1 as the stack, so pages_[0] is the payments page.
        pages_[static_cast<size_t>(i)] = f;
    }
    pageTitle(pages_[0], "lblTituloPago", captions[0]);
    pageTitle(pages_[1], "lblTituloCredito", captions[1]);

    // Payments: the declaration key first, hidden.
    Grid& pay = addGrid(
        QStringLiteral("ctrS21gs"), {120, 420, 9000 + kWiderTwips, 4500},
        {gridColumn("DJMAno", fc::Integer, 0, QStringLiteral("DJM Año"), QStringLiteral("###0;-##0")),
         gridColumn("DJMMes", fc::Integer, 0, QStringLiteral("DJM Mes"), QStringLiteral("#0;-0")),
         gridColumn("DJMSec", fc::Integer, 0, QStringLiteral("DJM Secuencia"), QStringLiteral("0")),
         gridColumn("IbCuit", fc::Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture),
         gridColumn("IbPagaCueNro", fc::Integer, 0, QStringLiteral("Nro"), QStringLiteral("###0;-##0")),
         gridColumn("IbPagaCueTipo", fc::Integer, 0, QStringLiteral("Tipo")),
         gridColumn("IbPagaCueImp", fc::Currency, 0, QStringLiteral("Importe"), kAmountPicture),
         gridColumn("IbPagaCueLiqDel", fc::Integer, 0, QStringLiteral("Deleg.")),
         gridColumn("IbPagaCueLiqNro", fc::Long, 0, QStringLiteral("Nro Liquidación"), QStringLiteral("#####0;-####0")),
         gridColumn("IbPagaCueLiqAno", fc::Integer, 0, QStringLiteral("Año"), QStringLiteral("###0;-##0")),
         gridColumn("IbPagaCueFecPag", fc::Date, 0, QStringLiteral("Fecha Pago"), QStringLiteral("dd/mm/yyyy")),
         gridColumn("IbPagaCueConcep", fc::Text, 50, QStringLiteral("Concepto"))},
        true,
        {[this] {
             // If IBPAGACUE did not open, the payments list stays empty.
             if (!rsPagos_.isOpen()) return false;
             // The key is ordered year, month, sequence, unlike ZQObjDsp's month-first arguments.
             // The end test needs all four parts, so a payment of the same taxpayer for another
             // month ends the list.
             const bool found = rsPagos_.seek(zq::Seek::Ge, {IbCuit, DJMAno, DJMMes, DJMSec});
             zq::mainDb().idle();
             return found;
         },
         [this] { return !rsPagos_.isOpen() || rsPagos_.eof() || !rsPagos_.matchesPrefix({IbCuit, DJMAno, DJMMes, DJMSec}); },
         [this] { return loadPaymentRow(); }, [this] { rsPagos_.moveNext(); }});
    // The view is moved onto the page frame after addGrid, and its geometry is set again relative
    // to that frame.
    pay.view->setParent(pages_[0]);
    pay.view->setGeometry(zq::pixelRect({120, 420, 9000 + kWiderTwips, 4500}));
    zq::setUpList(pay.view, false);

    // Credits are keyed on the CUIT alone, so every credit of the taxpayer shows, whatever the
    // declaration.
    Grid& cred = addGrid(
        QStringLiteral("ctrS41gs"), {120, 420, 9000 + kWiderTwips, 4500},
        {gridColumn("IbBenefAno", fc::Integer, 0, QStringLiteral("Año"), QStringLiteral("###0;-##0")),
         gridColumn("IbBenefImpu", fc::Currency, 0, QStringLiteral("Imp.Deter.Anual"), kAmountPicture),
         gridColumn("IbCredFisNro", fc::Integer, 0, QStringLiteral("Ib Cred Fis Nro"), QStringLiteral("#0;-0")),
         gridColumn("IbCredFisDesde", fc::Integer, 0, QStringLiteral("Ib Cred Fis Desde"), QStringLiteral("###0;-##0")),
         gridColumn("IbCredFisHasta", fc::Integer, 0, QStringLiteral("Ib Cred Fis Hasta"), QStringLiteral("###0;-##0")),
         gridColumn("IbBenefUsado", fc::Currency, 0, QStringLiteral("Crédito disponible"), kAmountPicture),
         gridColumn("IbBenefCredFisImp", fc::Currency, 0, QStringLiteral("Aplicado"), kAmountPicture),
         gridColumn("IbCredFisPorc", fc::Integer, 0, QStringLiteral("%"), QStringLiteral("#0;-0")),
         gridColumn("IbCredFisDesc", fc::Text, 30, QStringLiteral("Crédito")),
         gridColumn("IbCuit", fc::Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture)},
        false,
        {[this] {
             // If IBBENEF did not open, the credits list stays empty.
             if (!rsBenef_.isOpen()) return false;
             const bool found = rsBenef_.seek(zq::Seek::Ge, {IbCuit});
             zq::mainDb().idle();
             return found;
         },
         [this] { return !rsBenef_.isOpen() || rsBenef_.eof() || !rsBenef_.matchesPrefix({IbCuit}); },
         [this] { return loadCreditRow(); }, [this] { rsBenef_.moveNext(); }});
    // Like the payments view, this one moves onto its page frame.
    cred.view->setParent(pages_[1]);
    cred.view->setGeometry(zq::pixelRect({120, 420, 9000 + kWiderTwips, 4500}));
    zq::setUpList(cred.view, false);

    // Buttons made here sit on a page frame, so they show only with that page.
    auto pageButton = [this](QWidget* page, const char* name, int top) {
        QPushButton* b = zq::addSideButton(page, name, 9360 + kWiderTwips, top);
        b->setFocusPolicy(Qt::ClickFocus);
        return b;
    };
    btnAgregar1_ = pageButton(pages_[0], "Btn_agregar1", 420);
    btnModificar1_ = pageButton(pages_[0], "Btn_modificar1", 1080);
    btnBorrar1_ = pageButton(pages_[0], "Btn_borrar1", 1740);
    btnNuevo2_ = pageButton(pages_[1], "Btn_nuevo2", 420);
    btnModificar2_ = pageButton(pages_[1], "Btn_modificar2", 1080);
    btnBorrar2_ = pageButton(pages_[1], "Btn_borrar2", 1740);
    btnDetalle_ = pageButton(pages_[1], "Btn_detalle", 2400);
    // Refresh and Cancel sit on the panel itself, so they show on either page.
    btnRefresh_ = zq::addSideButton(this, "Btn_refresh", 10560 + kWiderTwips, 1020);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 10560 + kWiderTwips, 1680);
    for (QPushButton* b : {btnRefresh_, btnCancel_}) b->setFocusPolicy(Qt::ClickFocus);

    onClick(btnAgregar1_, [this] { addPayment(); });
    onClick(btnModificar1_, [this] { modifyPayment(); });
    onClick(btnBorrar1_, [this] { deletePayment(); });
    onClick(btnNuevo2_, [this] { newCredit(); });
    onClick(btnModificar2_, [this] { modifyCredit(); });
    onClick(btnBorrar2_, [this] { deleteCredit(); });
    onClick(btnDetalle_, [this] { showCredit(); });
    onClick(btnRefresh_, [this] { reload(); });
    onClick(btnCancel_, [this] { requestExit(); });
    // tabBarClicked gives -1 for a click outside any tab, and the guard drops it. The tab's data,
    // 1 or 2, is the page number passed on.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0) selectPage(tabs_->tabData(i).toString().toInt());
    });
}

// The first callback stores the arguments on the new panel. The second is empty, so nothing is
// written back into the references.
int16_t WNUEVOPC::ZQObjDsp(zq::Currency& frAV7Ibcuit, QString& frAV8Ibrazon, int16_t& frAV5Djmmes2, int16_t& frAV6Djmano2,
                           int16_t& frAV9Djmsec2, int16_t& frAV15Pagina) {
    // The panel hands back what it received: nothing it does changes the arguments.
    return zq::FormSlot<WNUEVOPC>::open(
        [&](WNUEVOPC* f) {
            f->frAV7Ibcuit = frAV7Ibcuit;
            f->frAV8Ibrazon = frAV8Ibrazon;
            f->frAV5Djmmes2 = frAV5Djmmes2;
            f->frAV6Djmano2 = frAV6Djmano2;
            f->frAV9Djmsec2 = frAV9Djmsec2;
            f->frAV15Pagina = frAV15Pagina;
        },
        [](WNUEVOPC*) {});
}

// The hidden indexes follow the column lists passed to addGrid and must change with them.
void WNUEVOPC::formLoad() {
    WorkPanel::formLoad();
    // The hidden columns: the payments' declaration key, the credits' regime years, number and CUIT.
    for (int c : {0, 1, 2, 3}) grid(Payments).view->setColumnHidden(c, true);
    for (int c : {2, 3, 4, 9}) grid(Credits).view->setColumnHidden(c, true);
    // The payment kinds are attached to payments column 5 (Tipo) and the offices to column 7
    // (Deleg.).
    kinds_.SourceControl(grid(Payments).view, 5);
    payments::addPaymentKinds(kinds_);
    offices_.SourceControl(grid(Payments).view, 7);
    payments::addOffices(offices_);
    // The kinds and offices show whole, the numbers and amounts of nine
    // digits too, and the texts take the rest of their grids (a longer one
    // shows whole as its cell's tip).
    const QString amount = QStringLiteral("-999999999.99");
    zq::SubfileGrid* payments = grid(Payments).view;
    zq::fitColumn(payments, 4, QStringLiteral("9999"));
    zq::fitColumn(payments, 5, QStringLiteral("Por Venta de Automotores"));
    zq::fitColumn(payments, 6, amount);
    zq::fitColumn(payments, 7, QStringLiteral("Sin Determinar"));
    zq::fitColumn(payments, 8, QStringLiteral("999999"));
    zq::fitColumn(payments, 9, QStringLiteral("9999"));
    zq::fitColumn(payments, 10, QStringLiteral("00/00/0000"));
    zq::fillWithColumn(payments, 11, /*growPastRoom=*/false);
    zq::SubfileGrid* credits = grid(Credits).view;
    zq::fitColumn(credits, 0, QStringLiteral("9999"));
    for (int c : {1, 5, 6}) zq::fitColumn(credits, c, amount);
    zq::fitColumn(credits, 7, QStringLiteral("99"));
    zq::fillWithColumn(credits, 8, /*growPastRoom=*/false);
    // The payments page is shown until startEvent's selectPage runs.
    stack_->setCurrentIndex(0);
}

// Opening stops at the first failure, so later recordsets stay closed. The payments and credits
// grids then show empty through their isOpen checks.
void WNUEVOPC::openRecordsets() {
    if (!openListed(rsCredFis_, QStringLiteral("IBCREDFIS"), QStringLiteral("IIBCREDFIS"))) return;
    if (!openListed(rsBenef_, QStringLiteral("IBBENEF"), QStringLiteral("IIBBENEF"))) return;
    openListed(rsPagos_, QStringLiteral("IBPAGACUE"), QStringLiteral("IIBPAGACUE"));
}

void WNUEVOPC::closeRecordsets() {
    for (zq::TableRecordset* rs : {&rsCredFis_, &rsBenef_, &rsPagos_})
        if (rs->isOpen()) rs->close();
}

// The received arguments are copied before display. selectPage maps any page other than 2 to 1, so
// a page of 0 or 5 opens the payments.
void WNUEVOPC::startEvent() {
    btnAgregar1_->setToolTip(QStringLiteral("Agregar Pago a cuenta"));
    btnModificar1_->setToolTip(QStringLiteral("Modificar Pago a Cuenta"));
    btnBorrar1_->setToolTip(QStringLiteral("Eliminar Pago a Cuenta"));
    btnNuevo2_->setToolTip(QStringLiteral("Nuevo Crédito Fiscal"));
    btnModificar2_->setToolTip(QStringLiteral("Modificar Crédito Fiscal"));
    btnBorrar2_->setToolTip(QStringLiteral("Eliminar Crédito Fiscal"));
    btnDetalle_->setToolTip(QStringLiteral("Visualizar Detalle"));
    btnRefresh_->setToolTip(QStringLiteral("Actualizar Datos"));
    btnCancel_->setToolTip(QStringLiteral("Cancelar"));
    IbCuit = frAV7Ibcuit;
    DJMAno = frAV6Djmano2;
    DJMMes = frAV5Djmmes2;
    DJMSec = frAV9Djmsec2;
    selectPage(frAV15Pagina == 2 ? 2 : 1);
    display();
}

// page_ starts at 0, so the first call always takes effect. Setting the tab index here does not
// re-enter this method, because the connection listens only to tabBarClicked.
void WNUEVOPC::selectPage(int page) {
    if (page == page_) return;
    page_ = page;
    tabs_->setCurrentIndex(page - 1);
    stack_->setCurrentIndex(page - 1);
}

// Values go in the payments column order, year before month.
bool WNUEVOPC::loadPaymentRow() {
    const zq::TableRecordset& r = rsPagos_;
    grid(Payments).model->subfile().append(
        {r.integer("DJMAno"), r.integer("DJMMes"), r.integer("DJMSec"), r.currency("IbCuit"), r.integer("IbPagaCueNro"),
         r.integer("IbPagaCueTipo"), r.currency("IbPagaCueImp"), r.integer("IbPagaCueLiqDel"), r.longValue("IbPagaCueLiqNro"),
         r.integer("IbPagaCueLiqAno"), r.date("IbPagaCueFecPag"), r.text("IbPagaCueConcep")});
    return true;
}

// Each credit looks up its regime by IbCredFisNro. When no regime is found, Desde, Hasta and %
// show 0 and the description is empty.
bool WNUEVOPC::loadCreditRow() {
    const zq::TableRecordset& b = rsBenef_;
    const bool regime = rsCredFis_.seek(zq::Seek::Eq, {b.integer("IbCredFisNro")});
    zq::mainDb().idle();
    auto number = [&](const char* field) { return regime ? rsCredFis_.integer(field) : int16_t(0); };
    grid(Credits).model->subfile().append(
        {b.integer("IbBenefAno"), b.currency("IbBenefImpu"), b.integer("IbCredFisNro"), number("IbCredFisDesde"),
         number("IbCredFisHasta"), b.currency("IbBenefUsado"), b.currency("IbBenefCredFisImp"), number("IbCredFisPorc"),
         regime ? rsCredFis_.text("IbCredFisDesc") : QString(), b.currency("IbCuit")});
    return true;
}

// With no row, modify, delete and detail pass 0 as the key.
void WNUEVOPC::clearRowVariables() {
    IbPagaCueNro = 0;
    IbBenefAno = 0;
}

// Payments take their key from column 4 (Nro); credits take theirs from column 0 (Año).
void WNUEVOPC::readGridRow(int g, int row) {
    const zq::Value v = grid(g).model->cellValue(row, g == Payments ? 4 : 0);
    if (g == Payments) IbPagaCueNro = v.toInteger();
    else IbBenefAno = v.toInteger();
}

void WNUEVOPC::display() {
    edtZQVIbcuit_->setText(zq_stdfu_mod::FormatPicture(IbCuit, kCuitPicture));
    // The name comes from the received argument, upper-cased; no other field holds it.
    edtZQVIbrazon_->setText(frAV8Ibrazon.toUpper());
    edtZQVDjmmes2_->setText(zq_stdfu_mod::FormatPicture(DJMMes, QStringLiteral("#0;-0")));
    edtZQVDjmano2_->setText(zq_stdfu_mod::FormatPicture(DJMAno, QStringLiteral("###0;-##0")));
    // A sequence of 10 or more shows whole.
    edtZQVDjmsec2_->setText(QString::number(DJMSec));
}

// Only checks that the grid has rows; the key comes from the readCurrentRow before the check.
bool WNUEVOPC::hasCurrentRow(int g) {
    readCurrentRow(g);
    if (grid(g).model->rowCount() > 0) return true;
    zq::msgBox(QStringLiteral("No se encontro el registro"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    return false;
}

// m is a modifiable local copy passed in place of the const mode. reload refreshes both lists,
// whatever page is showing.
void WNUEVOPC::openPayment(const QString& mode, int16_t number) {
    QString m = mode;
    callForm([&] { return TIBPAGACUE::ZQObjDsp(m, IbCuit, DJMAno, DJMMes, DJMSec, number); });
    reload();
}

// Display mode changes nothing, so the credits are not reloaded after it.
void WNUEVOPC::openCredit(const QString& mode, int16_t year) {
    QString m = mode;
    callForm([&] { return TIBBENEF::ZQObjDsp(m, IbCuit, year, DJMAno, DJMMes, DJMSec); });
    if (mode != u"DSP") reloadCredits();
}

// Only the credits list is reloaded; the payments keep their rows. IbBenefAno is reset and then
// read again from the first row, so it matches the selection, and it stays 0 when the list is
// empty.
void WNUEVOPC::reloadCredits() {
    Grid& g = grid(Credits);
    g.model->loadFirstPage();
    IbBenefAno = 0;
    if (g.model->rowCount() > 0) {
        g.view->selectionModel()->setCurrentIndex(g.model->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        readGridRow(Credits, 0);
    }
    display();
}

// The declaration must exist in IBDJMAE under the same index that WCARGAPAGOACTACREDFIS lists. The
// table is closed before the check is used.
void WNUEVOPC::addPayment() {
    readCurrentRow(Payments);
    // A payment belongs to a declaration: without its row no total would ever count it.
    zq::TableRecordset decl = zq::mainDb().openTable(QStringLiteral("IBDJMAE"), zq::OpenMode::ReadOnly);
    decl.setIndex(QStringLiteral("IIBDJMAE"));
    const bool exists = decl.seek(zq::Seek::Eq, {IbCuit, DJMAno, DJMMes, DJMSec});
    decl.close();
    zq::mainDb().idle();
    if (!exists) {
        zq::msgBox(QStringLiteral("No existe la DDJJ del Periodo"), zq::MsgButtons::Ok, zq::MsgIcon::Exclamation);
        return;
    }
    // number starts at 0 and is filled by PPAGOACTATRAE_MOD::Execute. Whatever it holds then goes
    // to the form in INS mode.
    int16_t number = 0;
    runProcedureRedrawing([&] { PPAGOACTATRAE_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, number); });
    openPayment(QStringLiteral("INS"), number);
}

void WNUEVOPC::modifyPayment() {
    // hasCurrentRow has already read IbPagaCueNro from the current row.
    if (hasCurrentRow(Payments)) openPayment(QStringLiteral("UPD"), IbPagaCueNro);
}

void WNUEVOPC::deletePayment() {
    if (hasCurrentRow(Payments)) openPayment(QStringLiteral("DLT"), IbPagaCueNro);
}

void WNUEVOPC::newCredit() {
    readCurrentRow(Credits);
    // A new credit has no year yet, so 0 is passed.
    openCredit(QStringLiteral("INS"), 0);
}

void WNUEVOPC::modifyCredit() {
    if (hasCurrentRow(Credits)) openCredit(QStringLiteral("UPD"), IbBenefAno);
}

void WNUEVOPC::deleteCredit() {
    if (hasCurrentRow(Credits)) openCredit(QStringLiteral("DLT"), IbBenefAno);
}

void WNUEVOPC::showCredit() {
    if (hasCurrentRow(Credits)) openCredit(QStringLiteral("DSP"), IbBenefAno);
}

// Captions repeat (two "&Nuevo", two "&Modificar", two "&Eliminar"), but each id is unique and
// ZQDspMnu dispatches on the id.
std::vector<zq::ZqForm::Action> WNUEVOPC::actions() const {
    return {{QStringLiteral("Agregar"), QStringLiteral("Agregar")},     {QStringLiteral("&Nuevo"), QStringLiteral("AgregaPago")},
            {QStringLiteral("&Eliminar"), QStringLiteral("BorraPago")}, {QStringLiteral("&Modificar"), QStringLiteral("ModifiPago")},
            {QStringLiteral("&Nuevo"), QStringLiteral("AgregaCre")},    {QStringLiteral("&Modificar"), QStringLiteral("ModifiCre")},
            {QStringLiteral("&Eliminar"), QStringLiteral("EliminaCre")}, {QStringLiteral("&Detalle"), QStringLiteral("Detalle")}};
}

void WNUEVOPC::ZQDspMnu(const QString& id) {
    // "Agregar" opens nothing: it only re-reads both current rows and refreshes the header.
    if (id == u"Agregar") {
        readCurrentRow(Payments);
        readCurrentRow(Credits);
        display();
    } else if (id == u"AgregaPago") addPayment();
    else if (id == u"BorraPago") deletePayment();
    else if (id == u"ModifiPago") modifyPayment();
    else if (id == u"AgregaCre") newCredit();
    else if (id == u"ModifiCre") modifyCredit();
    else if (id == u"EliminaCre") deleteCredit();
    else if (id == u"Detalle") showCredit();
    else WorkPanel::ZQDspMnu(id);
}

void WNUEVOPC::loadPictures() {
    // The paths are relative to the current directory; the buttons that play the same role on both
    // pages share an image.
    setPicture(btnAgregar1_, QStringLiteral(".\\Nuevo1.bmp"));
    setPicture(btnNuevo2_, QStringLiteral(".\\Nuevo1.bmp"));
    setPicture(btnModificar1_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(btnModificar2_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(btnBorrar1_, QStringLiteral(".\\Borrar2.bmp"));
    setPicture(btnBorrar2_, QStringLiteral(".\\Borrar2.bmp"));
    setPicture(btnRefresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(btnCancel_, QStringLiteral(".\\Cancelar2.bmp"));
    setPicture(btnDetalle_, QStringLiteral(".\\Detalle.jpg"));
    zq::loadBackground(background_, this);
}
