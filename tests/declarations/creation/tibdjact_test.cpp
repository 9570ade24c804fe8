// The determination form through its widgets: the tax, the warnings of
// each year band, the write, the after-save minimum rule, the insert of a
// missing line, another user's change or lock, and cancel.

#include "declarations/creation/declarationkey.h"
#include "declarations/creation/tibdjact.h"
#include "runtime/forms/registry.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/otheruser.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace decltest;
using namespace zqtest;

namespace {

// The same host form as in the panel tests, opened by SetUp before the form under test.
class WHOST : public zq::ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

// The warning texts expected for the year bands. Each case names one of them, or none.
const char* kLaw3719 = "Ley 3719/92 i modif. Art. 6 y 7 y/o Ley 6830/2012";
const char* kLaw6418 = "Ley 6418/2015";
const char* kLaw7114 = "Ley 7114/2016";

// Drivers is a base class so that click, type, key and focusKey can be called unqualified.
class Determination : public FormTest, public Drivers {
protected:
    void SetUp() override {
        FormTest::SetUp();
        db = std::make_unique<DeclDb>();
        zq::FormSlot<WHOST>::open();
    }
    void TearDown() override {
        FormTest::TearDown();
        db.reset();
    }
    // Activity 1 with `code` and exemption code `exen` (range 2015/1-2015/12),
    // the master and two lines of the activity with `rate`, `units` and a
    // stored tax of 7; a unit row with `unitMinimum` in the year's column.
    void setUp(int16_t y, int32_t code, int16_t exen, const char* rate, int16_t units, const char* unitColumn = nullptr,
               const char* unitMinimum = nullptr, bool line = true) {
        // The year is stored first, so that tax() and the lookups after withForm use the same
        // period.
        year = y;
        // Nomenclature row for `code`. The computed taxes follow the line's own DJAAlic: for
        // example, rate 1 on base 2300 gives 23.
        db->insert("ACTIVIDADES", {{"ActCod", code}, {"ActDes", QStringLiteral("Hoteles y alojamiento   ")},
                                   {"ActAlic", money("3")}, {"ACTALIC17", 4.5}});
        db->insert("IBACTIV", {{"IbCuit", kCuit}, {"IbActivNro", int16_t(1)}, {"ActCod", code}, {"IbActivExen", exen},
                               {"IbActivFecIni", ymd(2005, 1, 1)}, {"IbActivEDesAno", int16_t(2015)},
                               {"IbActivEDesMes", int16_t(1)}, {"IbActivEHasAno", int16_t(2015)},
                               {"IbActivEHasMes", int16_t(12)}, {"IbActivTotalUni", units}});
        // The master of sequence 0 for the period.
        db->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", int16_t(0)}});
        for (int16_t nr : {int16_t(1), int16_t(2)}) {
            if (nr == 1 && !line) continue;
            db->insert("IBDJACT", {{"IbCuit", kCuit}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", int16_t(0)},
                                   {"IbActivNro", int16_t(1)}, {"DJANro", nr}, {"DJAAlic", money(rate)},
                                   {"DJACantUni", units}, {"DJAImpDet", money("7")}, {"DJAImp", money("1")}});
        }
        // One unit row with UniCant 1 in the named column. UniMinimo takes a currency and the year
        // columns take a double.
        if (unitColumn) {
            Fields f{{"IbCuit", kCuit}, {"IbActivNro", int16_t(1)}, {"UniNro", int16_t(1)}, {"UniCant", int16_t(1)}};
            if (QString(unitColumn) == "UniMinimo") f.push_back({unitColumn, money(unitMinimum)});
            else f.push_back({unitColumn, money(unitMinimum).toDouble()});
            db->insert("IBUNIDAD", f);
        }
    }
    // Opens the form on line 1 of activity 1 and runs `test` inside it.
    void withForm(int16_t exen, const std::function<void(TIBDJACT*)>& test) {
        // If `test` leaves the form open, Btn_enter1 closes it. The tests that end this way expect
        // nothing written.
        later([&] {
            TIBDJACT* f = zq::FormSlot<TIBDJACT>::current();
            ASSERT_TRUE(f && f->isLoaded());
            test(f);
            if (f->isLoaded()) f->findChild<QPushButton*>("Btn_enter1")->click();
        });
        zq::Currency cuit = kCuit;
        int16_t y = year, m = month, s = 0, act = 1, nr = 1, e = exen;
        TIBDJACT::ZQObjDsp(cuit, y, m, s, act, nr, e);
        EXPECT_EQ(cuit, kCuit);
        EXPECT_EQ(y, year);
        EXPECT_EQ(nr, 1);
        EXPECT_EQ(e, exen);
    }
    static QLineEdit* box(TIBDJACT* f, const char* name) { return f->findChild<QLineEdit*>(name); }
    static void typeBase(TIBDJACT* f, const QString& text) {
        type(box(f, "edtZQA25"), text);
    }
    // Btn_enter saves the line, and on success the form closes.
    static void save(TIBDJACT* f) { click(f->findChild<QPushButton*>("Btn_enter")); }
    zq::Currency tax(int16_t nr) {
        auto l = db->find("IBDJACT", {kCuit, year, month, int16_t(0), int16_t(1), nr});
        // A missing line reads as -1, which stays apart from any stored tax, zero included.
        return l ? l->currency("DJAImpDet") : zq::Currency::fromInt(-1);
    }
    std::unique_ptr<DeclDb> db;
    int16_t year = 2014, month = 3;
};

}  // namespace

