#pragma once
// What the entry boxes of transactions and work panels share: Enter moves
// on as Tab, typed letters in capitals where the box wants them, numeric
// boxes that take only digits, ".", ",", "-" and control keys, and the
// right mouse button opening the calendar on a date box or the calculator
// on a numeric box.

#include <QObject>
#include <functional>

class QLineEdit;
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

}  // namespace zq
