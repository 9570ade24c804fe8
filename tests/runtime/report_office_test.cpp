// Our RTF document, opened in a word processor (LibreOffice, converting it
// to PDF without a screen), looks like our own PDF of the same report: the
// same texts, boxes, lines and picture in the same places, nothing covered
// by an opaque text frame and no line cut at its top.
//
// The measure: both first pages are rendered by pdftoppm at 40 dots per
// inch in grey. A pixel differs when no pixel of the other page within 2
// pixels (1.3 mm) has a grey level within 24 of its own; the pixels that
// count are those where either page is not white. At most 8% of them may
// differ: font metrics differ between the two programs, but a box fill
// covered by a white text frame, a line cut at its top or a picture out of
// place does not pass. With NORVEK_TEST_PICTURES naming a folder, the two
// rendered pages are saved there to look at.

#include "runtime/report/reportengine.h"
#include "runtime/report/zqrview.h"
#include "tests/runtime/report_sample.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace zqtest;

namespace {

constexpr int kDpi = 40;
constexpr int kReach = 2;
constexpr int kGreyTolerance = 24;
constexpr int kWhite = 250;
constexpr double kAllowed = 0.08;

bool run(const QString& program, const QStringList& args, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        *output = QStringLiteral("did not finish");
        return false;
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The first page of a PDF in grey, or a null image.
QImage firstPage(const QString& pdf, const QString& stem) {
    QString out;
    if (!run(QStringLiteral("pdftoppm"), {"-r", QString::number(kDpi), "-gray", "-f", "1", "-l", "1", "-singlefile", pdf, stem},
             &out))
        return {};
    return QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// Whether pixel (x, y) of `a` has a pixel of like grey in `b` nearby.
bool matchedNearby(const QImage& a, const QImage& b, int x, int y) {
    const int grey = a.constScanLine(y)[x];
    for (int dy = -kReach; dy <= kReach; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= b.height()) continue;
        const uchar* row = b.constScanLine(yy);
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const int xx = x + dx;
            if (xx >= 0 && xx < b.width() && std::abs(row[xx] - grey) <= kGreyTolerance) return true;
        }
    }
    return false;
}

// The share of the drawn pixels (not white on either page) that differ.
double differing(const QImage& a, const QImage& b) {
    long drawn = 0, differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.constScanLine(y)[x] >= kWhite && b.constScanLine(y)[x] >= kWhite) continue;
            ++drawn;
            if (!matchedNearby(a, b, x, y) || !matchedNearby(b, a, x, y)) ++differ;
        }
    return drawn ? double(differ) / double(drawn) : 1.0;
}

}  // namespace

TEST(ReportInWordProcessor, RtfOpenedInLibreOfficeLooksLikeOurPdf) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed (scripts/setup installs libreoffice-writer-nogui)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup installs poppler-utils)";

    TempFolder dir;
    writePicture(dir.file(QStringLiteral("logo.png")), 60, 40);
    CurrentFolder cwd(dir.path());
    ScriptedUi ui;
    ASSERT_EQ(runSampleReport(QStringLiteral("FIL"), dir.file(QStringLiteral("ours")), false, QStringLiteral("logo.png")).accepted,
              1);
    ASSERT_EQ(runSampleReport(QStringLiteral("FIL"), dir.file(QStringLiteral("word")), true, QStringLiteral("logo.png")).accepted,
              1);

    // LibreOffice with a profile of its own, so that it neither needs nor touches the user's.
    QString out;
    ASSERT_TRUE(run(office,
                    {"-env:UserInstallation=file://" + dir.file(QStringLiteral("profile")), "--headless", "--convert-to", "pdf",
                     "--outdir", dir.file(QStringLiteral("office")), dir.file(QStringLiteral("word.rtf"))},
                    &out))
        << out.toStdString();

    const QImage ours = firstPage(dir.file(QStringLiteral("ours.pdf")), dir.file(QStringLiteral("ours")));
    const QImage word = firstPage(dir.file(QStringLiteral("office/word.pdf")), dir.file(QStringLiteral("word")));
    ASSERT_FALSE(ours.isNull());
    ASSERT_FALSE(word.isNull()) << out.toStdString();
    if (const QByteArray keep = qgetenv("NORVEK_TEST_PICTURES"); !keep.isEmpty()) {
        ours.save(QFile::decodeName(keep) + QStringLiteral("/rtf-ours.png"));
        word.save(QFile::decodeName(keep) + QStringLiteral("/rtf-libreoffice.png"));
    }
    ASSERT_EQ(word.size(), ours.size()) << "the same paper";
    const double share = differing(ours, word);
    EXPECT_LE(share, kAllowed) << "share of the drawn pixels that differ: " << share;
}

