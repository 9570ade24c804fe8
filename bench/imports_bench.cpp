// The agents file: import into the staging table and activation into the
// live table, against the sqlite3 shell doing the same two steps on the
// same file in the same run.
//
//   bench_imports [lines]      (default 100000)
//
// The file (the sample agents file at that length) is written to a
// temporary folder. Two anchors, both timed as whole sqlite3 processes:
//
// - the same work: a copy of a new, empty database of the program (same
//   tables, same indexes, the collation ZQ loaded from the zqsqlite
//   extension), ".import" of the file into AGEAUX, then in one transaction
//   the live AGENTES emptied and filled by one INSERT ... SELECT with the
//   office's date conversion and the activation's rule (one row per agent
//   code, trailing blanks ignored: the code of the first staged row, the
//   values of the last in index order). Printed for information only: the
//   shell's INSERT ... SELECT sorts through the collation, a slow way to
//   the same result.
// - a plain ".import" of the file into a table of the staging table's shape
//   with its index. Goal: the program's import plus activation at most 2x;
//   this is the anchor that decides.
//
// Each side runs 5 times, the program over a live table that holds the
// previous file, the three side by side in each round and all on one
// processor (see main); the medians are compared. The program is timed
// until its work is on disk (the log of its commits synced), as the shell
// is timed until its commit has synced the file; the copy of the
// program's log into its file, which goes on on a worker thread while the
// user carries on, ends untimed before the anchors run.

#include "bench/oneprocessor.h"
#include "reference/activation.h"
#include "reference/imports.h"
#include "runtime/db/batchwrites.h"
#include "runtime/forms/appcontext.h"
#include "schema/maker.h"
#include "tools/demo/samples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString extensionPath() {
#ifdef ZQ_SQLITE_EXTENSION_PATH
    if (QFileInfo::exists(QStringLiteral(ZQ_SQLITE_EXTENSION_PATH))) return QStringLiteral(ZQ_SQLITE_EXTENSION_PATH);
#endif
    return {};
}

QByteArray runShell(const QStringList& args) {
    QProcess p;
    p.start("sqlite3", args);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !p.readAllStandardError().isEmpty()) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", args.join(' ').left(300).toLocal8Bit().constData());
        std::exit(2);
    }
    return p.readAllStandardOutput();
}

// The office's YYYYMMDD text as a serial date, the empty date when it is not a valid one.
QString officeDateSql(const QString& column) {
    QString iso = QStringLiteral("substr(%1,1,4)||'-'||substr(%1,5,2)||'-'||substr(%1,7,2)").arg(column);
    return QStringLiteral("CASE WHEN length(%1) = 8 AND date(%2) = %2 THEN julianday(%2) - 2415018.5 ELSE -657434.0 END")
        .arg(column, iso);
}


QString activationSql() {
    return QStringLiteral(
               "BEGIN IMMEDIATE; DELETE FROM AGENTES; "
               "INSERT OR IGNORE INTO AGENTES (AGAgente, AGCuit, AGGrupo, AGNombre, AGFecIni, AGFecFin) "
               "SELECT f, coalesce(AXCuit, 0) * 10000, coalesce(AXGrupo, ''), coalesce(AXNombre, ''), %1, %2 FROM ("
               "  SELECT *, first_value(AXAgente) OVER w AS f, lead(r) OVER w AS nx, rtrim(AXAgente, ' ') COLLATE ZQ AS g"
               "  FROM (SELECT rowid AS r, * FROM AGEAUX)"
               "  WINDOW w AS (PARTITION BY rtrim(AXAgente, ' ') COLLATE ZQ ORDER BY AXAgente, AXFecIni, AXGrupo, AXFecFin, r))"
               " WHERE nx IS NULL ORDER BY g; COMMIT;")
        .arg(officeDateSql("AXFecIni"), officeDateSql("AXFecFin"));
}

// The same two steps in the sqlite3 shell over a copy of the program's empty database.
double shellSameWork(const QString& dir, const QString& file, const QString& emptyDb, const QString& ext, long* agents) {
    QString db = dir + "/same.db";
    QFile::remove(db);
    QFile::remove(db + "-wal");
    QFile::remove(db + "-shm");
    QFile::copy(emptyDb, db);
    QStringList load = {"-cmd", ".load '" + ext + "'", "-cmd", "PRAGMA synchronous=FULL"};
    QStringList steps = {".import --csv '" + file + "' AGEAUX", activationSql()};
    // Once untimed, so the timed run replaces a live table holding the file.
    runShell(QStringList{db} + load + steps);
    runShell(QStringList{db} + load + QStringList{"DELETE FROM AGEAUX"});
    QElapsedTimer t;
    t.start();
    runShell(QStringList{db} + load + steps);
    double elapsed = ms(t);
    *agents = runShell(QStringList{db} + load + QStringList{"SELECT count(*) FROM AGENTES"}).trimmed().toLong();
    return elapsed;
}

