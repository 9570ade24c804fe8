#include "runtime/forms/appcontext.h"
#include "taxpayers/masterrecord.h"
#include "tests/taxpayers/taxdb.h"

using namespace taxtest;
using taxpayers::Ibmae;

namespace {

// Every field set, none of them its default.
Ibmae fullRow() {
    Ibmae r;
    r.CarCod = 2;
    r.IbCalle = "AV. SIEMPRE VIVA";
    r.IbCateg = "B";
    r.IbCuit = cuit(20123456786);
    r.IbDpto = "C";
    r.IbEmp = 2;
    r.IbFanta = "LA ESQUINA";
    r.IbFecCierre = 12;
    r.IbFecInicio = ymd(2015, 3, 1);
    r.IbFecInsc = ymd(2015, 4, 15);
    r.IbFirNomb = "PEREZ JUAN";
    r.IbLetra = "A";
    r.IbMail = "juan@ejemplo.test";
    r.IbMop = 1;
    r.IbNroDoc = 12345678;
    r.IbOfic = "3";
    r.IbPers = 1;
    r.IbPiso = "2";
    r.IbPuerta = 742;
    r.IbRazon = "PEREZ JUAN";
    r.IbReg = 4521;
    r.IbSiti = 3;
    r.IbSuc = 1;
    r.IbTipoDoc = 96;
    r.LocCod = 5;
    r.PJurCod = 0;
    r.IbBarrio = "CENTRO";
    r.IbCaracCuit = cuit(20123456786);
    r.IbTel = 3514567890.0;
    r.IbTorre = "T1";
    r.IbLote = "L2";
    r.IbManz = "M3";
    r.IbSucesion = 1;
    return r;
}

// Calls the reader with `out` as its 34 arguments.
void readInto(Ibmae& o, QString& locPos) {
    PTRAEMAE_MOD::Execute(o.CarCod, o.IbCalle, o.IbCateg, o.IbCuit, o.IbDpto, o.IbEmp, o.IbFanta, o.IbFecCierre,
                          o.IbFecInicio, o.IbFecInsc, o.IbFirNomb, o.IbLetra, o.IbMail, o.IbMop, o.IbNroDoc, o.IbOfic,
                          o.IbPers, o.IbPiso, o.IbPuerta, o.IbRazon, o.IbReg, o.IbSiti, o.IbSuc, o.IbTipoDoc,
                          o.LocCod, o.PJurCod, locPos, o.IbBarrio, o.IbCaracCuit, o.IbTel, o.IbTorre, o.IbLote,
                          o.IbManz, o.IbSucesion);
}

// Calls the writer with the row's 33 fields, the mode and the second role.
zq::InsertStatus write(int16_t mode, Ibmae r, int16_t carCod2 = 0) {
    return PGRABAMAE_MOD::Execute(mode, r.CarCod, r.IbCalle, r.IbCateg, r.IbCuit, r.IbDpto, r.IbEmp, r.IbFanta,
                                  r.IbFecCierre, r.IbFecInicio, r.IbFecInsc, r.IbFirNomb, r.IbLetra, r.IbMail, r.IbMop,
                                  r.IbNroDoc, r.IbOfic, r.IbPers, r.IbPiso, r.IbPuerta, r.IbRazon, r.IbReg, r.IbSiti,
                                  r.IbSuc, r.IbTipoDoc, r.LocCod, r.PJurCod, r.IbBarrio, r.IbCaracCuit, r.IbTel,
                                  r.IbTorre, r.IbLote, r.IbManz, carCod2, r.IbSucesion);
}

std::optional<Ibmae> stored(TaxDb& data, long long c) {
    auto rs = data.db().openTable("IBMAE", zq::OpenMode::ReadOnly);
    rs.setIndex("IIBMAE");
    if (!rs.seek(zq::Seek::Eq, {zq::Value(cuit(c))})) return std::nullopt;
    QString unused;
    Ibmae r;
    r.IbCuit = cuit(c);
    readInto(r, unused);
    return r;
}

}  // namespace

TEST_F(TaxTest, WriterAndReaderCarryEveryField) {
    data.addLocality(5, "5000", "CAPITAL");
    const Ibmae row = fullRow();
    auto st = write(0, row);
    EXPECT_TRUE(st.written);
    EXPECT_EQ(st.status, 0);
    EXPECT_TRUE(st.message.isEmpty());

    Ibmae back;
    back.IbCuit = row.IbCuit;
    QString locPos = "previous";
    readInto(back, locPos);
    EXPECT_EQ(back, row);
    EXPECT_EQ(locPos, "5000");

    // An update rewrites every field but the key.
    Ibmae changed = fullRow();
    changed.IbRazon = "PEREZ JUAN CARLOS";
    changed.IbFecInicio = zq::Date();
    changed.IbFecInsc = zq::Date();
    changed.IbTel = 0;
    changed.LocCod = 9;  // a locality without a row
    changed.IbSucesion = 0;
    st = write(1, changed);
    EXPECT_TRUE(st.written);
    readInto(back, locPos);
    EXPECT_EQ(back, changed);
    EXPECT_EQ(locPos, "") << "a locality without a row gives an empty postal code";

    // The empty date is written as the empty date, not as Null.
    auto rs = data.db().openTable("IBMAE", zq::OpenMode::ReadOnly);
    rs.moveFirst();
    ASSERT_FALSE(rs.eof());
    EXPECT_FALSE(rs.isNull("IbFecInicio"));
    EXPECT_FALSE(rs.isNull("IbFecInsc"));
    EXPECT_TRUE(rs.date("IbFecInicio").isEmpty());
    EXPECT_EQ(data.count("IBMAE"), 1);
}

