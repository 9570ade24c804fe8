/*
 * Runs the "Generación de DDJJ" panel, where a taxpayer and a period (month, year, sequence) are
 * chosen, the matching declaration's totals are shown in header boxes, and the taxpayer's stored
 * declarations are listed in a grid. Edits reach the member variables through readCombo and
 * readBox, and display writes the variables back to every widget that does not have focus. The
 * grid walks the recordset list_ from the first record whose key starts with the chosen CUIT,
 * adding one row per record, while the header is looked up through a second recordset, shown_, so
 * a lookup never moves the grid's cursor. Searching widens the form to reveal the grid. Selecting
 * a row copies its key into the period, reloads the header and narrows the form again. Print, file
 * and document outputs all go through action, which first reloads the header for the key it is
 * about to use.
 */
#include "output/file/wfrm04.h"

#include "runtime/forms/panelparts.h"
#include "runtime/combo/keyedlistmodel.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"
#include "taxpayers/panelstyle.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using zq::Value;
using namespace output::file;

namespace {

// Format pictures shared by the boxes and the grid columns; the section after ';' is the one used
// for negative values.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kAmount = QStringLiteral("#######0.00;-######0.00");
const QString kYear = QStringLiteral("###0;-##0");
const QString kMonth = QStringLiteral("#0;-0");
const QString kSeq = QStringLiteral("0");

// Design rectangle of the bar behind the buttons, kept as a constant because setFormWidth
// recomputes the bar's width from it on every resize.
const QRect kButtonBar(135, 5235, 9840, 810);

// Each header field's box name and design rectangle, handed to HeaderBoxes, which header_ is shown
// through.
const std::array<HeaderPlace, HeaderFieldCount> kBoxes{{
    // The bases as wide as the amounts on the right: a total of nine digits shows whole.
    {"edtZQVDjmbimp", {1635, 1485, 1110, 270}},       {"edtZQVDjmexenta", {1635, 1830, 1110, 270}},
    {"edtZQVDjmfecpago", {1650, 4575, 990, 270}},     {"edtZQVDjmidet", {4665, 1455, 1110, 270}},
    {"edtZQVDjmreten", {4665, 1755, 1110, 270}},      {"edtZQVDjmpercep", {4665, 2070, 1110, 270}},
    {"edtZQVDjmbanca", {4665, 2385, 1110, 270}},      {"edtZQVDjmdesg", {4665, 2700, 1110, 270}},
    {"edtZQVDjmsant", {4665, 3015, 1110, 270}},       {"edtZQVDjmpagacta", {4665, 3330, 1110, 270}},
    {"edtZQVDjmcredfiscal", {4665, 3645, 1110, 270}}, {"edtZQVDjmtotal", {4665, 3960, 1110, 270}},
    {"edtZQVDjminteres", {4665, 4275, 1110, 270}},    {"edtZQVDjmdeptotal", {4665, 4590, 1110, 270}},
}};

// Places a caption at design position x, y with a fixed 15 by 195 rectangle; the translucent
// background lets the shapes drawn behind it show through.
QLabel* label(QWidget* form, const char* name, const QString& text, int x, int y) {
    QLabel* l = zq::addLabel(form, name, text, {x, y, 15, 195});
    taxpayers::setLabelFont(l);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// A right-aligned box that accepts at most maxLength characters, used for the period and CUIT
// boxes.
QLineEdit* periodBox(QWidget* parent, const char* name, const QRect& twips, int maxLength) {
    QLineEdit* b = zq::addBox(parent, name, twips, Qt::AlignRight | Qt::AlignVCenter, maxLength);
    b->setFont(taxpayers::boxFont());
    return b;
}

// The three integer columns carry the declaration key in typed form: formLoad hides them and
// readGridRow reads the key from them, so the key never has to be parsed back out of the period
// text.
std::vector<zq::GridColumn> columns() {
    using zq::gridColumn;
    namespace fc = zq::fieldcode;
    return {gridColumn("Periodo", fc::Text, 12, QStringLiteral("Periodo")),
            gridColumn("DJMDepTotal", fc::Currency, 11, QStringLiteral("Total a Depositar"), kAmount),
            gridColumn("DJMAno", fc::Integer, 4, QStringLiteral("DJM Año"), kYear),
            gridColumn("DJMMes", fc::Integer, 2, QStringLiteral("DJM Mes"), kMonth),
            gridColumn("DJMSec", fc::Integer, 2, QStringLiteral("DJM Secuencia"), kSeq)};
}

}  // namespace

// Builds the period text as year/month-sequence, so year 2015, month 12 and sequence 12 give
// "2015/12-12". Only the year and month pass through StrNumber with a fixed width; the sequence is
// appended as plain digits of whatever length it has.
QString WFRM04::periodText(int16_t year, int16_t month, int16_t seq) {
    return zq_stdfu_mod::StrNumber(Value(year), 4, 0) + u'/' + zq_stdfu_mod::StrNumber(Value(month), 2, 0) + u'-' +
           QString::number(seq);
}

WFRM04::WFRM04() : WorkPanel(QStringLiteral("WFRM04"), 10185, 6105) {
    setWindowTitle(QStringLiteral("Generación de DDJJ"));
    setWindowStyle({zq::Border::FixedSingle, false, false, true});
    background_ = zq::addBackground(this, "bmp2");
    // Every shape goes into shapes_ so that loadPictures can lower it behind the controls.
    shapes_.push_back(taxpayers::addShape(this, "Shape1", {165, 1110, 6000, 3990}, "#c0c0ff", "#99b4d1"));
    shapes_.push_back(taxpayers::addShape(this, "Shape2", {6465, 120, 3495, 4980}, "#c0c0ff", "#99b4d1"));
    // The bar is also kept on its own in buttonBar_ because setFormWidth resizes it.
    buttonBar_ = taxpayers::addShape(this, "Shape3", kButtonBar, "#c3c3c3", "#0000ff");
    shapes_.push_back(buttonBar_);
    for (QRect r : {QRect(375, 1440, 2475, 735), QRect(2820, 1440, 3135, 3465), QRect(375, 2295, 2325, 2100),
                    QRect(375, 4560, 2475, 360)})
        shapes_.push_back(taxpayers::addShape(this, "Frame", r, "#00000000", "#ffffff"));
    shapes_.push_back(taxpayers::addShape(this, "Line", {375, 1785, 5580, 15}, "#f0f0f0", "#f0f0f0"));

    label(this, "lbl1", QStringLiteral("Contribuyente"), 180, 195);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("dynZQVIbcuit"));
    combo_->setGeometry(zq::pixelRect({1455, 90, 4725, 315}));
    combo_->setFont(taxpayers::boxFont());
    names_ = new zq::KeyedListModel(combo_);
    combo_->setModel(names_);
    combo_->setMaxVisibleItems(20);
    // Uniform item sizes let the view skip measuring each row, which helps with a long list of
    // taxpayers.
    if (auto* v = qobject_cast<QListView*>(combo_->view())) v->setUniformItemSizes(true);
    // The list drops down as wide as a name of its 50 characters (the form
    // leaves the box itself less room, between its caption and the
    // generated declarations).
    combo_->view()->setMinimumWidth(combo_->fontMetrics().horizontalAdvance(QString(50, u'W')) + 24);
    // The filter tracks comboFocused_, which display checks, and commits the chosen taxpayer when
    // focus leaves the combo.
    combo_->installEventFilter(this);
    setEnterMovesOn(combo_);
    // Activation is ignored while the form is loading or starting, so filling the list and setting
    // the initial index run no step.
    connect(combo_, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (isLoaded() && !isStarting()) guarded([this] { U19V4S2(); });
    });

    label(this, "lbl2", QStringLiteral("C.U.I.T."), 210, 690);
    // The CUIT box is display only: it cannot take focus, and the code rewrites it from cuit_
    // whenever cuit_ is shown or changes.
    cuitBox_ = periodBox(this, "edtZQVIbcuit2", {930, 660, 1515, 315}, 13);
    cuitBox_->setReadOnly(true);
    cuitBox_->setFocusPolicy(Qt::NoFocus);

    auto* period = new QFrame(this);
    period->setObjectName(QStringLiteral("fraPeriodo"));
    period->setGeometry(zq::pixelRect({2490, 555, 3675, 525}));
    period->setFrameShape(QFrame::Box);
    label(period, "lbl3", QStringLiteral("Periodo"), 90, 195);
    mes_ = periodBox(period, "edtZQVDjmmes", {765, 135, 360, 315}, 2);
    label(period, "lbl4", QStringLiteral("/"), 1140, 195);
    ano_ = periodBox(period, "edtZQVDjmano", {1260, 135, 570, 315}, 4);
    label(period, "lbl5", QStringLiteral("Sec."), 1965, 195);
    // (Two digits: sequences of 10 and more are typed and shown whole.)
    sec_ = periodBox(period, "edtZQVDjmsec", {2475, 135, 330, 315}, 2);
    // Each period box commits its text through readBox when the FieldBox callback fires and then
    // takes focus back. The event filter selects the box's text on focus in and commits it on
    // focus out.
    for (QLineEdit* b : {mes_, ano_, sec_}) {
        zq::FieldBox::attach(this, b, zq::BoxKind::Numeric, [this, b] {
            readBox(b);
            b->setFocus();
        });
        b->installEventFilter(this);
    }
    // A change selects the whole text once the box is full, so that the next
    // digit replaces it; before that a second digit follows the first.
    connect(sec_, &QLineEdit::textEdited, this, [this] {
        // The select-all is deferred to the event loop so that it runs after Qt has finished
        // applying the edit in progress.
        if (sec_->text().size() >= sec_->maxLength()) QTimer::singleShot(0, sec_, [this] { sec_->selectAll(); });
    });

    buscar_ = zq::addButton(this, "Btnbuscar", {5490, 630, 450, 450});
    label(this, "lbl6", QStringLiteral("Detalle de la Declaración Jurada"), 360, 1170);
    // The grey copy is created first and sits 15 by 30 design units off lbl7, so the later lbl7 is
    // drawn over it as a shadow.
    QLabel* shadow = label(this, "lbl8", QStringLiteral("Detalle de DDJJ Generadas"), 6960, 315);
    shadow->setStyleSheet(QStringLiteral("QLabel { color: #808080; }"));
    label(this, "lbl7", QStringLiteral("Detalle de DDJJ Generadas"), 6945, 285);

    Grid& g = addGrid(QStringLiteral("ctrS59gs"), {6540, 615, 3525, 4350}, columns(), true,
                      {[this] {
                           // Positions list_ at the first key not less than cuit_ and yields rows
                           // only while the key still begins with cuit_. A closed recordset yields
                           // none, and the end test below then reports the end at once.
                           return list_.isOpen() && list_.seek(zq::Seek::Ge, {Value(cuit_)}) &&
                                  list_.matchesPrefix({Value(cuit_)});
                       },
                       [this] { return !list_.isOpen() || list_.eof() || !list_.matchesPrefix({Value(cuit_)}); },
                       [this] { return loadRow(); }, [this] { list_.moveNext(); }});
    zq::setUpList(g.view, false);
    g.helpTopic = QStringLiteral("HLP_WFrm04.htm");
    g.helpColumns = {ColPeriodo};
    // Clicking a header loads every remaining row before the grid sorts or scrolls.
    connect(g.view, &zq::SubfileGrid::headerClicked, this, [this] { grid().model->loadAll(); });

    print_ = zq::addButton(this, "Btn_enter", {270, 5340, 645, 645});
    file_ = zq::addButton(this, "Btn_refresh", {1080, 5340, 645, 645});
    document_ = zq::addButton(this, "Btn_enter1", {1890, 5340, 645, 645});
    cancel_ = zq::addButton(this, "Btn_cancel", {2685, 5340, 645, 645});
    select_ = zq::addButton(this, "Btn_refresh1", {7950, 5340, 645, 645});
    onClick(buscar_, [this] { U11V4S2(); });
    onClick(print_, [this] { U12V4S2(); });
    onClick(file_, [this] { U13V4S2(); });
    onClick(document_, [this] { U14V4S2(); });
    onClick(select_, [this] { U15V4S2(); });
    // Cancel leaves the panel without running any output.
    onClick(cancel_, [this] { requestExit(); });

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("bmp56"));
    logo_->setGeometry(zq::pixelRect({450, 2370, 2175, 1920}));
    logo_->setScaledContents(true);
    boxes_ = std::make_unique<HeaderBoxes>(this, kBoxes, 435, 3075);
}

