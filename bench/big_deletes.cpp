// Deleting a big declaration and a big taxpayer through the program's own
// procedures (PBORRACONTRIB_MOD, the register's deletion), each against the
// same deletes through the sqlite3 C API in the same process on a copy of
// the same file, with the longest gap between two turns of the event loop
// while the program deletes.
// Goals: at most 3 times the C API (medians of the rounds), and no gap of
// 100 ms or more in any round.
// Run: build-rel/bench/bench_big_deletes [retentions-of-the-declaration] [rows-of-the-taxpayer]

#include "bench/checks.h"
#include "bench/formbench.h"
#include "declarations/register/procedures.h"
#include "taxpayers/deletion.h"

#include "runtime/db/collation.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr double kRatioGoal = 3.0;
constexpr double kGapGoalMs = 100.0;
constexpr int kRounds = 5;

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

constexpr long long kScale = 10000;  // a Currency is stored as value x 10^4

// Taxpayer 1 has one declaration (2024/1/0) of `retentions` retentions;
// taxpayer 2 has `rows` rows over 30 declarations of 2023 (a master row and
// retentions each) and its IBMAE row; taxpayer 3 has one small declaration
// that stays.
void fill(const QString& path, int retentions, int rows) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    zq::registerCollation(db);  // the indexes' own comparison, as the program has it
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* mae = nullptr;
    sqlite3_stmt* dj = nullptr;
    sqlite3_stmt* ret = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO IBMAE (IbCuit, IbRazon) VALUES (?, ?)", -1, &mae, nullptr), db);
    check(sqlite3_prepare_v2(db, "INSERT INTO IBDJMAE (IbCuit, DJMAno, DJMMes, DJMSec, DJMTotal) VALUES (?,?,?,0,0)", -1,
                             &dj, nullptr),
          db);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO IBDJRETEN (IbCuit, DJMAno, DJMMes, DJMSec, DJRETNro, DJRETAgente, DJRETNCons,"
                             " DJRETACons, DJRETImp, DJRETSuc) VALUES (?,?,?,0,?,'AG1',?,2024,10000,1)",
                             -1, &ret, nullptr),
          db);
    auto run = [&](sqlite3_stmt* st) {
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    };
    auto addDeclaration = [&](long long cuit, int year, int month, int lines) {
        sqlite3_bind_int64(dj, 1, cuit * kScale);
        sqlite3_bind_int(dj, 2, year);
        sqlite3_bind_int(dj, 3, month);
        run(dj);
        for (int n = 1; n <= lines; ++n) {
            sqlite3_bind_int64(ret, 1, cuit * kScale);
            sqlite3_bind_int(ret, 2, year);
            sqlite3_bind_int(ret, 3, month);
            sqlite3_bind_int(ret, 4, n);
            sqlite3_bind_int64(ret, 5, n * kScale);
            run(ret);
        }
    };
    for (int t = 1; t <= 3; ++t) {
        sqlite3_bind_int64(mae, 1, bench::cuitOf(t).raw());
        sqlite3_bind_text(mae, 2, "CONTRIBUYENTE", -1, SQLITE_STATIC);
        run(mae);
    }
    addDeclaration(bench::cuitOf(1).wholePart(), 2024, 1, retentions);
    const int perDeclaration = std::max(0, (rows - 1) / 30 - 1);
    for (int m = 1; m <= 30; ++m) addDeclaration(bench::cuitOf(2).wholePart(), 2000 + m, 1, perDeclaration);
    addDeclaration(bench::cuitOf(3).wholePart(), 2024, 1, 20);
    sqlite3_finalize(mae);
    sqlite3_finalize(dj);
    sqlite3_finalize(ret);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// `head` ("DELETE FROM", "SELECT count(*) FROM") over the rows of `table`
// whose leading key fields hold `prefix` (taxpayer, or taxpayer, year,
// month and sequence), prepared with the prefix bound.
sqlite3_stmt* onPrefix(sqlite3* db, const char* head, const char* table, const std::vector<long long>& prefix) {
    const char* fields[] = {"IbCuit", "DJMAno", "DJMMes", "DJMSec"};
    QString sql = QStringLiteral("%1 %2 WHERE ").arg(QLatin1String(head), QLatin1String(table));
    for (size_t i = 0; i < prefix.size(); ++i)
        sql += (i ? QStringLiteral(" AND ") : QString()) + QLatin1String(fields[i]) + QStringLiteral("=?");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), db);
    for (size_t i = 0; i < prefix.size(); ++i) sqlite3_bind_int64(st, int(i) + 1, prefix[i]);
    return st;
}

