#pragma once
// The checks of a taxpayer's identification numbers, run before a taxpayer
// or a partner is saved: the CUIT's check digit (which tells the user
// itself why a CUIT fails), whether a CUIT already has a master record, and
// whether another taxpayer holds the same registration number. Every
// argument is passed by reference; none of them writes to the database.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace taxpayers {

// The three answers of the check-digit test.
enum class CuitVerdict {
    Valid,
    TooShort,     // below 20,000,000,000 (0, negative, fewer than eleven digits) or more than eleven digits
    WrongBody,    // the first ten digits differ from the expected CUIT's
    WrongDigit,   // only the check digit differs
};
// The verdict alone, without a message.
CuitVerdict checkCuit(const zq::Currency& cuit);

}  // namespace taxpayers

namespace PCUIT_MOD {
// Valid := 1 when the CUIT's check digit is right (modulus 11, weights
// 5,4,3,2,7,6,5,4,3,2; a check digit of 10 asks for the prefix's second
// digit 3 and the digit recomputed), else 0 with exactly one message
// (information icon, no title of its own): "Cantidad de Digitos de Cuit
// Invalidos - Verifique.!!!!!!", "CUIT Erronea - Verifique Por
// Favor......!!!!!!!" or "Digito Verificador Erroneo - Verifique.....!!!!".
void Execute(zq::Currency& IbCuit, int16_t& Valid);
}  // namespace PCUIT_MOD

namespace PCUITREPE_MOD {
// Exists := 1 when IBMAE has a row of the CUIT, else 0 (one index seek).
void Execute(zq::Currency& IbCuit, int16_t& Exists);
}  // namespace PCUITREPE_MOD

namespace PCONTROLREGIS_MOD {
// Duplicate := 1 when a taxpayer of another CUIT has the same registration
// number: the letter equal once trailing blanks are removed (case and
// leading blanks count), the middle part and the number equal; else 0.
// Reads the whole of IBMAE.
void Execute(zq::Currency& IbCuit, QString& IbLetra, int16_t& IbMop, int32_t& IbReg, int16_t& Duplicate);
}  // namespace PCONTROLREGIS_MOD
