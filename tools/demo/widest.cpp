/*
 * Fills the open main database with values at the edge of what its forms can show: texts of W's at
 * field lengths, codes whose text measures widest in the application font, numbers made of nines,
 * and amounts at ±999,999,999.99 or at the limits of typed entry boxes. fillToBounds runs the
 * steps in order: a new locality and agent, changes to every taxpayer, extra activity, unit,
 * partner and bank-account rows per taxpayer, rows for each declaring taxpayer, and finally SQL
 * updates that push declared amounts to their bounds with the sign alternating by row. Helpers
 * throw zq::Error, which fillToBounds turns into the error text; rows written before a failure
 * stay.
 */
#include "tools/demo/widest.h"

#include "payments/lists.h"
#include "reference/codelists.h"
#include "reference/localities.h"
#include "runtime/core/currency.h"
#include "runtime/core/error.h"
#include "runtime/core/serialdate.h"
#include "runtime/data/recordaccess.h"
#include "runtime/forms/appcontext.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <optional>
#include <utility>
#include <vector>

namespace demo {

namespace {

using Fields = std::vector<std::pair<const char*, zq::Value>>;

// Every row this code adds belongs to the period March 2016, and day() builds its dates in that
// year.
constexpr int16_t kYear = 2016, kMonth = 3;

// 999,999,999.99, negative for the odd ones of a run of rows.
zq::Currency bound(int n) {
    // Example: bound(0) and bound(2) give 999,999,999.99, while bound(1) and bound(3) give
    // -999,999,999.99.
    const zq::Currency top = *zq::Currency::parse(u"999999999.99");
    return n % 2 == 1 ? -top : top;
}

// An amount typed in a box of 10 characters, at the bound its picture
// "######0.00;-#####0.00" shows: 9,999,999.99, or -999,999.99 for the odd
// ones of a run of rows.
const zq::Currency kTypedTop = *zq::Currency::parse(u"9999999.99");
const zq::Currency kTypedBottom = *zq::Currency::parse(u"-999999.99");
// Example: row 9991 is odd and gets -999,999.99; row 9992 gets 9,999,999.99.
zq::Currency typedBound(int n) { return n % 2 == 1 ? kTypedBottom : kTypedTop; }

// A number of `digits` nines.
int64_t nines(int digits) {
    int64_t n = 0;
    // Examples: nines(6) is 999999 and nines(10) is 9999999999. int64_t holds up to 18 nines.
    for (int i = 0; i < digits; ++i) n = n * 10 + 9;
    return n;
}

// The month and day must form a valid 2016 date, because the result is dereferenced without a
// check.
zq::Date day(int month, int d) { return *zq::Date::fromYmd(kYear, month, d); }

// The width of a text in the face the forms show it in.
int widthOf(const QString& text) { return QFontMetrics(QGuiApplication::font()).horizontalAdvance(text); }

// The code of the widest text of a fixed list.
int16_t widestCode(const reference::CodeList& list) {
    // The first code whose text equals the widest one wins. The result is 0 when the list is empty
    // or no text matches.
    const QString widest = reference::widestCodeText(list, QFontMetrics(QGuiApplication::font()));
    for (const auto& [code, text] : list)
        if (text == widest) return code;
    return 0;
}

// The code of the widest text of a table of codes, among the rows `where` picks.
int16_t widestCodeIn(const QString& table, const char* code, const char* text, const QString& where = QString()) {
    // The names and the condition are pasted into the SQL text rather than bound, so where must be
    // a complete SQL condition.
    auto rs = zq::mainDb().query(
        QStringLiteral("SELECT %1, %2 FROM %3%4").arg(QLatin1String(code), QLatin1String(text), table,
                                                      where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    int16_t widest = 0;
    // Starting at -1 means the first row is taken even if its text measures 0. After that, only a
    // strictly wider text replaces the choice, so ties keep the earlier row.
    int width = -1;
    for (; !rs.eof(); rs.moveNext())
        if (const int w = widthOf(rs.value(1).toText()); w > width) {
            width = w;
            widest = rs.value(0).toInteger();
        }
    // An empty table or selection leaves nothing to choose from, so this throws instead of
    // returning a code.
    if (width < 0) throw zq::Error(zq::err::General, QStringLiteral("No hay códigos en ") + table);
    return widest;
}

// The code of the `n`-th row of a run that shows every item of a list,
// the widest first.
int16_t inTurn(const reference::CodeList& list, int n) {
    // The widest code goes first. Its text stays empty because only the codes are read.
    reference::CodeList order{{widestCode(list), QString()}};
    for (const auto& [code, text] : list)
        if (code != order.front().first) order.emplace_back(code, text);
    return order[static_cast<size_t>(n) % order.size()].first;
}

// A code of a list of two other than the widest.
int16_t otherCode(const reference::CodeList& list) { return inTurn(list, 1); }

void insert(const QString& table, const Fields& fields) {
    // insertRow runs the lambda to set each field on a new row and reports in written whether the
    // row was stored.
    auto rs = zq::mainDb().openTable(table);
    auto st = zq::insertRow(rs, [&](zq::TableRecordset& r) {
        for (const auto& [f, v] : fields) r.set(QLatin1String(f), v);
    });
    if (!st.written) throw zq::Error(zq::err::General, QStringLiteral("No se pudo escribir en ") + table);
}

// Every row of `table` (that `where` picks, with `whereParams`) with `fields` set.
void update(const QString& table, const Fields& fields, const QString& where = QString(),
            const std::vector<zq::Value>& whereParams = {}) {
    // Each field becomes "name = ?", and the values are bound in order with the where parameters
    // after them, so placeholders in where must follow the SET ones. Without where, every row of
    // the table changes.
    QStringList sets;
    std::vector<zq::Value> params;
    for (const auto& [f, v] : fields) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(f));
        params.push_back(v);
    }
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    zq::mainDb().execute(QStringLiteral("UPDATE %1 SET %2%3")
                             .arg(table, sets.join(QStringLiteral(", ")), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                         params);
}

// Every amount of `table` at `top` (the bound unless said) in the rows
// where `parity` is even and at `bottom` (-top unless said) where it is odd.
void amountsAtBound(const QString& table, const QStringList& amounts, const QString& parity, zq::Currency top = bound(0),
                    std::optional<zq::Currency> bottom = std::nullopt) {
    QStringList sets;
    // Example for DJMMes with the default top: odd months get -999,999,999.99 and even months
    // 999,999,999.99. ?1 is the odd value and ?2 the even one, shared by every column listed.
    for (const QString& a : amounts) sets << QStringLiteral("%1 = CASE WHEN (%2) % 2 = 1 THEN ?1 ELSE ?2 END").arg(a, parity);
    zq::mainDb().execute(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))),
                         {zq::Value(bottom.value_or(-top)), zq::Value(top)});
}

