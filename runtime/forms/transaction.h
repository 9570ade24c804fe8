#pragma once
// The frame of a transaction: the entry form of one row of one table. It
// receives a mode ("INS", "UPD", "DLT", "DSP") and the row's key, shows the
// row, validates its fields one by one in screen order as the focus moves,
// and inserts, updates or deletes the row.
//
// A transaction derives from TransactionForm and, in its constructor,
// creates its controls and declares:
//  - its fields in screen order (addField), each bound to a form variable,
//    with its table field, picture, check and prompt;
//  - the key values that come from the caller without a box (bindKey), other
//    row values kept in variables (bindColumn) and display-only boxes (showOnly);
//  - its save and cancel buttons (setButtons) and its delete guards
//    (addDeleteGuard).
// and overrides the hooks it needs: setStartValues (the key from the
// arguments), startEvent, screenLoaded, afterWrite and the second-level hooks.
//
// Validation: fields are numbered in screen order; the first one not yet
// validated is nextToValidate(). A field that gets the focus first reads the
// text of the field that had it into its variable and then validates every
// earlier field not yet validated, stopping at the first that fails; a field
// that loses the focus marks itself and every later field as not validated.
// The Enter action (Zq_Enter_exec) validates up to the last field and then
// runs the confirm step, which locks the row, compares it with the values
// first read and writes it in one transaction (deletes without one).
//
// A form whose row is summed into another row's totals writes both in that
// one transaction (setWrittenWith).
//
// After a write that succeeded the after-write events run; unless they ask
// to close, an insert blanks the fields outside the key, runs
// setStartValues (which sets the next key) and starts on the next row, and
// an update or a delete closes the form. A write that failed leaves nothing
// written and no transaction open, shows the error, keeps the form open with
// what the user typed and runs no after-write event.

#include "runtime/db/database.h"
#include "runtime/db/rowlockset.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/uiservices.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class ZQDCJET;

namespace zq {

// A variable of the form that a field or a table field is bound to.
class VarRef {
public:
    VarRef() = default;
    VarRef(int16_t* p) : p_(p) {}
    VarRef(int32_t* p) : p_(p) {}
    VarRef(Currency* p) : p_(p) {}
    VarRef(double* p) : p_(p) {}
    VarRef(Date* p) : p_(p) {}
    VarRef(QString* p) : p_(p) {}

    bool isSet() const { return p_.index() != 0; }
    bool isText() const { return std::holds_alternative<QString*>(p_); }
    bool isDate() const { return std::holds_alternative<Date*>(p_); }
    bool isNumber() const { return isSet() && !isText() && !isDate(); }
    Value get() const;
    // Converted to the variable's type; Null gives 0, "" or the empty date.
    void set(const Value& v) const;
    void clear() const;

private:
    std::variant<std::monostate, int16_t*, int32_t*, Currency*, double*, Date*, QString*> p_;
};

enum class FieldKind { None, Text, Number, Date, List, Check };

class TransactionForm;
class TxField;

namespace txtext {
void show(TxField& f);
void read(TxField& f);
}  // namespace txtext

// One field of a transaction, in screen order. Declared with addField and
// completed with the chained setters.
class TxField {
public:
    // The own table's field it holds (compared, loaded and written with the row).
    TxField& column(const QString& tableField);
    // How the value is shown: a number or date picture ("#0;-0", "dd/mm/yyyy");
    // for text ">" (or "@!") shows and types capitals.
    TxField& picture(const QString& picture);
    // How typed text is read: digits of an integer, or length and decimals
    // of an amount. Default: the box's maximum length.
    TxField& places(int length, int decimals = 0);
    // Typed letters become capitals.
    TxField& upperCase();
    // A number shown through a picture ("00-00000000-0") and read back from
    // the digits under its digit places.
    TxField& readThrough(const QString& picture);
    // Its check is the frame's key check, followed by `check` when given.
    TxField& keyCheck();
    // The field's own check (VA...): true when it passes. A failing check
    // shows its message (see TransactionForm::refuse); the frame puts the
    // focus back on the field, or on the one named with focusField.
    TxField& check(std::function<bool()> fn);
    // The prompt panel of the field: F4 (not in display mode) and a Yes to
    // "No existe ... DESEA VISUALIZAR?" open it, with the calling flag set;
    // it leaves the chosen key in the field's variable.
    TxField& prompt(std::function<void()> fn);
    // A list whose keys come from callbacks (a data-bound combo): the key of
    // the chosen item, selecting the item of a key, and whether the program
    // itself is setting the selection (its clicks are then ignored). Without
    // it a list's keys are its items' data.
    TxField& list(std::function<Value()> keyOfChoice, std::function<void(const Value&)> select,
                  std::function<bool()> settingSelection = {});
    // A list filled by a data-bound combo object: its Value, SetIdx and InSet.
    TxField& list(ZQDCJET& combo);
    // The user event of a list or check box, run after a click read the field.
    TxField& onClick(std::function<void()> fn);
    // When the right-button dialog (calendar, calculator) may open; by
    // default on a box that is enabled and not read-only (never in display mode).
    TxField& dialogWhen(std::function<bool()> allowed);

