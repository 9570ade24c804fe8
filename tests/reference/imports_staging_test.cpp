// The imports that stage the due-date and agents files into FECAUX and AGEAUX.

#include "reference/imports.h"
#include "runtime/text/cp1252.h"
#include "tests/reference/imports_fixture.h"

using namespace imptest;
using reference::ReferenceFile;
using reference::importReferenceFile;

namespace {

// Ordering by the whole staged key (category, digit, period) makes the rows() list independent of
// insertion order; each expected row is its four fields joined with "|".
const QString kDueDatesOrder = QStringLiteral(
    "SELECT FecAuxCateg, FecAuxDigito, FecAuxPeri, FecAuxFecVen FROM FECAUX "
    "ORDER BY FecAuxCateg, FecAuxDigito, FecAuxPeri");
// Agents are sorted by code, then start date, and the six columns follow the order in which an
// agents record is read.
const QString kAgentsOrder = QStringLiteral(
    "SELECT AXAgente, AXCuit, AXGrupo, AXFecIni, AXFecFin, AXNombre FROM AGEAUX ORDER BY AXAgente, AXFecIni");

// The import empties FECAUX and then adds each record as read. Empty and blank-only lines produce
// no row, and spaces around the fields of the third record still let it parse.
TEST_F(ImportsTest, DueDatesAreStagedAsReadAfterTheTableIsEmptied) {
    // Key 3|9|199901 is missing from the expected rows, which shows the table was emptied rather
    // than merged into.
    addStagedDueDate(3, 9, 199901, 19990210);  // from an earlier import
    QString path = writeFile("VENC.TXT", {"1,0,202401,20240215", "", "   ", "2,7,202403,20240318", "3 , 5 ,202412, 20250110"});
    ui.expectFile(path);
    // Starting at 7 means a 0 afterwards can only have come from Execute.
    int16_t out = 7;
    PIMPORTAVENC_MOD::Execute(out);
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(ui.messages().empty());  // the activation reports, not the import
    EXPECT_EQ(rows(kDueDatesOrder),
              QStringList({"1|0|202401|20240215", "2|7|202403|20240318", "3|5|202412|20250110"}));
    // The count is right-aligned in ten characters after the table word: nine blanks and "3".
    EXPECT_EQ(panel3(), QStringLiteral("VENCIMIENTOS         3"));

    // The chooser opens on C:\Norvek with the member's extension and title.
    ASSERT_FALSE(ui.log().empty());
    // The chooser is the first thing shown, before any message.
    const zqtest::Shown& chooser = ui.log().front();
    EXPECT_EQ(chooser.kind, zqtest::Shown::File);
    EXPECT_EQ(chooser.text, QStringLiteral("ACTUALIZACION DE TABLAS DE VENCIMIENTOS"));
    // Slot 1 of the chooser's arguments holds the extension; the agents import puts "DAT" in the
    // same slot.
    EXPECT_EQ(chooser.arguments.value(1), QStringLiteral("TXT"));
}

TEST_F(ImportsTest, StatusBarCountsEveryRecordReadInTenCharacters) {
    QStringList lines;
    // Category cycles 1 to 3 and digit 0 to 9, but period 200001 + i differs on every line, so no
    // two records share a key and all 360 are written. For example, i = 0 gives
    // "1,0,200001,20240115" and i = 359 gives "3,9,200360,20240115".
    for (int i = 0; i < 360; ++i) lines << QStringLiteral("%1,%2,%3,20240115").arg(1 + i % 3).arg(i % 10).arg(200001 + i);
    lines << "1,0";  // a short record is counted too, though not stored
    auto r = importReferenceFile(ReferenceFile::DueDates, writeFile("VENC.TXT", lines));
    EXPECT_EQ(r.outFlag, 0);
    // `records` counts every line read, the short one included (361), while FECAUX holds only the
    // 360 stored.
    EXPECT_EQ(r.records, 361);
    EXPECT_EQ(rowCount("FECAUX"), 360);
    // 361 right-aligned in ten characters leaves seven blanks after the word.
    EXPECT_EQ(panel3(), QStringLiteral("VENCIMIENTOS       361"));
}

// A bad record between two good ones is skipped: it neither stops the import
// nor lends the values of the record before it.
TEST_F(ImportsTest, MalformedDueDateRecordsAreSkipped) {
    // Each case is one bad line placed between two good records.
    struct Case {
        const char* what;
        QString line;
    } cases[] = {
        {"short record", "2,5,202402"},
        {"one field", "2"},
        {"letters in a number", "2,5,2024AB,20240310"},
        {"category beyond its type", "40000,5,202402,20240310"},
        {"only delimiters", ",,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes a fresh file, and the import empties FECAUX first, so rows from the
        // previous case do not pile up.
        auto r = importReferenceFile(ReferenceFile::DueDates,
                                     writeFile("VENC.TXT", {"1,4,202401,20240215", c.line, "3,6,202403,20240320"}));
        EXPECT_EQ(r.outFlag, 0);
        // The bad line is still read: three records counted, two stored.
        EXPECT_EQ(r.records, 3);
        // The third record keeps its own digit 6 and period 202403, so nothing from the first
        // record leaks into the skipped slot.
        EXPECT_EQ(rows(kDueDatesOrder), QStringList({"1|4|202401|20240215", "3|6|202403|20240320"}));
    }
}

TEST_F(ImportsTest, StagedValuesAreNotCheckedBeforeTheActivation) {
    // Category 0 and 30 February are stored as read; the activation refuses them.
    auto r = importReferenceFile(ReferenceFile::DueDates, writeFile("VENC.TXT", {"0,1,202401,20240230"}));
    EXPECT_EQ(r.outFlag, 0);
    // Even an impossible calendar date such as 20240230 is stored exactly as read.
    EXPECT_EQ(rows(kDueDatesOrder), QStringList({"0|1|202401|20240230"}));
}

TEST_F(ImportsTest, ADuplicateStagedKeyKeepsTheFirstRecord) {
    auto r = importReferenceFile(ReferenceFile::DueDates,
                                 writeFile("VENC.TXT", {"1,4,202401,20240215", "1,4,202401,20240220"}));
    EXPECT_EQ(r.outFlag, 0);
    // The second line parses, but its key 1|4|202401 is already staged, so it is read yet not
    // written.
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.skipped, 0) << "a refused duplicate is no unreadable record";
    EXPECT_EQ(r.message, QString());
    // The surviving due date is 20240215 from the first line, not 20240220 from the second.
    EXPECT_EQ(rows(kDueDatesOrder), QStringList({"1|4|202401|20240215"}));
}

// An engine error part way through an import: the import's work rolls
// back, and the rows this user staged from an earlier file go as well.
TEST_F(ImportsTest, AnEngineErrorLeavesTheStagingTableEmpty) {
    // One row is staged from an earlier file so that the test can show the failed import removes
    // it as well.
    ASSERT_EQ(importReferenceFile(ReferenceFile::DueDates, writeFile("OLD.TXT", {"1,4,202401,20240215"})).written, 1);
    // abs() of the lowest integer fails inside the engine when the third record is added.
    db().execute(QStringLiteral("CREATE TRIGGER boom AFTER INSERT ON FECAUX WHEN NEW.FecAuxPeri = 202403 "
                                "BEGIN SELECT abs(-9223372036854775807 - 1); END"));
    // One message is scripted for the error report; allAnswered() below confirms it was consumed.
    ui.expectMessage("");
    // The trigger fires only on the third record, after two inserts have succeeded, so the
    // rollback has work of its own to undo.
    auto r = importReferenceFile(ReferenceFile::DueDates,
                                 writeFile("NEW.TXT", {"1,1,202401,20240210", "1,2,202402,20240310", "1,3,202403,20240410"}));
    // outFlag 1 marks the failure.
    EXPECT_EQ(r.outFlag, 1);
    EXPECT_TRUE(ui.allAnswered()) << "the error was reported";
    // Zero rows: neither the two new records nor the row from OLD.TXT remain.
    EXPECT_EQ(rowCount("FECAUX"), 0);
}

TEST_F(ImportsTest, AnEmptyFileLeavesTheStagingTableEmpty) {
    addStagedDueDate(1, 1, 202401, 20240215);
    // A file with no bytes, and one with only line breaks and blanks, are treated alike: the table
    // is emptied and out is 0.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\r\n  \r\n\n")}) {
        ui.expectFile(writeBytes("EMPTY.TXT", bytes));
        // Out starts at 1 so that a 0 shows Execute set it.
        int16_t out = 1;
        PIMPORTAVENC_MOD::Execute(out);
        EXPECT_EQ(out, 0);
        EXPECT_EQ(rowCount("FECAUX"), 0);
    }
    // Neither empty file raises a message.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ImportsTest, CancelAndOpenFailuresLeaveTheStagingTableEmpty) {
    struct Case {
        const char* what;
        std::optional<QString> chosen;
        QString message;
    } cases[] = {
        {"cancelled chooser", std::nullopt, "Cancela"},
        {"missing file", folder.file("NOFILE.TXT"), "Error de Apertura"},
        {"a folder", folder.path(), "Error de Importación"},
    };
    // FECVENCI holds a live due date that every case must leave in place; only the staging table
    // is emptied.
    addDueDate(1, 1, 2024, 1, ymd(2024, 2, 15));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restaged on each pass, because the previous case emptied FECAUX.
        addStagedDueDate(1, 1, 202401, 20240215);
        ui.expectFile(c.chosen).expectMessage(c.message);
        int16_t out = 0;
        PIMPORTAVENC_MOD::Execute(out);
        EXPECT_EQ(out, 1);
        // Cancelling, failing to open and choosing a folder each end with their own Information
        // message and out set to 1.
        EXPECT_EQ(ui.messages().back().text, c.message);
        EXPECT_EQ(ui.messages().back().icon, zq::MsgIcon::Information);
        EXPECT_EQ(rowCount("FECAUX"), 0);
        EXPECT_EQ(rowCount("FECVENCI"), 1);
    }
}