WFRM04::~WFRM04() = default;

// Opens the panel through its form slot and returns the value the slot reports.
int16_t WFRM04::ZQObjDsp() { return zq::FormSlot<WFRM04>::open(); }

void WFRM04::formLoad() {
    WorkPanel::formLoad();
    QTableView* v = grid().view;
    // The key columns are hidden. Each visible column is as wide as its design width divided by 15
    // or its widest expected header text plus 16 pixels, whichever is larger.
    for (int c : {ColAno, ColMes, ColSec}) v->setColumnHidden(c, true);
    const QFontMetrics header(v->horizontalHeader()->font());
    v->setColumnWidth(ColPeriodo, std::max(1065 / 15, header.horizontalAdvance(QStringLiteral("2015/12-12")) + 16));
    v->setColumnWidth(ColDepTotal, std::max(1620 / 15, header.horizontalAdvance(QStringLiteral("Total a Depositar")) + 16));
}

void WFRM04::loadPictures() {
    setPicture(buscar_, QStringLiteral(".\\Buscar4.jpg"));
    setPicture(print_, QStringLiteral(".\\Imprimir1.bmp"));
    setPicture(file_, QStringLiteral(".\\Generar Archivo1.bmp"));
    setPicture(document_, QStringLiteral(".\\Documento.bmp"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    setPicture(select_, QStringLiteral(".\\Seleccionar.jpg"));
    setPicture(logo_, QStringLiteral(".\\Zozu-R.azo"));
    zq::loadBackground(background_, this);
    // Lowering the shapes in reverse order leaves the first-created shape lowest, which keeps
    // their creation order. The background is then lowered beneath all of them.
    for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) (*it)->lower();
    background_->lower();
}

void WFRM04::openRecordsets() {
    try {
        // Taxpayers are keyed by IbCuit and listed by IbRazon. A failure is reported, and the
        // panel carries on with whatever was filled.
        names_->fill(zq::mainDb(), QStringLiteral("IBMAE"), QStringLiteral("IbCuit"), QStringLiteral("IbRazon"));
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
    // No taxpayer is chosen at the start, so cuit_ stays as it is until the user picks one.
    combo_->setCurrentIndex(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{mes_, ano_, sec_, combo_}) w->setEnabled(true);
    // Both recordsets open the same table and index: list_ drives the grid and shown_ serves
    // header lookups.
    openListed(list_, QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    openListed(shown_, QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
}

void WFRM04::closeRecordsets() {
    list_.close();
    shown_.close();
}

void WFRM04::startEvent() {
    // The panel starts narrow; the search step widens it to reveal the grid.
    setFormWidth(kNarrow);
    buscar_->setToolTip(QStringLiteral("Visualiza Detalle de DDJJ grabadas"));
    file_->setToolTip(QStringLiteral("Genera Archivo"));
    select_->setToolTip(QStringLiteral("Seleccionar DDJJ"));
    print_->setToolTip(QStringLiteral("Imprimir DDJJ"));
    display();
}

void WFRM04::setFormWidth(int pixels) {
    QMdiSubWindow* sub = subWindow();
    // The subwindow's frame width is measured before resizing so the subwindow can be kept exactly
    // that much wider than the panel.
    const int frame = sub ? sub->width() - width() : 0;
    setMinimumWidth(0);
    if (sub) sub->setFixedWidth(pixels + frame);
    setFixedWidth(pixels);
    // Seleccionar is shown only at kWide or more, that is, only while the grid is visible.
    select_->setVisible(pixels >= kWide);
    // The bar behind the buttons keeps its margins inside the width shown.
    const QRect design = zq::pixelRect(kButtonBar);
    // The right margin is the design width in pixels minus the bar's right edge minus one; at a
    // narrow width the bar shrinks so that margin remains.
    const int rightMargin = zq::twips(10185) - design.right() - 1;
    buttonBar_->setGeometry(design.x(), design.y(), std::min(design.width(), pixels - design.x() - rightMargin), design.height());
}

// Always returns true, so every record that matches the prefix becomes a row.
bool WFRM04::loadRow() {
    const zq::TableRecordset& r = list_;
    const int16_t y = r.integer("DJMAno"), m = r.integer("DJMMes"), s = r.integer("DJMSec");
    grid().model->subfile().append(
        {Value(periodText(y, m, s)), Value(r.currency("DJMDepTotal")), Value(y), Value(m), Value(s)});
    return true;
}

void WFRM04::clearRowVariables() {
    rowYear_ = rowMonth_ = rowSeq_ = 0;
    hasRow_ = false;
}

void WFRM04::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    // Out-of-range rows leave the previous row key and hasRow_ untouched.
    if (row < 0 || row >= m->rowCount()) return;
    // The key from the typed hidden columns, never from the period text.
    rowYear_ = m->cellValue(row, ColAno).toInteger();
    rowMonth_ = m->cellValue(row, ColMes).toInteger();
    rowSeq_ = m->cellValue(row, ColSec).toInteger();
    hasRow_ = true;
}

// A focused box or combo is skipped so that text being typed is not overwritten. The CUIT box and
// the header are always rewritten.
void WFRM04::display() {
    if (!mes_->hasFocus()) mes_->setText(zq_stdfu_mod::FormatPicture(Value(month_), kMonth));
    if (!ano_->hasFocus()) ano_->setText(zq_stdfu_mod::FormatPicture(Value(year_), kYear));
    if (!sec_->hasFocus()) sec_->setText(zq_stdfu_mod::FormatPicture(Value(seq_), kSeq));
    if (!comboFocused_) combo_->setCurrentIndex(names_->rowOfKey(Value(cuit_)));
    cuitBox_->setText(zq_stdfu_mod::FormatPicture(Value(cuit_), kCuitPicture));
    boxes_->show(header_);
}

void WFRM04::readCombo() {
    const Value key = names_->keyAt(combo_->currentIndex());
    // An index of -1 gives a null key, which becomes a zero CUIT. Any change in the CUIT marks the
    // grid filter for rereading, and the reselect shows the row of the stored key.
    const zq::Currency c = key.isNull() ? zq::Currency() : key.toCurrency();
    if (c != cuit_) markFilterChanged();
    cuit_ = c;
    combo_->setCurrentIndex(names_->rowOfKey(Value(cuit_)));
}

void WFRM04::readBox(QLineEdit* box) {
    if (box == mes_) {
        // Text is converted with a digit limit and written back in the month picture, so a typed
        // "5" is stored as 5 and shown in the picture's format.
        month_ = ZQ_AXFUN::TextToInt(Value(box->text()), 2);
        box->setText(zq_stdfu_mod::FormatPicture(Value(month_), kMonth));
    } else if (box == ano_) {
        year_ = ZQ_AXFUN::TextToInt(Value(box->text()), 4);
        box->setText(zq_stdfu_mod::FormatPicture(Value(year_), kYear));
    } else if (box == sec_) {
        seq_ = ZQ_AXFUN::TextToInt(Value(box->text()), 2);
        // A negative entry is stored as 0 and signalled with a beep.
        if (seq_ < 0) {
            // A sequence is never negative.
            seq_ = 0;
            zq::beep();
        }
        box->setText(zq_stdfu_mod::FormatPicture(Value(seq_), kSeq));
    }
}

// Commits a pending edit in whichever box or combo has focus, so a step triggered by a button or
// menu reads current values.
void WFRM04::readFocused() {
    for (QLineEdit* b : {mes_, ano_, sec_})
        if (b->hasFocus()) readBox(b);
    if (comboFocused_) readCombo();
}

bool WFRM04::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_) {
        if (event->type() == QEvent::FocusIn) comboFocused_ = true;
        if (event->type() == QEvent::FocusOut) {
            comboFocused_ = false;
            if (isLoaded() && !isStarting() && !exitRequested()) readCombo();
        }
    }
    for (QLineEdit* b : {mes_, ano_, sec_}) {
        if (watched != b) continue;
        if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, b, [b] { b->selectAll(); });
        // No commit happens while loading, starting, exiting or during another event. Leaving the
        // sequence box runs the full lookup step; leaving the other boxes only stores their
        // values.
        if (event->type() == QEvent::FocusOut && isLoaded() && !isStarting() && !exitRequested() && !isEventBusy()) {
            if (b == sec_) guarded([this] { U18V4S2(); });
            else readBox(b);
        }
    }
    return WorkPanel::eventFilter(watched, event);
}

