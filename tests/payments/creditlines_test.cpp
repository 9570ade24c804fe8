// The monthly lines of a tax credit, edited in the credit entry's grid:
// the month and amount checks, the row commit and its discard, the
// delete-row key and the delete-line button, and the declarations whose
// credit totals follow the lines.

#include "payments/tibbenef.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"
#include "tests/payments/payfixture.h"

#include <functional>

using namespace paytest;

namespace {

class CreditLines : public PayFormTest {
protected:
    void SetUp() override {
        PayFormTest::SetUp();
        regimes();
    }
    // Opens the stored credit of `year` in "UPD" and enters its lines.
    void withLines(int16_t year, const std::function<void(TIBBENEF*)>& body, DeclKey k = {kCuit, 2015, 6, 0}) {
        later([&] {
            TIBBENEF* t = FormSlot<TIBBENEF>::current();
            if (!t || !t->isLoaded()) return;
            click(child<QPushButton>(t, "Btn_enter"));
            pump();
            if (t->level() == 2) body(t);
            else ADD_FAILURE() << "the lines were not entered";
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        QString mode = "UPD";
        Currency c = k.cuit;
        int16_t y = year, a = k.year, m = k.month, s = k.seq;
        TIBBENEF::ZQObjDsp(mode, c, y, a, m, s);
        pump();
    }
    // Types into a cell and leaves it with Tab (the grid moves on).
    static void typeCell(TIBBENEF* t, int row, int column, const QString& text) {
        auto* g = t->linesGrid();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, column));
        g->edit(g->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no editor on " << row << "," << column << " mode " << t->lineMode.toStdString() << " locked "
                            << t->linesModel()->isColumnLocked(column) << " rows " << t->linesModel()->rowCount()
                            << " current " << g->currentIndex().row() << "," << g->currentIndex().column();
        editor->clear();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
        pump();
    }
    static QString cell(TIBBENEF* t, int row, int column) { return t->linesModel()->index(row, column).data().toString(); }
    static int newRow(TIBBENEF* t) { return t->linesModel()->rowCount() - 1; }
    std::optional<Currency> line(int16_t year, int16_t month) {
        auto rs = d->db().openTable("IBBENEF1", OpenMode::ReadOnly);
        rs.setIndex("IIBBENEF11");
        if (!rs.seek(Seek::Eq, {kCuit, year, month})) return std::nullopt;
        return rs.currency("IbBenefSubTotal");
    }
};

}  // namespace

TEST_F(CreditLines, MonthAndAmountChecksWithTheMonthlyLimit) {
    // Regime 3: 10 % of 12000 is 1200, the monthly limit 100.
    credit(kCuit, 2013, "12000", 3, "1200");
    struct Case {
        const char *month, *amount;
        QStringList messages;
        bool stored;
    };
    const QString limit = QStringLiteral("Limite Mensual:    100.00");
    const Case cases[] = {
        {"0", nullptr, {"Mes Incorrecto"}, false},
        {"13", nullptr, {"Mes Incorrecto"}, false},
        {"4", "100.01", {limit, "Excede el Limite Mensual de Crédito"}, false},
        {"4", "100.00", {limit}, true},
        {"4", nullptr, {"Ya existe el registro"}, false},
        {"5", "0", {}, true},
        {"6", "-5", {}, true},
    };
    withLines(2013, [&](TIBBENEF* t) {
        EXPECT_EQ(main->panel(1), "Inserta") << "the grid's new row";
        for (const Case& c : cases) {
            SCOPED_TRACE((QString(c.month) + " " + (c.amount ? c.amount : "")).toStdString());
            const size_t before = ui.messages().size();
            for (const QString& m : c.messages) ui.expectMessage(m);
            const int row = newRow(t);
            typeCell(t, row, 0, c.month);
            if (c.amount) typeCell(t, row, 2, c.amount);
            EXPECT_EQ(ui.messages().size(), before + size_t(c.messages.size()));
            if (!c.messages.isEmpty()) EXPECT_EQ(ui.messages().back().text, c.messages.back());
            const int16_t month = int16_t(QString(c.month).toInt());
            EXPECT_EQ(line(2013, month).has_value() && c.stored, c.stored);
            if (c.stored) {
                EXPECT_EQ(*line(2013, month), money(c.amount));
                EXPECT_EQ(main->panel(2), "Done");
            } else {
                EXPECT_EQ(t->linesGrid()->currentIndex().row(), row) << "the cursor stays in the failing row";
                // The row is dropped by moving up.
                QTest::keyClick(t->linesGrid(), Qt::Key_Up);
                pump();
            }
        }
        EXPECT_EQ(t->used, money("95"));
        EXPECT_EQ(child<QLineEdit>(t, "edtZQVIbbenefusado")->text(), "1105.00");
        EXPECT_EQ(cell(t, 0, 1), "2014") << "the year of use is the origin year + 1";
    });
    EXPECT_EQ(d->find("IBBENEF", {kCuit, int16_t(2013)})->currency("IbBenefUsado"), money("95"));
}

TEST_F(CreditLines, OtherRegimesHaveNoLimitAndAStoredMonthZeroNeedsNoAmount) {
    credit(kCuit, 2010, "10000", 2, "1000");
    creditLine(kCuit, 2010, 0, "0");  // an old line without month
    withLines(2010, [&](TIBBENEF* t) {
        EXPECT_EQ(main->panel(1), "Actualiza");
        ui.expectMessage("Mes incorrecto");
        typeCell(t, 0, 2, "5");
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
        QTest::keyClick(t->linesGrid(), Qt::Key_Up);
        pump();
        typeCell(t, newRow(t), 0, "12");
        typeCell(t, 1, 2, "500");  // far above a twelfth of the credit: no limit here
        EXPECT_TRUE(ui.messages().size() == 1u);
        EXPECT_EQ(line(2010, 12), money("500"));
    });
}

TEST_F(CreditLines, OverCreditIsANoticeAndLeavingWaitsForALowerLine) {
    declaration({kCuit, 2011, 3, 0}, "1000");
    credit(kCuit, 2010, "1000", 2, "100");
    withLines(2010, [&](TIBBENEF* t) {
        typeCell(t, 0, 0, "3");
        ui.expectMessage("Excede el Crédito");
        typeCell(t, 0, 2, "150");
        EXPECT_EQ(line(2010, 3), money("150")) << "the line stays stored";
        ui.expectMessage("Excede el Crédito");
        click(child<QPushButton>(t, "Btn_cancel"));
        EXPECT_TRUE(t->isLoaded());
        typeCell(t, 0, 2, "80");
        EXPECT_EQ(line(2010, 3), money("80"));
        click(child<QPushButton>(t, "Btn_cancel"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(d->find("IBBENEF", {kCuit, int16_t(2010)})->currency("IbBenefUsado"), money("80"));
    // The line counts in the declaration of its year and month of use.
    EXPECT_EQ(declTotal({kCuit, 2011, 3, 0}, "DJMCredFiscal"), money("80"));
    EXPECT_EQ(declTotal({kCuit, 2011, 3, 0}, "DJMTotal"), money("920"));
}

TEST_F(CreditLines, DeleteKeyAsksAndTheButtonDoesNot) {
    credit(kCuit, 2010, "1000", 2, "100");
    creditLine(kCuit, 2010, 1, "10");
    creditLine(kCuit, 2010, 2, "20");
    withLines(2010, [&](TIBBENEF* t) {
        auto* g = t->linesGrid();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(1, 2));
        ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::No);
        QTest::keyClick(g, Qt::Key_Delete);
        EXPECT_EQ(line(2010, 2), money("20"));
        EXPECT_EQ(t->used, money("30"));
        g->setCurrentIndex(g->model()->index(1, 2));
        ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
        QTest::keyClick(g, Qt::Key_Delete);
        EXPECT_FALSE(line(2010, 2));
        EXPECT_EQ(t->used, money("10"));
        // The button: the current line, no question.
        g->setCurrentIndex(g->model()->index(0, 2));
        click(child<QPushButton>(t, "Btn_borrar"));
        EXPECT_FALSE(line(2010, 1));
        EXPECT_EQ(t->used, Currency());
        EXPECT_EQ(child<QLineEdit>(t, "edtZQVIbbenefusado")->text(), "100.00");
        EXPECT_EQ(t->linesModel()->rowCount(), 1) << "only the new row";
        // On the new row it names a month the credit lacks: nothing changes.
        click(child<QPushButton>(t, "Btn_borrar"));
        EXPECT_EQ(ui.messages().size(), 2u);
    });
    EXPECT_EQ(d->find("IBBENEF", {kCuit, int16_t(2010)})->currency("IbBenefUsado"), Currency());
}
