#pragma once
// The key of a monthly declaration as the tables of its rows lead their
// primary index with it (IBDJMAE, its lines, its withholdings): taxpayer,
// year, month and sequence.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"

#include <cstdint>
#include <vector>

namespace declarations::creation {

// The key, for a seek or as the prefix of a declaration's rows.
std::vector<zq::Value> declarationKey(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);

// The key's four fields (IbCuit, DJMAno, DJMMes, DJMSec) set on a row being added.
void setDeclarationKey(zq::TableRecordset& row, const zq::Currency& cuit, int16_t year, int16_t month,
                       int16_t sequence);

}  // namespace declarations::creation
