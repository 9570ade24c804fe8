/*
 * Shows a declaration's deductions on five tab pages: retentions, perceptions, bank collections,
 * prior balances and reliefs. Each page has a grid over one table's rows under the declaration
 * key. sourceOf gives each grid a seek on the key prefix and a walk, and loadRow builds one grid
 * row from the current record. On the first three pages each row also carries a running count and
 * amount total. reloadGrid reloads only pages marked by markAll, and ReadCurrentRows copies each
 * grid's current row into rows_ and the counters. Changing the period marks every page; leaving
 * month or year checks, through PNUEVOPERI_MOD, whether the period already exists. The page
 * buttons and the menu ids run U11V0L6 to U26V0L6. The constructor builds, formLoad sets the
 * columns, and startStep opens the tables and loads.
 */
#include "deductions/wnuevarpb.h"

#include "deductions/procedures.h"
#include "declarations/creation/declarationkey.h"
#include "reference/codelists.h"
#include "runtime/forms/panelparts.h"
#include "runtime/combo/zqdcjet.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/forms/helpers.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>

namespace deductions {

using zq::gridColumn;
using zq::pixelRect;
namespace fc = zq::fieldcode;

namespace {

// In each picture, the part after ";" is the format for negative values.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kAmountPicture = QStringLiteral("######0.00;-#####0.00");
const QString kCountPicture = QStringLiteral("###0;-##0");
const QString kDatePicture = QStringLiteral("dd/mm/yyyy");

// These three tables are indexed by page (0 retentions, 1 perceptions, 2 bank, 3 prior balance, 4
// reliefs), the order of the page constants used throughout.
const char* const kTabCaptions[] = {"Retenciones", "Percepciones", "Recaudación Bancaria", "Saldo Anterior",
                                    "Desgravaciones"};
const char* const kTitles[] = {"Retenciones", "Percepciones", "Bancarización", "Saldo Anterior", "Desgravaciones"};
const char* const kGridNames[] = {"ctrS14gs", "ctrS39gs", "ctrS69gs", "ctrS94gs", "ctrS113gs"};

// The form, its pages and grids are wider than drawn, so that the
// retentions' columns, the amount at -999,999,999.99 among them, show
// whole beside the grid's scroll bar.
constexpr int kWiderTwips = 600;

// The running-total column of the counted pages.
constexpr int kRunningTotalColumn[] = {12, 16, 11};
// The item-number column of each page.
constexpr int kNumberColumn[] = {5, 5, 5, 4, 4};

// One page button: the page whose frame holds it, its picture and its tooltip.
struct ButtonSpec {
    const char* name;
    int page;
    const char* picture;
    const char* tip;
};
// Grouped by page in page order, three per page. Since buildPage runs pages 0 to 4, buttons_ ends
// in exactly this order, which pageActions in the constructor relies on.
const ButtonSpec kButtons[] = {
    {"Btn_agregar1", 0, ".\\Nuevo1.bmp", "Agregar una Retención"},
    {"Btn_modificar", 0, ".\\Modificar2.jpg", "Modificar una Retención"},
    {"Btn_borrar1", 0, ".\\Borrar2.bmp", "Eliminar una Retención"},
    {"Btn_agregar2", 1, ".\\Nuevo1.bmp", "Agregar una Percepción"},
    {"Btn_modiper", 1, ".\\Modificar2.jpg", "Modificar una Percepción"},
    {"Btn_borrar2", 1, ".\\Borrar2.bmp", "Eliminar una Percepción"},
    {"Btn_agregar3", 2, ".\\Nuevo1.bmp", "Agregar un Débito Bancario"},
    {"Btn_modiban", 2, ".\\Modificar2.jpg", "Modificar una Recaudación Bancaria"},
    {"Btn_borrar3", 2, ".\\Borrar2.bmp", "Eliminar un Débito Bancario"},
    {"Btn_agregar4", 3, ".\\Nuevo1.bmp", "Agregar un Saldo Anterior"},
    {"Btn_modificar4", 3, ".\\Modificar2.jpg", "Modificar Saldo Anterior"},
    {"Btn_borrar4", 3, ".\\Borrar2.bmp", "Eliminar un Saldo Anterior"},
    {"Btn_agregar5", 4, ".\\Nuevo1.bmp", "Agregar una Desgravación"},
    {"Btn_modificar5", 4, ".\\Modificar2.jpg", "Modificar una Desgravación"},
    {"Btn_borrar5", 4, ".\\Borrar2.bmp", "Eliminar una Desgravación"},
};

// The four declaration-key columns, hidden in every grid.
void addKeyColumns(std::vector<zq::GridColumn>& cols) {
    cols.push_back(gridColumn("IbCuit", fc::Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture));
    cols.push_back(gridColumn("DJMAno", fc::Integer, 0, QStringLiteral("DJM Año"), kCountPicture));
    cols.push_back(gridColumn("DJMMes", fc::Integer, 0, QStringLiteral("DJM Mes"), QStringLiteral("#0;-0")));
    // Sequences of 10 and more show whole.
    cols.push_back(gridColumn("DJMSec", fc::Integer, 0, QStringLiteral("DJM Secuencia"), QStringLiteral("#0;-#0")));
}

// The typed empty value of a column: 0, "" or the empty date.
zq::Value emptyOf(const zq::GridColumn& c) {
    // Cleared rows and the null cells of a read row take these, so each value keeps its column's
    // type.
    switch (c.type) {
    case fc::Integer: return zq::Value(int16_t(0));
    case fc::Long: return zq::Value(int32_t(0));
    case fc::Currency: return zq::Value(zq::Currency());
    case fc::Date: return zq::Value(zq::Date::empty());
    default: return zq::Value(QString());
    }
}

void info(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

}  // namespace

// The page frames must exist before buildPage places the grids in them, and the grids must exist
// before clearRow sizes rows_ from their columns.
WNUEVARPB::WNUEVARPB() : WorkPanel(QStringLiteral("WNUEVARPB"), 10065 + kWiderTwips, 5865) {
    setWindowTitle(QStringLiteral("Carga de Deducciones"));
    setWindowStyle({zq::Border::FixedSingle, false, false, true});
    background_ = zq::addBackground(this, "bmp2");
    buildHeader();

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("Paginas"));
    tabs_->setGeometry(pixelRect({120, 1050, 8940 + kWiderTwips, 375}));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    for (int i = 0; i < kPages; ++i) {
        const QString caption = QString::fromUtf8(kTabCaptions[i]);
        tabs_->addTab(caption);
        // tabClicked reads this number back, not the tab's position, to pick the page.
        tabs_->setTabData(i, QString::number(i + 1));  // the tag: the page number
        tabs_->setTabToolTip(i, caption);
    }
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("PaginasPages"));
    stack_->setGeometry(pixelRect({120, 1425, 8940 + kWiderTwips, 4320}));
    for (int i = 0; i < kPages; ++i) {
        auto* f = new QFrame(stack_);
        f->setObjectName(QStringLiteral("zqfrPaginas(%1)").arg(i + 1));
        f->setFrameShape(QFrame::StyledPanel);
        f->resize(stack_->size());
        stack_->addWidget(f);
        frames_[static_cast<size_t>(i)] = f;
    }
    for (int i = 0; i < kPages; ++i) buildPage(i);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { tabClicked(i); });

    refresh_ = zq::addButton(this, "Btn_refresh", {9240 + kWiderTwips, 1425, 645, 645});
    cancel_ = zq::addButton(this, "Btn_cancel", {9240 + kWiderTwips, 2160, 645, 645});
    print_ = zq::addButton(this, "Btn_imprimir", {9240 + kWiderTwips, 2895, 645, 645});
    // ClickFocus keeps these buttons out of the tab order, while a click still takes focus from a
    // period box.
    for (QPushButton* b : {refresh_, cancel_, print_}) b->setFocusPolicy(Qt::ClickFocus);
    onClick(refresh_, [this] { runAction([this] { reloadAll(); }); });
    onClick(cancel_, [this] { requestExit(); });
    onClick(print_, [this] { U26V0L6(); });
    // The page buttons, in the order of their actions U11V0L6 to U25V0L6.
    void (WNUEVARPB::*const pageActions[])() = {
        &WNUEVARPB::U11V0L6, &WNUEVARPB::U12V0L6, &WNUEVARPB::U13V0L6, &WNUEVARPB::U14V0L6, &WNUEVARPB::U15V0L6,
        &WNUEVARPB::U16V0L6, &WNUEVARPB::U17V0L6, &WNUEVARPB::U18V0L6, &WNUEVARPB::U19V0L6, &WNUEVARPB::U20V0L6,
        &WNUEVARPB::U21V0L6, &WNUEVARPB::U22V0L6, &WNUEVARPB::U23V0L6, &WNUEVARPB::U24V0L6, &WNUEVARPB::U25V0L6};
    // pageActions[i] pairs with buttons_[i]: Btn_agregar1 runs U11V0L6, and so on to Btn_borrar5,
    // which runs U25V0L6.
    for (size_t i = 0; i < buttons_.size(); ++i) onClick(buttons_[i], [this, a = pageActions[i]] { (this->*a)(); });
    // Each page starts with a row of typed empty values and zero counters, before anything is
    // loaded.
    for (int i = 0; i < kPages; ++i) clearRow(i);
}

