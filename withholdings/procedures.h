#pragma once
// The record procedures of the withholdings of a declaration: retentions
// (IBDJRETEN), perceptions (IBDJPERCEP) and bank collections (IBDJBANCA).
// Every row is keyed by the declaration (IbCuit, DJMAno, DJMMes, DJMSec)
// and an item number from 1 upwards; a deleted number leaves a gap and is
// only given again when it was the highest.
//
// The store and delete procedures write the row and the declaration's
// totals (those of PTOTALRETPERBAN_MOD) as one: the taxpayer is held
// (declarations/creation/declarationkey.h), the declaration's master
// row is locked first (waiting while another user holds it, holding no
// write lock of the database meanwhile), then, for a delete, the row
// itself; then the row and the totals go in one transaction. No reader ever
// sees, and no crash ever leaves, a row beside totals that do not count it.
// They show no message of their own; a failed write is reported once
// through the error handler, leaves neither the row nor the totals
// changed, and is told to the caller by the result.
//
// A withholding is a duplicate of a stored row of the same taxpayer with
// the same comparison key that lies in another year or month (whatever its
// sequence), or in the same year, month and sequence; a row of the same
// month under another sequence is none. Comparison keys:
//   retention:             agent, branch, certificate number and year;
//   perception of type 1:  agent, certificate number and year;
//   perception of type 2/3: agent, both invoice parts (whatever type the
//                          stored row has); type 0 or below finds nothing;
//   bank collection:       account (CBU), date and amount, exactly.
// Agent codes and CBUs are compared after cutting trailing blanks, with
// letter case significant.
//
// In arguments are taken by const reference, outputs by reference.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <QString>
#include <cstdint>

namespace withholdings {

enum class Kind : int16_t { Retention = 1, Perception = 2, Bank = 3 };

// Where the rows of a kind are kept.
struct KindTable {
    const char* table;
    const char* index;   // the primary index: declaration key, then the number
    const char* number;  // the item number
    const char* amount;  // the amount the declaration's totals add up
};
const KindTable& tableOf(Kind kind);

// The text with its trailing blanks cut (the comparison of agent codes and CBUs).
QString trimTrailing(const QString& text);

// The highest item number of the declaration + 1 (1 without rows). Raises
// zq::Error 6 when the numbers are used up.
int16_t nextNumber(Kind kind, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);

}  // namespace withholdings

namespace PCARGARET_MOD {
// Adds the period's sequence 0 (PAGREGAPERYSEC_MOD) when the taxpayer has
// no declaration of that year and month, then Number := the declaration's
// next retention number. On a read failure (reported) Number is left as passed.
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             int16_t& Number);
}  // namespace PCARGARET_MOD

namespace PCARGAPER_MOD {
// The same for perceptions.
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             int16_t& Number);
}  // namespace PCARGAPER_MOD

namespace PCARGABAN_MOD {
// The same for bank collections.
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             int16_t& Number);
}  // namespace PCARGABAN_MOD

namespace PGRABARET_MOD {
// Stores one retention under the declaration's next number (the Number
// passed in is not used; the period is added first when missing). The
// taxpayer is held first (one deleted meanwhile stores nothing: error 1052,
// "El contribuyente fue eliminado por otro usuario."); then under the
// master row's lock, in one write transaction, the number is found, the
// row inserted and the totals written; a number taken meanwhile by another
// user is tried once more with a fresh one. A database held by another
// user's write is waited for as long as that write lasts.
// Returns true when stored, with Number := the stored number + 1; false
// after one message through the error handler, nothing stored and Number
// left as passed.
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJRETACons, const QString& DJRETAgente, const zq::Date& DJRETFec,
             const zq::Currency& DJRETImp, const zq::Currency& DJRETNCons, const int16_t& DJRETSuc, int16_t& Number);
}  // namespace PGRABARET_MOD

namespace PGRABAPER_MOD {
// Stores one perception in the same way.
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJPERACons, const QString& DJPERAgente, const int16_t& DJPERFact1,
             const int32_t& DJPERFact2, const zq::Date& DJPERFecha, const zq::Currency& DJPERImp,
             const zq::Currency& DJPERNCons, const zq::Currency& DJPERNServ, const int16_t& DJPERTipo,
             int16_t& Number);
}  // namespace PGRABAPER_MOD

namespace PBORRARET_MOD {
// Deletes the retention with that full key with the declaration's totals,
// waiting while another user holds the master row or the retention.
// Returns whether a row went; a missing row is no failure, writes nothing
// and shows nothing; a failed delete is reported through the error handler.
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJRETNro);
}  // namespace PBORRARET_MOD

namespace PBORRAPER_MOD {
// The same for a perception.
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJPERNro);
}  // namespace PBORRAPER_MOD

namespace PBORRABAN_MOD {
// The same for a bank collection.
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJBANNro);
}  // namespace PBORRABAN_MOD

namespace PBUSCARET_MOD {
// Found := 1 when a stored retention of the taxpayer is a duplicate of the
// one described for this declaration, else 0.
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const QString& Agente, const int16_t& Suc, const int16_t& ACons, const zq::Currency& NCons,
             int16_t& Found);
}  // namespace PBUSCARET_MOD

namespace PBUSCAPER_MOD {
// Found := 1 when a stored perception is a duplicate for that document
// type (1 by certificate, 2 and 3 by invoice), else 0; a type of 0 or
// below gives 0 without a search.
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const QString& Agente, const int16_t& ACons, const zq::Currency& NCons, const int16_t& Fact1,
             const int32_t& Fact2, const int16_t& Tipo, int16_t& Found);
}  // namespace PBUSCAPER_MOD

namespace PBUSCABAN_MOD {
// Found := 1 when a stored bank collection is a duplicate, else 0.
// ExceptNro, when above 0, leaves out the row of this declaration with
// that number (the row being changed).
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const QString& CBUNro, const zq::Date& Fecha, const zq::Currency& Importe, int16_t& Found,
             int16_t ExceptNro = 0);
}  // namespace PBUSCABAN_MOD

namespace PCONTROLARETPERBAN_MOD {
// NotAgent := 0 when the agent (trailing blanks cut, letter case
// significant) is in AGENTES with the kind's group: 1 retention "RB", 2
// perception "PB", 3 bank "AR" or "AS"; 1 when it is not or is missing.
// Any other kind gives 0 without looking. Validity dates are not looked at.
void Execute(const int16_t& Kind, int16_t& NotAgent, const QString& Agente);
}  // namespace PCONTROLARETPERBAN_MOD

namespace PTRAEFECHAINICIO_MOD {
// StartDate := the taxpayer's IbFecInicio (the empty date when it has
// none); left as passed when the taxpayer is not in IBMAE.
void Execute(const zq::Currency& IbCuit, zq::Date& StartDate);
}  // namespace PTRAEFECHAINICIO_MOD
