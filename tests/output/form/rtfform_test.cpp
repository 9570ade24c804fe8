// The declaration form as an RTF document: the printed form's drawing with
// the document's own changes, the file it writes, and how a word processor
// shows it.

#include "output/form/printform.h"
#include "output/form/register.h"
#include "runtime/forms/registry.h"
#include "runtime/report/reportengine.h"
#include "tests/output/form/formdb.h"
#include "tests/support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace formtest;
using zq::report::DisplayItem;
using zq::report::DisplayPage;

namespace {

// Writes the RTF document for `key` through RRPT03_MOD and returns the engine's current document,
// so callers can inspect what the form drew as well as the file it wrote.
zq::report::DocumentPtr writeForm(const QString& document, const Key& key = {}) {
    zq::Currency cuit = key.cuit;
    int16_t year = key.year, month = key.month, sequence = key.sequence;
    QString name = document;
    // Locals are passed, so `document` itself is never touched, and `name` is compared afterwards
    // to catch any change the form makes to the path.
    RRPT03_MOD::Execute(cuit, year, month, sequence, name);
    EXPECT_EQ(name, document) << "the name is not changed";
    return zq::report::currentDocument();
}

// The scripted UI is primed before RRPT02_MOD runs, so the printer request is answered with `pdf`;
// the engine's current document is then the printed form.
zq::report::DocumentPtr printForm(zqtest::ScriptedUi& ui, const QString& pdf, const Key& key = {}) {
    ui.expectPrinter(pdf);
    zq::Currency cuit = key.cuit;
    int16_t year = key.year, month = key.month, sequence = key.sequence;
    RRPT02_MOD::Execute(cuit, year, month, sequence);
    return zq::report::currentDocument();
}

// The printed form's items turned into the document's by the document's
// changes: every x 34 further right (the cut line's dashes 37), the header's
// items 23 lower and every later part of a copy 23 lower with them, the
// title with two blanks before its second dash in the box 393, 85, 705, 97,
// and "Documento RTF" after the name's label in 635, 175, 713, 187.
// The printed copy is header (59 items), activity lines (14 each), totals
// (48) and footer (11); the cut line has 27 dashes.
std::vector<DisplayItem> documentItems(const DisplayPage& printed, int lines) {
    // With 3 lines a copy has 59 + 42 + 48 + 11 = 160 items, so items 160 to 186 are the cut
    // line's dashes and item 187 starts the lower copy.
    const size_t header = 59, copyItems = header + 14 * size_t(lines) + 48 + 11, cut = 27;
    std::vector<DisplayItem> out;
    for (size_t n = 0; n < printed.items.size(); ++n) {
        DisplayItem i = printed.items[n];
        const bool isCut = n >= copyItems && n < copyItems + cut;
        // The item's index within its own copy, so the label check below matches only inside each
        // copy's header range.
        const size_t inCopy = n < copyItems ? n : n - copyItems - cut;
        // The dashes move 37 right, not 34, and keep their height: they take no part in a copy's
        // 23-unit drop.
        if (isCut) {
            i.left += 37;
            i.right += 37;
            out.push_back(i);
            continue;
        }
        i.left += 34;
        i.right += 34;
        i.top += 23;
        i.bottom += 23;
        // Matched by prefix because the printed title differs from the document's; the document's
        // text has two blanks around its second dash and a 312-unit-wide box.
        if (i.text.startsWith(QStringLiteral("Declaración Jurada Mensual"))) {
            i.text = QStringLiteral("Declaración Jurada Mensual - Form. F-731  -  Ley 6418");
            i.left = 393, i.right = 705;
            i.bottom = i.top + 12;  // the top is already 85 below the header's
        }
        out.push_back(i);
        // The label is derived from the name's label: if that label is printed 76 below its copy's
        // start, `i.top` is 99 and the new label's top is 99 - 76 - 23 + 175 = 175 from that
        // start.
        if (inCopy < header && i.text == QStringLiteral("Apellido y Nombre o Razón Social")) {
            DisplayItem label = i;
            label.text = QStringLiteral("Documento RTF");
            label.left = 635, label.right = 713;
            label.top = i.top - 76 - 23 + 175, label.bottom = label.top + 12;
            out.push_back(label);
        }
    }
    return out;
}

// Checks that the RTF document is the printed page run through documentItems, line by line, and
// that it has its name, file destination, RTF format and Letter page size.
TEST(RtfForm, DrawsThePrintedFormWithTheDocumentsChangesOnly) {
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 3);
    auto printed = printForm(ui, db.file(QStringLiteral("form.pdf")));
    // The name has no extension: the engine adds ".rtf", and nothing may be created at the bare
    // path.
    const QString name = db.file(QStringLiteral("IB2012345678620163") + QStringLiteral("0W"));
    auto doc = writeForm(name);
    ASSERT_EQ(printed->pages.size(), 1u);
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_EQ(doc->name, name) << "the name goes to the engine verbatim";
    EXPECT_EQ(doc->destination, zq::report::Destination::File);
    EXPECT_EQ(doc->format, zq::report::FileFormat::Rtf);
    EXPECT_EQ(doc->pageSize.id(), QPageSize::Letter);
    EXPECT_TRUE(QFileInfo::exists(name + QStringLiteral(".rtf")));
    EXPECT_FALSE(QFileInfo::exists(name));

