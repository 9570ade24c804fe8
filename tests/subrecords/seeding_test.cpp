// The start-up seeding: the 2017 special-minimum update, the roles,
// regimes and fixed categories, and the 2017 unit fill-in, checked row by
// row against the stored result.

#include "runtime/core/error.h"
#include "runtime/db/database.h"
#include "subrecords/seeding.h"
#include "tests/subrecords/subdb.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

using namespace subtest;
using zq::Currency;
using zq::Seek;
using zq::Value;
using zqtest::ScriptedUi;

namespace {

// Literals here hold accented letters as UTF-8, so they must be decoded this way to compare equal
// to the text read back from the tables.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Opens MINESP read-only on IMINESP and seeks the row whose MinNro equals the number. A missing
// row is reported as a failure tagged with that number, and the recordset is returned for the
// caller to read its columns.
zq::TableRecordset category(SubDb& t, int16_t minNro) {
    auto rs = t.db().openTable("MINESP", zq::OpenMode::ReadOnly);
    rs.setIndex("IMINESP");
    EXPECT_TRUE(rs.seek(Seek::Eq, {minNro})) << minNro;
    return rs;
}

// Stores one ACTIVIDADES row with ActAlic12 at 3, so the update's effect on that rate is visible:
// the first update test expects 924992 raised to 6, 642020 set to 5, and an already present 924994
// left at 3.
void addActivityCode(SubDb& t, int32_t code, const char* description, const char* obs = "") {
    auto rs = t.db().openTable("ACTIVIDADES");
    rs.addNew();
    rs.set("ActCod", code);
    rs.set("ActDes", u8(description));
    rs.set("ActObs", u8(obs));
    rs.set("ActAlic12", Currency::fromInt(3));
    rs.update();
}

// ---- PUP_MINESP_MOD

struct Rewritten {
    // Activity code and category text pick out one MINESP row. The six texts are the values
    // expected afterwards in MINIMP16, MINIMP2016, MINIMP17, MINIMP2017, MINCONCE and MINCONCE5,
    // with amounts written as decimal text for money().
    int32_t act;
    const char* categ;
    const char *imp16, *imp2016, *imp17, *imp2017, *conce, *conce5;
};

// The thirty pairs the update rewrites.
const Rewritten kRewritten[] = {
    {551210, "1", "8100", "675", "7200", "600", "Hoteles o moteles por hora, por habitación", "Alojamientos, moteles y/o albergues, por habitación"},
    {551222, "1", "3960", "330", "5148", "429", "Hoteles y hosterías 5 y 4 estrellas, por habitación", "Hoteles 1ra. Clase, por habitación"},
    {551223, "1", "3960", "330", "5148", "429", "Hoteles y hosterías 5 y 4 estrellas, por habitación", "Hoteles 1ra. Clase, por habitación"},
    {551222, "2", "2280", "190", "2964", "247", "Hoteles y hosterías 3 estrellas, por habitación", "Hoteles 2da. Clase, por habitación"},
    {551223, "2", "2280", "190", "2964", "247", "Hoteles y hosterías 3 estrellas, por habitación", "Hoteles 2da. Clase, por habitación"},
    {551222, "3", "960", "80", "1248", "104", "Hoteles y hosterías 1 y 2 estrellas, por habitación", "Hoteles 3ra. Clase, por habitación"},
    {551223, "3", "960", "80", "1248", "104", "Hoteles y hosterías 1 y 2 estrellas, por habitación", "Hoteles 3ra. Clase, por habitación"},
    {551222, "4 ", "648", "54", "840", "70", "Residenciales y Hosteles, por habitación", "Hasta diez habitaciones, por habitación"},
    {551223, "4", "648", "54", "840", "70", "Residenciales y Hosteles, por habitación", "Hasta diez habitaciones, por habitación"},
    {551222, "5", "2592", "216", "3360", "280", "Apart Hotel y Cabañas, por cada unidad", "Más de diez habitaciones, por habitación"},
    {551223, "5", "2592", "216", "3360", "280", "Apart Hotel y Cabañas, por cada unidad", "Más de diez habitaciones, por habitación"},
    {551229, "1", "648", "54", "840", "70", "Residenciales y Hosteles, por habitación", "Hasta diez habitaciones, por habitación"},
    {551229, "2", "0", "0", "3360", "280", "no aplica", "Más de diez habitaciones, por habitación"},
    {602180, "1", "0", "0", "0", "0", "no aplica", "Taxímetros, remises y taxi flet, por vehículo"},
    {602220, "1", "0", "0", "0", "0", "no aplica", "Taxímetros, remises y taxi flet, por vehículo"},
    {633120, "1", "240", "20", "360", "30", "Por cada espacio ubicado en Dpto. Dr. Tarvello", "Garage de 1ra clase por unidad de guarda"},
    {633120, "2", "120", "10", "180", "15", "Por cada espacio ubicado fuera de Dpto. Dr. Tarvello", "Garage 2da clase por unidad de guarda"},
    {633120, "3", "0", "0", "600", "50", "Por cada espacio ubicado en Dpto. Dr. Tarvello", "Playa de estacionamiento por unidad de guarda"},
    {921910, "1", "50", "4.17", "0", "0", "Por entrada admisible", "Boites, Wiskerias, Night Clubes, confiterías y similares"},
    {921911, "1", "50", "4.17", "0", "0", "Por entrada admisible", "Boites, Wiskerias, Night Clubes, confiterías y similares"},
    {921913, "1", "50", "4.17", "0", "0", "Por entrada admisible", "Boites, Wiskerias, Night Clubes, confiterías y similares"},
    {921914, "1", "50", "4.17", "0", "0", "Por entrada admisible", "Boites, Wiskerias, Night Clubes, confiterías y similares"},
    {921919, "1", "50", "4.17", "0", "0", "Por entrada admisible", "Boites, Wiskerias, Night Clubes, confiterías y similares"},
    {921912, "1", "0", "0", "0", "0", "no aplica", " "},
    {924910, "1", "0", "0", "0", "0", "no aplica", "Por cada máquina o equipo instalado"},
    {924920, "1", "0", "0", "0", "0", "no aplica", "Por cada máquina o equipo instalado"},
    {924992, "1", "0", "0", "1800", "150", "Explotaciòn juegos electrónicos o mecánicos sin premios", "Por cada juego"},
    {924993, "1", "0", "0", "0", "0", "no aplica", "Alquiler de computadoras por hora o fracción, por cada computadora instalada"},
    {552113, "1", "2400", "200", "3600", "300", "Pizzerías y Sandwicherías", ""},
    {552113, "2", "2400", "200", "3600", "300", "Pizzerías y Sandwicherías", ""},
};

// Rows the update is expected to insert under their own MinNro. imp and imp2013 are the expected
// MinImp and MINIMP2013 and default to "0"; only number 49 gives other values.
struct Added {
    int16_t nro;
    int32_t act;
    const char* categ;
    const char *imp16, *imp2016, *imp17, *imp2017, *conce, *conce5;
    const char *imp = "0", *imp2013 = "0";
};

// Concept text shared by the added rows 30 and 31.
const char* const kAlPaso = "Expendio de comida y bebida al paso y/o para llevar, por cada unidad de explotación";
const Added kAdded[] = {
    {30, 552113, "1", "2400", "200", "960", "80", kAlPaso, " "},
    {31, 552290, "1", "2400", "200", "3600", "300", kAlPaso, " "},
    {32, 924994, "1", "4200", "350", "7200", "600", "Por cada máquina traga monedas autorizada", "no aplica"},
    {33, 924994, "2", "12000", "1000", "21000", "1750", "Por cada mesa de juego autorizada", "no aplica"},
    {35, 552111, "1", "0", "0", "1200", "100", "Restaurants y Parrillas", "mas de 10 mesas"},
    {36, 552111, "2", "0", "0", "600", "50", "Restaurants y Parrillas", "hasta 10 mesas"},
    {37, 552112, "1", "0", "0", "1200", "100", "Restaurants y Parrillas", "mas de 10 mesas"},
    {38, 552112, "2", "0", "0", "600", "50", "Restaurants y Parrillas", "hasta 10 mesas"},
    {39, 552113, "2", "2400", "200", "960", "80", "Pizzerías y Sandwicherías", "mas de 10 mesas"},
    {41, 552114, "1", "0", "0", "1080", "90", "Bares y Confiterías", "mas de 10 mesas"},
    {42, 552114, "2", "0", "0", "540", "45", "Bares y Confiterías", "hasta 10 mesas"},
    {43, 552115, "1", "0", "0", "1080", "90", "Confiterías y Establecimientos similares", "mas de 10 mesas"},
    {44, 552115, "2", "0", "0", "540", "45", "Confiterías y Establecimientos similares", "hasta 10 mesas"},
    {45, 552116, "1", "0", "0", "1080", "90", "Salones de té", "mas de 10 mesas"},
    {46, 552116, "2", "0", "0", "540", "45", "Salones de té", "hasta 10 mesas"},
    {47, 552120, "1", "0", "0", "3600", "300", "Expendio de helados", ""},
    {49, 633120, "4", "0", "0", "420", "35", "Por cada espacio ubicado fuera de Dpto. Dr. Tarvello", "Playa de estacionamiento por unidad de guarda", "15", "33"},
    {50, 552119, "1", "0", "0", "960", "80", "Más de 10 Mesas", "Expendio de Comidas N.C.P."},
    {51, 552119, "2", "0", "0", "480", "40", "Menos de 10 Mesas", "Expendio de Comidas N.C.P."},
};

// Compares the six columns the update rewrites. Because one call covers many rows, `where` names
// the row in every failure message.
void expectAmounts(zq::TableRecordset& r, const char* imp16, const char* imp2016, const char* imp17, const char* imp2017,
                   const char* conce, const char* conce5, const QString& where) {
    EXPECT_EQ(r.currency("MINIMP16"), money(imp16)) << where.toStdString();
    EXPECT_EQ(r.currency("MINIMP2016"), money(imp2016)) << where.toStdString();
    EXPECT_EQ(r.currency("MINIMP17"), money(imp17)) << where.toStdString();
    EXPECT_EQ(r.currency("MINIMP2017"), money(imp2017)) << where.toStdString();
    EXPECT_EQ(r.text("MINCONCE"), u8(conce)) << where.toStdString();
    EXPECT_EQ(r.text("MINCONCE5"), u8(conce5)) << where.toStdString();
}

// Seeds every rewritten pair, plus rows the update must leave alone, delete or not overwrite, and
// three activities. It then checks each category row, the row count and the activity changes after
// a single run.
TEST(Update2017, RewritesDeletesAndAddsAsTheTablesSay) {
    SubDb t;
    // Numbers 100 to 129 stay clear of the 30 to 51 range the update inserts into, so a rewritten
    // row can never be confused with an added one.
    int16_t nro = 100;
    for (const auto& r : kRewritten) t.addCategory(nro++, r.act, u8(r.categ));
    t.addCategory(200, 551222, "6");   // not in the table
    t.addCategory(201, 552113, "3");   // deleted, whatever the number
    t.addCategory(7, 552113, "3");
    t.addCategory(30, 999999, "9");    // an existing row numbered 30: kept
    // 924992 and 642020 exist so their in-place changes can be checked; 924994 exists so the test
    // can show that an existing activity is not replaced.
    addActivityCode(t, 924992, "JUEGOS");
    addActivityCode(t, 642020, "TELEFONIA", "VIEJA");
    addActivityCode(t, 924994, "YA EXISTE");
    ScriptedUi ui;
    ASSERT_TRUE(PUP_MINESP_MOD::Execute());

    // Restarting at 100 replays the seeding order, so each kRewritten entry is looked up under the
    // number it was stored with.
    nro = 100;
    for (const auto& r : kRewritten) {
        auto rs = category(t, nro++);
        expectAmounts(rs, r.imp16, r.imp2016, r.imp17, r.imp2017, r.conce, r.conce5,
                      QStringLiteral("%1 \"%2\"").arg(r.act).arg(r.categ));
    }
    // Category "6" of 551222 is in neither table, so its MINIMP2017 and MINCONCE must still be
    // null.
    auto untouched = category(t, 200);
    EXPECT_TRUE(untouched.isNull("MINIMP2017"));
    EXPECT_TRUE(untouched.isNull("MINCONCE"));
    auto rs = t.db().openTable("MINESP", zq::OpenMode::ReadOnly);
    rs.setIndex("IMINESP");
    // Rows 201 and 7 both held 552113 category "3", which the update removes regardless of MinNro.
    EXPECT_FALSE(rs.seek(Seek::Eq, {int16_t(201)}));
    EXPECT_FALSE(rs.seek(Seek::Eq, {int16_t(7)}));
    // Number 30 was already taken by activity 999999. The added row 30 must therefore not be
    // inserted, and the existing row keeps its activity and its null amount; the loop below skips
    // 30 for that reason.
    auto kept = category(t, 30);
    EXPECT_EQ(kept.longValue("MinAct"), 999999);
    EXPECT_TRUE(kept.isNull("MINIMP2017"));

    for (const auto& a : kAdded) {
        // Each remaining added row must carry every column from kAdded, including the MinImp and
        // MINIMP2013 defaults.
        if (a.nro == 30) continue;
        auto r = category(t, a.nro);
        QString where = QString::number(a.nro);
        EXPECT_EQ(r.longValue("MinAct"), a.act) << a.nro;
        EXPECT_EQ(r.text("MinCateg"), u8(a.categ)) << a.nro;
        EXPECT_EQ(r.currency("MinImp"), money(a.imp)) << a.nro;
        EXPECT_EQ(r.currency("MINIMP2013"), money(a.imp2013)) << a.nro;
        expectAmounts(r, a.imp16, a.imp2016, a.imp17, a.imp2017, a.conce, a.conce5, where);
    }
    // 34 rows were seeded; 2 are deleted (201 and 7) and 18 added rows find their number free (19
    // minus row 30), giving 50.
    EXPECT_EQ(t.count("MINESP"), 30 + 1 + 1 + 18);

    // 924992 has its rate raised from 3 to 6 with its description kept. 642020 gets rate 5 and a
    // new observation. 924994, already present, keeps both its description and its rate.
    auto acts = t.db().openTable("ACTIVIDADES", zq::OpenMode::ReadOnly);
    acts.setIndex("IACTIVIDADES");
    ASSERT_TRUE(acts.seek(Seek::Eq, {int32_t(924992)}));
    EXPECT_EQ(acts.currency("ActAlic12"), Currency::fromInt(6));
    EXPECT_EQ(acts.text("ActDes"), "JUEGOS");
    ASSERT_TRUE(acts.seek(Seek::Eq, {int32_t(642020)}));
    EXPECT_EQ(acts.currency("ActAlic12"), Currency::fromInt(5));
    EXPECT_EQ(acts.text("ActObs"), "INCLUYE TELEFONO, TELEGRAFO, TELEX E INTERNET, EXCEPTO TELEFONIA CELULAR MOVIL");
    ASSERT_TRUE(acts.seek(Seek::Eq, {int32_t(924994)}));
    EXPECT_EQ(acts.text("ActDes"), "YA EXISTE") << "an existing activity keeps its description";
    EXPECT_EQ(acts.currency("ActAlic12"), Currency::fromInt(3));
    // The two activities the update creates, with every column it is expected to fill. ActAlic11
    // must be a zero amount, ActCodAfip 0, ActMarca a single space, and ActCod27 must not be null.
    struct NewAct {
        int32_t code;
        const char *des, *obs, *rub;
        int16_t srub;
    };
    for (NewAct n : {NewAct{642011, "SERVICIOS DE TRANSMISION DE TELEVISION QUE IMPLIQUE EL PAGO POR LA PRESTACION DEL SERVICIO.",
                            "INCLUYE TELEVISION POR CABLE, COMUNITARIAS, CODIFICADAS, SATELITALES, DE CIRCUITO CERRADO, ETC.", "I", 14},
                     NewAct{642021, "SERVICIOS DE TELEFONIA CELULAR MOVIL", " ", "I", 14}}) {
        ASSERT_TRUE(acts.seek(Seek::Eq, {n.code})) << n.code;
        EXPECT_EQ(acts.text("ActDes"), u8(n.des));
        EXPECT_EQ(acts.text("ActObs"), u8(n.obs));
        EXPECT_EQ(acts.text("RubLet"), u8(n.rub));
        EXPECT_EQ(acts.integer("SRubCod"), n.srub);
        EXPECT_EQ(acts.currency("ActAlic"), Currency::fromInt(6));
        EXPECT_EQ(acts.currency("ActAlic12"), Currency::fromInt(6));
        EXPECT_EQ(acts.currency("ActAlic11"), Currency());
        EXPECT_EQ(acts.longValue("ActCodAfip"), 0);
        EXPECT_FALSE(acts.isNull("ActCod27"));
        EXPECT_EQ(acts.text("ActMarca"), " ");
    }
}

// On a fresh database no number is taken, so all 19 kAdded rows are inserted; three activities are
// expected to be created from nothing.
TEST(Update2017, WithoutTheTwoActivitiesAndOnAnEmptyTableItStillAdds) {
    SubDb t;
    ScriptedUi ui;
    ASSERT_TRUE(PUP_MINESP_MOD::Execute());
    EXPECT_EQ(t.count("MINESP"), 19);
    EXPECT_EQ(t.count("ACTIVIDADES"), 3);
    // The new rows are rewritten like the others by a second run, and nothing is added.
    ASSERT_TRUE(PUP_MINESP_MOD::Execute());
    EXPECT_EQ(t.count("MINESP"), 19);
    // Row 30 was inserted as 552113 category "1" with MINIMP2017 80. The second run rewrites it
    // from kRewritten's entry for that pair, which gives 300.
    EXPECT_EQ(category(t, 30).currency("MINIMP2017"), Currency::fromInt(300));
}

// A trigger aborts the insert of added row 41. The whole update must then report an error and undo
// every change: the count stays at 1 and row 100 keeps its null MINIMP2017.
TEST(Update2017, AFailureLeavesEveryRowAsItWas) {
    SubDb t;
    t.addCategory(100, 551210, "1");
    t.db().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON MINESP WHEN NEW.MinNro = 41 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ScriptedUi ui;
    // The failure is expected to surface as a message to the user; Execute then returns false.
    ui.expectMessage(QStringLiteral("Error No."));
    EXPECT_FALSE(PUP_MINESP_MOD::Execute());
    EXPECT_EQ(t.count("MINESP"), 1);
    EXPECT_TRUE(category(t, 100).isNull("MINIMP2017"));
}

// ---- PACTCARACTER_MOD

std::vector<std::pair<int16_t, QString>> roles(SubDb& t) {
    // Lists all CARACTER rows in ICARACTER order. Seeking at or above -32768, the smallest int16,
    // starts at the first row, so negative codes are included.
    std::vector<std::pair<int16_t, QString>> out;
    auto rs = t.db().openTable("CARACTER", zq::OpenMode::ReadOnly);
    rs.setIndex("ICARACTER");
    for (rs.seek(Seek::Ge, {int16_t(-32768)}); !rs.eof(); rs.moveNext()) out.emplace_back(rs.integer("CarCod"), rs.text("CarDes"));
    return out;
}

// Clears CARACTER first, so each case starts from exactly the rows given.
void setRoles(SubDb& t, const std::vector<std::pair<int16_t, const char*>>& rows) {
    t.db().deleteAll("CARACTER");
    auto rs = t.db().openTable("CARACTER");
    for (auto [code, des] : rows) {
        rs.addNew();
        rs.set("CarCod", code);
        rs.set("CarDes", u8(des));
        rs.update();
    }
}

// The seventeen roles a rebuild must produce, in code order; code 9 repeats the text of code 2.
const std::vector<std::pair<int16_t, QString>> kRoles = {
    {1, "Titular"},        {2, "Apoderado"},  {3, "Administrador Judicial"}, {4, "Director"},
    {5, "Gerente"},        {6, "Presidente"}, {7, "Socio Gerente"},          {8, "Administrador"},
    {9, "Apoderado"},      {10, "Consejero"}, {11, u8("Dueño SH")},          {12, "Revisor de Cuentas"},
    {13, "Socio"},         {14, "SubAdministrador"}, {15, "SubGerente"},     {16, "SubDirector"},
    {17, "ViceDirector"},
};

// In every case role 1 reads the old text: plain, with trailing spaces, or among codes below 1 and
// above 17. Each must end as exactly kRoles, so surplus rows are removed and missing ones added.
TEST(Roles, RebuiltFromAnyNumberOfRowsToExactlySeventeen) {
    const std::vector<std::vector<std::pair<int16_t, const char*>>> before = {
        {{1, "Administrador Judicial"}},
        {{1, "Administrador Judicial  "}, {2, "Otro"}, {5, "X"}},
        {{-3, "Negativo"}, {1, "Administrador Judicial"}, {2, "A"}, {3, "B"}, {17, "C"}, {18, "D"}, {40, "E"}},
    };
    for (const auto& rows : before) {
        SubDb t;
        // Activity 750000 is present, so the nomenclature notice is not raised and only the role
        // rebuild is under test.
        addActivityCode(t, 750000, "ACTUAL");
        setRoles(t, rows);
        ScriptedUi ui;
        ASSERT_TRUE(PACTCARACTER_MOD::Execute());
        // The row count of the starting set identifies which case failed.
        EXPECT_EQ(roles(t), kRoles) << rows.size();
    }
}

TEST(Roles, AnEmptyTableGetsTheSeventeen) {
    SubDb t;
    addActivityCode(t, 750000, "ACTUAL");
    ScriptedUi ui;
    ASSERT_TRUE(PACTCARACTER_MOD::Execute());
    EXPECT_EQ(roles(t), kRoles);
}

// The rebuild is only triggered by role 1 holding the old text. A different text, upper case or a
// leading space all leave the table exactly as it was, whereas trailing spaces still trigger it
// (see the previous test).
TEST(Roles, LeftAloneUnlessRoleOneReadsExactlyTheOldText) {
    for (const char* one : {"Titular", "ADMINISTRADOR JUDICIAL", " Administrador Judicial"}) {
        SubDb t;
        addActivityCode(t, 750000, "ACTUAL");
        setRoles(t, {{1, one}, {4, "Director"}});
        auto was = roles(t);
        ScriptedUi ui;
        ASSERT_TRUE(PACTCARACTER_MOD::Execute());
        EXPECT_EQ(roles(t), was) << one;
    }
}

// A trigger refuses role 9 partway through the rebuild. The two old roles must come back intact,
// and since role 1 still reads the old text, the next run rebuilds once the trigger is gone.
TEST(Roles, AFailureMidwayLeavesTheOldRoles) {
    SubDb t;
    addActivityCode(t, 750000, "ACTUAL");
    setRoles(t, {{1, "Administrador Judicial"}, {2, "Viejo"}});
    t.db().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON CARACTER WHEN NEW.CarCod = 9 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Error No."));
    EXPECT_FALSE(PACTCARACTER_MOD::Execute());
    auto now = roles(t);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].second, "Administrador Judicial");
    // The next start tries again and succeeds.
    t.db().execute(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_TRUE(PACTCARACTER_MOD::Execute());
    EXPECT_EQ(roles(t), kRoles);
}

