#include "deductions/register.h"
#include "deductions/tibdesgra.h"
#include "deductions/tibsaldo.h"
#include "runtime/forms/registry.h"
#include "tests/deductions/fixture.h"

#include <QItemSelectionModel>

using namespace dedtest;

namespace {

// Short names for the panel's five page indexes, used for tabs, grids and load counters alike, so
// the case tables stay readable.
constexpr int kRet = WNUEVARPB::Retentions, kPer = WNUEVARPB::Perceptions, kBan = WNUEVARPB::Bank,
              kBal = WNUEVARPB::Balance, kRel = WNUEVARPB::Relief;

// Counting stand-ins of the forms of the withholding and report subsystems.
class Actions : public DeductionsTest {
protected:
    // One recorded invocation; `args` is pushed before onCall or the default write into the
    // vector, so a test reads what the panel passed in.
    struct Call {
        QString name;
        std::vector<Value> args;
    };
    void SetUp() override {
        DeductionsTest::SetUp();
        for (const char* name : {"WRETENCIONES", "WPERCEPCIONES", "TIBDJRETEN", "TIBDJPERCEP", "TIBDJBANCA"}) {
            const QString n = QString::fromLatin1(name);
            // `n` is captured by value so each registration keeps its own name after the loop
            // variable changes.
            registerForm(n, [this, n](std::vector<Value>& a) -> int16_t {
                calls.push_back({n, a});
                // A set onCall replaces the default entirely, so a test using it must write
                // argument 4 itself for the panel's entry loop to stop, as
                // RetentionLoopEndsOnlyWithSalir does on its third pass.
                if (onCall) onCall(n, a);
                else if (n.startsWith(u'W')) a[4] = Value(int16_t(1));  // "Salir"
                return 0;
            });
        }
        // The print target; it is only recorded and is expected to be the last call of a print.
        registerForm(QStringLiteral("RPERCEP_MOD"), [this](std::vector<Value>& a) -> int16_t {
            calls.push_back({QStringLiteral("RPERCEP_MOD"), a});
            return 0;
        });
    }
    // Removes RPERCEP_MOD as well as the five looping forms before the base class tears down the
    // database and host.
    void TearDown() override {
        for (const char* name : {"WRETENCIONES", "WPERCEPCIONES", "TIBDJRETEN", "TIBDJPERCEP", "TIBDJBANCA", "RPERCEP_MOD"}) {
            unregisterForm(QString::fromLatin1(name));
        }
        DeductionsTest::TearDown();
    }
    // Snapshot of the five grids' load counters in page order; tests subtract two snapshots to see
    // which grids an action reloaded.
    static std::vector<int> loads(WNUEVARPB* p) {
        std::vector<int> l;
        for (int i = 0; i < 5; ++i) l.push_back(p->loads(i));
        return l;
    }
    // Selects the page before the click so the panel acts with that page current, as when a person
    // uses the button there.
    static void press(WNUEVARPB* p, int page, const char* button) {
        p->tabs()->setCurrentIndex(page);
        click(child<QPushButton>(p, button));
    }
    // Cancels the next TIBSALDO or TIBDESGRA the panel opens (waiting for it to be running).
    template <typename F>
    void cancelNext() {
        // Polls every 5 through the event loop until the FormSlot of F holds a loaded, running
        // form past its start step, then clicks its Btn_cancel. The closure lives in a member so
        // it can reschedule itself; a second cancelNext replaces the first.
        canceller_ = [this] {
            F* t = FormSlot<F>::current();
            if (t && t->isLoaded() && t->isRunning() && !t->isStarting()) click(child<QPushButton>(t, "Btn_cancel"));
            else later(canceller_, 5);
        };
        later(canceller_, 5);
    }
    std::function<void()> canceller_;
    std::vector<Call> calls;
    std::function<void(const QString&, std::vector<Value>&)> onCall;
};

}  // namespace

