/*
 * Runs a form that edits one row of a table in one of four modes held in frZq_mode: INS, UPD, DLT
 * or DSP. Fields are declared with addField and TxField's chained setters, and extra columns with
 * bindKey and bindColumn. startStep opens the tables, resolves column names into indexes and
 * enters the first field. Field checks run in order through validatePending, with nextToVld_
 * marking the next field to check; the key field's keyCheck seeks the row and switches the mode.
 * Saving goes from enterExec to confirm, which relocks and rereads the row, compares it with the
 * first read to catch other users' changes, and then writes through writeTogether in one
 * transaction.
 */
#include "runtime/forms/transaction.h"

#include "runtime/data/recordaccess.h"
#include "runtime/errors/handleerror.h"
#include "runtime/combo/zqdcjet.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/forms/transaction_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <optional>
#include <utility>

namespace zq {

namespace {

// The mode codes compared with frZq_mode; modeAtStart_ holds the mode restored after a refused or
// finished write.
const QString kIns = QStringLiteral("INS");
const QString kUpd = QStringLiteral("UPD");
const QString kDlt = QStringLiteral("DLT");
const QString kDsp = QStringLiteral("DSP");

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A moveFirst that throws NoCurrentRecord (no row to stand on) is ignored, so an empty table still
// opens; any other error is rethrown.
void moveFirstIgnoringNoRow(TableRecordset& rs) {
    try {
        rs.moveFirst();
    } catch (const Error& e) {
        if (e.number() != err::NoCurrentRecord) throw;
    }
}

}  // namespace

// ---- VarRef ----

Value VarRef::get() const {
    // An unset reference gives an empty Value; any other reference wraps the variable's current
    // value.
    return std::visit(
        [](auto p) -> Value {
            if constexpr (std::is_same_v<decltype(p), std::monostate>) return Value();
            else return Value(*p);
        },
        p_);
}

// `v` is converted to the variable's own type through Value's conversions; an unset reference
// ignores the call.
void VarRef::set(const Value& v) const {
    std::visit(
        [&v](auto p) {
            using P = decltype(p);
            if constexpr (std::is_same_v<P, int16_t*>) *p = v.toInteger();
            else if constexpr (std::is_same_v<P, int32_t*>) *p = v.toLong();
            else if constexpr (std::is_same_v<P, Currency*>) *p = v.toCurrency();
            else if constexpr (std::is_same_v<P, double*>) *p = v.toDouble();
            else if constexpr (std::is_same_v<P, Date*>) *p = v.toDate();
            else if constexpr (std::is_same_v<P, QString*>) *p = v.toText();
        },
        p_);
}

// Clearing stores whatever an empty Value converts to in the variable's type.
void VarRef::clear() const { set(Value()); }

// ---- TxField declaration ----

TxField& TxField::column(const QString& tableField) {
    column_ = tableField;
    return *this;
}
TxField& TxField::picture(const QString& picture) {
    picture_ = picture;
    // Only text fields take upper case from their picture, and a later picture never turns it off.
    if (kind_ == FieldKind::Text && txtext::isUpperPicture(picture)) upper_ = true;
    return *this;
}
TxField& TxField::places(int length, int decimals) {
    length_ = length;
    decimals_ = decimals;
    return *this;
}
TxField& TxField::upperCase() {
    upper_ = true;
    return *this;
}
TxField& TxField::readThrough(const QString& picture) {
    readPicture_ = picture;
    return *this;
}
TxField& TxField::keyCheck() {
    keyCheck_ = true;
    return *this;
}
TxField& TxField::check(std::function<bool()> fn) {
    check_ = std::move(fn);
    return *this;
}
TxField& TxField::prompt(std::function<void()> fn) {
    prompt_ = std::move(fn);
    return *this;
}
TxField& TxField::list(std::function<Value()> keyOfChoice, std::function<void(const Value&)> select,
                       std::function<bool()> settingSelection) {
    listKey_ = std::move(keyOfChoice);
    listSelect_ = std::move(select);
    listSetting_ = std::move(settingSelection);
    return *this;
}
TxField& TxField::list(ZQDCJET& combo) {
    // The callbacks hold the combo by reference, so the combo must outlive the field.
    return list([&combo] { return combo.Value(); }, [&combo](const Value& key) { combo.SetIdx(key); },
                [&combo] { return combo.InSet; });
}
TxField& TxField::onClick(std::function<void()> fn) {
    onClick_ = std::move(fn);
    return *this;
}
TxField& TxField::dialogWhen(std::function<bool()> allowed) {
    dialogAllowed_ = std::move(allowed);
    return *this;
}

// ---- The form ----

TransactionForm::TransactionForm(const QString& name, int widthTwips, int heightTwips, const QString& table,
                                 const QString& index, const QString& shortName)
    : ZqForm(name, widthTwips, heightTwips), table_(table), index_(index), shortName_(shortName) {}

TransactionForm::~TransactionForm() = default;

// Field numbers start at 1; at() throws for 0 or for a number past the last field.
TxField& TransactionForm::field(int number) { return fields_.at(static_cast<size_t>(number - 1)); }

QString TransactionForm::currentFieldName() const {
    return currFld_ > 0 && currFld_ <= fieldCount() ? fields_[static_cast<size_t>(currFld_ - 1)].name_ : QString();
}

TxField& TransactionForm::addField(const QString& name, QWidget* control, VarRef var) {
    TxField& f = fields_.emplace_back();
    f.form_ = this;
    // The number is the count after adding, so the first field is 1.
    f.number_ = fieldCount();
    f.name_ = name;
    f.control_ = control;
    f.var_ = var;
    // The kind is chosen in this order: combo, checkable button, no control, date variable, number
    // variable, then text. A line edit bound to a Date variable becomes Date, and a combo stays
    // List whatever its variable is.
    if (qobject_cast<QComboBox*>(control)) f.kind_ = FieldKind::List;
    else if (auto* b = qobject_cast<QAbstractButton*>(control); b && b->isCheckable()) f.kind_ = FieldKind::Check;
    else if (!control) f.kind_ = FieldKind::None;
    else if (var.isDate()) f.kind_ = FieldKind::Date;
    else if (var.isNumber()) f.kind_ = FieldKind::Number;
    else f.kind_ = FieldKind::Text;

    // The handlers capture the field's number, not the field, and look it up again each time they
    // run.
    int n = f.number_;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::activated, this, [this, n] { listClicked(field(n)); });
    if (f.kind_ == FieldKind::Check)
        connect(static_cast<QAbstractButton*>(control), &QAbstractButton::clicked, this, [this, n] { checkClicked(field(n)); });
    return f;
}

