// The viewer window of a screen report: it outlives the report, pages
// through it, prints and saves it, and keeps IsAlive above 0 until closed.

#include "runtime/report/reportviewer.h"
#include "runtime/report/zqrview.h"
#include "runtime/forms/appcontext.h"
#include "tests/runtime/report_sample.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zqtest;
using zq::report::ReportViewer;

namespace {

// Expects exactly one visible viewer, but goes on when there are more. Returns null when there are
// none, or when the widget is not a ReportViewer.
ReportViewer* onlyViewer() {
    auto viewers = reportViewers();
    EXPECT_EQ(viewers.size(), 1u);
    return viewers.empty() ? nullptr : qobject_cast<ReportViewer*>(viewers[0]);
}

// The label named lblPage shows the page position, such as "Página 1 de 2", or "Sin páginas".
QString pageLabel(ReportViewer* v) { return v->findChild<QLabel*>(QStringLiteral("lblPage"))->text(); }

// Finds a toolbar action by object name; null when no child has that name.
QAction* action(ReportViewer* v, const char* name) { return v->findChild<QAction*>(QLatin1String(name)); }

}  // namespace

// isAlive turns true once a screen report's viewer is shown. IsAlive counts the open viewers: 2
// with two reports shown, 1 after one is closed.
TEST(ReportViewer, StaysOpenAfterTheReportAndKeepsIsAliveUntilClosed) {
    ScriptedUi ui;
    ZQRView& rv = ZQRView::shared();
    EXPECT_FALSE(rv.isAlive());
    runSampleReport(QStringLiteral("SCR"), QStringLiteral("Listado de prueba"));
    EXPECT_TRUE(rv.isAlive());
    ReportViewer* first = onlyViewer();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Listado de prueba"));

    // A second screen report while the first is still open.
    runSampleReport(QStringLiteral("SCR"), QStringLiteral("Otro"));
    EXPECT_EQ(rv.IsAlive(), 2);
    first->close();
    EXPECT_EQ(rv.IsAlive(), 1);

    // The end of the program hides the forms and waits, letting events run,
    // while a viewer is open; the viewer stays shown and the user closes it.
    QWidget* second = reportViewers().at(0);
    bool shownDuringWait = false;
    // A zero-delay timer runs only once events are processed, which happens inside CloseDown's
    // wait. It records whether the viewer is still shown there, then closes it, so that the wait
    // can end.
    QTimer::singleShot(0, second, [&] {
        shownDuringWait = second->isVisible();
        second->close();
    });
    ZQ_DISP_MOD::CloseDown();
    EXPECT_TRUE(shownDuringWait);
    EXPECT_EQ(rv.IsAlive(), 0);
    closeReportViewers();
}

// The sample report has two pages; currentPage counts from 0 while the label counts from 1. The
// actions toward an end are disabled when already on that end.
TEST(ReportViewer, PagesThroughTheReport) {
    ScriptedUi ui;
    runSampleReport(QStringLiteral("SCR"), QStringLiteral("Listado de prueba"));
    ReportViewer* v = onlyViewer();
    ASSERT_TRUE(v);
    EXPECT_EQ(pageLabel(v), QStringLiteral("Página 1 de 2"));
    EXPECT_FALSE(action(v, "actPrevious")->isEnabled());
    EXPECT_FALSE(action(v, "actFirst")->isEnabled());
    action(v, "actNext")->trigger();
    EXPECT_EQ(v->currentPage(), 1);
    EXPECT_EQ(pageLabel(v), QStringLiteral("Página 2 de 2"));
    EXPECT_FALSE(action(v, "actNext")->isEnabled());
    EXPECT_FALSE(action(v, "actLast")->isEnabled());
    action(v, "actFirst")->trigger();
    EXPECT_EQ(v->currentPage(), 0);
    action(v, "actLast")->trigger();
    EXPECT_EQ(v->currentPage(), 1);

    // Z200 sets the scale to exactly 2.0, and FitPage shrinks it below 1 so a whole Letter page
    // fits.
    v->setZoom(ReportViewer::Z200);
    EXPECT_DOUBLE_EQ(v->scale(), 2.0);
    v->setZoom(ReportViewer::FitPage);
    EXPECT_LT(v->scale(), 1.0) << "a whole Letter page fits the window";

    // Closing through the action also clears isAlive.
    action(v, "actClose")->trigger();
    EXPECT_FALSE(ZQRView::shared().isAlive());
    closeReportViewers();
}

TEST(ReportViewer, PrintsAndSavesAsPdf) {
    TempFolder dir;
    ScriptedUi ui;
    runSampleReport(QStringLiteral("SCR"), QStringLiteral("Listado de prueba"));
    ReportViewer* v = onlyViewer();
    ASSERT_TRUE(v);

    // The scripted print dialog answers with this PDF file, so the printed output can be read back
    // with pdftotext.
    ui.expectPrinter(dir.file(QStringLiteral("impreso.pdf")));
    action(v, "actPrint")->trigger();
    QString printed = pdfPageText(dir.file(QStringLiteral("impreso.pdf")), 2);
    EXPECT_TRUE(printed.contains(QStringLiteral("Segunda hoja: año 2016"))) << printed.toStdString();

    // The name is given without an extension and the file is read back as copia.pdf, so ".pdf" is
    // added.
    ui.expectSaveFile(dir.file(QStringLiteral("copia")));
    action(v, "actSavePdf")->trigger();
    QString saved = pdfPageText(dir.file(QStringLiteral("copia.pdf")), 1);
    EXPECT_TRUE(saved.contains(QStringLiteral("Declaración Jurada Mensual"))) << saved.toStdString();

    // Cancelled prompts do nothing.
    ui.expectPrinter(std::nullopt).expectSaveFile(std::nullopt);
    action(v, "actPrint")->trigger();
    action(v, "actSavePdf")->trigger();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("copia.pdf"), QStringLiteral("impreso.pdf")}));

    // A folder that cannot take the file is reported.
    ui.expectSaveFile(dir.file(QStringLiteral("falta/copia.pdf")))
        .expectMessage(QStringLiteral("No se pudo grabar el archivo"));
    action(v, "actSavePdf")->trigger();
    closeReportViewers();
}

// A report ended with no page ever started still opens a viewer showing "Sin páginas", with paging
// disabled. Closing it clears isAlive.
TEST(ReportViewer, ReportWithoutPagesStillShowsAndCloses) {
    ScriptedUi ui;
    ZQRView& rv = ZQRView::shared();
    int32_t px = 96, py = 96;
    rv.ZQPrintInit(1, px, py, QStringLiteral("ZQPRN.INI"), QString(), QString(), 2, 1, 9, 16838, 11906, 0, 1, 1, 0, 1, 1);
    ASSERT_EQ(rv.ZQSetDocName(QStringLiteral("Importa")), 1);
    // Ending a page when none is open; its result is not checked here.
    rv.ZQEndPage();
    rv.ZQEndDocument();
    rv.ZQEndPrinter();
    ReportViewer* v = onlyViewer();
    ASSERT_TRUE(v);
    EXPECT_EQ(pageLabel(v), QStringLiteral("Sin páginas"));
    EXPECT_FALSE(action(v, "actNext")->isEnabled());
    v->close();
    EXPECT_FALSE(rv.isAlive());
    closeReportViewers();
}
