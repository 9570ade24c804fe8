// The four sub-record pages of the taxpayer data panel. Each page builds,
// in its own frame, its grid and its buttons; the grids are created in
// the order activities, units, partners, bank accounts, so their subfiles
// are made in that order when the panel opens. A page's grid columns, its
// row loading and its actions are the page's own and are completed here,
// page by page.

#include "runtime/forms/panelparts.h"
#include "reference/codelists.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"
#include "subrecords/activities.h"
#include "subrecords/minimums.h"
#include "subrecords/partners.h"
#include "taxpayers/wdatos2.h"

#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace taxpayers {

namespace {

// The display picture shared by every CUIT column on the units, partners and bank-accounts pages.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");

// The rows of the panel's taxpayer in `rs`, from the first one on.
zq::RowSource taxpayerRows(zq::TableRecordset& rs, const zq::Currency& cuit, std::function<bool()> append) {
    // The four steps of the row source are first row, end test, append and next. Both the
    // recordset and the CUIT are captured by reference, so each load reads the CUIT as it is at
    // that moment, and both must outlive the grid. The first-row step seeks the first key at or
    // after the CUIT and succeeds only if that row belongs to the CUIT. A closed recordset gives
    // no rows.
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
    // There is no current row when the index is invalid or points past the model's rows, which can
    // happen after a reload leaves fewer rows. Callers then get Null.
    QModelIndex cur = g.view->currentIndex();
    if (!cur.isValid() || cur.row() >= g.model->rowCount()) return zq::Value();
    return g.model->cellValue(cur.row(), c);
}

// An annual amount as a monthly one: divided by 12, half to even at four decimals.
zq::Currency monthly(const zq::Currency& annual) { return zq::Currency::divide(annual, zq::Currency::fromInt(12)); }

// Only trailing spaces are removed; leading blanks and tabs stay. For example, "A  " becomes "A".
QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// The picture for the minimum amounts on the activities and units pages.
const QString kAmountPicture = QStringLiteral("######0.00;-#####0.00");

// A column that can be typed into (only the grid's subfile changes).
zq::GridColumn editable(zq::GridColumn c) {
    c.locked = false;
    return c;
}

// A drop-down column of fixed coded values: the number is held and sorted, the text shown.
zq::GridColumn coded(zq::GridColumn c, const reference::CodeList& items) {
    // A Null cell shows empty text. Any other value is read as a long and looked up in the list.
    // The list is held by reference, so it must outlive the grid.
    c.shownAsText = true;
    c.format = [&items](const zq::Value& v) { return v.isNull() ? QString() : reference::codeText(items, v.toLong()); };
    return c;
}

// The notice of a row-bound action on a page without a current row.
void noRowNotice() {
    // Shared by currentRowNumber and accountAction when the action needs a row and none is
    // selected.
    zq::msgBox(QStringLiteral("No hay registros en la lista."), zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

}  // namespace

// This page's grid has no shared row source. Its first-row step also resets the legal note before
// the rows are read.
void WDATOS2::buildActivitiesPage(QWidget* frame) {
    using zq::gridColumn;
    using namespace zq::fieldcode;
    // One date picture serves both the start and the end columns.
    const QString dates = QStringLiteral("dd/mm/yyyy");
    // There are thirteen columns, and loadActivityRow appends its values in exactly this order.
    // The row styler reads index 10, the exemption, and the description display reads index 11, so
    // reordering columns breaks both.
    Grid& g = addGrid(
        QStringLiteral("ctrS79gs"), {120, 120, 9100, 2520},
        {editable(gridColumn("Ibactivnro", Integer, 0, QStringLiteral("Ib Activ Nro"), QStringLiteral("#0;-0"))),
         coded(gridColumn("Ibactivtipo", Integer, 0, QStringLiteral("Tipo")), reference::activityTypes()),
         gridColumn("Actcod", Long, 0, QStringLiteral("Código"), QStringLiteral("#####0;-####0")),
         editable(gridColumn("Ibactivfecini", Date, 0, QStringLiteral("Inicio"), dates)),
         editable(gridColumn("Ibactivfecfin", Date, 0, QStringLiteral("Cese"), dates)),
         editable(gridColumn("X1", Integer, 0, QStringLiteral("Total Unidades"), QStringLiteral("###0;-##0"))),
         editable(gridColumn("X2", Currency, 0, QStringLiteral("Min Mensual"), kAmountPicture)),
         editable(gridColumn("X2013", Currency, 0, QStringLiteral("MinMensual2013"), kAmountPicture)),
         editable(gridColumn("X2016", Currency, 0, QStringLiteral("Min Mensual2016"), kAmountPicture)),
         editable(gridColumn("X2017", Currency, 0, QStringLiteral("Min Mensual 2017"), kAmountPicture)),
         coded(gridColumn("Ibactivexen", Integer, 0, QStringLiteral("Exento")), reference::activityExemptions()),
         editable(gridColumn("Actdes", Text, 254, QStringLiteral("Act Des"))),
         editable(gridColumn("Descrip", Text, 10, QStringLiteral("Observ")))},
        false,
        {[this] {
             // Every load starts the legal notice again from its two fixed lines.
             v_.Textoley = legalNoteBaseText();
             // The note starts hidden on every load. loadActivityRow shows it again only if it
             // meets an activity marked "A", so the note is visible exactly when such an activity
             // is listed.
             if (textoley_) textoley_->hide();
             if (!rsIbactiv.isOpen()) return false;
             bool found = rsIbactiv.seek(zq::Seek::Ge, {zq::Value(cuit_)});
             zq::app().db.idle();
             return found && rsIbactiv.currency("IbCuit") == cuit_;
         },
         [this] { return !rsIbactiv.isOpen() || rsIbactiv.eof() || rsIbactiv.currency("IbCuit") != cuit_; },
         [this] { return loadActivityRow(); }, [this] { rsIbactiv.moveNext(); }});
    // The view is reparented into this page's frame and placed at the same rectangle that was
    // given to addGrid.
    g.view->setParent(frame);
    g.view->setGeometry(zq::pixelRect({120, 120, 9100, 2520}));
    g.view->show();
    // F1 on any column of the activities shows the panel's help.
    g.helpTopic = QStringLiteral("HLP_WDatos2.htm");
    // Columns 0 to 12 are every column of this grid. If a column is added, this count has to grow
    // with it.
    for (int c = 0; c < 13; ++c) g.helpColumns << c;

    // Holds the selected activity's description, which the describe handler in
    // setUpActivityAndUnitGrids keeps current.
    actdes5_ = new QPlainTextEdit(frame);
    actdes5_->setObjectName(QStringLiteral("edtZQVActdes5"));
    actdes5_->setGeometry(zq::pixelRect({120, 2715, 9100, 600}));
    // Read-only, unfocusable and red. Its text is written only by loadActivityRow.
    textoley_ = new QPlainTextEdit(frame);
    textoley_->setObjectName(QStringLiteral("edtZQVTextoley"));
    textoley_->setGeometry(zq::pixelRect({120, 3375, 9100, 630}));
    textoley_->setReadOnly(true);
    textoley_->setFocusPolicy(Qt::NoFocus);
    textoley_->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #FF0000; }"));

    // All three buttons keep the default size of 645; only the units page passes its own size.
    onClick(pageButton(frame, "Btn_agregar1", 435, 4095), [this] { U12V0I2(); });
    onClick(pageButton(frame, "Btn_modificar1", 1170, 4095), [this] { U13V0I2(); });
    onClick(pageButton(frame, "Btn_borrar1", 1905, 4095), [this] { U14V0I2(); });
}

// The units page is read-only apart from its four monthly minimums.
void WDATOS2::buildUnitsPage(QWidget* frame) {
    using zq::gridColumn;
    using namespace zq::fieldcode;
    // The picture of the two MinImp amount columns.
    const QString importe = QStringLiteral("###0.00;-##0.00");
    // There are seventeen columns, appended in this order by loadUnitRow. Each year has its annual
    // minimum and then its monthly one. Only the monthly columns (9, 11, 13 and 15) are editable,
    // and those same four get help below.
    Grid& g = addGrid(QStringLiteral("ctrS98gs"), {120, 120, 9100, 3480},
                      {gridColumn("IbCuit", Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture),
                       gridColumn("IbActivNro", Integer, 0, QStringLiteral("Ib Activ Nro"), QStringLiteral("#0;-0")),
                       gridColumn("MinNro", Integer, 0, QStringLiteral("Min Nro"), QStringLiteral("###0;-##0")),
                       gridColumn("UniNro", Integer, 0, QStringLiteral("Uni Nro"), QStringLiteral("#0;-0")),
                       gridColumn("ActCod", Long, 0, QStringLiteral("Código"), QStringLiteral("#####0;-####0")),
                       gridColumn("MinCateg", Text, 10, QStringLiteral("Categoria")),
                       gridColumn("UniCant", Integer, 0, QStringLiteral("Unidades"), QStringLiteral("###0;-##0")),
                       gridColumn("MinImp", Currency, 0, QStringLiteral("Importe"), importe),
                       gridColumn("UniMinimo", Currency, 0, QStringLiteral("Min Anual"), kAmountPicture),
                       editable(gridColumn("Uniminimo1", Currency, 0, QStringLiteral("Min Mensual"), kAmountPicture)),
                       gridColumn("UniMinimo2017", Currency, 0, QStringLiteral("Min Anual 2017"), kAmountPicture),
                       editable(gridColumn("Uniminimo4", Currency, 0, QStringLiteral("Min Mensual 2017"), kAmountPicture)),
                       gridColumn("UniMinimo2016", Currency, 0, QStringLiteral("MinAnual2016"), kAmountPicture),
                       editable(gridColumn("Uniminimo3", Currency, 0, QStringLiteral("MinMensual2016"), kAmountPicture)),
                       gridColumn("UniMinimo2013", Currency, 0, QStringLiteral("MinAnual2013"), kAmountPicture),
                       editable(gridColumn("Uniminimo2", Currency, 0, QStringLiteral("MinMensual2013"), kAmountPicture)),
                       gridColumn("MinImp2013", Currency, 0, QStringLiteral("Importe2013"), importe)},
                      true, taxpayerRows(rsIbunidad, cuit_, [this] { return loadUnitRow(); }));
    g.view->setParent(frame);
    g.view->setGeometry(zq::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    // F1 on the four monthly minimums shows the panel's help.
    g.helpTopic = QStringLiteral("HLP_WDatos2.htm");
    g.helpColumns = {9, 11, 13, 15};
    // The one button here opens the unit entry; it is sized 615.
    onClick(pageButton(frame, "Btn_modificar2", 1455, 3720, 615), [this] { U15V0I2(); });
}

void WDATOS2::buildPartnersPage(QWidget* frame) {
    using zq::gridColumn;
    using namespace zq::fieldcode;
    // The seven columns must match the append below, value for value.
    Grid& g = addGrid(QStringLiteral("ctrS121gs"), {120, 120, 9100, 3480},
                      {gridColumn("IbCuit", Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture),
                       gridColumn("SocioNro", Integer, 0, QStringLiteral("Nro"), QStringLiteral("#0;-0")),
                       gridColumn("SocioCuit", Currency, 0, QStringLiteral("Cuit"), kCuitPicture),
                       gridColumn("SocioNom", Text, 50, QStringLiteral("Nombre")),
                       gridColumn("SocioCargo", Text, 20, QStringLiteral("Cargo")),
                       gridColumn("SocioFecIni", Date, 0, QStringLiteral("Fecha Inicio"), QStringLiteral("dd/mm/yyyy")),
                       gridColumn("SocioFecFin", Date, 0, QStringLiteral("Fecha Fin"), QStringLiteral("dd/mm/yyyy"))},
                      true, taxpayerRows(rsIbsocios, cuit_, [this] {
                          // Each partner row is copied straight from rsIbsocios, with no lookups.
                          // The step always reports success.
                          grid(PartnersGrid).model->subfile().append(
                              {zq::Value(rsIbsocios.currency("IbCuit")), zq::Value(rsIbsocios.integer("SocioNro")),
                               zq::Value(rsIbsocios.currency("SocioCuit")), zq::Value(rsIbsocios.text("SocioNom")),
                               zq::Value(rsIbsocios.text("SocioCargo")), zq::Value(rsIbsocios.date("SocioFecIni")),
                               zq::Value(rsIbsocios.date("SocioFecFin"))});
                          return true;
                      }));
    g.view->setParent(frame);
    g.view->setGeometry(zq::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    onClick(pageButton(frame, "Btn_agregar3", 675, 3705), [this] { U16V0I2(); });
    onClick(pageButton(frame, "Btn_modificar3", 1440, 3705), [this] { U17V0I2(); });
    onClick(pageButton(frame, "Btn_borrar3", 2205, 3705), [this] { U18V0I2(); });
}

void WDATOS2::buildBankAccountsPage(QWidget* frame) {
    using zq::gridColumn;
    using namespace zq::fieldcode;
    // The bank's name is not stored on the account. It is looked up per row in rsAgentes.
    Grid& g = addGrid(QStringLiteral("ctrS136gs"), {120, 120, 9100, 3480},
                      {gridColumn("IbCuit", Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture),
                       gridColumn("CBUNro", Text, 22, QStringLiteral("Nro CBU")),
                       gridColumn("AGAgente", Text, 10, QStringLiteral("Agente")),
                       gridColumn("AGNombre", Text, 44, QStringLiteral("Nombre de Banco"))},
                      true, taxpayerRows(rsIbcbu, cuit_, [this] {
                          // The bank's name by the account's agent code; empty when there is none.
                          QString agent = rsIbcbu.text("AGAgente"), name;
                          // An exact match on the agent code is needed. If rsAgentes is closed or
                          // has no such agent, the name stays empty.
                          if (rsAgentes.isOpen() && rsAgentes.seek(zq::Seek::Eq, {zq::Value(agent)}))
                              name = rsAgentes.text("AGNombre");
                          // The idle call runs after every lookup, whether or not it found a row.
                          zq::app().db.idle();
                          grid(BankAccountsGrid).model->subfile().append(
                              {zq::Value(rsIbcbu.currency("IbCuit")), zq::Value(rsIbcbu.text("CBUNro")),
                               zq::Value(agent), zq::Value(name)});
                          return true;
                      }));
    g.view->setParent(frame);
    g.view->setGeometry(zq::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    onClick(pageButton(frame, "Btn_agregar4", 660, 3705), [this] { U19V0I2(); });
    onClick(pageButton(frame, "Btn_modificar4", 1440, 3705), [this] { U20V0I2(); });
    onClick(pageButton(frame, "Btn_borrar4", 2235, 3705), [this] { U21V0I2(); });
}

// Column indexes here follow the column order in buildPartnersPage and buildBankAccountsPage.
void WDATOS2::setUpPartnerAndAccountGrids() {
    // The CUIT and the agent code are not shown.
    grid(PartnersGrid).view->setColumnHidden(0, true);
    grid(BankAccountsGrid).view->setColumnHidden(0, true);
    grid(BankAccountsGrid).view->setColumnHidden(2, true);
    // Every column in sight and whole: the short ones as wide as their
    // widest value, the name the rest of the grid (a longer name shows whole
    // as its cell's tip).
    zq::SubfileGrid* partners = grid(PartnersGrid).view;
    // Each fixed-width column is sized to a sample of its widest value. For example, the position
    // column is as wide as "VICEPRESIDENTE".
    zq::fitColumn(partners, 1, QStringLiteral("99"));
    zq::fitColumn(partners, 2, QStringLiteral("00-00000000-0"));
    zq::fitColumn(partners, 4, QStringLiteral("VICEPRESIDENTE"));
    zq::fitColumn(partners, 5, QStringLiteral("00/00/0000"));
    zq::fitColumn(partners, 6, QStringLiteral("00/00/0000"));
    // The name column takes the room left over, without pushing the grid past its width.
    zq::fillWithColumn(partners, 3, /*growPastRoom=*/false);
    // The whole CBU, and the bank's name over the rest of the grid (a
    // longer name shows whole as its cell's tip).
    zq::SubfileGrid* accounts = grid(BankAccountsGrid).view;
    // Twenty-two digits, matching the Text width of 22 given to the CBU column.
    zq::fitColumn(accounts, 1, QStringLiteral("0000000000000000000000"));
    zq::fillWithColumn(accounts, 3, /*growPastRoom=*/false);
}

// While the panel is refreshing, nothing reloads here.
void WDATOS2::reloadGrid(int g) {
    if (isRefreshing()) return;
    Grid& gr = grid(g);
    zq::showErrors([&] {
        // Errors while loading are shown through showErrors and not passed to the caller. Once the
        // grid has rows, the first one becomes current, so the row-bound actions and the
        // description display have a row to read. An empty grid keeps no current row, so those
        // actions give the "no rows" notice.
        gr.model->loadFirstPage();
        if (gr.model->rowCount() > 0)
            gr.view->selectionModel()->setCurrentIndex(gr.model->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                                                   QItemSelectionModel::Rows);
    });
}

// The page actions take the focused field and the grids' current rows and
// show the page again; each page adds its transaction call and reload.
bool WDATOS2::loadActivityRow() {
    // This reads rsIbactiv's current row, which the row source has already positioned on one of
    // this taxpayer's activities.
    const zq::TableRecordset& a = rsIbactiv;
    int32_t code = static_cast<int32_t>(a.value("ActCod").toLong());
    QString description, mark;
    // The description needs an exact code match. Without one it stays empty.
    if (rsActividades.isOpen() && rsActividades.seek(zq::Seek::Eq, {zq::Value(code)}))
        description = rsActividades.text("ActDes");
    // The mark comes from the first rsActividades2 row at or after the code, and only if that row
    // has the same code.
    if (rsActividades2.isOpen() && rsActividades2.seek(zq::Seek::Ge, {zq::Value(code)}) &&
        rsActividades2.value("ActCod").toLong() == code)
        mark = rsActividades2.text("ActMarca");
    zq::app().db.idle();
    QString observ;
    // An activity marked "A" gets "Desde 2009" in Observ and adds one line to the note. With a
    // code of 123, the note becomes the trimmed text so far, then a new line, then "Por Actividad
    // --> 123". Each such activity in one load adds its own line.
    if (withoutTrailingBlanks(mark) == u"A") {
        observ = QStringLiteral("Desde 2009");
        if (textoley_) textoley_->show();
        v_.Textoley = v_.Textoley.trimmed() + zq_strf_mod::NewLine() + QStringLiteral("Por Actividad --> ") +
                      QString::number(code);
        if (textoley_) textoley_->setPlainText(withoutTrailingBlanks(v_.Textoley));
    }
    // Column 6 (Min Mensual) and the 2013 column get the annual amounts unchanged. Only the 2016
    // and 2017 columns are divided by twelve: an annual 1200.00 shows as 100.00, and 100.00 as
    // 8.3333.
    grid(ActivitiesGrid).model->subfile().append(
        {zq::Value(a.integer("IbActivNro")), zq::Value(a.integer("IbActivTipo")), zq::Value(code),
         zq::Value(a.date("IbActivFecIni")), zq::Value(a.date("IbActivFecFin")), zq::Value(a.integer("IbActivTotalUni")),
         zq::Value(a.currency("IbActivMinAnual")), zq::Value(a.currency("IBACTIVMINANUAL2013")),
         zq::Value(monthly(a.currency("IbActivMinAnual2016"))), zq::Value(monthly(a.currency("IbActivMinAnual2017"))),
         zq::Value(a.integer("IbActivExen")), zq::Value(description), zq::Value(observ)});
    return true;
}

// This reads rsIbunidad's current row. The activity code and the minimum's category and amounts
// are joined in from other recordsets.
bool WDATOS2::loadUnitRow() {
    const zq::TableRecordset& u = rsIbunidad;
    int16_t activity = u.integer("IbActivNro"), minNro = u.integer("MinNro");
    int32_t code = 0;
    // The activity code comes from an exact match on the CUIT and the activity number, and stays 0
    // without one.
    if (rsIbactiv2.isOpen() && rsIbactiv2.seek(zq::Seek::Eq, {zq::Value(cuit_), zq::Value(activity)}))
        code = static_cast<int32_t>(rsIbactiv2.value("ActCod").toLong());
    QString categ;
    zq::Currency imp, imp2013;
    // Without a minimum for MinNro, the category stays empty and both amounts keep their default
    // values.
    if (rsMinesp.isOpen() && rsMinesp.seek(zq::Seek::Eq, {zq::Value(minNro)})) {
        categ = rsMinesp.text("MinCateg");
        imp = rsMinesp.currency("MinImp");
        imp2013 = rsMinesp.currency("MINIMP2013");
    }
    zq::app().db.idle();
    zq::Currency m = u.currency("UniMinimo"), m2013 = u.currency("UNIMINIMO2013"), m2016 = u.currency("UniMinimo2016"),
                 m2017 = u.currency("UniMinimo2017");
    // Each year's annual amount goes next to its monthly one, which is the annual divided by
    // twelve. For example, an annual 600.00 becomes a monthly 50.00.
    grid(UnitsGrid).model->subfile().append(
        {zq::Value(u.currency("IbCuit")), zq::Value(activity), zq::Value(minNro), zq::Value(u.integer("UniNro")),
         zq::Value(code), zq::Value(categ), zq::Value(u.integer("UniCant")), zq::Value(imp), zq::Value(m),
         zq::Value(monthly(m)), zq::Value(m2017), zq::Value(monthly(m2017)), zq::Value(m2016), zq::Value(monthly(m2016)),
         zq::Value(m2013), zq::Value(monthly(m2013)), zq::Value(imp2013)});
    return true;
}

void WDATOS2::setUpActivityAndUnitGrids() {
    Grid& a = grid(ActivitiesGrid);
    // The activity number and the description are hidden. The number is still read by the change
    // and delete actions, and the description shows in the box below the grid.
    a.view->setColumnHidden(0, true);
    a.view->setColumnHidden(11, true);
    // Exempt activities: dark red on white in the listed columns.
    a.model->defineStyle(QStringLiteral("RED"), QColor(128, 0, 0), Qt::white);
    // The size check keeps short rows from being read past their end. The exemption value 2 paints
    // only the listed columns; the others stay in the default style.
    a.model->setRowStyler([](int, int column, const std::vector<zq::Value>& values) {
        static const QList<int> painted = {1, 2, 3, 4, 5, 6, 10, 12};
        if (values.size() > 10 && !values[10].isNull() && values[10].toLong() == 2 && painted.contains(column))
            return QStringLiteral("RED");
        return QString();
    });
    // The selected activity's description.
    auto describe = [this] {
        Grid& gr = grid(ActivitiesGrid);
        QString d = withoutTrailingBlanks(currentCell(gr, 11).toText());
        if (v_.Actdes5 != d) {
            v_.Actdes5 = d;
            if (actdes5_) actdes5_->setPlainText(d);
        }
    };
    connect(a.view->selectionModel(), &QItemSelectionModel::currentChanged, this, describe);
    connect(a.model, &zq::SubfileModel::rowsLoaded, this, describe);
    Grid& u = grid(UnitsGrid);
    // The CUIT, activity, minimum and unit numbers are hidden. U15V0I2 still reads the activity
    // from column 1 and the unit from column 3.
    for (int c = 0; c < 4; ++c) u.view->setColumnHidden(c, true);
    // Every column as wide as its caption and its widest value (a minimum
    // at 999,999,999.99 either way); the grids scroll sideways.
    zq::fitColumnsToValues(a.view);
    // The type and exemption columns show text in place of numbers, so their width comes from the
    // longest text in each list.
    zq::fitColumn(a.view, 1, reference::widestCodeText(reference::activityTypes(), a.view->fontMetrics()));
    zq::fitColumn(a.view, 10, reference::widestCodeText(reference::activityExemptions(), a.view->fontMetrics()));
    zq::fitColumn(a.view, 12, QStringLiteral("Desde 2009"));
    zq::fitColumnsToValues(u.view);
    zq::fitColumn(u.view, 5, QString(10, u'W'));  // a category of its ten capitals
}

// Activities. Adding reloads the units (the new activity's units) and then
// the activities; modifying and deleting reload the activities only.
void WDATOS2::U12V0I2() {
    // screenRead runs first so that the field values are current before any procedure or form
    // runs.
    screenRead();
    zq::Currency c = cuit_;
    int16_t nro = 0;
    // The procedure gives the next free activity number. A result of 0 means none is left, and the
    // entry form is not opened.
    runProcedureRedrawing([&] { PTRAEULTACT_MOD::Execute(c, nro); });
    if (nro == 0) {
        zq::msgBox(QStringLiteral("No se pueden agregar más actividades a este contribuyente."), zq::MsgButtons::Ok,
                   zq::MsgIcon::Exclamation);
        return;
    }
    // The new activity takes its type from the activities grid's current row.
    int16_t type = currentCell(grid(ActivitiesGrid), 1).toInteger();
    std::vector<zq::Value> args{zq::Value(QStringLiteral("INS")), zq::Value(cuit_), zq::Value(nro), zq::Value(type)};
    callForm([&] { return zq::openForm(QStringLiteral("TIBACTIV"), args); });
    // The units grid is reloaded before the activities grid.
    reloadGrid(UnitsGrid);
    reloadGrid(ActivitiesGrid);
    display();
}

// The notice and the redraw happen here, but the number is still returned. Every caller must stop
// when it gets 0 or less, as each caller in this file does.
int16_t WDATOS2::currentRowNumber(int g, int column) {
    const int16_t nro = currentCell(grid(g), column).toInteger();
    if (nro <= 0) {
        noRowNotice();
        display();
    }
    return nro;
}

void WDATOS2::U13V0I2() {
    screenRead();
    const int16_t nro = currentRowNumber(ActivitiesGrid, 0);
    if (nro <= 0) return;
    int16_t type = currentCell(grid(ActivitiesGrid), 1).toInteger();
    // This opens the same entry form as the add, in "UPD" mode, keyed by the CUIT and the activity
    // number.
    std::vector<zq::Value> args{zq::Value(QStringLiteral("UPD")), zq::Value(cuit_), zq::Value(nro), zq::Value(type)};
    callForm([&] { return zq::openForm(QStringLiteral("TIBACTIV"), args); });
    reloadGrid(ActivitiesGrid);
    display();
}

void WDATOS2::U14V0I2() {
    screenRead();
    int16_t nro = currentRowNumber(ActivitiesGrid, 0);
    if (nro <= 0) return;
    zq::Currency c = cuit_;
    int16_t used = 0;
    // A nonzero `used` means the activity has sworn declarations (DDJJ). The deletion is then
    // refused with a notice. In both cases the activities grid reloads.
    runProcedureRedrawing([&] { PCHEQUEAACT_MOD::Execute(c, nro, used); });
    if (used != 0)
        zq::msgBox(QStringLiteral("Esta Actividad tiene DDJJ... debe eliminar DDJJ primero"), zq::MsgButtons::Ok,
                   zq::MsgIcon::Information);
    else
        // The units and the activity in one transaction: a failure leaves both.
        runProcedureRedrawing([&] { subrecords::deleteActivity(c, nro); });
    reloadGrid(ActivitiesGrid);
    display();
}

// Units: the roll-up runs whether or not the unit was saved, then the four grids reload.
void WDATOS2::U15V0I2() {
    screenRead();
    // The activity is read before the unit number is checked. With no row, the check below stops
    // the action before the activity is used.
    int16_t activity = currentCell(grid(UnitsGrid), 1).toInteger();
    const int16_t unit = currentRowNumber(UnitsGrid, 3);
    if (unit <= 0) return;
    std::vector<zq::Value> args{zq::Value(QStringLiteral("UPD")), zq::Value(cuit_), zq::Value(activity), zq::Value(unit)};
    // The unit form and the minimum roll-up both run inside callAndReload, so the four grids
    // reload once both are done.
    callAndReload([&] {
        zq::openForm(QStringLiteral("TIBUNIDAD"), args);
        zq::Currency c = cuit_;
        int16_t total = 0;
        zq::Currency min, min2013;
        runProcedureRedrawing([&] { PACTUALIZAMINIMO_MOD::Execute(c, activity, total, min, min2013); });
    });
    display();
}
// Partners: only a legal person has them. Every action that opened the
// partner entry reloads the four grids, also after Cancel.
void WDATOS2::partnerAction(const QString& mode) {
    screenRead();
    // A nonzero CarCod refuses all three partner actions before any number is fetched or any form
    // is opened.
    if (v_.CarCod != 0) {
        zq::msgBox(QStringLiteral("Solo para Personas Jurídicas"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
        return;
    }
    int16_t nro = 0;
    // An add asks for the next partner number; 0 means the limit is reached. A change or delete
    // uses the Nro column of the current row.
    if (mode == u"INS") {
        zq::Currency c = cuit_;
        runProcedureRedrawing([&] { PTRAEULTSOCIO_MOD::Execute(c, nro); });
        if (nro == 0) {
            zq::msgBox(QStringLiteral("No se pueden agregar más socios a este contribuyente."), zq::MsgButtons::Ok,
                       zq::MsgIcon::Exclamation);
            return;
        }
    } else {
        nro = currentRowNumber(PartnersGrid, 1);
        if (nro <= 0) return;
    }
    // All three modes, including "DLT", go through the TIBSOCIOS entry form.
    std::vector<zq::Value> args{zq::Value(mode), zq::Value(cuit_), zq::Value(nro)};
    callAndReload([&] { zq::openForm(QStringLiteral("TIBSOCIOS"), args); });
    display();
}

// Each button only picks the mode passed to the TIBSOCIOS form.
void WDATOS2::U16V0I2() { partnerAction(QStringLiteral("INS")); }
void WDATOS2::U17V0I2() { partnerAction(QStringLiteral("UPD")); }
void WDATOS2::U18V0I2() { partnerAction(QStringLiteral("DLT")); }

// Bank accounts: a new one reloads the four grids (also after Cancel); a
// change or deletion reloads this page's grid only.
void WDATOS2::U19V0I2() {
    screenRead();
    // An add needs no current row, so the CBU passed is an empty string.
    std::vector<zq::Value> args{zq::Value(QStringLiteral("INS")), zq::Value(cuit_), zq::Value(QString())};
    callAndReload([&] { zq::openForm(QStringLiteral("TIBCBU"), args); });
    display();
}

void WDATOS2::accountAction(const QString& mode) {
    screenRead();
    // Trailing blanks are cut from the CBU, as withoutTrailingBlanks does, so a blank cell counts
    // as no row and the form gets the trimmed key.
    QString cbu = currentCell(grid(BankAccountsGrid), 1).toText();
    while (cbu.endsWith(u' ')) cbu.chop(1);
    if (cbu.isEmpty()) {
        noRowNotice();
        display();
        return;
    }
    std::vector<zq::Value> args{zq::Value(mode), zq::Value(cuit_), zq::Value(cbu)};
    // callForm is used here rather than callAndReload, so only the bank-accounts grid reloads.
    callForm([&] { return zq::openForm(QStringLiteral("TIBCBU"), args); });
    reloadGrid(BankAccountsGrid);
    display();
}

// The change and the delete differ only in the mode passed to the TIBCBU form.
void WDATOS2::U20V0I2() { accountAction(QStringLiteral("UPD")); }
void WDATOS2::U21V0I2() { accountAction(QStringLiteral("DLT")); }

}  // namespace taxpayers
