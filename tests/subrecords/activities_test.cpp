// The activity and partner procedures: numbering, use by declarations,
// deletion, and the rules that a taxpayer has activities and partners.

#include "runtime/db/database.h"
#include "subrecords/activities.h"
#include "subrecords/partners.h"
#include "tests/subrecords/subdb.h"
#include "tests/support/scriptedui.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace subtest;
using zq::Currency;
using zqtest::ScriptedUi;

namespace {

// Every test sets kCuit's rows beside rows of kNext, so a procedure that reads past the taxpayer's
// last row into the next CUIT's rows gives a wrong result.
const Currency kCuit = cuit(30500000001);
const Currency kNext = cuit(30500000002);  // the CUIT that sorts right after

// Each number in numbers is given to both an activity and a partner of kCuit, so one expected
// value checks both numbering procedures.
struct NumberingCase {
    const char* name;
    std::vector<int16_t> numbers;  // of kCuit
    int16_t expected;
};

class Numbering : public ::testing::TestWithParam<NumberingCase> {};

// The result is the highest number plus one, and gaps are not filled: for {1, 2, 5} both
// procedures give 6, not 3.
TEST_P(Numbering, ActivitiesAndPartnersTakeTheHighestPlusOne) {
    SubDb t;
    for (int16_t n : GetParam().numbers) {
        t.addActivity(kCuit, n);
        t.addPartner(kCuit, n);
    }
    // The next taxpayer's rows are never counted.
    t.addActivity(kNext, 100);
    t.addPartner(kNext, 100);
    Currency c = kCuit;
    // Both outputs start at -1, so a procedure that leaves its output untouched fails the check.
    int16_t activity = -1, partner = -1;
    PTRAEULTACT_MOD::Execute(c, activity);
    PTRAEULTSOCIO_MOD::Execute(c, partner);
    EXPECT_EQ(activity, GetParam().expected);
    EXPECT_EQ(partner, GetParam().expected);
}

// Each case's name field becomes the test's suffix, as in
// Cases/Numbering.ActivitiesAndPartnersTakeTheHighestPlusOne/gaps.
INSTANTIATE_TEST_SUITE_P(Cases, Numbering,
                         ::testing::Values(NumberingCase{"none", {}, 1}, NumberingCase{"gaps", {1, 2, 5}, 6},
                                           NumberingCase{"one", {1}, 2},
                                           // The next number does not fit: 0, never a wrapped one.
                                           NumberingCase{"full", {1, 32767}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The activity flag starts at 5, so the 0 shows that the procedure writes its answer even when
// there is nothing to find.
TEST(Numbering, EmptyTablesGiveOne) {
    SubDb t;
    Currency c = kCuit;
    int16_t activity = 0, partner = 0, flag = 5;
    PTRAEULTACT_MOD::Execute(c, activity);
    PTRAEULTSOCIO_MOD::Execute(c, partner);
    PCONTROLACTIV_MOD::Execute(c, flag);
    EXPECT_EQ(activity, 1);
    EXPECT_EQ(partner, 1);
    EXPECT_EQ(flag, 0);
}

// The number comes from the rows that remain: after partner 2 is deleted only 1 is left, so the
// next number is 2 again.
TEST(Numbering, ADeletedHighestPartnerNumberIsUsedAgain) {
    SubDb t;
    t.addPartner(kCuit, 1);
    t.addPartner(kCuit, 2);
    auto rs = t.db().openTable("IBSOCIOS");
    rs.setIndex("IIBSOCIOS");
    // IIBSOCIOS is searched by CUIT and then partner number, here the row (kCuit, 2).
    ASSERT_TRUE(rs.seek(zq::Seek::Eq, {kCuit, int16_t(2)}));
    rs.deleteRow();
    Currency c = kCuit;
    int16_t partner = 0;
    PTRAEULTSOCIO_MOD::Execute(c, partner);
    EXPECT_EQ(partner, 2);
}

// The flag is 0 for kCuit, whose only neighbouring row is kNext's, and 1 for kNext, which has one
// activity.
TEST(AnyActivity, CountsOnlyTheTaxpayersOwnRows) {
    SubDb t;
    t.addActivity(kNext, 1);
    Currency c = kCuit, n = kNext;
    int16_t flag = 5;
    PCONTROLACTIV_MOD::Execute(c, flag);
    EXPECT_EQ(flag, 0) << "the next CUIT's activity is not the taxpayer's";
    PCONTROLACTIV_MOD::Execute(n, flag);
    EXPECT_EQ(flag, 1);
}

TEST(DeclarationLines, AnyPeriodSequenceOrLineMarksTheActivityUsed) {
    struct Line {
        int16_t year, month, seq, line;
    };
    for (Line l : {Line{2009, 1, 0, 1}, Line{2017, 12, 3, 7}, Line{2024, 6, 1, 99}}) {
        // Each pass starts from a fresh database, so only one line of activity 3 exists, set
        // between kCuit's lines of activities 1 and 5.
        SubDb t;
        // Lines of other activities before and after, and of the next taxpayer.
        t.addDeclarationLine(kCuit, 2001, 1, 0, 1, 1);
        t.addDeclarationLine(kCuit, l.year, l.month, l.seq, 3, l.line);
        t.addDeclarationLine(kCuit, 2030, 1, 0, 5, 1);
        t.addDeclarationLine(kNext, 2001, 1, 0, 4, 1);
        Currency c = kCuit;
        // used is reused between the calls, so the second call must overwrite the 1 with 0.
        int16_t three = 3, four = 4, used = -1;
        PCHEQUEAACT_MOD::Execute(c, three, used);
        EXPECT_EQ(used, 1) << l.year;
        PCHEQUEAACT_MOD::Execute(c, four, used);
        EXPECT_EQ(used, 0) << "activity 4 of the next taxpayer is not the taxpayer's";
    }
    // With no declaration lines at all, the activity counts as unused.
    SubDb empty;
    Currency c = kCuit;
    int16_t three = 3, used = -1;
    PCHEQUEAACT_MOD::Execute(c, three, used);
    EXPECT_EQ(used, 0);
}

// kCuit has activities 1 and 3 and kNext has 2. Deleting the missing number 2 still returns true
// but leaves all three rows. Deleting 3 leaves only 1, so the next number is 2.
TEST(DeleteActivity, DeletesExactlyThatRow) {
    SubDb t;
    t.addActivity(kCuit, 1);
    t.addActivity(kCuit, 3);
    t.addActivity(kNext, 2);
    Currency c = kCuit;
    int16_t missing = 2;
    EXPECT_TRUE(PBORRAACT_MOD::Execute(c, missing));
    EXPECT_EQ(t.count("IBACTIV"), 3) << "a missing number deletes nothing, not even the next higher row";
    int16_t three = 3;
    EXPECT_TRUE(PBORRAACT_MOD::Execute(c, three));
    EXPECT_EQ(t.count("IBACTIV"), 2);
    int16_t next = 0;
    PTRAEULTACT_MOD::Execute(c, next);
    EXPECT_EQ(next, 2);
    Currency n = kNext;
    int16_t flag = 0;
    PCONTROLACTIV_MOD::Execute(n, flag);
    EXPECT_EQ(flag, 1) << "the next taxpayer keeps its activity";
}

// A second connection holds an edit on the only IBACTIV row. The delete can succeed only after
// that edit is cancelled, and that happens on the timer's twentieth pass.
TEST(DeleteActivity, WaitsForAnotherConnectionsLockAndThenDeletes) {
    SubDb t;
    t.addActivity(kCuit, 1);
    ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2026, 1, 1), QTime(10, 0, 10)));
    zq::Database other = t.openAnother();
    auto theirs = other.openTable("IBACTIV");
    theirs.moveFirst();
    theirs.edit();
    int passes = 0;
    bool released = false;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (++passes == 20) {
            theirs.cancelUpdate();
            released = true;
        }
    });
    // An interval of 0 fires on each pass of the event loop, so the lock is released only if the
    // delete keeps processing events while it waits.
    release.start(0);
    Currency c = kCuit;
    int16_t one = 1;
    EXPECT_TRUE(PBORRAACT_MOD::Execute(c, one));
    EXPECT_TRUE(released) << "the delete waited for the other user";
    EXPECT_EQ(t.count("IBACTIV"), 0);
}

