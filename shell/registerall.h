#pragma once
// Puts every subsystem's forms and procedures in the form registry. Header
// only: the program, the screenshot tool and the tests that start the whole
// program link the subsystems' libraries themselves.

#include "declarations/creation/register.h"
#include "reference/register.h"
#include "shell/register.h"
#include "subrecords/register.h"
#include "taxpayers/register.h"

namespace shell {

inline void registerAllForms() {
    shell::registerForms();
    reference::registerForms();
    taxpayers::registerForms();
    subrecords::registerForms();
    declarations::creation::registerForms();
}

}  // namespace shell