// One row on each page. Each case clicks a cell: row 1 on the retention page and row 0 elsewhere,
// in column 4 on the balance and relief pages and column 6 elsewhere. It then arms the expected
// dialog, presses the button and checks which grids reloaded and that the page's grid is back on
// row 0.
TEST_F(Actions, EachActionReloadsItsGridsFromTheFirstLine) {
    declaration(2020, 3, 0);
    retention(2020, 3, 0, 1, "1");
    retention(2020, 3, 0, 2, "2");
    perception(2020, 3, 0, 1, "1", int16_t(1));
    bank(2020, 3, 0, 1, "1", "X");
    balance(2020, 3, 0, 1, "1");
    relief(2020, 3, 0, 1, "1", "1", "L");
    db->insert("IBMAE", {{"IbCuit", kCuit}, {"IbSiti", int16_t(1)}});  // the category of the due date below
    db->insert("FECVENCI", {{"FecCat", int16_t(1)}, {"FecDig", int16_t(6)}, {"FecPAno", int16_t(2020)},
                            {"FecPMes", int16_t(3)}, {"FecVen", decltest::ymd(2020, 4, 20)}});
    // For example, a modify on the retention, perception or bank page reloads only its own grid,
    // while the retention and bank adds reload all five.
    const std::vector<int> all{1, 1, 1, 1, 1}, ret{1, 0, 0, 0, 0}, per{0, 1, 0, 0, 0}, ban{0, 0, 1, 0, 0};
    struct Case {
        int page;
        const char* button;
        std::vector<int> reloaded;
        int cancel;  // 1 TIBSALDO, 2 TIBDESGRA opens and is cancelled; 3 its delete question answered No
    };
    // Codes 3 and 4 both arm the delete question answered No through the ">= 3" check, so no row
    // is removed and the cases that follow still find their lines.
    const Case cases[] = {
        {kRet, "Btn_agregar1", all, 0},   {kRet, "Btn_modificar", ret, 0}, {kPer, "Btn_agregar2", per, 0},
        {kPer, "Btn_modiper", per, 0},    {kBan, "Btn_agregar3", all, 0},  {kBan, "Btn_modiban", ban, 0},
        {kBal, "Btn_agregar4", all, 0},   // "Ya ingreso Saldo Anterior"
        {kBal, "Btn_modificar4", all, 1}, {kBal, "Btn_borrar4", all, 3},   {kRel, "Btn_agregar5", all, 2},
        {kRel, "Btn_modificar5", all, 2}, {kRel, "Btn_borrar5", all, 4},   {kRet, "Btn_imprimir", all, 0},
    };
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            // Row 1 on the retention page is the line numbered 2, which is why the modify call is
            // expected to carry 2.
            clickCell(p, c.page, c.page == kRet ? 1 : 0, c.page >= kBal ? 4 : 6);
            if (c.cancel == 1) cancelNext<TIBSALDO>();
            if (c.cancel == 2) cancelNext<TIBDESGRA>();
            if (c.cancel >= 3) ui.expectMessage("¿Realmente desea eliminar estos datos?", MsgResult::No);
            // A balance line already exists for the period, so the balance add only shows this
            // notice.
            if (QString::fromLatin1(c.button) == u"Btn_agregar4") ui.expectMessage("Ya ingreso Saldo Anterior");
            const auto before = loads(p);
            press(p, c.page, c.button);
            const auto after = loads(p);
            // The difference per grid must equal the case's vector exactly, so an extra reload
            // fails as much as a missing one.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i] - before[i], c.reloaded[i]) << i;
            EXPECT_EQ(gridOf(p, c.page)->currentIndex().row(), 0) << "back on the first line";
            EXPECT_TRUE(ui.allAnswered());
        }
    });
    // The forms got the row's key and number; the prints the declaration.
    ASSERT_GE(calls.size(), 7u);
    // Index 1 is the retention modify, because the first six cases each make one recorded call in
    // table order: add, modify, perception add, perception modify, bank add, bank modify.
    EXPECT_EQ(calls[1].name, "TIBDJRETEN");
    EXPECT_EQ(calls[1].args[0].toText(), "UPD");
    EXPECT_EQ(calls[1].args[2].toInteger(), 2020);
    EXPECT_EQ(calls[1].args[5].toInteger(), 2) << "the row clicked";
    EXPECT_EQ(calls[3].name, "TIBDJPERCEP");
    // Seven arguments are the six of a modify plus the due date found through IBMAE and FECVENCI.
    EXPECT_EQ(calls[3].args.size(), 7u) << "with the due date";
    EXPECT_EQ(calls[4].name, "TIBDJBANCA");
    EXPECT_EQ(calls[4].args[0].toText(), "INS");
    // The only bank line is numbered 1, so the add asks for the next number, 2.
    EXPECT_EQ(calls[4].args[5].toInteger(), 2) << "the next bank collection number";
    EXPECT_EQ(calls.back().name, "RPERCEP_MOD");
    EXPECT_EQ(calls.back().args[2].toInteger(), 2020);
    EXPECT_EQ(calls.back().args[3].toInteger(), 3);
    // "Razon Social" is the name withPanel hands to ZQObjDsp; the print receives it along with the
    // year and month.
    EXPECT_EQ(calls.back().args[1].toText(), "Razon Social");
}

