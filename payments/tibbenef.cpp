/*
 * TIBBENEF edits one tax credit of a taxpayer: the IBBENEF row keyed by CUIT and origin year, with
 * a grid of its monthly use lines from IBBENEF1. The transaction frame drives it. setStartValues
 * takes the key received, and the year and regime checks fill in the percentage and the computed
 * amounts. On the lines level, leavingLines writes the used total and recomputes the declaration
 * totals of every touched period. The grid reads its rows straight from IBBENEF1 through a
 * RowSource, and deleteLines removes the lines and the credit together.
 */
#include "payments/tibbenef.h"
#include "runtime/forms/registry.h"

#include "declarations/creation/totals.h"
#include "runtime/forms/panelparts.h"
#include "runtime/data/recordaccess.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/helpers_grid.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"
#include "taxpayers/checks/taxpayerhold.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QPushButton>
#include <QRegularExpressionValidator>

using zq::addBox;
using zq::addLabel;
using zq::gridColumn;
namespace fc = zq::fieldcode;

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const QString kAmountPicture = QStringLiteral("######0.00;-#####0.00");

// The cells take digits, ".", "," and "-" only.
class NumericCellDelegate : public zq::SubfileDelegate {
public:
    using SubfileDelegate::SubfileDelegate;
    // Only the cell editor gets the validator; the column parse functions still convert the
    // accepted text. The validator is parented to the editor, so both are destroyed together.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = SubfileDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,\\-]*")), edit));
        return editor;
    }
};

}  // namespace

