#include "runtime/db/rowlock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zq {

namespace {
constexpr uint64_t kOwnerBase = 0x4000000000000000ull;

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
    close();
    QString canonical = QFileInfo(databasePath).canonicalFilePath();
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
    QByteArray key = table.toString().toUpper().toUtf8();
    key.append('\0');
    key.append(reinterpret_cast<const char*>(&rowid), sizeof rowid);
    QByteArray h = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(h[i]);
    // Keep start + length inside off_t and clear of offset 0.
    return (v & 0x3FFFFFFFFFFFFFFFull) | 1;
}

uint64_t RowLockFile::offsetForOwner(int32_t owner) {
    // Above every row's offset, so that anyHeldElsewhere() does not count them.
    return kOwnerBase + static_cast<uint64_t>(static_cast<uint32_t>(owner));
}

bool RowLockFile::acquire(uint64_t offset) {
    if (fd_ < 0) return true;
    auto it = held_.find(offset);
    if (it != held_.end()) { ++it->second; return true; }
    if (!setLock(fd_, offset, F_WRLCK)) return false;
    held_[offset] = 1;
    return true;
}

void RowLockFile::release(uint64_t offset) {
    if (fd_ < 0) return;
    auto it = held_.find(offset);
    if (it == held_.end()) return;
    if (--it->second > 0) return;
    held_.erase(it);
    setLock(fd_, offset, F_UNLCK);
}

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
    fl.l_len = static_cast<off_t>(0x100000000ull);
    if (fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace zq
