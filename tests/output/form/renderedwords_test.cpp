// The amount in words as the PDF of the printed form and LibreOffice's
// rendering of the RTF document show it: every word of both lines is there,
// and no two words of the row ("Son Pesos:", the two lines, "Firma
// Responsable") overlap, for amounts up to the largest money value.

#include "output/form/amountwords.h"
#include "output/form/printform.h"
#include "runtime/report/reportengine.h"
#include "tests/output/form/formdb.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

using namespace formtest;

namespace {

struct Box {
    int page;
    QString text;
    double x0, y0, x1, y1;
};

// Every word of a PDF with its page and its box in points.
std::vector<Box> wordBoxes(const QString& pdf) {
    std::vector<Box> out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return out;
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (auto m = token.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        auto w = m.next();
        if (w.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        out.push_back({page, w.captured(5), w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                       w.captured(4).toDouble()});
    }
    return out;
}

// The words of the row that starts with "Son Pesos:" at `top` (points), left to right.
std::vector<Box> rowAt(const std::vector<Box>& words, double top) {
    std::vector<Box> row;
    for (const Box& w : words)
        if (w.page == 1 && w.y0 > top - 4 && w.y0 < top + 9) row.push_back(w);
    std::sort(row.begin(), row.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
    return row;
}

std::string describe(const std::vector<Box>& row) {
    std::string s;
    for (const Box& b : row)
        s += b.text.toStdString() + " [" + std::to_string(b.x0) + "-" + std::to_string(b.x1) + "] ";
    return s;
}

// Checks one rendering: per copy, the row holds "Son Pesos:", every word of
// both lines in order and "Firma Responsable", and no two boxes overlap.
void expectWholeRows(const std::vector<Box>& words, const QString& line1, const QString& line2) {
    const QStringList expected = (QStringLiteral("Son Pesos: ") + line1 + u' ' + line2 +
                                  QStringLiteral(" Firma Responsable"))
                                     .split(u' ', Qt::SkipEmptyParts);
    std::vector<double> tops;
    for (const Box& w : words)
        if (w.page == 1 && w.text == QLatin1String("Son")) tops.push_back(w.y0);
    ASSERT_EQ(tops.size(), 2u) << "one row of words per copy";
    for (double top : tops) {
        const std::vector<Box> row = rowAt(words, top);
        QStringList seen;
        for (const Box& b : row) seen << b.text;
        EXPECT_EQ(seen, expected) << describe(row);
        for (size_t n = 1; n < row.size(); ++n)
            EXPECT_LE(row[n - 1].x1, row[n].x0 + 0.05) << "overlap: " << describe(row);
    }
}

TEST(RenderedWords, NoTwoWordsOfTheRowOverlapInThePdfAndInTheRtfRendering) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // From a short line to the largest money value, through the first amount
    // whose words pass 65 characters in line 2.
    const char* const amounts[] = {"1482.34",         "354454444.00",       "354454444.77",
                                   "999999999.99",    "777777777777.77",    "922337203685477.58"};
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 1);
    QStringList documents;
    for (size_t n = 0; n < std::size(amounts); ++n) {
        db.update(QStringLiteral("IBDJMAE"), {kCuit, kYear, kMonth, int16_t(0)}, {{"DJMDepTotal", money(amounts[n])}});
        zq::Currency cuit = kCuit;
        int16_t year = kYear, month = kMonth, sequence = 0;
        ui.expectPrinter(db.file(QStringLiteral("printed%1.pdf").arg(n)));
        RRPT02_MOD::Execute(cuit, year, month, sequence);
        QString document = db.file(QStringLiteral("document%1").arg(n));
        RRPT03_MOD::Execute(cuit, year, month, sequence, document);
        documents << document + QStringLiteral(".rtf");
    }
    if (!office.isEmpty())
        ASSERT_TRUE(zqtest::officeToPdf(office, db.file(QStringLiteral("profile")), db.file(QStringLiteral("office")),
                                        documents));
    for (size_t n = 0; n < std::size(amounts); ++n) {
        SCOPED_TRACE(amounts[n]);
        QString line1, line2;
        PPESOS_MOD::Execute(money(amounts[n]), line1, line2);
        {
            SCOPED_TRACE("printed PDF");
            expectWholeRows(wordBoxes(db.file(QStringLiteral("printed%1.pdf").arg(n))), line1, line2);
        }
        if (!office.isEmpty()) {
            SCOPED_TRACE("LibreOffice's PDF of the RTF");
            expectWholeRows(wordBoxes(db.file(QStringLiteral("office/document%1.pdf").arg(n))), line1, line2);
        }
    }
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is missing: only the printed PDF was checked";
}

// Prints the form with each amount due of `amounts` and writes it as an RTF
// document converted by LibreOffice to PDF (when it is installed): the
// PDFs of the printed forms and those of the RTF documents, in that order,
// with each document's left margin (report units).
struct Renderings {
    QStringList printed, office;
    std::vector<double> printedMargins, rtfMargins;
    // The size each document draws the first line of words in.
    std::vector<double> printedSizes, rtfSizes;
    bool officeMissing = false;
};

// The size of the text item `text` on the document's first page; 0 when there is none.
double sizeOf(const zq::report::ReportDocument& doc, const QString& text) {
    if (doc.pages.empty()) return 0;
    for (const auto& i : doc.pages[0].items)
        if (i.kind == zq::report::DisplayItem::Kind::Text && i.text == text) return i.style.size;
    return 0;
}

Renderings render(FormDb& db, const std::vector<const char*>& amounts) {
    Renderings out;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 1);
    QStringList documents;
    for (size_t n = 0; n < amounts.size(); ++n) {
        db.update(QStringLiteral("IBDJMAE"), {kCuit, kYear, kMonth, int16_t(0)}, {{"DJMDepTotal", money(amounts[n])}});
        zq::Currency cuit = kCuit;
        int16_t year = kYear, month = kMonth, sequence = 0;
        out.printed << db.file(QStringLiteral("sized%1.pdf").arg(n));
        ui.expectPrinter(out.printed.back());
        QString line1, line2;
        PPESOS_MOD::Execute(money(amounts[n]), line1, line2);
        RRPT02_MOD::Execute(cuit, year, month, sequence);
        out.printedMargins.push_back(zq::report::currentDocument()->margins.left());
        out.printedSizes.push_back(sizeOf(*zq::report::currentDocument(), line1));
        QString document = db.file(QStringLiteral("sized%1").arg(n));
        RRPT03_MOD::Execute(cuit, year, month, sequence, document);
        out.rtfMargins.push_back(zq::report::currentDocument()->margins.left());
        out.rtfSizes.push_back(sizeOf(*zq::report::currentDocument(), line1));
        documents << document + QStringLiteral(".rtf");
        out.office << db.file(QStringLiteral("office/sized%1.pdf").arg(n));
    }
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    out.officeMissing = office.isEmpty();
    if (!out.officeMissing)
        EXPECT_TRUE(zqtest::officeToPdf(office, db.file(QStringLiteral("profile")), db.file(QStringLiteral("office")),
                                        documents));
    return out;
}

