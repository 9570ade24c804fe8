/*
 * Checks buildRecords against a fresh database. Each test writes rows for one declaration key,
 * calls buildRecords with the key and an amount, and compares either the RecordSet's lines as text
 * or its faults. The fixture makes a new database file in a temporary folder and makes it the
 * application's database for the test's life, since buildRecords is given only a key and an
 * amount. The first test fills every table the sixteen record types draw on, plus rows of other
 * sequences and of neighbouring taxpayers that must stay out. The others cover a missing
 * declaration, a missing taxpayer, and values too wide or with characters the format refuses.
 */
#include "output/file/records.h"
#include "runtime/forms/appcontext.h"
#include "schema/maker.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace output::file;
using zq::Currency;
using zq::Value;

namespace {

// The text must parse, because the result is dereferenced without a check.
Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
Value m(const char* text) { return Value(money(text)); }
// i gives a 16-bit and l a 32-bit integer value; d builds a Date from a year, month and day that
// must form a valid date.
Value i(int v) { return Value(int16_t(v)); }
Value l(int v) { return Value(int32_t(v)); }
Value d(int y, int mo, int day) { return Value(*zq::Date::fromYmd(y, mo, day)); }
Value t(const char* text) { return Value(QString::fromUtf8(text)); }

const Currency kCuit = Currency::fromInt(20304050607LL);
// One below and one above kCuit, so rows of both neighbours lie right next to the taxpayer's rows
// in key order.
const Currency kBelow = Currency::fromInt(20304050606LL);
const Currency kAbove = Currency::fromInt(20304050608LL);
// Taxpayer kCuit, year 2023, month 7, sequence 1; these are the year and month that addDecl always
// writes.
const DeclarationKey kKey{kCuit, 2023, 7, 1};

class FileRecords : public ::testing::Test {
protected:
    FileRecords() {
        const QString path = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
        schema::makeDatabase(path);
        db_ = zq::Database::open(path);
        // Made the application's database for the test; the destructor clears it again before
        // closing the file.
        zq::app().db = db_;
    }
    ~FileRecords() override {
        zq::app().db = zq::Database();
        db_.close();
    }

    void add(const char* table, std::initializer_list<std::pair<const char*, Value>> fields) {
        auto rs = db_.openTable(QString::fromLatin1(table));
        rs.addNew();
        for (const auto& [name, value] : fields) rs.set(QString::fromLatin1(name), value);
        rs.update();
    }
    // A row of a per-declaration table.
    void addDecl(const char* table, const Currency& cuit, int seq,
                 std::initializer_list<std::pair<const char*, Value>> fields) {
        auto rs = db_.openTable(QString::fromLatin1(table));
        rs.addNew();
        rs.set("IbCuit", cuit);
        // Year and month are fixed to kKey's, so seq alone decides whether a row belongs to the
        // declaration under test.
        rs.set("DJMAno", int16_t(2023));
        rs.set("DJMMes", int16_t(7));
        rs.set("DJMSec", int16_t(seq));
        for (const auto& [name, value] : fields) rs.set(QString::fromLatin1(name), value);
        rs.update();
    }

    static QStringList texts(const RecordSet& records) {
        QStringList out;
        for (const auto& line : records.lines) out << line.text();
        return out;
    }

    zqtest::TempFolder folder_;
    zq::Database db_;
};

}  // namespace

