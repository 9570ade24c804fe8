// Where a report goes: a PDF file, the printer (turned into a PDF file by
// the scripted print dialog), an RTF file, and the refusals that leave
// nothing behind.

#include "runtime/report/reportengine.h"
#include "runtime/report/rtfwriter.h"
#include "runtime/report/zqrview.h"
#include "tests/runtime/report_sample.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zqtest;
using zq::MsgResult;

namespace {

// The texts runSampleReport draws on its first page: the braces and backslash test RTF escaping,
// and the accented letters test its byte escapes.
const QStringList kPage1 = {QStringLiteral("DIRECCION PROVINCIAL DE KALMERIA"), QStringLiteral("Declaración Jurada Mensual"),
                            QStringLiteral("Razón {S.A.} C:\\Datos"), QStringLiteral("1,234.56")};
// The only text of the second page; its ñ checks that escapes also work after a page break.
const QString kPage2 = QStringLiteral("Segunda hoja: año 2016");

// Each first-page text must be on page 1 and missing from page 2, and the second-page text the
// other way round, so a text drawn on the wrong page or on both fails.
void expectSamplePages(const QString& pdf) {
    QString one = pdfPageText(pdf, 1), two = pdfPageText(pdf, 2);
    for (const QString& text : kPage1) {
        EXPECT_TRUE(one.contains(text)) << text.toStdString() << " not on page 1: " << one.toStdString();
        EXPECT_FALSE(two.contains(text)) << text.toStdString() << " also on page 2";
    }
    EXPECT_TRUE(two.contains(kPage2)) << two.toStdString();
    EXPECT_FALSE(one.contains(kPage2));
}

// Plain text of an RTF document, one string per page: destinations, the
// font and colour tables, pictures and shapes left out, escapes decoded
// (Windows-1252 bytes of the Latin-1 range).
QStringList rtfPages(const QByteArray& rtf) {
    // Each \page control word appends a string, so a document without a break gives one page. skip
    // is a stack with one entry per open group; its top says whether text there is dropped, and
    // the bottom entry (false) stands for text outside any group.
    QStringList pages{QString()};
    std::vector<bool> skip{false};
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        char c = rtf[i];
        if (c == '{') {
            // A new group starts with its parent's state, so everything nested in a skipped
            // destination stays skipped.
            bool skipped = skip.back();
            // Shapes are read for the text of their text boxes; their properties are skipped.
            const bool shape = rtf.mid(i, 11) == "{\\*\\shpinst";
            for (const char* d : {"{\\*", "{\\fonttbl", "{\\colortbl", "{\\info", "{\\pict", "{\\sp{"})
                if (!shape && rtf.mid(i, qsizetype(strlen(d))) == d) skipped = true;
            skip.push_back(skipped);
        } else if (c == '}') {
            // Keeping the bottom entry means a surplus closing brace cannot empty the stack that
            // back() reads.
            if (skip.size() > 1) skip.pop_back();
        } else if (c == '\\') {
            // When the backslash is the last byte, n is 0 and it falls through to the control-word
            // branch with an empty word.
            char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            if (n == '\\' || n == '{' || n == '}') {
                // An escaped backslash or brace is a literal character; ++i steps over it.
                if (!skip.back()) pages.back() += QChar(n);
                ++i;
            } else if (n == '\'') {
                // Two hex digits give one byte, taken as the Latin-1 code point: \'f3 gives ó.
                // Adding 3 here and 1 in the loop steps over the backslash, quote and both digits.
                if (!skip.back()) pages.back() += QChar(rtf.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                // A control word is its letters, an optional signed number and one delimiting
                // space. For "\paperw12240 ", word is "paperw" and j stops after the space.
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
                QByteArray word = rtf.mid(i + 1, j - i - 1);
                if (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) {
                    ++j;
                    while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]))) ++j;
                }
                if (j < rtf.size() && rtf[j] == ' ') ++j;
                if (!skip.back()) {
                    // Only \par, \line and \page add text; other control words are dropped.
                    if (word == "par" || word == "line") pages.back() += u'\n';
                    else if (word == "page") pages << QString();
                }
                // j - 1 because the loop's ++i moves on to j.
                i = j - 1;
            }
        } else if (c != '\n' && c != '\r' && !skip.back()) {
            // Raw CR and LF bytes are not content in RTF, so only control words make line breaks.
            pages.back() += QChar(c);
        }
    }
    return pages;
}