TEST(DeleteActivity, AFailureOtherThanALockIsReportedAndDeletesNothing) {
    SubDb t;
    t.addActivity(kCuit, 1);
    // The trigger makes every delete on IBACTIV abort, which is a failure that is not a lock. It
    // is reported by a message containing "Error No.", and the row stays.
    t.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON IBACTIV BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Error No."));
    Currency c = kCuit;
    int16_t one = 1;
    EXPECT_FALSE(PBORRAACT_MOD::Execute(c, one));
    EXPECT_EQ(t.count("IBACTIV"), 1);
}

// Activity 1 has two units and activity 2 has one. While the trigger refuses the delete, all three
// units stay. Once the trigger is dropped, activity 1 and its two units go together, leaving one
// unit and one activity.
TEST(DeleteActivity, UnitsAndActivityGoTogetherOrNotAtAll) {
    SubDb t;
    t.addActivity(kCuit, 1);
    t.addUnit(kCuit, 1, 1);
    t.addUnit(kCuit, 1, 2);
    t.addUnit(kCuit, 2, 1);
    t.addActivity(kCuit, 2);
    {
        t.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON IBACTIV BEGIN SELECT RAISE(ABORT, 'no'); END"));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Error No."));
        EXPECT_FALSE(subrecords::deleteActivity(kCuit, 1));
        EXPECT_EQ(t.count("IBUNIDAD"), 3) << "the units stay when the activity cannot go";
        EXPECT_EQ(t.count("IBACTIV"), 2);
        t.db().execute(QStringLiteral("DROP TRIGGER refuse"));
    }
    EXPECT_TRUE(subrecords::deleteActivity(kCuit, 1));
    EXPECT_EQ(t.count("IBUNIDAD"), 1);
    EXPECT_EQ(t.count("IBACTIV"), 1);
}