// The column index stays -1 until resolveColumns fills it from the table definition.
void TransactionForm::bindKey(const QString& column, VarRef var) { bindings_.push_back({column, -1, var, true}); }

void TransactionForm::bindColumn(const QString& column, VarRef var) { bindings_.push_back({column, -1, var, false}); }

// Display-only controls are locked and get their text from `var` and `picture` each time display
// runs.
void TransactionForm::showOnly(QWidget* control, VarRef var, const QString& picture) {
    shown_.push_back({control, var, picture});
    txctl::setLocked(control, true);
    control->setFocusPolicy(Qt::ClickFocus);  // Tab passes it by
}

void TransactionForm::setButtons(QAbstractButton* save, QAbstractButton* cancel) {
    save_ = save;
    cancel_ = cancel;
    if (save) onClick(save, [this] {
        // A press whose focus check already refused has been answered: its click checks nothing again.
        if (std::exchange(saveClickAnswered_, false)) return;
        Zq_Enter_exec();
    });
    if (cancel) onClick(cancel, [this] { this->cancel(); });
}

void TransactionForm::addDeleteGuard(const QString& table, const QString& index, const QStringList& ownColumns,
                                     const QString& description) {
    Guard& g = guards_.emplace_back();
    g.table = table;
    g.index = index;
    g.ownColumns = ownColumns;
    g.description = description;
}

void TransactionForm::setCompareColumns(const QStringList& columns) { compareColumns_ = columns; }

void TransactionForm::setLines(QWidget* area, const QString& description) {
    linesArea_ = area;
    linesDescription_ = description;
}

QString TransactionForm::deleteQuestion() const {
    if (linesArea_) return QStringLiteral("Eliminar toda la información en ") + linesDescription_ + u'?';
    return QStringLiteral("¿Realmente desea eliminar estos datos? ");
}

void TransactionForm::startEvent() {
    if (save_) save_->setToolTip(QStringLiteral("Grabar"));
    if (cancel_) cancel_->setToolTip(QStringLiteral("Cancelar"));
    display();
}

void TransactionForm::loadPictures() {
    if (save_) setPicture(save_, QStringLiteral(".\\Grabar.jpg"));
    if (cancel_) setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
}

// Every bound variable, field and shown value is emptied, and the mode and check state reset;
// nextToVld_ 1 restarts checks at the first field.
void TransactionForm::zq_Init_all() {
    forEachBinding([](const VarRef& v, int) { v.clear(); });
    for (auto& f : fields_) {
        f.var_.clear();
        f.dateError_ = false;
    }
    for (auto& s : shown_) s.var.clear();
    frZq_mode.clear();
    modeAtStart_.clear();
    currFld_ = 0;
    nextToVld_ = 1;
    level_ = 0;
    changed_ = false;
}

void TransactionForm::setPanel(int n, const QString& text) {
    if (MainForm* m = app().mainForm) m->setPanel(n, text);
}

void TransactionForm::showMode() { setPanel(1, ZQ_AXFUN::ModeText(2, frZq_mode)); }

void TransactionForm::enterLevel(int level) {
    // Entering a level always shows the mode's name: after the form was
    // activated again panel 1 holds the bare mode code until then.
    if (level_ != level) {
        level_ = level;
        // Returning to level 1 restores the mode the form started with.
        if (level == 1) frZq_mode = modeAtStart_;
    }
    showMode();
}

