// Deleting a big declaration and a big taxpayer through the program's own
// procedures (PBORRACONTRIB_MOD, the register's deletion), each against the
// same deletes through the sqlite3 C API in the same process on a copy of
// the same file, with the longest gap between two turns of the event loop
// while the program deletes.
// Goals: at most 3 times the C API, and no gap of 100 ms or more.
// Run: build-rel/bench/bench_big_deletes [retentions-of-the-declaration] [rows-of-the-taxpayer]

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

// The same deletes through the C API: the rows of `prefix` (taxpayer, or
// taxpayer, year, month and sequence) from each table, in one transaction.
double cApiDelete(const QString& path, const std::vector<const char*>& tables, const std::vector<long long>& prefix) {
    // The connection is open beforehand, as the program's is.
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    zq::registerCollation(db);  // the indexes' own comparison, as the program has it
    check(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), db);
    QElapsedTimer t;
    t.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    const char* fields[] = {"IbCuit", "DJMAno", "DJMMes", "DJMSec"};
    for (const char* table : tables) {
        QString sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(QLatin1String(table));
        for (size_t i = 0; i < prefix.size(); ++i)
            sql += (i ? QStringLiteral(" AND ") : QString()) + QLatin1String(fields[i]) + QStringLiteral("=?");
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), db);
        for (size_t i = 0; i < prefix.size(); ++i) sqlite3_bind_int64(st, int(i) + 1, prefix[i]);
        check(sqlite3_step(st), db);
        sqlite3_finalize(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double elapsed = bench::ms(t);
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

// A count whose every "?" is the taxpayer's CUIT.
long count(const QString& path, const char* sql, const zq::Currency& cuit) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    zq::registerCollation(db);  // the indexes' own comparison, as the program has it
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) sqlite3_bind_int64(st, i, cuit.raw());
    check(sqlite3_step(st), db);
    long n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

void report(const char* what, const Figures& f) {
    const double ratio = median(f.program) / median(f.plain);
    const double gap = median(f.gaps);
    std::printf("%s: %.1f ms, C API %.1f ms (medians of %d); ratio %.2f  goal at most %.1f: %s\n", what,
                median(f.program), median(f.plain), kRounds, ratio, kRatioGoal, ratio <= kRatioGoal ? "meets" : "misses");
    std::printf("  longest gap between event-loop turns: %.1f ms (worst of %d: %.1f)  goal under %.0f ms: %s\n", gap,
                kRounds, *std::max_element(f.gaps.begin(), f.gaps.end()), kGapGoalMs, gap < kGapGoalMs ? "meets" : "misses");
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
    const long taxpayerRows =
        count(filled, "SELECT (SELECT count(*) FROM IBDJMAE WHERE IbCuit=?) + (SELECT count(*) FROM IBDJRETEN WHERE IbCuit=?)"
                      " + (SELECT count(*) FROM IBMAE WHERE IbCuit=?)", bench::cuitOf(2));
    std::printf("declaration of %d retentions; taxpayer of %ld rows\n", retentions, taxpayerRows);

    std::vector<const char*> declarationTables, taxpayerTables;
    for (const auto& t : declarations::reg::declarationTables()) declarationTables.push_back(t.table);
    for (const auto& t : taxpayers::cascadeSteps()) taxpayerTables.push_back(t.table);

    GapProbe probe;
    Figures declaration, taxpayer;
    for (int r = 0; r < kRounds; ++r) {
        double total = 0;
        // The declaration.
        QString path = bench::freshCopy(filled, dir.path());
        zq::app().db = zq::Database::open(path);
        const declarations::reg::DeclarationKey key{bench::cuitOf(1), 2024, 1, 0};
        declarations::reg::DeletionResult result{};
        declaration.gaps.push_back(probe.run([&] { result = declarations::reg::deleteDeclaration(key); }, &total));
        declaration.program.push_back(total);
        bench::closeDatabases();
        if (result != declarations::reg::DeletionResult::Deleted ||
            count(path, "SELECT count(*) FROM IBDJRETEN WHERE IbCuit=?", bench::cuitOf(1)) != 0) {
            std::fprintf(stderr, "the declaration was not deleted\n");
            return 2;
        }
        path = bench::freshCopy(filled, dir.path());
        declaration.plain.push_back(cApiDelete(path, declarationTables, {bench::cuitOf(1).raw(), 2024, 1, 0}));

        // The taxpayer.
        path = bench::freshCopy(filled, dir.path());
        zq::app().db = zq::Database::open(path);
        zq::Currency cuit = bench::cuitOf(2);
        bool ok = false;
        taxpayer.gaps.push_back(probe.run([&] { ok = PBORRACONTRIB_MOD::Execute(cuit); }, &total));
        taxpayer.program.push_back(total);
        bench::closeDatabases();
        if (!ok || count(path, "SELECT count(*) FROM IBDJRETEN WHERE IbCuit=?", bench::cuitOf(2)) != 0) {
            std::fprintf(stderr, "the taxpayer was not deleted\n");
            return 2;
        }
        path = bench::freshCopy(filled, dir.path());
        taxpayer.plain.push_back(cApiDelete(path, taxpayerTables, {bench::cuitOf(2).raw()}));
    }
    report("delete a declaration (register's deletion)", declaration);
    report("delete a taxpayer (PBORRACONTRIB_MOD)", taxpayer);
    return 0;
}