// Only an activity coded exactly 750000 silences the notice. An empty table, or codes just below
// or above it, all warn, yet Execute still succeeds.
TEST(Nomenclature, WarnsUnlessActivity750000Exists) {
    struct Case {
        std::vector<int32_t> codes;
        bool warns;
    };
    for (const Case& c : {Case{{}, true}, Case{{100000, 749999}, true}, Case{{100000, 750001, 900000}, true},
                          Case{{750000}, false}, Case{{100000, 750000, 800000}, false}}) {
        SubDb t;
        for (int32_t code : c.codes) addActivityCode(t, code, "X");
        ScriptedUi ui;
        if (c.warns) ui.expectMessage(QStringLiteral("Debe Actualizar el Nomenclador!"));
        ASSERT_TRUE(PACTCARACTER_MOD::Execute());
        auto shown = ui.messages();
        // Exactly one message is expected when warning and none otherwise, so the notice is
        // neither repeated nor joined by another box.
        ASSERT_EQ(shown.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(shown[0].text, "Debe Actualizar el Nomenclador!");
            EXPECT_EQ(shown[0].icon, zq::MsgIcon::Information);
            // After the notice has been shown, no transaction may be left open.
            EXPECT_EQ(t.db().transactionLevel(), 0);
        }
    }
}