TEST_F(FileRecords, EverySixteenRecordTypesOfADeclaration) {
    // The declaration and its neighbours (another sequence, taxpayers on either side).
    addDecl("IBDJMAE", kCuit, 1,
            {{"DJMExenta", m("1000")}, {"DJMBImp", m("50000.50")}, {"DJMIDet", m("1750.02")}, {"DJMDesg", m("0")},
             {"DJMPercep", m("10")}, {"DJMReten", m("20")}, {"DJMBanca", m("5")}, {"DJMSAnt", m("3")},
             {"DJMSAntCompe", i(1)}, {"DJMPagACta", m("0")}, {"DJMCredFiscal", m("0")}, {"DJMTotal", m("12345.67")},
             {"DJMInteres", m("0.5")}, {"DJMDepTotal", m("12346.17")}, {"DJMPOoP", t("P")},
             {"DJMModifica", t("N")}});
    // Sequence 2 of the same month; its total of 1 must not reach record 2, which shows 1234567.
    addDecl("IBDJMAE", kCuit, 2, {{"DJMTotal", m("1")}});

    // The taxpayer's locality code 77 has no LOCALIDAD row.
    add("LOCALIDAD", {{"LocCod", i(0)}, {"LocDes", t("NINGUNA")}, {"LocPos", t("0000")}, {"LocProv", i(9)}});
    // With LocCod 77 the code-0 row is not used. Where the missing-taxpayer test shows SIN
    // LOCALIDAD, 0000 and 9, the first 3 line here has two empty fields and 0.
    add("IBMAE", {{"IbCuit", Value(kCuit)}, {"IbRazon", t("Peña Hnos")}, {"IbLetra", t("A")}, {"IbMop", i(1)},
                  {"IbReg", l(123456)}, {"IbCalle", t("San Martín")}, {"IbPuerta", l(1234)}, {"IbPiso", t("2")},
                  {"IbDpto", t("B")}, {"LocCod", i(77)}, {"IbCateg", t("C")}, {"IbSiti", i(2)}, {"IbPers", i(1)},
                  {"PJurCod", i(3)}, {"IbEmp", i(4)}, {"IbSuc", i(0)}, {"CarCod", i(1)},
                  {"IbCaracCuit", Value(Currency::fromInt(20111111112LL))}, {"IbMail", t("a@b.c")},
                  {"IbFecInicio", d(2001, 2, 3)}, {"IbFecCierre", i(12)}, {"IbBarrio", t("Centro")},
                  {"IbTel", Value(4514567890.0)}});

    // Each neighbour gets a row in every per-taxpayer table and in two per-declaration tables;
    // none of these rows may appear in the output.
    for (const Currency& other : {kBelow, kAbove}) {
        add("IBACTIV", {{"IbCuit", Value(other)}, {"IbActivNro", i(1)}, {"ActCod", l(111111)}});
        add("IBSOCIOS", {{"IbCuit", Value(other)}, {"SocioNro", i(1)}, {"SocioNom", t("OTRO")}});
        add("IBCBU", {{"IbCuit", Value(other)}, {"CBUNro", t("0110")}, {"AGAgente", t("AG2")}});
        add("IBUNIDAD", {{"IbCuit", Value(other)}, {"IbActivNro", i(1)}, {"UniNro", i(1)}});
        add("IBBENEF", {{"IbCuit", Value(other)}, {"IbBenefAno", i(2022)}});
        add("IBBENEF1", {{"IbCuit", Value(other)}, {"IbBenefAno", i(2022)}, {"IbBenefMes", i(2)}});
        addDecl("IBDJRETEN", other, 1, {{"DJRETNro", i(1)}, {"DJRETAgente", t("OTRO")}});
        addDecl("IBDJACT", other, 1, {{"IbActivNro", i(1)}, {"DJANro", i(1)}});
    }
    // Sequence-2 rows of the taxpayer itself, which must be left out of records 5, 6 and 10.
    addDecl("IBDJRETEN", kCuit, 2, {{"DJRETNro", i(1)}, {"DJRETAgente", t("SEC2")}});
    addDecl("IBDJACT", kCuit, 2, {{"IbActivNro", i(1)}, {"DJANro", i(1)}});
    addDecl("IBSALDO", kCuit, 2, {{"IbSaldoNro", i(1)}, {"IbSaldoDesc", t("SEC2")}});

    // Activity 2 is inserted before activity 1, yet the 4 lines come out by IbActivNro. Its 1200
    // minimum is written as 120000, with the two decimals kept as digits.
    add("IBACTIV", {{"IbCuit", Value(kCuit)}, {"IbActivNro", i(2)}, {"IbActivTipo", i(2)}, {"ActCod", l(620100)},
                    {"IbActivFecIni", d(2021, 6, 15)}, {"IbActivFecFin", d(2022, 12, 31)}, {"IbActivExen", i(1)},
                    {"IbActivEResAno", i(2021)}, {"IbActivEResNro", l(45)}, {"IbActivEDesAno", i(2021)},
                    {"IbActivEDesMes", i(6)}, {"IbActivEHasAno", i(2022)}, {"IbActivEHasMes", i(12)},
                    {"IbActivTotalUni", i(0)}, {"IbActivMinAnual", m("0")}});
    add("IBACTIV", {{"IbCuit", Value(kCuit)}, {"IbActivNro", i(1)}, {"IbActivTipo", i(1)}, {"ActCod", l(930990)},
                    {"IbActivFecIni", d(2020, 1, 1)}, {"IbActivExen", i(0)}, {"IbActivTotalUni", i(2)},
                    {"IbActivMinAnual", m("1200")}});

    // Activity 3 has no IBACTIV row, so its 5 line carries 0 for ActCod and for the unset amounts.
    addDecl("IBDJACT", kCuit, 1, {{"IbActivNro", i(3)}, {"DJANro", i(1)}});
    addDecl("IBDJACT", kCuit, 1,
            {{"IbActivNro", i(1)}, {"DJANro", i(1)}, {"DJAImp", m("50000.50")}, {"DJAAlic", m("3.5")},
             {"DJAImpDet", m("1750.02")}, {"DJACantUni", i(2)}});

    add("AGENTES", {{"AGAgente", t("AG1")}, {"AGCuit", Value(Currency::fromInt(30500010912LL))}});
    // Agent ZZ9 has no AGENTES row, so its CUIT comes out as 0, and -0.005 is written as 0.
    addDecl("IBDJRETEN", kCuit, 1, {{"DJRETNro", i(2)}, {"DJRETAgente", t("ZZ9")}, {"DJRETImp", m("-0.005")}});
    addDecl("IBDJRETEN", kCuit, 1,
            {{"DJRETNro", i(1)}, {"DJRETAgente", t("AG1")}, {"DJRETNCons", m("123")}, {"DJRETACons", i(2023)},
             {"DJRETFec", d(2023, 7, 10)}, {"DJRETImp", m("20")}, {"DJRETSuc", i(1)}});
    addDecl("IBDJPERCEP", kCuit, 1,
            {{"DJPERNro", i(1)}, {"DJPERAgente", t("AG1")}, {"DJPERTipo", i(2)}, {"DJPERFecha", d(2023, 7, 1)},
             {"DJPERNCons", m("55")}, {"DJPERACons", i(2023)}, {"DJPERFact1", i(3)}, {"DJPERFact2", l(12345678)},
             {"DJPERImp", m("10")}, {"DJPERNServ", m("987654321012")}});
    // Inserted as 9, 10 and 0110 but listed as 0110, 10 and 9 in record 15, that is, ordered as
    // text and not as numbers.
    add("IBCBU", {{"IbCuit", Value(kCuit)}, {"CBUNro", t("9")}, {"AGAgente", t("AG2")}});
    add("IBCBU", {{"IbCuit", Value(kCuit)}, {"CBUNro", t("10")}});
    add("IBCBU", {{"IbCuit", Value(kCuit)}, {"CBUNro", t("0110")}, {"AGAgente", t("AG1")}});
    addDecl("IBDJBANCA", kCuit, 1,
            {{"DJBANNro", i(1)}, {"CBUNro", t("0110")}, {"DJBANImp", m("5")}, {"DJBANFec", d(2023, 7, 20)}});
    // CBU 9999 is not in IBCBU, so the agent comes out empty and the CUIT 0, and 0.004 rounds to
    // 0.
    addDecl("IBDJBANCA", kCuit, 1, {{"DJBANNro", i(2)}, {"CBUNro", t("9999")}, {"DJBANImp", m("0.004")}});
    add("IBSOCIOS", {{"IbCuit", Value(kCuit)}, {"SocioNro", i(1)}, {"SocioCuit", Value(Currency::fromInt(20222222223LL))},
                     {"SocioNom", t("Juan Pérez")}, {"SocioCargo", t("Socio")}, {"SocioFecIni", d(2010, 1, 1)}});
    addDecl("IBSALDO", kCuit, 1,
            {{"IbSaldoNro", i(1)}, {"IbSaldoImp", m("3")}, {"IbSaldoDesc", t("Saldo junio")}, {"IbSaldoAntMes", i(6)},
             {"IbSaldoAntAno", i(2023)}, {"IbSaldoAntSec", i(1)}, {"IbSaldoCompensa", i(1)}});
    // Benefits of two years before, the year before (with a month-0 row) and the declaration's own year.
    add("IBBENEF", {{"IbCuit", Value(kCuit)}, {"IbBenefAno", i(2021)}, {"IbBenefImpu", m("7")}});
    add("IBBENEF", {{"IbCuit", Value(kCuit)}, {"IbBenefAno", i(2023)}, {"IbBenefImpu", m("8")}});
    // Only this 2022 row, the year before the declaration's, reaches record 11: 100 as 10000,
    // credit 50 as 5000 and used 20 as 2000.
    add("IBBENEF", {{"IbCuit", Value(kCuit)}, {"IbBenefAno", i(2022)}, {"IbBenefImpu", m("100")},
                    {"IbCredFisNro", i(1)}, {"IbBenefCredFisImp", m("50")}, {"IbBenefUsado", m("20")}});
    // Rows of 2021 and 2023 are dropped from record 12 as well.
    for (int year : {2021, 2023})
        add("IBBENEF1", {{"IbCuit", Value(kCuit)}, {"IbBenefAno", i(year)}, {"IbBenefMes", i(1)},
                         {"IbBenefMesAno", i(2023)}, {"IbBenefSubTotal", m("1")}});
    add("IBBENEF1", {{"IbCuit", Value(kCuit)}, {"IbBenefAno", i(2022)}, {"IbBenefMes", i(3)},
                     {"IbBenefMesAno", i(2023)}, {"IbBenefSubTotal", m("10.5")}});
    // The month-0 row is left out, and the two remaining 2022 rows come out by month, 1 before 3,
    // though month 3 was inserted first.
    add("IBBENEF1", {{"IbCuit", Value(kCuit)}, {"IbBenefAno", i(2022)}, {"IbBenefMes", i(0)},
                     {"IbBenefMesAno", i(2023)}, {"IbBenefSubTotal", m("1")}});
    add("IBBENEF1", {{"IbCuit", Value(kCuit)}, {"IbBenefAno", i(2022)}, {"IbBenefMes", i(1)},
                     {"IbBenefMesAno", i(2023)}, {"IbBenefSubTotal", m("10")}});
    addDecl("IBDESGRA", kCuit, 1,
            {{"IbDesgraNro", i(1)}, {"IbDesgraPorc", m("50")}, {"IbDesgraLey", t("Ley 123")}, {"IbDesgraImp", m("0")}});
    addDecl("IBPAGACUE", kCuit, 1,
            {{"IbPagaCueNro", i(1)}, {"IbPagaCueTipo", i(1)}, {"IbPagaCueLiqAno", i(2023)},
             {"IbPagaCueLiqNro", l(123456)}, {"IbPagaCueLiqDel", i(7)}, {"IbPagaCueFecPag", d(2023, 7, 15)},
             {"IbPagaCueConcep", t("Anticipo")}, {"IbPagaCueImp", m("0")}});
    add("MINESP", {{"MinNro", i(5)}, {"MinCateg", t("A")}, {"MinImp", m("300")}});
    // Activity 4's unit uses MinNro 9, which MINESP lacks, so its 16 line has an empty category
    // and a 0 minimum, and it follows activity 1's line.
    add("IBUNIDAD", {{"IbCuit", Value(kCuit)}, {"IbActivNro", i(4)}, {"UniNro", i(1)}, {"MinNro", i(9)},
                     {"UniCant", i(1)}, {"UniMinimo", m("0")}});
    // MinNro 5 brings category A and 300 from MINESP, written as 30000 beside the unit's own 600,
    // written as 60000.
    add("IBUNIDAD", {{"IbCuit", Value(kCuit)}, {"IbActivNro", i(1)}, {"UniNro", i(1)}, {"MinNro", i(5)},
                     {"UniCant", i(2)}, {"UniMinimo", m("600")}});

    const RecordSet records = buildRecords(kKey, money("12345.67"));
    EXPECT_TRUE(records.ok());
    // One line per record, in type order. Amounts are scaled by 100 and right-aligned, so DJMBImp
    // 50000.50 gives 5000050 and DJAAlic 3.5 gives 350. Dates are day/month/two-digit year, so
    // 2001-02-03 gives 03/02/01.
    const QStringList expected = {
        "1;FD6D37584A2D7AF483DACCC980585FBB",
        "2;    100000;   5000050;    175002;         0;      1000;      2000;       500;       300;1;         0;"
        "         0;;;   1234567;        50;   1234617;;P;N;   0;   0",
        "3;Peña Hnos;A;1;123456;;San Martín; 1234;2;B;;;;;;; 0",
        "3;C;2;1; 3; 4; 0;; 1;20111111112;a@b.c;03/02/01;;12;Centro;        4514567890",
        "4; 1;1;930990;01/01/20;;0;   0;     0;   0; 0;   0; 0;   2;    120000",
        "4; 2;2;620100;15/06/21;31/12/22;1;2021;    45;2021; 6;2022;12;   0;         0",
        "5; 1; 1;930990;   5000050;       350;    175002;   2",
        "5; 3; 1;     0;         0;         0;         0;   0",
        "6;   1;AG1;30500010912;       123;2023;10/07/23;      2000;   1",
        "6;   2;ZZ9;          0;         0;   0;;         0;   0",
        "7;   1;AG1;30500010912;2;01/07/23;        55;2023;   3;12345678;      1000;987654321012",
        "8;   1;0110;AG1;30500010912;20/07/23;       500",
        "8;   2;9999;;          0;;         0",
        "9; 1;20222222223;Juan Pérez;Socio;01/01/10;",
        "10;  1;       300;Saldo junio; 6;2023;1;1",
        "11;2022;     10000; 1;      5000;      2000",
        "12;2022; 1;2023;      1000",
        "12;2022; 3;2023;      1050",
        "13;   1;      5000;Ley 123;         0",
        "14;   1;1;2023;123456; 7;15/07/23;Anticipo;         0",
        "15;0110;AG1",
        "15;10;",
        "15;9;AG2",
        "16; 1; 1;930990;   5;A;     30000;   2;     60000",
        "16; 4; 1;     0;   9;;         0;   1;         0",
    };
    const QStringList got = texts(records);
    // The size is checked on its own, so a missing or extra line still lets the shared lines be
    // compared one by one, each reported by its 1-based number.
    EXPECT_EQ(got.size(), expected.size());
    for (qsizetype n = 0; n < std::min(got.size(), expected.size()); ++n)
        EXPECT_EQ(got[n], expected[n]) << "line " << n + 1;
}

