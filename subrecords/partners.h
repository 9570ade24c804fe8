#pragma once
// Partner numbering and the rule that a taxpayer of legal form 9 has
// partners. Every argument by reference; neither shows a message.

#include "runtime/core/currency.h"

#include <cstdint>

// The number for a new partner: the taxpayer's highest SocioNro plus 1 (1
// without partners; freed numbers below the highest are not reused). 0 when
// the highest number is 32767: the caller tells the user and opens nothing.
namespace PTRAEULTSOCIO_MOD {
void Execute(zq::Currency& IbCuit, int16_t& SocioNro);
}

// Flag 0 when the stored legal form (IBMAE.PJurCod) is not 9 or the taxpayer
// has no IBMAE row; 2 when it is 9 and the taxpayer has no partner numbered
// above 0; 1 when it is 9 and has one. The caller shows "Debe ingresar
// Socios" for 2.
namespace PCONTROLSOCIOS_MOD {
void Execute(zq::Currency& IbCuit, int16_t& Flag);
}