// Checks, per copy, that every word of both lines has the height of the
// first, that is one size, and that each line keeps inside its box (`shift`
// units right of the printed form's). The size of the words of both lines,
// in points, measured by their height against that of "Son" (8 points).
double checkLinesOfWords(const std::vector<Box>& words, const QString& line1, const QString& line2, double margin,
                         int shift) {
    const QStringList first = line1.split(u' ', Qt::SkipEmptyParts), second = line2.split(u' ', Qt::SkipEmptyParts);
    const size_t n1 = size_t(first.size()), n2 = size_t(second.size());
    std::vector<double> tops;
    for (const Box& w : words)
        if (w.page == 1 && w.text == QLatin1String("Son")) tops.push_back(w.y0);
    EXPECT_EQ(tops.size(), 2u) << "one row of words per copy";
    double size = 0;
    for (double top : tops) {
        const std::vector<Box> row = rowAt(words, top);
        if (row.size() != 2 + n1 + n2 + 2) {
            ADD_FAILURE() << "the row: " << describe(row);
            continue;
        }
        const double eight = row[0].y1 - row[0].y0, height = row[2].y1 - row[2].y0;
        const auto units = [&](double points) { return points / 0.75 - margin - shift; };
        for (size_t n = 2; n < 2 + n1 + n2; ++n)
            EXPECT_NEAR(row[n].y1 - row[n].y0, height, 0.01) << "one size for every word of both lines: " << describe(row);
        size = 8 * height / eight;
        const Box &start1 = row[2], &end1 = row[1 + n1];
        const Box &start2 = row[2 + n1], &end2 = row[1 + n1 + n2];
        EXPECT_GE(units(start1.x0), 56 - 0.5) << describe(row);
        EXPECT_LE(units(end1.x1), 315 + 0.5) << "line 1 ends inside its box: " << describe(row);
        EXPECT_GE(units(start2.x0), 317 - 0.5) << describe(row);
        EXPECT_LE(units(end2.x1), 576 + 0.5) << "line 2 ends inside its box: " << describe(row);
    }
    return size;
}

}  // namespace

// Amounts whose words do not fit at 8 points, up to the bound of the
// amounts: both lines at one size, the largest in half points at which both
// fit, each line inside its box, the same in the printed PDF and in
// LibreOffice's rendering of the RTF document (whose boxes stand 34 units
// further right).
TEST(RenderedWords, BothLinesAtOneSizeInsideTheirBoxes) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::vector<const char*> amounts = {"1482.34", "354454444.00", "777777777.77", "999999999.99"};
    FormDb db;
    const Renderings r = render(db, amounts);
    for (size_t n = 0; n < amounts.size(); ++n) {
        SCOPED_TRACE(amounts[n]);
        QString line1, line2;
        PPESOS_MOD::Execute(money(amounts[n]), line1, line2);
        // Both documents draw the words at one size, below 8 points (these
        // words do not fit at 8), in half points.
        const double size = r.printedSizes[n];
        EXPECT_EQ(r.rtfSizes[n], size) << "the same size in both documents";
        EXPECT_GT(size, 0.0);
        EXPECT_LT(size, 8.0);
        EXPECT_EQ(std::fmod(size * 2, 1.0), 0.0) << size;
        {
            SCOPED_TRACE("printed PDF");
            checkLinesOfWords(wordBoxes(r.printed[int(n)]), line1, line2, r.printedMargins[n], 0);
        }
        if (!r.officeMissing) {
            SCOPED_TRACE("LibreOffice's PDF of the RTF");
            const double office = checkLinesOfWords(wordBoxes(r.office[int(n)]), line1, line2, r.rtfMargins[n], 34);
            EXPECT_NEAR(office, size, 0.05) << "LibreOffice lays the words out at the document's size";
        }
    }
    if (r.officeMissing) GTEST_SKIP() << "LibreOffice is missing: only the printed PDF was checked";
}
