/*
 * Runs the bank-account prompt: a grid over IBCBU fed through the moveFirst, atEnd, loadRow and
 * moveNext callbacks given to addGrid. Each row is completed with its bank's name and group from
 * AGENTES and its type's description from TIPOCUENTA. listed decides every row both for the
 * counting walk in beforeLoad and for loadRow, so the count and the grid apply the same filters.
 * Bank and type lookups are cached per reload. ZQObjDsp seeds result_ with the CBU passed, and
 * U11V102 replaces it with the current row's CBU before closing.
 */
#include "withholdings/wbancos.h"

#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"
#include "schema/maker.h"
#include "withholdings/procedures.h"

#include <QCheckBox>
#include <QHeaderView>
#include <algorithm>

using zq::gridColumn;
using zq::Value;

namespace {

// The grid's column order. addGrid lists the columns and loadRow appends the values in exactly
// this order, and formLoad and readGridRow address cells by these numbers, so a column added in
// one place must go in at the same spot in all of them.
enum Column { ColAgente, ColGrupo, ColNombre, ColCuenta, ColTipoDesc, ColCbu, ColCuit, ColTipo, ColEst };

const QString kAccountPicture = QStringLiteral("############0;-###########0");
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");

}  // namespace

// Wider than the panel was first drawn (9300 twips), so that the bank's name,
// the account, its kind and the whole CBU stand side by side in the grid
// with our fonts: the grid and the column of buttons move over by this much.
constexpr int kWiderTwips = 2850;

WBANCOS::WBANCOS() : BankPrompt(QStringLiteral("WBANCOS"), 9300 + kWiderTwips, 4065) {
    chkZQVCbuest_ = new QCheckBox(QStringLiteral("Cuentas Activas"), this);
    chkZQVCbuest_->setObjectName(QStringLiteral("chkZQVCbuest"));
    chkZQVCbuest_->setGeometry(zq::twips(5640), zq::twips(135), zq::twips(2040), zq::twips(285));
    // clicked fires only on the user's click and not on setChecked, so display() can align the box
    // without taking the filter again.
    connect(chkZQVCbuest_, &QCheckBox::clicked, this, [this] { takeFilterControls(); });

    // The check-box column shows a tick for an active account.
    zq::GridColumn est = gridColumn("CBUEst", zq::fieldcode::Integer, 0, QStringLiteral(" "));
    // Cells holding 1 show ticked; readGridRow turns the tick back into 1 or 0.
    est.checked = [](const Value& v) { return v.toInteger() == 1; };
    addGrid(QStringLiteral("ctrS7gs"), {120, 570, 8340 + kWiderTwips, 2880},
            {gridColumn("AGAgente", zq::fieldcode::Text, 10, QStringLiteral("Agente")),
             gridColumn("AGGrupo", zq::fieldcode::Text, 2, QStringLiteral("Grupo")),
             gridColumn("AGNombre", zq::fieldcode::Text, 44, QStringLiteral("Nombre Banco")),
             gridColumn("CBUCuenta", zq::fieldcode::Currency, 0, QStringLiteral("NroCuenta"), kAccountPicture),
             gridColumn("TipoDesc", zq::fieldcode::Text, 30, QStringLiteral("Tipo Desc")),
             gridColumn("CBUNro", zq::fieldcode::Text, 22, QStringLiteral("CBU Nro")),
             gridColumn("IbCuit", zq::fieldcode::Currency, 0, QStringLiteral("Ib Cuit"), kCuitPicture),
             gridColumn("TipoCuenta", zq::fieldcode::Integer, 0, QStringLiteral("Tipo Cuenta"), QStringLiteral("#0;-0")),
             est},
            true, {[this] { return moveFirst(); }, [this] { return atEnd(); }, [this] { return loadRow(); },
                   [this] { rs_.moveNext(); }});

    // "Seleccionar" runs U11V102.
    addCountAndButtons(QStringLiteral("edtZQVXcontt"), 3585, 8580 + kWiderTwips, QStringLiteral("Seleccionar"),
                       [this] { U11V102(); });
}

