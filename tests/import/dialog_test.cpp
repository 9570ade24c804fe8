// The import dialog: the key it shows, the two boxes and "Continuar", and
// the import reached from the load panel.

#include "import/loadpanel.h"
#include "import/wimportacion.h"
#include "runtime/forms/registry.h"
#include "tests/import/importfixture.h"
#include "tests/support/drivers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace imptest;
using zq::Value;

namespace {

class Dialog : public ImportCase {
protected:
    // Opens the dialog on the declaration through the registry, runs `test`
    // inside its wait and closes it; returns the arguments handed back.
    std::vector<Value> withDialog(const std::function<void(WIMPORTACION*)>& test, int16_t seq = 0) {
        bool ran = false;
        // The callback is queued before openForm because openForm does not return until the dialog
        // ends, so the test body has to run from inside the dialog's own wait.
        zqtest::later([&] {
            WIMPORTACION* d = zq::FormSlot<WIMPORTACION>::current();
            ASSERT_TRUE(d && d->isRunning());
            ran = true;
            zqtest::pump();
            test(d);
            // The cancel button is clicked only if `test` left the dialog loaded, so openForm can
            // return; a test that already closed it is not clicked again.
            if (d->isLoaded()) click(button(d, "Btn_cancel"));
        });
        // The key is kCuit, the name as typed, year 2015, month 3 and sequence `seq`; the first
        // test checks that the name comes back unchanged.
        std::vector<Value> args{Value(cuit(kCuit)), Value(QStringLiteral("López y Cía")), Value(int16_t(2015)),
                                Value(int16_t(3)), Value(seq)};
        zq::openForm(QStringLiteral("WIMPORTACION"), args);
        EXPECT_TRUE(ran) << "the dialog did not wait";
        return args;
    }
    static QCheckBox* box(WIMPORTACION* d, const char* name) { return d->findChild<QCheckBox*>(name); }
    // The titles of the file choosers shown since `from`.
    QStringList choosersSince(size_t from) {
        // Scans the scripted UI log from index `from` and keeps only File entries, so a caller
        // that records the log size before an action gets just the choosers that action showed.
        QStringList out;
        for (size_t i = from; i < ui.log().size(); ++i)
            if (ui.log()[i].kind == zqtest::Shown::File) out << ui.log()[i].text;
        return out;
    }
};

// Titles expected on the retentions and perceptions file choosers, compared against choosersSince.
const QString kRet = QStringLiteral("IMPORTACION DE RETENCIONES");
const QString kPer = QStringLiteral("IMPORTACION DE PERCEPCIONES");

}  // namespace

// Two openings: the first ticks both boxes, and the second checks that they start unticked again
// and both flags read 0, so nothing carries over between openings.
TEST_F(Dialog, ShowsTheKeyReadOnlyAndBothBoxesUntickedAtEveryOpening) {
    const std::vector<Value> back = withDialog([&](WIMPORTACION* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Importación de Datos"));
        // The key is shown formatted: the CUIT with dashes and the name upper-cased ("López y Cía"
        // shows as "LÓPEZ Y CÍA").
        EXPECT_EQ(ImportTest::box(d, "edtZQVIbcuit")->text(), QStringLiteral("20-12345678-6"));
        EXPECT_EQ(ImportTest::box(d, "edtZQVIbrazon")->text(), QStringLiteral("LÓPEZ Y CÍA"));
        // Numeric boxes are trimmed before comparing, so padding in their text does not matter.
        EXPECT_EQ(ImportTest::box(d, "edtZQVDjmmes")->text().trimmed(), QStringLiteral("3"));
        EXPECT_EQ(ImportTest::box(d, "edtZQVDjmano")->text().trimmed(), QStringLiteral("2015"));
        EXPECT_EQ(ImportTest::box(d, "edtZQVDjmsec")->text().trimmed(), QStringLiteral("0"));
        for (const char* b : {"edtZQVIbcuit", "edtZQVIbrazon", "edtZQVDjmmes", "edtZQVDjmano", "edtZQVDjmsec"})
            EXPECT_TRUE(ImportTest::box(d, b)->isReadOnly()) << b;
        EXPECT_FALSE(box(d, "chkZQVXopcret")->isChecked());
        EXPECT_FALSE(box(d, "chkZQVXopcper")->isChecked());
        click(box(d, "chkZQVXopcret"));
        click(box(d, "chkZQVXopcper"));
        // Ticking the retentions box sets retentionsFlag to 1.
        EXPECT_EQ(d->retentionsFlag(), 1);
    });
    EXPECT_EQ(back.at(1).toText(), QStringLiteral("López y Cía"));
    withDialog([&](WIMPORTACION* d) {
        EXPECT_FALSE(box(d, "chkZQVXopcret")->isChecked());
        EXPECT_FALSE(box(d, "chkZQVXopcper")->isChecked());
        EXPECT_EQ(d->retentionsFlag(), 0);
        EXPECT_EQ(d->perceptionsFlag(), 0);
    });
}