// Adds one IBCREDFIS regime with its number, text, start and end values and percentage.
void addRegime(SubDb& t, int16_t nro, const char* desc, int16_t from, int16_t to, int16_t pct) {
    auto rs = t.db().openTable("IBCREDFIS");
    rs.addNew();
    rs.set("IbCredFisNro", nro);
    rs.set("IbCredFisDesc", u8(desc));
    rs.set("IbCredFisDesde", from);
    rs.set("IbCredFisHasta", to);
    rs.set("IbCredFisPorc", pct);
    rs.update();
}

// The defaulted equality lets whole regime lists be compared in one assertion.
struct RegimeRow {
    int16_t nro;
    QString desc;
    int16_t from, to, pct;
    bool operator==(const RegimeRow&) const = default;
};

// Reads every regime in IIBCREDFIS order, starting from the smallest int16 key.
std::vector<RegimeRow> regimeRows(SubDb& t) {
    std::vector<RegimeRow> out;
    auto rs = t.db().openTable("IBCREDFIS", zq::OpenMode::ReadOnly);
    rs.setIndex("IIBCREDFIS");
    for (rs.seek(Seek::Ge, {int16_t(-32768)}); !rs.eof(); rs.moveNext())
        out.push_back({rs.integer("IbCredFisNro"), rs.text("IbCredFisDesc"), rs.integer("IbCredFisDesde"),
                       rs.integer("IbCredFisHasta"), rs.integer("IbCredFisPorc")});
    return out;
}