int16_t WBANCOS::ZQObjDsp(zq::Currency& frAV10Ibcuit, QString& frAV9Cbunro, int16_t& frAV8Xaviso2) {
    return zq::FormSlot<WBANCOS>::open(
        [&](WBANCOS* f) {
            f->cuit_ = frAV10Ibcuit;
            // result_ starts as the CBU passed, so any close other than "Seleccionar" hands that
            // CBU back unchanged.
            f->passed_ = f->result_ = frAV9Cbunro;
            f->mode_ = frAV8Xaviso2;
        },
        [&](WBANCOS* f) { frAV9Cbunro = f->result_; });
}

void WBANCOS::formLoad() {
    BankPrompt::formLoad();
    zq::SubfileGrid* view = grid().view;
    // These columns are hidden, not removed; readGridRow still reads the agent, group, CUIT, type
    // and state from them.
    for (int c : {ColAgente, ColGrupo, ColCuit, ColTipo, ColEst}) view->setColumnHidden(c, true);
    QHeaderView* h = view->horizontalHeader();
    const QFontMetrics cells = view->fontMetrics();
    // An account number of its thirteen digits.
    h->resizeSection(ColCuenta, cells.horizontalAdvance(QString(13, u'0')) + 10);
    // The widest of the account types the database is delivered with.
    int widestType = 0;
    // Each delivered account type is measured in the grid's font. The widest sets the column, with
    // the same 10-pixel margin the other columns get.
    for (const schema::DeliveredCode& type : schema::deliveredCodes(u"TIPOCUENTA"))
        widestType = std::max(widestType, cells.horizontalAdvance(type.text));
    h->resizeSection(ColTipoDesc, widestType + 10);
    // Twenty-two zeros, the length of the CBU column's text.
    h->resizeSection(ColCbu, cells.horizontalAdvance(QStringLiteral("0000000000000000000000")) + 10);
    // Every column in sight: a name longer than its column shows whole as its cell's tip.
    zq::fillWithColumn(view, ColNombre, /*growPastRoom=*/false);
}