TEST_F(Actions, RetentionLoopEndsOnlyWithSalir) {
    declaration(2020, 3, 0, "0", "1000");
    db->insert("IBMAE", {{"IbCuit", kCuit}, {"IbSiti", int16_t(2)}});
    db->insert("FECVENCI", {{"FecCat", int16_t(2)}, {"FecDig", int16_t(6)}, {"FecPAno", int16_t(2020)},
                            {"FecPMes", int16_t(3)}, {"FecVen", decltest::ymd(2020, 4, 20)}});
    int passes = 0;
    onCall = [&](const QString& n, std::vector<Value>& a) {
        if (n != u"WRETENCIONES") return;
        ++passes;
        // The quick-entry panel saves one retention under the number it got, then Esc (twice) and "Salir".
        retention(2020, 3, 0, a[5].toInteger(), "100");
        // With onCall set, the default write is skipped, so passes 1 and 2 leave argument 4 as the
        // panel sent it.
        if (passes == 3) a[4] = Value(int16_t(1));
    };
    // withPanel returns the Opened whose due date and category ZQObjDsp filled. Here IbSiti 2 and
    // FECVENCI category 2 give category 2 and 2020-04-20.
    auto back = withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        press(p, kRet, "Btn_agregar1");
        EXPECT_EQ(p->grid(kRet).model->rowCount(), 3);
    });
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].args[5].toInteger(), i + 1) << "a fresh number on each pass";
        EXPECT_EQ(calls[i].args[6].toDate(), decltest::ymd(2020, 4, 20));
    }
    // The category and due date come back from the lookup rather than the defaults of Opened
    // (category 1, no date).
    EXPECT_EQ(back.category, 2) << "as last looked up";
    EXPECT_EQ(back.due, decltest::ymd(2020, 4, 20));
}

TEST_F(Actions, DeletingSelectedRetentionsAllOrNothing) {
    declaration(2020, 3, 0, "0", "1000");
    retention(2020, 3, 0, 1, "10");
    retention(2020, 3, 0, 2, "20");
    retention(2020, 3, 0, 3, "30");
    // A compensated prior balance stays out of the balance.
    balance(2020, 3, 0, 1, "500", int16_t(1));
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        clickCell(p, kRet, 0, 6);
        SubfileGrid* g = gridOf(p, kRet);
        click(g, cellPoint(g, g->model()->index(2, 6)), Qt::LeftButton, Qt::ControlModifier);
        press(p, kRet, "Btn_borrar1");
        EXPECT_EQ(p->grid(kRet).model->rowCount(), 1);
        EXPECT_EQ(cell(p, kRet, 0, 11), "20.00");
    });
    EXPECT_EQ(db->count("IBDJRETEN", {kCuit, int16_t(2020), int16_t(3), int16_t(0)}), 1);
    EXPECT_EQ(master(2020, 3, 0, "DJMReten").toCurrency(), money("20"));
    EXPECT_EQ(master(2020, 3, 0, "DJMSAnt").toCurrency(), money("0"));
    EXPECT_EQ(master(2020, 3, 0, "DJMSAntCompe").toInteger(), 1);
    EXPECT_EQ(master(2020, 3, 0, "DJMTotal").toCurrency(), money("980"));

    // A failure on the second row deletes none, reported once.
    retention(2020, 3, 0, 4, "40");
    db->failOn("IBDJRETEN", "DELETE", "OLD.DJRETNro = 4");
    withPanel(at(1, 3, 2020, 0, 1), [&](WNUEVARPB* p) {
        SubfileGrid* g = gridOf(p, kRet);
        clickCell(p, kRet, 1, 6);
        click(g, cellPoint(g, g->model()->index(0, 6)), Qt::LeftButton, Qt::ControlModifier);
        ui.expectMessage("");
        press(p, kRet, "Btn_borrar1");
        EXPECT_EQ(p->grid(kRet).model->rowCount(), 2);
    });
    // The two-line delete produced a single message, and neither row nor the master totals
    // changed.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(db->count("IBDJRETEN", {kCuit, int16_t(2020), int16_t(3), int16_t(0)}), 2);
    EXPECT_EQ(master(2020, 3, 0, "DJMReten").toCurrency(), money("20")) << "totals untouched";

    // No retention selected, an empty page: nothing deleted or opened.
    withPanel(at(1, 4, 2020, 0, 1), [&](WNUEVARPB* p) {
        // April 2020 has no declaration or lines, so each of these buttons finds no current row,
        // shows the notice, and neither deletes nor opens a form.
        for (const auto& [page, button] : std::vector<std::pair<int, const char*>>{
                 {kRet, "Btn_borrar1"}, {kRet, "Btn_modificar"}, {kPer, "Btn_borrar2"}, {kBan, "Btn_modiban"},
                 {kBal, "Btn_borrar4"}, {kRel, "Btn_modificar5"}}) {
            ui.expectMessage("No se encontro el registro");
            press(p, page, button);
        }
    });
    EXPECT_TRUE(calls.empty());
}

