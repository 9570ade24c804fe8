/*
 * Tests declaration-file generation as started by PGENERAARCHIVO_MOD::Execute. The generation
 * checks the values, builds the record lines, stages them in IBARCHIVO, which staged() reads back
 * as cuit, line number, line type and text, then opens the WDJFORM16 chooser and writes the file
 * named by declarationFileName. The Generation fixture adds one complete declaration that matches
 * a data file byte for byte, and generate answers the chooser through a callback armed before
 * Execute. The tests cover exact output and names, and what survives a refused value, a dismissed
 * chooser or a failed write. They also cover a second connection staging at the same time, large
 * declarations and the cost of replacing staged lines.
 */
#include "output/file/generation.h"
#include "output/file/wdjform16.h"
#include "runtime/db/dbimpl.h"
#include "runtime/forms/batchrun.h"
#include "tests/output/file/outfixture.h"
#include "tests/support/drivers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace outtest;
using output::file::DeclarationKey;
using zq::Value;

namespace {

// Its file is IB203040506072023071D.txt: the cuit, the year, the two-digit month, the sequence,
// then "D.txt".
const DeclarationKey kKey{kCuit, 2023, 7, 1};
// A second taxpayer; its staged rows start with "27111111110 ", which shows whose lines a table
// holds.
const zq::Currency kOther = zq::Currency::fromInt(27111111110LL);

// NORVEK_SOURCE_DIR comes from the build, so the reference file is read from the source tree and
// not from the work folder.
QString expectedFile() {
    return QStringLiteral(NORVEK_SOURCE_DIR "/tests/output/file/data/IB203040506072023071D.txt");
}

class Generation : public OutTest {
protected:
    // The declaration of the expected file: an accented name, street and
    // locality, negative amounts, an empty payment date, a retention whose
    // agent is not in AGENTES, an activity and its line.
    void addDeclaration() {
        // The locality goes in first because IBMAE refers to it through LocCod 5.
        insert("LOCALIDAD", {{"LocCod", Value(int16_t(5))}, {"LocDes", Value(QStringLiteral("Córdoba"))},
                             {"LocPos", Value(QStringLiteral("5000"))}, {"LocProv", Value(int16_t(4))}});
        insert("IBMAE", {{"IbCuit", Value(kCuit)}, {"IbRazon", Value(QStringLiteral("Peña Hnos"))},
                         {"IbMop", Value(int16_t(1))}, {"IbReg", Value(int32_t(1234))},
                         {"IbCalle", Value(QStringLiteral("Güemes"))}, {"IbPuerta", Value(int32_t(120))},
                         {"LocCod", Value(int16_t(5))}, {"IbSiti", Value(int16_t(2))}, {"PJurCod", Value(int16_t(1))},
                         {"IbFecInicio", Value(*zq::Date::fromYmd(2020, 3, 5))}});
        // DJMTotal is -15, the same amount each generate call here passes in.
        insertDecl("IBDJMAE", kKey,
                   {{"DJMBImp", Value(money("1000.50"))}, {"DJMIDet", Value(money("35.02"))},
                    {"DJMReten", Value(money("5"))}, {"DJMSAnt", Value(money("-15"))},
                    {"DJMTotal", Value(money("-15"))}, {"DJMPOoP", Value(QStringLiteral("P"))},
                    {"DJMModifica", Value(QStringLiteral("N"))}});
        insert("IBACTIV", {{"IbCuit", Value(kCuit)}, {"IbActivNro", Value(int16_t(1))},
                           {"IbActivTipo", Value(int16_t(1))}, {"ActCod", Value(int32_t(123456))},
                           {"IbActivFecIni", Value(*zq::Date::fromYmd(2020, 1, 1))}});
        insertDecl("IBDJACT", kKey,
                   {{"IbActivNro", Value(int16_t(1))}, {"DJANro", Value(int16_t(1))},
                    {"DJAImp", Value(money("1000.50"))}, {"DJAAlic", Value(money("3.5"))},
                    {"DJAImpDet", Value(money("35.02"))}});
        // DJRETImp 5 is staged as "       500", five units as cents right-aligned in ten
        // characters.
        insertDecl("IBDJRETEN", kKey,
                   {{"DJRETNro", Value(int16_t(1))}, {"DJRETAgente", Value(QStringLiteral("AG9"))},
                    {"DJRETNCons", Value(money("77"))}, {"DJRETACons", Value(int16_t(2023))},
                    {"DJRETImp", Value(money("5"))}, {"DJRETSuc", Value(int16_t(3))}});
    }