TEST_F(ImportsTest, AgentsAreStagedWithQuotedTextsAndDelimitersInside) {
    QString path = writeFile("AGENTES.DAT", {
        R"("A100",30712345679,"RB","20240101","","SAN JOSÉ ""EL VIEJO"", S.A.")",
        R"(A200, 27123456781 ,PB,20230301,20241231,Ñandú SRL)",
        R"("A300",33999888776,"AR","20220101","20221231","BANCO, COOP. LTDA.",extra,fields)",
    });
    ui.expectFile(path);
    // Out starts at 1 so that 0 proves success.
    int16_t out = 1;
    PIMPORTAAGENTE_MOD::Execute(out);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(ui.log().front().arguments.value(1), QStringLiteral("DAT"));
    EXPECT_EQ(ui.log().front().text, QStringLiteral("ACTUALIZACION DE TABLAS DE AGENTES"));
    // The doubled quote becomes one quote. The comma inside quotes stays in the name. The empty
    // quoted end date is stored empty. Blanks around the unquoted CUIT are dropped, and the fields
    // past the sixth on A300 are ignored.
    EXPECT_EQ(rows(kAgentsOrder), QStringList({
                                      "A100|30712345679|RB|20240101||SAN JOSÉ \"EL VIEJO\", S.A.",
                                      "A200|27123456781|PB|20230301|20241231|Ñandú SRL",
                                      "A300|33999888776|AR|20220101|20221231|BANCO, COOP. LTDA.",
                                  }));
    // Same layout as the due dates: the word, then the count right-aligned in ten characters.
    EXPECT_EQ(panel3(), QStringLiteral("AGENTES         3"));
}

