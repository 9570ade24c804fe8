/*
 * Keeps one program-wide AppState in a function-local static and builds the run's shared services
 * on it: the main connection, the busy pointer, reading keys of an INI file's ZQFiles section, the
 * open-object counter that ends the program, and file lookups that ignore letter case. GetIniValue
 * and GetIniPath find "<program name>.INI" in a folder and pass it to iniFileValue. FindPicture
 * searches graphPath, and FindToolbarPicture then the program folder. ObjCount runs the shutdown,
 * including CloseDown's wait on the reportViewerAlive hook.
 */
#include "runtime/forms/appcontext.h"

#include "runtime/core/paths.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/uiservices.h"
#include "runtime/ui/waits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include "runtime/text/cp1252.h"
#include <QWidget>

namespace zq {

AppState& app() {
    static AppState s;
    return s;
}

Database& mainDb() { return app().db; }

void showBusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }

// Qt stacks override cursors, so restoring until none remains undoes every nested showBusyPointer
// call at once.
void restoreNormalPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

std::optional<QString> iniFileValue(const QString& file, const QString& key) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // UTF-16 when the file starts with its byte-order mark (Notepad's
    // "Unicode"), UTF-8 (with or without its mark) when the bytes are valid
    // UTF-8, Windows-1252 (what editors on Windows write) otherwise.
    QByteArray bytes = f.read(1 << 20);
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        // The two mark bytes are skipped so they do not become a character at the start of the
        // first line.
        text = utf16.decode(QByteArrayView(bytes).sliced(2));
    } else {
        if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        // Windows-1252 gives a character for every byte, so this fallback always yields text.
        if (utf8.hasError()) text = cp1252::decode(bytes);
    }
    bool inSection = false;
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            // For "[ZQFiles]", indexOf gives 8 and mid(1, 7) is "ZQFiles". Any other header ends
            // the section until ZQFiles appears again.
            inSection = line.mid(1, line.indexOf(u']') - 1).trimmed().compare(QStringLiteral("ZQFiles"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(u';')) continue;
        int eq = line.indexOf(u'=');
        // eq <= 0 skips lines without "=" or with an empty key name. The first matching line wins.
        if (eq <= 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QString value = line.mid(eq + 1).trimmed();
        // A quoted value such as "C:\Data" loses its quotes; the result is then cut to 2047
        // characters.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
        return value.left(2047);
    }
    return std::nullopt;
}

}  // namespace zq

namespace ZQ_DISP_MOD {

void ObjCount(int16_t change) {
    auto& a = zq::app();
    a.objCount = static_cast<int16_t>(a.objCount + change);
    // Only a change that brings the count to exactly zero runs the shutdown below.
    if (a.objCount != 0) return;
    if (a.db.isOpen()) a.db.close();
    a.db = zq::Database();
    if (a.closeTempDatabase) {
        // An error while closing the temporary database is swallowed, so the shutdown still
        // reaches CloseDown and endProgram.
        try {
            a.closeTempDatabase();
        } catch (...) {
        }
    }
    CloseDown();
    zq::endProgram(0);
}

void CloseDown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->property("zqStaysOpenAtEnd").toBool()) w->hide();  // the report viewer stays for the user to close
    // Starting at 1 makes the loop pause and process events at least once, even with no viewer
    // hook set.
    int alive = 1;
    while (alive > 0) {
        zq_stdfu_mod::Pause(800);
        zq::ui().processEvents();
        alive = zq::app().reportViewerAlive && zq::app().reportViewerAlive() ? 1 : 0;
    }
}

}  // namespace ZQ_DISP_MOD

namespace zq_stdfu_mod {

namespace {
// The configuration file of a folder, found without regard to letter case.
QString iniFile(const QString& folder) {
    QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().trimmed();
    QDir dir(folder);
    QString exact = dir.filePath(base + QStringLiteral(".INI"));
    if (QFileInfo::exists(exact)) return exact;
    // The case-blind search finds, for example, "prog.ini" for base "Prog". With no match the
    // exact path is returned, and iniFileValue then finds no file.
    for (const QString& e : dir.entryList(QDir::Files))
        if (e.compare(base + QStringLiteral(".INI"), Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return exact;
}
}  // namespace

std::optional<QString> GetIniValue(const QString& folder, const QString& key) {
    return zq::iniFileValue(iniFile(folder), key);
}

QString GetIniPath(const QString& folder, const QString& key) {
    QString dir = zq::withClosingSeparator(folder);
    auto v = GetIniValue(dir, key);
    if (!v) return dir;
    return zq::withClosingSeparator(zq::nativePath(*v));
}

namespace {
// The file at `path`, its name compared without regard to letter case; ""
// when there is none.
QString existingFile(const QString& path) {
    QFileInfo fi(path);
    if (fi.isFile()) return fi.absoluteFilePath();
    QDir dir = fi.absoluteDir();
    if (!dir.exists()) return {};
    for (const QString& e : dir.entryList(QDir::Files))
        if (e.compare(fi.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return {};
}

// A drive prefix ("C:\") or a double backslash counts as a name that already holds a folder.
bool holdsFolder(const QString& name) { return name.contains(QStringLiteral(":\\")) || name.contains(QStringLiteral("\\\\")); }
}  // namespace

QString FindPicture(const QString& fileName) {
    QString name = fileName.trimmed();
    if (name.isEmpty()) return {};
    return existingFile(holdsFolder(name) ? zq::nativePath(name) : zq::nativePath(zq::app().graphPath + name));
}

QString FindToolbarPicture(const QString& fileName) {
    QString path = FindPicture(fileName);
    const QString name = fileName.trimmed();
    // Only a bare name that was not found in the picture folder gets the second lookup.
    if (!path.isEmpty() || name.isEmpty() || holdsFolder(name)) return path;
    return existingFile(zq::nativePath(zq::programFolder() + name));
}

}  // namespace zq_stdfu_mod
