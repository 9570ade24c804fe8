// The validation of the staged lines, the error rows and the incorporation.

#include "import/withholdingimport.h"
#include "runtime/data/recordaccess.h"
#include "tests/import/importfixture.h"

#include <algorithm>
#include <functional>

using namespace imptest;
using zq::Value;

namespace {

// Builds a date from year, month and day; the calls here pass real dates only.
zq::Date ymd(int y, int m, int d) { return *zq::Date::fromYmd(y, m, d); }

class Validation : public ImportCase {
protected:
    // A recorded retention or perception of the taxpayer.
    void recordRetention(int16_t year, int16_t month, int16_t seq, int16_t nro, int16_t branch = 1,
                         const char* certificate = "1001") {
        // The certificate number 1001 of 2015 at branch 1, as stored by default, is the one a
        // default retention line carries, so the default line meets it unless a case changes one
        // of them.
        insert("IBDJRETEN", {{"IbCuit", Value(cuit(kCuit))}, {"DJMAno", Value(year)}, {"DJMMes", Value(month)},
                             {"DJMSec", Value(seq)}, {"DJRETNro", Value(nro)}, {"DJRETAgente", Value("AG1")},
                             {"DJRETSuc", Value(branch)}, {"DJRETACons", Value(int16_t(2015))},
                             {"DJRETNCons", Value(money(certificate))}, {"DJRETImp", Value(money("10"))}});
    }
    void recordPerception(int16_t year, int16_t month, int16_t seq, int16_t nro, const Fields& more) {
        Fields f{{"IbCuit", Value(cuit(kCuit))}, {"DJMAno", Value(year)},     {"DJMMes", Value(month)},
                 {"DJMSec", Value(seq)},         {"DJPERNro", Value(nro)},   {"DJPERAgente", Value("AGP")},
                 {"DJPERImp", Value(money("1"))}};
        // The caller's fields are appended to the base ones, so a case adds its certificate or
        // invoice fields.
        f.insert(f.end(), more.begin(), more.end());
        insert("IBDJPERCEP", f);
    }
};

struct RetCase {
    const char* what;
    std::function<void(Ret&)> change;
    int code;
};

struct PerCase {
    const char* what;
    std::function<void(Per&)> change;
    int code;
};

}  // namespace

TEST_F(Validation, EachCheckOfARetentionLine) {
    // Each case changes a default line; the code is the one its check must give, 0 for a line that
    // passes.
    const std::vector<RetCase> cases{
        {"a good line", [](Ret&) {}, 0},
        {"another taxpayer's CUIT", [](Ret& r) { r.cuit = QString::number(kNeighbour); }, 1},
        {"an unknown agent with amount 0", [](Ret& r) { r.agent = "\"NOPE\""; r.amount = "0"; }, 2},
        {"an agent code in other letters", [](Ret& r) { r.agent = "\"ag1\""; }, 2},
        {"the agent's CUIT differs", [](Ret& r) { r.agentCuit = "30999999999"; }, 3},
        {"no certificate", [](Ret& r) { r.certificate = "0"; r.certificateYear = "1990"; }, 4},
        {"a certificate year of 2000", [](Ret& r) { r.certificateYear = "2000"; }, 5},
        {"year 1999", [](Ret& r) { r.date = "\"19991231\""; }, 7},
        {"a year after today's", [](Ret& r) { r.date = "\"20160101\""; }, 7},
        {"month 13", [](Ret& r) { r.date = "\"20151301\""; }, 8},
        {"day 00", [](Ret& r) { r.date = "\"20150100\""; }, 9},
        {"29 February of a common year", [](Ret& r) { r.date = "\"20150229\""; }, 10},
        {"amount 0", [](Ret& r) { r.amount = "0"; }, 11},
        {"a negative amount", [](Ret& r) { r.amount = "-5"; }, 0},
        {"a perception agent", [](Ret& r) { r.agent = "\"AGP\""; r.agentCuit = "30222222229"; }, 12},
        {"before the agent's start", [](Ret& r) { r.agent = "\"AGSTART\""; r.date = "\"20150209\""; }, 19},
        {"on the agent's start", [](Ret& r) { r.agent = "\"AGSTART\""; r.date = "\"20150210\""; }, 0},
        {"after the agent's end", [](Ret& r) { r.agent = "\"AGEND\""; r.date = "\"20150221\""; }, 20},
        {"on the agent's end", [](Ret& r) { r.agent = "\"AGEND\""; r.date = "\"20150220\""; }, 0},
        {"a later month of the declaration's year", [](Ret& r) { r.date = "\"20150401\""; }, 21},
        {"the declaration's month", [](Ret& r) { r.date = "\"20150331\""; }, 0},
        {"before the taxpayer's start", [](Ret& r) { r.date = "\"20091231\""; }, 22},
    };
    for (const RetCase& c : cases) {
        SCOPED_TRACE(c.what);
        Ret r;
        c.change(r);
        checkRetention(r, c.code);
    }
    // The taxpayer's start date.
    db().execute("UPDATE IBMAE SET IbFecInicio = ?", {Value(ymd(2015, 2, 16))});
    Ret r;
    checkRetention(r, 22);
    r.date = "\"20150216\"";
    checkRetention(r, 0);
}

