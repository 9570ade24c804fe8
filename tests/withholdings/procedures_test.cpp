// The record procedures of retentions, perceptions and bank collections:
// numbering and the period it adds, the insert and its failure, the delete,
// the duplicate rule, the agent test and the taxpayer's start date.

#include "withholdings/procedures.h"

#include "runtime/forms/appcontext.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/formtest.h"
#include "tests/support/helpers.h"
#include "tests/support/scriptedui.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace decltest;
using withholdings::Kind;

namespace {

const int16_t kYear = 2016, kMonth = 3;

// The four fields that name one declaration (taxpayer, year, month, sequence); every row helper
// below starts from them.
Fields declarationKey(const zq::Currency& cuit, int16_t y, int16_t m, int16_t s) {
    return {{"IbCuit", cuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", s}};
}

// Takes the table and number field names from tableOf, so one helper serves all three kinds;
// fields in `more` are appended after the key and number, and no other column is set.
void addRow(DeclDb& d, Kind kind, const zq::Currency& cuit, int16_t y, int16_t m, int16_t s, int16_t nro,
            const Fields& more = {}) {
    const auto& t = withholdings::tableOf(kind);
    Fields f = declarationKey(cuit, y, m, s);
    f.push_back({QString::fromLatin1(t.number), nro});
    f.insert(f.end(), more.begin(), more.end());
    d.insert(QString::fromLatin1(t.table), f);
}

int16_t numberOf(Kind kind, const zq::Currency& cuit, int16_t y, int16_t m, int16_t s) {
    // Starts at -7 so that a procedure which never writes its output shows up as -7 rather than as
    // a plausible number.
    int16_t n = -7;
    switch (kind) {
    case Kind::Retention: PCARGARET_MOD::Execute(cuit, y, m, s, n); break;
    case Kind::Perception: PCARGAPER_MOD::Execute(cuit, y, m, s, n); break;
    case Kind::Bank: PCARGABAN_MOD::Execute(cuit, y, m, s, n); break;
    }
    return n;
}

bool removeRow(Kind kind, const zq::Currency& cuit, int16_t y, int16_t m, int16_t s, int16_t nro) {
    switch (kind) {
    case Kind::Retention: return PBORRARET_MOD::Execute(cuit, y, m, s, nro);
    case Kind::Perception: return PBORRAPER_MOD::Execute(cuit, y, m, s, nro);
    case Kind::Bank: return PBORRABAN_MOD::Execute(cuit, y, m, s, nro);
    }
    // Reached only for a Kind value outside the three cases.
    return false;
}

class Withholdings : public ::testing::Test {
protected:
    void SetUp() override {
        // One activity whose code is in the nomenclature: a new period gets one line.
        d.insert("ACTIVIDADES", {{"ActCod", int32_t(200)}, {"ActDes", QStringLiteral("Comercio")},
                                 {"ActAlic12", zq::Currency::fromInt(3)}, {"ACTALIC17", 3.5}});
        d.insert("IBACTIV", {{"IbCuit", kCuit}, {"IbActivNro", int16_t(1)}, {"ActCod", int32_t(200)},
                             {"IbActivFecIni", ymd(2000, 1, 1)}});
    }
    zqtest::ScriptedUi ui;
    DeclDb d;
    zq::Currency cuit = kCuit;
};

}  // namespace

// For each kind the next number is the highest of that declaration plus one: none gives 1, rows 1,
// 2 and 5 give 6, and after 5 is deleted rows 1 and 2 give 3. The three rows numbered 9 would make
// it 10 if they were counted.
TEST_F(Withholdings, NumbersFollowTheHighestOfTheDeclarationForEachKind) {
    for (Kind kind : {Kind::Retention, Kind::Perception, Kind::Bank}) {
        SCOPED_TRACE(withholdings::tableOf(kind).table);
        const int16_t seq = 1;
        EXPECT_EQ(numberOf(kind, cuit, kYear, kMonth, seq), 1);
        for (int16_t n : {1, 2, 5}) addRow(d, kind, cuit, kYear, kMonth, seq, n);
        // Rows of a neighbouring declaration and taxpayer do not count.
        addRow(d, kind, cuit, kYear, kMonth, int16_t(2), 9);
        addRow(d, kind, cuit, kYear, int16_t(4), int16_t(0), 9);
        addRow(d, kind, kNeighbour, kYear, kMonth, seq, 9);
        EXPECT_EQ(numberOf(kind, cuit, kYear, kMonth, seq), 6);
        EXPECT_TRUE(removeRow(kind, cuit, kYear, kMonth, seq, 5));
        EXPECT_EQ(numberOf(kind, cuit, kYear, kMonth, seq), 3);
        // A number that is not there: nothing deleted, nothing shown.
        EXPECT_FALSE(removeRow(kind, cuit, kYear, kMonth, seq, 5));
        EXPECT_FALSE(removeRow(kind, cuit, kYear, kMonth, seq, 3));
        // Rows 1 and 2 are all that remain, since both failed deletes removed nothing.
        EXPECT_EQ(d.count(withholdings::tableOf(kind).table, {cuit, kYear, kMonth, seq}), 2);
        // Sequence 12 of the same month has no rows of its own, so it starts again at 1.
        EXPECT_EQ(numberOf(kind, cuit, kYear, kMonth, int16_t(12)), 1);
    }
    // No message came from any kind, the failed deletes included.
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Withholdings, NumberingAddsAMissingPeriodOnce) {
    // The declaration does not exist yet, so this first call adds its master row and one activity
    // line from the activity set up in SetUp.
    EXPECT_EQ(numberOf(Kind::Perception, cuit, kYear, kMonth, int16_t(0)), 1);
    ASSERT_TRUE(d.find("IBDJMAE", {cuit, kYear, kMonth, int16_t(0)}));
    EXPECT_EQ(d.count("IBDJACT", {cuit, kYear, kMonth, int16_t(0)}), 1);
    // The raw 12340000 reads back below as money("1234"); the later calls must leave this value
    // untouched, which shows they did not write the master row again.
    d.db().execute(QStringLiteral("UPDATE IBDJMAE SET DJMIDet = 12340000"));
    EXPECT_EQ(numberOf(Kind::Retention, cuit, kYear, kMonth, int16_t(0)), 1);
    // A different kind and sequence 3 of the same year and month add no second master row or
    // activity line: both counts stay at 1.
    EXPECT_EQ(numberOf(Kind::Bank, cuit, kYear, kMonth, int16_t(3)), 1);
    EXPECT_EQ(d.count("IBDJMAE", {cuit}), 1);
    EXPECT_EQ(d.count("IBDJACT", {cuit}), 1);
    EXPECT_EQ(d.find("IBDJMAE", {cuit, kYear, kMonth, int16_t(0)})->currency("DJMIDet"), money("1234"));
}

TEST_F(Withholdings, InsertTakesTheNextNumberAndStoresEveryField) {
    for (int16_t n : {1, 2, 3}) addRow(d, Kind::Retention, cuit, kYear, kMonth, int16_t(0), n);
    int16_t number = 1;
    EXPECT_TRUE(PGRABARET_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("AG01"),
                                       ymd(2016, 3, 10), money("123.45"), money("778899"), int16_t(7), number));
    // The number passed in is not used: with rows 1 to 3 the row is stored as 4 and the output is
    // one past it, 5.
    EXPECT_EQ(number, 5);
    auto r = d.find("IBDJRETEN", {cuit, kYear, kMonth, int16_t(0), int16_t(4)});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text("DJRETAgente"), "AG01");
    EXPECT_EQ(r->integer("DJRETACons"), 2015);
    EXPECT_EQ(r->date("DJRETFec"), ymd(2016, 3, 10));
    EXPECT_EQ(r->currency("DJRETImp"), money("123.45"));
    EXPECT_EQ(r->currency("DJRETNCons"), money("778899"));
    EXPECT_EQ(r->integer("DJRETSuc"), 7);

