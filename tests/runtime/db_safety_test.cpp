// What the record layer guarantees to other users and against damaged or
// foreign files: row locks held to the commit, a write waiting for another
// program's write lock, a commit that fails leaving no transaction behind,
// files that are not ours left untouched, bounded password hashing, one
// lock file however the database is reached, copy temporaries, a
// connection held to the end of the process, and a batch's commits on disk
// at its end.

#include "runtime/db/backup.h"
#include "runtime/db/batchwrites.h"
#include "runtime/db/database.h"
#include "runtime/db/staging.h"
#include "runtime/db/writelockwait.h"
#include "runtime/forms/appcontext.h"
#include "tests/support/errors.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zq;
using zqtest::errorOf;
using zqtest::TestDb;

namespace {

TableDef accounts() {
    TableDef t;
    t.name = "CUENTAS";
    t.fields = {{"Id", FieldType::Long, 0}, {"Saldo", FieldType::Long, 0}};
    t.indexes = {{"PrimaryKey", {"Id"}, true}};
    return t;
}

void addAccount(Database& db, int32_t id, int32_t balance) {
    auto rs = db.openTable(u"CUENTAS");
    rs.addNew();
    rs.set("Id", id);
    rs.set("Saldo", balance);
    rs.update();
}

int32_t balanceOf(const Database& db, int32_t id) {
    auto rs = db.openTable(u"CUENTAS");
    rs.setIndex(u"PrimaryKey");
    EXPECT_TRUE(rs.seek(Seek::Eq, {Value(id)}));
    return rs.longValue("Saldo");
}

// Two users each add to a balance they read under the row lock: with the
// lock held to the commit, the second waits and neither update is lost.
TEST(RowLocks, AWriteInsideATransactionKeepsItsRowLockedUntilTheEnd) {
    for (bool inTransaction : {true, false}) {
        for (bool commit : {true, false}) {
            if (!inTransaction && !commit) continue;
            SCOPED_TRACE(inTransaction ? (commit ? "committed" : "rolled back") : "no transaction");
            TestDb t;
            t.db().createTable(accounts());
            addAccount(t.db(), 1, 100);
            Database other = t.openAnother();

            auto mine = t.db().openTable(u"CUENTAS");
            mine.moveFirst();
            std::optional<Transaction> tr;
            if (inTransaction) tr.emplace(t.db());
            mine.edit();
            mine.set("Saldo", mine.longValue("Saldo") + 10);
            mine.update();

            auto theirs = other.openTable(u"CUENTAS");
            theirs.moveFirst();
            if (inTransaction) {
                EXPECT_EQ(errorOf([&] { theirs.edit(); }), err::RowLocked) << "the write is not committed yet";
                if (commit) tr->commit();
                else tr->rollback();
            }
            // Now free: the other user reads what was committed and adds to it.
            theirs.edit();
            theirs.set("Saldo", theirs.longValue("Saldo") + 5);
            theirs.update();
            EXPECT_EQ(balanceOf(t.db(), 1), commit ? 115 : 105);
        }
    }
}

TEST(RowLocks, ADeletedRowStaysLockedUntilTheCommitAndANestedLevelDoesNotFreeIt) {
    TestDb t;
    t.db().createTable(accounts());
    addAccount(t.db(), 1, 100);
    addAccount(t.db(), 2, 200);
    Database other = t.openAnother();
    Transaction outer(t.db());
    {
        Transaction inner(t.db());
        auto rs = t.db().openTable(u"CUENTAS");
        rs.moveFirst();
        rs.deleteRow();
        rs.moveNext();
        rs.edit();
        rs.set("Saldo", 1);
        rs.update();
        inner.commit();
    }
    auto theirs = other.openTable(u"CUENTAS");
    theirs.moveFirst();  // what the other user sees: both rows, row 2 locked
    theirs.moveNext();
    EXPECT_EQ(errorOf([&] { theirs.edit(); }), err::RowLocked);
    outer.rollback();
    theirs.edit();
    EXPECT_EQ(theirs.longValue("Saldo"), 200);
    theirs.cancelUpdate();
}

// The kernel lets go of a dead process's locks at once.
TEST(RowLocks, KillingTheHolderFreesTheRow) {
    TestDb t;
    t.db().createTable(accounts());
    addAccount(t.db(), 1, 100);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Database db = Database::open(t.path());
        auto rs = db.openTable(u"CUENTAS");
        rs.moveFirst();
        rs.edit();
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(2);
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto rs = t.db().openTable(u"CUENTAS");
    rs.moveFirst();
    EXPECT_EQ(errorOf([&] { rs.edit(); }), err::RowLocked);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(errorOf([&] { rs.edit(); }), 0);
    close(ready[0]);
    close(ready[1]);
}

TEST(RowLocks, ALinkToTheDatabaseSharesItsLocks) {
    TestDb t;
    t.db().createTable(accounts());
    addAccount(t.db(), 1, 100);
    QString link = t.folder().file("enlace.db");
    ASSERT_TRUE(QFile::link(t.path(), link));
    Database viaLink = Database::open(link);
    auto mine = t.db().openTable(u"CUENTAS");
    mine.moveFirst();
    mine.edit();
    auto theirs = viaLink.openTable(u"CUENTAS");
    theirs.moveFirst();
    EXPECT_EQ(errorOf([&] { theirs.edit(); }), err::RowLocked);
}

// A write waits for the database's write lock as long as another program
// holds it, then goes through: a statement run outside a transaction as
// much as the start of a transaction. The other program holds the lock
// longer than another user's import or deletion holds it (up to some 20
// seconds): it lets go only once the writer has tried and paused 30 times
// and 25 seconds have passed since the lock was taken, both counted on the
// writer's side, so that a writer that gives up after a number of tries or
// after a time it might think long enough fails here however fast or slow
// the machine.
TEST(WriteLock, AWriteWaitsWhileAnotherProgramHoldsTheWriteLock) {
    struct Case {
        const char* what;
        std::function<void(Database&)> write;
    };
    const Case cases[] = {
        {"a statement outside a transaction",
         [](Database& db) { db.execute(QStringLiteral("UPDATE CUENTAS SET Saldo = Saldo + 1 WHERE Id = 1")); }},
        {"a transaction",
         [](Database& db) {
             Transaction tr(db);
             db.execute(QStringLiteral("UPDATE CUENTAS SET Saldo = Saldo + 1 WHERE Id = 1"));
             tr.commit();
         }},
    };
    constexpr int kPausesBeforeRelease = 30;
    constexpr qint64 kMsBeforeRelease = 25000;
    TestDb t;
    t.db().createTable(accounts());
    addAccount(t.db(), 1, 100);
    int32_t expected = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2], release[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        const QByteArray native = QFile::encodeName(t.path());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The other program: holds the write lock until told (or until
            // the test ends and the pipe closes).
            close(ready[0]);
            close(release[1]);
            sqlite3* conn = nullptr;
            const bool held =
                sqlite3_open_v2(native.constData(), &conn, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = held ? 'y' : 'n';
            if (write(ready[1], &answer, 1) != 1) _exit(2);
            char go = 0;
            while (read(release[0], &go, 1) < 0 && errno == EINTR) {}
            sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(conn);
            _exit(held ? 0 : 1);
        }
        close(ready[1]);
        close(release[0]);
        char answer = 'n';
        const bool held = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);

        QElapsedTimer sinceHeld;
        sinceHeld.start();
        struct CountingWait : WriteLockWait {
            int& pauses;
            bool& released;
            const QElapsedTimer& since;
            int releaseFd;
            CountingWait(int& p, bool& r, const QElapsedTimer& t, int fd) : pauses(p), released(r), since(t), releaseFd(fd) {}
            void pause() override {
                ++pauses;
                if (released || pauses < kPausesBeforeRelease || since.elapsed() < kMsBeforeRelease) return;
                released = true;
                const char go = 1;
                if (write(releaseFd, &go, 1) != 1) ADD_FAILURE() << "the other program could not be told";
            }
        };
        int pauses = 0;
        bool released = false;
        const WriteLockWaitFactory previous = setWriteLockWait(
            [&] { return std::make_unique<CountingWait>(pauses, released, sinceHeld, release[1]); });
        int error = -1;
        if (held) error = errorOf([&] { c.write(t.db()); });
        setWriteLockWait(previous);
        close(release[1]);
        int status = -1;
        waitpid(child, &status, 0);

        ASSERT_TRUE(held) << "the other program took the write lock";
        EXPECT_EQ(error, 0) << "the write waited for the lock instead of failing";
        EXPECT_TRUE(released) << "the write tried again while the lock was held, " << pauses << " times";
        if (error == 0) ++expected;
        EXPECT_EQ(balanceOf(t.db(), 1), expected);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// A commit the engine refuses (here a deferred constraint) leaves neither
// the layer nor the engine in a transaction; the same when the engine has
// undone the transaction on its own.
TEST(Transactions, AFailedCommitLeavesNoTransactionOpen) {
    TestDb t;
    Database& db = t.db();
    db.execute("PRAGMA foreign_keys=ON");
    db.execute("CREATE TABLE padre (id INTEGER PRIMARY KEY)");
    db.execute("CREATE TABLE hijo (id INTEGER, p INTEGER REFERENCES padre(id) DEFERRABLE INITIALLY DEFERRED)");
    db.beginTrans();
    db.execute("INSERT INTO hijo VALUES (1, 99)");
    EXPECT_NE(errorOf([&] { db.commitTrans(); }), 0);
    EXPECT_EQ(db.transactionLevel(), 0);
    EXPECT_TRUE(sqlite3_get_autocommit(db.handle()));
    EXPECT_EQ(db.query("SELECT count(*) FROM hijo").value(0).toLong(), 0);

    db.beginTrans();
    db.beginTrans();
    db.execute("INSERT INTO padre VALUES (1)");
    sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);  // as a full disk does
    EXPECT_NE(errorOf([&] { db.commitTrans(); }), 0);
    EXPECT_EQ(db.transactionLevel(), 0);
    Transaction again(db);  // a new one starts as usual
    db.execute("INSERT INTO padre VALUES (2)");
    again.commit();
    EXPECT_EQ(db.query("SELECT count(*) FROM padre").value(0).toLong(), 1);
}

// A file that is not a database of this system is refused before anything
// is written to it: no change of journal mode, no side file.
TEST(DatabaseOpen, AForeignFileIsRefusedUntouched) {
    zqtest::TempFolder dir;
    struct Case {
        const char* what;
        const char* sql;
    } cases[] = {
        {"no system table", "CREATE TABLE otra (x)"},
        {"a delivered table missing", "CREATE TABLE zq_system (key TEXT PRIMARY KEY, value TEXT); CREATE TABLE AGENTES (x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString path = dir.file(QString::fromLatin1(c.what).replace(' ', '_') + ".db");
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        QByteArray before;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        DatabaseOptions o;
        o.requireSystemTable = true;
        o.requiredTables = {"AGENTES", "FECVENCI"};
        EXPECT_EQ(errorOf([&] { Database::open(path, o); }), err::NotADatabase);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "the file is as it was (journal mode included)";
        for (const char* side : {"-wal", "-shm", ".lck", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(path + side)) << side;
    }
}

// A stored hash that asks for an absurd number of rounds is refused at once.
TEST(DatabaseOpen, AnAbsurdPasswordRoundCountIsRefusedQuickly) {
    TestDb t;
    t.db().setPassword("clave");
    t.db().execute("UPDATE zq_system SET value = 'sha256$2000000000$00$" + QString(64, '0') + "' WHERE key = 'password'");
    t.db().close();
    DatabaseOptions o;
    o.password = "clave";
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(errorOf([&] { Database::open(t.path(), o); }), err::NotADatabase);
    // The rounds asked for would take hours; ten seconds hold on a busy machine.
    EXPECT_LT(timer.elapsed(), 10000);
    // A missing password says so.
    TestDb u;
    u.db().setPassword("clave");
    u.db().close();
    try {
        Database::open(u.path());
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::InvalidPassword);
        EXPECT_TRUE(e.text().contains("no se indicó ninguna")) << e.text().toStdString();
    }
}

// Copy temporaries: created new each time; one a killed copy left is
// removed, one a running copy holds is kept.
TEST(Copies, LeftoverTemporariesAreRemovedAndLiveOnesKept) {
    TestDb t;
    t.db().createTable(accounts());
    QString dest = t.folder().file("copia.db");
    auto held = std::make_unique<CopyTemp>(dest);
    QString live = held->path();
    QString left;
    {
        // What a killed copy leaves: the file, nobody holding it.
        pid_t child = fork();
        if (child == 0) {
            CopyTemp temp(dest);
            QFile marker(t.folder().file("left.txt"));
            marker.open(QIODevice::WriteOnly);
            marker.write(QFile::encodeName(temp.path()));
            marker.close();
            _exit(0);  // no destructor runs: as if killed
        }
        waitpid(child, nullptr, 0);
        QFile marker(t.folder().file("left.txt"));
        ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
        left = QFile::decodeName(marker.readAll());
    }
    ASSERT_TRUE(QFileInfo::exists(left));
    EXPECT_NE(left, live);
    removeStaleCopies(t.folder().path());
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(live));
    copyDatabase(t.db(), dest);
    EXPECT_TRUE(Database::open(dest).hasTable(u"CUENTAS"));
    EXPECT_TRUE(QFileInfo::exists(live)) << "the copy never takes another's temporary";
}

// A temporary opened as a database (as the maker's finishing step opens
// it) has a row-lock file beside it. A killed maker leaves that file
// behind, empty: the clean-up removes it once its temporary is gone and no
// connection holds a lock in it, and keeps one a live connection holds.
TEST(Copies, TheLockFileOfAKilledMakersTemporaryIsRemoved) {
    TestDb t;
    t.db().createTable(accounts());
    const QString dest = t.folder().file("nuevo.db");
    QString killedLocks;
    {
        pid_t child = fork();
        if (child == 0) {
            CopyTemp temp(dest);
            QFile::remove(temp.path());
            Database made = Database::create(temp.path());
            made.close();
            Database reopened = Database::open(temp.path());
            QFile marker(t.folder().file("left.txt"));
            marker.open(QIODevice::WriteOnly);
            marker.write(QFile::encodeName(temp.path()));
            marker.close();
            _exit(0);  // as if killed: the connection still open
        }
        waitpid(child, nullptr, 0);
        QFile marker(t.folder().file("left.txt"));
        ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
        killedLocks = QFile::decodeName(marker.readAll()) + QStringLiteral(".lck");
    }
    ASSERT_TRUE(QFileInfo::exists(killedLocks));
    EXPECT_EQ(QFileInfo(killedLocks).size(), 0);
    // A live one: its temporary gone too, but a connection still has the lock file.
    auto held = std::make_unique<CopyTemp>(dest);
    QFile::remove(held->path());
    Database live = Database::create(held->path());
    const QString liveLocks = held->path() + QStringLiteral(".lck");
    ASSERT_TRUE(QFileInfo::exists(liveLocks));
    QFile::rename(held->path(), held->path() + QStringLiteral("-moved"));
    removeStaleCopies(t.folder().path());
    EXPECT_FALSE(QFileInfo::exists(killedLocks)) << "nobody holds it any more";
    EXPECT_TRUE(QFileInfo::exists(liveLocks)) << "a live connection's lock file stays";
    live.close();
    removeStaleCopies(t.folder().path());
    EXPECT_FALSE(QFileInfo::exists(liveLocks)) << "and goes once the connection is closed";
}

// The application's connection held to the very end of a tool: the
// process ends cleanly (the sanitizers report any double free).
TEST(DatabaseOpen, AConnectionHeldToTheEndOfTheProcessEndsCleanly) {
    TestDb t;
    t.db().createTable(accounts());
    addAccount(t.db(), 1, 1);
    QString path = t.path();
    EXPECT_EXIT(
        {
            zq::app().db = Database::open(path);
            static TableRecordset rs = zq::app().db.openTable(u"CUENTAS");
            rs.moveFirst();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A batch ran and its connection stays open to the end of a tool that
// returns normally: the copies of the log still running outlive the
// statics and are waited for when the connection closes (the sanitizers
// report any use of freed memory or double free).
TEST(BatchWrites, AToolThatEndsNormallyAfterABatchExitsCleanly) {
    TestDb t;
    t.db().createTable(accounts());
    const QString path = t.path();
    EXPECT_EXIT(
        {
            zq::app().db = Database::open(path);
            {
                BatchWrites batch(zq::app().db);
                Transaction tr(zq::app().db);
                for (int32_t i = 1; i <= 20000; ++i) addAccount(zq::app().db, i, i);
                tr.commit();
                batch.finish([] {});
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    Database db = Database::open(path);
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM CUENTAS")).value(0).toLong(), 20000);
}

// A batch's commits leave the disk work to its end, done on a worker
// thread: meanwhile the connection's commits do not wait for the disk;
// afterwards the connection's settings are back, and once the connection
// is closed what the batch committed is in the database file itself (a
// copy of the file without its log holds it), though the copy of the log
// into the file went on after the batch. Inside a transaction nothing
// changes.
TEST(BatchWrites, WhatABatchCommittedIsInTheFileOnceClosed) {
    TestDb t;
    t.db().createTable(accounts());
    auto pragma = [&](const char* name) { return t.db().query(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))).value(0).toLong(); };
    const int64_t synchronous = pragma("synchronous"), autoCheckpoint = pragma("wal_autocheckpoint");
    ASSERT_EQ(synchronous, 2);
    auto fileAlone = [&](const QString& name) {
        const QString copy = t.folder().file(name);
        EXPECT_TRUE(QFile::copy(t.path(), copy));
        sqlite3* c = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(copy).constData(), &c, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        std::pair<int64_t, int64_t> found{-1, -1};
        if (sqlite3_prepare_v2(c, "SELECT count(*), sum(Saldo) FROM CUENTAS", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            found = {sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)};
        sqlite3_finalize(st);
        sqlite3_close(c);
        return found;
    };
    // Two batches in a row, the second while the first one's copy may still
    // run, and the connection closed as soon as the second has ended.
    constexpr int32_t kRows = 20000;
    for (int32_t from : {1, kRows + 1}) {
        BatchWrites batch(t.db());
        EXPECT_EQ(pragma("synchronous"), 1);
        Transaction tr(t.db());
        for (int32_t i = from; i < from + kRows; ++i) addAccount(t.db(), i, i);
        tr.commit();
        batch.finish([] {});
    }
    EXPECT_EQ(pragma("synchronous"), synchronous);
    EXPECT_EQ(pragma("wal_autocheckpoint"), autoCheckpoint);
    t.db().close();
    EXPECT_EQ(fileAlone(QStringLiteral("copia.db")), (std::pair<int64_t, int64_t>{2 * kRows, int64_t(2 * kRows) * (2 * kRows + 1) / 2}));

    t.db() = t.openAnother();
    Transaction tr(t.db());
    BatchWrites inside(t.db());
    EXPECT_EQ(pragma("synchronous"), synchronous);
}

// A batch that wrote nothing has no log to sync: its end starts no worker
// (the log was synced by the commits before it); a batch that wrote a row,
// or only made a table, has its log synced. Either way the settings are back.
TEST(BatchWrites, OnlyABatchThatWroteSomethingSyncsItsLog) {
    TestDb t;
    t.db().createTable(accounts());
    addAccount(t.db(), 1, 1);
    auto pragma = [&](const char* name) { return t.db().query(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))).value(0).toLong(); };
    const int64_t synchronous = pragma("synchronous"), autoCheckpoint = pragma("wal_autocheckpoint");
    struct Case {
        const char* what;
        std::function<void(Database&)> work;
        bool synced;
    };
    const std::vector<Case> cases{
        {"nothing", [](Database&) {}, false},
        {"reads only", [](Database& db) { db.query(QStringLiteral("SELECT count(*) FROM CUENTAS")).value(0); }, false},
        {"an update of no row", [](Database& db) { db.execute(QStringLiteral("UPDATE CUENTAS SET Saldo = 5 WHERE Id = 99")); }, false},
        {"a row", [](Database& db) { addAccount(db, 2, 2); }, true},
        {"a table", [](Database& db) {
             TableDef d = accounts();
             d.name = "OTRAS";
             db.createTable(d);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchWrites batch(t.db());
        EXPECT_EQ(pragma("synchronous"), 1);
        c.work(t.db());
        EXPECT_EQ(batch.finish({}), c.synced);
        EXPECT_EQ(pragma("synchronous"), synchronous);
        EXPECT_EQ(pragma("wal_autocheckpoint"), autoCheckpoint);
    }
}

// A reference table is emptied whatever the engine's setting for freed
// pages, and the setting stays as it was.
TEST(StagingTables, AReferenceTableIsEmptiedAndTheDeleteSettingKept) {
    TestDb t;
    t.db().createTable(accounts());
    for (const char* setting : {"0", "1", "FAST"}) {
        SCOPED_TRACE(setting);
        t.db().execute(QStringLiteral("PRAGMA secure_delete = %1").arg(QLatin1String(setting)));
        const int64_t before = t.db().query(QStringLiteral("PRAGMA secure_delete")).value(0).toLong();
        for (int32_t i = 1; i <= 50; ++i) addAccount(t.db(), i, i);
        emptyTableFast(t.db(), u"CUENTAS");
        EXPECT_EQ(t.db().query(QStringLiteral("SELECT count(*) FROM CUENTAS")).value(0).toLong(), 0);
        EXPECT_EQ(t.db().query(QStringLiteral("PRAGMA secure_delete")).value(0).toLong(), before);
    }
}

}  // namespace
