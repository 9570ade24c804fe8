#pragma once
// The banks of the bank-account entry: what a CBU tells of its account (the
// bank code, the account-type digit and the account number), the table that
// maps a CBU's bank code to the bank's agent code, and the lookup of a
// bank's name among the agents.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>

namespace subrecords {

// The number a fragment of a CBU stands for: blanks are passed over,
// digits are read up to the first other character (a sign, a point, a
// letter), and a text without digits is 0. At most `maxDigits` digits are
// taken, so the value always fits.
int64_t cbuNumber(const QString& fragment, int maxDigits = 13);

// What a new account derives from its CBU.
struct CbuParts {
    int16_t bankCode = 0;       // characters 1 to 3 of the CBU without its outer blanks
    int16_t typeDigit = 0;      // character 9 of the CBU without its outer blanks
    zq::Currency account;       // characters 9 to 21 of the CBU as typed
};
CbuParts decomposeCbu(const QString& cbu);

}  // namespace subrecords

namespace PTRAEBANCO_MOD {
// The agent code of the bank of a CBU's bank code; Found 1 when the code
// is one of the banks the program knows, else 0 and an empty code.
void Execute(int16_t& BankCode, QString& AGAgente, int16_t& Found);
}  // namespace PTRAEBANCO_MOD

namespace PTRAEAGENTE_MOD {
// The name of the agent AGAgente; AGNombre is left as it was when there is
// no such agent.
void Execute(QString& AGAgente, QString& AGNombre);
}  // namespace PTRAEAGENTE_MOD