// After a taxpayer is chosen, the grid filter is marked and refreshed, so the list starts again
// from the new CUIT prefix.
void WFRM04::U19V4S2() {
    zq::showErrors([this] {
        readCombo();
        readCurrentRow();
        cuitBox_->setText(zq_stdfu_mod::FormatPicture(Value(cuit_), kCuitPicture));
        markFilterChanged();
        refresh();
        display();
    });
}

// Completing the sequence finishes the key, so the declaration it names is looked up before the
// screen is refreshed.
void WFRM04::U18V4S2() {
    zq::showErrors([this] {
        readBox(sec_);
        readCurrentRow();
        U20V4S2();
        refresh();
        display();
    });
}

// The lookup fills a copy, so on a miss header_ and the row key keep their previous values; the
// screen is redrawn either way, and the result says whether a declaration was found.
bool WFRM04::U20V4S2() {
    HeaderTotals found = header_;
    const bool exists = readHeader(shown_, key(), found);
    if (exists) {
        header_ = found;
        rowYear_ = year_;
        rowMonth_ = month_;
        rowSeq_ = seq_;
        markFilterChanged();  // the grid is read again and its current row starts over
    }
    display();
    return exists;
}

void WFRM04::endAction() {
    grid().view->viewport()->update();
    refresh();
    display();
}

