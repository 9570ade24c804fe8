#pragma once
// The page layout of the monthly declaration form as data: the header,
// the activity line, the totals block, the footer and the cut line between
// the two copies, each a list of items (grey fills, rulings, outlines,
// pictures, texts) in drawing order, with y measured from the top of its
// part. The printed form and the RTF document draw the same tables; the
// document's changes (a shift to the right, a taller header, its own title
// and the "Documento RTF" label) are given by a Variant.

#include "runtime/report/zqrview.h"

#include <QString>
#include <array>
#include <vector>

namespace output::form {

// The values a copy of the form prints, already formatted.
enum class Field {
    None,
    // header
    Razon, Calle, Puerta, Piso, Dpto, Barrio, LocPos, DeclarationType, Year, MonthText, Sequence, DueDate,
    Letra, Mop, Reg, PresentationDate, Cuit, Regime, DepositLabel, DepositAmount,
    // activity line
    ActCod, ActDes, Units, Base, Rate, Determined,
    // totals block
    Exempt, PaymentMode, TaxableBase, DeterminedTax, Relief, Perceptions, Retentions, BankCollections,
    PriorBalance, AdvancePayment, TaxCredit, TotalDeductions, TotalLabel, Total, Interest, DueLabel, DueAmount,
    // footer
    DatedLine, Words1, Words2, SignerName, SignerRole,
    Count
};

using FormValues = std::array<QString, static_cast<size_t>(Field::Count)>;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Font {
    const char* face = "";
    double size = 0;  // points; a fitted value may take a half point (7.5)
    bool bold = false;
    bool underline = false;
};

struct LayoutItem {
    enum class Kind { Fill, Line, Outline, Picture, Text };
    // Items drawn by one of the two documents only.
    enum class Only { Both, Printed, Rtf };
    Kind kind = Kind::Text;
    Box box;
    Font font{};
    int align = 0;
    const char* text = "";   // a fixed text, or a picture's file name
    Field field = Field::None;
    Only only = Only::Both;
    // A value drawn smaller (down to fitMin points) when it is wider than
    // its box (or than fitWidth, when given): at the largest size, in steps
    // of kFitSizeStep, at which it fits. The values of one fitGroup (other
    // than 0) share one size: the largest at which each fits its own box.
    // Widths are measured by renderedWidth: a value must keep inside its
    // box in both documents.
    bool fit = false;
    int fitWidth = 0;
    double fitMin = 6;
    int fitGroup = 0;
};

// How a document draws the tables.
struct Variant {
    bool rtf = false;
    int xShift = 0;        // added to every x
    int cutXShift = 0;     // added to every x of the cut line's dashes
    int headerYShift = 0;  // added to every y of the header's items
    int headerHeight = 181;
};

inline constexpr int kActivityHeight = 15;
inline constexpr int kTotalsHeight = 140;
inline constexpr int kFooterHeight = 71;
inline constexpr int kCutLineY = 497;
// Every fitted value (the header's texts, the amounts, the lines of words)
// drops from its own size in half points, the size an RTF document states.
inline constexpr double kFitSizeStep = 0.5;
// The two lines of words are drawn at one size, from their font's 8 points
// down to this smallest one, small enough for the words of the largest
// money value to fit their boxes.
inline constexpr double kWordsMinSize = 0.5;

Variant printedVariant();
Variant rtfVariant();

const std::vector<LayoutItem>& headerItems();
const std::vector<LayoutItem>& activityItems();
const std::vector<LayoutItem>& totalsItems();
const std::vector<LayoutItem>& footerItems();
// The 27 dashes of the cut line, as lines at y 0.
const std::vector<LayoutItem>& cutLineItems();

// Draws the items at vertical position `y` of the page (with the header's
// shift when `header`), taking texts of fields from `values`. A fitted
// value is drawn smaller when it does not fit its box, on the baseline its
// box's own size would have; the two lines of words shrink together.
void drawItems(ZQRView& rv, const std::vector<LayoutItem>& items, int y, const Variant& v, const FormValues& values,
               bool header = false);
void drawCutLine(ZQRView& rv, int y, const Variant& v);

// The picture file to draw for a logo named ".\name": found in the current
// folder, else in the program's picture folder; the name itself when it is
// in neither (its box stays empty).
QString logoPath(const QString& name);

// The width, in report units, of `text` in the font by the face's own
// widths, unrounded.
double textWidth(const QString& text, const Font& font);
// The width, in report units, that `text` may take in the font: the wider
// of the advances the engine paints it with (in the printed form, where the
// glyphs of a small size take a little more than the face's widths) and the
// face's own widths (by which a word processor lays the RTF document out),
// so that a text that fits by this width fits in both documents.
double renderedWidth(const QString& text, const Font& font);
// The size the values of a fitted item's group are drawn at, for the
// values in `values` (the item's own size when they fit).
double fittedSize(const std::vector<LayoutItem>& items, const LayoutItem& item, const FormValues& values);
// How much lower a text in `to` starts so that it stands on the baseline of `from`.
int baselineDrop(const Font& from, const Font& to);

}  // namespace output::form
