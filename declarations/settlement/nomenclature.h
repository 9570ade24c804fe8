#pragma once
// The two checks of the activity nomenclature that the new-declaration
// panel makes before it creates a declaration.

#include <QString>
#include <cstdint>

namespace PPRC36_MOD {
// Flag := "S" when the nomenclature holds code 750000, else "N"; for a year
// after 2012 without it, the message to update the nomenclature.
void Execute(int16_t& Year, QString& Flag);
}  // namespace PPRC36_MOD

namespace PPRC46_MOD {
// Flag := "S" when code 930990 is in the nomenclature with a rate for 2017.
// Present without that rate: the message to update the nomenclature.
// Missing: "N" and no message (the panel says what is missing).
// Returns whether the code is in the nomenclature.
bool Execute(QString& Flag);
}  // namespace PPRC46_MOD
