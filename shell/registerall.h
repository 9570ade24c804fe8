#pragma once
// Puts every subsystem's forms and procedures in the form registry. Header
// only: the program, the screenshot tool and the tests that start the whole
// program link the subsystems' libraries themselves.

#include "declarations/creation/register.h"
#include "declarations/register/register.h"
#include "declarations/settlement/register.h"
#include "deductions/register.h"
#include "import/register.h"
#include "import/rpercep.h"
#include "output/file/register.h"
#include "output/form/register.h"
#include "payments/register.h"
#include "reference/register.h"
#include "shell/register.h"
#include "subrecords/register.h"
#include "taxpayers/register.h"
#include "withholdings/register.h"

namespace shell {

inline void registerAllForms() {
    shell::registerForms();
    reference::registerForms();
    taxpayers::registerForms();
    subrecords::registerForms();
    declarations::creation::registerForms();
    declarations::reg::registerForms();
    declarations::settlement::registerForms();
    withholdings::registerForms();
    deductions::registerForms();
    payments::registerForms();
    output::form::registerForms();
    output::file::registerForms();
    withholdingimport::registerForms();
    withholdingimport::registerDeductionsList();
}

}  // namespace shell