// With no IBDJMAE row for the key, only the type-1 line comes out, still with 32 fields, even
// though the taxpayer row exists.
TEST_F(FileRecords, MissingDeclarationGivesOnlyTheControlCode) {
    add("IBMAE", {{"IbCuit", Value(kCuit)}, {"IbRazon", t("X")}});
    const RecordSet records = buildRecords(kKey, money("1"));
    ASSERT_EQ(records.lines.size(), 1u);
    EXPECT_EQ(records.lines[0].type, 1);
    EXPECT_EQ(records.lines[0].fields.size(), 32);
}

TEST_F(FileRecords, MissingTaxpayerStillGivesBothTaxpayerLines) {
    add("LOCALIDAD", {{"LocCod", i(0)}, {"LocDes", t("SIN LOCALIDAD")}, {"LocPos", t("0000")}, {"LocProv", i(9)}});
    // A declaration row with only its key, so record 2 shows every amount as 0 and its text fields
    // empty.
    addDecl("IBDJMAE", kCuit, 1, {});
    // With no IBMAE row, both 3 lines still come out, filled with zeros and blanks, and the
    // locality row with code 0 supplies SIN LOCALIDAD, 0000 and 9.
    const QStringList got = texts(buildRecords(kKey, money("0")));
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[1], "2;         0;         0;         0;         0;         0;         0;         0;         0;0;"
                      "         0;         0;;;         0;         0;         0;;;;   0;   0");
    EXPECT_EQ(got[2], "3;;;0;     0;;;    0;;;;;;;SIN LOCALIDAD;0000; 9");
    EXPECT_EQ(got[3], "3;;0;0; 0; 0; 0;; 0;          0;;;; 0;;                 0");
}