TEST_F(ImportsTest, AgentTextsAreCutToTheirWidthsInCharacters) {
    // 40 copies of Ñ plus five accented vowels make 45 characters.
    QString name = QString(40, u'Ñ') + QStringLiteral("ÁÉÍÓÚ");
    auto r = importReferenceFile(ReferenceFile::Agents,
                                 writeFile("AGENTES.DAT", {QStringLiteral("\"ÁGENTE-12345\",20111111112,\"RBX\",\"202401019\","
                                                                          "\"2024123199\",\"%1\"")
                                                               .arg(name)}));
    EXPECT_EQ(r.outFlag, 0);
    // Each field is cut by characters, not bytes: code 12 to 10 ("ÁGENTE-123"), group 3 to 2,
    // start date 9 to 8, end date 10 to 8, and name 45 to 44.
    EXPECT_EQ(rows(kAgentsOrder),
              QStringList({"ÁGENTE-123|20111111112|RB|20240101|20241231|" + name.left(44)}));
}

TEST_F(ImportsTest, AgentRecordsThatAreShortMalformedOrWithoutCodeAreSkipped) {
    auto r = importReferenceFile(ReferenceFile::Agents, writeFile("AGENTES.DAT", {
        R"("A1",20111111112,"RB","20240101","","PRIMERO")",
        R"("A2",20222222223,"RB","20240101","")",               // no name
        R"("A3",2033333333X,"RB","20240101","","LETRAS")",      // CUIT not a number
        R"("",20444444445,"RB","20240101","","SIN CODIGO")",    // no agent code
        R"("   ",20555555556,"RB","20240101","","BLANCOS")",    // blanks only
        R"(,,,,,)",
        R"("A7",20777777778,"PB","20240101","","ULTIMO")",
    }));
    EXPECT_EQ(r.outFlag, 0);
    // All seven lines are read, but only the first and last are complete and carry a code.
    EXPECT_EQ(r.records, 7);
    EXPECT_EQ(rows("SELECT AXAgente, AXNombre FROM AGEAUX ORDER BY AXAgente"),
              QStringList({"A1|PRIMERO", "A7|ULTIMO"}));
}

TEST_F(ImportsTest, AFileThatCannotBeReadToItsEndIsNotStaged) {
    // A line beyond what any delimited record can be stops the reading part way.
    QByteArray bytes = zq::cp1252::encode(u"\"A1\",20111111112,\"RB\",\"20240101\",\"\",\"PRIMERO\"\r\n");
    // 17 << 20 is 17 × 1,048,576 = 17,825,792 bytes of 'x' on one line, with no delimiter.
    bytes += QByteArray(17 << 20, 'x');
    bytes += "\r\n\"A2\",20222222223,\"RB\",\"20240101\",\"\",\"SEGUNDO\"\r\n";
    // An agent staged earlier must also be gone after the failure.
    addStagedAgent("OLD", 20111111112, "RB", "20200101", "", "ANTERIOR");
    ui.expectFile(writeBytes("BROKEN.DAT", bytes)).expectMessage("Error de Importación");
    int16_t out = 0;
    PIMPORTAAGENTE_MOD::Execute(out);
    EXPECT_EQ(out, 1);  // so the panel does not activate a partial list
    // Neither A1, read before the long line, nor the earlier row remains.
    EXPECT_EQ(rowCount("AGEAUX"), 0);
}

}  // namespace
