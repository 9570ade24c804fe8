/*
 * Builds the IBCBU selection panel on WorkPanel. The constructor lays out a read-only taxpayer
 * box, six filter controls, a six-column grid and four buttons. The grid reads IBCBU through rs_,
 * starting at the first key at or after cuit_ and stopping once the key's leading CUIT differs;
 * loadRow appends only the rows that pass every filter. takeFilters turns the typed account, type
 * and check state into filter values and reports whether any changed, and display writes the
 * values back. readGridRow fills the row variables, and U11V582 takes the chosen CBU from them and
 * closes the panel.
 */
#include "withholdings/wzq00z1.h"

#include "runtime/forms/panelparts.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/helpers.h"
#include "runtime/tempdb/tempdb.h"
#include "withholdings/procedures.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::addLabel;
using zq::gridColumn;
using zq::twips;
using zq::Value;

namespace {

// Must follow the order of the gridColumn list given to addGrid, since formLoad and readGridRow
// index cells by these names.
enum Column { ColCbu, ColAgente, ColCuenta, ColEst, ColCp01, ColCp02 };

const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kAccountPicture = QStringLiteral("############0;-###########0");
const QString kTypePicture = QStringLiteral("#0;-0");

// Layout in twips: row n's box starts at 120 + n·360, so row 3 sits at 1200 and the grid, below
// row 7, at 2760.
constexpr int kLabelLeft = 120, kBoxLeft = 1800, kRowTop = 120, kRowStep = 360;

// Example: boxAt(2, 1200) gives left 1800, top 840, width 1200, height 330.
QRect boxAt(int row, int width) { return {kBoxLeft, kRowTop + row * kRowStep, width, 330}; }

void boxFont(QWidget* w) { w->setFont(QFont(QStringLiteral("Courier New"), 9)); }

}  // namespace

