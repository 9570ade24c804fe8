/*
 * The taxpayer list panel. The name typed in the filter box becomes a like pattern. beforeLoad
 * counts the IBMAE rows that match it, and loadRow appends each matching row to the grid's subfile
 * as CUIT, name and a registration text. When a row is chosen, its values go into cuit_, razon_
 * and registro_. U16V022 then counts that CUIT's declarations in IBDJMAE, all of them and those of
 * the current year, to fill the title and counters. The buttons and menu entries take the current
 * row and open the new, modify, delete and declaration forms. After each of them except the
 * declaration form, the list reloads.
 */
#include "taxpayers/wcontrib.h"

#include "runtime/forms/panelparts.h"
#include "runtime/db/likefunction.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"
#include "taxpayers/panelstyle.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

using zq::Value;

namespace {

enum Column { ColCuit, ColRazon, ColRegistro };

const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kCounterPicture = QStringLiteral("####0;-###0");
constexpr auto kCompare = zq::LikeCompare::Text;  // names match whatever their letter case

QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// A number written for the registration text: right-aligned in 10 and trimmed.
QString regNumber(const Value& v) { return zq_stdfu_mod::StrNumber(v, 10, 0).trimmed(); }

using taxpayers::addShape;

// Every caption of the panel gets the shared label font and is sized to its text.
void boldLabel(QLabel* l) { taxpayers::setLabelFont(l); }

}  // namespace