// Lays out the widgets in twips converted by pixelRect, binds each field to its member with its
// picture and check, and hands the buttons and grid to the frame. Nothing is read from the
// database here.
TIBBENEF::TIBBENEF()
    : TransactionForm(QStringLiteral("TIBBENEF"), 8400, 6690, QStringLiteral("IBBENEF"), QStringLiteral("IIBBENEF"),
                      QStringLiteral("IbBenef")) {
    setWindowTitle(QStringLiteral("Crédito Fiscal"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);

    fraOrigen_ = new QGroupBox(QStringLiteral("Datos Origen del Crédito"), this);
    fraOrigen_->setObjectName(QStringLiteral("fraOrigen"));
    fraOrigen_->setGeometry(zq::pixelRect({120, 90, 7380, 2310}));
    addLabel(fraOrigen_, "lblAno", QStringLiteral("Periodo Fiscal origen del Crédito"), {180, 360, 3300, 285});
    edtZQA250_ = addBox(fraOrigen_, "edtZQA250", {3540, 315, 690, 330}, kRight, 4);
    addLabel(fraOrigen_, "lblImpuesto", QStringLiteral("Impuesto Anual Determinado"), {180, 780, 3300, 285});
    edtZQA226_ = addBox(fraOrigen_, "edtZQA226", {3540, 735, 1500, 330}, kRight, 10);
    addLabel(fraOrigen_, "lblCredito", QStringLiteral("Crédito"), {180, 1200, 1200, 285});
    dynZQA228_ = new QComboBox(fraOrigen_);
    dynZQA228_->setObjectName(QStringLiteral("dynZQA228"));
    dynZQA228_->setGeometry(zq::pixelRect({1440, 1155, 3600, 330}));
    addLabel(fraOrigen_, "lblPorcentaje", QStringLiteral("Porcentaje"), {5160, 1200, 1100, 285});
    edtZQA230_ = addBox(fraOrigen_, "edtZQA230", {6300, 1155, 450, 330}, kRight, 2);
    addLabel(fraOrigen_, "lblImporte", QStringLiteral("Importe"), {180, 1665, 1200, 285});
    edtZQA251_ = addBox(fraOrigen_, "edtZQA251", {1440, 1620, 1500, 330}, kRight, 10);

    fraDetalle_ = new QGroupBox(QStringLiteral("Detalle del Uso del Crédito"), this);
    fraDetalle_->setObjectName(QStringLiteral("fraDetalle"));
    fraDetalle_->setGeometry(zq::pixelRect({120, 2490, 7380, 4080}));
    grid_ = new zq::SubfileGrid(fraDetalle_);
    grid_->setObjectName(QStringLiteral("ctrS17gs"));
    grid_->setGeometry(zq::pixelRect({180, 330, 4500, 3570}));
    model_ = new zq::SubfileModel(grid_);
    // Only the month and amount columns are unlocked; the year column is filled by loadRow and is
    // not typed in.
    zq::GridColumn month = gridColumn("IbBenefMes", fc::Integer, 0, QStringLiteral("Mes"), QStringLiteral("#0;-0"), 2);
    month.locked = false;
    // Cell text is parsed with width 2 for the month and 10 with 2 decimals for the amount,
    // matching the column lengths.
    month.parse = [](const QString& text) { return zq::Value(ZQ_AXFUN::TextToInt(zq::Value(text), 2)); };
    zq::GridColumn amount = gridColumn("IbBenefSubTotal", fc::Currency, 0, QStringLiteral("Importe a usar"), kAmountPicture, 10);
    amount.locked = false;
    amount.parse = [](const QString& text) { return zq::Value(ZQ_AXFUN::TextToCurrency(zq::Value(text), 10, 2)); };
    model_->setColumns({month, gridColumn("IbBenefMesAno", fc::Integer, 0, QStringLiteral("Año"), QStringLiteral("###0;-##0"), 4),
                        amount});
    grid_->setModel(model_);
    grid_->setItemDelegate(new NumericCellDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The calculator on the month and amount cells, while the lines are active.
    zq::GridCalculator::attach(this, grid_, [this](const QModelIndex&) {
        // The calculator opens only on the lines level, outside display mode, and not while a move
        // is being handled.
        return level() == 2 && frZq_mode != u"DSP" && !handlingMove_;
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& c, const QModelIndex& p) { currentCellChanged(c, p); });
    // Only user edits count here: writes made by the form itself (settingCells_) and changes
    // outside the lines level are ignored. A user edit records the row and resets validated_ to 0.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        if (settingCells_ || level() != 2) return;
        editedRow_ = topLeft.row();
        validated_ = 0;
    });

    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, zq::twips(700));
    grid_->setColumnWidth(1, zq::twips(900));
    grid_->setColumnWidth(2, zq::twips(2400));
    addLabel(fraDetalle_, "lblAplicar", QStringLiteral("Crédito a aplicar"), {4860, 330, 2300, 285});
    edtZQVIbbenefusado_ = addBox(fraDetalle_, "edtZQVIbbenefusado", {4860, 660, 1500, 330}, kRight, 10);
    btnBorrar_ = zq::addSideButton(fraDetalle_, "Btn_borrar", 4860, 1200);
    btnBorrar_->setFocusPolicy(Qt::NoFocus);
    onClick(btnBorrar_, [this] { U11182(); });

    btnEnter_ = zq::addSideButton(this, "Btn_enter", 7620, 180);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", 7620, 1200);

    // The combo is bound now; its rows are filled in openTables once the tables are open.
    regimes_.SourceControl(dynZQA228_);

    addField(QStringLiteral("A250IbBenefAno"), edtZQA250_, &IbBenefAno)
        .column(QStringLiteral("IbBenefAno"))
        .picture(QStringLiteral("###0;-##0"))
        .places(4)
        .keyCheck()
        .check([this] { return checkYear(); });
    addField(QStringLiteral("A226IbBenefImpu"), edtZQA226_, &IbBenefImpu)
        .column(QStringLiteral("IbBenefImpu"))
        .picture(kAmountPicture)
        .places(10, 2)
        .check([this] { return IbBenefImpu > zq::Currency() || refuse(QStringLiteral("Importe en cero")); });
    addField(QStringLiteral("A228IbCredFisNro"), dynZQA228_, &IbCredFisNro)
        .column(QStringLiteral("IbCredFisNro"))
        .list(regimes_)
        .check([this] { return checkRegime(); });
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    // Nothing is written for a taxpayer another user deleted meanwhile.
    setHeldWith([this](zq::RowLockSet& locks) { taxpayers::holdTaxpayer(locks, IbCuit); });
    bindColumn(QStringLiteral("IbBenefCredFisImp"), &IbBenefCredFisImp);
    bindColumn(QStringLiteral("IbBenefUsado"), &IbBenefUsado);
    // Percentage, credit amount and remaining are display-only. remaining is computed in
    // computeAmounts and sumLines and is never read from a column.
    showOnly(edtZQA230_, &IbCredFisPorc, QStringLiteral("#0;-0"));
    showOnly(edtZQA251_, &IbBenefCredFisImp, kAmountPicture);
    showOnly(edtZQVIbbenefusado_, &remaining, kAmountPicture);
    setButtons(btnEnter_, btnCancel_);
    setLines(grid_, QStringLiteral("IbBenef"));
}

TIBBENEF::~TIBBENEF() = default;

