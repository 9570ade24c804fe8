#include "reference/register.h"
#include "reference/tfecvenci.h"
#include "reference/wvencimientos.h"
#include "runtime/forms/registry.h"
#include "tests/reference/duedates_fixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

using namespace zq;
using namespace zqtest;
using namespace ddtest;

namespace {

class DueDatesPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        for (const DueDate& d : std::vector<DueDate>{
                 {1, 0, 2016, 5, ymd(2016, 6, 13)},
                 {1, 6, 2015, 12, ymd(2016, 1, 18)},
                 {1, 6, 2016, 4, ymd(2016, 5, 16)},
                 {1, 6, 2016, 5, ymd(2016, 6, 16)},
                 {1, 6, 2016, 7, ymd(2016, 8, 16)},
                 {1, 6, 2017, 2, ymd(2017, 3, 16)},
                 {1, 9, 2016, 6, ymd(2016, 7, 19)},
                 {2, 3, 2016, 5, ymd(2016, 6, 10)},
                 {2, 3, 2017, 8, ymd(2017, 9, 18)},
                 {3, 1, 2016, 5, ymd(2016, 6, 20)},
             })
            addDueDate(d);
    }

    // Opens the panel from the registry, as the main menu form does, and runs
    // `test` inside its wait; the panel is closed with Esc afterwards.
    void withPanel(const std::function<void(WVENCIMIENTOS*)>& test) {
        reference::registerForms();
        bool ran = false;
        later([&] {
            WVENCIMIENTOS* p = FormSlot<WVENCIMIENTOS>::current();
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            test(p);
            if (p->isLoaded()) zqtest::Drivers::focusKey(Qt::Key_Escape);
        });
        std::vector<Value> none;
        openForm(QStringLiteral("WVENCIMIENTOS"), none);
        EXPECT_TRUE(ran) << "the panel did not wait";
    }
    static QTableView* grid(WVENCIMIENTOS* p) { return p->findChild<QTableView*>("ctrS7gs"); }
    static QLineEdit* edit(WVENCIMIENTOS* p, const char* name) { return p->findChild<QLineEdit*>(name); }
    static QComboBox* categoryList(WVENCIMIENTOS* p) { return p->findChild<QComboBox*>("cmbZQVFeccat"); }
    // The listed keys as "cat/dig/year/month".
    static QStringList keys(WVENCIMIENTOS* p) {
        QStringList l;
        QStringList c = column(grid(p), 0), d = column(grid(p), 1), y = column(grid(p), 2), m = column(grid(p), 3);
        for (int i = 0; i < c.size(); ++i) l << c[i] + "/" + d[i] + "/" + y[i] + "/" + m[i];
        return l;
    }
    static void pick(QComboBox* list, const QString& text) {
        list->setFocus();
        int i = list->findText(text);
        ASSERT_GE(i, 0);
        // As a person does: the key that moves the closed list to the item.
        while (list->currentIndex() != i) zqtest::Drivers::key(list, list->currentIndex() < i ? Qt::Key_Down : Qt::Key_Up);
    }
};

TEST_F(DueDatesPanel, OpensOnSitiWithEveryDueDateOfCategoryOne) {
    withPanel([](WVENCIMIENTOS* p) {
        EXPECT_EQ(p->windowTitle(), "Vencimientos");
        // A fixed single border without minimise and maximise buttons: the window cannot be resized.
        QMdiSubWindow* w = p->subWindow();
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        // The focus is shown where it is: in the category list, no other box showing a selection.
        EXPECT_EQ(QApplication::focusWidget(), categoryList(p));
        for (QLineEdit* box : p->findChildren<QLineEdit*>()) EXPECT_FALSE(box->hasSelectedText()) << box->objectName().toStdString();
        EXPECT_EQ(categoryList(p)->currentText(), "S.I.T.I.");
        EXPECT_EQ(categoryList(p)->count(), 2) << "the list offers S.I.T.I. and S.I.R. only";
        EXPECT_EQ(keys(p), (QStringList{"SITI/0/2016/5", "SITI/6/2015/12", "SITI/6/2016/4", "SITI/6/2016/5",
                                        "SITI/6/2016/7", "SITI/6/2017/2", "SITI/9/2016/6"}));
        EXPECT_EQ(column(grid(p), 4).first(), "13/06/2016");
        auto alignment = [p](int c) {
            return grid(p)->model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
        };
        EXPECT_EQ(alignment(0), Qt::AlignLeft) << "the category shows as text";
        EXPECT_EQ(alignment(1), Qt::AlignRight);
        for (const char* box : {"edtZQVFecdig", "edtZQVFecpano", "edtZQVFecpmes"}) EXPECT_EQ(edit(p, box)->text(), "0") << box;
        EXPECT_EQ(edit(p, "edtZQVFecven")->text(), "");
    });
}