// ---- Tables and rows ----

void TransactionForm::resolveColumns() {
    // Must run once own_ is open. Index and column names become field indexes, and a missing index
    // or column throws ItemNotFoundInCollection.
    const TableDef& def = own_.def();
    const IndexDef* ix = def.index(index_);
    if (!ix) throw Error(err::ItemNotFoundInCollection, QStringLiteral("Falta el índice %1 de %2").arg(index_, table_));
    auto columnIndex = [&](const QString& c) {
        int i = def.fieldIndex(c);
        if (i < 0) throw Error(err::ItemNotFoundInCollection, QStringLiteral("Falta el campo %1 de %2").arg(c, table_));
        return i;
    };
    for (auto& b : bindings_) b.index = columnIndex(b.column);
    for (auto& f : fields_) f.colIndex_ = f.column_.isEmpty() ? -1 : columnIndex(f.column_);
    keyIdx_.clear();
    keyVars_.clear();
    // Each key column takes the variable of its first binding in forEachBinding's order; a key
    // column that no variable is bound to throws InvalidArgument.
    for (const QString& k : ix->fields) {
        int i = columnIndex(k);
        keyIdx_.push_back(i);
        VarRef var;
        forEachBinding([&](const VarRef& v, int c) {
            if (c == i && !var.isSet()) var = v;
        });
        if (!var.isSet()) throw Error(err::InvalidArgument, QStringLiteral("El campo %1 de la clave no tiene variable").arg(k));
        keyVars_.push_back(var);
    }
    compareIdx_.clear();
    // Without compare columns every column outside the key is compared: fields 0 to 4 with key {0}
    // compare 1 to 4.
    if (compareColumns_.isEmpty()) {
        for (int i = 0; i < static_cast<int>(def.fields.size()); ++i)
            if (std::find(keyIdx_.begin(), keyIdx_.end(), i) == keyIdx_.end()) compareIdx_.push_back(i);
    } else {
        for (const QString& c : compareColumns_) compareIdx_.push_back(columnIndex(c));
    }
}

void TransactionForm::forEachBinding(const std::function<void(const VarRef&, int)>& fn) const {
    // Bindings come before fields; resolveColumns and the INS write let the first binding of a
    // column win, so they rely on this order.
    for (const auto& b : bindings_) fn(b.var, b.index);
    for (const auto& f : fields_)
        if (!f.column_.isEmpty()) fn(f.var_, f.colIndex_);
}

// The empty value of the column's type, used wherever a null or a missing row would be.
Value TransactionForm::zeroOf(int column) const { return emptyValue(own_.def().fields[static_cast<size_t>(column)].type); }

bool TransactionForm::sameValue(const Value& a, const Value& b, int column) const {
    try {
        switch (own_.def().fields[static_cast<size_t>(column)].type) {
        // Text compares without its trailing spaces, so "AB " equals "AB"; the default case
        // compares as long integers. A conversion error counts as different.
        case FieldType::Text: return txtext::rtrim(a.toText()) == txtext::rtrim(b.toText());
        case FieldType::Date: return a.toDate() == b.toDate();
        case FieldType::Currency: return a.toCurrency() == b.toCurrency();
        case FieldType::Double: return a.toDouble() == b.toDouble();
        default: return a.toLong() == b.toLong();
        }
    } catch (const Error&) {
        return false;
    }
}

void TransactionForm::readRow(bool found) {
    rowFound_ = found;
    size_t n = own_.def().fields.size();
    // row_ always holds one entry per table field, and nulls become the type's empty value, so
    // comparisons with zeroOf values match.
    row_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Value v = found ? own_.value(static_cast<int>(i)) : Value();
        row_[i] = v.isNull() ? zeroOf(static_cast<int>(i)) : v;
    }
}

void TransactionForm::clearRowCopies() {
    readRow(false);
    // Both copies are blank, so a fresh entry has nothing for rowDiffers to compare against.
    firstRead_ = row_;
}

std::vector<Value> TransactionForm::keyValues() const {
    std::vector<Value> key;
    for (const auto& v : keyVars_) key.push_back(v.get());
    return key;
}

bool TransactionForm::seekRow() {
    // The seek uses the key variables' current values, and row_ is reloaded whether or not a row
    // was found.
    bool found = own_.seek(Seek::Eq, keyValues());
    app().db.idle();
    readRow(found);
    return found;
}

Value TransactionForm::rowValue(const QString& column) const {
    // The value comes from the row copy, not from the recordset; an unknown column or a closed
    // table gives an empty Value.
    int i = own_.isOpen() ? own_.def().fieldIndex(column) : -1;
    return i >= 0 && static_cast<size_t>(i) < row_.size() ? row_[static_cast<size_t>(i)] : Value();
}

Value TransactionForm::firstReadValue(const QString& column) const {
    int i = own_.isOpen() ? own_.def().fieldIndex(column) : -1;
    return i >= 0 && static_cast<size_t>(i) < firstRead_.size() ? firstRead_[static_cast<size_t>(i)] : Value();
}

