#include "runtime/forms/registry.h"
#include "tests/declarations/register/regfixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace regtest;
using zq::MsgResult;
using zq::Value;

namespace {

class Register : public RegTest {
protected:
    // kCuit: 2015/03-0 "P", 2015/03-1 "N", 2015/03-12 "", 2016/01-0 Null
    // (with deductions), 2014/12-0 "p"; the neighbour's 2015/03-0.
    void addFixture() {
        addTaxpayer(kCuit, "LOPEZ Y CIA");
        addTaxpayer(kNeighbour, "ALVAREZ ANA");
        addDeclaration(kCuit, 2015, 3, 0, Value("P"), {{"DJMBImp", Value(money("1000"))}, {"DJMIDet", Value(money("35.5"))}});
        addDeclaration(kCuit, 2015, 3, 1, Value("N"));
        addDeclaration(kCuit, 2015, 3, 12, Value(""));
        addDeclaration(kCuit, 2016, 1, 0, {},
                       {{"DJMBanca", Value(money("1"))}, {"DJMCredFiscal", Value(money("2"))},
                        {"DJMDesg", Value(money("3"))}, {"DJMPagACta", Value(money("4"))},
                        {"DJMPercep", Value(money("5"))}, {"DJMReten", Value(money("6"))},
                        {"DJMSAnt", Value(money("7.25"))}, {"DJMSAntCompe", Value(int16_t(1))},
                        {"DJMTotal", Value(money("-12.5"))}});
        addDeclaration(kCuit, 2014, 12, 0, Value("p"));
        addDeclaration(kNeighbour, 2015, 3, 0, Value("P"));
    }
};

}  // namespace

TEST_F(Register, OpensWithoutTaxpayerInItsLayout) {
    addFixture();
    WFRM01* p = openRegister();
    ASSERT_TRUE(p && p->isRunning());
    EXPECT_EQ(p->windowTitle(), "DDJJ Mensual");
    EXPECT_EQ(p->size(), QSize(819, 379));
    EXPECT_EQ(p->combo()->objectName(), "dynZQVIbcuit");
    EXPECT_EQ(p->combo()->count(), 2);
    EXPECT_EQ(p->combo()->itemText(0), "ALVAREZ ANA") << "by name";
    EXPECT_EQ(p->combo()->currentIndex(), -1);
    EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "00-00000000-0");
    EXPECT_EQ(box(p, "edtZQVAno")->text(), "2015") << "the clock's year";
    EXPECT_EQ(counters(p), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(grid(p)->model()->rowCount(), 0);
    const std::vector<std::pair<const char*, const char*>> buttons{
        {"Btn_refresh1", "Nueva DDJJ"},     {"Btn_rectificativa", "Nueva Rectificativa"},
        {"Btn_refresh2", "Modificar DDJJ"}, {"Btn_refresh3", "Eliminar DDJJ"},
        {"Btn_genera", "Generar DDJJ"},     {"Btn_presentadas", "Marcar/Desmarcar como Presentada"},
        {"Btn_refresh", "Actualizar Datos"}, {"Btn_cancel", "Cancelar"}};
    for (auto [name, tip] : buttons) {
        ASSERT_TRUE(button(p, name)) << name;
        EXPECT_EQ(button(p, name)->toolTip(), QString::fromUtf8(tip)) << name;
    }
    QTableView* g = grid(p);
    ASSERT_EQ(g->objectName(), "ctrS28gs");
    const QStringList shown{"P", "Periodo", "Base Exenta", "Base Imponible", "Imp Determinado", "Resta", "Saldo",
                            "Interes", "A Depositar"};
    QStringList visible;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c)) visible << g->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(visible, shown);
    EXPECT_EQ(g->model()->columnCount(), 18);
    EXPECT_EQ(g->horizontalHeader()->sectionSize(8), 83);

    // A second open changes nothing.
    zq::openForm(QStringLiteral("WFRM01"));
    EXPECT_EQ(zq::FormSlot<WFRM01>::current(), p);
    EXPECT_EQ(p->combo()->currentIndex(), -1);
}

