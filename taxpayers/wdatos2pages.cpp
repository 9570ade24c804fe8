// The four sub-record pages of the taxpayer data panel. Each page builds,
// in its own frame, its grid and its buttons; the grids are created in
// the order activities, units, partners, bank accounts, so their subfiles
// are made in that order when the panel opens. A page's grid columns, its
// row loading and its actions are the page's own and are completed here,
// page by page.

#include "reference/panelparts.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"
#include "subrecords/partners.h"
#include "taxpayers/wdatos2.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>

namespace taxpayers {

namespace {

// A grid that lists nothing yet: its page fills in its columns and rows.
zq::RowSource noRows() {
    return {[] { return false; }, [] { return true; }, [] { return false; }, [] {}};
}

const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");

// The rows of the panel's taxpayer in `rs`, from the first one on.
zq::RowSource taxpayerRows(zq::TableRecordset& rs, const zq::Currency& cuit, std::function<bool()> append) {
    return {[&rs, &cuit] {
                if (!rs.isOpen()) return false;
                bool found = rs.seek(zq::Seek::Ge, {zq::Value(cuit)});
                zq::app().db.idle();
                return found && rs.currency("IbCuit") == cuit;
            },
            [&rs, &cuit] { return !rs.isOpen() || rs.eof() || rs.currency("IbCuit") != cuit; },
            std::move(append), [&rs] { rs.moveNext(); }};
}

// The current row's value in column `c` of grid `g`, or Null without a current row.
zq::Value currentCell(WDATOS2::Grid& g, int c) {
    QModelIndex cur = g.view->currentIndex();
    if (!cur.isValid() || cur.row() >= g.model->rowCount()) return zq::Value();
    return g.model->cellValue(cur.row(), c);
}

// The notice of a row-bound action on a page without a current row.
void noRowNotice() {
    zq::msgBox(QStringLiteral("No hay registros en la lista."), zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

}  // namespace

void WDATOS2::buildActivitiesPage(QWidget* frame) {
    Grid& g = addGrid(QStringLiteral("ctrS79gs"), {120, 120, 9100, 2520}, {}, false, noRows());
    g.view->setParent(frame);
    g.view->setGeometry(reference::pixelRect({120, 120, 9100, 2520}));
    g.view->show();
    // F1 on any column of the activities shows the panel's help.
    g.helpTopic = QStringLiteral("HLP_WDatos2.htm");
    for (int c = 0; c < 13; ++c) g.helpColumns << c;

    actdes5_ = new QPlainTextEdit(frame);
    actdes5_->setObjectName(QStringLiteral("edtZQVActdes5"));
    actdes5_->setGeometry(reference::pixelRect({120, 2715, 9100, 600}));
    textoley_ = new QPlainTextEdit(frame);
    textoley_->setObjectName(QStringLiteral("edtZQVTextoley"));
    textoley_->setGeometry(reference::pixelRect({120, 3375, 9100, 630}));
    textoley_->setReadOnly(true);
    textoley_->setFocusPolicy(Qt::NoFocus);
    textoley_->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #FF0000; }"));

    pageButton(frame, "Btn_agregar1", 435, 4095);
    pageButton(frame, "Btn_modificar1", 1170, 4095);
    pageButton(frame, "Btn_borrar1", 1905, 4095);
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_agregar1")), [this] { U12V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_modificar1")), [this] { U13V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_borrar1")), [this] { U14V0I2(); });
}

void WDATOS2::buildUnitsPage(QWidget* frame) {
    Grid& g = addGrid(QStringLiteral("ctrS98gs"), {120, 120, 9100, 3480}, {}, false, noRows());
    g.view->setParent(frame);
    g.view->setGeometry(reference::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    // F1 on the four monthly minimums shows the panel's help.
    g.helpTopic = QStringLiteral("HLP_WDatos2.htm");
    g.helpColumns = {9, 11, 13, 15};
    pageButton(frame, "Btn_modificar2", 1455, 3720, 615);
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_modificar2")), [this] { U15V0I2(); });
}

void WDATOS2::buildPartnersPage(QWidget* frame) {
    using reference::gridColumn;
    using namespace zq::fieldcode;
    Grid& g = addGrid(QStringLiteral("ctrS121gs"), {120, 120, 9100, 3480},
                      {gridColumn("IbCuit", Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture),
                       gridColumn("SocioNro", Integer, 0, QStringLiteral("Nro"), QStringLiteral("#0;-0")),
                       gridColumn("SocioCuit", Currency, 0, QStringLiteral("Cuit"), kCuitPicture),
                       gridColumn("SocioNom", Text, 50, QStringLiteral("Nombre")),
                       gridColumn("SocioCargo", Text, 20, QStringLiteral("Cargo")),
                       gridColumn("SocioFecIni", Date, 0, QStringLiteral("Fecha Inicio"), QStringLiteral("dd/mm/yyyy")),
                       gridColumn("SocioFecFin", Date, 0, QStringLiteral("Fecha Fin"), QStringLiteral("dd/mm/yyyy"))},
                      true, taxpayerRows(rsIbsocios, cuit_, [this] {
                          grid(PartnersGrid).model->subfile().append(
                              {zq::Value(rsIbsocios.currency("IbCuit")), zq::Value(rsIbsocios.integer("SocioNro")),
                               zq::Value(rsIbsocios.currency("SocioCuit")), zq::Value(rsIbsocios.text("SocioNom")),
                               zq::Value(rsIbsocios.text("SocioCargo")), zq::Value(rsIbsocios.date("SocioFecIni")),
                               zq::Value(rsIbsocios.date("SocioFecFin"))});
                          return true;
                      }));
    g.view->setParent(frame);
    g.view->setGeometry(reference::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    pageButton(frame, "Btn_agregar3", 675, 3705);
    pageButton(frame, "Btn_modificar3", 1440, 3705);
    pageButton(frame, "Btn_borrar3", 2205, 3705);
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_agregar3")), [this] { U16V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_modificar3")), [this] { U17V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_borrar3")), [this] { U18V0I2(); });
}

void WDATOS2::buildBankAccountsPage(QWidget* frame) {
    using reference::gridColumn;
    using namespace zq::fieldcode;
    Grid& g = addGrid(QStringLiteral("ctrS136gs"), {120, 120, 9100, 3480},
                      {gridColumn("IbCuit", Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture),
                       gridColumn("CBUNro", Text, 22, QStringLiteral("Nro CBU")),
                       gridColumn("AGAgente", Text, 10, QStringLiteral("Agente")),
                       gridColumn("AGNombre", Text, 44, QStringLiteral("Nombre de Banco"))},
                      true, taxpayerRows(rsIbcbu, cuit_, [this] {
                          // The bank's name by the account's agent code; empty when there is none.
                          QString agent = rsIbcbu.text("AGAgente"), name;
                          if (rsAgentes.isOpen() && rsAgentes.seek(zq::Seek::Eq, {zq::Value(agent)}))
                              name = rsAgentes.text("AGNombre");
                          zq::app().db.idle();
                          grid(BankAccountsGrid).model->subfile().append(
                              {zq::Value(rsIbcbu.currency("IbCuit")), zq::Value(rsIbcbu.text("CBUNro")),
                               zq::Value(agent), zq::Value(name)});
                          return true;
                      }));
    g.view->setParent(frame);
    g.view->setGeometry(reference::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    pageButton(frame, "Btn_agregar4", 660, 3705);
    pageButton(frame, "Btn_modificar4", 1440, 3705);
    pageButton(frame, "Btn_borrar4", 2235, 3705);
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_agregar4")), [this] { U19V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_modificar4")), [this] { U20V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_borrar4")), [this] { U21V0I2(); });
}

void WDATOS2::setUpPartnerAndAccountGrids() {
    // The CUIT and the agent code are not shown.
    grid(PartnersGrid).view->setColumnHidden(0, true);
    grid(BankAccountsGrid).view->setColumnHidden(0, true);
    grid(BankAccountsGrid).view->setColumnHidden(2, true);
    QHeaderView* h = grid(PartnersGrid).view->horizontalHeader();
    const int partnerWidths[] = {0, 40, 110, 220, 120, 85, 85};
    for (int c = 1; c < 7; ++c) h->resizeSection(c, partnerWidths[c]);
    h = grid(BankAccountsGrid).view->horizontalHeader();
    h->resizeSection(1, 200);
    h->resizeSection(3, 330);
}

void WDATOS2::reloadGrid(int g) {
    if (isRefreshing()) return;
    Grid& gr = grid(g);
    zq::showErrors([&] {
        gr.model->loadFirstPage();
        if (gr.model->rowCount() > 0)
            gr.view->selectionModel()->setCurrentIndex(gr.model->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                                                   QItemSelectionModel::Rows);
    });
}

// The page actions take the focused field and the grids' current rows and
// show the page again; each page adds its transaction call and reload.
void WDATOS2::U12V0I2() { screenRead(), display(); }
void WDATOS2::U13V0I2() { screenRead(), display(); }
void WDATOS2::U14V0I2() { screenRead(), display(); }
void WDATOS2::U15V0I2() { screenRead(), display(); }
// Partners: only a legal person has them. Every action that opened the
// partner entry reloads the four grids, also after Cancel.
void WDATOS2::partnerAction(const QString& mode) {
    screenRead();
    if (v_.CarCod != 0) {
        zq::msgBox(QStringLiteral("Solo para Personas Jurídicas"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
        return;
    }
    int16_t nro = 0;
    if (mode == u"INS") {
        zq::Currency c = cuit_;
        runProcedureRedrawing([&] { PTRAEULTSOCIO_MOD::Execute(c, nro); });
        if (nro == 0) {
            zq::msgBox(QStringLiteral("No se pueden agregar más socios a este contribuyente."), zq::MsgButtons::Ok,
                       zq::MsgIcon::Exclamation);
            return;
        }
    } else {
        nro = currentCell(grid(PartnersGrid), 1).toInteger();
        if (nro <= 0) {
            noRowNotice();
            display();
            return;
        }
    }
    std::vector<zq::Value> args{zq::Value(mode), zq::Value(cuit_), zq::Value(nro)};
    callAndReload([&] { zq::openForm(QStringLiteral("TIBSOCIOS"), args); });
    display();
}

void WDATOS2::U16V0I2() { partnerAction(QStringLiteral("INS")); }
void WDATOS2::U17V0I2() { partnerAction(QStringLiteral("UPD")); }
void WDATOS2::U18V0I2() { partnerAction(QStringLiteral("DLT")); }

// Bank accounts: a new one reloads the four grids (also after Cancel); a
// change or deletion reloads this page's grid only.
void WDATOS2::U19V0I2() {
    screenRead();
    std::vector<zq::Value> args{zq::Value(QStringLiteral("INS")), zq::Value(cuit_), zq::Value(QString())};
    callAndReload([&] { zq::openForm(QStringLiteral("TIBCBU"), args); });
    display();
}

void WDATOS2::accountAction(const QString& mode) {
    screenRead();
    QString cbu = currentCell(grid(BankAccountsGrid), 1).toText();
    while (cbu.endsWith(u' ')) cbu.chop(1);
    if (cbu.isEmpty()) {
        noRowNotice();
        display();
        return;
    }
    std::vector<zq::Value> args{zq::Value(mode), zq::Value(cuit_), zq::Value(cbu)};
    callForm([&] { return zq::openForm(QStringLiteral("TIBCBU"), args); });
    reloadGrid(BankAccountsGrid);
    display();
}

void WDATOS2::U20V0I2() { accountAction(QStringLiteral("UPD")); }
void WDATOS2::U21V0I2() { accountAction(QStringLiteral("DLT")); }

}  // namespace taxpayers
