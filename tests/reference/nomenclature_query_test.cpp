/*
 * Drives the activity query form WACTIVIDADES over four activities, two rubros and two sub-rubros.
 * Cases cover the description search, the selected line's rubro and rates, what triggers a reload,
 * the code handed back in prompt and query-only modes, access through the form registry, and the
 * nomenclature update panel WACTUALNOMEN opened beside it. withQuery schedules the test body with
 * later() before ZQObjDsp, so the body runs while the form waits. escape() then closes the form so
 * the call can return.
 */
#include "tests/support/drivers.h"
#include "reference/register.h"
#include "reference/wactividades.h"
#include "reference/wactualnomen.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "tests/reference/nomenclature_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zqtest;
using namespace nomentest;

namespace {

using D = zqtest::Drivers;

class ActivityQuery : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The trailing blanks in the detail do not appear in the expected box text, "AGRICULTURA,
        // GANADERIA".
        addRubro("A", "AGRICULTURA, GANADERIA   ", "Ver Ley 4821");
        addRubro("G", "COMERCIO AL POR MAYOR Y MENOR", "");
        addSubRubro(1, "A", "CULTIVOS AGRICOLAS");
        addSubRubro(2, "G", "VENTA MAYORISTA");
        // Added out of code order: the list comes in code order.
        addActivity({502222, "COMERCIO MINORISTA DE ROPA", "G", 3, "", {"3.5", "0", "0", "0", "4"}, 4.5});
        addActivity({11111, "CULTIVO DE CEREALES", "A", 1, "A", {"1", "0.5", "0.75", "1.25", "1.5"}, 1.75, "Excepto semillas"});
        addActivity({900001, "SERVICIOS VARIOS", "Z", 1, "B", {"4.1", "0", "0", "0", "4.1"}, 5});
        addActivity({501111, "VENTA AL POR MAYOR - COMERCIO DE ALIMENTOS", "G", 2, "", {"3", "0", "0", "0", "3.5"}, 4});
    }
    // Opens the query with `code` and `option`, runs `test` while it is
    // open, closes it with Esc when the test left it open; returns the code
    // handed back.
    int32_t withQuery(int32_t code, int16_t option, const std::function<void(WACTIVIDADES*)>& test) {
        // later() runs this once ZQObjDsp is waiting on the open form.
        later([&] {
            WACTIVIDADES* p = FormSlot<WACTIVIDADES>::current();
            ASSERT_TRUE(p);
            test(p);
            if (p->isLoaded()) escape(p);
        });
        // A copy lets the check below see whether the form changed the option.
        int16_t opt = option;
        WACTIVIDADES::ZQObjDsp(code, opt);
        EXPECT_EQ(opt, option) << "the option comes back unchanged";
        return code;
    }
    // Esc, where the focus is, which the query must have. A query Esc left
    // open is closed all the same (a failure), not waited for.
    static void escape(WACTIVIDADES* p) {
        D::key(p, Qt::Key_Escape);
        EXPECT_FALSE(p->isLoaded()) << "Esc closes the query";
        // Unloading ends the wait so ZQObjDsp returns even after a failed Esc.
        if (p->isLoaded()) p->unloadForm();
    }
    static QList<int32_t> codes(WACTIVIDADES* p) {
        QList<int32_t> out;
        // Column 0 holds the activity code.
        for (int r = 0; r < p->grid().model->rowCount(); ++r) out << p->grid().model->cellValue(r, 0).toLong();
        return out;
    }
    static void search(WACTIVIDADES* p, const QString& typed) {
        auto* box = child<QLineEdit>(p, "edtZQVActdes1");
        // End, then Shift+Home selects the whole box; Delete clears it before typing, and Return
        // runs the search.
        box->setFocus();
        D::key(box, Qt::Key_End);
        D::key(box, Qt::Key_Home, Qt::ShiftModifier);
        D::key(box, Qt::Key_Delete);
        D::keys(box, typed);
        D::key(box, Qt::Key_Return);
        pump();
    }
    static QString text(WACTIVIDADES* p, const char* name) {
        // Notes use a plain-text edit; every other box is a line edit.
        if (auto* t = p->findChild<QPlainTextEdit*>(QString::fromLatin1(name))) return t->toPlainText();
        return child<QLineEdit>(p, name)->text();
    }
};

}  // namespace