    // A perception in a period that has no declaration yet: the period comes first.
    number = 30;
    // Arguments in order: year of certificate 2016, agent, invoice parts 12 and 34567890, date,
    // amount -5.5, a zero amount not checked here, service number, type 3 and the number. The
    // negative amount and the twelve-digit service number are stored as given.
    EXPECT_TRUE(PGRABAPER_MOD::Execute(cuit, kYear, int16_t(11), int16_t(0), int16_t(2016), QStringLiteral("P-106"),
                                       int16_t(12), int32_t(34567890), ymd(2016, 11, 2), money("-5.5"), money("0"),
                                       money("987654321012"), int16_t(3), number));
    // Month 11 had no rows, so the row gets 1 and the output is 2, whatever the 30 passed in.
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(d.find("IBDJMAE", {cuit, kYear, int16_t(11), int16_t(0)}));
    auto p = d.find("IBDJPERCEP", {cuit, kYear, int16_t(11), int16_t(0), int16_t(1)});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text("DJPERAgente"), "P-106");
    EXPECT_EQ(p->integer("DJPERTipo"), 3);
    EXPECT_EQ(p->integer("DJPERFact1"), 12);
    EXPECT_EQ(p->longValue("DJPERFact2"), 34567890);
    EXPECT_EQ(p->integer("DJPERACons"), 2016);
    EXPECT_EQ(p->date("DJPERFecha"), ymd(2016, 11, 2));
    EXPECT_EQ(p->currency("DJPERImp"), money("-5.5"));
    EXPECT_EQ(p->currency("DJPERNServ"), money("987654321012"));
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Withholdings, FailedInsertStoresNothingAndKeepsTheNumber) {
    // The condition "1" fails every retention insert, while the perception insert fails only when
    // its amount is negative, and the call below passes -1.
    d.failOn("IBDJRETEN", "INSERT", "1");
    d.failOn("IBDJPERCEP", "INSERT", "NEW.DJPERImp < 0");
    ui.expectMessage("forced failure").expectMessage("forced failure");
    int16_t number = 8;
    EXPECT_FALSE(PGRABARET_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("AG01"),
                                        ymd(2016, 3, 10), money("1"), money("1"), int16_t(1), number));
    // A failed insert leaves the caller's number as it was.
    EXPECT_EQ(number, 8);
    EXPECT_FALSE(PGRABAPER_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("AG01"),
                                        int16_t(0), int32_t(0), ymd(2016, 3, 10), money("-1"), money("1"), money("0"),
                                        int16_t(1), number));
    EXPECT_EQ(number, 8);
    EXPECT_EQ(ui.messages().size(), 2u);
    // Nothing at all: not even the period the insert would have added.
    EXPECT_EQ(d.count("IBDJRETEN", {cuit}), 0);
    EXPECT_EQ(d.count("IBDJPERCEP", {cuit}), 0);
    // No master row exists in this test, so the period the insert would have added was undone
    // along with the row.
    EXPECT_EQ(d.count("IBDJMAE", {cuit}), 0);
}

