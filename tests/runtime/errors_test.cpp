#include "runtime/data/recordaccess.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/batchrun.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/waits.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace zq;
using zqtest::ScriptedUi;
using zqtest::TestDb;

namespace {
void pend(int number, const QString& text) {
    ZQ_LOCFU_MOD::PendingErrNumber = static_cast<int16_t>(number);
    ZQ_LOCFU_MOD::PendingErrText = text;
}
}  // namespace

TEST(HandleError, MessageTableResultsAndOutCodes) {
    struct Case {
        int number;
        const char* text;        // the pending text
        const char* shown;       // nullptr: nothing shown
        MsgButtons buttons;
        int result, code;
    };
    const Case cases[] = {
        {0, "", nullptr, MsgButtons::Ok, 0, 0},
        {76, "Path not found", nullptr, MsgButtons::Ok, -11, -10},
        {481, "Invalid picture", nullptr, MsgButtons::Ok, -11, -10},
        {3022, "duplicate", "Ya existe el registro", MsgButtons::Ok, 3022, 3022},
        {2004, "", "Transaction Log Is Full, must commit or rollback", MsgButtons::YesNo, 2004, 2004},
        {3197, "", "Los datos fueron modificados por otro usuarioDescarta modificaciones", MsgButtons::YesNo, 3197, 3197},
        {1051, "No se encontro el registro", "No se encontro el registro", MsgButtons::Ok, 1051, 1051},
        {1001, "Propio", "Propio", MsgButtons::Ok, 1001, 1001},
        {1200, "Propio 1200", "Propio 1200", MsgButtons::Ok, 1200, 1200},
        {1201, "Otro", "Error No.  1201 : Otro", MsgButtons::Ok, 1201, 1201},
        {3078, "No existe la tabla", "Error No.  3078 : No existe la tabla", MsgButtons::Ok, 3078, 3078},
        {-5, "negativo", "Error No. -5 : negativo", MsgButtons::Ok, -5, -5},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        if (c.shown) ui.expectMessage(QString::fromUtf8(c.shown), MsgResult::No);
        pend(c.number, QString::fromUtf8(c.text));
        int16_t code = 99;
        EXPECT_EQ(ZQ_LOCFU_MOD::HandleError(code), c.result) << c.number;
        EXPECT_EQ(code, c.code) << c.number;
        EXPECT_TRUE(ZQ_LOCFU_MOD::PendingErrText.isEmpty());
        EXPECT_EQ(ZQ_LOCFU_MOD::PendingErrNumber, 0) << "handled errors are not shown again";
        auto shown = ui.messages();
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u) << c.number;
        if (c.shown) {
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.shown));
            EXPECT_EQ(shown[0].buttons, c.buttons);
            EXPECT_EQ(shown[0].icon, MsgIcon::None);
            EXPECT_TRUE(shown[0].title.isEmpty());
        }
    }
}

TEST(HandleError, CurrentErrorAndThePendingText) {
    ScriptedUi ui;
    // A text stored by the caller wins over the current error's description.
    pend(0, "Texto del llamador");
    ui.expectMessage("Error No.  3265 : Texto del llamador");
    int16_t code = 0;
    EXPECT_EQ(ZQ_LOCFU_MOD::HandleError(code, Error(3265, "descripción propia")), 3265);
    // Without one, the current error's own description.
    ui.expectMessage("Error No.  3265 : descripción propia");
    EXPECT_EQ(ZQ_LOCFU_MOD::HandleError(code, Error(3265, "descripción propia")), 3265);
    // Nothing pending any more: nothing shown.
    EXPECT_EQ(ZQ_LOCFU_MOD::HandleError(code), 0);
}

TEST(HandleError, Error1060EndsTheProgram) {
    ScriptedUi ui;
    ui.expectMessage("No se puede seguir");
    pend(1060, "No se puede seguir");
    int16_t code = 0;
    EXPECT_EQ(ZQ_LOCFU_MOD::HandleError(code), 1060);
    EXPECT_TRUE(ui.programEnded());
    EXPECT_TRUE(ZQ_LOCFU_MOD::PendingErrText.isEmpty());
}

namespace {
class LockEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.db().createTable({"T", {{"K", FieldType::Integer, 0}, {"V", FieldType::Text, 10}}, {{"IT", {"K"}, true}}});
        auto rs = t.db().openTable("T");
        insertRow(rs, [](TableRecordset& r) {
            r.set("K", int16_t(1));
            r.set("V", "uno");
        });
    }
    TestDb t;
};
}  // namespace

