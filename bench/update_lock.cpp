// The due-dates update (the activation that replaces FECVENCI by the staged
// rows of the office's file) while another user holds one row of another
// table (a locality open in its entry form), against the same update with
// nobody else at work, in the same run: how long the update holds the
// database's write lock, the time every other user's save, import and
// deletion waits for it.
//
//   bench_update_lock [due-dates]      (default 100000)
//
// The lock is measured from outside: a connection of its own, on a thread
// of its own, tries for the write lock every millisecond without waiting
// (BEGIN IMMEDIATE, at once ROLLBACK when it got it); the time from its
// first refusal to its last during the update is the time the update held
// the lock. Goal: with the unrelated row held, at most 1.5x the time alone.
// For information, the same replacement done by plain SQL through the
// sqlite3 C API (one DELETE, one INSERT ... SELECT, one transaction) on the
// same file, measured by the same probe.
//
// Each side runs 5 times, alternating, after an untimed first update that
// fills the live table; the medians are compared. Every update must replace
// the table with every staged row, or the benchmark fails.

#include "bench/checks.h"
#include "bench/gapprobe.h"
#include "bench/nomessages.h"
#include "reference/activation.h"
#include "reference/imports.h"
#include "runtime/db/batchwrites.h"
#include "runtime/forms/appcontext.h"
#include "schema/maker.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

using bench::median;
using Clock = std::chrono::steady_clock;

// Another connection that tries for the write lock every millisecond.
class LockProbe {
public:
    explicit LockProbe(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &conn_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "the probe cannot open the database\n");
            std::exit(2);
        }
        sqlite3_busy_timeout(conn_, 0);
    }
    ~LockProbe() { sqlite3_close(conn_); }

    // Probes while `work` runs; returns the milliseconds from the first
    // refusal to the last (0 when the lock was never refused).
    template <typename F>
    double heldDuring(F&& work) {
        std::atomic<bool> stop{false};
        Clock::time_point first{}, last{};
        bool refused = false;
        std::thread t([&] {
            while (!stop.load()) {
                const int rc = sqlite3_exec(conn_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                const Clock::time_point now = Clock::now();
                if (rc == SQLITE_OK) {
                    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
                } else if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
                    if (!refused) first = now;
                    refused = true;
                    last = now;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        work();
        stop = true;
        t.join();
        return refused ? std::chrono::duration<double, std::milli>(last - first).count() + 1.0 : 0.0;
    }

private:
    sqlite3* conn_ = nullptr;
};

// The office's file of `count` due dates: three categories, ten digits,
// months from January 2000 on.
QByteArray dueDatesFile(int count) {
    QByteArray out;
    out.reserve(count * 24);
    for (int i = 0; i < count; ++i) {
        const int category = 1 + i % 3, digit = i / 3 % 10, months = i / 30;
        const int year = 2000 + months / 12, month = 1 + months % 12;
        out += QByteArray::number(category) + ',' + QByteArray::number(digit) + ',' +
               QByteArray::number(year * 100 + month) + ',' + QByteArray::number(year * 10000 + month * 100 + 15) + "\r\n";
    }
    return out;
}

long liveRows() { return zq::app().db.query(QStringLiteral("SELECT count(*) FROM FECVENCI")).value(0).toLong(); }

// The program's update; the benchmark fails unless it replaced the table.
void update(long expected) {
    const reference::ActivationResult r = reference::activateDueDates();
    if (!r.replaced) bench::checkFailed("the update did not replace the due dates");
    bench::sameCount("due dates after the update", liveRows(), expected);
}

// The same replacement in plain SQL through the sqlite3 C API.
void plainUpdate(long expected) {
    sqlite3* h = zq::app().db.handle();
    const char* sql =
        "BEGIN IMMEDIATE; DELETE FROM FECVENCI; "
        "INSERT OR IGNORE INTO FECVENCI (FecCat, FecDig, FecPAno, FecPMes, FecVen) "
        "SELECT FecAuxCateg, FecAuxDigito, FecAuxPeri / 100, FecAuxPeri % 100, "
        "julianday(printf('%04d-%02d-%02d', FecAuxFecVen / 10000, FecAuxFecVen / 100 % 100, FecAuxFecVen % 100)) - 2415018.5 "
        "FROM FECAUX ORDER BY FecAuxCateg, FecAuxDigito, FecAuxPeri; COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "the plain update failed: %s\n", error ? error : "?");
        std::exit(2);
    }
    bench::sameCount("due dates after the plain update", liveRows(), expected);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::NoMessages noMessages;
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("ZQ_DATA.MDB");
    schema::makeDatabase(dbPath);
    zq::app().db = zq::Database::open(dbPath);

    const QString file = dir.filePath("VENCIMIENTOS.TXT");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(dueDatesFile(count)) < 0) return 2;
    }
    const reference::ImportResult imported = reference::importReferenceFile(reference::ReferenceFile::DueDates, file);
    if (imported.outFlag != 0) bench::checkFailed("the import of the due dates failed");
    bench::sameCount("due dates staged", imported.written, count);
    update(count);  // the live table holds the file from here on

    // Another user, with a locality open in its entry form.
    zq::Database other = zq::Database::open(dbPath);
    other.execute(QStringLiteral("INSERT INTO LOCALIDAD (LocCod, LocDes) VALUES (9999, 'OTRO USUARIO')"));
    LockProbe probe(dbPath);
    std::vector<double> alone, held, plain;
    for (int round = 0; round < 5; ++round) {
        zq::waitForLogCopy(dbPath);
        alone.push_back(probe.heldDuring([&] { update(count); }));
        zq::waitForLogCopy(dbPath);
        zq::TableRecordset locality = other.openTable(u"LOCALIDAD");
        locality.moveFirst();
        locality.edit();
        if (!zq::app().db.rowLocksHeldElsewhere()) bench::checkFailed("the other user's row is not held");
        held.push_back(probe.heldDuring([&] { update(count); }));
        locality.cancelUpdate();
        zq::waitForLogCopy(dbPath);
        plain.push_back(probe.heldDuring([&] { plainUpdate(count); }));
        std::printf("round %d: write lock held alone %.1f ms, with a row of another table held %.1f ms, plain SQL %.1f ms\n",
                    round + 1, alone.back(), held.back(), plain.back());
    }
    other.close();
    zq::app().db.close();

    const double a = median(alone), h = median(held), p = median(plain);
    std::printf("median of 5 rounds, %d due dates replacing as many\n", count);
    std::printf("write lock held by the update alone                        %9.1f ms\n", a);
    std::printf("write lock held by the update, a row of another table held  %9.1f ms\n", h);
    std::printf("write lock held by plain SQL through the sqlite3 C API      %9.1f ms   (ratio of the update alone: %.2f, "
                "for information)\n",
                p, a / p);
    const double ratio = h / a;
    std::printf("ratio with the row held to alone                            %9.2f   goal at most 1.5: %s\n", ratio,
                ratio <= 1.5 ? "meets" : "misses");
    return 0;
}
