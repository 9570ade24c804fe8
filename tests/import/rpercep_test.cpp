// The list of a declaration's deductions "Listado de Cargas": sections,
// lines, footers and totals at their places, pages, destinations.

#include "import/rpercep.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "runtime/forms/registry.h"
#include "runtime/report/pagepainter.h"
#include "runtime/report/reportengine.h"
#include "schema/maker.h"
#include "tests/support/scriptedui.h"
#include "tests/runtime/report_support.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <string_view>

using zq::report::DisplayItem;
using zq::report::DisplayPage;

namespace {

using Fields = std::vector<std::pair<QString, zq::Value>>;

const zq::Currency kCuit = zq::Currency::fromInt(20123456786LL);
constexpr int16_t kYear = 2016, kMonth = 3;

zq::Currency money(const char* text) { return *zq::Currency::parse(QString::fromLatin1(text)); }
zq::Date ymd(int y, int m, int d) { return *zq::Date::fromYmd(y, m, d); }

// A database of the program's schema, the main connection while it lives.
class ListDb {
public:
    ListDb() {
        path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
        schema::makeDatabase(path_);
        db_ = zq::Database::open(path_);
        zq::app().db = db_;
    }
    ~ListDb() {
        zq::app().db = zq::Database();
        db_.close();
    }
    QString file(const QString& name) const { return folder_.file(name); }
    void insert(const QString& table, const Fields& fields) {
        auto rs = db_.openTable(table);
        rs.addNew();
        for (const auto& [name, value] : fields) rs.set(name, value);
        rs.update();
    }
    // A row of a declaration table: the key of (kCuit, kYear, kMonth,
    // sequence), the item number and the other fields.
    void row(const char* table, const char* itemField, int16_t item, const Fields& fields, int16_t sequence = 0) {
        Fields all = {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", sequence},
                      {QString::fromLatin1(itemField), item}};
        all.insert(all.end(), fields.begin(), fields.end());
        insert(QString::fromLatin1(table), all);
    }
    void retention(int16_t item, const char* agent, zq::Date date, const char* amount, int16_t sequence = 0) {
        row("IBDJRETEN", "DJRETNro", item,
            {{"DJRETAgente", QString::fromLatin1(agent)}, {"DJRETNCons", zq::Currency::fromInt(1000 + item)},
             {"DJRETACons", int16_t(2016)}, {"DJRETFec", date}, {"DJRETImp", money(amount)}},
            sequence);
    }
    void relief(int16_t item, const char* law, const char* rate, const char* amount, int16_t sequence = 0) {
        row("IBDESGRA", "IbDesgraNro", item,
            {{"IbDesgraLey", QString::fromLatin1(law)}, {"IbDesgraPorc", money(rate)}, {"IbDesgraImp", money(amount)}},
            sequence);
    }
    void agent(const char* code, long long cuit) {
        insert(QStringLiteral("AGENTES"), {{"AGAgente", QString::fromLatin1(code)}, {"AGCuit", zq::Currency::fromInt(cuit)}});
    }

private:
    zqtest::TempFolder folder_;
    QString path_;
    zq::Database db_;
};

// Runs the list of sequence `sequence` of the period (kYear, `month`) for
// the taxpayer named `taxpayer` (the destination scripted by the caller).
zq::report::DocumentPtr runList(int16_t sequence = 0, int16_t month = kMonth,
                                const QString& taxpayer = QStringLiteral("Almacén del Sur srl")) {
    zq::Currency cuit = kCuit;
    QString name = taxpayer;
    int16_t year = kYear, mon = month, seq = sequence;
    RPERCEP_MOD::Execute(cuit, name, year, mon, seq);
    EXPECT_TRUE(cuit == kCuit && name == taxpayer && year == kYear && mon == month && seq == sequence);
    return zq::report::currentDocument();
}

// Printed through the scripted print dialog into a PDF.
zq::report::DocumentPtr printList(ListDb& db, zqtest::ScriptedUi& ui, int16_t sequence = 0, int16_t month = kMonth,
                                  const QString& taxpayer = QStringLiteral("Almacén del Sur srl")) {
    ui.expectAsk(QStringList{QStringLiteral("PRN")});
    ui.expectPrinter(db.file(QStringLiteral("list.pdf")));
    return runList(sequence, month, taxpayer);
}

QStringList itemLines(const DisplayPage& page) {
    QStringList out;
    for (const auto& i : page.items) {
        const QString box = QStringLiteral("%1,%2,%3,%4").arg(i.left).arg(i.top).arg(i.right).arg(i.bottom);
        switch (i.kind) {
        case DisplayItem::Kind::Text:
            out << QStringLiteral("text '%1' %2 %3 %4%5%6%7 align %8")
                       .arg(i.text, box, i.style.font)
                       .arg(i.style.size)
                       .arg(i.style.bold ? QStringLiteral(" bold") : QString(),
                            i.style.italic ? QStringLiteral(" italic") : QString(),
                            i.style.underline ? QStringLiteral(" underline") : QString())
                       .arg(i.align);
            break;
        case DisplayItem::Kind::Line: out << QStringLiteral("line %1").arg(box); break;
        case DisplayItem::Kind::Rect: out << QStringLiteral("rect %1").arg(box); break;
        case DisplayItem::Kind::Bitmap: out << QStringLiteral("picture %1").arg(box); break;
        }
    }
    return out;
}

// The texts of a page that stand with their top at y, left to right.
QStringList row(const DisplayPage& page, int y) {
    std::vector<const DisplayItem*> items;
    for (const auto& i : page.items)
        if (i.kind == DisplayItem::Kind::Text && i.top == y) items.push_back(&i);
    std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->left < b->left; });
    QStringList out;
    for (auto* i : items) out << i->text;
    return out;
}