WNUEVARPB::~WNUEVARPB() = default;

void WNUEVARPB::buildHeader() {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The header's numbers and the counters share a fixed-width font, so their digits line up.
    QFont courier(QStringLiteral("Courier New"), 9);
    zq::addLabel(this, "lblContribuyente", QStringLiteral("Contribuyente"), {120, 150, 1320, 285});
    edtCuit_ = zq::addBox(this, "edtZQVIbcuit", {1500, 105, 1830, 330}, right);
    edtRazon_ = zq::addBox(this, "edtZQVIbrazon", {3420, 105, 5640, 330}, {}, 50);
    for (QLineEdit* b : {edtCuit_, edtRazon_}) {
        b->setReadOnly(true);
        b->setFont(courier);
    }
    auto* period = new QFrame(this);
    period->setObjectName(QStringLiteral("fraPeriodo"));
    period->setFrameShape(QFrame::StyledPanel);
    period->setGeometry(pixelRect({120, 510, 4800, 480}));
    zq::addLabel(period, "lblPeriodo", QStringLiteral("Periodo"), {90, 105, 840, 285});
    edtMes_ = zq::addBox(period, "edtZQVDjmmes", {960, 75, 450, 330}, right, 2);
    zq::addLabel(period, "lblBarra", QStringLiteral("/"), {1440, 105, 150, 285});
    edtAno_ = zq::addBox(period, "edtZQVDjmano", {1620, 75, 690, 330}, right, 4);
    zq::addLabel(period, "lblSecuencia", QStringLiteral("Secuencia"), {2520, 105, 1140, 285});
    edtSec_ = zq::addBox(period, "edtZQVDjmsec", {3690, 75, 450, 330}, right, 2);
    for (QLineEdit* b : {edtMes_, edtAno_, edtSec_}) {
        b->setFont(courier);
        // A calculator result is read into the period at once; its checks run when the box is left.
        zq::FieldBox::attach(this, b, zq::BoxKind::Numeric, [this, b] { readPeriodBox(b); });
        // The filter below runs the month, year and sequence checks when a period box loses focus.
        b->installEventFilter(this);
    }
}

