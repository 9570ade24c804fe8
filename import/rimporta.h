#pragma once
// The list of a taxpayer's import errors (IMPORTA in IPTNro order), to the
// destination the user chooses: A4 portrait, a header on every page, one
// line of 16 per error. A taxpayer without rows gives an empty document.

#include "runtime/core/currency.h"

namespace RIMPORTA_MOD {
// Asks for the destination ("Importa") and prints; nothing when cancelled.
void Execute(zq::Currency& IbCuit);
}  // namespace RIMPORTA_MOD