int countText(const zq::report::ReportDocument& doc, const QString& text) {
    int n = 0;
    for (const auto& p : doc.pages)
        for (const auto& i : p.items) n += i.text == text;
    return n;
}

// Two retentions of different dates (entered in the other order) and one
// relief: each section with its heading, lines in date order and footer. Checked by hand: the retentions heading
// at 69, lines at 125 and 142 in date order, footer at 159, the reliefs
// heading at 185, its line at 245, footer at 262, the total at 294, the
// page footer at 1036 (the limit 1035 + 1).
TEST(DeductionsList, TwoRetentionsAndOneRelief) {
    ListDb db;
    zqtest::ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2016, 4, 20), QTime(10, 0)));
    db.agent("A1", 30500000017LL);
    db.retention(1, "a1", ymd(2016, 3, 20), "150.50");
    db.retention(2, "A1", ymd(2016, 3, 5), "49.50");
    db.relief(1, "ley 123", "2.5", "10");
    auto doc = printList(db, ui);
    EXPECT_EQ(doc->name, QStringLiteral("Percepciones"));
    EXPECT_EQ(doc->pageSize.id(), QPageSize::Legal);
    ASSERT_EQ(doc->pages.size(), 1u);
    QFile golden(QStringLiteral(NORVEK_SOURCE_DIR "/tests/import/data/deductions_list_example.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList actual = itemLines(doc->pages[0]);
    EXPECT_EQ(actual.size(), expected.size());
    for (qsizetype n = 0; n < std::min(actual.size(), expected.size()); ++n)
        EXPECT_EQ(actual[n].toStdString(), expected[n].toStdString()) << "item " << n + 1;
    EXPECT_TRUE(QFileInfo(db.file(QStringLiteral("list.pdf"))).size() > 0);
}

// Rows in all five sections, with what each may lack.
TEST(DeductionsList, AllSectionsAndWhatTheirRowsLack) {
    ListDb db;
    zqtest::ScriptedUi ui;
    db.agent("R1", 30500000017LL);
    db.agent("P1", 30600000012LL);
    db.agent("B1", 30700000018LL);
    db.retention(1, "r1", ymd(2016, 3, 2), "100");
    // Agent missing, no date, no certificate (empty numbers read as 0).
    db.row("IBDJRETEN", "DJRETNro", 2, {{"DJRETAgente", QStringLiteral("ZZ")}, {"DJRETImp", money("5")}});
    db.retention(1, "R1", ymd(2016, 3, 2), "999", 1);                   // another sequence
    db.row("IBDJPERCEP", "DJPERNro", 1,
           {{"DJPERAgente", QStringLiteral("p1")}, {"DJPERTipo", int16_t(2)}, {"DJPERNCons", zq::Currency::fromInt(77)},
            {"DJPERACons", int16_t(2016)}, {"DJPERFact1", int16_t(3)}, {"DJPERFact2", int32_t(4567)},
            {"DJPERNServ", zq::Currency::fromInt(123456789012LL)}, {"DJPERFecha", ymd(2016, 3, 9)},
            {"DJPERImp", money("20")}});
    db.insert(QStringLiteral("IBCBU"), {{"IbCuit", kCuit}, {"CBUNro", QStringLiteral("0110000000000000000001")},
                                        {"AGAgente", QStringLiteral("b1")}});
    db.row("IBDJBANCA", "DJBANNro", 1,
           {{"CBUNro", QStringLiteral("0110000000000000000001")}, {"DJBANFec", ymd(2016, 3, 10)}, {"DJBANImp", money("30")}});
    db.row("IBDJBANCA", "DJBANNro", 2,
           {{"CBUNro", QStringLiteral("9990000000000000000009")}, {"DJBANFec", ymd(2016, 3, 11)}, {"DJBANImp", money("3")}});
    db.row("IBSALDO", "IbSaldoNro", 1,
           {{"IbSaldoDesc", QStringLiteral("saldo febrero")}, {"IbSaldoImp", money("40")}, {"IbSaldoAntMes", int16_t(2)},
            {"IbSaldoAntAno", int16_t(2016)}, {"IbSaldoAntSec", int16_t(0)}, {"IbSaldoCompensa", int16_t(0)}});
    db.row("IBSALDO", "IbSaldoNro", 2,
           {{"IbSaldoDesc", QStringLiteral("saldo compensado")}, {"IbSaldoImp", money("400")}, {"IbSaldoAntMes", int16_t(1)},
            {"IbSaldoAntAno", int16_t(2016)}, {"IbSaldoAntSec", int16_t(1)}, {"IbSaldoCompensa", int16_t(1)}});
    db.relief(1, "ley 8", "1.25", "6");

    auto doc = printList(db, ui);
    ASSERT_EQ(doc->pages.size(), 1u);
    const DisplayPage& p = doc->pages[0];
    int y = 69 + 56;  // retentions
    // The empty date sorts first.
    EXPECT_EQ(row(p, y), (QStringList{"1", "ZZ", "00-00000000-0", "0", "0", "", "5.00"}));
    EXPECT_EQ(row(p, y + 17), (QStringList{"2", "R1", "30-50000001-7", "1001", "2016", "02/03/2016", "100.00"}));
    EXPECT_EQ(row(p, y + 34 + 5), (QStringList{"2", "105.00"}));
    y += 34 + 26 + 55;  // perceptions
    EXPECT_EQ(row(p, y), (QStringList{"1", "P1", "30-60000001-2", "2", "77", "2016", "3", "4567", "123456789012",
                                      "09/03/2016", "20.00"}));
    EXPECT_EQ(row(p, y + 17 + 5), (QStringList{"1", "20.00"}));
    y += 17 + 26 + 56;  // bank collections
    EXPECT_EQ(row(p, y), (QStringList{"1", "B1", "30-70000001-8", "0110000000000000000001", "10/03/2016", "30.00"}));
    EXPECT_EQ(row(p, y + 17), (QStringList{"2", "", "00-00000000-0", "9990000000000000000009", "11/03/2016", "3.00"}));
    EXPECT_EQ(row(p, y + 34 + 5), (QStringList{"2", "33.00"}));
    y += 34 + 26 + 55;  // prior balances, by description
    EXPECT_EQ(row(p, y), (QStringList{"1", "SALDO COMPENSADO", "400.00", "1", "2016", "1"}));
    EXPECT_EQ(row(p, y + 17), (QStringList{"2", "SALDO FEBRERO", "40.00", "2", "2016", "0"}));
    EXPECT_EQ(row(p, y + 34 + 5), (QStringList{"2", "40.00"})) << "the compensated balance is counted, not summed";
    y += 34 + 24 + 60;  // reliefs
    EXPECT_EQ(row(p, y), (QStringList{"1", "1.25", "LEY 8", "6.00"}));
    y += 17 + 32;  // total
    EXPECT_EQ(row(p, y + 6), (QStringList{"8", "204.00"}));
    EXPECT_EQ(countText(*doc, QStringLiteral("999.00")), 0) << "another sequence";
}

// Sixty retentions with the limit 1035: 53 on page one, the rest on page
// two under the page header, numbered on, without a second heading.
TEST(DeductionsList, SixtyRetentionsOverTwoPages) {
    ListDb db;
    zqtest::ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2016, 4, 20), QTime(10, 0)));
    for (int16_t n = 1; n <= 60; ++n) db.retention(n, "A1", ymd(2016, 3, 1 + n / 3), "1");
    auto doc = printList(db, ui);
    ASSERT_EQ(doc->pages.size(), 2u);
    EXPECT_EQ(row(doc->pages[0], 125).value(0), QStringLiteral("1"));
    EXPECT_EQ(row(doc->pages[0], 125 + 52 * 17).value(0), QStringLiteral("53"));
    EXPECT_EQ(125 + 52 * 17, 1009);
    EXPECT_EQ(row(doc->pages[1], 69).value(0), QStringLiteral("54"));
    EXPECT_EQ(row(doc->pages[1], 69 + 6 * 17).value(0), QStringLiteral("60"));
    EXPECT_EQ(countText(*doc, QStringLiteral("Retenciones")), 1);
    for (int p : {0, 1}) {
        // The page footer at the limit + 1.
        EXPECT_EQ(row(doc->pages[size_t(p)], 1036 + 6), (QStringList{"Impuesto Ingresos Brutos", "Fecha:", "Página:"}));
        EXPECT_EQ(row(doc->pages[size_t(p)], 1036 + 5), (QStringList{"20/04/16", QString::number(p + 1)}));
        EXPECT_EQ(row(doc->pages[size_t(p)], 43).value(0), QStringLiteral("20-12345678-6"));
    }
    EXPECT_EQ(row(doc->pages[1], 69 + 7 * 17 + 5), (QStringList{"60", "60.00"}));
}

