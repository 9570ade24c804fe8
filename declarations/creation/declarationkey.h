#pragma once
// The key of a monthly declaration as the tables of its rows lead their
// primary index with it (IBDJMAE, its lines, its withholdings): taxpayer,
// year, month and sequence.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace zq {
class RowLockSet;
}

namespace declarations::creation {

// The key, for a seek or as the prefix of a declaration's rows.
std::vector<zq::Value> declarationKey(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);

// The key's four fields (IbCuit, DJMAno, DJMMes, DJMSec) set on a row being added.
void setDeclarationKey(zq::TableRecordset& row, const zq::Currency& cuit, int16_t year, int16_t month,
                       int16_t sequence);

// The error a writer of a declaration's rows raises when its taxpayer was
// deleted meanwhile (the error handler shows its text alone).
inline constexpr int kTaxpayerDeletedError = 1052;

// Every writer of a declaration's rows first holds its taxpayer: the
// taxpayer's key is taken shared into `locks` (waiting while another user
// deletes the taxpayer, holding no write lock of the database), and then
// the taxpayer must still be in IBMAE. When it is not, error kTaxpayerDeletedError with
// taxpayerDeletedText() is raised and the caller writes nothing: its rows
// would belong to no taxpayer, and no panel would list them.
void holdTaxpayer(zq::RowLockSet& locks, const zq::Currency& cuit);
// Whether the taxpayer is in IBMAE.
bool taxpayerExists(const zq::Currency& cuit);
QString taxpayerDeletedText();

}  // namespace declarations::creation
