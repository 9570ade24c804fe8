/*
 * Builds the panel for one declaration given by its key: the taxpayer in a locked combo, the CUIT
 * and period in read-only boxes, the header's totals in HeaderBoxes, and the declaration's
 * activity lines in a grid. ZQObjDsp stores the key and opens the panel, and display fills every
 * box from key_ and header_. Before the grid loads its lines, beforeLoad reads the header afresh.
 * The grid then walks IBDJACT from the key for as long as its lines carry that key, and each line
 * is completed by lookups in IBACTIV and ACTIVIDADES. Each of the three buttons, and its matching
 * menu id, runs one output of the key through runOutput; a cancelled output closes the panel.
 */
#include "output/file/wfrm04cp.h"

#include "runtime/forms/panelparts.h"
#include "runtime/combo/keyedlistmodel.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"
#include "taxpayers/panelstyle.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

using zq::Value;
using namespace output::file;

namespace {

// The CUIT's picture is 13 characters wide with its hyphens, which is why the CUIT box takes at
// most 13 characters; both startEvent and display format key_.cuit with it.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
// The amount picture of the grid's two currency columns, with two decimals and a section of its
// own for negative values.
const QString kAmount = QStringLiteral("#######0.00;-######0.00");

// The taxpayer's list shows a name of 50 characters whole: the form, its
// detail area and grid are wider by as much, the buttons' column moved over.
constexpr int kWiderTwips = 420;

// Column indexes of this panel's grid, in the order columns() lists them and loadRow appends
// values; formLoad sizes the columns by these names.
enum Column { ColCode, ColDesc, ColBase, ColTax };

const std::array<HeaderPlace, HeaderFieldCount> kBoxes{{
    // The bases as wide as the amounts on the right: a total of nine digits shows whole.
    {"edtZQA33", {1410, 2535, 1110, 270}}, {"edtZQA32", {1410, 2895, 1110, 270}},
    {"edtZQA41", {1425, 5655, 990, 270}},  {"edtZQA261", {4380, 2535, 1110, 270}},
    {"edtZQA36", {4380, 2820, 1110, 270}}, {"edtZQA35", {4380, 3150, 1110, 270}},
    {"edtZQA37", {4380, 3465, 1110, 270}}, {"edtZQA34", {4380, 3780, 1110, 270}},
    {"edtZQA38", {4380, 4080, 1110, 270}}, {"edtZQA39", {4380, 4395, 1110, 270}},
    {"edtZQA252", {4380, 4710, 1110, 270}}, {"edtZQA43", {4380, 5025, 1110, 270}},
    {"edtZQA44", {4380, 5340, 1110, 270}}, {"edtZQA45", {4380, 5655, 1110, 270}},
}};

// A caption at twips x, y on the form or a frame. It takes the panel's label font and a
// translucent background, so the shapes and background drawn behind it stay visible.
QLabel* label(QWidget* form, const char* name, const QString& text, int x, int y) {
    QLabel* l = zq::addLabel(form, name, text, {x, y, 15, 195});
    taxpayers::setLabelFont(l);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// A box that only shows a value: right-aligned, read-only and out of the focus chain, so neither
// typing nor Tab reaches it; maxLength caps its text.
QLineEdit* lockedBox(QWidget* parent, const char* name, const QRect& twips, int maxLength) {
    QLineEdit* b = zq::addBox(parent, name, twips, Qt::AlignRight | Qt::AlignVCenter, maxLength);
    b->setFont(taxpayers::boxFont());
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The grid's four columns, each with its field code, length, caption and, for numbers, a picture;
// their order must match the four values loadRow appends to the subfile.
std::vector<zq::GridColumn> columns() {
    using zq::gridColumn;
    namespace fc = zq::fieldcode;
    return {gridColumn("ActCod", fc::Long, 6, QStringLiteral("Codigo"), QStringLiteral("#####0;-####0")),
            gridColumn("ActDes", fc::Text, 254, QStringLiteral("Descripcion")),
            gridColumn("DJAImp", fc::Currency, 11, QStringLiteral("B Imponible"), kAmount),
            gridColumn("DJAImpDet", fc::Currency, 11, QStringLiteral("IDeterminado"), kAmount)};
}

}  // namespace

// The layout is in twips. Everything right of the taxpayer's name is widened or moved by
// kWiderTwips, so the detail shape, the grid and the buttons' column keep their places relative to
// one another.
WFRM04CP::WFRM04CP() : WorkPanel(QStringLiteral("WFRM04CP"), 6960 + kWiderTwips, 6165) {
    setWindowTitle(QStringLiteral("Generación de DDJJ"));
    setWindowStyle({zq::Border::FixedSingle, false, false, true});
    background_ = zq::addBackground(this, "bmp2");
    shapes_.push_back(taxpayers::addShape(this, "Shape1", {90, 1155, 5925 + kWiderTwips, 4875}, "#c0c0ff", "#99b4d1"));
    shapes_.push_back(taxpayers::addShape(this, "Shape2", {6090 + kWiderTwips, 1155, 780, 4875}, "#c3c3c3", "#0000ff"));
    for (QRect r : {QRect(150, 2490, 2475, 735), QRect(2595, 2490, 3315, 3465), QRect(165, 3345, 2325, 2100),
                    QRect(150, 5610, 2475, 360)})
        shapes_.push_back(taxpayers::addShape(this, "Frame", r, "#00000000", "#ffffff"));
    // Ten separator lines, 300 to 315 twips apart, across the area from x 2640 to 5865 where the
    // right-hand column of header boxes stands.
    for (int y : {2805, 3120, 3435, 3750, 4050, 4365, 4680, 4995, 5310, 5625})
        shapes_.push_back(taxpayers::addShape(this, "Line", {2640, y, 3225, 15}, "#f0f0f0", "#f0f0f0"));

    label(this, "lbl1", QStringLiteral("Contribuyente"), 180, 285);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("dynZQVIbcuit"));
    combo_->setGeometry(zq::pixelRect({1455, 180, 4305, 315}));
    combo_->setFont(taxpayers::boxFont());
    zq::fitComboToLength(combo_, 50);  // a name of its 50 characters whole
    // The combo lists taxpayers from a keyed model that openRecordsets fills; display selects the
    // row whose key is the declaration's CUIT.
    names_ = new zq::KeyedListModel(combo_);
    combo_->setModel(names_);
    // Uniform item sizes spare the list view from measuring every name when it lays out the popup.
    if (auto* v = qobject_cast<QListView*>(combo_->view())) v->setUniformItemSizes(true);
    // Locked: it shows the taxpayer and takes no key, click or focus.
    combo_->setFocusPolicy(Qt::NoFocus);
    combo_->setAttribute(Qt::WA_TransparentForMouseEvents);

    label(this, "lbl2", QStringLiteral("C.U.I.T."), 165, 690);
    cuit_ = lockedBox(this, "edtZQVIbcuit2", {840, 660, 1515, 315}, 13);

    auto* period = new QFrame(this);
    period->setObjectName(QStringLiteral("fraPeriodo"));
    period->setGeometry(zq::pixelRect({2445, 555, 3300, 525}));
    period->setFrameShape(QFrame::Box);
    label(period, "lbl3", QStringLiteral("Periodo"), 90, 195);
    mes_ = lockedBox(period, "edtZQVDjmmes", {765, 135, 360, 315}, 2);
    label(period, "lbl4", QStringLiteral("/"), 1140, 195);
    ano_ = lockedBox(period, "edtZQVDjmano", {1260, 135, 570, 315}, 4);
    label(period, "lbl5", QStringLiteral("Secuencia"), 1920, 195);
    // (Two digits: sequences of 10 and more are shown whole.)
    sec_ = lockedBox(period, "edtZQVDjmsec", {2880, 135, 330, 315}, 2);

    label(this, "lbl6", QStringLiteral("Detalle de la Declaración Jurada"), 150, 1185);
    // The grid's four callbacks, in order. The first seeks Ge on the declaration's key and checks
    // the prefix, so a declaration without lines loads nothing. The second ends the walk when the
    // table is closed, is past its last record or stands on another declaration's line. The third
    // turns the current line into a row, and the fourth steps to the next line.
    Grid& g = addGrid(QStringLiteral("ctrS46gs"), {135, 1395, 5790 + kWiderTwips, 1080}, columns(), true,
                      {[this] {
                           const std::vector<Value> k{Value(key_.cuit), Value(key_.year), Value(key_.month),
                                                      Value(key_.sequence)};
                           return ibdjact_.isOpen() && ibdjact_.seek(zq::Seek::Ge, k) && ibdjact_.matchesPrefix(k);
                       },
                       [this] {
                           const std::vector<Value> k{Value(key_.cuit), Value(key_.year), Value(key_.month),
                                                      Value(key_.sequence)};
                           return !ibdjact_.isOpen() || ibdjact_.eof() || !ibdjact_.matchesPrefix(k);
                       },
                       [this] { return loadRow(); }, [this] { ibdjact_.moveNext(); }});
    zq::setUpList(g.view, false);

    // The buttons' column, moved over by kWiderTwips together with Shape2; the three outputs and
    // Cancel stand about 720 twips apart.
    print_ = zq::addButton(this, "Btn_enter", {6165 + kWiderTwips, 1230, 645, 645});
    file_ = zq::addButton(this, "Btn_refresh", {6165 + kWiderTwips, 1950, 645, 645});
    document_ = zq::addButton(this, "Btn_enter1", {6165 + kWiderTwips, 2670, 645, 645});
    cancel_ = zq::addButton(this, "Btn_cancel", {6165 + kWiderTwips, 3405, 645, 645});
    onClick(print_, [this] { U11V4T2(); });
    onClick(file_, [this] { U12V4T2(); });
    onClick(document_, [this] { U13V4T2(); });
    // Cancel leaves through requestExit, the same way action ends the panel after a cancelled
    // output.
    onClick(cancel_, [this] { requestExit(); });

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("bmp58"));
    logo_->setGeometry(zq::pixelRect({225, 3420, 2175, 1920}));
    logo_->setScaledContents(true);
    boxes_ = std::make_unique<HeaderBoxes>(this, kBoxes, 210, 2790);
}

