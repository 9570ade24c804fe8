#include "runtime/report/rtfwriter.h"

#include "runtime/core/writefailure.h"
#include "runtime/report/pagepainter.h"
#include "runtime/text/cp1252.h"

#include <QBuffer>
#include <QSaveFile>
#include <algorithm>

namespace zq::report {

namespace {

QByteArray hexByte(int b) { return QByteArray("\\'") + QByteArray::number(b, 16).rightJustified(2, '0'); }

int twips(double units) { return qRound(units * kTwipsPerUnit); }

// BGR integer of a colour, as shape properties want it.
int shapeColor(const QColor& c) { return c.red() + c.green() * 256 + c.blue() * 65536; }

QByteArray prop(const char* name, long long value) {
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + QByteArray::number(value) + "}}";
}

struct Tables {
    QStringList fonts;          // lower-cased keys, in order of first use
    QStringList fontNames;      // as first written
    std::vector<QColor> colors; // colour table entries 1..n

    int font(const QString& name) {
        QString n = name.trimmed().isEmpty() ? QStringLiteral("Arial") : name.trimmed();
        int i = int(fonts.indexOf(n.toLower()));
        if (i >= 0) return i;
        fonts << n.toLower();
        fontNames << n;
        return int(fonts.size()) - 1;
    }
    int color(const QColor& c) {
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i].rgb() == c.rgb()) return int(i) + 1;
        colors.push_back(c);
        return int(colors.size());
    }
};

// The face a document names for a report's font. "MS Sans Serif" is a
// screen font that word processors do not lay text out in: they put a face
// of other widths in its place (LibreOffice a wider one, so that texts run
// out of their boxes). The document names Arial, whose widths are those the
// report was drawn with, and keeps the report's name as the alternative.
QString documentFace(const QString& name) {
    return name.trimmed().compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Arial")
                                                                                            : name;
}

QByteArray fontEntry(int index, const QString& name) {
    QString key = name.toLower();
    const char* family = "\\fswiss\\fprq2";
    if (key.startsWith(QLatin1String("courier"))) family = "\\fmodern\\fprq1";
    else if (key.startsWith(QLatin1String("times"))) family = "\\froman\\fprq2";
    const QString face = documentFace(name);
    QByteArray out = "{\\f" + QByteArray::number(index) + family + "\\fcharset0 " + rtfText(face);
    QString alt = face != name ? name : standInFace(name);
    if (alt.compare(face, Qt::CaseInsensitive) != 0) out += "{\\*\\falt " + rtfText(alt) + "}";
    return out + ";}";
}

// A drawing shape at a box of the sheet (twips from the sheet's corner), in
// front of the text layer or behind it, `z` its place in drawing order.
QByteArray shapeStart(double x1, double y1, double x2, double y2, bool front, int z) {
    return "{\\shp{\\*\\shpinst\\shpleft" + QByteArray::number(twips(x1)) + "\\shptop" + QByteArray::number(twips(y1)) +
           "\\shpright" + QByteArray::number(twips(x2)) + "\\shpbottom" + QByteArray::number(twips(y2)) +
           "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt" + QByteArray(front ? "0" : "1") + "\\shpz" +
           QByteArray::number(z) + "\\shplid" + QByteArray::number(1025 + z) + prop("posrelh", 1) + prop("posrelv", 1);
}

// A text box without fill, border or inner margins holding `content` (one
// paragraph). Text boxes rather than positioned paragraphs: word processors
// give a positioned paragraph an opaque frame that hides the boxes and
// pictures under it, and may cut its first line at an exact height.
QByteArray textBox(double x, double y, double w, double h, int z, const QByteArray& paragraphFormat, const QByteArray& content) {
    QByteArray out = shapeStart(x, y, x + std::max(w, 1.0 / kTwipsPerUnit), y + std::max(h, 1.0 / kTwipsPerUnit), true, z);
    out += prop("shapeType", 202) + prop("fFilled", 0) + prop("fLine", 0);
    for (const char* inset : {"dxTextLeft", "dyTextTop", "dxTextRight", "dyTextBottom"}) out += prop(inset, 0);
    out += prop("WrapText", 2);  // asks for no wrapping, which not every word processor heeds
    return out + "{\\shptxt \\pard\\plain\\sb0\\sa0" + paragraphFormat + " " + content + "\\par}}}\n";
}

