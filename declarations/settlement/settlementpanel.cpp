/*
 * Builds the settlement panel: the declaration header, a grid of its activity lines, the three
 * totals, the settlement frame with payment mode and date, and seven deduction boxes each with its
 * amount. The grid is filled through callbacks. beforeLoad clears the totals, the first callback
 * seeks the declaration's lines, and loadRow turns each line into a row while adding to the totals
 * and reading the master row's amounts. display writes the held values to the boxes and readScreen
 * reads typed ones back. boxClicked opens the deductions or payments panel and reloads. Date,
 * option and box events act only once the panel is loaded and not starting, and run through
 * guarded.
 */
#include "declarations/settlement/settlementpanel.h"

#include "declarations/creation/minimums.h"
#include "reference/codelists.h"
#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/registry.h"
#include "runtime/format/format.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace declarations::settlement {

namespace {

using zq::Value;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const QString kAmount = QStringLiteral("######0.00;-#####0.00");
const QString kDeduction = QStringLiteral("#######0.00;-######0.00");
const QString kDate = QStringLiteral("dd/mm/yyyy");

// The order must match the column list built in the constructor. loadRow's row vector and
// readGridRow both index by it. ColHasAno and ColDesAno exist only when layout.exemptionYears is
// set.
enum Col { ColCod, ColDes, ColImp, ColAlic, ColImpDet, ColUni, ColActiv, ColNro, ColAno, ColMes, ColSec, ColCuit,
           ColExen, ColHasAno, ColDesAno };

QLabel* addCaption(QWidget* parent, const char* name, const QString& text, const QRect& r, bool bold) {
    QLabel* l = zq::addLabel(parent, name, text, r);
    QFont f = QApplication::font(l);
    f.setBold(bold);
    // A caption wider than its place in this face is drawn a little smaller, as the layout helpers do.
    const int room = l->width() - 4;
    while (QFontMetrics(f).horizontalAdvance(text) > room && f.pointSizeF() > 6.5) f.setPointSizeF(f.pointSizeF() - 0.25);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// A label of one letter per line, its font made small enough that every line shows.
void fitLinesToHeight(QLabel* l) {
    const int lines = static_cast<int>(l->text().count(u'\n')) + 1;
    const int room = l->height() - 2 * l->frameWidth();
    QFont f = l->font();
    // Steps down by half a point until the lines fit. If they never fit, the font is left at the
    // smallest size tried above 4.
    for (qreal size = f.pointSizeF(); size > 4; size -= 0.5) {
        f.setPointSizeF(size);
        if (QFontMetrics(f).lineSpacing() * lines <= room) break;
    }
    l->setFont(f);
}

QLineEdit* box(zq::ZqForm* form, const char* name, const QRect& r, zq::BoxKind kind, bool locked,
               Qt::Alignment a = kRight) {
    QLineEdit* b = zq::addBox(form, name, r, a);
    b->setReadOnly(locked);
    zq::FieldBox::attach(form, b, kind);
    return b;
}

struct DeductionBox {
    const char *name, *amountName;
    const char* text;
    const char* tip;
};
// The index of each entry is the box index used by kPages, boxes_, amounts_ and display's values
// array.
const DeductionBox kDeductionBoxes[SettlementPanel::kBoxes] = {
    {"edtZQVTxtdesgravaciones", "edtZQA34", "Desgravaciones", "Click para Detalle de Desgravaciones"},
    {"edtZQVTxtpercepcion", "edtZQA35", "Percepción", "Click para Detalle de Percepción"},
    {"edtZQVTxtretencion", "edtZQA36", "Retención", "Click para Detalle de Retención"},
    {"edtZQVTxtdebancario", "edtZQA37", "Recauda. Bancaria", "Click para Detalle de Recaudación Bancaria"},
    {"edtZQVTxtsdoanterior", "edtZQA38", "Saldo Anterior", "Click para Detalle de Saldo Anterior"},
    {"edtZQVTxtpagcta", "edtZQA39", "Pagos a Cuenta", "Click para Detalle de Pagos a Cuentas"},
    {"edtZQVTxtcredfis", "edtZQA252", "Crédito Fiscal", "Click para Detalle Créditos Fiscales"},
};
// The page each box opens: of the deductions panel for the first five, of the payments panel for the last two.
const int16_t kPages[SettlementPanel::kBoxes] = {5, 2, 1, 3, 4, 1, 2};

}  // namespace

SettlementPanel::SettlementPanel(const QString& name, int widthTwips, int heightTwips, const QString& title,
                                 const Layout& layout)
    : WorkPanel(name, widthTwips, heightTwips), layout_(layout) {
    setWindowTitle(title);
    background_ = zq::addBackground(this);
    using zq::BoxKind;
    const bool bold = true, boldHeader = layout.boldHeader;
    addCaption(this, "lblContribuyente", QStringLiteral("Contribuyente"), {120, 165, 1530, 255}, boldHeader);
    edtRazon_ = box(this, "edtZQVIbrazon", {1680, 120, 5400, 315}, BoxKind::Upper, true, Qt::AlignLeft | Qt::AlignVCenter);
    // The name in the boxes' face, whole at its 50 characters.
    edtRazon_->setFont(QFont(QStringLiteral("Courier New"), 9));
    edtRazon_->setMaxLength(50);
    zq::fitBoxToLength(edtRazon_);
    addCaption(this, "lblPeriodo", QStringLiteral("Periodo"), {120, 555, 1530, 255}, boldHeader);
    edtAno_ = box(this, "edtZQVDjmano", {1680, 510, 690, 315}, BoxKind::Numeric, false);
    edtMes_ = box(this, "edtZQVDjmmes", {2415, 510, 450, 315}, BoxKind::Numeric, false);
    edtSec_ = box(this, "edtZQVDjmsec", {2910, 510, 450, 315}, BoxKind::Numeric, true);
    // These locked copies sit exactly over the editable period boxes and start hidden. display
    // fills them from DJMAno, DJMMes and DJMSec.
    edtAnoX_ = box(this, "edtZQVDjmanox", {1680, 510, 690, 315}, BoxKind::Numeric, true);
    edtMesX_ = box(this, "edtZQVDjmmesx", {2415, 510, 450, 315}, BoxKind::Numeric, true);
    edtSecX_ = box(this, "edtZQVDjmsecx", {2910, 510, 450, 315}, BoxKind::Numeric, true);
    for (QLineEdit* b : {edtAnoX_, edtMesX_, edtSecX_}) {
        b->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
        b->hide();
    }
    edtAno_->setMaxLength(4);
    edtMes_->setMaxLength(2);
    addCaption(this, "lblVencimiento", QStringLiteral("Vencimiento"), {3600, 555, 1350, 255}, boldHeader);
    edtFecven_ = box(this, "edtZQVFecven", {4995, 510, 1365, 315}, BoxKind::Date, true);

    using zq::gridColumn;
    namespace fc = zq::fieldcode;
    std::vector<zq::GridColumn> columns{gridColumn("ActCod", fc::Long, 0, QStringLiteral("Codigo"), QStringLiteral("#####0;-####0")),
             gridColumn("ActDes", fc::Text, 254, QStringLiteral("Descripcion")),
             gridColumn("DJAImp", fc::Currency, 0, QStringLiteral("Bse Imponible"), kDeduction),
             gridColumn("DJAAlic", fc::Currency, 0, QStringLiteral("Alicuota"), QStringLiteral("#0.00;-0.00")),
             gridColumn("DJAImpDet", fc::Currency, 0, layout.taxCaption, kDeduction),
             gridColumn("DJACantUni", fc::Integer, 0, QStringLiteral("Unidad"), QStringLiteral("###0;-##0")),
             gridColumn("IbActivNro", fc::Integer, 0, QStringLiteral("Ib Activ Nro"), QStringLiteral("#0;-0")),
             gridColumn("DJANro", fc::Integer, 0, QStringLiteral("DJA Nro"), QStringLiteral("#0;-0")),
             gridColumn("DJMAno", fc::Integer, 0, QStringLiteral("DJM Año"), QStringLiteral("###0;-##0")),
             gridColumn("DJMMes", fc::Integer, 0, QStringLiteral("DJM Mes"), QStringLiteral("#0;-0")),
             gridColumn("DJMSec", fc::Integer, 0, QStringLiteral("DJM Secuencia"), QStringLiteral("0")),
             gridColumn("IbCuit", fc::Currency, 0, QStringLiteral("Ib Cuit"), QStringLiteral("00-00000000-0;-0-00000000-0")),
             gridColumn("IbActivExen", fc::Integer, 0, QStringLiteral("Ib Activ Exen"))};
    // Appended last, "hasta" before "desde", to match ColHasAno and ColDesAno.
    if (layout.exemptionYears) {
        columns.push_back(gridColumn("IbActivEHasAno", fc::Integer, 0, QStringLiteral("Ib Activ Exen Hasta Año"), QStringLiteral("###0;-##0")));
        columns.push_back(gridColumn("IbActivEDesAno", fc::Integer, 0, QStringLiteral("Ib Activ Exen Dedes Año"), QStringLiteral("###0;-##0")));
    }
    addGrid(layout.gridName, {120, 975, 9630, 1785}, std::move(columns),
            false,
            {[this] {
                 // Without an open recordset the grid gets no rows. Otherwise the seek lands on
                 // the first line at or after the key, and atEnd decides whether that line belongs
                 // to this declaration.
                 if (!lines_.isOpen()) return false;
                 lines_.seek(zq::Seek::Ge, {IbCuit, year, month, sequence});
                 zq::mainDb().idle();
                 return !atEnd();
             },
             [this] { return atEnd(); }, [this] { return loadRow(); }, [this] { lines_.moveNext(); }});

    // The three totals each show a sum of nine digits whole, negative too
    // ("-999999999.99"): their captions give them the room, up to the
    // column of buttons.
    addCaption(this, "lblBases", QStringLiteral("Bases"), {120, 2865, 600, 255}, bold);
    addCaption(this, "lblExenta", QStringLiteral("Exenta"), {780, 2865, 690, 255}, bold);
    edtExenta_ = box(this, "edtZQVTbexenta", {1500, 2820, 1485, 315}, BoxKind::Numeric, true);
    addCaption(this, "lblSujeta", QStringLiteral("Sujeta a Impuesto"), {3015, 2865, 1680, 255}, bold);
    edtImponible_ = box(this, "edtZQVTbimponible", {4710, 2820, 1485, 315}, BoxKind::Numeric, true);
    addCaption(this, "lblIDeterminado", QStringLiteral("Impuesto Determinado"), {6225, 2865, 2190, 255}, bold);
    edtIDeter_ = box(this, "edtZQVTideter", {8430, 2820, 1470, 315}, BoxKind::Numeric, true);

    // The settlement.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraDDJJ"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(zq::pixelRect({120, 3420, 3600, 1080}));
    addCaption(this, "lblDDJJ", QStringLiteral("DDJJ"), {240, 3480, 900, 255}, bold);
    optSolo_ = new QRadioButton(QStringLiteral("Solo Presentación"), this);
    optSolo_->setObjectName(QStringLiteral("radZQVDeposita"));
    optSolo_->setGeometry(zq::pixelRect({240, 3780, 3300, 285}));
    optPaga_ = new QRadioButton(QStringLiteral("Presenta y Paga"), this);
    optPaga_->setObjectName(QStringLiteral("radZQVDeposita"));
    optPaga_->setGeometry(zq::pixelRect({240, 4110, 3300, 285}));
    // Each pair of captions shares one place; labelsStep shows one caption of each pair.
    lblFecPres_ = addCaption(this, "lblFechaPresentacion", QStringLiteral("Fecha Presentacion"), {120, 4665, 2280, 255}, bold);
    lblFecPago_ = addCaption(this, "lblFechaPago", QStringLiteral("Fecha de Pago"), {120, 4665, 2280, 255}, bold);
    edtFecpago_ = box(this, "edtZQVDjmfecpago", {2430, 4620, 1365, 315}, BoxKind::Date, false);
    lblDias_ = addCaption(this, "lblDiasMora", QStringLiteral("Dias de Mora"), {120, 5115, 2280, 255}, bold);
    edtDias_ = box(this, "edtZQVDiasvenidos", {2430, 5070, 900, 315}, BoxKind::Numeric, true);

    addCaption(this, "lblImpDet", QStringLiteral("Impuesto Determinado"), {4200, 3465, 2400, 255}, bold);
    edtMinimo_ = box(this, "edtZQVMinimo", {7800, 3420, 1950, 315}, BoxKind::Numeric, false);
    addCaption(this, "lblMenos", QStringLiteral("Menos"), {4200, 3825, 780, 255}, bold);
    for (int i = 0; i < kBoxes; ++i) {
        const DeductionBox& d = kDeductionBoxes[i];
        const int top = 3780 + 360 * i;
        QLineEdit* b = zq::addBox(this, d.name, {4980, top, 2715, 315}, Qt::AlignLeft | Qt::AlignVCenter);
        b->setText(QString::fromUtf8(d.text));
        // The layout can replace the bank box's tip.
        b->setToolTip(i == Bancaria && !layout.bankTip.isEmpty() ? layout.bankTip : QString::fromUtf8(d.tip));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
        // eventFilter turns a mouse release on these boxes into boxClicked.
        b->installEventFilter(this);
        boxes_[static_cast<size_t>(i)] = b;
        amounts_[static_cast<size_t>(i)] = box(this, d.amountName, {7800, top, 1950, 315}, BoxKind::Numeric, true);
    }
    addCaption(this, "lblSaldo", QStringLiteral("Saldo"), {4200, 6345, 600, 255}, bold);
    lblAFavor_ = addCaption(this, "lblAFavor", QStringLiteral("A Favor del Contribuyente"), {4860, 6345, 2835, 255}, bold);
    lblFavorKal_ = addCaption(this, "lblFavorKal", QStringLiteral("Favor de Kalmeria"), {4860, 6345, 2835, 255}, bold);
    edtSaldo_ = box(this, "edtZQA43", {7800, 6300, 1950, 315}, BoxKind::Numeric, true);
    addCaption(this, "lblMas", layout.more, {4200, 6705, 600, 255}, bold);
    addCaption(this, "lblInteres", QStringLiteral("Interes"), {4860, 6705, 2835, 255}, bold);
    edtInteres_ = box(this, "edtZQA44", {7800, 6660, 1950, 315}, BoxKind::Numeric, true);
    lblSoloPres_ = addCaption(this, "lblSoloPresentacion", QStringLiteral("Solo Presentación"), {4200, 7065, 3495, 255}, bold);
    lblSaldoKal_ = addCaption(this, "lblSaldoKal", QStringLiteral("Saldo a Favor de Kalmeria"), {4200, 7065, 3495, 255}, bold);
    lblSaldoContrib_ = addCaption(this, "lblSaldoContrib", QStringLiteral("Saldo a Favor del Contribuyente"),
                               {4200, 7065, 3495, 255}, bold);
    edtDepTotal_ = box(this, "edtZQA45", {7800, 7020, 1950, 315}, BoxKind::Numeric, true);

    // The column of buttons.
    btnModifica_ = zq::addSideButton(this, "Btnmodifica", 10035, 975);
    btnContinua_ = zq::addSideButton(this, "Btncontinua", 10035, 1590);
    btnCancel1_ = zq::addSideButton(this, layout.upperCancel, 10035, 2205);
    auto* word = new QLabel(QStringLiteral("D\ne\nt\ne\nr\nm\ni\nn\na\nc\ni\nó\nn"), this);
    word->setObjectName(QStringLiteral("lblDeterminacion"));
    word->setAlignment(Qt::AlignCenter);
    word->setFrameShape(QFrame::Box);
    word->setGeometry(zq::pixelRect({10035, 3420, 615, 2640}));
    // Called after the geometry is set, because the fit depends on the label's height.
    fitLinesToHeight(word);
    // The picture of the word over the label (the label shows when the picture is missing).
    wordPicture_ = new QLabel(this);
    wordPicture_->setObjectName(QStringLiteral("imgDeterminacion"));
    wordPicture_->setScaledContents(true);
    wordPicture_->setGeometry(word->geometry());
    // The logo in the lower-left corner, under the payment date and the days late.
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("imgLogo"));
    logo_->setScaledContents(true);
    logo_->setGeometry(zq::pixelRect({480, 5550, 2175, 1920}));
    btnRefresh1_ = zq::addSideButton(this, "Btn_refresh1", 10035, 6165);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 10035, 6780);

    connect(edtFecpago_, &QLineEdit::editingFinished, this, [this] {
        // Leaving the date box acts only while settling_ is set.
        if (isLoaded() && !isStarting() && settling_) guarded([this] { dateBoxLeft(); });
    });
    for (QRadioButton* o : {optSolo_, optPaga_}) {
        connect(o, &QRadioButton::clicked, this, [this, o] {
            const QString mode = o == optPaga_ ? QStringLiteral("P") : QStringLiteral("S");
            // A click on the mode already chosen does nothing, and neither does a click while
            // starting_.
            if (isLoaded() && !isStarting() && !starting_ && mode != payMode) guarded([this, mode] { paymentModeChosen(mode); });
        });
        o->installEventFilter(this);
    }
}

