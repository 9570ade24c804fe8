// Why a file could not be written, said in Spanish, for real failures of
// the system: a folder in the file's place, a missing folder, a place the
// process may not write (sysfs refuses new files even to root), a full
// disk (/dev/full); any other cause gets a general reason.

#include "runtime/core/writefailure.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

namespace {

// The reason given right after QSaveFile fails to open `path` for writing.
QString openFailure(const QString& path) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.cancelWriting();
        return QStringLiteral("<opened>");
    }
    return zq::writeFailureReason(path, file);
}

}  // namespace

TEST(WriteFailure, EachCauseInSpanish) {
    zqtest::TempFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    EXPECT_EQ(openFailure(folder.file(QStringLiteral("sub"))), QStringLiteral("ese nombre es el de una carpeta"));
    EXPECT_EQ(openFailure(folder.file(QStringLiteral("nada/archivo.txt"))), QStringLiteral("la carpeta no existe"));
    if (QDir(QStringLiteral("/sys/kernel")).exists()) {
        EXPECT_EQ(openFailure(QStringLiteral("/sys/kernel/norvek.txt")),
                  QStringLiteral("no tiene permiso para grabar en esa carpeta"));
    }
    // Any other cause of the system (here an input/output error) gets the general reason.
    QFile plain(folder.file(QStringLiteral("datos.txt")));
    EXPECT_EQ(zq::writeFailureReason(plain.fileName(), plain, EIO), QStringLiteral("el sistema no pudo escribir el archivo"));

    if (QFile::exists(QStringLiteral("/dev/full"))) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        const bool written = full.write(QByteArray(4096, 'x')) == 4096 && full.flush();
        EXPECT_FALSE(written);
        EXPECT_EQ(zq::writeFailureReason(QStringLiteral("/dev/full"), full), QStringLiteral("el disco está lleno"));
    }
}
