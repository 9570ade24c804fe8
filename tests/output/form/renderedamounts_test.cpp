// Every amount of the printed form whole inside its box, as the two
// documents show it: the printed PDF, whose clipped texts are cut at their
// boxes, and LibreOffice's rendering of the RTF document, which wraps a
// text wider than its box onto a line out of sight. From amounts that fit
// at their boxes' own sizes to the bound of the amounts, 999999999.99
// either way, and the total of the deductions, the sum of seven of them.
// And every value of the form drawn smaller to fit its box (the amounts and
// the header's declaration type, month, sequence and presentation date) at
// the largest size, in half points, at which it fits.

#include "output/form/formlayout.h"
#include "output/form/printform.h"
#include "runtime/report/pagepainter.h"
#include "runtime/report/reportengine.h"
#include "tests/output/form/formdb.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

using namespace formtest;
using zq::report::DisplayItem;

namespace {

// Every amount field of the form's header and totals block and of the
// activity line is set to each of these in turn.
const char* const kAmounts[] = {"12345678.90", "-1234567.89", "99999999.99", "999999999.99", "-999999999.99"};

// Texts of amounts per copy: the amount due in the header, the base, rate
// and tax of the activity line, the thirteen amounts of the totals block
// and the amount due below them.
constexpr int kAmountItemsPerCopy = 18;

bool isAmount(const DisplayItem& i) {
    static const QRegularExpression amount(QStringLiteral(R"(^-?\d+\.\d\d$)"));
    return i.kind == DisplayItem::Kind::Text && amount.match(i.text).hasMatch();
}

QString trimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

std::string describe(const DisplayItem& i) {
    return "\"" + i.text.toStdString() + "\" in " + i.style.font.toStdString() + " " + std::to_string(i.style.size) +
           " at " + std::to_string(i.left) + "," + std::to_string(i.top) + "-" + std::to_string(i.right) + "," +
           std::to_string(i.bottom) + " align " + std::to_string(i.align);
}

// The form printed to a PDF and written as an RTF document with every
// amount at `amount`; the display lists of both.
struct Documents {
    zq::report::DocumentPtr printed, rtf;
    QString printedPdf, rtfFile;
};

Documents printBoth(FormDb& db, const QString& stem, const Key& key = {}) {
    zqtest::ScriptedUi ui;
    Documents out;
    zq::Currency cuit = key.cuit;
    int16_t year = key.year, month = key.month, sequence = key.sequence;
    out.printedPdf = db.file(stem + QStringLiteral(".pdf"));
    ui.expectPrinter(out.printedPdf);
    RRPT02_MOD::Execute(cuit, year, month, sequence);
    out.printed = zq::report::currentDocument();
    QString document = db.file(stem);
    RRPT03_MOD::Execute(cuit, year, month, sequence, document);
    out.rtf = zq::report::currentDocument();
    out.rtfFile = document + QStringLiteral(".rtf");
    return out;
}

}  // namespace

// The report engine's own items: no clipped text, and no amount, is wider
// than its box as the engine paints it (with the face it is drawn in), in
// either document.
TEST(FormAmounts, NoClippedTextOrAmountIsWiderThanItsBox) {
    for (const char* amount : kAmounts) {
        SCOPED_TRACE(amount);
        FormDb db;
        addDeclaration(db, {}, 1);
        setEveryAmount(db, amount);
        const Documents docs = printBoth(db, QStringLiteral("form"));
        for (const auto& [name, doc] : {std::pair{"printed", docs.printed}, std::pair{"RTF", docs.rtf}}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(doc->pages.size(), 1u);
            int amounts = 0, clipped = 0;
            for (const DisplayItem& i : doc->pages[0].items) {
                if (i.kind != DisplayItem::Kind::Text || !(i.clipped() || isAmount(i))) continue;
                amounts += isAmount(i);
                clipped += i.clipped();
                const double width = zq::report::paintedWidth(i.style, trimmedRight(i.text));
                EXPECT_LE(width, double(i.right - i.left)) << describe(i) << " is " << width << " wide";
            }
            EXPECT_EQ(amounts, 2 * kAmountItemsPerCopy);
            EXPECT_GE(clipped, 2 * 14) << "the amounts of the totals block and the activity line are clipped";
        }
    }
}

