#include "runtime/report/reportsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zq::report {

namespace {

// The file in `folder` whose name matches `name` in any letter case.
QString findInFolder(const QString& folder, const QString& name) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return {};
    if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return {};
}

QString locate(const QString& file) {
    QString name = slashedPath(file);
    if (name.isEmpty()) return {};
    QFileInfo info(name);
    if (info.isAbsolute() || name.contains(u'/')) return findInFolder(info.absolutePath(), info.fileName());
    QString found = findInFolder(QCoreApplication::applicationDirPath(), name);
    return found.isEmpty() ? findInFolder(QDir::currentPath(), name) : found;
}

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes);  // an old file in the Windows code page
}

}  // namespace

QString slashedPath(const QString& path) {
    QString out = path.trimmed();
    out.replace(u'\\', u'/');
    return out;
}

ReportSettings readReportSettings(const QString& file) {
    ReportSettings s;
    QFile f(locate(file));
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly)) return s;
    QString section;
    const auto lines = decode(f.readAll()).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        if (section == QLatin1String("printer") && key == QLatin1String("name")) {
            s.printer = value;
        } else if (section == QLatin1String("margins")) {
            bool ok = false;
            double twips = value.toDouble(&ok);
            if (!ok || twips < 0 || twips > 2880) continue;  // more than two inches is a typing error
            if (key == QLatin1String("left")) s.margins.setLeft(twips);
            else if (key == QLatin1String("top")) s.margins.setTop(twips);
            else if (key == QLatin1String("right")) s.margins.setRight(twips);
            else if (key == QLatin1String("bottom")) s.margins.setBottom(twips);
        }
    }
    return s;
}

}  // namespace zq::report
