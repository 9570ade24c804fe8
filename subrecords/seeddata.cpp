/*
 * Holds the fixed tables the start-up seeding reads. Each table is built once inside its accessor
 * as a function-local static and returned by constant reference, so every caller sees the same
 * vector for the program's life. Amounts are decimal texts that the seeding code turns into
 * currency, and descriptions are UTF-8 texts. Entries are matched by activity code and category
 * text, or keyed by MinNro; nothing here touches the database.
 */
#include "subrecords/seeddata.h"

namespace subrecords::seed {

const std::vector<Rewrite2017>& rewrites2017() {
    // In each row, the second amount of a pair is the first divided by 12, as in 8100 and 675, or
    // 3960 and 330. One row can cover several activities and categories, and findRewrite returns
    // the first row listing both. A MINESP row of activity 551223, category 2, therefore takes
    // 2280, 190, 2964 and 247.
    static const std::vector<Rewrite2017> v = {
        {{551210}, {"1"}, false, "8100", "675", "7200", "600", "Hoteles o moteles por hora, por habitación",
         "Alojamientos, moteles y/o albergues, por habitación"},
        {{551222, 551223}, {"1"}, false, "3960", "330", "5148", "429", "Hoteles y hosterías 5 y 4 estrellas, por habitación",
         "Hoteles 1ra. Clase, por habitación"},
        {{551222, 551223}, {"2"}, false, "2280", "190", "2964", "247", "Hoteles y hosterías 3 estrellas, por habitación",
         "Hoteles 2da. Clase, por habitación"},
        {{551222, 551223}, {"3"}, false, "960", "80", "1248", "104", "Hoteles y hosterías 1 y 2 estrellas, por habitación",
         "Hoteles 3ra. Clase, por habitación"},
        {{551222, 551223}, {"4"}, false, "648", "54", "840", "70", "Residenciales y Hosteles, por habitación",
         "Hasta diez habitaciones, por habitación"},
        {{551222, 551223}, {"5"}, false, "2592", "216", "3360", "280", "Apart Hotel y Cabañas, por cada unidad",
         "Más de diez habitaciones, por habitación"},
        {{551229}, {"1"}, false, "648", "54", "840", "70", "Residenciales y Hosteles, por habitación",
         "Hasta diez habitaciones, por habitación"},
        {{551229}, {"2"}, false, "0", "0", "3360", "280", "no aplica", "Más de diez habitaciones, por habitación"},
        {{602180, 602220}, {"1"}, false, "0", "0", "0", "0", "no aplica", "Taxímetros, remises y taxi flet, por vehículo"},
        {{633120}, {"1"}, false, "240", "20", "360", "30", "Por cada espacio ubicado en Dpto. Dr. Tarvello",
         "Garage de 1ra clase por unidad de guarda"},
        {{633120}, {"2"}, false, "120", "10", "180", "15", "Por cada espacio ubicado fuera de Dpto. Dr. Tarvello",
         "Garage 2da clase por unidad de guarda"},
        {{633120}, {"3"}, false, "0", "0", "600", "50", "Por cada espacio ubicado en Dpto. Dr. Tarvello",
         "Playa de estacionamiento por unidad de guarda"},
        // 50 a year is 4.17 a month, to the cent.
        {{921910, 921911, 921913, 921914, 921919}, {"1"}, false, "50", "4.17", "0", "0", "Por entrada admisible",
         "Boites, Wiskerias, Night Clubes, confiterías y similares"},
        {{921912}, {"1"}, false, "0", "0", "0", "0", "no aplica", " "},
        {{924910, 924920}, {"1"}, false, "0", "0", "0", "0", "no aplica", "Por cada máquina o equipo instalado"},
        {{924992}, {"1"}, false, "0", "0", "1800", "150", "Explotaciòn juegos electrónicos o mecánicos sin premios",
         "Por cada juego"},
        {{924993}, {"1"}, false, "0", "0", "0", "0", "no aplica",
         "Alquiler de computadoras por hora o fracción, por cada computadora instalada"},
        {{552113}, {"1", "2"}, false, "2400", "200", "3600", "300", "Pizzerías y Sandwicherías", ""},
        {{552113}, {"3"}, true},
    };
    // The remove row at the end keeps the default amounts, which update2017 does not read for it:
    // category 3 of 552113 is deleted instead of rewritten.
    return v;
}

// Categories 30 and 31 both point at this one literal.
const std::vector<NewCategory>& newCategories2017() {
    static const char* const kAlPaso =
        "Expendio de comida y bebida al paso y/o para llevar, por cada unidad de explotación";
    // Keyed by MinNro: update2017 adds a row only when MINESP has no row of that number, so an
    // existing number keeps what it holds. Only category 49 sets the last two fields, giving
    // MinImp 15 and MINIMP2013 33; the others keep the default 0.
    static const std::vector<NewCategory> v = {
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
        {49, 633120, "4", "0", "0", "420", "35", "Por cada espacio ubicado fuera de Dpto. Dr. Tarvello",
         "Playa de estacionamiento por unidad de guarda", "15", "33"},
        {50, 552119, "1", "0", "0", "960", "80", "Más de 10 Mesas", "Expendio de Comidas N.C.P."},
        {51, 552119, "2", "0", "0", "480", "40", "Menos de 10 Mesas", "Expendio de Comidas N.C.P."},
    };
    return v;
}

const std::vector<ActivityChange>& activityChanges2017() {
    // 924992 gets ActAlic12 6 and keeps its observation; 642020 gets 5 and a new observation. A
    // code absent from ACTIVIDADES is skipped.
    static const std::vector<ActivityChange> v = {
        {924992, "6", nullptr},
        {642020, "5", "INCLUYE TELEFONO, TELEGRAFO, TELEX E INTERNET, EXCEPTO TELEFONIA CELULAR MOVIL"},
    };
    return v;
}

const std::vector<NewActivity>& newActivities2017() {
    // Each is added only when its code is not yet in ACTIVIDADES, with kNewActivityRate as both
    // ActAlic and ActAlic12 and kNewActivityMark as ActMarca.
    static const std::vector<NewActivity> v = {
        {924994, "SERVICIOS DE MAQUINAS DE ENTRETENIMIENTOS QUE RETRIBUYAN CON PREMIOS CANJEABLES EN DINERO", " ", "O", 8},
        {642011, "SERVICIOS DE TRANSMISION DE TELEVISION QUE IMPLIQUE EL PAGO POR LA PRESTACION DEL SERVICIO.",
         "INCLUYE TELEVISION POR CABLE, COMUNITARIAS, CODIFICADAS, SATELITALES, DE CIRCUITO CERRADO, ETC.", "I", 14},
        {642021, "SERVICIOS DE TELEFONIA CELULAR MOVIL", " ", "I", 14},
    };
    return v;
}

const std::vector<Role>& roles() {
    // Codes 1 to 17, written to CARACTER after the table is cleared. Role 1 is Titular here. A
    // table whose role 1 still reads kOldRole1, which is role 3's text in this list, is rebuilt.
    static const std::vector<Role> v = {
        {1, "Titular"},        {2, "Apoderado"},   {3, "Administrador Judicial"}, {4, "Director"},
        {5, "Gerente"},        {6, "Presidente"},  {7, "Socio Gerente"},          {8, "Administrador"},
        {9, "Apoderado"},      {10, "Consejero"},  {11, "Dueño SH"},              {12, "Revisor de Cuentas"},
        {13, "Socio"},         {14, "SubAdministrador"}, {15, "SubGerente"},      {16, "SubDirector"},
        {17, "ViceDirector"},
    };
    return v;
}

const std::vector<Regime>& regimes() {
    // Numbers 1 to 3 of IBCREDFIS. writeRegimes rewrites a stored regime whose description, years
    // or percent differ. Once a row numbered above 2 exists, it writes nothing.
    static const std::vector<Regime> v = {
        {1, "Ley 4317 - R.G. 842/2000", 2000, 2007, 5},
        {2, "Ley 4790 - R.G. 2604/2008", 2008, 2012, 10},
        {3, "R.G. 2958/2013", 2013, 0, 10},
    };
    return v;
}

const std::vector<Amounts2013>& amounts2013() {
    // Rows are searched in order. The first row of the activity whose category list holds the
    // category wins, and its amounts are taken at the same position. For activity 551222, category
    // 4, the first 551222 row lacks 4 and the second has it at position 0, giving MINIMP2013 33
    // and MinImp 15. An empty category list matches any category with its single amount.
    static const std::vector<Amounts2013> v = {
        {633120, {"1", "2", "3"}, {"65", "40", "33"}, {}},
        {551222, {"1", "2", "3"}, {"232", "185", "100"}, {}},
        {551222, {"4", "5"}, {"33", "50"}, {"15", "23"}},
        {551223, {"1"}, {"232"}, {"106"}},
        {551223, {"2", "3"}, {"185", "100"}, {}},
        {551223, {"4", "5"}, {"33", "50"}, {"15", "23"}},
        {551229, {"1", "2"}, {"33", "50"}, {"15", "23"}},
        {551210, {}, {"4360"}, {"2000"}},
        {924920, {}, {"3270"}, {"1500"}},
        {602220, {}, {"165"}, {}},
        {924993, {}, {"395"}, {}},
    };
    return v;
}

const std::vector<FixedCategory>& fixedCategories() {
    // Categories 17 to 29, each inserted with MinImp and then MINIMP2013 when its MinNro is
    // missing from MINESP. Category 27 (551222, category 5) gets 23 and 50, the same pair
    // amounts2013 gives that category.
    static const std::vector<FixedCategory> v = {
        {17, 924910, "1", "1500", "3270"}, {18, 924992, "1", "1500", "3270"}, {19, 921910, "1", "912", "1990"},
        {20, 921911, "1", "912", "1990"},  {21, 921912, "1", "912", "1990"},  {22, 921913, "1", "912", "1990"},
        {23, 921914, "1", "912", "1990"},  {24, 921919, "1", "912", "1990"},  {25, 602180, "1", "75", "165"},
        {26, 551222, "4", "15", "33"},     {27, 551222, "5", "23", "50"},     {28, 551223, "4", "15", "33"},
        {29, 551223, "5", "23", "50"},
    };
    return v;
}

}  // namespace subrecords::seed