// LibreOffice's rendering of the RTF document: each amount's box shows the
// whole amount, character for character, and nothing of it lies outside
// the box (a line wrapped out of the box leaves the box showing a part).
TEST(FormAmounts, LibreOfficeShowsEveryAmountWholeInItsBox) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is missing (scripts/setup installs libreoffice-writer-nogui)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing (scripts/setup installs poppler-utils)";
    FormDb db;
    addDeclaration(db, {}, 1);
    std::vector<Documents> docs;
    QStringList files;
    for (size_t n = 0; n < std::size(kAmounts); ++n) {
        setEveryAmount(db, kAmounts[n]);
        docs.push_back(printBoth(db, QStringLiteral("form%1").arg(n)));
        files << docs.back().rtfFile;
    }
    ASSERT_TRUE(
        zqtest::officeToPdf(office, db.file(QStringLiteral("profile")), db.file(QStringLiteral("office")), files));

    for (size_t n = 0; n < std::size(kAmounts); ++n) {
        SCOPED_TRACE(kAmounts[n]);
        const QString pdf = db.file(QStringLiteral("office/form%1.pdf").arg(n));
        const QLatin1String amount(kAmounts[n]);
        zqtest::keepForLooking(docs[n].printedPdf, QStringLiteral("form-printed-%1.pdf").arg(amount));
        zqtest::keepForLooking(docs[n].rtfFile, QStringLiteral("form-%1.rtf").arg(amount));
        zqtest::keepForLooking(pdf, QStringLiteral("form-libreoffice-%1.pdf").arg(amount));
        const auto words = zqtest::pdfWordBoxes(pdf);
        const zq::report::ReportDocument& rtf = *docs[n].rtf;
        // Report units to points on the sheet.
        const auto x = [&](double units) { return (rtf.margins.left() + units) * 0.75; };
        const auto y = [&](double units) { return (rtf.margins.top() + units) * 0.75; };
        int checked = 0;
        for (const DisplayItem& i : rtf.pages[0].items) {
            if (!isAmount(i)) continue;
            ++checked;
            // The words that stand on the box's row and reach into it.
            std::vector<zqtest::PdfWordBox> inBox;
            std::string seen;
            for (const auto& w : words) {
                const double middle = (w.y0 + w.y1) / 2;
                if (w.page != 1 || middle < y(i.top) || middle > y(i.bottom)) continue;
                if (w.x1 <= x(i.left) || w.x0 >= x(i.right)) continue;
                inBox.push_back(w);
                seen += "\"" + w.text.toStdString() + "\" [" + std::to_string(w.x0) + "-" + std::to_string(w.x1) + "] ";
            }
            ASSERT_EQ(inBox.size(), 1u) << describe(i) << " shows " << seen;
            EXPECT_EQ(inBox[0].text, i.text) << describe(i) << " shows " << seen;
            // Within what pdftotext's tenths of a point and the document's twips round.
            EXPECT_GE(inBox[0].x0, x(i.left) - 0.2) << describe(i) << " shows " << seen;
            EXPECT_LE(inBox[0].x1, x(i.right) + 0.2) << describe(i) << " shows " << seen;
        }
        EXPECT_EQ(checked, 2 * kAmountItemsPerCopy);
    }
}

namespace {

using output::form::Field;
using output::form::LayoutItem;

// The text item of a document's first page whose box starts at `left` and
// whose top lies within 5 of `top` (a value drawn smaller stands lower).
const DisplayItem* drawnAt(const zq::report::ReportDocument& doc, int left, int top) {
    for (const DisplayItem& i : doc.pages[0].items)
        if (i.kind == DisplayItem::Kind::Text && i.left == left && std::abs(i.top - top) <= 5) return &i;
    return nullptr;
}

// The size a fitted value must have in a declaration: its field, its text.
struct ExpectedSize {
    Field field;
    const char* text;
    double size;
};

}  // namespace

