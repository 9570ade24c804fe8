/*
 * Describes the declaration form's page as lists of layout items in report units and draws them
 * through a ZQRView: the header, one activity line, the totals block, the footer and a dashed cut
 * line. Each list is built once on first use and is drawn by drawItems at a vertical offset the
 * caller chooses. A Variant moves every item right, moves the header down and leaves out items
 * marked for the other output. Text items show either a literal or one of the FormValues chosen by
 * Field. Fitted items shrink their font until their text fits, and items that share a fit group
 * shrink together.
 */
#include "output/form/formlayout.h"

#include "runtime/forms/appcontext.h"
#include "runtime/report/displaylist.h"
#include "runtime/report/pagepainter.h"
#include "runtime/report/reportsettings.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace output::form {

namespace {

using Kind = LayoutItem::Kind;
using Only = LayoutItem::Only;

// The font faces the items name; metricsOf maps each face through installedFace before measuring
// it.
constexpr const char* kTimes = "Times New Roman";
constexpr const char* kSans = "MS Sans Serif";
constexpr const char* kCourier = "Courier New";

// Item builders, each box given as left, top, right, bottom. Fills, lines and outlines draw just
// the box, and picture keeps its file name in the item's text.
LayoutItem fill(int l, int t, int r, int b) { return {Kind::Fill, {l, t, r, b}}; }
LayoutItem line(int l, int t, int r, int b) { return {Kind::Line, {l, t, r, b}}; }
LayoutItem outline(int l, int t, int r, int b) { return {Kind::Outline, {l, t, r, b}}; }
LayoutItem picture(const char* file, int l, int t, int r, int b) { return {Kind::Picture, {l, t, r, b}, {}, 0, file}; }
// A text item keeps its literal with Field::None. Its only value marks it for the printed form,
// the RTF document or both, and drawItems skips the items of the other variant.
LayoutItem text(const char* s, Font f, int l, int t, int r, int b, int align, Only only = Only::Both) {
    return {Kind::Text, {l, t, r, b}, f, align, s, Field::None, only};
}
// A value item has an empty literal and names its Field; drawItems shows values[field] in its
// place.
LayoutItem value(Field field, Font f, int l, int t, int r, int b, int align) {
    return {Kind::Text, {l, t, r, b}, f, align, "", field};
}
// A value that keeps within its box by a smaller size, in half points.
LayoutItem fitted(Field field, Font f, int l, int t, int r, int b, int align, int width = 0) {
    LayoutItem i = value(field, f, l, t, r, b, align);
    i.fit = true;
    i.fitWidth = width;
    return i;
}

// A line of the amount in words: sized with the other line.
LayoutItem wordsLine(Field field, Font f, int l, int t, int r, int b) {
    // Both word lines share fit group 1, so fittedSize gives them one size, the one at which both
    // fit but never less than kWordsMinSize. Words1 and Words2 thus print at the same size even
    // when only one of them is long.
    LayoutItem i = fitted(field, f, l, t, r, b, 256);
    i.fitMin = kWordsMinSize;
    i.fitGroup = 1;
    return i;
}

QString trimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

// Whether a fitted item's text (its trailing blanks aside) fits its width at `size`.
bool fitsAt(const LayoutItem& i, const QString& s, double size) {
    Font f = i.font;
    f.size = size;
    // For example, Words1 spans x 56 to 315, so its text must render within 259 units.
    const int width = i.fitWidth > 0 ? i.fitWidth : i.box.right - i.box.left;
    // The lines of the amount in words can end with blanks left by empty groups; those blanks do
    // not count toward the width.
    const QString shown = trimmedRight(s);
    return renderedWidth(shown, f) <= width;
}

Font font(const char* face, double size, bool bold = false, bool underline = false) { return {face, size, bold, underline}; }

// The printed form's title; the RTF document's title has one blank fewer after "F-731".
const QString kTitle = QStringLiteral("Declaración Jurada Mensual - Form. F-731   -  Ley 6418");
const QString kRtfTitle = QStringLiteral("Declaración Jurada Mensual - Form. F-731  -  Ley 6418");

// Sets the face, the whole-number size, bold and underline through ZQAttris, then passes the
// unrounded size to ZQFontSize, because int(f.size) turns a fitted 7.5 into 7.
void setAttributes(ZQRView& rv, const Font& f) {
    rv.ZQAttris(QString::fromLatin1(f.face), int(f.size), f.bold ? 1 : 0, 0, f.underline ? 1 : 0, 0, 0, 0, 0, 0, 0, 255,
                255, 255);
    rv.ZQFontSize(f.size);
}

}  // namespace