TEST(DeductionsList, DeclarationWithoutDeductions) {
    ListDb db;
    zqtest::ScriptedUi ui;
    auto doc = printList(db, ui);
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_EQ(row(doc->pages[0], 69 + 6), (QStringList{"0", "0.00"}));
    EXPECT_EQ(row(doc->pages[0], 69 + 7), (QStringList{"Cantidad Total:", "Importe Total:"}));
    EXPECT_EQ(row(doc->pages[0], 7), (QStringList{"Listado de Cargas"}));
    EXPECT_EQ(row(doc->pages[0], 43), (QStringList{"20-12345678-6", "ALMACÉN DEL SUR SRL", "3", "2016", "0"}));
}

// Sequences of two digits select their own rows, whole.
TEST(DeductionsList, SequenceTwelveBesideSequenceOne) {
    ListDb db;
    db.retention(1, "A1", ymd(2016, 3, 1), "1.11", 1);
    db.retention(1, "A1", ymd(2016, 3, 1), "12.12", 12);
    db.row("IBSALDO", "IbSaldoNro", 1, {{"IbSaldoDesc", QStringLiteral("s12")}, {"IbSaldoImp", money("7")}}, 12);
    db.relief(1, "L", "1", "2", 12);
    struct Case {
        int16_t sequence;
        const char* retention;
        int times;  // the line, the section footer and, alone, the total
        const char* other;
        const char* total;
        int balances;
    };
    for (const Case& c : {Case{1, "1.11", 3, "12.12", "1.11", 0}, Case{12, "12.12", 2, "1.11", "21.12", 1}}) {
        SCOPED_TRACE(c.sequence);
        zqtest::ScriptedUi ui;
        auto doc = printList(db, ui, c.sequence);
        EXPECT_EQ(countText(*doc, QString::fromLatin1(c.retention)), c.times);
        EXPECT_EQ(countText(*doc, QString::fromLatin1(c.other)), 0);
        EXPECT_GE(countText(*doc, QString::fromLatin1(c.total)), 1);
        EXPECT_EQ(countText(*doc, QStringLiteral("S12")), c.balances);
        EXPECT_EQ(row(doc->pages[0], 43).value(4), QString::number(c.sequence));
    }
}