TEST_F(ActivityQuery, SearchesTheDescriptionAnywhere) {
    struct Case {
        const char* typed;
        QList<int32_t> codes;
        const char* found;
    };
    const Case cases[] = {
        {"comercio", {501111, 502222}, "2"},  // typed in lower case, taken in capitals
        {"zzz", {}, "0"},
        {"CER_ALES", {11111}, "1"},           // "_" any one character
        {"VENTA%ALIMENTOS", {501111}, "1"},   // "%" any run
        {"", {11111, 501111, 502222, 900001}, "4"},
    };
    withQuery(0, 0, [&](WACTIVIDADES* p) {
        EXPECT_EQ(codes(p), (QList<int32_t>{11111, 501111, 502222, 900001})) << "everything, in code order";
        EXPECT_EQ(text(p, "edtZQVContt"), "4");
        for (const auto& c : cases) {
            search(p, QString::fromLatin1(c.typed));
            EXPECT_EQ(codes(p), c.codes) << c.typed;
            EXPECT_EQ(text(p, "edtZQVContt"), c.found) << c.typed;
            // The search box shows what was typed in capitals.
            EXPECT_EQ(text(p, "edtZQVActdes1"), QString::fromLatin1(c.typed).toUpper());
            // With no match, the detail boxes are cleared and the 2013 rate shows 0.00.
            if (c.codes.isEmpty()) {
                for (const char* box : {"edtZQVActdes", "edtZQVActobs", "edtZQVRubdet", "edtZQVRubnota", "edtZQVSrubdet"})
                    EXPECT_EQ(text(p, box), "") << c.typed << " " << box;
                EXPECT_EQ(text(p, "edtZQVActalic12"), "0.00");
            } else {
                EXPECT_EQ(text(p, "edtZQVActdes"), p->grid().model->cellValue(0, WACTIVIDADES::ColActDes).toText())
                    << c.typed << ": the first line is shown";
            }
        }
    });
}

TEST_F(ActivityQuery, ShowsTheSelectedLineWithItsRubroAndRates) {
    struct Case {
        int row;
        const char* rubro;
        const char* note;
        const char* subRubro;
        bool years;  // the rates of 2009 to 2011 shown
        const char* rates[6];  // 2017, 2013, up to 2012, 2011, 2010, 2009
    };
    const Case cases[] = {
        {0, "AGRICULTURA, GANADERIA", "Ver Ley 4821", "CULTIVOS AGRICOLAS", true, {"1.75", "1.50", "1.00", "1.25", "0.75", "0.50"}},
        {1, "COMERCIO AL POR MAYOR Y MENOR", "", "VENTA MAYORISTA", false, {"4.00", "3.50", "3.00", "0.00", "0.00", "0.00"}},
        {2, "COMERCIO AL POR MAYOR Y MENOR", "", "", false, {"4.50", "4.00", "3.50", "0.00", "0.00", "0.00"}},  // no sub-rubro 3
        {3, "", "", "", false, {"5.00", "4.10", "4.10", "0.00", "0.00", "0.00"}},  // no rubro "Z"
    };
    withQuery(0, 0, [&](WACTIVIDADES* p) {
        for (const auto& c : cases) {
            p->grid().view->setCurrentIndex(p->grid().model->index(c.row, 0));
            EXPECT_EQ(text(p, "edtZQVRubdet"), c.rubro) << c.row;
            EXPECT_EQ(text(p, "edtZQVRubnota"), c.note) << c.row;
            EXPECT_EQ(text(p, "edtZQVSrubdet"), c.subRubro) << c.row;
            // The tooltip carries the whole rubro text.
            EXPECT_EQ(child<QLineEdit>(p, "edtZQVRubdet")->toolTip(), c.rubro) << "a long text shows whole as the tip";
            const char* boxes[] = {"edtZQVActalic17", "edtZQVActalic12", "edtZQVActalic", "edtZQVActalic11", "edtZQVActalic10", "edtZQVActalic09"};
            for (int i = 0; i < 6; ++i) EXPECT_EQ(text(p, boxes[i]), c.rates[i]) << c.row << " " << boxes[i];
            for (const char* name : {"Ali2009", "Ali2010", "Ali2011"})
                EXPECT_EQ(child<QLabel>(p, name)->isVisible(), c.years) << c.row << " " << name;
            for (const char* name : {"edtZQVActalic09", "edtZQVActalic10", "edtZQVActalic11"})
                EXPECT_EQ(child<QLineEdit>(p, name)->isVisible(), c.years) << c.row << " " << name;
            for (const char* name : {"edtZQVActalic17", "edtZQVActalic12", "edtZQVActalic"})
                EXPECT_TRUE(child<QLineEdit>(p, name)->isVisible()) << c.row << " " << name;
        }
        p->grid().view->setCurrentIndex(p->grid().model->index(0, 0));
        EXPECT_EQ(text(p, "edtZQVActdes"), "CULTIVO DE CEREALES");
        EXPECT_EQ(text(p, "edtZQVActobs"), "Excepto semillas");
        // The rubro columns feed the boxes only.
        for (int c = WACTIVIDADES::ColRubDet; c < WACTIVIDADES::ColumnCount; ++c)
            EXPECT_TRUE(p->grid().view->isColumnHidden(c)) << c;
        // The 2017 column stays visible, and the ActAlic12 column's header reads "Alic 2013".
        EXPECT_FALSE(p->grid().view->isColumnHidden(WACTIVIDADES::ColActAlic17));
        EXPECT_EQ(p->grid().model->headerData(WACTIVIDADES::ColActAlic12, Qt::Horizontal).toString(), "Alic 2013");
    });
}

