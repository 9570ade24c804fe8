/*
 * Drives the declaration register form through its action buttons and one menu entry, with each
 * panel it calls replaced by a StandIn that records its arguments and may change the data. Message
 * boxes are answered from a script queued with expectMessage before each click. Every box shown
 * lands in the UI log, which shownSince reads to compare text, icon, buttons and default. The
 * first test is one sequence: each step relies on rows added, marked or deleted by the steps
 * before it, so reordering them changes the expected periods, counts and lines.
 */
#include "runtime/forms/registry.h"
#include "tests/declarations/register/regfixture.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace regtest;
using zq::MsgButtons;
using zq::MsgIcon;
using zq::MsgResult;
using zq::Value;

namespace {

// The taxpayer's name, passed as the second argument to the panels that take a name.
const QString kName = QStringLiteral("LOPEZ Y CIA");

// A message box as shown: text, icon, buttons, default.
struct Msg {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    int defaultButton;
    // All four fields must match, so an expected box differs from a shown one even if only its
    // default button does.
    bool operator==(const Msg& o) const {
        return text == o.text && icon == o.icon && buttons == o.buttons && defaultButton == o.defaultButton;
    }
};


class Actions : public RegTest {
protected:
    // kCuit: 2015/03-0 "N", 2015/03-1 (never marked, the last of its
    // period), 2016/01-0 "P" with a line and a retention.
    void SetUp() override {
        RegTest::SetUp();
        addTaxpayer(kCuit, kName);
        addDeclaration(kCuit, 2015, 3, 0, Value("N"));
        addDeclaration(kCuit, 2015, 3, 1);
        addDeclaration(kCuit, 2016, 1, 0, Value("P"));
        // Key of the 2016/01-0 declaration; the activity line and retention hang on it so the
        // deletion step can show they go with it.
        const Fields key{{"IbCuit", Value(cuit(kCuit))}, {"DJMAno", Value(int16_t(2016))}, {"DJMMes", Value(int16_t(1))},
                         {"DJMSec", Value(int16_t(0))}};
        Fields line = key, reten = key;
        line.insert(line.end(), {{"IbActivNro", Value(int16_t(1))}, {"DJANro", Value(int16_t(1))}});
        reten.push_back({"DJRETNro", Value(int16_t(1))});
        insert("IBDJACT", line);
        insert("IBDJRETEN", reten);
    }

    // Puts the grid on the line of the period text.
    void onLine(WFRM01* p, const QString& period) {
        // Column 1 shows the period as year/month-sequence; a missing period fails the assertion,
        // which returns from this helper only, not from the test.
        const int row = static_cast<int>(column(p, 1).indexOf(period));
        ASSERT_GE(row, 0) << period.toStdString();
        selectRow(p, row);
    }
    // Row of the grid's current index, -1 when none is current.
    int currentLine(WFRM01* p) { return grid(p)->currentIndex().row(); }

    // The message boxes shown since `from`.
    std::vector<Msg> shownSince(size_t from) {
        std::vector<Msg> out;
        // Only entries of kind Message count; callers take from as ui.log().size() before their
        // clicks.
        for (size_t i = from; i < ui.log().size(); ++i)
            if (ui.log()[i].kind == zqtest::Shown::Message)
                out.push_back({ui.log()[i].text, ui.log()[i].icon, ui.log()[i].buttons, ui.log()[i].defaultButton});
        return out;
    }
};

// The yes/no question Modificar and Eliminar ask first on a last sequence.
const Msg kPresentedQ{"Presentó la DDJJ en la KVT ???", MsgIcon::Question, MsgButtons::YesNo, 1};
// An information box with only Ok and default 0.
Msg info(const char* text) { return {QString::fromUtf8(text), MsgIcon::Information, MsgButtons::Ok, 0}; }

// Writes each message as text, icon number and default button.
void PrintTo(const std::vector<Msg>& v, std::ostream* os) {
    for (const Msg& m : v) *os << "[" << m.text.toStdString() << " " << int(m.icon) << " " << m.defaultButton << "] ";
}

}  // namespace