// Rows of one date (prior balances: one description) by their item numbers.
TEST(DeductionsList, EqualDatesByItemNumber) {
    ListDb db;
    for (int16_t n : {3, 1, 2}) db.retention(n, "A1", ymd(2016, 3, 1), QByteArray::number(n).append(".00").constData());
    for (int16_t n : {2, 1})
        db.row("IBSALDO", "IbSaldoNro", n, {{"IbSaldoDesc", QStringLiteral("igual")}, {"IbSaldoImp", zq::Currency::fromInt(10 * n)}});
    zqtest::ScriptedUi ui;
    auto doc = printList(db, ui);
    const DisplayPage& p = doc->pages[0];
    for (int n = 0; n < 3; ++n) EXPECT_EQ(row(p, 125 + 17 * n).value(6), QStringLiteral("%1.00").arg(n + 1));
    const int balances = 125 + 3 * 17 + 26 + 55;
    EXPECT_EQ(row(p, balances).value(2), QStringLiteral("10.00"));
    EXPECT_EQ(row(p, balances + 17).value(2), QStringLiteral("20.00"));
}

TEST(DeductionsList, CancelPrintsNothing) {
    ListDb db;
    db.retention(1, "A1", ymd(2016, 3, 1), "1");
    zqtest::ScriptedUi ui;
    auto before = zq::report::currentDocument();
    ui.expectAsk(std::nullopt);
    zq::Currency cuit = kCuit;
    QString name = QStringLiteral("X");
    int16_t year = kYear, month = kMonth, sequence = 0;
    RPERCEP_MOD::Execute(cuit, name, year, month, sequence);
    EXPECT_EQ(zq::report::currentDocument(), before);
    EXPECT_EQ(ui.log().size(), 1u);
}

