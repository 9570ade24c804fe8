/*
 * Drives the WFRM04 declaration panel through its widgets against a seeded database and checks
 * what it shows, how wide it is and what it hands to its outputs. The fixture seeds two taxpayers,
 * one activity, five declarations for the first taxpayer and one for a neighbour. Each
 * declaration's amounts are derived from a single number n, so shownFor(n) can predict every
 * header box. Helpers open the panel without arguments, choose a taxpayer, type a period and press
 * buttons, pumping events after each step so the panel's handlers have run before anything is
 * read.
 */
#include "output/file/generation.h"
#include "output/file/wdjform16.h"
#include "output/file/wfrm04.h"
#include "runtime/core/version.h"
#include "runtime/forms/registry.h"
#include "shell/unorvek.h"
#include "tests/output/file/outfixture.h"
#include "tests/support/drivers.h"

#include <QComboBox>
#include <QFrame>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QDir>
#include <QFile>
#include <QLabel>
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

// A second taxpayer whose March 2015 declaration must not appear in the first taxpayer's grid,
// which is expected to hold exactly five rows.
const zq::Currency kNeighbour = zq::Currency::fromInt(20304050615LL);

class Wfrm04 : public OutTest {
protected:
    void SetUp() override {
        OutTest::SetUp();
        // Both taxpayers are listed in the combo box by IbRazon, and choose() looks them up by
        // these names.
        insert("IBMAE", {{"IbCuit", Value(kCuit)}, {"IbRazon", Value(QStringLiteral("Peña Hnos"))}});
        insert("IBMAE", {{"IbCuit", Value(kNeighbour)}, {"IbRazon", Value(QStringLiteral("Another"))}});
        // Only kCuit gets an activity, so outputs pressed with it chosen pass the activity check
        // that refuses them with no taxpayer.
        insert("IBACTIV", {{"IbCuit", Value(kCuit)}, {"IbActivNro", Value(int16_t(1))}});
        // Sequences 0, 1 and 12 of March 2015 and periods on either side; a neighbour's.
        addDeclaration({kCuit, 2015, 3, 12}, 12);
        addDeclaration({kCuit, 2015, 3, 0}, 10);
        addDeclaration({kCuit, 2015, 3, 1}, 11);
        addDeclaration({kCuit, 2014, 12, 0}, 9);
        addDeclaration({kCuit, 2015, 4, 0}, 13);
        addDeclaration({kNeighbour, 2015, 3, 0}, 99);
    }
    void TearDown() override {
        // A panel still loaded at the end of a test is unloaded before the base fixture tears
        // down, so the next test starts without it.
        if (WFRM04* p = zq::FormSlot<WFRM04>::current(); p && p->isLoaded()) p->unloadForm();
        OutTest::TearDown();
    }

    // Every amount of the header is n hundred and a field number in cents.
    void addDeclaration(const DeclarationKey& key, int n) {
        Fields f;
        const char* names[] = {"DJMBImp", "DJMExenta", "DJMIDet", "DJMReten", "DJMPercep", "DJMBanca", "DJMDesg",
                               "DJMSAnt", "DJMPagACta", "DJMCredFiscal", "DJMTotal", "DJMInteres", "DJMDepTotal"};
        // k numbers the fields 1 to 13 in names order, and fromRaw(k * 100) shows as .0k; for n =
        // 12, DJMTotal (k = 11) reads 1200.11.
        int k = 1;
        for (const char* name : names)
            f.push_back({name, Value(zq::Currency::fromInt(n * 100) + zq::Currency::fromRaw(k++ * 100))});
        // The payment month cycles with n: n = 12 gives January (12 % 12 + 1), and n = 10 gives
        // November.
        f.push_back({"DJMFecPago", Value(*zq::Date::fromYmd(2015, n % 12 + 1, 10))});
        insertDecl("IBDJMAE", key, f);
    }
    // The header boxes as shown, for declaration n: "n00.01" ... "n00.13" and the date.
    static QStringList shownFor(int n) {
        QStringList out;
        for (int k = 1; k <= 13; ++k) out << QStringLiteral("%1.%2").arg(n * 100).arg(k, 2, 10, QChar(u'0'));
        // Index 2 matches the place of edtZQVDjmfecpago in boxes(); for n = 12 the inserted date
        // reads 10/01/2015.
        out.insert(2, QStringLiteral("10/%1/2015").arg(n % 12 + 1, 2, 10, QChar(u'0')));
        return out;
    }