    int number() const { return number_; }
    const QString& name() const { return name_; }
    QWidget* control() const { return control_; }
    FieldKind kind() const { return kind_; }
    const QString& columnName() const { return column_; }
    VarRef variable() const { return var_; }
    // Whether the last text read was not a date.
    bool dateError() const { return dateError_; }
    bool hasPrompt() const { return static_cast<bool>(prompt_); }

private:
    friend class TransactionForm;
    friend void txtext::show(TxField& f);
    friend void txtext::read(TxField& f);
    TransactionForm* form_ = nullptr;
    int number_ = 0;
    QString name_;
    QPointer<QWidget> control_;
    VarRef var_;
    FieldKind kind_ = FieldKind::None;
    QString column_;
    QString picture_;
    QString readPicture_;
    int length_ = 0, decimals_ = -1;
    int colIndex_ = -1;
    bool upper_ = false;
    bool keyCheck_ = false;
    bool dateError_ = false;
    std::function<bool()> check_;
    std::function<void()> prompt_;
    std::function<Value()> listKey_;
    std::function<void(const Value&)> listSelect_;
    std::function<bool()> listSetting_;
    std::function<void()> onClick_;
    std::function<bool()> dialogAllowed_;
    bool boxAttached_ = false;
};

class TransactionForm : public ZqForm {
    Q_OBJECT
public:
    // `table` and `index`: the own table and its primary index; `shortName`
    // titles "Fecha inválida" ("FecVenci").
    TransactionForm(const QString& name, int widthTwips, int heightTwips, const QString& table, const QString& index,
                    const QString& shortName);
    ~TransactionForm() override;

    // The mode: received as the first argument of the open call and handed back through it.
    QString frZq_mode;