// The same deletes through the C API: the rows of `prefix` from each
// table, in one transaction;
// `deleted` gets the number of rows deleted. This reference does the
// program's work, no more and no less: the program's connection settings
// (write-ahead log, 16 MB page cache) and, as the program's long delete
// has them, commits that leave the log's copy into the database file for
// later (no automatic copy inside the timed commit) but wait for the log to
// reach the disk (synchronous=FULL syncs it once at the commit, as the
// program syncs it once when its batch ends).
double cApiDelete(const QString& path, const std::vector<const char*>& tables, const std::vector<long long>& prefix,
                  long long* deleted) {
    // The connection is open beforehand, as the program's is.
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    zq::registerCollation(db);  // the indexes' own comparison, as the program has it
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", bench::kProgramCacheSize,
                            "PRAGMA wal_autocheckpoint=0", "SELECT count(*) FROM sqlite_master"})
        check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    QElapsedTimer t;
    t.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (const char* table : tables) {
        sqlite3_stmt* st = onPrefix(db, "DELETE FROM", table, prefix);
        check(sqlite3_step(st), db);
        sqlite3_finalize(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double elapsed = bench::ms(t);
    *deleted = sqlite3_total_changes64(db) - before;
    sqlite3_close(db);
    return elapsed;
}

// The longest time between two turns of the event loop while `work` runs.
class GapProbe {
public:
    GapProbe() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    double run(const std::function<void()>& work, double* total) {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start();
        work();
        const qint64 end = clock_.nsecsElapsed();
        longest_ = std::max(longest_, end - last_);
        timer_.stop();
        *total = end / 1e6;
        return longest_ / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

struct Figures {
    std::vector<double> program, plain, gaps;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The rows of `prefix` (as cApiDelete takes it) in the tables.
long long rowsOf(const QString& path, const std::vector<const char*>& tables, const std::vector<long long>& prefix) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    zq::registerCollation(db);  // the indexes' own comparison, as the program has it
    long long n = 0;
    for (const char* table : tables) {
        sqlite3_stmt* st = onPrefix(db, "SELECT count(*) FROM", table, prefix);
        check(sqlite3_step(st), db);
        n += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

void report(const char* what, const Figures& f) {
    const double ratio = median(f.program) / median(f.plain);
    // A window that freezes in one round freezes for its user: the worst round is judged.
    const double gap = *std::max_element(f.gaps.begin(), f.gaps.end());
    std::printf("%s: %.1f ms, C API %.1f ms (medians of %d); ratio %.2f  goal at most %.1f: %s\n", what,
                median(f.program), median(f.plain), kRounds, ratio, kRatioGoal, ratio <= kRatioGoal ? "meets" : "misses");
    std::printf("  longest gap between event-loop turns: worst of %d %.1f ms (median %.1f)  goal under %.0f ms: %s\n",
                kRounds, gap, median(f.gaps), kGapGoalMs, gap < kGapGoalMs ? "meets" : "misses");
}

}  // namespace

int main(int argc, char** argv) {
    bench::FormApp app(argc, argv);
    const int retentions = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 33000;
    QTemporaryDir dir;
    const QString filled = dir.path() + QStringLiteral("/FILLED.MDB");
    schema::makeDatabase(filled);
    fill(filled, retentions, rows);
    std::vector<const char*> declarationTables, taxpayerTables;
    for (const auto& t : declarations::reg::declarationTables()) declarationTables.push_back(t.table);
    for (const auto& t : taxpayers::cascadeSteps()) taxpayerTables.push_back(t.table);

    const std::vector<long long> declarationKey{bench::cuitOf(1).raw(), 2024, 1, 0}, taxpayerKey{bench::cuitOf(2).raw()};
    const long long declarationRows = rowsOf(filled, declarationTables, declarationKey),
                    taxpayerRows = rowsOf(filled, taxpayerTables, taxpayerKey);
    std::printf("declaration of %d retentions (%lld rows); taxpayer of %lld rows\n", retentions, declarationRows,
                taxpayerRows);
    // Both sides delete every row of the key and nothing else.
    auto checkDeleted = [&](const char* what, const QString& path, const std::vector<const char*>& tables,
                            const std::vector<long long>& key, long long expected) {
        bench::sameCount(what, expected - rowsOf(path, tables, key), expected);
    };

    GapProbe probe;
    Figures declaration, taxpayer;
    for (int r = 0; r < kRounds; ++r) {
        double total = 0;
        long long deleted = 0;
        // The declaration.
        QString path = bench::freshCopy(filled, dir.path());
        zq::app().db = zq::Database::open(path);
        const declarations::reg::DeclarationKey key{bench::cuitOf(1), 2024, 1, 0};
        declarations::reg::DeletionResult result{};
        declaration.gaps.push_back(probe.run([&] { result = declarations::reg::deleteDeclaration(key); }, &total));
        declaration.program.push_back(total);
        bench::closeDatabases();
        if (result != declarations::reg::DeletionResult::Deleted) bench::checkFailed("the declaration was not deleted");
        checkDeleted("rows of the declaration deleted by the program", path, declarationTables, declarationKey,
                     declarationRows);
        path = bench::freshCopy(filled, dir.path());
        declaration.plain.push_back(cApiDelete(path, declarationTables, declarationKey, &deleted));
        bench::sameCount("rows of the declaration deleted, the C API's", deleted, declarationRows);

        // The taxpayer.
        path = bench::freshCopy(filled, dir.path());
        zq::app().db = zq::Database::open(path);
        zq::Currency cuit = bench::cuitOf(2);
        bool ok = false;
        taxpayer.gaps.push_back(probe.run([&] { ok = PBORRACONTRIB_MOD::Execute(cuit); }, &total));
        taxpayer.program.push_back(total);
        bench::closeDatabases();
        if (!ok) bench::checkFailed("the taxpayer was not deleted");
        checkDeleted("rows of the taxpayer deleted by the program", path, taxpayerTables, taxpayerKey, taxpayerRows);
        path = bench::freshCopy(filled, dir.path());
        taxpayer.plain.push_back(cApiDelete(path, taxpayerTables, taxpayerKey, &deleted));
        bench::sameCount("rows of the taxpayer deleted, the C API's", deleted, taxpayerRows);
    }
    report("delete a declaration (register's deletion)", declaration);
    report("delete a taxpayer (PBORRACONTRIB_MOD)", taxpayer);
    return 0;
}
