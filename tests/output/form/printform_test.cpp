// The printed declaration form: what each copy prints, where, on which page,
// and the PDF that the print dialog makes of it.

#include "output/form/formlayout.h"
#include "output/form/printform.h"
#include "output/form/register.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/report/reportengine.h"
#include "tests/output/form/formdb.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

using namespace formtest;
using zq::report::DisplayItem;
using zq::report::DisplayPage;

namespace {

constexpr int kLower = 498;  // the lower copy's header, below the cut line at 497

zq::report::DocumentPtr printForm(zqtest::ScriptedUi& ui, std::optional<QString> pdf, const Key& key = {}) {
    ui.expectPrinter(pdf);
    zq::Currency cuit = key.cuit;
    int16_t year = key.year, month = key.month, sequence = key.sequence;
    RRPT02_MOD::Execute(cuit, year, month, sequence);
    EXPECT_TRUE(cuit == key.cuit && year == key.year && month == key.month && sequence == key.sequence)
        << "the key is not changed";
    return zq::report::currentDocument();
}

// The text drawn with its box's left edge at `left` and its top at `top`
// (within 5, as a value drawn smaller stands a little lower); "<none>".
std::string textAt(const DisplayPage& page, int left, int top) {
    for (const auto& i : page.items)
        if (i.kind == DisplayItem::Kind::Text && i.left == left && std::abs(i.top - top) <= 5) return i.text.toStdString();
    return "<none>";
}

int count(const DisplayPage& page, const std::function<bool(const DisplayItem&)>& test) {
    return int(std::count_if(page.items.begin(), page.items.end(), test));
}
bool isDash(const DisplayItem& i) { return i.kind == DisplayItem::Kind::Line && i.top == i.bottom && i.right - i.left < 20; }
bool isHeading(const DisplayItem& i) { return i.text == QLatin1String("DIRECCION PROVINCIAL DE KALMERIA"); }

QStringList readLines(const QString& file) {
    QFile f(QStringLiteral(NORVEK_SOURCE_DIR "/tests/output/form/data/") + file);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing " << file.toStdString();
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A page's items with every y moved by `dy`.
zq::report::DisplayPage shifted(const DisplayPage& page, size_t from, size_t to, int dy) {
    DisplayPage out;
    for (size_t n = from; n < to && n < page.items.size(); ++n) {
        DisplayItem i = page.items[n];
        i.top += dy;
        i.bottom += dy;
        out.items.push_back(i);
    }
    return out;
}

// The fixture declaration with three activity lines, checked by hand
// against the layout: the upper copy item for item, then the lower copy
// the same items 498 lower after the 27 dashes of the cut line at 497.
TEST(PrintedForm, BothCopiesDrawTheLayoutItemForItem) {
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 3);
    auto doc = printForm(ui, db.file(QStringLiteral("form.pdf")));
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_EQ(doc->name, QStringLiteral("DDJJ Mensual"));
    EXPECT_EQ(doc->destination, zq::report::Destination::Printer);
    EXPECT_EQ(doc->pageSize.id(), QPageSize::Letter);
    EXPECT_FALSE(doc->landscape);
    const DisplayPage& page = doc->pages[0];
    const QStringList expected = readLines(QStringLiteral("printed_upper_copy.txt"));
    const QStringList all = itemLines(page);
    ASSERT_EQ(all.size(), 2 * expected.size() + 27);
    expectSameLines(all.mid(0, expected.size()), expected);

    QStringList dashes = all.mid(expected.size(), 27);
    EXPECT_EQ(dashes.first(), QStringLiteral("line 9,497,28,497"));
    EXPECT_EQ(dashes.last(), QStringLiteral("line 666,497,685,497"));
    EXPECT_EQ(count(page, isDash), 27);

    const size_t n = size_t(expected.size());
    expectSameLines(all.mid(expected.size() + 27), itemLines(shifted(page, 0, n, kLower)));
    EXPECT_TRUE(QFileInfo::exists(db.file(QStringLiteral("form.pdf"))));
}

// What each copy prints for the values that the declaration decides.
struct DerivedCase {
    const char* name;
    int16_t sequence = 0, month = 3, regime = 1;
    zq::Currency cuit = kCuit;
    const char* deposit = "1482.34";
    const char* total = "1470";
    const char* mode = "P";
    bool paid = true;
    // expected, in both copies
    const char* type = "ORIGINAL";
    const char* sequenceText = "0";
    const char* monthText = "03";
    const char* regimeText = "SITI";
    const char* dueDate = "18/04/2016";
    const char* depositLabel = "Saldo a Favor de la KVT";
    const char* depositAmount = "1482.34";
    const char* totalLabel = "Saldo a Favor de la KVT";
    const char* paymentMode = "PRESENTA Y PAGA";
    const char* datedLine = "INTERESES CALCULADOS A FECHA -->15/04/16";
    const char* words = " UN MIL CUATROCIENTOS OCHENTA Y DOS CON 34/100";
    const char* presented = "15/04/2016";
};

std::vector<DerivedCase> derivedCases() {
    std::vector<DerivedCase> cases;
    DerivedCase c;
    c.name = "original, March, due to the office, presents and pays";
    cases.push_back(c);

    c = {};
    c.name = "second rectification, November, nothing due, pays with a total of 0";
    c.sequence = 2, c.month = 11, c.deposit = "0", c.total = "0";
    c.type = "RECTIFICATIVA", c.sequenceText = "2", c.monthText = "11", c.dueDate = "15/12/2016";
    c.depositLabel = "Saldo", c.depositAmount = "0.00", c.totalLabel = "Saldo", c.words = " CERO CON 00/100";
    cases.push_back(c);

    c = {};
    c.name = "sequence 12, in favour of the taxpayer, only presents";
    c.sequence = 12, c.deposit = "-80", c.total = "-80", c.mode = "S";
    c.type = "RECTIFICATIVA", c.sequenceText = "12", c.depositLabel = "Saldo a Favor del Contribuyente";
    c.depositAmount = "-80.00", c.totalLabel = "Saldo a Favor del Contribuyente", c.paymentMode = "SOLO PRESENTA";
    c.datedLine = "FECHA DE PRESENTACION -->15/04/16", c.words = "";
    cases.push_back(c);

    c = {};
    c.name = "another payment mark: no mode, no dated line, no words; the labels follow their own signs";
    c.mode = "X", c.deposit = "1234.5", c.total = "0";
    c.depositAmount = "1234.50", c.totalLabel = "Saldo", c.paymentMode = "", c.datedLine = "", c.words = "";
    cases.push_back(c);

    c = {};
    c.name = "pays with a total below 0 and no payment date";
    c.total = "-5", c.paid = false;
    c.totalLabel = "Saldo a Favor del Contribuyente", c.datedLine = "INTERESES CALCULADOS A FECHA -->", c.presented = "";
    cases.push_back(c);

    c = {};
    c.name = "regime 2 has its own due date";
    c.regime = 2, c.regimeText = "SIR", c.dueDate = "20/04/2016";
    cases.push_back(c);

    c = {};
    c.name = "regime 3 without a due date";
    c.regime = 3, c.regimeText = "RESTO", c.dueDate = "";
    cases.push_back(c);

    c = {};
    c.name = "an unknown regime prints no regime";
    c.regime = 5, c.regimeText = "", c.dueDate = "";
    cases.push_back(c);

    c = {};
    c.name = "a CUIT ending in 7 looks up digit 7";
    c.cuit = zq::Currency::fromInt(20123456787LL), c.dueDate = "19/04/2016";
    cases.push_back(c);
    return cases;
}

TEST(PrintedForm, DerivedValuesInBothCopies) {
    for (const DerivedCase& c : derivedCases()) {
        SCOPED_TRACE(c.name);
        FormDb db;
        zqtest::ScriptedUi ui;
        const Key key{c.cuit, kYear, c.month, c.sequence};
        addDeclaration(db, key, 1);
        db.update(QStringLiteral("IBMAE"), {c.cuit}, {{"IbSiti", c.regime}});
        db.update(QStringLiteral("IBDJMAE"), {c.cuit, kYear, c.month, c.sequence},
                  {{"DJMDepTotal", money(c.deposit)},
                   {"DJMTotal", money(c.total)},
                   {"DJMPOoP", QString::fromLatin1(c.mode)},
                   {"DJMFecPago", c.paid ? zq::Value(ymd(2016, 4, 15)) : zq::Value(zq::Date::empty())}});
        auto doc = printForm(ui, db.file(QStringLiteral("form.pdf")), key);
        ASSERT_EQ(doc->pages.size(), 1u);
        const DisplayPage& page = doc->pages[0];
        for (int copy : {0, kLower}) {
            SCOPED_TRACE(copy ? "lower copy" : "upper copy");
            const int totals = copy + 196, footer = copy + 336;  // after one activity line
            EXPECT_EQ(textAt(page, 338, copy + 77), std::string(c.type));
            EXPECT_EQ(textAt(page, 527, copy + 78), std::string(c.sequenceText));
            EXPECT_EQ(textAt(page, 505, copy + 78), std::string(c.monthText));
            EXPECT_EQ(textAt(page, 464, copy + 78), "2016");
            EXPECT_EQ(textAt(page, 654, copy + 114), std::string(c.regimeText));
            EXPECT_EQ(textAt(page, 609, copy + 78), std::string(c.dueDate));
            EXPECT_EQ(textAt(page, 615, copy + 97), std::string(c.presented));
            EXPECT_EQ(textAt(page, 330, copy + 133), std::string(c.depositLabel));
            EXPECT_EQ(textAt(page, 601, copy + 132), std::string(c.depositAmount));
            EXPECT_EQ(textAt(page, 448, totals + 66), std::string(c.totalLabel));
            EXPECT_EQ(textAt(page, 448, totals + 124), std::string(c.depositLabel));
            EXPECT_EQ(textAt(page, 612, totals + 124), std::string(c.depositAmount));
            EXPECT_EQ(textAt(page, 22, totals + 120), std::string(c.paymentMode));
            EXPECT_EQ(textAt(page, 5, footer + 1), std::string(c.datedLine));
            EXPECT_EQ(textAt(page, 56, footer + 17), std::string(c.words));
            EXPECT_EQ(textAt(page, 612, totals + 34), "280.00");
            EXPECT_EQ(textAt(page, 556, footer + 32), "JUANA PÉREZ");
            EXPECT_EQ(textAt(page, 556, footer + 46), "Presidente");
        }
    }
}

// Where each copy falls with n activity lines: both on one page while the
// lower one fits whole below the cut line; otherwise the lower copy starts
// at the top of the next page, without a cut line, and each copy stands
// whole on one page while its lines fit on one (39 lines: 977 of 990).
struct PagesCase {
    int lines;
    size_t pages;
    std::vector<size_t> headings;  // the page of each copy's heading
    std::vector<size_t> footers;   // the page of each copy's "Son Pesos:"
    int dashesPage;                // the page of the cut line; -1: none
};

TEST(PrintedForm, ActivityLinesAndPages) {
    const std::vector<PagesCase> cases = {
        {6, 1, {0, 0}, {0, 0}, 0},   // the lower footer ending at 980
        {7, 2, {0, 1}, {0, 1}, -1},  // below the cut line the lower copy would end at 995
        {9, 2, {0, 1}, {0, 1}, -1},
        {39, 2, {0, 1}, {0, 1}, -1},
        {40, 4, {0, 2}, {1, 3}, -1},  // a copy longer than a page: each starts a page of its own
    };
    for (const PagesCase& c : cases) {
        SCOPED_TRACE(c.lines);
        FormDb db;
        zqtest::ScriptedUi ui;
        addDeclaration(db, {}, c.lines);
        auto doc = printForm(ui, db.file(QStringLiteral("form.pdf")));
        ASSERT_EQ(doc->pages.size(), c.pages);
        std::vector<size_t> headings, footers;
        for (size_t p = 0; p < doc->pages.size(); ++p) {
            const DisplayPage& page = doc->pages[p];
            for (const auto& i : page.items) {
                if (isHeading(i)) headings.push_back(p);
                if (i.text == QLatin1String("Son Pesos:")) footers.push_back(p);
                EXPECT_LE(i.bottom, 990) << i.text.toStdString();
            }
            EXPECT_EQ(count(page, isDash), int(p) == c.dashesPage ? 27 : 0) << "page " << p + 1;
        }
        EXPECT_EQ(headings, c.headings);
        EXPECT_EQ(footers, c.footers);
        // The lower copy's heading: below the cut line, or at the top of its page.
        const DisplayPage& lower = doc->pages[c.headings[1]];
        const int lowerTop = c.dashesPage >= 0 ? kLower : 0;
        EXPECT_EQ(topOf(lower, QStringLiteral("DIRECCION PROVINCIAL DE KALMERIA"), lowerTop - 1), lowerTop + 4);
        // A copy on a page of its own starts that page: nothing of the upper copy on it.
        if (c.headings[1] > c.footers[0]) {
            EXPECT_EQ(count(lower, isHeading), 1);
            for (const auto& i : lower.items) EXPECT_GE(std::min(i.top, i.bottom), 0) << i.text.toStdString();
        }
        // The lower copy's footer: after its header, lines and totals; 40 lines push it to a page's top.
        const int lowerFooter = c.lines == 40 ? 0 : lowerTop + 181 + c.lines * 15 + 140;
        EXPECT_EQ(topOf(doc->pages.back(), QStringLiteral("Son Pesos:"), lowerTop), lowerFooter + 16);
    }
}

TEST(PrintedForm, MissingTaxpayerOrDeclaration) {
    {
        SCOPED_TRACE("no taxpayer: no header, no cut line; lines, totals and footers still printed");
        FormDb db;
        zqtest::ScriptedUi ui;
        addDeclarationOnly(db, {}, 1);
        auto doc = printForm(ui, db.file(QStringLiteral("form.pdf")));
        ASSERT_EQ(doc->pages.size(), 1u);
        const DisplayPage& page = doc->pages[0];
        EXPECT_EQ(count(page, isHeading), 0);
        EXPECT_EQ(count(page, isDash), 0);
        for (int copy : {0, 495}) {
            EXPECT_EQ(textAt(page, 442, copy), "50000.00");           // the activity line
            EXPECT_EQ(textAt(page, 15, copy + 15 + 6), "II - Base Exenta");
            EXPECT_EQ(textAt(page, 5, copy + 155 + 16), "Son Pesos:");
            EXPECT_EQ(textAt(page, 556, copy + 155 + 32), "");                  // no signer
        }
    }
    {
        SCOPED_TRACE("no declaration: headers with 0.00 and no label; no totals, empty dated line and words");
        FormDb db;
        zqtest::ScriptedUi ui;
        addTaxpayer(db);
        auto doc = printForm(ui, db.file(QStringLiteral("form.pdf")));
        ASSERT_EQ(doc->pages.size(), 1u);
        const DisplayPage& page = doc->pages[0];
        EXPECT_EQ(count(page, isHeading), 2);
        EXPECT_EQ(count(page, [](const DisplayItem& i) { return i.text == QLatin1String("II - Base Exenta"); }), 0);
        for (int copy : {0, kLower}) {
            EXPECT_EQ(textAt(page, 601, copy + 132), "0.00");
            EXPECT_EQ(textAt(page, 330, copy + 133), "");
            EXPECT_EQ(textAt(page, 615, copy + 97), "");
            EXPECT_EQ(textAt(page, 5, copy + 181 + 1), "");   // the footer follows the header
            EXPECT_EQ(textAt(page, 5, copy + 181 + 16), "Son Pesos:");
            EXPECT_EQ(textAt(page, 56, copy + 181 + 17), "");
            EXPECT_EQ(textAt(page, 556, copy + 181 + 32), "JUANA PÉREZ");
        }
    }
}

// The words of an amount: each line in its own box, side by side (56-315
// and 317-576), both at one size: 8 points when they fit, else the largest
// size in half points at which both fit.
TEST(PrintedForm, EachLineOfWordsWithinItsOwnBox) {
    for (const char* amount : {"0", "1482.34", "354454444.00", "354454444.77", "999999999.99", "777777777777.77",
                               "922337203685477.58"}) {
        SCOPED_TRACE(amount);
        FormDb db;
        zqtest::ScriptedUi ui;
        addDeclaration(db, {}, 1);
        db.update(QStringLiteral("IBDJMAE"), {kCuit, kYear, kMonth, int16_t(0)}, {{"DJMDepTotal", money(amount)}});
        auto doc = printForm(ui, db.file(QStringLiteral("form.pdf")));
        const DisplayPage& page = doc->pages[0];
        for (int copy : {0, kLower}) {
            const DisplayItem* lines[2] = {nullptr, nullptr};
            for (const auto& i : page.items)
                if (i.kind == DisplayItem::Kind::Text && std::abs(i.top - (copy + 353)) <= 6) {
                    if (i.left == 56) lines[0] = &i;
                    if (i.left == 317) lines[1] = &i;
                }
            ASSERT_TRUE(lines[0] && lines[1]);
            const double size = lines[0]->style.size;
            EXPECT_EQ(lines[1]->style.size, size) << "one size for both lines";
            EXPECT_EQ(std::fmod(size * 2, 1.0), 0.0) << "in half points: " << size;
            auto width = [](const DisplayItem* l, double points) {
                const QString shown = l->text.trimmed().prepend(u' ');
                return output::form::renderedWidth(shown, output::form::Font{"Times New Roman", points, false, false});
            };
            for (const DisplayItem* l : lines) {
                EXPECT_EQ(l->right - l->left, 259);
                EXPECT_LE(width(l, size), 259.0) << l->text.toStdString();
            }
            if (size < 8) {
                EXPECT_TRUE(width(lines[0], size + 0.5) > 259.0 || width(lines[1], size + 0.5) > 259.0)
                    << "no smaller than needed: " << size;
            }
        }
    }
}

// The logos: the current folder first, then the picture folder; a missing
// one leaves its box empty and the form goes on.
TEST(PrintedForm, LogosFromTheCurrentFolderOrThePictureFolder) {
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 1);
    auto bitmaps = [](const DisplayPage& page) {
        std::vector<QSize> sizes;
        for (const auto& i : page.items)
            if (i.kind == DisplayItem::Kind::Bitmap) sizes.push_back(i.image.size());
        return sizes;
    };
    const QSize drawn = QImage(db.pictureFolder() + QStringLiteral("/logoVestra.jpg")).size();
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(bitmaps(printForm(ui, db.file(QStringLiteral("a.pdf")))->pages[0]).size(), 4u);