std::vector<zq::Currency> keys(const QString& sql) {
    std::vector<zq::Currency> out;
    auto rs = zq::mainDb().query(sql);
    // Only the first column is read, and it is read as a currency value.
    for (; !rs.eof(); rs.moveNext()) out.push_back(rs.value(0).toCurrency());
    return out;
}

// The provinces as a list of codes.
reference::CodeList provinceList() {
    reference::CodeList list;
    // Province keys become codes so that widestCode can measure the province names.
    for (const reference::Province& p : reference::provinces()) list.emplace_back(p.key, QString::fromUtf8(p.name));
    return list;
}

// The widest locality and agent, at their lengths; returns their keys.
std::pair<int16_t, QString> addLocalityAndAgent() {
    int16_t code = 0;
    // Execute is handed code, and its value then keys the new locality.
    PLOCALTRAE_MOD::Execute(code);
    // A locality with texts of 30 and 10 W's, in the province whose name measures widest.
    insert(QStringLiteral("LOCALIDAD"), {{"LocCod", code},
                                         {"LocDes", widestText(30)},
                                         {"LocPos", widestText(10)},
                                         {"LocProv", widestCode(provinceList())}});
    // An agent number of its ten digits.
    const QString agent = QString::number(nines(10));
    // The agent runs from 2000 to 2099, with a group of 2 W's and a name of 44.
    insert(QStringLiteral("AGENTES"), {{"AGAgente", agent},
                                       {"AGCuit", zq::Currency::fromInt(30999999999LL)},
                                       {"AGFecIni", *zq::Date::fromYmd(2000, 1, 1)},
                                       {"AGFecFin", *zq::Date::fromYmd(2099, 12, 31)},
                                       {"AGGrupo", widestText(2)},
                                       {"AGNombre", widestText(44)}});
    // No condition, so every agent, the sample ones included, gets the 44-W name.
    update(QStringLiteral("AGENTES"), {{"AGNombre", widestText(44)}});
    // Every taxpayer gets the locality code, and the bank accounts and withholdings get the agent
    // number.
    return {code, agent};
}