    DisplayPage expected;
    expected.items = documentItems(printed->pages[0], 3);
    expectSameLines(itemLines(doc->pages[0]), itemLines(expected));
    // The title's box, as the document states it.
    EXPECT_EQ(topOf(doc->pages[0], QStringLiteral("Declaración Jurada Mensual - Form. F-731  -  Ley 6418")), 85);
    // The lower copy starts at 498, so its label stands at 498 + 175.
    EXPECT_EQ(topOf(doc->pages[0], QStringLiteral("Documento RTF"), 498), 498 + 175);
    EXPECT_TRUE(ui.messages().empty());
}

// Pages of the document: with five activity lines one page, as on paper;
// from six on the lower copy no longer fits below the cut line and starts
// the next page at its top, without a cut line, whole on that page.
TEST(RtfForm, ActivityLinesAndPages) {
    // The number of activity lines, the expected page count, and the index of the page that holds
    // the lower copy.
    struct Case {
        int lines;
        size_t pages, lowerPage;
    };
    for (const Case& c : {Case{5, 1, 0}, Case{6, 2, 1}, Case{10, 2, 1}, Case{38, 2, 1}}) {
        SCOPED_TRACE(c.lines);
        FormDb db;
        zqtest::ScriptedUi ui;
        addDeclaration(db, {}, c.lines);
        auto doc = writeForm(db.file(QStringLiteral("doc")));
        ASSERT_EQ(doc->pages.size(), c.pages);
        const DisplayPage& lower = doc->pages[c.lowerPage];
        // The lower copy starts at 498 when it shares the page and at 0 when it moves to the next
        // one; its header's title is 23 + 4 below that start.
        const int lowerTop = c.lowerPage == 0 ? 498 : 0;
        EXPECT_EQ(topOf(lower, QStringLiteral("DIRECCION PROVINCIAL DE KALMERIA"), lowerTop - 1), lowerTop + 23 + 4);
        int dashes = 0;
        for (const auto& page : doc->pages)
            for (const auto& i : page.items)
                if (i.kind == DisplayItem::Kind::Line && i.top == 497 && i.bottom == 497) ++dashes;
        EXPECT_EQ(dashes, c.lowerPage == 0 ? 27 : 0);
        for (const auto& page : doc->pages) {
            EXPECT_EQ(std::count_if(page.items.begin(), page.items.end(),
                                    [](const DisplayItem& i) { return i.text == QLatin1String("Son Pesos:"); }),
                      c.pages == 1 ? 2 : 1)
                << "each copy whole on its page";
            // No item on any page reaches past 990 units.
            for (const auto& i : page.items) EXPECT_LE(i.bottom, 990) << i.text.toStdString();
        }
        // The lower footer: after its header (204), lines and totals.
        EXPECT_EQ(topOf(lower, QStringLiteral("Son Pesos:"), lowerTop), lowerTop + 204 + c.lines * 15 + 140 + 16);
    }
}

