#include "runtime/db/batchwrites.h"

#include "runtime/db/dbimpl.h"

#include <QFile>

#include <chrono>
#include <future>
#include <thread>

namespace zq {

namespace {

// On a connection of its own: the log synced to disk and copied into the
// database as far as no reader of an older state holds it back.
void syncAndCopyLog(const QByteArray& path) {
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(path.constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(c, 5000);
        // A first read opens the log.
        sqlite3_exec(c, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        int logFrames = 0, copied = 0;
        sqlite3_wal_checkpoint_v2(c, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        // The copy syncs the log before it starts, but not when it had
        // nothing it could copy: the log is synced here in any case.
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(c, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods)
            log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    }
    sqlite3_close(c);
}

int64_t pragmaNumber(const Database& db, const char* name) {
    return db.query(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))).value(0).toLong();
}

}  // namespace

BatchWrites::BatchWrites(const Database& db) : db_(db) {
    try {
        if (!db_.isOpen() || db_.isReadOnly() || db_.transactionLevel() > 0) return;
        if (db_.query(QStringLiteral("PRAGMA journal_mode")).value(0).toText().compare(u"wal", Qt::CaseInsensitive) != 0) return;
        synchronous_ = pragmaNumber(db_, "synchronous");
        if (synchronous_ < 2) return;  // commits do not wait for the disk anyway
        autoCheckpoint_ = pragmaNumber(db_, "wal_autocheckpoint");
        path_ = db_.path();
        db_.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
        sqlite3_wal_autocheckpoint(db_.handle(), 0);
        deferred_ = true;
    } catch (const Error&) {
        // Left as it is: the batch's commits wait for the disk as usual.
    }
}

BatchWrites::~BatchWrites() {
    finish({});
}

void BatchWrites::finish(const std::function<void()>& turn) {
    if (!deferred_) return;
    deferred_ = false;
    // The connection's settings first, so that its next commit (after the
    // batch) waits for the disk again.
    if (db_.isOpen() && db_.transactionLevel() == 0) {
        try {
            db_.execute(QStringLiteral("PRAGMA synchronous = %1").arg(synchronous_));
        } catch (const Error&) {
        }
        sqlite3_wal_autocheckpoint(db_.handle(), static_cast<int>(autoCheckpoint_));
    }
    auto done = std::async(std::launch::async, syncAndCopyLog, QFile::encodeName(path_));
    // A small log is done at once, without a turn of the caller's loop.
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        if (turn) turn();
}

}  // namespace zq
