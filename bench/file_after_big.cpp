// The declaration file of a small declaration (20 lines) generated right
// after a big one (10,000 lines), whose staged lines must first be emptied,
// against generating it again right after itself on a fresh database (the
// same connection's work, only the previous file small; in both cases the
// small file was generated once before); and the longest gap
// between two turns of the event loop while the big one is generated.
// "Generated" here is the procedure's own work without its folder chooser:
// the lines built, staged (as PGENERAARCHIVO_MOD does, input held and the
// window turning) and the file written.
// The big file's staged lines must be emptied before the small one's are
// staged, which the run after itself does not do: the sqlite3 C API's own
// time to empty them (the big file's lines against the small file's, each
// staged by the program, emptied as the program does on a connection as
// warm as the program's) is added to the run after itself, so that both
// sides of the ratio do the same work. No run is timed while the log copy
// of the file before it may still run.
// Goals: at most 1.3 times the run after itself plus that emptying; no gap
// of 100 ms or more in any round.
// Run: build-rel/bench/bench_file_after_big [lines-of-the-big-declaration]

#include "bench/checks.h"
#include "bench/formbench.h"
#include "output/file/generation.h"
#include "output/file/records.h"
#include "runtime/data/recordaccess.h"

#include "runtime/db/batchwrites.h"
#include "runtime/db/collation.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr double kRatioGoal = 1.3;
constexpr double kGapGoalMs = 100.0;
constexpr int kRounds = 7;
constexpr long long kScale = 10000;

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

const output::file::DeclarationKey kBig{bench::cuitOf(1), 2024, 1, 0};
const output::file::DeclarationKey kSmall{bench::cuitOf(2), 2024, 1, 0};

// Taxpayers 1 and 2, each with one declaration of `lines` retentions.
void fill(const QString& path, int big, int small) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    zq::registerCollation(db);  // the indexes' own comparison, as the program has it
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    auto exec = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
        bind(st);
        check(sqlite3_step(st), db);
        sqlite3_finalize(st);
    };
    for (const auto& [key, lines] : {std::pair{kBig, big}, std::pair{kSmall, small}}) {
        const long long cuit = key.cuit.raw();
        exec("INSERT INTO IBMAE (IbCuit, IbRazon, IbMop, IbReg) VALUES (?, 'CONTRIBUYENTE', 1, 1)",
             [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, cuit); });
        exec("INSERT INTO IBDJMAE (IbCuit, DJMAno, DJMMes, DJMSec, DJMTotal, DJMPOoP, DJMModifica)"
             " VALUES (?, 2024, 1, 0, 0, 'P', 'N')",
             [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, cuit); });
        sqlite3_stmt* ret = nullptr;
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO IBDJRETEN (IbCuit, DJMAno, DJMMes, DJMSec, DJRETNro, DJRETAgente, DJRETNCons,"
                                 " DJRETACons, DJRETImp, DJRETSuc) VALUES (?,2024,1,0,?,'AG1',?,2024,?,1)",
                                 -1, &ret, nullptr),
              db);
        for (int n = 1; n <= lines; ++n) {
            sqlite3_bind_int64(ret, 1, cuit);
            sqlite3_bind_int(ret, 2, n);
            sqlite3_bind_int64(ret, 3, n * kScale);
            sqlite3_bind_int64(ret, 4, 10 * kScale);
            check(sqlite3_step(ret), db);
            sqlite3_reset(ret);
        }
        sqlite3_finalize(ret);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The generation's work for `key`: the lines built and staged with the
// window turning, then the file written; the number of lines.
size_t generate(const output::file::DeclarationKey& key, const QString& folder) {
    std::vector<output::file::RecordLine> lines;
    {
        zq::LongWork work;
        output::file::RecordSet records = output::file::buildRecords(key, zq::Currency());
        output::file::stageLines(zq::app().db, key, records.lines);
        lines = std::move(records.lines);
    }
    QSaveFile file(folder + u'/' + output::file::declarationFileName(key));
    if (!file.open(QIODevice::WriteOnly) || file.write(output::file::fileBytes(lines)) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write the file\n");
        std::exit(2);
    }
    return lines.size();
}

double timed(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return bench::ms(t);
}