void taxpayersAtBounds(int16_t locality) {
    // No condition, so every taxpayer row takes these values before the per-kind updates below.
    update(QStringLiteral("IBMAE"), {{"IbRazon", widestText(50)},   {"IbFanta", widestText(50)},
                                     {"IbLetra", widestText(2)},    {"IbReg", int32_t(nines(6))},
                                     {"IbCalle", widestText(30)},   {"IbPuerta", int32_t(nines(5))},
                                     {"IbPiso", widestText(3)},     {"IbDpto", widestText(3)},
                                     {"IbOfic", widestText(3)},     {"IbTorre", widestText(5)},
                                     {"IbManz", widestText(5)},     {"IbLote", widestText(5)},
                                     {"IbBarrio", widestText(30)},  {"LocCod", locality},
                                     {"IbEmp", int16_t(99)},        {"IbSuc", int16_t(99)},
                                     {"IbFecCierre", int16_t(12)},  {"IbFirNomb", widestText(30)},
                                     {"IbMail", widestText(50)},    {"IbTel", 351000000000000000.0},
                                     {"IbSiti", widestCode(reference::controlSystems())}});
    // The legal persons of the legal form with the widest name; the signers
    // of the widest role a person of each kind can have (1 to 3 natural
    // persons, 4 on legal persons).
    update(QStringLiteral("IBMAE"),
           {{"PJurCod", widestCodeIn(QStringLiteral("PERJURI"), "PJurCod", "PJurDes")},
            {"CarCod", widestCodeIn(QStringLiteral("CARACTER"), "CarCod", "CarDes", QStringLiteral("CarCod >= 4"))}},
           QStringLiteral("IbPers = 2"));
    // Runs after the general update. Natural persons get the widest role among codes 1 to 3, and
    // legal persons were given the widest from 4 up, together with the widest legal form.
    update(QStringLiteral("IBMAE"),
           {{"CarCod", widestCodeIn(QStringLiteral("CARACTER"), "CarCod", "CarDes", QStringLiteral("CarCod BETWEEN 1 AND 3"))}},
           QStringLiteral("IbPers = 1"));
    // The activities' descriptions and remarks at their lengths.
    update(QStringLiteral("ACTIVIDADES"), {{"ActDes", widestText(254)}, {"ActObs", widestText(254)}});
    update(QStringLiteral("MINESP"), {{"MinCateg", widestText(10)}});
}

