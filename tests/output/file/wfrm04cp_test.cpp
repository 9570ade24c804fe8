/*
 * Tests WFRM04CP, the declaration panel opened on a given key through the form registry. Here
 * openForm returns only after the panel closes, so withPanel schedules each check with
 * zqtest::later before opening the panel and ends the wait with Escape. The fixture seeds a
 * taxpayer with legal form 1 and one described activity. addDeclaration writes a header whose
 * amounts are n hundred plus 0.25, and two activity lines, one of them for an activity the
 * taxpayer lacks. Further tests cover the readiness checks for each output, the generated file,
 * document naming and replacement, and opening the panel from the register.
 */
#include "declarations/register/register.h"
#include "declarations/register/registerpanel.h"
#include "output/file/generation.h"
#include "output/file/outputactions.h"
#include "output/file/wdjform16.h"
#include "output/file/wfrm04cp.h"
#include "output/form/register.h"
#include "runtime/core/version.h"
#include "runtime/forms/registry.h"
#include "tests/output/file/outfixture.h"
#include "tests/support/drivers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace outtest;
using output::file::DeclarationKey;
using zq::Value;
using zqtest::Drivers;

namespace {

// July 2023, sequence 1: the default key for addDeclaration and for most tests.
const DeclarationKey kKey{kCuit, 2023, 7, 1};

class Wfrm04cp : public OutTest {
protected:
    void SetUp() override {
        OutTest::SetUp();
        insert("IBMAE", {{"IbCuit", Value(kCuit)}, {"IbRazon", Value(QStringLiteral("Peña Hnos"))},
                         {"PJurCod", Value(int16_t(1))}});
        // A second taxpayer listed in the combo box, with no activity.
        insert("IBMAE", {{"IbCuit", Value(zq::Currency::fromInt(20111111112LL))},
                         {"IbRazon", Value(QStringLiteral("Another"))}});
        // Activity 123456 has a description row, and activity number 1 of kCuit points at it.
        insert("ACTIVIDADES", {{"ActCod", Value(int32_t(123456))}, {"ActDes", Value(QStringLiteral("Venta"))}});
        insert("IBACTIV", {{"IbCuit", Value(kCuit)}, {"IbActivNro", Value(int16_t(1))},
                           {"ActCod", Value(int32_t(123456))}});
    }

    void addDeclaration(const DeclarationKey& key = kKey) {
        Fields f;
        const char* names[] = {"DJMBImp", "DJMExenta", "DJMIDet", "DJMReten", "DJMPercep", "DJMBanca", "DJMDesg",
                               "DJMSAnt", "DJMPagACta", "DJMCredFiscal", "DJMTotal", "DJMInteres", "DJMDepTotal"};
        int n = 1;
        // n runs from 1 to 13 in names order, so DJMTotal (n = 11) is 1100.25 and DJMDepTotal is
        // 1300.25.
        for (const char* name : names) f.push_back({name, Value(zq::Currency::fromInt(n++ * 100) + money("0.25"))});
        f.push_back({"DJMFecPago", Value(*zq::Date::fromYmd(2023, 8, 14))});
        insertDecl("IBDJMAE", key, f);
        // The grid shows this line for activity number 1 with code 123456 and Venta; the next line
        // names activity number 4, which has no IBACTIV row.
        insertDecl("IBDJACT", key, {{"IbActivNro", Value(int16_t(1))}, {"DJANro", Value(int16_t(1))},
                                    {"DJAImp", Value(money("1000"))}, {"DJAImpDet", Value(money("35"))}});
        insertDecl("IBDJACT", key, {{"IbActivNro", Value(int16_t(4))}, {"DJANro", Value(int16_t(1))},
                                    {"DJAImp", Value(money("-2"))}, {"DJAImpDet", Value(money("0"))}});
    }

