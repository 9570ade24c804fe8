// The reading stage of the withholding import: the files staged record by
// record, the records that cannot be read, cancels and missing files.

#include "import/withholdingimport.h"
#include "tests/import/importfixture.h"

#include <QDir>
#include <QFile>
#include <QTimer>

using namespace imptest;
using zq::Value;

namespace {

class Staging : public ImportCase {
protected:
    // A table's rows as "field=value" texts of the given fields, in key order.
    QStringList rows(const QString& table, const QStringList& fields) {
        // Walks the table through its index named "I" plus the table name, so the rows come in key
        // order, and turns each row into the given fields' texts joined by '|', the shape of the
        // expected rows below.
        QStringList out;
        auto rs = db().openTable(table, zq::OpenMode::ReadOnly);
        rs.setIndex("I" + table);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList parts;
            for (const QString& f : fields) parts << rs.value(f).toText();
            out << parts.join(u'|');
        }
        return out;
    }
    // Inserts n rows numbered 1 to n under another taxpayer's declaration 2000/01 sequence 0; the
    // record-number field is AuxRetNro for AUXRETEN and AuxPerNro for any other table, so it is
    // used here on AUXRETEN and AUXPERCEP only.
    void fill(const QString& table, int n) {
        for (int i = 1; i <= n; ++i)
            insert(table, {{"IbCuit", Value(cuit(kNeighbour))}, {"DJMAno", Value(int16_t(2000))},
                           {"DJMMes", Value(int16_t(1))}, {"DJMSec", Value(int16_t(0))},
                           {table == u"AUXRETEN" ? "AuxRetNro" : "AuxPerNro", Value(int16_t(i))}});
    }
};

}  // namespace

TEST_F(Staging, GoodFilesOfEachKindAreStagedAsTheFileSays) {
    // A quoted comma and an agent code longer than 10 characters; another
    // taxpayer's CUIT staged under its own; the record numbers out of order.
    Ret a, b, c;
    // Each staged number is the file's plus one: 7 is staged as 8, 2 as 3 and 3 as 4, perception 0
    // as 1 and 4 as 5, as the expected rows show.
    a.number = "7";
    b.number = "2";
    // The quotes are dropped and the comma inside them is kept: the agent is staged as A,B.
    b.agent = "\"A,B\"";
    // This record keeps its own CUIT and, since the key starts with the CUIT, comes after the
    // taxpayer's two rows.
    c.cuit = QString::number(kNeighbour);
    c.number = "3";
    Per p, q;
    p.number = "0";
    // An agent code longer than 10 characters is cut to its first 10: it is staged as PERC000001.
    p.agent = "\"PERC000001XYZ\"";
    p.agentCuit = "30333333330";
    q.number = "4";
    q.type = "2";
    // Only the date's first eight characters are kept: it is staged as 20150215.
    q.date = "\"2015021599\"";
    // CR LF, LF or CR alone ends a line; a UTF-8 byte-order mark is passed over.
    const std::vector<std::pair<QByteArray, QByteArray>> shapes{
        {"", "\r\n"}, {"", "\n"}, {"", "\r"}, {"\xEF\xBB\xBF", "\r\n"}, {"\xEF\xBB\xBF", "\r"}};
    // Each pass writes both files again with one start and one line end; the trace names them in
    // hex when a check fails.
    for (const auto& [start, end] : shapes) {
        SCOPED_TRACE(start.toHex().toStdString() + " " + end.toHex().toStdString());
        // The start bytes go before the first record only.
        QString ret = file("ret.txt", {start + a.line(), b.line(), c.line()}, end);
        // No line end after the last record of the perceptions.
        QString per = file("per.txt", {start + p.line() + end + q.line()}, "");
        run(ret, per);
        // The expected rows are the same on every pass, so each run's staging holds that run's
        // records only, none left from the previous shape.
        EXPECT_EQ(rows("AUXRETEN", {"IbCuit", "DJMAno", "DJMMes", "DJMSec", "AuxRetNro", "AuxRetAgente", "AuxRetCuit",
                                    "AuxRetSuc", "AuxRetNCons", "AuxRetACons", "AuxRetFecha", "AuxRetImp"}),
                  (QStringList{"20123456786|2015|3|0|3|A,B|30111111118|1|1001|2015|20150215|100.5",
                               "20123456786|2015|3|0|8|AG1|30111111118|1|1001|2015|20150215|100.5",
                               "20123456794|2015|3|0|4|AG1|30111111118|1|1001|2015|20150215|100.5"}));
        EXPECT_EQ(rows("AUXPERCEP", {"IbCuit", "AuxPerNro", "AuxPerAgente", "AuxPerTipo", "AuxPerFecha"}),
                  (QStringList{"20123456786|1|PERC000001|1|20150220", "20123456786|5|AGP|2|20150215"}));
    }
}

