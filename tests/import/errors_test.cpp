// The import error panel and the import error report.

#include "import/rimporta.h"
#include "import/werrores.h"
#include "import/withholdingimport.h"
#include "runtime/db/staging.h"
#include "runtime/forms/registry.h"
#include "runtime/report/displaylist.h"
#include "runtime/report/reportengine.h"
#include "runtime/report/zqrview.h"
#include "tests/import/fixture.h"
#include "tests/support/drivers.h"
#include "tests/runtime/report_support.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace imptest;
using zq::Value;

namespace {

// Seeds IMPORTA rows and either opens WERRORES for kCuit or runs the RIMPORTA report for it.
class Errors : public ImportTest {
protected:
    // `n` error rows of the CUIT, numbered from 1, and one row of each
    // neighbour in the index.
    void addErrors(long long c, int n, const char* tipo = "RET") {
        for (int i = 1; i <= n; ++i)
            insert("IMPORTA", {{"IbCuit", Value(cuit(c))}, {"IPTNro", Value(int32_t(i))}, {"IPTTipo", Value(tipo)},
                               {"IPTError", Value(int16_t(i % 22 + 1))}, {"IPTLinea", Value(int32_t(i * 2))},
                               {"IPTDesc", Value(QStringLiteral("Error %1").arg(i))}});
    }
    void addNeighbours() {
        // One row just below and one just above kCuit, numbered 99 and 0, which must not show for
        // kCuit; tests check that "ANTES" and "DESPUES" are absent.
        insert("IMPORTA", {{"IbCuit", Value(cuit(kCuit - 1))}, {"IPTNro", Value(int32_t(99))}, {"IPTDesc", Value("ANTES")}});
        insert("IMPORTA", {{"IbCuit", Value(cuit(kCuit + 1))}, {"IPTNro", Value(int32_t(0))}, {"IPTDesc", Value("DESPUES")}});
    }
    // Opens the panel on kCuit, runs `test` inside its wait; the CUIT handed back.
    zq::Currency withPanel(const std::function<void(WERRORES*)>& test) {
        bool ran = false;
        zqtest::later([&] {
            WERRORES* p = zq::FormSlot<WERRORES>::current();
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            zqtest::pump();
            test(p);
            // Escape closes the panel if `test` left it open, so that openForm returns.
            if (p->isLoaded()) zqtest::Drivers::key(p, Qt::Key_Escape);
        });
        std::vector<Value> args{Value(cuit(kCuit))};
        zq::openForm(QStringLiteral("WERRORES"), args);
        EXPECT_TRUE(ran);
        // Returns the first argument as it stands after openForm returns.
        return args.at(0).toCurrency();
    }
    QTableView* g(WERRORES* p) { return grid(p, "ctrS6gs"); }
    QString shownCount(WERRORES* p) { return box(p, "edtZQVCantidad")->text().trimmed(); }
    // Runs the report to the screen and returns its dump.
    QString screenDump() {
        // The destination prompt is answered with SCR, so the report goes to a screen viewer.
        ui.expectAsk(QStringList{"SCR"});
        zq::Currency c = cuit(kCuit);
        RIMPORTA_MOD::Execute(c);
        auto doc = zq::report::currentDocument();
        // Viewers are closed after the document is taken, so none outlives the test.
        zqtest::closeReportViewers();
        // An empty string when no document was produced.
        return doc ? zq::report::dumpDocument(*doc) : QString();
    }
};

// Counts substring occurrences, so a part like "Error 1" would also be found inside "Error 12".
int countOf(const QString& dump, const QString& part) { return dump.count(part); }

}  // namespace

