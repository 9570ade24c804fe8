// Writes beside other users of the same data folder: a write waits for the
// database's write lock as long as another program holds it, saying so in
// the status bar, and a taxpayer another user deletes gets no declaration
// rows back from a write that waited for it.

#include "withholdings/procedures.h"

#include "declarations/creation/creation.h"
#include "declarations/creation/declarationkey.h"
#include "declarations/creation/totals.h"
#include "reference/imports.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "runtime/forms/mainform.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/formtest.h"
#include "tests/support/scriptedui.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace decltest;

namespace {

const int16_t kYear = 2016, kMonth = 3;

// Another program holding the database's write lock: a child process with
// a connection of its own, which begins a write transaction, keeps it until
// release() is called (or `ms` milliseconds have gone by) and then lets it
// go. The constructor returns once the lock is held.
class WriteLockHolder {
public:
    WriteLockHolder(const QString& path, int ms) {
        int fds[2];
        int rel[2];
        if (::pipe(fds) != 0) return;
        if (::pipe(rel) != 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        const QByteArray native = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::close(rel[1]);
            sqlite3* c = nullptr;
            const bool held = sqlite3_open_v2(native.constData(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                              sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = held ? 'y' : 'n';
            if (::write(fds[1], &answer, 1) != 1) ::_exit(2);
            pollfd until{rel[0], POLLIN, 0};
            ::poll(&until, 1, ms);
            sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(c);
            ::_exit(held ? 0 : 1);
        }
        ::close(fds[1]);
        ::close(rel[0]);
        release_ = rel[1];
        char answer = 'n';
        held_ = pid_ > 0 && ::read(fds[0], &answer, 1) == 1 && answer == 'y';
        ::close(fds[0]);
    }
    ~WriteLockHolder() {
        release();
        if (pid_ <= 0) return;
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    WriteLockHolder(const WriteLockHolder&) = delete;
    WriteLockHolder& operator=(const WriteLockHolder&) = delete;
    bool held() const { return held_; }
    void release() {
        if (release_ < 0) return;
        ::close(release_);
        release_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

class OtherUsers : public ::testing::Test {
protected:
    void SetUp() override {
        zq::resetProgramEnded();
        main = std::make_unique<zq::MainForm>();
        d.insert("ACTIVIDADES", {{"ActCod", int32_t(200)}, {"ActDes", QStringLiteral("Comercio")},
                                 {"ActAlic12", zq::Currency::fromInt(3)}});
        d.insert("IBACTIV", {{"IbCuit", kCuit}, {"IbActivNro", int16_t(1)}, {"ActCod", int32_t(200)},
                             {"IbActivFecIni", ymd(2000, 1, 1)}});
        d.insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", int16_t(0)}});
    }
    void TearDown() override { main.reset(); }

    bool storeRetention(int16_t& number) {
        return PGRABARET_MOD::Execute(kCuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("AG01"),
                                      ymd(2016, 3, 10), money("10"), money("4455"), int16_t(1), number);
    }

    zqtest::ScriptedUi ui;
    zqtest::Watchdog watchdog{90};
    DeclDb d;
    std::unique_ptr<zq::MainForm> main;
};

// Each write waits while another program holds the write lock: the status
// bar says so from two seconds on (not before), the other program lets go
// only once the text has shown for a while (however slow the machine), the
// text goes when the write is through, and the write is stored.
TEST_F(OtherUsers, AWriteWaitsForAnotherProgramsWriteLockAndThenGoesThrough) {
    const QString rates = QFileInfo(d.path()).dir().filePath(QStringLiteral("TASAS.TXT"));
    {
        QFile f(rates);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1,19910401,20020131,1.5,38,1991,\"A\",10,0.25,\"S\"\r\n");
    }
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a retention stored",
         [&] {
             int16_t number = 0;
             EXPECT_TRUE(storeRetention(number));
             EXPECT_EQ(number, 2);
         },
         [&] { EXPECT_EQ(d.count("IBDJRETEN", {kCuit, kYear, kMonth, int16_t(0)}), 1); }},
        {"a reference file imported",
         [&] {
             ui.expectFile(rates).expectMessage("Actualizado!");
             int16_t out = 1;
             PIMPORTAINTERES_MOD::Execute(out);
             EXPECT_EQ(out, 0);
         },
         [&] { EXPECT_EQ(d.count("IBTASAS", {int16_t(1)}), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        qint64 firstShown = -1;
        bool inputHeld = false;
        QTimer watch;
        WriteLockHolder other(d.path(), 60000);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (firstShown < 0 && main->panel(2) == zq_stdfu_mod::LockWaitText()) firstShown = clock.elapsed();
            inputHeld = inputHeld || zq::batchRunning();
            if (firstShown >= 0 && clock.elapsed() - firstShown >= 500) other.release();
        });
        ASSERT_TRUE(other.held());
        clock.start();
        watch.start(20);
        c.write();
        const qint64 took = clock.elapsed();
        watch.stop();
        EXPECT_GE(firstShown, 1900) << "the text comes after two seconds, and it comes during the wait";
        EXPECT_GE(took, firstShown + 500) << "the write waited for the other program";
        EXPECT_TRUE(inputHeld) << "no other window takes input meanwhile";
        EXPECT_EQ(main->panel(2), QString()) << "the text goes once the write is through";
        c.check();
        EXPECT_TRUE(ui.allAnswered());
    }
}

// A taxpayer another user deletes while a writer waits for it: the writer
// writes nothing (no declaration comes back without its taxpayer) and says
// why. The other user holds the taxpayer's key as the deletion does, and
// deletes the rows once the writer waits.
TEST_F(OtherUsers, ATaxpayerDeletedWhileAWriterWaitsGetsNothingWritten) {
    struct Case {
        const char* name;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"retention stored",
         [&] {
             int16_t number = 7;
             const bool stored = storeRetention(number);
             EXPECT_EQ(number, 7) << "the number is left as it was";
             return stored;
         }},
        {"perception stored in a new period",
         [&] {
             int16_t number = 7;
             return PGRABAPER_MOD::Execute(kCuit, kYear, int16_t(5), int16_t(0), int16_t(2016), QStringLiteral("P1"),
                                           int16_t(0), int32_t(0), ymd(2016, 5, 2), money("3"), money("9"), money("0"),
                                           int16_t(1), number);
         }},
        {"declaration created",
         [&] {
             zq::Currency cuit = kCuit;
             int16_t y = kYear, m = kMonth, s = 1;
             QString flag;
             return PPRC02_MOD::Execute(cuit, y, m, s, flag);
         }},
        {"period added",
         [&] {
             zq::Currency cuit = kCuit;
             int16_t y = kYear, m = int16_t(6);
             return PAGREGAPERYSEC_MOD::Execute(cuit, y, m);
         }},
        {"totals written",
         [&] {
             zq::Currency cuit = kCuit;
             int16_t y = kYear, m = kMonth, s = 0;
             return PTOTALRETPERBAN_MOD::Execute(cuit, y, m, s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!d.find("IBMAE", {kCuit})) d.insert("IBMAE", {{"IbCuit", kCuit}});
        if (!d.find("IBDJMAE", {kCuit, kYear, kMonth, int16_t(0)}))
            d.insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", int16_t(0)}});
        zq::Database other = d.openAnother();
        auto theirs = std::make_unique<zq::RowLockSet>(other);
        ASSERT_TRUE(theirs->lockKey(u"contribuyente", {kCuit}));
        bool deletedWhileWaiting = false;
        int turns = 0;
        std::function<void()> deleteWhenWaiting = [&] {
            // The writer waits for the key (input held as in a batch).
            if (zq::batchRunning() || ++turns > 200) {
                deletedWhileWaiting = zq::batchRunning();
                zq::Transaction t(other);
                for (const char* table : {"IBDJACT", "IBDJMAE", "IBMAE"})
                    other.execute(QStringLiteral("DELETE FROM %1 WHERE IbCuit = ?").arg(QLatin1String(table)), {kCuit});
                t.commit();
                theirs.reset();
                return;
            }
            zqtest::later(deleteWhenWaiting, 5);
        };
        zqtest::later(deleteWhenWaiting, 5);
        ui.expectMessage(declarations::creation::taxpayerDeletedText());
        EXPECT_FALSE(c.write());
        EXPECT_TRUE(deletedWhileWaiting);
        EXPECT_TRUE(ui.allAnswered()) << "the message was shown";
        for (const char* table : {"IBMAE", "IBDJMAE", "IBDJACT", "IBDJRETEN", "IBDJPERCEP"})
            EXPECT_EQ(d.count(table, {kCuit}), 0) << table << ": nothing written for the deleted taxpayer";
        other.close();
    }
}

}  // namespace