WFRM04CP::~WFRM04CP() = default;

// Puts the caller's key into the panel before it opens. The closing callback does nothing, so
// IbCuit, DJMAno, DJMMes and DJMSec are only read, although they are passed by reference.
int16_t WFRM04CP::ZQObjDsp(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    return zq::FormSlot<WFRM04CP>::open([&](WFRM04CP* f) { f->key_ = {IbCuit, DJMAno, DJMMes, DJMSec}; },
                                        // The key goes back as it came.
                                        [](WFRM04CP*) {});
}

void WFRM04CP::formLoad() {
    WorkPanel::formLoad();
    // The designed widths, widened where this system's faces need more room
    // for a caption or a number; the description gives the room back.
    QTableView* v = grid().view;
    // Column widths in pixels: the designed twips divided by 15, raised where the header caption
    // plus 14 or the widest sample value plus 8 needs more room. For example, the code column
    // starts at 765/15 = 51 and grows only if its caption or "0000000" is wider than that.
    const QFontMetrics header(v->horizontalHeader()->font()), cells(v->font());
    int widths[] = {765 / 15, 1995 / 15, 1110 / 15, 1095 / 15};
    // The description has no sample value; its width is set below from what the other three
    // columns leave.
    const char* widest[] = {"0000000", "", "-999999999.99", "-999999999.99"};
    for (int c = 0; c < 4; ++c) {
        const QString caption = grid().model->headerData(c, Qt::Horizontal).toString();
        widths[c] = std::max({widths[c], header.horizontalAdvance(caption) + 14,
                              cells.horizontalAdvance(QString::fromLatin1(widest[c])) + 8});
    }
    // The room for the columns is the view's width less 4 and less the vertical scroll bar, once
    // the viewport has a width. Before that, it is the designed 5790 twips in pixels less 20, that
    // is 386 - 20 = 366.
    const int room = v->viewport()->width() > 0 ? v->width() - 4 - v->verticalScrollBar()->sizeHint().width()
                                                 : 5790 / 15 - 20;
    // The description takes what remains, but never less than 60. With a room of 400 and the other
    // columns at 51, 90 and 90, it gets 169; with a room of 250 it still gets 60, and the columns
    // are then wider than the room.
    widths[ColDesc] = std::max(60, room - widths[ColCode] - widths[ColBase] - widths[ColTax]);
    for (int c = 0; c < 4; ++c) v->setColumnWidth(c, widths[c]);
}

