// The lines of a tax credit: one row per month of use in the grid
// ctrS17gs, checked as its cells are left and written when the row is
// committed, together with the credit's used total.

#include "payments/tibbenef.h"

#include "runtime/data/recordaccess.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/helpers_grid.h"
#include "runtime/forms/appcontext.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"
#include "runtime/ui/uiservices.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// Column positions of the grid's cells. validateLine compares its upToColumn against these, so the
// month must stay before the amount.
enum { ColMes = 0, ColAno = 1, ColImporte = 2 };
// The credit regime number (IbCredFisNro) under which checkAmount caps each line at monthlyLimit.
constexpr int16_t kLimitedRegime = 3;

}  // namespace

// The new row is the grid's last row, and only at level 2, where showLines appends a blank row
// unless in display mode. With three stored lines plus the blank one, rowCount is 4 and only row 3
// counts as new.
bool TIBBENEF::isNewRow(int row) const { return row >= 0 && row == model_->rowCount() - 1 && level() == 2; }

// Sets the line mode for the row the cursor enters, along with the stored values that
// writeLineAndCredit later compares against. The month column is locked on every row but the new
// one, so a stored line's key cannot be changed.
void TIBBENEF::lineModeFromRow(int row) {
    if (frZq_mode == u"DSP") {
        lineMode = QStringLiteral("DSP");
    } else if (isNewRow(row)) {
        // The values are reset only when coming from another mode, so moving between cells of the
        // new row keeps what was typed.
        if (lineMode != u"INS") {
            IbBenefMes = IbBenefMesAno = 0;
            IbBenefSubTotal = zq::Currency();
        }
        lineMode = QStringLiteral("INS");
        // A new line has no stored values; writeLineAndCredit compares them only when not
        // inserting.
        storedMesAno = 0;
        storedSubTotal = zq::Currency();
    } else if (row >= 0) {
        // A stored row's cells become both the current and the stored values, so a commit can tell
        // whether another user changed the line since.
        lineMode = QStringLiteral("UPD");
        readRow(row);
        storedMesAno = IbBenefMesAno;
        storedSubTotal = IbBenefSubTotal;
    }
    {
        QScopedValueRollback guard(settingCells_, true);  // a lock is no edit of the row
        model_->setColumnLocked(ColMes, lineMode != u"INS");
    }
    // The status panel shows the line mode only while the lines are active.
    if (level() == 2) setPanel(1, ZQ_AXFUN::ModeText(2, lineMode));
}

void TIBBENEF::readRow(int row) {
    IbBenefMes = model_->cellValue(row, ColMes).toInteger();
    IbBenefMesAno = model_->cellValue(row, ColAno).toInteger();
    IbBenefSubTotal = model_->cellValue(row, ColImporte).toCurrency();
}

// handlingMove_ is held for the move so currentCellChanged ignores the cursor change made here. A
// row out of range leaves the cursor where it is.
void TIBBENEF::cursorTo(int row, int column) {
    QScopedValueRollback guard(handlingMove_, true);
    if (row < 0 || row >= model_->rowCount()) return;
    grid_->setCurrentIndex(model_->index(row, column));
}