TEST(DeductionsList, FileDestinationGivesAPdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ListDb db;
    db.retention(1, "A1", ymd(2016, 3, 1), "123.45");
    zqtest::ScriptedUi ui;
    const QString pdf = db.file(QStringLiteral("cargas.pdf"));
    ui.expectAsk(QStringList{QStringLiteral("FIL")});
    ui.expectSaveFile(pdf);
    runList();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* s : {"Listado de Cargas", "Retenciones", "123.45", "Cantidad Total:", "Impuesto Ingresos Brutos"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

// Amounts at the bound of a deduction, 999999999.99 either way, beside the
// widest values of the other columns: in the printed PDF no two words
// overlap, on the lines, the footers and the total. Each section has its
// amount negative in one case and positive in another.
TEST(DeductionsList, AmountsAtTheirBoundOverprintNothing) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const char* const plus = "999999999.99";
    const char* const minus = "-999999999.99";
    const struct {
        const char* name;
        // retention, perception, bank collection, prior balance, relief
        const char* amounts[5];
        const char* total;
    } cases[] = {
        {"all positive", {plus, plus, plus, plus, plus}, "4999999999.95"},
        {"retentions, bank collections and reliefs negative", {minus, plus, minus, plus, minus}, "-999999999.99"},
        {"perceptions, prior balances and reliefs negative", {plus, minus, plus, minus, minus}, "-999999999.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListDb db;
        zqtest::ScriptedUi ui;
        db.agent("AG0001", 30500000017LL);
        const zq::Date date = ymd(2016, 12, 31);
        db.row("IBDJRETEN", "DJRETNro", 1,
               {{"DJRETAgente", QStringLiteral("ag0001")}, {"DJRETNCons", zq::Currency::fromInt(9999999999LL)},
                {"DJRETACons", int16_t(2016)}, {"DJRETFec", date}, {"DJRETImp", money(c.amounts[0])}});
        db.row("IBDJPERCEP", "DJPERNro", 1,
               {{"DJPERAgente", QStringLiteral("AG0001")}, {"DJPERTipo", int16_t(9)},
                {"DJPERNCons", zq::Currency::fromInt(9999999999LL)}, {"DJPERACons", int16_t(2016)},
                {"DJPERFact1", int16_t(9999)}, {"DJPERFact2", int32_t(99999999)},
                {"DJPERNServ", zq::Currency::fromInt(999999999999LL)}, {"DJPERFecha", date},
                {"DJPERImp", money(c.amounts[1])}});
        db.insert(QStringLiteral("IBCBU"), {{"IbCuit", kCuit}, {"CBUNro", QStringLiteral("9999999999999999999999")},
                                            {"AGAgente", QStringLiteral("AG0001")}});
        db.row("IBDJBANCA", "DJBANNro", 1,
               {{"CBUNro", QStringLiteral("9999999999999999999999")}, {"DJBANFec", date},
                {"DJBANImp", money(c.amounts[2])}});
        db.row("IBSALDO", "IbSaldoNro", 1,
               {{"IbSaldoDesc", QString(60, u'M')}, {"IbSaldoImp", money(c.amounts[3])},
                {"IbSaldoAntMes", int16_t(12)}, {"IbSaldoAntAno", int16_t(2016)}, {"IbSaldoAntSec", int16_t(9)},
                {"IbSaldoCompensa", int16_t(0)}});
        db.relief(1, "LEY 12345 ART 10 INC", "100", c.amounts[4]);

        auto doc = printList(db, ui);
        ASSERT_EQ(doc->pages.size(), 1u);
        // The total, and the lines and footers of the sections with the same amount.
        const auto same = std::count_if(std::begin(c.amounts), std::end(c.amounts),
                                        [&](const char* a) { return std::string_view(a) == c.total; });
        EXPECT_EQ(countText(*doc, QString::fromLatin1(c.total)), 1 + 2 * same) << "the total";
        const std::vector<zqtest::PdfWordBox> words = zqtest::pdfWordBoxes(db.file(QStringLiteral("list.pdf")));
        int amounts = 0;
        for (const auto& w : words) amounts += w.text.endsWith(QLatin1String("999999999.99"));
        EXPECT_EQ(amounts, 5 + 5 + (c.total == std::string_view("-999999999.99") ? 1 : 0)) << "lines and footers";
        for (const std::string& o : zqtest::overlappingWords(words)) ADD_FAILURE() << o;
    }
}

// The box a text takes as the engine paints it: its advance from the side
// it is aligned to, across, and its box's height.
QRectF drawnBox(const DisplayItem& i) {
    const double w = zq::report::paintedWidth(i.style, i.text);
    double left = i.left;
    if (i.horizontal() == zq::report::kAlignRight) left = i.right - w;
    else if (i.horizontal() == zq::report::kAlignCenter) left = (i.left + i.right - w) / 2;
    return QRectF(left, i.top, w, i.bottom - i.top);
}

// The width of a character of a text's font, as the engine paints it.
double characterWidth(const DisplayItem& i) { return zq::report::paintedWidth(i.style, QStringLiteral("0")); }

// The separators that join the parts of one value: number "/" year, point
// of sale "-" number, month "/" year "-" sequence.
bool isSeparator(const DisplayItem& i) { return i.text == QLatin1String("/") || i.text == QLatin1String("-"); }

bool oneRow(const QRectF& u, const QRectF& v) { return std::min(u.bottom(), v.bottom()) > std::max(u.top(), v.top()); }

std::string describe(const std::vector<const DisplayItem*>& parts, const QRectF& box) {
    std::string s;
    for (const DisplayItem* i : parts) s += (s.empty() ? "\"" : " \"") + i->text.toStdString() + "\"";
    return s + " [" + std::to_string(box.left()) + "-" + std::to_string(box.right()) + "]";
}

// The texts of every page that stand closer than they may, as the engine
// paints them. A separator and the texts next to it on its row, on either
// side, are one value, whose parts must not touch; every two values on one
// row (their boxes share some height) stand at least a character apart, a
// character of the widest font of either value.
std::vector<std::string> textsTooClose(const zq::report::ReportDocument& doc) {
    std::vector<std::string> out;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const std::string page = "page " + std::to_string(p + 1) + ": ";
        std::vector<const DisplayItem*> texts;
        for (const auto& i : doc.pages[p].items)
            if (i.kind == DisplayItem::Kind::Text && !i.text.trimmed().isEmpty()) texts.push_back(&i);
        std::stable_sort(texts.begin(), texts.end(),
                         [](auto* a, auto* b) { return drawnBox(*a).left() < drawnBox(*b).left(); });
        // The value each text belongs to: texts joined by a separator share one.
        std::vector<size_t> value(texts.size());
        for (size_t n = 0; n < texts.size(); ++n) value[n] = n;
        auto valueOf = [&](size_t n) {
            while (value[n] != n) n = value[n];
            return n;
        };
        for (size_t a = 0; a < texts.size(); ++a) {
            const QRectF u = drawnBox(*texts[a]);
            for (size_t b = a + 1; b < texts.size(); ++b) {
                const QRectF v = drawnBox(*texts[b]);
                if (!oneRow(u, v)) continue;
                // b is the next text to the right of a on its row.
                if (isSeparator(*texts[a]) || isSeparator(*texts[b])) {
                    if (v.left() - u.right() <= 0)
                        out.push_back(page + describe({texts[a]}, u) + " and " + describe({texts[b]}, v) + " touch");
                    value[valueOf(b)] = valueOf(a);
                }
                break;
            }
        }
        struct Value {
            std::vector<const DisplayItem*> parts;
            QRectF box;
            double character = 0;
        };
        std::map<size_t, Value> values;
        for (size_t n = 0; n < texts.size(); ++n) {
            Value& v = values[valueOf(n)];
            v.parts.push_back(texts[n]);
            v.box = v.box.isNull() ? drawnBox(*texts[n]) : v.box.united(drawnBox(*texts[n]));
            v.character = std::max(v.character, characterWidth(*texts[n]));
        }
        for (auto a = values.begin(); a != values.end(); ++a)
            for (auto b = std::next(a); b != values.end(); ++b) {
                const QRectF &u = a->second.box, &v = b->second.box;
                if (!oneRow(u, v)) continue;
                const double apart = std::max(u.left(), v.left()) - std::min(u.right(), v.right());
                const double needed = std::max(a->second.character, b->second.character);
                if (apart < needed)
                    out.push_back(page + describe(a->second.parts, u) + " and " + describe(b->second.parts, v) +
                                  " stand " + std::to_string(apart) + " apart, less than a character (" +
                                  std::to_string(needed) + ")");
            }
    }
    return out;
}

// Agents' codes of 10 characters, the longest the import takes, beside
// their CUITs, the widest values of every other column, and sums of 15
// characters: eleven deductions of -999999999.99 in every section make each
// section's sum -10999999999.89 and the total -54999999999.45. On every line
// of every page, of the page's header and footer, of the sections' headings,
// lines and footers and of the total, every two texts stand at least a
// character apart as the engine paints them (the code and the CUIT, a sum
// and its label among them), and the printed PDF reads each code, CUIT and
// sum as a word of its own; and so do the texts of the page header at its
// widest.
TEST(DeductionsList, TenCharacterCodesAndLongSumsStandApart) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const char* const code = "0000012345";
    const char* const amount = "-999999999.99";
    constexpr int16_t kRows = 11;
    ListDb db;
    zqtest::ScriptedUi ui;
    db.agent(code, 30712345679LL);
    db.insert(QStringLiteral("IBCBU"), {{"IbCuit", kCuit}, {"CBUNro", QStringLiteral("9999999999999999999999")},
                                        {"AGAgente", QString::fromLatin1(code)}});
    const zq::Date date = ymd(2016, 12, 31);
    for (int16_t n = 1; n <= kRows; ++n) {
        db.row("IBDJRETEN", "DJRETNro", n,
               {{"DJRETAgente", QString::fromLatin1(code)}, {"DJRETNCons", zq::Currency::fromInt(9999999999LL)},
                {"DJRETACons", int16_t(2016)}, {"DJRETFec", date}, {"DJRETImp", money(amount)}});
        db.row("IBDJPERCEP", "DJPERNro", n,
               {{"DJPERAgente", QString::fromLatin1(code)}, {"DJPERTipo", int16_t(9)},
                {"DJPERNCons", zq::Currency::fromInt(9999999999LL)}, {"DJPERACons", int16_t(2016)},
                {"DJPERFact1", int16_t(9999)}, {"DJPERFact2", int32_t(99999999)},
                {"DJPERNServ", zq::Currency::fromInt(999999999999LL)}, {"DJPERFecha", date},
                {"DJPERImp", money(amount)}});
        db.row("IBDJBANCA", "DJBANNro", n,
               {{"CBUNro", QStringLiteral("9999999999999999999999")}, {"DJBANFec", date}, {"DJBANImp", money(amount)}});
        db.row("IBSALDO", "IbSaldoNro", n,
               {{"IbSaldoDesc", QString(60, u'M')}, {"IbSaldoImp", money(amount)}, {"IbSaldoAntMes", int16_t(12)},
                {"IbSaldoAntAno", int16_t(2016)}, {"IbSaldoAntSec", int16_t(9)}, {"IbSaldoCompensa", int16_t(0)}});
        db.relief(n, "LEY 12345 ART 10 INC", "100", amount);
    }

    auto doc = printList(db, ui);
    EXPECT_EQ(countText(*doc, QStringLiteral("-10999999999.89")), 5) << "each section's sum";
    EXPECT_EQ(countText(*doc, QStringLiteral("-54999999999.45")), 1) << "the total";
    EXPECT_EQ(countText(*doc, QString::fromLatin1(code)), 3 * kRows);
    for (const std::string& c : textsTooClose(*doc)) ADD_FAILURE() << c;

    zqtest::keepForLooking(db.file(QStringLiteral("list.pdf")), QStringLiteral("cargas-long-codes-and-sums.pdf"));
    const std::vector<zqtest::PdfWordBox> words = zqtest::pdfWordBoxes(db.file(QStringLiteral("list.pdf")));
    std::map<QString, int> seen;
    for (const auto& w : words) ++seen[w.text];
    EXPECT_EQ(seen[QString::fromLatin1(code)], 3 * kRows);
    EXPECT_EQ(seen[QStringLiteral("30-71234567-9")], 3 * kRows);
    EXPECT_EQ(seen[QStringLiteral("-10999999999.89")], 5);
    EXPECT_EQ(seen[QStringLiteral("-54999999999.45")], 1);
    for (const std::string& o : zqtest::overlappingWords(words)) ADD_FAILURE() << o;

    // The page header at its widest: a name of 50 characters (the longest a
    // taxpayer's name is), month 12 and sequence 12, whose declaration has
    // no rows here.
    zqtest::ScriptedUi widest;
    auto header = printList(db, widest, 12, 12, QString(50, u'W'));
    EXPECT_EQ(row(header->pages[0], 43),
              (QStringList{"20-12345678-6", QString(50, u'W'), "12", "2016", "12"}));
    for (const std::string& c : textsTooClose(*header)) ADD_FAILURE() << "the widest page header: " << c;
    zqtest::keepForLooking(db.file(QStringLiteral("list.pdf")), QStringLiteral("cargas-widest-header.pdf"));
}

