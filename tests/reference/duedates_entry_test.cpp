/*
 * Tests the due-date entry form, TFECVENCI, against one seeded row keyed by category 1, digit 6,
 * year 2016 and month 5. run opens the form through ZQObjDsp in a mode, with a Key whose fields
 * are passed by reference. It queues the body to run while the form waits and returns the mode
 * handed back, or a marker when the form never waited. enter drives the form by keyboard, so each
 * box's own checks run as a person would trigger them. The tests cover consecutive inserts, a
 * duplicate key, updates, a missing key, date validation and a row changed by another user.
 */
#include "reference/tfecvenci.h"
#include "runtime/forms/mainform.h"
#include "tests/reference/duedates_fixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using D = zqtest::Drivers;
using namespace zq;
using namespace zqtest;
using namespace ddtest;

namespace {

// The four key fields, in the order ZQObjDsp takes them.
struct Key {
    int16_t cat = 0, dig = 0, ano = 0, mes = 0;
};

class DueDateEntry : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        addDueDate({1, 6, 2016, 5, ymd(2016, 6, 16), QStringLiteral("Periodo 05/2016  ")});
    }
    // Opens the entry in `mode` on `key` and runs `body` once it waits;
    // returns the mode handed back. `key` receives the key handed back.
    QString run(QString mode, Key& key, const std::function<void(TFECVENCI*)>& body) {
        bool ran = false;
        later([&] {
            TFECVENCI* t = FormSlot<TFECVENCI>::current();
            // A form that closed at its start never runs the body, so run returns "(did not wait)"
            // instead of the mode.
            if (!t || !t->isRunning()) return;
            ran = true;
            body(t);
            if (t->isLoaded()) t->findChild<QPushButton*>("Btn_cancel")->click();
        });
        TFECVENCI::ZQObjDsp(mode, key.cat, key.dig, key.ano, key.mes);
        return ran ? mode : QStringLiteral("(did not wait)");
    }
    static QLineEdit* box(TFECVENCI* t, const char* name) { return t->findChild<QLineEdit*>(name); }
    static QComboBox* categories(TFECVENCI* t) { return t->findChild<QComboBox*>("cmbZQA140"); }
    static void save(TFECVENCI* t) { t->findChild<QPushButton*>("Btn_enter")->click(); }
    // Types a whole row as a person does: the category picked with the
    // keyboard, then each box, moving on with Tab.
    static void enter(TFECVENCI* t, int categoryIndex, const QString& dig, const QString& ano, const QString& mes,
                      const QString& due) {
        QComboBox* c = categories(t);
        c->setFocus();
        // A categoryIndex of -1 leaves the combo untouched, so no category is chosen. Otherwise
        // Home then n presses of Down pick index n.
        if (categoryIndex >= 0) {
            D::key(c, Qt::Key_Home);
            for (int i = 0; i < categoryIndex; ++i) D::key(c, Qt::Key_Down);
        }
        D::key(c, Qt::Key_Tab);
        for (auto [name, text] : {std::pair{"edtZQA141", dig}, {"edtZQA142", ano}, {"edtZQA143", mes}, {"edtZQA144", due}}) {
            QLineEdit* b = box(t, name);
            if (QApplication::focusWidget() != b) return;  // a check kept the focus elsewhere
            // Selecting the box's whole text first makes the typed text replace, for example, the
            // "0" an empty box shows.
            D::key(b, Qt::Key_End);
            D::key(b, Qt::Key_Home, Qt::ShiftModifier);
            D::keys(b, text);
            D::key(b, Qt::Key_Tab);
        }
    }
};

TEST_F(DueDateEntry, InsertWritesRowsOneAfterAnother) {
    Key key{1, 6, 2016, 5};
    QString mode = run("INS", key, [this](TFECVENCI* t) {
        EXPECT_EQ(t->windowTitle(), "Fecha de Vencimientos");
        EXPECT_EQ(categories(t)->currentIndex(), -1) << "the key passed is not shown";
        EXPECT_EQ(box(t, "edtZQA141")->text(), "0");
        // Index 1 is stored as category 2, which dueDate(2, 3, 2017, 8) reads back below. Index 0
        // is category 1.
        enter(t, 1, "3", "2017", "8", "18/09/2017");
        save(t);
        ASSERT_TRUE(t->isLoaded()) << "the form stays open for the next due date";
        EXPECT_EQ(categories(t)->currentIndex(), -1);
        // After a save, the key boxes reset to 0, the due date empties and the focus returns to
        // the category combo, ready for the next row.
        for (const char* name : {"edtZQA141", "edtZQA142", "edtZQA143"}) EXPECT_EQ(box(t, name)->text(), "0") << name;
        EXPECT_EQ(box(t, "edtZQA144")->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), categories(t));
        // Month 13 and an unchosen category are written as typed.
        enter(t, -1, "3", "2017", "13", "18/01/2018");
        save(t);
    });
    EXPECT_EQ(mode, "INS");
    auto first = dueDate(2, 3, 2017, 8);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ven, ymd(2017, 9, 18));
    EXPECT_EQ(first->desc, "");
    // The row with no category chosen is stored with category 0 and month 13.
    ASSERT_TRUE(dueDate(0, 3, 2017, 13));
    // The seeded row plus the two inserted rows make 3.
    EXPECT_EQ(dueDateCount(), 3);
    EXPECT_EQ(key.cat, 1);
    EXPECT_EQ(key.mes, 5) << "the key comes back as it was passed";
}