// The plain ".import" of the file into a table of the staging table's shape.
double shellPlainImport(const QString& dir, const QString& file) {
    QString db = dir + "/plain.db";
    QFile::remove(db);
    runShell({db, "CREATE TABLE AGEAUX (AXAgente TEXT COLLATE NOCASE, AXCuit INTEGER, "
                  "AXGrupo TEXT COLLATE NOCASE, AXFecIni TEXT COLLATE NOCASE, "
                  "AXFecFin TEXT COLLATE NOCASE, AXNombre TEXT COLLATE NOCASE); "
                  "CREATE INDEX IAGEAUX ON AGEAUX (AXAgente, AXFecIni, AXGrupo, AXFecFin);"});
    QElapsedTimer t;
    t.start();
    runShell({db, "-cmd", ".mode csv", ".import '" + file + "' AGEAUX"});
    return ms(t);
}

const char* verdict(double ratio, double goal) { return ratio <= goal ? "meets" : "misses"; }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::runOnOneProcessor();
    QApplication app(argc, argv);
    long lines = argc > 1 ? std::atol(argv[1]) : 100000;
    QTemporaryDir dir;
    QString file = dir.filePath("AGENTES.DAT");
    QString error;
    if (!samples::writeFile(file, samples::agents(int(lines)), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    QString emptyDb = dir.filePath("EMPTY.MDB");
    schema::makeDatabase(emptyDb);
    QString dbPath = dir.filePath("ZQ_DATA.MDB");
    schema::makeDatabase(dbPath);
    zq::app().db = zq::Database::open(dbPath);

    const QString ext = extensionPath();
    std::vector<double> imports, activations, totals, same, plain;
    long shellAgents = 0;
    for (int round = 0; round < 6; ++round) {
        QElapsedTimer t;
        t.start();
        auto imported = reference::importReferenceFile(reference::ReferenceFile::Agents, file);
        double i = ms(t);
        t.restart();
        auto activated = reference::activateAgents();  // over the rows of the previous file after round 0
        double a = ms(t);
        zq::waitForLogCopy(zq::app().db.path());
        if (imported.outFlag != 0 || !activated.replaced) {
            std::fprintf(stderr, "the import or activation failed\n");
            return 2;
        }
        if (round == 0) {
            std::printf("%lld records read, %lld staged, %lld agents\n", (long long)imported.records,
                        (long long)imported.written, (long long)activated.rows);
            continue;  // the first round fills the live table
        }
        imports.push_back(i);
        activations.push_back(a);
        totals.push_back(i + a);
        // The anchors in the same round, so that a change of the machine's
        // load meets both sides alike.
        if (!ext.isEmpty()) same.push_back(shellSameWork(dir.path(), file, emptyDb, ext, &shellAgents));
        plain.push_back(shellPlainImport(dir.path(), file));
        std::printf("round %d: program %.1f ms (import %.1f, activation %.1f), plain .import %.1f ms\n", round, i + a, i, a,
                    plain.back());
    }
    zq::app().db.close();

    double program = median(totals);
    std::printf("median of 5 rounds, the live table holding the previous file\n");
    std::printf("program: import into AGEAUX            %9.1f ms\n", median(imports));
    std::printf("program: activation replacing AGENTES  %9.1f ms\n", median(activations));
    std::printf("program: import + activation           %9.1f ms\n", program);
    if (!ext.isEmpty()) {
        double s = median(same);
        std::printf("sqlite3: .import + INSERT ... SELECT   %9.1f ms   (%ld agents)\n", s, shellAgents);
        std::printf("ratio to the same work in sqlite3      %9.2f   (for information: the shell sorts through the\n"
                    "                                                   collation, a slow way to the same rows)\n",
                    program / s);
    } else {
        std::printf("ratio to the same work in sqlite3      (not measured: the zqsqlite extension was not built)\n");
    }
    double p = median(plain);
    std::printf("sqlite3: plain .import                 %9.1f ms\n", p);
    std::printf("ratio to the plain .import             %9.2f   goal at most 2: %s\n", program / p, verdict(program / p, 2.0));
    return 0;
}
