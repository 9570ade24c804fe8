/*
 * Implements ZQDCJET, which keeps parallel lists of keys and captions and mirrors the captions
 * into one control: a combo box, a list widget or one column of a grid. SourceControl picks the
 * control and records its kind, and FillControl or AddItem build the lists from a table or item by
 * item. Lookups between key, caption and position are linear searches over the lists. The state
 * sits behind a shared pointer, so the grid column's format and parse callbacks can reach it
 * weakly. SetIdx raises InSet while it selects, so handlers can tell a selection made by the
 * program from one made by the user.
 */
#include "runtime/combo/zqdcjet.h"

#include "runtime/grid/subfile.h"
#include "runtime/grid/subfilemodel.h"
#include "runtime/ui/uiservices.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>
#include <vector>

using zq::ValueKind;

namespace {

// Error number that AddItem raises for a position outside the list.
constexpr int kInvalidCall = 5;
// Returned by FillControl when no control is bound or the read fails; 0 means the fill succeeded.
constexpr int16_t kNotDone = -100;

// Only spaces are trimmed; tabs and other trailing whitespace stay.
QString withoutTrailingBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

bool keysEqual(const zq::Value& a, const zq::Value& b) {
    // A Null equals nothing, not even another Null, so looking up a Null key finds no entry.
    if (a.isNull() || b.isNull()) return false;
    try {
        if (a.isNumeric() && b.isNumeric()) {
            // Numbers compare by value whatever their width: as doubles when either is a double,
            // otherwise as currency, so int16 1 matches int32 1.
            if (a.kind() == ValueKind::Double || b.kind() == ValueKind::Double) return a.toDouble() == b.toDouble();
            return a.toCurrency() == b.toCurrency();
        }
    } catch (const zq::Error&) {
        return false;
    }
    // In every other case, number against text included, the texts compare without trailing
    // blanks, so "AB  " equals "AB".
    return withoutTrailingBlanks(a.toText()) == withoutTrailingBlanks(b.toText());
}

// The entries of a combo box served here: their texts alone, any number of
// them inserted in one step. (The combo's own item model allocates an item
// per entry, which for 32,767 names costs about as much as reading them.)
class EntryModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!valid(index) || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return entries_.at(index.row());
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!valid(index) || (role != Qt::DisplayRole && role != Qt::EditRole)) return false;
        entries_[index.row()] = value.toString();
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return valid(index) ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || count < 1 || row < 0 || row > rowCount()) return false;
        // New rows come in as empty captions through the same splice that insertEntries uses.
        QStringList blanks;
        for (int i = 0; i < count; ++i) blanks << QString();
        insertEntries(row, blanks);
        return true;
    }
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || count < 1 || row < 0 || row + count > rowCount()) return false;
        beginRemoveRows({}, row, row + count - 1);
        entries_.remove(row, count);
        endRemoveRows();
        return true;
    }
    void insertEntries(int at, const QStringList& entries) {
        if (entries.isEmpty()) return;
        beginInsertRows({}, at, at + static_cast<int>(entries.size()) - 1);
        // An empty model takes the new list as it is, without splicing.
        if (entries_.isEmpty()) entries_ = entries;
        else entries_ = entries_.mid(0, at) + entries + entries_.mid(at);
        endInsertRows();
    }

private:
    bool valid(const QModelIndex& index) const {
        return index.isValid() && !index.parent().isValid() && index.row() < rowCount();
    }
    QStringList entries_;
};

}  // namespace

struct ZQDCJET::State {
    QPointer<QWidget> control;
    QPointer<QTableView> grid;
    int column = -1;
    QPointer<QWidget> secondary;
    // The kind GetControlType sets: 0 none, 1 combo box, 2 list widget, 3 grid column. Every
    // operation on the control switches on it.
    int16_t kind = 0;

    zq::Database db;
    QString table, keyField, textField;
    bool sorted = false;

    std::vector<zq::Value> keys;
    std::vector<QString> texts;
    // Set by Clear and by a fill that read no rows; while it is set, every lookup fails and GetIdx
    // returns Null.
    bool emptyFlag = false;

    // Null when no grid is bound or its model is not a SubfileModel; the grid cases then do
    // nothing.
    zq::SubfileModel* gridModel() const { return grid ? qobject_cast<zq::SubfileModel*>(grid->model()) : nullptr; }