// What a clipped text of one line shows of itself in a box `width` wide,
// as the engine paints it: the characters that fit, kept from the side it
// is aligned to (the middle ones of a centred text); trailing blanks, which
// take no room in an aligned line, are left out.
QString shownInBox(const DisplayItem& i, double width) {
    QString s = i.text;
    while (s.endsWith(u' ')) s.chop(1);
    for (bool fromStart = false; !s.isEmpty() && paintedWidth(i.style, s) > width; fromStart = !fromStart) {
        const bool dropFirst = i.horizontal() == kAlignRight || (i.horizontal() == kAlignCenter && fromStart);
        if (dropFirst) s.remove(0, 1);
        else s.chop(1);
    }
    return s;
}

QByteArray textFrame(const ReportDocument& doc, const DisplayItem& i, Tables& t, int z) {
    QRectF box = QRectF(QPointF(i.left, i.top), QPointF(i.right, i.bottom)).normalized();
    double x = box.left(), w = box.width();
    QString text = i.text;
    // A word processor wraps a text wider than its box whatever the box
    // asks for, and the rest of a clipped value would go to a line below,
    // out of sight. A clipped text of one line (without a fill, which must
    // keep to its box) shows instead what the printed document shows in its
    // box, the characters that fit, and is never held to its box's width,
    // so that the word processor's own widths cannot wrap it: like a text
    // that is not clipped, its box is widened to the printable area on the
    // side away from its alignment.
    const bool oneLine = !i.text.contains(u'\n') && !i.text.contains(u'\r');
    if (i.clipped() && oneLine && !i.filled) text = shownInBox(i, box.width());
    if (!i.clipped() || (oneLine && !i.filled)) {
        double usable = doc.usableWidth();
        switch (i.horizontal()) {
        case kAlignRight: w = box.right(); x = 0; break;
        case kAlignCenter: {
            double e = std::max(0.0, std::min(box.left(), usable - box.right()));
            x = box.left() - e;
            w = box.width() + 2 * e;
            break;
        }
        default: w = std::max(box.width(), usable - box.left()); break;
        }
    }
    QByteArray format = i.horizontal() == kAlignCenter ? "\\qc" : i.horizontal() == kAlignRight ? "\\qr" : "\\ql";
    if (i.filled) format += "\\cbpat" + QByteArray::number(t.color(i.background));
    QByteArray run = "{\\f" + QByteArray::number(t.font(i.style.font));
    // In half points, as the size may be.
    run += "\\fs" + QByteArray::number(qRound((i.style.size > 0 ? i.style.size : 10) * 2));
    if (i.style.bold) run += "\\b";
    if (i.style.italic) run += "\\i";
    if (i.style.underline) run += "\\ul";
    if (i.style.strike) run += "\\strike";
    run += "\\cf" + QByteArray::number(t.color(i.color)) + " " + rtfText(text) + "}";
    return textBox(doc.margins.left() + x, doc.margins.top() + box.top(), w, box.height(), z, format, run);
}

QByteArray pictureFrame(const ReportDocument& doc, const DisplayItem& i, int z) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!i.image.save(&buffer, "PNG")) return {};
    QRectF box = QRectF(QPointF(i.left, i.top), QPointF(i.right, i.bottom)).normalized();
    QByteArray pict = "{\\pict\\pngblip\\picw" + QByteArray::number(i.image.width()) + "\\pich" +
                      QByteArray::number(i.image.height()) + "\\picwgoal" + QByteArray::number(twips(box.width())) +
                      "\\pichgoal" + QByteArray::number(twips(box.height())) + "\n";
    QByteArray hex = png.toHex();
    for (qsizetype p = 0; p < hex.size(); p += 128) pict += hex.mid(p, 128) + "\n";
    pict += "}";
    return textBox(doc.margins.left() + box.left(), doc.margins.top() + box.top(), box.width(), box.height(), z, "\\ql", pict);
}