    WFRM04* open() {
        std::vector<Value> none;
        // No arguments are passed, so the panel opens empty; openForm returns while the panel
        // stays loaded, which is checked before events are pumped.
        zq::openForm(QStringLiteral("WFRM04"), none);
        WFRM04* p = zq::FormSlot<WFRM04>::current();
        EXPECT_TRUE(p && p->isLoaded());
        zqtest::pump();
        return p;
    }
    static QLineEdit* box(QWidget* p, const char* name) { return p->findChild<QLineEdit*>(name); }
    static QTableView* grid(QWidget* p) { return p->findChild<QTableView*>("ctrS59gs"); }
    static QStringList periods(QWidget* p) {
        QStringList out;
        for (int r = 0; r < grid(p)->model()->rowCount(); ++r)
            out << grid(p)->model()->index(r, 0).data().toString();
        return out;
    }
    static QStringList boxes(QWidget* p) {
        QStringList out;
        // The fourteen header boxes in screen order, with the payment date third, the same order
        // shownFor() produces; texts are trimmed of padding.
        for (const char* b : {"edtZQVDjmbimp", "edtZQVDjmexenta", "edtZQVDjmfecpago", "edtZQVDjmidet",
                              "edtZQVDjmreten", "edtZQVDjmpercep", "edtZQVDjmbanca", "edtZQVDjmdesg", "edtZQVDjmsant",
                              "edtZQVDjmpagacta", "edtZQVDjmcredfiscal", "edtZQVDjmtotal", "edtZQVDjminteres",
                              "edtZQVDjmdeptotal"})
            out << box(p, b)->text().trimmed();
        return out;
    }
    static QStringList period(QWidget* p) {
        // Month, year and sequence as shown, trimmed.
        return {box(p, "edtZQVDjmmes")->text().trimmed(), box(p, "edtZQVDjmano")->text().trimmed(),
                box(p, "edtZQVDjmsec")->text().trimmed()};
    }
    static void press(QWidget* p, const char* button) {
        Drivers::click(p->findChild<QPushButton*>(button));
        zqtest::pump();
    }
    // Chooses the taxpayer as a person does: a click on the list, one on its item.
    static void choose(QWidget* p, const zq::Currency& cuit) {
        auto* c = p->findChild<QComboBox*>("dynZQVIbcuit");
        // The CUIT is mapped to its seeded IbRazon, and any CUIT other than kCuit is looked up as
        // Another; the pump lets the change handler fill the grid.
        pickItem(c, c->findText(cuit == kCuit ? QStringLiteral("Peña Hnos") : QStringLiteral("Another")));
        zqtest::pump();
    }
    // Types the period into the three boxes and leaves the sequence box.
    static void typePeriod(QWidget* p, const char* month, const char* year, const char* seq) {
        // Each box's text is replaced with events pumped in between, so the month and year
        // handlers run before the sequence is typed; the Tab that follows is what makes the panel
        // read the key.
        for (auto [name, text] : {std::pair{"edtZQVDjmmes", month}, {"edtZQVDjmano", year}, {"edtZQVDjmsec", seq}}) {
            QLineEdit* b = box(p, name);
            Drivers::replaceText(b, QString::fromLatin1(text));
            zqtest::pump();
        }
        Drivers::key(box(p, "edtZQVDjmsec"), Qt::Key_Tab);
        zqtest::pump();
    }
};

}  // namespace

