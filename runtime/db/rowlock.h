#pragma once
// Pessimistic row locks shared by every connection to one database file,
// in this process and in others: an open-file-description lock on one byte
// of a side file next to the database, at an offset derived from the table
// and the row. The kernel drops the locks of a process that dies, so a lock
// is never stale; two connections of one process conflict like two users.

#include <QString>
#include <cstdint>
#include <unordered_map>

namespace zq {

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
    // The byte a live connection holds for as long as it is open, so that
    // others can tell whether the owner of staged rows is still there.
    static uint64_t offsetForOwner(int32_t owner);
    // True when this connection now holds the lock (counted: nested takes need
    // as many releases). False when another connection holds it.
    bool acquire(uint64_t offset);
    void release(uint64_t offset);
    // True when another connection holds the lock (this connection's own locks don't count).
    bool isHeldElsewhere(uint64_t offset);
    // True when another connection holds any row lock at all.
    bool anyHeldElsewhere();
    // True when another connection to the file is open.
    bool anyOwnerElsewhere();

private:
    int fd_ = -1;
    std::unordered_map<uint64_t, int> held_;
};

}  // namespace zq
