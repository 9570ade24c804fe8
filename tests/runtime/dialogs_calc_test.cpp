/*
 * Tests the calculator at three levels: CalcEngine fed keys and function buttons directly, the
 * Calc dialog driven by mouse clicks and key presses, and the Qt services and module entry point
 * that run it modally. play() turns a string into engine calls: plain characters go to key(), and
 * bracketed names go to function(). Tests that can raise a divide-by-zero or level-limit message
 * create a ScriptedUi, so the message is captured and checked instead of being shown. The modal
 * runs are driven from a zero-delay timer, and their results are compared after the loop ends.
 */
#include "runtime/core/error.h"
#include "runtime/dialogs/calc.h"
#include "runtime/dialogs/zqcalc.h"
#include "runtime/ui/qtui.h"
#include "tests/support/drivers.h"
#include "tests/support/errors.h"
#include "tests/support/scriptedui.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using zq::CalcEngine;
using zqtest::Drivers;
using zqtest::ScriptedUi;

namespace {

// Keys as characters; "[name]" presses a function button.
void play(CalcEngine& e, const std::string& keys) {
    // Maps bracketed names to engine functions; at() throws std::out_of_range for a name that is
    // not listed.
    static const std::map<std::string, CalcEngine::Function> functions = {
        {"C", CalcEngine::Clear},        {"CE", CalcEngine::ClearEntry},   {"(", CalcEngine::OpenParen},
        {")", CalcEngine::CloseParen},   {"M", CalcEngine::MemoryStore},  {"MR", CalcEngine::MemoryRecall},
        {"+/-", CalcEngine::Negate},     {"=", CalcEngine::Equals}};
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '[') {
            size_t end = keys.find(']', i + 1);
            e.function(functions.at(keys.substr(i + 1, end - i - 1)));
            // Jumps to the closing bracket, and the loop's ++i then moves on to the next key.
            i = end;
        } else {
            e.key(QChar(keys[i]));
        }
    }
}

}  // namespace

TEST(CalcEngine, KeysAndFunctions) {
    struct Case {
        std::string keys;
        const char* display;
        int state;
    };
    // Operations run left to right with no precedence, so 12+3*2 is 15*2 = 30. % replaces the
    // display with accumulator x display / 100, so 200 x 10 / 100 = 20, and Enter then adds it to
    // give 220. ':' appends two zeros. Results drop the leading zero, as in .25, while a number
    // being typed keeps it, as in 0.5.
    const Case cases[] = {
        {"", "0", CalcEngine::OperationChosen},
        {"12+3\r", "15", CalcEngine::Result},
        {"12+3*2\r", "30", CalcEngine::Result},             // left to right
        {"12+3[=]", "15", CalcEngine::Result},
        {"7/2\r", "3.5", CalcEngine::Result},
        {"1/4\r", ".25", CalcEngine::Result},
        {"5-8\r", "-3", CalcEngine::Result},
        {"10/3\r", "3.33333333333333", CalcEngine::Result},
        {".1+.2\r", ".3", CalcEngine::Result},
        {"200+10%", "20", CalcEngine::Whole},                // accumulator x display / 100
        {"200+10%\r", "220", CalcEngine::Result},
        {"5:", "500", CalcEngine::Whole},                    // the "00" button
        {":", "0", CalcEngine::OperationChosen},
        {"00", "0", CalcEngine::Cleared},
        {"007", "7", CalcEngine::Whole},
        {".5", "0.5", CalcEngine::Decimals},
        {"3.5.2", "3.52", CalcEngine::Decimals},
        {"12.\b", "12", CalcEngine::Whole},
        {"12\b\b", "0", CalcEngine::Cleared},
        {"7\r.", "7", CalcEngine::Decimals},                 // "." on a result keeps it
        {"5+3[C]4\r", "9", CalcEngine::Result},              // C clears the display only
        {"5+3\x1b" "4\r", "9", CalcEngine::Result},          // Esc as C
        {"5+3[CE]2\r", "2", CalcEngine::Result},             // CE starts over
        {"2*[(]3+4[)]", "7", CalcEngine::Result},
        {"2*[(]3+4[)]\r", "14", CalcEngine::Result},
        {"[(]", "(", CalcEngine::OperationChosen},
        {"[)]", "0", CalcEngine::OperationChosen},           // no level to close
        {"5[+/-]", "-5", CalcEngine::Result},
        {"5[+/-]+1\r", "-4", CalcEngine::Result},
        {"9[M][C][MR]", "9", CalcEngine::Result},
        {"5/0\r", "0", CalcEngine::Result},
        {"5x", "5", CalcEngine::Whole},                      // other keys are ignored
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        // Only key strings containing /0 register the divide-by-zero message with the scripted UI.
        if (c.keys.find("/0") != std::string::npos) ui.expectMessage(QStringLiteral("Divide by zero"));
        CalcEngine e;
        play(e, c.keys);
        EXPECT_EQ(e.display(), QString::fromLatin1(c.display)) << c.keys;
        EXPECT_EQ(e.state(), c.state) << c.keys;
    }
}