// Every fitted value of the upper copy (the header's declaration type,
// month, sequence and presentation date, and the amounts), at the widest
// values each takes, in both documents: drawn in half points, at a size at
// which its text keeps inside its box as both documents render it, and at
// the largest such size: half a point more would not fit. Only a value that
// does not fit even at the smallest size (a sequence of two digits) is drawn
// at the smallest, wider than its box. The sizes of the header's values
// are checked by hand besides: Courier New 10 bold takes 8 units a
// character, so "RECTIFICATIVA" (104 in 103) drops half a point, the date
// (80 in 73) a point, and the month (16 in 13) to 7.5 points: at 8 points
// its 12.8 units by the face's widths are painted a little over 13.
TEST(FormFittedValues, EachAtTheLargestHalfPointThatFits) {
    const struct {
        const char* name;
        Key key;
        const char* amount;
        std::vector<ExpectedSize> header;
    } cases[] = {
        {"the original of March, amounts of 11 characters",
         {kCuit, kYear, 3, 0},
         "12345678.90",
         {{Field::DeclarationType, "ORIGINAL", 10},
          {Field::MonthText, "03", 7.5},
          {Field::Sequence, "0", 10},
          {Field::PresentationDate, "15/04/2016", 9}}},
        {"rectification 12 of December, amounts at their bound",
         {kCuit, kYear, 12, 12},
         "-999999999.99",
         {{Field::DeclarationType, "RECTIFICATIVA", 9.5},
          {Field::MonthText, "12", 7.5},
          {Field::Sequence, "12", 6},
          {Field::PresentationDate, "15/04/2016", 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormDb db;
        addDeclaration(db, c.key, 1);
        setEveryAmount(db, c.amount, c.key);
        const Documents docs = printBoth(db, QStringLiteral("form"), c.key);
        const QString look = QStringLiteral("form-fitted-%1-%2").arg(c.key.month).arg(c.key.sequence);
        zqtest::keepForLooking(docs.printedPdf, look + QStringLiteral(".pdf"));
        zqtest::keepForLooking(docs.rtfFile, look + QStringLiteral(".rtf"));
        const struct {
            const char* name;
            const zq::report::ReportDocument& doc;
            output::form::Variant v;
        } documents[] = {{"printed", *docs.printed, output::form::printedVariant()},
                         {"RTF", *docs.rtf, output::form::rtfVariant()}};
        int fitted = 0;
        for (const auto& d : documents) {
            SCOPED_TRACE(d.name);
            ASSERT_EQ(d.doc.pages.size(), 1u);
            // Where each part of the upper copy starts: the header, one activity line, the totals.
            const struct {
                const std::vector<LayoutItem>& items;
                int top;
            } parts[] = {{output::form::headerItems(), d.v.headerYShift},
                         {output::form::activityItems(), d.v.headerHeight},
                         {output::form::totalsItems(), d.v.headerHeight + output::form::kActivityHeight}};
            for (const auto& part : parts)
                for (const LayoutItem& item : part.items) {
                    // The lines of words share a size: EachLineOfWordsWithinItsOwnBox.
                    if (!item.fit || item.fitGroup != 0) continue;
                    const DisplayItem* drawn = drawnAt(d.doc, item.box.left + d.v.xShift, part.top + item.box.top);
                    if (!drawn) {
                        ADD_FAILURE() << "no text at " << item.box.left << "," << item.box.top;
                        continue;
                    }
                    ++fitted;
                    SCOPED_TRACE(describe(*drawn));
                    const double size = drawn->style.size;
                    EXPECT_EQ(std::fmod(size * 2, 1.0), 0.0) << "in half points";
                    const int width = item.fitWidth > 0 ? item.fitWidth : item.box.right - item.box.left;
                    auto widthAt = [&](double points) {
                        output::form::Font f = item.font;
                        f.size = points;
                        return output::form::renderedWidth(trimmedRight(drawn->text), f);
                    };
                    if (size > item.fitMin) EXPECT_LE(widthAt(size), width) << "fits its box";
                    if (size < item.font.size) EXPECT_GT(widthAt(size + 0.5), width) << "no smaller than needed";
                    for (const ExpectedSize& e : c.header)
                        if (e.field == item.field) {
                            EXPECT_EQ(drawn->text, QString::fromLatin1(e.text));
                            EXPECT_EQ(size, e.size);
                        }
                }
        }
        // Four in the header, the amount due, two of the activity line and fourteen of the totals.
        EXPECT_EQ(fitted, 2 * 21);
    }
}