TEST_F(DueDatesPanel, EachFilterIsAGreaterOrEqualTestOfItsOwn) {
    struct Case {
        const char *digit, *year, *month, *due;
        QStringList keys;
    };
    const Case cases[] = {
        // Year 2016 and month 6: months 6 to 12 of every year from 2016 on,
        // not the periods from June 2016 on (2016/7 yes, 2017/2 no).
        {"0", "2016", "6", "", {"SITI/6/2016/7", "SITI/9/2016/6"}},
        {"6", "0", "0", "", {"SITI/6/2015/12", "SITI/6/2016/4", "SITI/6/2016/5", "SITI/6/2016/7", "SITI/6/2017/2", "SITI/9/2016/6"}},
        {"7", "0", "0", "", {"SITI/9/2016/6"}},
        {"0", "0", "0", "16/06/2016", {"SITI/6/2016/5", "SITI/6/2016/7", "SITI/6/2017/2", "SITI/9/2016/6"}},
        {"0", "2017", "0", "", {"SITI/6/2017/2"}},
        {"0", "0", "13", "", {}},
    };
    withPanel([&](WVENCIMIENTOS* p) {
        for (const Case& c : cases) {
            type(edit(p, "edtZQVFecdig"), c.digit);
            type(edit(p, "edtZQVFecpano"), c.year);
            type(edit(p, "edtZQVFecpmes"), c.month);
            type(edit(p, "edtZQVFecven"), c.due, Qt::Key_Return);
            EXPECT_EQ(keys(p), c.keys) << c.digit << " " << c.year << " " << c.month << " " << c.due;
        }
    });
}

TEST_F(DueDatesPanel, ReloadsOnlyWhenAFilterChangedExceptF5AndRefresh) {
    withPanel([this](WVENCIMIENTOS* p) {
        ASSERT_EQ(keys(p).size(), 7);
        // Another user adds a due date; the list does not change by itself.
        addDueDate({1, 8, 2016, 1, ymd(2016, 2, 18)});
        pick(categoryList(p), "S.I.R.");
        EXPECT_EQ(p->category(), 2) << "the pick is taken at once";
        EXPECT_EQ(keys(p).size(), 7) << "a pick alone does not reload";
        categoryList(p)->setFocus();
        zqtest::Drivers::key(categoryList(p), Qt::Key_Return);
        EXPECT_EQ(keys(p), (QStringList{"SIR/3/2016/5", "SIR/3/2017/8"})) << "Enter reloads after the change";
        pick(categoryList(p), "S.I.T.I.");
        categoryList(p)->setFocus();
        zqtest::Drivers::key(categoryList(p), Qt::Key_Return);
        EXPECT_EQ(keys(p).size(), 8);
        addDueDate({1, 8, 2016, 2, ymd(2016, 3, 18)});
        categoryList(p)->setFocus();
        zqtest::Drivers::key(categoryList(p), Qt::Key_Return);
        EXPECT_EQ(keys(p).size(), 8) << "Enter without a change does not reload";
        grid(p)->setFocus();
        EXPECT_EQ(keys(p).size(), 8) << "nor does the grid taking the focus";
        zqtest::Drivers::key(grid(p), Qt::Key_F5);
        EXPECT_EQ(keys(p).size(), 9) << "F5 always reloads";
        addDueDate({1, 8, 2016, 3, ymd(2016, 4, 18)});
        p->findChild<QPushButton*>("Btn_refresh")->click();
        EXPECT_EQ(keys(p).size(), 10) << "so does \"Actualizar Datos\"";
    });
}