// The printed form takes Variant's default values.
Variant printedVariant() { return {}; }

// The RTF document shifts every item right by xShift, moves the header down by headerYShift, and
// shifts the cut line right by its own cutXShift.
Variant rtfVariant() {
    Variant v;
    v.rtf = true;
    v.xShift = 34;
    v.cutXShift = 37;
    v.headerYShift = 23;
    v.headerHeight = 204;
    return v;
}

// Each list is a function-local static, built on its first call. Its items are drawn in list
// order, so the grey fills come before the lines and text that lie over them.
const std::vector<LayoutItem>& headerItems() {
    static const std::vector<LayoutItem> items = [] {
        const Font times8 = font(kTimes, 8), sans8 = font(kSans, 8), sans8b = font(kSans, 8, true);
        const Font courier9b = font(kCourier, 9, true), courier9 = font(kCourier, 9);
        const Font courier10b = font(kCourier, 10, true), courier11b = font(kCourier, 11, true);
        const Font sans12b = font(kSans, 12, true);
        return std::vector<LayoutItem>{
            fill(9, 59, 695, 76),
            fill(9, 150, 694, 165),
            line(321, 59, 321, 149),
            line(321, 94, 693, 94),
            line(321, 112, 693, 112),
            line(537, 75, 537, 131),
            line(454, 76, 454, 95),
            outline(9, 150, 694, 180),
            outline(9, 59, 694, 150),
            line(321, 131, 693, 131),
            picture(".\\logo_kvt.jpg", 636, 1, 686, 54),
            picture(".\\logoVestra.jpg", 11, 1, 61, 57),
            text("DIRECCION PROVINCIAL DE KALMERIA", font(kTimes, 9, true), 260, 4, 473, 18, 256),
            text("PROVINCIA DE VESTRA", font(kTimes, 9, true), 305, 22, 428, 36, 256),
            text("IMPUESTO SOBRE LOS INGRESOS BRUTOS", font(kSans, 10, true, true), 235, 40, 551, 55, 256),
            text("Del Titular", sans8b, 143, 62, 202, 74, 256),
            text("", sans8b, 360, 62, 676, 74, 256, Only::Printed),  // the title (kTitle)
            text("", sans8b, 359, 62, 671, 74, 256, Only::Rtf),      // the title (kRtfTitle)
            text("Apellido y Nombre o Razón Social", sans8, 19, 76, 178, 88, 256),
            text("Documento RTF", sans8, 601, 152, 679, 164, 256, Only::Rtf),
            value(Field::Razon, courier9b, 21, 89, 240, 103, 0),
            text("Domicilio:", sans8, 19, 104, 63, 116, 256),
            value(Field::Calle, courier9b, 21, 118, 193, 132, 0),
            text("Nr", times8, 198, 118, 209, 131, 256),
            value(Field::Puerta, courier9b, 209, 117, 243, 132, 258),
            text("Pi", times8, 247, 118, 256, 131, 256),
            value(Field::Piso, courier9, 260, 118, 280, 132, 256),
            text("Dp", times8, 283, 118, 296, 131, 256),
            value(Field::Dpto, courier9, 294, 117, 314, 131, 256),
            value(Field::Barrio, courier9b, 21, 134, 192, 147, 0),
            value(Field::LocPos, courier9b, 199, 134, 240, 148, 0),
            fitted(Field::DeclarationType, courier10b, 338, 77, 441, 91, 0),
            value(Field::Year, courier10b, 464, 78, 495, 93, 258),
            text("-", sans12b, 498, 75, 504, 94, 256),
            fitted(Field::MonthText, courier10b, 505, 78, 518, 92, 0),
            text("/", font(kSans, 11, true), 521, 76, 526, 91, 256),
            // Right-aligned and not clipped: a digit may reach the "/" before it.
            fitted(Field::Sequence, courier10b, 527, 78, 534, 93, 258, 8),
            text("Vencimiento", times8, 542, 78, 599, 91, 256),
            value(Field::DueDate, courier10b, 609, 78, 688, 93, 256),
            text("Registro", times8, 334, 99, 371, 112, 256),
            value(Field::Letra, courier11b, 405, 95, 422, 111, 256),
            text("-", sans12b, 418, 93, 424, 112, 256),
            value(Field::Mop, courier11b, 422, 95, 430, 111, 258),
            text("-", sans12b, 430, 93, 436, 112, 256),
            value(Field::Reg, courier11b, 435, 95, 488, 111, 258),
            text("F. Presentación", times8, 542, 99, 612, 112, 256),
            fitted(Field::PresentationDate, courier10b, 615, 97, 688, 112, 0),
            text("C.U.I.T.", times8, 334, 116, 371, 129, 256),
            value(Field::Cuit, courier10b, 406, 114, 509, 129, 258),
            text("Sistema de Control", times8, 542, 116, 628, 129, 256),
            value(Field::Regime, courier9b, 654, 114, 688, 129, 256),
            value(Field::DepositLabel, font(kTimes, 9, true), 330, 133, 531, 147, 0),
            text("$", font(kSans, 11, true), 535, 132, 543, 147, 256),
            fitted(Field::DepositAmount, courier10b, 601, 132, 688, 147, 258),
            text("I - Base Imponible", sans8b, 14, 152, 116, 164, 256),
            text("Codigo", sans8b, 15, 167, 54, 179, 256),
            text("Actividades declaradas", sans8b, 71, 167, 203, 179, 256),
            text("Unidades", sans8b, 368, 167, 421, 179, 256),
            text("Base Imponible", sans8b, 432, 167, 518, 179, 256),
            text("Alícuota", sans8b, 532, 167, 580, 179, 256),
            text("Imp. Determinado", sans8b, 586, 167, 685, 179, 256),
        };
    }();
    return items;
}

