/*
 * Drives the list panel through WTESTLIST, a test panel over table T, which SetUp fills with 250
 * rows keyed 1 to 250. Each test hands its checks to withPanel. withPanel queues them with
 * later(), opens the panel with ZQObjDsp, which blocks until the panel closes, and returns the key
 * the panel handed back. The grid either pages or loads in slices. It is chosen once, in the
 * WTESTLIST constructor, from the static `unpaged`, so a test must set `unpaged` before withPanel,
 * and TearDown resets it. The checks cover paging, reloads on search changes, pattern characters,
 * header sorting, select and cancel, a called form, F1 help and sliced loads.
 */
#include "runtime/forms/workpanel.h"
#include "runtime/tempdb/tempdb.h"
#include "tests/support/formtest.h"
#include "tests/support/drivers.h"
#include "tests/support/testdb.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <optional>

using namespace zq;
using namespace zqtest;

namespace {

// Fills only the field, type, size and caption of the column and leaves every other member at its
// default.
GridColumn column(const QString& field, int16_t type, int16_t size, const QString& caption) {
    GridColumn c;
    c.field = field;
    c.type = type;
    c.size = size;
    c.caption = caption;
    return c;
}

// A list panel over table T (K, Name): a name search box, a paged grid
// (or, with `unpaged` set, one that loads whole in those slices), a counter,
// a select button returning the key, a button that notes the rows and the
// counter it finds, and a button that opens a "transaction" (a stand-in
// form) and reloads.
class WTESTLIST : public WorkPanel {
public:
    // When set, the grid is built without paging (`!unpaged` is the paging flag) and is given
    // these slice limits. When empty, the grid pages.
    static inline std::optional<SliceLimits> unpaged;

    WTESTLIST() : WorkPanel("WTESTLIST", 9000, 6000) {
        search = addSearchBox("txtNombre", {120, 120, 3000, 300}, &nameFilter);
        // Four callbacks drive the load. The first moves to the first record and reports whether
        // there is one. The second reports the end. The third adds the current record if it passes
        // the search. The fourth moves on.
        auto& g = addGrid("ctrS7gs", {120, 600, 8000, 4000},
                          {column("K", fieldcode::Long, 0, "Código"), column("Name", fieldcode::Text, 30, "Nombre")},
                          !unpaged,
                          {[this] {
                               rs.moveFirst();
                               return !rs.eof();
                           },
                           [this] { return rs.eof(); },
                           [this] {
                               // A refused row is neither added nor counted, so `count` always
                               // equals the rows this load added, which the sliced tests compare
                               // with rowCount.
                               if (!passesSearch(rs.text("Name"), nameFilter)) return false;
                               grid().model->subfile().append({rs.longValue("K"), rs.text("Name")});
                               ++count;
                               return true;
                           },
                           [this] { rs.moveNext(); }});
        // The limits go on the model after addGrid has created it.
        if (unpaged) g.model->setSliceLimits(*unpaged);
        g.helpTopic = "HLP_WTest.htm";
        g.helpColumns = {1};
        select = new QPushButton("Seleccionar", this);
        select->setObjectName("Seleci");
        select->move(twips(8000), twips(120));
        // rowKey holds the key of the current row. Copying it into result is what ZQObjDsp hands
        // back once the exit closes the panel.
        onClick(select, [this] {
            result = rowKey;
            requestExit();
        });
        note = new QPushButton("Contar", this);
        note->setObjectName("Contar");
        note->move(twips(8000), twips(600));
        // Records what the button sees. A click during a sliced load sees all 250 rows, because
        // the load finishes before the action runs.
        onClick(note, [this] {
            rowsSeen = grid().model->rowCount();
            countSeen = count;
        });
    }
    // The first callback seeds result with the caller's key before the panel shows. The second
    // copies result back after it closes, so a cancelled panel returns the key it was given.
    static int16_t ZQObjDsp(int32_t& key) {
        return FormSlot<WTESTLIST>::open([&](WTESTLIST* f) { f->result = key; }, [&](WTESTLIST* f) { key = f->result; });
    }
    QLineEdit* search;
    QPushButton *select, *note;
    QString nameFilter;
    // rowKey follows the current row: readGridRow sets it and clearRowVariables zeroes it.
    // selectedKey copies it on each rowSelected.
    int32_t result = 0, rowKey = 0, selectedKey = 0;
    // rowsSeen and countSeen start at -1, so a test can tell a button that never ran from one that
    // saw an empty list.
    int count = 0, loads = 0, selections = 0, rowsSeen = -1, countSeen = -1;
    TableRecordset rs;

protected:
    // Opened read-only on index IT, the unique index on K, so rows come in key order. That is why
    // a row added with K = 0 shows first after a reload.
    void openRecordsets() override {
        rs = app().db.openTable("T", OpenMode::ReadOnly);
        rs.setIndex("IT");
    }
    void closeRecordsets() override { rs.close(); }
    // Each load restarts the counter. loads counts every load, including the first one when the
    // panel opens.
    void beforeLoad() override {
        count = 0;
        ++loads;
    }
    void readGridRow(int, int row) override { rowKey = grid().model->cellValue(row, 0).toLong(); }
    void clearRowVariables() override { rowKey = 0; }
    void rowSelected(int) override {
        ++selections;
        selectedKey = rowKey;
    }
    // Esc asks the panel to exit. withPanel relies on this to close a panel a test left open.
    bool formKeyDown(int key, Qt::KeyboardModifiers m) override {
        if (key == Qt::Key_Escape) {
            requestExit();
            return true;
        }
        return WorkPanel::formKeyDown(key, m);
    }
};

class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    // Opening the host does not wait, so SetUp goes on. The host stays open, and closing the panel
    // does not end the program.
    bool waits() const override { return false; }
};

