#pragma once
// The recorded form of a report: every drawing call of the report engine
// appends one item to the display list of the open page. Coordinates are in
// drawing units of 1/96 inch, measured from the top-left corner of the
// printable area (the page less its margins). The backends (viewer window,
// printer, PDF, RTF) replay the same list, so every destination shows the
// same layout.

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <memory>
#include <vector>

namespace zq::report {

// Drawing units per inch, and twips (1/1440 inch) per drawing unit.
inline constexpr int kUnitsPerInch = 96;
inline constexpr int kTwipsPerUnit = 15;

// Text alignment flags, as the report calls pass them.
inline constexpr int kAlignCenter = 1;
inline constexpr int kAlignRight = 2;
inline constexpr int kNoClip = 256;

struct TextStyle {
    QString font;  // as the report names it ("Arial", "Courier New", ...); empty: the default face
    double size = 0;  // points, halves too (7.5); 0: the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
};

struct DisplayItem {
    enum class Kind { Text, Line, Rect, Bitmap };
    Kind kind = Kind::Text;
    int left = 0, top = 0, right = 0, bottom = 0;  // a line runs from (left, top) to (right, bottom)
    QString text;       // a text's characters; a bitmap's file name as the report gave it
    TextStyle style;    // texts
    int align = 0;      // texts: 0 left, 1 centred, 2 right, + 256 not clipped to the box
    int pen = 1;        // width of lines and borders in drawing units (0: the thinnest line)
    QColor color{0, 0, 0};        // text, line or border colour
    bool filled = false;          // texts and rectangles: background filled with `background`
    QColor background{255, 255, 255};
    QImage image;       // bitmaps: the picture, loaded when it was drawn

    bool clipped() const { return (align & kNoClip) == 0; }
    int horizontal() const { return align & 3; }  // 0 left, 1 centred, 2 right
};

struct DisplayPage {
    std::vector<DisplayItem> items;
};

// Where the document goes, as the report engine's destination codes say.
enum class Destination { Printer = 0, Screen = 1, File = 2 };
enum class FileFormat { Pdf = 0, Rtf = 1 };

struct ReportDocument {
    QString name;                 // the document name given by the report
    Destination destination = Destination::Screen;
    FileFormat format = FileFormat::Pdf;
    QPageSize pageSize{QPageSize::Letter};
    bool landscape = false;
    QMarginsF margins{24, 24, 24, 24};  // drawing units
    std::vector<DisplayPage> pages;

    // The whole sheet and the printable area, in drawing units.
    double sheetWidth() const;
    double sheetHeight() const;
    double usableWidth() const { return sheetWidth() - margins.left() - margins.right(); }
    double usableHeight() const { return sheetHeight() - margins.top() - margins.bottom(); }
    // The title a document carries: its name without the folders of a file
    // report's path ("C:\\Datos\\IB...W" is titled "IB...W").
    QString title() const;
};

using DocumentPtr = std::shared_ptr<const ReportDocument>;

// A readable dump of the display list, one line per page and per item:
// the document line, "page N", then the items in drawing order.
QString dumpDocument(const ReportDocument& doc);

// The face that stands in for a font named by a report, with the same
// metrics ("Arial" -> "Liberation Sans" ...); the name itself when it has
// no stand-in. installedFace() gives the stand-in only when it is installed.
QString standInFace(const QString& reportFont);
QString installedFace(const QString& reportFont);

}  // namespace zq::report