TEST_F(Dialog, ContinuarImportsTheKindsTicked) {
    const QString retentions = file("ret.txt", {Ret().line()});
    struct Case {
        const char* what;
        bool ret, per, fromMenu;
        QStringList choosers;
    };
    // Each case ticks boxes, presses Continuar from the button or the menu, and lists the chooser
    // titles expected in order; with nothing ticked no chooser appears.
    const std::vector<Case> cases{
        {"retentions", true, false, false, {kRet}},
        {"perceptions", false, true, false, {kPer}},
        {"both", true, true, false, {kRet, kPer}},
        {"neither", false, false, false, {}},
        {"a box ticked and the menu's Continuar while it has the focus", false, true, true, {kPer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        withDialog([&](WIMPORTACION* d) {
            if (c.ret) click(box(d, "chkZQVXopcret"));
            if (c.per) {
                QCheckBox* b = box(d, "chkZQVXopcper");
                b->setFocus();
                if (c.fromMenu) b->setChecked(true);  // ticked by the space bar, the box keeps the focus
                else click(b);
            }
            // The script is consumed in order: with both boxes ticked, the retentions chooser gets
            // the file and the next chooser is cancelled; with one box ticked, its only chooser is
            // cancelled.
            if (c.ret && c.per) ui.expectFile(retentions);
            if (!c.choosers.isEmpty()) {
                // While the import runs the dialog does not close.
                ui.expectFile(std::nullopt).whenShown([d] {
                    // While a chooser is up the dialog reports isCalling and refuses unloadForm.
                    EXPECT_TRUE(d->isCalling());
                    EXPECT_FALSE(d->unloadForm());
                });
                // Cancelling the chooser is expected to produce the message "Cancela".
                ui.expectMessage("Cancela");
            }
            else ui.expectMessage(QStringLiteral("No Selecciono Opción"));
            // The log size is taken just before the press, so only this press's choosers are
            // compared.
            const size_t from = ui.log().size();
            if (c.fromMenu) d->callDspMnu(QStringLiteral("Continuar"));
            else click(button(d, "Btn_continuar"));
            // Comparing whole lists checks both count and order, e.g. "both" must show kRet and
            // then kPer.
            EXPECT_EQ(choosersSince(from), c.choosers);
            // The dialog stays open with its boxes as they were.
            EXPECT_TRUE(d->isLoaded());
            EXPECT_EQ(box(d, "chkZQVXopcret")->isChecked(), c.ret);
            EXPECT_EQ(box(d, "chkZQVXopcper")->isChecked(), c.per);
        });
    }
}

// Return on the box, Enter on the dialog, the refresh button and callMoveMnu(7) are all pressed
// with a box ticked; none may start an import or untick the box.
TEST_F(Dialog, EnterAndActualizarNeverImport) {
    withDialog([&](WIMPORTACION* d) {
        click(box(d, "chkZQVXopcret"));
        zqtest::Drivers::key(box(d, "chkZQVXopcret"), Qt::Key_Return);
        zqtest::Drivers::key(d, Qt::Key_Enter);
        click(button(d, "Btn_refresh"));
        d->callMoveMnu(7);
        EXPECT_TRUE(box(d, "chkZQVXopcret")->isChecked());
    });
    // Any chooser would have failed the script.
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(Dialog, FromTheLoadPanelTheImportShowsItsNewTotalsInTheGrid) {
    Ret r;
    const QString path = file("ret.txt", {r.line()});
    withLoadPanel([&](WCARGARETPERBAN* p) {
        choose(p, kCuit);
        QTableView* g = grid(p, "ctrS9gs");
        // Before the import the grid holds the one row for kCuit.
        ASSERT_EQ(g->model()->rowCount(), 1);
        zqtest::later([&] {
            WIMPORTACION* d = zq::FormSlot<WIMPORTACION>::current();
            ASSERT_TRUE(d && d->isRunning());
            zqtest::pump();
            EXPECT_TRUE(p->isCalling()) << "the load panel cannot close meanwhile";
            EXPECT_FALSE(p->unloadForm());
            click(box(d, "chkZQVXopcret"));
            // The chooser is answered with the prepared file, and the success message is expected
            // next.
            ui.expectFile(path).expectMessage("Incorporado.Sin Errores de Importación");
            click(button(d, "Btn_continuar"));
            // Cancel closes the dialog so that the Btn_importar click returns.
            click(button(d, "Btn_cancel"));
        });
        click(button(p, "Btn_importar"));
        EXPECT_FALSE(zq::FormSlot<WIMPORTACION>::current() && zq::FormSlot<WIMPORTACION>::current()->isLoaded());
        // After the dialog closes, the same row's retention and total columns both show 100.50,
        // the amount of the imported line.
        EXPECT_EQ(column(g, WCARGARETPERBAN::ColReten).at(0).trimmed(), QStringLiteral("100.50"));
        EXPECT_EQ(column(g, WCARGARETPERBAN::ColTotal).at(0).trimmed(), QStringLiteral("100.50"));
    });
}