QByteArray shape(const ReportDocument& doc, const DisplayItem& i, int z) {
    double x1 = doc.margins.left() + std::min(i.left, i.right), x2 = doc.margins.left() + std::max(i.left, i.right);
    double y1 = doc.margins.top() + std::min(i.top, i.bottom), y2 = doc.margins.top() + std::max(i.top, i.bottom);
    QByteArray out = shapeStart(x1, y1, x2, y2, false, z);
    bool line = i.kind == DisplayItem::Kind::Line;
    out += prop("shapeType", line ? 20 : 1);
    // A line rising to the right is the box's other diagonal.
    if (line && (i.right - i.left) * (i.bottom - i.top) < 0) out += prop("fFlipV", 1);
    out += prop("fLine", 1) + prop("lineColor", shapeColor(i.color)) + prop("lineWidth", std::max(1, i.pen) * 9525LL);
    if (!line && i.filled) out += prop("fFilled", 1) + prop("fillColor", shapeColor(i.background));
    else out += prop("fFilled", 0);
    return out + "}}\n";
}

}  // namespace

QByteArray rtfText(const QString& text) {
    QByteArray out;
    for (qsizetype k = 0; k < text.size(); ++k) {
        char16_t c = text[k].unicode();
        switch (c) {
        case u'\\': out += "\\\\"; continue;
        case u'{': out += "\\{"; continue;
        case u'}': out += "\\}"; continue;
        case u'\t': out += "\\tab "; continue;
        case u'\r':
            if (k + 1 < text.size() && text[k + 1] == u'\n') ++k;
            out += "\\line ";
            continue;
        case u'\n': out += "\\line "; continue;
        default: break;
        }
        if (c < 0x20) continue;
        int b = zq::cp1252::fromUnicode(c);
        if (b >= 0x80) out += hexByte(b);
        else if (b >= 0) out += char(b);
        else out += "\\u" + QByteArray::number(int(int16_t(c))) + "?";
    }
    return out;
}

QByteArray rtfDocument(const ReportDocument& doc) {
    Tables tables;
    QByteArray body;
    int z = 0;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        // Every element is a shape, in drawing order; the page's own
        // paragraph anchors them and, but on the last page, ends it.
        QByteArray shapes;
        for (const auto& i : doc.pages[p].items) {
            switch (i.kind) {
            case DisplayItem::Kind::Text: shapes += textFrame(doc, i, tables, ++z); break;
            case DisplayItem::Kind::Bitmap: shapes += pictureFrame(doc, i, ++z); break;
            case DisplayItem::Kind::Line:
            case DisplayItem::Kind::Rect: shapes += shape(doc, i, ++z); break;
            }
        }
        body += "\\pard\\plain\\fs2 " + shapes;
        if (p + 1 < doc.pages.size()) body += "\\page";
        body += "\\par\n";
    }
    if (tables.fonts.isEmpty()) tables.font({});

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype f = 0; f < tables.fontNames.size(); ++f) out += fontEntry(int(f), tables.fontNames[f]);
    out += "}\n{\\colortbl;";
    for (const auto& c : tables.colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ";";
    out += "}\n{\\info{\\title " + rtfText(doc.title()) + "}}\n";
    QByteArray w = QByteArray::number(twips(doc.sheetWidth())), h = QByteArray::number(twips(doc.sheetHeight()));
    QByteArray ml = QByteArray::number(twips(doc.margins.left())), mr = QByteArray::number(twips(doc.margins.right()));
    QByteArray mt = QByteArray::number(twips(doc.margins.top())), mb = QByteArray::number(twips(doc.margins.bottom()));
    out += "\\paperw" + w + "\\paperh" + h + "\\margl" + ml + "\\margr" + mr + "\\margt" + mt + "\\margb" + mb;
    if (doc.landscape) out += "\\landscape";
    out += "\n\\sectd\\pgwsxn" + w + "\\pghsxn" + h + "\\marglsxn" + ml + "\\margrsxn" + mr + "\\margtsxn" + mt +
           "\\margbsxn" + mb + (doc.landscape ? "\\lndscpsxn" : "") + "\n";
    return out + body + "}\n";
}

bool writeRtf(const ReportDocument& doc, const QString& path, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = writeFailureReason(path, file);
        return false;
    }
    QByteArray data = rtfDocument(doc);
    if (file.write(data) != data.size() || !file.commit()) {
        if (error) *error = writeFailureReason(path, file);
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace zq::report