zq::Currency SettlementPanel::expectedBalance() const {
    // For example, minimo 500 with desg 100, pagacta 50 and sant 80 gives 270 when compensated is
    // 0, and 350 when it is 1, since the previous balance is then not taken off.
    zq::Currency e = minimo - desg - percep - reten - banca - credfis - pagacta;
    return compensated == 1 ? e : e - sant;
}

zq::Date SettlementPanel::today() {
    const QDate d = zq::ui().now().date();
    // A day that cannot be built gives an empty Date.
    return zq::Date::fromYmd(d.year(), d.month(), d.day()).value_or(zq::Date());
}

void SettlementPanel::show(QLineEdit* b, const QString& text) {
    // The text is set only when it differs, so a box already showing the right text is not reset.
    if (b->text() != text) b->setText(text);
}

void SettlementPanel::loadPictures() {
    setPicture(btnModifica_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(btnContinua_, QStringLiteral(".\\Continuar1.bmp"));
    setPicture(btnCancel1_, QStringLiteral(".\\Cancelar2.bmp"));
    setPicture(btnRefresh1_, QStringLiteral(".\\Grabar.jpg"));
    setPicture(btnCancel_, QStringLiteral(".\\Cancelar2.bmp"));
    setPicture(wordPicture_, QStringLiteral(".\\DETERMINACION.jpg"));
    setPicture(logo_, QStringLiteral(".\\Zozu-R.azo"));
    zq::loadBackground(background_, this);
}

void SettlementPanel::openRecordsets() {
    openListed(lines_, QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"));
    openListed(masters_, QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    openListed(activities_, QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    openListed(codes_, QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
    zq::SubfileModel* m = grid().model;
    m->defineStyle(QStringLiteral("red"), QColor(128, 0, 0), Qt::white);
    m->setRowStyler([this](int, int column, const std::vector<Value>& v) {
        // Only the columns up to ColImpDet are styled. Rows too short to hold ColExen get no
        // style, and without the year columns redRow is given 0 for both years.
        if (column > ColImpDet || v.size() <= ColExen) return QString();
        const bool years = v.size() > ColDesAno;
        return redRow(v[ColExen].toInteger(), years ? v[ColDesAno].toInteger() : int16_t(0),
                      years ? v[ColHasAno].toInteger() : int16_t(0))
                   ? QStringLiteral("red")
                   : QString();
    });
    // The exemption column shows the code's text from the exemption list instead of the number.
    m->setColumnFormat(ColExen, [](const Value& v) { return reference::codeText(reference::activityExemptions(), v.toInteger()); });
    // Every column from ColActiv onward is hidden: they carry keys and data for readGridRow.
    for (int c = ColActiv; c < grid().model->columnCount(); ++c) grid().view->setColumnHidden(c, true);
    zq::setUpList(grid().view, false);
    // The numbers at their widths; the description takes the rest, the widest column.
    zq::SubfileGrid* view = grid().view;
    zq::fitColumn(view, ColCod, QStringLiteral("000000"));
    // Wide enough for the largest negative amount of the totals' picture.
    for (int c : {ColImp, ColImpDet}) zq::fitColumn(view, c, QStringLiteral("-999999999.99"));
    zq::fitColumn(view, ColAlic, QStringLiteral("00.00"));
    zq::fitColumn(view, ColUni, QStringLiteral("0000"));
    // Every column in sight at the panel's size: a longer description shows whole as its cell's tip.
    zq::fillWithColumn(view, ColDes, /*growPastRoom=*/false);
    grid().view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void SettlementPanel::closeRecordsets() {
    for (zq::TableRecordset* rs : {&lines_, &masters_, &activities_, &codes_})
        if (rs->isOpen()) rs->close();
}

bool SettlementPanel::atEnd() const {
    // The end is reached when the recordset is closed, has no current row, or has moved past this
    // declaration's key.
    return !lines_.isOpen() || !lines_.hasCurrent() || !lines_.matchesPrefix({IbCuit, year, month, sequence});
}

void SettlementPanel::beforeLoad() {
    // The totals are cleared and shown before the first row adds to them.
    exempt = subject = determined = zq::Currency();
    show(edtExenta_, zq_stdfu_mod::FormatPicture(Value(exempt), kAmount));
    show(edtImponible_, zq_stdfu_mod::FormatPicture(Value(subject), kAmount));
    show(edtIDeter_, zq_stdfu_mod::FormatPicture(Value(determined), kAmount));
}

bool SettlementPanel::loadRow() {
    const zq::Currency cuit = lines_.currency("IbCuit");
    const int16_t y = lines_.integer("DJMAno"), m = lines_.integer("DJMMes"), s = lines_.integer("DJMSec");
    const int16_t activity = lines_.integer("IbActivNro");
    // The master row's ten amounts (0 without it).
    const bool master = masters_.seek(zq::Seek::Eq, {cuit, y, m, s});
    auto amount = [&](const char* f) { return master ? masters_.currency(f) : zq::Currency(); };
    desg = amount("DJMDesg");
    percep = amount("DJMPercep");
    reten = amount("DJMReten");
    banca = amount("DJMBanca");
    sant = amount("DJMSAnt");
    pagacta = amount("DJMPagACta");
    credfis = amount("DJMCredFiscal");
    balance = amount("DJMTotal");
    interest = amount("DJMInteres");
    due = amount("DJMDepTotal");
    compensated = master ? masters_.integer("DJMSAntCompe") : int16_t(0);
    const bool act = activities_.seek(zq::Seek::Eq, {cuit, activity});
    const int16_t exemption = act ? activities_.integer("IbActivExen") : int16_t(0);
    const int16_t from = act ? activities_.integer("IbActivEDesAno") : int16_t(0);
    const int16_t to = act ? activities_.integer("IbActivEHasAno") : int16_t(0);
    const int32_t code = act ? activities_.longValue("ActCod") : 0;
    // The description is read only for a nonzero code that is present in ACTIVIDADES.
    const QString description = code != 0 && codes_.seek(zq::Seek::Eq, {code}) ? codes_.text("ActDes") : QString();
    zq::mainDb().idle();
    // The status starts empty each line: the status step leaves it alone for a missing activity.
    QString status;
    zq::Currency c = cuit;
    int16_t yy = y, mm = m, aa = activity;
    // Passed as copies because PPRC17 takes its arguments by reference. The resulting status
    // decides, with the exemption, how addToTotals counts the base.
    PPRC17_MOD::Execute(c, yy, mm, aa, status);
    const zq::Currency base = lines_.currency("DJAImp");
    addToTotals(status, exemption, base);
    determined += lines_.currency("DJAImpDet");
    show(edtExenta_, zq_stdfu_mod::FormatPicture(Value(exempt), kAmount));
    show(edtImponible_, zq_stdfu_mod::FormatPicture(Value(subject), kAmount));
    show(edtIDeter_, zq_stdfu_mod::FormatPicture(Value(determined), kAmount));
    // Called once the totals include this line.
    perLine();
    labelsStep();
    // The order follows Col, so hidden columns and readGridRow line up with it.
    std::vector<Value> row{Value(code), Value(description), Value(base), Value(lines_.currency("DJAAlic")),
                           Value(lines_.currency("DJAImpDet")), Value(lines_.integer("DJACantUni")),
                           Value(activity), Value(lines_.integer("DJANro")), Value(y), Value(m), Value(s),
                           Value(cuit), Value(exemption)};
    if (layout_.exemptionYears) {
        row.push_back(Value(to));
        row.push_back(Value(from));
    }
    grid().model->subfile().append(row);
    // Always true: every line in range becomes a row.
    return true;
}

void SettlementPanel::clearRowVariables() { line = Line(); }

// The inverse of loadRow, reading the row's cells back by column into line.
void SettlementPanel::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    auto v = [&](int c) { return m->cellValue(row, c); };
    line.code = v(ColCod).toLong();
    line.description = v(ColDes).toText();
    line.base = v(ColImp).toCurrency();
    line.rate = v(ColAlic).toCurrency();
    line.tax = v(ColImpDet).toCurrency();
    line.units = v(ColUni).toInteger();
    line.activity = v(ColActiv).toInteger();
    line.number = v(ColNro).toInteger();
    line.year = v(ColAno).toInteger();
    line.month = v(ColMes).toInteger();
    line.sequence = v(ColSec).toInteger();
    line.cuit = v(ColCuit).toCurrency();
    line.exemption = v(ColExen).toInteger();
    if (layout_.exemptionYears) {
        line.exemptTo = v(ColHasAno).toInteger();
        line.exemptFrom = v(ColDesAno).toInteger();
    }
}

void SettlementPanel::readScreen() {
    // The period is read only when the layout lets it be typed and the box is editable. TextToInt
    // takes 4 digits for the year and 2 for the month.
    if (layout_.typedPeriod && !edtAno_->isReadOnly()) year = ZQ_AXFUN::TextToInt(Value(edtAno_->text()), 4);
    if (layout_.typedPeriod && !edtMes_->isReadOnly()) month = ZQ_AXFUN::TextToInt(Value(edtMes_->text()), 2);
    // A locked Minimo box takes no typing, but the calculator may have put a
    // value into it: read then, not when it shows the value held (whose
    // decimals past the second it does not show).
    if (edtMinimo_->isEnabled() &&
        (!minimoLocked_ || edtMinimo_->text() != zq_stdfu_mod::FormatPicture(Value(minimo), kAmount)))
        minimo = ZQ_AXFUN::TextToCurrency(Value(edtMinimo_->text()), 11, 2);
}

// Writes every held value, but skips the payment date while that box has focus so that typing in
// it is not overwritten.
void SettlementPanel::display() {
    show(edtRazon_, IbRazon.toUpper());
    show(edtAno_, zq_stdfu_mod::FormatPicture(Value(year), QStringLiteral("###0;-##0")));
    show(edtMes_, zq_stdfu_mod::FormatPicture(Value(month), QStringLiteral("#0;-0")));
    show(edtSec_, zq_stdfu_mod::FormatPicture(Value(sequence), QStringLiteral("0")));
    show(edtAnoX_, zq_stdfu_mod::FormatPicture(Value(DJMAno), QStringLiteral("###0;-##0")));
    show(edtMesX_, zq_stdfu_mod::FormatPicture(Value(DJMMes), QStringLiteral("#0;-0")));
    show(edtSecX_, zq_stdfu_mod::FormatPicture(Value(DJMSec), QStringLiteral("0")));
    show(edtFecven_, zqdtfun_mod::FormatDate(Value(dueDate), kDate));
    show(edtExenta_, zq_stdfu_mod::FormatPicture(Value(exempt), kAmount));
    show(edtImponible_, zq_stdfu_mod::FormatPicture(Value(subject), kAmount));
    show(edtIDeter_, zq_stdfu_mod::FormatPicture(Value(determined), kAmount));
    show(edtMinimo_, zq_stdfu_mod::FormatPicture(Value(minimo), kAmount));
    const zq::Currency values[kBoxes] = {desg, percep, reten, banca, sant, pagacta, credfis};
    for (int i = 0; i < kBoxes; ++i)
        show(amounts_[static_cast<size_t>(i)], zq_stdfu_mod::FormatPicture(Value(values[i]), kDeduction));
    show(edtSaldo_, zq_stdfu_mod::FormatPicture(Value(balance), kDeduction));
    show(edtInteres_, zq_stdfu_mod::FormatPicture(Value(interest), kDeduction));
    show(edtDepTotal_, zq_stdfu_mod::FormatPicture(Value(due), kDeduction));
    if (!edtFecpago_->hasFocus()) show(edtFecpago_, zqdtfun_mod::FormatDate(Value(payDate), kDate));
    show(edtDias_, zq_stdfu_mod::FormatPicture(Value(daysLate), QStringLiteral("####0;-###0")));
    // A mode neither "S" nor "P" (none stored) clears both options, which an
    // exclusive pair does not allow by itself.
    const bool either = payMode == u"S" || payMode == u"P";
    for (QRadioButton* o : {optSolo_, optPaga_}) o->setAutoExclusive(either);
    optSolo_->setChecked(payMode == u"S");
    optPaga_->setChecked(payMode == u"P");
}

void SettlementPanel::labelsStep() {
    const bool positive = balance > zq::Currency();
    // With a positive balance and no mode chosen, the labels stay as they were. For example,
    // balance 100 with mode "P" shows the pay date and the balance-due labels; mode "S" or a
    // balance of 0 shows the presentation-date and presentation-only labels. lblSaldoContrib is
    // always hidden here.
    if (!positive || payMode == u"S" || payMode == u"P") {
        const bool paid = positive && payMode == u"P";
        lblAFavor_->setVisible(!positive);
        lblFavorKal_->setVisible(positive);
        lblFecPres_->setVisible(!paid);
        lblFecPago_->setVisible(paid);
        lblSoloPres_->setVisible(!paid);
        lblSaldoKal_->setVisible(paid);
        lblSaldoContrib_->setVisible(false);
    }
}

void SettlementPanel::setSettlementEnabled(bool on) {
    edtMinimo_->setEnabled(on);
    edtFecpago_->setEnabled(on);
    optSolo_->setEnabled(on);
    optPaga_->setEnabled(on);
    // Only the deduction boxes are switched; their amount boxes stay locked regardless.
    for (QLineEdit* b : boxes_) b->setEnabled(on);
}

void SettlementPanel::formLoad() { WorkPanel::formLoad(); }

void SettlementPanel::setInnerSize(int w, int h) {
    setMinimumSize(0, 0);
    if (QMdiSubWindow* sub = subWindow()) {
        // The border and title of the sub window are added back, so the panel itself gets exactly
        // w by h.
        const QSize frame = sub->size() - size();
        resize(w, h);
        // A fixed border keeps the size the panel gives itself.
        if (windowStyle().fixed()) sub->setFixedSize(frame + QSize(w, h));
        else sub->resize(frame + QSize(w, h));
    } else {
        resize(w, h);
    }
}

void SettlementPanel::boxClicked(int i) {
    // Read first, so that line.cuit and the period passed on reflect the current row and any
    // typing.
    readScreen();
    readCurrentRow();
    int16_t page = kPages[i];
    // The first five boxes open the deductions panel for this declaration's period. The last two
    // open the payments panel with the current row's CUIT.
    if (i < PagosACuenta) {
        // The deductions panel of the declaration being settled, its period fixed.
        std::vector<Value> args{int16_t(1), IbCuit, IbRazon, month, year, sequence, page, dueDate, category};
        callForm([&] { return zq::openForm(QStringLiteral("WNUEVARPB"), args); });
    } else {
        std::vector<Value> args{line.cuit, IbRazon, month, year, sequence, page};
        callForm([&] { return zq::openForm(QStringLiteral("WNUEVOPC"), args); });
    }
    // When afterDeductions fails, the box is not marked visited and nothing reloads.
    if (!afterDeductions()) return;
    labelsStep();
    visited_[static_cast<size_t>(i)] = true;
    // A visited box's text turns white, on a grey dark enough that it does not look disabled.
    boxes_[static_cast<size_t>(i)]->setStyleSheet(QStringLiteral("background-color: #808080; color: white;"));
    if (focusDateAfter(i) && edtFecpago_->isVisible() && edtFecpago_->isEnabled()) edtFecpago_->setFocus();
    // The reload refills the grid and its totals with what the opened panel changed.
    reload();
}

void SettlementPanel::dateBoxLeft() {
    bool error = false;
    // On invalid text the message shows, focus returns to the box, and payDate keeps its old
    // value.
    const zq::Date d = zq_stdfu_mod::TextToDate(edtFecpago_->text(), kDate, error);
    if (error) {
        zq::msgBox(QStringLiteral("Fecha inválida"), zq::MsgButtons::Ok, zq::MsgIcon::None, 0, dateTitle());
        edtFecpago_->setFocus();
        return;
    }
    payDate = d;
    // Redisplayed in the date format before paymentDateLeft acts on it.
    show(edtFecpago_, zqdtfun_mod::FormatDate(Value(payDate), kDate));
    paymentDateLeft();
}

bool SettlementPanel::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Ctrl+Enter in the grid confirms; Enter elsewhere moves on as Tab.
        if ((modifiers & Qt::ControlModifier) && QApplication::focusWidget() == grid().view) {
            ZQMoveMnu(7);
            return true;
        }
        ZQ_AXFUN::SendTab();
        // Enter is consumed in every case and never reaches the base panel.
        return true;
    }
    return WorkPanel::formKeyDown(key, modifiers);
}

bool SettlementPanel::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the options: the focus gone to a control other than the other option.
    if (event->type() == QEvent::FocusOut && (watched == optSolo_ || watched == optPaga_) && isLoaded() &&
        !isStarting() && !starting_ && settling_) {
        QWidget* next = QApplication::focusWidget();
        // Moving between the two options does not count as leaving them.
        if (next != optSolo_ && next != optPaga_) guarded([this] { paymentModeLeft(); });
    }
    if (event->type() == QEvent::MouseButtonRelease && isLoaded() && !isStarting())
        for (int i = 0; i < kBoxes; ++i)
            if (watched == boxes_[static_cast<size_t>(i)] && boxes_[static_cast<size_t>(i)]->isEnabled()) {
                guarded([this, i] { boxClicked(i); });
                // Returns false so the box still receives the release after its panel has been
                // handled.
                return false;
            }
    return WorkPanel::eventFilter(watched, event);
}

}  // namespace declarations::settlement