    // Runs the generation of the key with the amount; the chooser, when it
    // opens, is answered by `answer` (by default "Generar" on the work folder).
    void generate(DeclarationKey key, const char* amount, std::function<void(WDJFORM16*)> answer = {}) {
        // With no answer given, the chooser is confirmed on the work folder, so the file lands
        // where fileOf looks.
        if (!answer) answer = [](WDJFORM16* f) { click(f, "Btn_enter"); };
        // Armed before Execute, which blocks while the chooser is open.
        whenChooserOpen(answer);
        zq::Currency a = money(amount);
        // Execute takes its arguments by reference, so the key fields and the amount are passed as
        // lvalues.
        PGENERAARCHIVO_MOD::Execute(key.cuit, key.year, key.month, key.sequence, a);
        // Lets queued events, such as the dialog's teardown, run before the checks.
        zqtest::pump();
    }

    QString fileOf(const DeclarationKey& key) const {
        return QDir(workFolder()).filePath(output::file::declarationFileName(key));
    }
    // Hidden files are counted too, so a partial or temporary file left by a write cannot go
    // unseen.
    QStringList filesInWork() const { return QDir(workFolder()).entryList(QDir::Files | QDir::Hidden); }
};

}  // namespace

TEST_F(Generation, WritesTheFileByteForByteAndStagesItsLines) {
    addDeclaration();
    ui.expectMessage("Generado");
    generate(kKey, "-15");

    const QByteArray expected = readFile(expectedFile());
    // Guards against a missing data file, which would make the comparison below check nothing
    // useful.
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray got = readFile(fileOf(kKey));
    EXPECT_EQ(got, expected) << got.toStdString();
    EXPECT_TRUE(got.contains("Pe\xf1" "a")) << "the accent is one Windows-1252 byte";
    // The file starts with no UTF-8 byte order mark.
    EXPECT_FALSE(got.startsWith("\xef\xbb\xbf"));
    // Exactly one file: nothing temporary is left beside the declaration.
    EXPECT_EQ(filesInWork(), QStringList{QStringLiteral("IB203040506072023071D.txt")});

    const QStringList rows = staged();
    // Seven lines for this declaration, numbered from 1.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], "20304050607 1 1 63EF31B7AA149F2D26397940F2795E26");
    EXPECT_EQ(rows[6], "20304050607 7 6    1;AG9;          0;        77;2023;;       500;   3");
    EXPECT_EQ(ui.messages().back().icon, zq::MsgIcon::Information);
}

