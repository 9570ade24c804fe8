/*
 * Holds the program's database schema as a compact list of declarations and turns it, once, into
 * table definitions with primary and secondary indexes. Each column and index also records whether
 * the start-up upgrade adds it, and each table whether that upgrade creates it. So the same
 * declarations yield two shapes: Current, with everything, and Original, without those additions.
 * Lookups by table name are case-insensitive and read from static lists built on first use.
 * differences compares an open database against either shape and returns one user-facing line per
 * mismatch.
 */
#include "schema/tables.h"

#include "runtime/core/error.h"
#include "runtime/db/database.h"

#include <algorithm>
#include <initializer_list>

namespace schema {

namespace {

using zq::FieldType;

// A field type with its text width; width stays 0 for non-text types and becomes the FieldDef
// width in build.
struct Type {
    FieldType type;
    int width = 0;
};

// Shorthands that let each declared column read as a name plus a type.
constexpr Type Integer{FieldType::Integer};
constexpr Type Long{FieldType::Long};
constexpr Type Currency{FieldType::Currency};
constexpr Type Double{FieldType::Double};
constexpr Type Date{FieldType::Date};
constexpr Type Text(int width) { return {FieldType::Text, width}; }
// Texts whose width the program does not fix.
constexpr Type NameText = Text(50);
constexpr Type LongText = Text(255);

// One declared column; key orders the primary key and startup orders the upgrade's additions, both
// independent of the column's place in the list.
struct Col {
    const char* name;
    Type type;
    int length = 0;   // display length
    int key = 0;      // position in the primary key, 0 when not a key field
    int startup = 0;  // order in which the start-up upgrade adds it, 0 when delivered
};

// A key field (position n of the primary key).
Col K(int n, const char* name, Type t, int length = 0) { return {name, t, length, n, 0}; }
// A plain field.
Col F(const char* name, Type t, int length = 0) { return {name, t, length, 0, 0}; }
// A field that the start-up upgrade adds when missing, as the n-th of its table.
Col S(int n, const char* name, Type t, int length = 0) { return {name, t, length, 0, n}; }

// A secondary index, or a primary-index override inside Decl; fields are stored names in index
// order.
struct Index {
    const char* name;
    std::vector<const char*> fields;
    bool startup = false;  // added by the start-up upgrade when missing, not delivered
};

// One table as declared, which build turns into an Entry; createdAtStart marks a table only the
// start-up upgrade creates, so the Original shape leaves it out.
struct Decl {
    const char* name;
    std::vector<Col> cols;
    std::vector<Index> secondary = {};
    // Only where the primary index does not follow from the key fields or the name rule.
    Index primary = {nullptr, {}};
    bool createdAtStart = false;
};

// The declaration key that leads every per-declaration table.
std::vector<Col> withDeclarationKey(std::initializer_list<Col> rest) {
    // Each declaration table starts with key positions 1 to 4, and its own keys continue from 5;
    // e.g. IBDJACT's primary key is IbCuit, DJMAno, DJMMes, DJMSec, IbActivNro, DJANro.
    std::vector<Col> cols{K(1, "IbCuit", Currency, 13), K(2, "DJMAno", Integer, 4), K(3, "DJMMes", Integer, 2),
                          K(4, "DJMSec", Integer, 1)};
    cols.insert(cols.end(), rest);
    return cols;
}

// Builds the declarations anew on each call; build calls it, and entries runs build only once.
std::vector<Decl> declarations() {
    return {
        // Reference tables.
        {"ACTIVIDADES",
         {K(1, "ActCod", Long, 6), F("ActDes", Text(254), 254), F("ActAlic", Currency, 5), F("ActCodV", Long),
          F("ActCod23", Long), F("ActCodAfip", Long), F("ActCod27", Long), F("ActObs", Text(254), 254),
          F("ActAlic09", Currency, 5), F("ActAlic10", Currency, 5), F("ActAlic11", Currency, 5),
          F("ActAlic12", Currency, 5), F("ActMarca", Text(2), 2), F("RubLet", Text(2)), F("SRubCod", Integer),
          S(1, "ACTALIC17", Double, 5)}},
        {"ACTRUBRO", {K(1, "RubLet", Text(2), 2), F("RubDet", Text(212), 212), F("RubNota", Text(206), 206)}},
        {"ACTSRUBRO", {K(1, "SRubCod", Integer), K(2, "RubLet", Text(2), 2), F("SRubDet", Text(180), 180)}},
        {"AGENTES",
         {K(1, "AGAgente", Text(10), 10), F("AGCuit", Currency, 13), F("AGFecFin", Date, 10), F("AGFecIni", Date, 10),
          F("AGGrupo", Text(2), 2), F("AGNombre", Text(44), 44)}},
        // Staging rows are copied in index order: for one agent, the row
        // with the latest start comes last and so stays in AGENTES.
        {"AGEAUX",
         {F("AXAgente", Text(10), 10), F("AXCuit", Currency), F("AXGrupo", Text(2), 2), F("AXFecIni", Text(8), 8),
          F("AXFecFin", Text(8), 8), F("AXNombre", Text(44), 44)},
         {},
         {"IAGEAUX", {"AXAgente", "AXFecIni", "AXGrupo", "AXFecFin"}}},
        {"FECVENCI",
         {K(1, "FecCat", Integer, 1), K(2, "FecDig", Integer, 1), K(3, "FecPAno", Integer, 4),
          K(4, "FecPMes", Integer, 2), F("FecVen", Date, 10), F("FecDesc", LongText)}},
        {"FECAUX",
         {F("FecAuxCateg", Integer), F("FecAuxDigito", Integer), F("FecAuxPeri", Long), F("FecAuxFecVen", Long)},
         {},
         {"IFECAUX", {"FecAuxCateg", "FecAuxDigito", "FecAuxPeri"}}},
        {"IBTASAS",
         {K(1, "TaTramo", Integer, 2), F("TaFTramoI", Date, 10), F("TaFTramoF", Date, 10), F("TaTasa", Currency, 6),
          F("TaRes", Long, 6), F("TaRAno", Integer, 4), F("TaEstado", Text(1), 1), F("TaImpuesto", Integer),
          F("TaCP01", Currency), F("TaCP02", Text(1))}},
        {"LOCALIDAD",
         {K(1, "LocCod", Integer, 2), F("LocPos", Text(10), 10), F("LocDes", Text(30), 30), F("LocProv", Integer, 2)},
         {{"ILOC1", {"LocDes", "LocCod"}}}},

        // Taxpayer tables.
        {"IBMAE",
         {K(1, "IbCuit", Currency, 13), F("IbRazon", Text(50), 50), F("IbFanta", Text(50), 50),
          F("IbLetra", Text(2), 2), F("IbMop", Integer, 1), F("IbReg", Long, 6), F("IbSiti", Integer),
          F("IbCateg", Text(1)), F("IbCalle", Text(30), 30), F("IbPuerta", Long, 5), F("IbDpto", Text(3), 3),
          F("IbPiso", Text(3), 3), F("IbOfic", Text(3), 3), F("LocCod", Integer, 2), F("IbPers", Integer),
          F("PJurCod", Integer), F("IbEmp", Integer, 2), F("IbSuc", Integer, 2), F("IbFecInicio", Date, 10),
          F("IbFecInsc", Date, 10), F("IbFecCierre", Integer, 2), F("IbFirNomb", Text(30), 30), F("CarCod", Integer),
          F("IbTipoDoc", Integer), F("IbNroDoc", Long), F("IbMail", Text(50), 50), F("IbBarrio", Text(30), 30),
          F("IbCaracCuit", Currency, 13), F("IbTel", Double, 18), F("IbTorre", Text(5), 5), F("IbLote", Text(5), 5),
          F("IbManz", Text(5), 5), F("IbSucesion", Integer)},
         {{"IIBMAE3", {"LocCod"}}}},
        {"PERJURI", {K(1, "PJurCod", Integer), F("PJurDes", NameText)}},
        {"CARACTER", {K(1, "CarCod", Integer), F("CarDes", NameText)}},
        // The minimum columns from 2013 on are Double in the file; the
        // program reads and writes them as Currency.
        {"IBACTIV",
         {K(1, "IbCuit", Currency, 13), K(2, "IbActivNro", Integer, 2), F("IbActivTipo", Integer, 1),
          F("IbActivEDesMes", Integer), F("IbActivEHasMes", Integer), F("IbActivEDesAno", Integer, 4),
          F("IbActivEHasAno", Integer, 4), F("IbActivEResAno", Integer), F("IbActivEResNro", Long),
          F("IbActivFecFin", Date, 10), F("ActCod", Long, 6), F("IbActivFecIni", Date, 10),
          F("IbActivExen", Integer, 1), F("IbActivTotalUni", Integer), F("IbActivMinAnual", Currency),
          S(1, "IBACTIVMINANUAL2013", Double), S(2, "IbActivMinAnual2016", Double),
          S(3, "IbActivMinAnual2017", Double), F("IbActivEPorc", Currency), F("IbActivCP01", LongText),
          F("IbActivCP02", LongText), F("IbActivCP03", Integer), F("IbActivCP04", LongText)}},
        {"IBUNIDAD",
         {K(1, "IbCuit", Currency, 13), K(2, "IbActivNro", Integer, 2), K(3, "UniNro", Integer, 2),
          F("UniMinimo", Currency, 10), S(1, "UNIMINIMO2013", Double, 10), S(2, "UniMinimo2016", Double, 10),
          S(3, "UniMinimo2017", Double, 10), F("MinNro", Integer, 4), F("UniCant", Integer, 4)}},
        {"MINESP",
         {K(1, "MinNro", Integer, 4), S(3, "MINIMP16", Double), S(2, "MINIMP2016", Double), S(5, "MINIMP17", Double),
          S(4, "MINIMP2017", Double), S(6, "MINCONCE", Text(100)), S(7, "MINCONCE5", Text(100)), F("MinAct", Long),
          F("MinCateg", Text(10), 10), F("MinImp", Currency, 7), S(1, "MINIMP2013", Double, 7)}},
        {"IBCBU",
         {K(1, "IbCuit", Currency, 13), K(2, "CBUNro", Text(22), 22), F("CBUEst", Integer, 1),
          F("CBUCuenta", Currency, 13), F("AGAgente", Text(10), 10), F("TipoCuenta", Integer, 2),
          F("CBUCP01", Text(1), 1), F("CBUCP02", Integer, 4)}},
        {"TIPOCUENTA", {K(1, "TipoCuenta", Integer, 2), F("TipoDesc", Text(30), 30)}},
        {"IBSOCIOS",
         {K(1, "IbCuit", Currency, 13), K(2, "SocioNro", Integer, 2), F("SocioCuit", Currency, 13),
          F("SocioNom", Text(50), 50), F("SocioCargo", Text(20), 20), F("SocioFecIni", Date, 10),
          F("SocioFecFin", Date, 10), F("SocioPorc", Currency)}},
        {"IBCREDFIS",
         {K(1, "IbCredFisNro", Integer, 2), F("IbCredFisDesc", Text(30), 30), F("IbCredFisDesde", Integer, 4),
          F("IbCredFisHasta", Integer, 4), F("IbCredFisPorc", Integer, 2)}},
        {"IBANOS",
         {K(1, "IBCUIT", Double), K(2, "IBANOSAN", Double), F("IBANOSMAR", Text(1)), F("IBANOSIMP", Currency)},
         {{"IIBANOS1", {"IBCUIT"}}},
         {nullptr, {}},
         true},

        // Declaration tables.
        {"IBDJMAE",
         withDeclarationKey(
             {F("DJMReten", Currency, 11), F("DJMExenta", Currency, 11), F("DJMBImp", Currency, 11),
              F("DJMIDet", Currency, 11), F("DJMDesg", Currency, 11), F("DJMPercep", Currency, 11),
              F("DJMBanca", Currency, 11), F("DJMSAnt", Currency, 11), F("DJMSAntCompe", Integer),
              F("DJMPagACta", Currency, 11), F("DJMCredFiscal", Currency, 11), F("DJMFecPago", Date, 10),
              F("DJMFecVenc", Date), F("DJMTotal", Currency, 11), F("DJMInteres", Currency, 11),
              F("DJMDepTotal", Currency, 11), F("DJMMarca", LongText), F("DJMPOoP", Text(1), 1),
              F("DJMModifica", Text(1)), F("DJMCImp", Integer), F("DJMNFor", Integer), F("DJMCP01", Text(1)),
              F("DJMMarc1", Text(1), 1)}),
         // The register's counters (all, of the year, presented) of one
         // taxpayer read this index alone, whatever the number of rows.
         {{"IIBDJMAE1", {"IbCuit", "DJMMarc1", "DJMAno"}, true}}},
        {"IBDJACT",
         withDeclarationKey({K(5, "IbActivNro", Integer, 2), K(6, "DJANro", Integer, 2), F("DJAImp", Currency, 11),
                             F("DJAAlic", Currency, 5), F("DJAImpDet", Currency, 11), F("DJACantUni", Integer, 4),
                             F("IbDJActCP01", Text(1)), F("IbDJActCP02", LongText), F("IbDJActCP03", Integer),
                             F("IbDJActCP04", LongText)}),
         {{"IIBDJACT1", {"IbCuit", "IbActivNro"}}}},
        {"IBDJRETEN",
         withDeclarationKey({K(5, "DJRETNro", Integer, 4), F("DJRETAgente", Text(10), 10),
                             F("DJRETNCons", Currency, 10), F("DJRETACons", Integer, 4), F("DJRETFec", Date, 10),
                             F("DJRETImp", Currency, 10), F("DJRETSuc", Integer, 4)})},
        {"IBDJPERCEP",
         withDeclarationKey({K(5, "DJPERNro", Integer, 4), F("DJPERAgente", Text(10), 10), F("DJPERTipo", Integer, 1),
                             F("DJPERFecha", Date, 10), F("DJPERNCons", Currency, 10), F("DJPERACons", Integer, 4),
                             F("DJPERFact1", Integer, 4), F("DJPERFact2", Long, 8), F("DJPERImp", Currency, 10),
                             F("DJPERNServ", Currency, 12)})},
        {"IBDJBANCA",
         withDeclarationKey({K(5, "DJBANNro", Integer, 4), F("DJBANImp", Currency, 10), F("DJBANFec", Date, 10),
                             F("CBUNro", Text(22), 22)}),
         {{"IIBDJBANCA2", {"IbCuit", "CBUNro"}}}},
        {"IBSALDO",
         withDeclarationKey({K(5, "IbSaldoNro", Integer, 3), F("IbSaldoAntSec", Integer, 1),
                             F("IbSaldoAntAno", Integer, 4), F("IbSaldoAntMes", Integer, 2),
                             F("IbSaldoDesc", Text(60), 60), F("IbSaldoImp", Currency, 10), F("IBSaldoCP02", Integer),
                             F("IBSaldoCP01", LongText), F("IbSaldoImpCompe", Currency),
                             F("IbSaldoCompensa", Integer, 1)})},
        {"IBDESGRA",
         withDeclarationKey({K(5, "IbDesgraNro", Integer, 4), F("IbDesgraPorc", Currency, 6),
                             F("IbDesgraLey", Text(20), 20), F("IbDesgraImp", Currency, 10)})},
        {"IBPAGACUE",
         withDeclarationKey({K(5, "IbPagaCueNro", Integer, 4), F("IbPagaCueTipo", Integer, 1),
                             F("IbPagaCueLiqAno", Integer, 4), F("IbPagaCueLiqNro", Long, 6),
                             F("IbPagaCueLiqDel", Integer, 2), F("IbPagaCueFecPag", Date, 10),
                             F("IbPagaCueConcep", Text(50), 50), F("IbPagaCueImp", Currency, 10)})},
        {"IBBENEF",
         {K(1, "IbCuit", Currency, 13), K(2, "IbBenefAno", Integer, 4), F("IbBenefImpu", Currency, 10),
          F("IbCredFisNro", Integer, 2), F("IbBenefCredFisImp", Currency, 10), F("IbBenefUsado", Currency, 10)}},
        {"IBBENEF1",
         {K(1, "IbCuit", Currency, 13), K(2, "IbBenefAno", Integer, 4), K(3, "IbBenefMes", Integer, 2),
          F("IbBenefMesAno", Integer, 4), F("IbBenefSubTotal", Currency, 10)},
         {},
         {"IIBBENEF11", {}}},
        // The longest line of the declaration file has 225 characters.
        {"IBARCHIVO",
         withDeclarationKey({K(5, "IbArchNro", Long), F("IbArchLinea", Integer), F("IbArch", LongText)})},
        {"AUXRETEN",
         withDeclarationKey({K(5, "AuxRetNro", Integer), F("AuxRetAgente", Text(10)), F("AuxRetCuit", Currency),
                             F("AuxRetSuc", Integer), F("AuxRetNCons", Currency), F("AuxRetACons", Integer),
                             F("AuxRetFecha", Text(8)), F("AuxRetImp", Currency)})},
        {"AUXPERCEP",
         withDeclarationKey({K(5, "AuxPerNro", Integer), F("AuxPerAgente", Text(10)), F("AuxPerCuit", Currency),
                             F("AuxPerTipo", Integer), F("AuxPerFecha", Text(8)), F("AuxPerNCons", Currency),
                             F("AuxPerACons", Integer), F("AuxPerFact1", Integer), F("AuxPerFact2", Long),
                             F("AuxPerImp", Currency), F("AuxPerNServ", Currency)})},
        {"IMPORTA",
         {K(1, "IbCuit", Currency, 13), K(2, "IPTNro", Long, 5), F("IPTTipo", Text(3), 3), F("IPTError", Integer, 2),
          F("IPTLinea", Long, 5), F("IPTDesc", Text(60), 60)}},
    };
}

// Column data a FieldDef is not built with: the display length and the upgrade order.
struct FieldInfo {
    int length = 0;
    int startup = 0;
};

// info and indexAddedAtStart run parallel to def.fields and def.indexes; shaped and the lookups
// read both with the same position.
struct Entry {
    zq::TableDef def;
    std::vector<FieldInfo> info;  // parallel to def.fields
    std::vector<bool> indexAddedAtStart;  // parallel to def.indexes
    bool createdAtStart = false;
};

// Converts every declaration into an Entry in declaration order, so tables and allTables list
// tables in that same order.
std::vector<Entry> build() {
    std::vector<Entry> out;
    for (const Decl& d : declarations()) {
        Entry e;
        e.def.name = QString::fromLatin1(d.name);
        e.createdAtStart = d.createdAtStart;
        // Key positions are collected with their names, so key columns can be declared in any
        // order.
        std::vector<std::pair<int, QString>> keys;
        for (const Col& c : d.cols) {
            e.def.fields.push_back({QString::fromLatin1(c.name), c.type.type, c.type.width});
            e.info.push_back({c.length, c.startup});
            if (c.key > 0) keys.emplace_back(c.key, QString::fromLatin1(c.name));
        }
        // Sorting the pairs orders the key by its declared position first.
        std::sort(keys.begin(), keys.end());
        zq::IndexDef primary;
        primary.name = d.primary.name ? QString::fromLatin1(d.primary.name) : u'I' + e.def.name;
        primary.unique = true;
        // Declared fields win over key fields. IBBENEF1 declares a name with no fields, so its
        // IIBBENEF11 index takes IbCuit, IbBenefAno and IbBenefMes from the keys. AGEAUX and
        // FECAUX have no key columns and get primary fields only this way.
        if (!d.primary.fields.empty()) {
            for (const char* f : d.primary.fields) primary.fields << QString::fromLatin1(f);
        } else {
            for (const auto& k : keys) primary.fields << k.second;
        }
        // The primary index always goes first, which primaryIndex relies on, and it is never
        // marked as added at start.
        e.def.indexes.push_back(std::move(primary));
        e.indexAddedAtStart.push_back(false);
        for (const Index& ix : d.secondary) {
            zq::IndexDef s;
            s.name = QString::fromLatin1(ix.name);
            for (const char* f : ix.fields) s.fields << QString::fromLatin1(f);
            e.def.indexes.push_back(std::move(s));
            // Only IIBDJMAE1 is declared with startup true, so it alone is left out of the
            // Original shape.
            e.indexAddedAtStart.push_back(ix.startup);
        }
        out.push_back(std::move(e));
    }
    return out;
}

const std::vector<Entry>& entries() {
    // Built on first use and kept for the program's life, so the pointers and references handed
    // out by the lookups stay valid.
    static const std::vector<Entry> all = build();
    return all;
}

// Case-insensitive linear search by table name; nullptr for an unknown table.
const Entry* findEntry(QAnyStringView name) {
    for (const auto& e : entries())
        if (QAnyStringView::compare(e.def.name, name, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

// Original drops fields with an upgrade order and indexes added at start, keeping the rest in
// order; e.g. MINESP keeps MinNro, MinAct, MinCateg and MinImp of its 11 fields.
zq::TableDef shaped(const Entry& e, Shape shape) {
    if (shape == Shape::Current) return e.def;
    zq::TableDef t;
    t.name = e.def.name;
    for (size_t i = 0; i < e.def.indexes.size(); ++i)
        if (!e.indexAddedAtStart[i]) t.indexes.push_back(e.def.indexes[i]);
    for (size_t i = 0; i < e.def.fields.size(); ++i)
        if (e.info[i].startup == 0) t.fields.push_back(e.def.fields[i]);
    return t;
}

}  // namespace

const std::vector<zq::TableDef>& allTables() {
    // Always the Current shape, IBANOS included, copied once from entries.
    static const std::vector<zq::TableDef> all = [] {
        std::vector<zq::TableDef> v;
        for (const auto& e : entries()) v.push_back(e.def);
        return v;
    }();
    return all;
}

// Original also omits whole tables the upgrade creates, such as IBANOS; each call builds a fresh
// copy.
std::vector<zq::TableDef> tables(Shape shape) {
    std::vector<zq::TableDef> v;
    for (const auto& e : entries())
        if (shape == Shape::Current || !e.createdAtStart) v.push_back(shaped(e, shape));
    return v;
}

// Returns a pointer into allTables, valid for the program's life; it always sees the Current
// shape.
const zq::TableDef* findTable(QAnyStringView name) {
    for (const auto& t : allTables())
        if (QAnyStringView::compare(t.name, name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Like findTable, but throws TableNotFound with the name in the message instead of returning
// nullptr.
const zq::TableDef& table(QAnyStringView name) {
    if (const auto* t = findTable(name)) return *t;
    throw zq::Error(zq::err::TableNotFound, QStringLiteral("No existe la tabla '%1'").arg(name.toString()));
}

// Relies on the primary index being first, as build places it; a definition without indexes
// throws.
const zq::IndexDef& primaryIndex(const zq::TableDef& t) {
    if (t.indexes.empty())
        throw zq::Error(zq::err::ItemNotFoundInCollection, QStringLiteral("La tabla '%1' no tiene índice").arg(t.name));
    return t.indexes.front();
}

// Returns 0 for an unknown table, an unknown field (negative index) or a column declared without a
// length; e.g. ACTIVIDADES gives 254 for ActDes and 0 for ActCodV.
int displayLength(QAnyStringView tableName, QAnyStringView field) {
    const Entry* e = findEntry(tableName);
    if (!e) return 0;
    int i = e->def.fieldIndex(field);
    return i < 0 ? 0 : e->info[static_cast<size_t>(i)].length;
}

// True only for columns with an upgrade order, e.g. IbActivMinAnual2016 of IBACTIV; false for
// unknown names.
bool isAddedAtStart(QAnyStringView tableName, QAnyStringView field) {
    const Entry* e = findEntry(tableName);
    if (!e) return false;
    int i = e->def.fieldIndex(field);
    return i >= 0 && e->info[static_cast<size_t>(i)].startup > 0;
}

// Returns the table's upgrade columns in the order the upgrade adds them, not in declaration
// order: for MINESP that is MINIMP2013, MINIMP2016, MINIMP16, MINIMP2017, MINIMP17, MINCONCE,
// MINCONCE5. Empty for an unknown table.
std::vector<zq::FieldDef> startupFields(QAnyStringView tableName) {
    std::vector<zq::FieldDef> out;
    const Entry* e = findEntry(tableName);
    if (!e) return out;
    std::vector<std::pair<int, size_t>> order;
    for (size_t i = 0; i < e->info.size(); ++i)
        if (e->info[i].startup > 0) order.emplace_back(e->info[i].startup, i);
    std::sort(order.begin(), order.end());
    for (const auto& [n, i] : order) out.push_back(e->def.fields[i]);
    return out;
}

// Each table appears once, in declaration order, as soon as one of its columns has an upgrade
// order: ACTIVIDADES, IBACTIV, IBUNIDAD and MINESP.
QStringList tablesWithStartupFields() {
    QStringList out;
    for (const auto& e : entries())
        for (const auto& f : e.info)
            if (f.startup > 0) {
                out << e.def.name;
                break;
            }
    return out;
}

// Pairs each index marked as added at start with its table's name, in declaration order.
std::vector<StartupIndex> startupIndexes() {
    std::vector<StartupIndex> out;
    for (const auto& e : entries())
        for (size_t i = 0; i < e.def.indexes.size(); ++i)
            if (e.indexAddedAtStart[i]) out.push_back({e.def.name, e.def.indexes[i]});
    return out;
}

// False for unknown names as well as for delivered tables; only IBANOS is declared as created at
// start.
bool isCreatedAtStart(QAnyStringView tableName) {
    const Entry* e = findEntry(tableName);
    return e && e->createdAtStart;
}

namespace {

QString describe(const zq::FieldDef& f) {
    QString t = zq::fieldTypeName(f.type);
    // A text field of width 0 is shown as having no limit; other types show only the type name.
    if (f.type == FieldType::Text) t += f.width > 0 ? QStringLiteral("(%1)").arg(f.width) : QStringLiteral("(sin límite)");
    return f.name + u' ' + t;
}

// Shows the index name, its fields in order and whether it is unique.
QString describe(const zq::IndexDef& ix) {
    return QStringLiteral("%1 (%2)%3")
        .arg(ix.name, ix.fields.join(QStringLiteral(", ")), ix.unique ? QStringLiteral(" único") : QString());
}

}  // namespace

// Lists in the user's language what separates db from the wanted shape; an empty list means no
// difference was found. Lines about a field or index give both the wanted and the stored
// description.
QStringList differences(const zq::Database& db, Shape shape) {
    QStringList out;
    const auto wanted = tables(shape);
    for (const auto& want : wanted) {
        // A missing table gets one line, and its fields and indexes are not checked.
        if (!db.hasTable(want.name)) {
            out << QStringLiteral("Falta la tabla %1").arg(want.name);
            continue;
        }
        const zq::TableDef have = db.tableDef(want.name);
        // Any difference in the stored spelling of the name, letter case included, is reported.
        if (have.name != want.name) out << QStringLiteral("La tabla %1 está guardada como %2").arg(want.name, have.name);
        for (const auto& f : want.fields) {
            const zq::FieldDef* h = have.field(f.name);
            if (!h) out << QStringLiteral("%1: falta el campo %2").arg(want.name, describe(f));
            else if (!(*h == f)) out << QStringLiteral("%1: el campo %2 es %3").arg(want.name, describe(f), describe(*h));
        }
        // Fields in the file that the shape lacks are listed too, so an Original check of an
        // upgraded file reports the upgrade's columns as extra.
        for (const auto& h : have.fields)
            if (!want.field(h.name)) out << QStringLiteral("%1: campo de más %2").arg(want.name, describe(h));
        for (const auto& ix : want.indexes) {
            const zq::IndexDef* h = have.index(ix.name);
            if (!h) out << QStringLiteral("%1: falta el índice %2").arg(want.name, describe(ix));
            else if (!(*h == ix)) out << QStringLiteral("%1: el índice %2 es %3").arg(want.name, describe(ix), describe(*h));
        }
        for (const auto& h : have.indexes)
            if (!want.index(h.name)) out << QStringLiteral("%1: índice de más %2").arg(want.name, describe(h));
    }
    // Tables in the file that the shape does not know are listed, compared case-insensitively; an
    // Original check of a file that has IBANOS reports it here.
    for (const QString& name : db.tableNames()) {
        bool known = std::any_of(wanted.begin(), wanted.end(), [&](const zq::TableDef& t) {
            return QString::compare(t.name, name, Qt::CaseInsensitive) == 0;
        });
        if (!known) out << QStringLiteral("Tabla de más %1").arg(name);
    }
    return out;
}

}  // namespace schema