// Counts braces not escaped by a backslash. Returns -1 if a '}' ever comes before its '{';
// otherwise it returns the final depth, so 0 means every group closed in order.
int unescapedBraceBalance(const QByteArray& rtf) {
    int depth = 0, lowest = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // Skipping the byte after a backslash covers \{ and \}, and also \\, whose second
        // backslash must not escape the next byte.
        if (rtf[i] == '\\') ++i;
        else if (rtf[i] == '{') ++depth;
        else if (rtf[i] == '}') lowest = std::min(lowest, --depth);
    }
    return lowest < 0 ? -1 : depth;
}

}  // namespace

// The backslash acts as a folder separator and ".pdf" is added, so the file is Listado.pdf in the
// folder.
TEST(ReportOutput, PdfFileHasEachTextOnItsPage) {
    TempFolder dir;
    ScriptedUi ui;
    // A path built the Windows way, without an extension.
    SampleRun run = runSampleReport(QStringLiteral("FIL"), dir.path() + QStringLiteral("\\Listado"));
    EXPECT_EQ(run.accepted, 1);
    QString pdf = dir.file(QStringLiteral("Listado.pdf"));
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    expectSamplePages(pdf);
    // pdfinfo prints the PDF's metadata; the test waits for it for up to 30 seconds.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title: +Listado\n")))
        << "titled by the document's name, not its path";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Listado.pdf")})
        << "no temporary file is left beside it";
}

TEST(ReportOutput, PrinterGoesThroughThePrintDialog) {
    TempFolder dir;
    QString pdf = dir.file(QStringLiteral("impreso.pdf"));
    {
        ScriptedUi ui;
        // The scripted print dialog answers with this PDF path, and its one log entry must name
        // the document.
        ui.expectPrinter(pdf);
        SampleRun run = runSampleReport(QStringLiteral("PRN"), QStringLiteral("DDJJ Mensual"));
        EXPECT_EQ(run.accepted, 1);
        ASSERT_EQ(ui.log().size(), 1u);
        EXPECT_TRUE(ui.log()[0].text.contains(QStringLiteral("DDJJ Mensual")));
    }
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    expectSamplePages(pdf);

    // Cancelling the dialog is the refused document: nothing is drawn.
    ScriptedUi ui;
    // No path means the dialog is cancelled: runSampleReport ends the printer before drawing, so
    // drawn stays 0 and the document has no pages.
    ui.expectPrinter(std::nullopt);
    SampleRun run = runSampleReport(QStringLiteral("PRN"), QStringLiteral("DDJJ Mensual"));
    EXPECT_EQ(run.accepted, 0);
    EXPECT_EQ(run.drawn, 0);
    EXPECT_TRUE(zq::report::currentDocument()->pages.empty());
}

// A bare title is not a path, so a save dialog opens proposing "Importa.pdf", and the chosen name
// without an extension gets ".pdf".
TEST(ReportOutput, FileNamedByATitleAsksWhereToSaveIt) {
    TempFolder dir;
    {
        ScriptedUi ui;
        ui.expectSaveFile(dir.file(QStringLiteral("elegido")));
        SampleRun run = runSampleReport(QStringLiteral("FIL"), QStringLiteral("Importa"));
        EXPECT_EQ(run.accepted, 1);
        ASSERT_EQ(ui.log().size(), 1u);
        EXPECT_TRUE(ui.log()[0].arguments.value(0).endsWith(QStringLiteral("Importa.pdf"))) << "the title is proposed";
    }
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("elegido.pdf"))).isFile());

    ScriptedUi ui;
    // Cancelling the save dialog refuses the name just as cancelling the print dialog does.
    ui.expectSaveFile(std::nullopt);
    SampleRun run = runSampleReport(QStringLiteral("FIL"), QStringLiteral("Importa"));
    EXPECT_EQ(run.accepted, 0);
    EXPECT_EQ(run.drawn, 0);
}