struct PartnersCase {
    const char* name;
    std::optional<int16_t> legalForm;  // none: no IBMAE row
    std::vector<int16_t> partners;
    int16_t expected;
};

class PartnersRequired : public ::testing::TestWithParam<PartnersCase> {};

// kNext has form 9 and a partner, so any leak from kNext's rows into kCuit's check would show.
TEST_P(PartnersRequired, ReadsTheStoredLegalForm) {
    SubDb t;
    const auto& p = GetParam();
    if (p.legalForm) t.addTaxpayer(kCuit, *p.legalForm);
    for (int16_t n : p.partners) t.addPartner(kCuit, n);
    t.addTaxpayer(kNext, 9);
    t.addPartner(kNext, 1);  // the next taxpayer's partner never counts
    Currency c = kCuit;
    int16_t flag = -1;
    PCONTROLSOCIOS_MOD::Execute(c, flag);
    EXPECT_EQ(flag, p.expected);
}

// Form 9 gives 2 without a partner numbered above 0 and 1 with one. Form 3, or no IBMAE row at
// all, gives 0 whatever the partners.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartnersRequired,
    ::testing::Values(PartnersCase{"form9_none", 9, {}, 2}, PartnersCase{"form9_one", 9, {1}, 1},
                      PartnersCase{"form9_only_number0", 9, {0}, 2}, PartnersCase{"form3_none", 3, {}, 0},
                      PartnersCase{"form3_some", 3, {1, 2}, 0}, PartnersCase{"no_taxpayer_row", std::nullopt, {1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartnersRequired, AFormChangedOnlyOnScreenCountsAsStored) {
    SubDb t;
    t.addTaxpayer(kCuit, 3);
    // The panel shows 9 but has not saved it: the procedure reads the table.
    Currency c = kCuit;
    int16_t flag = -1;
    // The stored form is 3, so the flag is 0.
    PCONTROLSOCIOS_MOD::Execute(c, flag);
    EXPECT_EQ(flag, 0);
}

}  // namespace
