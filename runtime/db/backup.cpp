/*
 * Copies, restores and switches the journal of SQLite database files through the online backup
 * API. A copy goes through backupInto: leftover temporaries in the destination folder are cleared,
 * and a new temporary is created exclusively beside the destination, holding a lock on one far
 * byte while its descriptor stays open. The backup then fills it, its journal is set to DELETE
 * mode, and a rename puts it in place. That byte tells removeStaleCopies which temporaries still
 * belong to a running copy; CopyTemp hands such a locked temporary to other code. restoreInto and
 * detachJournal refuse with FileInUse when other connections use the file.
 */
#include "runtime/db/backup.h"

#include "runtime/db/dbimpl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

#include <QRandomGenerator>
#include <fcntl.h>
#include <unistd.h>

namespace zq {

namespace {

// Every copy failure becomes an IoError naming the destination and the reason.
[[noreturn]] void copyFailed(const QString& dest, const QString& reason) {
    throw Error(err::IoError, QStringLiteral("No se pudo copiar la base de datos a '%1': %2").arg(dest, reason));
}

// Missing side files are simply not removed; QFile::remove only reports false for them.
void removeWithSideFiles(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

constexpr const char* kTempSuffix = ".zqcopy";
// The byte of a temporary that its copy holds locked (far from SQLite's own).
constexpr off_t kTempLockByte = off_t(1) << 40;

// F_OFD_SETLK never waits, so false means another open file description already holds the byte.
// The lock belongs to the description rather than the process, so a second open in this same
// process also conflicts with it. The lock goes away when the description's last descriptor
// closes.
bool lockTemp(int fd) {
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kTempLockByte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// A new temporary beside the destination, created exclusively and locked;
// the descriptor stays open (and the lock held) until the copy ends.
struct TempFile {
    QString path;
    int fd = -1;
    // Closing releases the lock; the file itself is left for the caller to remove.
    ~TempFile() {
        if (fd >= 0) ::close(fd);
    }
};

// For a destination "datos.db" the name is ".datos.db.<16 hex digits>.zqcopy": hidden, and matched
// by removeStaleCopies' pattern. O_EXCL never reuses an existing name: EEXIST retries with a new
// random value, up to 16 times. Any other error raises CannotOpenFile with a reason.
void createTemp(const QFileInfo& fi, TempFile& t) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = QStringLiteral(".%1.%2%3")
                           .arg(fi.fileName())
                           .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'))
                           .arg(QLatin1String(kTempSuffix));
        QString path = fi.dir().filePath(name);
        int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            int e = errno;
            if (e == EEXIST) continue;
            throw Error(err::CannotOpenFile, (e == EACCES || e == EPERM) ? QStringLiteral("permiso denegado")
                                             : e == EROFS               ? QStringLiteral("el disco es de sólo lectura")
                                             : e == ENOSPC              ? QStringLiteral("no queda espacio en el disco")
                                                                        : QString::fromLocal8Bit(std::strerror(e)));
        }
        lockTemp(fd);
        t.path = path;
        t.fd = fd;
        return;
    }
    throw Error(err::CannotOpenFile, QStringLiteral("no se pudo crear un archivo temporal"));
}

void backupInto(sqlite3* src, const QString& destination) {
    QFileInfo fi(destination);
    if (!fi.dir().exists()) copyFailed(destination, QStringLiteral("la carpeta no existe"));
    // Leftovers of killed copies go before a new temporary is made.
    removeStaleCopies(fi.absolutePath());
    TempFile tf;
    try {
        createTemp(fi, tf);
    } catch (const Error& e) {
        // The temporary's reason is raised again as a copy failure naming the destination.
        copyFailed(destination, e.text());
    }
    const QString temp = tf.path;
    sqlite3* dst = nullptr;
    QByteArray native = QFile::encodeName(temp);
    // SQLite opens the empty file that createTemp made; tf keeps its descriptor, and so the lock,
    // open until the function ends.
    int rc = sqlite3_open_v2(native.constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (dst) sqlite3_close(dst);
        copyFailed(destination, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    QString reason;
    if (!b) {
        reason = QString::fromUtf8(sqlite3_errmsg(dst));
    } else {
        for (;;) {
            // A step of -1 copies every page at once; BUSY or LOCKED retries every 20 ms without
            // limit.
            rc = sqlite3_backup_step(b, -1);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                sqlite3_sleep(20);
                continue;
            }
            break;
        }
        sqlite3_backup_finish(b);
        // Only SQLITE_DONE counts as success; finish is called first, so the backup handle is
        // released either way.
        if (rc != SQLITE_DONE) reason = QString::fromUtf8(sqlite3_errstr(rc));
    }
    // The copy needs no side files of its own.
    if (reason.isEmpty() && sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        reason = QString::fromUtf8(sqlite3_errmsg(dst));
    sqlite3_close(dst);
    // On any failure the temporary and its side files go, and the destination is never touched.
    if (!reason.isEmpty()) {
        removeWithSideFiles(temp);
        copyFailed(destination, reason);
    }
    // Into place in one step.
    if (std::rename(native.constData(), QFile::encodeName(destination).constData()) != 0) {
        // errno is read before removeWithSideFiles can change it. The temporary sits in the
        // destination's folder, so the rename stays on one file system.
        QString why = QString::fromLocal8Bit(std::strerror(errno));
        removeWithSideFiles(temp);
        copyFailed(destination, why);
    }
    // Removes the WAL side files of whatever file had the destination's name before, so none
    // remains beside the new copy.
    QFile::remove(destination + QStringLiteral("-wal"));
    QFile::remove(destination + QStringLiteral("-shm"));
}

}  // namespace

// An unopened source fails as a copy failure; otherwise the source's cursors are detached before
// the backup reads through the same handle.
void copyDatabase(const Database& source, const QString& destination) {
    if (!source.isOpen()) copyFailed(destination, QStringLiteral("la base de datos no está abierta"));
    source.impl()->detachCursors();
    backupInto(source.handle(), destination);
}

void copyDatabaseFile(const QString& sourcePath, const QString& destination, const DatabaseOptions& options) {
    DatabaseOptions o = options;
    // The source is opened only to be read, with no row locks, and lives until the copy ends.
    o.rowLocks = false;
    o.readOnly = true;
    Database src = Database::open(sourcePath, o);
    backupInto(src.handle(), destination);
}

CopyTemp::CopyTemp(const QString& destination) {
    TempFile t;
    createTemp(QFileInfo(destination), t);
    path_ = t.path;
    fd_ = t.fd;
    // TempFile no longer closes the descriptor, so the CopyTemp keeps it, and the lock, until it
    // is destroyed.
    t.fd = -1;
}

void CopyTemp::relock() {
    // The old descriptor is closed first: its description's lock would otherwise conflict with the
    // new one. If the reopen fails, fd_ stays -1 and nothing is locked.
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CLOEXEC);
    if (fd_ >= 0) lockTemp(fd_);
}

CopyTemp::~CopyTemp() {
    if (fd_ >= 0) ::close(fd_);
}

// A temporary whose byte can be locked belongs to no running copy and is deleted with its side
// files. Ones that cannot be opened, or whose byte is held, are kept.
void removeStaleCopies(const QString& folder) {
    QDir dir(folder);
    const QStringList leftovers = dir.entryList({QStringLiteral(".*") + QLatin1String(kTempSuffix)}, QDir::Files | QDir::Hidden);
    for (const QString& name : leftovers) {
        QString path = dir.filePath(name);
        int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        // A running copy holds its lock; a killed one's lock went with it.
        if (lockTemp(fd)) removeWithSideFiles(path);
        ::close(fd);
    }
    // The row-lock file of a temporary opened as a database (the maker's
    // finishing step): once its temporary is gone and no connection holds
    // any lock in it (a live one always holds its owner's byte), it belongs
    // to nothing.
    const QString lockSuffix = QLatin1String(kTempSuffix) + QStringLiteral(".lck");
    const QStringList lockFiles = dir.entryList({QStringLiteral(".*") + lockSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : lockFiles) {
        const QString path = dir.filePath(name);
        // chopped(4) drops ".lck" to give the temporary's path; while that file exists its lock
        // file is kept.
        if (QFileInfo::exists(path.chopped(4))) continue;
        int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        struct flock whole{};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        whole.l_start = 0;
        whole.l_len = 0;  // every byte, however far
        // The lock succeeds only when no other description holds any byte of the file.
        if (fcntl(fd, F_OFD_SETLK, &whole) == 0) QFile::remove(path);
        ::close(fd);
    }
}

// True when other connections use the file: first those counted through the lock file's owner
// bytes, then other processes through the shared-memory file.
bool openElsewhere(const Database& db) {
    if (!db.isOpen()) return false;
    // Connections of this system: each holds its owner byte of the lock file.
    if (db.impl()->locks.anyOwnerElsewhere()) return true;
    // Any other process with the file open in write-ahead-log mode holds a
    // read lock on the shared-memory file's byte 128 (its own connections
    // do not count for this question, which is what is wanted: they were
    // counted above).
    QByteArray shm = QFile::encodeName(db.path() + QStringLiteral("-shm"));
    int fd = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
    // No -shm file gives false.
    if (fd < 0) return false;
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 128;
    fl.l_len = 1;
    // F_GETLK only reports a conflicting lock without taking one; F_UNLCK back means there is
    // none.
    bool held = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// It refuses with a transaction open or with other users of the file, and only then opens the
// source read-only and copies it over the live connection's own handle.
void restoreInto(const Database& live, const QString& sourcePath, const DatabaseOptions& options) {
    if (!live.isOpen()) throw Error(err::IoError, QStringLiteral("La base de datos no está abierta"));
    if (live.transactionLevel() > 0)
        throw Error(err::FileInUse, QStringLiteral("Hay una transacción abierta en la base de datos; no se restauró nada"));
    if (openElsewhere(live))
        throw Error(err::FileInUse, QStringLiteral("La base de datos '%1' está abierta en otro programa o en otro puesto").arg(live.path()));
    DatabaseOptions o = options;
    o.rowLocks = false;
    o.readOnly = true;
    Database src = Database::open(sourcePath, o);
    live.impl()->detachCursors();
    sqlite3* dst = live.handle();
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src.handle(), "main");
    if (!b) throw Error(err::IoError, QStringLiteral("No se pudo restaurar: ") + QString::fromUtf8(sqlite3_errmsg(dst)));
    int rc;
    for (;;) {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(20);
            continue;
        }
        break;
    }
    sqlite3_backup_finish(b);
    // The catalog is invalidated and the write noted before rc is checked, so both happen on
    // failure too.
    live.impl()->invalidateCatalog();
    live.impl()->noteWrite();
    if (rc != SQLITE_DONE)
        throw Error(err::IoError, QStringLiteral("No se pudo restaurar: ") + QString::fromUtf8(sqlite3_errstr(rc)));
}

void detachJournal(const QString& path, const DatabaseOptions& options) {
    DatabaseOptions o = options;
    o.rowLocks = false;
    Database db = Database::open(path, o);
    sqlite3_busy_timeout(db.handle(), 0);
    // The mode only changes when no other connection has the file open; the
    // pragma then answers the mode it kept.
    sqlite3_stmt* st = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA journal_mode=DELETE", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // A failed prepare or step leaves mode empty, and any mode but "delete" (for instance "wal"
    // kept because another connection has the file open) is reported as the file being in use.
    if (mode.compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0)
        throw Error(err::FileInUse, QStringLiteral("La base de datos '%1' está abierta en otro programa o en otro puesto").arg(path));
}

}  // namespace zq