    int find(const zq::Value& key) const {
        if (emptyFlag) return -1;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keysEqual(keys[i], key)) return static_cast<int>(i);
        return -1;
    }

    int findText(const QString& text) const {
        if (emptyFlag) return -1;
        const QString t = withoutTrailingBlanks(text);
        for (size_t i = 0; i < texts.size(); ++i)
            if (withoutTrailingBlanks(texts[i]) == t) return static_cast<int>(i);
        return -1;
    }

    QString textOf(const zq::Value& key) const {
        int i = find(key);
        return i < 0 ? QString() : texts[static_cast<size_t>(i)];
    }

    zq::Value keyOf(const QString& text) const {
        int i = findText(text);
        // A caption not in the list gives the key 0 as an int16, not Null.
        return i < 0 ? zq::Value(int16_t(0)) : keys[static_cast<size_t>(i)];
    }

    // The control's entries follow the lists; nothing the program does to
    // them counts as the user's choice, and they keep their selection.
    void removeAllEntries() {
        switch (kind) {
        case 1:
            if (auto* box = qobject_cast<QComboBox*>(control.data())) {
                QSignalBlocker block(box);
                box->clear();
            }
            break;
        case 2:
            if (auto* list = qobject_cast<QListWidget*>(control.data())) {
                QSignalBlocker block(list);
                list->clear();
            }
            break;
        case 3:
            if (auto* m = gridModel()) m->clearValueList(column);
            break;
        default: break;
        }
    }

    void insertEntries(int at, const QStringList& entries) {
        switch (kind) {
        case 1:
            if (auto* box = qobject_cast<QComboBox*>(control.data())) {
                QSignalBlocker block(box);
                const int selected = box->currentIndex();
                if (auto* m = dynamic_cast<EntryModel*>(box->model())) m->insertEntries(at, entries);
                else box->insertItems(at, entries);
                // Moves the saved selection past the inserted rows: with entry 2 selected and
                // three entries inserted at 1, entry 5 ends up selected. A selection before the
                // insert point keeps its index.
                box->setCurrentIndex(selected < 0 ? -1 : (selected >= at ? selected + entries.size() : selected));
            }
            break;
        case 2:
            if (auto* list = qobject_cast<QListWidget*>(control.data())) {
                QSignalBlocker block(list);
                list->insertItems(at, entries);
            }
            break;
        case 3:
            if (auto* m = gridModel())
                for (int i = 0; i < entries.size(); ++i) m->insertValueListEntry(column, at + i, entries[i]);
            break;
        default: break;
        }
    }

    int selectedPosition() const {
        switch (kind) {
        case 1:
            if (auto* box = qobject_cast<QComboBox*>(control.data())) return box->currentIndex();
            return -1;
        case 2:
            if (auto* list = qobject_cast<QListWidget*>(control.data()))
                return list->selectedItems().isEmpty() ? -1 : list->currentRow();
            return -1;
        case 3: {
            auto* m = gridModel();
            if (!m || !grid->currentIndex().isValid()) return -1;
            // For a grid, the position is found from the key in the current cell, so a cell
            // holding a key that is not in the list reads as -1.
            return find(m->cellValue(grid->currentIndex().row(), column));
        }
        default: return -1;
        }
    }

    void select(int position) {
        switch (kind) {
        case 1:
            if (auto* box = qobject_cast<QComboBox*>(control.data())) box->setCurrentIndex(position);
            break;
        case 2:
            if (auto* list = qobject_cast<QListWidget*>(control.data())) {
                list->setCurrentRow(position);
                // setCurrentRow alone may leave a selection behind, and clearing it makes -1 read
                // back as no selection in selectedPosition.
                if (position < 0) list->clearSelection();
            }
            break;
        case 3: {
            // The cell of the current row takes the key of the entry (Null
            // for none); a locked column too, as only the user is kept out.
            auto* m = gridModel();
            if (!m || !grid->currentIndex().isValid()) break;
            m->setCellValue(grid->currentIndex().row(), column,
                            position >= 0 ? keys[static_cast<size_t>(position)] : zq::Value());
            break;
        }
        default: break;
        }
    }
};

namespace ZQDCTYPE_MOD {

void GetControlType(QWidget* control, int16_t& kind) {
    if (qobject_cast<QComboBox*>(control)) kind = 1;
    else if (qobject_cast<QListWidget*>(control)) kind = 2;
    else kind = 0;
}

// A grid counts as bound only together with a column of 0 or more.
void GetControlType(QTableView* grid, int column, int16_t& kind) { kind = grid && column >= 0 ? 3 : 0; }

}  // namespace ZQDCTYPE_MOD

ZQDCJET::ZQDCJET() : s_(std::make_shared<State>()) {}

ZQDCJET::~ZQDCJET() = default;

