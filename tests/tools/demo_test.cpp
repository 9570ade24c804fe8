// The demo data folder's configuration file: each new folder gets a database
// password of its own, a folder made earlier keeps the one it has, and the
// file is its owner's alone.

#include "runtime/forms/appcontext.h"
#include "tests/support/testdb.h"
#include "tools/demo/demo.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Writes the configuration file of a demo folder whose database already
// exists (a placeholder: the demo keeps an existing database untouched) and
// returns the password written into it.
QString passwordOfNewFolder(zqtest::TempFolder& dir, const QString& name) {
    const QString data = dir.file(name + QStringLiteral("/Datos"));
    const QString ini = dir.file(name + QStringLiteral("/norvek.INI"));
    EXPECT_TRUE(QDir().mkpath(data));
    QFile placeholder(data + QStringLiteral("/ZQ_DATA.MDB"));
    EXPECT_TRUE(placeholder.open(QIODevice::WriteOnly));
    placeholder.close();
    QString error;
    EXPECT_TRUE(demo::build({data, ini, dir.file(QStringLiteral("pictures")), QString(), QString(), QString()}, &error))
        << error.toStdString();
    return zq::iniFileValue(ini, QStringLiteral("DbPassword")).value_or(QString());
}

TEST(DemoFolder, EachNewFolderGetsAPasswordOfItsOwnAndKeepsIt) {
    zqtest::TempFolder dir;
    const QString first = passwordOfNewFolder(dir, QStringLiteral("uno"));
    const QString second = passwordOfNewFolder(dir, QStringLiteral("dos"));
    EXPECT_GE(first.size(), 16);
    EXPECT_GE(second.size(), 16);
    EXPECT_NE(first, second);

    QString error;
    ASSERT_TRUE(demo::build({dir.file(QStringLiteral("uno/Datos")), dir.file(QStringLiteral("uno/norvek.INI")),
                             dir.file(QStringLiteral("pictures")), QString(), QString(), QString()},
                            &error))
        << error.toStdString();
    EXPECT_EQ(zq::iniFileValue(dir.file(QStringLiteral("uno/norvek.INI")), QStringLiteral("DbPassword")), first)
        << "a folder made earlier keeps its password";
}

// The file holds the database's password: only its owner may read it,
// whatever the umask of the process that wrote it.
TEST(DemoFolder, TheConfigurationFileIsReadableByItsOwnerOnly) {
    zqtest::TempFolder dir;
    const mode_t before = ::umask(0);
    const QString password = passwordOfNewFolder(dir, QStringLiteral("uno"));
    ::umask(before);
    EXPECT_FALSE(password.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file(QStringLiteral("uno/norvek.INI"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
