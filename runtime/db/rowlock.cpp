/*
 * Maps rows, group keys and connection owners onto single bytes of a side file and locks those
 * bytes with open-file-description locks that never wait. Each RowLockFile keeps held_, a count of
 * shared and exclusive takes per offset, so only a first take, a mode change or a last release
 * reaches the kernel, and calls_ counts those requests. Row and key offsets fall below kOwnerBase
 * and owner offsets at or above it, so anyHeldElsewhere and anyOwnerElsewhere each probe one
 * range. Without an open file every take succeeds and every probe reports nothing held.
 */
#include "runtime/db/rowlock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zq {

namespace {
// 2^62: row and key offsets are masked to 62 bits, so every one of them is below this.
constexpr uint64_t kOwnerBase = 0x4000000000000000ull;

// Sets or clears one byte at most once per attempt, retrying only when a signal interrupts the
// call; a conflict or any other error gives false with errno left as fcntl set it.
bool setLock(int fd, uint64_t offset, short type) {
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    fl.l_pid = 0;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}
}  // namespace

RowLockFile::~RowLockFile() { close(); }

bool RowLockFile::open(const QString& databasePath) {
    // Closing first drops every lock of a previous file before the new one is opened.
    close();
    QString canonical = QFileInfo(databasePath).canonicalFilePath();
    // The canonical path is empty while the file does not exist, so the absolute path is used
    // then.
    if (canonical.isEmpty()) canonical = QFileInfo(databasePath).absoluteFilePath();
    QByteArray p = QFile::encodeName(canonical + QStringLiteral(".lck"));
    fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

void RowLockFile::close() {
    if (fd_ >= 0) ::close(fd_);  // drops every lock of this description
    fd_ = -1;
    held_.clear();
}

uint64_t RowLockFile::offsetFor(QStringView table, int64_t rowid) {
    // The upper-cased name makes every spelling of a table share its locks, and the NUL keeps the
    // name apart from the rowid's native-order bytes.
    QByteArray key = table.toString().toUpper().toUtf8();
    key.append('\0');
    key.append(reinterpret_cast<const char*>(&rowid), sizeof rowid);
    QByteArray h = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    uint64_t v = 0;
    // The digest's first eight bytes, read big-endian.
    for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(h[i]);
    // Keep start + length inside off_t and clear of offset 0.
    return (v & 0x3FFFFFFFFFFFFFFFull) | 1;
}

uint64_t RowLockFile::offsetForKey(QStringView group, QByteArrayView key) {
    // Prefixed so that no key can hash like a table's row.
    QByteArray bytes = QByteArrayLiteral("\x01key\x01") + group.toString().toUpper().toUtf8();
    bytes.append('\0');
    bytes.append(key);
    QByteArray h = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(h[i]);
    return (v & 0x3FFFFFFFFFFFFFFFull) | 1;
}

// Through uint32 a negative owner lands high in the window: owner -1 gives kOwnerBase +
// 0xFFFFFFFF, the last byte anyOwnerElsewhere probes.
uint64_t RowLockFile::offsetForOwner(int32_t owner) {
    // Above every row's offset, so that anyHeldElsewhere() does not count them.
    return kOwnerBase + static_cast<uint64_t>(static_cast<uint32_t>(owner));
}

bool RowLockFile::set(uint64_t offset, short type) {
    ++calls_;
    return setLock(fd_, offset, type);
}

bool RowLockFile::acquire(uint64_t offset, LockMode mode) {
    if (fd_ < 0) return true;
    auto it = held_.find(offset);
    if (mode == LockMode::Shared) {
        // Any lock this connection already holds on the byte covers a shared take, so only the
        // count changes.
        if (it != held_.end()) { ++it->second.shared; return true; }
        if (!set(offset, F_RDLCK)) return false;
        held_[offset].shared = 1;
        return true;
    }
    if (it != held_.end() && it->second.exclusive > 0) { ++it->second.exclusive; return true; }
    // Taking it exclusive while holding it shared turns the one lock into an
    // exclusive one, when no other connection shares it.
    if (!set(offset, F_WRLCK)) return false;
    // Any shared count already there is kept, for release to fall back to.
    held_[offset].exclusive = 1;
    return true;
}

// An unknown offset, or a mode with no takes left, is ignored; each other release lowers that
// mode's count.
void RowLockFile::release(uint64_t offset, LockMode mode) {
    if (fd_ < 0) return;
    auto it = held_.find(offset);
    if (it == held_.end()) return;
    Count& c = it->second;
    int& n = mode == LockMode::Shared ? c.shared : c.exclusive;
    if (n == 0) return;
    if (--n > 0) return;
    if (c.shared == 0 && c.exclusive == 0) {
        held_.erase(it);
        set(offset, F_UNLCK);
    } else if (mode == LockMode::Exclusive) {
        set(offset, F_RDLCK);  // still held shared: let others share it again
    }
}

bool RowLockFile::holdsExclusive(uint64_t offset) const {
    auto it = held_.find(offset);
    return it != held_.end() && it->second.exclusive > 0;
}

// A byte this connection holds answers false without asking. The write probe reports a shared or
// exclusive lock of any other description, and a failed probe counts as not held.
bool RowLockFile::isHeldElsewhere(uint64_t offset) {
    if (fd_ < 0 || held_.count(offset)) return false;
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    if (fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

bool RowLockFile::anyHeldElsewhere() {
    if (fd_ < 0) return false;
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // From 0 up to kOwnerBase: every masked row and key offset.
    fl.l_len = static_cast<off_t>(kOwnerBase);  // every row's offset, no owner's
    if (fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

bool RowLockFile::anyOwnerElsewhere() {
    if (fd_ < 0) return false;
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(kOwnerBase);
    // 2^32 bytes, as many as there are owner offsets.
    fl.l_len = static_cast<off_t>(0x100000000ull);
    if (fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace zq