TEST_F(Staging, ProgressAfterFiveRecordsAndNoneForAnEmptyFile) {
    QList<QByteArray> lines;
    for (int i = 0; i < 5; ++i) {
        Ret r;
        r.number = QString::number(i);
        r.certificate = QString::number(2000 + i);
        lines << r.line();
    }
    ui.expectMessage("Incorporado");
    // Five records read leave "RETENCIONES" and the count right-aligned in panel 3, 21 characters
    // in all.
    run(file("ret.txt", lines), std::nullopt);
    EXPECT_EQ(main->panel(3), QStringLiteral("RETENCIONES         5"));
    // Cleared, so the next checks see whether the next runs write the count again.
    main->setPanel(3, QString());
    // A file without records (empty, or blank lines only) says so and
    // incorporates nothing, whatever the other file holds.
    const long stored = count("IBDJRETEN");
    // Three files without records: no bytes, blank lines only, and a UTF-8 byte-order mark only.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\r\n  \r\n"), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        ui.expectMessage("El archivo de percepciones no tiene registros.\nNo se incorpora nada.");
        run(file("ret.txt", lines), file("empty.txt", {bytes}, ""));
        EXPECT_TRUE(ui.allAnswered());
        // The retentions file is still read and counted before the empty perceptions file stops
        // the import.
        EXPECT_EQ(main->panel(3), QStringLiteral("RETENCIONES         5"));
        EXPECT_EQ(count("AUXPERCEP"), 0);
        EXPECT_EQ(count("IBDJRETEN"), stored);
        EXPECT_TRUE(errors->calls.empty());
    }
    main->setPanel(3, QString());
    ui.expectMessage("El archivo de retenciones no tiene registros.\nNo se incorpora nada.");
    // An empty retentions file: no count is written to the panel and nothing is staged.
    run(file("empty.txt", {}), std::nullopt);
    EXPECT_EQ(main->panel(3), QString());
    EXPECT_EQ(count("AUXRETEN"), 0);
}

