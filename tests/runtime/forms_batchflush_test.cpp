// The pages a batch's long write transaction changed are written out at its
// turns of the event loop. When they cannot be written (here the process's
// file size limit stands for a full disk), the batch fails there as a failed
// write does: the error is raised, the transaction is undone and nothing is
// kept.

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
#include <sys/resource.h>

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

TEST(BatchPages, AFailureToWriteThemOutFailsTheBatchAndKeepsNothing) {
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
    // An empty log, so that the batch's pages have to make it grow.
    db.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString log = db.path() + QStringLiteral("-wal");
    ASSERT_EQ(QFileInfo(log).size(), 0);

    std::optional<Error> failure;
    int stepsTaken = 0;
    try {
        BatchRun run;
        ASSERT_TRUE(run.acquired());
        Transaction tr(db);
        for (int i = 0; i < 2000; ++i)  // some 500 KB of pages, all still in the connection's cache
            db.execute(QStringLiteral("INSERT INTO FILAS (FilNro, FilTexto) VALUES (?, ?)"),
                       {Value(int32_t(i)), Value(QString(200, QChar(u'x')))});
        {
            FileSizeLimit limit(16 * 1024);  // the log takes three pages at most
            ASSERT_TRUE(limit.set());
            // The pages are written out once the transaction has been open a
            // quarter of a second (the fourth step here): the batch fails there.
            for (; stepsTaken < 10; ++stepsTaken) run.step();
        }
        tr.commit();
    } catch (const Error& e) {
        failure = e;
    }
    ASSERT_TRUE(failure) << "the batch went on after its pages could not be written";
    EXPECT_LT(stepsTaken, 10) << "the step that wrote the pages out raised the error";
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
    EXPECT_TRUE(openWriteTransactions().isEmpty()) << "the transaction was undone";
    EXPECT_EQ(t.openAnother().query(QStringLiteral("SELECT count(*) FROM FILAS")).value(0).toLong(), 0)
        << "nothing of the batch was kept";

    // The connection writes again once the disk takes the pages.
    {
        Transaction tr(db);
        db.execute(QStringLiteral("INSERT INTO FILAS (FilNro, FilTexto) VALUES (1, 'uno')"));
        tr.commit();
    }
    EXPECT_EQ(t.openAnother().query(QStringLiteral("SELECT count(*) FROM FILAS")).value(0).toLong(), 1);
}

}  // namespace