// The panel measures 10005 by 4770 twips, with a fixed single border and no minimize or maximize
// button.
WCONTRIB::WCONTRIB() : WorkPanel(QStringLiteral("WCONTRIB"), 10005, 4770) {
    setWindowTitle(QStringLiteral("Padrón de Contribuyentes"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this, "imgFondo");
    // The rectangles are created before the grid and buttons and then lowered, so everything
    // placed later draws over them.
    rect4_ = addShape(this, "Rect4", {135, 525, 8880, 4110}, "#c0c0ff", "#0000ff");
    rect3_ = addShape(this, "Rect3", {9105, 525, 780, 4125}, "#c3c3c3", "#0000ff");

    boldLabel(zq::addLabel(this, "lbl18", QStringLiteral("Contribuyente"), {690, 180, 1400, 285}));
    // The search box writes what is typed into filter_ and takes at most 50 characters, like a
    // name.
    edtZQVIbrazon_ = addSearchBox(QStringLiteral("edtZQVIbrazon"), {2100, 120, 5400, 315}, &filter_, zq::BoxKind::Upper, 50);

    using zq::gridColumn;
    // The longest registration, a two-letter letter with six digits ("AB-9-999999"), takes 11 characters.
    zq::GridColumn registro = gridColumn("Registro", zq::fieldcode::Text, 11, QStringLiteral("Registro"));
    // Unlocked so the registration cell accepts typing.
    registro.locked = false;
    // An edited registration stays in the list only: capitals, no trailing blanks.
    registro.parse = [](const QString& text) { return Value(withoutTrailingBlanks(text).toUpper()); };
    // Four callbacks drive loading. The first rewinds IBMAE and tells whether it has a row, the
    // second tells when the table is at its end, the third hands the current row to loadRow, which
    // answers false for a name the filter rejects, and the fourth advances.
    Grid& g = addGrid(QStringLiteral("ctrS5gs"), {210, 585, 8730, 3540},
                      {gridColumn("IbCuit", zq::fieldcode::Currency, 13, QStringLiteral("Cuit"), kCuitPicture),
                       gridColumn("IbRazon", zq::fieldcode::Text, 50, QStringLiteral("Razon Social")), registro},
                      true,
                      {[this] {
                           // A table that did not open gives an empty list.
                           if (!ibmae_.isOpen()) return false;
                           ibmae_.moveFirst();
                           return !ibmae_.eof();
                       },
                       [this] { return !ibmae_.isOpen() || ibmae_.eof(); }, [this] { return loadRow(); },
                       [this] { ibmae_.moveNext(); }});
    g.helpTopic = QStringLiteral("HLP_WContrib.htm");
    // Help is offered on the registration column only.
    g.helpColumns = {ColRegistro};

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    boldLabel(zq::addLabel(this, "lbl14", QStringLiteral("Contribuyentes"), {285, 4320, 1400, 285}));
    // (The counters are display only: no length limit cuts a count of 100,000 or more.)
    edtZQVCantidad_ = zq::addCounter(this, "edtZQVCantidad", {1725, 4200, 1155, 315}, right);
    // (Wide enough for its title with an eleven-digit CUIT.)
    edtZQVTitu_ = zq::addBox(this, "edtZQVTitu", {2970, 4260, 2325, 255}, {}, 20);
    // Without a frame and in the rectangle's colour, the title box reads as a caption but still
    // takes focus; the event filter selects its text on entry and trims it on exit.
    edtZQVTitu_->setFrame(false);
    edtZQVTitu_->setStyleSheet(QStringLiteral("QLineEdit { background-color: #c0c0ff; }"));
    edtZQVTitu_->installEventFilter(this);
    zq::FieldBox::attach(this, edtZQVTitu_, zq::BoxKind::Text);  // Enter moves on as Tab
    boldLabel(zq::addLabel(this, "lbl19", QStringLiteral("DDJJ"), {5295, 4320, 560, 285}));
    edtZQVTcantidad_ = zq::addCounter(this, "edtZQVTcantidad", {5880, 4185, 675, 330}, right);
    boldLabel(zq::addLabel(this, "lbl21", QStringLiteral("DJ en el Periodo"), {6735, 4320, 1440, 285}));
    edtZQVAcantidad_ = zq::addCounter(this, "edtZQVAcantidad", {8190, 4185, 675, 330}, right);
    // Bold is set before the loop below swaps in the box face, and that loop keeps each box's
    // weight, so the two declaration counters stay bold.
    for (QLineEdit* counter : {edtZQVTcantidad_, edtZQVAcantidad_}) {
        QFont f = counter->font();
        f.setBold(true);
        counter->setFont(f);
    }
    for (QLineEdit* box : {edtZQVIbrazon_, edtZQVCantidad_, edtZQVTitu_, edtZQVTcantidad_, edtZQVAcantidad_}) {
        QFont f = taxpayers::boxFont();
        f.setBold(box->font().bold());
        box->setFont(f);
    }
    // A name of its 50 characters shows whole in the filter.
    zq::fitBoxToLength(edtZQVIbrazon_);

    // Six buttons stand in one column, each 645 twips square and 675 twips below the one before.
    auto button = [this](const char* name, int y) { return zq::addButton(this, name, {9165, y, 645, 645}); };
    nuevo_ = button("Btn_nuevo", 585);
    modificar_ = button("Btn_modificar", 1260);
    eliminar_ = button("Btn_eliminar", 1935);
    trabajar_ = button("Btn_trabajar", 2610);
    actualizar_ = button("Btn_actualizar", 3285);
    cancelar_ = button("Btn_cancelar", 3960);
    onClick(nuevo_, [this] { U11V022(); });
    onClick(modificar_, [this] { U12V022(); });
    onClick(eliminar_, [this] { U13V022(); });
    onClick(trabajar_, [this] { U14V022(); });
    // The refresh runs under showErrors, so a failing read is reported.
    onClick(actualizar_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(cancelar_, [this] { requestExit(); });
}

WCONTRIB::~WCONTRIB() = default;

int16_t WCONTRIB::ZQObjDsp() { return zq::FormSlot<WCONTRIB>::open(); }

std::vector<zq::ZqForm::Action> WCONTRIB::actions() const {
    return {{QStringLiteral("Nuevo"), QStringLiteral("Nuevo")},
            {QStringLiteral("Modificar"), QStringLiteral("Modificar")},
            {QStringLiteral("Eliminar"), QStringLiteral("Eliminar")},
            {QStringLiteral("Trabajar con DDJJ"), QStringLiteral("DDJJ")}};
}

// Menu ids lead to the same handlers as the buttons; any other id goes to the base panel.
void WCONTRIB::ZQDspMnu(const QString& id) {
    if (id == u"Nuevo") U11V022();
    else if (id == u"Modificar") U12V022();
    else if (id == u"Eliminar") U13V022();
    else if (id == u"DDJJ") U14V022();
    else WorkPanel::ZQDspMnu(id);
}

QString WCONTRIB::filterPattern(const QString& filter) {
    // A % is put before the filter so that the filter can match after any leading text in the
    // name.
    QString pattern = zq_stdfu_mod::LikePattern(QStringLiteral("%") + filter);
    if (zq::LikePatternMatcher(pattern, kCompare).valid()) return pattern;
    // A list that cannot be read: every "[" stands for itself.
    QString literal = filter;
    // For example, the filter A[B becomes A[[]B, where the bracket class holds only the [ itself.
    literal.replace(u'[', QStringLiteral("[[]"));
    return zq_stdfu_mod::LikePattern(QStringLiteral("%") + literal);
}

void WCONTRIB::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    zq::setUpList(view, /*wrapWords=*/false);
    // The registration cell can be typed into: one cell at a time.
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    QHeaderView* h = view->horizontalHeader();
    h->resizeSection(ColCuit, zq::twips(1500));
    h->resizeSection(ColRazon, zq::twips(5400));
    // The registration column takes whatever width is left after the CUIT's 1500 and the name's
    // 5400 twips.
    h->setStretchLastSection(true);
    // A header click sorts every matching taxpayer: the rest is loaded first.
    connect(view, &zq::SubfileGrid::headerClicked, this, [this] { grid().model->loadAll(); });
    // After a sort, afterSort makes the first row current.
    connect(view, &zq::SubfileGrid::reordered, this, [this] { afterSort(); });
}

void WCONTRIB::loadPictures() {
    setPicture(nuevo_, QStringLiteral(".\\Nuevo1.bmp"));
    setPicture(modificar_, QStringLiteral(".\\Modificar2.jpg"));
    setPicture(eliminar_, QStringLiteral(".\\Borrar2.bmp"));
    setPicture(trabajar_, QStringLiteral(".\\Trabajar con DDJJ1.bmp"));
    setPicture(actualizar_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(cancelar_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
    // Lowering rect4, then rect3, then the background leaves the background at the very bottom
    // with the two rectangles just above it, under every control.
    rect4_->lower();
    rect3_->lower();
    background_->lower();
}

void WCONTRIB::openRecordsets() {
    // The declarations table is opened only when the taxpayer table opened.
    if (!openListed(ibmae_, QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"))) return;
    openListed(ibdjmae_, QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
}

void WCONTRIB::closeRecordsets() {
    ibmae_.close();
    ibdjmae_.close();
}

void WCONTRIB::computeValues() {
    const QDate d = zq::ui().now().date();
    // today_ gives the year whose declarations go into the period counter; a date that fromYmd
    // refuses leaves a default Date.
    today_ = zq::Date::fromYmd(d.year(), d.month(), d.day()).value_or(zq::Date());
}

void WCONTRIB::startEvent() {
    edtZQVTitu_->setEnabled(true);
    nuevo_->setToolTip(QStringLiteral("Nuevo Contribuyente"));
    modificar_->setToolTip(QStringLiteral("Modificar Contribuyente"));
    eliminar_->setToolTip(QStringLiteral("Eliminar Contribuyente"));
    trabajar_->setToolTip(QStringLiteral("Trabajar con DDJJ del Contribuyente"));
    actualizar_->setToolTip(QStringLiteral("Actualizar Datos"));
    cancelar_->setToolTip(QStringLiteral("Cancelar"));
}

void WCONTRIB::beforeLoad() {
    // The filter as it now stands, and how many taxpayers it lets through.
    const QString pattern = filterPattern(filter_);
    matcher_ = std::make_unique<zq::LikePatternMatcher>(pattern, kCompare);
    // A filter of blanks only matches every row: the count is the table's record count, and
    // loadRow skips the matcher.
    matchesAll_ = filter_.trimmed().isEmpty();
    count_ = 0;
    if (ibmae_.isOpen()) {
        // Otherwise the count comes from a like query on IbRazon with the same pattern and
        // letter-case rule the matcher uses.
        count_ = static_cast<int32_t>(matchesAll_ ? ibmae_.recordCount()
                                                  : zq::countLike(ibmae_.database(), QStringLiteral("IBMAE"),
                                                                  QStringLiteral("IbRazon"), pattern, kCompare));
    }
    display();
}

bool WCONTRIB::loadRow() {
    if (!matchesAll_ && !matcher_->matches(withoutTrailingBlanks(ibmae_.text("IbRazon")))) return false;
    // For example, letter A, middle digit 3 and number 1234 give A-3-1234, because regNumber trims
    // the padding of its width of 10.
    const QString registro =
        ibmae_.text("IbLetra") + u'-' + regNumber(ibmae_.integer("IbMop")) + u'-' + regNumber(ibmae_.longValue("IbReg"));
    grid().model->subfile().append({Value(ibmae_.currency("IbCuit")), Value(ibmae_.text("IbRazon")), Value(registro)});
    return true;
}

void WCONTRIB::clearRowVariables() {
    cuit_ = zq::Currency();
    razon_.clear();
    registro_.clear();
}

void WCONTRIB::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    // A row outside the model leaves the previous values as they were.
    if (row < 0 || row >= m->rowCount()) return;
    cuit_ = m->cellValue(row, ColCuit).toCurrency();
    razon_ = m->cellValue(row, ColRazon).toText();
    registro_ = m->cellValue(row, ColRegistro).toText();
}

void WCONTRIB::display() {
    // A focused box is not overwritten, so text still being typed is kept.
    if (!edtZQVIbrazon_->hasFocus() && edtZQVIbrazon_->text() != filter_) edtZQVIbrazon_->setText(filter_);
    edtZQVCantidad_->setText(zq_stdfu_mod::FormatPicture(Value(count_), kCounterPicture));
    if (!edtZQVTitu_->hasFocus() && edtZQVTitu_->text() != titu_) edtZQVTitu_->setText(titu_);
    edtZQVTcantidad_->setText(zq_stdfu_mod::FormatPicture(Value(tcantidad_), kCounterPicture));
    edtZQVAcantidad_->setText(zq_stdfu_mod::FormatPicture(Value(acantidad_), kCounterPicture));
}

// Each newly selected row recomputes the title, the counters and the current row's cells.
void WCONTRIB::rowSelected(int) { U16V022(); }

void WCONTRIB::U16V022() {
    // The CUIT is written in a width of 11, and only blanks at the end are trimmed from the title.
    titu_ = withoutTrailingBlanks(QStringLiteral("C.U.I.T. ") + zq_stdfu_mod::StrNumber(Value(cuit_), 11, 0));
    tcantidad_ = acantidad_ = 0;
    if (ibdjmae_.isOpen()) {
        const int year = today_.year();
        const std::vector<Value> key{Value(cuit_)};
        // The same prefix walk as over the partners: every IBDJMAE row of the CUIT adds to the
        // total, and those whose DJMAno equals today's year also add to the period count.
        for (ibdjmae_.seek(zq::Seek::Ge, key); ibdjmae_.matchesPrefix(key); ibdjmae_.moveNext()) {
            ++tcantidad_;
            if (ibdjmae_.integer("DJMAno") == year) ++acantidad_;
        }
        ibdjmae_.database().idle();
    }
    // The current row shows the taxpayer as the panel holds it.
    QModelIndex cur = grid().view->currentIndex();
    zq::SubfileModel* m = grid().model;
    if (cur.isValid() && cur.row() < m->rowCount()) {
        auto put = [&](int column, const Value& v) {
            // A cell is written only when its value differs, so an unchanged row is left
            // untouched.
            if (m->cellValue(cur.row(), column) != v) m->setCellValue(cur.row(), column, v);
        };
        put(ColCuit, Value(cuit_));
        // The name and registration go back in capitals without trailing blanks, the same form the
        // registration cell's parse gives.
        put(ColRazon, Value(withoutTrailingBlanks(razon_).toUpper()));
        put(ColRegistro, Value(withoutTrailingBlanks(registro_).toUpper()));
    }
    edtZQVTitu_->setText(titu_);
    display();
}

void WCONTRIB::afterSort() {
    // The title and counters follow the row that is current after the sort.
    Grid& g = grid();
    if (g.model->rowCount() > 0) {
        // Keeps the column the cursor was in, or column 0 when there is none, and moves to the
        // first row.
        int column = std::max(0, g.view->currentIndex().column());
        g.view->setCurrentIndex(g.model->index(0, column));
        readGridRow(0, 0);
        // Row 0 becomes the grid's last handled row, by bookmark and by index, to match the values
        // just read.
        g.lastHandled = g.model->bookmark(0);
        g.lastHandledRow = 0;
    } else {
        clearRowVariables();
    }
    U16V022();
}

bool WCONTRIB::takeRow(bool needsTaxpayer) {
    takeSearchBoxes();
    // A title still being typed is taken before the row is read.
    if (edtZQVTitu_->hasFocus()) titu_ = withoutTrailingBlanks(edtZQVTitu_->text());
    readCurrentRow();
    // Modify, delete and declarations need a row; new does not.
    if (needsTaxpayer && grid().model->rowCount() == 0) {
        zq::msgBox(QStringLiteral("No hay contribuyentes en la lista."), zq::MsgButtons::Ok, zq::MsgIcon::Information);
        return false;
    }
    return true;
}

void WCONTRIB::callPanel(const QString& form, std::vector<Value> args) {
    // The called panel's answers are not used; the list reloads in any case.
    callAndReload([&] { zq::openForm(form, args); });
}

void WCONTRIB::U11V022() {
    zq::showErrors([this] {
        takeRow(false);
        // New passes mode 1 with the current CUIT, which is zero when the list is empty.
        callPanel(QStringLiteral("WDATOS"), {Value(int16_t(1)), Value(cuit_)});
    });
}

void WCONTRIB::U12V022() {
    zq::showErrors([this] {
        // Modify passes mode 2 with the CUIT of the current row.
        if (takeRow(true)) callPanel(QStringLiteral("WDATOS2"), {Value(int16_t(2)), Value(cuit_)});
    });
}

void WCONTRIB::U13V022() {
    zq::showErrors([this] {
        // Deleting goes through the data display panel, which receives only the CUIT.
        if (takeRow(true)) callPanel(QStringLiteral("WMUESTRADATOS"), {Value(cuit_)});
    });
}

void WCONTRIB::U14V022() {
    zq::showErrors([this] {
        if (!takeRow(true)) return;
        std::vector<Value> args{Value(cuit_)};
        // args is captured by reference, so a CUIT that the declaration form writes back into it
        // can be read below.
        callForm([&] { return zq::openForm(QStringLiteral("WFRM01P"), args); });
        // No reload: the CUIT handed back goes into the current row; the
        // counters stay as they were until the row changes or the list reloads.
        QModelIndex cur = grid().view->currentIndex();
        if (!args.empty() && cur.isValid() && cur.row() < grid().model->rowCount()) {
            cuit_ = args[0].toCurrency();
            grid().model->setCellValue(cur.row(), ColCuit, Value(cuit_));
        }
    });
}

bool WCONTRIB::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtZQVTitu_) {
        // The select-all waits until the focus event has been handled, so it comes after the
        // edit's own handling of the click or the Tab.
        if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, edtZQVTitu_, [this] { edtZQVTitu_->selectAll(); });
        if (event->type() == QEvent::FocusOut) {
            // On leaving, trailing blanks are cut from titu_ and from the box as well.
            titu_ = withoutTrailingBlanks(edtZQVTitu_->text());
            if (edtZQVTitu_->text() != titu_) edtZQVTitu_->setText(titu_);
        }
    }
    // Every event still goes on to the base panel's filter.
    return WorkPanel::eventFilter(watched, event);
}
