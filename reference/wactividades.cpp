/*
 * Builds the activity query panel. openRecordsets opens the sub-rubro, rubro and activity tables.
 * The grid is filled by walking the activities, and loadRow drops those whose description fails
 * the search and looks up each kept row's rubro and sub-rubro texts. Selecting a grid line copies
 * it into line_ through readGridRow, and display pushes line_ into the read-only boxes below the
 * grid. Select returns the line's code to the caller and closes. Update opens the nomenclature
 * update panel, and the search button reloads the grid with the new search text.
 */
#include "reference/wactividades.h"

#include "runtime/forms/panelparts.h"
#include "runtime/text/trim.h"
#include "reference/wactualnomen.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using zq::addButton;
using zq::addLabel;
using zq::trimRight;
using zq::twips;

namespace {

// Rates show with two decimals, and the found count as a whole number.
const QString kRatePicture = QStringLiteral("#0.00;-0.00");
const QString kCountPicture = QStringLiteral("#####0;-####0");

// A box that only shows a value.
QLineEdit* shownBox(QWidget* parent, const char* name, const QRect& g, Qt::Alignment align = Qt::AlignLeft) {
    // Vertical centring is added to whatever horizontal alignment the caller asks for.
    QLineEdit* b = zq::addBox(parent, name, g, align | Qt::AlignVCenter);
    b->setReadOnly(true);
    return b;
}

QPlainTextEdit* shownText(QWidget* parent, const char* name, const QRect& g) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setGeometry(zq::pixelRect(g));
    t->setReadOnly(true);
    // Tab moves the focus onward instead of inserting a tab into a read-only text.
    t->setTabChangesFocus(true);
    return t;
}

void setShown(QLineEdit* box, const QString& text) {
    // Skipping an unchanged text avoids resetting the box on every display.
    if (box->text() != text) box->setText(text);
    box->setCursorPosition(0);  // long texts show from their start
}

void setShown(QPlainTextEdit* box, const QString& text) {
    // An unchanged text is not set again, since setPlainText would reset the view to its top.
    if (box->toPlainText() != text) box->setPlainText(text);
}

}  // namespace

