#pragma once
// The program's start: the configuration, the main connection, the main
// window and the main menu form.

#include <QString>

namespace ZQ_DISP_MOD {
// Returns 0 when the program runs on (the event loop takes over), non-zero
// when it could not start (the user was told why).
int Main();
// The same with the configuration read from `programFolder`.
int Main(const QString& programFolder);
}
