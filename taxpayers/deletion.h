#pragma once
// The deletion of a taxpayer with everything that holds its CUIT: the
// declarations and their deductions, partners, bank accounts, tax credits,
// activities with their units, and last the master record. All or nothing.

#include "runtime/core/currency.h"

#include <QString>
#include <vector>

namespace taxpayers {

// The tables the deletion empties of one CUIT, in its order, each with the
// index (led by IbCuit) it is walked on. IBMAE comes last.
struct CascadeStep {
    const char* table;
    const char* index;
};
const std::vector<CascadeStep>& cascadeSteps();

}  // namespace taxpayers

namespace PBORRACONTRIB_MOD {
// Deletes every row of the CUIT from the fifteen tables of cascadeSteps()
// (a CUIT without an IBMAE row still loses its other rows). First the
// taxpayer's key lock is taken (zq::deleteRowsLocked), waiting as LockEdit
// does while another user edits one of its rows, without keeping the
// database's write lock meanwhile; then all of them are deleted in one
// transaction. A failure leaves every row in
// place, is shown once through the error handler and returns false. The
// CUIT is not changed; nothing else is shown.
bool Execute(zq::Currency& IbCuit);
}  // namespace PBORRACONTRIB_MOD