TEST_F(Withholdings, NumbersTakenMeanwhileAreNotLost) {
    // Another user stored numbers 1 and 2 after this user was handed 1.
    int16_t number = 0;
    PCARGARET_MOD::Execute(cuit, kYear, kMonth, int16_t(0), number);
    ASSERT_EQ(number, 1);
    zq::Database other = d.openAnother();
    for (int16_t n : {1, 2}) {
        auto rs = other.openTable("IBDJRETEN");
        rs.addNew();
        for (const auto& [f, v] : declarationKey(cuit, kYear, kMonth, int16_t(0))) rs.set(f, v);
        rs.set("DJRETNro", n);
        rs.update();
    }
    EXPECT_TRUE(PGRABARET_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("X"),
                                       ymd(2016, 3, 1), money("1"), money("1"), int16_t(1), number));
    EXPECT_EQ(number, 4);
    EXPECT_EQ(d.count("IBDJRETEN", {cuit}), 3);
}

// Runs in a child process: opens the database named by the first argument and inserts as many
// retentions as the second says. Each one uses its loop index as the certificate number, so the
// rows differ from one another.
static zqtest::HelperRegistration insertRetentions("insert-retentions", [](const QStringList& args) {
    zqtest::ScriptedUi ui;
    zq::app().db = zq::Database::open(args.value(0));
    const int rows = args.value(1).toInt();
    // Printed only once the database is open, so the parent's readLine waits until both sides can
    // start together.
    std::printf("ready\n");
    std::fflush(stdout);
    int failed = 0;
    for (int i = 0; i < rows; ++i) {
        int16_t number = 0;
        if (!PGRABARET_MOD::Execute(kCuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("THEIRS"),
                                    ymd(2016, 3, 1), money("1"), zq::Currency::fromInt(i), int16_t(2), number))
            ++failed;
    }
    // The exit value adds the messages shown to the failed calls, so 0 means every insert went
    // through without a word.
    failed += static_cast<int>(ui.messages().size());
    zq::app().db.close();
    return failed;
});