// The first three pages start with the count column and then the key; prior balances and reliefs
// start with the key.
std::vector<zq::GridColumn> WNUEVARPB::columnsOf(int page) const {
    std::vector<zq::GridColumn> c;
    auto counted = [&c](const char* countField) {
        // "Linea" holds counts above 9999 whole.
        c.push_back(gridColumn(countField, fc::Long, 0, QStringLiteral("Linea"), kCountPicture));
        addKeyColumns(c);
    };
    switch (page) {
    case Retentions:
        // The retention columns: count 0, key 1 to 4, number 5, agent 6 through amount 11, and
        // Xretimp at 12, the entry kRunningTotalColumn holds for this page.
        counted("Xretcant");
        c.push_back(gridColumn("DJRETNro", fc::Integer, 0, QStringLiteral("Nro"), kCountPicture));
        c.push_back(gridColumn("DJRETAgente", fc::Text, 10, QStringLiteral("Agente")));
        c.push_back(gridColumn("DJRETAgCuit", fc::Currency, 0, QStringLiteral("Cuit Agente"), kCuitPicture));
        c.push_back(gridColumn("DJRETNCons", fc::Currency, 0, QStringLiteral("Nro Cons"),
                               QStringLiteral("#########0;-########0")));
        c.push_back(gridColumn("DJRETACons", fc::Integer, 0, QStringLiteral("Año Cons"), kCountPicture));
        c.push_back(gridColumn("DJRETFec", fc::Date, 0, QStringLiteral("Fecha"), kDatePicture));
        c.push_back(gridColumn("DJRETImp", fc::Currency, 0, QStringLiteral("Importe"), kAmountPicture));
        c.push_back(gridColumn("Xretimp", fc::Currency, 0, QStringLiteral("xretimp"), kAmountPicture));
        break;
    case Perceptions:
        // The perception columns: count 0, key 1 to 4, number 5, type 8, and Xperimp at 16.
        counted("Xpercant");
        c.push_back(gridColumn("DJPERNro", fc::Integer, 0, QStringLiteral("Nro"), kCountPicture));
        c.push_back(gridColumn("DJPERAgente", fc::Text, 10, QStringLiteral("Agente")));
        c.push_back(gridColumn("DJPERAgCuit", fc::Currency, 0, QStringLiteral("Cuit Agente"), kCuitPicture));
        c.push_back(gridColumn("DJPERTipo", fc::Integer, 0, QStringLiteral("Tipo Comp")));
        c.push_back(gridColumn("DJPERNCons", fc::Currency, 0, QStringLiteral("Nro Cons"),
                               QStringLiteral("#########0;-########0")));
        c.push_back(gridColumn("DJPERACons", fc::Integer, 0, QStringLiteral("Año Cons"), kCountPicture));
        c.push_back(gridColumn("DJPERFact1", fc::Integer, 0, QStringLiteral("Nro Factura"), kCountPicture));
        c.push_back(gridColumn("DJPERFact2", fc::Long, 0, QStringLiteral(" "), QStringLiteral("#######0;-######0")));
        c.push_back(gridColumn("DJPERFecha", fc::Date, 0, QStringLiteral("Fecha"), kDatePicture));
        c.push_back(gridColumn("DJPERImp", fc::Currency, 0, QStringLiteral("Importe"), kAmountPicture));
        c.push_back(gridColumn("DJPERNServ", fc::Currency, 0, QStringLiteral("Nro Servicio"),
                               QStringLiteral("###########0;-##########0")));
        c.push_back(gridColumn("Xperimp", fc::Currency, 0, QStringLiteral("xperimp"), kAmountPicture));
        break;
    case Bank:
        // The bank columns: count 0, key 1 to 4, number 5, agent name 8, Xbanimp 11 and the CBU
        // 12.
        counted("Xbancant");
        c.push_back(gridColumn("DJBANNro", fc::Integer, 0, QStringLiteral("DJBAN Nro"), kCountPicture));
        c.push_back(gridColumn("AGAgente", fc::Text, 10, QStringLiteral("Agente")));
        c.push_back(gridColumn("AGCuit", fc::Currency, 0, QStringLiteral("Cuit Agente"), kCuitPicture));
        c.push_back(gridColumn("AGNombre", fc::Text, 44, QStringLiteral("Nombre Agente")));
        c.push_back(gridColumn("DJBANFec", fc::Date, 0, QStringLiteral("Fecha"), kDatePicture));
        c.push_back(gridColumn("DJBANImp", fc::Currency, 0, QStringLiteral("Importe"), kAmountPicture));
        c.push_back(gridColumn("Xbanimp", fc::Currency, 0, QStringLiteral("xbanimp"), kAmountPicture));
        c.push_back(gridColumn("CBUNro", fc::Text, 22, QStringLiteral("CBU Nro")));
        break;
    case Balance: {
        // The prior-balance columns: key 0 to 3, number 4, concept 9 and compensation 10, the
        // index that ReadCurrentRows normalizes.
        addKeyColumns(c);
        c.push_back(gridColumn("IbSaldoNro", fc::Integer, 0, QStringLiteral("Nro"), QStringLiteral("##0;-#0")));
        c.push_back(gridColumn("IbSaldoAntMes", fc::Integer, 0, QStringLiteral("Mes Anterior"), QStringLiteral("#0;-0")));
        c.push_back(gridColumn("IbSaldoAntAno", fc::Integer, 0, QStringLiteral("Año Anterior"), kCountPicture));
        // Sequences of 10 and more show whole.
        c.push_back(gridColumn("IbSaldoAntSec", fc::Integer, 0, QStringLiteral("Sec. Anterior"), QStringLiteral("#0;-#0")));
        c.push_back(gridColumn("IbSaldoImp", fc::Currency, 0, QStringLiteral("Importe"), kAmountPicture));
        c.push_back(gridColumn("IbSaldoDesc", fc::Text, 60, QStringLiteral("Concepto")));
        zq::GridColumn compensa = gridColumn("IbSaldoCompensa", fc::Integer, 0, QStringLiteral("Compensa"));
        // Only a value of exactly 1 shows ticked; null, 0 or any other value shows unticked.
        compensa.checked = [](const zq::Value& v) { return !v.isNull() && v.toLong() == 1; };
        c.push_back(compensa);
        break;
    }
    case Relief:
        // The relief columns: key 0 to 3, number 4, percentage 5, law 6 and amount 7.
        addKeyColumns(c);
        c.push_back(gridColumn("IbDesgraNro", fc::Integer, 0, QStringLiteral("Nro"), kCountPicture));
        c.push_back(gridColumn("IbDesgraPorc", fc::Currency, 0, QStringLiteral("%"), QStringLiteral("##0.00;-#0.00")));
        c.push_back(gridColumn("IbDesgraLey", fc::Text, 20, QStringLiteral("Ley")));
        c.push_back(gridColumn("IbDesgraImp", fc::Currency, 0, QStringLiteral("Importe"), kAmountPicture));
        break;
    }
    return c;
}