TEST_F(Errors, ThreeRowsInOrderWithTheirCountAndF5KeepsBoth) {
    addErrors(kCuit, 3);
    addNeighbours();
    const zq::Currency back = withPanel([&](WERRORES* p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Errores de Importación"));
        EXPECT_TRUE(g(p)->isColumnHidden(WERRORES::ColCuit));
        // Rows come in IPTNro order, with the CUIT column hidden.
        EXPECT_EQ(column(g(p), WERRORES::ColNro), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(column(g(p), WERRORES::ColDesc), (QStringList{"Error 1", "Error 2", "Error 3"}));
        EXPECT_EQ(shownCount(p), QStringLiteral("3"));
        // Pressing F5 on the grid must leave the same rows and count.
        zqtest::Drivers::key(g(p), Qt::Key_F5);
        zqtest::pump();
        EXPECT_EQ(column(g(p), WERRORES::ColDesc), (QStringList{"Error 1", "Error 2", "Error 3"}));
        EXPECT_EQ(shownCount(p), QStringLiteral("3"));
        // callMoveMnu(4) must leave all three rows.
        p->callMoveMnu(4);
        EXPECT_EQ(g(p)->model()->rowCount(), 3);
    });
    EXPECT_EQ(back, cuit(kCuit));
}

// With 250 rows the grid loads a first page, fewer than 250, while the count box already shows all
// 250.
TEST_F(Errors, TheCountIsEveryRowOfTheTaxpayerWhilePagesLoad) {
    addErrors(kCuit, 250);
    addNeighbours();
    withPanel([&](WERRORES* p) {
        QAbstractItemModel* m = g(p)->model();
        EXPECT_LT(m->rowCount(), 250) << "a page at first";
        EXPECT_EQ(shownCount(p), QStringLiteral("250"));
        zqtest::Drivers::key(g(p), Qt::Key_End, Qt::ControlModifier);
        zqtest::pump();
        while (m->canFetchMore({})) m->fetchMore({});
        EXPECT_EQ(m->rowCount(), 250);
        EXPECT_EQ(shownCount(p), QStringLiteral("250"));
        const QStringList d = column(g(p), WERRORES::ColDesc);
        EXPECT_FALSE(d.contains("ANTES") || d.contains("DESPUES"));
    });
}

// Another user's import of the taxpayer writes error rows of its own beside
// this user's: the panel, its count and the report list this user's only.
TEST_F(Errors, AnotherUsersErrorRowsAreNotShown) {
    // A second connection, used only for its staging owner on the other user's rows.
    zq::Database other = openAnother();
    {
        // The staging owner for IMPORTA is set up in a committed transaction before any row is
        // inserted.
        zq::Transaction t(db());
        zq::ensureStagingOwner(db(), "IMPORTA");
        t.commit();
    }
    // Inserts rows numbered from `from` to from+n-1 for kCuit, each tagged in ZqOwner with the
    // given connection's staging owner.
    auto add = [&](const zq::Database& owner, int from, int n, const QString& text) {
        for (int i = from; i < from + n; ++i)
            insert("IMPORTA", {{"IbCuit", Value(cuit(kCuit))}, {"IPTNro", Value(int32_t(i))}, {"IPTTipo", Value("RET")},
                               {"IPTError", Value(int16_t(1))}, {"IPTLinea", Value(int32_t(i))},
                               {"IPTDesc", Value(text.arg(i))}, {"ZqOwner", Value(zq::stagingOwner(owner))}});
    };
    // The other user's rows 1–2 and 6–7 surround this user's rows 3–5, so only ownership, not
    // numbering, can separate them.
    add(other, 1, 2, QStringLiteral("AJENO %1"));
    add(db(), 3, 3, QStringLiteral("Error %1"));
    add(other, 6, 2, QStringLiteral("AJENO %1"));
    withPanel([&](WERRORES* p) {
        EXPECT_EQ(column(g(p), WERRORES::ColDesc), (QStringList{"Error 3", "Error 4", "Error 5"}));
        EXPECT_EQ(shownCount(p), QStringLiteral("3"));
    });
    const QString dump = screenDump();
    // The report also lists each of this user's rows exactly once and none of the others.
    for (const char* mine : {"Error 3", "Error 4", "Error 5"}) EXPECT_EQ(countOf(dump, mine), 1) << mine;
    EXPECT_EQ(countOf(dump, "AJENO"), 0);
}

TEST_F(Errors, PrintingLeavesTheLinesTheirOrderAndTheCount) {
    addErrors(kCuit, 3);
    withPanel([&](WERRORES* p) {
        // Sorted by "Error" descending through two header clicks.
        QHeaderView* h = g(p)->horizontalHeader();
        // Each click lands 5 pixels inside the Error section of the header; two clicks give the
        // descending order the comment above describes.
        zqtest::Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(WERRORES::ColError) + 5, 5));
        zqtest::Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(WERRORES::ColError) + 5, 5));
        zqtest::pump();
        const QStringList before = column(g(p), WERRORES::ColDesc);
        // A row is selected before printing; order, count and selection state must survive the
        // print.
        zqtest::Drivers::clickCell(g(p), 1, WERRORES::ColNro);
        ui.expectAsk(QStringList{"SCR"});
        click(button(p, "Btn_imprimir"));
        zqtest::closeReportViewers();
        ui.expectAsk(std::nullopt);
        p->callDspMnu(QStringLiteral("Imprimir"));
        EXPECT_EQ(column(g(p), WERRORES::ColDesc), before);
        EXPECT_EQ(shownCount(p), QStringLiteral("3"));
        EXPECT_TRUE(p->isLoaded());
    });
}

