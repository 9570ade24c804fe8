/*
 * Shows a taxpayer's monthly declarations from IBDJMAE in a paged grid, with counters and buttons
 * that create, rectify, modify, delete, generate and mark them. The taxpayer comes from the combo,
 * or is fixed by the caller when the layout is single; confirming it sets cuitShown_, fetches the
 * name and reloads. The grid's callbacks position the open IBDJMAE cursor on the CUIT and append
 * one row per record through loadRow, while beforeLoad recounts the totals over all of the
 * taxpayer's rows. The selected line's key and mark are copied into rowKey_, rowMark_ and hasRow_,
 * which each action reads after action() refreshes them. WFRM01 and WFRM01P are the same panel
 * built from different Layouts.
 */
#include "declarations/register/registerpanel.h"

#include "runtime/forms/panelparts.h"
#include "runtime/db/count.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/forms/registry.h"
#include "runtime/ui/uiservices.h"
#include "taxpayers/masterrecord.h"
#include "taxpayers/panelstyle.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using zq::Value;

namespace declarations::reg {

namespace {

const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kAmount = QStringLiteral("#######0.00;-######0.00");
const QString kMenos = QStringLiteral("######0.00;-#####0.00");
const QString kYearPicture = QStringLiteral("###0;-##0");
const QString kTotalPicture = QStringLiteral("###0;-##0");
const QString kCounterPicture = QStringLiteral("##0;-#0");
// The only mark that counts as presented. It is used both by isPresented and by the exact-match
// count in beforeLoad.
const QString kPresentedMark = QStringLiteral("P");
// Style names that formLoad defines on the model and that the row styler returns.
const QString kStyleMark = QStringLiteral("PRESMARK");
const QString kStyleCell = QStringLiteral("PRESCELL");

// Layout rectangles are in pixels, and each coordinate times 15 gives twips: for example, {13, 17,
// 157, 13} becomes {195, 255, 2355, 195}.
QRect twipsOf(const QRect& px) {
    return {px.x() * 15, px.y() * 15, px.width() * 15, px.height() * 15};
}

QString trimmedRight(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// "P" exactly (trailing blanks aside) marks a presented line; "p" does not.
bool isPresented(const Value& mark) { return !mark.isNull() && trimmedRight(mark.toText()) == kPresentedMark; }

// The subfile's fields with the grid's captions and pictures.
std::vector<zq::GridColumn> columns(const Layout& l) {
    using zq::gridColumn;
    namespace fc = zq::fieldcode;
    // This order is the order of the values loadRow appends and of the Layout's captions and
    // widths. The Col constants index into it, so all four must change together.
    std::vector<zq::GridColumn> c{
        gridColumn("DJMMarc1", fc::Text, 1, {}),
        // (Sequences of 10 and more are written whole: room for "2016/07-10" and more.)
        gridColumn("Registro", fc::Text, 12, {}),
        gridColumn("DJMAno", fc::Integer, 4, {}, kYearPicture),
        gridColumn("DJMMes", fc::Integer, 2, {}, QStringLiteral("#0;-0")),
        gridColumn("DJMSec", fc::Integer, 2, {}, QStringLiteral("0")),
        gridColumn("DJMExenta", fc::Currency, 11, {}, kAmount),
        gridColumn("DJMBImp", fc::Currency, 11, {}, kAmount),
        gridColumn("DJMIDet", fc::Currency, 11, {}, kAmount),
        gridColumn("Menos", fc::Currency, 10, {}, kMenos),
        gridColumn("DJMTotal", fc::Currency, 11, {}, kAmount),
        gridColumn("DJMInteres", fc::Currency, 11, {}, kAmount),
        gridColumn("DJMDepTotal", fc::Currency, 11, {}, kAmount),
        gridColumn("DJMReten", fc::Currency, 11, {}, kAmount),
        gridColumn("DJMPercep", fc::Currency, 11, {}, kAmount),
        gridColumn("DJMBanca", fc::Currency, 11, {}, kAmount),
        gridColumn("DJMPagACta", fc::Currency, 11, {}, kAmount),
        gridColumn("IbCuit", fc::Currency, 13, {}, kCuitPicture),
        gridColumn("DJMPOoP", fc::Text, 1, {}),
    };
    // A layout with fewer captions leaves the rest empty, since QStringList::value returns an
    // empty string past the end.
    for (size_t i = 0; i < c.size(); ++i) c[i].caption = l.captions.value(static_cast<int>(i));
    // The mark column is drawn as a check, ticked only for a presented line.
    c[ColMark].checked = [](const Value& v) { return isPresented(v); };
    return c;
}

// Year, month, sequence, CUIT and the remaining amounts stay loaded but hidden, so readGridRow can
// still read the key from them.
bool isShownColumn(int c) { return c == ColMark || c == ColRegistro || (c >= ColExenta && c <= ColDepTotal); }

QLabel* label(QWidget* form, const Layout::Control& c, const QString& text) {
    QLabel* l = zq::addLabel(form, c.name, text, twipsOf(c.place));
    taxpayers::setLabelFont(l);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QLineEdit* box(QWidget* form, const Layout::Control& c, int maxLength, bool locked) {
    // A locked box is given a length of 0 and takes no focus, so it only shows values; among the
    // boxes, only the year box is left editable.
    QLineEdit* b = zq::addBox(form, c.name, twipsOf(c.place), Qt::AlignRight | Qt::AlignVCenter,
                                     locked ? 0 : maxLength);
    b->setFont(taxpayers::boxFont());
    if (locked) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    return b;
}

}  // namespace

QString RegisterPanel::periodText(int16_t year, int16_t month, int16_t seq) {
    // Year and month right-aligned in their widths (a wider number keeps its
    // leftmost characters); the sequence whole.
    const QString y = QString::number(year).rightJustified(4, u' ', true);
    // Example: year 2016, month 7 and sequence 10 give "2016/07-10", and year 95 gives "  95".
    const QString m = QString::number(month).rightJustified(2, u'0', true);
    return y + u'/' + m + u'-' + QString::number(seq);
}

RegisterPanel::RegisterPanel(const Layout& layout)
    : WorkPanel(QString::fromLatin1(layout.form), 819 * 15, 379 * 15), layout_(layout) {
    setWindowTitle(layout_.caption);
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this, "imgFondo");
    // The shapes are kept so that loadPictures can put them back under the controls.
    shapes_.push_back(taxpayers::addShape(this, "Shape1", twipsOf(layout_.frameTaxpayer), "#00000000", "#000000"));
    shapes_.push_back(taxpayers::addShape(this, "Shape2", twipsOf(layout_.panelGrid), "#c0c0ff", "#0000ff"));
    shapes_.push_back(taxpayers::addShape(this, "Shape3", twipsOf(layout_.columnButtons), "#c3c3c3", "#0000ff"));
    shapes_.push_back(taxpayers::addShape(this, "Shape4", twipsOf(layout_.band1), "#8080ff", "#8080ff"));
    shapes_.push_back(taxpayers::addShape(this, "Shape5", twipsOf(layout_.band2), "#8080ff", "#8080ff"));

    label(this, layout_.lblCuitChoice, QStringLiteral("Seleccion de Contribuyente"));
    combo_ = taxpayers::addTaxpayerCombo(this, QString::fromLatin1(layout_.combo.name), layout_.combo.place, names_);
    // In the single layout the combo only shows the caller's taxpayer. Otherwise, picking an item
    // reads it into cuit_ at once, and the filter sees the combo's focus events.
    if (layout_.single) {
        // Locked: it shows the taxpayer and takes no key, click or focus.
        combo_->setFocusPolicy(Qt::NoFocus);
        combo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        combo_->installEventFilter(this);
        // Enter moves on as Tab: leaving the list confirms the taxpayer.
        setEnterMovesOn(combo_);
        connect(combo_, qOverload<int>(&QComboBox::activated), this, [this](int) { readCombo(); });
    }
    label(this, layout_.lblCuit, QStringLiteral("C.U.I.T."));
    cuitBox_ = box(this, layout_.cuitBox, 13, true);

    // The four callbacks position the IBDJMAE cursor on the taxpayer's first row, report the end
    // when the cursor is closed, at its end or past the taxpayer, append the current record, and
    // move to the next record. A closed cursor yields no rows.
    Grid& g = addGrid(QString::fromLatin1(layout_.gridName), twipsOf(layout_.grid.place), columns(layout_), true,
                      {[this] {
                           if (!ibdjmae_.isOpen()) return false;
                           return ibdjmae_.seek(zq::Seek::Ge, {Value(cuit_)}) && ibdjmae_.matchesPrefix({Value(cuit_)});
                       },
                       [this] { return !ibdjmae_.isOpen() || ibdjmae_.eof() || !ibdjmae_.matchesPrefix({Value(cuit_)}); },
                       [this] { return loadRow(); }, [this] { ibdjmae_.moveNext(); }});
    g.helpTopic = layout_.helpTopic;
    // Help is offered on the period column and the deductions column.
    g.helpColumns = {ColRegistro, ColMenos};

    label(this, layout_.lblCantidad, QStringLiteral("Total Generadas"));
    cantidad_ = box(this, layout_.cantidad, 4, true);
    label(this, layout_.lblAno, QStringLiteral("En el Año"));
    ano_ = box(this, layout_.ano, 4, false);
    ano_->setFrame(false);
    ano_->setStyleSheet(QStringLiteral("QLineEdit { background-color: #c0c0ff; }"));
    // The year box reads its value through readYearBox; the filter also selects its text on focus
    // and reads it on leaving.
    zq::FieldBox::attach(this, ano_, zq::BoxKind::Numeric, [this] { readYearBox(); });
    ano_->installEventFilter(this);
    cantidada_ = box(this, layout_.cantidada, 3, true);
    QLabel* lp = label(this, layout_.lblPres, QStringLiteral("Presentadas"));
    lp->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    pres_ = box(this, layout_.pres, 3, true);
    pres_->setStyleSheet(QStringLiteral("QLineEdit { color: #ff0000; }"));
    label(this, layout_.lblNoPres, QStringLiteral("No Presentadas"));
    noPres_ = box(this, layout_.noPres, 3, true);

    auto button = [this](const Layout::Control& c) {
        return zq::addButton(this, c.name, twipsOf(c.place));
    };
    nuevo_ = button(layout_.nuevo);
    rectificativa_ = button(layout_.rectificativa);
    modificar_ = button(layout_.modificar);
    eliminar_ = button(layout_.eliminar);
    genera_ = button(layout_.genera);
    refresh_ = button(layout_.refresh);
    cancel_ = button(layout_.cancel);
    presentadas_ = button(layout_.presentadas);
    onClick(nuevo_, [this] { nuevo(); });
    onClick(rectificativa_, [this] { rectificativa(); });
    onClick(modificar_, [this] { modificar(); });
    onClick(eliminar_, [this] { eliminar(); });
    onClick(genera_, [this] { genera(); });
    onClick(presentadas_, [this] { presentadas(); });
    // Refresh wraps the reload in showErrors, so a failing load is reported; Cancel only asks the
    // panel to close.
    onClick(refresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(cancel_, [this] { requestExit(); });
}

RegisterPanel::~RegisterPanel() = default;

void RegisterPanel::formLoad() {
    taxpayers::fixPanelFrame(subWindow());
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    // The captions in the panel's small label face, so that none is clipped.
    taxpayers::setUpPanelList(view, /*labelFace=*/true);
    QHeaderView* h = view->horizontalHeader();
    // Each column gets its layout width, or 60 when the layout lists none for it. Only the mark,
    // the period and the amounts from Exenta to DepTotal stay visible.
    for (int c = 0; c < ColumnCount; ++c) {
        view->setColumnHidden(c, !isShownColumn(c));
        h->resizeSection(c, layout_.widths.value(c, 60));
    }
    // The presented lines: the check cell light grey on dark red, the shown
    // cells dark red on white.
    zq::SubfileModel* m = grid().model;
    m->defineStyle(kStyleMark, QColor(192, 192, 192), QColor(128, 0, 0));
    m->defineStyle(kStyleCell, QColor(128, 0, 0), QColor(255, 255, 255));
    // The styler receives the row's values; a line that lacks a mark column, or whose mark is not
    // presented, gets no style.
    m->setRowStyler([](int, int column, const std::vector<Value>& values) {
        if (values.size() <= ColMark || !isPresented(values[ColMark])) return QString();
        if (column == ColMark) return kStyleMark;
        return isShownColumn(column) ? kStyleCell : QString();
    });
    // A header click sorts every line of the taxpayer: the rest is loaded first.
    connect(view, &zq::SubfileGrid::headerClicked, this, [this] { grid().model->loadAll(); });
    // After the grid reorders, the row under the cursor is read again so that rowKey_ matches the
    // line shown.
    connect(view, &zq::SubfileGrid::reordered, this, [this] { ReadSelectedRow(); });

}

void RegisterPanel::loadPictures() {
    setPicture(nuevo_, QStringLiteral(".\\Nuevo1.bmp"));
    setPicture(rectificativa_, QStringLiteral(".\\Rectificativa2.bmp"));
    setPicture(modificar_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(eliminar_, QStringLiteral(".\\Borrar2.bmp"));
    setPicture(genera_, QStringLiteral(".\\GenerarArchivo.jpg"));
    setPicture(presentadas_, QString::fromLatin1(layout_.presentadasPicture));
    setPicture(refresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
    // Lowering the shapes from last to first leaves Shape1 lowest among them, and lowering the
    // background afterwards puts it under everything. The stack from the bottom is therefore the
    // background, Shape1 to Shape5, then the controls.
    for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) (*it)->lower();
    background_->lower();
}

void RegisterPanel::openRecordsets() {
    // The taxpayers by name.
    try {
        // The single layout offers only the caller's CUIT, named by PTRAECONTRIB_MOD. The other
        // layout fills the list with every IBMAE row, keyed by CUIT and shown by name.
        if (layout_.single) {
            QString name;
            // The procedure gets a copy, so cuit_ stays as given whatever the procedure writes
            // back.
            zq::Currency c = cuit_;
            PTRAECONTRIB_MOD::Execute(c, name);
            // A CUIT without a taxpayer row: no item at all.
            if (zq::countEqual(zq::mainDb(), QStringLiteral("IBMAE"), {{QStringLiteral("IbCuit"), Value(cuit_)}}) > 0)
                names_->setSingle(Value(cuit_), name);
        } else {
            names_->fill(zq::mainDb(), QStringLiteral("IBMAE"), QStringLiteral("IbCuit"), QStringLiteral("IbRazon"));
        }
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
    // No item is selected at first; display selects the item of cuit_ later. An error while
    // filling the list is reported, and the IBDJMAE cursor is still opened.
    combo_->setCurrentIndex(-1);
    combo_->setEnabled(true);
    ano_->setEnabled(true);
    openListed(ibdjmae_, QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
}

// Only the IBDJMAE cursor is closed.
void RegisterPanel::closeRecordsets() { ibdjmae_.close(); }

void RegisterPanel::computeValues() {
    // Today from the clock, with its four-digit year.
    todayYear_ = static_cast<int16_t>(zq::ui().now().date().year());
}

void RegisterPanel::startEvent() {
    // The year filter starts at the current year each time the panel starts.
    year_ = todayYear_;
    nuevo_->setToolTip(QStringLiteral("Nueva DDJJ"));
    rectificativa_->setToolTip(QStringLiteral("Nueva Rectificativa"));
    modificar_->setToolTip(QStringLiteral("Modificar DDJJ"));
    eliminar_->setToolTip(QStringLiteral("Eliminar DDJJ"));
    genera_->setToolTip(QStringLiteral("Generar DDJJ"));
    presentadas_->setToolTip(QStringLiteral("Marcar/Desmarcar como Presentada"));
    refresh_->setToolTip(QStringLiteral("Actualizar Datos"));
    cancel_->setToolTip(QStringLiteral("Cancelar"));
    if (layout_.single && !exitRequested()) {
        // The taxpayer handed by the caller, shown at once.
        cuitShown_ = cuit_;
        zq::showErrors([this] { runProcedureRedrawing([this] { PTRAECONTRIB_MOD::Execute(cuit_, razon_); }); });
        // Once the start has been handled; not when the panel has closed meanwhile (the focus is then the caller's).
        QTimer::singleShot(0, grid().view, [this, v = grid().view] {
            if (isRunning() && !exitRequested()) v->setFocus();
        });
    }
    display();
}

void RegisterPanel::beforeLoad() {
    // The counters: counted over every line of the taxpayer, whatever is loaded.
    total_ = inYear_ = presented_ = notPresented_ = 0;
    if (ibdjmae_.isOpen()) {
        const zq::Database db = ibdjmae_.database();
        const QString t = QStringLiteral("IBDJMAE");
        const std::pair<QString, Value> cuit{QStringLiteral("IbCuit"), Value(cuit_)};
        // n[0] counts the CUIT's rows, n[1] narrows them to year_, and n[2] narrows them to the
        // exact mark "P". For example, 12 rows with 3 marked "P" give 12 in total and 9 not
        // presented, both counted over every year. With a closed cursor all four counters stay 0.
        const std::vector<long> n = zq::countEach(
            db, t, {cuit}, {{QStringLiteral("DJMAno"), Value(year_)}, {QStringLiteral("DJMMarc1"), Value(kPresentedMark)}},
            zq::TextMatch::Exact);
        total_ = static_cast<int32_t>(n[0]);
        inYear_ = static_cast<int32_t>(n[1]);
        presented_ = static_cast<int32_t>(n[2]);
        notPresented_ = total_ - presented_;
    }
    display();
}

bool RegisterPanel::loadRow() {
    const zq::TableRecordset& r = ibdjmae_;
    const int16_t y = r.integer("DJMAno"), m = r.integer("DJMMes"), s = r.integer("DJMSec");
    // The deductions, the prior balance in full whatever its compensation.
    const zq::Currency menos = r.currency("DJMBanca") + r.currency("DJMCredFiscal") + r.currency("DJMDesg") +
                               r.currency("DJMPagACta") + r.currency("DJMPercep") + r.currency("DJMReten") +
                               r.currency("DJMSAnt");
    // The values go in the order of columns(), 18 in all. Example for menos: DJMBanca 10,
    // DJMCredFiscal 0, DJMDesg 5, DJMPagACta 20, DJMPercep 0, DJMReten 15 and DJMSAnt 50 make 100
    // in the Menos column.
    grid().model->subfile().append({r.value("DJMMarc1"), Value(periodText(y, m, s)), Value(y), Value(m), Value(s),
                                    Value(r.currency("DJMExenta")), Value(r.currency("DJMBImp")),
                                    Value(r.currency("DJMIDet")), Value(menos), Value(r.currency("DJMTotal")),
                                    Value(r.currency("DJMInteres")), Value(r.currency("DJMDepTotal")),
                                    Value(r.currency("DJMReten")), Value(r.currency("DJMPercep")),
                                    Value(r.currency("DJMBanca")), Value(r.currency("DJMPagACta")),
                                    Value(r.currency("IbCuit")), Value(r.text("DJMPOoP"))});
    // Every record is taken; the end test alone decides when loading stops.
    return true;
}

void RegisterPanel::clearRowVariables() {
    // With no row, rowChosen refuses the actions that need a line.
    rowKey_ = {};
    rowMark_.clear();
    hasRow_ = false;
}

void RegisterPanel::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    // A row outside the loaded lines, including -1 for no selection, clears the row variables.
    if (row < 0 || row >= m->rowCount()) {
        clearRowVariables();
        return;
    }
    rowKey_.cuit = m->cellValue(row, ColCuit).toCurrency();
    rowKey_.year = m->cellValue(row, ColAno).toInteger();
    rowKey_.month = m->cellValue(row, ColMes).toInteger();
    rowKey_.seq = m->cellValue(row, ColSec).toInteger();
    // The mark is reduced to "P" or "N" from the check, so any mark other than a presented "P"
    // reads as "N".
    rowMark_ = m->isChecked(row, ColMark) ? QStringLiteral("P") : QStringLiteral("N");
    hasRow_ = true;
}

void RegisterPanel::ReadSelectedRow() { readCurrentRow(); }

void RegisterPanel::ShowRow() {
    QModelIndex cur = grid().view->currentIndex();
    zq::SubfileModel* m = grid().model;
    // Only the current line is rewritten, from rowKey_ and rowMark_, and only the cells whose
    // value differs are set.
    if (!hasRow_ || !cur.isValid() || cur.row() >= m->rowCount()) return;
    const int row = cur.row();
    auto put = [&](int column, const Value& v) {
        if (m->cellValue(row, column) != v) m->setCellValue(row, column, v);
    };
    put(ColMark, Value(rowMark_));
    put(ColAno, Value(rowKey_.year));
    put(ColMes, Value(rowKey_.month));
    put(ColSec, Value(rowKey_.seq));
    put(ColRegistro, Value(periodText(rowKey_.year, rowKey_.month, rowKey_.seq)));
    put(ColCuit, Value(rowKey_.cuit));
}

void RegisterPanel::display() {
    // In the list layout the combo follows cuit_ unless it has the focus, so a choice being made
    // is not overwritten. In the single layout it is set only when it shows another row.
    if (!layout_.single || combo_->currentIndex() != names_->rowOfKey(Value(cuit_))) {
        if (!comboFocused_) combo_->setCurrentIndex(names_->rowOfKey(Value(cuit_)));
    }
    // The year box is not rewritten while it has the focus, so what is being typed in it is kept.
    if (!ano_->hasFocus()) ano_->setText(zq_stdfu_mod::FormatPicture(Value(year_), kYearPicture));
    cuitBox_->setText(zq_stdfu_mod::FormatPicture(Value(cuitShown_), kCuitPicture));
    cantidad_->setText(zq_stdfu_mod::FormatPicture(Value(total_), kTotalPicture));
    cantidada_->setText(zq_stdfu_mod::FormatPicture(Value(inYear_), kCounterPicture));
    pres_->setText(zq_stdfu_mod::FormatPicture(Value(presented_), kCounterPicture));
    noPres_->setText(zq_stdfu_mod::FormatPicture(Value(notPresented_), kCounterPicture));
}

void RegisterPanel::readCombo() {
    const Value key = names_->keyAt(combo_->currentIndex());
    // An empty selection gives a null key, which is read as a zero CUIT; once confirmed, that
    // makes taxpayerChosen refuse.
    const zq::Currency c = key.isNull() ? zq::Currency() : key.toCurrency();
    // A different CUIT flags the filter as changed; the same CUIT leaves the flag alone.
    if (c != cuit_) markFilterChanged();
    cuit_ = c;
}

void RegisterPanel::readYearBox() {
    // The typed text is read as a number and written back in the year picture, so the box shows
    // the value year_ now holds.
    year_ = ZQ_AXFUN::TextToInt(Value(ano_->text()), 4);
    ano_->setText(zq_stdfu_mod::FormatPicture(Value(year_), kYearPicture));
}

void RegisterPanel::ReadFocusedField() {
    if (comboFocused_ && !layout_.single) readCombo();
    if (ano_->hasFocus()) readYearBox();
}

void RegisterPanel::chooseTaxpayer(const zq::Currency& cuit) {
    // A single-taxpayer panel keeps the caller's CUIT.
    if (layout_.single) return;
    combo_->setCurrentIndex(names_->rowOfKey(Value(cuit)));
    readCombo();
    zq::showErrors([this] { taxpayerConfirmed(); });
}

void RegisterPanel::taxpayerConfirmed() {
    // The focused field and the selected row are read before the CUIT is taken over; then the name
    // is fetched for cuit_.
    ReadFocusedField();
    ReadSelectedRow();
    cuitShown_ = cuit_;
    runProcedureRedrawing([this] { PTRAECONTRIB_MOD::Execute(cuit_, razon_); });
    // Reloaded every time, changed or not.
    reload();
}

bool RegisterPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_ && !layout_.single) {
        if (event->type() == QEvent::FocusIn) comboFocused_ = true;
        // Leaving the list confirms the taxpayer, but not while the panel is loading, starting or
        // closing. The combo is reset to the item of cuit_ before the reload.
        if (event->type() == QEvent::FocusOut && isLoaded() && !isStarting() && !exitRequested()) {
            readCombo();
            comboFocused_ = false;
            combo_->setCurrentIndex(names_->rowOfKey(Value(cuit_)));
            zq::showErrors([this] { taxpayerConfirmed(); });
        }
    }
    if (watched == ano_) {
        // The selection is made once the focus change has been handled, so that handling does not
        // undo it.
        if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, ano_, [this] { ano_->selectAll(); });
        if (event->type() == QEvent::FocusOut) readYearBox();
    }
    return WorkPanel::eventFilter(watched, event);
}

bool RegisterPanel::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier)) {
        // In the taxpayer list Enter only moves on (the frame moves the focus).
        if (!layout_.single && combo_->hasFocus()) return true;
        // The year being typed counts from the next reload on; Enter
        // reloads only when a reload is pending.
        if (ano_->hasFocus()) readYearBox();
        // Enter anywhere else runs Zq_Enter_exec under showErrors and is consumed.
        zq::showErrors([this] { Zq_Enter_exec(); });
        return true;
    }
    return WorkPanel::formKeyDown(key, modifiers);
}

