// The driver of the reliability check (reliability.sh): the import and
// activation of a large agents file, to be killed at random moments, and
// the check that follows each kill.
//
//   bench_reliability prepare FOLDER [lines]   a new database whose AGENTES holds version 1
//   bench_reliability run FOLDER               imports and activates the version not live
//   bench_reliability check FOLDER             integrity, and AGENTES wholly one version
//
// The two versions of the file differ in every agent's name ("VERSION 1",
// "VERSION 2") and in their number of agents (the second has one less).

#include "reference/activation.h"
#include "reference/imports.h"
#include "runtime/forms/appcontext.h"
#include "runtime/text/cp1252.h"
#include "schema/maker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

QString dbPath(const QString& folder) { return QDir(folder).filePath("ZQ_DATA.MDB"); }
QString filePath(const QString& folder, int version) { return QDir(folder).filePath(QString("AGENTES%1.DAT").arg(version)); }

long agentsOf(long lines, int version) { return version == 1 ? lines : lines - 1; }

bool writeVersion(const QString& folder, int version, long lines) {
    QFile f(filePath(folder, version));
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray out;
    for (long i = 0; i < agentsOf(lines, version); ++i) {
        out += QString("\"%1\",%2,\"RB\",\"20240101\",\"\",\"AGENTE %1 VERSION %3\"\r\n")
                   .arg(i, 9, 10, QChar('0'))
                   .arg(20000000000LL + i)
                   .arg(version)
                   .toLatin1();
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    return true;
}

// Which version AGENTES holds: 1 or 2 when wholly one, 0 otherwise.
int liveVersion(const zq::Database& db, long lines, QString* why) {
    for (int v : {1, 2}) {
        long n = db.query("SELECT count(*) FROM AGENTES").value(0).toLong();
        long of = db.query("SELECT count(*) FROM AGENTES WHERE AGNombre LIKE ?", {zq::Value(QString("%VERSION %1").arg(v))})
                      .value(0)
                      .toLong();
        if (n == agentsOf(lines, v) && of == n) return v;
        if (why) *why += QString("version %1: %2 rows, %3 of it; ").arg(v).arg(n).arg(of);
    }
    return 0;
}

long storedLines(const QString& folder) {
    QFile f(QDir(folder).filePath("lines"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().trimmed().toLong();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_reliability prepare|run|check CARPETA [líneas]\n");
        return 2;
    }
    QString mode = argv[1], folder = argv[2];
    if (mode == "prepare") {
        long lines = argc > 3 ? std::atol(argv[3]) : 300000;
        QDir().mkpath(folder);
        QFile::remove(dbPath(folder));
        schema::makeDatabase(dbPath(folder));
        if (!writeVersion(folder, 1, lines) || !writeVersion(folder, 2, lines)) return 2;
        QFile l(QDir(folder).filePath("lines"));
        l.open(QIODevice::WriteOnly);
        l.write(QByteArray::number(qlonglong(lines)));
        l.close();
        zq::app().db = zq::Database::open(dbPath(folder));
        if (reference::importReferenceFile(reference::ReferenceFile::Agents, filePath(folder, 1)).outFlag != 0) return 2;
        if (!reference::activateAgents().replaced) return 2;
        zq::app().db.close();
        return 0;
    }
    long lines = storedLines(folder);
    zq::app().db = zq::Database::open(dbPath(folder));
    if (mode == "run") {
        int live = liveVersion(zq::app().db, lines, nullptr);
        int next = live == 1 ? 2 : 1;
        auto imported = reference::importReferenceFile(reference::ReferenceFile::Agents, filePath(folder, next));
        if (imported.outFlag != 0) return 3;
        if (!reference::activateAgents().replaced) return 3;
        std::printf("version %d live\n", next);
        zq::app().db.close();
        return 0;
    }
    if (mode == "check") {
        QString integrity = zq::app().db.query("PRAGMA integrity_check").value(0).toText();
        QString why;
        int v = liveVersion(zq::app().db, lines, &why);
        zq::app().db.close();
        if (integrity != "ok") {
            std::printf("integrity: %s\n", qPrintable(integrity));
            return 1;
        }
        if (v == 0) {
            std::printf("AGENTES mixed: %s\n", qPrintable(why));
            return 1;
        }
        std::printf("ok version %d\n", v);
        return 0;
    }
    return 2;
}