TEST_F(DueDatesPanel, DigitBoxHoldsOneDigit) {
    withPanel([this](WVENCIMIENTOS* p) {
        QLineEdit* digit = edit(p, "edtZQVFecdig");
        type(digit, "12", std::nullopt);
        EXPECT_EQ(digit->text(), "2") << "a typed digit replaces the one before";
        // The calculator puts 12 into the box: it is read as 9, with a beep.
        ui.expectCalculator(12.0);
        zqtest::Drivers::rightClick(digit);
        EXPECT_EQ(p->digit(), 9);
        EXPECT_EQ(digit->text(), "9");
        EXPECT_EQ(ui.beeps(), 1);
        zqtest::Drivers::key(digit, Qt::Key_Return);
        EXPECT_EQ(keys(p), QStringList{"SITI/9/2016/6"});
    });
}

TEST_F(DueDatesPanel, UnreadableDueDateFilterIsClearedWithAMessage) {
    withPanel([this](WVENCIMIENTOS* p) {
        QLineEdit* due = edit(p, "edtZQVFecven");
        type(due, "10/06/2016", Qt::Key_Return);
        ASSERT_EQ(keys(p).size(), 5);
        ui.expectMessage("Fecha inválida");
        type(due, "31/02/2017", Qt::Key_Return);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, "Vencimientos");
        EXPECT_EQ(due->text(), "");
        EXPECT_TRUE(p->dueDate().isEmpty());
        EXPECT_EQ(keys(p).size(), 7) << "the empty date admits every row";
    });
}

TEST_F(DueDatesPanel, NewOpensAnEmptyEntryAndLeavesTheListWithoutCategory) {
    withPanel([this](WVENCIMIENTOS* p) {
        bool entryRan = false;
        later([&] {
            TFECVENCI* t = FormSlot<TFECVENCI>::current();
            ASSERT_TRUE(t && t->isRunning());
            entryRan = true;
            EXPECT_EQ(t->frZq_mode, "INS");
            EXPECT_EQ(t->findChild<QComboBox*>("cmbZQA140")->currentIndex(), -1);
            EXPECT_TRUE(t->findChild<QComboBox*>("cmbZQA140")->isEnabled());
            EXPECT_FALSE(p->unloadForm()) << "the panel stays open while the entry is open";
            t->findChild<QPushButton*>("Btn_cancel")->click();
        });
        p->findChild<QPushButton*>("Btnnuevo")->click();
        EXPECT_TRUE(entryRan);
        EXPECT_EQ(categoryList(p)->currentIndex(), -1);
        for (const char* box : {"edtZQVFecdig", "edtZQVFecpano", "edtZQVFecpmes"}) EXPECT_EQ(edit(p, box)->text(), "0") << box;
        EXPECT_TRUE(keys(p).isEmpty());
    });
}

TEST_F(DueDatesPanel, ModifyChangesTheDueDateOfTheCurrentRow) {
    withPanel([this](WVENCIMIENTOS* p) {
        QTableView* g = grid(p);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(3, 4));  // 1/6/2016/5
        later([&] {
            TFECVENCI* t = FormSlot<TFECVENCI>::current();
            ASSERT_TRUE(t && t->isRunning());
            EXPECT_EQ(t->frZq_mode, "UPD");
            EXPECT_EQ(t->findChild<QLineEdit*>("edtZQA141")->text(), "6");
            EXPECT_FALSE(t->findChild<QLineEdit*>("edtZQA143")->isEnabled());
            QLineEdit* due = t->findChild<QLineEdit*>("edtZQA144");
            EXPECT_EQ(due->text(), "16/06/2016");
            click(due);
            zqtest::Drivers::key(due, Qt::Key_End);
            zqtest::Drivers::key(due, Qt::Key_Home, Qt::ShiftModifier);
            zqtest::Drivers::keys(due, "17/06/2016");
            t->findChild<QPushButton*>("Btn_enter")->click();
        });
        p->findChild<QPushButton*>("Btn_modificar")->click();
        EXPECT_EQ(dueDate(1, 6, 2016, 5)->ven, ymd(2016, 6, 17));
        EXPECT_EQ(edit(p, "edtZQVFecdig")->text(), "6");
        EXPECT_EQ(edit(p, "edtZQVFecpano")->text(), "2016");
        EXPECT_EQ(edit(p, "edtZQVFecpmes")->text(), "5");
        EXPECT_EQ(keys(p), (QStringList{"SITI/6/2016/5", "SITI/6/2016/7", "SITI/9/2016/6"}));
        EXPECT_EQ(column(grid(p), 4).first(), "17/06/2016");
    });
}