// Searching widens the form to show the grid and clears the period to zeros.
void WFRM04::U11V4S2() {
    zq::showErrors([this] {
        readFocused();
        readCurrentRow();
        setFormWidth(kWide);
        year_ = month_ = seq_ = 0;
        grid().view->viewport()->update();
        display();
    });
}

void WFRM04::U15V4S2() {
    zq::showErrors([this] {
        readFocused();
        readCurrentRow();
        QModelIndex cur = grid().view->currentIndex();
        // A row must be both recorded by readGridRow and current in the view; otherwise only the
        // message is shown and nothing changes.
        if (!hasRow_ || !cur.isValid()) {
            zq::msgBox(QStringLiteral("Debe seleccionar una DDJJ"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
            return;
        }
        // The chosen row's key becomes the period and is shown before U20V4S2 looks up its header.
        // The form then narrows again, hiding the grid.
        year_ = rowYear_;
        month_ = rowMonth_;
        seq_ = rowSeq_;
        display();
        U20V4S2();
        setFormWidth(kNarrow);
        endAction();
    });
}

void WFRM04::action(Output output) {
    zq::showErrors([&] {
        readFocused();
        readCurrentRow();
        // The declaration of the key about to be used is shown first, so that
        // the amount passed belongs to it (0 when there is none).
        const bool exists = U20V4S2();
        const zq::Currency total = exists ? header_.total() : zq::Currency();
        // If the output ends as cancelled, the panel exits instead of refreshing.
        if (runOutput(*this, output, key(), total) == OutputEnd::Cancelled) {
            requestExit();
            return;
        }
        endAction();
    });
}

void WFRM04::U12V4S2() { action(Output::Print); }
void WFRM04::U13V4S2() { action(Output::File); }
void WFRM04::U14V4S2() { action(Output::Document); }

// Menu entries run the same steps as the buttons; any other id goes to the base panel.
void WFRM04::ZQDspMnu(const QString& id) {
    if (id == u"Seleccionar") U15V4S2();
    else if (id == u"Buscar") U11V4S2();
    else if (id == u"Imprimir") U12V4S2();
    else if (id == u"Genera Archivo") U13V4S2();
    else if (id == u"Imagen") U14V4S2();
    else WorkPanel::ZQDspMnu(id);
}