TEST(CalcEngine, MemoryHoldsTheStartValue) {
    CalcEngine e;
    // start() stores the value in memory and leaves the display at 0, so MR recalls 1234.5, and +1
    // then Enter gives 1235.5.
    e.start(1234.5);
    EXPECT_EQ(e.display(), QStringLiteral("0"));
    EXPECT_EQ(e.number(), 0);
    e.function(CalcEngine::MemoryRecall);
    EXPECT_EQ(e.display(), QStringLiteral("1234.5"));
    e.key(u'+');
    e.key(u'1');
    e.key(u'\r');
    EXPECT_EQ(e.number(), 1235.5);
}

TEST(CalcEngine, DivideByZeroAndTheEleventhLevel) {
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Divide by zero"));
    // CalcRes reports a zero divisor itself, for Remainder as well, and returns 0; the message
    // carries the calculator's error title and a Question icon.
    EXPECT_EQ(CalcEngine::CalcRes(5, 0, CalcEngine::Remainder), 0);
    auto shown = ui.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Divide by zero"));
    EXPECT_EQ(shown[0].title, QStringLiteral("[Calculator] ERROR"));
    EXPECT_EQ(shown[0].icon, zq::MsgIcon::Question);

    CalcEngine e;
    // Ten open parentheses pass silently; the eleventh shows an OK-only message with no icon, and
    // the level stays at 10.
    for (int i = 1; i <= 10; ++i) e.function(CalcEngine::OpenParen);
    EXPECT_EQ(e.level(), 10);
    EXPECT_TRUE(ui.allAnswered()) << "ten levels pass without a word";
    ui.expectMessage(QStringLiteral("Only 10 levels suportted"));
    e.function(CalcEngine::OpenParen);
    EXPECT_EQ(e.level(), 10);
    shown = ui.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, QStringLiteral("Only 10 levels suportted"));
    EXPECT_EQ(shown[1].icon, zq::MsgIcon::None);
    EXPECT_EQ(shown[1].buttons, zq::MsgButtons::Ok);
}

TEST(CalcEngine, ArithmeticSteps) {
    // With op None the result is the operand alone; Remainder keeps the accumulator's sign, so
    // -7.5 by 2 gives -1.5.
    struct Case { double acc, operand; int op; double result; };
    const Case cases[] = {
        {7, 3, CalcEngine::None, 3},      {7, 3, CalcEngine::Add, 10},       {7, 3, CalcEngine::Subtract, 4},
        {7, 3, CalcEngine::Multiply, 21}, {7, 2, CalcEngine::Divide, 3.5},   {7, 3, CalcEngine::Remainder, 1},
        {-7.5, 2, CalcEngine::Remainder, -1.5},
    };
    for (const auto& c : cases) EXPECT_EQ(CalcEngine::CalcRes(c.acc, c.operand, c.op), c.result) << c.op;
}

TEST(CalcEngine, ATooLargeResultLeavesTheKeyWithoutEffect) {
    CalcEngine e;
    play(e, "1");
    // Each ':' adds two zeros, so 160 presses after 1 make 1E+320, beyond the largest double of
    // about 1.8E+308; number() reports Overflow, and an operator key then changes neither the
    // display nor the state.
    for (int i = 0; i < 160; ++i) e.key(u':');  // 1E+320 would not fit; 1 and 320 zeros
    EXPECT_EQ(zqtest::errorOf([&] { e.number(); }), zq::err::Overflow);
    QString before = e.display();
    e.key(u'+');
    EXPECT_EQ(e.display(), before);
    EXPECT_EQ(e.state(), CalcEngine::Whole);
    CalcEngine f;
    play(f, "1");
    for (int i = 0; i < 100; ++i) f.key(u':');  // 1E+200
    play(f, "*");
    play(f, "1");
    for (int i = 0; i < 100; ++i) f.key(u':');
    before = f.display();
    // Each operand, 1E+200, fits, but the product 1E+400 overflows, so Enter leaves the typed
    // display and the Whole state.
    f.key(u'\r');  // 1E+400
    EXPECT_EQ(f.display(), before);
    EXPECT_EQ(f.state(), CalcEngine::Whole);
}