TEST_F(Determination, WarningsAndFinalTaxByYearBand) {
    struct Case {
        int16_t year;
        const char* rate;
        int16_t units;
        const char* base;
        const char* warning;  // nullptr: none
        const char* shownTax;
        const char* finalTax;
        int32_t code = 100;
        const char* unitColumn = nullptr;
        const char* unitMinimum = nullptr;
    };
    // Traced at rate 1: base 2299.99 gives 22.9999, shown rounded as 23.00 and stored as is, with
    // a warning. From 2016 a low tax is raised, 74.99 to 75 and, in 2017, 0 to 150. With units,
    // the final tax is the larger of the tax and the unit minimum over twelve: 3600 gives 300, 960
    // gives 80, 1800 gives 150, and 300 gives 25.
    const Case cases[] = {
        {2012, "1", 0, "2300", nullptr, "23.00", "23"},
        {2012, "1", 0, "2299.99", kLaw3719, "23.00", "22.9999"},
        {2014, "1", 0, "5000", nullptr, "50.00", "50"},
        {2014, "1", 0, "4999", kLaw3719, "49.99", "49.99"},
        {2016, "1", 0, "7499", kLaw6418, "74.99", "75"},
        {2016, "1", 0, "7500", nullptr, "75.00", "75"},
        {2017, "1", 0, "0", kLaw7114, "0.00", "150"},
        {2017, "1", 0, "15001", nullptr, "150.01", "150.01"},
        // Units: the larger of tax and unit minimum.
        {2017, "1", 1, "12000", kLaw7114, "120.00", "300", 552290, "UniMinimo2017", "3600"},
        {2017, "1", 1, "50000", nullptr, "500.00", "500", 552290, "UniMinimo2017", "3600"},
        {2013, "1", 1, "6000", nullptr, "60.00", "80", 100, "UNIMINIMO2013", "960"},
        {2013, "1", 1, "10000", nullptr, "100.00", "100", 100, "UNIMINIMO2013", "960"},
        {2016, "1", 2, "10000", nullptr, "100.00", "150", 100, "UniMinimo2016", "1800"},
        {2011, "1", 3, "1000", kLaw3719, "10.00", "25", 100, "UniMinimo", "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.year).arg(c.base).toStdString());
        // The tables are emptied for each case, because setUp inserts rows with fixed keys.
        for (const char* t : {"IBDJACT", "IBDJMAE", "IBACTIV", "ACTIVIDADES", "IBUNIDAD"})
            db->db().execute(QStringLiteral("DELETE FROM ") + t);
        setUp(c.year, c.code, 0, c.rate, c.units, c.unitColumn, c.unitMinimum);
        // Messages are counted before the form opens, so that exactly one new warning, or none,
        // can be checked.
        const size_t shown = ui.messages().size();
        if (c.warning) ui.expectMessage(c.warning);
        withForm(0, [&](TIBDJACT* f) {
            EXPECT_EQ(main->panel(1), "Actualiza");
            EXPECT_EQ(f->findChild<QLabel*>("Titulo")->text(), "Actividad Sujeta a Impuesto");
            typeBase(f, c.base);
            EXPECT_EQ(box(f, "edtZQA145")->text().trimmed(), c.shownTax);
            save(f);
            EXPECT_FALSE(f->isLoaded()) << "closes after the save";
        });
        EXPECT_EQ(ui.messages().size() - shown, c.warning ? 1u : 0u);
        // Both lines of the activity carry the final tax at four decimals, while the box shows
        // two.
        EXPECT_EQ(tax(1).toFixed(4), money(c.finalTax).toFixed(4));
        EXPECT_EQ(tax(2).toFixed(4), money(c.finalTax).toFixed(4)) << "every line of the activity";
        auto l = db->find("IBDJACT", {kCuit, year, month, int16_t(0), int16_t(1), int16_t(1)});
        EXPECT_EQ(l->currency("DJAImp"), money(c.base));
    }
}

TEST_F(Determination, ExemptionCodeTwoByStatus) {
    struct Case {
        int16_t year;
        int16_t units;
        const char* title;
        bool comboShown;
        const char* warning;
        const char* shownTax, *shownRate, *finalTax, *storedRate;
    };
    // The exemption range is 2015. Inside it, the title reads exempt, rate 0.00 is shown and
    // stored, and the box keeps the stored 7.00. The final tax there is 0, or 80 with one unit of
    // 960. In 2016 and 2017 the line is taxed at 2%: 1000 gives 20, raised to 75 with a warning,
    // and 10000 gives 200.
    const Case cases[] = {
        // Exempt by resolution: rate 0, tax not recomputed, no warning, the unit minimum.
        {2015, 0, "Actividad Exenta por Resolución", true, nullptr, "7.00", "0.00", "0", "0"},
        {2015, 1, "Actividad Exenta por Resolución", true, nullptr, "7.00", "0.00", "80", "0"},
        // Outside the range: taxed as code 0, warnings and minimums included.
        {2016, 0, "Actividad Sujeta a Impuesto", false, kLaw6418, "20.00", "2.00", "75", "2"},
        {2017, 0, "Actividad Sujeta a Impuesto", false, nullptr, "200.00", "2.00", "200", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        for (const char* t : {"IBDJACT", "IBDJMAE", "IBACTIV", "ACTIVIDADES", "IBUNIDAD"})
            db->db().execute(QStringLiteral("DELETE FROM ") + t);
        // A unit row is inserted only when the case has units.
        setUp(c.year, 100, 2, "2", c.units, c.units ? "UNIMINIMO2013" : nullptr, "960");
        const size_t shown = ui.messages().size();
        if (c.warning) ui.expectMessage(c.warning);
        withForm(2, [&](TIBDJACT* f) {
            EXPECT_EQ(f->findChild<QLabel*>("Titulo")->text(), c.title);
            EXPECT_EQ(f->findChild<QComboBox*>("cmbZQA132")->isVisible(), c.comboShown);
            EXPECT_EQ(f->findChild<QComboBox*>("cmbZQA132")->currentText(), "Exenta");
            // The year box showing 2015 and the "Base Exenta" label appear in every case, inside
            // the range or not.
            EXPECT_TRUE(box(f, "edtZQA137")->isVisible());
            EXPECT_EQ(box(f, "edtZQA137")->text().trimmed(), "2015");
            EXPECT_EQ(f->findChild<QLabel*>("Txt_bimponible")->text(), "Base Exenta");
            typeBase(f, c.year == 2017 ? "10000" : "1000");
            EXPECT_EQ(box(f, "edtZQA145")->text().trimmed(), c.shownTax);
            EXPECT_EQ(box(f, "edtZQA147")->text().trimmed(), c.shownRate);
            save(f);
            EXPECT_FALSE(f->isLoaded());
        });
        EXPECT_EQ(ui.messages().size() - shown, c.warning ? 1u : 0u);
        EXPECT_EQ(tax(1).toFixed(4), money(c.finalTax).toFixed(4));
        EXPECT_EQ(tax(2).toFixed(4), money(c.finalTax).toFixed(4));
        EXPECT_EQ(db->find("IBDJACT", {kCuit, year, month, int16_t(0), int16_t(1), int16_t(1)})->currency("DJAAlic"),
                  money(c.storedRate));
    }
}

TEST_F(Determination, TitleStaysEmptyForAnActivityNotActive) {
    setUp(2016, 100, 2, "2", 0);
    // An end date in 2010 puts the 2016 period after the activity's end, which gives status N.
    db->db().execute(QStringLiteral("UPDATE IBACTIV SET IbActivFecFin = ?"), {ymd(2010, 1, 1)});
    withForm(2, [&](TIBDJACT* f) {
        EXPECT_EQ(f->findChild<QLabel*>("Titulo")->text(), "");
        EXPECT_EQ(f->status, "N");
        typeBase(f, "500");
        EXPECT_EQ(box(f, "edtZQA145")->text().trimmed(), "7.00") << "not recomputed";
    });
    EXPECT_EQ(tax(1), money("7")) << "cancelled: nothing written";
}

TEST_F(Determination, MissingLineIsInserted) {
    setUp(2014, 100, 0, "2", 0, nullptr, nullptr, false);
    // In 2014 the new line's rate of 0 computes a tax of 0, which draws this band's warning.
    ui.expectMessage(kLaw3719);
    withForm(0, [&](TIBDJACT* f) {
        EXPECT_EQ(main->panel(1), "Inserta");
        EXPECT_EQ(f->frZq_mode, "INS");
        EXPECT_EQ(box(f, "edtZQA147")->text().trimmed(), "0.00");
        typeBase(f, "1234.5");
        save(f);
        EXPECT_FALSE(f->isLoaded());
    });
    auto l = db->find("IBDJACT", {kCuit, year, month, int16_t(0), int16_t(1), int16_t(1)});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->currency("DJAImp"), money("1234.5"));
    EXPECT_EQ(l->currency("DJAAlic"), zq::Currency());
    EXPECT_EQ(tax(1), zq::Currency());
    EXPECT_EQ(tax(2), zq::Currency()) << "the after-save rule ran over the activity";
}

// The missing line saved after another user deleted the taxpayer, or the
// declaration, while its base was being typed: nothing is written, the
// save says why, and the form stays open with the base typed.
TEST_F(Determination, ALineSavedAfterTheDeletionIsNotWritten) {
    // The form bundle for saveAfterDeletion: the form and table names, an opener that runs `body`
    // inside withForm, the typing of 1234.5 into the base box, and the text 1234.50 that the box
    // must still show.
    const EntryCase form{"TIBDJACT", "IBDJACT",
                         [&](const std::function<void(QWidget*)>& body) {
                             withForm(0, [&](TIBDJACT* f) { body(f); });
                         },
                         [](QWidget* f) { type(f->findChild<QLineEdit*>("edtZQA25"), "1234.5"); }, "edtZQA25",
                         "1234.50"};
    struct Gone {
        const char* name;
        std::function<void()> deleteIt;
        QString message;
    };
    // Each deletion runs on a second connection and is paired with the text the save must show.
    const Gone gones[] = {
        {"taxpayer", [&] { deleteTaxpayerAsAnotherUser(db->openAnother(), kCuit); },
         declarations::creation::taxpayerDeletedText()},
        {"declaration", [&] { deleteDeclarationAsAnotherUser(db->openAnother(), kCuit, year, month, int16_t(0)); },
         declarations::creation::declarationDeletedText()},
    };
    for (const Gone& g : gones) {
        SCOPED_TRACE(g.name);
        // IBMAE is emptied as well, because each pass inserts the taxpayer again.
        for (const char* t : {"IBDJACT", "IBDJMAE", "IBACTIV", "ACTIVIDADES", "IBMAE"})
            db->db().execute(QStringLiteral("DELETE FROM ") + t);
        db->insert("IBMAE", {{"IbCuit", kCuit}});
        setUp(2014, 100, 0, "2", 0, nullptr, nullptr, false);
        ui.expectMessage(kLaw3719);  // while the base is typed: no rate in the missing line
        saveAfterDeletion(ui, form, g.deleteIt, g.message);
        EXPECT_EQ(db->count("IBDJACT", {kCuit}), 0) << "no line without its declaration";
        EXPECT_EQ(db->db().transactionLevel(), 0);
    }
}

TEST_F(Determination, AnotherUserChangedOrHoldsTheLine) {
    setUp(2016, 100, 0, "2", 0);
    zq::Database other = db->openAnother();
    auto held = other.openTable("IBDJACT");
    held.setIndex("IIBDJACT");
    ASSERT_TRUE(held.seek(zq::Seek::Eq, {kCuit, year, month, int16_t(0), int16_t(1), int16_t(1)}));
    // Three messages are expected in this order: the lock, the change by another user, and then
    // the 2016 warning.
    ui.expectMessage("Registro reservado por otro");
    ui.expectMessage("IBDJACT fue modificada.");
    ui.expectMessage(kLaw6418);
    withForm(0, [&](TIBDJACT* f) {
        typeBase(f, "5000");
        // The row is held while the first save runs, so the lock message appears and the form
        // stays open.
        held.edit();
        save(f);
        EXPECT_TRUE(f->isLoaded()) << "stays open after the lock conflict";
        // The other user saves another base and lets the row go.
        held.set("DJAImp", money("33"));
        // The other user's update stores base 33 and releases the row.
        held.update();
        // The second save finds the row changed. It shows an information message, the form stays
        // open, and nothing is written.
        save(f);
        EXPECT_TRUE(f->isLoaded());
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.messages().back().icon, zq::MsgIcon::Information);
        // The next validation reloads the stored line.
        click(box(f, "edtZQA25"));
        key(box(f, "edtZQA25"), Qt::Key_Tab);
        EXPECT_EQ(box(f, "edtZQA25")->text().trimmed(), "33.00");
    });
    auto l = db->find("IBDJACT", {kCuit, year, month, int16_t(0), int16_t(1), int16_t(1)});
    // The other user's base stands, and both taxes keep 7 because the form never saved.
    EXPECT_EQ(l->currency("DJAImp"), money("33"));
    EXPECT_EQ(tax(1), money("7"));
    EXPECT_EQ(tax(2), money("7"));
}

