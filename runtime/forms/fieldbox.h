#pragma once
// What the entry boxes of transactions and work panels share: Enter moves
// on as Tab, typed letters in capitals where the box wants them, numeric
// boxes that take only digits, ".", ",", "-" and control keys, and the
// right mouse button opening the calendar on a date box or the calculator
// on a numeric box or an editable grid cell.

#include <QObject>
#include <QPersistentModelIndex>
#include <functional>
#include <optional>

class QLineEdit;
class QString;
class QWidget;

namespace zq {

class ZqForm;

enum class BoxKind { Text, Upper, Numeric, Date };

class FieldBox : public QObject {
    Q_OBJECT
public:
    // Attaches the behaviour to `box` (owned by the box). `afterDialog` runs
    // when a calendar or calculator wrote its result into the box.
    static FieldBox* attach(ZqForm* form, QLineEdit* box, BoxKind kind, std::function<void()> afterDialog = {});
    BoxKind kind() const { return kind_; }
    // Whether the right-button dialogs are offered (off in display mode).
    void setDialogsEnabled(bool on) { dialogs_ = on; }
    // A further condition, asked each time a dialog would open.
    void setDialogCondition(std::function<bool()> allowed) { condition_ = std::move(allowed); }
    // Opens the calendar (date box) or the calculator (numeric box) now.
    void openDialog();

    // Whether a typed character is accepted by a numeric box.
    static bool numericKeyAccepted(QChar c);
    // The calculator opened on a box's or cell's text (an empty or unreadable
    // text starts at 0): the number chosen, written in plain digits with "."
    // decimals (never an exponent), or nothing when the calculator was
    // cancelled or the number stayed as it was.
    static std::optional<QString> calculatorText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FieldBox(ZqForm* form, QLineEdit* box, BoxKind kind, std::function<void()> afterDialog);

    ZqForm* form_;
    QLineEdit* box_;
    BoxKind kind_;
    bool dialogs_ = true;
    std::function<bool()> condition_;
    std::function<void()> afterDialog_;
};

// The right mouse button on a cell of an editable grid, as on a numeric
// box: the calculator opens on the cell's text and the number chosen is
// written into the cell as typed text, which the model reads with the
// cell's own rules (its length, digits and decimals). An open cell editor is
// closed with its text kept first. It opens on an editable cell (shown, not
// locked, the grid editable) that `allowed` accepts, when the button is
// released; a press on another cell first moves there as a click does, and
// the calculator opens once that move has been handled, when the cell is
// still current. The cells' editors get no context menu.
class SubfileGrid;

class GridCalculator : public QObject {
    Q_OBJECT
public:
    static GridCalculator* attach(ZqForm* form, SubfileGrid* grid,
                                  std::function<bool(const QModelIndex&)> allowed = {});
    // Opens the calculator on the cell now (when it is current and allowed).
    void openOn(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GridCalculator(ZqForm* form, SubfileGrid* grid, std::function<bool(const QModelIndex&)> allowed);

    ZqForm* form_;
    SubfileGrid* grid_;
    QWidget* viewport_;
    std::function<bool(const QModelIndex&)> allowed_;
    QPersistentModelIndex pressed_;
};

}  // namespace zq
