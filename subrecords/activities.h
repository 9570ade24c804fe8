#pragma once
// Questions about a taxpayer's activities (IBACTIV rows) and the deletion
// of one. Every argument by reference; none of them shows a message. Each
// stops at the first row of another CUIT: rows of neighbouring taxpayers
// are never counted, checked or deleted.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

// The number for a new activity: the taxpayer's highest number plus 1 (1
// without activities; numbers freed by deletions are not reused). 0 when the
// highest number is 32767, since the next one does not fit: the caller then
// tells the user and opens nothing.
namespace PTRAEULTACT_MOD {
void Execute(zq::Currency& IbCuit, int16_t& IbActivNro);
}

// Used 1 when a declaration line (IBDJACT) of the taxpayer, of any period,
// sequence or line number, belongs to the activity; else 0.
namespace PCHEQUEAACT_MOD {
void Execute(zq::Currency& IbCuit, int16_t& IbActivNro, int16_t& Used);
}

// Deletes the activity row (IbCuit, IbActivNro) when it exists, and never
// another one. A row that another user holds is waited for (LockEdit); after
// the wait its key is checked again. Dependent rows are not examined: the
// caller checks the declaration lines and removes the units first.
// The deletion runs in the caller's transaction when one is open (the
// caller then waits for the row beforehand, see subrecords::deleteActivity).
// Returns false when the deletion failed for a reason other than a lock:
// nothing was deleted and the error handler has shown the reason.
namespace PBORRAACT_MOD {
bool Execute(zq::Currency& IbCuit, int16_t& IbActivNro);
}

// Flag 1 when the taxpayer has at least one activity, else 0.
namespace PCONTROLACTIV_MOD {
void Execute(zq::Currency& IbCuit, int16_t& Flag);
}

namespace subrecords {

// The activities page's deletion: the activity's special units and the
// activity row in one transaction, the row locks of other users waited for
// before it begins. False when it failed (reported; both are left).
bool deleteActivity(const zq::Currency& IbCuit, int16_t IbActivNro);

// The highest second key field of the taxpayer's rows in `table` plus 1;
// 0 when that does not fit in 16 bits.
int16_t nextNumber(const QString& table, const QString& index, const QString& field, const zq::Currency& cuit);

// PBORRAACT_MOD's body; errors other than a lock are thrown.
bool deleteOneActivity(const zq::Currency& IbCuit, int16_t IbActivNro);

}  // namespace subrecords