TEST_F(Actions, TheSixActionsThroughTheButtons) {
    bool closableDuringCall = true;
    WFRM01* p = nullptr;
    // Called from inside a panel: the form must report it is calling, and closableDuringCall
    // records whether unloadForm was allowed then.
    auto whileCalled = [&] {
        EXPECT_TRUE(p->isCalling());
        closableDuringCall = p->unloadForm();
    };
    // Adds 2015/04-0 while the panel is open, so the reload afterwards shows four declarations.
    StandIn nueva("WFRM022", [&](std::vector<Value>&) {
        whileCalled();
        addDeclaration(kCuit, 2015, 4, 0);
    });
    // Arguments 2 to 4 are year, month and sequence; the next sequence of that period is added.
    StandIn rect("WFRM02REC", [&](std::vector<Value>& a) {
        addDeclaration(kCuit, a[2].toInteger(), a[3].toInteger(), int16_t(a[4].toInteger() + 1));
    });
    Value markWhenModifyOpened;
    // Records the mark stored when the panel opens, to show the "N" was written before the call.
    StandIn modify("WFRM02", [&](std::vector<Value>& a) {
        markWhenModifyOpened = markOf(kCuit, a[2].toInteger(), a[3].toInteger(), a[4].toInteger());
    });
    StandIn genera("WFRM04CP", [&](std::vector<Value>&) {
        whileCalled();
        addDeclaration(kCuit, 2017, 1, 0);  // not shown until a reload
    });
    p = openRegister();
    choose(p, kCuit);
    // Periods listed in ascending order.
    ASSERT_EQ(column(p, 1), (QStringList{"2015/03-0", "2015/03-1", "2016/01-0"}));

    // Nuevo: the CUIT shown, the name, period 0 and "S"; reloaded from the top.
    onLine(p, "2016/01-0");
    click(button(p, "Btn_refresh1"));
    ASSERT_EQ(nueva.calls.size(), 1u);
    EXPECT_EQ(nueva.calls[0], (std::vector<Value>{Value(cuit(kCuit)), Value(kName), Value(int16_t(0)), Value(int16_t(0)),
                                                  Value(int16_t(0)), Value("S")}));
    EXPECT_FALSE(closableDuringCall) << "the register cannot close while it calls";
    // Four lines after the reload, the cursor back on the first and the first counter at 4.
    EXPECT_EQ(column(p, 1).size(), 4);
    EXPECT_EQ(currentLine(p), 0);
    EXPECT_EQ(counters(p)[0], "4");

    // Rectificativa: the row's period; reloaded keeping the line.
    onLine(p, "2015/03-1");
    click(button(p, "Btn_rectificativa"));
    ASSERT_EQ(rect.calls.size(), 1u);
    EXPECT_EQ(rect.calls[0], (std::vector<Value>{Value(cuit(kCuit)), Value(kName), Value(int16_t(2015)), Value(int16_t(3)),
                                                 Value(int16_t(1)), Value("S")}));
    EXPECT_EQ(column(p, 1)[2], "2015/03-2");
    EXPECT_EQ(currentLine(p), 1);

    // Modificar and Eliminar refuse a sequence that is not the last one.
    size_t from = ui.log().size();
    // 2015/03-1 is no longer the last of its period, so both buttons only explain; no panel opens,
    // nothing is deleted and five declarations remain.
    onLine(p, "2015/03-1");
    ui.expectMessage("no puede modificar");
    click(button(p, "Btn_refresh2"));
    ui.expectMessage("no puede Eliminar");
    click(button(p, "Btn_refresh3"));
    EXPECT_EQ(shownSince(from), (std::vector<Msg>{info("Tiene Secuencias posteriores generadas, no puede modificar"),
                                                  info("Tiene Secuencias posteriores generadas, no puede Eliminar")}));
    EXPECT_TRUE(modify.calls.empty());
    EXPECT_EQ(count("IBDJMAE"), 5);

    // Modificar, Yes, on an unticked line: marked "P", no modify panel.
    from = ui.log().size();
    // 2015/03-2 is unmarked; answering Yes marks it "P" and skips the modify panel.
    onLine(p, "2015/03-2");
    ui.expectMessage("Presentó", MsgResult::Yes).expectMessage("rectificativa!!");
    click(button(p, "Btn_refresh2"));
    EXPECT_EQ(shownSince(from),
              (std::vector<Msg>{kPresentedQ, info("Ud. confirmó que esta DDJJ esta presentada en la KVT, por lo tanto "
                                                  "debe Generar una rectificativa!!")}));
    EXPECT_EQ(markOf(kCuit, 2015, 3, 2), Value("P"));
    EXPECT_TRUE(modify.calls.empty());
    EXPECT_EQ(currentLine(p), 0) << "reloaded from the top";
    // 2015/03-2 and 2016/01-0 now carry "P" and the third counter reads 2.
    EXPECT_EQ(counters(p)[2], "2");

    // Modificar, No, on a ticked line: "N" written before the modify panel opens.
    onLine(p, "2016/01-0");
    ui.expectMessage("Presentó", MsgResult::No);
    click(button(p, "Btn_refresh2"));
    ASSERT_EQ(modify.calls.size(), 1u);
    EXPECT_EQ(modify.calls[0], (std::vector<Value>{Value(cuit(kCuit)), Value(kName), Value(int16_t(2016)), Value(int16_t(1)),
                                                   Value(int16_t(0)), Value("N")}));
    EXPECT_EQ(markWhenModifyOpened, Value("N"));

    // Eliminar: Yes only warns and leaves the mark; No then No deletes nothing.
    from = ui.log().size();
    // Yes only warns and the mark stays "N" from the previous step; the second click answers No
    // twice, so nothing is deleted.
    onLine(p, "2016/01-0");
    ui.expectMessage("Presentó", MsgResult::Yes).expectMessage("Verifique por favor");
    click(button(p, "Btn_refresh3"));
    ui.expectMessage("Presentó", MsgResult::No).expectMessage("Confirma la ELIMINACION", MsgResult::No);
    onLine(p, "2016/01-0");
    click(button(p, "Btn_refresh3"));
    EXPECT_EQ(shownSince(from),
              (std::vector<Msg>{kPresentedQ, info("Ud. confirmó que esta DDJJ esta presentada en la KVT, Verifique por favor !!"),
                                kPresentedQ,
                                {"Confirma la ELIMINACION de esta DDJJ?", MsgIcon::Question, MsgButtons::YesNo, 1}}));
    EXPECT_EQ(markOf(kCuit, 2016, 1, 0), Value("N"));
    EXPECT_EQ(count("IBDJMAE"), 5);

    // No then Yes: the declaration with its line and retention is gone.
    from = ui.log().size();
    // No then Yes deletes the declaration with the activity line and retention added in SetUp, the
    // only rows of those tables.
    onLine(p, "2016/01-0");
    ui.expectMessage("Presentó", MsgResult::No)
        .expectMessage("Confirma la ELIMINACION", MsgResult::Yes)
        .expectMessage("DDJJ Eliminada");
    click(button(p, "Btn_refresh3"));
    EXPECT_EQ(shownSince(from).back(), info("DDJJ Eliminada"));
    EXPECT_EQ(count("IBDJMAE"), 4);
    EXPECT_EQ(count("IBDJACT"), 0);
    EXPECT_EQ(count("IBDJRETEN"), 0);
    EXPECT_FALSE(column(p, 1).contains("2016/01-0"));
    EXPECT_EQ(counters(p)[0], "4");

    // Genera: the row's key; no reload, the counters as they were.
    closableDuringCall = true;
    onLine(p, "2015/04-0");
    const QStringList before = column(p, 1);
    click(button(p, "Btn_genera"));
    ASSERT_EQ(genera.calls.size(), 1u);
    // Genera gets the row's CUIT, year, month and sequence but no name or mark.
    EXPECT_EQ(genera.calls[0], (std::vector<Value>{Value(cuit(kCuit)), Value(int16_t(2015)), Value(int16_t(4)),
                                                   Value(int16_t(0))}));
    EXPECT_FALSE(closableDuringCall);
    // Without a reload the 2017/01-0 row added by the panel stays hidden and the line is kept.
    EXPECT_EQ(column(p, 1), before);
    EXPECT_EQ(counters(p)[0], "4");
    EXPECT_EQ(currentLine(p), static_cast<int>(before.indexOf("2015/04-0")));

    // Presentadas switches the mark and keeps the line.
    onLine(p, "2015/04-0");
    const int line = currentLine(p);
    // Switches 2015/04-0, left unmarked by Nuevo, to "P" and ticks column 0.
    click(button(p, "Btn_presentadas"));
    EXPECT_EQ(markOf(kCuit, 2015, 4, 0), Value("P"));
    EXPECT_EQ(currentLine(p), line);
    EXPECT_EQ(grid(p)->model()->index(line, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    p->callDspMnu("Presentadas");  // the menu id does the same
    EXPECT_EQ(markOf(kCuit, 2015, 4, 0), Value("N"));
    EXPECT_EQ(currentLine(p), line);
    // The register is still running after all six actions.
    EXPECT_TRUE(p->isRunning());
}

TEST_F(Actions, WithoutTaxpayerOrLineTheActionsOnlyTellWhy) {
    StandIn nueva("WFRM022"), rect("WFRM02REC"), modify("WFRM02"), genera("WFRM04CP");
    WFRM01* p = openRegister();
    // No taxpayer chosen: the taxpayer test first.
    for (const char* b : {"Btn_refresh1", "Btn_rectificativa", "Btn_refresh2", "Btn_refresh3"}) {
        ui.expectMessage("Debe seleccionar un Contribuyente");
        click(button(p, b));
    }
    // A taxpayer without declarations: no line to act on.
    addTaxpayer(kNeighbour, "ALVAREZ ANA");
    // The register is closed and opened again after the taxpayer is added, then the taxpayer is
    // chosen.
    p->unloadForm();
    p = openRegister();
    choose(p, kNeighbour);
    ASSERT_EQ(grid(p)->model()->rowCount(), 0);
    // With a taxpayer but no declaration, every button that acts on a row asks for a DDJJ instead.
    for (const char* b : {"Btn_rectificativa", "Btn_refresh2", "Btn_refresh3", "Btn_genera", "Btn_presentadas"}) {
        ui.expectMessage("Debe seleccionar una DDJJ");
        click(button(p, b));
    }
    EXPECT_TRUE(nueva.calls.empty() && rect.calls.empty() && modify.calls.empty() && genera.calls.empty());
    // The three declarations from SetUp remain.
    EXPECT_EQ(count("IBDJMAE"), 3);
    // Nuevo still opens the new-declaration panel for the taxpayer.
    click(button(p, "Btn_refresh1"));
    ASSERT_EQ(nueva.calls.size(), 1u);
    EXPECT_EQ(nueva.calls[0][0].toCurrency(), cuit(kNeighbour));
    EXPECT_EQ(nueva.calls[0][1].toText(), "ALVAREZ ANA");
}

TEST_F(Actions, UnregisteredPanelsDoNothingAndTheRegisterEndsAsUsual) {
    WFRM01* p = openRegister();
    choose(p, kCuit);
    onLine(p, "2015/03-1");
    // No panel is registered under these names, so these clicks change no data.
    click(button(p, "Btn_refresh1"));
    click(button(p, "Btn_rectificativa"));
    click(button(p, "Btn_genera"));
    // Modificar still asks, and No writes "N" to 2015/03-1 even though no modify panel opens.
    ui.expectMessage("Presentó", MsgResult::No);
    onLine(p, "2015/03-1");
    click(button(p, "Btn_refresh2"));
    EXPECT_EQ(markOf(kCuit, 2015, 3, 1), Value("N")) << "marked before the (missing) modify panel";
    EXPECT_TRUE(p->isRunning());
    EXPECT_EQ(count("IBDJMAE"), 3);
}
