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

namespace zq {

namespace {

[[noreturn]] void copyFailed(const QString& dest, const QString& reason) {
    throw Error(err::IoError, QStringLiteral("No se pudo copiar la base de datos a '%1': %2").arg(dest, reason));
}

void removeWithSideFiles(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

void backupInto(sqlite3* src, const QString& destination) {
    QFileInfo fi(destination);
    if (!fi.dir().exists()) copyFailed(destination, QStringLiteral("la carpeta no existe"));
    QString temp = fi.dir().filePath(QStringLiteral(".%1.%2.tmp").arg(fi.fileName()).arg(QCoreApplication::applicationPid()));
    removeWithSideFiles(temp);
    sqlite3* dst = nullptr;
    QByteArray native = QFile::encodeName(temp);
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
            rc = sqlite3_backup_step(b, -1);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                sqlite3_sleep(20);
                continue;
            }
            break;
        }
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) reason = QString::fromUtf8(sqlite3_errstr(rc));
    }
    // The copy needs no side files of its own.
    if (reason.isEmpty() && sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        reason = QString::fromUtf8(sqlite3_errmsg(dst));
    sqlite3_close(dst);
    if (!reason.isEmpty()) {
        removeWithSideFiles(temp);
        copyFailed(destination, reason);
    }
    // Into place in one step.
    if (std::rename(native.constData(), QFile::encodeName(destination).constData()) != 0) {
        QString why = QString::fromLocal8Bit(std::strerror(errno));
        removeWithSideFiles(temp);
        copyFailed(destination, why);
    }
    QFile::remove(destination + QStringLiteral("-wal"));
    QFile::remove(destination + QStringLiteral("-shm"));
}

}  // namespace

void copyDatabase(const Database& source, const QString& destination) {
    if (!source.isOpen()) copyFailed(destination, QStringLiteral("la base de datos no está abierta"));
    source.impl()->detachCursors();
    backupInto(source.handle(), destination);
}

void copyDatabaseFile(const QString& sourcePath, const QString& destination, const DatabaseOptions& options) {
    DatabaseOptions o = options;
    o.rowLocks = false;
    o.readOnly = true;
    Database src = Database::open(sourcePath, o);
    backupInto(src.handle(), destination);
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
    if (mode.compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0)
        throw Error(err::FileInUse, QStringLiteral("La base de datos '%1' está abierta en otro programa o en otro puesto").arg(path));
}

}  // namespace zq
