// The standard sqlite3 shell works on the program's database through the
// loadable extension: it checks the database, sorts texts in the program's
// order and changes rows that the program then finds through its indexes.

#include "runtime/db/collation.h"
#include "runtime/db/database.h"
#include "runtime/db/tablerecordset.h"
#include "runtime/forms/appcontext.h"
#include "tests/support/testdb.h"
#include "tools/demo/demo.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>

using zqtest::TempFolder;

namespace {

struct ShellRun {
    int code = -1;
    QString out, err;
};

class SqliteShell : public ::testing::Test {
protected:
    void SetUp() override {
        shell_ = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell_.isEmpty()) GTEST_SKIP() << "the sqlite3 shell is not installed here (scripts/setup installs it)";
        QString error;
        ASSERT_TRUE(demo::build({data_.file(QStringLiteral("Datos")), data_.file(QStringLiteral("norvek.INI")),
                                 data_.file(QStringLiteral("pictures")),
                                 QStringLiteral(NORVEK_SOURCE_DIR "/assets/samples"),
                                 data_.file(QStringLiteral("documentos")), data_.file(QStringLiteral("Norvek"))},
                                &error))
            << error.toStdString();
        db_ = data_.file(QStringLiteral("Datos/ZQ_DATA.MDB"));
    }

    // Runs the shell over the demo database, with the extension loaded or not.
    ShellRun run(const QString& sql, bool withExtension = true) const {
        QStringList args{QStringLiteral("-bail")};
        if (withExtension) args << QStringLiteral("-cmd") << QStringLiteral(".load '%1'").arg(QStringLiteral(ZQSQLITE_EXTENSION));
        args << db_ << sql;
        QProcess p;
        p.start(shell_, args);
        ShellRun r;
        if (!p.waitForFinished(30000)) return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QString shell_;
    TempFolder data_;
    QString db_;
};

}  // namespace

TEST_F(SqliteShell, IntegrityCheckNeedsTheExtensionAndPassesWithIt) {
    ShellRun without = run(QStringLiteral("pragma integrity_check"), false);
    EXPECT_NE(without.code, 0);
    EXPECT_TRUE(without.err.contains(QStringLiteral("no such collation sequence: ZQ"))) << without.err.toStdString();

    ShellRun with = run(QStringLiteral("pragma integrity_check"));
    ASSERT_EQ(with.code, 0) << with.err.toStdString();
    EXPECT_EQ(with.out, QStringLiteral("ok\n"));
}

TEST_F(SqliteShell, OrdersLikeTheProgramAndItsChangesKeepTheIndexesSound) {
    // An accented, lower-case name goes between "ALTO PEÑASCO" and "CAMPOSOL"
    // only in the program's order (byte order would put it last).
    ShellRun upd = run(QStringLiteral("UPDATE LOCALIDAD SET LocDes = 'ángeles' WHERE LocDes = 'CAPITAL'; "
                                      "SELECT changes();"));
    ASSERT_EQ(upd.code, 0) << upd.err.toStdString();
    EXPECT_EQ(upd.out, QStringLiteral("1\n"));

    ShellRun sorted = run(QStringLiteral("SELECT LocDes FROM LOCALIDAD ORDER BY LocDes"));
    ASSERT_EQ(sorted.code, 0) << sorted.err.toStdString();
    QStringList names = sorted.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(names.size(), 3);
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return zq::collate(a, b) < 0; });
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.mid(0, 3), (QStringList{"ALTO PEÑASCO", "ángeles", "CAMPOSOL"}));

    ShellRun search = run(QStringLiteral("SELECT LocDes FROM LOCALIDAD WHERE ZQLIKE(LocDes, '*ÁNGEL*', 1)"));
    ASSERT_EQ(search.code, 0) << search.err.toStdString();
    EXPECT_EQ(search.out, QStringLiteral("ángeles\n"));

    ShellRun check = run(QStringLiteral("pragma integrity_check"));
    EXPECT_EQ(check.out, QStringLiteral("ok\n")) << check.err.toStdString();

    // The program seeks the changed name on its name index, in any letter case.
    zq::DatabaseOptions options;
    options.password = zq::iniFileValue(data_.file(QStringLiteral("norvek.INI")), QStringLiteral("DbPassword")).value_or(QString());
    zq::Database db = zq::Database::open(db_, options);
    auto rs = db.openTable(QStringLiteral("LOCALIDAD"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("ILOC1"));
    ASSERT_TRUE(rs.seek(zq::Seek::Ge, {zq::Value(QStringLiteral("ANGELES"))}));
    EXPECT_EQ(rs.text("LocDes"), QStringLiteral("ángeles"));
}
