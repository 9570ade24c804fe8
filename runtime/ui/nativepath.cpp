/*
 * Maps a Windows path under C:\Norvek to the Norvek folder in the home directory, then converts
 * every separator to the platform's own.
 */
#include "runtime/ui/nativepath.h"

#include <QDir>

namespace zq {

namespace {
bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }
}  // namespace

QString nativePath(const QString& windowsPath) {
    static const QString kFolder = QStringLiteral("Norvek");
    QString p = windowsPath;
    const qsizetype n = 3 + kFolder.size();
    // "c:\NORVEK\x" becomes home + "/Norvek/x". "C:\NorvekX" is left unchanged, because a
    // separator or the end of the text must follow the folder name.
    if (p.size() >= n && (p[0] == u'C' || p[0] == u'c') && p[1] == u':' && isSeparator(p[2]) &&
        QStringView(p).mid(3, kFolder.size()).compare(kFolder, Qt::CaseInsensitive) == 0 &&
        (p.size() == n || isSeparator(p[n])))
        p = QDir::homePath() + u'/' + kFolder + p.mid(n);
    p.replace(u'\\', u'/');
    return QDir::toNativeSeparators(p);
}

}  // namespace zq