TEST_F(Wfrm04, OpensNarrowWithNoTaxpayerAndLivesOnWithoutWaiting) {
    WFRM04* p = open();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width(), 435);
    EXPECT_EQ(p->windowTitle(), "Generación de DDJJ");
    EXPECT_EQ(p->findChild<QComboBox*>("dynZQVIbcuit")->currentIndex(), -1);
    EXPECT_EQ(period(p), (QStringList{"0", "0", "0"}));
    QStringList zeros(14, QStringLiteral("0.00"));
    // Blanks the payment-date position, as shownFor() does.
    zeros[2] = QString();
    EXPECT_EQ(boxes(p), zeros);
    EXPECT_EQ(grid(p)->model()->rowCount(), 0);
    // Seleccionar stays hidden until Buscar widens the form.
    EXPECT_FALSE(p->findChild<QPushButton*>("Btn_refresh1")->isVisible());
}

TEST_F(Wfrm04, TheGridListsEveryDeclarationAndSeleccionarTakesTheTypedKey) {
    WFRM04* p = open();
    choose(p, kCuit);
    EXPECT_EQ(box(p, "edtZQVIbcuit2")->text().trimmed(), "20-30405060-7");
    // Rows are sorted by year, month and then sequence as numbers, so 3-12 follows 3-1; the month
    // is padded to two places with a space, and the neighbour's March row is absent.
    EXPECT_EQ(periods(p), (QStringList{"2014/12-0", "2015/ 3-0", "2015/ 3-1", "2015/ 3-12", "2015/ 4-0"}));
    // Row 3 is sequence 12, and its column 1 shows the thirteenth field (k = 13), 1200.13.
    EXPECT_EQ(grid(p)->model()->index(3, 1).data().toString().trimmed(), "1200.13");
    // Columns 2 to 4 exist in the model but are hidden.
    for (int c = 2; c <= 4; ++c) EXPECT_TRUE(grid(p)->isColumnHidden(c));
    QStringList zeros(14, QStringLiteral("0.00"));
    zeros[2] = QString();
    EXPECT_EQ(boxes(p), zeros) << "the header waits until a declaration is shown";

    // Buscar widens the form to 690 and shows Btn_refresh1 while leaving the period boxes at 0.
    press(p, "Btnbuscar");
    EXPECT_EQ(p->width(), 690);
    EXPECT_TRUE(p->findChild<QPushButton*>("Btn_refresh1")->isVisible());
    EXPECT_EQ(period(p), (QStringList{"0", "0", "0"}));

    // Selecting row 3 and pressing Btn_refresh1 loads sequence 12 into the period boxes and the
    // header, and narrows the form again.
    Drivers::clickCell(grid(p), 3, 0);
    zqtest::pump();
    press(p, "Btn_refresh1");
    EXPECT_EQ(period(p), (QStringList{"3", "2015", "12"}));
    EXPECT_EQ(boxes(p), shownFor(12));
    EXPECT_EQ(p->width(), 435);
    // key() follows the loaded declaration, not only the boxes.
    EXPECT_EQ(p->key().sequence, 12);

    // Buscar zeroes the period and keeps the amounts shown.
    press(p, "Btnbuscar");
    EXPECT_EQ(period(p), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(boxes(p), shownFor(12));
}

// A declaration whose totals reach nine digits shows each amount whole:
// every character in its box and inside the box's room; the bar behind
// the buttons stays inside the form whether it is narrow or wide.
TEST_F(Wfrm04, NineDigitAmountsShowWholeAndTheButtonBarStaysInside) {
    Fields f;
    const char* names[] = {"DJMBImp", "DJMExenta", "DJMIDet", "DJMReten", "DJMPercep", "DJMBanca", "DJMDesg",
                           "DJMSAnt", "DJMPagACta", "DJMCredFiscal", "DJMTotal", "DJMInteres", "DJMDepTotal"};
    // fromRaw(9900) adds .99, so every amount is 100019999.99; DJMFecPago is left out, so the date
    // box stays empty.
    const zq::Currency amount = zq::Currency::fromInt(100019999) + zq::Currency::fromRaw(9900);
    // The subtotal negative: a balance in the taxpayer's favour.
    for (const char* name : names) f.push_back({name, Value(QLatin1String(name) == u"DJMTotal" ? zq::Currency() - amount : amount)});
    insertDecl("IBDJMAE", {kCuit, 2015, 6, 0}, f);
    WFRM04* p = open();
    // The right edge of Shape3 must stay within the form's last pixel column, checked while narrow
    // and again after Buscar widens the form.
    auto barInside = [&] {
        auto* bar = p->findChild<QFrame*>("Shape3");
        ASSERT_TRUE(bar);
        EXPECT_LE(bar->geometry().right(), p->width() - 1) << "form " << p->width() << " wide";
    };
    barInside();
    choose(p, kCuit);
    typePeriod(p, "6", "2015", "0");
    QStringList want(14, QStringLiteral("100019999.99"));
    want[2] = QString();  // no payment date
    want[11] = QStringLiteral("-100019999.99");  // the subtotal
    EXPECT_EQ(boxes(p), want);
    // The lookahead excludes the month, year and sequence boxes, leaving the fourteen header
    // boxes.
    for (QLineEdit* b : p->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^edtZQVDjm(?!mes|ano|sec)")))) {
        QStyleOptionFrame opt;
        opt.initFrom(b);
        const int room = b->style()->subElementRect(QStyle::SE_LineEditContents, &opt, b).width();
        // The text width plus 4 must fit the contents rectangle the style gives the box, so no
        // digit is clipped.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 4, room) << b->objectName().toStdString();
    }
    press(p, "Btnbuscar");
    EXPECT_EQ(p->width(), 690);
    barInside();
}

TEST_F(Wfrm04, LeavingTheSequenceBoxShowsTheTypedDeclaration) {
    WFRM04* p = open();
    choose(p, kCuit);
    // Leaving the sequence box after 3/2015/0 shows declaration 10, and after 3/2015/12
    // declaration 12.
    typePeriod(p, "3", "2015", "0");
    EXPECT_EQ(boxes(p), shownFor(10));
    typePeriod(p, "3", "2015", "12");
    EXPECT_EQ(boxes(p), shownFor(12));
    // An unknown period leaves the boxes as they were.
    typePeriod(p, "5", "2015", "0");
    EXPECT_EQ(boxes(p), shownFor(12));
    // The typed period stays in the boxes even though no declaration matched it.
    EXPECT_EQ(period(p), (QStringList{"5", "2015", "0"}));
}

// The sequence box takes two digits typed one after the other; once full,
// its text is selected, so that the next digit starts it again.
TEST_F(Wfrm04, TheSequenceBoxTakesTwoDigitsAndTheNextStartsAgain) {
    WFRM04* p = open();
    QLineEdit* seq = box(p, "edtZQVDjmsec");
    // A single replaced digit leaves no selection; the selection appears only when the second
    // digit fills the box.
    Drivers::replaceText(seq, "1");
    zqtest::pump();
    EXPECT_FALSE(seq->hasSelectedText());
    Drivers::keys(seq, "2");
    zqtest::pump();
    EXPECT_EQ(seq->text(), "12");
    EXPECT_EQ(seq->selectedText(), "12");
    // The typed 3 replaces the selected 12 instead of being refused.
    Drivers::keys(seq, "3");
    zqtest::pump();
    EXPECT_EQ(seq->text(), "3");
}

TEST_F(Wfrm04, SeleccionarWithoutARowChangesNothing) {
    WFRM04* p = open();
    press(p, "Btnbuscar");
    // The message comes from Btn_refresh1 pressed with no row chosen, which leaves the form wide
    // and the period at 0.
    ui.expectMessage("Debe seleccionar una DDJJ");
    press(p, "Btn_refresh1");
    EXPECT_EQ(p->width(), 690);
    EXPECT_EQ(period(p), (QStringList{"0", "0", "0"}));
}

TEST_F(Wfrm04, GeneraArchivoPassesTheTotalOfTheKeyItIsAboutToUse) {
    WFRM04* p = open();
    choose(p, kCuit);
    typePeriod(p, "3", "2015", "0");
    ASSERT_EQ(boxes(p), shownFor(10));
    // The month changed and the sequence box not left again.
    QLineEdit* month = box(p, "edtZQVDjmmes");
    Drivers::replaceText(month, "4");
    ui.expectMessage("Generado");
    // The WDJFORM16 chooser opened by Btn_refresh is accepted with Btn_enter, and the generation
    // ends with Generado.
    whenChooserOpen([](WDJFORM16* f) { click(f, "Btn_enter"); });
    press(p, "Btn_refresh");
    // Generation reads the key from the boxes (April, sequence 0) even though the sequence box was
    // not left, and the header then shows declaration 13.
    const DeclarationKey april{kCuit, 2015, 4, 0};
    EXPECT_EQ(boxes(p), shownFor(13));
    QFile f(QDir(workFolder()).filePath(output::file::declarationFileName(april)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first line holds 1; and the control code built on the DJMTotal of that key, 1300 plus
    // fromRaw(1100), which is 1300.11, not the 1000.11 of the declaration shown when the button
    // was pressed.
    const QString expected = output::file::controlCode(april, zq::Currency::fromInt(1300) + zq::Currency::fromRaw(1100),
                                                       QString::fromLatin1(zq::kProgramVersion));
    EXPECT_EQ(f.readLine().trimmed(), ("1;" + expected).toLatin1());

    // A key without a declaration: 0, and the generation says so.
    typePeriod(p, "6", "2015", "0");
    ui.expectMessage("Periodo Inexistente");
    press(p, "Btn_refresh");
    const QString zero = output::file::controlCode({kCuit, 2015, 6, 0}, zq::Currency(), QString::fromLatin1(zq::kProgramVersion));
    // The IBARCHIVO row read first holds the code computed with a zero total.
    auto rs = db().openTable(QStringLiteral("IBARCHIVO"));
    rs.moveFirst();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("IbArch"), zero);
}

TEST_F(Wfrm04, OutputsWithoutATaxpayerSayOnlyThatActivitiesAreMissing) {
    WFRM04* p = open();
    // print and document record each call made to RRPT02_MOD and RRPT03_MOD; their call lists stay
    // empty while the activity check refuses.
    outtest::StandIn print(QStringLiteral("RRPT02_MOD")), document(QStringLiteral("RRPT03_MOD"));
    for (const char* b : {"Btn_enter", "Btn_refresh", "Btn_enter1"}) {
        // Each of Btn_enter, Btn_refresh and Btn_enter1 shows the same message once when no
        // taxpayer is chosen.
        ui.expectMessage("Debe cargar actividad del Contribuyente");
        press(p, b);
    }
    EXPECT_EQ(ui.messages().size(), 3u);
    EXPECT_TRUE(print.calls.empty());
    EXPECT_TRUE(document.calls.empty());
    // With the taxpayer: Imprimir and Imagen use the selected CUIT and the period boxes.
    choose(p, kCuit);
    typePeriod(p, "3", "2015", "12");
    ui.expectFolder(workFolder());
    press(p, "Btn_enter");
    press(p, "Btn_enter1");
    ASSERT_EQ(print.calls.size(), 1u);
    // Imprimir passes the CUIT and the period as year, month and sequence, each as int16_t.
    EXPECT_EQ(print.calls[0], (std::vector<Value>{Value(kCuit), Value(int16_t(2015)), Value(int16_t(3)), Value(int16_t(12))}));
    ASSERT_EQ(document.calls.size(), 1u);
    // Argument 4 is the document path in the work folder: IB, the CUIT digits, year, month and
    // sequence without padding, then W, with native separators.
    EXPECT_EQ(document.calls[0].at(4).toText(), QDir::toNativeSeparators(workFolder() + "/IB203040506072015312W"));
}

TEST_F(Wfrm04, PeriodBoxesClampTheirValuesWithABeep) {
    WFRM04* p = open();
    QLineEdit* month = box(p, "edtZQVDjmmes");
    Drivers::replaceText(month, "1a2");
    EXPECT_EQ(month->text(), "12") << "only digits are typed, two at most";
    // A right-click opens the calculator, whose result of 123 is too large for the month; it is
    // clamped to 99 with one beep, and key() follows the box.
    ui.expectCalculator(123);
    Drivers::rightClick(month);
    zqtest::pump();
    EXPECT_EQ(month->text().trimmed(), "99");
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(p->key().month, 99);
    QLineEdit* seq = box(p, "edtZQVDjmsec");
    // A result of -3 for the sequence clamps to 0 and beeps a second time.
    ui.expectCalculator(-3);
    Drivers::rightClick(seq);
    zqtest::pump();
    EXPECT_EQ(p->key().sequence, 0);
    EXPECT_EQ(ui.beeps(), 2);
}

TEST_F(Wfrm04, F1OpensHelpOnlyOnThePeriodColumn) {
    WFRM04* p = open();
    choose(p, kCuit);
    press(p, "Btnbuscar");
    QTableView* g = grid(p);
    // F1 is pressed on column 1, then on the year box, then on column 0, and only the last press
    // shows help.
    Drivers::clickCell(g, 0, 1);
    Drivers::key(g, Qt::Key_F1);
    Drivers::click(box(p, "edtZQVDjmano"));
    Drivers::key(box(p, "edtZQVDjmano"), Qt::Key_F1);
    Drivers::clickCell(g, 0, 0);
    Drivers::key(g, Qt::Key_F1);
    std::vector<zqtest::Shown> help;
    // Only Help entries of the log are counted, so other entries shown meanwhile do not matter.
    for (const auto& s : ui.log())
        if (s.kind == zqtest::Shown::Help) help.push_back(s);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].text, "HLP_WFrm04.htm");
}

