#pragma once
// Copies of a database file made in-process: a consistent snapshot written
// to a temporary name beside the destination and renamed into place, so
// that a failed copy never leaves a half-written file under the real name.

#include "runtime/db/database.h"

#include <QString>

namespace zq {

// Copies the database behind `source` (what its connection sees, even
// while another connection writes) to `destination`, replacing a file
// already there. Error (with the path and the reason) on failure.
void copyDatabase(const Database& source, const QString& destination);
// The same from a database file to another path.
void copyDatabaseFile(const QString& sourcePath, const QString& destination, const DatabaseOptions& options);
// Leaves the file in a state that needs no side files (no write-ahead log),
// which needs every other connection to it closed; error 3045 when another
// connection still has it open.
void detachJournal(const QString& path, const DatabaseOptions& options);

}  // namespace zq