WZQ00Z1::WZQ00Z1() : WorkPanel(QStringLiteral("WZQ00Z1"), 9675, 6030) {
    setWindowTitle(QStringLiteral("Lista de Selección IBCBU"));
    setWindowStyle({.border = zq::Border::Sizable, .minButton = true, .maxButton = true, .icon = true});

    auto label = [this](const char* name, const QString& text, int row) {
        // Labels sit 45 lower than their box to line up with its text, and end 60 short of the box
        // column.
        QLabel* l = addLabel(this, name, text, {kLabelLeft, kRowTop + row * kRowStep + 45, kBoxLeft - kLabelLeft - 60, 285});
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        l->setFont(f);
    };
    label("lblZQA15", QStringLiteral("Ib Cuit"), 0);
    edtZQA15_ = zq::addBox(this, "edtZQA15", boxAt(0, 1500), Qt::AlignRight | Qt::AlignVCenter, 13);
    edtZQA15_->setReadOnly(true);
    // The taxpayer box only shows the CUIT, so Tab skips it.
    edtZQA15_->setFocusPolicy(Qt::NoFocus);
    zq::FieldBox::attach(this, edtZQA15_, zq::BoxKind::Numeric);

    label("lblZQVC149", QStringLiteral("CBU Nro"), 1);
    // Search boxes are bound to cbu_, agent_ and mark_. The account and type filter boxes are
    // bound to nothing and are parsed by takeFilters.
    edtZQVC149_ = addSearchBox(QStringLiteral("edtZQVC149"), boxAt(1, 2400), &cbu_, zq::BoxKind::Text, 22);
    label("lblZQVC115", QStringLiteral("Agente"), 2);
    edtZQVC115_ = addSearchBox(QStringLiteral("edtZQVC115"), boxAt(2, 1200), &agent_, zq::BoxKind::Upper, 10);
    label("lblZQVC283", QStringLiteral("CBU NroCuenta"), 3);
    edtZQVC283_ = addFilterBox(QStringLiteral("edtZQVC283"), boxAt(3, 1500), zq::BoxKind::Numeric, 13,
                               Qt::AlignRight | Qt::AlignVCenter);
    chkZQVC284_ = new QCheckBox(this);
    chkZQVC284_->setObjectName(QStringLiteral("chkZQVC284"));
    chkZQVC284_->setGeometry(twips(kBoxLeft), twips(kRowTop + 4 * kRowStep + 30), twips(285), twips(285));
    // Three states: checked filters on state 1, unchecked on 0, and grey keeps the previous
    // state_.
    chkZQVC284_->setTristate(true);
    connect(chkZQVC284_, &QCheckBox::clicked, this, [this] { takeFilterControls(); });
    label("lblZQVC285", QStringLiteral("Tipo Cuenta"), 5);
    edtZQVC285_ = addFilterBox(QStringLiteral("edtZQVC285"), boxAt(5, 450), zq::BoxKind::Numeric, 2,
                               Qt::AlignRight | Qt::AlignVCenter);
    label("lblZQVC315", QStringLiteral("Marca"), 6);
    edtZQVC315_ = addSearchBox(QStringLiteral("edtZQVC315"), boxAt(6, 330), &mark_, zq::BoxKind::Text, 1);
    // A typed mark is selected whole, so that the next key replaces it.
    connect(edtZQVC315_, &QLineEdit::textEdited, this, [this] { edtZQVC315_->selectAll(); });
    for (QLineEdit* b : {edtZQA15_, edtZQVC149_, edtZQVC115_, edtZQVC283_, edtZQVC285_, edtZQVC315_}) {
        boxFont(b);
        zq::fitBoxToLength(b);
    }

    zq::GridColumn est = gridColumn("CBUEst", zq::fieldcode::Integer, 0, QStringLiteral(" "));
    // The state column shows a check mark where CBUEst is 1.
    est.checked = [](const Value& v) { return v.toInteger() == 1; };
    // The four callbacks are: position at the taxpayer's first key, test for the end, load the
    // current row (false skips it), and move to the next record.
    addGrid(QStringLiteral("ctrS19gs"), {120, kRowTop + 7 * kRowStep + 120, 7470, 2895},
            {gridColumn("CBUNro", zq::fieldcode::Text, 22, QStringLiteral("CBU Nro")),
             gridColumn("AGAgente", zq::fieldcode::Text, 10, QStringLiteral("Agente")),
             gridColumn("CBUCuenta", zq::fieldcode::Currency, 0, QStringLiteral("CBU NroCuenta"), kAccountPicture),
             est, gridColumn("CBUCP01", zq::fieldcode::Text, 1, QStringLiteral("Marca")),
             gridColumn("CBUCP02", zq::fieldcode::Integer, 0, QStringLiteral("CP02"), QStringLiteral("###0;-##0"))},
            true,
            {[this] {
                 // The taxpayer's accounts only, from the first of them.
                 return rs_.isOpen() && rs_.seek(zq::Seek::Ge, {Value(cuit_)}) && !atEnd();
             },
             [this] { return atEnd(); }, [this] { return loadRow(); }, [this] { rs_.moveNext(); }});

    // The button column starts at 7830, right of the grid, which ends at 7590; tops step by 540.
    const int buttonsLeft = 7830, buttonWidth = 1650;
    auto button = [this, buttonsLeft, buttonWidth](const char* name, const QString& text, int top) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twips(buttonsLeft), twips(top), twips(buttonWidth), twips(420));
        return b;
    };
    btnEnter_ = button("Btn_enter", QStringLiteral("Confirmar"), 120);
    btnCancel_ = button("Btn_cancel", QStringLiteral("Cerrar"), 660);
    btnRefresh_ = button("Btn_refresh", QStringLiteral("Renovar"), 1200);
    btnHelp_ = button("Btn_help", QStringLiteral("Ayuda"), 1740);
    onClick(btnEnter_, [this] { confirm(); });
    onClick(btnCancel_, [this] { requestExit(); });
    onClick(btnRefresh_, [this] { zq::showErrors([this] { reload(); }); });
    // "Ayuda" presses F1 on the panel, which has no help topic of its own.
    connect(btnHelp_, &QPushButton::clicked, this, [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(this, &press);
    });
}