TEST_F(Errors, TheReportOfThreeRows) {
    addErrors(kCuit, 3);
    addNeighbours();
    // A lower-case kind and a Null description.
    db().execute("UPDATE IMPORTA SET IPTTipo = 'per', IPTDesc = NULL WHERE IPTNro = 2");
    // The clock is set to 2041-03-04, printed in the header as "04/03/41".
    ui.setNow(QDateTime(QDate(2041, 3, 4), QTime(10, 0)));
    const QString dump = screenDump();
    // Each detail line holds Nro, Línea, Tipo, Error and Descripción; row 2, for example, gives 2,
    // 4 (2×2), PER, 3 (2%22+1) and "".
    const QStringList expected{
        "document \"Importa\" destination screen sheet 794x1123 margins 24,24,24,24 pages 1",
        "page 1",
        "  line 1,72,597,72 pen 1 color 0,0,0",
        "  text 525,2,580,16 align 256 font \"Courier New\" 9 color 0,0,0 \"04/03/41\"",
        "  text 35,2,125,16 align 258 font \"Courier New\" 9 color 0,0,0 \"20-12345678-6\"",
        "  text 3,55,23,67 align 256 font \"MS Sans Serif\" 8 bold color 0,0,0 \"Nro\"",
        "  text 49,55,82,67 align 256 font \"MS Sans Serif\" 8 bold color 0,0,0 \"Línea\"",
        "  text 92,55,117,67 align 256 font \"MS Sans Serif\" 8 bold color 0,0,0 \"Tipo\"",
        "  text 128,55,155,67 align 256 font \"MS Sans Serif\" 8 bold color 0,0,0 \"Error\"",
        "  text 162,55,229,67 align 256 font \"MS Sans Serif\" 8 bold color 0,0,0 \"Descripción\"",
        "  text 485,3,520,15 align 256 font \"MS Sans Serif\" 8 bold color 0,0,0 \"Fecha\"",
        "  text 4,3,26,15 align 256 font \"MS Sans Serif\" 8 bold color 0,0,0 \"Cuit\"",
        "  text 186,17,459,36 align 256 font \"MS Sans Serif\" 12 bold underline color 0,0,0 \"Listado de Errores de Importación\"",
        "  text 0,74,34,88 align 258 font \"Courier New\" 9 color 0,0,0 \"1\"",
        "  text 45,73,79,87 align 258 font \"Courier New\" 9 color 0,0,0 \"2\"",
        "  text 94,74,114,88 align 256 font \"Courier New\" 9 color 0,0,0 \"RET\"",
        "  text 135,74,148,88 align 258 font \"Courier New\" 9 color 0,0,0 \"2\"",
        "  text 162,74,581,88 align 256 font \"Courier New\" 9 color 0,0,0 \"Error 1\"",
        "  text 0,90,34,104 align 258 font \"Courier New\" 9 color 0,0,0 \"2\"",
        "  text 45,89,79,103 align 258 font \"Courier New\" 9 color 0,0,0 \"4\"",
        "  text 94,90,114,104 align 256 font \"Courier New\" 9 color 0,0,0 \"PER\"",
        "  text 135,90,148,104 align 258 font \"Courier New\" 9 color 0,0,0 \"3\"",
        "  text 162,90,581,104 align 256 font \"Courier New\" 9 color 0,0,0 \"\"",
        "  text 0,106,34,120 align 258 font \"Courier New\" 9 color 0,0,0 \"3\"",
        "  text 45,105,79,119 align 258 font \"Courier New\" 9 color 0,0,0 \"6\"",
        "  text 94,106,114,120 align 256 font \"Courier New\" 9 color 0,0,0 \"RET\"",
        "  text 135,106,148,120 align 258 font \"Courier New\" 9 color 0,0,0 \"4\"",
        "  text 162,106,581,120 align 256 font \"Courier New\" 9 color 0,0,0 \"Error 3\"",
    };
    // Compared line by line after trimming, with the whole dump printed on failure.
    EXPECT_EQ(dump.trimmed().split('\n'), expected) << dump.toStdString();
}

TEST_F(Errors, FiftyTwoRowsPutTheLastOnASecondPageUnderItsHeader) {
    addErrors(kCuit, 52);
    const QString dump = screenDump();
    // Splitting on "\npage " gives three parts: the document line and then one part per page.
    const QStringList pages = dump.split(QStringLiteral("\npage "));
    ASSERT_EQ(pages.size(), 3) << dump.toStdString();
    EXPECT_EQ(countOf(pages[1], "Listado de Errores"), 1);
    EXPECT_EQ(countOf(pages[1], "align 256 font \"Courier New\" 9 color 0,0,0 \"RET\""), 51);
    // Rows step 16 from y=74, so the 51st is at 74 + 50×16 = 874.
    EXPECT_TRUE(pages[1].contains("text 0,874,34,888")) << "the 51st line at 873";
    EXPECT_EQ(countOf(pages[2], "Listado de Errores"), 1);
    EXPECT_EQ(countOf(pages[2], "\"RET\""), 1);
    // Row 52 starts the second page at the first row's position, 74.
    EXPECT_TRUE(pages[2].contains("text 0,74,34,88 align 258 font \"Courier New\" 9 color 0,0,0 \"52\""));
}