WACTIVIDADES::WACTIVIDADES() : WorkPanel(QStringLiteral("WACTIVIDADES"), 11430, 6735) {
    setWindowTitle(QStringLiteral("Consulta de Actividades"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);

    addLabel(this, "lblBuscar", QStringLiteral("Buscar"), {120, 165, 720, 285});
    // The search box is bound to searchText_, which is what loadRow filters on. Its text is
    // upper-cased and limited to 50 characters.
    search_ = addSearchBox(QStringLiteral("edtZQVActdes1"), {840, 120, 5400, 315}, &searchText_, zq::BoxKind::Upper, 50);
    searchButton_ = addButton(this, "Btn_bactividad", {6330, 60, 450, 435});
    addLabel(this, "lblEncontrados", QStringLiteral("Encontrados"), {7560, 165, 1200, 285});
    found_ = zq::addCounter(this, "edtZQVContt", {8760, 120, 1080, 315}, Qt::AlignRight | Qt::AlignVCenter);

    using zq::fieldcode::Currency;
    using zq::fieldcode::Long;
    using zq::fieldcode::Text;
    using zq::gridColumn;
    // The order of these columns must match the Column enum, because loadRow appends and
    // readGridRow reads by position.
    std::vector<zq::GridColumn> columns{
        gridColumn("ActCod", Long, 0, QStringLiteral("Código"), kCountPicture, 6),
        gridColumn("ActAlic", Currency, 0, QStringLiteral("Alic"), kRatePicture, 5),
        gridColumn("ActDes", Text, 254, QStringLiteral("Descripción"), {}, 254),
        gridColumn("ActObs", Text, 254, QStringLiteral("Observaciones"), {}, 254),
        gridColumn("ActAlic09", Currency, 0, QStringLiteral("Alíc 2009"), kRatePicture, 5),
        gridColumn("ActAlic10", Currency, 0, QStringLiteral("Alíc 2010"), kRatePicture, 5),
        gridColumn("ActAlic11", Currency, 0, QStringLiteral("Alic 2011"), kRatePicture, 5),
        gridColumn("ActAlic12", Currency, 0, QStringLiteral("Alic 2013"), kRatePicture, 5),
        gridColumn("ActAlic17", Currency, 0, QStringLiteral("Alic17"), kRatePicture, 5),
        gridColumn("RubDet", Text, 212, QStringLiteral("Detalle del rubro"), {}, 212),
        gridColumn("SRubDet", Text, 180, QStringLiteral("Detalle del Subbrubro"), {}, 180),
        gridColumn("RubNota", Text, 206, QStringLiteral("Aclaracion Ley 4821"), {}, 206),
        gridColumn("ActMarca", Text, 2, QStringLiteral("Act Marca"), {}, 2),
    };
    addGrid(QStringLiteral("ctrS6gs"), {120, 600, 10260, 2490}, std::move(columns), false,
            {[this] {
                 // The first callback rewinds and reports whether any row exists. The others test
                 // the end, load the current row and advance. loadRow may reject a row, and the
                 // walk then goes on to the next one.
                 activities_.moveFirst();
                 return !activities_.eof();
             },
             [this] { return activities_.eof(); }, [this] { return loadRow(); }, [this] { activities_.moveNext(); }});

    // The rate row of the selected line.
    addLabel(this, "lblLinea", QStringLiteral("De la Linea seleccionada -->"), {120, 3300, 2520, 255});
    addLabel(this, "lblAlicuotas", QStringLiteral("Alícuotas"), {120, 3630, 2520, 255});
    // Each rate under its caption, which takes two lines where it needs them.
    const int left = 2640, step = 1290, labelTop = 3150, boxTop = 3600;
    auto rateColumn = [&](int i, const char* labelName, const QString& caption, const char* boxName, QLabel** l) {
        QLabel* lb = addLabel(this, labelName, caption, {left + i * step, labelTop, step - 150, 435});
        lb->setWordWrap(true);
        lb->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // Only the 2009–2011 labels are kept, because display hides or shows them with their
        // boxes.
        if (l) *l = lb;
        return shownBox(this, boxName, {left + i * step, boxTop, step - 150, 315}, Qt::AlignRight);
    };
    rate17_ = rateColumn(0, "lblGral2017", QStringLiteral("Gral desde 2017"), "edtZQVActalic17", nullptr);
    rate12_ = rateColumn(1, "lblGral2013", QStringLiteral("Gral desde 2013"), "edtZQVActalic12", nullptr);
    rate_ = rateColumn(2, "lblGral2012", QStringLiteral("Gral hasta2012"), "edtZQVActalic", nullptr);
    rate11_ = rateColumn(3, "Ali2011", QStringLiteral("2011"), "edtZQVActalic11", &label11_);
    rate10_ = rateColumn(4, "Ali2010", QStringLiteral("2010"), "edtZQVActalic10", &label10_);
    rate09_ = rateColumn(5, "Ali2009", QStringLiteral("2009"), "edtZQVActalic09", &label09_);

    // The texts of the selected line.
    addLabel(this, "lblRubro", QStringLiteral("Rubro"), {120, 4035, 1320, 255});
    rubDet_ = shownBox(this, "edtZQVRubdet", {1440, 4005, 8940, 285});
    rubNota_ = shownBox(this, "edtZQVRubnota", {1440, 4305, 8940, 285});
    QFont small = font();
    // The rubro detail and note use 85% of the panel's font size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    rubDet_->setFont(small);
    rubNota_->setFont(small);
    QPalette red = rubNota_->palette();
    red.setColor(QPalette::Text, Qt::red);
    rubNota_->setPalette(red);
    addLabel(this, "lblSubRubro", QStringLiteral("Sub - Rubro"), {120, 4665, 1320, 255});
    srubDet_ = shownBox(this, "edtZQVSrubdet", {1440, 4635, 8940, 315});
    QFont underlined = font();
    underlined.setUnderline(true);
    srubDet_->setFont(underlined);
    addLabel(this, "lblDescripcion", QStringLiteral("Descripción"), {120, 5055, 1320, 255});
    actDes_ = shownText(this, "edtZQVActdes", {1440, 5025, 8940, 690});
    addLabel(this, "lblObservaciones", QStringLiteral("Observaciones"), {120, 5835, 1320, 255});
    actObs_ = shownText(this, "edtZQVActobs", {1440, 5805, 8940, 810});

    // The buttons, in the strip on the right.
    select_ = addButton(this, "Btn_seleccionar", {10560, 600, 720, 615});
    update_ = addButton(this, "Btn_actual", {10560, 1320, 720, 615});
    cancel_ = addButton(this, "Btn_cancel", {10560, 6000, 720, 615});
    // The search button takes the box's text and reloads the grid, so the count and the lines
    // follow the new search.
    onClick(searchButton_, [this] {
        takeSearchBoxes();
        reload();
    });
    onClick(select_, [this] { U11V0J2(); });
    onClick(update_, [this] { U12V0J2(); });
    onClick(cancel_, [this] { requestExit(); });
}

// The first lambda copies the code and option into the panel before it opens. The second copies
// them back after it closes, so the code only changes if Select set it.
int16_t WACTIVIDADES::ZQObjDsp(int32_t& frAV10Actcod, int16_t& frAV23Opcion) {
    return zq::FormSlot<WACTIVIDADES>::open(
        [&](WACTIVIDADES* f) {
            f->frAV10Actcod_ = frAV10Actcod;
            f->frAV23Opcion_ = frAV23Opcion;
        },
        [&](WACTIVIDADES* f) {
            frAV10Actcod = f->frAV10Actcod_;
            frAV23Opcion = f->frAV23Opcion_;
        });
}

std::vector<zq::ZqForm::Action> WACTIVIDADES::actions() const {
    return {{QStringLiteral("&Seleccionar"), QStringLiteral("Seleccionar")},
            {QStringLiteral("Buscar"), QStringLiteral("Buscar")},
            {QStringLiteral("Actualizar"), QStringLiteral("Actualizar")}};
}

void WACTIVIDADES::ZQDspMnu(const QString& id) {
    if (id == u"Seleccionar") {
        if (select_->isEnabled()) U11V0J2();  // a query-only panel selects nothing
    } else if (id == u"Buscar") U17V0J2();
    else if (id == u"Actualizar") U12V0J2();
    else WorkPanel::ZQDspMnu(id);
}

void WACTIVIDADES::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    zq::setUpList(view);
    // Captions at the left of their columns: the description is far wider than the grid.
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Widths for the first nine columns, in twips. The description and observations columns are
    // far wider than the grid and scroll horizontally.
    const int widths[] = {1482, 1429, 47255, 47255, 1799, 1799, 1799, 1799, 1799};
    for (int c = 0; c < int(std::size(widths)); ++c) view->horizontalHeader()->resizeSection(c, twips(widths[c]));
    // The rubro, sub-rubro, note and mark columns are hidden but stay in the model, so readGridRow
    // can still read them.
    for (int c = ColRubDet; c < ColumnCount; ++c) view->setColumnHidden(c, true);
}

