#pragma once
// The activation of the staged reference rows: FECVENCI rebuilt from FECAUX
// and AGENTES from AGEAUX, the office's periods and YYYYMMDD dates turned
// into the columns the program reads.
//
// The live table is replaced in one transaction: it keeps its old rows when
// the staged rows are refused, when an error occurs, or when the program
// ends while the activation lets the event loop run (every 10 ms; see
// runtime/forms/batchrun.h). A row of the live table that another user
// holds is waited for before the transaction opens (the table's key is
// taken exclusive there); inside it nothing waits for another user. The
// staging tables are only read.
//
// Due dates: FECAUX without rows, a staged row of category 0, or one whose
// due date is not a valid date refuses the whole file. Of two staged rows
// with the same category, digit, year and month the first in index order
// stays.
//
// Agents: AGEAUX without rows refuses the file ("Archivo sin Datos.No se
// actualiza agentes"). Staged rows are taken in index order (agent code,
// start date, group, end date), so of several rows of one agent code
// (trailing blanks ignored) the one that comes last, the latest start, gives
// the values. An empty or invalid date text becomes the empty date.

#include <QString>
#include <cstdint>

namespace reference {

struct ActivationResult {
    bool replaced = false;  // the live table now holds the rows made from the staged ones
    QString message;        // the information message of the run; empty when none
    int64_t rows = 0;       // rows the live table received
};

// The activations without showing the message, which is returned.
ActivationResult activateDueDates();
ActivationResult activateAgents();

}  // namespace reference

// The procedures the panels run after their import returned 0: each
// activates and shows its information message.
namespace PACTVENCIM_MOD {
void Execute();
}
namespace PACTAGENTE_MOD {
void Execute();
}