    // Opens the panel through the registry on the key, runs `test` inside
    // its wait and closes it when still open; returns the key handed back.
    std::vector<Value> withPanel(const DeclarationKey& key, const std::function<void(WFRM04CP*)>& test) {
        bool ran = false;
        // This is scheduled before openForm because openForm does not return until the panel
        // closes; the lambda runs inside that wait.
        zqtest::later([&] {
            WFRM04CP* p = zq::FormSlot<WFRM04CP>::current();
            // A failing ASSERT returns from this lambda only; ran then stays false, and the EXPECT
            // after openForm reports it.
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            zqtest::pump();
            // The QPointer notices if test() destroyed the panel, so Escape is sent only to a
            // panel that still exists and is loaded.
            QPointer<WFRM04CP> alive(p);
            test(p);
            if (alive && alive->isLoaded()) Drivers::focusKey(Qt::Key_Escape);
        });
        // The key is passed as the CUIT and three numbers, and the vector is returned as it stands
        // after the panel has closed.
        std::vector<Value> args{Value(key.cuit), Value(key.year), Value(key.month), Value(key.sequence)};
        zq::openForm(QStringLiteral("WFRM04CP"), args);
        EXPECT_TRUE(ran) << "the panel did not wait";
        return args;
    }

    static QString text(QWidget* p, const char* box) { return p->findChild<QLineEdit*>(box)->text().trimmed(); }
    static QTableView* grid(QWidget* p) { return p->findChild<QTableView*>("ctrS46gs"); }
    static QStringList row(QWidget* p, int r) {
        QStringList out;
        // The four grid columns, trimmed.
        for (int c = 0; c < 4; ++c) out << grid(p)->model()->index(r, c).data().toString().trimmed();
        return out;
    }
    static void press(QWidget* p, const char* button) {
        Drivers::click(p->findChild<QPushButton*>(button));
        zqtest::pump();
    }
    static QStringList boxes(QWidget* p) {
        QStringList out;
        // The header boxes in the order kShown lists them, with the payment date third.
        for (const char* b : {"edtZQA33", "edtZQA32", "edtZQA41", "edtZQA261", "edtZQA36", "edtZQA35", "edtZQA37",
                              "edtZQA34", "edtZQA38", "edtZQA39", "edtZQA252", "edtZQA43", "edtZQA44", "edtZQA45"})
            out << text(p, b);
        return out;
    }
};

// n hundred plus 0.25 for n = 1 to 13, with 14/08/2023 inserted third to match boxes().
const QStringList kShown{"100.25",  "200.25",  "14/08/2023", "300.25",  "400.25",  "500.25",  "600.25",
                         "700.25",  "800.25",  "900.25",  "1000.25", "1100.25", "1200.25", "1300.25"};

}  // namespace