TEST_F(ActivityQuery, TheRateBoxesOnlyShow) {
    withQuery(0, 0, [&](WACTIVIDADES* p) {
        auto* box = child<QLineEdit>(p, "edtZQVActalic17");
        box->setFocus();
        D::keys(box, "9");
        // Row 0 is current when the query opens, so the box keeps 1.75 despite the typed 9.
        EXPECT_EQ(box->text(), "1.75") << "nothing typed into the 2017 rate lands anywhere";
        for (const char* name : {"edtZQVActalic17", "edtZQVActalic12", "edtZQVActalic", "edtZQVRubdet", "edtZQVContt"})
            EXPECT_TRUE(child<QLineEdit>(p, name)->isReadOnly()) << name;
    });
}

TEST_F(ActivityQuery, ReloadsOnEnterButtonF5OrGridFocusNotOnLeavingTheBox) {
    using Trigger = std::function<void(WACTIVIDADES*)>;
    const std::pair<const char*, Trigger> triggers[] = {
        {"Enter", [](WACTIVIDADES* p) {
             child<QLineEdit>(p, "edtZQVActdes1")->setFocus();
             D::key(child<QLineEdit>(p, "edtZQVActdes1"), Qt::Key_Return);
         }},
        {"search button", [](WACTIVIDADES* p) { child<QPushButton>(p, "Btn_bactividad")->click(); }},
        {"F5", [](WACTIVIDADES* p) { D::key(child<QPlainTextEdit>(p, "edtZQVActobs"), Qt::Key_F5); }},
        {"grid focus", [](WACTIVIDADES* p) { p->grid().view->setFocus(); }},
    };
    withQuery(0, 0, [&](WACTIVIDADES* p) {
        for (const auto& [name, trigger] : triggers) {
            // "venta" matches only 501111's description, giving one row; an empty text gives all
            // four.
            for (const char* typed : {"venta", ""}) {
                auto* box = child<QLineEdit>(p, "edtZQVActdes1");
                int before = p->grid().model->rowCount();
                box->setFocus();
                D::key(box, Qt::Key_End);
                D::key(box, Qt::Key_Home, Qt::ShiftModifier);
                D::key(box, Qt::Key_Delete);
                D::keys(box, typed);
                child<QPlainTextEdit>(p, "edtZQVActobs")->setFocus();  // leaves the box
                pump();
                EXPECT_EQ(p->grid().model->rowCount(), before) << name << ": leaving the box does not reload";
                trigger(p);
                pump();
                EXPECT_EQ(p->grid().model->rowCount(), *typed ? 1 : 4) << name << " after \"" << typed << "\"";
                // Only the Enter trigger is also expected to move the focus on to the search
                // button.
                if (QByteArray(name) == "Enter") {
                    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(p, "Btn_bactividad"))
                        << "after reloading, Enter moves on to the next control, as Tab does";
                }
            }
        }
        // F5 reloads without a change: a row added meanwhile appears.
        addActivity({600000, "TRANSPORTE", "", 0, ""});
        p->grid().view->setFocus();
        // Focusing the grid reloads only when the search text changed, so the new row is not
        // listed yet.
        EXPECT_EQ(p->grid().model->rowCount(), 4) << "no change, no reload";
        D::key(p->grid().view, Qt::Key_F5);
        // F5 reloads even without a change, picking up 600000.
        EXPECT_EQ(p->grid().model->rowCount(), 5);
    });
}

