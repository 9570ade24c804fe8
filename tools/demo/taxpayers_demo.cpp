/*
 * Writes the twenty fixed taxpayers of kTaxpayers one by one through PGRABAMAE_MOD::Execute,
 * turning each entry into the long argument list that call takes. The first two digits of each
 * CUIT decide whether it is a natural or a legal person, and that choice picks its role slot,
 * person type and signer CUIT. The first failed write stops the loop with a message naming the
 * taxpayer; taxpayers written before it are not undone here.
 */
#include "tools/demo/taxpayers_demo.h"

#include "runtime/core/serialdate.h"
#include "taxpayers/masterrecord.h"

namespace demo {

namespace {

// Every name, address and number is made up; the CUITs carry valid check
// digits and the localities are the demo's own (codes 1 to 9).
struct DemoTaxpayer {
    // The CUIT is stored with its check digit. Its first two digits decide between a natural
    // person (20, 23, 24, 27) and a legal person.
    long long cuit;
    const char* name;
    const char* tradeName;
    const char* street;
    // 0 for addresses given as a route and kilometre.
    int32_t number;
    int16_t locality;
    const char* letter;
    int16_t mop;
    int32_t reg;
    int16_t employees;
    int16_t legalForm;  // 0 for natural persons
    // In the table, legal persons hold values from 4 to 7. The value goes to carCod or to carCod2
    // depending on the person type.
    int16_t role;       // 1 to 3 natural persons, 4 on legal persons
    const char* signer;
    // Give the start date on the 1st and the registration date on the 15th of this month.
    int startYear, startMonth;
};

const DemoTaxpayer kTaxpayers[] = {
    {20173458127, "ALVAREZ MARTIN OSVALDO", "ALMACEN EL CRUCE", "SAN LORENZO", 1250, 1, "A", 1, 10452, 0, 0, 1, "ALVAREZ MARTIN OSVALDO", 2009, 3},
    {27229187347, "BENITEZ LAURA INES", "", "LOS ALAMOS", 87, 2, "A", 1, 10533, 1, 0, 1, "BENITEZ LAURA INES", 2012, 7},
    {20256614023, "CASTRO DIEGO FERNANDO", "TALLER CASTRO", "RUTA 9 KM 12", 0, 3, "A", 1, 10987, 2, 0, 1, "CASTRO DIEGO FERNANDO", 2004, 1},
    {27287743101, "DOMINGUEZ SILVIA MARTA", "KIOSCO LA ESQUINA", "BELGRANO", 455, 1, "A", 2, 2214, 0, 0, 1, "DOMINGUEZ SILVIA MARTA", 2016, 2},
    {20301229888, "ESCOBAR RAMON ALBERTO", "", "PASAJE LOS TILOS", 12, 4, "A", 1, 11201, 0, 0, 2, "ESCOBAR ANDREA", 2018, 5},
    {23314560094, "FERREYRA NATALIA SOLEDAD", "ESTETICA NATY", "9 DE JULIO", 1733, 5, "A", 1, 11345, 1, 0, 1, "FERREYRA NATALIA SOLEDAD", 2015, 9},
    {27339021185, "GIMENEZ CAROLINA ANDREA", "", "MITRE", 320, 6, "A", 1, 11478, 0, 0, 1, "GIMENEZ CAROLINA ANDREA", 2019, 11},
    {20147836253, "HERRERA JOSE LUIS", "FERRETERIA HERRERA", "COLON", 2890, 1, "A", 1, 9876, 4, 0, 1, "HERRERA JOSE LUIS", 1998, 4},
    {27182455909, "IBARRA MONICA BEATRIZ", "", "SARMIENTO", 64, 7, "A", 2, 3120, 0, 0, 1, "IBARRA MONICA BEATRIZ", 2001, 6},
    {20273394614, "JUAREZ PABLO ESTEBAN", "JUAREZ SERVICIOS", "AV. DEL LAGO", 505, 2, "A", 1, 11602, 2, 0, 3, "MOLINA RICARDO", 2011, 8},
    {24298712365, "LEDESMA GUSTAVO ARIEL", "", "CORRIENTES", 1188, 3, "A", 1, 11733, 0, 0, 1, "LEDESMA GUSTAVO ARIEL", 2014, 10},
    {27351184200, "MEDINA VALERIA PAOLA", "PANADERIA SAN JOSE", "RIVADAVIA", 940, 1, "A", 1, 11890, 3, 0, 1, "MEDINA VALERIA PAOLA", 2020, 1},
    {30712345612, "AGROPECUARIA LOS ALGARROBOS S.A.", "LOS ALGARROBOS", "RUTA 5 KM 240", 0, 8, "B", 1, 2045, 12, 1, 4, "NUÑEZ HECTOR", 2010, 4},
    {30709843520, "TRANSPORTES DEL VALLE S.R.L.", "TRANSVALLE", "AV. CIRCUNVALACION", 3300, 3, "B", 1, 1987, 25, 2, 5, "QUIROGA MARIA", 2006, 2},
    {33714587698, "COOPERATIVA DE TRABAJO EL HORNERO LTDA", "", "LAS HERAS", 150, 5, "B", 1, 2210, 8, 7, 6, "ROJAS OSCAR", 2013, 6},
    {30688123476, "CONSTRUCTORA PUERTO ESTRELLA S.A.", "", "COSTANERA NORTE", 77, 4, "B", 2, 5512, 40, 1, 4, "SOSA GRACIELA", 1999, 9},
    {30715990241, "DISTRIBUIDORA SUR S.A.S.", "DISUR", "INDUSTRIA", 2450, 6, "B", 1, 2398, 6, 12, 4, "TORRES FEDERICO", 2017, 3},
    {33703214598, "ASOCIACION CIVIL CLUB RIO CLARO", "CLUB RIO CLARO", "DEPORTES", 1, 6, "B", 1, 2111, 3, 8, 7, "VERA NESTOR", 2005, 12},
    {30698741259, "LABORATORIO ALTO PEÑASCO S.R.L.", "", "GUEMES", 612, 7, "B", 1, 1876, 15, 2, 5, "ZALAZAR IRMA", 2002, 7},
    {30710236980, "HOTEL DISTRITO CENTRAL S.A.", "HOTEL CENTRAL", "AV. DE MAYO", 1400, 9, "B", 1, 2287, 30, 1, 4, "ACOSTA RUBEN", 2008, 11},
};

// Category by number of employees: none gives A, one or two give B, three or more give C. Example:
// 12 employees give C.
QString category(int16_t employees) {
    if (employees == 0) return QStringLiteral("A");
    return employees <= 2 ? QStringLiteral("B") : QStringLiteral("C");
}

}  // namespace

bool loadTaxpayers(QString* error) {
    for (const DemoTaxpayer& t : kTaxpayers) {
        const QString cuitText = QString::number(t.cuit);
        // Any other prefix, which in the table means 30 or 33, marks a legal person.
        const bool natural = cuitText.startsWith(u"20") || cuitText.startsWith(u"23") || cuitText.startsWith(u"24") ||
                             cuitText.startsWith(u"27");
        int16_t mode = 0;
        // The natural persons' roles come from the first list, the legal persons' from the second.
        int16_t carCod = natural ? t.role : int16_t(0), carCod2 = natural ? int16_t(0) : t.role;
        QString street = QString::fromUtf8(t.street), cat = category(t.employees), dpto, fanta = QString::fromUtf8(t.tradeName);
        zq::Currency cuit = zq::Currency::fromInt(t.cuit);
        int16_t employees = t.employees, closing = 12;
        // Dereferenced without a check. Every month in the table is between 1 and 12, so the dates
        // for day 1 and day 15 exist.
        zq::Date start = *zq::Date::fromYmd(t.startYear, t.startMonth, 1);
        zq::Date registered = *zq::Date::fromYmd(t.startYear, t.startMonth, 15);
        QString signer = QString::fromUtf8(t.signer), letter = QString::fromLatin1(t.letter);
        QString mail = QStringLiteral("contacto%1@ejemplo.test").arg(t.cuit % 1000);
        int16_t mop = t.mop, pers = natural ? 1 : 2, siti = 1, branches = 0, docType = 0, loc = t.locality;
        int16_t legalForm = t.legalForm, estate = 0;
        int32_t docNumber = 0, number = t.number, reg = t.reg;
        QString office, floor, name = QString::fromUtf8(t.name), barrio = QStringLiteral("CENTRO"), tower, lot, block;
        // Natural persons sign with their own CUIT, and legal persons leave the signer CUIT empty.
        zq::Currency signerCuit = natural ? cuit : zq::Currency();
        // A fixed base plus the CUIT's last six digits; these differ for all twenty entries, so
        // each taxpayer gets its own number.
        double phone = 3510000000.0 + static_cast<double>(t.cuit % 1000000);
        auto st = PGRABAMAE_MOD::Execute(mode, carCod, street, cat, cuit, dpto, employees, fanta, closing, start,
                                         registered, signer, letter, mail, mop, docNumber, office, pers, floor, number,
                                         name, reg, siti, branches, docType, loc, legalForm, barrio, signerCuit, phone,
                                         tower, lot, block, carCod2, estate);
        // error must not be null when a write fails.
        if (!st.written) {
            *error = QStringLiteral("No se pudo cargar el contribuyente %1").arg(name);
            return false;
        }
    }
    return true;
}

}  // namespace demo
