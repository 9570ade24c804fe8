#pragma once
// A taxpayer held by a writer of its rows: no row is written for a taxpayer
// another user deleted meanwhile (it would belong to no taxpayer, and no
// panel would list it).

#include "runtime/core/currency.h"

#include <QString>

namespace zq {
class RowLockSet;
}

namespace taxpayers {

// The error a writer of a taxpayer's rows raises when the taxpayer was
// deleted meanwhile (the error handler shows its text alone).
inline constexpr int kTaxpayerDeletedError = 1052;

// Every writer of a taxpayer's rows (its declarations and their lines, its
// activities, accounts, partners, credits) first holds the taxpayer: the
// taxpayer's key is taken shared into `locks` (waiting while another user
// deletes the taxpayer, holding no write lock of the database), and then
// the taxpayer must still be in IBMAE. When it is not, error
// kTaxpayerDeletedError with taxpayerDeletedText() is raised and the caller
// writes nothing. The key stays held, so that no deletion starts, until
// `locks` lets it go.
void holdTaxpayer(zq::RowLockSet& locks, const zq::Currency& cuit);
// Whether the taxpayer is in IBMAE.
bool taxpayerExists(const zq::Currency& cuit);
QString taxpayerDeletedText();

}  // namespace taxpayers