// A long list is read, laid out and written as a batch: the event loop
// turns while the other windows take no input, and a program ended
// meanwhile leaves no file.
TEST(DeductionsList, LongListLetsTheEventLoopTurn) {
    for (const bool endMeanwhile : {false, true}) {
        SCOPED_TRACE(endMeanwhile ? "ended meanwhile" : "to its end");
        ListDb db;
        for (int16_t n = 1; n <= 200; ++n) db.retention(n, "A1", ymd(2016, 3, 1 + n % 28), "1");
        zqtest::ScriptedUi ui;
        ui.setTickPerRead(11);  // every step of the batch is a turn
        const QString pdf = db.file(QStringLiteral("cargas.pdf"));
        ui.expectAsk(QStringList{QStringLiteral("FIL")});
        ui.expectSaveFile(pdf);
        int turns = 0, turnsInBatch = 0;
        QTimer watch;  // fires on every turn of the event loop
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            ++turns;
            if (zq::batchRunning()) ++turnsInBatch;
            if (endMeanwhile && turns == 40) {
                watch.stop();
                zq::endProgram(0);
            }
        });
        watch.start();
        runList();
        watch.stop();
        EXPECT_FALSE(zq::batchRunning());
        if (endMeanwhile) {
            EXPECT_EQ(turns, 40);
            EXPECT_FALSE(QFileInfo::exists(pdf));
        } else {
            // Turns while the rows are read and while the pages are painted
            // (some 1,700 items).
            EXPECT_GT(turnsInBatch, 1000);
            EXPECT_TRUE(QFileInfo::exists(pdf));
        }
    }
}

// From the deductions panel: registered by name, shown in the screen viewer.
TEST(DeductionsList, RegisteredAndShownOnTheScreen) {
    ListDb db;
    db.retention(1, "A1", ymd(2016, 3, 1), "1");
    zqtest::ScriptedUi ui;
    withholdingimport::registerDeductionsList();
    ui.expectAsk(QStringList{QStringLiteral("SCR")});
    std::vector<zq::Value> args = {kCuit, QStringLiteral("Almacén"), kYear, kMonth, int16_t(0)};
    zq::openForm(QStringLiteral("RPERCEP_MOD"), args);
    EXPECT_EQ(zq::report::currentDocument()->destination, zq::report::Destination::Screen);
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ZQReportViewer") && w->isVisible()) {
            ++viewers;
            w->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewers, 1);
    EXPECT_EQ(args[1].toText(), QStringLiteral("Almacén"));
}

}  // namespace
