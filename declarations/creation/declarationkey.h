#pragma once
// The key of a monthly declaration as the tables of its rows lead their
// primary index with it (IBDJMAE, its lines, its withholdings): taxpayer,
// year, month and sequence.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "taxpayers/checks/taxpayerhold.h"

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

// The taxpayer's hold (taxpayers/checks/taxpayerhold.h): every writer of a
// declaration's rows first holds its taxpayer.
using taxpayers::holdTaxpayer;
using taxpayers::kTaxpayerDeletedError;
using taxpayers::taxpayerDeletedText;
using taxpayers::taxpayerExists;

// The error a writer of a declaration's rows raises when the declaration
// was deleted meanwhile (the error handler shows its text alone).
inline constexpr int kDeclarationDeletedError = 1053;
QString declarationDeletedText();

// A writer of one declaration's rows holds the declaration: its taxpayer
// first (holdTaxpayer), then the declaration's key shared (waiting while
// another user deletes the declaration), and then its master row must
// still be in IBDJMAE. When it is not, error kDeclarationDeletedError with
// declarationDeletedText() is raised and the caller writes nothing. Both
// keys stay held until `locks` lets them go.
void holdDeclaration(zq::RowLockSet& locks, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);

}  // namespace declarations::creation
