#pragma once
// The central error handler: turns the error of the moment, or the pending
// error a caller recorded, into one message box and a result code that
// tells the caller whether to carry on.

#include "runtime/core/error.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace ZQ_LOCFU_MOD {

// The pending error, one for the whole program. Field checks and write
// steps that succeed set PendingErrNumber to 0.
extern int16_t PendingErrNumber;
extern QString PendingErrText;

// Handles the pending error. Returns the number handled and stores the
// out-code: 0 for none; -10 (result -11) for a missing path or unreadable
// picture (76, 481), which pass silently; the number otherwise. 3022 shows
// "Ya existe el registro"; 1001..1200 the error's own text; 1060 shows its
// text and ends the program; any other "Error No.  <n> : <text>". Both
// pending fields are cleared once handled.
int16_t HandleError(int16_t& code);
// The same with `current` as the error of the moment: its number becomes
// the pending number, and its text the pending text unless a caller
// already stored one.
int16_t HandleError(int16_t& code, const zq::Error& current);
// Shorthand for callers that need no out-code.
int16_t HandleError(const zq::Error& current);

}  // namespace ZQ_LOCFU_MOD

namespace zq {

// Runs an action of a form; an error it raises is shown by the handler
// above and ends the action.
void showErrors(const std::function<void()>& action);

}  // namespace zq
