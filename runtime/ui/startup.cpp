#include "runtime/ui/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace zq {

namespace {

QtMessageHandler g_previous = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    if (g_previous) g_previous(type, context, message);
}

// A folder is private when it is a real folder (no link), ours and closed to everyone else.
bool isPrivateFolder(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

}  // namespace

void prepareQuietStart() {
    static bool done = false;
    if (done) return;
    done = true;
    g_previous = qInstallMessageHandler(quietHandler);
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    // One folder per user, kept between runs; when that name is taken by
    // something that is not a private folder of ours, a fresh one (mkdtemp
    // makes it with mode 0700 under a name nobody else has).
    const QByteArray base = QFile::encodeName(QDir::tempPath()) + "/norvek-runtime-";
    QByteArray folder = base + QByteArray::number(::getuid());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) folder.clear();
    if (!folder.isEmpty() && !isPrivateFolder(folder)) folder.clear();
    if (folder.isEmpty()) {
        QByteArray pattern = base + "XXXXXX";
        if (!::mkdtemp(pattern.data())) return;  // Qt falls back as usual
        folder = pattern;
    }
    qputenv("XDG_RUNTIME_DIR", folder);
}

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installSpanishQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed) return true;
    if (!QCoreApplication::instance()) return false;
    auto* t = new QTranslator(QCoreApplication::instance());
    // "qt_es" gathers the catalogues of Qt's modules (qtbase_es and the others installed).
    if (!t->load(QStringLiteral("qt_es"), qtTranslationsFolder()) ||
        !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    installed = t;
    return true;
}

}  // namespace zq