TEST_F(TaxTest, ReaderOfNullFieldsAndOfAbsentCuits) {
    data.addTaxpayer(20100000076, "DIAZ LUIS");  // every other field Null
    data.addTaxpayer(30712345671, "SUR SA");
    // Null reads as 0, "" and the empty date.
    Ibmae back = fullRow();
    back.IbCuit = cuit(20100000076);
    QString locPos = "x";
    readInto(back, locPos);
    Ibmae expected;
    expected.IbCuit = cuit(20100000076);
    expected.IbRazon = "DIAZ LUIS";
    EXPECT_EQ(back, expected);
    EXPECT_EQ(locPos, "");

    // A CUIT between two stored ones, one above all and one on an empty
    // table: nothing changes.
    for (long long absent : {20123456786LL, 33000000000LL}) {
        Ibmae untouched = fullRow();
        untouched.IbCuit = cuit(absent);
        Ibmae o = untouched;
        QString pos = "5000";
        readInto(o, pos);
        EXPECT_EQ(o, untouched) << absent;
        EXPECT_EQ(pos, "5000");
    }
}

TEST_F(TaxTest, RoleWrittenIsTheFirstUnlessZero) {
    struct Case {
        int16_t carCod, carCod2, written;
    };
    const Case cases[] = {{2, 9, 2}, {0, 9, 9}, {0, 0, 0}};
    long long c = 20100000076;
    for (const Case& k : cases) {
        Ibmae r = fullRow();
        r.IbCuit = cuit(c);
        r.CarCod = k.carCod;
        ASSERT_TRUE(write(0, r, k.carCod2).written);
        EXPECT_EQ(stored(data, c)->CarCod, k.written) << "insert " << k.carCod << "," << k.carCod2;
        r.CarCod = k.carCod;
        r.IbRazon = "OTRO";
        ASSERT_TRUE(write(1, r, k.carCod2).written);
        EXPECT_EQ(stored(data, c)->CarCod, k.written) << "update " << k.carCod << "," << k.carCod2;
        c += 10;
    }
}

TEST_F(TaxTest, InsertOfAnExistingCuitIsReportedAndWritesNothing) {
    // Another user inserts the CUIT first.
    zq::Database other = data.openAnother();
    {
        auto rs = other.openTable("IBMAE");
        rs.addNew();
        rs.set("IbCuit", cuit(20123456786));
        rs.set("IbRazon", QStringLiteral("OTRO USUARIO"));
        rs.update();
    }
    auto st = write(0, fullRow());
    EXPECT_FALSE(st.written);
    EXPECT_EQ(st.status, 1);
    EXPECT_EQ(st.message, "Ya existe el registro");
    EXPECT_TRUE(ui.messages().empty()) << "the duplicate is returned, not shown";
    EXPECT_EQ(data.count("IBMAE"), 1);
    EXPECT_EQ(stored(data, 20123456786)->IbRazon, "OTRO USUARIO");
    EXPECT_EQ(stored(data, 20123456786)->IbCalle, "") << "the other row untouched";
    other.close();
}

TEST_F(TaxTest, RefusedWritesWriteNothing) {
    // A text longer than its field is refused, never cut: on insert ...
    Ibmae tooLong = fullRow();
    tooLong.IbLetra = "ABC";
    ui.expectMessage("");
    auto st = write(0, tooLong);
    EXPECT_FALSE(st.written);
    EXPECT_EQ(st.status, 0);
    EXPECT_EQ(data.count("IBMAE"), 0);

    // ... and on update, where the failed update is not committed.
    ASSERT_TRUE(write(0, fullRow()).written);
    Ibmae upd = fullRow();
    upd.IbCalle = "CALLE NUEVA";
    upd.IbRazon = QString(51, u'X');
    ui.expectMessage("");
    st = write(1, upd);
    EXPECT_FALSE(st.written);
    EXPECT_EQ(stored(data, 20123456786), fullRow()) << "no field of the refused update was written";
    EXPECT_EQ(ui.messages().size(), 2u) << "each failure reported once";

    // An update the database refuses (here a trigger) is not committed and
    // the caller learns it.
    data.db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON IBMAE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ui.expectMessage("");
    upd.IbRazon = "VALIDO";
    st = write(1, upd);
    EXPECT_FALSE(st.written);
    EXPECT_EQ(stored(data, 20123456786), fullRow());
    data.db().execute("DROP TRIGGER refuse");

    // An update of a CUIT that has no row writes nothing and says nothing.
    Ibmae absent = fullRow();
    absent.IbCuit = cuit(27000000006);
    st = write(1, absent);
    EXPECT_FALSE(st.written);
    EXPECT_EQ(data.count("IBMAE"), 1);
    EXPECT_EQ(ui.messages().size(), 3u);
}

TEST_F(TaxTest, NameLookup) {
    data.addTaxpayer(20100000076, "DIAZ LUIS  ");
    data.addTaxpayer(27000000006, "");
    data.addTaxpayer(30712345671, "SUR SA");
    struct Case {
        long long cuit;
        QString before, after;
    };
    const Case cases[] = {
        {20100000076, "x", "DIAZ LUIS  "},   // exactly as stored, blanks kept
        {27000000006, "GOMEZ", ""},          // a stored empty name
        {20123456786, "SUR SA", "SUR SA"},   // between two stored CUITs: the caller's text stays
        {33000000000, "keep", "keep"},       // above every CUIT
    };
    for (const Case& c : cases) {
        zq::Currency v = cuit(c.cuit);
        QString name = c.before;
        PTRAECONTRIB_MOD::Execute(v, name);
        EXPECT_EQ(name, c.after) << c.cuit;
    }
}
