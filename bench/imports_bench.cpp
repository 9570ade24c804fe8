// The agents file: import into the staging table and activation into the
// live table, against the sqlite3 shell's ".import" of the same rows into a
// table of the same shape (its unique index included), in the same run.
//
//   bench_imports [lines]      (default 100000)
//
// The file (the sample agents file at that length) is written to a
// temporary folder. Printed: the import, the activation into an empty table
// and into a table that holds the previous file, the sqlite3 shell's time,
// and the ratio of the program's import plus activation to the shell's
// import (target: at most 2).

#include "reference/activation.h"
#include "reference/imports.h"
#include "runtime/forms/appcontext.h"
#include "schema/maker.h"
#include "tools/demo/samples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

double ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double sqliteShellImport(const QString& dir, const QString& file) {
    QString db = dir + "/shell.db";
    QFile::remove(db);
    QProcess create;
    create.start("sqlite3", {db, "CREATE TABLE AGEAUX (AXAgente TEXT COLLATE NOCASE, AXCuit INTEGER, "
                                 "AXGrupo TEXT COLLATE NOCASE, AXFecIni TEXT COLLATE NOCASE, "
                                 "AXFecFin TEXT COLLATE NOCASE, AXNombre TEXT COLLATE NOCASE); "
                                 "CREATE UNIQUE INDEX IAGEAUX ON AGEAUX (AXAgente, AXFecIni, AXGrupo, AXFecFin);"});
    create.waitForFinished(-1);
    QElapsedTimer t;
    t.start();
    QProcess import;
    import.start("sqlite3", {db, "-cmd", ".mode csv", ".import '" + file + "' AGEAUX"});
    import.waitForFinished(-1);
    double elapsed = ms(t);
    if (import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", import.readAllStandardError().constData());
        std::exit(2);
    }
    QProcess count;
    count.start("sqlite3", {db, "SELECT count(*) FROM AGEAUX"});
    count.waitForFinished(-1);
    std::printf("sqlite3 .import stored %s", count.readAllStandardOutput().constData());
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    long lines = argc > 1 ? std::atol(argv[1]) : 100000;
    QTemporaryDir dir;
    QString file = dir.filePath("AGENTES.DAT");
    QString error;
    if (!samples::writeFile(file, samples::agents(int(lines)), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    QString dbPath = dir.filePath("ZQ_DATA.MDB");
    schema::makeDatabase(dbPath);
    zq::app().db = zq::Database::open(dbPath);

    double best = 1e18, importMs = 0, firstMs = 0, againMs = 0;
    for (int round = 0; round < 5; ++round) {
        zq::app().db.deleteAll(u"AGENTES");
        QElapsedTimer t;
        t.start();
        auto imported = reference::importReferenceFile(reference::ReferenceFile::Agents, file);
        double i = ms(t);
        t.restart();
        auto first = reference::activateAgents();
        double a1 = ms(t);
        t.restart();
        auto again = reference::activateAgents();  // over the rows of the previous file
        double a2 = ms(t);
        if (imported.outFlag != 0 || !first.replaced || !again.replaced) {
            std::fprintf(stderr, "the import or activation failed\n");
            return 2;
        }
        if (round == 0)
            std::printf("%lld records read, %lld staged, %lld agents\n", (long long)imported.records,
                        (long long)imported.written, (long long)first.rows);
        if (i + a1 < best) {
            best = i + a1;
            importMs = i;
            firstMs = a1;
            againMs = a2;
        }
    }
    double shell = 1e18;
    for (int round = 0; round < 5; ++round) shell = std::min(shell, sqliteShellImport(dir.path(), file));

    std::printf("import into AGEAUX                %9.1f ms\n", importMs);
    std::printf("activation into an empty AGENTES  %9.1f ms\n", firstMs);
    std::printf("activation replacing AGENTES      %9.1f ms\n", againMs);
    std::printf("sqlite3 shell .import             %9.1f ms\n", shell);
    std::printf("ratio import alone / sqlite3      %9.2f\n", importMs / shell);
    std::printf("ratio import+activation / sqlite3 %9.2f   (replacing the agents: %.2f; target 2)\n",
                (importMs + firstMs) / shell, (importMs + againMs) / shell);
    zq::app().db.close();
    return 0;
}