void subRecords(const zq::Currency& cuit, const QString& agent) {
    // Activities: the minimums at the bound, the units at their digits.
    for (int16_t nr = 1; nr <= 3; ++nr) {
        // Activities 1 and 3 take -999,999,999.99 and activity 2 takes the positive bound. The
        // later minimum columns hold the same value as a double.
        const zq::Currency m = bound(nr);
        const Fields minimums{{"IbActivMinAnual", m},
                              {"IBACTIVMINANUAL2013", m.toDouble()},
                              {"IbActivMinAnual2016", m.toDouble()},
                              {"IbActivMinAnual2017", m.toDouble()},
                              {"IbActivTotalUni", int16_t(9999)}};
        const QString which = QStringLiteral("IbCuit = ? AND IbActivNro = ?");
        // An existing activity keeps its codes and only gets the minimums and 9999 units. A
        // missing one is inserted in full.
        if (!zq::mainDb().query(QStringLiteral("SELECT 1 FROM IBACTIV WHERE ") + which, {cuit, nr}).eof()) {
            update(QStringLiteral("IBACTIV"), minimums, which, {cuit, nr});
            continue;
        }
        // Offset nr skips the first code, so activity 1 takes the second activity code, 2 the
        // third and 3 the fourth. When the table runs out, 999999 is used.
        auto codes = zq::mainDb().query(QStringLiteral("SELECT ActCod FROM ACTIVIDADES ORDER BY ActCod LIMIT 1 OFFSET ?"),
                                        {int32_t(nr)});
        Fields row{{"IbCuit", cuit},
                   {"IbActivNro", nr},
                   {"ActCod", codes.eof() ? zq::Value(int32_t(nines(6))) : codes.value(0)},
                   // One principal activity; the others of the widest kind.
                   {"IbActivTipo", nr == 1 ? int16_t(1) : widestCode(reference::activityTypes())},
                   {"IbActivFecIni", *zq::Date::fromYmd(2010, 1, 1)},
                   {"IbActivFecFin", *zq::Date::fromYmd(2030, 12, 31)},
                   // The widest of taxed and exempt, the other on the last.
                   {"IbActivExen", nr == 3 ? otherCode(reference::activityExemptions()) : widestCode(reference::activityExemptions())}};
        row.insert(row.end(), minimums.begin(), minimums.end());
        insert(QStringLiteral("IBACTIV"), row);
    }
    // A unit of each activity, of the first special minimum.
    auto minimum = zq::mainDb().query(QStringLiteral("SELECT MinNro FROM MINESP ORDER BY MinNro LIMIT 1"));
    // When there is no special minimum, the units point at number 1.
    const zq::Value minNro = minimum.eof() ? zq::Value(int16_t(1)) : minimum.value(0);
    for (int16_t nr = 1; nr <= 3; ++nr) {
        const double m = bound(nr).toDouble();
        // Inserted for activities 1 to 3 whether or not the activity already existed, each as unit
        // 99 with the same sign pattern as the minimums.
        insert(QStringLiteral("IBUNIDAD"), {{"IbCuit", cuit},
                                            {"IbActivNro", nr},
                                            {"UniNro", int16_t(99)},
                                            {"UniMinimo", bound(nr)},
                                            {"UNIMINIMO2013", m},
                                            {"UniMinimo2016", m},
                                            {"UniMinimo2017", m},
                                            {"MinNro", minNro},
                                            {"UniCant", int16_t(9999)}});
    }
    // Partners and bank accounts at their lengths.
    for (int16_t nr = 1; nr <= 3; ++nr) {
        // Partners 91 to 93 with CUITs 20999999991 to 20999999993, each at 100 percent over all of
        // 2016.
        insert(QStringLiteral("IBSOCIOS"), {{"IbCuit", cuit},
                                            {"SocioNro", int16_t(90 + nr)},
                                            {"SocioCuit", zq::Currency::fromInt(20999999990LL + nr)},
                                            {"SocioNom", widestText(50)},
                                            {"SocioCargo", widestText(20)},
                                            {"SocioFecIni", day(1, 1)},
                                            {"SocioFecFin", day(12, 31)},
                                            {"SocioPorc", zq::Currency::fromInt(100)}});
        // The account numbers are 21 nines followed by 1, 2 or 3, 22 characters in all. The first
        // one is the account that declarationRows' bank entries refer to.
        insert(QStringLiteral("IBCBU"), {{"IbCuit", cuit},
                                         {"CBUNro", QStringLiteral("999999999999999999999%1").arg(nr)},
                                         {"CBUEst", int16_t(1)},
                                         {"CBUCuenta", zq::Currency::fromInt(nines(13) - nr)},
                                         {"AGAgente", agent},
                                         {"TipoCuenta", widestCodeIn(QStringLiteral("TIPOCUENTA"), "TipoCuenta", "TipoDesc")}});
    }
}