// Both months hold a perception and a relief. Typing month 4 only marks the grids, so they still
// show March rows, and the deletes must act on those March rows and the March master.
TEST_F(Actions, DeletesActOnTheRowShownAfterAPeriodChange) {
    declaration(2020, 3, 0, "0", "1000");
    declaration(2020, 4, 0, "0", "1000");
    perception(2020, 3, 0, 1, "10", int16_t(1));
    perception(2020, 4, 0, 1, "40", int16_t(1));
    relief(2020, 3, 0, 1, "10", "100", "L");
    relief(2020, 4, 0, 1, "10", "100", "L");
    {
        // Sets the master totals to the lines' amounts so the deletes' subtraction shows: March
        // goes from 10 to 0 and 100 to 0, while April keeps 40 and 100.
        auto rs = db->db().openTable("IBDJMAE");
        rs.setIndex("IIBDJMAE");
        for (int16_t m : {int16_t(3), int16_t(4)}) {
            ASSERT_TRUE(rs.seek(Seek::Eq, {kCuit, int16_t(2020), m, int16_t(0)}));
            rs.edit();
            rs.set("DJMPercep", money(m == 3 ? "10" : "40"));
            rs.set("DJMDesg", money("100"));
            rs.update();
        }
    }
    // Mode 5 lets every period box be typed, without the period check of mode 0.
    withPanel(at(5, 3, 2020, 0, 2), [&](WNUEVARPB* p) {
        type(box(p, "edtZQVDjmmes"), "4");
        EXPECT_TRUE(p->isMarked(kPer));
        EXPECT_EQ(cell(p, kPer, 0, 14), "10.00") << "still the March rows";
        // Opened on page 2, the perception page is already current, so a plain click is enough
        // here.
        click(child<QPushButton>(p, "Btn_borrar2"));
        // Armed for the relief delete that follows.
        ui.expectMessage("¿Realmente desea eliminar estos datos?", MsgResult::Yes);
        press(p, kRel, "Btn_borrar5");
    });
    EXPECT_EQ(db->count("IBDJPERCEP", {kCuit, int16_t(2020), int16_t(3)}), 0);
    EXPECT_EQ(db->count("IBDJPERCEP", {kCuit, int16_t(2020), int16_t(4)}), 1);
    EXPECT_EQ(master(2020, 3, 0, "DJMPercep").toCurrency(), money("0"));
    EXPECT_EQ(master(2020, 4, 0, "DJMPercep").toCurrency(), money("40"));
    EXPECT_EQ(db->count("IBDESGRA", {kCuit, int16_t(2020), int16_t(3)}), 0);
    EXPECT_EQ(db->count("IBDESGRA", {kCuit, int16_t(2020), int16_t(4)}), 1);
    EXPECT_EQ(master(2020, 3, 0, "DJMDesg").toCurrency(), money("0"));
    EXPECT_EQ(master(2020, 4, 0, "DJMDesg").toCurrency(), money("100"));
}

