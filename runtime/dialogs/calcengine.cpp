/*
 * Turns calculator keys and function buttons into changes to the display text, the entry state,
 * and an accumulator and pending operation at each parenthesis level. key() and function() copy
 * the whole engine, run doKey() or doFunction(), and put the copy back if an Error is thrown, so
 * an overflow leaves no trace. An operator folds the displayed number into the current level's
 * accumulator through CalcRes() and shows the result. An opening parenthesis starts a new level
 * with its own accumulator. format() and read() convert between numbers and display text.
 */
#include "runtime/dialogs/calcengine.h"

#include "runtime/core/error.h"
#include "runtime/ui/uiservices.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zq {

namespace {
// Thrown here and caught only by key() and function(), which then restore their copy of the
// engine.
[[noreturn]] void overflow() { throw Error(err::Overflow, QStringLiteral("Desbordamiento")); }
}  // namespace

void CalcEngine::start(double memory) {
    level_ = 0;
    acc_.fill(0);
    op_.fill(None);
    state_ = OperationChosen;
    memory_ = memory;
    display_ = QStringLiteral("0");
}

// Zero, including negative zero, is handled first so it always shows as "0". Other values are
// written with 15 significant digits in general form: 0.5 becomes "0.5" and then ".5", and 1e20
// becomes "1E+20".
QString CalcEngine::format(double value) {
    if (value == 0) return QStringLiteral("0");
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    s.replace(u'e', u'E');
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
    return s;
}

double CalcEngine::read(QStringView text) {
    qsizetype i = 0, n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    // The digits are copied into a plain string for std::from_chars, which accepts no leading
    // blanks and no "+" sign, so a "+" is read and then dropped.
    std::string s;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') s += '-';
        ++i;
    }
    auto digits = [&] {
        qsizetype from = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') s += char(text[i++].unicode());
        return i - from;
    };
    qsizetype count = digits();
    if (i < n && text[i] == u'.') {
        s += '.';
        ++i;
        count += digits();
    }
    // With no digits on either side of the point ("", ".", "-"), the value is 0 whatever follows.
    if (count == 0) return 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        qsizetype mark = i;
        std::string exp = "e";
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) exp += char(text[i++].unicode());
        qsizetype from = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') exp += char(text[i++].unicode());
        // An exponent letter with no digits after it ("12E") is ignored, so the value is 12.
        if (i > from) s += exp;
        else i = mark;
    }
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // An out-of-range result with a negative exponent is too small to hold and becomes 0; any
    // other out-of-range result is an overflow.
    if (r.ec == std::errc::result_out_of_range) {
        if (s.find("e-") != std::string::npos) return 0;
        overflow();
    }
    return v;
}

double CalcEngine::number() const { return read(display_); }

// None (-1), and any other unknown operation, returns the operand, so the first number after
// start() or "=" replaces the accumulator. Division by zero returns 0 without throwing, so that 0
// becomes the accumulator.
double CalcEngine::CalcRes(double accumulator, double operand, int operation) {
    double r = 0;
    switch (operation) {
    case Add: r = accumulator + operand; break;
    case Subtract: r = accumulator - operand; break;
    case Multiply: r = accumulator * operand; break;
    case Divide:
    case Remainder:
        if (operand == 0) {
            msgBox(QStringLiteral("Divide by zero"), MsgButtons::Ok, MsgIcon::Question, 0,
                   QStringLiteral("[Calculator] ERROR"));
            return 0;
        }
        r = operation == Divide ? accumulator / operand : std::fmod(accumulator, operand);
        break;
    default: r = operand; break;
    }
    if (!std::isfinite(r)) overflow();
    return r;
}

void CalcEngine::applyPending() { acc_[level_] = CalcRes(acc_[level_], number(), op_[level_]); }

void CalcEngine::showAccumulator() { display_ = format(acc_[level_]); }

// A key or button that fails (a number too large) has no effect at all.
bool CalcEngine::key(QChar c) {
    static const QString known = QStringLiteral("0123456789:.+-*/%\b\r\x1b");
    if (!known.contains(c)) return false;
    // Full copy of the engine, written back if doKey() throws.
    CalcEngine before = *this;
    try {
        doKey(c);
    } catch (const Error&) {
        *this = before;
    }
    return true;
}

void CalcEngine::function(Function f) {
    CalcEngine before = *this;
    try {
        doFunction(f);
    } catch (const Error&) {
        *this = before;
    }
}