TEST_F(Validation, CertificatesAlreadyRecorded) {
    struct Case {
        const char* what;
        std::function<void()> record;
        int code;
    };
    // A certificate counts as recorded when the same number and year sit at the same branch in
    // another period or in the declaration itself; another sequence of the same period, another
    // branch or another number does not.
    const std::vector<Case> cases{
        {"in the declaration itself", [&] { recordRetention(2015, 3, 0, 1); }, 6},
        {"in another period", [&] { recordRetention(2014, 12, 0, 1); }, 6},
        {"in another sequence of the period", [&] { recordRetention(2015, 3, 1, 1); }, 0},
        {"in another branch", [&] { recordRetention(2015, 3, 0, 1, 2); }, 0},
        {"another certificate", [&] { recordRetention(2014, 12, 0, 1, 1, "1002"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.record();
        checkRetention(Ret(), c.code);
    }
    // For perceptions the certificate rule is the same: another period gives 6, another sequence
    // of 2015/03 gives 0.
    const std::vector<std::pair<std::function<void()>, int>> perceptions{
        {[&] { recordPerception(2014, 1, 0, 1, {{"DJPERACons", Value(int16_t(2015))}, {"DJPERNCons", Value(money("5001"))}}); }, 6},
        {[&] { recordPerception(2015, 3, 2, 1, {{"DJPERACons", Value(int16_t(2015))}, {"DJPERNCons", Value(money("5001"))}}); }, 0},
    };
    for (const auto& [record, code] : perceptions) {
        record();
        checkPerception(Per(), code);
    }
}

TEST_F(Validation, TheRulesOfEachPerceptionType) {
    // Turns a line into one with an invoice: no certificate or certificate year, point of sale 3,
    // invoice 777.
    auto invoice = [](Per& p, const char* type) {
        p.type = type;
        p.certificate = "0";
        p.certificateYear = "0";
        p.pointOfSale = "3";
        p.invoice = "777";
    };
    const std::vector<PerCase> cases{
        {"type 1", [](Per&) {}, 0},
        {"type 1 without certificate", [](Per& p) { p.certificate = "0"; }, 4},
        {"type 1 with an invoice", [](Per& p) { p.pointOfSale = "1"; }, 13},
        {"type 1 with an invoice number", [](Per& p) { p.invoice = "5"; }, 13},
        {"type 1 with a service", [](Per& p) { p.service = "9"; }, 14},
        {"type 2", [&](Per& p) { invoice(p, "2"); }, 0},
        {"type 2 never checks certificates", [&](Per& p) { invoice(p, "2"); p.certificateYear = "1990"; }, 15},
        {"type 2 with a certificate", [&](Per& p) { invoice(p, "2"); p.certificate = "5"; }, 15},
        {"type 2 with a service", [&](Per& p) { invoice(p, "2"); p.service = "9"; }, 14},
        {"type 2 without invoice", [&](Per& p) { invoice(p, "2"); p.invoice = "0"; }, 17},
        {"type 3", [&](Per& p) { invoice(p, "3"); p.service = "9"; }, 0},
        {"type 3 without service", [&](Per& p) { invoice(p, "3"); }, 16},
        {"type 3 without invoice", [&](Per& p) { invoice(p, "3"); p.service = "9"; p.invoice = "0"; }, 17},
        {"a retention agent", [](Per& p) { p.agent = "\"AG1\""; p.agentCuit = "30111111118"; }, 12},
        {"a bad date comes before the type's rules", [](Per& p) { p.pointOfSale = "1"; p.date = "\"20151301\""; }, 8},
        {"the type's rules come before the agent's dates", [](Per& p) { p.pointOfSale = "1"; p.date = "\"20150401\""; }, 13},
    };
    for (const PerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Per p;
        c.change(p);
        checkPerception(p, c.code);
    }
    // Invoices recorded: in another period a duplicate, in another sequence of the period not.
    Per p;
    invoice(p, "2");
    // The invoice is point of sale 3, number 777, in period 2014/05, so the line gets 18.
    recordPerception(2014, 5, 0, 1, {{"DJPERFact1", Value(int16_t(3))}, {"DJPERFact2", Value(int32_t(777))}});
    checkPerception(p, 18);
    recordPerception(2015, 3, 1, 1, {{"DJPERFact1", Value(int16_t(3))}, {"DJPERFact2", Value(int32_t(777))}});
    checkPerception(p, 0);
    // Another point of sale with the same invoice number is another invoice.
    recordPerception(2015, 3, 1, 1, {{"DJPERFact1", Value(int16_t(4))}, {"DJPERFact2", Value(int32_t(777))}});
    checkPerception(p, 0) ;
}

TEST_F(Validation, LineNumbersAndErrorNumbersRunOnAcrossBothFilesAndKeepBothOut) {
    Ret r1, r2, r3;
    r1.number = "5";
    r2.number = "1";
    r2.amount = "0";  // line 1 in key order
    r3.number = "3";
    r3.certificate = "1002";
    Per p1, p2;
    p1.number = "9";
    p1.certificate = "0";  // line 5
    p2.number = "2";
    run(file("ret.txt", {r1.line(), r2.line(), r3.line()}), file("per.txt", {p1.line(), p2.line()}));
    // Each row reads error number, file kind, line number and code.
    EXPECT_EQ(errorRows(), (QStringList{"1 RET 1 11", "2 PER 5 4"}));
    ASSERT_EQ(errors->calls.size(), 1u);
    EXPECT_EQ(errors->calls[0], (std::vector<Value>{Value(cuit(kCuit))}));
    EXPECT_EQ(count("IBDJRETEN") + count("IBDJPERCEP"), 0) << "one rejected line keeps both files out";
    EXPECT_EQ(main->panel(3), QStringLiteral("PER"));
    // Perceptions alone start at line 1; the rows all carry the declaration's CUIT.
    Per other;
    other.cuit = QString::number(kNeighbour);
    // A run with perceptions only numbers its lines from 1, and the rows are keyed by the
    // declaration's CUIT, not the line's.
    run(std::nullopt, file("per.txt", {other.line()}));
    EXPECT_EQ(errorRows(), (QStringList{"1 PER 1 1"}));
    // The description stored with code 1.
    EXPECT_EQ(field("IMPORTA", {Value(cuit(kCuit)), Value(int32_t(1))}, "IPTDesc").toText(),
              QStringLiteral("No Coincide CUIT de Contribuyente"));
}

TEST_F(Validation, ACleanImportAppendsAfterTheExistingItemsAndRecomputesBothTotals) {
    // Existing items 4 and 2 come first, so the new retentions become items 5 and 6 and the new
    // perceptions 3 and 4; branch 9 and certificate 1 keep item 4 from making the new lines
    // duplicates.
    recordRetention(2015, 3, 0, 4, 9, "1");
    recordPerception(2015, 3, 0, 2, {});
    Ret r1, r2;
    r1.number = "1";
    r2.number = "2";
    r2.amount = "0.25";
    r2.branch = "2";
    // Two lines of one file with the same certificate are both taken.
    Per p1, p2;
    p1.number = "1";
    p2.number = "2";
    p2.amount = "-0.25";
    ui.expectMessage("Incorporado.Sin Errores de Importación");
    const size_t from = ui.log().size();
    run(file("ret.txt", {r1.line(), r2.line()}), file("per.txt", {p1.line(), p2.line()}));
    EXPECT_EQ(messagesSince(from).size(), 1);
    EXPECT_TRUE(errors->calls.empty());
    std::vector<Value> k = declaration();
    EXPECT_EQ(count("IBDJRETEN", k), 3);
    auto at = [&](std::vector<Value> key, int16_t n) {
        key.push_back(Value(n));
        return key;
    };
    EXPECT_EQ(field("IBDJRETEN", at(k, 5), "DJRETImp").toCurrency(), money("100.5"));
    EXPECT_EQ(field("IBDJRETEN", at(k, 6), "DJRETSuc").toInteger(), 2);
    EXPECT_EQ(field("IBDJRETEN", at(k, 6), "DJRETFec").toDate(), ymd(2015, 2, 15));
    EXPECT_EQ(field("IBDJPERCEP", at(k, 3), "DJPERNCons").toCurrency(), money("5001"));
    EXPECT_EQ(field("IBDJPERCEP", at(k, 4), "DJPERImp").toCurrency(), money("-0.25"));
    EXPECT_EQ(field("IBDJPERCEP", at(k, 4), "DJPERFecha").toDate(), ymd(2015, 2, 20));
    // The totals count every line of the declaration, the recorded ones included: retentions 10 +
    // 100.5 + 0.25 = 110.75.
    EXPECT_EQ(field("IBDJMAE", k, "DJMReten").toCurrency(), money("110.75"));
    EXPECT_EQ(field("IBDJMAE", k, "DJMPercep").toCurrency(), money("51"));
    EXPECT_EQ(count("IMPORTA"), 0);
}

// Thousands of lines: each is checked and written once, in the order of
// its record number (the file lists them backwards), with line numbers and
// item numbers that run on without a gap or a repeat.
TEST_F(Validation, ThousandsOfLinesAreEachCheckedAndWrittenOnceInRecordOrder) {
    constexpr int kLines = 2500;
    // Record numbers on both sides of 1024 and 2048, and the first and last ones.
    const std::vector<int> faulty{0, 1, 1023, 1024, 1025, 2047, 2048, 2499};  // record numbers with amount 0
    auto lines = [&](bool withFaults) {
        QList<QByteArray> out;
        for (int i = kLines - 1; i >= 0; --i) {
            Ret r;
            r.number = QString::number(i);
            const bool bad = withFaults && std::find(faulty.begin(), faulty.end(), i) != faulty.end();
            // Record i gets amount i + 1, so item n must hold n and the total is 2500 × 2501 / 2 =
            // 3,126,250.
            r.amount = bad ? QStringLiteral("0") : QString::number(i + 1);
            out << r.line();
        }
        return out;
    };
    run(file("ret.txt", lines(true)), std::nullopt);
    QStringList expected;
    for (size_t k = 0; k < faulty.size(); ++k) expected << QStringLiteral("%1 RET %2 11").arg(k + 1).arg(faulty[k] + 1);
    EXPECT_EQ(errorRows(), expected);
    EXPECT_EQ(count("IBDJRETEN"), 0);

    ui.expectMessage("Incorporado.Sin Errores de Importación");
    run(file("ret.txt", lines(false)), std::nullopt);
    auto rs = db().openTable("IBDJRETEN", zq::OpenMode::ReadOnly);
    rs.setIndex("IIBDJRETEN");
    int item = 0;
    // Items follow the index from 1 upwards; a gap, a repeat or a line out of record order fails
    // on the first item that differs.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ++item;
        ASSERT_EQ(rs.integer("DJRETNro"), item);
        ASSERT_EQ(rs.currency("DJRETImp"), zq::Currency::fromInt(item)) << "item " << item;
    }
    EXPECT_EQ(item, kLines);
    EXPECT_EQ(field("IBDJMAE", declaration(), "DJMReten").toCurrency(), zq::Currency::fromInt(kLines * (kLines + 1) / 2));
}

// A file without records is no import: it says so, and the declaration
// (its lines and totals) stays as it was.
TEST_F(Validation, FilesWithoutRecordsIncorporateNothing) {
    // Totals that no recomputation over the declaration's one line would give, so any change
    // shows.
    db().execute("UPDATE IBDJMAE SET DJMReten = ?, DJMPercep = ?", {Value(money("999")), Value(money("999"))});
    recordRetention(2015, 3, 0, 1);
    ui.expectMessage("El archivo de retenciones no tiene registros.\nNo se incorpora nada.");
    // Only the retentions message is expected, so the import stops at the first empty file.
    run(file("ret.txt", {}), file("per.txt", {}));
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(field("IBDJMAE", declaration(), "DJMReten").toCurrency(), money("999"));
    EXPECT_EQ(field("IBDJMAE", declaration(), "DJMPercep").toCurrency(), money("999"));
    EXPECT_EQ(count("IBDJRETEN", declaration()), 1);
    EXPECT_TRUE(errors->calls.empty());
}

TEST_F(Validation, AFailureWhileIncorporatingLeavesTheDeclarationUntouched) {
    db().execute("UPDATE IBDJMAE SET DJMReten = ?", {Value(money("7"))});
    // Every perception insert fails, so the import breaks after the retentions could have been
    // written.
    db().execute("CREATE TRIGGER refuse BEFORE INSERT ON IBDJPERCEP BEGIN SELECT RAISE(ABORT, 'no'); END");
    ui.expectMessage("");
    const size_t from = ui.log().size();
    run(file("ret.txt", {Ret().line()}), file("per.txt", {Per().line()}));
    EXPECT_FALSE(messagesSince(from).contains(QStringLiteral("Incorporado.Sin Errores de Importación")));
    // The retentions are rolled back with the perceptions, and the total keeps its 7.
    EXPECT_EQ(count("IBDJRETEN") + count("IBDJPERCEP"), 0);
    EXPECT_EQ(field("IBDJMAE", declaration(), "DJMReten").toCurrency(), money("7"));
    // The row is not left locked: another user can edit it.
    zq::Database other = openAnother();
    auto rs = other.openTable("IBDJMAE");
    rs.setIndex("IIBDJMAE");
    ASSERT_TRUE(rs.seek(zq::Seek::Eq, declaration()));
    EXPECT_NO_THROW(rs.edit());
    rs.cancelUpdate();
}

TEST_F(Validation, ErrorRowsThatCannotBeWrittenAreReportedAndNothingIsShown) {
    // Only the second error row is refused.
    db().execute("CREATE TRIGGER refuse BEFORE INSERT ON IMPORTA WHEN NEW.IPTNro = 2 BEGIN SELECT RAISE(ABORT, 'no'); END");
    Ret a, b;
    a.amount = "0";
    b.number = "2";
    b.amount = "0";
    ui.expectMessage("");
    run(file("ret.txt", {a.line(), b.line()}), std::nullopt);
    // The first error row, written before it, is not kept either.
    EXPECT_EQ(count("IMPORTA"), 0) << "all error rows or none";
    EXPECT_TRUE(errors->calls.empty());
    EXPECT_EQ(count("IBDJRETEN"), 0);
}

TEST_F(Validation, ItemNumbersBeyondTheirRangeAreRefusedBeforeAnythingIsWritten) {
    // The declaration's last item is 32766, so the first new line would be item 32767.
    recordRetention(2015, 3, 0, 32766, 1, "1");
    Ret a, b;
    b.number = "2";
    b.certificate = "1002";
    ui.expectMessage("32767");
    run(file("ret.txt", {a.line(), b.line()}), std::nullopt);
    // Only the recorded item remains: neither line was written.
    EXPECT_EQ(count("IBDJRETEN"), 1);
}

TEST_F(Validation, TheYearCheckUsesTheFourDigitYearOfToday) {
    // The fake clock's year is 2041, so a date in 2042 is after today's year.
    ui.setNow(QDateTime(QDate(2041, 7, 1), QTime(9, 0)));
    addDeclaration(kCuit, 2041, 6, 0);
    Ret r;
    r.date = "\"20410601\"";
    r.certificateYear = "2041";
    ui.expectMessage("Incorporado");
    withholdingimport::importFiles(cuit(kCuit), 2041, 6, 0, file("ret.txt", {r.line()}), std::nullopt);
    EXPECT_EQ(count("IMPORTA"), 0);
    r.date = "\"20420101\"";
    // A new certificate, since the first run incorporated 1001 into this declaration and it would
    // be refused as recorded.
    r.certificate = "1002";
    withholdingimport::importFiles(cuit(kCuit), 2041, 6, 0, file("ret.txt", {r.line()}), std::nullopt);
    EXPECT_EQ(errorRows(), (QStringList{"1 RET 1 7"}));
}

// A taxpayer another user deleted gets none of the lines: each goes to the
// error list with the reason, as a line of another taxpayer does, and no
// message box is shown per line. Found by the validation (the taxpayer gone
// before it), or under the declaration's lock just before the lines would
// be appended (deleted while the import waited for the other user's edit
// of the declaration).
TEST_F(Validation, ATaxpayerDeletedByAnotherUserGetsNoneOfTheLines) {
    const QString reason = QStringLiteral("El contribuyente fue eliminado por otro usuario.");
    // First the taxpayer is deleted before the run; then the other connection holds the
    // declaration in edit and deletes the taxpayer only once the import shows it is waiting.
    for (bool whileWaiting : {false, true}) {
        SCOPED_TRACE(whileWaiting ? "deleted while the import waited" : "deleted before the import");
        zq::Database other = openAnother();
        auto master = other.openTable("IBDJMAE");
        master.setIndex("IIBDJMAE");
        ASSERT_TRUE(master.seek(zq::Seek::Eq, declaration()));
        auto deleteTaxpayer = [&] {
            other.execute("DELETE FROM IBMAE WHERE IbCuit = ?", {Value(cuit(kCuit))});
        };
        bool waited = false;
        int turns = 0;
        // The other user acts once the import says it waits for the edit
        // (not after some time: earlier, while the import stages its lines
        // in a write transaction, the deletion would wait for the import).
        std::function<void()> watch = [&] {
            // Panel 2 holding the lock-wait text is the import's sign that it waits for the
            // declaration's row.
            if (main->panel(2) == zq_stdfu_mod::LockWaitText()) {
                waited = true;
                deleteTaxpayer();
                master.cancelUpdate();
            } else if (++turns > 5000) {
                master.cancelUpdate();  // never waited: let the import go on
            } else {
                zqtest::later(watch);
            }
        };
        if (whileWaiting) {
            // Holding the row in edit makes the import wait for it.
            master.edit();  // the other user edits the declaration meanwhile
            zqtest::later(watch);
        } else {
            deleteTaxpayer();
        }
        const size_t from = ui.log().size();
        run(file("ret.txt", {Ret().line()}), file("per.txt", {Per().line()}));
        EXPECT_EQ(waited, whileWaiting);
        EXPECT_TRUE(messagesSince(from).isEmpty()) << "no message box per line, nor a completion message";
        EXPECT_EQ(errorRows(), (QStringList{"1 RET 1 23", "2 PER 2 23"}));
        EXPECT_EQ(field("IMPORTA", {Value(cuit(kCuit)), Value(int32_t(1))}, "IPTDesc").toText(), reason);
        ASSERT_FALSE(errors->calls.empty()) << "the error list is shown";
        EXPECT_EQ(count("IBDJRETEN") + count("IBDJPERCEP"), 0);
        master.close();
        other.close();
        // The taxpayer is added again and the panel's calls cleared, so the second pass starts as
        // the first did.
        addTaxpayer(kCuit, QStringLiteral("LOPEZ Y CIA"), {{"IbFecInicio", Value(ymd(2010, 1, 1))}});
        errors->calls.clear();
    }
}
