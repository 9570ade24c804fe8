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
    // Types into a cell and leaves it with Tab (the grid moves on), or with
    // the key given.
    static void typeCell(TIBBENEF* t, int row, int column, const QString& text, Qt::Key leave = Qt::Key_Tab) {
        auto* g = t->linesGrid();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, column));
        pump();  // the move is handled before a person types
        g->edit(g->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no editor on " << row << "," << column << " mode " << t->lineMode.toStdString() << " locked "
                            << t->linesModel()->isColumnLocked(column) << " rows " << t->linesModel()->rowCount()
                            << " current " << g->currentIndex().row() << "," << g->currentIndex().column();
        editor->clear();
        keys(editor, text);
        if (leave != Qt::Key_unknown) key(editor, leave);
        pump();
    }
    // Opens the cell's editor and types, leaving the editor open.
    static QLineEdit* typeOpen(TIBBENEF* t, int row, int column, const QString& text) {
        typeCell(t, row, column, text, Qt::Key_unknown);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    static QPoint cellCentre(TIBBENEF* t, int row, int column) {
        return t->linesGrid()->visualRect(t->linesModel()->index(row, column)).center();
    }
    using Drivers::rightClick;
    static void rightClick(TIBBENEF* t, int row, int column) {
        click(t->linesGrid()->viewport(), cellCentre(t, row, column), Qt::RightButton);
        pump();
    }
    static QModelIndex at(TIBBENEF* t) { return t->linesGrid()->currentIndex(); }
    static std::pair<int, int> cursor(TIBBENEF* t) { return {at(t).row(), at(t).column()}; }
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
            if (!c.messages.isEmpty()) {
                EXPECT_EQ(ui.messages().back().text, c.messages.back());
            }
            const int16_t month = int16_t(QString(c.month).toInt());
            EXPECT_EQ(line(2013, month).has_value() && c.stored, c.stored);
            if (c.stored) {
                EXPECT_EQ(*line(2013, month), money(c.amount));
                EXPECT_EQ(main->panel(2), "Done");
            } else {
                EXPECT_EQ(t->linesGrid()->currentIndex().row(), row) << "the cursor stays in the failing row";
                // The row is dropped by moving up.
                key(t->linesGrid(), Qt::Key_Up);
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
        key(t->linesGrid(), Qt::Key_Up);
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
        key(g, Qt::Key_Delete);
        EXPECT_EQ(line(2010, 2), money("20"));
        EXPECT_EQ(t->used, money("30"));
        g->setCurrentIndex(g->model()->index(1, 2));
        ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
        key(g, Qt::Key_Delete);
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

TEST_F(CreditLines, CalculatorOnTheRightButtonWritesIntoTheCell) {
    credit(kCuit, 2010, "10000", 2, "1000");
    creditLine(kCuit, 2010, 1, "100");
    withLines(2010, [&](TIBBENEF* t) {
        auto* g = t->linesGrid();
        // A stored row's amount: the calculator starts at the cell's value.
        g->setFocus();
        g->setCurrentIndex(t->linesModel()->index(0, 2));
        ui.expectCalculator(250.5);
        rightClick(t, 0, 2);
        EXPECT_EQ(ui.log().back().text, "100");
        EXPECT_EQ(cell(t, 0, 2), "250.50");
        EXPECT_EQ(line(2010, 1), money("100")) << "written when the row is committed";
        // Its month is locked: nothing opens (an unscripted calculator fails).
        rightClick(t, 0, 0);
        EXPECT_EQ(cell(t, 0, 0), "1");
        // A press on the new row's month moves there first: the edited row is committed.
        ui.expectCalculator(3);
        rightClick(t, newRow(t), 0);
        EXPECT_EQ(line(2010, 1), money("250.50"));
        EXPECT_EQ(ui.log().back().text, "0") << "an empty cell starts at 0";
        EXPECT_EQ(cell(t, newRow(t), 0), "3");
        EXPECT_EQ(cursor(t), std::make_pair(newRow(t), 0));
        // With the editor open: its text is kept and the editor closed before
        // the calculator shows; the cell takes the result as its digits allow.
        QLineEdit* editor = typeOpen(t, newRow(t), 2, "12");
        ASSERT_TRUE(editor);
        ui.expectCalculator(1e20).whenShown([&] {
            EXPECT_EQ(g->indexWidget(g->currentIndex()), nullptr) << "no editor under the calculator";
        });
        const int beeps = ui.beeps();
        rightClick(editor);
        pump();
        EXPECT_EQ(ui.log()[ui.log().size() - 2].text, "12");
        EXPECT_EQ(cell(t, newRow(t), 2), "9999999.99");
        EXPECT_EQ(ui.beeps(), beeps + 1) << "too many digits for the cell";
        // Cancelled: the cell stays as it was.
        ui.expectCalculator(std::nullopt);
        rightClick(t, newRow(t), 2);
        EXPECT_EQ(cell(t, newRow(t), 2), "9999999.99");
        ui.expectCalculator(40);
        rightClick(t, newRow(t), 2);
        key(g, Qt::Key_Return);
        pump();
        EXPECT_EQ(line(2010, 3), money("40"));
        EXPECT_EQ(t->used, money("290.50"));
    });
    // In display mode the grid opens nothing.
    later([&] {
        TIBBENEF* t = FormSlot<TIBBENEF>::current();
        if (!t || !t->isLoaded()) return;
        rightClick(t, 0, 2);
        EXPECT_EQ(t->linesModel()->rowCount(), 2);
        click(child<QPushButton>(t, "Btn_cancel"));
    });
    QString mode = "DSP";
    Currency c = kCuit;
    int16_t y = 2010, a = 2015, m = 6, sq = 0;
    TIBBENEF::ZQObjDsp(mode, c, y, a, m, sq);
    pump();
}

TEST_F(CreditLines, AClickPastTheRowsOrColumnsDropsTheEdit) {
    credit(kCuit, 2010, "1000", 2, "100");
    creditLine(kCuit, 2010, 1, "10");
    withLines(2010, [&](TIBBENEF* t) {
        auto* g = t->linesGrid();
        auto* remaining = child<QLineEdit>(t, "edtZQVIbbenefusado");
        const QPoint belowRows(10, g->rowViewportPosition(newRow(t)) + g->rowHeight(newRow(t)) + 10);
        const QPoint rightOfColumns(g->columnViewportPosition(2) + g->columnWidth(2) + 5, cellCentre(t, 0, 2).y());
        ASSERT_LT(belowRows.y(), g->viewport()->height());
        ASSERT_LT(rightOfColumns.x(), g->viewport()->width());
        struct Case {
            const char* name;
            bool newRow;
            QPoint press;
        };
        const QString blankMonth = cell(t, newRow(t), 0), blankAmount = cell(t, newRow(t), 2);
        const Case cases[] = {
            {"new row, below the rows", true, belowRows},
            {"new row, right of the columns", true, {rightOfColumns.x(), 0}},
            {"stored row, below the rows", false, belowRows},
            {"stored row, right of the columns", false, rightOfColumns},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int row = c.newRow ? newRow(t) : 0;
            const QPoint press = c.press.y() == 0 ? QPoint(c.press.x(), cellCentre(t, row, 0).y()) : c.press;
            if (c.newRow) typeCell(t, row, 0, "2");
            // The amount's editor is still open when the press comes.
            ASSERT_TRUE(typeOpen(t, row, 2, "60"));
            click(g->viewport(), press);
            pump();
            EXPECT_FALSE(line(2010, 2)) << "nothing stored";
            EXPECT_EQ(line(2010, 1), money("10"));
            EXPECT_EQ(cell(t, 0, 2), "10.00");
            EXPECT_EQ(cell(t, newRow(t), 0), blankMonth);
            EXPECT_EQ(cell(t, newRow(t), 2), blankAmount);
            EXPECT_EQ(t->used, money("10"));
            EXPECT_EQ(remaining->text(), "90.00");
            EXPECT_EQ(at(t).row(), row);
            EXPECT_EQ(main->panel(1), c.newRow ? "Inserta" : "Actualiza");
        }
        EXPECT_TRUE(ui.messages().empty());
        // A click on another row (a cell) commits the edited row.
        typeOpen(t, 0, 2, "15");
        click(g->viewport(), cellCentre(t, newRow(t), 2));
        pump();
        EXPECT_EQ(line(2010, 1), money("15"));
        EXPECT_EQ(remaining->text(), "85.00");
        // Without an edit a press outside changes nothing.
        click(g->viewport(), belowRows);
        pump();
        EXPECT_EQ(t->used, money("15"));
    });
    EXPECT_EQ(d->find("IBBENEF", {kCuit, int16_t(2010)})->currency("IbBenefUsado"), money("15"));
}

TEST_F(CreditLines, EnterMovesToTheNextEditableCell) {
    credit(kCuit, 2010, "1000", 2, "100");
    creditLine(kCuit, 2010, 1, "10");
    creditLine(kCuit, 2010, 2, "20");
    withLines(2010, [&](TIBBENEF* t) {
        auto* g = t->linesGrid();
        const int fresh = newRow(t);
        // The new row: month, then past "Año" to the amount; past the amount
        // the row is committed and the next new row takes a month.
        typeCell(t, fresh, 0, "7", Qt::Key_Return);
        EXPECT_EQ(cursor(t), std::make_pair(fresh, 2));
        EXPECT_EQ(cell(t, fresh, 1), "2011") << "the month was checked on leaving its cell";
        typeCell(t, fresh, 2, "30", Qt::Key_Enter);
        EXPECT_EQ(line(2010, 7), money("30"));
        EXPECT_EQ(main->panel(2), "Done");
        EXPECT_EQ(cursor(t), std::make_pair(newRow(t), 0));
        EXPECT_EQ(newRow(t), fresh + 1);
        // A failing check keeps the cursor in its cell.
        ui.expectMessage("Mes Incorrecto");
        typeCell(t, newRow(t), 0, "13", Qt::Key_Return);
        EXPECT_EQ(cursor(t), std::make_pair(newRow(t), 0));
        key(g, Qt::Key_Up);
        pump();
        // A stored row: its only editable cell is the amount, so Enter commits
        // and goes on to the next row's amount, and from the last stored row
        // to the new row's month.
        typeCell(t, 0, 2, "11", Qt::Key_Return);
        EXPECT_EQ(line(2010, 1), money("11"));
        EXPECT_EQ(cursor(t), std::make_pair(1, 2));
        EXPECT_EQ(main->panel(1), "Actualiza");
        // Without an editor the grid moves the same way.
        g->setCurrentIndex(t->linesModel()->index(2, 2));
        key(g, Qt::Key_Return);
        pump();
        EXPECT_EQ(cursor(t), std::make_pair(newRow(t), 0));
        EXPECT_EQ(main->panel(1), "Inserta");
        key(g, Qt::Key_Return);
        pump();
        EXPECT_EQ(cursor(t), std::make_pair(newRow(t), 2));
        key(g, Qt::Key_Return);
        pump();
        EXPECT_EQ(cursor(t), std::make_pair(newRow(t), 0)) << "an untouched new row stays put";
        EXPECT_EQ(t->linesModel()->rowCount(), 4);
    });
    EXPECT_EQ(d->find("IBBENEF", {kCuit, int16_t(2010)})->currency("IbBenefUsado"), money("61"));
}

// The new row from the keyboard, as a person types it through the window:
// a click on the month, the digits (the first opens the cell's editor),
// then Enter or Tab go on to "Importe a usar" past "Año", which never takes
// typing; Enter or Tab past the amount commits the row.
TEST_F(CreditLines, TheNewRowIsFilledFromTheKeyboard) {
    credit(kCuit, 2010, "1000", 2, "100");
    withLines(2010, [&](TIBBENEF* t) {
        auto* g = t->linesGrid();
        for (Qt::Key move : {Qt::Key_Return, Qt::Key_Tab}) {
            SCOPED_TRACE(move == Qt::Key_Tab ? "Tab" : "Enter");
            const int fresh = newRow(t);
            const QString month = move == Qt::Key_Tab ? "11" : "10";
            clickCell(g, fresh, 0);
            pump();
            keys(g, month);
            key(g, move);
            pump();
            EXPECT_EQ(cursor(t), std::make_pair(fresh, 2)) << "on to the amount";
            EXPECT_EQ(cell(t, fresh, 0), month);
            EXPECT_EQ(cell(t, fresh, 1), "2011");
            keys(g, "15");
            key(g, move);
            pump();
            EXPECT_EQ(line(2010, int16_t(month.toInt())), money("15")) << "the row was committed";
            EXPECT_EQ(cursor(t), std::make_pair(newRow(t), 0)) << "the next new row takes a month";
            EXPECT_EQ(newRow(t), fresh + 1);
            EXPECT_TRUE(g->hasFocus()) << "the grid keeps the focus";
        }
        EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text.toStdString();
    });
}

// "Año" takes no typing, but a click puts the cursor there: Tab goes on to
// the amount from it as Enter does, and Shift+Tab back to the month.
TEST_F(CreditLines, TabFromTheYearCellGoesOnAsEnter) {
    credit(kCuit, 2010, "1000", 2, "100");
    withLines(2010, [&](TIBBENEF* t) {
        auto* g = t->linesGrid();
        for (Qt::Key move : {Qt::Key_Return, Qt::Key_Tab}) {
            SCOPED_TRACE(move == Qt::Key_Tab ? "Tab" : "Enter");
            const int fresh = newRow(t);
            const QString month = move == Qt::Key_Tab ? "4" : "3";
            clickCell(g, fresh, 0);
            pump();
            keys(g, month);
            clickCell(g, fresh, 1);
            pump();
            ASSERT_EQ(cursor(t), std::make_pair(fresh, 1));
            EXPECT_EQ(cell(t, fresh, 1), "2011") << "the month was checked on leaving its cell";
            key(g, move);
            pump();
            EXPECT_EQ(cursor(t), std::make_pair(fresh, 2)) << "on to the amount";
            EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget())) << "the grid keeps the focus";
            keys(g, "15");
            key(g, move);
            pump();
            EXPECT_EQ(line(2010, int16_t(month.toInt())), money("15")) << "the row was committed";
            EXPECT_EQ(cursor(t), std::make_pair(newRow(t), 0));
        }
        EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text.toStdString();
    });
}
