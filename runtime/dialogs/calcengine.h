#pragma once
// The calculator's arithmetic, without widgets: the display text, the entry
// state, ten levels of parentheses each with an accumulator and a pending
// operation, and the memory. The dialog Calc turns keys and buttons into
// calls of key() and function().

#include <QString>
#include <array>

namespace zq {

class CalcEngine {
public:
    enum Op { None = -1, Add = 0, Subtract = 1, Multiply = 2, Divide = 3, Remainder = 4 };
    // The function buttons, in the order of the dialog's Macros buttons.
    enum Function { Clear = 0, ClearEntry, OpenParen, CloseParen, MemoryStore, MemoryRecall, Negate, Equals };
    // What the display holds.
    enum State { OperationChosen = 0, Cleared = 1, Whole = 2, Decimals = 3, Result = 4 };
    static constexpr int MaxLevel = 10;

    CalcEngine() { start(0); }
    // Level 0 with nothing pending, "0" on the display, `memory` in the memory.
    void start(double memory);

    // A key as its character: "0".."9", ":" (the "00" button), ".", "+",
    // "-", "*", "/", "%", '\b' (Backspace), '\r' (Enter, as "="), '\x1b'
    // (Esc, as "C"). False for a key the calculator ignores.
    bool key(QChar c);
    void function(Function f);

    const QString& display() const { return display_; }
    // The display read as a number (0 when it holds none).
    double number() const;
    int state() const { return state_; }
    int level() const { return level_; }
    double memory() const { return memory_; }
    double accumulator() const { return acc_[level_]; }
    int pending() const { return op_[level_]; }

    // One step of arithmetic: `operand` for no operation, else accumulator
    // op operand. A divisor of 0 shows "Divide by zero" and gives 0.
    static double CalcRes(double accumulator, double operand, int operation);

    // Numbers as the display writes them: the shortest text of up to 15
    // significant digits with "." decimals and no zero before the point of
    // a fraction (".5", "-.25", "1E+20").
    static QString format(double value);
    // The number at the start of the text (blanks, sign, digits, ".",
    // exponent), reading up to the first character that cannot continue
    // it; 0 when there is none.
    static double read(QStringView text);

private:
    void applyPending();
    void showAccumulator();
    void doKey(QChar c);
    void doFunction(Function f);

    QString display_;
    int state_ = OperationChosen;
    int level_ = 0;
    std::array<double, MaxLevel + 1> acc_{};
    std::array<int, MaxLevel + 1> op_{};
    double memory_ = 0;
};

}  // namespace zq