TEST_F(Wfrm04, TheMainMenuOpensThePanelOnceAndStaysUsable) {
    UNORVEK::ZQObjDsp();
    UNORVEK* menu = zq::FormSlot<UNORVEK>::current();
    ASSERT_TRUE(menu);
    // The first command raises objCount by one; the second brings back the same panel without
    // raising it again.
    const int before = zq::app().objCount;
    menu->callDspMnu(QStringLiteral("Id_generacion_ddjj"));
    WFRM04* p = zq::FormSlot<WFRM04>::current();
    ASSERT_TRUE(p && p->isLoaded()) << "the panel lives on after the command returned";
    EXPECT_EQ(zq::app().objCount, before + 1);
    // The menu stays enabled while the panel is open.
    EXPECT_TRUE(menu->isEnabled());
    menu->callDspMnu(QStringLiteral("Id_generacion_ddjj"));
    EXPECT_EQ(zq::FormSlot<WFRM04>::current(), p);
    EXPECT_EQ(zq::app().objCount, before + 1);
}

TEST_F(Wfrm04, Screenshot) {
    const QString out = qEnvironmentVariable("NORVEK_SCREENSHOTS");
    const QString pictures = qEnvironmentVariable("NORVEK_PICTURES");
    // When NORVEK_PICTURES is set, graphPath points at that folder; when NORVEK_SCREENSHOTS is
    // set, it receives the narrow and the wide image.
    if (!pictures.isEmpty()) zq::app().graphPath = QDir(pictures).absolutePath() + "/";
    WFRM04* p = open();
    choose(p, kCuit);
    typePeriod(p, "3", "2015", "12");
    if (!out.isEmpty()) p->grab().save(QDir(out).filePath("WFRM04.png"));
    press(p, "Btnbuscar");
    if (!out.isEmpty()) p->grab().save(QDir(out).filePath("WFRM04_wide.png"));
    // Every visible, non-empty label must fit its text within its width plus one pixel.
    for (QLabel* l : p->findChildren<QLabel*>()) {
        if (l->text().isEmpty() || !l->isVisible()) continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width() + 1) << l->text().toStdString();
    }
    // graphPath is cleared so that later tests run without the pictures folder.
    zq::app().graphPath.clear();
}
