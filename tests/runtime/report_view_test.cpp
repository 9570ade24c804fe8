// The report-viewer class: the frame a report follows, its attributes and
// page protocol, the page set-up and the display list it records.

#include "runtime/report/displaylist.h"
#include "runtime/report/reportengine.h"
#include "runtime/report/zqrview.h"
#include "tests/runtime/report_sample.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

using namespace zqtest;
using zq::report::currentDocument;
using zq::report::dumpDocument;

namespace {

// Initialises a screen report on Letter paper and names it.
int32_t startScreenReport(int32_t& py) {
    // Uses the one shared viewer object, so a report started here replaces any report an earlier
    // call left unfinished (see HandlesChangeAndAnUnfinishedReportIsDropped).
    ZQRView& rv = ZQRView::shared();
    int32_t px = 96;
    py = 96;
    // Destination 1 is the screen (see DestinationCodes). px and py go in as 96 and come back set.
    // Size code 1 with 15840 by 12240 is the Letter case of the page set-up table, an 816 by 1056
    // sheet, so py returns as 1008.
    rv.ZQPrintInit(1, px, py, QStringLiteral("ZQPRN.INI"), QString(), QString(), 2, 1, 1, 15840, 12240, 0, 1, 1, 0, 1, 1);
    // The tests take a return of 1 from naming the document as a started report.
    return rv.ZQSetDocName(QStringLiteral("Prueba"));
}

}  // namespace