// Month 3 with sequence 12 gives "0312": the month is padded to two digits and the sequence is
// written whole.
TEST(GenerationNames, MonthInTwoDigitsAndTheSequenceWhole) {
    const struct {
        int16_t month, seq;
        const char* name;
    } cases[] = {{1, 0, "IB203040506072024010D.txt"},
                 {11, 0, "IB203040506072024110D.txt"},
                 {3, 12, "IB2030405060720240312D.txt"},
                 {11, 12, "IB2030405060720241112D.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(output::file::declarationFileName({kCuit, 2024, c.month, c.seq}), QString::fromLatin1(c.name));
}

TEST_F(Generation, MissingDeclarationStagesTheControlCodeAloneAndAsksForNoFolder) {
    addDeclaration();
    insert("IBARCHIVO", {{"IbCuit", Value(kOther)}, {"DJMAno", Value(int16_t(2020))}, {"DJMMes", Value(int16_t(1))},
                         {"DJMSec", Value(int16_t(0))}, {"IbArchNro", Value(int32_t(1))},
                         {"IbArchLinea", Value(int16_t(1))}, {"IbArch", Value(QStringLiteral("OLD"))}});
    // Month 8 of 2023 has no declaration for kCuit.
    ui.expectMessage("Periodo Inexistente");
    // (A chooser would wait for an answer nobody gives: the call returns only without one.)
    zq::Currency cuit = kCuit, amount = money("1");
    int16_t year = 2023, month = 8, seq = 0;
    // No chooser answer is armed; the test only finishes because Execute opens none in this case.
    PGENERAARCHIVO_MOD::Execute(cuit, year, month, seq, amount);
    // The period passed by reference comes back unchanged.
    EXPECT_EQ(year, 2023);
    EXPECT_EQ(month, 8);
    const QStringList rows = staged();
    // kOther's old line is gone, and only the control-code line of the missing period is staged.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith("20304050607 1 1 ")) << rows[0].toStdString();
    EXPECT_TRUE(filesInWork().isEmpty());
}

TEST_F(Generation, DismissedChooserWritesNothingAndKeepsTheStagedLines) {
    addDeclaration();
    const struct {
        const char* how;
        std::function<void(WDJFORM16*)> answer;
    } cases[] = {
        {"Cancelar", [](WDJFORM16* f) { click(f, "Btn_cancel"); }},
        {"Esc", [](WDJFORM16* f) { zqtest::Drivers::key(f, Qt::Key_Escape); }},
        {"close box", [](WDJFORM16* f) { f->subWindow()->close(); }},
        {"Cerrar action", [](WDJFORM16* f) { f->callDspMnu(QStringLiteral("Cerrar")); }},
    };
    // Each run restages the same seven lines, so the count stays at 7 instead of growing.
    for (const auto& c : cases) {
        generate(kKey, "-15", c.answer);
        EXPECT_TRUE(filesInWork().isEmpty()) << c.how;
        EXPECT_EQ(staged().size(), 7) << c.how;
        // A dismissal shows no message at all.
        EXPECT_TRUE(ui.messages().empty()) << c.how;
    }
}

TEST_F(Generation, ASecondGenerationReplacesTheStagedLinesAndTheFile) {
    addDeclaration();
    const DeclarationKey other{kOther, 2023, 7, 0};
    insertDecl("IBDJMAE", other, {{"DJMTotal", Value(money("1"))}});
    // Three generations follow, each expected to say Generado.
    ui.expectMessage("Generado").expectMessage("Generado").expectMessage("Generado");
    generate(kKey, "-15");
    const QByteArray first = readFile(fileOf(kKey));

    generate(other, "1");
    for (const QString& row : staged()) EXPECT_TRUE(row.startsWith("27111111110 ")) << row.toStdString();
    // Staging kOther's declaration replaced all of kKey's lines; its declaration gives four lines.
    EXPECT_EQ(staged().size(), 4);

    // The same declaration again, changed meanwhile: the file is replaced.
    auto rs = db().openTable(QStringLiteral("IBDJMAE"));
    rs.setIndex(QStringLiteral("IIBDJMAE"));
    ASSERT_TRUE(rs.seek(zq::Seek::Eq, {Value(kCuit), Value(int16_t(2023)), Value(int16_t(7)), Value(int16_t(1))}));
    rs.edit();
    // 2000 as cents is 200000, which the second file must then contain.
    rs.set("DJMBImp", Value(money("2000")));
    rs.update();
    generate(kKey, "-15");
    const QByteArray second = readFile(fileOf(kKey));
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.contains("2;         0;    200000;")) << second.toStdString();
    // kKey's file was replaced in place, so the work folder holds just two files: kKey's and
    // kOther's.
    EXPECT_EQ(filesInWork().size(), 2);
}

TEST_F(Generation, AFileThatCannotBeWrittenLeavesNoFileAndNoGenerado) {
    addDeclaration();
    const struct {
        const char* how;
        std::function<void(const QString& work, const QString& file)> spoil;
        const char* reason;  // in Spanish, after the path
    } cases[] = {
        {"folder removed while choosing", [](const QString& work, const QString&) { QDir(work).removeRecursively(); },
         "la carpeta no existe"},
        {"a folder holds the file's name", [](const QString&, const QString& file) { QDir().mkpath(file); },
         "ese nombre es el de una carpeta"},
    };
    for (const auto& c : cases) {
        // Recreated each time, because the first case removes it and each case removes it again at
        // the end.
        QDir().mkpath(workFolder());
        const QString file = fileOf(kKey);
        ui.expectMessage("No se pudo grabar el archivo");
        // The spoiling happens while the chooser is open, after the folder was shown and before it
        // is confirmed.
        generate(kKey, "-15", [&](WDJFORM16* f) {
            c.spoil(workFolder(), file);
            click(f, "Btn_enter");
        });
        ASSERT_FALSE(ui.messages().empty()) << c.how;
        const zqtest::Shown last = ui.messages().back();
        EXPECT_TRUE(last.text.contains(file)) << c.how << ": " << last.text.toStdString();
        // The message names the full file path and ends with the reason after ": ".
        EXPECT_TRUE(last.text.endsWith(QStringLiteral(": ") + QString::fromUtf8(c.reason)))
            << c.how << ": " << last.text.toStdString();
        for (const auto& m : ui.messages()) EXPECT_FALSE(m.text.contains("Generado")) << c.how;
        EXPECT_FALSE(QFileInfo(file).isFile()) << c.how;
        // No partial file is left beside it either.
        QDir work(workFolder());
        if (work.exists()) {
            for (const QString& n : work.entryList(QDir::Files | QDir::Hidden)) ADD_FAILURE() << c.how << ": " << n.toStdString();
        }
        // Staging happened before the chooser, so the seven lines survive a failed write.
        EXPECT_EQ(staged().size(), 7) << c.how;
        QDir(workFolder()).removeRecursively();
    }
}

TEST_F(Generation, AValueTheFileCannotCarryStopsBeforeTheChooser) {
    addDeclaration();
    auto rs = db().openTable(QStringLiteral("IBMAE"));
    rs.setIndex(QStringLiteral("IIBMAE"));
    ASSERT_TRUE(rs.seek(zq::Seek::Eq, {Value(kCuit)}));
    rs.edit();
    // The ";" in the name makes the field unwritable in the file.
    rs.set("IbRazon", Value(QStringLiteral("Peña; Hnos")));
    rs.update();
    insert("IBARCHIVO", {{"IbCuit", Value(kOther)}, {"DJMAno", Value(int16_t(2020))}, {"DJMMes", Value(int16_t(1))},
                         {"DJMSec", Value(int16_t(0))}, {"IbArchNro", Value(int32_t(1))},
                         {"IbArchLinea", Value(int16_t(1))}, {"IbArch", Value(QStringLiteral("OLD"))}});
    ui.expectMessage("No se puede generar el archivo: registro 3, campo IbRazon contiene \";\"");
    zq::Currency cuit = kCuit, amount = money("-15");
    int16_t year = 2023, month = 7, seq = 1;
    // No chooser answer is armed, so a chooser opening here would block; refusal has to come
    // first.
    PGENERAARCHIVO_MOD::Execute(cuit, year, month, seq, amount);
    EXPECT_TRUE(filesInWork().isEmpty());
    // kOther's old line is untouched, so a refused value stages nothing either.
    EXPECT_EQ(staged(), QStringList{"27111111110 1 1 OLD"});
}

// Many faults: the box shows the first 20 and counts the rest; the prior
// balance's sequence is said in the user's words.
TEST_F(Generation, ARefusalShowsTheFirstTwentyFaultsAndCountsTheRest) {
    addDeclaration();
    // A prior balance from sequence 12 does not fit the one-digit sequence field.
    insertDecl("IBSALDO", kKey,
               {{"IbSaldoNro", Value(int16_t(1))}, {"IbSaldoAntSec", Value(int16_t(12))},
                {"IbSaldoAntMes", Value(int16_t(3))}, {"IbSaldoAntAno", Value(int16_t(2023))}});
    // 25 laws each containing ";", plus the balance fault, make 26 faults. The box shows 20 of
    // them, the balance and laws 1 to 19, and counts 26 − 20 = 6 more.
    for (int16_t n = 1; n <= 25; ++n)
        insertDecl("IBDESGRA", kKey,
                   {{"IbDesgraNro", Value(n)}, {"IbDesgraLey", Value(QStringLiteral("Ley;%1").arg(n))}});
    ui.expectMessage("No se puede generar el archivo: ");
    zq::Currency cuit = kCuit, amount = money("-15");
    int16_t year = 2023, month = 7, seq = 1;
    PGENERAARCHIVO_MOD::Execute(cuit, year, month, seq, amount);
    ASSERT_EQ(ui.messages().size(), 1u);
    const QStringList lines = ui.messages()[0].text.split(u'\n');
    // 20 fault lines and one counting line.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], QStringLiteral("No se puede generar el archivo: El saldo anterior 1 (del período 03/2023) viene "
                                       "de la secuencia 12, pero el archivo admite un solo dígito para esa secuencia."));
    EXPECT_EQ(lines[1], QStringLiteral("registro 13, campo IbDesgraLey contiene \";\" o un salto de línea (Ley;1)"));
    EXPECT_EQ(lines[19], QStringLiteral("registro 13, campo IbDesgraLey contiene \";\" o un salto de línea (Ley;19)"));
    EXPECT_EQ(lines[20], QStringLiteral("y 6 errores más."));
    EXPECT_TRUE(filesInWork().isEmpty());
}

