// The withholding import against the sqlite3 shell's ".import" of the same
// lines into a table of the staging table's shape, in the same run.
//
//   bench_withholding_import [lines]      (default 100000)
//
// Three measures, each the median of 3 rounds:
// - reading: a retentions file of `lines` lines (four CUITs, a quarter of
//   the record numbers each) read and staged with the progress text on; its
//   last record lacks a field, so the staged file is rolled back and nothing
//   is validated. Goal: at most 2x the plain ".import".
// - a clean file of 30,000 lines imported whole (staged, validated,
//   incorporated, totals) for a taxpayer holding 100,000 retentions in
//   other periods. Goal: at most 3x.
// - the file of the first measure with its last line whole, imported whole:
//   the three other CUITs' lines are rejected (three quarters of the lines
//   become error rows) and nothing is incorporated. Goal: at most 3x.
// The peak memory of the process is printed after each measure.

#include "bench/checks.h"
#include "bench/oneprocessor.h"
#include "import/withholdingimport.h"
#include "runtime/db/batchwrites.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/qtui.h"
#include "schema/maker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long long kTaxpayer = 20000000001LL;

// The Qt services with every message answered at once (and counted).
class QuietUi : public zq::QtUi {
public:
    zq::MsgResult message(const zq::MessageRequest& request) override {
        last = request.text;
        return zq::MsgResult::Ok;
    }
    QString last;
};

double ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QByteArray retention(long long cuit, long number, long certificate) {
    return QByteArray::number(cuit) + ',' + QByteArray::number(qlonglong(number)) + ",\"AG1\",30111111118,1," +
           QByteArray::number(qlonglong(certificate)) + ",2020,\"20201115\",123.45";
}

void writeFile(const QString& path, const std::vector<QByteArray>& lines) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::exit(2);
    for (const QByteArray& l : lines) f.write(l + "\r\n");
}

// The sqlite3 shell's ".import" of `file` into a table of the file's own
// nine columns with the staging table's unique index on the key the file
// gives (the taxpayer and the record number; the program's staging table
// adds the declaration's key and the user's number, the same on every line,
// to both its rows and that index). This reference does the program's
// work, no more and no less: every line read and stored in one
// transaction, and nothing printed or skipped: a line the shell has to fill
// or leave out fails the benchmark, but for the short last line of a file
// whose last record lacks a field (`shortLast`), which the program reads
// and reports too. `stored` gets the rows stored.
//
// It runs on the settings the program's import runs on, those of the
// program's connection (runtime/db/database.cpp: write-ahead log, 16 MB of
// page cache) and those its batch puts on it (runtime/db/batchwrites.cpp):
// synchronous NORMAL, so that the commit does not wait for the disk; no
// copy of the log into the database file while it runs (wal_autocheckpoint
// 0) nor at its close (no_ckpt_on_close); and the log synced once at the
// end, inside the timing, as the batch's finish() does before the import
// reports. The copy of the log into the file is left out of the timing on
// both sides: the program's goes on after its clock stops, the reference's
// is made by the untimed count of its rows.
double shellImport(const QString& dir, const QString& file, bool shortLast, long long* stored) {
    const QString db = dir + "/plain.db";
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(db + QLatin1String(suffix));
    auto run = [](const QStringList& args) {
        QProcess p;
        p.start("sqlite3", args);
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
            std::exit(2);
        }
        return p.readAllStandardOutput() + p.readAllStandardError();
    };
    run({db, "PRAGMA journal_mode=WAL; "
             "CREATE TABLE AUXRETEN (IbCuit INTEGER, AuxRetNro INTEGER, AuxRetAgente TEXT, AuxRetCuit INTEGER, "
             "AuxRetSuc INTEGER, AuxRetNCons INTEGER, AuxRetACons INTEGER, AuxRetFecha TEXT, AuxRetImp REAL); "
             "CREATE UNIQUE INDEX IAUXRETEN ON AUXRETEN (IbCuit, AuxRetNro);"});
    QElapsedTimer t;
    t.start();
    // (The settings' echoes go to /dev/null: what the shell says after them is checked.)
    const QByteArray said = run({db, "-cmd", ".output /dev/null", "-cmd", "PRAGMA synchronous=NORMAL", "-cmd",
                                 "PRAGMA cache_size=-16384", "-cmd", "PRAGMA wal_autocheckpoint=0", "-cmd",
                                 ".dbconfig no_ckpt_on_close on", "-cmd", ".output stdout", "-cmd", ".mode csv",
                                 ".import '" + file + "' AUXRETEN"});
    // The log synced, as the engine syncs it (a log copied into the file
    // and removed at the shell's close is not there, and fails the benchmark).
    const int log = ::open(QFile::encodeName(db + "-wal").constData(), O_RDONLY | O_CLOEXEC);
    if (log < 0 || ::fdatasync(log) != 0) bench::checkFailed("the reference's log could not be synced");
    ::close(log);
    const double elapsed = ms(t);
    const QList<QByteArray> lines = said.trimmed().isEmpty() ? QList<QByteArray>() : said.trimmed().split('\n');
    const bool expected = lines.isEmpty() ? !shortLast : shortLast && lines.size() == 1 && lines[0].contains("found 8");
    if (!expected) bench::checkFailed("sqlite3 .import said: %s", said.left(300).constData());
    *stored = run({db, "SELECT count(*) FROM AUXRETEN"}).trimmed().toLongLong();
    return elapsed;
}