// Both processes insert 25 retentions into one declaration at the same time.
TEST_F(Withholdings, TwoUsersInsertingIntoOneDeclaration) {
    const int rows = 25;
    std::unique_ptr<QProcess> p(zqtest::startHelper("insert-retentions", {d.path(), QString::number(rows)}));
    ASSERT_EQ(p->readLine().trimmed(), "ready");
    int failed = 0;
    for (int i = 0; i < rows; ++i) {
        int16_t number = 0;
        if (!PGRABARET_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("MINE"),
                                    ymd(2016, 3, 1), money("1"), zq::Currency::fromInt(i), int16_t(1), number))
            ++failed;
    }
    // (The helper may have ended, and been seen to end, while this side waited for a lock.)
    ASSERT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_EQ(failed, 0);
    std::set<int> numbers;
    auto rs = d.db().openTable("IBDJRETEN", zq::OpenMode::ReadOnly);
    rs.setIndex("IIBDJRETEN");
    // Walks the index from the first key at or above the taxpayer while the key still begins with
    // it.
    for (bool ok = rs.seek(zq::Seek::Ge, {cuit}); ok && rs.matchesPrefix({cuit}); rs.moveNext())
        numbers.insert(rs.integer("DJRETNro"));
    // Fifty distinct numbers whose highest is 50: neither side reused a number, and no number was
    // skipped.
    EXPECT_EQ(numbers.size(), size_t(2 * rows));
    EXPECT_EQ(*numbers.rbegin(), 2 * rows);
    // Both sides found the period missing at first, yet only one master row was added.
    EXPECT_EQ(d.count("IBDJMAE", {cuit}), 1);
}

TEST_F(Withholdings, DeleteWaitsForTheUserHoldingTheRow) {
    addRow(d, Kind::Bank, cuit, kYear, kMonth, int16_t(0), 1);
    // The other connection puts the bank row into edit and holds it until release cancels the edit
    // on its third turn, five milliseconds apart.
    zq::Database other = d.openAnother();
    auto theirs = other.openTable("IBDJBANCA");
    theirs.setIndex("IIBDJBANCA");
    ASSERT_TRUE(theirs.seek(zq::Seek::Eq, {cuit, kYear, kMonth, int16_t(0), int16_t(1)}));
    theirs.edit();
    int waited = 0;
    std::function<void()> release = [&] {
        if (++waited < 3) return zqtest::later(release, 5);
        theirs.cancelUpdate();
    };
    zqtest::later(release, 5);
    EXPECT_TRUE(PBORRABAN_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(1)));
    // At least three turns passed before the delete returned, so it waited for the row rather than
    // failing.
    EXPECT_GE(waited, 3);
    EXPECT_EQ(d.count("IBDJBANCA", {cuit}), 0);
}

TEST_F(Withholdings, FailedDeleteIsReportedOnceAndKeepsTheRow) {
    addRow(d, Kind::Perception, cuit, kYear, kMonth, int16_t(0), 1);
    d.failOn("IBDJPERCEP", "DELETE", "1");
    ui.expectMessage("forced failure");
    EXPECT_FALSE(PBORRAPER_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(1)));
    // The failed delete shows exactly one message, and the row stays.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(d.count("IBDJPERCEP", {cuit}), 1);
}