// Answering the destination prompt with nothing produces no report: the viewer handle is unchanged
// and no viewer is open.
TEST_F(Errors, CancelOpensNothing) {
    addErrors(kCuit, 3);
    const int32_t before = ZQRView::shared().Handle();
    ui.expectAsk(std::nullopt);
    zq::Currency c = cuit(kCuit);
    RIMPORTA_MOD::Execute(c);
    EXPECT_EQ(ZQRView::shared().Handle(), before);
    EXPECT_TRUE(zqtest::reportViewers().empty());
}

// A taxpayer with no rows of its own, while its neighbours have rows, is sent to screen, file and
// printer in turn.
TEST_F(Errors, ATaxpayerWithoutRowsGivesAnEmptyDocumentToEachDestination) {
    addNeighbours();
    zq::Currency c = cuit(kCuit);
    // The screen: one empty page.
    ui.expectAsk(QStringList{"SCR"});
    RIMPORTA_MOD::Execute(c);
    auto doc = zq::report::currentDocument();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_TRUE(doc->pages[0].items.empty());
    EXPECT_EQ(zqtest::reportViewers().size(), 1u);
    zqtest::closeReportViewers();
    // The file: a PDF of one empty page.
    const QString pdf = folder().file("Importa.pdf");
    // The file destination asks for a save path and writes a PDF whose first page has no text.
    ui.expectAsk(QStringList{"FIL"}).expectSaveFile(pdf);
    RIMPORTA_MOD::Execute(c);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(zqtest::pdfPageText(pdf, 1), QString());
    // The printer: at most one blank page.
    const QString printed = folder().file("printed.pdf");
    // The printer is pointed at a file so that its output can be read back.
    ui.expectAsk(QStringList{"PRN"}).expectPrinter(printed);
    RIMPORTA_MOD::Execute(c);
    ASSERT_TRUE(QFile::exists(printed));
    EXPECT_EQ(zqtest::pdfPageText(printed, 1), QString());
}

// Every error text shows whole in the description column, and every
// column is in sight without scrolling sideways, with more rows than the
// grid shows at once (its vertical scroll bar taking its room).
TEST_F(Errors, EveryErrorTextWholeAndEveryColumnInSight) {
    int rows = 0;
    // Error codes 1–22 for each kind give 44 rows, numbered in sequence and all stored as RET,
    // each carrying the full text for its code.
    for (auto kind : {withholdingimport::FileKind::Retentions, withholdingimport::FileKind::Perceptions})
        for (int code = 1; code <= 22; ++code) {
            const QString text = withholdingimport::errorText(code, kind);
            insert("IMPORTA", {{"IbCuit", Value(cuit(kCuit))}, {"IPTNro", Value(int32_t(++rows))}, {"IPTTipo", Value("RET")},
                               {"IPTError", Value(int16_t(code))}, {"IPTLinea", Value(int32_t(rows))}, {"IPTDesc", Value(text)}});
        }
    withPanel([&](WERRORES* p) {
        QTableView* v = g(p);
        // Events are processed so that layout and scroll bars settle before anything is measured.
        QApplication::processEvents();
        ASSERT_EQ(v->model()->rowCount(), rows);
        // Enough rows are shown for the vertical scroll bar to appear, so its width is taken from
        // the viewport.
        ASSERT_TRUE(v->verticalScrollBar()->isVisible());
        int need = 0;
        for (const QString& text : zqtest::Drivers::column(v, WERRORES::ColDesc))
            need = std::max(need, v->fontMetrics().horizontalAdvance(text));
        // The longest description plus a 6-pixel margin must fit its column.
        EXPECT_LE(need + 6, v->columnWidth(WERRORES::ColDesc)) << "the longest text whole in its column";
        int shown = 0;
        // Adds up the widths of the visible columns and checks that each caption fits its own
        // column.
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (v->isColumnHidden(c)) continue;
            shown += v->columnWidth(c);
            const QString caption = v->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(v->horizontalHeader()->fontMetrics().horizontalAdvance(caption), v->columnWidth(c)) << caption.toStdString();
        }
        EXPECT_LE(shown, v->viewport()->width());
        // A horizontal scroll bar maximum of 0 means there is nothing to scroll to sideways.
        EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to sideways";
    });
}