// Copies the arguments into the form before it opens. On close only the mode is written back,
// taken from argMode; the key arguments are left as they were.
int16_t TIBBENEF::ZQObjDsp(QString& frZq_mode, zq::Currency& frAV8Ibcuit, int16_t& frAV9Ibbenef, int16_t& frAV11Djmano,
                           int16_t& frAV12Djmmes, int16_t& frAV13Djmsec) {
    return zq::FormSlot<TIBBENEF>::open(
        [&](TIBBENEF* f) {
            f->frZq_mode = f->argMode = frZq_mode;
            f->frAV8Ibcuit = frAV8Ibcuit;
            f->frAV9Ibbenef = frAV9Ibbenef;
            f->frAV11Djmano = frAV11Djmano;
            f->frAV12Djmmes = frAV12Djmmes;
            f->frAV13Djmsec = frAV13Djmsec;
        },
        [&](TIBBENEF* f) { frZq_mode = f->argMode; });
}

void TIBBENEF::formLoad() {
    TransactionForm::formLoad();
    // The grid's subfile is created with the form and dropped on unload, so it exists only while
    // the form is loaded.
    model_->create();
}

void TIBBENEF::formUnload() {
    TransactionForm::formUnload();
    model_->drop();
}

void TIBBENEF::openTables() {
    lookup(QStringLiteral("IBCREDFIS"), QStringLiteral("IIBCREDFIS"));
    lookup(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
    regimes_.SourceDB(zq::mainDb());
    regimes_.SourceTbl(QStringLiteral("IBCREDFIS"));
    regimes_.SourceKey(QStringLiteral("IbCredFisNro"));
    regimes_.SourceField(QStringLiteral("IbCredFisDesc"));
    regimes_.Sorted(true);
    regimes_.FillControl();
    zq::RowSource source;
    auto lines = std::make_shared<zq::TableRecordset>();
    // The four callbacks share one recordset. moveFirst reopens it read-only on each load, so
    // every load reads the current lines of (IbCuit, IbBenefAno) and stops at the first row
    // outside that prefix.
    source.moveFirst = [this, lines] {
        *lines = zq::mainDb().openTable(QStringLiteral("IBBENEF1"), zq::OpenMode::ReadOnly);
        lines->setIndex(QStringLiteral("IIBBENEF11"));
        return lines->seek(zq::Seek::Ge, {IbCuit, IbBenefAno});
    };
    source.atEnd = [this, lines] { return lines->eof() || !lines->matchesPrefix({IbCuit, IbBenefAno}); };
    source.loadRow = [this, lines] {
        const int16_t month = lines->integer("IbBenefMes");
        // A nonzero month shows the year after the origin year: origin 2020, month 3 shows 2021. A
        // month of 0 shows year 0.
        model_->subfile().append({month, int16_t(month != 0 ? IbBenefAno + 1 : 0), lines->currency("IbBenefSubTotal")});
        return true;
    };
    source.moveNext = [lines] { lines->moveNext(); };
    model_->setSource(source);
    model_->setPaged(false);
}

void TIBBENEF::startEvent() {
    btnBorrar_->setToolTip(QStringLiteral("Borrar"));
    btnBorrar_->setEnabled(false);
    TransactionForm::startEvent();
}

bool TIBBENEF::eventFilter(QObject* watched, QEvent* event) {
    // Delete in the grid removes the current line, and the key is consumed so the grid never sees
    // it.
    if (event->type() == QEvent::KeyPress && isLoaded() && (watched == grid_ || watched == grid_->viewport()) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        guarded([this] { deleteCurrentLine(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress && isLoaded() && watched == grid_) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool up = key->key() == Qt::Key_Up || key->key() == Qt::Key_Backtab;
        // Up or Shift+Tab on the grid is consumed when leftUpwards returns true; otherwise it goes
        // on to the later checks.
        if (up && leftUpwards()) return true;
    }
    // In edit modes on the lines level, Enter in the grid and clicks outside the rows become
    // deferred moves, run after the current event finishes.
    if (isLoaded() && level() == 2 && frZq_mode != u"DSP") {
        const auto* w = qobject_cast<QWidget*>(watched);
        const bool inGrid = w && (w == grid_ || w->parentWidget() == grid_->viewport());
        if (event->type() == QEvent::KeyPress && inGrid) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
                // An open cell editor keeps its text and closes first (its
                // delegate saw the key before the form).
                QTimer::singleShot(0, this, [this] { enterMoves(); });
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonPress && watched == grid_->viewport()) {
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            int16_t state = 0;
            // The click point is converted from pixels to twips for HitOutside. A nonzero state
            // means the click missed the rows, and leftOutside then runs from the event loop.
            ZQ_GRIDS::HitOutside(grid_, state, int(at.x()) * ZQ_AXFUN::kTwipsPerPixel,
                                 int(at.y()) * ZQ_AXFUN::kTwipsPerPixel);
            if (state != 0) {
                QTimer::singleShot(0, this, [this] { leftOutside(); });
                return true;
            }
        }
    }
    return TransactionForm::eventFilter(watched, event);
}

void TIBBENEF::setStartValues() {
    IbCuit = frAV8Ibcuit;
    // Display mode makes the grid read-only.
    if (modeAtStart() == u"DSP") grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // INS leaves the year for the user to type; the other modes take the origin year received.
    if (modeAtStart() != u"INS") IbBenefAno = frAV9Ibbenef;
    // The credit of the key received is the one worked on.
    if (modeAtStart() == u"UPD") zq::txctl::setLocked(edtZQA250_, true);
    // Positions the IBMAE lookup on the taxpayer, then idles the database.
    lookup(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE")).seek(zq::Seek::Eq, {IbCuit});
    zq::mainDb().idle();
    if (modeAtStart() == u"INS") blank();
    display();
}

void TIBBENEF::readRegime() {
    zq::TableRecordset& rs = lookup(QStringLiteral("IBCREDFIS"), QStringLiteral("IIBCREDFIS"));
    // An unknown regime sets all four regime fields to zero or empty, so no values from an earlier
    // regime remain.
    const bool found = rs.seek(zq::Seek::Eq, {IbCredFisNro});
    zq::mainDb().idle();
    IbCredFisPorc = found ? rs.integer("IbCredFisPorc") : int16_t(0);
    IbCredFisDesde = found ? rs.integer("IbCredFisDesde") : int16_t(0);
    IbCredFisHasta = found ? rs.integer("IbCredFisHasta") : int16_t(0);
    IbCredFisDesc = found ? rs.text("IbCredFisDesc") : QString();
}

void TIBBENEF::computeAmounts() {
    // With no regime the credit amount keeps its value. The monthly limit is a twelfth of the
    // credit (1200.00 gives 100.00), and remaining is the credit less IbBenefUsado.
    if (IbCredFisNro != 0)
        IbBenefCredFisImp = declarations::creation::percentOf(IbBenefImpu, zq::Currency::fromInt(IbCredFisPorc));
    monthlyLimit = zq::Currency::divide(IbBenefCredFisImp, zq::Currency::fromInt(12));
    remaining = IbBenefCredFisImp - IbBenefUsado;
}

void TIBBENEF::screenLoaded() {
    // Order matters: readRegime supplies the percentage that computeAmounts uses.
    readRegime();
    computeAmounts();
    loadLines();
}

void TIBBENEF::blankExtra() {
    IbCredFisPorc = IbCredFisDesde = IbCredFisHasta = 0;
    IbCredFisDesc.clear();
    monthlyLimit = remaining = zq::Currency();
    // A new credit shows whatever lines its key already has (normally none).
    loadLines();
}

void TIBBENEF::displayExtra() { regimes_.SetIdx(IbCredFisNro); }

void TIBBENEF::loadLines() { model_->loadFirstPage(); }

bool TIBBENEF::checkYear() {
    // Years before 2000 are refused. When PTRAEBENEF_MOD finds a regime covering the year, that
    // regime is chosen and the combo is locked. With 0 the combo stays free and IbCredFisNro keeps
    // its value.
    if (IbBenefAno < 2000) return refuse(QStringLiteral("Año Incorrecto"));
    runProcedureRedrawing([this] { PTRAEBENEF_MOD::Execute(IbBenefAno, defaultRegime); });
    if (defaultRegime > 0) {
        IbCredFisNro = defaultRegime;
        zq::txctl::setLocked(dynZQA228_, true);
    }
    regimes_.SetIdx(IbCredFisNro);
    display();
    return true;
}

bool TIBBENEF::checkRegime() {
    regimes_.SetIdx(IbCredFisNro);
    readRegime();
    zq::TableRecordset& rs = lookup(QStringLiteral("IBCREDFIS"), QStringLiteral("IIBCREDFIS"));
    // Regime 0 counts as missing without any seek.
    const bool exists = IbCredFisNro != 0 && rs.seek(zq::Seek::Eq, {IbCredFisNro});
    zq::mainDb().idle();
    if (!exists) return refuse(QStringLiteral("No existe IbCredFis"));
    computeAmounts();
    display();
    // A last year of 0 is open-ended. With a regime of 2005–2010, years 2004 and 2011 are refused.
    if (IbBenefAno < IbCredFisDesde || (IbCredFisHasta != 0 && IbBenefAno > IbCredFisHasta))
        return refuse(QStringLiteral("Año no válido para la Resolución General"));
    return true;
}

void TIBBENEF::sumLines() {
    // used is summed from the stored lines, not from the grid. usedCopy keeps the same value,
    // which leavingLines copies back into used.
    used = usedCopy = payments::creditLinesSum(IbCuit, IbBenefAno);
    remaining = IbBenefCredFisImp - used;
    display();
}

void TIBBENEF::linesEntered() {
    btnBorrar_->setEnabled(true);
    sumLines();
    showLines(0);
    // Here the excess is only warned about; leavingLines refuses it.
    if (used > IbBenefCredFisImp) msgBox(QStringLiteral("Excede el Crédito"), zq::MsgButtons::Ok, zq::MsgIcon::Exclamation);
}

bool TIBBENEF::leavingLines() {
    used = usedCopy;
    remaining = IbBenefCredFisImp - used;
    display();
    // Leaving the lines is refused while their total exceeds the credit, and focus goes back to
    // the grid.
    if (used > IbBenefCredFisImp) {
        showLines(0);
        refuse(QStringLiteral("Excede el Crédito"));
        grid_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const zq::Currency total = used;
    // Only IbBenefUsado is written, on the locked credit row; a failed write keeps the user on the
    // lines. After the write, totals are recomputed for the caller's declaration and for every
    // period in touched.
    if (!writeLockedRow([total](zq::TableRecordset& rs) { rs.set("IbBenefUsado", total); })) return false;
    IbBenefUsado = used;
    runProcedureRedrawing([this] {
        payments::recomputeCreditTotals(frAV8Ibcuit, frAV11Djmano, frAV12Djmmes, frAV13Djmsec, touched);
    });
    return true;
}

void TIBBENEF::afterWrite() { requestExit(); }

// Returns false in every case, so the frame's own delete never runs. On success the form closes; a
// failed delete is reported once by HandleError and the form stays open.
bool TIBBENEF::deleteLines() {
    // The lines and the credit go together, in one transaction after every
    // lock is taken; the frame's own delete of the credit is then skipped.
    table().cancelUpdate();
    std::vector<zq::TableRecordset> tables;
    for (const auto& [name, index] : {std::pair{QStringLiteral("IBBENEF1"), QStringLiteral("IIBBENEF11")},
                                      std::pair{QStringLiteral("IBBENEF"), QStringLiteral("IIBBENEF")}}) {
        tables.push_back(zq::mainDb().openTable(name));
        tables.back().setIndex(index);
    }
    std::set<payments::UsePeriod> deleted;
    try {
        // The callback sees each deleted row. Only IBBENEF1 lines add their use period, as (year,
        // month): a line of month 3 in year 2021 adds (2021, 3).
        zq::deleteRowsLocked(zq::mainDb(), tables, {IbCuit, IbBenefAno}, [&](const zq::TableRecordset& rs) {
            if (rs.def().name.compare(QStringLiteral("IBBENEF1"), Qt::CaseInsensitive) == 0)
                deleted.insert({rs.integer("IbBenefMesAno"), rs.integer("IbBenefMes")});
        });
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
    // The deleted periods join those already touched, so the declarations that used those lines
    // get their totals recomputed.
    touched.insert(deleted.begin(), deleted.end());
    runProcedureRedrawing([this] {
        payments::recomputeCreditTotals(frAV8Ibcuit, frAV11Djmano, frAV12Djmmes, frAV13Djmsec, touched);
    });
    requestExit();
    return false;
}

void TIBBENEF::loadPictures() {
    TransactionForm::loadPictures();
    setPicture(btnBorrar_, QStringLiteral(".\\Borrar2.bmp"));
    zq::loadBackground(background_, this);
}

namespace {
// Mode, CUIT, origin year, and the declaration's year, month and sequence;
// opened only by the payments-and-credits panel.
const zq::WindowRegistration registration("TIBBENEF", [](std::vector<zq::Value>& a) {
    // A missing or empty mode opens the form in INS. All six values are written back after the
    // form closes.
    if (a.size() < 6) a.resize(6);
    QString mode = a[0].toText().isEmpty() ? QStringLiteral("INS") : a[0].toText();
    zq::Currency cuit = a[1].toCurrency();
    int16_t origin = a[2].toInteger(), year = a[3].toInteger(), month = a[4].toInteger(), sec = a[5].toInteger();
    const int16_t r = TIBBENEF::ZQObjDsp(mode, cuit, origin, year, month, sec);
    a = {mode, cuit, origin, year, month, sec};
    return r;
});
}  // namespace
