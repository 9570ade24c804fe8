// The update of the due dates and of the agents beside another program on
// the same data folder: the other program holds a row of the live table (an
// entry open on it) and saves it while the update waits, or starts an entry
// and saves a new row while the update runs. Neither order may leave both
// programs waiting for each other, and no write is lost.

#include "reference/activation.h"
#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/database.h"
#include "tests/reference/imports_fixture.h"
#include "tests/support/helpers.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

using namespace imptest;

namespace {

// What the other program waits for an answer at most: far above what any
// of its steps takes on a busy machine, far below the test's own limit.
constexpr int kAnswerMs = 30000;

void answer(const QString& text) {
    std::printf("%s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

// The other program: a connection of its own to the database, taking one
// command per input line and answering each with one line.
//   hold TABLE        the first row of TABLE put in edit mode, as an entry form
//                     holds the row it modifies: "held"
//   save FIELD TEXT   FIELD of the held row written and saved in a transaction
//                     of its own (waiting for the database's write lock as every
//                     write does), the row then held again as the entry form
//                     does after its save: "saved"
//   release           the held row let go (the entry closed): "released"
//   edit TABLE        an entry opening the first row of TABLE: "edited" (let go
//                     at once) or "reserved" when another user holds it
//   add-due C D Y M   a new due date (the 15th of the month after) saved in a
//                     transaction of its own: "added"
//   add-agent CODE    a new agent saved in a transaction of its own: "added"
// A failure answers "error N text".
const zqtest::HelperRegistration otherProgram("other-program-reference", [](const QStringList& args) {
    zq::Database db = zq::Database::open(args.value(0));
    std::optional<zq::TableRecordset> held;
    answer(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList w = QString::fromStdString(line).split(u' ');
        const QString& command = w.value(0);
        try {
            if (command == u"hold") {
                held = db.openTable(w.value(1));
                held->moveFirst();
                held->edit();
                answer(QStringLiteral("held"));
            } else if (command == u"save") {
                zq::Transaction tr(db);
                held->set(w.value(1), zq::Value(w.value(2)));
                held->update();
                tr.commit();
                held->edit();
                answer(QStringLiteral("saved"));
            } else if (command == u"release") {
                held->cancelUpdate();
                held.reset();
                answer(QStringLiteral("released"));
            } else if (command == u"edit") {
                zq::TableRecordset rs = db.openTable(w.value(1));
                rs.moveFirst();
                try {
                    rs.edit();
                } catch (const zq::Error& e) {
                    if (e.number() != zq::err::RowLocked) throw;
                    answer(QStringLiteral("reserved"));
                    continue;
                }
                rs.cancelUpdate();
                answer(QStringLiteral("edited"));
            } else if (command == u"add-due" || command == u"add-agent") {
                const bool due = command == u"add-due";
                zq::TableRecordset rs = db.openTable(due ? u"FECVENCI" : u"AGENTES");
                zq::Transaction tr(db);
                rs.addNew();
                if (due) {
                    const int year = w.value(3).toInt(), month = w.value(4).toInt();
                    rs.set(u"FecCat", static_cast<int16_t>(w.value(1).toInt()));
                    rs.set(u"FecDig", static_cast<int16_t>(w.value(2).toInt()));
                    rs.set(u"FecPAno", static_cast<int16_t>(year));
                    rs.set(u"FecPMes", static_cast<int16_t>(month));
                    rs.set(u"FecVen", reftest::ymd(month == 12 ? year + 1 : year, month % 12 + 1, 15));
                } else {
                    rs.set(u"AGAgente", w.value(1));
                    rs.set(u"AGNombre", QStringLiteral("OTRO PROGRAMA"));
                }
                rs.update();
                tr.commit();
                answer(QStringLiteral("added"));
            } else {
                answer(QStringLiteral("error 0 unknown command"));
            }
        } catch (const zq::Error& e) {
            answer(QStringLiteral("error %1 %2").arg(e.number()).arg(e.text()));
        }
    }
    return 0;
});

class OtherProgram {
public:
    explicit OtherProgram(const QString& database)
        : p_(zqtest::startHelper(QStringLiteral("other-program-reference"), {database})) {
        EXPECT_EQ(QString::fromUtf8(p_->readLine()).trimmed(), "ready");
    }
    ~OtherProgram() {
        p_->closeWriteChannel();
        if (!p_->waitForFinished(kAnswerMs)) kill();
    }
    void send(const QString& command) {
        p_->write((command + u'\n').toUtf8());
        p_->waitForBytesWritten(kAnswerMs);
    }
    // The answer to the oldest command not yet answered; empty when none
    // came within `ms`.
    QString answer(int ms = kAnswerMs) {
        QElapsedTimer waited;
        waited.start();
        while (!p_->canReadLine() && p_->state() == QProcess::Running && waited.elapsed() < ms)
            p_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, ms - waited.elapsed())));
        return p_->canReadLine() ? QString::fromUtf8(p_->readLine()).trimmed() : QString();
    }
    QString ask(const QString& command) {
        send(command);
        return answer();
    }
    // Ends the program as a person ends one that hangs: its locks go with it.
    void kill() {
        p_->kill();
        p_->waitForFinished();
    }

private:
    std::unique_ptr<QProcess> p_;
};

struct Update {
    const char* what;
    const char* live;
    const char* field;  // a text field of the live table the other program saves
    std::function<void()> fill;  // rows live and staged
    std::function<reference::ActivationResult()> run;
    const char* adds;      // the other program's command adding a new row
    const char* addedRow;  // a query that finds that row
    long stagedRows;
};

