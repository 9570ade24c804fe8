#pragma once
// Backup of the database into a folder the user chooses, and restore from a
// file the user chooses, after which the program ends.

#include <cstdint>

namespace PSALVABASE_MOD {
// Mode 1 backs up; any other mode restores.
void Execute(int16_t& mode);
}