void RegisterPanel::ZQDspMnu(const QString& id) {
    // Menu ids call the same methods as the buttons. DDJJ and Base only redisplay in the single
    // layout; in the list layout they fall through to the base panel.
    if (id == u"Nuevo") nuevo();
    else if (id == u"Rectificativa") rectificativa();
    else if (id == u"Modificar") modificar();
    else if (id == u"Eliminar") eliminar();
    else if (id == u"Genera") genera();
    else if (layout_.single && (id == u"DDJJ" || id == u"Base")) redisplay();
    else if (id == u"Presentadas") presentadas();
    else WorkPanel::ZQDspMnu(id);
}

// ---- The actions ----

void RegisterPanel::action(const std::function<void()>& body) {
    // Each action first reads the focused field and the current line, so it works on what the user
    // sees. Errors thrown by the body are reported by showErrors.
    zq::showErrors([&] {
        ReadFocusedField();
        ReadSelectedRow();
        body();
    });
}

bool RegisterPanel::taxpayerChosen() {
    // cuitShown_ is the CUIT last confirmed, not the combo's current item; zero means none has
    // been confirmed.
    if (!cuitShown_.isZero()) return true;
    zq::msgBox(QStringLiteral("Debe seleccionar un Contribuyente"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    return false;
}

bool RegisterPanel::rowChosen() {
    if (hasRow_) return true;
    zq::msgBox(QStringLiteral("Debe seleccionar una DDJJ"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    return false;
}

void RegisterPanel::openPanel(const QString& form, std::vector<Value> args) {
    // What the called panel hands back is not used.
    callForm([&] { return zq::openForm(form, args); });
}

void RegisterPanel::reloadFromTop() { reload(); }

void RegisterPanel::reloadKeepingLine() {
    Grid& g = grid();
    QModelIndex cur = g.view->currentIndex();
    const int line = cur.isValid() ? cur.row() : 0;
    const int column = cur.isValid() ? cur.column() : ColRegistro;
    reload();
    zq::SubfileModel* m = g.model;
    // An empty list stops the loop, and the method returns without selecting anything.
    while (m->rowCount() <= line && !m->endReached() && m->rowCount() > 0)
        m->loadPage(zq::PageLoad::Next, line);
    if (m->rowCount() == 0) return;
    const int row = std::min(line, m->rowCount() - 1);
    g.view->setCurrentIndex(m->index(row, column));
    g.view->scrollTo(m->index(row, column));
    ReadSelectedRow();
    // The restored line is recorded as the last handled one, by bookmark and by row.
    g.lastHandled = m->bookmark(row);
    g.lastHandledRow = row;
    display();
}

void RegisterPanel::noReload() {
    // The line is repainted from rowKey_ and rowMark_ without reading the database.
    ShowRow();
    grid().view->viewport()->update();
    display();
}

void RegisterPanel::nuevo() {
    action([this] {
        // A new declaration opens with zeros for year, month and sequence and with "S". The list
        // reloads from the top even when no taxpayer was chosen.
        if (taxpayerChosen())
            openPanel(QStringLiteral("WFRM022"), {Value(cuitShown_), Value(razon_), Value(int16_t(0)),
                                                  Value(int16_t(0)), Value(int16_t(0)), Value(QStringLiteral("S"))});
        reloadFromTop();
    });
}

void RegisterPanel::rectificativa() {
    action([this] {
        // Without a taxpayer the list is reloaded keeping the line; without a line nothing is
        // reloaded. After the rectification panel the cursor stays on its line.
        if (!taxpayerChosen()) {
            reloadKeepingLine();
            return;
        }
        if (!rowChosen()) return;
        openPanel(QStringLiteral("WFRM02REC"), {Value(cuitShown_), Value(razon_), Value(rowKey_.year),
                                                Value(rowKey_.month), Value(rowKey_.seq), Value(QStringLiteral("S"))});
        reloadKeepingLine();
    });
}

void RegisterPanel::modificar() {
    action([this] {
        if (!taxpayerChosen()) {
            // Without a taxpayer the list is reloaded from the top.
            reloadFromTop();
            return;
        }
        if (!rowChosen()) return;
        DeclarationKey k = rowKey_;
        QString flag;
        // The row's own CUIT: the period looked at is the one that would change.
        runProcedureRedrawing([&] { PPRC30_MOD::Execute(k.cuit, k.year, k.month, k.seq, flag); });
        // A sequence that has later ones is refused. If the user says it was presented, only its
        // mark is set to "P" and no panel opens. Otherwise "N" is written before WFRM02 opens on
        // the row's key with "N".
        if (trimmedRight(flag) != u"S") {
            zq::msgBox(QStringLiteral("Tiene Secuencias posteriores generadas, no puede modificar"), zq::MsgButtons::Ok,
                       zq::MsgIcon::Information);
        } else if (zq::msgBox(QStringLiteral("Presentó la DDJJ en la KVT ???"), zq::MsgButtons::YesNo,
                              zq::MsgIcon::Question, 1) == zq::MsgResult::Yes) {
            zq::msgBox(QStringLiteral("Ud. confirmó que esta DDJJ esta presentada en la KVT, por lo tanto debe "
                                      "Generar una rectificativa!!"),
                       zq::MsgButtons::Ok, zq::MsgIcon::Information);
            QString mark = QStringLiteral("P");
            runProcedureRedrawing([&] { PPRC31_MOD::Execute(k.cuit, k.year, k.month, k.seq, mark); });
        } else {
            QString mark = QStringLiteral("N");
            runProcedureRedrawing([&] { PPRC31_MOD::Execute(k.cuit, k.year, k.month, k.seq, mark); });
            openPanel(QStringLiteral("WFRM02"), {Value(k.cuit), Value(razon_), Value(k.year), Value(k.month),
                                                 Value(k.seq), Value(QStringLiteral("N"))});
        }
        reloadFromTop();
    });
}

void RegisterPanel::eliminar() {
    action([this] {
        if (!taxpayerChosen()) {
            reloadFromTop();
            return;
        }
        if (!rowChosen()) return;
        // The deletion dialogue runs as a called form, and the list reloads from the top whatever
        // it returned.
        callForm([this] { return confirmAndDelete(rowKey_); });
        reloadFromTop();
    });
}

void RegisterPanel::genera() {
    action([this] {
        // Generation needs a line but not a confirmed taxpayer, and it reloads nothing afterwards.
        if (!rowChosen()) return;
        openPanel(QStringLiteral("WFRM04CP"),
                  {Value(rowKey_.cuit), Value(rowKey_.year), Value(rowKey_.month), Value(rowKey_.seq)});
        noReload();
    });
}

void RegisterPanel::presentadas() {
    action([this] {
        if (!rowChosen()) return;
        DeclarationKey k = rowKey_;
        // The mark toggles: "N" becomes "P" and "P" becomes "N". The list then reloads on the same
        // line to show the new mark.
        QString mark = trimmedRight(rowMark_) == u"N" ? QStringLiteral("P") : QStringLiteral("N");
        runProcedureRedrawing([&] { PPRC31_MOD::Execute(k.cuit, k.year, k.month, k.seq, mark); });
        reloadKeepingLine();
    });
}

void RegisterPanel::redisplay() {
    action([this] { display(); });
}

}  // namespace declarations::reg

// ---- The two registers ----

using declarations::reg::Layout;

namespace {

// One caption per column of columns(), in the same order; layout01P replaces six of them.
const QStringList kCaptions01{QStringLiteral("P"),           QStringLiteral("Periodo"),        QStringLiteral("Año"),
                              QStringLiteral("Mes"),         QStringLiteral("Sec"),            QStringLiteral("Base Exenta"),
                              QStringLiteral("Base Imponible"), QStringLiteral("Imp Determinado"), QStringLiteral("Resta"),
                              QStringLiteral("Saldo"),       QStringLiteral("Interes"),        QStringLiteral("A Depositar"),
                              QStringLiteral("Retenciones"), QStringLiteral("Percepciones"),   QStringLiteral("R Bancarias"),
                              QStringLiteral("Pago a Cta"),  QStringLiteral("Ib Cuit"),
                              QStringLiteral("Solo Presenta = S o Presenta y Paga = P")};

// Positions and sizes are in pixels and pass through twipsOf; the last list holds one width per
// column of columns(). This layout is not single, so the combo lists every taxpayer and can be
// changed.
Layout layout01() {
    Layout l{"WFRM01", QStringLiteral("DDJJ Mensual"), false, "ctrS28gs", QStringLiteral("HLP_WFrm01.htm"),
             {"lbl20", {13, 17, 157, 13}}, {"dynZQVIbcuit", {175, 13, 354, 21}}, {"lbl22", {568, 17, 46, 13}},
             {"edtZQVIbcuit2", {630, 13, 101, 21}}, {"ctrS28gs", {11, 48, 753, 289}},
             {"Btn_refresh1", {765, 50, 43, 43}}, {"Btn_rectificativa", {765, 95, 43, 43}},
             {"Btn_refresh2", {765, 141, 43, 43}}, {"Btn_refresh3", {765, 186, 43, 43}},
             {"Btn_genera", {765, 230, 44, 44}}, {"Btn_refresh", {765, 276, 43, 43}},
             {"Btn_cancel", {765, 321, 43, 43}}, {"lbl14", {32, 348, 0, 13}}, {"edtZQVCantidad", {143, 342, 36, 19}},
             {"lbl15", {210, 348, 0, 13}}, {"edtZQVAno", {266, 342, 38, 21}}, {"edtZQVCantidada", {318, 342, 29, 19}},
             {"Btn_presentadas", {384, 342, 24, 23}}, {"lbl26", {418, 348, 0, 13}},
             {"edtZQVPpresentadas", {502, 344, 29, 19}}, {"lbl27", {588, 348, 0, 13}},
             {"edtZQVNpresentadas", {687, 342, 29, 19}}, {6, 7, 739, 33}, {8, 44, 749, 325}, {760, 44, 52, 326},
             {12, 335, 183, 34}, {380, 334, 183, 34}, ".\\Presentada2.bmp", kCaptions01,
             // (The period column is wider than drawn so that sequences of 10 and more fit,
             // the amount columns so that -999,999,999.99 does beside the grid's line.)
             {16, 85, 36, 33, 34, 85, 99, 108, 83, 87, 81, 82, 85, 85, 79, 73, 99, 243}};
    return l;
}

Layout layout01P() {
    // Captions 1 and 5 to 9 are renamed. This layout is single, so it shows only the CUIT the
    // caller gives.
    QStringList captions = kCaptions01;
    captions[1] = QStringLiteral("Mensual");
    captions[5] = QStringLiteral("Bse Exenta");
    captions[6] = QStringLiteral("Bse Imponible");
    captions[7] = QStringLiteral("I.  Determinado");
    captions[8] = QStringLiteral("Restan");
    captions[9] = QStringLiteral("Saldo DDJJ");
    Layout l{"WFRM01P", QStringLiteral("DDJJ Mensual Gravadas"), true, "ctrS24gs", QStringLiteral("HLP_WFrm01P.htm"),
             {"lbl13", {13, 15, 157, 13}}, {"dynZQVIbcuit", {175, 11, 354, 21}}, {"lbl14", {568, 15, 46, 13}},
             {"edtZQVIbcuit2", {630, 11, 101, 21}}, {"ctrS24gs", {12, 47, 742, 289}},
             {"Btn_nuevo", {763, 47, 43, 43}}, {"Btn_rectificativa", {763, 93, 43, 43}},
             {"Btn_modificar", {763, 138, 43, 43}}, {"Btn_borrar", {763, 183, 43, 43}},
             {"Btn_genera", {763, 229, 43, 43}}, {"Btn_refresh", {763, 274, 43, 43}},
             {"Btn_cancel", {763, 319, 43, 43}}, {"lbl8", {22, 347, 0, 13}}, {"edtZQVCantidad", {133, 341, 38, 21}},
             {"lbl9", {223, 346, 0, 13}}, {"edtZQVAno", {280, 342, 38, 21}}, {"edtZQVCantidada", {323, 342, 31, 21}},
             {"Btn_presentadas", {385, 341, 24, 23}}, {"lbl44", {422, 349, 0, 13}},
             {"edtZQVPpresentada", {509, 341, 31, 21}}, {"lbl43", {589, 349, 0, 13}},
             {"edtZQVNpresentada", {686, 341, 31, 21}}, {6, 5, 739, 33}, {8, 43, 749, 326}, {759, 43, 52, 324},
             {12, 334, 183, 34}, {380, 334, 183, 34}, ".\\logoVestra.jpg", captions,
             // (The amount columns wider than drawn so that -999,999,999.99 fits beside the grid's line.)
             {19, 90, 36, 33, 32, 85, 102, 97, 81, 81, 81, 81, 85, 89, 83, 73, 99, 243}};
    return l;
}

}  // namespace

WFRM01::WFRM01() : RegisterPanel(layout01()) {}

// Opened with no arguments.
int16_t WFRM01::ZQObjDsp() { return zq::FormSlot<WFRM01>::open(); }

WFRM01P::WFRM01P() : RegisterPanel(layout01P()) {}

int16_t WFRM01P::ZQObjDsp(zq::Currency& frAV5Ibcuit) {
    return zq::FormSlot<WFRM01P>::open(
        [&](WFRM01P* f) {
            // The caller's CUIT is kept in given_ and is also passed to setGivenCuit before the
            // panel opens.
            f->given_ = frAV5Ibcuit;
            f->setGivenCuit(frAV5Ibcuit);
        },
        // The CUIT goes back as it was given.
        [&](WFRM01P* f) { frAV5Ibcuit = f->given_; });
}
