#include "runtime/db/batchwrites.h"

#include "runtime/db/dbimpl.h"

#include <QFile>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zq {

namespace {

// On a connection of its own: the log synced to disk (then `synced` is
// kept), and copied into the database as far as no reader of an older
// state holds it back.
void syncAndCopyLog(const QByteArray& path, std::promise<void>* synced) {
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(path.constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(c, 5000);
        // A first read opens the log.
        sqlite3_exec(c, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(c, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods)
            log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
        synced->set_value();
        int logFrames = 0, copied = 0;
        sqlite3_wal_checkpoint_v2(c, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    } else {
        synced->set_value();
    }
    sqlite3_close(c);
}

}  // namespace

// The copies of logs still running, by database file. Every connection
// holds the one set (DbImpl::logCopies), so that it lives as long as any
// connection that may wait for it when it closes, whenever that happens
// (a database still open when the statics go, at the end of a tool); the
// last connection's end waits for the copies left.
struct detail::LogCopies {
    std::mutex mutex;
    std::map<QString, std::vector<std::future<void>>> byPath;
    ~LogCopies() {
        for (auto& [path, copies] : byPath)
            for (auto& copy : copies)
                if (copy.valid()) copy.wait();
    }
};

namespace {

// The set the live connections hold, if there is one; never destroyed
// itself, so that it can be asked at any time.
std::mutex& logCopiesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::weak_ptr<detail::LogCopies>& currentLogCopies() {
    static auto* current = new std::weak_ptr<detail::LogCopies>;
    return *current;
}
std::shared_ptr<detail::LogCopies> liveLogCopies() {
    std::lock_guard lock(logCopiesMutex());
    return currentLogCopies().lock();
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
        changes_ = sqlite3_total_changes64(db_.handle());
        schemaVersion_ = pragmaNumber(db_, "schema_version");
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

bool BatchWrites::finish(const std::function<void()>& turn) {
    if (!deferred_) return false;
    deferred_ = false;
    // The connection's settings first, so that its next commit (after the
    // batch) waits for the disk again.
    if (db_.isOpen() && db_.transactionLevel() == 0) {
        try {
            db_.execute(QStringLiteral("PRAGMA synchronous = %1").arg(synchronous_));
        } catch (const Error&) {
        }
        sqlite3_wal_autocheckpoint(db_.handle(), static_cast<int>(autoCheckpoint_));
        // Nothing written meanwhile: everything in the log was synced by the
        // commits before the batch.
        try {
            if (sqlite3_total_changes64(db_.handle()) == changes_ && pragmaNumber(db_, "schema_version") == schemaVersion_)
                return false;
        } catch (const Error&) {
            // Synced, to be safe.
        }
    }
    auto synced = std::make_shared<std::promise<void>>();
    std::future<void> onDisk = synced->get_future();
    std::future<void> copy = std::async(std::launch::async, [path = QFile::encodeName(path_), synced] {
        syncAndCopyLog(path, synced.get());
    });
    // A small log is done at once, without a turn of the caller's loop.
    while (onDisk.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        if (turn) turn();
    // Kept with those of earlier batches still running. Two copies of one
    // log do not wait for each other: the engine lets one copy at a time
    // and the other leaves its part in the log, for the next one.
    std::shared_ptr<detail::LogCopies> pending = db_.impl() ? db_.impl()->logCopies : liveLogCopies();
    if (!pending) {
        copy.wait();
        return true;
    }
    std::lock_guard lock(pending->mutex);
    auto& copies = pending->byPath[path_];
    std::erase_if(copies, [](const std::future<void>& c) {
        return c.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    copies.push_back(std::move(copy));
    return true;
}

void waitForLogCopy(const QString& path) {
    std::shared_ptr<detail::LogCopies> pending = liveLogCopies();
    if (!pending) return;
    std::vector<std::future<void>> copies;
    {
        std::lock_guard lock(pending->mutex);
        auto it = pending->byPath.find(path);
        if (it == pending->byPath.end()) return;
        copies = std::move(it->second);
        pending->byPath.erase(it);
    }
    for (auto& copy : copies)
        if (copy.valid()) copy.wait();
}

std::shared_ptr<detail::LogCopies> detail::logCopiesForConnection() {
    std::lock_guard lock(logCopiesMutex());
    std::shared_ptr<LogCopies> copies = currentLogCopies().lock();
    if (!copies) {
        copies = std::make_shared<LogCopies>();
        currentLogCopies() = copies;
    }
    return copies;
}

}  // namespace zq