TEST_F(LockEditTest, FreeRowNeedsNoRetry) {
    ScriptedUi ui;
    auto rs = t.db().openTable("T");
    rs.moveFirst();
    EXPECT_FALSE(zq_stdfu_mod::LockEdit(rs));
    EXPECT_EQ(rs.editMode(), EditMode::Editing);
    EXPECT_TRUE(writeEditedRow(rs, [](TableRecordset& r) { r.set("V", "dos"); }));
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.text("V"), "dos");
}

TEST_F(LockEditTest, WaitsOutAnotherConnectionsLockAndRetries) {
    ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2026, 1, 1), QTime(10, 0, 10)));
    Database other = t.openAnother();
    auto theirs = other.openTable("T");
    theirs.moveFirst();
    theirs.edit();
    theirs.set("V", "ajeno");

    auto rs = t.db().openTable("T");
    rs.moveFirst();
    int waits = 0;
    // The other user saves while this one waits (the fake clock moves 50 ms per pass).
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (++waits == 100) theirs.update();
    });
    release.start(0);
    bool retried = zq_stdfu_mod::LockEdit(rs);
    EXPECT_TRUE(retried);
    EXPECT_EQ(rs.editMode(), EditMode::Editing);
    EXPECT_EQ(rs.text("V"), "ajeno") << "the row is read again after the wait";
    // Each wait lasted from second 10 until second 12 began.
    EXPECT_GE(ui.now().time().second() + 60 * ui.now().time().minute(), 12);
    rs.cancelUpdate();
}

TEST_F(LockEditTest, WaitStartingInSecond59EndsWhenTheMinuteTurns) {
    ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2026, 1, 1), QTime(10, 0, 59, 500)));
    Database other = t.openAnother();
    auto theirs = other.openTable("T");
    theirs.moveFirst();
    theirs.edit();
    auto rs = t.db().openTable("T");
    rs.moveFirst();
    QTimer release;
    bool released = false;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (!released && ui.now().time().second() == 0) { theirs.cancelUpdate(); released = true; }
    });
    release.start(0);
    EXPECT_TRUE(zq_stdfu_mod::LockEdit(rs));
    EXPECT_EQ(ui.now().time(), QTime(10, 1, 0, 0)) << "one wait of half a second";
    rs.cancelUpdate();
}

// A wait of two seconds or more says why in the main window's status bar;
// the text goes when the wait ends. Meanwhile the event loop turns with
// input held back, as in a batch.
TEST_F(LockEditTest, ALongWaitIsShownInTheStatusBarUntilItEnds) {
    ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2026, 1, 1), QTime(10, 0, 10)));
    MainForm main;
    main.setPanel(2, "Done");
    Database other = t.openAnother();
    auto theirs = other.openTable("T");
    theirs.moveFirst();
    theirs.edit();
    auto rs = t.db().openTable("T");
    rs.moveFirst();
    const qint64 start = ui.tickMs();
    qint64 shownAt = -1;
    int turns = 0, turnsAfter = 0;
    bool inputHeld = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        inputHeld = inputHeld && batchRunning();
        if (shownAt < 0 && main.panel(2) == zq_stdfu_mod::LockWaitText()) shownAt = ui.tickMs() - start;
        // The other user lets go a while after the text shows (or after ten seconds anyway).
        if ((shownAt >= 0 && ++turnsAfter == 30) || ++turns == 200) theirs.cancelUpdate();
    });
    watch.start(0);
    EXPECT_TRUE(zq_stdfu_mod::LockEdit(rs));
    watch.stop();
    EXPECT_GE(shownAt, 2000);
    EXPECT_LE(shownAt, 2100) << "shown once two seconds have passed";
    EXPECT_EQ(main.panel(2), "Done") << "the text goes when the wait ends";
    EXPECT_TRUE(inputHeld);
    EXPECT_FALSE(batchRunning());
    EXPECT_EQ(rs.editMode(), EditMode::Editing);
    rs.cancelUpdate();
}

TEST_F(LockEditTest, OtherEditFailureIsReportedAndNothingIsWritten) {
    ScriptedUi ui;
    auto rs = t.db().openTable("T");
    rs.moveFirst();
    rs.deleteRow();  // the row is gone: Edit fails with 3167
    ui.expectMessage("Error No.  3167");
    EXPECT_FALSE(zq_stdfu_mod::LockEdit(rs));
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_FALSE(writeEditedRow(rs, [](TableRecordset& r) { r.set("V", "x"); }));
}