class WorkPanels : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // T has a long key K and a text Name of 30 characters, with IT unique on K.
        db.db().createTable({"T", {{"K", FieldType::Long, 0}, {"Name", FieldType::Text, 30}}, {{"IT", {"K"}, true}}});
        Transaction t(db.db());
        auto rs = db.db().openTable("T");
        for (int i = 1; i <= 250; ++i) {
            rs.addNew();
            rs.set("K", int32_t(i));
            // Row 7 gets a name full of pattern characters. The other names are zero-padded to
            // three digits, so the search "NOMBRE 01" matches exactly NOMBRE 010 to 019.
            rs.set("Name", i == 7 ? QString("AB[C]#%_7") : QString("NOMBRE %1").arg(i, 3, 10, QChar('0')));
            rs.update();
        }
        t.commit();
        // Set only after the rows are committed, so that the panel's openRecordsets finds them
        // all.
        app().db = db.db();
        // A form that stays open, as the main menu form does, so that closing
        // the panel does not end the program.
        FormSlot<WHOST>::open();
    }
    // The panel setting is reset first. The application's database is detached before the
    // temporary database is closed and deleted.
    void TearDown() override {
        WTESTLIST::unpaged.reset();
        FormTest::TearDown();
        app().db = Database();
        TempDb::closeAndDelete();
    }
    // Opens the panel and runs `test` inside its wait; returns the selected key.
    int32_t withPanel(const std::function<void(WTESTLIST*)>& test, int32_t passed = 0) {
        // Runs once the panel's wait has started. An ASSERT failure leaves only this lambda, and
        // the Esc below is skipped then.
        later([&] {
            WTESTLIST* p = FormSlot<WTESTLIST>::current();
            ASSERT_TRUE(p);
            test(p);
            if (p->isLoaded()) zqtest::Drivers::key(p, Qt::Key_Escape);
        });
        int32_t key = passed;
        WTESTLIST::ZQObjDsp(key);
        return key;
    }
    TestDb db;
};

}  // namespace