    const QString cwd = QDir::currentPath();
    QDir::setCurrent(db.folder());
    QImage own(30, 20, QImage::Format_RGB32);
    own.fill(Qt::red);
    own.save(db.file(QStringLiteral("LOGOVESTRA.JPG")));
    auto sizes = bitmaps(printForm(ui, db.file(QStringLiteral("b.pdf")))->pages[0]);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[1], QSize(30, 20)) << "the current folder's logo comes first";
    EXPECT_EQ(sizes[0], QImage(db.pictureFolder() + QStringLiteral("/logo_kvt.jpg")).size());

    zq::app().graphPath = db.file(QStringLiteral("nowhere/"));
    sizes = bitmaps(printForm(ui, db.file(QStringLiteral("c.pdf")))->pages[0]);
    EXPECT_EQ(sizes.size(), 2u) << "only the current folder's logo, in both copies";
    QDir::setCurrent(cwd);
}

// Printed to a PDF file that cannot be written: the message says why, and
// no file is left.
TEST(PrintedForm, APdfThatCannotBeWrittenIsRefusedWithItsReason) {
    FormDb db;
    addDeclaration(db, {}, 1);
    QDir(db.folder()).mkpath(QStringLiteral("carpeta.pdf"));
    const struct {
        const char* name;
        QString pdf;
        const char* reason;
    } cases[] = {
        {"a folder's name", db.file(QStringLiteral("carpeta.pdf")), "ese nombre es el de una carpeta"},
        {"a missing folder", db.file(QStringLiteral("falta/form.pdf")), "la carpeta no existe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScriptedUi ui;
        ui.expectPrinter(c.pdf);
        ui.expectMessage(QStringLiteral("No se pudo imprimir \"DDJJ Mensual\""));
        zq::Currency cuit = kCuit;
        int16_t year = kYear, month = kMonth, sequence = 0;
        RRPT02_MOD::Execute(cuit, year, month, sequence);
        ASSERT_EQ(ui.messages().size(), 1u);
        const QString text = ui.messages()[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.pdf))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.reason))) << text.toStdString();
        EXPECT_FALSE(QFileInfo(c.pdf).isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(db.file(QStringLiteral("falta"))));
}

