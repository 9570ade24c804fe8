#pragma once
// The icon of the program's own windows.

#include <QIcon>

namespace zq {

// The program's icon ("kalmeria.ico" of the picture folder), else the
// application's; a null icon without either. Every window of the program
// that is not one of its forms (message boxes, the print and file dialogs,
// the report viewer) carries it in its title bar.
QIcon programIcon();

}  // namespace zq