// Regimes 1 to 3 are written while no regime above 2 exists. Existing rows 1 and 2 are
// overwritten, and regime 3 is open-ended with an end value of 0.
TEST(Regimes, WrittenWhileNoneAboveTwoExists) {
    const std::vector<RegimeRow> expected = {{1, "Ley 4317 - R.G. 842/2000", 2000, 2007, 5},
                                             {2, "Ley 4790 - R.G. 2604/2008", 2008, 2012, 10},
                                             {3, "R.G. 2958/2013", 2013, 0, 10}};
    {
        SubDb t;
        addActivityCode(t, 750000, "ACTUAL");
        addRegime(t, 1, "OTRO", 1, 2, 3);
        addRegime(t, 2, "OTRO MAS", 1, 2, 3);
        ScriptedUi ui;
        ASSERT_TRUE(PACTCARACTER_MOD::Execute());
        EXPECT_EQ(regimeRows(t), expected);
        // Later changes to 1 and 2 stay: regime 3 exists now.
        t.db().execute(QStringLiteral("UPDATE IBCREDFIS SET IbCredFisPorc = 7 WHERE IbCredFisNro = 1"));
        // Regime 3 now exists, so this run must not touch the percentage 7 set on regime 1.
        ASSERT_TRUE(PACTCARACTER_MOD::Execute());
        EXPECT_EQ(regimeRows(t)[0].pct, 7);
    }
    {
        SubDb t;
        addActivityCode(t, 750000, "ACTUAL");
        ScriptedUi ui;
        ASSERT_TRUE(PACTCARACTER_MOD::Execute());
        EXPECT_EQ(regimeRows(t), expected) << "an empty table gets all three";
    }
    {
        SubDb t;
        addActivityCode(t, 750000, "ACTUAL");
        addRegime(t, 4, "CUATRO", 2020, 0, 1);
        ScriptedUi ui;
        ASSERT_TRUE(PACTCARACTER_MOD::Execute());
        // The condition is "no regime above two", not "regime 3 missing": a lone regime 4 blocks
        // every write.
        EXPECT_EQ(regimeRows(t), (std::vector<RegimeRow>{{4, "CUATRO", 2020, 0, 1}})) << "a regime 4 alone: nothing written";
    }
}