TEST(PrintedForm, CancelledPrintDialogPrintsNothing) {
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 1);
    auto doc = printForm(ui, std::nullopt);
    EXPECT_TRUE(doc->pages.empty());
    EXPECT_TRUE(ui.messages().empty());
}

// The words pdftotext reads back from the printed PDF, with their place
// in points (a report unit is 3/4 point, the page margin 24 units).
struct PdfWord {
    QString text;
    double x, y;
};

std::vector<PdfWord> pdfWords(const QString& pdf) {
    std::vector<PdfWord> out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return out;
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    for (auto m = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        auto w = m.next();
        out.push_back({w.captured(3), w.captured(1).toDouble(), w.captured(2).toDouble()});
    }
    return out;
}

// Whether the PDF has `text` near report position (x, y).
bool wordNear(const std::vector<PdfWord>& words, const QString& text, int x, int y) {
    const double px = (x + 24) * 0.75, py = (y + 24) * 0.75;
    for (const auto& w : words)
        if (w.text == text && std::abs(w.x - px) <= 8 && std::abs(w.y - py) <= 8) return true;
    return false;
}

TEST(PrintedForm, PdfReadsBackAtThePlaces) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 1);
    db.update(QStringLiteral("IBDJMAE"), {kCuit, kYear, kMonth, int16_t(0)}, {{"DJMDepTotal", money("354454444.77")}});
    const QString pdf = db.file(QStringLiteral("form.pdf"));
    printForm(ui, pdf);
    const auto words = pdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const auto doc = zq::report::currentDocument();
    const DisplayPage& page = doc->pages[0];
    const DisplayItem* line2 = nullptr;
    for (const auto& i : page.items)
        if (i.kind == DisplayItem::Kind::Text && i.left > 56 && i.top >= 353 && i.top <= 358 && i.left < 590) line2 = &i;
    ASSERT_TRUE(line2);
    const QString firstOfLine2 = line2->text.trimmed().section(u' ', 0, 0);
    for (int copy : {0, kLower}) {
        SCOPED_TRACE(copy);
        EXPECT_TRUE(wordNear(words, QStringLiteral("Declaración"), 360, copy + 62));
        EXPECT_TRUE(wordNear(words, QStringLiteral("ORIGINAL"), 338, copy + 77));
        EXPECT_TRUE(wordNear(words, QStringLiteral("20-12345678-6"), 406 + 103 - 104, copy + 114));
        EXPECT_TRUE(wordNear(words, QStringLiteral("354454444.77"), 688 - 96, copy + 132));
        EXPECT_TRUE(wordNear(words, QStringLiteral("280.00"), 688 - 48, copy + 196 + 34));
        EXPECT_TRUE(wordNear(words, QStringLiteral("TRESCIENTOS"), 56 + 2, copy + 353));
        EXPECT_TRUE(wordNear(words, firstOfLine2, line2->left + 2, copy + 353)) << firstOfLine2.toStdString();
    }
}