void WBANCOS::openRecordsets() {
    // Each table opens only if the one before it did. If IBCBU fails, moveFirst and atEnd find rs_
    // closed and the grid stays empty.
    if (!openListed(rs_, QStringLiteral("IBCBU"), QStringLiteral("IIBCBU"))) return;
    if (!openListed(agents_, QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"))) return;
    openListed(types_, QStringLiteral("TIPOCUENTA"), QStringLiteral("ITIPOCUENTA"));
}

void WBANCOS::closeRecordsets() {
    rs_.close();
    agents_.close();
    types_.close();
}

void WBANCOS::startEvent() {
    // Every start enables the box and returns to active accounts only, before the base start runs.
    chkZQVCbuest_->setEnabled(true);
    cbuest_ = 1;
    BankPrompt::startEvent();
}

bool WBANCOS::moveFirst() {
    if (!rs_.isOpen()) return false;
    // Mode 0 reads only the taxpayer's accounts, from the first of them.
    if (mode_ == 0) return rs_.seek(zq::Seek::Ge, {Value(cuit_)}) && !atEnd();
    // Mode 1 walks the whole table from its first row; any other mode lists nothing.
    if (mode_ != 1) return false;
    rs_.moveFirst();
    return !rs_.eof();
}

bool WBANCOS::atEnd() const {
    // In mode 0 the walk ends at the first row whose leading key is not the taxpayer's. After the
    // seek to CUIT 20300000001, its rows are read, and the first row of the next CUIT stops the
    // walk.
    if (!rs_.isOpen() || rs_.eof() || (mode_ != 0 && mode_ != 1)) return true;
    return mode_ == 0 && !rs_.matchesPrefix({Value(cuit_)});
}

// A miss is cached too, as an empty Bank, so an agent absent from AGENTES is sought only once per
// reload and its rows show no name. The text comparison guards against a seek that lands on
// another agent.
WBANCOS::Bank WBANCOS::bankOf(const QString& agent) {
    auto it = banks_.constFind(agent);
    if (it != banks_.constEnd()) return *it;
    Bank b;
    if (agents_.isOpen() && agents_.seek(zq::Seek::Eq, {Value(agent)}) && agents_.text("AGAgente") == agent) {
        b.name = agents_.text("AGNombre");
        b.group = agents_.text("AGGrupo");
    }
    banks_.insert(agent, b);
    return b;
}

// Cached like bankOf: an unknown type gives an empty description, and that empty description is
// stored.
QString WBANCOS::typeOf(int16_t type) {
    auto it = typeNames_.constFind(type);
    if (it != typeNames_.constEnd()) return *it;
    QString d;
    if (types_.isOpen() && types_.seek(zq::Seek::Eq, {Value(type)})) d = types_.text("TipoDesc");
    typeNames_.insert(type, d);
    return d;
}

bool WBANCOS::listed(Bank& bank, QString& typeDesc) {
    // The tests on the IBCBU row itself come first. The bank is read only for rows still listed,
    // and the type only for rows that also pass the group and search tests.
    if (cbuest_ == 1 && rs_.integer("CBUEst") != 1) return false;
    if (mode_ == 0 && !(rs_.currency("IbCuit") == cuit_)) return false;
    bank = bankOf(rs_.text("AGAgente"));
    // The group is compared without trailing blanks, so a padded "AR" still matches.
    if (mode_ == 1 && withholdings::trimTrailing(bank.group) != u"AR") return false;
    // The search box types capitals; names are compared whatever their case.
    if (!passesSearch(bank.name.toUpper(), search_)) return false;
    typeDesc = typeOf(rs_.integer("TipoCuenta"));
    return true;
}

void WBANCOS::beforeLoad() {
    // The lookups are read afresh at each reload; the count is of every
    // listed account, not only of the lines a page has loaded.
    banks_.clear();
    typeNames_.clear();
    // Counts with listed, the same filter loadRow applies, so the count matches what the grid can
    // show.
    int32_t n = 0;
    Bank bank;
    QString typeDesc;
    for (bool more = moveFirst(); more && !atEnd(); rs_.moveNext())
        if (listed(bank, typeDesc)) ++n;
    zq::app().db.idle();
    count_ = n;
    display();
}

bool WBANCOS::loadRow() {
    Bank bank;
    QString typeDesc;
    // False skips this IBCBU row without adding a line.
    if (!listed(bank, typeDesc)) return false;
    // Values go in Column order, as read and untrimmed; U11V102 trims the CBU it hands back.
    grid().model->subfile().append({Value(rs_.text("AGAgente")), Value(bank.group), Value(bank.name),
                                    Value(rs_.currency("CBUCuenta")), Value(typeDesc), Value(rs_.text("CBUNro")),
                                    Value(rs_.currency("IbCuit")), Value(rs_.integer("TipoCuenta")),
                                    Value(rs_.integer("CBUEst"))});
    return true;
}

void WBANCOS::clearRowVariables() {
    rowAgente_.clear();
    rowGrupo_.clear();
    rowNombre_.clear();
    rowTipoDesc_.clear();
    rowCbu_.clear();
    rowCuenta_ = rowCuit_ = zq::Currency();
    rowTipo_ = rowEst_ = 0;
}

void WBANCOS::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    rowAgente_ = m->cellValue(row, ColAgente).toText();
    rowGrupo_ = m->cellValue(row, ColGrupo).toText();
    rowNombre_ = m->cellValue(row, ColNombre).toText();
    rowCuenta_ = m->cellValue(row, ColCuenta).toCurrency();
    rowTipoDesc_ = m->cellValue(row, ColTipoDesc).toText();
    rowCbu_ = m->cellValue(row, ColCbu).toText();
    rowCuit_ = m->cellValue(row, ColCuit).toCurrency();
    rowTipo_ = m->cellValue(row, ColTipo).toInteger();
    // The state is read from the tick, so it comes back as 1 or 0 whatever the cell held.
    rowEst_ = m->isChecked(row, ColEst) ? 1 : 0;
}

void WBANCOS::display() {
    BankPrompt::display();
    // The box is written only when it differs, and setChecked raises no clicked, so this never
    // starts a reload.
    if (chkZQVCbuest_->isChecked() != (cbuest_ == 1)) chkZQVCbuest_->setChecked(cbuest_ == 1);
}

bool WBANCOS::takeFilters() {
    // Before the panel is loaded, no filter is taken and no change is reported.
    if (!isLoaded()) return false;
    takeTypedCount();
    int16_t est = chkZQVCbuest_->isChecked() ? 1 : 0;
    // Reports whether the active-accounts filter changed; the typed count has already been taken
    // either way.
    bool changed = est != cbuest_;
    cbuest_ = est;
    return changed;
}

void WBANCOS::U11V102() {
    // A pending filter change is taken first, then the current grid row fills the row variables
    // read here.
    takeFilterControls();
    readCurrentRow();
    result_ = withholdings::trimTrailing(rowCbu_);
    requestExit();
}