// Every seeded row starts with MINIMP2013 at 1 and MinImp at 2, so a row still holding 1 and 2
// afterwards shows it was not matched.
TEST(FixedCategories, PreviousAmountsRewrittenAndSeventeenToTwentyNineAdded) {
    SubDb t;
    addActivityCode(t, 750000, "ACTUAL");
    struct Row {
        int16_t nro;
        int32_t act;
        const char* categ;
        const char *imp2013, *imp;  // expected afterwards; stored before: 1 and 2
    };
    // Rows 119 (category "6") and 120 (activity 999999) must keep 1 and 2. The category "3 " of
    // row 102 carries a trailing space and is still expected to become 33.
    const Row rows[] = {
        {100, 633120, "1", "65", "2"},    {101, 633120, "2", "40", "2"},   {102, 633120, "3 ", "33", "2"},
        {103, 551222, "1", "232", "2"},   {104, 551222, "2", "185", "2"},  {105, 551222, "3", "100", "2"},
        {106, 551222, "4", "33", "15"},   {107, 551222, "5", "50", "23"},  {108, 551223, "1", "232", "106"},
        {109, 551223, "2", "185", "2"},   {110, 551223, "3", "100", "2"},  {111, 551223, "4", "33", "15"},
        {112, 551223, "5", "50", "23"},   {113, 551229, "1", "33", "15"},  {114, 551229, "2", "50", "23"},
        {115, 551210, "7", "4360", "2000"}, {116, 924920, "1", "3270", "1500"}, {117, 602220, "3", "165", "2"},
        {118, 924993, "1", "395", "2"},   {119, 551222, "6", "1", "2"},    {120, 999999, "1", "1", "2"},
        {0, 551210, "1", "1", "2"},       // numbered 0: not rewritten
        {17, 111111, "1", "1", "2"},      // an existing 17 is kept
    };
    for (const auto& r : rows) {
        auto rs = t.db().openTable("MINESP");
        rs.addNew();
        rs.set("MinNro", r.nro);
        rs.set("MinAct", r.act);
        rs.set("MinCateg", u8(r.categ));
        rs.set("MINIMP2013", Currency::fromInt(1));
        rs.set("MinImp", Currency::fromInt(2));
        rs.update();
    }
    ScriptedUi ui;
    ASSERT_TRUE(PACTCARACTER_MOD::Execute());
    // Every seeded row is read back, including 0 and 17, which must be unchanged.
    for (const auto& r : rows) {
        auto rs = category(t, r.nro);
        EXPECT_EQ(rs.currency("MINIMP2013"), money(r.imp2013)) << r.nro;
        EXPECT_EQ(rs.currency("MinImp"), money(r.imp)) << r.nro;
    }
    struct Fixed {
        int16_t nro;
        int32_t act;
        const char *categ, *imp, *imp2013;
    };
    // The twelve rows expected under 18 to 29; 17 is taken, so it is not among them. Each row gets
    // MinImp and MINIMP2013, while MINIMP2017 stays null.
    const Fixed fixed[] = {{18, 924992, "1", "1500", "3270"}, {19, 921910, "1", "912", "1990"}, {20, 921911, "1", "912", "1990"},
                           {21, 921912, "1", "912", "1990"},  {22, 921913, "1", "912", "1990"}, {23, 921914, "1", "912", "1990"},
                           {24, 921919, "1", "912", "1990"},  {25, 602180, "1", "75", "165"},   {26, 551222, "4", "15", "33"},
                           {27, 551222, "5", "23", "50"},     {28, 551223, "4", "15", "33"},    {29, 551223, "5", "23", "50"}};
    for (const auto& f : fixed) {
        auto rs = category(t, f.nro);
        EXPECT_EQ(rs.longValue("MinAct"), f.act) << f.nro;
        EXPECT_EQ(rs.text("MinCateg"), f.categ) << f.nro;
        EXPECT_EQ(rs.currency("MinImp"), money(f.imp)) << f.nro;
        EXPECT_EQ(rs.currency("MINIMP2013"), money(f.imp2013)) << f.nro;
        EXPECT_TRUE(rs.isNull("MINIMP2017")) << f.nro;
    }
    EXPECT_EQ(category(t, 17).longValue("MinAct"), 111111);
    // All 23 seeded rows survive, and 12 fixed categories are added.
    EXPECT_EQ(t.count("MINESP"), int(std::size(rows)) + 12);
}