// Every amount of the form at the bound of the amounts, 999999999.99 either
// way, and at -99999999.99, whose label is the longest: each amount of the
// printed PDF is a word of its own (not run into its label), none overlaps
// another word, in the header, the activity line and the totals, and no
// word of the amount in words does.
TEST(PrintedForm, AmountsAtTheirBoundOverprintNothing) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const char* amount : {"999999999.99", "-999999999.99", "-99999999.99"}) {
        SCOPED_TRACE(amount);
        FormDb db;
        zqtest::ScriptedUi ui;
        addDeclaration(db, {}, 1);
        setEveryAmount(db, amount);
        const QString pdf = db.file(QStringLiteral("form.pdf"));
        auto doc = printForm(ui, pdf);
        ASSERT_EQ(doc->pages.size(), 1u);
        const auto words = zqtest::pdfWordBoxes(pdf);
        int amounts = 0;
        std::string seen;
        for (const auto& w : words) {
            amounts += w.text == QLatin1String(amount);
            if (w.text.contains(QLatin1String("99999")))
                seen += w.text.toStdString() + " at " + std::to_string(w.x0) + "," + std::to_string(w.y0) + "; ";
        }
        EXPECT_EQ(amounts, 2 * 16) << "each copy's amounts: " << seen;
        // Amounts and the words of the row "Son Pesos:", which stand lower than the rest.
        std::vector<double> wordRows;
        for (const auto& w : words)
            if (w.text == QLatin1String("Son")) wordRows.push_back(w.y0);
        ASSERT_EQ(wordRows.size(), 2u);
        const auto concerns = [&](const zqtest::PdfWordBox& w) {
            if (w.text.contains(QLatin1String("99999999"))) return true;
            for (double top : wordRows)
                if (std::abs(w.y0 - top) < 6) return true;
            return false;
        };
        for (const std::string& o : zqtest::overlappingWords(words, concerns)) ADD_FAILURE() << o;
    }
}

TEST(PrintedForm, RegisteredForTheOutputPanels) {
    FormDb db;
    zqtest::ScriptedUi ui;
    addDeclaration(db, {}, 1);
    output::form::registerForms();
    ui.expectPrinter(db.file(QStringLiteral("form.pdf")));
    std::vector<zq::Value> args = {kCuit, kYear, kMonth, int16_t(0)};
    zq::openForm(QStringLiteral("RRPT02_MOD"), args);
    EXPECT_EQ(zq::report::currentDocument()->pages.size(), 1u);
    EXPECT_TRUE(QFileInfo(db.file(QStringLiteral("form.pdf"))).size() > 0);
    EXPECT_EQ(args[0].toCurrency(), kCuit);
    EXPECT_EQ(args[3].toInteger(), 0);
}

}  // namespace
