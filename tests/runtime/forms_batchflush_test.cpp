// The pages a batch's long write transaction changed are written out at its
// turns of the event loop. When they cannot be written (here the process's
// file size limit stands for a full disk), the batch fails there as a failed
// write does: the error is raised, the transaction is undone and nothing is
// kept. Pages another connection's read keeps from the file are no failure.

#include "runtime/core/error.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <utility>

namespace {

using namespace zq;

// While it lives, no file of the process grows past `bytes` (a write that
// would fails with EFBIG instead of ending the process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit saved_{};
    void (*previousSignal_)(int) = nullptr;
    bool set_ = false;
};

struct MainConnection {
    explicit MainConnection(const Database& db) { app().db = db; }
    ~MainConnection() { app().db = Database(); }
};

// Another connection's read transaction on the same file, opened with the
// plain engine as another tool would, until it ends.
class OtherReader {
public:
    explicit OtherReader(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &conn_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        reading_ = sqlite3_exec(conn_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                   sqlite3_prepare_v2(conn_, "SELECT count(*) FROM FILAS", -1, &st, nullptr) == SQLITE_OK &&
                   sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    ~OtherReader() { end(); sqlite3_close(conn_); }
    OtherReader(const OtherReader&) = delete;
    OtherReader& operator=(const OtherReader&) = delete;
    bool reading() const { return reading_; }
    void end() {
        if (std::exchange(reading_, false)) sqlite3_exec(conn_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* conn_ = nullptr;
    bool reading_ = false;
};

// A batch writes some 500 KB of pages in one transaction and then takes
// turns of the event loop, at which the pages are written out (once the
// transaction has been open a quarter of a second: the fourth step here).
// A failure to write them fails the batch there, in the program's WAL mode
// as much as on a file in rollback-journal mode; another connection's read
// that keeps them from a rollback-journal file (the engine answers
// SQLITE_BUSY) is no failure: the batch goes on and its commit, once the
// reader has ended, keeps every row.
TEST(BatchPages, OnlyAFailureToWriteThemOutFailsTheBatchAndThenKeepsNothing) {
    struct Case {
        const char* what;
        const char* journalMode;
        bool fullDisk;     // the process's file size limit stands for a full disk
        bool otherReader;  // another connection reads while the pages are written out
        bool fails;
    };
    const Case cases[] = {
        {"a full disk (WAL)", "WAL", true, false, true},
        {"a full disk (rollback journal)", "DELETE", true, false, true},
        {"another connection reading (rollback journal)", "DELETE", false, true, false},
    };
    constexpr int kRows = 2000, kSteps = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zqtest::ScriptedUi ui;
        ui.setTickPerRead(100);  // every step takes a turn, and the transaction soon counts as long
        zqtest::TestDb t;
        Database& db = t.db();
        TableDef rows;
        rows.name = "FILAS";
        rows.fields = {{"FilNro", FieldType::Long, 0}, {"FilTexto", FieldType::Text, 250}};
        rows.indexes = {{"IFILAS", {"FilNro"}, true}};
        db.createTable(rows);
        MainConnection main(db);
        ASSERT_EQ(db.query(QStringLiteral("PRAGMA journal_mode=%1").arg(QLatin1String(c.journalMode))).value(0).toText().toUpper(),
                  QLatin1String(c.journalMode));
        if (QLatin1String(c.journalMode) == u"WAL") {
            // An empty log, so that the batch's pages have to make it grow.
            db.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            ASSERT_EQ(QFileInfo(db.path() + QStringLiteral("-wal")).size(), 0);
        }
        std::optional<OtherReader> reader;
        if (c.otherReader) {
            reader.emplace(db.path());
            ASSERT_TRUE(reader->reading());
        }

        std::optional<Error> failure;
        int stepsTaken = 0;
        try {
            BatchRun run;
            ASSERT_TRUE(run.acquired());
            Transaction tr(db);
            for (int i = 0; i < kRows; ++i)  // all still in the connection's cache
                db.execute(QStringLiteral("INSERT INTO FILAS (FilNro, FilTexto) VALUES (?, ?)"),
                           {Value(int32_t(i)), Value(QString(200, QChar(u'x')))});
            {
                std::optional<FileSizeLimit> limit;
                if (c.fullDisk) {
                    limit.emplace(16 * 1024);  // a few pages at most
                    ASSERT_TRUE(limit->set());
                }
                for (; stepsTaken < kSteps; ++stepsTaken) run.step();
            }
            if (reader) reader->end();
            tr.commit();
        } catch (const Error& e) {
            failure = e;
        }
        if (reader) reader->end();  // whatever happened: the checks below open another connection, which would wait for it
        const qint64 kept = t.openAnother().query(QStringLiteral("SELECT count(*) FROM FILAS")).value(0).toLong();
        EXPECT_TRUE(openWriteTransactions().isEmpty()) << "the transaction ended";
        if (!c.fails) {
            EXPECT_FALSE(failure) << "the batch failed: " << (failure ? failure->text().toStdString() : std::string());
            EXPECT_EQ(stepsTaken, kSteps);
            EXPECT_EQ(kept, kRows) << "the batch's rows were kept";
            continue;
        }
        ASSERT_TRUE(failure) << "the batch went on after its pages could not be written";
        EXPECT_LT(stepsTaken, kSteps) << "the step that wrote the pages out raised the error";
        // What the user reads: the disk's error, not the connection's last
        // message (the flush sets none), and the error handler's box with it.
        const QString text = failure->number() == err::DiskFull
                                 ? QStringLiteral("Disco lleno al escribir ") + db.path()
                                 : QStringLiteral("Error de disco en ") + db.path() + QStringLiteral(": disk I/O error");
        EXPECT_TRUE(failure->number() == err::IoError || failure->number() == err::DiskFull) << failure->number();
        EXPECT_EQ(failure->text().toStdString(), text.toStdString());
        ui.expectMessage(text);
        ZQ_LOCFU_MOD::HandleError(*failure);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text.toStdString(),
                  QStringLiteral("Error No.  %1 : %2").arg(failure->number()).arg(text).toStdString());
        EXPECT_EQ(kept, 0) << "nothing of the batch was kept";

        // The connection writes again once the disk takes the pages.
        {
            Transaction tr(db);
            db.execute(QStringLiteral("INSERT INTO FILAS (FilNro, FilTexto) VALUES (1, 'uno')"));
            tr.commit();
        }
        EXPECT_EQ(t.openAnother().query(QStringLiteral("SELECT count(*) FROM FILAS")).value(0).toLong(), 1);
    }
}

}  // namespace
