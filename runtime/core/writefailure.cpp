/*
 * Turns a failed write into a reason in Spanish by checking, in order, whether the name is a
 * folder, whether the folder is missing, whether the disk is full, and whether permissions or a
 * read-only volume block the write. The first match wins; anything else gets the general reason.
 */
#include "runtime/core/writefailure.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace zq {

QString writeFailureReason(const QString& path, const QFileDevice& file, int systemError) {
    const QFileInfo target(QDir::fromNativeSeparators(path));
    if (target.isDir()) return QStringLiteral("ese nombre es el de una carpeta");
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) return QStringLiteral("la carpeta no existe");
    // Disk-full is tested before permission, so a full disk on a folder that is also not writable
    // is reported as full.
    if (file.error() == QFileDevice::ResourceError || systemError == ENOSPC || systemError == EDQUOT)
        return QStringLiteral("el disco está lleno");
    if (systemError == EACCES || systemError == EPERM || systemError == EROFS ||
        (target.exists() && !target.isWritable()) || !folder.isWritable() || QStorageInfo(folder.absoluteFilePath()).isReadOnly())
        return QStringLiteral("no tiene permiso para grabar en esa carpeta");
    return QStringLiteral("el sistema no pudo escribir el archivo");
}

}  // namespace zq