void TransactionForm::copyFirstRead() { firstRead_ = row_; }

bool TransactionForm::rowDiffers() const {
    // A row no longer found counts as changed, so a row deleted by another user since the first
    // read also stops the write.
    if (!rowFound_) return true;
    for (int i : compareIdx_)
        if (!sameValue(firstRead_[static_cast<size_t>(i)], row_[static_cast<size_t>(i)], i)) return true;
    return false;
}

TableRecordset& TransactionForm::lookup(const QString& table, const QString& index) {
    // An open recordset for the same table and index is reused, names compared without case.
    // Otherwise a new read-only one is opened at its first row; closed entries stay in the list.
    for (auto& l : lookups_)
        if (sameName(l.table, table) && sameName(l.index, index) && l.rs.isOpen()) return l.rs;
    Lookup& l = lookups_.emplace_back();
    l.table = table;
    l.index = index;
    l.rs = app().db.openTable(table, OpenMode::ReadOnly);
    l.rs.setIndex(index);
    moveFirstIgnoringNoRow(l.rs);
    return l.rs;
}

void TransactionForm::cancelRowEdit() {
    if (own_.isOpen() && own_.editMode() != EditMode::None) own_.cancelUpdate();
}

bool TransactionForm::lockRow() {
    try {
        // Seeks first when there is no current row; edit() locks it and the row is read again so
        // row_ holds the locked contents. Any error, a missing row included, is reported as a row
        // held by another user.
        if (!own_.hasCurrent() && !seekRow()) throw Error(err::NoCurrentRecord, QString());
        own_.edit();
        readRow(true);
        return true;
    } catch (const Error&) {
        refuse(QStringLiteral("Registro reservado por otro"));
        return false;
    }
}

bool TransactionForm::writeLockedRow(const std::function<void(TableRecordset&)>& fill) {
    // Locks only when not already editing; after the write the row is locked again so it stays
    // held, and that relock's result is ignored.
    if (own_.editMode() != EditMode::Editing && !lockRow()) return false;
    if (!writeEditedRow(own_, fill)) return false;
    lockRow();
    return true;
}

void TransactionForm::formUnload() {
    // open_ goes false first, so dialog, check and save handlers that arrive during the unload do
    // nothing.
    open_ = false;
    cancelRowEdit();
    own_.close();
    for (auto& g : guards_) g.rs.close();
    lookups_.clear();
}

// ---- Screen ----

void TransactionForm::showField(int number) {
    TxField& f = field(number);
    if (f.control_) txtext::show(f);
}

void TransactionForm::display() {
    for (auto& f : fields_)
        if (f.control_) txtext::show(f);
    for (auto& s : shown_)
        if (s.control) txtext::setControlText(s.control, txtext::format(s.var, s.picture, false));
    displayExtra();
}

void TransactionForm::blank() {
    // Key values stay: after a missing key the typed key remains and the rest empties. Fields
    // without a column are always cleared.
    auto isKey = [this](int c) { return std::find(keyIdx_.begin(), keyIdx_.end(), c) != keyIdx_.end(); };
    for (const auto& b : bindings_)
        if (!isKey(b.index)) b.var.clear();
    for (auto& f : fields_)
        if (f.colIndex_ < 0 || !isKey(f.colIndex_)) f.var_.clear();
    blankExtra();
}

void TransactionForm::loadScreen(bool cascade) {
    // The screen now matches row_, so nothing counts as changed; `cascade` also refreshes the
    // controls.
    changed_ = false;
    forEachBinding([this](const VarRef& v, int c) { v.set(row_[static_cast<size_t>(c)]); });
    screenLoaded();
    if (cascade) display();
}

void TransactionForm::readField(int number) {
    TxField& f = field(number);
    // A field with no control, or a locked or disabled one, is not read.
    if (!f.control_ || txctl::isLocked(f.control_) || !f.control_->isEnabled()) return;
    Value before = f.var_.get();
    txtext::read(f);
    txtext::show(f);
    // A value typed anew is validated again; reading the same value again
    // (the save button took the focus, then was clicked) checks nothing twice.
    if ((!(f.var_.get() == before) || f.dateError_) && nextToVld_ > number) nextToVld_ = number;
}

void TransactionForm::readFocusedField() {
    if (currFld_ > 0 && currFld_ <= fieldCount()) readField(currFld_);
}

void TransactionForm::markChanged(const TxField& f) {
    // Only a field bound to a column whose value now differs from row_ sets changed_, and nothing
    // here clears it.
    if (f.colIndex_ >= 0 && static_cast<size_t>(f.colIndex_) < row_.size() &&
        !sameValue(f.var_.get(), row_[static_cast<size_t>(f.colIndex_)], f.colIndex_))
        changed_ = true;
}

// ---- Entry boxes ----

