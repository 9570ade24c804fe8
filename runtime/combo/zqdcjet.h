#pragma once
// A list control whose items carry a key other than the text shown: a
// taxpayer chosen by name and kept by CUIT, a locality by its code. One
// object serves one combo box, list box or grid column; it is filled from
// a table's key and text fields (ordered by the text) or with fixed items,
// and maps keys, texts and 0-based positions to each other. Lookups are
// linear (at most 32767 items); texts compare without trailing blanks,
// text keys are stored without them.

#include "runtime/core/error.h"
#include "runtime/db/database.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QTableView;
class QWidget;

namespace ZQDCTYPE_MOD {

// Control kinds: 1 combo box, 2 list box, 3 grid column (see the second
// overload), 0 any other control.
void GetControlType(QWidget* control, int16_t& kind);
// A column of a grid: kind 3.
void GetControlType(QTableView* grid, int column, int16_t& kind);

}  // namespace ZQDCTYPE_MOD

class ZQDCJET {
public:
    static constexpr int16_t kMaxItems = 32767;

    ZQDCJET();
    ~ZQDCJET();
    ZQDCJET(const ZQDCJET&) = delete;
    ZQDCJET& operator=(const ZQDCJET&) = delete;

    // True while SetIdx changes the control's selection; a form's handler
    // of the control's selection returns at once while it is set.
    bool InSet = false;

    // The control served: a QComboBox (kind 1), a QListWidget (kind 2) or
    // any other widget (kind 0, which nothing can be filled into).
    void SourceControl(QWidget* control);
    // A grid column (kind 3): its cells show the items' texts for their
    // keys, and its editor offers the items.
    void SourceControl(QTableView* grid, int column);
    // Kept for the callers' sake; no kind of control uses it.
    void SecondaryControl(QWidget* control);
    void SourceDB(const zq::Database& db);
    void SourceTbl(const QString& table);
    void SourceKey(const QString& field);
    void SourceField(const QString& field);
    void Sorted(bool sorted);

    // Fills the control with the key and text fields of every row of the
    // table (ordered by the text when sorted, at most 32767 items). Returns
    // 0; -100 on a control of kind 0 (nothing is read) and when the query
    // fails, which shows the error number and its description.
    int16_t FillControl();
    // Appends an item, or inserts it at a 1-based position (error 5 for a
    // position outside 1 .. count + 1; error 6 beyond 32767 items). A text
    // key loses its trailing blanks, in the caller's variable too.
    void AddItem(zq::Value& key, const zq::Value& caption, std::optional<int> position = std::nullopt);
    void AddItem(const zq::Value& key, const zq::Value& caption, std::optional<int> position = std::nullopt);
    // No items; every lookup answers that nothing matches until items are added.
    void Clear();

    // Key at a 0-based position; the empty value (Null) when out of range.
    zq::Value GetIdx(long position) const;
    // Key of the selected item (Null when nothing is selected) ...
    zq::Value Value() const;
    // ... and selects the item with that key.
    void Value(const zq::Value& key);
    // Text of the item with the key; "" when none.
    QString GetText(const zq::Value& key) const;
    // Key of the first item with that text; the 16-bit integer 0 when none.
    zq::Value GetValue(const QString& text) const;
    // Position of the first item with the text / key; -1 when none. A text
    // (or text key) loses its trailing blanks, in the caller's variable too.
    int16_t GetOrdText(QString& text) const;
    int16_t GetOrdText(const QString& text) const;
    int16_t GetOrd(zq::Value& key) const;
    int16_t GetOrd(const zq::Value& key) const;
    // Selects the item with the key, or clears the selection when no item
    // has it; InSet is true meanwhile. Returns 0.
    int16_t SetIdx(zq::Value key);

    // The control alone: emptied, or one entry added at its end.
    void ZQDCRemoveAll();
    void ZQDCAddItem(const QString& keyText, const zq::Value& caption);

    int16_t ListCount() const;
    int16_t ControlKind() const;

    struct State;

private:
    std::shared_ptr<State> s_;
};