TEST_F(WorkPanels, PagesLoadAsTheGridNeedsThem) {
    withPanel([](WTESTLIST* p) {
        SubfileModel* m = p->grid().model;
        // With paging, the first page is 101 rows, keys 1 to 101.
        EXPECT_EQ(m->rowCount(), 101) << "a first page of 101 rows";
        EXPECT_EQ(p->count, 101);
        EXPECT_EQ(p->rowKey, 1) << "the first row is read at once";
        // Moving near the last loaded row loads the next page.
        p->grid().view->setFocus();
        // Row 95, key 96, lies near row 100, the last loaded row, so checkPaging loads the next
        // page and readGridRow reads key 96.
        p->grid().view->setCurrentIndex(m->index(95, 0));
        p->grid().view->scrollTo(m->index(95, 0));
        p->grid().view->checkPaging();
        EXPECT_GT(m->rowCount(), 101);
        EXPECT_EQ(p->rowKey, 96);
        // End loads everything.
        zqtest::Drivers::key(p->grid().view, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(m->rowCount(), 250);
        EXPECT_EQ(p->count, 250);
    });
}

TEST_F(WorkPanels, ReloadsOnlyWhenASearchValueChanged) {
    withPanel([](WTESTLIST* p) {
        EXPECT_EQ(p->loads, 1);
        p->search->setFocus();
        zqtest::Drivers::keys(p->search, "nombre 01");
        zqtest::Drivers::key(p->search, Qt::Key_Return);
        EXPECT_EQ(p->loads, 2);
        EXPECT_EQ(p->nameFilter, "NOMBRE 01") << "search values are taken in capitals";
        // Only NOMBRE 010 to 019 contain NOMBRE 01, so 10 rows match.
        EXPECT_EQ(p->grid().model->rowCount(), 10);  // NOMBRE 010 .. 019
        pump();
        p->search->setFocus();
        pump();
        zqtest::Drivers::key(p->search, Qt::Key_Return);
        EXPECT_EQ(p->loads, 2) << "no change, no reload";
        // F5 reloads with an unchanged search, and so does ZQMoveMnu(4).
        zqtest::Drivers::focusKey(Qt::Key_F5);
        EXPECT_EQ(p->loads, 3) << "F5 always reloads";
        p->ZQMoveMnu(4);
        EXPECT_EQ(p->loads, 4);
    });
}

TEST_F(WorkPanels, SearchTextsWithPatternCharacters) {
    struct Case { const char* text; int rows; };
    const Case cases[] = {
        // "%" and "_" are wildcards; "[", "#", "*" and "?" stand for themselves.
        {"%", 250}, {"", 250}, {"[", 1}, {"#", 1}, {"AB[C]", 1}, {"NOMBRE 00_", 8}, {"_7", 43}, {"ZZZ", 0}, {"*", 0}, {"?", 0},
    };
    withPanel([&](WTESTLIST* p) {
        for (const auto& c : cases) {
            p->search->setText(QString::fromLatin1(c.text));
            p->search->setFocus();
            p->refresh();
            p->grid().view->setFocus();
            // Ctrl+End loads every page, so rowCount counts every match and not only the first
            // page.
            zqtest::Drivers::key(p->grid().view, Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(p->grid().model->rowCount(), c.rows) << c.text;
        }
    });
}

TEST_F(WorkPanels, HeaderClicksAlternateTheOrder) {
    withPanel([](WTESTLIST* p) {
        QHeaderView* h = p->grid().view->horizontalHeader();
        SubfileModel* m = p->grid().model;
        // The first click sorts ascending, so key 1 is on top. The second sorts descending over
        // the 101 loaded rows, so key 101 is on top.
        zqtest::Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(0) + 5, 5));
        EXPECT_EQ(m->cellValue(0, 0).toLong(), 1);
        zqtest::Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(0) + 5, 5));
        EXPECT_EQ(m->cellValue(0, 0).toLong(), 101) << "the second click on a column reverses it (over the loaded rows)";
    });
}

TEST_F(WorkPanels, SelectReturnsTheKeyAndCancelWhatWasPassed) {
    int32_t got = withPanel(
        [](WTESTLIST* p) {
            // Row index 4 holds key 5.
            p->grid().view->setCurrentIndex(p->grid().model->index(4, 1));
            p->select->click();
        },
        99);
    EXPECT_EQ(got, 5);
    // The panel closes by Esc without a select, so the passed 99 comes back.
    got = withPanel([](WTESTLIST*) {}, 99);
    EXPECT_EQ(got, 99);
}

TEST_F(WorkPanels, CalledFormThenReloadAndCloseRefusedMeanwhile) {
    struct TSTANDIN : ZqForm {
        TSTANDIN() : ZqForm("TSTANDIN", 2000, 1000) {}
    };
    withPanel([](WTESTLIST* p) {
        int before = p->loads;
        later([p] {
            EXPECT_FALSE(p->unloadForm()) << "the panel cannot close while the form it opened is open";
            // The "transaction" adds a row, then closes.
            auto rs = app().db.openTable("T");
            rs.addNew();
            rs.set("K", int32_t(0));
            rs.set("Name", "NUEVO");
            rs.update();
            FormSlot<TSTANDIN>::current()->unloadForm();
        });
        // Opens the form, waits for it to close, then reloads once: loads goes up by one.
        p->callAndReload([] { FormSlot<TSTANDIN>::open(); });
        EXPECT_EQ(p->loads, before + 1);
        EXPECT_EQ(p->grid().model->cellValue(0, 1).toText(), "NUEVO");
    });
}