int16_t WZQ00Z1::ZQObjDsp(zq::Currency& IbCuit, QString& CBUNro) {
    return zq::FormSlot<WZQ00Z1>::open(
        [&](WZQ00Z1* f) {
            f->cuit_ = IbCuit;
            // result_ starts as the passed CBU, so closing without a choice hands that value back
            // unchanged.
            f->passed_ = f->result_ = CBUNro;
        },
        [&](WZQ00Z1* f) { CBUNro = f->result_; });
}

void WZQ00Z1::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    zq::setUpList(view, /*wrapWords=*/false);
    QHeaderView* h = view->horizontalHeader();
    const QFontMetrics cells = view->fontMetrics();
    // Each column is sized to the wider of its widest sample in the cell font and its caption in
    // the header font, plus 10 pixels.
    auto fit = [&](int column, const QString& widest) {
        const QString caption = view->model()->headerData(column, Qt::Horizontal).toString();
        h->resizeSection(column, std::max(cells.horizontalAdvance(widest), h->fontMetrics().horizontalAdvance(caption)) + 10);
    };
    fit(ColCbu, QStringLiteral("0000000000000000000000"));
    // An agent number of its ten digits, an account number of its thirteen.
    fit(ColAgente, QString(10, u'0'));
    fit(ColCuenta, QString(13, u'0'));
    fit(ColEst, QStringLiteral("0"));
    fit(ColCp01, QStringLiteral("W"));
    fit(ColCp02, QStringLiteral("0000"));
}

void WZQ00Z1::openRecordsets() { openListed(rs_, QStringLiteral("IBCBU"), QStringLiteral("IIBCBU")); }

void WZQ00Z1::closeRecordsets() { rs_.close(); }

// All six filter controls are enabled before the values are shown.
void WZQ00Z1::startEvent() {
    for (QWidget* w : std::initializer_list<QWidget*>{edtZQVC149_, edtZQVC115_, edtZQVC283_, chkZQVC284_, edtZQVC285_,
                                                      edtZQVC315_})
        w->setEnabled(true);
    display();
}

// With the Ge seek, this confines the walk to keys led by the taxpayer's CUIT. A closed recordset
// counts as the end.
bool WZQ00Z1::atEnd() const { return !rs_.isOpen() || rs_.eof() || !rs_.matchesPrefix({Value(cuit_)}); }

// The CBU, agent and mark filters are patterns tested by passesSearch. Account, state and type are
// lower bounds: with account_ 500, account 499 is skipped and 500 kept. A skipped row returns
// false without appending.
bool WZQ00Z1::loadRow() {
    if (!(rs_.currency("IbCuit") == cuit_)) return false;
    if (!passesSearch(rs_.text("CBUNro"), cbu_)) return false;
    if (!passesSearch(rs_.text("AGAgente"), agent_)) return false;
    if (rs_.currency("CBUCuenta") < account_) return false;
    if (rs_.integer("CBUEst") < state_) return false;
    if (rs_.integer("TipoCuenta") < type_) return false;
    if (!passesSearch(rs_.text("CBUCP01"), mark_)) return false;
    grid().model->subfile().append({Value(rs_.text("CBUNro")), Value(rs_.text("AGAgente")),
                                    Value(rs_.currency("CBUCuenta")), Value(rs_.integer("CBUEst")),
                                    Value(rs_.text("CBUCP01")), Value(rs_.integer("CBUCP02"))});
    return true;
}

// These empty values are what U11V582 hands back when the grid has no row to read.
void WZQ00Z1::clearRowVariables() {
    rowCbu_.clear();
    rowAgente_.clear();
    rowCp01_.clear();
    rowCuenta_ = zq::Currency();
    rowEst_ = rowCp02_ = 0;
}

// The grid index goes unused because this panel has a single grid.
void WZQ00Z1::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    rowCbu_ = m->cellValue(row, ColCbu).toText();
    rowAgente_ = m->cellValue(row, ColAgente).toText();
    rowCuenta_ = m->cellValue(row, ColCuenta).toCurrency();
    rowEst_ = m->cellValue(row, ColEst).toInteger();
    rowCp01_ = m->cellValue(row, ColCp01).toText();
    rowCp02_ = m->cellValue(row, ColCp02).toInteger();
}