// One activity line, 14 units tall: vertical rules from 0 to 14 and a bottom rule at 14, with six
// value columns between them, drawn at whatever y drawItems is given.
const std::vector<LayoutItem>& activityItems() {
    static const std::vector<LayoutItem> items = [] {
        const Font courier8 = font(kCourier, 8);
        return std::vector<LayoutItem>{
            line(9, 14, 694, 14),
            line(9, 0, 9, 14),
            line(694, 0, 694, 14),
            line(61, 0, 61, 14),
            line(393, 0, 393, 14),
            line(433, 0, 433, 14),
            line(525, 0, 525, 14),
            line(585, 0, 585, 14),
            value(Field::ActCod, courier8, 14, 0, 55, 12, 2),
            value(Field::ActDes, font(kTimes, 6), 66, 0, 389, 12, 0),
            value(Field::Units, courier8, 399, 0, 426, 12, 2),
            fitted(Field::Base, courier8, 442, 0, 518, 12, 2),
            value(Field::Rate, courier8, 536, 0, 570, 12, 2),
            fitted(Field::Determined, courier8, 598, 0, 688, 12, 2),
        };
    }();
    return items;
}

// The totals block, 138 units tall inside its outline, in three columns split at x 207 and 444.
// TotalLabel and DueLabel come from the values, so their captions can change with the declaration.
const std::vector<LayoutItem>& totalsItems() {
    static const std::vector<LayoutItem> items = [] {
        const Font sans8 = font(kSans, 8), sans8b = font(kSans, 8, true), courier9 = font(kCourier, 9);
        const Font times8b = font(kTimes, 8, true);
        return std::vector<LayoutItem>{
            fill(13, 64, 199, 94),
            fill(444, 89, 586, 122),
            fill(444, 0, 586, 56),
            fill(207, 0, 350, 23),
            fill(10, 0, 114, 23),
            outline(9, 0, 695, 138),
            line(207, 0, 207, 138),
            line(444, 0, 444, 138),
            line(9, 23, 695, 23),
            line(207, 40, 444, 40),
            line(207, 56, 444, 56),
            line(207, 73, 444, 73),
            line(207, 89, 444, 89),
            line(207, 105, 444, 105),
            line(207, 122, 444, 122),
            line(444, 56, 695, 56),
            line(444, 89, 695, 89),
            line(444, 122, 695, 122),
            text("II - Base Exenta", sans8b, 15, 6, 106, 18, 256),
            fitted(Field::Exempt, courier9, 124, 4, 200, 18, 258),
            text("V - Detalle de Deducciones", sans8b, 21, 73, 177, 85, 257),
            value(Field::PaymentMode, font(kCourier, 9, true), 22, 120, 194, 135, 0),
            text("III - Base Sujeta a Imp.", sans8b, 215, 6, 346, 18, 256),
            fitted(Field::TaxableBase, courier9, 358, 5, 434, 18, 2),
            text("IV - Imp Determinado", sans8b, 449, 6, 568, 18, 256),
            fitted(Field::DeterminedTax, courier9, 612, 4, 688, 18, 2),
            text("VI - Total Deducciones", sans8b, 449, 36, 580, 48, 257),
            fitted(Field::TotalDeductions, courier9, 612, 34, 688, 48, 2),
            value(Field::TotalLabel, times8b, 448, 66, 608, 80, 0),
            fitted(Field::Total, courier9, 612, 66, 688, 80, 2),
            text("VII - Intereses", sans8b, 449, 99, 529, 111, 256),
            fitted(Field::Interest, courier9, 612, 99, 688, 113, 2),
            value(Field::DueLabel, times8b, 448, 124, 609, 138, 0),
            fitted(Field::DueAmount, courier9, 612, 124, 688, 138, 258),
            text("Desgravaciones", sans8, 221, 26, 297, 38, 256),
            fitted(Field::Relief, courier9, 358, 25, 434, 38, 2),
            text("Percepciones", sans8, 221, 42, 285, 54, 256),
            fitted(Field::Perceptions, courier9, 358, 41, 434, 54, 2),
            text("Retenciones", sans8, 221, 60, 280, 72, 256),
            fitted(Field::Retentions, courier9, 358, 58, 434, 71, 2),
            text("Recaudación Bancaria", sans8, 221, 75, 329, 87, 256),
            fitted(Field::BankCollections, courier9, 358, 74, 434, 87, 2),
            text("Saldo Anterior", sans8, 221, 91, 286, 103, 256),
            fitted(Field::PriorBalance, courier9, 358, 90, 434, 103, 2),
            text("Pago a Cuenta", sans8, 221, 109, 291, 121, 256),
            fitted(Field::AdvancePayment, courier9, 358, 107, 434, 120, 2),
            text("Crédito Fiscal", sans8, 221, 125, 283, 137, 256),
            fitted(Field::TaxCredit, courier9, 358, 123, 434, 136, 2),
        };
    }();
    return items;
}

