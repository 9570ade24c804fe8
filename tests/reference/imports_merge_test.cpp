// The imports that merge the interest-rate, nomenclature, rubro and
// subrubro files into their tables by key.

#include "reference/imports.h"
#include "runtime/data/recordaccess.h"
#include "runtime/ui/uiservices.h"
#include "tests/reference/imports_fixture.h"

#include <functional>

using namespace imptest;
using reference::ReferenceFile;
using reference::importReferenceFile;

namespace {

// TaFTramoI and TaFTramoF, the first and last day of a bracket, come back as dd/mm/yyyy through
// rows(), so an empty date is an empty cell.
const QString kRates = QStringLiteral(
    "SELECT TaTramo, TaFTramoI, TaFTramoF, TaTasa, TaRes, TaRAno, TaEstado, TaImpuesto, TaCP01, TaCP02 "
    "FROM IBTASAS ORDER BY TaTramo");
const QString kRubros = QStringLiteral("SELECT RubLet, RubDet, RubNota FROM ACTRUBRO ORDER BY RubLet");
// Ordered by code and then letter, because the key of a subrubro is the pair of both.
const QString kSubrubros = QStringLiteral("SELECT SRubCod, RubLet, SRubDet FROM ACTSRUBRO ORDER BY SRubCod, RubLet");

// Adds helpers that write partial rows straight into the live tables, so a test can tell which
// rows a merge overwrote and which it left alone.
class MergeTest : public ImportsTest {
protected:
    // Sets only the bracket and the state; every other column stays empty, which shows as "||" in
    // the rows read back.
    void addRate(int16_t bracket, const QString& state) {
        auto rs = db().openTable(u"IBTASAS");
        ASSERT_TRUE(zq::insertRow(rs, [&](zq::TableRecordset& r) {
                        r.set(u"TaTramo", bracket);
                        r.set(u"TaEstado", state);
                    }).written);
    }
    void addRubro(const QString& letter, const QString& text) {
        auto rs = db().openTable(u"ACTRUBRO");
        ASSERT_TRUE(zq::insertRow(rs, [&](zq::TableRecordset& r) {
                        r.set(u"RubLet", letter);
                        r.set(u"RubDet", text);
                    }).written);
    }
};

// The file is comma-separated: bracket, first day, last day, rate, then six more columns. Quoted
// and unquoted texts are both accepted, as "A" and A show.
TEST_F(MergeTest, InterestRatesAreMergedByBracketWithTheirDatesConverted) {
    addRate(1, "V");  // overwritten by the file
    addRate(9, "X");  // not named by the file: stays
    QString path = writeFile("TASAS.TXT", {
        "1,19910401,20020131,1.5,38,1991,\"A\",10,0.25,\"S\"",
        "2,0,20080331,2.00,12,2002,A,10,0,\"\"",
    });
    ui.expectFile(path).expectMessage("Actualizado!");
    int16_t out = 1;
    PIMPORTAINTERES_MOD::Execute(out);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(ui.log().front().text, QStringLiteral("ACTUALIZACION DE TABLAS DE INTERESES"));
    // Bracket 1 takes every value of the file. The rate 2.00 reads back as 2. The quoted empty
    // text gives an empty TaCP02. Bracket 9 keeps its partial row.
    EXPECT_EQ(rows(kRates), QStringList({
                                "1|01/04/1991|31/01/2002|1.5|38|1991|A|10|0.25|S",
                                "2||31/03/2008|2|12|2002|A|10|0|",  // first day 0: the empty date
                                "9||||||X|||",
                            }));
    // The status bar's third panel shows the table name and the number of records merged, here the
    // 2 lines of the file.
    EXPECT_EQ(panel3(), QStringLiteral("TASAS         2"));
}

// A record whose key is invalid and not in the table, or that lacks a field
// or has a number that is not one, stops the merge: the records before it
// stay merged, the rest of the file is not read.
TEST_F(MergeTest, AnInvalidOrMalformedRecordStopsTheMergeKeepingEarlierRows) {
    // Each case puts the bad record third, between two good records and a fourth good one that
    // must never be reached.
    struct Case {
        const char* what;
        QString third;
    } cases[] = {
        {"bracket 0", "0,20150101,20190930,3.00,1047,2014,\"A\",10,0.00,\"\""},
        {"negative bracket", "-4,20150101,20190930,3.00,1047,2014,\"A\",10,0.00,\"\""},
        {"short record", "3,20150101,20190930,3.00"},
        {"rate not a number", "3,20150101,20190930,tres,1047,2014,\"A\",10,0.00,\"\""},
        {"bracket 7, past the six the interest uses", "7,20150101,20190930,3.00,1047,2014,\"A\",10,0.00,\"\""},
        {"bracket beyond its type", "70000,20150101,20190930,3.00,1047,2014,\"A\",10,0.00,\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the table before each case makes every key of the file one the table does not
        // hold, so the key test applies.
        db().deleteAll(u"IBTASAS");
        QString path = writeFile("TASAS.TXT", {
            "1,19910401,20020131,1.00,38,1991,\"A\",10,0.00,\"\"",
            "2,20020201,20080331,2.00,12,2002,\"A\",10,0.00,\"\"",
            c.third,
            "4,20191001,20231231,4.00,1893,2019,\"A\",10,0.00,\"\"",
        });
        ui.expectFile(path).expectMessage("Error en Archivo No Actualiza!");
        int16_t out = 1;
        PIMPORTAINTERES_MOD::Execute(out);
        EXPECT_EQ(out, 0);
        // Only the two records before the bad one remain. Bracket 4 is absent because reading
        // stops at the third record, and rates 1.00 and 2.00 read back as 1 and 2.
        EXPECT_EQ(rows("SELECT TaTramo, TaTasa FROM IBTASAS ORDER BY TaTramo"), QStringList({"1|1", "2|2"}));
        // The count in the panel is the two records merged before the stop.
        EXPECT_EQ(panel3(), QStringLiteral("TASAS         2"));
    }
    // Across all six cases the success text is never shown.
    for (const auto& shown : ui.messages()) EXPECT_NE(shown.text, QStringLiteral("Actualizado!"));
}

// The interest reads brackets 1 to 6 only: a bracket above them is refused
// even where the table holds a row of it, and the six merged before it keep
// their new values.
TEST_F(MergeTest, ABracketAboveSixStopsTheMergeEvenWhenTheTableHoldsIt) {
    for (int16_t b = 1; b <= 7; ++b) addRate(b, "V");
    QStringList lines;
    // For b = 3 the line is "3,20260101,0,3.00,…": the last day 0 is the empty date and the rate
    // equals the bracket, so each merged row can be recognized by its rate.
    for (int b = 1; b <= 7; ++b) lines << QStringLiteral("%1,20260101,0,%1.00,1,2026,\"N\",10,0.00,\"\"").arg(b);
    ui.expectFile(writeFile("TASAS.TXT", lines)).expectMessage("Error en Archivo No Actualiza!");
    int16_t out = 1;
    PIMPORTAINTERES_MOD::Execute(out);
    EXPECT_EQ(out, 0);
    // Brackets 1 to 6 carry the file's rate and state N. Bracket 7 still has its partial row with
    // state V and no rate.
    EXPECT_EQ(rows("SELECT TaTramo, TaTasa, TaEstado FROM IBTASAS ORDER BY TaTramo"),
              QStringList({"1|1|N", "2|2|N", "3|3|N", "4|4|N", "5|5|N", "6|6|N", "7||V"}));
    for (const auto& shown : ui.messages()) EXPECT_NE(shown.text, QStringLiteral("Actualizado!"));
}

TEST_F(MergeTest, AnInvalidKeyThatIsInTheTableIsUpdated) {
    // The key test applies to keys the table does not hold.
    auto rs = db().openTable(u"ACTSRUBRO");
    ASSERT_TRUE(zq::insertRow(rs, [](zq::TableRecordset& r) {
                    r.set(u"SRubCod", int16_t(0));
                    r.set(u"RubLet", QStringLiteral("B"));
                    r.set(u"SRubDet", QStringLiteral("ANTES"));
                }).written);
    rs.close();
    // Subrubro records are separated by ";" as letter, code and text. Code 0 with letter B names
    // the row inserted above.
    auto r = importReferenceFile(ReferenceFile::Subrubros, writeFile("SUB.TXT", {"\"B\";0;\"DESPUES\""}));
    EXPECT_EQ(r.message, QStringLiteral("Actualizado!"));
    EXPECT_EQ(rows(kSubrubros), QStringList({"0|B|DESPUES"}));
}

// Each case writes the same key twice and expects one row holding the second record's values.
TEST_F(MergeTest, TheLastRecordOfAKeyWins) {
    struct Case {
        ReferenceFile file;
        QStringList lines;
        QString query;
        QStringList expected;
    } cases[] = {
        {ReferenceFile::InterestRates,
         {"5,20200101,20201231,1.00,1,2020,A,10,0,\"\"", "5,20210101,20211231,2.00,2,2021,B,11,0,\"\""},
         "SELECT TaTramo, TaTasa, TaEstado FROM IBTASAS", {"5|2|B"}},
        {ReferenceFile::Nomenclature,
         {"11111;\"PRIMERA\";1.00;0;0;0;0;\"\";1;1;1;1;\"\";\"A\";1;0.5",
          "11111;\"SEGUNDA\";2.00;0;0;0;0;\"\";1;1;1;1;\"\";\"A\";1;0.5"},
         "SELECT ActCod, ActDes, ActAlic FROM ACTIVIDADES", {"11111|SEGUNDA|2"}},
        {ReferenceFile::Rubros, {"\"A\";\"PRIMERA\";\"\"", "\"a\";\"SEGUNDA\";\"N\""}, kRubros, {"A|SEGUNDA|N"}},
        {ReferenceFile::Subrubros, {"\"A\";1;\"PRIMERA\"", "\"A\";1;\"SEGUNDA\""}, kSubrubros, {"1|A|SEGUNDA"}},
    };
    // Each case fills a different table, so no table is emptied between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        // The same file name is written again for each case and overwrites the previous file.
        auto r = importReferenceFile(c.file, writeFile("TWICE.TXT", c.lines));
        EXPECT_EQ(r.outFlag, 0);
        EXPECT_EQ(r.message, QStringLiteral("Actualizado!"));
        EXPECT_EQ(rows(c.query), c.expected);
    }
}

// The rubro letter " A" (cut to its two characters) is stored as "A".
TEST_F(MergeTest, NomenclatureTextsLoseSurroundingBlanksAndFillEveryColumn) {
    auto r = importReferenceFile(ReferenceFile::Nomenclature, writeFile("NOMEN.TXT", {
        "11121;\"  CULTIVO DE MAÍZ  \";1.5;11121;23;1112;27;\" nota \";1.1;1.2;1.3;1.4;\"X\";\" A \";2;0.75",
    }));
    EXPECT_EQ(r.message, QStringLiteral("Actualizado!"));
    // The sixteen columns are listed in the order of the record's fields. The description, the
    // note and the rubro letter lose their outer blanks, and the numbers keep their decimals.
    EXPECT_EQ(rows("SELECT ActCod, ActDes, ActAlic, ActCodV, ActCod23, ActCodAfip, ActCod27, ActObs, ActAlic09, "
                   "ActAlic10, ActAlic11, ActAlic12, ActMarca, RubLet, SRubCod, ActAlic17 FROM ACTIVIDADES"),
              QStringList({"11121|CULTIVO DE MAÍZ|1.5|11121|23|1112|27|nota|1.1|1.2|1.3|1.4|X|A|2|0.75"}));
    // Here the panel shows ACTIVIDADES with a count of 1 record.
    EXPECT_EQ(panel3(), QStringLiteral("ACTIVIDADES         1"));
}

TEST_F(MergeTest, RubroTextsKeepTheirBlanksAndLettersMatchWithoutTrailingBlanks) {
    // The stored letter has a trailing blank that the file's "A" must still match.
    addRubro("A ", "VIEJO");
    addRubro("B", "OTRO");
    auto r = importReferenceFile(ReferenceFile::Rubros, writeFile("RUBROS.TXT", {
        "\"A\";\"  AGRICULTURA; GANADERÍA  \";\"LA NOTA \"\"CITADA\"\"\"",
        "\"C\";\"NUEVO\";\"\"",
    }));
    EXPECT_EQ(r.message, QStringLiteral("Actualizado!"));
    // The matched row keeps its stored letter "A " and takes the text exactly as written, with its
    // blanks and inner ";". The doubled quotes in the note become one. B is untouched and C is
    // added.
    EXPECT_EQ(rows(kRubros), QStringList({"A |  AGRICULTURA; GANADERÍA  |LA NOTA \"CITADA\"", "B|OTRO|", "C|NUEVO|"}));
}

TEST_F(MergeTest, ASubrubroWithoutLetterOrCodeStopsTheMerge) {
    for (const QString& bad : {QStringLiteral("\"\";3;\"SIN LETRA\""), QStringLiteral("\"  \";3;\"BLANCOS\""),
                               QStringLiteral("\"A\";0;\"CODIGO CERO\"")}) {
        SCOPED_TRACE(bad.toStdString());
        db().deleteAll(u"ACTSRUBRO");
        // The bad record sits between two good ones, so only the first good one may be merged.
        auto r = importReferenceFile(ReferenceFile::Subrubros,
                                     writeFile("SUB.TXT", {"\"A\";1;\"PRIMERO\"", bad, "\"A\";2;\"DESPUES\""}));
        EXPECT_EQ(r.outFlag, 0);
        EXPECT_EQ(r.message, QStringLiteral("Error en Archivo No Actualiza!"));
        EXPECT_EQ(rows(kSubrubros), QStringList({"1|A|PRIMERO"}));
    }
}

// A file made of a single empty line holds no records, yet the import still reports success.
TEST_F(MergeTest, AnEmptyFileChangesNothingAndSaysUpdated) {
    addRate(1, "V");
    ui.expectFile(writeBytes("EMPTY.TXT", QByteArray("\r\n"))).expectMessage("Actualizado!");
    int16_t out = 1;
    PIMPORTAINTERES_MOD::Execute(out);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(rows("SELECT TaTramo, TaEstado FROM IBTASAS"), QStringList({"1|V"}));
}

// Every procedure asks for its own file, and a cancel leaves its table alone.
TEST_F(MergeTest, EachProcedureAsksForItsFileAndReportsACancel) {
    addRubro("A", "QUEDA");
    // Each case pairs a procedure with the dialog title and the file extension it must ask for.
    struct Case {
        std::function<void(int16_t&)> execute;
        const char* title;
        const char* extension;
    } cases[] = {
        {PIMPORTAVENC_MOD::Execute, "ACTUALIZACION DE TABLAS DE VENCIMIENTOS", "TXT"},
        {PIMPORTAAGENTE_MOD::Execute, "ACTUALIZACION DE TABLAS DE AGENTES", "DAT"},
        {PIMPORTAINTERES_MOD::Execute, "ACTUALIZACION DE TABLAS DE INTERESES", "TXT"},
        {PIMPORTANOMEN_MOD::Execute, "ACTUALIZACION DE TABLA DE NOMENCLADOR", "TXT"},
        {PIMPORTARUBRO_MOD::Execute, "ACTUALIZACION DE TABLA DE RUBROS", "TXT"},
        {PIMPORTASUBRUBRO_MOD::Execute, "ACTUALIZACION DE TABLA DE SUBRUBROS", "TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        size_t before = ui.log().size();
        // std::nullopt makes the scripted file dialog return no file, as a cancel does. out starts
        // at 0 so the 1 it ends with comes from the cancel.
        ui.expectFile(std::nullopt).expectMessage("Cancela");
        int16_t out = 0;
        c.execute(out);
        EXPECT_EQ(out, 1);
        // Each procedure logs exactly two entries, the file request first. Its second argument is
        // the extension.
        ASSERT_EQ(ui.log().size(), before + 2);
        EXPECT_EQ(ui.log()[before].text, QString::fromLatin1(c.title));
        EXPECT_EQ(ui.log()[before].arguments.value(1), QString::fromLatin1(c.extension));
    }
    // After the six cancels the rubro row added at the start is unchanged.
    EXPECT_EQ(rows(kRubros), QStringList({"A|QUEDA|"}));
}

// The import lets the event loop run while it reads; when the program ends
// meanwhile, nothing of the file is kept.
TEST_F(MergeTest, EndingTheProgramDuringAnImportKeepsTheTableAsItWas) {
    addRubro("A", "QUEDA");
    QStringList lines;
    // Codes are i in base 36 padded to two characters and upper-cased: 0 gives "00", 35 gives
    // "0Z", 399 = 11·36+3 gives "B3". This yields 400 distinct letters.
    for (int i = 0; i < 400; ++i) lines << QStringLiteral("\"%1\";\"NUEVO\";\"\"").arg(i, 2, 36, QChar(u'0')).toUpper();
    QString path = writeFile("RUBROS.TXT", lines);
    // Every reading of the tick advances it by 4 ms, so the long read reaches its event-loop
    // turns.
    ui.setTickStep(4);
    int turns = 0;
    QString progress;
    std::function<void()> watch = [&] {
        progress = panel3();
        // On the twentieth turn the program is ended; until then the watcher queues itself again
        // for the next turn.
        if (++turns == 20) zq::endProgram(0);
        else zqtest::later(watch);
    };
    zqtest::later(watch);
    ui.expectFile(path);
    int16_t out = 0;
    PIMPORTARUBRO_MOD::Execute(out);
    EXPECT_EQ(turns, 20);
    // The last text seen in the panel shows the rubro import was under way when the program ended.
    EXPECT_TRUE(progress.startsWith(QStringLiteral("RUBROS"))) << progress.toStdString();
    // An import cut short by the end of the program reports 1, as a cancel does.
    EXPECT_EQ(out, 1);
    EXPECT_EQ(rows(kRubros), QStringList({"A|QUEDA|"}));
}

// A row another user edits is waited for before the import's transaction
// opens (so nobody else's writes are held up meanwhile); the wait says so in
// the status bar from two seconds on, and once the row is free the import
// writes it and the text goes.
TEST_F(MergeTest, ARowAnotherUserEditsIsWaitedForOutsideTheTransaction) {
    addRate(1, "V");
    zq::Database other = zq::Database::open(dbPath());
    auto theirs = other.openTable(u"IBTASAS");
    theirs.moveFirst();
    theirs.edit();
    QString path = writeFile("TASAS.TXT", {"1,19910401,20020131,1.5,38,1991,\"A\",10,0.25,\"S\""});
    // With a 1 ms step the two-second mark comes after about 2000 readings. The turns > 2000 bound
    // lets the row go anyway, so the test cannot hang if the text never appears.
    ui.setTickStep(1);
    int turns = 0;
    bool shown = false;
    int openTransactionTurns = 0;
    std::function<void()> watch = [&] {
        ++turns;
        // Counts the turns spent with a transaction open on the main connection during the wait;
        // the check below expects none.
        if (db().transactionLevel() > 0) ++openTransactionTurns;
        // The wait text in the second panel is what makes the other user release the row.
        if (panel2() == zq_stdfu_mod::LockWaitText()) shown = true;
        if (shown || turns > 2000) theirs.cancelUpdate();  // the other user lets the row go
        else zqtest::later(watch);
    };
    zqtest::later(watch);
    ui.expectFile(path).expectMessage("Actualizado!");
    int16_t out = 1;
    PIMPORTAINTERES_MOD::Execute(out);
    EXPECT_TRUE(shown) << "the wait is said in the status bar";
    EXPECT_EQ(openTransactionTurns, 0) << "no transaction stays open while the import waits";
    EXPECT_EQ(out, 0);
    EXPECT_EQ(rows(kRates), QStringList({"1|01/04/1991|31/01/2002|1.5|38|1991|A|10|0.25|S"}));
    // Once the wait is over, the second panel is cleared.
    EXPECT_EQ(panel2(), QString()) << "the text goes when the wait ends";
    // The other user edits the row again at once.
    theirs.moveFirst();
    theirs.edit();
    theirs.cancelUpdate();
    // The second connection is closed here, before the fixture is torn down.
    other.close();
}

}  // namespace