// ---- PPRC44_MOD

// The same units filled in whether the start's look goes through its
// partial index of the units without a 2017 minimum or, where that index
// cannot be made (here a table holds its name), reads the whole table.
TEST(FillIn2017, QuantityTimesTheMonthlyAmountTimesTwelve) {
    // Runs once with the partial index created and once with its name already taken by a table;
    // both paths must fill in the same units.
    for (bool indexBlocked : {false, true}) {
        SCOPED_TRACE(indexBlocked ? "whole table" : "partial index");
        SubDb t;
        // SQLite keeps tables and indexes in one name space, so a table called IBUNIDAD_PEND2017
        // stops an index of that name from being made.
        if (indexBlocked) t.db().execute(QStringLiteral("CREATE TABLE IBUNIDAD_PEND2017 (x)"));
        const Currency c = cuit(30500000001);
        // Category 1 holds 150 and category 2 holds 4.17 as their 2017 amounts; category 3 holds
        // none.
        t.addCategory(1, 551222, "1", money("150"));
        t.addCategory(2, 551222, "2", money("4.17"));
        t.addCategory(3, 551222, "3");  // no 2017 amount
        // unit and minNro locate the unit and its category. quantity and before are optional, so
        // Null can be stored. after is the expected UniMinimo2017 as text.
        struct Case {
            int16_t unit, minNro;
            std::optional<int16_t> quantity;
            std::optional<Currency> before;
            const char* after;
        };
        // Expected value = quantity × category amount × 12. Unit 1 gives 3 × 150 × 12 = 5400, and
        // unit 3 gives 2 × 4.17 × 12 = 100.08. A stored 0 counts as unset (unit 2) and a set 12
        // stays (unit 7). A zero, negative or null quantity, a category without an amount, or a
        // missing category all give 0.
        const Case cases[] = {
            {1, 1, 3, std::nullopt, "5400"},
            {2, 1, 3, Currency(), "5400"},            // 0 stored
            {3, 2, 2, std::nullopt, "100.08"},
            {4, 1, 0, std::nullopt, "0"},
            {5, 1, -2, std::nullopt, "0"},
            {6, 1, std::nullopt, std::nullopt, "0"},  // Null quantity
            {7, 1, 3, money("12"), "12"},             // already set
            {8, 3, 3, std::nullopt, "0"},
            {9, 9, 3, std::nullopt, "0"},             // category missing
        };
        for (const auto& k : cases) t.addUnit(c, 1, k.unit, k.minNro, k.quantity, k.before);
        ScriptedUi ui;
        ASSERT_TRUE(PPRC44_MOD::Execute());
        // Looks the index up in sqlite_schema to tell which path the run took.
        const bool indexed = !t.db()
                                  .query(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = 'IBUNIDAD_PEND2017'"))
                                  .eof();
        EXPECT_EQ(indexed, !indexBlocked);
        // Whichever path was taken, the table definition still reports a single index, so the
        // index the run creates is not listed.
        EXPECT_EQ(t.db().tableDef(QStringLiteral("IBUNIDAD")).indexes.size(), 1u) << "the program's own index is not listed";
        auto rs = t.db().openTable("IBUNIDAD", zq::OpenMode::ReadOnly);
        rs.setIndex("IIBUNIDAD");
        for (const auto& k : cases) {
            ASSERT_TRUE(rs.seek(Seek::Eq, {c, int16_t(1), k.unit}));
            EXPECT_EQ(rs.currency("UniMinimo2017"), money(k.after)) << k.unit;
            // compare returns 0 on equal text, so this branch covers an expected "0" with nothing
            // stored before. Those units must be left null rather than written as 0.
            if (!std::string_view(k.after).compare("0") && !k.before) {
                EXPECT_TRUE(rs.isNull("UniMinimo2017")) << k.unit;
            }
        }
    }
}

}  // namespace
