// The taxpayer's sub-record entries saved after another user deleted the
// taxpayer while the form was being typed into: nothing is written (no row
// belongs to a taxpayer that is gone), the save says why once, and the form
// stays open with what was typed.

#include "subrecords/tibactiv.h"
#include "subrecords/tibcbu.h"
#include "subrecords/tibsocios.h"
#include "subrecords/tibunidad.h"
#include "taxpayers/checks/taxpayerhold.h"
#include "tests/subrecords/formfixture.h"
#include "tests/support/otheruser.h"

#include <functional>

using namespace subtest;

namespace {

constexpr long long kFirm = 30500000017;

// Besides the base fixture, there is an agent, and activity 111111 with its category 1, so the
// codes the entries type exist.
class DeletedMeanwhile : public SubFormTest {
protected:
    void SetUp() override {
        SubFormTest::SetUp();
        addAgent(db->db(), "AR-006", "AR", "BANCO DEL OESTE");
        auto rs = db->db().openTable("ACTIVIDADES");
        rs.addNew();
        rs.set("ActCod", int32_t(111111));
        rs.set("ActDes", QStringLiteral("COMERCIO"));
        rs.set("ActAlic12", money("3.5"));
        rs.update();
        db->addCategory(1, 111111, QStringLiteral("1"));
    }
    static QLineEdit* box(QWidget* t, const char* name) { return child<QLineEdit>(t, name); }
};

}  // namespace

TEST_F(DeletedMeanwhile, AnEntrySavedAfterTheTaxpayersDeletionWritesNothingAndSaysWhy) {
    // Each case names the form and the table it writes, opens the form in its mode for kFirm,
    // types the entry, and ends with one box and the text typed into it.
    const EntryCase forms[] = {
        {"TIBACTIV", "IBACTIV", opens<TIBACTIV>([] {
             QString mode = QStringLiteral("INS");
             Currency c = cuit(kFirm);
             int16_t nro = 2, type = 0;  // activity 1 is the unit's
             TIBACTIV::ZQObjDsp(mode, c, nro, type);
         }),
         [](QWidget* t) {
             type(box(t, "edtZQA5"), "111111");
             type(box(t, "edtZQA18"), "01/02/2012");
         },
         "edtZQA5", "111111"},
        {"TIBCBU", "IBCBU", opens<TIBCBU>([] {
             // The insert starts with an empty CBU; the number is typed into edtZQA149 afterwards.
             QString mode = QStringLiteral("INS"), cbu;
             Currency c = cuit(kFirm);
             TIBCBU::ZQObjDsp(mode, c, cbu);
         }),
         [](QWidget* t) { type(box(t, "edtZQA149"), "0170000030000000123456"); }, "edtZQA149",
         "0170000030000000123456"},
        {"TIBSOCIOS", "IBSOCIOS", opens<TIBSOCIOS>([] {
             QString mode = QStringLiteral("INS");
             Currency c = cuit(kFirm);
             int16_t nro = 1;
             TIBSOCIOS::ZQObjDsp(mode, c, nro);
         }),
         [](QWidget* t) {
             type(box(t, "edtZQA93"), "20123456786");
             type(box(t, "edtZQA94"), "PEREZ");
         },
         "edtZQA94", "PEREZ"},
        // The units are only ever modified: the unit is gone with its taxpayer.
        {"TIBUNIDAD", "IBUNIDAD", opens<TIBUNIDAD>([] {
             QString mode = QStringLiteral("UPD");
             Currency c = cuit(kFirm);
             // Activity 1 and unit 1 are the rows added for kFirm at the start of each pass.
             int16_t activity = 1, unit = 1;
             TIBUNIDAD::ZQObjDsp(mode, c, activity, unit);
         }),
         [](QWidget* t) { type(box(t, "edtZQA101"), "2"); }, "edtZQA101", "2"},
    };
    for (const EntryCase& f : forms) {
        SCOPED_TRACE(f.name);
        // The taxpayer is added again on every pass because the pass before deleted it. Activity 1
        // and unit 1 give the unit form a row to modify and the activity form a number to avoid.
        addTaxpayerRow(db->db(), kFirm, 2, 9, ymd(2010, 1, 1));
        db->addActivity(cuit(kFirm), 1, 111111);
        db->addUnit(cuit(kFirm), 1, 1, 1);
        // The deletion runs over a second connection, as another user, and the save is expected to
        // report taxpayerDeletedText.
        saveAfterDeletion(
            ui, f, [&] { deleteTaxpayerAsAnotherUser(db->openAnother(), cuit(kFirm)); },
            taxpayers::taxpayerDeletedText());
        auto rs = db->db().openTable(QString::fromLatin1(f.table), OpenMode::ReadOnly);
        // Zero rows covers the form's own row and, for IBACTIV and IBUNIDAD, the rows added at the
        // start of the pass, so the other user's deletion must have taken those too.
        EXPECT_EQ(rs.recordCount(), 0) << "no row without its taxpayer";
        // A failed save must leave no transaction open, or the next pass would run inside it.
        EXPECT_EQ(db->db().transactionLevel(), 0);
    }
}