void CalcEngine::doKey(QChar c) {
    // When fresh, the next digit starts a new number instead of extending the display.
    const bool fresh = state_ == OperationChosen || state_ == Cleared || state_ == Result;
    switch (c.unicode()) {
    // A 0 on a fresh display keeps "0" with state Cleared, which is still fresh. So 0, 0, 5 shows
    // "5", not "005".
    case u'0':
        if (fresh) {
            display_ = QStringLiteral("0");
            state_ = Cleared;
        } else {
            display_ += u'0';
        }
        break;
    case u':':
        if (state_ == Whole || state_ == Decimals) display_ += QLatin1String("00");
        break;
    case u'.':
        if (state_ == OperationChosen || state_ == Cleared) display_ = QStringLiteral("0.");
        else if (state_ == Whole) display_ += u'.';
        state_ = Decimals;
        break;
    case u'+':
    case u'-':
    case u'*':
    case u'/': {
        // A number has been entered, so fold it in. Two operators in a row only replace the
        // pending one. Evaluation runs left to right: 5 + 3 * first sets acc=CalcRes(0,5,None)=5,
        // then at "*" sets acc=CalcRes(5,3,Add)=8 and shows "8".
        if (state_ > OperationChosen) {
            applyPending();
            showAccumulator();
        }
        static const QString ops = QStringLiteral("+-*/");
        op_[level_] = int(ops.indexOf(c));
        state_ = OperationChosen;
        break;
    }
    case u'%': {
        // Shows that percent of the accumulator: accumulator 200 with 15 displayed gives 30. The
        // state is unchanged, so 30 becomes the operand of the next operation.
        double v = acc_[level_] * number() / 100;
        if (!std::isfinite(v)) overflow();
        display_ = format(v);
        break;
    }
    case u'\b':
        // Removing a trailing "." goes back to Whole ("12." becomes "12"). An emptied display, or
        // one down to "0", becomes "0" with state Cleared.
        if (state_ > Cleared) {
            if (display_.endsWith(u'.')) state_ = Whole;
            display_.chop(1);
            if (display_.isEmpty() || display_ == QLatin1String("0")) {
                display_ = QStringLiteral("0");
                state_ = Cleared;
            }
        }
        break;
    // Enter and Esc call doFunction() directly, so they stay inside key()'s restore-on-error copy.
    case u'\r': doFunction(Equals); break;
    case u'\x1b': doFunction(Clear); break;
    default:  // "1" .. "9"
        if (fresh) {
            display_ = c;
            state_ = Whole;
        } else {
            display_ += c;
        }
        break;
    }
}

void CalcEngine::doFunction(Function f) {
    switch (f) {
    // Resets only the display; the accumulators and pending operations stay.
    case Clear:
        display_ = QStringLiteral("0");
        state_ = Cleared;
        break;
    // Drops every level, leaving accumulator 0 with Add pending, so the next number is added to 0.
    case ClearEntry:
        level_ = 0;
        acc_[0] = 0;
        op_[0] = Add;
        display_ = QStringLiteral("0");
        state_ = OperationChosen;
        break;
    case OpenParen:
        // The arrays hold MaxLevel + 1 entries, so levels run from 0 to 10.
        if (level_ >= MaxLevel) {
            msgBox(QStringLiteral("Only 10 levels suportted"));
            break;
        }
        ++level_;
        acc_[level_] = 0;
        op_[level_] = None;
        // read() finds no digits in "(" and gives 0.
        display_ = QStringLiteral("(");
        state_ = OperationChosen;
        break;
    case CloseParen:
        // Folds this level into its accumulator and shows it. The shown number is then the operand
        // for the outer level's pending operation. At level 0 this does nothing.
        if (level_ > 0) {
            applyPending();
            showAccumulator();
            --level_;
            state_ = Result;
        }
        break;
    case MemoryStore: memory_ = number(); break;
    case MemoryRecall:
        display_ = format(memory_);
        state_ = Result;
        break;
    case Negate:
        display_ = format(-number());
        state_ = Result;
        break;
    case Equals:
        // Only the current level is folded; open parentheses stay open. Setting None afterwards
        // makes a following operator take the shown result unchanged.
        applyPending();
        showAccumulator();
        op_[level_] = None;
        state_ = Result;
        break;
    }
}

}  // namespace zq