    QString modeCode() const override { return frZq_mode; }
    QString modeAtStart() const { return modeAtStart_; }
    int level() const { return level_; }
    int nextToValidate() const { return nextToVld_; }
    int currentField() const { return currFld_; }
    // The name of the field that has the focus ("A76LocPos").
    QString currentFieldName() const;
    bool changed() const { return changed_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    TxField& field(int number);
    const QString& tableName() const { return table_; }
    const QString& shortName() const { return shortName_; }

    // The Enter action in the current mode (the save button, confirm code 7).
    void Zq_Enter_exec() override;
    // The Enter action in a mode: at level 1 validates every pending field
    // and runs the confirm step; at level 2 confirms the current line.
    void enterExec(const QString& mode);
    // Code 7 confirms; an always-editing form also maps 0 previous, 1 next,
    // 2 first, 3 last, 5 seek and 6 delete the current row.
    void ZQMoveMnu(int16_t code) override;
    void zq_Init_all() override;

protected:
    // ---- Declaration (constructor) ----
    // The next field in screen order. `control` may be null for a key
    // without a box. The kind follows the control and the variable: a combo
    // box is a list, a check box a check, a date variable a date box, a
    // number a numeric box, a text a text box.
    TxField& addField(const QString& name, QWidget* control, VarRef var);
    // A key value that comes from the caller and has no field.
    void bindKey(const QString& column, VarRef var);
    // A row value kept in a variable without a field of its own: loaded with
    // the row and written from the variable.
    void bindColumn(const QString& column, VarRef var);
    // A box that only shows a value (locked).
    void showOnly(QWidget* control, VarRef var, const QString& picture = {});
    // The save ("Grabar") and cancel ("Cancelar", also Esc) buttons.
    void setButtons(QAbstractButton* save, QAbstractButton* cancel);
    // A delete is refused with "Eliminación inválida, hay información en
    // \"<description>\"." while `table` has a row whose leading fields of
    // `index` equal this row's `ownColumns`.
    void addDeleteGuard(const QString& table, const QString& index, const QStringList& ownColumns,
                        const QString& description);
    // The fields compared with the values first read before a write
    // (default: every field of the table outside the key).
    void setCompareColumns(const QStringList& columns);
    // The form always edits: no mode argument (it starts in "UPD"), the key
    // check switches between "UPD" and "INS" without a message, no display
    // or delete handling at start, and the menu's navigation codes move
    // through the table.
    void setAlwaysEdit(bool on) { alwaysEdit_ = on; }
    // A second level: the lines of the row, edited in `area` (a grid). The
    // focus entering the area validates and writes the row and starts level
    // 2; leaving it (the focus back in a field, cancel, the close box) ends
    // level 2 through leavingLines and runs the after-write events. The row
    // stays locked for editing while the lines are active. A delete asks
    // "Eliminar toda la información en " + description + "?" and deletes the
    // lines (deleteLines) before the row, without checking the fields.
    void setLines(QWidget* area, const QString& description);
    QWidget* linesArea() const { return linesArea_; }
    // What every write of the row holds (the taxpayer or the declaration the
    // row belongs to): `hold` takes it into the write's locks before the
    // form's own row is locked (after the delete question) and checks that
    // it is still stored; the locks are let go once the after-write events
    // have run (at once when the write is refused). An error it raises (a
    // taxpayer another user deleted meanwhile) refuses the save: it is
    // reported once, nothing is written, and the form keeps what was typed.
    void setHeldWith(std::function<void(RowLockSet&)> hold) { lockWith_ = std::move(hold); }
    // A row summed into another row (a deduction into its declaration's
    // totals) is written together with it: `lock` takes the other row's
    // lock as setHeldWith's hold does (and may refuse the save the same way),
    // and `write` writes the other row inside one transaction with the
    // insert, update or delete; an error it raises undoes both, is reported
    // once and counts as a failed write.
    void setWrittenWith(std::function<void(RowLockSet&)> lock, std::function<void()> write) {
        lockWith_ = std::move(lock);
        writeWith_ = std::move(write);
    }

    // ---- Hooks ----
    // Opens the tables the form reads besides its own (see lookup).
    virtual void openTables() {}
    // Start event: tooltips "Grabar" and "Cancelar", then the display.
    virtual void startEvent();
    // SA: the key from the arguments, shown; the form's start settings.
    virtual void setStartValues() {}
    // After the screen took a row's values (lookups of referenced rows).
    virtual void screenLoaded() {}
    // After the fields were shown (boxes the form shows itself).
    virtual void displayExtra() {}
    // After the non-key values were blanked.
    virtual void blankExtra() {}
    // DC: the delete is being prepared.
    virtual void prepareDelete() {}
    // Whether a delete validates the fields first.
    virtual bool checksBeforeDelete() const { return linesArea_ == nullptr; }
    // The delete question.
    virtual QString deleteQuestion() const;
    // OR: the confirm step gave up (lock conflict or a row changed by another user).
    virtual void writeAbandoned() {}
    // The after-write user events (next number, closing). Run only after a
    // write that succeeded.
    virtual void afterWrite() {}
    // Called by an after-write event whose own work failed (and was
    // reported): the save shows no "Done".
    void afterWriteFailed() { afterWriteFailed_ = true; }
    // Second level: the lines start (the row was written and is locked);
    // the lines are being left (false keeps them active); the confirm action
    // at level 2; the lines deleted before the row (false stops the delete).
    virtual void linesEntered() {}
    virtual bool leavingLines() { return true; }
    virtual void confirmLine() {}
    virtual bool deleteLines() { return true; }

    // ---- Frame steps the forms call ----
    // The key check: seeks the row of the key; not found outside "INS"
    // closes the form with "No se encontro el registro"; found in "INS"
    // shows it with "Ya existe el registro" and fails; otherwise loads it.
    bool keyCheck();
    // A field naming a row of another table: true when `rs` has the row of
    // `key`. Otherwise "No existe " + description (exclamation), or, when
    // `promptField` has a prompt, that text + ". DESEA VISUALIZAR?" (Yes/No,
    // Yes first), Yes opening the prompt; false either way.
    bool referenceCheck(TableRecordset& rs, const std::vector<Value>& key, const QString& description,
                        int promptField = 0);
    // Shows a refusal (exclamation by default) and returns false.
    bool refuse(const QString& text, MsgIcon icon = MsgIcon::Exclamation, const QString& title = {});
    // The field that takes the focus when the running check fails.
    void focusField(int number);
    // The first field that can take the focus.
    void focusFirstField();
    // VL: validates the pending fields before `upTo`; false at the first failure.
    bool validatePending(int upTo);
    // The `upTo` of the validation running (fieldCount() + 1 for the Enter action).
    int validationTarget() const { return vlUpTo_; }
    // PR: confirm and write in `mode`; true when the row was written.
    bool confirm(const QString& mode);
    // MV: 1 first, 2 next, 3 previous, 4 last, 5 seek at or after the key,
    // 6 after a delete. 101 when the table is empty or an end was passed.
    int navigate(int op);
    // SL: enters a level (1 restores the mode at start); shows the mode.
    void enterLevel(int level);
    void showMode();
    void setMode(const QString& mode) { frZq_mode = mode; }
    void setModeAtStart(const QString& mode) { modeAtStart_ = mode; }
    // Reads the field that last had the focus into its variable.
    void readFocusedField();
    void readField(int number);
    void showField(int number);
    // DS, BL, the screen from the row, ZM.
    void display();
    void blank();
    void loadScreen(bool cascade);
    void copyFirstRead();
    // Seeks the own row by the key ("="), reads it; whether it was found.
    bool seekRow();
    bool rowFound() const { return rowFound_; }
    // The row as last read, and as first read.
    Value rowValue(const QString& column) const;
    Value firstReadValue(const QString& column) const;
    // The key values in the order of the index.
    std::vector<Value> keyValues() const;
    // The own table (open between the start step and the unload).
    TableRecordset& table() { return own_; }
    // A table the form reads: opened read-only on `index` the first time,
    // closed by the unload.
    TableRecordset& lookup(const QString& table, const QString& index);
    // Second level: locks the row again ("Registro reservado por otro" when
    // it cannot), and writes fields of the locked row in one transaction.
    bool lockRow();
    bool writeLockedRow(const std::function<void(TableRecordset&)>& fill);
    // Status-bar panels.
    void setPanel(int n, const QString& text);

    // ---- Frame plumbing ----
    void startStep() override;
    void formUnload() override;
    void loadPictures() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Binding {
        QString column;
        int index = -1;
        VarRef var;
        bool key = false;
    };
    struct ShownBox {
        QPointer<QWidget> control;
        VarRef var;
        QString picture;
    };
    struct Guard {
        QString table, index, description;
        QStringList ownColumns;
        TableRecordset rs;
    };
    struct Lookup {
        QString table, index;
        TableRecordset rs;
    };

    bool validateField(int number);  // VF
    // WR: writes the row in `mode` inside the caller's transaction; errors are raised.
    void write(const QString& mode);
    // The write and writeWith in one transaction; a failure is reported once
    // the transaction is undone, so that no other user waits for the answer.
    bool writeTogether(const QString& mode);
    bool rowDiffers() const;
    bool deleteGuardStops();
    void readRow(bool found);
    void cancelRowEdit();
    void resolveColumns();
    Value zeroOf(int column) const;
    bool sameValue(const Value& a, const Value& b, int column) const;
    void attachBoxes();
    bool dialogAllowed(TxField& f);
    void dialogClosed(TxField& f);
    void markChanged(const TxField& f);
    void focusNow(int number);
    void forEachBinding(const std::function<void(const VarRef&, int column)>& fn) const;
    void clearRowCopies();
    int keyFieldNumber() const;
    TxField* fieldOf(QObject* o);
    bool inLines(QObject* o) const;

    // Events (transaction_events.cpp).
    void gotFocus(TxField& f);
    void lostFocus(TxField& f);
    void saveGotFocus(Qt::FocusReason reason);
    bool controlKey(QObject* watched, QKeyEvent* e);
    void runPrompt(TxField& f);
    void listClicked(TxField& f);
    void checkClicked(TxField& f);
    void enterLines();
    bool leaveLines();
    void cancel();

    QString table_, index_, shortName_;
    std::deque<TxField> fields_;
    std::vector<Binding> bindings_;
    std::vector<ShownBox> shown_;
    std::deque<Guard> guards_;
    std::deque<Lookup> lookups_;
    QStringList compareColumns_;
    std::vector<int> compareIdx_;
    QPointer<QAbstractButton> save_, cancel_;
    QPointer<QWidget> linesArea_;
    QString linesDescription_;

    TableRecordset own_;
    std::vector<int> keyIdx_;
    std::vector<VarRef> keyVars_;
    std::vector<Value> row_, firstRead_;
    bool rowFound_ = false;

    QString modeAtStart_;
    int level_ = 0;
    int nextToVld_ = 1;
    int currFld_ = 0;
    int focusTarget_ = 0;
    int vlUpTo_ = 0;
    bool open_ = false;
    bool inStart_ = false;
    bool changed_ = false;
    bool alwaysEdit_ = false;
    bool navigating_ = false;
    bool vlRunning_ = false;
    bool focusBusy_ = false;
    bool leaving_ = false;
    bool saveClickAnswered_ = false;
    bool afterWriteFailed_ = false;
    std::function<void(RowLockSet&)> lockWith_;
    std::function<void()> writeWith_;
};

}  // namespace zq