namespace {

// What a reader of another connection finds: for each kind, its total in the
// master row of sequence 0 against the sum of its rows.
struct Seen {
    // The number of rows across the three tables for sequence 0 of the taxpayer.
    int rows = 0;
    // Turns false as soon as one kind's master total differs from the sum of its rows.
    bool addsUp = true;
};
Seen seenBy(const zq::Database& reader, const zq::Currency& cuit) {
    Seen seen;
    const char* totals[] = {"DJMReten", "DJMPercep", "DJMBanca"};
    for (Kind kind : {Kind::Retention, Kind::Perception, Kind::Bank}) {
        const auto& t = withholdings::tableOf(kind);
        auto q = reader.query(QStringLiteral("SELECT COUNT(*) AS n, SUM(%1) AS s FROM %2 WHERE IbCuit = ? AND DJMSec = 0")
                                  .arg(QLatin1String(t.amount), QLatin1String(t.table)),
                              {cuit});
        seen.rows += q.integer("n");
        auto m = reader.query(QStringLiteral("SELECT %1 AS t FROM IBDJMAE WHERE IbCuit = ? AND DJMSec = 0")
                                  .arg(QLatin1String(totals[static_cast<int>(kind) - 1])),
                              {cuit});
        if (!(m.currency("t") == q.currency("s"))) seen.addsUp = false;
    }
    return seen;
}

}  // namespace

// A row and the declaration's totals go together: while another user holds
// the master row nothing is written, a reader never finds a total beside rows
// it does not add up, and a failure between the row and its total keeps
// neither.
TEST_F(Withholdings, ARowAndTheTotalsThatSumItAreWrittenTogether) {
    Fields master = declarationKey(cuit, kYear, kMonth, int16_t(0));
    // The totals match the rows added below: retention 10, perception 20, bank 30 + 5 = 35.
    master.insert(master.end(), {{"DJMIDet", money("100")}, {"DJMReten", money("10")}, {"DJMPercep", money("20")},
                                 {"DJMBanca", money("35")}, {"DJMTotal", money("35")}});
    d.insert("IBDJMAE", master);
    addRow(d, Kind::Retention, cuit, kYear, kMonth, int16_t(0), 1, {{"DJRETImp", money("10")}});
    addRow(d, Kind::Perception, cuit, kYear, kMonth, int16_t(0), 1, {{"DJPERImp", money("20")}});
    addRow(d, Kind::Bank, cuit, kYear, kMonth, int16_t(0), 1, {{"DJBANImp", money("30")}});
    addRow(d, Kind::Bank, cuit, kYear, kMonth, int16_t(0), 2, {{"DJBANImp", money("5")}});
    zq::Database reader = d.openAnother();
    ASSERT_TRUE(seenBy(reader, cuit).addsUp);
    struct Case {
        const char* what;
        std::function<bool()> run;
        int rowsAfter;
    };
    // Shared by both store cases, which each overwrite it.
    int16_t number = 0;
    const Case cases[] = {
        {"store a retention",
         [&] {
             return PGRABARET_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("AG"),
                                           ymd(2016, 3, 1), money("7.5"), money("1"), int16_t(1), number);
         },
         5},
        {"store a perception",
         [&] {
             return PGRABAPER_MOD::Execute(cuit, kYear, kMonth, int16_t(0), int16_t(2015), QStringLiteral("P"),
                                           int16_t(0), int32_t(0), ymd(2016, 3, 1), money("2.25"), money("1"),
                                           money("0"), int16_t(1), number);
         },
         6},
        {"delete a retention", [&] { return removeRow(Kind::Retention, cuit, kYear, kMonth, int16_t(0), 1); }, 5},
        {"delete a perception", [&] { return removeRow(Kind::Perception, cuit, kYear, kMonth, int16_t(0), 1); }, 4},
        {"delete a bank collection", [&] { return removeRow(Kind::Bank, cuit, kYear, kMonth, int16_t(0), 2); }, 3},
    };
    // Starts at the four rows added above; each case's rowsAfter follows from the one before: 4 +
    // 1 = 5, + 1 = 6, then 5, 4 and 3 after the three deletes.
    int rows = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failure between the row and its total: neither is written.
        d.failOn("IBDJMAE", "UPDATE", "1");
        const size_t before = ui.messages().size();
        ui.expectMessage("forced failure");
        EXPECT_FALSE(c.run());
        EXPECT_EQ(ui.messages().size(), before + 1);
        Seen after = seenBy(reader, cuit);
        EXPECT_EQ(after.rows, rows) << "the row is not written without its total";
        EXPECT_TRUE(after.addsUp);
        // Every trigger is dropped, the forced failure among them, so that the same case can
        // succeed below; the names are collected before any DROP runs.
        auto triggers = d.db().query("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        std::vector<QString> names;
        for (; !triggers.eof(); triggers.moveNext()) names.push_back(triggers.text("name"));
        for (const QString& name : names) d.db().execute("DROP TRIGGER " + name);
        // Another user holds the master row: the reader samples while the
        // procedure waits, then the row is let go.
        zq::Database other = d.openAnother();
        // The other connection holds the master row in edit. The reader samples five times, five
        // milliseconds apart, while the procedure waits, and the fifth sample lets the row go.
        auto held = other.openTable("IBDJMAE");
        held.setIndex("IIBDJMAE");
        ASSERT_TRUE(held.seek(zq::Seek::Eq, {cuit, kYear, kMonth, int16_t(0)}));
        held.edit();
        int samples = 0;
        std::function<void()> sample = [&] {
            const Seen now = seenBy(reader, cuit);
            EXPECT_EQ(now.rows, rows) << "nothing is written while the master row is held";
            EXPECT_TRUE(now.addsUp);
            if (++samples < 5) return zqtest::later(sample, 5);
            held.cancelUpdate();
        };
        zqtest::later(sample, 5);
        EXPECT_TRUE(c.run());
        // All five samples ran before the procedure returned, so it waited for the master row for
        // their whole span.
        EXPECT_EQ(samples, 5);
        const Seen done = seenBy(reader, cuit);
        EXPECT_EQ(done.rows, c.rowsAfter);
        EXPECT_TRUE(done.addsUp);
        rows = c.rowsAfter;
    }
    // One message per case, each from its forced failure; the runs that succeeded said nothing.
    EXPECT_EQ(ui.messages().size(), std::size(cases)) << "only the failures spoke";
}

