// The deduction entries saved after another user deleted the taxpayer, or
// the declaration, while the form was being typed into: nothing is written,
// the save says why once, and the form stays open with what was typed.

#include "declarations/creation/declarationkey.h"
#include "deductions/tibdesgra.h"
#include "deductions/tibsaldo.h"
#include "tests/deductions/fixture.h"
#include "tests/support/otheruser.h"

using namespace dedtest;
namespace dc = declarations::creation;

namespace {

// Year and month of the one declaration each pass recreates and one of the deletions removes.
const int16_t kYear = 2015, kMonth = 1;

class DeletedMeanwhile : public DeductionsTest {};

}  // namespace

TEST_F(DeletedMeanwhile, AnEntrySavedAfterTheDeletionWritesNothingAndSaysWhy) {
    const EntryCase forms[] = {
        {"TIBSALDO", "IBSALDO", opens<TIBSALDO>([] {
             QString mode = QStringLiteral("INS");
             Currency c = kCuit;
             int16_t y = kYear, m = kMonth, s = 0, nro = 1, avisa = 0, pri = 0;
             TIBSALDO::ZQObjDsp(mode, c, y, m, s, nro, avisa, pri);
         }),
         [](QWidget* t) {
             type(box(t, "edtZQA159"), "44");
             type(box(t, "edtZQA160"), "SALDO");
         },
         "edtZQA159", "44.00"},
        {"TIBDESGRA", "IBDESGRA", opens<TIBDESGRA>([] {
             QString mode = QStringLiteral("INS");
             Currency c = kCuit;
             int16_t y = kYear, m = kMonth, s = 0, nro = 1;
             TIBDESGRA::ZQObjDsp(mode, c, y, m, s, nro);
         }),
         [](QWidget* t) {
             type(box(t, "edtZQA192"), "10");
             type(box(t, "edtZQA194"), "LEY 2286");
         },
         "edtZQA192", "10.00"},
    };
    struct Gone {
        const char* name;
        std::function<void()> deleteIt;
        QString message;
    };
    // Each deletion runs on a second connection, as another user would. It is paired with the text
    // the save must show.
    const Gone gones[] = {
        {"taxpayer", [&] { deleteTaxpayerAsAnotherUser(db->openAnother(), kCuit); }, dc::taxpayerDeletedText()},
        {"declaration", [&] { deleteDeclarationAsAnotherUser(db->openAnother(), kCuit, kYear, kMonth, int16_t(0)); },
         dc::declarationDeletedText()},
    };
    for (const EntryCase& f : forms) {
        for (const Gone& g : gones) {
            SCOPED_TRACE(std::string(f.name) + ", " + g.name + " deleted");
            // The previous pass deleted the taxpayer or the declaration, so both are put back
            // before each pair.
            if (!db->find("IBMAE", {kCuit})) db->insert("IBMAE", {{"IbCuit", kCuit}});
            if (!db->find("IBDJMAE", {kCuit, kYear, kMonth, int16_t(0)})) declaration(kYear, kMonth, 0, "0", "1000");
            saveAfterDeletion(ui, f, g.deleteIt, g.message);
            // Nothing may be written to the entry's table for this CUIT.
            EXPECT_EQ(db->count(QString::fromLatin1(f.table), {kCuit}), 0) << "no line without its declaration";
            // A transaction level of 0 means the refused save left no transaction open on the main
            // connection.
            EXPECT_EQ(db->db().transactionLevel(), 0);
        }
    }
}
