/*
 * Turns Windows-style paths into native ones and gives the program's folder with a closing "/".
 */
#include "runtime/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace zq {

QString nativePath(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    static const QRegularExpression norvek(QStringLiteral("^[A-Za-z]:/norvek(?=/|$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:(?=/|$)"));
    auto m = norvek.match(p);
    // Example: "c:\norvek\datos" gives the home folder followed by "/Norvek/datos"; the lookahead
    // keeps "C:\Norvekx" from matching.
    if (m.hasMatch()) return QDir::homePath() + QStringLiteral("/Norvek") + p.mid(m.capturedLength());
    m = drive.match(p);
    if (m.hasMatch()) {
        p = p.mid(m.capturedLength());
        // A bare drive such as "D:" or "D:\" becomes the root "/".
        if (p.isEmpty()) p = QStringLiteral("/");
    }
    return p;
}

QString programFolder() { return withClosingSeparator(QCoreApplication::applicationDirPath()); }

QString withClosingSeparator(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

}  // namespace zq
