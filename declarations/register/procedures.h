#pragma once
// The register's procedures: whether a declaration is the last sequence of
// its period, its presented mark, and the deletion of a declaration with
// its lines and deductions. The deletion is all or nothing: the
// declaration's key lock is taken first (waiting while another user edits
// one of its rows, holding no write lock of the database meanwhile), then
// every row goes in one transaction.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace PPRC30_MOD {
// Flag := "S" when DJMSec is the highest sequence of the CUIT's period (0
// when the period has none), else "N". Reads only.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Flag);
}  // namespace PPRC30_MOD

namespace PPRC31_MOD {
// Writes the presented mark of the declaration, its row locked first (a row
// another user edits is waited for). Nothing for a key without a row; a
// failed write is rolled back and reported once through the error handler.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& DJMMarc1);
}  // namespace PPRC31_MOD

namespace PPRC04_MOD {
// Deletes the declaration's activity lines and its master row (all or nothing).
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PPRC04_MOD

namespace PBORRATODORETPERBAN_MOD {
// Deletes the declaration's retentions, perceptions, bank collections,
// prior balances, reliefs and payments on account (all or nothing).
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PBORRATODORETPERBAN_MOD

namespace declarations::reg {

struct DeclarationKey {
    zq::Currency cuit;
    int16_t year = 0, month = 0, seq = 0;
};

enum class DeletionResult { Deleted, NoMaster, Failed };

// Deletes a whole declaration: the lines and master, then the deductions
// (the two procedures above, in that order) in one transaction. Deleted
// when its master row was there, NoMaster when there was none (the other
// rows of the key, if any, are gone all the same), Failed when nothing was
// deleted (the error was reported once through the error handler).
DeletionResult deleteDeclaration(const DeclarationKey& key);

// The tables of a declaration in the order they are emptied, each with its
// primary index (led by the declaration key).
struct DeclarationTable {
    const char* table;
    const char* index;
};
const std::vector<DeclarationTable>& declarationTables();
// Deletes the key's rows of tables [first, last) of declarationTables(),
// all or nothing; false (reported) when nothing was deleted.
bool deleteRowsOf(const DeclarationKey& key, size_t first, size_t last);

// The deletion dialogue of a declaration the user asked to delete, all
// on the declaration's own key (later sequences are looked for under its
// own CUIT). Refuses a declaration that is not the last sequence
// of its period ("Tiene Secuencias posteriores generadas, no puede
// Eliminar"), asks whether it was presented (Yes: only a notice), asks
// for the confirmation and deletes it; "DDJJ Eliminada" only when a
// master row was deleted. Returns whether it deleted.
bool confirmAndDelete(const DeclarationKey& key);

}  // namespace declarations::reg