TEST_F(Staging, AnUnreadableRecordEndsTheImportWithItsPositionAndReason) {
    struct Case {
        const char* what;
        std::function<void(Ret&)> change;
        const char* message;
    };
    // Each case changes the second of three records; the message names it by its position in the
    // file, 2, not by its record number.
    const std::vector<Case> cases{
        {"text in a number field", [](Ret& r) { r.agentCuit = "\"X1\""; }, "Registro 2: campo 4 no es un número"},
        {"a missing field", [](Ret& r) { r.amount.clear(); }, "Registro 2: falta el campo 9"},
        {"a number beyond its column", [](Ret& r) { r.branch = "40000"; }, "Registro 2: campo 5 fuera de rango"},
        {"a record number beyond 32,766", [](Ret& r) { r.number = "32767"; }, "Registro 2: número de registro 32767 fuera de rango"},
        {"a negative record number", [](Ret& r) { r.number = "-1"; }, "Registro 2: número de registro -1 negativo"},
        {"a repeated record number", [](Ret& r) { r.number = "0"; }, "Registro 2: número de registro 0 repetido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another taxpayer's staged rows and error row are added before each run, so the zero
        // counts below show that the failing run still emptied them.
        fill("AUXRETEN", 2);
        insert("IMPORTA", {{"IbCuit", Value(cuit(kNeighbour))}, {"IPTNro", Value(int32_t(1))}});
        Ret good, bad;
        good.number = "0";
        c.change(bad);
        QByteArray badLine = bad.line();
        // When the cleared field is the last one, line() leaves a trailing comma; chopping it
        // makes the field missing rather than empty.
        if (badLine.endsWith(',')) badLine.chop(1);
        ui.expectMessage(QStringLiteral("Error de Importación\n") + QString::fromUtf8(c.message));
        run(file("ret.txt", {good.line(), badLine, good.line()}), std::nullopt);
        EXPECT_EQ(count("AUXRETEN"), 0) << "the file's staging rolled back";
        EXPECT_EQ(count("IMPORTA"), 0) << "emptied, nothing validated";
        EXPECT_EQ(count("IBDJRETEN"), 0);
        EXPECT_TRUE(errors->calls.empty());
    }
}

TEST_F(Staging, CancelsAndMissingFilesLeaveTheTablesAsTheyWere) {
    struct Case {
        const char* what;
        bool ret, per;
        std::vector<std::optional<QString>> answers;  // the choosers' answers, in order
        QString message;
        long auxReten, auxPercep;
    };
    // A path in the test folder that is never written.
    const QString missing = folder().file("nada.txt");
    const QString good = file("ret.txt", {Ret().line()});
    // The last two numbers are the AUXRETEN and AUXPERCEP rows afterwards: 3 means the prefilled
    // rows were kept, 0 that they were emptied, 1 that the good retentions file was staged; with
    // both files asked for and the retentions cancelled, the perceptions keep their 3.
    const std::vector<Case> cases{
        {"retentions cancelled", true, false, {std::nullopt}, "Cancela", 0, 3},
        {"retentions missing", true, false, {missing}, "Error de Apertura", 0, 3},
        {"perceptions cancelled", false, true, {std::nullopt}, "Cancela", 3, 0},
        {"perceptions missing", false, true, {missing}, "Error de Apertura", 3, 0},
        {"both, retentions cancelled", true, true, {std::nullopt}, "Cancela", 0, 3},
        {"both, perceptions cancelled", true, true, {good, std::nullopt}, "Cancela", 1, 0},
        {"both, perceptions missing", true, true, {good, missing}, "Error de Apertura", 1, 0},
        {"both, a folder for the perceptions", true, true, {good, folder().path()}, "Error de Importación", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().deleteAll("AUXRETEN");
        db().deleteAll("AUXPERCEP");
        fill("AUXRETEN", 3);
        fill("AUXPERCEP", 3);
        insert("IMPORTA", {{"IbCuit", Value(cuit(kNeighbour))}, {"IPTNro", Value(int32_t(1))}});
        // The choosers' answers are queued in the order they are asked for, then the message the
        // case ends with.
        for (const auto& a : c.answers) ui.expectFile(a);
        ui.expectMessage(c.message);
        zq::Currency cu = cuit(kCuit);
        int16_t y = 2015, m = 3, s = 0, per = c.per ? 1 : 0, ret = c.ret ? 1 : 0;
        // The module is run directly, so the import shows its file choosers rather than receiving
        // paths as importFiles does.
        PIMPORTARRETPER_MOD::Execute(cu, y, m, s, per, ret);
        // The prefilled error row is gone in every case, cancels included.
        EXPECT_EQ(count("IMPORTA"), 0);
        EXPECT_EQ(count("AUXRETEN"), c.auxReten);
        EXPECT_EQ(count("AUXPERCEP"), c.auxPercep);
        EXPECT_EQ(count("IBDJRETEN") + count("IBDJPERCEP"), 0);
    }
    // The choosers as the import asks for them.
    std::vector<zqtest::Shown> files;
    // Only the file choosers of the log, in the order shown across all the cases above.
    for (const auto& s : ui.log())
        if (s.kind == zqtest::Shown::File) files.push_back(s);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0].text, QStringLiteral("IMPORTACION DE RETENCIONES"));
    ASSERT_EQ(files[0].arguments.size(), 2);
    // The chooser starts in a folder whose path ends with the name checked here and filters on
    // TXT.
    EXPECT_TRUE(files[0].arguments[0].endsWith("Norvek")) << files[0].arguments[0].toStdString();
    EXPECT_EQ(files[0].arguments[1], QStringLiteral("TXT"));
    // The third chooser shown is the first case's of perceptions: the first two cases ask for
    // retentions only.
    EXPECT_EQ(files[2].text, QStringLiteral("IMPORTACION DE PERCEPCIONES"));
}

