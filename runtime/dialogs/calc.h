#pragma once
// The calculator dialog: a display, digit, operator and function buttons,
// "&Select" to take the displayed number and "OFF" to leave without it.
// Keys typed anywhere in the dialog reach the calculator first. A button
// acts only when pressed with the mouse; a click from the keyboard (Space
// on a focused button) works as "=" instead.
//
// Control names: "Result" (the display), "Operator(0)".."Operator(4)",
// "Digit(0)".."Digit(10)", "Point", "Macros(0)".."Macros(7)", "Cancel",
// "Select".

#include "runtime/dialogs/calcengine.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace zq {

class Calc : public QDialog {
    Q_OBJECT
public:
    explicit Calc(QWidget* parent = nullptr);

    // Prepares the dialog for a value (it goes into the memory) without
    // showing it.
    void start(double value);
    // Shows the calculator modally with `value` in its memory; when the user
    // selects, `value` becomes the displayed number and the result is true;
    // when cancelled it stays as it was and the result is false.
    bool Prompt(double& value);
    // The number shown (what "&Select" takes).
    double selected() const { return selected_; }

    static double CalcRes(double accumulator, double operand, int operation) {
        return CalcEngine::CalcRes(accumulator, operand, operation);
    }
    const CalcEngine& engine() const { return engine_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton(const QString& name, const QString& caption, int column, int row, int columns = 1);
    void onClick(QPushButton* button, const std::function<void()>& action, bool keepsMouseFlag);
    void select(bool take);
    void refresh();

    CalcEngine engine_;
    QLabel* result_ = nullptr;
    bool mouse_ = false;
    double selected_ = 0;
};

}  // namespace zq
