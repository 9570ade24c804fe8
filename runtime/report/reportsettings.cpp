/*
 * Reads the engine's settings file into a ReportSettings. locate picks the folders to search,
 * findFileAnyCase matches each part of the path in any letter case, decode turns the bytes into
 * text, and readReportSettings keeps only the printer name and in-range margins; any failure
 * leaves the defaults.
 */
#include "runtime/report/reportsettings.h"

#include "runtime/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zq::report {

namespace {

// An absolute name or one with a folder is looked for from the current folder only; a bare name is
// tried next to the program first.
QString locate(const QString& file) {
    QString name = zq::nativePath(file.trimmed());
    if (name.isEmpty()) return {};
    if (QDir::isAbsolutePath(name) || name.contains(u'/')) return findFileAnyCase(name, QDir::currentPath());
    QString found = findFileAnyCase(name, QCoreApplication::applicationDirPath());
    return found.isEmpty() ? findFileAnyCase(name, QDir::currentPath()) : found;
}

// UTF-8 is kept only when it decodes without error; otherwise each byte becomes one character.
QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes);  // an old file in the Windows code page
}

}  // namespace

QString findFileAnyCase(const QString& path, const QString& base) {
    QString name = zq::nativePath(path.trimmed());
    if (name.isEmpty()) return {};
    // An exact match returns at once, without listing folders.
    if (QFileInfo(QDir(base).filePath(name)).isFile()) return QDir(base).filePath(name);
    QString at = QDir::isAbsolutePath(name) ? QStringLiteral("/") : base;
    const auto parts = name.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QDir dir(at);
        if (part == u'.' || part == QLatin1String("..")) {
            at = QDir::cleanPath(dir.filePath(part));
            continue;
        }
        QString match;
        // The exact spelling wins; otherwise, among names differing only in case, the last one
        // listed is kept.
        if (QFileInfo::exists(dir.filePath(part))) match = part;
        else
            for (const QString& e : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                if (e.compare(part, Qt::CaseInsensitive) == 0) match = e;
        if (match.isEmpty()) return {};
        at = dir.filePath(match);
    }
    return QFileInfo(at).isFile() ? at : QString();
}

ReportSettings readReportSettings(const QString& file) {
    ReportSettings s;
    QFile f(locate(file));
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly)) return s;
    QString section;
    const auto lines = decode(f.readAll()).split(u'\n');
    for (QString line : lines) {
        // Trimming also drops the carriage return of a CRLF line, since the split is on line feeds
        // only.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Lowered, so "[ MARGINS ]" gives "margins"; keys are lowered too.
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
            // "Left=3000" or "Left=abc" is skipped and the left margin stays 360; a key repeated
            // later overrides the earlier one.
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
