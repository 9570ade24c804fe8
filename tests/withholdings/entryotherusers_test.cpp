// The withholding entry forms beside other users of the same data folder.
// Saved after another user deleted the taxpayer, or the declaration, while
// the form was being typed into (a form being typed into holds no lock, so
// the deletion does not wait for it), the save writes nothing, says why
// once, and leaves the form open with what was typed. A save refused
// because another user stored the same number meanwhile says so once its
// transaction is undone: the others write while the message is up.

#include "declarations/creation/declarationkey.h"
#include "tests/support/otheruser.h"
#include "tests/withholdings/entryfixture.h"
#include "withholdings/tibdjbanca.h"
#include "withholdings/tibdjpercep.h"
#include "withholdings/tibdjreten.h"

#include <QFile>
#include <sqlite3.h>

using namespace whtest;
namespace dc = declarations::creation;

namespace {

const char* kCbu = "0110599520000001234567";

class EntryOtherUsers : public EntryTest {
protected:
    // Opens form F in "INS" on row 1 of the declaration.
    template <typename F, typename... Extra>
    static auto inserting(Extra... extra) {
        return zqtest::opens<F>([=]() mutable {
            QString mode = QStringLiteral("INS");
            zq::Currency c = kCuit;
            int16_t y = kYear, m = kMonth, s = 0, nro = 1;
            F::ZQObjDsp(mode, c, y, m, s, nro, extra...);
        });
    }
    static void typeRetention(QWidget* t) {
        type(box(t, "edtZQA59"), "RB1");
        type(box(t, "edtZQA244"), "4");
        type(box(t, "edtZQA60"), "700");
        type(box(t, "edtZQA61"), "2016");
        type(box(t, "edtZQA62"), "01/03/2016");
        type(box(t, "edtZQA63"), "10");
    }
};

}  // namespace

TEST_F(EntryOtherUsers, AnEntrySavedAfterTheDeletionWritesNothingAndSaysWhy) {
    const zqtest::EntryCase forms[] = {
        {"TIBDJRETEN", "IBDJRETEN", inserting<TIBDJRETEN>(), typeRetention, "edtZQA59", "RB1"},
        {"TIBDJPERCEP", "IBDJPERCEP", inserting<TIBDJPERCEP>(ymd(2016, 4, 15)),
         [](QWidget* t) {
             type(box(t, "edtZQA49"), "PB2");
             choose(t->findChild<QComboBox*>("cmbZQA47"), "Con Constancia");
             type(box(t, "edtZQA112"), "10/03/2016");
             type(box(t, "edtZQA50"), "44");
             type(box(t, "edtZQA51"), "1990");
             type(box(t, "edtZQA56"), "5");
         },
         "edtZQA49", "PB2"},
        {"TIBDJBANCA", "IBDJBANCA", inserting<TIBDJBANCA>(),
         [](QWidget* t) {
             type(box(t, "edtZQA149"), kCbu);
             type(box(t, "edtZQA30"), "10/03/2016");
             type(box(t, "edtZQA31"), "5");
         },
         "edtZQA149", kCbu},
    };
    struct Gone {
        const char* name;
        std::function<void()> deleteIt;
        QString message;
    };
    const Gone gones[] = {
        {"taxpayer", [&] { zqtest::deleteTaxpayerAsAnotherUser(d->openAnother(), kCuit); }, dc::taxpayerDeletedText()},
        {"declaration",
         [&] { zqtest::deleteDeclarationAsAnotherUser(d->openAnother(), kCuit, kYear, kMonth, int16_t(0)); },
         dc::declarationDeletedText()},
    };
    for (const zqtest::EntryCase& f : forms) {
        for (const Gone& g : gones) {
            SCOPED_TRACE(std::string(f.name) + ", " + g.name + " deleted");
            if (!d->find("IBMAE", {kCuit})) d->insert("IBMAE", {{"IbCuit", kCuit}, {"IbFecInicio", ymd(2010, 1, 1)}});
            if (!d->find("IBDJMAE", {kCuit, kYear, kMonth, int16_t(0)}))
                d->insert("IBDJMAE", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", int16_t(0)}});
            if (!d->find("IBCBU", {kCuit, QString::fromLatin1(kCbu)}))
                d->insert("IBCBU", {{"IbCuit", kCuit}, {"CBUNro", QString::fromLatin1(kCbu)}, {"CBUEst", int16_t(1)},
                                    {"AGAgente", QStringLiteral("AR1")}});
            zqtest::saveAfterDeletion(ui, f, g.deleteIt, g.message);
            EXPECT_EQ(d->count(QString::fromLatin1(f.table), {kCuit}), 0) << "no line without its declaration";
            EXPECT_EQ(d->db().transactionLevel(), 0);
        }
    }
}

// Another user stores retention 1 while this user types it: the save is
// refused with "Ya existe el registro", and while that message is up a
// third program writes to the database at once (its write would wait,
// without end, while the save's transaction held the write lock).
TEST_F(EntryOtherUsers, AnotherUserWritesWhileTheDuplicateNumberMessageIsUp) {
    inserting<TIBDJRETEN>()([&](QWidget* t) {
        typeRetention(t);
        ASSERT_TRUE(ui.allAnswered());
        {
            zq::Database other = d->openAnother();
            auto rs = other.openTable("IBDJRETEN");
            rs.addNew();
            rs.set("IbCuit", kCuit);
            rs.set("DJMAno", kYear);
            rs.set("DJMMes", kMonth);
            rs.set("DJMSec", int16_t(0));
            rs.set("DJRETNro", int16_t(1));
            rs.set("DJRETAgente", QStringLiteral("RB2"));
            rs.set("DJRETImp", money("99"));
            rs.update();
        }
        int begun = -1, committed = -1;
        ui.expectMessage("Ya existe el registro").whenShown([&] {
            // A connection that does not wait: busy at once if the write lock is held.
            sqlite3* c = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(d->path()).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) ==
                SQLITE_OK) {
                sqlite3_busy_timeout(c, 0);
                begun = sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                if (begun == SQLITE_OK) {
                    sqlite3_exec(c, "UPDATE IBDJMAE SET DJMIDet = 20000000", nullptr, nullptr, nullptr);
                    committed = sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
                }
            }
            sqlite3_close(c);
        });
        click(t->findChild<QPushButton*>("Btn_enter"));
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_EQ(begun, SQLITE_OK) << "the other program's write did not wait for the message";
        EXPECT_EQ(committed, SQLITE_OK);
        EXPECT_TRUE(t->isVisible()) << "the refused save keeps the form";
        EXPECT_EQ(box(t, "edtZQA63")->text(), "10.00");
    });
    EXPECT_EQ(total("DJMIDet"), money("2000")) << "the other program's write is stored";
    EXPECT_EQ(d->find("IBDJRETEN", {kCuit, kYear, kMonth, int16_t(0), int16_t(1)})->text("DJRETAgente"), "RB2");
    EXPECT_EQ(d->count("IBDJRETEN", {kCuit}), 1) << "nothing of the refused save";
    EXPECT_EQ(total("DJMReten"), zq::Currency()) << "nor its totals";
}