// A two-page sample report whose whole display list must match the golden text. Any change in the
// recorded items, their values or their order needs report_two_pages.txt updated.
TEST(ReportView, TwoPageReportRecordsTheDisplayList) {
    TempFolder dir;
    writePicture(dir.file(QStringLiteral("logo.png")));
    // The picture path is relative, so it resolves against the temporary folder until cwd goes out
    // of scope.
    CurrentFolder cwd(dir.path());
    ScriptedUi ui;
    // The picture named the Windows way and in another letter case.
    SampleRun run = runSampleReport(QStringLiteral("SCR"), QStringLiteral("Listado de prueba"), false,
                                    QStringLiteral(".\\LOGO.PNG"));
    // The sheet is 1056 high and the top and bottom margins are 24 each, so 1056 - 24 - 24 = 1008.
    EXPECT_EQ(run.py, 1008) << "Letter less the margins of a quarter inch";
    EXPECT_EQ(run.drawn, 10);
    auto doc = currentDocument();
    ASSERT_TRUE(doc);
    QFile golden(reportDataFile(QStringLiteral("report_two_pages.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(dumpDocument(*doc).toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
    // A screen report leaves its viewer open, so it is closed here; otherwise later tests would
    // find an extra window in reportViewers().
    closeReportViewers();
}

// The page protocol: drawing needs an open page, ZQNewPage ends an open page before starting one,
// and ZQEndPage returns 0 when no page is open.
TEST(ReportView, NewPageEndsTheOpenPageOnlyAndDrawingNeedsAPage) {
    ScriptedUi ui;
    ZQRView& rv = ZQRView::shared();
    int32_t py = 0;
    ASSERT_EQ(startScreenReport(py), 1);
    EXPECT_FALSE(rv.pageOpen());
    EXPECT_EQ(rv.ZqDrawLine(0, 0, 10, 10, 1, 0, 0, 0), 0) << "nothing is drawn before the first page";
    EXPECT_EQ(rv.ZQNewPage(), 1) << "the first page starts without ending one";
    EXPECT_TRUE(rv.pageOpen());
    EXPECT_EQ(rv.ZqDrawLine(0, 0, 10, 10, 1, 0, 0, 0), 1);
    // The document now holds two pages: the first with its line, the second empty.
    EXPECT_EQ(rv.ZQNewPage(), 1) << "a second call ends the first page and starts another";
    EXPECT_EQ(rv.ZQEndPage(), 1);
    EXPECT_FALSE(rv.pageOpen());
    EXPECT_EQ(rv.ZqDrawLine(0, 0, 10, 10, 1, 0, 0, 0), 0) << "a closed page takes nothing more";
    EXPECT_EQ(rv.ZQEndPage(), 0) << "no page is open";
    // Third page; the checks below count pages 0 and 1 only.
    EXPECT_EQ(rv.ZQNewPage(), 1) << "after an end of page the next page starts at once";
    auto doc = currentDocument();
    ASSERT_EQ(doc->pages.size(), 3u);
    EXPECT_EQ(doc->pages[0].items.size(), 1u);
    EXPECT_EQ(doc->pages[1].items.size(), 0u);
    // Ended without ending the document: nothing is shown.
    EXPECT_EQ(rv.ZQEndPrinter(), 1);
    EXPECT_FALSE(rv.pageOpen());
    // ZQEndDocument was never called, so no viewer window appears.
    EXPECT_TRUE(reportViewers().empty());
    EXPECT_EQ(rv.ZQNewPage(), 0) << "the handle is gone with the end of the printer use";
}

// Both calls lower the caller's text in place. SetLanguage accepts "spa" with 1, while SetLang
// refuses "eng" with 0, yet still lowers it.
TEST(ReportView, SetLangPassesLowerCaseAndLeavesItInTheCallersText) {
    QString lang = QStringLiteral("SPA");
    EXPECT_EQ(ZQ_RPRIN_MOD::SetLanguage(lang), 1);
    EXPECT_EQ(lang, QStringLiteral("spa"));
    QString other = QStringLiteral("Eng");
    EXPECT_EQ(ZQRView::shared().SetLang(other), 0) << "the engine has Spanish texts only";
    EXPECT_EQ(other, QStringLiteral("eng"));
}

// Attributes set once, before any report, are recorded on items of two reports in a row, each
// ended with ZQEndPrinter.
TEST(ReportView, AttributesPersistAcrossReportsUntilTheNextAttris) {
    ScriptedUi ui;
    ZQRView& rv = ZQRView::shared();
    rv.ZQAttris(QStringLiteral("Courier New"), 12, 1, 1, 0, 1, 2, 10, 20, 30, 1, 200, 210, 220);
    for (int report = 0; report < 2; ++report) {
        int32_t py = 0;
        ASSERT_EQ(startScreenReport(py), 1);
        rv.ZQNewPage();
        // The alignment 257 is recorded as given.
        rv.ZQDrawText(QStringLiteral("texto"), 1, 2, 3, 4, 257);
        auto doc = currentDocument();
        ASSERT_EQ(doc->pages.size(), 1u);
        const auto& item = doc->pages[0].items.at(0);
        EXPECT_EQ(item.style.font, QStringLiteral("Courier New"));
        EXPECT_EQ(item.style.size, 12);
        // The flags 1, 1, 0, 1 come back as bold, italic and strike on with underline off.
        EXPECT_TRUE(item.style.bold && item.style.italic && item.style.strike && !item.style.underline);
        EXPECT_EQ(item.pen, 2);
        EXPECT_EQ(item.color, QColor(10, 20, 30));
        EXPECT_TRUE(item.filled);
        EXPECT_EQ(item.background, QColor(200, 210, 220));
        EXPECT_EQ(item.align, 257);
        rv.ZQEndPrinter();
    }
    // Resets every attribute, so later tests in the same process do not inherit Courier New and
    // the colours.
    rv.ZQAttris(QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Only the exact upper-case "PRN" and "SCR" give 0 and 1. Every other text, including empty, "N"
// and lower-case "prn", gives 2.
TEST(ReportView, DestinationCodes) {
    const std::pair<const char*, int> cases[] = {{"PRN", 0}, {"SCR", 1}, {"FIL", 2}, {"", 2}, {"N", 2}, {"prn", 2}};
    for (const auto& [output, code] : cases) EXPECT_EQ(ZQRView::destinationOf(QString::fromLatin1(output)), code) << output;
}

// In the table, size code 9 alone gives A4 when length and width are 0. Landscape swaps the sheet,
// so py = 816 - 48 = 768. Margins of 720 from the settings file give 48 at the top and py = 1056 -
// 96 = 960. A non-numeric or negative margin keeps the default 24.
TEST(ReportView, PageSetUpGivesTheSheetAndTheUsableHeight) {
    struct Case {
        const char* what;
        int size, length, width, orientation;
        const char* ini;  // contents of the settings file, or nullptr for none
        int sheetW, sheetH, py;
        double top;
    };
    const Case cases[] = {
        {"letter", 1, 15840, 12240, 1, nullptr, 816, 1056, 1008, 24},
        {"legal", 5, 20160, 12240, 1, nullptr, 816, 1344, 1296, 24},
        {"A4", 9, 16838, 11906, 1, nullptr, 794, 1123, 1074, 24},
        {"size code only", 9, 0, 0, 1, nullptr, 794, 1123, 1074, 24},
        {"landscape letter", 1, 15840, 12240, 2, nullptr, 1056, 816, 768, 24},
        {"margins from the settings", 1, 15840, 12240, 1, "[margins]\r\ntop=720\r\nBottom = 720\r\n", 816, 1056, 960, 48},
        {"a bad margin is ignored", 1, 15840, 12240, 1, "[Margins]\nTop=abc\nBottom=-5\n", 816, 1056, 1008, 24},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        // The settings file name is relative, so it is looked for in this case's own temporary
        // folder.
        CurrentFolder cwd(dir.path());
        if (c.ini) {
            // Found in any letter case.
            QFile f(dir.file(QStringLiteral("zqprn.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The first text has CRLF line ends, a lower-case section and spaces around "="; it is
            // still read.
            f.write(c.ini);
        }
        ScriptedUi ui;
        ZQRView& rv = ZQRView::shared();
        int32_t px = 96, py = 96;
        EXPECT_EQ(rv.ZQPrintInit(1, px, py, QStringLiteral("ZQPRN.INI"), QString(), QString(), 2, c.orientation, c.size,
                                 c.length, c.width, 0, 1, 1, 0, 1, 1),
                  1);
        EXPECT_GT(rv.Handle(), 0);
        EXPECT_EQ(py, c.py) << c.what;
        EXPECT_EQ(px, 96) << c.what;
        auto doc = currentDocument();
        EXPECT_EQ(qRound(doc->sheetWidth()), c.sheetW) << c.what;
        EXPECT_EQ(qRound(doc->sheetHeight()), c.sheetH) << c.what;
        EXPECT_EQ(doc->margins.top(), c.top) << c.what;
        // Ends the report, so the next case starts from a fresh handle and document.
        rv.ZQEndPrinter();
    }
}

// A second start without an end drops the first document and its handle. An init with destination
// 3 fails and writes 0 into the handle passed by reference.
TEST(ReportView, HandlesChangeAndAnUnfinishedReportIsDropped) {
    ScriptedUi ui;
    ZQRView& rv = ZQRView::shared();
    int32_t py = 0;
    ASSERT_EQ(startScreenReport(py), 1);
    int32_t first = rv.Handle();
    rv.ZQNewPage();
    // A report that never ended is replaced by the next one.
    ASSERT_EQ(startScreenReport(py), 1);
    EXPECT_NE(rv.Handle(), first);
    EXPECT_FALSE(rv.pageOpen());
    // Starting a page on the replaced handle returns 0.
    EXPECT_EQ(zq::report::ZqStartPg(first, 0), 0) << "the old handle is dead";
    // The new document has no pages, although the old one had one open.
    EXPECT_TRUE(currentDocument()->pages.empty());
    rv.ZQEndPrinter();

    int32_t handle = 77, px = 96;
    EXPECT_EQ(zq::report::ZqPrInit(handle, 3, px, py, 0, QString(), QString(), QString(), 2, 1, 1, 15840, 12240, 0, 1,
                                   1, 0, 1, 1),
              0)
        << "destination codes are 0, 1 and 2";
    // The 77 passed in is overwritten with 0 on failure.
    EXPECT_EQ(handle, 0);
}

// Both a picture file that does not exist and a file that is not a picture return 0 and add no
// item. The report goes on, so only the line that follows is recorded.
TEST(ReportView, MissingPictureIsLeftOutAndTheReportGoesOn) {
    TempFolder dir;
    CurrentFolder cwd(dir.path());
    ScriptedUi ui;
    ZQRView& rv = ZQRView::shared();
    int32_t py = 0;
    ASSERT_EQ(startScreenReport(py), 1);
    rv.ZQNewPage();
    EXPECT_EQ(rv.ZqDrawBitmap(QStringLiteral(".\\logo_kvt.jpg"), 0, 0, 50, 50), 0);
    QFile bad(dir.file(QStringLiteral("roto.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_EQ(rv.ZqDrawBitmap(QStringLiteral("roto.jpg"), 0, 0, 50, 50), 0);
    EXPECT_EQ(rv.ZqDrawLine(0, 0, 10, 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(currentDocument()->pages[0].items.size(), 1u);
    rv.ZQEndPrinter();
}