TEST_F(ActivityQuery, PromptHandsBackTheChosenCode) {
    // Select hands back the current line's code.
    int32_t got = withQuery(424242, 0, [](WACTIVIDADES* p) {
        EXPECT_TRUE(child<QPushButton>(p, "Btn_seleccionar")->isEnabled());
        // In code order, row 2 is 502222.
        p->grid().view->setCurrentIndex(p->grid().model->index(2, 1));
        child<QPushButton>(p, "Btn_seleccionar")->click();
        EXPECT_FALSE(p->isLoaded());
    });
    EXPECT_EQ(got, 502222);
    // Closed otherwise, the code comes back as passed.
    EXPECT_EQ(withQuery(424242, 0, [](WACTIVIDADES* p) { child<QPushButton>(p, "Btn_cancel")->click(); }), 424242);
    // Left to the wait's escape, the form also hands back 424242.
    EXPECT_EQ(withQuery(424242, 0, [](WACTIVIDADES*) {}), 424242);
    // Nothing matches: Select hands back 0.
    got = withQuery(424242, 0, [](WACTIVIDADES* p) {
        // The list is empty, so Select hands back 0.
        search(p, "NADA");
        child<QPushButton>(p, "Btn_seleccionar")->click();
    });
    EXPECT_EQ(got, 0);
}

TEST_F(ActivityQuery, FromTheMainMenuItOnlyConsults) {
    int32_t got = withQuery(0, 1, [](WACTIVIDADES* p) {
        EXPECT_FALSE(child<QPushButton>(p, "Btn_seleccionar")->isEnabled());
        p->grid().view->setCurrentIndex(p->grid().model->index(1, 0));
        // In query-only mode (option 1) the Select menu id is ignored, and the panel stays open.
        p->ZQDspMnu("Seleccionar");
        EXPECT_TRUE(p->isLoaded()) << "a query-only panel selects nothing";
        p->ZQDspMnu("Datos");  // an application shortcut's id: ignored
        EXPECT_TRUE(p->isLoaded());
    });
    // The code passed, 0, comes back unchanged.
    EXPECT_EQ(got, 0);
}

TEST_F(ActivityQuery, ReachedThroughTheRegistryWithItsArguments) {
    reference::registerForms();
    struct Case {
        int16_t option;
        bool selects;
        int32_t expected;
    };
    // With option 1 the panel is escaped and 77 comes back. With option 0, Select on row 1 hands
    // back 501111.
    for (const Case& c : {Case{1, false, 77}, Case{0, true, 501111}}) {
        later([&] {
            WACTIVIDADES* p = FormSlot<WACTIVIDADES>::current();
            ASSERT_TRUE(p);
            p->grid().view->setCurrentIndex(p->grid().model->index(1, 0));
            if (c.selects) child<QPushButton>(p, "Btn_seleccionar")->click();
            else escape(p);
        });
        // The registry call updates this vector in place, keeping its size and the kinds Long and
        // Integer.
        std::vector<Value> args{int32_t(77), c.option};
        openForm("WACTIVIDADES", args);
        ASSERT_EQ(args.size(), 2u);
        EXPECT_EQ(args[0].kind(), ValueKind::Long);
        EXPECT_EQ(args[0].toLong(), c.expected);
        EXPECT_EQ(args[1].kind(), ValueKind::Integer);
        EXPECT_EQ(args[1].toInteger(), c.option);
    }
    EXPECT_TRUE(isFormRegistered("WACTUALTASA"));
    // Both forms registered by registerForms() are removed again at the end.
    unregisterForm("WACTIVIDADES");
    unregisterForm("WACTUALTASA");
}