void WZQ00Z1::showState() {
    // state_ 0 maps to unchecked, 1 to checked, and any other value to grey. The check state is
    // set only on a change.
    Qt::CheckState s = state_ == 0 ? Qt::Unchecked : state_ == 1 ? Qt::Checked : Qt::PartiallyChecked;
    if (chkZQVC284_->checkState() != s) chkZQVC284_->setCheckState(s);
}

void WZQ00Z1::display() {
    // A box already holding the text is left alone, so its cursor and selection stay put.
    auto show = [](QLineEdit* box, const QString& text) {
        if (box->text() != text) box->setText(text);
    };
    show(edtZQA15_, zq_stdfu_mod::FormatPicture(Value(cuit_), kCuitPicture));
    show(edtZQVC149_, cbu_);
    show(edtZQVC115_, agent_);
    show(edtZQVC283_, zq_stdfu_mod::FormatPicture(Value(account_), kAccountPicture));
    show(edtZQVC285_, zq_stdfu_mod::FormatPicture(Value(type_), kTypePicture));
    show(edtZQVC315_, mark_);
    // The grey box stands for no value of its own: it keeps the state.
    if (chkZQVC284_->checkState() != Qt::PartiallyChecked) showState();
}

bool WZQ00Z1::takeFilters() {
    // Before the form is loaded there are no boxes to read, so nothing has changed.
    if (!isLoaded()) return false;
    bool changed = false;
    // Account allows up to 13 digits and type up to 2. Both boxes are rewritten through their
    // pictures, so a typed "07" shows as "7".
    zq::Currency account = ZQ_AXFUN::TextToCurrency(Value(edtZQVC283_->text()), 13, 0);
    if (!(account == account_)) changed = true;
    account_ = account;
    int16_t type = ZQ_AXFUN::TextToInt(Value(edtZQVC285_->text()), 2);
    if (type != type_) changed = true;
    type_ = type;
    Qt::CheckState s = chkZQVC284_->checkState();
    // Grey leaves state_ as it was and counts as no change.
    if (s != Qt::PartiallyChecked) {
        int16_t state = s == Qt::Checked ? 1 : 0;
        if (state != state_) changed = true;
        state_ = state;
    }
    auto show = [](QLineEdit* box, const QString& text) {
        if (box->text() != text) box->setText(text);
    };
    show(edtZQVC283_, zq_stdfu_mod::FormatPicture(Value(account_), kAccountPicture));
    show(edtZQVC285_, zq_stdfu_mod::FormatPicture(Value(type_), kTypePicture));
    return changed;
}

bool WZQ00Z1::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier)) {
        // Enter chooses nothing here: the frame moves on from a filter box,
        // or from the grid on a cell, as Tab does.
        return true;
    }
    // Shift+Enter and every other key go to WorkPanel's handling.
    return WorkPanel::formKeyDown(key, modifiers);
}

void WZQ00Z1::ZQMoveMnu(int16_t code) {
    // Other codes do nothing.
    if (code == 4) reload();
    else if (code == 7) U11V582();
}

void WZQ00Z1::Zq_Enter_exec() { U11V582(); }

void WZQ00Z1::confirm() {
    // Moving the focus to the button first takes it away from whichever box holds it before the
    // boxes are read.
    if (btnEnter_->isEnabled()) btnEnter_->setFocus();
    takeSearchBoxes();
    takeFilterControls();
    refresh();
    U11V582();
}

// Unlike confirm, this does not refresh, so the choice comes from the rows as listed. The CBU
// loses its trailing spaces before requestExit.
void WZQ00Z1::U11V582() {
    takeSearchBoxes();
    takeFilterControls();
    if (grid().model->rowCount() > 0) readCurrentRow();
    result_ = withholdings::trimTrailing(rowCbu_);
    requestExit();
}