// Mode 0 starts on period 0/0. The period is checked again on each add, not only when a box is
// left, so a bad or since-taken period stops the add before any form or row is made.
TEST_F(Actions, Mode0AddsCheckThePeriodAgain) {
    declaration(2019, 12, 0);
    withPanel(at(0, 0, 0, 0, 1), [&](WNUEVARPB* p) {
        // Month 13 or year 1996 before an add: nothing added.
        ui.expectMessage("Mes Incorrecto");
        type(box(p, "edtZQVDjmmes"), "13");
        ui.expectMessage("Mes Incorrecto");
        ui.expectMessage("Año Incorrecto");
        type(box(p, "edtZQVDjmano"), "1996");
        ui.expectMessage("Mes Incorrecto");
        ui.expectMessage("Año Incorrecto");
        press(p, kPer, "Btn_agregar2");
        ui.expectMessage("Mes Incorrecto");
        ui.expectMessage("Año Incorrecto");
        press(p, kRel, "Btn_agregar5");
        EXPECT_TRUE(calls.empty());
        // Only the 2019/12 declaration exists; the refused adds created no master row.
        EXPECT_EQ(db->count("IBDJMAE", {kCuit}), 1) << "no declaration of month 13 or year 1996";

        // A free period typed, then made by another user before the add.
        type(box(p, "edtZQVDjmmes"), "6");
        type(box(p, "edtZQVDjmano"), "2020");
        // Inserted after the boxes were left and checked, so only the add's own check can notice
        // that the period is now taken.
        declaration(2020, 6, 1);
        ui.expectMessage("Ya existe el Periodo!");
        press(p, kBal, "Btn_agregar4");
        // After "Ya existe el Periodo!" the panel puts month and year back to 0, and no balance
        // line is written.
        EXPECT_EQ(p->month(), 0);
        EXPECT_EQ(p->year(), 0);
        EXPECT_EQ(db->count("IBSALDO", {kCuit}), 0);

        // A period its own add made stays open for the next add.
        type(box(p, "edtZQVDjmmes"), "7");
        // No FECVENCI row exists for July 2020, hence this notice when the month box is left.
        ui.expectMessage("No existe Fecha de Vencimiento.");
        type(box(p, "edtZQVDjmano"), "2020");
        cancelNext<TIBDESGRA>();
        press(p, kRel, "Btn_agregar5");
        // The cancelled relief entry still created the July master when its number was taken.
        EXPECT_FALSE(master(2020, 7, 0, "DJMAno").isNull()) << "made by the numbering";
        press(p, kPer, "Btn_agregar2");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "WPERCEPCIONES");
        EXPECT_TRUE(calls[0].args[6].toDate().isEmpty()) << "no due date stored: the empty date";
        // The print lists the period on screen.
        press(p, kRet, "Btn_imprimir");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].args[2].toInteger(), 2020);
        EXPECT_EQ(calls[1].args[3].toInteger(), 7);
    });
}

// Registers the real forms and opens WNUEVARPB by name with the nine arguments of ZQObjDsp in
// order: mode, CUIT, name, month, year, sequence, page, due date and category. The test checks
// that the arguments come back through the vector.
TEST_F(Actions, OpenedByNameAsTheOtherPanelsOpenIt) {
    deductions::registerForms();
    declaration(2020, 3, 0);
    retention(2020, 3, 0, 1, "10");
    std::vector<Value> args{int16_t(1), kCuit, QStringLiteral("Razon"), int16_t(3), int16_t(2020), int16_t(0), int16_t(4),
                            decltest::ymd(2020, 4, 20), int16_t(1)};
    // Runs again from the event loop until the form is running past its start. Page 4 must show
    // the balance page with the retention grid loaded; Escape then closes the form.
    std::function<void()> run = [&] {
        WNUEVARPB* p = FormSlot<WNUEVARPB>::current();
        if (!p || !p->isLoaded()) return;
        if (p->isStarting() || !p->isRunning()) return later(run);
        EXPECT_EQ(p->currentPage(), kBal);
        EXPECT_EQ(p->grid(kRet).model->rowCount(), 1);
        key(p, Qt::Key_Escape);
    };
    later(run);
    EXPECT_TRUE(isFormRegistered("WNUEVARPB"));
    openForm("WNUEVARPB", args);
    pump();
    // After the pump the form is gone, so Escape closed it.
    EXPECT_FALSE(FormSlot<WNUEVARPB>::current() && FormSlot<WNUEVARPB>::current()->isLoaded());
    EXPECT_EQ(args[3].toInteger(), 3);
    EXPECT_EQ(args[6].toInteger(), 4);
    EXPECT_EQ(args[7].toDate(), decltest::ymd(2020, 4, 20));
    // Removes the name registerForms added so later tests do not find it.
    unregisterForm("WNUEVARPB");
}