// A folder chosen in place of a file: the message says so after its own words.
TEST_F(Staging, AFolderChosenAsTheFileIsNamedInTheMessage) {
    // The same folder is chosen for each kind of file in turn.
    for (const bool retentions : {true, false}) {
        SCOPED_TRACE(retentions ? "retentions" : "perceptions");
        ui.expectFile(folder().path());
        ui.expectMessage("Error de Importación");
        zq::Currency cu = cuit(kCuit);
        int16_t y = 2015, m = 3, s = 0, per = retentions ? 0 : 1, ret = retentions ? 1 : 0;
        PIMPORTARRETPER_MOD::Execute(cu, y, m, s, per, ret);
        ASSERT_FALSE(ui.messages().empty());
        const QString text = ui.messages().back().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error de Importación\n"))) << text.toStdString();
        // The path appears in the message in the platform's separator form.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder().path()))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("el nombre es el de una carpeta"))) << text.toStdString();
        // Nothing was staged or incorporated.
        EXPECT_EQ(count("AUXRETEN") + count("AUXPERCEP") + count("IBDJRETEN") + count("IBDJPERCEP"), 0);
    }
}

TEST_F(Staging, AMissingDeclarationStopsTheImportBeforeItChangesAnything) {
    fill("AUXRETEN", 2);
    insert("IMPORTA", {{"IbCuit", Value(cuit(kNeighbour))}, {"IPTNro", Value(int32_t(1))}});
    ui.expectMessage("No existe la DDJJ seleccionada");
    // The fixture's declaration is 2015/03, so 2015/04 is not found.
    withholdingimport::importFiles(cuit(kCuit), 2015, 4, 0, file("ret.txt", {Ret().line()}), std::nullopt);
    // The prefilled staged rows and error row are still there, so the check runs before the
    // staging tables are emptied.
    EXPECT_EQ(count("AUXRETEN"), 2);
    EXPECT_EQ(count("IMPORTA"), 1);
    EXPECT_EQ(count("IBDJRETEN"), 0);
}

TEST_F(Staging, ALongFileStreamsWhileTheEventLoopTurns) {
    // Four CUITs of 12,500 record numbers each; the last record lacks its
    // amount, so that the whole file is read and staged, then rolled back.
    // (Some 4,500 turns of the loop: enough to show the streaming, few
    // enough to end well within the watchdog on a busy machine.)
    constexpr int kLines = 50000;
    const QString path = folder().file("big.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        Ret r;
        for (int i = 0; i < kLines; ++i) {
            r.number = QString::number(i % 12500);
            r.cuit = QString::number(20000000000LL + (i / 12500));
            QByteArray line = r.line();
            // Cutting at the last comma drops the amount, so the last record fails with "falta el
            // campo 9".
            if (i == kLines - 1) line.truncate(line.lastIndexOf(','));
            f.write(line + "\r\n");
        }
    }
    int fired = 0;
    QTimer timer;
    // A zero-interval timer fires once each time the event loop turns, so fired counts the turns.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    timer.start(0);
    // A millisecond a record on the fake clock: the loop turns every 11 records.
    ui.setTickPerRead(1);
    ui.setStepPerEvent(0);
    ui.expectMessage(QStringLiteral("Error de Importación\nRegistro 50000: falta el campo 9"));
    run(path, std::nullopt);
    ui.setTickPerRead(0);
    // The count reaches all 50,000 records although the last one fails.
    EXPECT_EQ(main->panel(3), QStringLiteral("RETENCIONES     50000"));
    EXPECT_EQ(count("AUXRETEN"), 0);
    EXPECT_GT(fired, 1000) << "the event loop turned while the file was read";
    EXPECT_TRUE(errors->calls.empty());
}