TEST_F(Register, ATaxpayersLinesPeriodsTicksColoursAndCounters) {
    addFixture();
    WFRM01* p = openRegister();
    choose(p, kCuit);
    EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "20-12345678-6");
    EXPECT_EQ(p->taxpayerName(), "LOPEZ Y CIA");
    EXPECT_EQ(column(p, 1), (QStringList{"2014/12-0", "2015/03-0", "2015/03-1", "2015/03-12", "2016/01-0"}))
        << "in period order, sequence 12 whole";
    EXPECT_EQ(column(p, 8), (QStringList{"0.00", "0.00", "0.00", "0.00", "28.25"})) << "Resta: the prior balance in full";
    EXPECT_EQ(column(p, 9)[4], "-12.50");
    EXPECT_EQ(column(p, 6)[1], "1000.00");
    EXPECT_EQ(column(p, 16)[0], "20-12345678-6") << "hidden but loaded";
    QAbstractItemModel* m = grid(p)->model();
    // Only "P" is ticked and drawn in the presented colours: "p", "N", ""
    // and Null are not.
    const bool ticked[] = {false, true, false, false, false};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(m->index(r, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), ticked[r] ? Qt::Checked : Qt::Unchecked);
        const QVariant fore = m->index(r, 1).data(Qt::ForegroundRole);
        if (ticked[r]) {
            EXPECT_EQ(fore.value<QColor>(), QColor(128, 0, 0));
            EXPECT_EQ(m->index(r, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 0, 0));
            EXPECT_EQ(m->index(r, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(192, 192, 192));
            EXPECT_EQ(m->index(r, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
        } else {
            EXPECT_FALSE(fore.isValid());
        }
    }
    // Total, in 2015, presented, not presented: "p" counts as not presented.
    EXPECT_EQ(counters(p), (QStringList{"5", "3", "1", "4"}));

    // A changed year counts from the next reload on: Enter alone does not reload.
    QLineEdit* ano = box(p, "edtZQVAno");
    zqtest::Drivers::replaceText(ano, "2016");
    zqtest::Drivers::key(ano, Qt::Key_Return);
    zqtest::pump();
    EXPECT_EQ(p->year(), 2016);
    EXPECT_EQ(counters(p)[1], "3");
    // (Enter moved the focus on: F5 is the panel's wherever the focus is.)
    zqtest::Drivers::focusKey(Qt::Key_F5);
    zqtest::pump();
    EXPECT_EQ(counters(p)[1], "1");
    // Letters and a fifth digit in the year box.
    zqtest::Drivers::replaceText(ano, "20a1");
    EXPECT_EQ(ano->text(), "201") << "letters are refused";
    ano->setText("20155");
    grid(p)->setFocus();
    zqtest::pump();
    EXPECT_EQ(p->year(), 2015) << "four digits read";
    EXPECT_EQ(ano->text(), "2015");

    // The neighbour: only its line.
    choose(p, kNeighbour);
    EXPECT_EQ(column(p, 1), (QStringList{"2015/03-0"}));
    EXPECT_EQ(counters(p), (QStringList{"1", "1", "1", "0"}));
}

TEST_F(Register, TwoHundredFiftyDeclarationsArePagedAndCountedWhole) {
    addTaxpayer(kCuit, "LOPEZ Y CIA");
    {
        zq::Transaction t(db());
        for (int i = 0; i < 250; ++i)
            addDeclaration(kCuit, int16_t(2000 + i / 12), int16_t(1 + i % 12), 0, Value(i % 2 ? "P" : "N"),
                           {{"DJMBImp", Value(zq::Currency::fromInt(1000 - i))}});
        t.commit();
    }
    WFRM01* p = openRegister();
    choose(p, kCuit);
    QTableView* g = grid(p);
    EXPECT_EQ(g->model()->rowCount(), 101);
    EXPECT_EQ(counters(p), (QStringList{"250", "12", "125", "125"})) << "counted, not the loaded lines";
    g->setFocus();
    zqtest::Drivers::key(g, Qt::Key_End);
    zqtest::pump();
    EXPECT_EQ(g->model()->rowCount(), 250);
    // A header sort orders all 250, even from a fresh first page.
    zqtest::Drivers::key(g, Qt::Key_F5);
    zqtest::pump();
    ASSERT_EQ(g->model()->rowCount(), 101);
    QHeaderView* h = g->horizontalHeader();
    zqtest::Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(6) + h->sectionSize(6) / 2, h->height() / 2));
    zqtest::pump();
    ASSERT_EQ(g->model()->rowCount(), 250);
    EXPECT_EQ(g->model()->index(0, 6).data().toString(), "751.00");
    EXPECT_EQ(g->model()->index(249, 6).data().toString(), "1000.00");
}