TEST_F(Generation, TwoUsersAtOnceEachFileHoldsItsOwnDeclaration) {
    addDeclaration();
    const DeclarationKey other{kOther, 2023, 7, 0};
    insertDecl("IBDJMAE", other, {{"DJMTotal", Value(money("1"))}, {"DJMPOoP", Value(QStringLiteral("X"))}});
    ui.expectMessage("Generado");
    // A separate connection to the same database stands in for the second user.
    zq::Database second = openAnother();
    generate(kKey, "-15", [&](WDJFORM16* f) {
        // While this user chooses a folder, another stages its own declaration.
        output::file::RecordSet theirs = output::file::buildRecords(other, money("1"));
        // The other user's staging replaces the table's lines while the first user's chooser is
        // open.
        output::file::stageLines(second, other, theirs.lines);
        click(f, "Btn_enter");
    });
    second.close();
    // The file still matches kKey's reference, so it was written from lines built before the
    // chooser and not read back from IBARCHIVO.
    EXPECT_EQ(readFile(fileOf(kKey)), readFile(expectedFile()));
    const QStringList rows = staged();
    // The table ends up with kOther's four lines, the last staging.
    ASSERT_EQ(rows.size(), 4);
    for (const QString& row : rows) EXPECT_TRUE(row.startsWith("27111111110 ")) << row.toStdString();
}