void TransactionForm::attachBoxes() {
    for (auto& f : fields_) {
        auto* box = qobject_cast<QLineEdit*>(f.control_.data());
        // Only line edits get a FieldBox, once each, so calling this again adds nothing.
        if (!box || f.boxAttached_) continue;
        // A number field gets a numeric box, a date field a date box, and an upper-case text field
        // an upper-case box.
        BoxKind kind = f.kind_ == FieldKind::Number ? BoxKind::Numeric
                       : f.kind_ == FieldKind::Date ? BoxKind::Date
                       : f.upper_                   ? BoxKind::Upper
                                                    : BoxKind::Text;
        int n = f.number_;
        FieldBox::attach(this, box, kind, [this, n] { dialogClosed(field(n)); })->setDialogCondition([this, n] {
            return dialogAllowed(field(n));
        });
        f.boxAttached_ = true;
    }
}

bool TransactionForm::dialogAllowed(TxField& f) {
    QWidget* c = f.control_;
    // No dialog opens while the form is closed, while another field dialog is open or in DSP mode;
    // a field's own condition replaces the enabled-and-unlocked default.
    if (!c || !open_ || inFieldDialog() || frZq_mode == kDsp) return false;
    bool allowed = f.dialogAllowed_ ? f.dialogAllowed_() : c->isEnabled() && !txctl::isLocked(c);
    if (!allowed) return false;
    // The press gave the box the focus; when an earlier field failed its
    // check, the focus went back there and no dialog opens.
    TxField* focused = fieldOf(QApplication::focusWidget());
    return !focused || focused == &f;
}

void TransactionForm::dialogClosed(TxField& f) {
    if (!open_) return;
    // The value the dialog left is read back, and checking is pulled back to this field so that it
    // runs again.
    txtext::read(f);
    txtext::show(f);
    if (nextToVld_ > f.number_) nextToVld_ = f.number_;
    currFld_ = f.number_;
}

// ---- Focus ----

void TransactionForm::focusField(int number) { focusTarget_ = number; }

void TransactionForm::focusNow(int number) {
    // Out-of-range numbers and hidden or disabled controls are ignored, and currFld_ keeps its
    // value.
    if (number < 1 || number > fieldCount()) return;
    QWidget* c = field(number).control_;
    if (!c || !c->isVisible() || !c->isEnabled()) return;
    c->setFocus(Qt::OtherFocusReason);
    // The text is selected so that typing replaces it.
    if (auto* le = qobject_cast<QLineEdit*>(c)) le->selectAll();
    currFld_ = number;
}

void TransactionForm::focusFirstField() {
    // The first visible, enabled field in declaration order; with none, the focus stays where it
    // is.
    for (auto& f : fields_)
        if (f.control_ && f.control_->isVisible() && f.control_->isEnabled()) {
            focusNow(f.number_);
            return;
        }
}

int TransactionForm::keyFieldNumber() const {
    // The first field marked keyCheck, or 0 with none; navigate resumes checks one past it, which
    // is field 1 when there is none.
    for (const auto& f : fields_)
        if (f.keyCheck_) return f.number_;
    return 0;
}

// ---- Checks ----

bool TransactionForm::refuse(const QString& text, MsgIcon icon, const QString& title) {
    // Always false, so a check can end with `return refuse(...)`.
    msgBox(text, MsgButtons::Ok, icon, 0, title);
    return false;
}

bool TransactionForm::validateField(int number) {
    TxField& f = field(number);
    // Cleared so that only a focusField call made by this field's own checks can redirect the
    // focus after a failure.
    focusTarget_ = 0;
    bool ok = true;
    try {
        markChanged(f);
        if (f.control_) txtext::show(f);
        // Checks run in order: the date error, then the key check, then the field's own check; the
        // first failure skips the rest.
        if (f.kind_ == FieldKind::Date && f.dateError_)
            ok = refuse(QStringLiteral("Fecha inválida"), MsgIcon::None, shortName_);
        if (ok && f.keyCheck_) ok = keyCheck();
        if (ok && f.check_) ok = f.check_();
    } catch (const Error& e) {
        int16_t code = 0;
        ZQ_LOCFU_MOD::HandleError(code, e);
        ok = code == -10;  // a missing picture passes silently
    }
    // When a check asked the form to close, checking stops and the focus is not moved.
    if (exitRequested()) return false;
    if (ok) {
        // Success moves the pointer past this field; a failure keeps it here and focuses
        // focusTarget_ or this field.
        nextToVld_ = number + 1;
        return true;
    }
    nextToVld_ = number;
    focusNow(focusTarget_ > 0 ? focusTarget_ : number);
    return false;
}

bool TransactionForm::validatePending(int upTo) {
    // Refused in DSP mode, while the form is closed and while a check is already running, such as
    // from a focus change during a message box. The rollbacks restore both flags on every return.
    if (frZq_mode == kDsp || !open_ || vlRunning_) return false;
    QScopedValueRollback running(vlRunning_, true);
    QScopedValueRollback target(vlUpTo_, upTo);
    readFocusedField();
    // Fields from nextToVld_ up to `upTo` - 1 are checked in order, so fieldCount() + 1 checks
    // them all.
    while (nextToVld_ < upTo && nextToVld_ <= fieldCount())
        if (!validateField(nextToVld_)) return false;
    return true;
}

