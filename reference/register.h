#pragma once
// Registers the reference-data panels under their names, so that the main
// menu form and other subsystems reach them.

namespace reference {
void registerForms();
}