// Clipped texts of one line, some wider than their boxes: LibreOffice wraps
// a text wider than its text box, whatever the document asks, onto a line
// out of sight. Each box shows on its own line what the printed document
// shows whole in it, from the side the text is aligned to, and nothing
// else of the text is on the page.
TEST(ReportInWordProcessor, ClippedLineShowsWhatFitsItsBoxOnItsLine) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed (scripts/setup installs libreoffice-writer-nogui)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    struct Case {
        const char* text;
        int left, top, right, align;
        const char* shown;
    };
    // Courier New 9, 7.2 units a character: five characters fit a box 40 wide.
    const Case cases[] = {
        {"-1234567.89", 300, 100, 340, 2, "67.89"},
        {"12345678.90", 300, 130, 340, 2, "78.90"},
        {"-7654321.00", 100, 160, 140, 0, "-7654"},
        {"ABCDEFGHIJK", 300, 190, 340, 1, "DEFGH"},
        {"-1234", 300, 220, 340, 2, "-1234"},
    };
    TempFolder dir;
    ScriptedUi ui;
    ZQRView& rv = ZQRView::shared();
    rv.ZQAttris(QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    QString lang = QStringLiteral("spa");
    ZQ_RPRIN_MOD::SetLanguage(lang);
    int32_t px = 96, py = 96;
    rv.ZQPrintInit(ZQRView::destinationOf(QStringLiteral("FIL")), px, py, QStringLiteral("ZQPRN.INI"), QString(),
                   QString(), 2, 1, 1, 15840, 12240, 0, 1, 1, 0, 1, 1);
    rv.ZQSetDocName(dir.file(QStringLiteral("narrow")));
    ASSERT_EQ(rv.ZQSetDocFormat(1), 1);
    rv.ZQNewPage();
    rv.ZQAttris(QStringLiteral("Courier New"), 9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 255, 255, 255);
    for (const Case& c : cases) rv.ZQDrawText(QString::fromLatin1(c.text), c.left, c.top, c.right, c.top + 14, c.align);
    rv.ZQEndPage();
    rv.ZQEndDocument();
    rv.ZQEndPrinter();
    const auto doc = zq::report::currentDocument();

    ASSERT_TRUE(officeToPdf(office, dir.file(QStringLiteral("profile")), dir.file(QStringLiteral("office")),
                            {dir.file(QStringLiteral("narrow.rtf"))}));
    const auto words = pdfWordBoxes(dir.file(QStringLiteral("office/narrow.pdf")));
    std::string all;
    for (const auto& w : words)
        all += "\"" + w.text.toStdString() + "\" [" + std::to_string(w.x0) + "-" + std::to_string(w.x1) + ", " +
               std::to_string(w.y0) + "] ";
    EXPECT_EQ(words.size(), std::size(cases)) << "nothing but what the boxes show: " << all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The box in points on the sheet.
        const double left = (doc->margins.left() + c.left) * 0.75, right = (doc->margins.left() + c.right) * 0.75;
        const double top = (doc->margins.top() + c.top) * 0.75, bottom = top + 14 * 0.75;
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWordBox& w) {
            const double middle = (w.y0 + w.y1) / 2;
            return middle > top && middle < bottom;
        });
        if (at == words.end()) {
            ADD_FAILURE() << "nothing on the box's line: " << all;
            continue;
        }
        EXPECT_EQ(at->text.toStdString(), c.shown) << all;
        EXPECT_GE(at->x0, left - 0.2) << all;
        EXPECT_LE(at->x1, right + 0.2) << all;
    }
}
