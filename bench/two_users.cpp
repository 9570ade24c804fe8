// The driver of the two-users check (two_users.sh): two processes import
// a large reference file into one database at once; both must be accepted,
// the second waiting for the first one's write as long as it lasts.
//
//   bench_two_users prepare FOLDER [lines]   a new database and two agents files of that many lines
//   bench_two_users import FOLDER N          imports file N (1 or 2); prints the outcome and how long it took
//
// The exit code of "import" is 0 only when the import ran and showed no
// message besides its own outcome ("Actualizado!").

#include "reference/imports.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/qtui.h"
#include "schema/maker.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

// Answers every message box at once and keeps its text (a message of an
// engine failure would otherwise wait for a person).
class QuietUi : public zq::QtUi {
public:
    zq::MsgResult message(const zq::MessageRequest& request) override {
        shown << request.text;
        return zq::MsgResult::Ok;
    }
    QStringList shown;
};

QString dbPath(const QString& folder) { return QDir(folder).filePath("ZQ_DATA.MDB"); }
QString filePath(const QString& folder, int n) { return QDir(folder).filePath(QString("AGENTES%1.DAT").arg(n)); }

bool writeFile(const QString& folder, int n, long lines) {
    QFile f(filePath(folder, n));
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray out;
    for (long i = 0; i < lines; ++i) {
        out += QString("\"%1\",%2,\"RB\",\"20240101\",\"\",\"AGENTE %1 ARCHIVO %3\"\r\n")
                   .arg(i, 9, 10, QChar('0'))
                   .arg(20000000000LL + i)
                   .arg(n)
                   .toLatin1();
        if (out.size() > (1 << 20)) {
            if (f.write(out) != out.size()) return false;
            out.clear();
        }
    }
    return f.write(out) == out.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi ui;
    zq::setUi(&ui);
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_two_users prepare|import CARPETA [líneas|archivo]\n");
        return 2;
    }
    const QString mode = argv[1], folder = argv[2];
    if (mode == "prepare") {
        const long lines = argc > 3 ? std::atol(argv[3]) : 300000;
        QDir().mkpath(folder);
        for (const char* suffix : {"", "-wal", "-shm", ".lck"}) QFile::remove(dbPath(folder) + suffix);
        schema::makeDatabase(dbPath(folder));
        return writeFile(folder, 1, lines) && writeFile(folder, 2, lines) ? 0 : 2;
    }
    if (mode == "import" && argc > 3) {
        const int n = std::atoi(argv[3]);
        zq::app().db = zq::Database::open(dbPath(folder));
        QElapsedTimer t;
        t.start();
        const auto r = reference::importReferenceFile(reference::ReferenceFile::Agents, filePath(folder, n));
        const qint64 took = t.elapsed();
        zq::app().db.close();
        ui.shown.removeAll(r.message);  // its own outcome, when shown
        const bool accepted = r.outFlag == 0 && ui.shown.isEmpty();
        std::printf("file %d: %s in %lld ms (%ld records)%s%s\n", n, accepted ? "accepted" : "REFUSED",
                    static_cast<long long>(took), static_cast<long>(r.records),
                    ui.shown.isEmpty() ? "" : ": ", qPrintable(ui.shown.join(" | ")));
        zq::setUi(nullptr);
        return accepted ? 0 : 1;
    }
    return 2;
}