// The footer: the dated line, the amount in words in two boxes side by side, the signer's name and
// role, and the fixed notices.
const std::vector<LayoutItem>& footerItems() {
    static const std::vector<LayoutItem> items = [] {
        const Font times8 = font(kTimes, 8), times7 = font(kTimes, 7), courier7 = font(kCourier, 7);
        return std::vector<LayoutItem>{
            value(Field::DatedLine, times8, 5, 1, 324, 14, 256),
            text("Son Pesos:", times8, 5, 16, 53, 29, 256),
            // Each line of words within its own box, side by side.
            wordsLine(Field::Words1, times8, 56, 17, 315, 30),
            wordsLine(Field::Words2, times8, 317, 17, 576, 30),
            text("Firma Responsable", times7, 594, 17, 665, 28, 256),
            text("Declaro que los datos consignados en este Form. son correctos, completos y que he confeccionado "
                 "esta DDJJ sin omitir o falsear datos.",
                 times7, 5, 32, 512, 43, 256),
            value(Field::SignerName, courier7, 556, 32, 695, 45, 1),
            text("Sr. CONTRIBUYENTE: Ud deberá presentar la presente Declaración Jurada en la R.U.D. Casa Central o "
                 "Delegaciones y/o Receptorias",
                 times7, 5, 45, 511, 56, 256),
            value(Field::SignerRole, courier7, 556, 46, 695, 60, 1),
            text("IMPORTANTE: Este Formulario no acredita Pago.", times8, 233, 57, 468, 70, 256),
            text(" habilitadas al fin.", font(kSans, 8), 3, 58, 83, 70, 256),
        };
    }();
    return items;
}