TEST_F(ActivityQuery, UpdatePanelOpensBesideAndOutlivesTheQuery) {
    const QString file = writeFile("NOMEN.TXT", {"700000;COMERCIO ELECTRONICO;3.00;0;0;0;0;;0;0;0;3.5;;G;2;4"});
    withQuery(0, 0, [&](WACTIVIDADES* p) {
        child<QPushButton>(p, "Btn_actual")->click();
        WACTUALNOMEN* u = FormSlot<WACTUALNOMEN>::current();
        ASSERT_TRUE(u && u->isLoaded());
        EXPECT_TRUE(p->isLoaded());
        EXPECT_TRUE(p->subWindow()->isEnabled()) << "the query stays usable";
        EXPECT_FALSE(p->isCalling());
        // A second press changes nothing.
        child<QCheckBox>(u, "chkZQVXactnom")->click();
        child<QPushButton>(p, "Btn_actual")->click();
        EXPECT_EQ(FormSlot<WACTUALNOMEN>::current(), u);
        EXPECT_TRUE(child<QCheckBox>(u, "chkZQVXactnom")->isChecked());
        // The query closes first (a click on its list gives it the focus
        // back from the update panel, then Esc); the update panel goes on.
        D::clickCell(p->grid().view, 0, 0);
        escape(p);
        EXPECT_TRUE(u->isLoaded());
    });
    WACTUALNOMEN* u = FormSlot<WACTUALNOMEN>::current();
    ASSERT_TRUE(u && u->isLoaded());
    // The chooser is scripted to answer with the file, followed by the success message.
    ui.expectFile(file).expectMessage("Actualizado!");
    child<QPushButton>(u, "Btn_actual")->click();
    EXPECT_EQ(chooserTitles(), QStringList{"ACTUALIZACION DE TABLA DE NOMENCLADOR"});
    EXPECT_FALSE(u->isLoaded());
    // The four seeded activities plus 700000 make 5.
    EXPECT_EQ(db.db().openTable("ACTIVIDADES", OpenMode::ReadOnly).recordCount(), 5);
}

TEST_F(ActivityQuery, AfterAnUpdateTheListWaitsForAReload) {
    const QString file = writeFile("NOMEN.TXT", {"700000;COMERCIO ELECTRONICO;3.00;0;0;0;0;;0;0;0;3.5;;G;2;4"});
    withQuery(0, 0, [&](WACTIVIDADES* p) {
        child<QPushButton>(p, "Btn_actual")->click();
        WACTUALNOMEN* u = FormSlot<WACTUALNOMEN>::current();
        ASSERT_TRUE(u);
        child<QCheckBox>(u, "chkZQVXactnom")->click();
        ui.expectFile(file).expectMessage("Actualizado!");
        child<QPushButton>(u, "Btn_actual")->click();
        EXPECT_FALSE(u->isLoaded());
        // The update writes the table, but the query's list keeps its four rows.
        EXPECT_EQ(p->grid().model->rowCount(), 4) << "the old list until a reload";
        // F5 in the list, clicked first: the update panel had the focus.
        D::clickCell(p->grid().view, 0, 0);
        D::key(p->grid().view, Qt::Key_F5);
        ASSERT_EQ(p->grid().model->rowCount(), 5);
        // In code order the rows are 11111, 501111, 502222, 700000 and 900001, so the new activity
        // is at row 3.
        p->grid().view->setCurrentIndex(p->grid().model->index(3, 0));  // in code order
        EXPECT_EQ(text(p, "edtZQVSrubdet"), "VENTA MAYORISTA") << "the new activity with its sub-rubro";
        EXPECT_EQ(text(p, "edtZQVActalic17"), "4.00");
    });
}
