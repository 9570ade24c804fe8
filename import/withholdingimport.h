#pragma once
// The import of a declaration's retentions and perceptions from the text
// files of the withholding agents.
//
// Every user stages into the same tables (AUXRETEN, AUXPERCEP) and writes
// the same error table (IMPORTA), each row marked with its owner (see
// runtime/db/staging.h): an import empties, checks, lists and incorporates
// its own rows only, and the error panel and report show the user's own.
// Imports of two declarations run side by side; a second import of one
// declaration, while another user's runs, is refused with a message.
//
// The import runs in three stages:
//
// 1. Reading: each chosen file (retentions first) is staged into its table,
//    this user's rows emptied right before its file is chosen.
//    A file streams through the delimited reader in one transaction, the
//    event loop turning and the status bar counting the records; no
//    transaction is open while a chooser is. A record that cannot be read
//    whole (a missing field, text in a number field, a number beyond its
//    column, a record number below 0 or above 32,766, a record number
//    repeated, a read failure) ends the import with "Error de Importación"
//    and the record's position and reason; that file's staging rolls back
//    and nothing is validated. A file without records ends it the same way,
//    with a message that says so.
// 2. Validation: every staged line of this user, retentions first, the line number
//    running on across both files; one IMPORTA row (its first failed check)
//    per rejected line, all of them in one transaction.
// 3. Outcome: rejected lines open the error panel WERRORES and nothing is
//    incorporated; otherwise the staged lines are appended to the
//    declaration's retentions and perceptions and its totals recomputed, all
//    in one transaction taken under the declaration's row lock, and
//    "Incorporado.Sin Errores de Importación" is shown. A failure rolls all
//    of it back and is reported; no completion message follows.
//
// The import refuses a declaration that does not exist, before it changes
// anything. The recorded certificates and invoices of the taxpayer are read
// once per import.

#include "runtime/core/currency.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace withholdingimport {

enum class FileKind { Retentions, Perceptions };

// Chooses the file of a kind: its path, or nullopt when the user cancelled.
using FileChooser = std::function<std::optional<QString>(FileKind)>;

// The import of the declaration's files of the kinds flagged, each file
// chosen through `choose`.
void importWithholdings(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence, bool perceptions,
                        bool retentions, const FileChooser& choose);

// The same with the files given (no chooser): a kind is imported when its
// path is given.
void importFiles(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                 const std::optional<QString>& retentionsPath, const std::optional<QString>& perceptionsPath);

// The error texts of the validation by code (1 to 23; retentions and
// perceptions differ only in code 12). Code 23 refuses every line of a
// taxpayer another user deleted (found by the validation, or under the
// declaration's lock just before the lines would be appended).
QString errorText(int code, FileKind kind);

}  // namespace withholdingimport

namespace PIMPORTARRETPER_MOD {
// The import with the file choosers; a flag of 1 imports that kind.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& perceptionsFlag,
             int16_t& retentionsFlag);
}  // namespace PIMPORTARRETPER_MOD