TEST_F(WorkPanels, F1OnAHelpColumnOpensItsTopic) {
    withPanel([this](WTESTLIST* p) {
        p->grid().view->setFocus();
        p->grid().view->setCurrentIndex(p->grid().model->index(0, 0));
        zqtest::Drivers::key(p->grid().view, Qt::Key_F1);
        // helpColumns holds only column 1, so F1 on column 0 shows nothing.
        EXPECT_TRUE(ui.log().empty()) << "no topic for column 0";
        p->grid().view->setCurrentIndex(p->grid().model->index(0, 1));
        zqtest::Drivers::key(p->grid().view, Qt::Key_F1);
        ASSERT_EQ(ui.log().size(), 1u);
        EXPECT_EQ(ui.log()[0].kind, Shown::Help);
        EXPECT_EQ(ui.log()[0].text, "HLP_WTest.htm");
        EXPECT_EQ(ui.log()[0].title, "APPHLP.CHM");
    });
}

namespace {

// Every row of the grid's subfile in line order, as "key name".
QStringList shownRows(WTESTLIST* p) {
    QStringList rows;
    for (int r = 0; r < p->grid().model->rowCount(); ++r)
        rows << p->grid().model->cellValue(r, 0).toText() + u' ' + p->grid().model->cellValue(r, 1).toText();
    return rows;
}

void waitUntilLoaded(WTESTLIST* p) {
    // Processes events at most 10000 times while the load runs, then fails if it still runs.
    for (int i = 0; i < 10000 && p->isLoading(); ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(p->isLoading());
}

// Ten rows a slice, with a time limit of an hour, so within a test only the row count ends a
// slice.
SliceLimits tenRowSlices() {
    SliceLimits s;
    s.enabled = true;
    s.firstRows = 10;
    s.maxRows = 10;
    s.time = std::chrono::hours(1);
    return s;
}

}  // namespace

TEST_F(WorkPanels, SlicedLoadEndsWithTheRowsAndCounterOfAOnePassLoad) {
    WTESTLIST::unpaged = tenRowSlices();
    withPanel([](WTESTLIST* p) {
        // For "5", the first slice looks at keys 1 to 10, and only key 5 matches: 1 row, and
        // rowKey is 5.
        for (const char* search : {"", "5"}) {
            p->search->setText(QString::fromLatin1(search));
            p->search->setFocus();
            p->reload();
            EXPECT_TRUE(p->isLoading()) << search;
            // The first slice looks at 10 rows: 1 to 10, of which only 5 has a "5".
            EXPECT_EQ(p->grid().model->rowCount(), *search ? 1 : 10) << "the first slice shows at once: " << search;
            EXPECT_EQ(p->rowKey, *search ? 5 : 1) << "and its first row is read";
            waitUntilLoaded(p);
            const QStringList sliced = shownRows(p);
            const int slicedCount = p->count;
            EXPECT_EQ(p->grid().model->lastLoadedLine(), sliced.size() - 1);

            // Turning slicing off loads in one pass. Its rows and counter must equal those of the
            // sliced load.
            SliceLimits onePass = tenRowSlices();
            onePass.enabled = false;
            p->grid().model->setSliceLimits(onePass);
            p->reload();
            EXPECT_FALSE(p->isLoading());
            EXPECT_EQ(shownRows(p), sliced) << search;
            EXPECT_EQ(p->count, slicedCount) << search;
            EXPECT_EQ(slicedCount, sliced.size());
            // Slicing is restored so that the next search is again a sliced load.
            p->grid().model->setSliceLimits(tenRowSlices());
        }
        // Numbers up to 250 with a 5 are the 25 ending in 5, plus 21 with a tens digit of 5 (50 to
        // 59, 150 to 159, 250), less the 2 counted twice (55, 155): 44.
        EXPECT_EQ(p->count, 44) << "the numbers up to 250 written with a 5";
    });
}

TEST_F(WorkPanels, ASlicedLoadWhoseFirstSliceFindsNothingStartsOnItsFirstRowAsAOnePassLoad) {
    // The rows that match come only in a later slice: once they come, the
    // first is current, read and selected, so that Select right after the
    // search hands it back. F5 reloads with the focus left in the search box
    // (the grid taking the focus would make a row current on its own).
    WTESTLIST::unpaged = tenRowSlices();
    const int32_t chosen = withPanel([](WTESTLIST* p) {
        waitUntilLoaded(p);
        p->search->setFocus();
        zqtest::Drivers::keys(p->search, "nombre 2");
        zqtest::Drivers::key(p->search, Qt::Key_F5);
        waitUntilLoaded(p);  // the first slice looked at rows 1 to 10, without a NOMBRE 2
        // "NOMBRE 2" matches NOMBRE 200 to 250, which is 51 rows, and the first match is key 200.
        ASSERT_EQ(p->grid().model->rowCount(), 51);
        EXPECT_EQ(QApplication::focusWidget(), p->search);
        EXPECT_EQ(p->grid().view->currentIndex().row(), 0);
        EXPECT_TRUE(p->grid().view->selectionModel()->isRowSelected(0, {}));
        EXPECT_EQ(p->rowKey, 200) << "the first row is read";
        EXPECT_EQ(p->selectedKey, 200) << "and selected";
        // Select hands back rowKey, the first row that the late slice made current.
        zqtest::Drivers::click(p->select, p->select->rect().center());
    });
    EXPECT_EQ(chosen, 200);
}

TEST_F(WorkPanels, ActionsDuringASlicedLoadWaitForItAndAReloadStartsAgain) {
    WTESTLIST::unpaged = tenRowSlices();
    withPanel([](WTESTLIST* p) {
        SubfileModel* m = p->grid().model;
        // A button pressed while rows still come runs on the whole list.
        ASSERT_TRUE(p->isLoading());
        ASSERT_LT(m->rowCount(), 250);
        // The click waits for the load to finish, so it sees all 250 rows and the full counter.
        p->note->click();
        EXPECT_FALSE(p->isLoading());
        EXPECT_EQ(p->rowsSeen, 250);
        EXPECT_EQ(p->countSeen, 250);

        // So does a header click: the sort covers every row.
        zqtest::Drivers::focusKey(Qt::Key_F5);
        ASSERT_TRUE(p->isLoading());
        QHeaderView* h = p->grid().view->horizontalHeader();
        // Two clicks sort descending, and because the load completes first, key 250 is on top.
        zqtest::Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(0) + 5, 5));
        zqtest::Drivers::click(h->viewport(), QPoint(h->sectionViewportPosition(0) + 5, 5));
        EXPECT_EQ(m->rowCount(), 250);
        EXPECT_EQ(m->cellValue(0, 0).toLong(), 250) << "descending over all the rows";

        // A search typed during the load starts it again with the new value;
        // the rows of the first load are gone.
        zqtest::Drivers::focusKey(Qt::Key_F5);
        ASSERT_TRUE(p->isLoading());
        const int loads = p->loads;
        p->search->setFocus();
        zqtest::Drivers::keys(p->search, "nombre 2");
        // Return with a changed search starts one new load, and the rows of the first load are
        // dropped.
        zqtest::Drivers::key(p->search, Qt::Key_Return);
        EXPECT_EQ(p->loads, loads + 1);
        waitUntilLoaded(p);
        EXPECT_EQ(m->rowCount(), 51) << "NOMBRE 200 to NOMBRE 250";
        EXPECT_EQ(p->count, 51);
        EXPECT_EQ(m->cellValue(50, 0).toLong(), 250);
        // The busy pointer shown during a load is replaced once the load ends.
        EXPECT_EQ(p->grid().view->viewport()->cursor().shape(), Qt::ArrowCursor) << "no busy pointer once loaded";

        // Closing during a load stops it.
        p->search->clear();
        p->search->setFocus();
        zqtest::Drivers::focusKey(Qt::Key_F5);
        ASSERT_TRUE(p->isLoading());
        EXPECT_EQ(p->grid().view->viewport()->cursor().shape(), Qt::BusyCursor);
    });
    // Events are pumped after the panel closed, so that a slice still queued would run here.
    pump(20);  // no slice runs on after the panel closed
}