TEST_F(Wfrm04cp, ShowsTheDeclarationItWasOpenedOn) {
    addDeclaration();
    const std::vector<Value> back = withPanel(kKey, [&](WFRM04CP* p) {
        EXPECT_EQ(p->windowTitle(), "Generación de DDJJ");
        EXPECT_EQ(p->findChild<QComboBox*>("dynZQVIbcuit")->currentText(), "Peña Hnos");
        EXPECT_EQ(text(p, "edtZQVIbcuit2"), "20-30405060-7");
        EXPECT_EQ(text(p, "edtZQVDjmmes"), "7");
        EXPECT_EQ(text(p, "edtZQVDjmano"), "2023");
        EXPECT_EQ(text(p, "edtZQVDjmsec"), "1");
        EXPECT_EQ(boxes(p), kShown);
        ASSERT_EQ(grid(p)->model()->rowCount(), 2);
        // Line amounts show two decimals, so 1000 appears as 1000.00.
        EXPECT_EQ(row(p, 0), (QStringList{"123456", "Venta", "1000.00", "35.00"}));
        EXPECT_EQ(row(p, 1), (QStringList{"0", "", "-2.00", "0.00"})) << "an activity without its row";
        const QStringList captions{"Codigo", "Descripcion", "B Imponible", "IDeterminado"};
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(grid(p)->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        // Three of the four buttons carry a tooltip; Btn_enter1 carries none.
        for (const char* b : {"Btn_enter", "Btn_refresh", "Btn_cancel"})
            EXPECT_FALSE(p->findChild<QPushButton*>(b)->toolTip().isEmpty()) << b;
        EXPECT_TRUE(p->findChild<QPushButton*>("Btn_enter1")->toolTip().isEmpty());
    });
    // The key comes back unchanged, as the CUIT and three int16_t values.
    EXPECT_EQ(back, (std::vector<Value>{Value(kCuit), Value(int16_t(2023)), Value(int16_t(7)), Value(int16_t(1))}));
}

TEST_F(Wfrm04cp, AKeyWithoutDeclarationShowsZerosAndLongSequencesWhole) {
    // September sequence 12 has no declaration: the two-digit sequence shows whole, the amounts
    // read 0.00, the date is blank and the grid has no lines.
    withPanel({kCuit, 2023, 9, 12}, [&](WFRM04CP* p) {
        EXPECT_EQ(text(p, "edtZQVDjmsec"), "12");
        QStringList zeros(14, QStringLiteral("0.00"));
        zeros[2] = QString();
        EXPECT_EQ(boxes(p), zeros);
        EXPECT_EQ(grid(p)->model()->rowCount(), 0);
    });
}

TEST_F(Wfrm04cp, F5ReadsTheHeaderAndTheLinesAgain) {
    addDeclaration();
    withPanel(kKey, [&](WFRM04CP* p) {
        // While the panel is open, the DJMTotal of the header is changed to 42 and a third line is
        // added directly in the database.
        auto rs = db().openTable(QStringLiteral("IBDJMAE"));
        rs.setIndex(QStringLiteral("IIBDJMAE"));
        ASSERT_TRUE(rs.seek(zq::Seek::Eq, {Value(kCuit), Value(int16_t(2023)), Value(int16_t(7)), Value(int16_t(1))}));
        rs.edit();
        rs.set("DJMTotal", Value(money("42")));
        rs.update();
        insertDecl("IBDJACT", kKey, {{"IbActivNro", Value(int16_t(5))}, {"DJANro", Value(int16_t(1))}});
        // Shown values stay as they were read at opening until F5 is pressed.
        EXPECT_EQ(text(p, "edtZQA43"), "1100.25");
        Drivers::clickCell(grid(p), 0, 0);
        // F5 on the grid rereads both the header and the lines.
        Drivers::key(grid(p), Qt::Key_F5);
        zqtest::pump();
        EXPECT_EQ(text(p, "edtZQA43"), "42.00");
        EXPECT_EQ(grid(p)->model()->rowCount(), 3);
        // Calling ZQMoveMnu(4) afterwards leaves the line count at 3.
        p->ZQMoveMnu(4);
        EXPECT_EQ(grid(p)->model()->rowCount(), 3);
    });
}

// The taxpayer's state for the tests that run before every output.
struct Readiness {
    // Label of the case, also stored as the taxpayer's IbRazon.
    const char* what;
    // Stored as PJurCod; in the table below, 9 brings in the partner check and 1 does not.
    int16_t legalForm;
    // Whether an IBSOCIOS row and an IBACTIV row are inserted for the case's taxpayer.
    bool partner, activity;
    // The messages expected, in order, before an output may run; an empty list means every output
    // runs.
    QStringList messages;
};

// Partners are asked for before activities, and both messages appear when both are missing.
const Readiness kReadiness[] = {
    {"legal form 9 without partners nor activities", 9, false, false,
     {"Debe ingresar Socios", "Debe cargar actividad del Contribuyente"}},
    {"partners but no activity", 9, true, false, {"Debe cargar actividad del Contribuyente"}},
    {"partners and activities", 9, true, true, {}},
    {"a legal form without partners", 1, false, true, {}},
};

TEST_F(Wfrm04cp, EachOutputRunsOnlyWhenNeitherTestRefuses) {
    const zq::Currency other = zq::Currency::fromInt(27111111110LL);
    for (const Readiness& r : kReadiness) {
        // A taxpayer of its own per case.
        const zq::Currency cuit = other + zq::Currency::fromInt(&r - kReadiness);
        insert("IBMAE", {{"IbCuit", Value(cuit)}, {"IbRazon", Value(QString::fromLatin1(r.what))},
                         {"PJurCod", Value(r.legalForm)}});
        if (r.partner) insert("IBSOCIOS", {{"IbCuit", Value(cuit)}, {"SocioNro", Value(int16_t(1))}});
        if (r.activity) insert("IBACTIV", {{"IbCuit", Value(cuit)}, {"IbActivNro", Value(int16_t(1))}});
        const DeclarationKey key{cuit, 2023, 7, 0};
        // Only DJMTotal is set, which is enough for a declaration to exist for the key.
        insertDecl("IBDJMAE", key, {{"DJMTotal", Value(money("1"))}});
        const bool produces = r.messages.isEmpty();

        for (const char* button : {"Btn_enter", "Btn_refresh", "Btn_enter1"}) {
            SCOPED_TRACE(std::string(r.what) + " / " + button);
            // New recorders are made for each button, so each count covers a single press.
            StandIn print(QStringLiteral("RRPT02_MOD")), document(QStringLiteral("RRPT03_MOD"));
            for (const QString& m : r.messages) ui.expectMessage(m);
            const QString b = QString::fromLatin1(button);
            // Only Imagen asks for a folder, and only when the checks pass.
            if (produces && b == u"Btn_enter1") ui.expectFolder(workFolder());
            bool chooserOpened = false;
            if (produces && b == u"Btn_refresh")
                whenChooserOpen([&](WDJFORM16* f) {
                    chooserOpened = true;
                    click(f, "Btn_cancel");
                });
            // Messages are compared from this point on, so the messages of earlier cases are
            // ignored.
            const size_t before = ui.messages().size();
            withPanel(key, [&](WFRM04CP* p) {
                press(p, button);
                // A refusal shows its messages and leaves the panel loaded.
                EXPECT_TRUE(p->isLoaded());
            });
            QStringList shown;
            for (size_t i = before; i < ui.messages().size(); ++i) shown << ui.messages()[i].text;
            EXPECT_EQ(shown, r.messages);
            // Each output is reached only through its own button, and only when produces holds.
            EXPECT_EQ(print.calls.size(), size_t(produces && b == u"Btn_enter"));
            EXPECT_EQ(document.calls.size(), size_t(produces && b == u"Btn_enter1"));
            EXPECT_EQ(chooserOpened, produces && b == u"Btn_refresh");
        }
    }
}

TEST_F(Wfrm04cp, GeneraArchivoPassesTheSubtotalNotTheAmountDue) {
    addDeclaration();
    ui.expectMessage("Generado");
    whenChooserOpen([](WDJFORM16* f) { click(f, "Btn_enter"); });
    withPanel(kKey, [&](WFRM04CP* p) {
        // A re-sort of the lines changes nothing in what is produced.
        QHeaderView* h = grid(p)->horizontalHeader();
        // Clicks 5 pixels into header section 2 to sort the lines, then selects row 1 before
        // Genera is pressed.
        Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(2) + 5, 5));
        zqtest::pump();
        Drivers::clickCell(grid(p), 1, 0);
        press(p, "Btn_refresh");
        EXPECT_TRUE(p->isLoaded());
        EXPECT_EQ(boxes(p), kShown) << "nothing is read again";
    });
    QFile f(QDir(workFolder()).filePath(output::file::declarationFileName(kKey)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readLine().trimmed();
    // The control code uses the DJMTotal of 1100.25, not the DJMDepTotal of 1300.25.
    const QString subtotal = output::file::controlCode(kKey, money("1100.25"), QString::fromLatin1(zq::kProgramVersion));
    EXPECT_EQ(first, ("1;" + subtotal).toLatin1());
}

TEST_F(Wfrm04cp, ImagenNamesTheDocumentAndAsksBeforeReplacingOne) {
    StandIn print(QStringLiteral("RRPT02_MOD"));
    // The document recorder writes a minimal RTF file at the given path plus .rtf, so the second
    // press finds the file already there.
    StandIn document(QStringLiteral("RRPT03_MOD"), [](std::vector<Value>& a) {
        QFile f(a.at(4).toText() + ".rtf");
        f.open(QIODevice::WriteOnly);
        f.write("{\\rtf1}");
    });
    const QString folder = workFolder();
    // The adjacent literals join into the name for March 2023, sequence 0.
    const QString name = QDir::toNativeSeparators(folder + "/IB2030405060720233" "0W");
    addDeclaration({kCuit, 2023, 3, 0});

    // First time: written; then the question, answered No and then Yes.
    ui.expectFolder(folder);
    // The full question quotes the native path with .rtf appended.
    ui.expectFolder(folder).expectMessage("Ya existe el archivo " + name + ".rtf. ¿Desea reemplazarlo?",
                                          zq::MsgResult::No);
    ui.expectFolder(folder).expectMessage("Ya existe el archivo", zq::MsgResult::Yes);
    withPanel({kCuit, 2023, 3, 0}, [&](WFRM04CP* p) {
        for (int i = 0; i < 3; ++i) {
            press(p, "Btn_enter1");
            EXPECT_TRUE(p->isLoaded());
        }
    });
    // Two calls, because the No answer skipped the document.
    ASSERT_EQ(document.calls.size(), 2u);
    EXPECT_EQ(document.calls[0].at(4).toText(), name);
    EXPECT_EQ(document.calls[1].at(4).toText(), name);
    // The question is the first message, because the first press shows none.
    const zqtest::Shown q = ui.messages().at(0);
    EXPECT_EQ(q.icon, zq::MsgIcon::Question);
    EXPECT_EQ(q.buttons, zq::MsgButtons::YesNo);
    EXPECT_EQ(q.defaultButton, 1);
    // The first log entry is the folder prompt of the first press.
    EXPECT_EQ(ui.log().front().text, "Seleccione una Carpeta para GRABAR el Archivo");
    EXPECT_TRUE(ui.log().front().arguments.value(0).contains("Norvek", Qt::CaseInsensitive));
}

TEST_F(Wfrm04cp, ImagenCancelledSaysSoAndClosesThePanel) {
    addDeclaration();
    StandIn document(QStringLiteral("RRPT03_MOD"));
    // Cancelling the folder chooser shows Cancelado and closes the panel instead of producing a
    // document.
    ui.expectFolder(std::nullopt).expectMessage("Cancelado");
    bool stillOpen = true;
    withPanel(kKey, [&](WFRM04CP* p) {
        // (No events are run afterwards: the closed panel is still being waited for.)
        Drivers::click(p->findChild<QPushButton*>("Btn_enter1"));
        stillOpen = p->isLoaded();
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(document.calls.empty());
}

// documentName trims the folder and joins it with a single separator, even for the root; it then
// appends IB, the CUIT digits, the year, the month and the sequence without padding, and W.
TEST(DocumentNames, MonthAndSequenceWithoutLeadingZerosOrBlanks) {
    const zq::Currency cuit = kCuit;
    const struct {
        int16_t month, seq;
        QString name;
    } table[] = {{3, 0, "IB20304050607" "2015" "3" "0" "W"},
                 {11, 0, "IB20304050607" "2015" "11" "0" "W"},
                 {3, 12, "IB20304050607" "2015" "3" "12" "W"},
                 {1, 10, "IB20304050607" "2015" "1" "10" "W"}};
    for (const auto& c : table)
        EXPECT_EQ(output::file::documentName(QStringLiteral(" /tmp/DDJJ "), {cuit, 2015, c.month, c.seq}),
                  QDir::toNativeSeparators("/tmp/DDJJ/" + c.name));
    EXPECT_EQ(output::file::documentName(QStringLiteral("/"), {cuit, 2015, 3, 0}),
              QDir::toNativeSeparators("/IB2030405060720153" "0W"));
}

TEST_F(Wfrm04cp, TheRegistersGeneraOpensThePanelAndShowsItsRowAfterwards) {
    addDeclaration();
    // Registers the register forms so that WFRM01P can be opened by name.
    declarations::reg::registerForms();
    bool opened = false;
    // Runs inside the wait of WFRM01P, which was opened on kCuit and lists its one declaration.
    zqtest::later([&] {
        WFRM01P* reg = zq::FormSlot<WFRM01P>::current();
        ASSERT_TRUE(reg && reg->isRunning());
        zqtest::pump();
        auto* g = reg->findChild<QTableView*>("ctrS24gs");
        ASSERT_EQ(g->model()->rowCount(), 1);
        // Selects the declaration row so that Btn_genera opens the panel on its key.
        Drivers::clickCell(g, 0, 1);
        // Scheduled before the click because the click of Btn_genera waits for the panel; this
        // checks sequence 1 and DJMTotal, then closes the panel.
        zqtest::later([&] {
            WFRM04CP* p = zq::FormSlot<WFRM04CP>::current();
            ASSERT_TRUE(p && p->isRunning());
            opened = true;
            EXPECT_EQ(text(p, "edtZQVDjmsec"), "1");
            EXPECT_EQ(text(p, "edtZQA43"), "1100.25");
            Drivers::key(p, Qt::Key_Escape);
        }, 20);
        Drivers::click(reg->findChild<QPushButton*>("Btn_genera"));
        zqtest::pump();
        // After the panel closes, the register still lists the row and keeps a current index.
        EXPECT_EQ(g->model()->rowCount(), 1);
        EXPECT_TRUE(g->currentIndex().isValid());
        Drivers::key(reg, Qt::Key_Escape);
    });
    std::vector<Value> args{Value(kCuit)};
    // args carries only the CUIT.
    zq::openForm(QStringLiteral("WFRM01P"), args);
    EXPECT_TRUE(opened);
}

TEST_F(Wfrm04cp, Screenshot) {
    addDeclaration();
    const QString out = qEnvironmentVariable("NORVEK_SCREENSHOTS");
    const QString pictures = qEnvironmentVariable("NORVEK_PICTURES");
    if (!pictures.isEmpty()) zq::app().graphPath = QDir(pictures).absolutePath() + "/";
    withPanel(kKey, [&](WFRM04CP* p) {
        // The image is saved only when NORVEK_SCREENSHOTS is set, while the labels are checked in
        // every run.
        if (!out.isEmpty()) p->grab().save(QDir(out).filePath("WFRM04CP.png"));
        // Every non-empty label must fit its text within its width plus one pixel.
        for (QLabel* l : p->findChildren<QLabel*>()) {
            if (l->text().isEmpty()) continue;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width() + 1) << l->text().toStdString();
        }
    });
    // graphPath is cleared so that later tests run without the pictures folder.
    zq::app().graphPath.clear();
}

TEST_F(Wfrm04cp, ImprimirPrintsAndImagenWritesTheDocumentOfTheDeclarationForm) {
    addDeclaration();
    // Registers the report forms, so that RRPT02_MOD and RRPT03_MOD print and write for real.
    output::form::registerForms();
    const QString pdf = QDir(home()).filePath(QStringLiteral("printed.pdf"));
    // The printer expectation sends the printout to printed.pdf under home().
    ui.expectPrinter(pdf);
    ui.expectFolder(workFolder());
    withPanel(kKey, [&](WFRM04CP* p) {
        press(p, "Btn_enter");
        press(p, "Btn_enter1");
        EXPECT_TRUE(p->isLoaded());
    });
    // Both report forms are unregistered once the panel has closed, so they do not stay registered
    // for later tests.
    zq::unregisterForm(QStringLiteral("RRPT02_MOD"));
    zq::unregisterForm(QStringLiteral("RRPT03_MOD"));
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    // The file of Imagen is named from kKey, with month 7 and sequence 1 unpadded and .rtf
    // appended.
    const QByteArray rtf = readFile(QDir(workFolder()).filePath(QStringLiteral("IB20304050607202371W.rtf")));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(40).toStdString();
    EXPECT_TRUE(rtf.contains("Documento RTF"));
}