TEST_F(Register, TheComboLeftUnchangedReloadsAndAButtonActsOnTheReloadedList) {
    addFixture();
    StandIn genera("WFRM04CP");
    WFRM01* p = openRegister();
    choose(p, kNeighbour);
    ASSERT_EQ(column(p, 1).size(), 1);
    // Another user adds a declaration meanwhile; leaving the combo unchanged shows it.
    addDeclaration(kNeighbour, 2014, 1, 0);
    p->combo()->setFocus();
    zqtest::pump();
    grid(p)->setFocus();
    zqtest::pump();
    EXPECT_EQ(column(p, 1), (QStringList{"2014/01-0", "2015/03-0"}));
    EXPECT_EQ(counters(p)[0], "2");

    // Picked in the combo, then a button clicked: the list is reloaded first.
    p->combo()->setFocus();
    zqtest::pump();
    const int row = p->taxpayers()->rowOfKey(Value(cuit(kCuit)));
    p->combo()->setCurrentIndex(row);
    emit p->combo()->activated(row);
    button(p, "Btn_genera")->setFocus();  // what a click on it does first
    click(button(p, "Btn_genera"));
    ASSERT_EQ(genera.calls.size(), 1u);
    EXPECT_EQ(genera.calls[0][0].toCurrency(), cuit(kCuit)) << "the first line of the new taxpayer";
    EXPECT_EQ(genera.calls[0][1].toInteger(), 2014);

    // F1 on columns 1 and 8 asks for the panel's topic; on another column nothing.
    QTableView* g = grid(p);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 8));
    zqtest::Drivers::key(g, Qt::Key_F1);
    ASSERT_FALSE(ui.log().empty());
    EXPECT_EQ(ui.log().back().kind, zqtest::Shown::Help);
    EXPECT_EQ(ui.log().back().text, "HLP_WFrm01.htm");
    const size_t shown = ui.log().size();
    g->setCurrentIndex(g->model()->index(0, 6));
    zqtest::Drivers::key(g, Qt::Key_F1);
    EXPECT_EQ(ui.log().size(), shown);
}

TEST_F(Register, ATaxpayerWithoutMasterRowStillListsItsDeclarations) {
    addTaxpayer(kCuit, "LOPEZ Y CIA");
    addDeclaration(kCuit, 2015, 3, 0);
    WFRM01* p = openRegister();
    // The taxpayer is deleted elsewhere after the combo was filled.
    db().execute("DELETE FROM IBMAE");
    choose(p, kCuit);
    EXPECT_EQ(column(p, 1), (QStringList{"2015/03-0"}));
    EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "20-12345678-6");
    EXPECT_EQ(p->taxpayerName(), "");
}

// A taxpayer picked in the combo from the keyboard, then Enter: the focus
// moves on as Tab does, and leaving the combo confirms the taxpayer: the
// CUIT box, the name and the list are the new taxpayer's.
TEST_F(Register, EnterInTheComboMovesOnAndConfirmsTheTaxpayer) {
    addFixture();
    WFRM01* p = openRegister();
    choose(p, kCuit);
    ASSERT_EQ(p->cuitShown(), cuit(kCuit));
    QComboBox* combo = p->combo();
    combo->setFocus(Qt::TabFocusReason);  // as Tab gives it
    zqtest::pump();
    // "ALVAREZ ANA", the neighbour, is the row above.
    zqtest::Drivers::key(combo, Qt::Key_Up);
    ASSERT_EQ(combo->currentText(), "ALVAREZ ANA");
    zqtest::Drivers::key(combo, Qt::Key_Return);
    zqtest::pump();
    EXPECT_FALSE(combo->hasFocus()) << "the focus moved on";
    EXPECT_EQ(p->cuitShown(), cuit(kNeighbour));
    EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "20-12345679-4");
    EXPECT_EQ(p->taxpayerName(), "ALVAREZ ANA");
    EXPECT_EQ(column(p, 1), (QStringList{"2015/03-0"}));
}