TEST_F(DueDatesPanel, ModifyOnAnEmptyListFindsNoDueDate) {
    withPanel([this](WVENCIMIENTOS* p) {
        type(edit(p, "edtZQVFecpano"), "2030", Qt::Key_Return);
        ASSERT_TRUE(keys(p).isEmpty());
        ui.expectMessage("No se encontro el registro");
        p->findChild<QPushButton*>("Btn_modificar")->click();
        EXPECT_FALSE(FormSlot<TFECVENCI>::current() && FormSlot<TFECVENCI>::current()->isLoaded());
        EXPECT_EQ(dueDateCount(), 10);
        EXPECT_TRUE(keys(p).isEmpty());
    });
}

TEST_F(DueDatesPanel, ImportReplacesTheDueDatesAndReloads) {
    withPanel([this](WVENCIMIENTOS* p) {
        // A cancelled file choice leaves the table as it was; the list reloads.
        addDueDate({1, 7, 2016, 1, ymd(2016, 2, 17)});
        ui.expectFile(std::nullopt).expectMessage("Cancela");
        p->findChild<QPushButton*>("Btnactualizar")->click();
        EXPECT_EQ(dueDateCount(), 11);
        EXPECT_EQ(keys(p).size(), 8);
        // The office's file replaces every due date.
        QString path = writeFile("VENCIMIENTOS.TXT", {"1,0,202101,20210215", "1,1,202101,20210216", "2,0,202101,20210210"});
        ui.expectFile(path).expectMessage("Vencimientos Actualizados");
        p->ZQDspMnu("Actualizar");
        EXPECT_EQ(dueDateCount(), 3);
        EXPECT_EQ(keys(p), (QStringList{"SITI/0/2021/1", "SITI/1/2021/1"}));
        EXPECT_EQ(column(grid(p), 4).last(), "16/02/2021");
        EXPECT_TRUE(p->isLoaded());
    });
}