// A big declaration's file: the window keeps turning (input held back as in
// a batch) while its lines are built and staged, and emptying the lines
// left from a big earlier file takes one lock, not one per line.
TEST_F(Generation, ABigFileKeepsTheWindowTurningAndTheLeftoverLinesTakeOneLock) {
    addDeclaration();
    {
        // One transaction keeps the 4500 inserts below from committing one by one.
        zq::Transaction tr(db());
        // Retentions 2 to 1500 plus the declaration's own one give 1500 retention lines. With the
        // six other lines that makes 1506.
        for (int i = 2; i <= 1500; ++i)
            insertDecl("IBDJRETEN", kKey,
                       {{"DJRETNro", Value(int16_t(i))}, {"DJRETAgente", Value(QStringLiteral("AG9"))},
                        {"DJRETNCons", Value(money("77"))}, {"DJRETACons", Value(int16_t(2023))},
                        {"DJRETImp", Value(money("1"))}, {"DJRETSuc", Value(int16_t(3))}});
        // 3000 leftover lines from another taxpayer, which staging must empty.
        for (int i = 1; i <= 3000; ++i)
            insert("IBARCHIVO", {{"IbCuit", Value(kOther)}, {"DJMAno", Value(int16_t(2020))}, {"DJMMes", Value(int16_t(1))},
                                 {"DJMSec", Value(int16_t(0))}, {"IbArchNro", Value(int32_t(i))},
                                 {"IbArchLinea", Value(int16_t(1))}, {"IbArch", Value(QStringLiteral("OLD"))}});
        tr.commit();
    }
    ui.setTickPerRead(1);
    // Turns with input held back (a batch running) happen only before the chooser opens.
    int heldTurns = 0;
    QTimer watch;
    // A zero-interval timer fires on each turn of the event loop. Only turns while
    // zq::batchRunning() is true are counted.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (zq::batchRunning()) ++heldTurns;
    });
    watch.start(0);
    const uint64_t before = db().impl()->locks.lockCalls();
    ui.expectMessage("Generado");
    generate(kKey, "-15");
    watch.stop();
    EXPECT_GE(heldTurns, 20) << "the event loop turned, input held back, while the lines were built and staged";
    // The lock calls for the whole generation stay at 20 or fewer, despite 3000 leftover lines and
    // 1506 new ones.
    EXPECT_LE(db().impl()->locks.lockCalls() - before, 20u);
    const QStringList rows = staged();
    ASSERT_EQ(rows.size(), 1506);
    // The last line is number 1506, a retention of type 6.
    EXPECT_TRUE(rows.back().startsWith("20304050607 1506 6 ")) << rows.back().toStdString();
}