void TIBBENEF::showLines(int row) {
    // The reload closes an open cell editor (Tab past the last cell opened
    // one on the next cell): the focus it had stays with the grid rather
    // than moving on to the next control.
    if (QWidget* f = QApplication::focusWidget(); f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus(Qt::OtherFocusReason);
    {
        // settingCells_ keeps the reload and the blank row from being taken as edits or moves.
        QScopedValueRollback guard(settingCells_, true);
        loadLines();
        if (level() == 2 && frZq_mode != u"DSP") model_->appendBlankRow();
    }
    // Clearing lineMode makes lineModeFromRow reset the values when the cursor lands on the new
    // row.
    editedRow_ = -1;
    validated_ = 0;
    lineMode.clear();
    // The requested row is clamped to the rows present: row 5 with three rows lands on row 2. The
    // cursor goes to the month on the new row and to the amount on a stored one.
    const int r = std::clamp(row, 0, std::max(0, model_->rowCount() - 1));
    cursorTo(r, isNewRow(r) ? ColMes : ColImporte);
    lineModeFromRow(r);
}

// Runs only for a new line. It refuses a month already stored for this credit, derives the year of
// use and refuses a month outside 1 to 12.
bool TIBBENEF::checkMonth(int row) {
    IbBenefMes = model_->cellValue(row, ColMes).toInteger();
    zq::TableRecordset rs = zq::mainDb().openTable(QStringLiteral("IBBENEF1"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IIBBENEF11"));
    const bool stored = rs.seek(zq::Seek::Eq, {IbCuit, IbBenefAno, IbBenefMes});
    zq::mainDb().idle();
    if (stored && lineMode == u"INS") {
        cursorTo(row, ColMes);
        return refuse(QStringLiteral("Ya existe el registro"));
    }
    if (stored) {
        storedMesAno = rs.integer("IbBenefMesAno");
        storedSubTotal = rs.currency("IbBenefSubTotal");
    }
    // The year of use is the origin year plus one: origin 2020 and month 3 give year 2021. Month 0
    // gives year 0.
    IbBenefMesAno = IbBenefMes != 0 ? int16_t(IbBenefAno + 1) : int16_t(0);
    {
        QScopedValueRollback guard(settingCells_, true);
        model_->setCellValue(row, ColAno, IbBenefMesAno);
    }
    // The year cell is filled before the range check, so even a refused month shows its derived
    // year.
    if (IbBenefMes < 1 || IbBenefMes > 12) {
        cursorTo(row, ColMes);
        return refuse(QStringLiteral("Mes Incorrecto"));
    }
    return true;
}

bool TIBBENEF::checkAmount(int row) {
    IbBenefSubTotal = model_->cellValue(row, ColImporte).toCurrency();
    // On the limited regime a positive amount first shows the limit, then is refused if it goes
    // over it. A zero amount passes on every regime.
    if (IbCredFisNro == kLimitedRegime && IbBenefSubTotal > zq::Currency()) {
        msgBox(QStringLiteral("Limite Mensual:") + zq_stdfu_mod::StrNumber(monthlyLimit, 10, 2), zq::MsgButtons::Ok,
               zq::MsgIcon::Information);
        if (IbBenefSubTotal > monthlyLimit) {
            cursorTo(row, ColImporte);
            return refuse(QStringLiteral("Excede el Limite Mensual de Crédito"));
        }
    }
    // An amount without a month is refused whatever the regime.
    if (IbBenefSubTotal != zq::Currency() && IbBenefMes == 0) {
        cursorTo(row, ColImporte);
        return refuse(QStringLiteral("Mes incorrecto"));
    }
    return true;
}

// validated_ records how far the edited row has been checked, so each check runs once per edit.
// commitRow asks up to the amount, which runs whatever remains. A stored line's month is only read
// back, since its cell is locked.
bool TIBBENEF::validateLine(int row, int upToColumn) {
    if (validated_ < 1 && upToColumn >= ColMes) {
        if (lineMode == u"INS" ? !checkMonth(row) : false) return false;
        if (lineMode != u"INS") IbBenefMes = model_->cellValue(row, ColMes).toInteger();
        validated_ = 1;
    }
    if (validated_ < 2 && upToColumn >= ColImporte) {
        if (!checkAmount(row)) return false;
        validated_ = 2;
    }
    return true;
}

// Writes or deletes the line and writes the header's used total in one transaction. A stored line
// is first re-read and locked, and the write is abandoned if it was changed or deleted since it
// was read. The header must be in edit first, through lockRow.
bool TIBBENEF::writeLineAndCredit(const std::function<void(zq::TableRecordset&)>& line, bool deleting) {
    zq::TableRecordset rs = zq::mainDb().openTable(QStringLiteral("IBBENEF1"));
    rs.setIndex(QStringLiteral("IIBBENEF11"));
    const bool insert = lineMode == u"INS";
    if (!insert || deleting) {
        // The stored line: locked, and compared with what was read.
        const bool found = rs.seek(zq::Seek::Eq, {IbCuit, IbBenefAno, IbBenefMes});
        zq::mainDb().idle();
        if (found) {
            try {
                rs.edit();
            } catch (const zq::Error&) {
                // A line held by another user is refused, and nothing is written.
                return refuse(QStringLiteral("Registro reservado por otro"));
            }
        }
        if (!found || rs.integer("IbBenefMesAno") != storedMesAno || rs.currency("IbBenefSubTotal") != storedSubTotal) {
            if (found) rs.cancelUpdate();
            // The row is checked again on the next try, and the running used total goes back to
            // its copy.
            validated_ = 0;
            used = usedCopy;
            msgBox(QStringLiteral("IBBENEF1 fue modificada."), zq::MsgButtons::Ok, zq::MsgIcon::Information);
            return false;
        }
    }
    if (table().editMode() != zq::EditMode::Editing && !lockRow()) {
        if (rs.editMode() != zq::EditMode::None) rs.cancelUpdate();
        return false;
    }
    // The header receives the used total as it stands when the write starts.
    const zq::Currency held = IbBenefUsado;
    try {
        zq::Transaction tr(zq::mainDb());
        if (deleting) {
            rs.deleteRow();
        } else {
            if (insert) rs.addNew();
            line(rs);
            rs.update();
        }
        table().set("IbBenefUsado", held);
        table().update();
        tr.commit();
    } catch (const zq::Error& e) {
        // On a failure both pending edits are cancelled and the error is reported. The header is
        // locked again so the form stays ready for another line.
        if (rs.isOpen() && rs.editMode() != zq::EditMode::None) rs.cancelUpdate();
        if (table().editMode() != zq::EditMode::None) table().cancelUpdate();
        ZQ_LOCFU_MOD::HandleError(e);
        lockRow();
        return false;
    }
    lockRow();
    // The period of use, derived as in checkMonth, is recorded among the periods touched in this
    // opening.
    touched.insert({int16_t(IbBenefAno + 1), IbBenefMes});
    return true;
}

// The month, year and amount are copied after validation, so the write stores exactly what was
// checked. The key columns are set only on an insert.
bool TIBBENEF::commitRow(int row) {
    readRow(row);
    if (!validateLine(row, ColImporte)) return false;
    const int16_t month = IbBenefMes, year = IbBenefMesAno;
    const zq::Currency amount = IbBenefSubTotal;
    const bool ok = writeLineAndCredit(
        [&](zq::TableRecordset& rs) {
            if (lineMode == u"INS") {
                rs.set("IbCuit", IbCuit);
                rs.set("IbBenefAno", IbBenefAno);
                rs.set("IbBenefMes", month);
            }
            rs.set("IbBenefMesAno", year);
            rs.set("IbBenefSubTotal", amount);
        },
        false);
    // On a failure editedRow_ stays set, so the row remains in edit with the cursor on its amount.
    if (!ok) {
        cursorTo(row, ColImporte);
        return false;
    }
    sumLines();
    setPanel(2, QStringLiteral("Done"));
    // Using more than the credit amount is only warned about; the line is already stored.
    if (used > IbBenefCredFisImp) msgBox(QStringLiteral("Excede el Crédito"), zq::MsgButtons::Ok, zq::MsgIcon::Exclamation);
    editedRow_ = -1;
    validated_ = 0;
    return true;
}

// The used total goes back to its copy and the remainder follows: a credit of 1000 with a copy of
// 400 shows 600.
void TIBBENEF::discardRow() {
    used = usedCopy;
    remaining = IbBenefCredFisImp - used;
    display();
}

void TIBBENEF::currentCellChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Moves made by the form itself, by a reload or outside the lines are ignored. A move that
    // does not leave the edited row only sets the line mode, and only when the row changes.
    if (handlingMove_ || settingCells_ || level() != 2 || !current.isValid()) return;
    if (editedRow_ < 0 || !previous.isValid() || previous.row() != editedRow_) {
        if (!previous.isValid() || previous.row() != current.row()) lineModeFromRow(current.row());
        return;
    }
    // The edited row is being left, or one of its cells: handled once the
    // editor has gone, never with a message box over an open editor.
    const int from = previous.row(), fromColumn = previous.column(), to = current.row();
    // Tab past the last cell of the last row wraps to its first cell: that commits the row too.
    const bool pastLastCell = fromColumn == ColImporte && current.column() < fromColumn &&
                              (to == from || to == from + 1 || (from == model_->rowCount() - 1 && to == 0));
    QTimer::singleShot(0, this, [this, from, fromColumn, to, pastLastCell] {
        // The deferred call checks the state again: a closed form, a level left, or a row already
        // committed or dropped by another path makes it do nothing.
        if (!isLoaded() || level() != 2 || editedRow_ != from) return;
        QScopedValueRollback guard(handlingMove_, true);
        if (pastLastCell) {
            // After committing the new row, the cursor goes to the fresh blank row (clamped to the
            // last row). After a stored row, it goes to the next row.
            if (commitRow(from)) showLines(isNewRow(from) ? model_->rowCount() : from + 1);
            return;
        }
        // A move within the row checks only up to the column just left.
        if (to == from) {
            validateLine(from, fromColumn);
            return;
        }
        // A target past the last row is treated like a move upwards.
        if (to < from || to >= model_->rowCount()) {
            // Left upwards: nothing is stored.
            discardRow();
            showLines(to);
            return;
        }
        if (!commitRow(from)) return;
        showLines(isNewRow(from) ? model_->rowCount() : to);
    });
}

bool TIBBENEF::leftUpwards() {
    const QModelIndex cur = grid_->currentIndex();
    // Returns true only when the key was handled here, which happens only on row 0 while it is
    // being edited; otherwise the grid moves as usual.
    if (level() != 2 || editedRow_ < 0 || !cur.isValid() || cur.row() != editedRow_ || cur.row() > 0) return false;
    // The first row has none above: the edit is dropped where it stands.
    discardRow();
    showLines(0);
    return true;
}

void TIBBENEF::leftOutside() {
    if (!isLoaded() || level() != 2 || handlingMove_ || editedRow_ < 0) return;
    QScopedValueRollback guard(handlingMove_, true);
    // The row is saved before discardRow and showLines clear the editing state.
    const int row = editedRow_;
    discardRow();
    showLines(row);
}

void TIBBENEF::enterMoves() {
    if (!isLoaded() || level() != 2 || handlingMove_) return;
    const QModelIndex cur = grid_->currentIndex();
    if (!cur.isValid()) return;
    int column = -1, row = cur.row();
    // NextEditCell leaves the column at -1 when no editable cell follows, and Enter then does
    // nothing.
    ZQ_GRIDS::NextEditCell(grid_, column, row);
    if (column < 0) return;
    // Past the new row: its own first cell, the row a move past the last
    // one would add being that row; Down and Tab commit the same way.
    if (row >= model_->rowCount()) row = cur.row();
    // On the new row the month is typed first.
    else if (row != cur.row() && isNewRow(row)) column = ColMes;
    grid_->setCurrentIndex(model_->index(row, column));
}

void TIBBENEF::confirmLine() {
    if (editedRow_ < 0) return;
    const int row = editedRow_;
    // The same commit as leaving the row, with the cursor staying on it, or going to the fresh
    // blank row after an insert.
    if (commitRow(row)) showLines(isNewRow(row) ? model_->rowCount() : row);
}

void TIBBENEF::deleteCurrentLine() {
    if (level() != 2 || frZq_mode == u"DSP") return;
    const int row = grid_->currentIndex().row();
    // The new row and display mode have nothing stored to delete.
    if (row < 0 || isNewRow(row)) return;
    readRow(row);
    // The cells shown become the stored values, so the delete is refused if the line changed since
    // it was loaded.
    storedMesAno = IbBenefMesAno;
    storedSubTotal = IbBenefSubTotal;
    lineMode = QStringLiteral("DLT");
    setPanel(1, ZQ_AXFUN::ModeText(2, lineMode));
    // Any answer but Yes restores the totals and the row's own mode.
    if (msgBox(QStringLiteral("¿Realmente desea eliminar estos datos? "), zq::MsgButtons::YesNo, zq::MsgIcon::Question, 0) !=
        zq::MsgResult::Yes) {
        discardRow();
        lineModeFromRow(row);
        return;
    }
    // The lines are summed only after a delete that succeeded; the grid is reloaded either way.
    if (writeLineAndCredit({}, true)) sumLines();
    showLines(row);
}

void TIBBENEF::U11182() {
    if (frZq_mode == u"DSP" || level() != 2) return;
    const int row = grid_->currentIndex().row();
    // The month is taken from the current row's cell, or 0 when no row is current. No confirmation
    // is asked.
    int16_t month = row >= 0 ? model_->cellValue(row, ColMes).toInteger() : int16_t(0);
    runProcedureRedrawing([&] { PBORRACREDFIS_MOD::Execute(IbCuit, IbBenefAno, month); });
    // The period is recorded as origin year plus one, as for every written line, and the grid is
    // reloaded at its first row.
    touched.insert({int16_t(IbBenefAno + 1), month});
    sumLines();
    showLines(0);
}

// One menu action; ZQDspMnu sends its id to U11182 and every other id to the base form.
std::vector<zq::ZqForm::Action> TIBBENEF::actions() const { return {{QStringLiteral("Borrar"), QStringLiteral("Borrar")}}; }

void TIBBENEF::ZQDspMnu(const QString& id) {
    if (id == u"Borrar") U11182();
    else TransactionForm::ZQDspMnu(id);
}
