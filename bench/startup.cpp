// Start-up of the whole program, as processes: the program started, its
// main menu form shown, the program ended (its main window closed at once,
// so that its own end sequence runs), timed from outside, on a data folder
// whose database holds 100,000 agents and 20,000 activities and on one
// whose database is empty. Start-up work that grows with the data shows
// in the ratio of the two (goal: at most 1.5). A third folder holds
// 100,000 taxpayers and 50,000 special-minimum units, half of them in a
// category without a 2017 amount, which the start-up upgrade looks at
// again at every start (goal: at most 1.2 against the empty one). The empty start is also
// set against a Qt program that opens the same empty database, checks the
// same password against its stored salted hash, opens one window and ends,
// started the same way (goal: at most 2, the program's own work no more
// than that required work and Qt's). The program starts with its pictures'
// folder configured, so its main menu form shows its picture; the Qt
// program shows the same picture stretched over its window.
// Run: build/bench/bench_startup (the two programs beside it).

#include "bench/checks.h"
#include "bench/oneprocessor.h"
#include "runtime/db/database.h"
#include "schema/maker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zq;

namespace {

const char* kPassword = "banco-de-pruebas";
constexpr double kDataGoal = 1.5, kUpgradeGoal = 1.2, kQtGoal = 2.0;

// A program folder: the program under the name "norvek", its
// configuration file beside it pointing at the database made there and at
// the program's pictures, and
// `agents` agents, `activities` activities, `taxpayers` taxpayers and
// `units` special-minimum units in the database. Every folder has the
// current nomenclature's activity 750000, so that the start warns of nothing.
QString makeFolder(const QString& folder, const QString& program, int agents, int activities, int taxpayers = 0,
                   int units = 0) {
    const QString exe = folder + QStringLiteral("/norvek");
    QFile::copy(program, exe);
    QFile::setPermissions(exe, QFile::permissions(program));
    schema::makeDatabase(folder + "/ZQ_DATA.MDB", schema::MakeOptions{kPassword});
    QFile ini(folder + QStringLiteral("/norvek.INI"));
    ini.open(QIODevice::WriteOnly);
    // The pictures' folder as a user's configuration names it: the main
    // menu form shows its picture, as it does for every user.
    ini.write(QStringLiteral("[ZQFiles]\r\nDataPath=%1/\r\nDbPassword=%2\r\nGraphPath=%3/\r\n")
                  .arg(folder, kPassword, QStringLiteral(NORVEK_PICTURES_DIR))
                  .toUtf8());
    ini.close();
    {
        DatabaseOptions options;
        options.password = kPassword;
        Database db = Database::open(folder + "/ZQ_DATA.MDB", options);
        Transaction t(db);
        auto ag = db.openTable("AGENTES");
        for (int i = 0; i < agents; ++i) {
            ag.addNew();
            ag.set("AGAgente", QString::number(100000 + i));
            ag.set("AGCuit", Currency::fromInt(30500000000LL + i));
            ag.set("AGGrupo", i % 3 == 0 ? "RB" : i % 3 == 1 ? "PB" : "AR");
            ag.set("AGNombre", QStringLiteral("AGENTE DE PRUEBA %1").arg(i));
            ag.update();
        }
        auto act = db.openTable("ACTIVIDADES");
        act.addNew();
        act.set("ActCod", int32_t(750000));
        act.set("ActDes", QStringLiteral("SERVICIOS VETERINARIOS"));
        act.update();
        for (int i = 0; i < activities; ++i) {
            act.addNew();
            act.set("ActCod", int32_t(100000 + i * 7));
            act.set("ActDes", QStringLiteral("ACTIVIDAD DE PRUEBA %1").arg(i));
            act.set("ActAlic12", Currency::fromInt(3));
            act.update();
        }
        auto mae = db.openTable("IBMAE");
        for (int i = 0; i < taxpayers; ++i) {
            mae.addNew();
            mae.set("IbCuit", Currency::fromInt(20100000000LL + i * 7));
            mae.set("IbRazon", QStringLiteral("CONTRIBUYENTE DE PRUEBA %1").arg(i));
            mae.update();
        }
        auto uni = db.openTable("IBUNIDAD");
        for (int i = 0; i < units; ++i) {
            uni.addNew();
            uni.set("IbCuit", Currency::fromInt(20100000000LL + (i / 2) * 7));
            uni.set("IbActivNro", int16_t(1));
            uni.set("UniNro", int16_t(i % 2 + 1));
            uni.set("MinNro", int16_t(i % 2 ? 1 : 9999));
            uni.set("UniCant", int16_t(3));
            if (i % 2) uni.set("UniMinimo2017", Currency::fromInt(1800));
            uni.update();
        }
        t.commit();
    }
    return exe;
}

// Milliseconds from starting `program` to its end; -1 when it failed.
double run(const QString& program, const char* mustSay, const QStringList& arguments = {}) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "%s did not end\n", qPrintable(program));
        return -1;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const QByteArray said = p.readAll();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || (mustSay && !said.contains(mustSay))) {
        std::fprintf(stderr, "%s failed (exit %d): %s\n", qPrintable(program), p.exitCode(), said.constData());
        return -1;
    }
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const char* verdict(double ratio, double goal) { return ratio <= goal ? "meets" : "misses"; }

}  // namespace