void WACTIVIDADES::loadPictures() {
    setPicture(searchButton_, QStringLiteral(".\\Buscar4.jpg"));
    setPicture(select_, QStringLiteral(".\\Seleccionar.jpg"));
    setPicture(update_, QStringLiteral(".\\Importar.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}

void WACTIVIDADES::openRecordsets() {
    // A table that cannot be opened closes the panel (the error shown).
    if (!openListed(subRubros_, QStringLiteral("ACTSRUBRO"), QStringLiteral("IACTSRUBRO"))) return;
    if (!openListed(rubros_, QStringLiteral("ACTRUBRO"), QStringLiteral("IACTRUBRO"))) return;
    openListed(activities_, QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
}

void WACTIVIDADES::closeRecordsets() {
    subRubros_.close();
    rubros_.close();
    activities_.close();
}

void WACTIVIDADES::startEvent() {
    // The 2017 rate box only shows the line's rate, like the other rate boxes.
    search_->setEnabled(true);
    select_->setToolTip(QStringLiteral("Seleccionar Actividad"));
    update_->setToolTip(QStringLiteral("Actualizar"));
    cancel_->setToolTip(QStringLiteral("Cancelar"));
    // Option 1 leaves Select disabled, and the menu's "Seleccionar" checks that state.
    if (frAV23Opcion_ == 1) select_->setEnabled(false);
}

void WACTIVIDADES::beforeLoad() {
    // The count restarts at zero before each load and grows in loadRow.
    count_ = 0;
    showCount();
}

bool WACTIVIDADES::loadRow() {
    // A row outside the search is rejected before any lookup, so it costs no seeks.
    if (!passesSearch(activities_.text("ActDes"), searchText_)) return false;
    const QString rubLet = activities_.text("RubLet");
    QString rubDet, rubNota, srubDet;
    zq::Database db = activities_.database();
    // The rubro is found by its letter, and the sub-rubro by the activity's SRubCod and the same
    // letter. A lookup that fails leaves its texts empty.
    if (rubros_.seek(zq::Seek::Eq, {rubLet})) {
        rubDet = rubros_.text("RubDet");
        rubNota = rubros_.text("RubNota");
    }
    db.idle();
    if (subRubros_.seek(zq::Seek::Eq, {activities_.integer("SRubCod"), rubLet})) srubDet = subRubros_.text("SRubDet");
    db.idle();
    grid().model->subfile().append({
        activities_.longValue("ActCod"),
        activities_.currency("ActAlic"),
        activities_.text("ActDes"),
        activities_.text("ActObs"),
        activities_.currency("ActAlic09"),
        activities_.currency("ActAlic10"),
        activities_.currency("ActAlic11"),
        activities_.currency("ActAlic12"),
        activities_.currency("ActAlic17"),  // kept as a double in the table
        rubDet,
        srubDet,
        rubNota,
        activities_.text("ActMarca"),
    });
    // Only rows that were appended are counted, so the counter equals the grid's line count.
    ++count_;
    showCount();
    return true;
}

// A cleared line has code 0, which is what Select returns when the list is empty.
void WACTIVIDADES::clearRowVariables() { line_ = Line(); }

void WACTIVIDADES::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    line_.actCod = m->cellValue(row, ColActCod).toLong();
    line_.alic = m->cellValue(row, ColActAlic).toCurrency();
    line_.actDes = m->cellValue(row, ColActDes).toText();
    line_.actObs = m->cellValue(row, ColActObs).toText();
    line_.alic09 = m->cellValue(row, ColActAlic09).toCurrency();
    line_.alic10 = m->cellValue(row, ColActAlic10).toCurrency();
    line_.alic11 = m->cellValue(row, ColActAlic11).toCurrency();
    line_.alic12 = m->cellValue(row, ColActAlic12).toCurrency();
    line_.alic17 = m->cellValue(row, ColActAlic17).toCurrency();
    line_.rubDet = m->cellValue(row, ColRubDet).toText();
    line_.srubDet = m->cellValue(row, ColSRubDet).toText();
    line_.rubNota = m->cellValue(row, ColRubNota).toText();
    line_.actMarca = m->cellValue(row, ColActMarca).toText();
}

void WACTIVIDADES::showCount() { found_->setText(zq_stdfu_mod::FormatPicture(zq::Value(count_), kCountPicture)); }

void WACTIVIDADES::display() {
    // The search box is not overwritten while the user is typing in it.
    if (search_->text() != searchText_ && !search_->hasFocus()) search_->setText(searchText_);
    showCount();
    // The selected line.
    setShown(actDes_, trimRight(line_.actDes));
    setShown(actObs_, trimRight(line_.actObs));
    // The rubro texts and the note can be longer than their boxes: the whole
    // text also shows as the box's tip.
    for (auto [box, text] : {std::pair{rubDet_, line_.rubDet}, std::pair{srubDet_, line_.srubDet},
                             std::pair{rubNota_, line_.rubNota}}) {
        setShown(box, trimRight(text));
        box->setToolTip(box->text());
    }
    auto rate = [](QLineEdit* box, zq::Currency v) { setShown(box, zq_stdfu_mod::FormatPicture(zq::Value(v), kRatePicture)); };
    rate(rate17_, line_.alic17);
    rate(rate12_, line_.alic12);
    rate(rate_, line_.alic);
    rate(rate11_, line_.alic11);
    rate(rate10_, line_.alic10);
    rate(rate09_, line_.alic09);
    // The rates of 2009 to 2011 only for the activities marked "A".
    const bool byYear = trimRight(line_.actMarca) == u"A";
    for (QWidget* w : {static_cast<QWidget*>(label09_), static_cast<QWidget*>(label10_), static_cast<QWidget*>(label11_),
                       static_cast<QWidget*>(rate09_), static_cast<QWidget*>(rate10_), static_cast<QWidget*>(rate11_)})
        w->setVisible(byYear);
}

void WACTIVIDADES::U11V0J2() {
    takeSearchBoxes();
    // The current row is read at the moment of Select, so the returned code is that of the
    // highlighted line.
    readCurrentRow();
    frAV10Actcod_ = line_.actCod;
    requestExit();
}

void WACTIVIDADES::U12V0J2() {
    takeSearchBoxes();
    // The update panel returns at once and lives beside this one.
    callForm([] { return WACTUALNOMEN::ZQObjDsp(); });
    display();
}

void WACTIVIDADES::U17V0J2() {
    takeSearchBoxes();
    // The current row is read again and shown, without touching the grid's contents.
    readCurrentRow();
    display();
}