bool TransactionForm::keyCheck() {
    int n = keyFieldNumber();
    // The key controls are redisplayed in their pictures before the seek.
    for (auto& f : fields_)
        if (f.control_ && f.colIndex_ >= 0 && std::find(keyIdx_.begin(), keyIdx_.end(), f.colIndex_) != keyIdx_.end())
            txtext::show(f);
    bool found = seekRow();
    // The row as found becomes the first read that confirm compares against.
    copyFirstRead();
    // With alwaysEdit a found key means UPD and a missing one INS, and the check never fails.
    if (alwaysEdit_) {
        modeAtStart_ = found ? kUpd : kIns;
        frZq_mode = modeAtStart_;
        if (found) {
            loadScreen(true);
        } else {
            blank();
            display();
        }
        showMode();
        return true;
    }
    if (!found) {
        // Outside INS and outside navigation, a missing row closes the form after the error is
        // reported.
        if (frZq_mode != kIns && !navigating_) {
            requestExit();
            ZQ_LOCFU_MOD::HandleError(Error(err::NotFound, QStringLiteral("No se encontro el registro")));
            return false;
        }
        modeAtStart_ = kIns;
        blank();
        display();
        showMode();
        return true;
    }
    // INS on a key that exists: the row is shown, the focus goes back to the key field, and the
    // check fails.
    if (frZq_mode == kIns && !navigating_) {
        loadScreen(true);
        focusField(n);
        return refuse(QStringLiteral("Ya existe el registro"));
    }
    loadScreen(true);
    showMode();
    return true;
}

bool TransactionForm::referenceCheck(TableRecordset& rs, const std::vector<Value>& key, const QString& description,
                                     int promptField) {
    // When the row is missing the refusal is plain unless `promptField` has a prompt; then a Yes
    // opens it through callForm and the field is redisplayed. Either way the result is false and
    // the focus goes to `promptField`.
    bool found = rs.seek(Seek::Eq, key);
    app().db.idle();
    if (found) return true;
    QString text = QStringLiteral("No existe ") + description;
    TxField* pf = promptField > 0 && promptField <= fieldCount() ? &field(promptField) : nullptr;
    if (!pf || !pf->prompt_) return refuse(text);
    if (msgBox(text + QStringLiteral(". DESEA VISUALIZAR?"), MsgButtons::YesNo, MsgIcon::Question, 0) == MsgResult::Yes) {
        callForm([&] { pf->prompt_(); });
        if (pf->control_) txtext::show(*pf);
        showMode();
    }
    focusField(promptField);
    return false;
}

// ---- Start, confirm, write ----

void TransactionForm::startStep() {
    currFld_ = 0;
    level_ = 0;
    changed_ = false;
    // alwaysEdit always starts in UPD; an empty table turns that into INS below.
    if (alwaysEdit_) frZq_mode = kUpd;
    modeAtStart_ = frZq_mode;
    try {
        own_ = app().db.openTable(table_, OpenMode::ReadWrite);
        own_.setIndex(index_);
        moveFirstIgnoringNoRow(own_);
        // resolveColumns needs own_ open to read the table definition.
        resolveColumns();
        for (auto& g : guards_) {
            g.rs = app().db.openTable(g.table, OpenMode::ReadOnly);
            g.rs.setIndex(g.index);
            moveFirstIgnoringNoRow(g.rs);
        }
        openTables();
    } catch (const Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        requestExit();
        return;
    }
    // open_ is set only once every table is open, so handlers that run earlier see a closed form.
    open_ = true;
    attachBoxes();
    // Focus moves during the start are entered once the start has run, with the key set.
    QScopedValueRollback starting(inStart_, true);
    clearRowCopies();
    if (alwaysEdit_ && own_.eof() && own_.bof()) modeAtStart_ = frZq_mode = kIns;
    enterLevel(1);
    nextToVld_ = 1;
    startEvent();
    if (exitRequested()) return;
    showMode();
    setStartValues();
    if (exitRequested()) return;
    // DSP and DLT load the row for the key that setStartValues left. DSP locks every control,
    // check boxes included; DLT runs the delete at once and closes the form.
    if (!alwaysEdit_ && (frZq_mode == kDsp || frZq_mode == kDlt)) {
        bool found = seekRow();
        copyFirstRead();
        if (!found) {
            refuse(QStringLiteral("No se encontro el registro"));
            requestExit();
            return;
        }
        loadScreen(true);
        if (frZq_mode == kDsp) {
            ZQ_AXFUN::LockControls(this);
            for (auto& f : fields_)
                if (f.kind_ == FieldKind::Check) txctl::setLocked(f.control_, true);
        } else {
            enterExec(kDlt);
            requestExit();
        }
        return;
    }
    // The field that has the focus is entered now (the first field when the
    // form's start gave the focus to none of its controls).
    inStart_ = false;
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) {
        if (TxField* f = fieldOf(focused)) gotFocus(*f);
        return;
    }
    focusFirstField();
    // A window that is not active yet takes the focus only when it is
    // activated, and that focus-in enters no field: the field is entered now.
    focused = QApplication::focusWidget();
    if ((!focused || !isAncestorOf(focused)) && currFld_ > 0) gotFocus(field(currFld_));
}

