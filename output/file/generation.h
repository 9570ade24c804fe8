#pragma once
// The declaration file of one monthly declaration: its lines are built,
// staged in IBARCHIVO (emptied whole first, for every taxpayer), a folder is
// asked for with the folder chooser, and the file is written there from the
// lines this call built, so that another user's generation running at the
// same moment never mixes its lines into this file. The file appears only
// when it was written whole.

#include "output/file/records.h"
#include "runtime/core/currency.h"
#include "runtime/db/database.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace output::file {

// "IB", the CUIT in 11, the year in 4, the month in two digits, the
// sequence whole and "D.txt".
QString declarationFileName(const DeclarationKey& key);

// The bytes of the file: each line in Windows-1252 followed by CR LF.
QByteArray fileBytes(const std::vector<RecordLine>& lines);

// Empties IBARCHIVO (every row, each locked first) and stages the lines under
// the key, numbered from 1, in one transaction. Errors reach the caller with
// nothing changed.
void stageLines(zq::Database& db, const DeclarationKey& key, const std::vector<RecordLine>& lines);

}  // namespace output::file

namespace PGENERAARCHIVO_MOD {

// Builds, stages and writes the declaration file; the arguments are not
// changed. "Periodo Inexistente" when the declaration does not exist,
// "Generado" once the file is written; a value the file cannot carry, a
// staging failure or a file that cannot be written is reported and ends
// the generation without a file.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& Amount);

}  // namespace PGENERAARCHIVO_MOD