TEST(CalcEngine, DisplayText) {
    struct Case { double value; const char* text; };
    // format drops the leading zero, shows negative zero as 0, uses exponent form with a signed
    // two-digit exponent for 1e20 and 1e-5, and rounds to 15 significant digits as with 2/3; read
    // must give each value back.
    const Case cases[] = {{0, "0"}, {-0.0, "0"}, {15, "15"}, {0.5, ".5"}, {-0.25, "-.25"},
                          {1e20, "1E+20"}, {1e-5, "1E-05"}, {123456789012345, "123456789012345"},
                          {2.0 / 3, ".666666666666667"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CalcEngine::format(c.value), QString::fromLatin1(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(CalcEngine::read(CalcEngine::format(c.value)), c.value) << c.text;
    }
    // read parses the leading number and ignores the rest: leading spaces are skipped, a bare E
    // adds nothing, and D works as an exponent letter (1.5D2 = 150); text with no number reads as
    // 0.
    EXPECT_EQ(CalcEngine::read(u"("), 0);
    EXPECT_EQ(CalcEngine::read(u" -12.5abc"), -12.5);
    EXPECT_EQ(CalcEngine::read(u"3E"), 3);
    EXPECT_EQ(CalcEngine::read(u"1.5D2"), 150);
}

// The dialog, driven through its buttons and keys.
namespace {
QPushButton* button(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!b) ADD_FAILURE() << "no button " << name;
    return b;
}
// The result label shows the display followed by one space, as the expected texts show.
QString shown(QWidget& w) { return w.findChild<QLabel*>(QStringLiteral("Result"))->text(); }
// Shows the dialog as the active window, for keys and clicks to reach it through it.
void showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}
}  // namespace

TEST(CalcDialog, ControlsAndMouseClicks) {
    ScriptedUi ui;
    zq::Calc calc;
    EXPECT_EQ(calc.windowTitle(), QStringLiteral("Calculator"));
    // Pairs of a button's object name and its caption; Digit(10) is the 00 key.
    const char* captions[][2] = {{"Operator(0)", "+"}, {"Operator(4)", "%"}, {"Digit(9)", "9"},
                                 {"Digit(10)", "00"},  {"Point", "."},      {"Macros(0)", "C"},
                                 {"Macros(4)", "M"},   {"Macros(6)", "+/-"}, {"Macros(7)", "="},
                                 {"Cancel", "OFF"},    {"Select", "&Select"}};
    for (auto& c : captions) EXPECT_EQ(button(calc, c[0])->text(), QString::fromLatin1(c[1])) << c[0];
    EXPECT_EQ(button(calc, "Macros(5)")->toolTip(), QStringLiteral("Memory Reset"));
    EXPECT_TRUE(button(calc, "Select")->isDefault());

    // start(42) sets the value that Macros(5), MR, recalls later, while the display starts at 0.
    calc.start(42);
    showActive(calc);
    EXPECT_EQ(shown(calc), QStringLiteral("0 "));
    for (const char* b : {"Digit(1)", "Digit(2)", "Operator(0)", "Digit(3)", "Macros(7)"})
        Drivers::click(button(calc, b));
    EXPECT_EQ(shown(calc), QStringLiteral("15 "));
    Drivers::click(button(calc, "Macros(5)"));
    EXPECT_EQ(shown(calc), QStringLiteral("42 ")) << "MR shows the value the calculator opened with";

    // A click that does not come from the mouse works as "=".
    Drivers::click(button(calc, "Operator(0)"));
    Drivers::click(button(calc, "Digit(8)"));
    // click() from code is not a mouse click, so Digit(5) acts as =, giving 42 + 8 = 50 instead of
    // appending a 5.
    button(calc, "Digit(5)")->click();
    EXPECT_EQ(shown(calc), QStringLiteral("50 "));
    button(calc, "Select")->click();
    EXPECT_TRUE(calc.isVisible()) << "Select from the keyboard is \"=\" too";

    // Only a real mouse click on Select accepts the dialog, and selected() then holds the current
    // value 50.
    Drivers::click(button(calc, "Select"));
    EXPECT_EQ(calc.result(), QDialog::Accepted);
    EXPECT_EQ(calc.selected(), 50);
}