TEST(ReportOutput, RtfDocumentReadsBackWithItsWordsEscapedAndPlaced) {
    TempFolder dir;
    writePicture(dir.file(QStringLiteral("logo.png")));
    CurrentFolder cwd(dir.path());
    ScriptedUi ui;
    QString name = dir.path() + QStringLiteral("\\IB20123456789201630W");
    SampleRun run = runSampleReport(QStringLiteral("FIL"), name, true, QStringLiteral("logo.png"));
    EXPECT_EQ(run.accepted, 1);
    // 10 drawing calls: three shapes and the picture, four texts on page 1, then the text and line
    // of page 2.
    EXPECT_EQ(run.drawn, 10);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("IB20123456789201630W.rtf"), QStringLiteral("logo.png")}))
        << "\".rtf\" is added to a name without an extension";
    QFile f(dir.file(QStringLiteral("IB20123456789201630W.rtf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray rtf = f.readAll();

    // A header declaring the Windows-1252 code page, balanced braces, and only ASCII bytes, since
    // anything above 127 must be escaped.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_EQ(unescapedBraceBalance(rtf), 0);
    for (QChar c : QString::fromLatin1(rtf)) ASSERT_LT(c.unicode(), 128) << "every byte above 127 is escaped";
    EXPECT_TRUE(rtf.contains("Declaraci\\'f3n Jurada Mensual"));
    EXPECT_TRUE(rtf.contains("Raz\\'f3n \\{S.A.\\} C:\\\\Datos"));
    EXPECT_TRUE(rtf.contains("a\\'f1o 2016"));
    // ZQPrintInit was given 15840 and 12240 twips, which is an 11 by 8.5 inch sheet at 1440 twips
    // an inch, written here as width then height.
    EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh15840"));
    // The heading at 260, 4 from the corner of the printable area, a
    // quarter inch (360 twips) in from the sheet's edges.
    EXPECT_TRUE(rtf.contains("\\shpleft4260\\shptop420")) << "positions in twips";
    EXPECT_TRUE(rtf.contains("{\\sn shapeType}{\\sv 202}")) << "texts in text boxes";
    EXPECT_TRUE(rtf.contains("{\\info{\\title IB20123456789201630W}}")) << "titled by the document's name, not its path";
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    EXPECT_TRUE(rtf.contains("{\\sv 20}")) << "lines as line shapes";
    // 224 × 65536 + 224 × 256 + 224 = 14737632.
    EXPECT_TRUE(rtf.contains("{\\sn fillColor}{\\sv 14737632}")) << "the grey fill (224, 224, 224)";

    QStringList pages = rtfPages(rtf);
    // Two strings means exactly one \page outside the skipped groups.
    ASSERT_EQ(pages.size(), 2) << "one page break between the two pages";
    for (const QString& text : kPage1) {
        EXPECT_TRUE(pages[0].contains(text)) << text.toStdString() << " | " << pages[0].toStdString();
        EXPECT_FALSE(pages[1].contains(text));
    }
    EXPECT_TRUE(pages[1].contains(kPage2)) << pages[1].toStdString();
}

TEST(ReportOutput, RtfTextEscapes) {
    const std::pair<const char*, const char*> cases[] = {
        {"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {"Declaración Ñandú", "Declaraci\\'f3n \\'d1and\\'fa"},
        {"€ “x” – ü", "\\'80 \\'93x\\'94 \\'96 \\'fc"},
        {"Ω", "\\u937?"},
        {"línea\r\notra\tfin", "l\\'ednea\\line otra\\tab fin"},
    };
    for (const auto& [text, rtf] : cases)
        EXPECT_EQ(zq::report::rtfText(QString::fromUtf8(text)), QByteArray(rtf)) << text;
}

TEST(ReportOutput, UnwritableDestinationIsRefusedAndLeavesNoFile) {
    TempFolder dir;
    {
        // A folder that does not exist.
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("No se puede crear el archivo"));
        // The backslash path points into the missing folder "falta". With RTF the format call
        // refuses it, and nothing is drawn.
        SampleRun run = runSampleReport(QStringLiteral("FIL"), dir.path() + QStringLiteral("\\falta\\IB1W"), true);
        EXPECT_EQ(run.accepted, 0);
        EXPECT_EQ(run.drawn, 0);
        EXPECT_TRUE(zq::report::currentDocument()->pages.empty());
        // The refusal must not create the missing folder.
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("falta"))));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("IB1W.rtf\": la carpeta")))
            << "named as it would be written: " << ui.messages()[0].text.toStdString();
    }
    {
        // Only the name with the other format's extension is a folder: the
        // RTF document is written and nothing is said.
        TempFolder other;
        // The check looks only at the name with the chosen format's extension, so a folder named
        // IB5W.pdf does not block IB5W.rtf.
        ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("IB5W.pdf")));
        ScriptedUi ui;
        SampleRun run = runSampleReport(QStringLiteral("FIL"), other.file(QStringLiteral("IB5W")), true);
        EXPECT_EQ(run.accepted, 1);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_TRUE(QFileInfo(other.file(QStringLiteral("IB5W.rtf"))).isFile());
    }
    {
        // The same without a format: the file would be a PDF, and the
        // refusal, told when the report gives up, names it so.
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("No se puede crear el archivo"));
        SampleRun run = runSampleReport(QStringLiteral("FIL"), dir.path() + QStringLiteral("\\falta\\IB1W"));
        EXPECT_EQ(run.accepted, 0);
        EXPECT_EQ(run.drawn, 0);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("IB1W.pdf\": la carpeta")))
            << ui.messages()[0].text.toStdString();
    }
    {
        // The name with the format's extension is a folder.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("IB2W.rtf")));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("IB2W.rtf"));
        // The refusal leaves the existing folder IB2W.rtf as it was.
        SampleRun run = runSampleReport(QStringLiteral("FIL"), dir.file(QStringLiteral("IB2W")), true);
        EXPECT_EQ(run.accepted, 0);
        EXPECT_EQ(run.drawn, 0);
        EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("IB2W.rtf"))).isDir());
    }
    {
        // The folder goes away while the report is drawn: the end of the
        // document says so and nothing is left.
        TempFolder gone;
        QString folder = gone.file(QStringLiteral("salida"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("No se pudo grabar el archivo"));
        ZQRView& rv = ZQRView::shared();
        int32_t px = 96, py = 96;
        // The report is drawn by hand, not through runSampleReport, so that the folder can be
        // removed between drawing and the end of the page.
        rv.ZQPrintInit(2, px, py, QStringLiteral("ZQPRN.INI"), QString(), QString(), 2, 1, 1, 15840, 12240, 0, 1, 1, 0,
                       1, 1);
        ASSERT_EQ(rv.ZQSetDocName(folder + QStringLiteral("/IB3W")), 1);
        ASSERT_EQ(rv.ZQSetDocFormat(1), 1);
        rv.ZQNewPage();
        rv.ZQDrawText(QStringLiteral("texto"), 0, 0, 100, 15, 0);
        // The folder goes after a text has been drawn. ZQEndDocument must then report failure with
        // 0 and must not create the folder again.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        rv.ZQEndPage();
        EXPECT_EQ(rv.ZQEndDocument(), 0);
        rv.ZQEndPrinter();
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
    // No block leaves a file in dir; IB2W.rtf is a folder, so the list of files is empty.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}