namespace {
// Sizable panels with the default menu, whose Ventana arranges the windows,
// returning at once; each of the design size set before it opens.
template <int N>
class WDEFPANEL : public zq::ZqForm {
public:
    WDEFPANEL() : ZqForm(QStringLiteral("WDEFPANEL%1").arg(N), size.width(), size.height()) {}
    bool waits() const override { return false; }
    zq::MenuKind menuKind() const override { return zq::MenuKind::Default; }
    static inline QSize size;  // twips
};
}  // namespace

// Arranged with panels in front of it, the register keeps its size and
// every button inside the area, where a click reaches each once the
// register is brought forward; each panel shows its form whole.
TEST_F(Register, ArrangedWithOtherPanelsItsButtonsStayWithinReach) {
    struct Case {
        const char* panels;
        QSize front, second;  // twips; no second panel when empty
        const char* entry;
    };
    const QSize update(8175, 3105), tall(9000, 9000);
    const Case cases[] = {
        {"an update panel", update, {}, "Ordenar &Iconos"},
        {"two update panels", update, update, "Ordenar &Iconos"},
        {"a panel taller than half the area", tall, {}, "Ordenar &Iconos"},
        {"two update panels", update, update, "&Cascada"},
        {"a panel taller than half the area", tall, {}, "&Cascada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panels) + " and " + c.entry);
        WFRM01* reg = openRegister();
        ASSERT_TRUE(reg);
        QList<zq::ZqForm*> panels;
        if (!c.second.isEmpty()) {
            WDEFPANEL<2>::size = c.second;
            zq::FormSlot<WDEFPANEL<2>>::open();
            panels << zq::FormSlot<WDEFPANEL<2>>::current();
        }
        WDEFPANEL<1>::size = c.front;
        zq::FormSlot<WDEFPANEL<1>>::open();
        panels << zq::FormSlot<WDEFPANEL<1>>::current();
        zqtest::pump();
        ASSERT_EQ(main->activeForm(), panels.last());
        const QSize regSize = reg->subWindow()->size();
        zqtest::Drivers::chooseMenu(main.get(), QString::fromUtf8("Ven&tana"), QString::fromUtf8(c.entry));
        zqtest::pump();
        QWidget* area = main->mdi()->viewport();
        EXPECT_EQ(reg->subWindow()->size(), regSize) << "its fixed size";
        for (zq::ZqForm* panel : panels)
            EXPECT_TRUE(panel->subWindow()->rect().contains(panel->geometry())) << panel->formName().toStdString() << " is cut";
        const auto buttons = reg->findChildren<QPushButton*>();
        int shown = 0;
        for (QPushButton* b : buttons) {
            if (!b->isVisibleTo(reg)) continue;
            ++shown;
            const QRect place(b->mapTo(area, QPoint(0, 0)), b->size());
            EXPECT_TRUE(area->rect().contains(place)) << b->objectName().toStdString() << " lies outside the area";
        }
        EXPECT_GT(shown, 0);
        zqtest::Drivers::click(reg, QPoint(2, reg->height() - 2));  // a corner of it in sight
        zqtest::pump();
        EXPECT_EQ(main->activeForm(), reg);
        for (QPushButton* b : buttons) {
            if (!b->isVisibleTo(reg)) continue;
            QWidget* hit = main->childAt(b->mapTo(main.get(), b->rect().center()));
            EXPECT_TRUE(hit && (hit == b || b->isAncestorOf(hit))) << b->objectName().toStdString() << " cannot be clicked";
        }
        for (zq::ZqForm* panel : panels) panel->unloadForm();
        reg->unloadForm();
        zqtest::pump();
    }
}
