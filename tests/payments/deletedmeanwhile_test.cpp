// The payment and credit entries saved after another user deleted the
// taxpayer (or the payment's declaration) while the form was being typed
// into: nothing is written, the save says why once, and the form stays
// open with what was typed.

#include "declarations/creation/declarationkey.h"
#include "payments/tibbenef.h"
#include "payments/tibpagacue.h"
#include "tests/payments/payfixture.h"
#include "tests/support/otheruser.h"

#include <functional>

using namespace paytest;
namespace dc = declarations::creation;

namespace {

// Every test here also stores the three regimes, because the credit form looks up the regime that
// covers the year typed into it.
class DeletedMeanwhile : public PayFormTest {
protected:
    void SetUp() override {
        PayFormTest::SetUp();
        regimes();
    }
    static QLineEdit* box(QWidget* t, const char* name) { return child<QLineEdit>(t, name); }
};

}  // namespace

TEST_F(DeletedMeanwhile, AnEntrySavedAfterTheDeletionWritesNothingAndSaysWhy) {
    const DeclKey key;
    // The payment case opens the payment form in insert mode for the key's declaration with
    // payment number 1. Its filler picks the office and types the remaining fields.
    const EntryCase payment{"TIBPAGACUE", "IBPAGACUE", opens<TIBPAGACUE>([key] {
                                QString mode = QStringLiteral("INS");
                                Currency c = key.cuit;
                                int16_t y = key.year, m = key.month, s = key.seq, nr = 1;
                                TIBPAGACUE::ZQObjDsp(mode, c, y, m, s, nr);
                            }),
                            [](QWidget* t) {
                                choose(child<QComboBox>(t, "cmbZQA255"), "Casa Central");
                                type(box(t, "edtZQA235"), "1");
                                type(box(t, "edtZQA234"), "2015");
                                type(box(t, "edtZQA238"), "100");
                            },
                            "edtZQA238", "100.00"};
    // The credit's header is written as the focus enters its lines.
    const EntryCase credit{"TIBBENEF", "IBBENEF", opens<TIBBENEF>([key] {
                               QString mode = QStringLiteral("INS");
                               // The credit opens with origin year 0, so its header starts empty
                               // and the year is typed. kCuit equals key.cuit because DeclKey
                               // defaults to it.
                               Currency c = kCuit;
                               int16_t year = 0, a = key.year, m = key.month, s = key.seq;
                               TIBBENEF::ZQObjDsp(mode, c, year, a, m, s);
                           }),
                           [](QWidget* t) {
                               type(box(t, "edtZQA250"), "2013");
                               type(box(t, "edtZQA226"), "1234.57");
                           },
                           "edtZQA226", "1234.57"};
    // Shared by the two taxpayer cases. Going through d->openAnother() makes the deletion come
    // from a second user.
    const auto deleteTaxpayer = [&] { deleteTaxpayerAsAnotherUser(d->openAnother(), kCuit); };
    struct Case {
        const char* gone;
        const EntryCase& form;
        std::function<void()> deleteIt;
        QString message;
    };
    const Case cases[] = {
        {"taxpayer", payment, deleteTaxpayer, dc::taxpayerDeletedText()},
        {"declaration", payment,
         [&] { deleteDeclarationAsAnotherUser(d->openAnother(), kCuit, key.year, key.month, key.seq); },
         dc::declarationDeletedText()},
        {"taxpayer", credit, deleteTaxpayer, dc::taxpayerDeletedText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form.name) + ", " + c.gone + " deleted");
        // A previous case may have deleted the taxpayer or the declaration. Only the missing one
        // is stored again, so each case starts with both present.
        if (!d->find("IBMAE", {kCuit})) d->insert("IBMAE", {{"IbCuit", kCuit}});
        if (!d->find("IBDJMAE", {kCuit, key.year, key.month, key.seq})) declaration(key);
        saveAfterDeletion(ui, c.form, c.deleteIt, c.message);
        EXPECT_EQ(d->count(QString::fromLatin1(c.form.table), {kCuit}), 0) << "no row without its taxpayer";
        // A transaction level of zero shows that the refused save left no transaction open.
        EXPECT_EQ(d->db().transactionLevel(), 0);
    }
}