// A long import keeps its write transaction open across turns of the event
// loop. Meanwhile the panel takes none of the input with which a person
// asks its boxes for the calendar or the calculator (the right button,
// pressed once or twice): open, either would hold the transaction, and
// every other user's write, until it was closed. A click on "Nuevo" reaches
// the panel, and its entry form is refused (a beep). Another connection's
// write is refused while the import runs and goes through once it has
// ended, with the imported rows there.
TEST_F(DueDatesPanel, ALongImportOpensNothingOnThePanelAndOthersWriteOnceItEnds) {
    constexpr int kRows = 3000;
    QStringList lines;
    for (int i = 0; i < kRows; ++i) {
        const QString period = QStringLiteral("%1%2").arg(2000 + i / 240).arg(1 + i / 20 % 12, 2, 10, QChar(u'0'));
        lines << QStringLiteral("%1,%2,%3,%4").arg(1 + i % 2).arg(i / 2 % 10).arg(period, period + QStringLiteral("15"));
    }
    const QString path = writeFile("VENCIMIENTOS.TXT", lines);

    // Another program on the same file, which waits for no lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    struct Close {
        sqlite3* c;
        ~Close() { sqlite3_close(c); }
    } closeOther{other};
    auto otherWrites = [other] {
        int rc = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_exec(other,
                          "UPDATE FECVENCI SET FecDesc = 'otro usuario' "
                          "WHERE FecCat = 1 AND FecDig = 0 AND FecPAno = 2000 AND FecPMes = 1",
                          nullptr, nullptr, nullptr);
        sqlite3_exec(other, rc == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        return rc == SQLITE_OK && sqlite3_changes(other) != 1 ? SQLITE_NOTFOUND : rc;
    };

    ui.setTickPerRead(11);  // each row of the import takes a turn of the event loop
    withPanel([&](WVENCIMIENTOS* p) {
        auto entryOpen = [] { return FormSlot<TFECVENCI>::current() && FormSlot<TFECVENCI>::current()->isLoaded(); };
        // Input that opens a dialog on the panel (`opens`) once the import
        // has ended.
        struct Input {
            const char* what;
            QLineEdit* box;
            std::function<void(QLineEdit*)> give;
            Shown::Kind opens;
        };
        const Input inputs[] = {
            {"the right button on Fecha Vencimiento", edit(p, "edtZQVFecven"), [](QLineEdit* b) { Drivers::rightClick(b); },
             Shown::Calendar},
            {"the right button on Año", edit(p, "edtZQVFecpano"), [](QLineEdit* b) { Drivers::rightClick(b); },
             Shown::Calculator},
            {"a right double click on Mes", edit(p, "edtZQVFecpmes"),
             [](QLineEdit* b) { Drivers::doubleClick(b, {}, Qt::RightButton); }, Shown::Calculator},
        };
        bool acted = false;
        QTimer during;
        during.setInterval(0);
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (zq::openWriteTransactions().isEmpty()) return;  // the import's transaction is not open yet
            during.stop();
            acted = true;
            EXPECT_EQ(otherWrites(), SQLITE_BUSY) << "the import holds the write lock";
            for (const Input& in : inputs) {
                SCOPED_TRACE(in.what);
                const int beeps = ui.beeps(), refusals = ui.refusals();
                const QString shown = in.box->text();
                in.give(in.box);
                EXPECT_EQ(ui.refusals(), refusals) << "the input was dropped before it asked for anything";
                EXPECT_EQ(ui.beeps(), beeps);
                EXPECT_EQ(in.box->text(), shown);
                EXPECT_FALSE(zq::openWriteTransactions().isEmpty()) << "the import was still running";
            }

            // An entry form that opened all the same could not be closed (the
            // batch holds every other window's input and close), and its wait
            // would never end: the run stops with the failure.
            QTimer closeEntry;
            QObject::connect(&closeEntry, &QTimer::timeout, [&] {
                if (!entryOpen()) return;
                std::fprintf(stderr, "FAILED: the entry form opened inside the import's write transaction\n");
                std::fflush(stderr);
                std::_Exit(1);
            });
            closeEntry.start(20);
            const int beeps = ui.beeps();
            ui.expectRefusal("waiting form", "TFECVENCI");
            Drivers::click(p->findChild<QPushButton*>("Btnnuevo"));
            closeEntry.stop();
            EXPECT_EQ(ui.beeps(), beeps + 1) << "the entry form was refused with a beep";
            EXPECT_FALSE(entryOpen());
            EXPECT_FALSE(zq::openWriteTransactions().isEmpty()) << "the import was still running";
        });
        during.start();
        ui.expectFile(path).expectMessage("Vencimientos Actualizados");
        p->callDspMnu(QStringLiteral("Actualizar"));  // as the menu runs it: no click of the panel is under way
        during.stop();
        EXPECT_TRUE(acted) << "the import's transaction never took a turn of the event loop";
        EXPECT_TRUE(zq::openWriteTransactions().isEmpty());
        for (const Shown& s : ui.log())
            EXPECT_TRUE(s.kind != Shown::Calendar && s.kind != Shown::Calculator) << "shown: " << s.text.toStdString();
        EXPECT_FALSE(entryOpen());
        EXPECT_EQ(dueDateCount(), kRows);

        // The same input once the import has ended opens the dialogs (here
        // each is left without a value).
        for (const Input& in : inputs) {
            SCOPED_TRACE(in.what);
            if (in.opens == Shown::Calendar) ui.expectCalendar(std::nullopt);
            else ui.expectCalculator(std::nullopt);
            in.give(in.box);
            EXPECT_TRUE(ui.allAnswered());
        }
    });
    EXPECT_EQ(otherWrites(), SQLITE_OK) << "the other program writes once the import has ended";
    std::optional<DueDate> written = dueDate(1, 0, 2000, 1);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->ven, ymd(2000, 1, 15));
    EXPECT_EQ(written->desc, "otro usuario");
}

}  // namespace
