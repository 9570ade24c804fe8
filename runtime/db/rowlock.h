#pragma once
// Pessimistic row locks shared by every connection to one database file,
// in this process and in others: an open-file-description lock on one byte
// of a side file next to the database, at an offset derived from the table
// and the row. The kernel drops the locks of a process that dies, so a lock
// is never stale; two connections of one process conflict like two users.

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <unordered_map>

namespace zq {

// A lock is exclusive (a row being written, a key whose rows a bulk write
// changes) or shared (a key's lock taken by each writer of one of its rows).
enum class LockMode { Shared, Exclusive };

struct HeldLock {
    uint64_t offset = 0;
    LockMode mode = LockMode::Exclusive;
};

class RowLockFile {
public:
    RowLockFile() = default;
    ~RowLockFile();
    RowLockFile(const RowLockFile&) = delete;
    RowLockFile& operator=(const RowLockFile&) = delete;

    // Opens (creating when needed) "<database path>.lck", the path made
    // canonical so that every way of reaching the file shares the locks.
    // False with errno set on failure.
    bool open(const QString& databasePath);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    static uint64_t offsetFor(QStringView table, int64_t rowid);
    // The byte of a key lock: a group of rows (runtime/db/keylock.h) and its key.
    static uint64_t offsetForKey(QStringView group, QByteArrayView key);
    // The byte a live connection holds for as long as it is open, so that
    // others can tell whether the owner of staged rows is still there.
    static uint64_t offsetForOwner(int32_t owner);
    // True when this connection now holds the lock (counted: nested takes need
    // as many releases of the same mode). False when another connection holds
    // it (exclusive), or holds it at all (when this one asks for it exclusive).
    // A connection that holds a lock shared and takes it exclusive too keeps
    // it shared after it lets go of the exclusive one.
    bool acquire(uint64_t offset, LockMode mode = LockMode::Exclusive);
    void release(uint64_t offset, LockMode mode = LockMode::Exclusive);
    bool holdsExclusive(uint64_t offset) const;
    // How many locks this file has asked the kernel to set or clear so far
    // (the cost of a bulk operation's locking).
    uint64_t lockCalls() const { return calls_; }
    // True when another connection holds the lock (this connection's own locks don't count).
    bool isHeldElsewhere(uint64_t offset);
    // True when another connection holds any row lock at all.
    bool anyHeldElsewhere();
    // True when another connection to the file is open.
    bool anyOwnerElsewhere();

private:
    struct Count {
        int shared = 0;
        int exclusive = 0;
    };
    bool set(uint64_t offset, short type);
    int fd_ = -1;
    uint64_t calls_ = 0;
    std::unordered_map<uint64_t, Count> held_;
};

}  // namespace zq