TEST_F(DueDateEntry, InsertOfAnExistingKeyShowsItAndKeepsTheFocusOnTheMonth) {
    Key key;
    run("INS", key, [this](TFECVENCI* t) {
        ui.expectMessage("Ya existe el registro");
        // Index 0 with 6, 2016 and 5 is the seeded key. The check fires on leaving the month box,
        // so enter stops before the due date box.
        enter(t, 0, "6", "2016", "5", "");
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(box(t, "edtZQA144")->text(), "16/06/2016") << "the stored due date is shown";
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA143"));
    });
    // Nothing was written: only the seeded row remains.
    EXPECT_EQ(dueDateCount(), 1);
}

TEST_F(DueDateEntry, UpdateChangesOnlyTheDueDate) {
    Key key{1, 6, 2016, 5};
    QString mode = run("UPD", key, [this](TFECVENCI* t) {
        for (const char* name : {"edtZQA141", "edtZQA142", "edtZQA143"}) EXPECT_FALSE(box(t, name)->isEnabled()) << name;
        EXPECT_FALSE(categories(t)->isEnabled());
        // Category 1 is shown as "S.I.T.I.".
        EXPECT_EQ(categories(t)->currentText(), "S.I.T.I.");
        EXPECT_EQ(box(t, "edtZQA142")->text(), "2016");
        QLineEdit* due = box(t, "edtZQA144");
        EXPECT_EQ(QApplication::focusWidget(), due);
        EXPECT_EQ(due->text(), "16/06/2016");
        D::key(due, Qt::Key_End);
        D::key(due, Qt::Key_Home, Qt::ShiftModifier);
        D::keys(due, "20/06/2016");
        save(t);
        EXPECT_FALSE(t->isLoaded()) << "an update closes the form";
    });
    EXPECT_EQ(mode, "UPD");
    auto row = dueDate(1, 6, 2016, 5);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ven, ymd(2016, 6, 20));
    // The trailing spaces of the description survive the update.
    EXPECT_EQ(row->desc, "Periodo 05/2016  ") << "the description is written back as read";
    EXPECT_EQ(dueDateCount(), 1);
}

TEST_F(DueDateEntry, UpdateOfAMissingKeyClosesWithNotFound) {
    Key key{1, 6, 2016, 6};
    ui.expectMessage("No se encontro el registro");
    QString mode = "UPD";
    // The open call returns: the form closed at its start.
    TFECVENCI::ZQObjDsp(mode, key.cat, key.dig, key.ano, key.mes);
    // The form closed before it waited, so no TFECVENCI is left loaded.
    EXPECT_FALSE(FormSlot<TFECVENCI>::current() && FormSlot<TFECVENCI>::current()->isLoaded());
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(dueDateCount(), 1);
}

TEST_F(DueDateEntry, DueDateMustBeAValidDate) {
    struct Case {
        const char* typed;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {"31/02/2017", "Fecha inválida", "FecVenci"},
        // An empty due date would count every payment of the period as
        // late by some 660,000 days.
        {"", "Ingrese Fecha de Vencimiento", ""},
    };
    for (const Case& c : cases) {
        Key key;
        run("INS", key, [&](TFECVENCI* t) {
            // A valid date is entered first, so it passes the box's own check when the focus
            // leaves it. The text is then changed in place, so only the save button's check sees
            // the new value.
            enter(t, 0, "1", "2018", "1", "01/02/2018");
            // The date box is left; the save button validates it again.
            QLineEdit* due = box(t, "edtZQA144");
            click(due);
            D::key(due, Qt::Key_End);
            D::key(due, Qt::Key_Home, Qt::ShiftModifier);
            D::key(due, Qt::Key_Backspace);
            D::keys(due, QString::fromUtf8(c.typed));
            size_t before = ui.messages().size();
            ui.expectMessage(QString::fromUtf8(c.message));
            save(t);
            ASSERT_EQ(ui.messages().size(), before + 1) << c.typed;
            EXPECT_EQ(ui.messages().back().title, QString::fromUtf8(c.title));
            // On either failure the box is emptied and keeps the focus.
            EXPECT_EQ(due->text(), "") << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), due) << c.typed;
        });
        // Index 0 is category 1, so nothing was stored under the key entered.
        EXPECT_FALSE(dueDate(1, 1, 2018, 1)) << c.typed;
    }
}

TEST_F(DueDateEntry, RowChangedByAnotherUserIsNotOverwritten) {
    Key key{1, 6, 2016, 5};
    run("UPD", key, [this](TFECVENCI* t) {
        QLineEdit* due = box(t, "edtZQA144");
        D::key(due, Qt::Key_End);
        D::key(due, Qt::Key_Home, Qt::ShiftModifier);
        D::keys(due, "20/06/2016");
        // Meanwhile another user moves the due date.
        Database other = Database::open(db.path());
        auto rs = other.openTable("FECVENCI");
        rs.setIndex("IFECVENCI");
        ASSERT_TRUE(rs.seek(Seek::Eq, {Value(int16_t(1)), Value(int16_t(6)), Value(int16_t(2016)), Value(int16_t(5))}));
        rs.edit();
        rs.set("FecVen", ymd(2016, 6, 17));
        rs.update();
        ui.expectMessage("FECVENCI fue modificada.");
        save(t);
        // The save is refused with an information message, and the form keeps the typed
        // 20/06/2016.
        EXPECT_TRUE(t->isLoaded()) << "the form stays open with what was typed";
        EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Information);
        EXPECT_EQ(due->text(), "20/06/2016");
    });
    // The other user's date, 17/06/2016, is the one stored.
    EXPECT_EQ(dueDate(1, 6, 2016, 5)->ven, ymd(2016, 6, 17));
}

}  // namespace