void ZQDCJET::SourceControl(QWidget* control) {
    s_->control = control;
    // Binding a plain control drops any earlier grid binding.
    s_->grid = nullptr;
    s_->column = -1;
    ZQDCTYPE_MOD::GetControlType(control, s_->kind);
    // An empty combo box takes the entry model (one holding entries already
    // keeps its own, with whatever those carry).
    if (auto* box = qobject_cast<QComboBox*>(control); box && box->count() == 0 && !dynamic_cast<EntryModel*>(box->model())) {
        QSignalBlocker block(box);
        // The model is parented to the box, which therefore owns and deletes it.
        box->setModel(new EntryModel(box));
    }
}

void ZQDCJET::SourceControl(QTableView* grid, int column) {
    s_->control = grid;
    s_->grid = grid;
    s_->column = column;
    ZQDCTYPE_MOD::GetControlType(grid, column, s_->kind);
    if (auto* m = s_->gridModel()) {
        // The column shows the text of its key (aligned as text) and stores
        // the key of the text chosen; once this object is gone it shows the keys.
        std::weak_ptr<State> state = s_;
        m->setColumnFormat(column, [state](const zq::Value& v) {
            auto s = state.lock();
            return s ? s->textOf(v) : v.toText();
        });
        m->setColumnParse(column, [state](const QString& text) {
            auto s = state.lock();
            return s ? s->keyOf(text) : zq::Value(text);
        });
        // The column's value list starts empty; FillControl or AddItem fill it.
        m->clearValueList(column);
        m->setColumnShownAsText(column, true);
    }
}

void ZQDCJET::SecondaryControl(QWidget* control) { s_->secondary = control; }
void ZQDCJET::SourceDB(const zq::Database& db) { s_->db = db; }
void ZQDCJET::SourceTbl(const QString& table) { s_->table = table; }
void ZQDCJET::SourceKey(const QString& field) { s_->keyField = field; }
void ZQDCJET::SourceField(const QString& field) { s_->textField = field; }
void ZQDCJET::Sorted(bool sorted) { s_->sorted = sorted; }

int16_t ZQDCJET::FillControl() {
    State& s = *s_;
    s.keys.clear();
    s.texts.clear();
    // With no control bound, the lists end empty and kNotDone is returned; the control's entries
    // and the empty flag are left as they were.
    if (s.kind < 1) return kNotDone;
    try {
        QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                          .arg(zq::quotedName(s.keyField), zq::quotedName(s.textField), zq::quotedName(s.table));
        if (s.sorted) sql += QStringLiteral(" ORDER BY ") + zq::quotedName(s.textField);
        sql += QStringLiteral(" LIMIT ?");
        // The limit is passed as a query parameter, and the loop also stops at kMaxItems, so no
        // more than kMaxItems items are ever kept.
        zq::SqlRecordset rs = s.db.query(sql, {zq::Value(int32_t(kMaxItems))});
        const auto rows = static_cast<size_t>(std::min<long>(rs.recordCount(), kMaxItems));
        s.keys.reserve(rows);
        s.texts.reserve(rows);
        QStringList captions;
        captions.reserve(static_cast<qsizetype>(rows));
        for (; !rs.eof() && static_cast<int>(s.keys.size()) < kMaxItems; rs.moveNext()) {
            zq::Value key = rs.value(0);
            // Text keys are stored without trailing blanks, so Value() and GetIdx return them
            // trimmed.
            if (key.kind() == ValueKind::Text) key = zq::Value(withoutTrailingBlanks(key.toText()));
            s.keys.push_back(std::move(key));
            s.texts.push_back(rs.value(1).toText());
            captions << s.texts.back();
        }
        // The control always holds what the lists hold.
        s.removeAllEntries();
        s.insertEntries(0, captions);
        s.emptyFlag = s.keys.empty();
        return 0;
    } catch (const zq::Error& e) {
        s.keys.clear();
        s.texts.clear();
        // The error is shown as its number and text and is not rethrown; the caller sees only
        // kNotDone.
        zq::msgBox(QString::number(e.number()) + u' ' + e.text(), zq::MsgButtons::Ok, zq::MsgIcon::None);
        return kNotDone;
    }
}