int main(int argc, char** argv) {
    bench::runOnOneProcessor();
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QString program = here + QStringLiteral("/bench_startup_program");
    const QString window = here + QStringLiteral("/bench_startup_window");
    QTemporaryDir temp, emptyDir, bigDir, unitsDir;
    // The children run on the offscreen platform with their work database
    // in a folder of their own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TEMP", QFile::encodeName(temp.path()));
    const QString emptyProgram = makeFolder(emptyDir.path(), program, 0, 0);
    const QString bigProgram = makeFolder(bigDir.path(), program, 100000, 20000);
    const QString unitsProgram = makeFolder(unitsDir.path(), program, 0, 0, 100000, 50000);

    // The main menu form's picture, which the one-window program shows too.
    const QString picture = QStringLiteral(NORVEK_PICTURES_DIR "/Norvek407.jpg");
    if (!QFile::exists(picture)) bench::checkFailed("no picture %s (build the target \"pictures\")", qPrintable(picture));
    const char* const kShown = "main menu form shown with its picture";
    std::vector<double> qt, empty, big, units;
    for (int i = 0; i < 15; ++i) {
        qt.push_back(run(window, "window shown with its picture",
                         {emptyDir.path() + QStringLiteral("/ZQ_DATA.MDB"), QString::fromLatin1(kPassword), picture}));
        empty.push_back(run(emptyProgram, kShown));
        big.push_back(run(bigProgram, kShown));
        units.push_back(run(unitsProgram, kShown));
        if (qt.back() < 0 || empty.back() < 0 || big.back() < 0 || units.back() < 0)
            bench::checkFailed("a start did not show its window with its picture (see above)");
    }
    const double q = median(qt), e = median(empty), b = median(big), u = median(units);
    std::printf("whole process: started, main menu form shown, ended (medians of 15)\n");
    std::printf("  Qt program: database opened, password checked, one window %7.1f ms\n", q);
    std::printf("  the program, empty database                         %7.1f ms\n", e);
    std::printf("  the program, 100,000 agents and 20,000 activities   %7.1f ms\n", b);
    std::printf("  the program, 100,000 taxpayers and 50,000 units    %7.1f ms\n", u);
    std::printf("ratio large / empty database %.2f  goal at most %.1f: %s\n", b / e, kDataGoal, verdict(b / e, kDataGoal));
    std::printf("ratio taxpayers and units / empty database (upgrade included) %.2f  goal at most %.1f: %s\n", u / e,
                kUpgradeGoal, verdict(u / e, kUpgradeGoal));
    std::printf("ratio empty database / Qt program opening it %.2f  goal at most %.1f: %s\n", e / q, kQtGoal,
                verdict(e / q, kQtGoal));
    return 0;
}
