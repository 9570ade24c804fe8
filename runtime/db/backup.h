#pragma once
// Copies of a database file made in-process: a consistent snapshot written
// to a temporary name beside the destination and renamed into place, so
// that a failed copy never leaves a half-written file under the real name.
// The temporary is created exclusively (never a file someone else made)
// and locked while the copy runs, so that one a killed copy left behind
// can be told from a running one and removed.

#include "runtime/db/database.h"

#include <QString>

namespace zq {

// Copies the database behind `source` (what its connection sees, even
// while another connection writes) to `destination`, replacing a file
// already there. Error (with the path and the reason) on failure.
void copyDatabase(const Database& source, const QString& destination);
// The same from a database file to another path.
void copyDatabaseFile(const QString& sourcePath, const QString& destination, const DatabaseOptions& options);
// Replaces the contents of the database behind `live` with those of the
// database file at `sourcePath`, through the open connection and in one
// step: when it fails, the live database is as it was and every recordset
// on it goes on working. Error 3045 when another connection (of this
// process or another program) has the live database open.
void restoreInto(const Database& live, const QString& sourcePath, const DatabaseOptions& options);
// Whether a connection other than `db` itself (of this process or of any
// other program) has its file open.
bool openElsewhere(const Database& db);
// A new temporary name beside `destination`, created exclusively and held
// (locked) for as long as the object lives; removeStaleCopies() removes it
// once no live object holds it. Error when it cannot be created.
class CopyTemp {
public:
    explicit CopyTemp(const QString& destination);
    ~CopyTemp();
    CopyTemp(const CopyTemp&) = delete;
    CopyTemp& operator=(const CopyTemp&) = delete;
    QString path() const { return path_; }
    // Holds the file now at the path (after something replaced it).
    void relock();

private:
    QString path_;
    int fd_ = -1;
};

// Removes the copy temporaries that a killed copy left in `folder` (ones a
// running copy still holds are kept), and the row-lock files of removed
// temporaries that no connection holds.
void removeStaleCopies(const QString& folder);

// Leaves the file in a state that needs no side files (no write-ahead log),
// which needs every other connection to it closed; error 3045 when another
// connection still has it open.
void detachJournal(const QString& path, const DatabaseOptions& options);

}  // namespace zq