void ZQDCJET::AddItem(zq::Value& key, const zq::Value& caption, std::optional<int> position) {
    State& s = *s_;
    const int count = static_cast<int>(s.keys.size());
    // The count is checked before anything changes, so an overflowing add leaves the list and the
    // control as they were.
    if (count >= kMaxItems) throw zq::Error(zq::err::Overflow, QStringLiteral("La lista admite %1 elementos").arg(kMaxItems));
    int at = count;
    if (position) {
        // Positions are 1-based: with 3 items, 1 inserts first and 4 appends, while 0 or 5 raise
        // error 5.
        if (*position < 1 || *position > count + 1)
            throw zq::Error(kInvalidCall, QStringLiteral("Posición de la lista fuera de rango: %1").arg(*position));
        at = *position - 1;
    }
    // Through this overload the caller's own key variable also becomes the trimmed text.
    if (key.kind() == ValueKind::Text) key = zq::Value(withoutTrailingBlanks(key.toText()));
    const QString text = caption.toText();
    // The control receives the caption at the same 0-based position the lists use, so positions in
    // the control and in the lists stay aligned.
    s.insertEntries(at, {text});
    s.keys.insert(s.keys.begin() + at, key);
    s.texts.insert(s.texts.begin() + at, text);
    s.emptyFlag = false;
}

void ZQDCJET::AddItem(const zq::Value& key, const zq::Value& caption, std::optional<int> position) {
    // Copies the key so the trimming overload can serve a const key.
    zq::Value k = key;
    AddItem(k, caption, position);
}

void ZQDCJET::Clear() {
    s_->keys.clear();
    s_->texts.clear();
    s_->removeAllEntries();
    // After Clear every lookup fails until an item is added or a fill reads rows.
    s_->emptyFlag = true;
}

zq::Value ZQDCJET::GetIdx(long position) const {
    // Positions here are 0-based, unlike AddItem's; out of range or empty gives Null.
    if (s_->emptyFlag || position < 0 || position >= static_cast<long>(s_->keys.size())) return {};
    return s_->keys[static_cast<size_t>(position)];
}

zq::Value ZQDCJET::Value() const { return GetIdx(s_->selectedPosition()); }

void ZQDCJET::Value(const zq::Value& key) { SetIdx(key); }

QString ZQDCJET::GetText(const zq::Value& key) const { return s_->textOf(key); }

zq::Value ZQDCJET::GetValue(const QString& text) const { return s_->keyOf(text); }

int16_t ZQDCJET::GetOrdText(QString& text) const {
    // Writes the trimmed text back to the caller; findText trims both sides in any case.
    text = withoutTrailingBlanks(text);
    return static_cast<int16_t>(s_->findText(text));
}

int16_t ZQDCJET::GetOrdText(const QString& text) const { return static_cast<int16_t>(s_->findText(text)); }

int16_t ZQDCJET::GetOrd(zq::Value& key) const {
    if (key.kind() == ValueKind::Text) key = zq::Value(withoutTrailingBlanks(key.toText()));
    return static_cast<int16_t>(s_->find(key));
}

int16_t ZQDCJET::GetOrd(const zq::Value& key) const { return static_cast<int16_t>(s_->find(key)); }

int16_t ZQDCJET::SetIdx(zq::Value key) {
    const int position = GetOrd(key);
    // InSet stays true for the select call only; the destructor lowers it even if select throws.
    struct Flag {
        bool& f;
        explicit Flag(bool& b) : f(b) { f = true; }
        ~Flag() { f = false; }
    } inSet(InSet);
    // A key not in the list gives -1, which clears the selection: combo index -1, list selection
    // cleared, grid cell set to Null.
    s_->select(position);
    // Always 0, whether the key was found or not.
    return 0;
}

// Empties the control only; the keys and captions stay, so lookups still answer.
void ZQDCJET::ZQDCRemoveAll() { s_->removeAllEntries(); }

void ZQDCJET::ZQDCAddItem(const QString& keyText, const zq::Value& caption) {
    // The key text goes unused; the caption is appended to the control alone, and no key is added
    // to the lists.
    Q_UNUSED(keyText);
    int end = 0;
    switch (s_->kind) {
    case 1:
        if (auto* box = qobject_cast<QComboBox*>(s_->control.data())) end = box->count();
        break;
    case 2:
        if (auto* list = qobject_cast<QListWidget*>(s_->control.data())) end = list->count();
        break;
    case 3:
        if (auto* m = s_->gridModel()) end = static_cast<int>(m->valueList(s_->column).size());
        break;
    default: break;
    }
    s_->insertEntries(end, {caption.toText()});
}

// Counts the keys, not the control's entries, which ZQDCRemoveAll and ZQDCAddItem can make differ.
int16_t ZQDCJET::ListCount() const { return static_cast<int16_t>(s_->keys.size()); }

int16_t ZQDCJET::ControlKind() const { return s_->kind; }