void WFRM04CP::loadPictures() {
    setPicture(print_, QStringLiteral(".\\Imprimir1.bmp"));
    setPicture(file_, QStringLiteral(".\\Generar Archivo1.bmp"));
    setPicture(document_, QStringLiteral(".\\Documento.bmp"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    setPicture(logo_, QStringLiteral(".\\Zozu-R.azo"));
    zq::loadBackground(background_, this);
    // Lowering from the last shape to the first leaves the shapes stacked in creation order,
    // Shape1 lowest, beneath every control; the background is lowered last and so ends up below
    // them all.
    for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) (*it)->lower();
    background_->lower();
}

void WFRM04CP::openRecordsets() {
    try {
        // The combo's model comes from IBMAE, keyed by IbCuit and showing IbRazon. A failure here
        // is passed to HandleError, and the tables below are opened all the same.
        names_->fill(zq::mainDb(), QStringLiteral("IBMAE"), QStringLiteral("IbCuit"), QStringLiteral("IbRazon"));
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
    // Each table is opened on its named index. ACTIVIDADES maps a code to its description, IBACTIV
    // maps a taxpayer's activity number to a code, and IBDJACT holds the declaration's lines. The
    // grid callbacks and loadRow check isOpen first, so a table left closed only gives no lines or
    // blank values.
    openListed(ibdjmae_, QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    openListed(actividades_, QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
    openListed(ibactiv_, QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    openListed(ibdjact_, QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"));
}

void WFRM04CP::closeRecordsets() {
    ibdjmae_.close();
    actividades_.close();
    ibactiv_.close();
    ibdjact_.close();
}

// Sets tooltips on three of the buttons, then shows the key for the first time through display.
void WFRM04CP::startEvent() {
    print_->setToolTip(QStringLiteral("Imprimir"));
    file_->setToolTip(QStringLiteral("Generar Archivo"));
    cancel_->setToolTip(QStringLiteral("Cancelar"));
    cuit_->setText(zq_stdfu_mod::FormatPicture(Value(key_.cuit), kCuitPicture));
    display();
}

// Starts from default totals, so nothing from an earlier load remains in any field that readHeader
// does not set.
void WFRM04CP::beforeLoad() {
    // The header is read again with every load of the lines.
    header_ = HeaderTotals();
    readHeader(ibdjmae_, key_, header_);
}

// Turns the current IBDJACT line into a grid row. IbActivNro leads through IBACTIV, sought by CUIT
// and number, to ActCod, and ActCod leads through ACTIVIDADES to ActDes. A missing link leaves
// code 0 or an empty description instead of dropping the line.
bool WFRM04CP::loadRow() {
    const zq::TableRecordset& r = ibdjact_;
    int32_t code = 0;
    QString description;
    if (ibactiv_.isOpen() && ibactiv_.seek(zq::Seek::Eq, {Value(key_.cuit), r.value("IbActivNro")}))
        code = ibactiv_.longValue("ActCod");
    if (actividades_.isOpen() && actividades_.seek(zq::Seek::Eq, {Value(code)}))
        description = actividades_.text("ActDes");
    grid().model->subfile().append(
        {Value(code), Value(description), Value(r.currency("DJAImp")), Value(r.currency("DJAImpDet"))});
    // Always true, so every line of the declaration becomes a row.
    return true;
}

// Refreshes every shown value from key_ and header_. The year's picture shows up to four digits
// and the month's up to two.
void WFRM04CP::display() {
    combo_->setCurrentIndex(names_->rowOfKey(Value(key_.cuit)));
    cuit_->setText(zq_stdfu_mod::FormatPicture(Value(key_.cuit), kCuitPicture));
    ano_->setText(zq_stdfu_mod::FormatPicture(Value(key_.year), QStringLiteral("###0;-##0")));
    mes_->setText(zq_stdfu_mod::FormatPicture(Value(key_.month), QStringLiteral("#0;-0")));
    sec_->setText(zq_stdfu_mod::FormatPicture(Value(key_.sequence), QStringLiteral("0")));
    sec_->selectAll();
    boxes_->show(header_);
}

// Runs one output for the panel's key, wrapped in showErrors together with readCurrentRow.
void WFRM04CP::action(Output output) {
    zq::showErrors([&] {
        readCurrentRow();
        // The panel's declaration, whatever row of the grid is current; the
        // amount is the header's total as it was read.
        if (runOutput(*this, output, key_, header_.total()) == OutputEnd::Cancelled) {
            // A cancelled output closes the panel and skips the redraw below.
            requestExit();
            return;
        }
        // After a finished output, the grid is repainted and display runs again from key_ and
        // header_.
        grid().view->viewport()->update();
        display();
    });
}

// The entry points of the buttons and the menu, one per output.
void WFRM04CP::U11V4T2() { action(Output::Print); }
void WFRM04CP::U12V4T2() { action(Output::File); }
void WFRM04CP::U13V4T2() { action(Output::Document); }

// Menu ids are compared exactly; any other id goes on to WorkPanel.
void WFRM04CP::ZQDspMnu(const QString& id) {
    if (id == u"Imprimir") U11V4T2();
    else if (id == u"Genera Archivo") U12V4T2();
    else if (id == u"Imagen") U13V4T2();
    else WorkPanel::ZQDspMnu(id);
}
