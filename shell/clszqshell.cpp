/*
 * Passes a name to the desktop. A web address goes to openDocument, and an existing file is either
 * run or opened as a document. A numeric non-zero isModal instead runs the program through
 * ZQShellModal and waits. Relative file names resolve against the current folder after
 * zq::nativePath.
 */
#include "shell/clszqshell.h"

#include "runtime/core/paths.h"
#include "runtime/ui/uiservices.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
bool isWebAddress(const QString& s) {
    QString l = s.trimmed().toLower();
    return l.startsWith(QStringLiteral("http://")) || l.startsWith(QStringLiteral("https://")) ||
           l.startsWith(QStringLiteral("www.")) || l.startsWith(QStringLiteral("mailto:"));
}
}  // namespace

int16_t clsZQShell::ZQShellApp(const QString& fileName, const QString& isModal, int32_t) {
    bool ok = false;
    // "1" or "-1" run and wait. "0", empty or non-numeric text such as "No" fails the parse or the
    // test and opens without waiting. ZQShellModal's result is dropped, so the result is still 0.
    double modal = isModal.trimmed().toDouble(&ok);
    if (ok && modal != 0) {
        ZQShellModal(fileName);
        return 0;
    }
    if (isWebAddress(fileName)) {
        QString url = fileName.trimmed();
        if (url.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) url.prepend(QStringLiteral("https://"));
        zq::ui().openDocument(url);
        return 0;
    }
    QFileInfo fi(QDir::current(), zq::nativePath(fileName.trimmed()));
    if (!fi.isFile()) return 0;  // nothing to open; the desktop would not report it either
    // A PDF marked executable on disk still opens as a document instead of running.
    bool document = fi.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
    if (fi.isExecutable() && !document)
        zq::ui().runProgram(fi.absoluteFilePath(), {}, false);
    else
        zq::ui().openDocument(fi.absoluteFilePath());
    return 0;
}

int32_t clsZQShell::ZQShellModal(const QString& program, const QStringList& arguments) {
    QFileInfo fi(QDir::current(), zq::nativePath(program));
    // A program not found as a file is passed by its bare name, and runProgram then has to locate
    // it.
    QString path = fi.isFile() ? fi.absoluteFilePath() : program;
    return zq::ui().runProgram(path, arguments, true) ? 0 : 2;
}
