/*
 * Replays a document's display list through QPainter on any paint device. The viewer calls
 * paintPage with a painter already set up by useDrawingUnits, while printing and PDF writing go
 * through paintAll, which sets up the scale, starts each page and paints its items inside a batch
 * run. Items are drawn in list order after a shift by the margins, so later items cover earlier
 * ones. Fonts are sized so a point comes out the same number of drawing units on every device,
 * which is why paintedWidth can measure on a 96-dpi image. A PDF goes through a save file
 * committed only after every page was painted.
 */
#include "runtime/report/pagepainter.h"

#include "runtime/core/writefailure.h"
#include "runtime/forms/batchrun.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace zq::report {

namespace {

constexpr int kDefaultPoints = 10;
constexpr int kPdfResolution = 1200;

QFont fontFor(const TextStyle& s, const QPaintDevice* device) {
    QFont f(installedFace(s.font));
    QString key = s.font.trimmed().toLower();
    if (key.startsWith(QLatin1String("courier"))) f.setStyleHint(QFont::TypeWriter);
    else if (key.startsWith(QLatin1String("times"))) f.setStyleHint(QFont::Serif);
    else f.setStyleHint(QFont::SansSerif);
    // A point is 96/72 drawing units whatever the device: the device turns
    // points into its own pixels, and the painter's scale takes drawing
    // units to those pixels, so the size is given back in device terms.
    const double points = s.size > 0 ? s.size : kDefaultPoints;
    // Example: on a printer reporting 600 dpi, 10 points becomes 10 x 96 / 600 = 1.6 points; the
    // device turns that into 1.6 / 72 x 600 = 13.3 pixels in painter coordinates, which are 13.3
    // drawing units, and the painter's scale of 6.25 makes them 83.3 printer dots, 10 points
    // again. Without a device 96 is used and the size stays as given.
    double dpi = device ? device->logicalDpiY() : kUnitsPerInch;
    f.setPointSizeF(points * double(kUnitsPerInch) / dpi);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setStrikeOut(s.strike);
    // Hinting fits glyphs to the device's pixel grid and so changes advances from device to
    // device; with hinting and kerning off, widths measured at 96 dpi hold on a 1200-dpi PDF too.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// A device of 96 dots per inch: one dot is one drawing unit.
const QPaintDevice* unitDevice() {
    // 3780 dots per metre is 96.01 per inch, which Qt reports as a logical dpi of 96, so fontFor
    // leaves point sizes as given on this image; the image is built once, on first use.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

QPen penFor(const DisplayItem& i) {
    QPen pen(i.color);
    pen.setWidthF(i.pen > 0 ? i.pen : 0);  // 0: a cosmetic one-pixel line
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QRectF boxOf(const DisplayItem& i) {
    // normalized() lets an item give its corners in either order; lines are drawn from the raw
    // points instead, keeping their direction.
    return QRectF(QPointF(i.left, i.top), QPointF(i.right, i.bottom)).normalized();
}

// The item as a printer in shades of grey prints it.
DisplayItem inGrey(const DisplayItem& i) {
    // Works on a copy, so the stored document keeps its colours. qGray weights red, green and blue
    // 11, 16 and 5 out of 32: pure red (255, 0, 0) becomes grey 87.
    DisplayItem g = i;
    auto grey = [](const QColor& c) {
        const int v = qGray(c.rgb());
        return QColor(v, v, v);
    };
    g.color = grey(i.color);
    g.background = grey(i.background);
    if (!i.image.isNull()) g.image = i.image.convertToFormat(QImage::Format_Grayscale8);
    return g;
}

void paintItem(QPainter& p, const DisplayItem& i) {
    switch (i.kind) {
    case DisplayItem::Kind::Text: {
        QRectF box = boxOf(i);
        // The normalized box is filled first so the text is drawn over its background.
        if (i.filled) p.fillRect(box, i.background);
        p.setFont(fontFor(i.style, p.device()));
        p.setPen(i.color);
        // Text always hangs from the top of its box; only the low two bits of align choose the
        // side, and a value of 3 falls to left.
        int flags = Qt::AlignTop;
        switch (i.horizontal()) {
        case kAlignCenter: flags |= Qt::AlignHCenter; break;
        case kAlignRight: flags |= Qt::AlignRight; break;
        default: flags |= Qt::AlignLeft; break;
        }
        // Without the 256 flag drawText clips to the box, so a text longer than its box is cut off
        // at the edge.
        if (!i.clipped()) flags |= Qt::TextDontClip;
        p.drawText(box, flags, i.text);
        break;
    }
    case DisplayItem::Kind::Line:
        p.setPen(penFor(i));
        p.drawLine(QPointF(i.left, i.top), QPointF(i.right, i.bottom));
        break;
    case DisplayItem::Kind::Rect:
        p.setPen(penFor(i));
        p.setBrush(i.filled ? QBrush(i.background) : QBrush(Qt::NoBrush));
        p.drawRect(boxOf(i));
        // The brush is reset so a filled rectangle's brush does not stay on the painter for later
        // items.
        p.setBrush(Qt::NoBrush);
        break;
    case DisplayItem::Kind::Bitmap:
        p.drawImage(boxOf(i), i.image);
        break;
    }
}

QPageLayout layoutOf(const ReportDocument& doc) {
    // Margins stay zero: the document's margins are applied by translating the painter, so the
    // device's page must be the whole sheet.
    return QPageLayout(doc.pageSize, doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

double paintedWidth(const TextStyle& style, const QString& text) {
    // Measured on the 96-dpi image, where one pixel is one drawing unit, so the advance is already
    // in drawing units.
    return QFontMetricsF(fontFor(style, unitDevice()), unitDevice()).horizontalAdvance(text);
}

void useDrawingUnits(QPainter& painter, double dpiX, double dpiY) {
    // Example: a 1200-dpi PDF writer gets a scale of 12.5, so an item at x = 96 lands 1200 dots,
    // one inch, from the sheet's edge.
    painter.scale(dpiX / kUnitsPerInch, dpiY / kUnitsPerInch);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

namespace {
// Paints a page's items while `goOn` answers true after each; false when it stopped them.
template <class GoOn>
bool paintItems(QPainter& painter, const ReportDocument& doc, const DisplayPage& page, GoOn goOn, bool grey = false) {
    // save and restore keep the margin shift from adding up over pages or staying on the caller's
    // painter.
    painter.save();
    painter.translate(doc.margins.left(), doc.margins.top());
    bool whole = true;
    for (const auto& item : page.items) {
        if (grey) paintItem(painter, inGrey(item));
        else paintItem(painter, item);
        // goOn is asked after each item, so at least the first item is painted before a stop takes
        // effect.
        if (!goOn()) {
            whole = false;
            break;
        }
    }
    painter.restore();
    return whole;
}
}  // namespace

void paintPage(QPainter& painter, const ReportDocument& doc, const DisplayPage& page) {
    paintItems(painter, doc, page, [] { return true; });
}

namespace {
// Paints every page on a device that is already sized for the document.
// A long document is painted as a batch: the event loop turns while the
// other windows' input is held, and the painting stops (false) when the
// program ends meanwhile.
template <class Device>
bool paintAll(const ReportDocument& doc, Device& device, bool grey = false) {
    // The batch run lasts for the whole document; its step() is what paintItems calls after every
    // item.
    zq::BatchRun run;
    QPainter painter;
    // A device that cannot start painting fails the whole run before any page is drawn.
    if (!painter.begin(&device)) return false;
    useDrawingUnits(painter, device.logicalDpiX(), device.logicalDpiY());
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        // The first page comes with begin(); each further page needs newPage, and a refusal ends
        // the painter and fails.
        if (n > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        if (!paintItems(painter, doc, doc.pages[n], [&run] { return run.step(); }, grey)) {
            painter.end();
            return false;
        }
    }
    // end() gives the device's last answer: a printer or PDF writer that cannot finish reports
    // false here.
    return painter.end();
}
}  // namespace

namespace {
bool writePdfFile(const ReportDocument& doc, const QString& path, QString* error, bool grey) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // cancelled run leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = writeFailureReason(path, file);
        return false;
    }
    bool painted = false;
    {
        // The writer lives in its own scope so it finishes the PDF and lets go of the file before
        // commit or cancelWriting.
        QPdfWriter writer(&file);
        // 1200 dots per inch gives a scale of 12.5 device dots per drawing unit.
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(layoutOf(doc));
        writer.setTitle(doc.title());
        writer.setCreator(QStringLiteral("ZQRView"));
        painted = paintAll(doc, writer, grey);
    }
    if (!painted) {
        file.cancelWriting();
        if (error) *error = QStringLiteral("no se pudo dibujar el documento");
        return false;
    }
    if (!file.commit()) {
        if (error) *error = writeFailureReason(path, file);
        return false;
    }
    return true;
}
}  // namespace

void preparePrinter(QPrinter& printer, const ReportDocument& doc) {
    printer.setDocName(doc.title());
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(doc));
}

bool printDocument(const ReportDocument& doc, QPrinter& printer, QString* error) {
    // The report's own paper and orientation, whatever was chosen since:
    // its layout was made for them.
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(doc));
    // A printer sent to a PDF file bypasses QPrinter's own PDF output and goes through
    // writePdfFile, grey when grey scale was chosen; a real printer is painted by paintAll without
    // grey.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writePdfFile(doc, printer.outputFileName(), error, printer.colorMode() == QPrinter::GrayScale);
    if (paintAll(doc, printer)) return true;
    if (error) {
        *error = printer.printerState() == QPrinter::Aborted ? QStringLiteral("se canceló la impresión")
                                                               : QStringLiteral("la impresora no aceptó el documento");
    }
    return false;
}

QString printFailureMessage(const QString& name, const QPrinter& printer, const QString& reason) {
    // The place named is the output file when printing to PDF, else the printer's name, else
    // nothing.
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    const QString where = !file.isEmpty() ? QStringLiteral(" en el archivo \"%1\"").arg(QDir::toNativeSeparators(file))
                          : !printer.printerName().isEmpty()
                              ? QStringLiteral(" en la impresora \"%1\"").arg(printer.printerName())
                              : QString();
    return QStringLiteral("No se pudo imprimir \"%1\"%2: %3").arg(name, where, reason);
}

bool writePdf(const ReportDocument& doc, const QString& path, QString* error) {
    return writePdfFile(doc, path, error, false);
}

}  // namespace zq::report
