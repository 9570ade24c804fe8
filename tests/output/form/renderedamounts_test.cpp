// Every amount of the printed form whole inside its box, as the two
// documents show it: the printed PDF, whose clipped texts are cut at their
// boxes, and LibreOffice's rendering of the RTF document, which wraps a
// text wider than its box onto a line out of sight. From amounts that fit
// at their boxes' own sizes to the bound of the amounts, 999999999.99
// either way, and the total of the deductions, the sum of seven of them.

#include "output/form/printform.h"
#include "runtime/report/pagepainter.h"
#include "runtime/report/reportengine.h"
#include "tests/output/form/formdb.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"

#include <QRegularExpression>
#include <QStandardPaths>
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

Documents printBoth(FormDb& db, const QString& stem) {
    zqtest::ScriptedUi ui;
    Documents out;
    zq::Currency cuit = kCuit;
    int16_t year = kYear, month = kMonth, sequence = 0;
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