TEST_F(Determination, CancelAfterTypingWritesNothing) {
    setUp(2016, 100, 0, "2", 0);
    withForm(0, [&](TIBDJACT* f) {
        typeBase(f, "9000");
        QApplication::processEvents();
        // 9000 at 2% shows 180.00 before Esc discards it.
        EXPECT_EQ(box(f, "edtZQA145")->text().trimmed(), "180.00");
        focusKey(Qt::Key_Escape);
        EXPECT_FALSE(f->isLoaded());
    });
    // The base stays 1 and both taxes stay 7.
    EXPECT_EQ(db->find("IBDJACT", {kCuit, year, month, int16_t(0), int16_t(1), int16_t(1)})->currency("DJAImp"), money("1"));
    EXPECT_EQ(tax(1), money("7"));
    EXPECT_EQ(tax(2), money("7"));
}

// Tab (and Enter) from the base computes the tax and moves on to
// "Grabar": the spare box beside the base, which nobody types into, takes
// no focus at all (a window system that hands the focus on later than
// the form asks would leave it there), neither by Tab nor by a click;
// Shift+Tab from "Grabar" goes back to the base.
TEST_F(Determination, TabFromTheBaseSkipsTheSpareBox) {
    setUp(2016, 100, 0, "2", 0);
    withForm(0, [&](TIBDJACT* f) {
        QLineEdit* spare = box(f, "edtZQA298");
        // Counts the focus-in events that reach the spare box. eventFilter returns false, so the
        // events still arrive.
        struct FocusCount : QObject {
            int entered = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::FocusIn) ++entered;
                return false;
            }
        } count;
        spare->installEventFilter(&count);
        EXPECT_EQ(spare->focusPolicy(), Qt::NoFocus);
        // Both keys are tried from the base. 9000 at 2% gives 180.00 and 8000 gives 160.00, and
        // each time the focus must land on Btn_enter.
        for (Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
            replaceText(box(f, "edtZQA25"), leave == Qt::Key_Tab ? "9000" : "8000");
            key(box(f, "edtZQA25"), leave);
            QApplication::processEvents();
            EXPECT_EQ(box(f, "edtZQA145")->text().trimmed(), leave == Qt::Key_Tab ? "180.00" : "160.00");
            QWidget* next = QApplication::focusWidget();
            ASSERT_TRUE(next);
            EXPECT_EQ(next->objectName(), "Btn_enter");
            focusKey(Qt::Key_Tab, Qt::ShiftModifier);
            QApplication::processEvents();
            ASSERT_TRUE(QApplication::focusWidget());
            EXPECT_EQ(QApplication::focusWidget()->objectName(), "edtZQA25");
        }
        // Round the whole tab order, and a click on the spare box: it never takes the focus.
        for (int i = 0; i < 12; ++i) {
            // Twelve Tabs go round the whole tab order while the filter watches the spare box.
            focusKey(Qt::Key_Tab);
            QApplication::processEvents();
        }
        click(spare);
        QApplication::processEvents();
        EXPECT_EQ(count.entered, 0);
        spare->removeEventFilter(&count);
        EXPECT_TRUE(f->isLoaded());
    });
}

