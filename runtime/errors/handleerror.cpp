/*
 * Keeps the pending error number and text in two globals and reports an error by number: some
 * kinds are shown with only the text, one kind ends the program, and others are shown with their
 * number. The error's number goes into `code` and is the return value, except for the two kinds
 * that return −11. The pending number and text are cleared on every return from handle().
 */
#include "runtime/errors/handleerror.h"

#include "runtime/ui/uiservices.h"

namespace ZQ_LOCFU_MOD {

int16_t PendingErrNumber = 0;
QString PendingErrText;

namespace {

// A number written with its sign position: a blank before a number that is not negative.
QString withSign(int n) { return n < 0 ? QString::number(n) : u' ' + QString::number(n); }

// Clear's destructor runs on every return path, so the pending error never outlives one report.
int16_t handle(int16_t& code, int number) {
    int16_t result = static_cast<int16_t>(number);
    code = result;
    struct Clear {
        ~Clear() {
            PendingErrText.clear();
            PendingErrNumber = 0;
        }
    } clear;
    if (number == 0) return 0;
    // These two numbers show nothing and give code −10 with result −11.
    if (number == zq::err::PathNotFound || number == zq::err::InvalidPicture) {
        code = -10;
        return -11;
    }
    if (number == zq::err::DuplicateKey) {
        zq::msgBox(QStringLiteral("Ya existe el registro"));
    } else if (number == 2004) {
        zq::msgBox(QStringLiteral("Transaction Log Is Full, must commit or rollback"), zq::MsgButtons::YesNo);
    } else if (number == 3197) {
        zq::msgBox(QStringLiteral("Los datos fueron modificados por otro usuario") + QStringLiteral("Descarta modificaciones"),
                   zq::MsgButtons::YesNo);
    } else if (number == zq::err::Fatal) {
        // The text is taken and the globals cleared before the message is shown and endProgram(1)
        // is called.
        QString text = PendingErrText;
        PendingErrText.clear();
        PendingErrNumber = 0;
        zq::msgBox(text);
        zq::endProgram(1);
        return result;
    } else if (number >= 1001 && number <= 1200) {
        zq::msgBox(PendingErrText);
    } else {
        // Number 5 with text "x" shows "Error No.  5 : x"; with −5 it shows "Error No. -5 : x".
        zq::msgBox(QStringLiteral("Error No. ") + withSign(number) + QStringLiteral(" : ") + PendingErrText);
    }
    return result;
}

}  // namespace

int16_t HandleError(int16_t& code) { return handle(code, PendingErrNumber); }

int16_t HandleError(int16_t& code, const zq::Error& current) {
    // An error with number 0 reports whatever is already pending.
    if (current.number() == 0) return HandleError(code);
    PendingErrNumber = static_cast<int16_t>(current.number());
    // Text already pending is kept in preference to the current error's text.
    if (PendingErrText.isEmpty()) PendingErrText = current.text();
    return handle(code, current.number());
}

int16_t HandleError(const zq::Error& current) {
    int16_t code = 0;
    return HandleError(code, current);
}

}  // namespace ZQ_LOCFU_MOD

namespace zq {

// Only zq::Error is caught and reported; any other exception passes through.
void showErrors(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

}  // namespace zq