// A horizontal cut line made of 27 dashes, each with top and bottom at 0, running from x 9 to x
// 685.
const std::vector<LayoutItem>& cutLineItems() {
    static const std::vector<LayoutItem> items = [] {
        static const int dashes[27][2] = {{9, 28},    {35, 53},   {60, 79},   {86, 104},  {110, 129}, {136, 154},
                                          {161, 180}, {187, 205}, {211, 230}, {237, 255}, {261, 280}, {288, 306},
                                          {312, 331}, {338, 356}, {362, 381}, {389, 407}, {413, 432}, {440, 458},
                                          {464, 483}, {490, 508}, {514, 533}, {540, 558}, {565, 584}, {591, 609},
                                          {615, 634}, {641, 659}, {666, 685}};
        std::vector<LayoutItem> out;
        for (const auto& d : dashes) out.push_back(line(d[0], 0, d[1], 0));
        return out;
    }();
    return items;
}

// Draws a list with its top at y. Every item shifts right by v.xShift, and when header is true the
// items also move down by v.headerYShift.
void drawItems(ZQRView& rv, const std::vector<LayoutItem>& items, int y, const Variant& v, const FormValues& values,
               bool header) {
    const int dx = v.xShift, dy = y + (header ? v.headerYShift : 0);
    auto valueOf = [&](Field f) { return values[static_cast<size_t>(f)]; };
    for (const LayoutItem& i : items) {
        // An item marked for one variant is drawn only in that variant.
        if ((i.only == Only::Printed && v.rtf) || (i.only == Only::Rtf && !v.rtf)) continue;
        const int l = i.box.left + dx, t = i.box.top + dy, r = i.box.right + dx, b = i.box.bottom + dy;
        switch (i.kind) {
        case Kind::Fill: rv.ZqDrawRect(l, t, r, b, 1, 128, 128, 128, 1, 224, 224, 224); break;
        case Kind::Outline: rv.ZqDrawRect(l, t, r, b, 1, 0, 0, 0, 0, 255, 255, 255); break;
        case Kind::Line: rv.ZqDrawLine(l, t, r, b, 1, 0, 0, 0); break;
        // The picture's path is resolved through logoPath each time the item is drawn.
        case Kind::Picture: rv.ZqDrawBitmap(logoPath(QString::fromLatin1(i.text)), l, t, r, b); break;
        case Kind::Text: {
            // The item's literal for Field::None; otherwise the value at the field's index in
            // values.
            QString s = i.field == Field::None ? QString::fromUtf8(i.text) : valueOf(i.field);
            // An empty literal stands for the title: the RTF title for an Rtf-only item, the
            // printed title for any other.
            if (i.field == Field::None && s.isEmpty()) s = i.only == Only::Rtf ? kRtfTitle : kTitle;
            if (i.fit) {
                // Smaller, on the baseline the box's own size would have.
                Font f = i.font;
                // The size is worked out over the whole list, so a grouped item shrinks along with
                // its partners.
                f.size = fittedSize(items, i, values);
                // The drop is how far the smaller font's ascent is below the full size's ascent.
                // Moving the text down by it keeps the baseline where the full size had it;
                // ascents of 10 and 8.6 units give a drop of 1.
                const int drop = baselineDrop(i.font, f);
                setAttributes(rv, f);
                rv.ZQDrawText(s, l, t + drop, r, b, i.align);
            } else {
                setAttributes(rv, i.font);
                rv.ZQDrawText(s, l, t, r, b, i.align);
            }
            break;
        }
        }
    }
}