TEST_F(LockEditTest, FailedWritesLeaveNothingAndReportTheError) {
    ScriptedUi ui;
    auto rs = t.db().openTable("T");
    // A duplicate key: status 1, no message, nothing written.
    InsertStatus st = insertRow(rs, [](TableRecordset& r) { r.set("K", int16_t(1)); });
    EXPECT_EQ(st.status, 1);
    EXPECT_EQ(st.message, "Ya existe el registro");
    EXPECT_FALSE(st.written);
    // A text too long: the error reaches the handler, nothing written, no transaction left open.
    ui.expectMessage("Error No.  3163");
    st = insertRow(rs, [](TableRecordset& r) {
        r.set("K", int16_t(2));
        r.set("V", "demasiado largo");
    });
    EXPECT_EQ(st.status, 0);
    EXPECT_FALSE(st.written);
    EXPECT_EQ(t.db().transactionLevel(), 0);
    EXPECT_EQ(rs.recordCount(), 1);
    // An update that fails rolls back.
    rs.moveFirst();
    zq_stdfu_mod::LockEdit(rs);
    ui.expectMessage("Error No.  3163");
    EXPECT_FALSE(writeEditedRow(rs, [](TableRecordset& r) { r.set("V", "demasiado largo"); }));
    EXPECT_EQ(t.db().transactionLevel(), 0);
    rs.moveFirst();
    EXPECT_EQ(rs.text("V"), "uno");
}

TEST(Waits, WaitForHandleReturnsOnceSignalledWhilePumping) {
    WaitEvent ev;
    QTimer::singleShot(5, [&] { ev.signal(); });
    zq_stdfu_mod::WaitForHandle(ev);
    EXPECT_FALSE(ev.isSignalled()) << "auto-reset";
    ev.signal();
    zq_stdfu_mod::WaitForHandle(ev);  // already signalled: returns at once
}

TEST(ScriptedUiTest, UnexpectedPromptFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            msgBox("nadie lo esperaba");
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            ui.expectMessage("uno");
            msgBox("otro");
        },
        "containing \"uno\"");
    EXPECT_NONFATAL_FAILURE({ ScriptedUi ui; ui.expectMessage("nunca"); }, "never used");
}

// Every prompt asks the run-time first whether a write transaction is open
// on a connection of the process to a shared database: in a test, one that
// opens inside such a transaction fails the test, naming the prompt. Outside
// one, or inside a transaction of a private file (the work database), it
// opens as usual.
TEST(ScriptedUiTest, APromptInsideAWriteTransactionFailsTheTest) {
    zqtest::TestDb shared;
    zqtest::TempFolder folder;
    DatabaseOptions privateFile;
    privateFile.rowLocks = false;
    Database work = Database::create(folder.file(QStringLiteral("work.db")), privateFile);
    struct Prompt {
        const char* named;  // as the failure names it
        std::function<void(ScriptedUi&)> show;
    };
    const Prompt prompts[] = {
        {"message box \"¿Confirma?\"",
         [](ScriptedUi& ui) {
             ui.expectMessage("¿Confirma?", MsgResult::Yes);
             msgBox(QStringLiteral("¿Confirma?"), MsgButtons::YesNo, MsgIcon::Question);
         }},
        {"file chooser \"Importar\"",
         [](ScriptedUi& ui) {
             ui.expectFile(std::nullopt);
             ui.chooseFile({{}, QStringLiteral("TXT"), QStringLiteral("Importar")});
         }},
        {"ask dialog \"Percepciones\"",
         [](ScriptedUi& ui) {
             ui.expectAsk(std::nullopt);
             ui.ask({QStringLiteral("Percepciones"), {}});
         }},
    };
    for (const Prompt& p : prompts) {
        SCOPED_TRACE(p.named);
        const std::string expected = std::string(p.named) + " opened while a write transaction is open on ";
        {
            Transaction t(shared.db());
            EXPECT_NONFATAL_FAILURE({ ScriptedUi ui; p.show(ui); }, expected);
        }
        {
            // Another connection of the process holds the lock as well.
            Database other = shared.openAnother();
            Transaction t(other);
            EXPECT_NONFATAL_FAILURE({ ScriptedUi ui; p.show(ui); }, expected);
        }
        ScriptedUi ui;
        p.show(ui);
        Transaction t(work);
        p.show(ui);
        EXPECT_TRUE(ui.allAnswered());
    }
}
