#pragma once
// Registers the shell's own panels and procedures under their names, so
// that the main menu form reaches them like the panels of other subsystems.

namespace shell {
void registerForms();
}