// Steps the item's size down by kFitSizeStep, never below fitMin, until the text fits; a starting
// size at or under fitMin is returned as it is. If the step were 0.5 and fitMin 6, a size of 8
// that does not fit at 8, 7.5 or 7 stops at 6.5 if it fits there, and at 6 otherwise.
double fittedSize(const std::vector<LayoutItem>& items, const LayoutItem& item, const FormValues& values) {
    auto valueOf = [&](const LayoutItem& i) { return values[static_cast<size_t>(i.field)]; };
    auto allFit = [&](double size) {
        // Outside a group, only this item's own text decides. In a nonzero group, every fitted
        // item of the same list and group must fit at the size, each measured in its own face and
        // against its own width.
        if (item.fitGroup == 0) return fitsAt(item, valueOf(item), size);
        for (const LayoutItem& i : items)
            if (i.fit && i.fitGroup == item.fitGroup && !fitsAt(i, valueOf(i), size)) return false;
        return true;
    };
    double size = item.font.size;
    while (size > item.fitMin && !allFit(size)) size = std::max(item.fitMin, size - kFitSizeStep);
    return size;
}

// Draws the cut line at y, shifted by cutXShift rather than xShift, so its offset can differ from
// that of the other items.
void drawCutLine(ZQRView& rv, int y, const Variant& v) {
    for (const LayoutItem& i : cutLineItems())
        rv.ZqDrawLine(i.box.left + v.cutXShift, y + i.box.top, i.box.right + v.cutXShift, y + i.box.bottom, 1, 0, 0,
                      0);
}

// A name found in the working directory, under any letter case, is used as it is given.
QString logoPath(const QString& name) {
    if (!zq::report::findFileAnyCase(name, QDir::currentPath()).isEmpty()) return name;
    QString bare = name;
    // Otherwise the leading ".\" is dropped and FindPicture looks up the bare name; if that also
    // finds nothing, the name is returned unchanged for the draw call.
    if (bare.startsWith(QLatin1String(".\\"))) bare = bare.mid(2);
    const QString inPictures = zq_stdfu_mod::FindPicture(bare);
    return inPictures.isEmpty() ? name : inPictures;
}

namespace {

// Metrics on a device of 9600 dots per inch, so that the glyphs' widths are
// not rounded to whole report units: its lengths are in hundredths of a unit.
constexpr double kFine = 100.0;

QFontMetricsF metricsOf(const Font& f) {
    QFont qf(zq::report::installedFace(QString::fromLatin1(f.face)));
    qf.setPointSizeF(f.size);
    qf.setBold(f.bold);
    qf.setUnderline(f.underline);
    // Kerning is off and hinting is not used, so the measured widths do not depend on kerning
    // pairs or on hinting at the chosen size.
    qf.setKerning(false);
    qf.setHintingPreference(QFont::PreferNoHinting);
    QImage device(1, 1, QImage::Format_RGB32);
    // 377953 dots per meter give the fine device that the comment above describes.
    device.setDotsPerMeterX(377953);
    device.setDotsPerMeterY(377953);
    return QFontMetricsF(qf, &device);
}

}  // namespace

// The result is in report units: an advance of 1234 fine units gives 12.34.
double textWidth(const QString& text, const Font& f) { return metricsOf(f).horizontalAdvance(text) / kFine; }

// The wider of this measure and the painter's own, so whether a text fits is judged by whichever
// measure is larger.
double renderedWidth(const QString& text, const Font& f) {
    const zq::report::TextStyle painted{QString::fromLatin1(f.face), f.size, f.bold, false, f.underline, false};
    return std::max(textWidth(text, f), zq::report::paintedWidth(painted, text));
}

int baselineDrop(const Font& from, const Font& to) {
    // The difference is rounded to whole report units, and it is positive when `to` has a smaller
    // ascent than `from`.
    return int(std::lround((metricsOf(from).ascent() - metricsOf(to).ascent()) / kFine));
}

}  // namespace output::form
