#pragma once
// The special minimums of a taxpayer's activities: the check that special
// activities declare units, the fixed units of three codes, the unit
// generator and the roll-up of the units into their activity. Every
// argument by reference.
//
// Each call's writes form one transaction on the main connection, the row
// locks of other users waited for before it begins: a failure leaves
// nothing half done, is shown by the error handler and is returned as false.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "subrecords/batch.h"

#include <cstdint>
#include <vector>

// Ok 1 when every special activity of the taxpayer (a code with MINESP
// categories, other than 602180) has declared units (IbActivTotalUni not 0);
// for each one that has not, "Ha declarado la Actividad Especial <code> y no
// declaro unidades." with the information icon, and Ok 0. A taxpayer
// without activities gives 0 and no message.
namespace PCONTROLACTIVESP_MOD {
void Execute(zq::Currency& IbCuit, int16_t& Ok);
}

// The taxpayer's units of activities coded 552113, 552120 and 552290 get
// UniCant 1, UniMinimo2016 200 and UniMinimo2017 300; each such activity gets
// IbActivTotalUni 1, IbActivMinAnual2016 2400 and IbActivMinAnual2017 3600.
// Other taxpayers' units are not touched.
namespace PPRC45_MOD {
bool Execute(zq::Currency& IbCuit);
}

// Borrar 0: adds one unit per MINESP category of ActCod to the activity,
// numbered 1, 2, 3... in MinNro order; a number the activity already has is
// skipped (its row kept as it is), so a second call adds nothing. The new
// units carry only their key and MinNro (quantity and minimums Null, read
// as 0). Any other Borrar: deletes every unit of the activity.
namespace PAGREGAACTESP_MOD {
bool Execute(zq::Currency& IbCuit, int16_t& IbActivNro, int32_t& ActCod, int16_t& Borrar);
}

// Rolls the activity's units up into its IBACTIV row: IbActivTotalUni the
// sum of UniCant; IbActivMinAnual and IbActivMinAnual2013 the sums of
// UniMinimo and UniMinimo2013 divided by 12 (exact quotient, half to even at
// four decimals); IbActivMinAnual2016 and IbActivMinAnual2017 the undivided
// sums of UniMinimo2016 and UniMinimo2017 (the activities grid and the
// settlement divide the 2017 one by 12 when they read it). Returns the count
// and the first two amounts; without an activity row nothing is written and
// the sums are still returned.
namespace PACTUALIZAMINIMO_MOD {
bool Execute(zq::Currency& IbCuit, int16_t& IbActivNro, int16_t& TotalUni, zq::Currency& MinAnual,
             zq::Currency& MinAnual2013);
}

namespace subrecords {

// The activity codes whose units have fixed quantity and minimums.
bool hasFixedUnits(int32_t actCod);

// Deletes (or, in the waiting pass, waits for) every IBUNIDAD row whose
// leading key fields equal `key`; `units` is open for writing on IIBUNIDAD.
void deleteUnits(zq::TableRecordset& units, const std::vector<zq::Value>& key, Pass pass);

}  // namespace subrecords
