/*
 * Gives a report document its title and its sheet size in drawing units, turns the display list
 * into a readable text dump, and maps the font names a report uses to faces that can draw them.
 * The sheet size is taken from the units the page size is defined in, so no rounding comes in
 * before the scale to 96 units per inch. The dump quotes every string, so each item stays on one
 * line. installedFace builds on standInFace and keeps an answer per name until the application's
 * font database changes.
 */
#include "runtime/report/displaylist.h"

#include <algorithm>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

namespace zq::report {

QString ReportDocument::title() const {
    // Either separator counts, so Windows and Unix paths both lose their folders; with neither,
    // both searches give -1 and the whole name is the title. Example: "a/b\\c" has '/' at 1 and
    // '\\' at 3, so the cut is 3 and the title is "c".
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return cut >= 0 ? name.mid(cut + 1) : name;
}

namespace {
// The paper in inches, from the exact size it is defined by (the inch
// sizes Qt gives are rounded to hundredths).
QSizeF inches(const QPageSize& size) {
    // Example: a page defined as 210 x 297 mm gives about 8.27 x 11.69 inches, which sheetWidth
    // and sheetHeight turn into 793.7 x 1122.5 drawing units.
    QSizeF s = size.definitionSize();
    switch (size.definitionUnits()) {
    case QPageSize::Millimeter: return s / 25.4;
    case QPageSize::Point: return s / 72.0;
    case QPageSize::Inch: return s;
    case QPageSize::Pica: return s / 6.0;
    case QPageSize::Didot: return s * (0.376 / 25.4);
    case QPageSize::Cicero: return s * (4.512 / 25.4);
    }
    // Reached only for a unit the switch does not list; Qt's own rounded inch size is used then.
    return size.size(QPageSize::Inch);
}
}  // namespace

double ReportDocument::sheetWidth() const {
    QSizeF in = inches(pageSize);
    // A landscape sheet swaps the paper's sides: Letter (8.5 x 11 in) is 816 units wide in
    // portrait and 1056 in landscape.
    return (landscape ? in.height() : in.width()) * kUnitsPerInch;
}

double ReportDocument::sheetHeight() const {
    QSizeF in = inches(pageSize);
    return (landscape ? in.width() : in.height()) * kUnitsPerInch;
}

namespace {

QString quoted(const QString& s) {
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        // A quote or backslash gets a backslash first and is then appended by the final else; line
        // breaks and tabs are replaced by two-character escapes, so no text can break its dump
        // line.
        if (c == u'"' || c == u'\\') out += u'\\';
        if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else out += c;
    }
    return out + u'"';
}

QString rgb(const QColor& c) { return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); }

QString box(const DisplayItem& i) {
    return QStringLiteral("%1,%2,%3,%4").arg(i.left).arg(i.top).arg(i.right).arg(i.bottom);
}

QString dumpItem(const DisplayItem& i) {
    switch (i.kind) {
    case DisplayItem::Kind::Text: {
        // Fields come in a fixed order: box, the raw align value (with the 256 no-clip flag when
        // set), quoted face and point size, style words only when set, colour, fill only for
        // filled texts, then the text.
        QString s = QStringLiteral("text %1 align %2 font %3 %4").arg(box(i)).arg(i.align).arg(quoted(i.style.font)).arg(i.style.size);
        if (i.style.bold) s += QStringLiteral(" bold");
        if (i.style.italic) s += QStringLiteral(" italic");
        if (i.style.underline) s += QStringLiteral(" underline");
        if (i.style.strike) s += QStringLiteral(" strike");
        s += QStringLiteral(" color ") + rgb(i.color);
        if (i.filled) s += QStringLiteral(" fill ") + rgb(i.background);
        return s + u' ' + quoted(i.text);
    }
    case DisplayItem::Kind::Line:
        return QStringLiteral("line %1 pen %2 color %3").arg(box(i)).arg(i.pen).arg(rgb(i.color));
    case DisplayItem::Kind::Rect: {
        QString s = QStringLiteral("rect %1 pen %2 color %3").arg(box(i)).arg(i.pen).arg(rgb(i.color));
        if (i.filled) s += QStringLiteral(" fill ") + rgb(i.background);
        return s;
    }
    case DisplayItem::Kind::Bitmap:
        return QStringLiteral("bitmap %1 %2 %3x%4").arg(box(i), quoted(i.text)).arg(i.image.width()).arg(i.image.height());
    }
    return {};
}

const char* destinationName(Destination d) {
    switch (d) {
    case Destination::Printer: return "printer";
    case Destination::Screen: return "screen";
    case Destination::File: return "file";
    }
    return "?";
}

}  // namespace

QString dumpDocument(const ReportDocument& doc) {
    // The format is written only for file destinations; sizes are rounded to whole units, so
    // Letter portrait reads "sheet 816x1056".
    QString out = QStringLiteral("document %1 destination %2").arg(quoted(doc.name), QLatin1String(destinationName(doc.destination)));
    if (doc.destination == Destination::File)
        out += doc.format == FileFormat::Rtf ? QStringLiteral(" format rtf") : QStringLiteral(" format pdf");
    out += QStringLiteral(" sheet %1x%2 margins %3,%4,%5,%6 pages %7\n")
               .arg(qRound(doc.sheetWidth()))
               .arg(qRound(doc.sheetHeight()))
               .arg(doc.margins.left())
               .arg(doc.margins.top())
               .arg(doc.margins.right())
               .arg(doc.margins.bottom())
               .arg(doc.pages.size());
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const auto& item : doc.pages[p].items) out += QStringLiteral("  ") + dumpItem(item) + u'\n';
    }
    return out;
}

QString standInFace(const QString& reportFont) {
    // The faces of the old printer fonts, by metric-compatible stand-ins.
    static const struct { const char* name; const char* face; } kFaces[] = {
        {"arial", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
    };
    QString name = reportFont.trimmed();
    QString key = name.isEmpty() ? QStringLiteral("arial") : name.toLower();
    for (const auto& f : kFaces)
        if (key == QLatin1String(f.name)) return QString::fromLatin1(f.face);
    return name;
}

QString installedFace(const QString& reportFont) {
    // Asking the font database costs far more than drawing a text, and a
    // report names a handful of fonts over and over: each name's answer is
    // kept until the application's fonts change.
    static QHash<QString, QString> known;
    static const QObject* watched = nullptr;
    // The cache is tied to one application object: when qGuiApp is first seen, or a different one
    // replaces it, the cache is emptied and that object's fontDatabaseChanged is connected to
    // empty it again. Before an application exists nothing is connected, yet answers are still
    // cached.
    if (qGuiApp && watched != qGuiApp) {
        watched = qGuiApp;
        known.clear();
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { known.clear(); });
    }
    auto it = known.constFind(reportFont);
    if (it != known.constEnd()) return *it;
    QString face = standInFace(reportFont);
    if (face.isEmpty() || !QFontDatabase::hasFamily(face)) {
        const QString name = reportFont.trimmed();
        face = name.isEmpty() ? QStringLiteral("Sans Serif") : name;
    }
    // The key is the name exactly as passed, untrimmed, so " Arial" and "Arial" are resolved and
    // stored separately.
    known.insert(reportFont, face);
    return face;
}

}  // namespace zq::report