// A document that cannot be written: one message with the path and the
// reason, no file, and the caller goes on.
TEST(RtfForm, UnwritableFolderIsReportedOnce) {
    FormDb db;
    addDeclaration(db, {}, 1);
    struct Case {
        const char* name;
        QString document;
        const char* reason;
    };
    std::vector<Case> cases = {{"a missing folder", db.file(QStringLiteral("falta/IB1W")), "no existe"},
                               {"a folder in place of the file", db.file(QStringLiteral("IB2W")), "carpeta"}};
    // A folder named like the output file occupies the path the document would be written to.
    QDir(db.folder()).mkpath(QStringLiteral("IB2W.rtf"));
    // Root ignores the permission bits, so the read-only case is only added for other users.
    if (geteuid() != 0) {
        QDir(db.folder()).mkpath(QStringLiteral("cerrada"));
        // The owner can list the folder but cannot create files in it.
        QFile::setPermissions(db.file(QStringLiteral("cerrada")), QFile::ReadOwner | QFile::ExeOwner);
        cases.push_back({"a read-only folder", db.file(QStringLiteral("cerrada/IB3W")), "no admite"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScriptedUi ui;
        // The path is expected with native separators, as the message shows it to the user.
        ui.expectMessage(QDir::toNativeSeparators(c.document));
        auto doc = writeForm(c.document);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.contains(QLatin1String(c.reason))) << ui.messages()[0].text.toStdString();
        // The message must name the full path with ".rtf", followed by a closing quote.
        EXPECT_TRUE(ui.messages()[0].text.contains(QDir::toNativeSeparators(c.document + QStringLiteral(".rtf")) + u'"'))
            << "the file as it would be written: " << ui.messages()[0].text.toStdString();
        // A failed write leaves the document without pages.
        EXPECT_TRUE(doc->pages.empty());
        EXPECT_FALSE(QFileInfo(c.document + QStringLiteral(".rtf")).isFile());
    }
    // The next document is written as usual.
    zqtest::ScriptedUi ui;
    // A fresh scripted UI with no expected messages: this write must show nothing.
    writeForm(db.file(QStringLiteral("IB4W")));
    EXPECT_TRUE(QFileInfo::exists(db.file(QStringLiteral("IB4W.rtf"))));
    // Gives the owner write access back, which removing the test folder afterwards needs.
    QFile::setPermissions(db.file(QStringLiteral("cerrada")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(RtfForm, DatabaseTextsReachTheDocumentEscaped) {
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 1);
    // The company name holds RTF's special characters: braces, backslashes, a control word and
    // non-ASCII letters.
    db.update(QStringLiteral("IBMAE"), {kCuit}, {{"IbRazon", QStringLiteral("Ñandú {S.A.} C:\\x}{\\par")}});
    writeForm(db.file(QStringLiteral("doc")));
    QFile f(db.file(QStringLiteral("doc.rtf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    // The expected text is uppercase, with non-ASCII letters as \' hex escapes and each brace and
    // backslash escaped with a backslash.
    EXPECT_TRUE(rtf.contains("\\'d1AND\\'da \\{S.A.\\} C:\\\\X\\}\\{\\\\PAR")) << "escaped, as typed";
    // The unescaped text must be absent, since there it would read as groups and control words.
    EXPECT_FALSE(rtf.contains("C:\\X}{\\PAR"));
    // MS Sans Serif is named as Arial, whose widths the form was drawn with.
    EXPECT_TRUE(rtf.contains("Arial{\\*\\falt MS Sans Serif}"));
}

// After registerForms, RRPT03_MOD is reached by name through zq::openForm with its arguments in a
// vector; the path in args[4] must come back unchanged.
TEST(RtfForm, RegisteredForTheOutputPanels) {
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 1);
    output::form::registerForms();
    const QString name = db.file(QStringLiteral("IB2012345678620163") + QStringLiteral("0W"));
    std::vector<zq::Value> args = {kCuit, kYear, kMonth, int16_t(0), name};
    zq::openForm(QStringLiteral("RRPT03_MOD"), args);
    EXPECT_TRUE(QFileInfo(name + QStringLiteral(".rtf")).size() > 0);
    EXPECT_EQ(args[4].toText(), name);
}

// --- The document in a word processor -----------------------------------

bool run(const QString& program, const QStringList& args, QString* output, int ms = 180000) {
    // Standard output and error are merged, so `output` carries the program's error text as well.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // On a timeout the process is killed and waited for before returning; success needs a normal
    // exit with code 0.
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished();
        *output = QStringLiteral("did not finish in time");
        return false;
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Only a word's top-left corner is kept, in points.
struct PdfWord {
    int page;
    QString text;
    double x, y;
};

// Every word of a PDF with its page and place in points.
std::vector<PdfWord> pdfWords(const QString& pdf) {
    std::vector<PdfWord> out;
    QString text;
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &text, 30000)) return out;
    // Page openings match as well as words, so the page counter advances; only xMin and yMin are
    // captured.
    static const QRegularExpression token(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    int page = 0;
    for (auto m = token.globalMatch(text); m.hasNext();) {
        auto w = m.next();
        if (w.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString word = w.captured(3);
        // Only "&amp;" is turned back into "&"; any other entity stays as pdftotext wrote it.
        word.replace(QLatin1String("&amp;"), QLatin1String("&"));
        out.push_back({page, word, w.captured(1).toDouble(), w.captured(2).toDouble()});
    }
    return out;
}

// Whether `text` is on page `page` near report position (x, y) (a unit is
// 3/4 point; the page margin 24 units).
int near(const std::vector<PdfWord>& words, int page, const QString& text, int x, int y) {
    // One unit is 0.75 points and the margin is 24 units: x = 635 gives (635 + 24) * 0.75 = 494.25
    // points. A match must lie within 8 points on each axis, and the count makes duplicates show
    // as more than 1.
    const double px = (x + 24) * 0.75, py = (y + 24) * 0.75;
    int n = 0;
    for (const auto& w : words)
        if (w.page == page && w.text == text && std::abs(w.x - px) <= 8 && std::abs(w.y - py) <= 8) ++n;
    return n;
}

TEST(RtfFormInWordProcessor, LibreOfficeShowsTheFormAtItsPlaces) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is missing (scripts/setup installs libreoffice-writer-nogui)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing (scripts/setup installs poppler-utils)";
    FormDb db;
    zqtest::ScriptedUi ui;
    // Sequence 1 with five lines fits on one page; sequence 2 with six lines needs two.
    const Key five{kCuit, kYear, kMonth, 1};
    addDeclaration(db, five, 5);
    addDeclarationOnly(db, {kCuit, kYear, kMonth, 2}, 6);
    db.update(QStringLiteral("IBMAE"), {kCuit}, {{"IbRazon", QStringLiteral("Ñandú {S.A.} C:\\x")}});
    writeForm(db.file(QStringLiteral("five")), five);
    writeForm(db.file(QStringLiteral("six")), {kCuit, kYear, kMonth, 2});

    QString out;
    // A separate profile directory keeps LibreOffice from using the user's own installation
    // settings.
    ASSERT_TRUE(run(office,
                    {"-env:UserInstallation=file://" + db.file(QStringLiteral("profile")), "--headless", "--convert-to",
                     "pdf", "--outdir", db.file(QStringLiteral("office")), db.file(QStringLiteral("five.rtf")),
                     db.file(QStringLiteral("six.rtf"))},
                    &out))
        << out.toStdString();

    const auto words = pdfWords(db.file(QStringLiteral("office/five.pdf")));
    ASSERT_FALSE(words.empty()) << out.toStdString();
    int pages = 0;
    // The page count is the highest page number on which any word appears.
    for (const auto& w : words) pages = std::max(pages, w.page);
    EXPECT_EQ(pages, 1);
    for (int copy : {0, 498}) {
        SCOPED_TRACE(copy);
        // The totals start after the 204-unit header and 5 lines of 15 units each, 279 below the
        // copy's start.
        const int totals = copy + 204 + 75;
        EXPECT_EQ(near(words, 1, QStringLiteral("Documento"), 635, copy + 175), 1);
        EXPECT_EQ(near(words, 1, QStringLiteral("Declaración"), 393, copy + 85), 1);
        EXPECT_EQ(near(words, 1, QStringLiteral("RECTIFICATIVA"), 338 + 34, copy + 100), 1);
        // "{S.A.}" is expected six characters of 7 units each after the name's start, just past
        // "ÑANDÚ ".
        EXPECT_EQ(near(words, 1, QStringLiteral("{S.A.}"), 21 + 34 + 6 * 7, copy + 112), 1);
        EXPECT_EQ(near(words, 1, QStringLiteral("ÑANDÚ"), 21 + 34, copy + 112), 1);
        EXPECT_EQ(near(words, 1, QStringLiteral("1482.34"), 688 + 34 - 56, copy + 155), 1);
        EXPECT_EQ(near(words, 1, QStringLiteral("280.00"), 688 + 34 - 43, totals + 34), 1);
        EXPECT_EQ(near(words, 1, QStringLiteral("1482.34"), 688 + 34 - 50, totals + 124), 1);
    }
    const auto six = pdfWords(db.file(QStringLiteral("office/six.pdf")));
    int sixPages = 0, documentLabels = 0;
    for (const auto& w : six) {
        sixPages = std::max(sixPages, w.page);
        if (w.text == QLatin1String("Documento")) ++documentLabels;
    }
    EXPECT_EQ(sixPages, 2);
    // In the six-line document the lower copy's label stands 175 below the top of page 2.
    EXPECT_EQ(near(six, 2, QStringLiteral("Documento"), 635, 175), 1) << "the lower copy at the top of page 2";
    EXPECT_EQ(documentLabels, 2);
}

}  // namespace
