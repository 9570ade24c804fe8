#pragma once
// The demo's monthly declarations: for the first demo taxpayers, two
// activities where they have none and the declarations of one year made
// through the program's own creation, with retentions, perceptions and a
// prior balance and their totals, and one rectifying sequence that imports
// the retentions of the first. Acts on the main connection.

#include <QString>

namespace demo {

// Nothing for taxpayers that have declarations already. False with `error`
// set when a step failed.
bool addDeclarations(QString* error, QString* log = nullptr);

}  // namespace demo