// Two stored certificates, one in sequence 0 of March 2016 and one in sequence 12 of December
// 2015. A search leaves out the rows of its own month that belong to another sequence but counts
// those of any other month. Agent, branch, year of certificate and certificate number must all
// match.
TEST_F(Withholdings, RetentionDuplicates) {
    auto stored = [&](int16_t y, int16_t m, int16_t s, const char* ncons) {
        addRow(d, Kind::Retention, cuit, y, m, s, 1,
               {{"DJRETAgente", QStringLiteral("AG1")}, {"DJRETSuc", int16_t(3)}, {"DJRETNCons", money(ncons)},
                {"DJRETACons", int16_t(2015)}});
    };
    stored(kYear, kMonth, 0, "100");
    stored(int16_t(2015), int16_t(12), 12, "200");
    struct Case {
        const char* what;
        int16_t y, m, s;
        const char* agent;
        int16_t suc, acons;
        const char* ncons;
        int16_t found;
    };
    const Case cases[] = {
        {"same month and sequence", kYear, kMonth, 0, "AG1", 3, 2015, "100", 1},
        {"same month, another sequence", kYear, kMonth, 1, "AG1", 3, 2015, "100", 0},
        {"another month", kYear, 4, 1, "AG1", 3, 2015, "100", 1},
        {"another year", 2017, kMonth, 0, "AG1", 3, 2015, "100", 1},
        {"sequence 12 of its month", 2015, 12, 12, "AG1", 3, 2015, "200", 1},
        {"sequence 1 of the month of sequence 12", 2015, 12, 1, "AG1", 3, 2015, "200", 0},
        {"sequence 12 from another month", kYear, kMonth, 12, "AG1", 3, 2015, "200", 1},
        {"code with trailing blanks", kYear, kMonth, 0, "AG1   ", 3, 2015, "100", 1},
        {"code in lower case", kYear, kMonth, 0, "ag1", 3, 2015, "100", 0},
        {"another branch", kYear, kMonth, 0, "AG1", 4, 2015, "100", 0},
        {"another year of certificate", kYear, kMonth, 0, "AG1", 3, 2014, "100", 0},
        {"another certificate", kYear, kMonth, 0, "AG1", 3, 2015, "100.0001", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set to 7 first, so each case shows the procedure wrote its answer as 0 or 1.
        int16_t found = 7;
        PBUSCARET_MOD::Execute(cuit, c.y, c.m, c.s, QString::fromLatin1(c.agent), c.suc, c.acons, money(c.ncons),
                               found);
        EXPECT_EQ(found, c.found);
    }
    // Another taxpayer's search does not see these rows.
    int16_t found = 7;
    // April finds the March row for this taxpayer, but the same search for the neighbour finds
    // nothing.
    PBUSCARET_MOD::Execute(kNeighbour, kYear, 4, 0, QStringLiteral("AG1"), 3, 2015, money("100"), found);
    EXPECT_EQ(found, 0);
}

TEST_F(Withholdings, PerceptionDuplicatesByTypeOfDocument) {
    // A certificate (invoice parts 0 and 0), and an invoice stored as type 3.
    addRow(d, Kind::Perception, cuit, kYear, kMonth, 0, 1,
           {{"DJPERAgente", QStringLiteral("PB1  ")}, {"DJPERTipo", int16_t(1)}, {"DJPERNCons", money("55")},
            {"DJPERACons", int16_t(2016)}, {"DJPERFact1", int16_t(0)}, {"DJPERFact2", int32_t(0)}});
    addRow(d, Kind::Perception, cuit, kYear, 1, 0, 1,
           {{"DJPERAgente", QStringLiteral("PB1")}, {"DJPERTipo", int16_t(3)}, {"DJPERNCons", money("0")},
            {"DJPERACons", int16_t(0)}, {"DJPERFact1", int16_t(4)}, {"DJPERFact2", int32_t(777)}});
    // A row whose document fields were never filled in: they read as 0.
    addRow(d, Kind::Perception, cuit, kYear, 2, 0, 1, {{"DJPERAgente", QStringLiteral("PB2")}, {"DJPERTipo", int16_t(2)}});
    struct Case {
        const char* what;
        int16_t s;
        const char* agent;
        int16_t tipo, acons;
        const char* ncons;
        int16_t f1;
        int32_t f2;
        int16_t found;
    };
    // Type 1 matches on agent, year and certificate number whatever the invoice parts (9 and 9
    // here). Types 2 and 3 match on the two invoice parts, where parts 0 and 0 also meet the
    // certificate. Rows of another month count whatever the sequence, and a type outside 1 to 3
    // finds nothing.
    const Case cases[] = {
        {"certificate", 0, "PB1", 1, 2016, "55", 9, 9, 1},
        {"certificate, other sequence", 1, "PB1", 1, 2016, "55", 0, 0, 0},
        {"certificate of another year", 0, "PB1", 1, 2015, "55", 0, 0, 0},
        {"type 2 with parts 0 and 0 meets the certificate", 0, "PB1", 2, 0, "0", 0, 0, 1},
        {"type 2 meets the type-3 invoice", 0, "PB1", 2, 0, "0", 4, 777, 1},
        {"type 3 meets it", 1, "PB1", 3, 0, "0", 4, 777, 1},
        {"another second part", 0, "PB1", 2, 0, "0", 4, 778, 0},
        {"another first part", 0, "PB1", 3, 0, "0", 5, 777, 0},
        {"agent in lower case", 0, "pb1", 2, 0, "0", 4, 777, 0},
        {"empty document fields read as 0", 0, "PB2", 2, 0, "0", 0, 0, 1},
        {"empty certificate fields read as 0", 0, "PB2", 1, 0, "0", 0, 0, 1},
        {"not as another number", 0, "PB2", 2, 0, "0", 0, 1, 0},
        {"type 0 searches nothing", 0, "PB1", 0, 2016, "55", 0, 0, 0},
        {"type -1 searches nothing", 0, "PB1", -1, 2016, "55", 4, 777, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t found = 7;
        PBUSCAPER_MOD::Execute(cuit, kYear, kMonth, c.s, QString::fromLatin1(c.agent), c.acons, money(c.ncons), c.f1,
                               c.f2, c.tipo, found);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(Withholdings, BankCollectionDuplicates) {
    // The same collection means the same account, date and amount; the last argument names a row
    // number to leave out, which only applies within the searched declaration.
    const QString cbu = QStringLiteral("0110599520000001234567");
    addRow(d, Kind::Bank, cuit, kYear, kMonth, 0, 4,
           {{"CBUNro", cbu}, {"DJBANFec", ymd(2016, 3, 5)}, {"DJBANImp", money("500")}});
    struct Case {
        const char* what;
        int16_t m, s;
        QString cbu;
        zq::Date date;
        const char* amount;
        int16_t except;
        int16_t found;
    };
    // "another month" searches April, sequence 2, and still finds the March row; "the number only
    // counts in its own declaration" leaves out 4 in April, so March's row 4 is still found.
    const Case cases[] = {
        {"same collection", kMonth, 0, cbu, ymd(2016, 3, 5), "500", 0, 1},
        {"only the date differs", kMonth, 0, cbu, ymd(2016, 3, 6), "500", 0, 0},
        {"only the amount differs", kMonth, 0, cbu, ymd(2016, 3, 5), "500.01", 0, 0},
        {"another account", kMonth, 0, QStringLiteral("0110599520000001234568"), ymd(2016, 3, 5), "500", 0, 0},
        {"another month", 4, 2, cbu, ymd(2016, 3, 5), "500", 0, 1},
        {"same month, another sequence", kMonth, 1, cbu, ymd(2016, 3, 5), "500", 0, 0},
        {"the row being changed left out", kMonth, 0, cbu, ymd(2016, 3, 5), "500", 4, 0},
        {"another row's number left out", kMonth, 0, cbu, ymd(2016, 3, 5), "500", 3, 1},
        {"the number only counts in its own declaration", 4, 0, cbu, ymd(2016, 3, 5), "500", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t found = 7;
        PBUSCABAN_MOD::Execute(cuit, kYear, c.m, c.s, c.cbu, c.date, money(c.amount), found, c.except);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(Withholdings, AgentBelongsToTheGroupOfItsKind) {
    const std::pair<const char*, const char*> agents[] = {
        {"RB1", "RB"}, {"PB1", "PB"}, {"AS1", "AS"}, {"AR1", "AR"}, {"BL1  ", "RB"}};
    for (auto [code, group] : agents)
        d.insert("AGENTES", {{"AGAgente", QString::fromLatin1(code)}, {"AGGrupo", QString::fromLatin1(group)}});
    struct Case {
        int16_t kind;
        const char* code;
        int16_t notAgent;
    };
    // Kind 1 takes RB agents, 2 takes PB, and 3 takes AS or AR. A code not in its kind's group, a
    // lower-case code and an empty code give 1. Kinds 4, 0 and -1 give 0 whatever the code.
    const Case cases[] = {
        {1, "RB1", 0},    {1, "PB1", 1},    {2, "PB1", 0},   {2, "RB1", 1},  {3, "AS1", 0},
        {3, "AR1", 0},    {3, "RB1", 1},    {1, "RB1  ", 0}, {1, "rb1", 1},  {1, "BL1", 0},
        {1, "NOPE", 1},   {3, "NOPE", 1},   {1, "", 1},      {4, "NOPE", 0}, {0, "RB1", 0},
        {-1, "NOPE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 '%2'").arg(c.kind).arg(QLatin1String(c.code)).toStdString());
        int16_t notAgent = 7;
        PCONTROLARETPERBAN_MOD::Execute(c.kind, notAgent, QString::fromLatin1(c.code));
        EXPECT_EQ(notAgent, c.notAgent);
    }
}

TEST_F(Withholdings, StartDateOfTheTaxpayer) {
    d.insert("IBMAE", {{"IbCuit", kCuit}, {"IbFecInicio", ymd(2010, 6, 1)}});
    d.insert("IBMAE", {{"IbCuit", kNeighbour}});
    zq::Date date = ymd(1999, 1, 1);
    // The stored start date replaces the 1999 date passed in.
    PTRAEFECHAINICIO_MOD::Execute(kCuit, date);
    EXPECT_EQ(date, ymd(2010, 6, 1));
    PTRAEFECHAINICIO_MOD::Execute(kNeighbour, date);
    // A taxpayer without a start date gets the date emptied.
    EXPECT_TRUE(date.isEmpty());
    date = ymd(1999, 1, 1);
    // A taxpayer not in IBMAE leaves the date as passed.
    PTRAEFECHAINICIO_MOD::Execute(zq::Currency::fromInt(20999999990LL), date);
    EXPECT_EQ(date, ymd(1999, 1, 1));
}