class UpdateBesideAnotherProgram : public ImportsTest {
protected:
    // Each update with 12 live rows and `staged` rows staged.
    std::vector<Update> updates(int staged) {
        return {
            {"due dates", "FECVENCI", "FecDesc",
             [this, staged] {
                 for (int m = 1; m <= 12; ++m) addDueDate(1, 1, 2020, int16_t(m), reftest::ymd(2020, m, 15));
                 for (int i = 0; i < staged; ++i)
                     addStagedDueDate(int16_t(1 + i % 2), int16_t(i / 2 % 10), 202401 + 100 * (i / 240) + i / 20 % 12,
                                      20240115);
             },
             &reference::activateDueDates, "add-due 3 9 2099 12",
             "SELECT count(*) FROM FECVENCI WHERE FecCat = 3 AND FecDig = 9 AND FecPAno = 2099 AND FecPMes = 12", staged},
            {"agents", "AGENTES", "AGNombre",
             [this, staged] {
                 for (int i = 0; i < 12; ++i) addAgent(QStringLiteral("VIEJO%1").arg(i), 20111111112, "RB", "ANTERIOR");
                 for (int i = 0; i < staged; ++i)
                     addStagedAgent(QString::number(100000 + i), 20222222223, "PB", "20240101", "", "NUEVO");
             },
             &reference::activateAgents, "add-agent OTRO", "SELECT count(*) FROM AGENTES WHERE AGAgente = 'OTRO'", staged},
        };
    }
    long count(const QString& sql) { return db().query(sql).value(0).toLong(); }
};

}  // namespace

// The other program holds a row of the live table (its entry open in
// modify mode) when the update starts. The update waits for it before its
// write transaction opens, saying so in the status bar: the other program's
// save goes through meanwhile (its row holds its new value while the update
// waits), and once its entry closes the update replaces the table. With the
// update waiting inside its transaction instead, the save could never get
// the write lock, nor the update the row.
TEST_F(UpdateBesideAnotherProgram, AHeldRowIsSavedWhileTheUpdateWaitsOutsideItsTransaction) {
    for (const Update& u : updates(24)) {
        SCOPED_TRACE(u.what);
        u.fill();
        OtherProgram other(dbPath());
        ASSERT_EQ(other.ask(QStringLiteral("hold %1").arg(u.live)), "held");

        int phase = 0;
        qint64 since = 0;
        QString saved, released;
        long savedRows = -1;
        bool statusShown = false, outsideTransaction = true;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const qint64 now = ui.tickMs();
            if (phase == 0) {
                phase = 1;
                since = now;
                return;
            }
            if (now - since < 3000) return;  // three seconds of the update's wait
            statusShown = statusShown || panel2() == zq_stdfu_mod::LockWaitText();
            outsideTransaction = outsideTransaction && zq::openWriteTransactions().isEmpty();
            if (phase == 1) {
                saved = other.ask(QStringLiteral("save %1 OTRO").arg(u.field));
                if (saved != u"saved") {
                    other.kill();  // a save that cannot end: the update goes on without the row
                    watch.stop();
                    return;
                }
                savedRows = count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'OTRO'").arg(u.live, u.field));
                phase = 2;
                since = now;
            } else if (phase == 2) {
                released = other.ask(QStringLiteral("release"));
                watch.stop();
            }
        });
        watch.start(0);
        const reference::ActivationResult r = u.run();
        watch.stop();
        EXPECT_EQ(saved, "saved") << "the other program's save went through while the update waited";
        EXPECT_EQ(savedRows, 1) << "the saved row holds its value while the update waits";
        EXPECT_EQ(released, "released");
        EXPECT_TRUE(outsideTransaction) << "the update waited for the row inside its write transaction";
        EXPECT_TRUE(statusShown) << "the wait was not told in the status bar";
        EXPECT_TRUE(r.replaced);
        EXPECT_EQ(rowCount(QString::fromLatin1(u.live)), u.stagedRows);
        EXPECT_TRUE(zq::openWriteTransactions().isEmpty());
        // The other program edits again once the update has ended.
        EXPECT_EQ(other.ask(QStringLiteral("edit %1").arg(u.live)), "edited");
    }
}

// The other program starts an entry while the update's transaction is open:
// its row is reserved (the entry says so, as for any row another user
// holds), at once. A new row it saves meanwhile waits for the write lock and
// goes in once the update has ended, after the replaced rows: it stays.
TEST_F(UpdateBesideAnotherProgram, AnEntryDuringTheUpdateIsRefusedAndANewRowGoesInAfterIt) {
    ui.setTickStep(4);  // the update takes a turn of the event loop every few rows
    for (const Update& u : updates(600)) {
        SCOPED_TRACE(u.what);
        u.fill();
        OtherProgram other(dbPath());
        QString edited;
        bool sentAdd = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (zq::openWriteTransactions().isEmpty()) return;  // the update's transaction is not open yet
            watch.stop();
            edited = other.ask(QStringLiteral("edit %1").arg(u.live));
            other.send(QString::fromLatin1(u.adds));
            sentAdd = true;
        });
        watch.start(0);
        const reference::ActivationResult r = u.run();
        watch.stop();
        EXPECT_EQ(edited, "reserved") << "an entry on the table while the update's transaction is open";
        ASSERT_TRUE(sentAdd) << "the update's transaction never took a turn of the event loop";
        EXPECT_TRUE(r.replaced);
        EXPECT_EQ(other.answer(), "added") << "the other program's new row";
        EXPECT_EQ(count(QString::fromLatin1(u.addedRow)), 1) << "the new row stays after the update";
        EXPECT_EQ(rowCount(QString::fromLatin1(u.live)), u.stagedRows + 1);
    }
}