// The deductions, payments and import errors of one declaration, at their bounds.
void declarationRows(const zq::Currency& cuit, const QString& agent) {
    // Every row built here is keyed on the CUIT, the period 2016-03, section 0, and its own number
    // field.
    auto key = [&](const char* nrField, int16_t nr) {
        return Fields{{"IbCuit", cuit}, {"DJMAno", kYear}, {"DJMMes", kMonth}, {"DJMSec", int16_t(0)}, {nrField, nr}};
    };
    // f is taken by value and returned with more appended, so the result of key() can be extended
    // without being changed.
    auto with = [](Fields f, const Fields& more) {
        f.insert(f.end(), more.begin(), more.end());
        return f;
    };
    // Numbers 9991 to 9994 are used for each kind of row. Rows 9991 and 9993 take -999,999.99, and
    // rows 9992 and 9994 take 9,999,999.99.
    for (int16_t nr = 9991; nr <= 9994; ++nr) {
        // Each amount as its entry's box of 10 characters shows it at most.
        const zq::Currency amount = typedBound(nr);
        insert(QStringLiteral("IBDJRETEN"), with(key("DJRETNro", nr), {{"DJRETAgente", agent},
                                                                       {"DJRETNCons", zq::Currency::fromInt(nines(10))},
                                                                       {"DJRETACons", int16_t(9999)},
                                                                       {"DJRETFec", day(kMonth, 28)},
                                                                       {"DJRETImp", amount},
                                                                       {"DJRETSuc", int16_t(9999)}}));
        // nr - 9991 runs from 0 to 3, so the four perceptions go through the voucher types widest
        // first, wrapping around when there are fewer than four.
        insert(QStringLiteral("IBDJPERCEP"), with(key("DJPERNro", nr), {{"DJPERAgente", agent},
                                                                        {"DJPERTipo", inTurn(reference::voucherTypes(), nr - 9991)},
                                                                        {"DJPERFecha", day(kMonth, 28)},
                                                                        {"DJPERNCons", zq::Currency::fromInt(nines(10))},
                                                                        {"DJPERACons", int16_t(9999)},
                                                                        {"DJPERFact1", int16_t(9999)},
                                                                        {"DJPERFact2", int32_t(nines(8))},
                                                                        {"DJPERImp", amount},
                                                                        {"DJPERNServ", zq::Currency::fromInt(nines(12))}}));
        // The bank entries name the first account that subRecords adds. It exists because every
        // declaring taxpayer went through subRecords first.
        insert(QStringLiteral("IBDJBANCA"), with(key("DJBANNro", nr), {{"DJBANImp", amount},
                                                                       {"DJBANFec", day(kMonth, 28)},
                                                                       {"CBUNro", QStringLiteral("9999999999999999999991")}}));
        insert(QStringLiteral("IBDESGRA"), with(key("IbDesgraNro", nr), {{"IbDesgraPorc", zq::Currency::fromInt(100)},
                                                                         {"IbDesgraLey", widestText(20)},
                                                                         {"IbDesgraImp", amount}}));
        // The four payments go through the payment kinds in the same turn, widest first.
        insert(QStringLiteral("IBPAGACUE"), with(key("IbPagaCueNro", nr), {{"IbPagaCueTipo", inTurn(payments::paymentKinds(), nr - 9991)},
                                                                           {"IbPagaCueLiqAno", int16_t(9999)},
                                                                           {"IbPagaCueLiqNro", int32_t(nines(6))},
                                                                           {"IbPagaCueLiqDel", widestCode(payments::offices())},
                                                                           {"IbPagaCueFecPag", day(kMonth, 28)},
                                                                           {"IbPagaCueConcep", widestText(50)},
                                                                           {"IbPagaCueImp", amount}}));
        // Import errors are numbered 99991 to 99994 and carry no period key.
        insert(QStringLiteral("IMPORTA"), {{"IbCuit", cuit},
                                           {"IPTNro", int32_t(90000 + nr)},
                                           {"IPTTipo", widestText(3)},
                                           {"IPTError", int16_t(99)},
                                           {"IPTLinea", int32_t(nines(5))},
                                           {"IPTDesc", widestText(60)}});
    }
    // Balances are numbered 991 to 994, and IbSaldoCompensa alternates 1, 0, 1, 0 with the
    // number's parity.
    for (int16_t nr = 991; nr <= 994; ++nr)
        insert(QStringLiteral("IBSALDO"), with(key("IbSaldoNro", nr), {{"IbSaldoAntSec", int16_t(9)},
                                                                       {"IbSaldoAntAno", int16_t(9999)},
                                                                       {"IbSaldoAntMes", int16_t(12)},
                                                                       {"IbSaldoDesc", widestText(60)},
                                                                       {"IbSaldoImp", typedBound(nr)},
                                                                       {"IbSaldoCompensa", int16_t(nr % 2)}}));
    // A tax credit of the year, used in the period.
    insert(QStringLiteral("IBBENEF"), {{"IbCuit", cuit},
                                       {"IbBenefAno", kYear},
                                       {"IbBenefImpu", bound(0)},
                                       {"IbCredFisNro", widestCodeIn(QStringLiteral("IBCREDFIS"), "IbCredFisNro", "IbCredFisDesc",
                                                                     QStringLiteral("IbCredFisDesde <= %1 AND (IbCredFisHasta = 0 OR IbCredFisHasta >= %1)").arg(kYear))},
                                       {"IbBenefCredFisImp", bound(0)},
                                       {"IbBenefUsado", bound(1)}});
    // Monthly subtotals for all twelve months of 2016, negative in the odd months.
    for (int16_t month = 1; month <= 12; ++month)
        insert(QStringLiteral("IBBENEF1"), {{"IbCuit", cuit},
                                            {"IbBenefAno", kYear},
                                            {"IbBenefMes", month},
                                            {"IbBenefMesAno", kYear},
                                            {"IbBenefSubTotal", bound(month)}});
}

}  // namespace