// The sqlite3 C API emptying the staged lines the program left in the
// database at `path` as the program empties them (every row at once, freed
// pages not overwritten), in one transaction; `deleted` gets the number of
// rows emptied. This reference does the program's work, no more and no
// less: the program empties the lines on the connection that staged them,
// whose cache holds the table's pages, inside a batch whose commits leave
// the log's copy into the database file for later and do not wait for the
// disk (the log is synced once when the batch ends, for the new lines as
// well). So here: the program's settings, the table read whole (its rows
// and its index) before the timing, no automatic copy of the log inside the
// commit, and a commit that does not wait for the disk.
double plainEmptying(const QString& path, long long* deleted) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    zq::registerCollation(db);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", bench::kProgramCacheSize,
                            "PRAGMA wal_autocheckpoint=0", "PRAGMA secure_delete=FAST"})
        check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    // Warm as the program's connection is: every row with every column, and the index.
    for (const char* sql : {"SELECT * FROM IBARCHIVO", "SELECT count(*) FROM IBARCHIVO"}) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
        check(rc, db);
        sqlite3_finalize(st);
    }
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    QElapsedTimer t;
    t.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM IBARCHIVO; COMMIT", nullptr, nullptr, nullptr), db);
    const double elapsed = bench::ms(t);
    *deleted = sqlite3_total_changes64(db) - before;
    sqlite3_close(db);
    return elapsed;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bench::FormApp app(argc, argv);
    const int big = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString filled = dir.path() + QStringLiteral("/FILLED.MDB");
    schema::makeDatabase(filled);
    fill(filled, big, 16);

    // The longest time between two turns of the event loop.
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });

    std::vector<double> fresh, after, gaps, emptyBig, emptySmall;
    size_t bigLines = 0, smallLines = 0;
    for (int r = 0; r < kRounds; ++r) {
        // The baseline does the same work as the timed run below apart from
        // what the big file leaves behind: both connections have generated
        // the small file already (statements prepared, its pages cached),
        // and here it comes again right after itself, whose 20 staged lines
        // go first.
        zq::app().db = zq::Database::open(bench::freshCopy(filled, dir.path()));
        generate(kSmall, dir.path());
        // The copy of the first file's log into the database file, which
        // goes on after it on a worker thread, ends before the timing.
        zq::waitForLogCopy(zq::app().db.path());
        fresh.push_back(timed([&] { smallLines = generate(kSmall, dir.path()); }));
        bench::closeDatabases();

        // The same small file first here too, so that the only difference
        // left is what the big file leaves behind: its staged lines, and
        // the pages it read and wrote.
        zq::app().db = zq::Database::open(bench::freshCopy(filled, dir.path()));
        generate(kSmall, dir.path());
        zq::waitForLogCopy(zq::app().db.path());
        clock.start();
        last = 0;
        longest = 0;
        probe.start();
        bigLines = generate(kBig, dir.path());
        longest = std::max(longest, clock.nsecsElapsed() - last);
        probe.stop();
        gaps.push_back(longest / 1e6);
        // The copy of the big file's log into the database file, which goes
        // on after it on a worker thread, ends first: a person takes far
        // longer than that to ask for the next file.
        zq::waitForLogCopy(zq::app().db.path());
        after.push_back(timed([&] { generate(kSmall, dir.path()); }));
        bench::closeDatabases();

        // The C API emptying the big file's staged lines and the small one's.
        for (const auto& [key, times] : {std::pair{kBig, &emptyBig}, std::pair{kSmall, &emptySmall}}) {
            const QString copy = bench::freshCopy(filled, dir.path());
            zq::app().db = zq::Database::open(copy);
            const size_t staged = generate(key, dir.path());
            bench::closeDatabases();
            long long deleted = 0;
            times->push_back(plainEmptying(copy, &deleted));
            bench::sameCount("staged lines emptied by the C API", deleted, static_cast<long long>(staged));
        }
    }
    std::printf("longest gap of each round (ms):");
    for (double g : gaps) std::printf(" %.1f", g);
    std::printf("\n");
    const double extra = std::max(0.0, median(emptyBig) - median(emptySmall));
    const double ratio = median(after) / (median(fresh) + extra);
    // A window that freezes in one round freezes for its user: the worst round is judged.
    const double gap = *std::max_element(gaps.begin(), gaps.end());
    std::printf("file of %zu lines right after one of %zu lines: %.1f ms, right after itself on a fresh database %.1f ms (medians of %d)\n",
                smallLines, bigLines, median(after), median(fresh), kRounds);
    std::printf("  sqlite3 C API emptying the staged lines: %zu lines %.2f ms, %zu lines %.2f ms: %.2f ms more\n", bigLines,
                median(emptyBig), smallLines, median(emptySmall), extra);
    std::printf("  ratio %.2f against the run after itself plus that (bare ratio %.2f)  goal at most %.1f: %s\n", ratio,
                median(after) / median(fresh), kRatioGoal, ratio <= kRatioGoal ? "meets" : "misses");
    std::printf("  longest gap between event-loop turns while the big file is generated: worst of %d %.1f ms (median %.1f)"
                "  goal under %.0f ms: %s\n",
                kRounds, gap, median(gaps), kGapGoalMs, gap < kGapGoalMs ? "meets" : "misses");
    return 0;
}