// The lines a big file left staged are emptied without writing their pages
// once more: staging a few lines after them writes a handful of pages to the
// log, whatever the engine's setting for freed pages.
TEST_F(Generation, StagingAfterABigFileWritesOnlyTheFewPagesItChanges) {
    const QString text(200, u'x');
    int frames = 0;
    // SQLite calls the hook after each commit with the number of pages in the write-ahead log. The
    // lambda stores that number in frames and returns SQLITE_OK.
    sqlite3_wal_hook(
        db().handle(), [](void* out, sqlite3*, const char*, int n) { return *static_cast<int*>(out) = n, SQLITE_OK; },
        &frames);
    const std::vector<output::file::RecordLine> few{{1, QStringLiteral("A")}, {2, QStringLiteral("B")}};
    for (const char* setting : {"1", "FAST"}) {
        SCOPED_TRACE(setting);
        db().execute(QStringLiteral("PRAGMA secure_delete = %1").arg(QLatin1String(setting)));
        // 3000 lines of 200 characters give a big staging to replace.
        output::file::stageLines(db(), kKey, std::vector<output::file::RecordLine>(3000, {5, text}));
        const int bigFrames = frames;
        // Truncating the log makes the next commit's page count cover only the small staging.
        db().query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        frames = 0;
        output::file::stageLines(db(), kKey, few);
        EXPECT_GT(bigFrames, 150) << "the big file's lines filled that many pages";
        EXPECT_GT(frames, 0) << "the staging was committed through the log";
        EXPECT_LT(frames, 12);
        // The two new lines replaced all 3000.
        EXPECT_EQ(staged().size(), 2);
    }
    // Removes the hook before frames goes out of scope, so later commits do not write to it.
    sqlite3_wal_hook(db().handle(), nullptr, nullptr);
}

// While another user edits a staged line, staging waits for it.
TEST_F(Generation, StagingWaitsForALineAnotherUserHolds) {
    addDeclaration();
    insert("IBARCHIVO", {{"IbCuit", Value(kOther)}, {"DJMAno", Value(int16_t(2020))}, {"DJMMes", Value(int16_t(1))},
                         {"DJMSec", Value(int16_t(0))}, {"IbArchNro", Value(int32_t(1))},
                         {"IbArchLinea", Value(int16_t(1))}, {"IbArch", Value(QStringLiteral("OLD"))}});
    zq::Database second = openAnother();
    auto theirs = second.openTable(QStringLiteral("IBARCHIVO"));
    theirs.moveFirst();
    // The other connection holds the first IBARCHIVO line while editing it.
    theirs.edit();
    int turns = 0;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        // Releases the line on the tenth turn of the event loop. This timer can only fire if
        // stageLines keeps the loop running while it waits.
        if (++turns == 10) theirs.cancelUpdate();
    });
    release.start(0);
    output::file::RecordSet mine = output::file::buildRecords(kKey, money("-15"));
    output::file::stageLines(db(), kKey, mine.lines);
    release.stop();
    // At least ten turns passed, so staging waited rather than failing at once.
    EXPECT_GE(turns, 10);
    EXPECT_EQ(staged().size(), 7);
    second.close();
}

TEST_F(Generation, AStagingFailureIsReportedAndChangesNothing) {
    addDeclaration();
    insert("IBARCHIVO", {{"IbCuit", Value(kOther)}, {"DJMAno", Value(int16_t(2020))}, {"DJMMes", Value(int16_t(1))},
                         {"DJMSec", Value(int16_t(0))}, {"IbArchNro", Value(int32_t(1))},
                         {"IbArchLinea", Value(int16_t(1))}, {"IbArch", Value(QStringLiteral("OLD"))}});
    // The program's connection can read but not write.
    zq::DatabaseOptions options;
    options.readOnly = true;
    zq::Database readOnly = zq::Database::open(db().path(), options);
    // Generation then runs through a connection that cannot write, so staging fails.
    zq::app().db = readOnly;
    ui.expectMessage("Error No.");
    zq::Currency cuit = kCuit, amount = money("-15");
    int16_t year = 2023, month = 7, seq = 1;
    PGENERAARCHIVO_MOD::Execute(cuit, year, month, seq, amount);
    // The shared connection is put back before the read-only one is closed.
    zq::app().db = db();
    readOnly.close();
    // kOther's old line is intact, so the failed staging left the table as it was.
    EXPECT_EQ(staged(), QStringList{"27111111110 1 1 OLD"});
    EXPECT_TRUE(filesInWork().isEmpty());
    for (const auto& m : ui.messages()) EXPECT_FALSE(m.text.contains("Generado"));
}