const char* verdict(double ratio, double goal) { return ratio <= goal ? "meets" : "misses"; }

void report(const char* what, double program, double shell, double goal) {
    std::printf("%-44s program %9.1f ms   sqlite3 .import %8.1f ms   ratio %5.2f   goal at most %.0f: %s   peak %ld kB\n",
                what, program, shell, program / shell, goal, verdict(program / shell, goal), peakKb());
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnOneProcessor();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi ui;
    zq::setUi(&ui);
    const long lines = argc > 1 ? std::atol(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("ZQ_DATA.MDB");
    schema::makeDatabase(dbPath);
    zq::Database db = zq::Database::open(dbPath);
    zq::app().db = db;
    const zq::Currency taxpayer = zq::Currency::fromInt(kTaxpayer);
    {
        zq::Transaction t(db);
        auto mae = db.openTable("IBMAE");
        mae.addNew();
        mae.set("IbCuit", taxpayer);
        mae.set("IbRazon", QStringLiteral("CONTRIBUYENTE DE PRUEBA"));
        mae.update();
        auto ag = db.openTable("AGENTES");
        ag.addNew();
        ag.set("AGAgente", QStringLiteral("AG1"));
        ag.set("AGCuit", zq::Currency::fromInt(30111111118LL));
        ag.set("AGGrupo", QStringLiteral("RB"));
        ag.update();
        auto dj = db.openTable("IBDJMAE");
        dj.addNew();
        dj.set("IbCuit", taxpayer);
        dj.set("DJMAno", int16_t(2020));
        dj.set("DJMMes", int16_t(12));
        dj.set("DJMSec", int16_t(0));
        dj.update();
        // 100,000 retentions in other periods (certificates the files do not use).
        auto ret = db.openTable("IBDJRETEN");
        for (int i = 0; i < 100000; ++i) {
            ret.addNew();
            ret.set("IbCuit", taxpayer);
            ret.set("DJMAno", int16_t(2010 + i / 10000));
            ret.set("DJMMes", int16_t(1 + (i / 1000) % 10));
            ret.set("DJMSec", int16_t(0));
            ret.set("DJRETNro", int16_t(1 + i % 1000));
            ret.set("DJRETAgente", QStringLiteral("AG1"));
            ret.set("DJRETSuc", int16_t(1));
            ret.set("DJRETACons", int16_t(2015));
            ret.set("DJRETNCons", zq::Currency::fromInt(1000000 + i));
            ret.set("DJRETImp", zq::Currency::fromInt(1));
            ret.update();
        }
        t.commit();
    }

    // The files.
    std::vector<QByteArray> big;
    for (long i = 0; i < lines; ++i) big.push_back(retention(kTaxpayer + i / (lines / 4), i % (lines / 4), i));
    const QString whole = dir.filePath("RET100K.TXT"), cut = dir.filePath("RET100K_CUT.TXT");
    writeFile(whole, big);
    big.back().truncate(big.back().lastIndexOf(','));
    writeFile(cut, big);
    std::vector<QByteArray> clean;
    for (long i = 0; i < 30000; ++i) clean.push_back(retention(kTaxpayer, i, i + 1));
    const QString cleanFile = dir.filePath("RET30K.TXT");
    writeFile(cleanFile, clean);

    auto timeImport = [&](const QString& file, const QString& expected) {
        QElapsedTimer t;
        t.start();
        withholdingimport::importFiles(taxpayer, 2020, 12, 0, file, std::nullopt);
        const double elapsed = ms(t);
        // The copy of the log into the file that goes on after the import
        // ends before anything else is timed.
        zq::waitForLogCopy(db.path());
        if (expected.isEmpty() ? !ui.last.isEmpty() : !ui.last.startsWith(expected))
            bench::checkFailed("unexpected outcome: \"%s\", expected \"%s\"", qPrintable(ui.last), qPrintable(expected));
        ui.last.clear();
        return elapsed;
    };
    // Every line of the file is stored by the shell, as the program reads every one.
    auto shellMedian = [&](const QString& file, long fileLines, bool shortLast) {
        std::vector<double> v;
        for (int r = 0; r < 3; ++r) {
            long long stored = 0;
            v.push_back(shellImport(dir.path(), file, shortLast, &stored));
            bench::sameCount("lines stored by sqlite3 .import", stored, fileLines);
        }
        return median(v);
    };

    std::vector<double> reading, cleanRuns, errorRuns;
    // The program reads every line: its message names the last one, which lacks its ninth field.
    const QString lastLineFault = QStringLiteral("Error de Importación\nRegistro %1: falta el campo 9").arg(lines);
    for (int r = 0; r < 3; ++r) reading.push_back(timeImport(cut, lastLineFault));
    report("reading and staging (rolled back at the end)", median(reading), shellMedian(cut, lines, true), 2);

    for (int r = 0; r < 3; ++r) {
        cleanRuns.push_back(timeImport(cleanFile, QStringLiteral("Incorporado")));
        // Every line incorporated; the declaration emptied again for the next round.
        const int incorporated = db.execute(
            QStringLiteral("DELETE FROM IBDJRETEN WHERE IbCuit = ? AND DJMAno = 2020 AND DJMMes = 12 AND DJMSec = 0"),
            {zq::Value(taxpayer)});
        bench::sameCount("retentions incorporated from the clean file", incorporated, long(clean.size()));
    }
    report("clean 30,000-line import (100,000 recorded)", median(cleanRuns), shellMedian(cleanFile, long(clean.size()), false),
           3);

    // Rejected lines end the import without a message: the three other
    // CUITs' lines, three quarters of the file, become error rows.
    for (int r = 0; r < 3; ++r) errorRuns.push_back(timeImport(whole, QString()));
    long errors = db.openTable("IMPORTA", zq::OpenMode::ReadOnly).recordCount();
    // (The taxpayer's first line is rejected too: its certificate number is 0.)
    bench::sameCount("error rows written", errors, lines - lines / 4 + 1);
    report("100,000-line import with its error rows", median(errorRuns), shellMedian(whole, lines, false), 3);
    std::printf("error rows written: %ld\n", errors);
    zq::app().db = zq::Database();
    db.close();
    zq::setUi(nullptr);
    return 0;
}
