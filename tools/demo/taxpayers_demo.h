#pragma once
// The demo taxpayers: twenty fictional taxpayers, natural and legal
// persons, written into the open main database the way the new-taxpayer
// panel writes them.

#include <QString>

namespace demo {

// False with `error` set when a taxpayer could not be written.
bool loadTaxpayers(QString* error);

}  // namespace demo