void TransactionForm::Zq_Enter_exec() { enterExec(frZq_mode); }

void TransactionForm::enterExec(const QString& mode) {
    if (!open_) return;
    // Level 2 is line entry, so Enter confirms the current line.
    if (level_ == 2) {
        confirmLine();
        return;
    }
    // With a lines area, Enter outside DLT moves the focus into the lines instead of writing.
    if (linesArea_ && mode != kDlt) {
        if (mode != kDsp && linesArea_->isVisible() && linesArea_->isEnabled()) linesArea_->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool valid = (mode == kDlt && !checksBeforeDelete()) || validatePending(fieldCount() + 1);
    if (valid) confirm(mode);
}

bool TransactionForm::deleteGuardStops() {
    for (auto& g : guards_) {
        std::vector<Value> key;
        // The guard's key is built from this row's values of its own columns; a hit that matches
        // that key as a prefix means dependent rows exist, and the first such guard stops the
        // delete.
        for (const QString& c : g.ownColumns) key.push_back(rowValue(c));
        bool found = g.rs.seek(Seek::Eq, key);
        app().db.idle();
        if (found && g.rs.matchesPrefix(key)) {
            refuse(QStringLiteral("Eliminación inválida, hay información en \"") + g.description + QStringLiteral("\"."));
            return true;
        }
    }
    return false;
}

bool TransactionForm::confirm(const QString& mode) {
    frZq_mode = mode;
    showMode();
    // The lock set lasts for the whole confirm; each refusal releases it before its message, so
    // nothing stays locked while the user reads.
    RowLockSet together(own_.database());
    try {
        if (mode == kDlt) {
            loadScreen(true);
            prepareDelete();
            bool go = !deleteGuardStops();
            // Taken after prepareDelete, so the comparison below uses the row as it was shown for
            // deletion.
            copyFirstRead();
            if (go) go = msgBox(deleteQuestion(), MsgButtons::YesNo, MsgIcon::Question, 0) == MsgResult::Yes;
            if (!go) {
                requestExit();
                return false;
            }
        }
        // What the row belongs to is held first (a taxpayer deleted meanwhile
        // refuses the save), and the row written with this one is locked.
        if (lockWith_) lockWith_(together);
        // UPD and DLT seek and lock the row again; a row changed or deleted by another user puts
        // the form back in its start mode at field 1.
        if (mode != kIns) {
            bool found = seekRow();
            if (found) {
                try {
                    own_.edit();
                    readRow(true);
                } catch (const Error&) {
                    together.releaseAll();
                    frZq_mode = modeAtStart_;
                    showMode();
                    return refuse(QStringLiteral("Registro reservado por otro"));
                }
            }
            if (rowDiffers()) {
                cancelRowEdit();
                together.releaseAll();
                frZq_mode = modeAtStart_;
                showMode();
                focusFirstField();
                nextToVld_ = 1;
                msgBox(table_ + QStringLiteral(" fue modificada."), MsgButtons::Ok, MsgIcon::Information);
                writeAbandoned();
                return false;
            }
        }
    } catch (const Error& e) {
        cancelRowEdit();
        together.releaseAll();
        ZQ_LOCFU_MOD::HandleError(e);
        frZq_mode = modeAtStart_;
        showMode();
        return false;
    }
    // After a write the hold lasts through the after-write events (what they
    // add belongs to the same taxpayer); a refused write lets it go before
    // its message.
    if (!writeTogether(mode)) {
        together.releaseAll();
        cancelRowEdit();
        frZq_mode = modeAtStart_;
        showMode();
        focusFirstField();
        return false;
    }
    // Whether the form goes on to lines, a new entry or closing, the mode returns to the one it
    // started with.
    frZq_mode = modeAtStart_;
    changed_ = false;
    // With lines, the header row stays locked and the form moves to level 2 for line entry.
    if (linesArea_ && mode != kDlt) {
        lockRow();
        setPanel(2, QStringLiteral("Done"));
        display();
        level_ = 2;
        linesEntered();
        return true;
    }
    afterWriteFailed_ = false;
    afterWrite();
    if (!exitRequested()) {
        // After an insert the form is made ready for the next entry; after UPD or DLT it closes.
        if (mode == kIns) {
            blank();
            display();
            setStartValues();
            display();
            clearRowCopies();
            nextToVld_ = 1;
            focusFirstField();
        } else {
            requestExit();
        }
    }
    // "Done" appears unless afterWriteFailed_ was set during afterWrite; the flag is reset for the
    // next confirm.
    if (!std::exchange(afterWriteFailed_, false)) setPanel(2, QStringLiteral("Done"));
    return true;
}

bool TransactionForm::writeTogether(const QString& mode) {
    // The lines go first, in work of their own (their locks are waited for
    // outside any transaction).
    if (mode == kDlt && linesArea_ && !deleteLines()) return false;
    // "UPD" writes the row the confirm step locked; without it nothing is written.
    if (mode != kIns && mode != kDlt && own_.editMode() != EditMode::Editing) return false;
    std::optional<Error> failed;
    try {
        Transaction tr(own_.database());
        write(mode);
        if (writeWith_) writeWith_();
        tr.commit();
    } catch (const Error& e) {
        // The transaction is undone by now: the report keeps nobody waiting.
        if (own_.isOpen() && own_.editMode() != EditMode::None) own_.cancelUpdate();
        failed = e;
    }
    if (failed) {
        ZQ_LOCFU_MOD::HandleError(*failed);
        return false;
    }
    // The recordset moves to the new row, so it stands on what was inserted.
    if (mode == kIns) own_.setBookmark(own_.lastModified());
    return true;
}

void TransactionForm::write(const QString& mode) {
    if (mode == kIns) {
        own_.addNew();
        int n = static_cast<int>(own_.def().fields.size());
        // Marks columns already written, so the first binding of a column wins. With bindings on
        // column 0 and twice on column 1 of four fields, column 1 takes the first binding's value
        // and columns 2 and 3 get their empty value.
        std::vector<bool> set(static_cast<size_t>(n), false);
        forEachBinding([&](const VarRef& v, int c) {
            if (set[static_cast<size_t>(c)]) return;
            own_.set(c, v.get());
            set[static_cast<size_t>(c)] = true;
        });
        for (int c = 0; c < n; ++c)
            if (!set[static_cast<size_t>(c)]) own_.set(c, zeroOf(c));
        own_.update();
        return;
    }
    if (mode == kDlt) {
        own_.deleteRow();
        return;
    }
    // "UPD": the row locked by the confirm step gets its fields outside the key.
    forEachBinding([&](const VarRef& v, int c) {
        if (std::find(keyIdx_.begin(), keyIdx_.end(), c) == keyIdx_.end()) own_.set(c, v.get());
    });
    own_.update();
}

int TransactionForm::navigate(int op) {
    if (!open_) return 0;
    // The flag, restored on every return, lets keyCheck skip its mode refusals while moving.
    QScopedValueRollback navigating(navigating_, true);
    int result = 0;
    try {
        // Op 1 first, 2 next, 3 previous, 4 last, 5 the first key at or after the key variables'
        // values, 6 next but staying on the last row; any other op does nothing and returns 0.
        switch (op) {
        case 1: own_.moveFirst(); break;
        case 2:
            if (own_.hasCurrent()) own_.moveNext();
            else own_.moveFirst();
            break;
        case 3:
            if (own_.hasCurrent()) own_.movePrevious();
            else own_.moveLast();
            break;
        case 4: own_.moveLast(); break;
        case 5:
            if (!own_.seek(Seek::Ge, keyValues())) own_.moveLast(), result = 101;
            break;
        case 6:
            if (own_.hasCurrent()) own_.moveNext();
            if (own_.eof()) own_.moveLast();
            break;
        default: return 0;
        }
        app().db.idle();
        // An empty table blanks the screen and switches to INS.
        if (own_.eof() && own_.bof()) {
            blank();
            display();
            modeAtStart_ = frZq_mode = kIns;
            clearRowCopies();
            showMode();
            return 101;
        }
        // Running off either end goes back to the end row and returns 101.
        if (own_.eof()) {
            own_.moveLast();
            result = 101;
        } else if (own_.bof()) {
            own_.moveFirst();
            result = 101;
        }
        readRow(true);
    } catch (const Error& e) {
        // NoCurrentRecord is not reported; any error returns 101 without loading the screen.
        if (e.number() != err::NoCurrentRecord) ZQ_LOCFU_MOD::HandleError(e);
        return 101;
    }
    copyFirstRead();
    loadScreen(true);
    modeAtStart_ = frZq_mode = kUpd;
    showMode();
    // Checks resume after the key field, since the row moved to already has its key.
    nextToVld_ = keyFieldNumber() + 1;
    return result;
}

void TransactionForm::ZQMoveMnu(int16_t code) {
    // Menu codes are mapped only under alwaysEdit: 0 previous, 1 next, 2 first, 3 last, 5 seek, 6
    // delete. Code 7 saves whether or not alwaysEdit is set.
    if (alwaysEdit_) {
        switch (code) {
        case 0: navigate(3); return;
        case 1: navigate(2); return;
        case 2: navigate(1); return;
        case 3: navigate(4); return;
        case 5: navigate(5); return;
        case 6: enterExec(kDlt); return;
        default: break;
        }
    }
    if (code == 7) Zq_Enter_exec();
}

}  // namespace zq
