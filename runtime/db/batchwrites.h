#pragma once
// The commits of a long batch without holding up the thread that runs it.
//
// While a BatchWrites lives, the connection's commits neither wait for the
// disk nor copy the write-ahead log into the database file, which for a
// batch of hundreds of thousands of rows takes a good part of a second.
// finish() syncs the log on a worker thread with a connection of its own
// (the batch's connection is not touched there), calling `turn` every few
// milliseconds until it is done, and puts the connection's settings back.
// What the batch committed is therefore on disk once finish() has returned,
// before the batch reports its outcome; a crash of the program meanwhile
// loses nothing that was committed; a power failure before finish() may
// lose the batch's latest commits, but the database file stays sound (the
// log's frames are checked when it is read back).
//
// The copy of the log into the database file goes on after finish() on the
// same worker, while the program serves its user; every connection reads
// the log meanwhile, as always. It is waited for by the closing of any
// connection to the file (so that a file closed for a restore or a copy
// holds everything) and at the program's end.
//
// Nothing changes for a connection in a transaction, one that does not use
// a write-ahead log or one that does not wait for the disk anyway.

#include "runtime/db/database.h"

#include <QString>
#include <functional>

namespace zq {

class BatchWrites {
public:
    explicit BatchWrites(const Database& db);
    ~BatchWrites();  // finish() without turns when it was not called
    BatchWrites(const BatchWrites&) = delete;
    BatchWrites& operator=(const BatchWrites&) = delete;

    void finish(const std::function<void()>& turn);

private:
    Database db_;
    QString path_;
    bool deferred_ = false;
    int64_t synchronous_ = 0;
    int64_t autoCheckpoint_ = 0;
};

// Returns once the copies of the log of the database file `path` (as
// Database::path() gives it) that batches left running have ended.
void waitForLogCopy(const QString& path);

}  // namespace zq