TEST_F(Determination, BaseBoxClampsAndReadsBadTextAsZero) {
    setUp(2014, 100, 0, "2", 0);
    withForm(0, [&](TIBDJACT* f) {
        // Twelve digits exceed the box and are clamped to 99999999.99 with one beep. At 2% that is
        // 1999999.9998, shown as 2000000.00.
        typeBase(f, "123456789012");
        EXPECT_EQ(box(f, "edtZQA25")->text().trimmed(), "99999999.99");
        EXPECT_EQ(ui.beeps(), 1);
        EXPECT_EQ(box(f, "edtZQA145")->text().trimmed(), "2000000.00");
        // Only the base box and the spare box take typed input.
        EXPECT_TRUE(box(f, "edtZQA145")->isReadOnly());
        EXPECT_FALSE(box(f, "edtZQA25")->isReadOnly());
        // A base of -5 leaves the tax computed from the clamped base.
        typeBase(f, "-5");
        EXPECT_EQ(box(f, "edtZQA145")->text().trimmed(), "2000000.00") << "a negative base keeps the tax";
    });
}

TEST_F(Determination, CalculatorOnTheBaseBoxOnly) {
    setUp(2016, 100, 0, "2", 0);
    // The scripted calculator answer, 4000.5, is taken by the right click that opens the
    // calculator.
    ui.expectCalculator(4000.5);
    withForm(0, [&](TIBDJACT* f) {
        // The rate box does not answer the right button.
        QLineEdit* rate = box(f, "edtZQA147");
        // A right click on the rate box must leave the answer unused.
        rightClick(rate);
        EXPECT_FALSE(ui.allAnswered()) << "no calculator on the rate";
        // The line edit's own menu (Copy, Select All) closes with Esc.
        if (QApplication::activePopupWidget()) focusKey(Qt::Key_Escape);
        ASSERT_TRUE(f->isLoaded());
        QLineEdit* base = box(f, "edtZQA25");
        rightClick(base);
        EXPECT_EQ(base->text().trimmed(), "4000.50");
        // Tab computes 4000.5 at 2% as 80.01, and the save stores it together with the base.
        key(base, Qt::Key_Tab);
        EXPECT_EQ(box(f, "edtZQA145")->text().trimmed(), "80.01");
        save(f);
        EXPECT_FALSE(f->isLoaded());
    });
    EXPECT_EQ(tax(1), money("80.01"));
    EXPECT_EQ(db->find("IBDJACT", {kCuit, year, month, int16_t(0), int16_t(1), int16_t(1)})->currency("DJAImp"),
              money("4000.5"));
}