TEST(CalcDialog, KeysReachTheCalculator) {
    ScriptedUi ui;
    zq::Calc calc;
    calc.start(0);
    showActive(calc);
    // Keys sent to a focused digit button still reach the engine: after 12+3 the display shows the
    // operand being typed, Return evaluates 15, Backspace drops the last digit and Escape clears.
    QWidget* target = button(calc, "Digit(5)");
    target->setFocus();
    Drivers::keys(target, "12+3");
    EXPECT_EQ(shown(calc), QStringLiteral("3 "));
    Drivers::key(target, Qt::Key_Return);
    EXPECT_EQ(shown(calc), QStringLiteral("15 ")) << "Enter is \"=\", not a click of the focused button";
    Drivers::key(target, Qt::Key_Backspace);
    EXPECT_EQ(shown(calc), QStringLiteral("1 "));
    Drivers::key(target, Qt::Key_Escape);
    EXPECT_EQ(shown(calc), QStringLiteral("0 "));
    EXPECT_TRUE(calc.isVisible()) << "Esc clears, it does not close";
}

TEST(CalcDialog, CalculatorThroughTheQtServices) {
    struct Case { const char* last; std::optional<double> result; };
    // Typing 7.5 and then clicking Select returns 7.5, and clicking Cancel returns no value.
    for (const Case& c : {Case{"Select", 7.5}, Case{"Cancel", std::nullopt}}) {
        QTimer::singleShot(0, [&] {
            auto* calc = qobject_cast<zq::Calc*>(QApplication::activeModalWidget());
            if (!calc) return ADD_FAILURE() << "no calculator shown";
            for (const char* b : {"Digit(7)", "Point", "Digit(5)", c.last})
                Drivers::click(calc->findChild<QPushButton*>(QString::fromLatin1(b)));
            // reject() runs only if the last click left the dialog open, so a failing case ends
            // instead of hanging.
            if (calc->isVisible()) calc->reject();
        });
        EXPECT_EQ(zq::QtUi().calculator(3), c.result) << c.last;
    }
}

// Opened from a window, the calculator is a fixed tool window over it: a
// title and a close box, no minimise or maximise, a size that cannot change.
TEST(CalcDialog, AFixedToolWindowOverTheWindowItWasOpenedFrom) {
    QWidget caller;
    caller.resize(300, 200);
    // The caller is shown and active first, so the calculator opened by QtUi has a window to open
    // over.
    showActive(caller);
    // Faults are collected inside the callback and reported after calculator() returns; seen
    // proves that the callback found the dialog.
    QStringList faults;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* calc = qobject_cast<zq::Calc*>(QApplication::activeModalWidget());
        if (!calc) return ADD_FAILURE() << "no calculator shown";
        seen = true;
        const Qt::WindowFlags f = calc->windowFlags();
        if (calc->windowType() != Qt::Tool) faults << QStringLiteral("not a tool window");
        if (f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) faults << QStringLiteral("minimise or maximise");
        if (!(f & Qt::WindowCloseButtonHint)) faults << QStringLiteral("no close box");
        if (calc->minimumSize() != calc->maximumSize()) faults << QStringLiteral("resizable");
        // transientParent is the window the calculator is kept above, and it must be the caller's
        // handle.
        if (!calc->windowHandle() || calc->windowHandle()->transientParent() != caller.windowHandle())
            faults << QStringLiteral("not over the calling window");
        calc->reject();
    });
    EXPECT_EQ(zq::QtUi().calculator(3), std::nullopt);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u", ").toStdString();
}

TEST(Calculator, ModuleReturnsTheStartValueWhenCancelled) {
    ScriptedUi ui;
    // Answers in order: cancel, 99.25, 1. Calculator returns the start value on cancel and the
    // answer otherwise; the log shows the start value passed as text, with unreadable abc passed
    // as 0.
    ui.expectCalculator(std::nullopt).expectCalculator(99.25).expectCalculator(1);
    EXPECT_EQ(ZQCALC_MOD::Calculator(12.5), 12.5);
    EXPECT_EQ(ZQCALC_MOD::Calculator(zq::Value(QStringLiteral("3.75"))), 99.25);
    EXPECT_EQ(ZQCALC_MOD::Calculator(zq::Value(QStringLiteral("abc"))), 1);
    ASSERT_EQ(ui.log().size(), 3u);
    EXPECT_EQ(ui.log()[1].text, QStringLiteral("3.75"));
    EXPECT_EQ(ui.log()[2].text, QStringLiteral("0"));
}