TEST_F(FileRecords, ValuesTheFormatCannotCarryAreReportedByRecordAndField) {
    // 100000000 scaled by 100 has 11 digits, one more than the ten characters of record 2's
    // amounts.
    addDecl("IBDJMAE", kCuit, 1, {{"DJMTotal", m("100000000")}});
    // Fields are joined by ';', so a semicolon inside a text would split it.
    add("IBMAE", {{"IbCuit", Value(kCuit)}, {"IbRazon", t("Uno; Dos")}});
    addDecl("IBDJRETEN", kCuit, 1, {{"DJRETNro", i(10000)}, {"DJRETAgente", t("AG1")}});
    // IbSaldoNro 1000 overflows record 10's three-character number, and sequence 10 overflows its
    // one digit. Month 5 and year 2022 only shape the message.
    addDecl("IBSALDO", kCuit, 1,
            {{"IbSaldoNro", i(1000)}, {"IbSaldoAntSec", i(10)}, {"IbSaldoAntMes", i(5)}, {"IbSaldoAntAno", i(2022)}});
    // Line breaks and the check mark below are refused in text, while Peña and Pérez pass in the
    // first test.
    addDecl("IBDESGRA", kCuit, 1, {{"IbDesgraNro", i(1)}, {"IbDesgraLey", t("Ley\r\n1")}});
    addDecl("IBPAGACUE", kCuit, 1, {{"IbPagaCueNro", i(1)}, {"IbPagaCueConcep", t("Pago \u2713")}});

    const RecordSet records = buildRecords(kKey, money("0"));
    EXPECT_FALSE(records.ok());
    QStringList where;
    // Faults come in record order and, within a record, in field order; each gives the record
    // type, the field name and the value as stored.
    for (const auto& f : records.faults) where << QStringLiteral("%1 %2 %3").arg(f.record).arg(f.field, f.value);
    EXPECT_EQ(where, (QStringList{"2 DJMTotal 100000000", "3 IbRazon Uno; Dos", "6 DJRETNro 10000",
                                  "10 IbSaldoNro 1000", "10 IbSaldoAntSec 10", "13 IbDesgraLey Ley\r\n1",
                                  QString::fromUtf8("14 IbPagaCueConcep Pago \u2713")}));
    // The prior balance's sequence in the user's words: which balance, which sequence, one digit.
    EXPECT_EQ(records.faults[4].message(),
              QStringLiteral("El saldo anterior 1000 (del período 05/2022) viene de la secuencia 10, pero el archivo "
                             "admite un solo dígito para esa secuencia."));
}