// A text of length W's; 0 gives an empty text. Every text field filled here uses this letter.
QString widestText(int length) { return QString(length, u'W'); }

bool fillToBounds(QString* error) {
    try {
        // The locality and the agent come first, because the taxpayers, bank accounts and
        // withholdings written afterwards refer to them.
        const auto [locality, agent] = addLocalityAndAgent();
        taxpayersAtBounds(locality);
        // The taxpayers with declarations, and the legal persons.
        for (const zq::Currency& cuit : keys(QStringLiteral("SELECT IbCuit FROM IBMAE WHERE IbPers = 2 OR IbCuit IN "
                                                            "(SELECT IbCuit FROM IBDJMAE) ORDER BY IbCuit")))
            subRecords(cuit, agent);
        // Runs after subRecords, whose first bank account the bank entries refer to, and handles
        // each CUIT once however many declarations it has. The previous loop also covers legal
        // persons without declarations.
        for (const zq::Currency& cuit : keys(QStringLiteral("SELECT DISTINCT IbCuit FROM IBDJMAE ORDER BY IbCuit")))
            declarationRows(cuit, agent);
        // Every amount of the declarations and their lines at the bound; the
        // seven deductions, which the register adds up, at a seventh of it
        // (as many digits).
        amountsAtBound(QStringLiteral("IBDJMAE"),
                       {QStringLiteral("DJMExenta"), QStringLiteral("DJMBImp"), QStringLiteral("DJMIDet"),
                        QStringLiteral("DJMTotal"), QStringLiteral("DJMInteres"), QStringLiteral("DJMDepTotal")},
                       QStringLiteral("DJMMes"));
        // Example: 142,857,142.85 × 7 = 999,999,999.95, so the seven deductions added together
        // stay inside the bound; odd months take the negative value.
        amountsAtBound(QStringLiteral("IBDJMAE"),
                       {QStringLiteral("DJMReten"), QStringLiteral("DJMPercep"), QStringLiteral("DJMBanca"),
                        QStringLiteral("DJMDesg"), QStringLiteral("DJMSAnt"), QStringLiteral("DJMPagACta"),
                        QStringLiteral("DJMCredFiscal")},
                       QStringLiteral("DJMMes"), *zq::Currency::parse(u"142857142.85"));
        // A line's base is typed in a box of 11 characters: 99,999,999.99 at most.
        amountsAtBound(QStringLiteral("IBDJACT"), {QStringLiteral("DJAImp"), QStringLiteral("DJAImpDet")},
                       QStringLiteral("DJMMes + IbActivNro"), *zq::Currency::parse(u"99999999.99"));
        // The rows typed in boxes of 10 characters at the most those show.
        amountsAtBound(QStringLiteral("IBDJRETEN"), {QStringLiteral("DJRETImp")}, QStringLiteral("DJRETNro"), kTypedTop, kTypedBottom);
        // These updates reach every row of their tables, not only the rows declarationRows added,
        // which get the same values again.
        amountsAtBound(QStringLiteral("IBDJPERCEP"), {QStringLiteral("DJPERImp")}, QStringLiteral("DJPERNro"), kTypedTop, kTypedBottom);
        amountsAtBound(QStringLiteral("IBSALDO"), {QStringLiteral("IbSaldoImp")}, QStringLiteral("IbSaldoNro"), kTypedTop, kTypedBottom);
        return true;
    } catch (const zq::Error& e) {
        *error = QStringLiteral("Los datos en sus límites fallaron: ") + e.text();
        return false;
    }
}

}  // namespace demo