void WNUEVARPB::buildPage(int page) {
    QWidget* frame = frames_[static_cast<size_t>(page)];
    zq::addLabel(frame, "lblTitulo", QString::fromUtf8(kTitles[page]), {120, 60, 3000, 285});
    // Only the first three pages have counters, so their grids are 480 twips shorter to leave room
    // for the count and total boxes below.
    const bool counted = page <= Bank;
    const QRect gridRect{120, 390, 8000 + kWiderTwips, counted ? 3300 : 3780};
    // The grid is fed by sourceOf(page), so it reads the declaration's rows of that page's table.
    Grid& g = addGrid(QString::fromLatin1(kGridNames[page]), gridRect, columnsOf(page), false, sourceOf(page));
    g.view->setParent(frame);
    g.view->setGeometry(pixelRect(gridRect));
    g.view->show();
    zq::setUpList(g.view, false);
    // Only retentions allow more than one selected row.
    g.view->setSelectionMode(page == Retentions ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    // A grid loads in slices (the work panel's own), so that a declaration
    // of many thousand rows keeps the window answering.
    if (counted) {
        g.helpTopic = QStringLiteral("HLP_WNuevaRPB.htm");
        g.helpColumns = {0, kRunningTotalColumn[page]};
        const char* countNames[] = {"edtZQVXretcant", "edtZQVXpercant", "edtZQVXbancant"};
        const char* totalNames[] = {"edtZQVXretimp", "edtZQVXperimp", "edtZQVXbanimp"};
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        zq::addLabel(frame, "lblRegistros", QStringLiteral("Registros:"), {120, 3795, 1140, 285});
        QLineEdit* count = zq::addCounter(frame, countNames[page], {1290, 3750, 870, 330}, right);
        zq::addLabel(frame, "lblImporteTotal", QStringLiteral("Importe Total:"), {2460, 3795, 1500, 285});
        QLineEdit* total = zq::addCounter(frame, totalNames[page], {3990, 3750, 1590, 330}, right);
        QFont courier(QStringLiteral("Courier New"), 9);
        count->setFont(courier);
        total->setFont(courier);
        // Only the counted pages fill these entries; display skips the empty ones.
        countBoxes_[static_cast<size_t>(page)] = count;
        totalBoxes_[static_cast<size_t>(page)] = total;
    }
    int row = 0;
    for (const ButtonSpec& b : kButtons) {
        if (b.page != page) continue;
        // Each page's buttons stack down the right side, 720 twips apart.
        QPushButton* button = zq::addButton(frame, b.name, {8220 + kWiderTwips, 390 + row * 720, 645, 645});
        button->setFocusPolicy(Qt::ClickFocus);
        buttons_.push_back(button);
        ++row;
    }
}

// Every argument is copied back, including the period as it stands when the panel closes.
int16_t WNUEVARPB::ZQObjDsp(int16_t& Xtipo, zq::Currency& Ibcuit, QString& Ibrazon, int16_t& Djmmes, int16_t& Djmano,
                            int16_t& Djmsec, int16_t& Pagina, zq::Date& Fecven, int16_t& Ibsiti) {
    return zq::FormSlot<WNUEVARPB>::open(
        [&](WNUEVARPB* f) {
            f->a_.Xtipo = Xtipo;
            f->a_.Ibcuit = Ibcuit;
            f->a_.Ibrazon = Ibrazon;
            f->a_.Djmmes = Djmmes;
            f->a_.Djmano = Djmano;
            f->a_.Djmsec = Djmsec;
            f->a_.Pagina = Pagina;
            // The time of day of the due date is dropped.
            f->a_.Fecven = Fecven.isEmpty() ? Fecven : zq::Date::fromDayAndTime(Fecven.dayNumber(), 0);
            f->a_.Ibsiti = Ibsiti;
        },
        [&](WNUEVARPB* f) {
            Xtipo = f->a_.Xtipo;
            Ibcuit = f->a_.Ibcuit;
            Ibrazon = f->a_.Ibrazon;
            Djmmes = f->a_.Djmmes;
            Djmano = f->a_.Djmano;
            Djmsec = f->a_.Djmsec;
            Pagina = f->a_.Pagina;
            Fecven = f->a_.Fecven;
            Ibsiti = f->a_.Ibsiti;
        });
}

void WNUEVARPB::formLoad() {
    WorkPanel::formLoad();
    // "Tipo Comp" shows the text of its three fixed items and never drops down (the column is locked).
    typeList_ = std::make_unique<ZQDCJET>();
    // Column 8 of the perceptions grid is DJPERTipo, the voucher type code; the list shows its
    // text.
    typeList_->SourceControl(grid(Perceptions).view, 8);
    for (const auto& [code, text] : reference::voucherTypes()) typeList_->AddItem(zq::Value(code), zq::Value(text));
    // Hidden columns: the declaration key, the item number and the running total.
    const std::vector<std::vector<int>> hiddenColumns = {
        {1, 2, 3, 4, 5, 12}, {1, 2, 3, 4, 5, 16}, {1, 2, 3, 4, 5, 11}, {0, 1, 2, 3}, {0, 1, 2, 3}};
    for (int p = 0; p < kPages; ++p) {
        Grid& g = grid(p);
        for (int c : hiddenColumns[static_cast<size_t>(p)]) g.view->setColumnHidden(c, true);
        const int columns = g.model->columnCount();
        // Every cell of every grid is locked, so nothing is typed into a grid.
        for (int c = 0; c < columns; ++c) g.model->setColumnLocked(c, true);
        // Sorting by a header moves rows, so the current rows and counters are read again.
        connect(g.view, &zq::SubfileGrid::headerClicked, this, [this] { ReadCurrentRows(); });
    }
    // Every column of numbers, dates and codes as wide as its widest value
    // (the amounts as 999,999,999.99 either way, which an imported
    // withholding reaches), so that the shown columns fit their grid.
    for (int p = 0; p < kPages; ++p) zq::fitColumnsToValues(grid(p).view);
    // The perception's type as its longest text, the whole 22-digit CBU.
    zq::fitColumn(grid(Perceptions).view, 8, reference::widestCodeText(reference::voucherTypes(), grid(Perceptions).view->fontMetrics()));
    // Column 12 of the bank grid is the CBU, sized for 22 digits.
    zq::fitColumn(grid(Bank).view, 12, QString(22, u'0'));
    // "Concepto" takes the room the others leave (a longer concept shows
    // whole as its cell's tip); "Ley" is the widest column of its grid.
    zq::fitColumn(grid(Balance).view, 10, QString());
    zq::fillWithColumn(grid(Balance).view, 9, /*growPastRoom=*/false);
    // Column 6 of the reliefs grid is the law.
    grid(Relief).view->setColumnWidth(6, 260);
    // The reliefs' numbers at their widths, so that the amount shows whole beside the law.
    zq::fitColumn(grid(Relief).view, 4, QStringLiteral("0000"));
    zq::fitColumn(grid(Relief).view, 5, QStringLiteral("000.00"));
    zq::fitColumn(grid(Relief).view, 7, zq::widestAmount(kAmountPicture));
    // The agents' names show whole.
    for (int p = 0; p < kPages; ++p)
        for (int c = 0; c < grid(p).model->columnCount(); ++c)
            if (grid(p).model->column(c).field == u"AGNombre") zq::fillWithColumn(grid(p).view, c);
    currentPage_ = 0;
    tabClicked(0);
}

void WNUEVARPB::loadPictures() {
    for (QPushButton* b : buttons_)
        for (const ButtonSpec& s : kButtons)
            if (b->objectName() == QLatin1String(s.name)) setPicture(b, QString::fromLatin1(s.picture));
    // The three panel buttons get fixed pictures; the page buttons took theirs from kButtons by
    // object name.
    setPicture(refresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    setPicture(print_, QStringLiteral(".\\Imprimir1.bmp"));
    zq::loadBackground(background_, this);
}

void WNUEVARPB::startStep() {
    for (QLineEdit* b : {edtMes_, edtAno_, edtSec_}) b->setEnabled(true);
    struct Open {
        zq::TableRecordset* rs;
        const char* table;
        const char* index;
    };
    // The loop stops at the first table that fails to open, leaving the later ones closed. Their
    // pages then load empty, since the row source tests isOpen before seeking.
    const Open all[] = {{&rsSaldo_, "IBSALDO", "IIBSALDO"},        {&rsDesgra_, "IBDESGRA", "IIBDESGRA"},
                        {&rsAgentesRet_, "AGENTES", "IAGENTES"},   {&rsReten_, "IBDJRETEN", "IIBDJRETEN"},
                        {&rsAgentesBan_, "AGENTES", "IAGENTES"},   {&rsCbu_, "IBCBU", "IIBCBU"},
                        {&rsBanca_, "IBDJBANCA", "IIBDJBANCA"},    {&rsAgentesPer_, "AGENTES", "IAGENTES"},
                        {&rsPercep_, "IBDJPERCEP", "IIBDJPERCEP"}};
    for (const Open& o : all) {
        if (!openListed(*o.rs, QString::fromLatin1(o.table), QString::fromLatin1(o.index))) break;
        zq::showErrors([&] { o.rs->moveFirst(); });
    }
    for (int p = 0; p < kPages; ++p) clearRow(p);
    if (!exitRequested()) {
        // The start event.
        for (QPushButton* b : buttons_)
            for (const ButtonSpec& s : kButtons)
                if (b->objectName() == QLatin1String(s.name)) b->setToolTip(QString::fromUtf8(s.tip));
        refresh_->setToolTip(QStringLiteral("Actualizar Datos"));
        cancel_->setToolTip(QStringLiteral("Cancelar"));
        print_->setToolTip(QStringLiteral("Imprimir Detalle de Deducciones"));
        // The period held starts from the arguments; the boxes only show it through display.
        ano_ = a_.Djmano;
        mes_ = a_.Djmmes;
        sec_ = a_.Djmsec;
        // Xtipo 0 lets month and year be typed but not the sequence. Xtipo 1 or 2 locks all three.
        // Any other value leaves the boxes as they were.
        if (a_.Xtipo == 0) {
            edtMes_->setReadOnly(false);
            edtAno_->setReadOnly(false);
            edtSec_->setReadOnly(true);
        } else if (a_.Xtipo == 1 || a_.Xtipo == 2) {
            for (QLineEdit* b : {edtMes_, edtAno_, edtSec_}) b->setReadOnly(true);
        }
        // A page outside 1 to 5 shows the first.
        const int page = a_.Pagina >= 1 && a_.Pagina <= kPages ? a_.Pagina : 1;
        tabs_->setCurrentIndex(page - 1);
        display();
    }
    if (!exitRequested()) {
        // Every page is marked first, because reloadGrid does nothing for an unmarked page.
        for (int p = 0; p < kPages; ++p) {
            marked_[static_cast<size_t>(p)] = true;
            reloadGrid(p);
        }
        display();
    }
}

void WNUEVARPB::formUnload() {
    WorkPanel::formUnload();
    // Recordsets are closed after the base unload, and the type list goes with them.
    for (zq::TableRecordset* rs : {&rsSaldo_, &rsDesgra_, &rsAgentesRet_, &rsReten_, &rsAgentesBan_, &rsCbu_, &rsBanca_,
                                   &rsAgentesPer_, &rsPercep_})
        rs->close();
    typeList_.reset();
}

zq::RowSource WNUEVARPB::sourceOf(int page) {
    zq::TableRecordset* rs = nullptr;
    switch (page) {
    case Retentions: rs = &rsReten_; break;
    case Perceptions: rs = &rsPercep_; break;
    case Bank: rs = &rsBanca_; break;
    case Balance: rs = &rsSaldo_; break;
    default: rs = &rsDesgra_; break;
    }
    // The key is built at each call from the period held then, so a changed period takes effect at
    // the next load without a new source.
    auto key = [this] {
        return declarations::creation::declarationKey(a_.Ibcuit, ano_, mes_, sec_);
    };
    // Start: seek the first record at or after the key, and succeed only when that record carries
    // the key. End: a closed table, end of file or a record past the prefix. The other two
    // functions read the row and step to the next record.
    return {[this, rs, key, page] {
                startLoad(page);
                if (!rs->isOpen()) return false;
                bool found = rs->seek(zq::Seek::Ge, key());
                zq::app().db.idle();
                return found && rs->matchesPrefix(key());
            },
            [rs, key] { return !rs->isOpen() || rs->eof() || !rs->matchesPrefix(key()); },
            [this, page] { return loadRow(page); }, [rs] { rs->moveNext(); }};
}

void WNUEVARPB::startLoad(int page) {
    const size_t p = static_cast<size_t>(page);
    // The running count and total start from zero at every load, so reloading never adds to the
    // last load's numbers.
    if (page <= Bank) {
        loadCounts_[p] = 0;
        loadTotals_[p] = zq::Currency();
    }
    // Agents and accounts are read afresh by each load.
    if (page <= Bank) agentsSeen_[p].clear();
    // Only the bank page has accounts; the first three pages each keep their own agent cache.
    if (page == Bank) accountsSeen_.clear();
}

bool WNUEVARPB::loadRow(int page) {
    zq::Subfile& sf = grid(page).model->subfile();
    // An agent's CUIT (and name) is looked up once per load: the rows of a
    // declaration name a few agents many times.
    auto agentCuit = [this, page](zq::TableRecordset& agents, const QString& code, QString* name = nullptr) {
        auto& seen = agentsSeen_[static_cast<size_t>(page)];
        auto known = seen.constFind(code);
        if (known == seen.constEnd()) {
            AgentSeen a;
            if (agents.isOpen() && agents.seek(zq::Seek::Eq, {zq::Value(code)})) {
                a.cuit = agents.currency("AGCuit");
                a.name = agents.text("AGNombre");
            }
            known = seen.insert(code, a);
        }
        if (name) *name = known->name;
        return known->cuit;
    };
    // Adds the amount to the load's total and counts the row. Amounts of 100.00 and then 50.00
    // give that row 1 and 100.00, and the next 2 and 150.00.
    auto counted = [this, page](const zq::Currency& amount) {
        const size_t p = static_cast<size_t>(page);
        loadTotals_[p] += amount;
        ++loadCounts_[p];
        return std::pair<zq::Value, zq::Value>{zq::Value(loadCounts_[p]), zq::Value(loadTotals_[p])};
    };
    auto keyOf = [](zq::TableRecordset& rs) {
        return std::vector<zq::Value>{zq::Value(rs.currency("IbCuit")), zq::Value(rs.integer("DJMAno")),
                                      zq::Value(rs.integer("DJMMes")), zq::Value(rs.integer("DJMSec"))};
    };
    std::vector<zq::Value> v;
    switch (page) {
    case Retentions: {
        zq::TableRecordset& rs = rsReten_;
        const zq::Currency imp = rs.currency("DJRETImp");
        auto [count, total] = counted(imp);
        const QString agent = rs.text("DJRETAgente");
        v = {count};
        for (auto& k : keyOf(rs)) v.push_back(k);
        // The values follow columnsOf's order exactly: count, key, then the page's own columns,
        // with the running total last.
        v.insert(v.end(), {zq::Value(rs.integer("DJRETNro")), zq::Value(agent), zq::Value(agentCuit(rsAgentesRet_, agent)),
                           zq::Value(rs.currency("DJRETNCons")), zq::Value(rs.integer("DJRETACons")),
                           zq::Value(rs.date("DJRETFec")), zq::Value(imp), total});
        break;
    }
    case Perceptions: {
        zq::TableRecordset& rs = rsPercep_;
        const zq::Currency imp = rs.currency("DJPERImp");
        auto [count, total] = counted(imp);
        const QString agent = rs.text("DJPERAgente");
        v = {count};
        for (auto& k : keyOf(rs)) v.push_back(k);
        v.insert(v.end(), {zq::Value(rs.integer("DJPERNro")), zq::Value(agent), zq::Value(agentCuit(rsAgentesPer_, agent)),
                           rs.value(QStringLiteral("DJPERTipo")), zq::Value(rs.currency("DJPERNCons")),
                           zq::Value(rs.integer("DJPERACons")), zq::Value(rs.integer("DJPERFact1")),
                           zq::Value(rs.longValue("DJPERFact2")), zq::Value(rs.date("DJPERFecha")), zq::Value(imp),
                           zq::Value(rs.currency("DJPERNServ")), total});
        break;
    }
    case Bank: {
        zq::TableRecordset& rs = rsBanca_;
        const zq::Currency imp = rs.currency("DJBANImp");
        auto [count, total] = counted(imp);
        const QString cbu = rs.text("CBUNro");
        QString agent, name;
        // The declaration's rows share one CUIT: the account is known by its number.
        auto account = accountsSeen_.constFind(cbu);
        if (account == accountsSeen_.constEnd()) {
            // The account is sought by the row's CUIT and CBU. A missing account caches an empty
            // agent, which leaves the agent's CUIT and name empty below.
            if (rsCbu_.isOpen() && rsCbu_.seek(zq::Seek::Eq, {zq::Value(rs.currency("IbCuit")), zq::Value(cbu)}))
                agent = rsCbu_.text("AGAgente");
            accountsSeen_.insert(cbu, agent);
        } else {
            agent = *account;
        }
        // An empty agent code skips the lookup, so it is never cached under an empty code.
        const zq::Currency agCuit = agent.isEmpty() ? zq::Currency() : agentCuit(rsAgentesBan_, agent, &name);
        v = {count};
        for (auto& k : keyOf(rs)) v.push_back(k);
        v.insert(v.end(), {zq::Value(rs.integer("DJBANNro")), zq::Value(agent), zq::Value(agCuit), zq::Value(name),
                           zq::Value(rs.date("DJBANFec")), zq::Value(imp), total, zq::Value(cbu)});
        break;
    }
    case Balance: {
        zq::TableRecordset& rs = rsSaldo_;
        // Pages without counters start with the key, as their columns do.
        v = keyOf(rs);
        v.insert(v.end(), {zq::Value(rs.integer("IbSaldoNro")), zq::Value(rs.integer("IbSaldoAntMes")),
                           zq::Value(rs.integer("IbSaldoAntAno")), zq::Value(rs.integer("IbSaldoAntSec")),
                           zq::Value(rs.currency("IbSaldoImp")), zq::Value(rs.text("IbSaldoDesc")),
                           rs.value(QStringLiteral("IbSaldoCompensa"))});
        break;
    }
    default: {
        zq::TableRecordset& rs = rsDesgra_;
        v = keyOf(rs);
        v.insert(v.end(), {zq::Value(rs.integer("IbDesgraNro")), zq::Value(rs.currency("IbDesgraPorc")),
                           zq::Value(rs.text("IbDesgraLey")), zq::Value(rs.currency("IbDesgraImp"))});
        break;
    }
    }
    sf.append(v);
    // A row is always appended, whatever lookups failed.
    return true;
}

void WNUEVARPB::clearRow(int page) {
    Grid& g = grid(page);
    std::vector<zq::Value> v;
    for (int c = 0; c < g.model->columnCount(); ++c) v.push_back(emptyOf(g.model->column(c)));
    rows_[static_cast<size_t>(page)] = std::move(v);
    // Only the counted pages have counters to clear.
    if (page <= Bank) {
        counts_[static_cast<size_t>(page)] = 0;
        totals_[static_cast<size_t>(page)] = zq::Currency();
    }
}

// Clears the counters of all three counted pages, not only the page being loaded.
void WNUEVARPB::resetCounters() {
    counts_.fill(0);
    totals_.fill(zq::Currency());
    display();
}

void WNUEVARPB::markAll(bool keepPosition) {
    // keepPosition decides whether each page's next reload leaves the scroll position where it
    // was.
    marked_.fill(true);
    keepPosition_.fill(keepPosition);
}

void WNUEVARPB::reloadGrid(int page) {
    // Loading can run events that come back here; nested calls are ignored while a load runs, and
    // the rollback clears the flag on any exit.
    if (reloading_) return;
    QScopedValueRollback guard(reloading_, true);
    callForm([&] {
        // A period being typed is read first, and a change marks every page, this one included.
        readFocusedPeriodBox();
        const size_t p = static_cast<size_t>(page);
        if (!marked_[p]) return 0;
        marked_[p] = false;
        resetCounters();
        if (exitRequested()) return 0;
        // The keep request is consumed by this load, so the next load scrolls to the top unless it
        // is asked again.
        const bool keep = std::exchange(keepPosition_[p], false);
        Grid& g = grid(page);
        {
            // Row reads stay off while the grid fills, so moving to the first line during the load
            // does not touch rows_ or the counters.
            QScopedValueRollback quiet(suppressRowRead_, true);
            zq::showBusyPointer();
            g.model->loadFirstPage();
            zq::restoreNormalPointer();
            ++loads_[p];
            // The grid starts on its first line; that is no change of current row.
            if (g.model->rowCount() > 0) {
                // The current cell is the column after the item number, for example column 6 (the
                // agent) on retentions.
                g.view->selectionModel()->setCurrentIndex(g.model->index(0, kNumberColumn[page] + 1),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
                if (!keep) g.view->scrollToTop();
            }
            // The first row counts as already handled; an empty grid has no bookmark and -1.
            g.lastHandled = g.model->rowCount() > 0 ? g.model->bookmark(0) : zq::Value();
            g.lastHandledRow = g.model->rowCount() > 0 ? 0 : -1;
        }
        // rows_ and the counters stay empty after a load until a current row is read.
        clearRow(page);
        display();
        return 0;
    });
}

void WNUEVARPB::reloadAll() {
    // Every page is marked without keeping its position, then reloaded in page order.
    markAll(false);
    for (int p = 0; p < kPages; ++p) reloadGrid(p);
}

void WNUEVARPB::readGridRow(int, int) {
    // Row changes are ignored while a load or a grid's focus handling is running.
    if (suppressRowRead_) return;
    ReadCurrentRows();
}

void WNUEVARPB::ReadCurrentRows() {
    for (int p = 0; p < kPages; ++p) {
        Grid& g = grid(p);
        const QModelIndex cur = g.view->currentIndex();
        // A grid with no current row or no rows keeps the values it last had.
        if (!cur.isValid() || g.model->rowCount() == 0 || cur.row() >= g.model->rowCount()) continue;
        std::vector<zq::Value> v = g.model->rowValues(cur.row());
        const auto& cols = rows_[static_cast<size_t>(p)];
        for (size_t c = 0; c < v.size() && c < cols.size(); ++c)
            if (v[c].isNull()) v[c] = emptyOf(g.model->column(static_cast<int>(c)));
        // Column 10 of prior balances is the compensation flag: 1 stays 1, and anything else
        // becomes 0.
        if (p == Balance) v[10] = zq::Value(int16_t(v[10].toLong() == 1 ? 1 : 0));
        rows_[static_cast<size_t>(p)] = std::move(v);
        if (p <= Bank) {
            // The counters show the count and running total up to the current row. On the third of
            // rows of 100.00, 50.00 and 25.00 they read 3 and 175.00.
            counts_[static_cast<size_t>(p)] = rows_[static_cast<size_t>(p)][0].toLong();
            totals_[static_cast<size_t>(p)] = rows_[static_cast<size_t>(p)][kRunningTotalColumn[p]].toCurrency();
        }
    }
}

void WNUEVARPB::display() {
    // Does nothing until buildHeader has created the boxes.
    if (!edtCuit_) return;
    edtCuit_->setText(zq_stdfu_mod::FormatPicture(zq::Value(a_.Ibcuit), kCuitPicture));
    edtRazon_->setText(a_.Ibrazon.toUpper());
    edtMes_->setText(zq_stdfu_mod::FormatPicture(zq::Value(mes_), QStringLiteral("#0;-0")));
    edtAno_->setText(zq_stdfu_mod::FormatPicture(zq::Value(ano_), kCountPicture));
    edtSec_->setText(zq_stdfu_mod::FormatPicture(zq::Value(sec_), QStringLiteral("#0;-#0")));
    // Only the first three pages have counter boxes.
    for (size_t p = 0; p < 3; ++p) {
        if (!countBoxes_[p]) continue;
        countBoxes_[p]->setText(zq_stdfu_mod::FormatPicture(zq::Value(counts_[p]), kCountPicture));
        totalBoxes_[p]->setText(zq_stdfu_mod::FormatPicture(zq::Value(totals_[p]), kAmountPicture));
    }
}

void WNUEVARPB::tabClicked(int index) {
    // processEvents below can bring new tab changes in. The depth limit stops a nesting deeper
    // than three, and a negative index means no tab.
    if (tabDepth_ > 2 || index < 0) return;
    const int tag = tabs_->tabData(index).toString().toInt();
    // Nothing to do when the page is already the one shown.
    if (tag - 1 == currentPage_ && stack_->currentIndex() == currentPage_) return;
    ++tabDepth_;
    // Focus moves to the tab bar before events are processed, so a period box being left gets its
    // focus-out handling before the page changes.
    if (tabs_->isVisible() && tabs_->isEnabled()) tabs_->setFocus(Qt::TabFocusReason);
    zq::ui().processEvents();
    stack_->setCurrentIndex(tag - 1);
    frames_[static_cast<size_t>(tag - 1)]->update();
    currentPage_ = tag - 1;
    --tabDepth_;
}

bool WNUEVARPB::readPeriodBox(QLineEdit* box) {
    // The box picks which period part it updates. Year reads four digits, and month and sequence
    // two.
    int16_t* held = box == edtMes_ ? &mes_ : box == edtAno_ ? &ano_ : &sec_;
    const int digits = box == edtAno_ ? 4 : 2;
    const int16_t value = ZQ_AXFUN::TextToInt(zq::Value(box->text()), digits);
    const bool changed = value != *held;
    *held = value;
    display();
    // A change marks every page while keeping each scroll position. With mes_ at 6 and 7 typed,
    // mes_ becomes 7 and all five pages are marked.
    if (changed) markAll(true);
    return changed;
}

void WNUEVARPB::readFocusedPeriodBox() {
    for (QLineEdit* b : {edtMes_, edtAno_, edtSec_})
        if (b->hasFocus()) readPeriodBox(b);
}

bool WNUEVARPB::periodExistsCheck() {
    // Only checked on a new declaration (Xtipo 0), with a month of 1 to 12 and a year from 1999
    // on.
    if (a_.Xtipo != 0 || mes_ < 1 || mes_ > 12 || ano_ < 1999) return false;
    // A period already found free is not asked about again, so leaving the box twice runs the
    // procedure once.
    if (lastFree_ == std::make_pair(ano_, mes_)) return false;
    int16_t flag = 0;
    zq::Currency c = a_.Ibcuit;
    int16_t y = ano_, m = mes_;
    runProcedureRedrawing([&] { PNUEVOPERI_MOD::Execute(c, y, m, flag); });
    // A flag of 1 means the taxpayer already has this period; any other value records the period
    // as free.
    if (flag != 1) {
        lastFree_ = {ano_, mes_};
        return false;
    }
    info(QStringLiteral("Ya existe el Periodo!"));
    // The existing period is dropped: year and month become 0 and every page is reloaded from
    // scratch.
    ano_ = mes_ = 0;
    display();
    reloadAll();
    return true;
}

void WNUEVARPB::monthLeft() {
    readPeriodBox(edtMes_);
    ReadCurrentRows();
    // A month outside 1 to 12 only shows the message; the period check runs only for a valid
    // month.
    if (mes_ == 0 || mes_ > 12) info(QStringLiteral("Mes Incorrecto"));
    else if (periodExistsCheck()) return;
    display();
}

void WNUEVARPB::yearLeft() {
    readPeriodBox(edtAno_);
    ReadCurrentRows();
    // Both messages can show in turn. The period check still runs, but it returns false on an
    // invalid month or year.
    if (mes_ == 0 || mes_ > 12) info(QStringLiteral("Mes Incorrecto"));
    if (ano_ < 1999) info(QStringLiteral("Año Incorrecto"));
    if (periodExistsCheck()) return;
    display();
}

std::vector<zq::ZqForm::Action> WNUEVARPB::actions() const {
    // Pairs of caption and id; ZQDspMnu turns each id into its action.
    return {{QStringLiteral("&Nuevo"), QStringLiteral("AgregoRet")},      {QStringLiteral("&Eliminar"), QStringLiteral("BorroRet")},
            {QStringLiteral("&Nuevo"), QStringLiteral("AgregaPer")},      {QStringLiteral("&Eliminar"), QStringLiteral("BorrarPer")},
            {QStringLiteral("&Nuevo"), QStringLiteral("AgregarBan")},     {QStringLiteral("&Eliminar"), QStringLiteral("BorrrarBan")},
            {QStringLiteral("&Nuevo"), QStringLiteral("AgregaSal")},      {QStringLiteral("&Modificar"), QStringLiteral("ModificaSal")},
            {QStringLiteral("&Eliminar"), QStringLiteral("BorraSal")},    {QStringLiteral("&Nuevo"), QStringLiteral("AgregaDes")},
            {QStringLiteral("&Eliminar"), QStringLiteral("BorraDes")},    {QStringLiteral("&Modificar"), QStringLiteral("ModificaDes")},
            {QStringLiteral("ModiPer"), QStringLiteral("ModiPer")},       {QStringLiteral("ModiRet"), QStringLiteral("ModiRet")},
            {QStringLiteral("ModiBan"), QStringLiteral("ModiBan")},       {QStringLiteral("Imprimir"), QStringLiteral("Imprimir")}};
}

void WNUEVARPB::ZQDspMnu(const QString& id) {
    const std::pair<const char*, void (WNUEVARPB::*)()> map[] = {
        {"AgregoRet", &WNUEVARPB::U11V0L6},   {"ModiRet", &WNUEVARPB::U12V0L6},     {"BorroRet", &WNUEVARPB::U13V0L6},
        {"AgregaPer", &WNUEVARPB::U14V0L6},   {"ModiPer", &WNUEVARPB::U15V0L6},     {"BorrarPer", &WNUEVARPB::U16V0L6},
        {"AgregarBan", &WNUEVARPB::U17V0L6},  {"ModiBan", &WNUEVARPB::U18V0L6},     {"BorrrarBan", &WNUEVARPB::U19V0L6},
        {"AgregaSal", &WNUEVARPB::U20V0L6},   {"ModificaSal", &WNUEVARPB::U21V0L6}, {"BorraSal", &WNUEVARPB::U22V0L6},
        {"AgregaDes", &WNUEVARPB::U23V0L6},   {"ModificaDes", &WNUEVARPB::U24V0L6}, {"BorraDes", &WNUEVARPB::U25V0L6},
        {"Imprimir", &WNUEVARPB::U26V0L6}};
    // An id not in the map goes to the base panel.
    for (const auto& [name, member] : map)
        if (id == QLatin1String(name)) {
            (this->*member)();
            return;
        }
    WorkPanel::ZQDspMnu(id);
}

void WNUEVARPB::ZQMoveMnu(int16_t code) {
    // Code 4 reloads every page, code 7 reloads prior balances, and other codes do nothing.
    if (code == 4) reloadAll();
    else if (code == 7) Zq_Enter_exec();
}

// Reloads the prior-balance page only, and only if it is marked.
void WNUEVARPB::Zq_Enter_exec() { reloadGrid(Balance); }

bool WNUEVARPB::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Every key is swallowed while an action runs.
    if (actionRunning_) return true;
    if (key == Qt::Key_F5) {
        reloadAll();
        return true;
    }
    // Shift, Control and Alt alone are swallowed.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) return true;
    return WorkPanel::formKeyDown(key, modifiers);
}

bool WNUEVARPB::eventFilter(QObject* watched, QEvent* event) {
    // A period box left for another control of the panel (not for a message
    // box or another window, and not while one of its own events runs).
    if (event->type() == QEvent::FocusOut && isRunning() && !isStarting() && !actionRunning_ && !inFieldDialog() &&
        !periodEvent_ && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // The flag blocks a second pass while monthLeft or yearLeft shows a message and moves
        // focus.
        QScopedValueRollback running(periodEvent_, true);
        if (watched == edtMes_) monthLeft();
        else if (watched == edtAno_) yearLeft();
        else if (watched == edtSec_) readPeriodBox(edtSec_);
    }
    if (event->type() == QEvent::FocusIn && isLoaded() && !isStarting() && !inFieldDialog())
        for (int p = 0; p < kPages; ++p)
            if (watched == grid(p).view) {
                // A grid taking focus reloads its page if the page is marked, and the base
                // handling then runs with row reads off.
                reloadGrid(p);
                QScopedValueRollback quiet(suppressRowRead_, true);
                return WorkPanel::eventFilter(watched, event);
            }
    return WorkPanel::eventFilter(watched, event);
}

}  // namespace deductions
