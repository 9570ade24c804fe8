/*
 * Builds the lines of the declaration file in memory. buildRecords always starts with record 1,
 * the control code, then lets a Builder read the declaration and its taxpayer row by row through
 * indexed seeks. For each record the Builder fills a Row by field name and adds any fields that
 * come from other tables: activity codes, agent cuits, locality and category data. It then formats
 * the row through a FieldSpec table with convert. Every value that convert cannot write faithfully
 * adds a FieldFault and leaves an empty field, so the caller gets every line plus every fault in
 * one pass.
 */
#include "output/file/records.h"

#include "declarations/creation/declarationkey.h"

#include "runtime/core/version.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/tablerecordset.h"
#include "runtime/format/dates.h"
#include "runtime/format/numbers.h"
#include "runtime/text/cp1252.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

namespace output::file {

namespace {

using C = Conversion;

// One column of a record: the row field it reads, how it is converted, and the width used by
// Number conversions.
struct FieldSpec {
    const char* name;
    Conversion conv;
    int width = 0;  // for numbers; amounts are always 10 wide
};

// A row's values by field name; a field the row lacks reads as Null.
using Row = QHash<QString, zq::Value>;

// QHash::value returns a default zq::Value for a missing key, which is how a field the row lacks
// reads as Null.
zq::Value get(const Row& row, const char* name) { return row.value(QString::fromLatin1(name)); }

// The whole number nearest to the value, halves upward, as decimal text.
QString wholeText(const zq::Value& value) {
    if (value.kind() == zq::ValueKind::Currency) {
        int64_t raw = value.toCurrency().raw();
        // Floor division: for a negative remainder the quotient is lowered and the remainder moved
        // into range, so halves always round toward plus infinity and not away from zero.
        int64_t q = raw / zq::Currency::Scale, r = raw % zq::Currency::Scale;
        if (r < 0) { --q; r += zq::Currency::Scale; }
        if (r >= zq::Currency::Scale / 2) ++q;
        return QString::number(q);
    }
    // A non-currency value goes through double, so adding 0.5 and taking the floor gives the same
    // half-up rule; for example 2.5 gives 3 and -2.5 gives -2.
    double d = std::floor(value.toDouble() + 0.5);
    return QString::number(d, 'f', 0);
}

// Appends one fault; callers then set `plain` on faults.back() when the record-and-field wording
// is not enough.
void fault(std::vector<FieldFault>& faults, int record, const QString& field, const QString& value,
           const QString& reason) {
    FieldFault f;
    f.record = record;
    f.field = field;
    f.value = value;
    f.reason = reason;
    faults.push_back(f);
}

// The text with each control character shown as its code ("<0>", "<27>"),
// so that a message can show it.
QString visibleControls(const QString& text) {
    QString out;
    for (QChar c : text) {
        // Only the Other_Control category is replaced, so a tab or an escape shows its code (for
        // example "<9>") while printable text is kept as it is.
        if (c.category() == QChar::Other_Control) out += QStringLiteral("<%1>").arg(c.unicode());
        else out += c;
    }
    return out;
}

QString valueText(const zq::Value& v) {
    // Currency values keep their own text form so that a fault shows the amount as stored and not
    // a rounded number.
    return v.kind() == zq::ValueKind::Currency ? v.toCurrency().toString() : v.toText();
}

}  // namespace

// For example type 6 with fields "1;A" gives "6;1;A".
QString RecordLine::text() const { return QString::number(type) + u';' + fields; }

QString FieldFault::message() const {
    // A set `plain` text replaces the whole standard wording, including the record and field.
    if (!plain.isEmpty()) return plain;
    return QStringLiteral("Registro %1, campo %2 (%3): %4").arg(record).arg(field, value, reason);
}

// Currency raw values are divided by 100 to get cents. For example raw 12350 gives q 123 and r 50,
// so 124; raw -12350 first gives q -123 and r -50, which is moved to q -124 and r 50, so -123.
int64_t cents(zq::Currency amount) {
    int64_t raw = amount.raw();
    // The same negative-remainder step as in wholeText, so the rounding is half up toward plus
    // infinity.
    int64_t q = raw / 100, r = raw % 100;
    if (r < 0) { --q; r += 100; }
    if (r >= 50) ++q;
    return q;
}

QString convert(Conversion conversion, int width, const zq::Value& value, int record, const QString& field,
                std::vector<FieldFault>& faults) {
    switch (conversion) {
    case C::Number: {
        // The width test is made on the rounded whole number, so a minus sign counts as a
        // character; for example 10 in a width of 1 gives "10", which is 2 characters, and adds a
        // fault.
        const QString whole = wholeText(value);
        if (whole.size() > width) {
            fault(faults, record, field, valueText(value),
                  width == 1 ? QStringLiteral("no cabe en 1 carácter")
                             : QStringLiteral("no cabe en %1 caracteres").arg(width));
            return {};
        }
        // StrNumber gets the original value, so it does its own rounding to zero decimals once the
        // width is known to fit.
        return zq_stdfu_mod::StrNumber(value, width, 0);
    }
    case C::Amount: {
        // Amounts are written as whole cents with no decimal point; for example 123.456 becomes
        // 12346, which fits in 10 characters. Anything above 9999999999 cents, or a negative value
        // of ten or more characters including its sign, is a fault.
        const int64_t c = cents(value.toCurrency());
        const QString whole = QString::number(c);
        if (whole.size() > 10) {
            fault(faults, record, field, valueText(value), QStringLiteral("no cabe en 10 caracteres"));
            return {};
        }
        return zq_stdfu_mod::StrNumber(zq::Value(zq::Currency::fromInt(c)), 10, 0);
    }
    case C::Date:
        // Dates are never checked, so this conversion adds no faults whatever the value holds.
        return zqdtfun_mod::FormatDate(value, QStringLiteral("dd/mm/yy"));
    case C::Text: {
        const QString text = value.toText();
        // The separator and line breaks are checked first, so a text that has both a ";" and a
        // control character reports only the first reason.
        if (text.contains(u';') || text.contains(u'\r') || text.contains(u'\n')) {
            fault(faults, record, field, text, QStringLiteral("contiene \";\" o un salto de línea"));
            return {};
        }
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
            fault(faults, record, field, visibleControls(text), QStringLiteral("contiene un carácter de control"));
            return {};
        }
        bool lossless = true;
        // Only the lossless flag is used; the encoded bytes are thrown away and the text itself is
        // returned.
        zq::cp1252::encode(text, &lossless);
        if (!lossless) {
            fault(faults, record, field, text, QStringLiteral("contiene un carácter que el archivo no admite"));
            return {};
        }
        return text;
    }
    }
    return {};
}

QString controlCode(const DeclarationKey& key, zq::Currency amount, const QString& version) {
    // The source text is the whole part of the cuit, the year padded to 4 digits, the month padded
    // to 2, the sequence, the amount in cents and the program version, joined by "|"; a month of
    // 5, for example, appears as "05".
    const QString source = QStringLiteral("%1|%2|%3|%4|%5|%6")
                               .arg(key.cuit.wholePart())
                               .arg(int(key.year), 4, 10, QChar(u'0'))
                               .arg(int(key.month), 2, 10, QChar(u'0'))
                               .arg(int(key.sequence))
                               .arg(cents(amount))
                               .arg(version);
    // The MD5 digest of the UTF-8 source, as upper-case hexadecimal.
    return QString::fromLatin1(QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Md5).toHex()).toUpper();
}

namespace {

// Reads one declaration and appends its records 2 to 16 to a RecordSet it does not own; `out_`
// must outlive build().
class Builder {
public:
    Builder(const DeclarationKey& key, RecordSet& out) : key_(key), out_(out) {}

    // Tables keyed by taxpayer are sought with the cuit alone, and tables keyed by declaration
    // with the four-part key.
    std::vector<zq::Value> taxpayerKey() const { return {zq::Value(key_.cuit)}; }
    std::vector<zq::Value> declarationKey() const {
        return declarations::creation::declarationKey(key_.cuit, key_.year, key_.month, key_.sequence);
    }

    static Row read(const zq::TableRecordset& rs) {
        Row row;
        const auto& def = rs.def();
        // Every field of the table definition is added, with null fields stored as a default
        // Value, so a field only reads as missing when the table lacks it.
        for (const auto& f : def.fields) row.insert(f.name, rs.isNull(f.name) ? zq::Value() : rs.value(f.name));
        return row;
    }

    // The row found with an "=" seek on the table's primary index.
    static std::optional<Row> lookup(const QString& table, const std::vector<zq::Value>& key) {
        // The primary index is named "I" followed by the table name, for example "IIBMAE" for
        // IBMAE.
        zq::TableRecordset rs = zq::openForReading(table, u'I' + table);
        if (!rs.seek(zq::Seek::Eq, key)) return std::nullopt;
        return read(rs);
    }

    // The rows whose leading primary-key fields equal `prefix`, in index order.
    static std::vector<Row> list(const QString& table, const QString& index, const std::vector<zq::Value>& prefix) {
        std::vector<Row> rows;
        zq::TableRecordset rs = zq::openForReading(table, index);
        // A Ge seek puts the cursor on the first key at or after the prefix; the loop stops at the
        // first row whose leading fields differ, so only matching rows are read.
        if (!rs.seek(zq::Seek::Ge, prefix)) return rows;
        for (; !rs.eof() && rs.matchesPrefix(prefix); rs.moveNext()) {
            rows.push_back(read(rs));
            // Each row read and each line built advances the current long-work progress.
            zq::LongWork::stepCurrent();
        }
        return rows;
    }
    static std::vector<Row> list(const QString& table, const std::vector<zq::Value>& prefix) {
        return list(table, u'I' + table, prefix);
    }

    // The record type also serves as the record number in faults. A fault still leaves the line in
    // place, with an empty field in that column.
    void line(int type, const std::vector<FieldSpec>& specs, const Row& row) {
        QStringList fields;
        for (const auto& s : specs)
            fields << convert(s.conv, s.conv == C::Amount ? 10 : s.width, get(row, s.name), type,
                              QString::fromLatin1(s.name), out_.faults);
        out_.lines.push_back({type, fields.join(u';')});
        zq::LongWork::stepCurrent();
    }

    // The activity code of the taxpayer's activity `number`.
    zq::Value activityCode(const zq::Value& number) const {
        auto act = lookup(QStringLiteral("IBACTIV"), {zq::Value(key_.cuit), number});
        // Returns Null when the taxpayer has no activity with that number, which then converts to
        // an empty code.
        return act ? act->value(QStringLiteral("ActCod")) : zq::Value();
    }
    static zq::Value agentCuit(const zq::Value& agent) {
        // A null agent is sought as an empty text instead of a null key.
        auto ag = lookup(QStringLiteral("AGENTES"), {agent.isNull() ? zq::Value(QString()) : agent});
        return ag ? ag->value(QStringLiteral("AGCuit")) : zq::Value();
    }

    void build();

private:
    DeclarationKey key_;
    RecordSet& out_;
};

const std::vector<FieldSpec> kRecord2 = {
    {"DJMExenta", C::Amount},   {"DJMBImp", C::Amount},       {"DJMIDet", C::Amount},
    {"DJMDesg", C::Amount},     {"DJMPercep", C::Amount},     {"DJMReten", C::Amount},
    {"DJMBanca", C::Amount},    {"DJMSAnt", C::Amount},       {"DJMSAntCompe", C::Number, 1},
    {"DJMPagACta", C::Amount},  {"DJMCredFiscal", C::Amount}, {"DJMFecPago", C::Date},
    {"DJMFecVenc", C::Date},    {"DJMTotal", C::Amount},      {"DJMInteres", C::Amount},
    {"DJMDepTotal", C::Amount}, {"DJMMarca", C::Text},        {"DJMPOoP", C::Text},
    {"DJMModifica", C::Text},   {"DJMCImp", C::Number, 4},    {"DJMNFor", C::Number, 4}};

const std::vector<FieldSpec> kRecord3a = {
    {"IbRazon", C::Text}, {"IbLetra", C::Text},        {"IbMop", C::Number, 1},   {"IbReg", C::Number, 6},
    {"IbFanta", C::Text}, {"IbCalle", C::Text},        {"IbPuerta", C::Number, 5}, {"IbPiso", C::Text},
    {"IbDpto", C::Text},  {"IbOfic", C::Text},         {"IbTorre", C::Text},      {"IbManz", C::Text},
    {"IbLote", C::Text},  {"LocDes", C::Text},         {"LocPos", C::Text},       {"LocProv", C::Number, 2}};

const std::vector<FieldSpec> kRecord3b = {
    {"IbCateg", C::Text},         {"IbSiti", C::Number, 1},    {"IbPers", C::Number, 1},
    {"PJurCod", C::Number, 2},    {"IbEmp", C::Number, 2},     {"IbSuc", C::Number, 2},
    {"IbFirNomb", C::Text},       {"CarCod", C::Number, 2},    {"IbCaracCuit", C::Number, 11},
    {"IbMail", C::Text},          {"IbFecInicio", C::Date},    {"IbFecInsc", C::Date},
    {"IbFecCierre", C::Number, 2}, {"IbBarrio", C::Text},      {"IbTel", C::Number, 18}};

const std::vector<FieldSpec> kRecord4 = {
    {"IbActivNro", C::Number, 2},     {"IbActivTipo", C::Number, 1},    {"ActCod", C::Number, 6},
    {"IbActivFecIni", C::Date},       {"IbActivFecFin", C::Date},       {"IbActivExen", C::Number, 1},
    {"IbActivEResAno", C::Number, 4}, {"IbActivEResNro", C::Number, 6}, {"IbActivEDesAno", C::Number, 4},
    {"IbActivEDesMes", C::Number, 2}, {"IbActivEHasAno", C::Number, 4}, {"IbActivEHasMes", C::Number, 2},
    {"IbActivTotalUni", C::Number, 4}, {"IbActivMinAnual", C::Amount}};

const std::vector<FieldSpec> kRecord5 = {{"IbActivNro", C::Number, 2}, {"DJANro", C::Number, 2},
                                         {"ActCod", C::Number, 6},     {"DJAImp", C::Amount},
                                         {"DJAAlic", C::Amount},       {"DJAImpDet", C::Amount},
                                         {"DJACantUni", C::Number, 4}};

const std::vector<FieldSpec> kRecord6 = {{"DJRETNro", C::Number, 4},   {"DJRETAgente", C::Text},
                                         {"AGCuit", C::Number, 11},    {"DJRETNCons", C::Number, 10},
                                         {"DJRETACons", C::Number, 4}, {"DJRETFec", C::Date},
                                         {"DJRETImp", C::Amount},      {"DJRETSuc", C::Number, 4}};

const std::vector<FieldSpec> kRecord7 = {
    {"DJPERNro", C::Number, 4},   {"DJPERAgente", C::Text},     {"AGCuit", C::Number, 11},
    {"DJPERTipo", C::Number, 1},  {"DJPERFecha", C::Date},      {"DJPERNCons", C::Number, 10},
    {"DJPERACons", C::Number, 4}, {"DJPERFact1", C::Number, 4}, {"DJPERFact2", C::Number, 8},
    {"DJPERImp", C::Amount},      {"DJPERNServ", C::Number, 12}};

const std::vector<FieldSpec> kRecord8 = {{"DJBANNro", C::Number, 4}, {"CBUNro", C::Text},
                                         {"AGAgente", C::Text},      {"AGCuit", C::Number, 11},
                                         {"DJBANFec", C::Date},      {"DJBANImp", C::Amount}};

const std::vector<FieldSpec> kRecord9 = {{"SocioNro", C::Number, 2}, {"SocioCuit", C::Number, 11},
                                         {"SocioNom", C::Text},      {"SocioCargo", C::Text},
                                         {"SocioFecIni", C::Date},   {"SocioFecFin", C::Date}};

const std::vector<FieldSpec> kRecord10 = {{"IbSaldoNro", C::Number, 3},    {"IbSaldoImp", C::Amount},
                                          {"IbSaldoDesc", C::Text},        {"IbSaldoAntMes", C::Number, 2},
                                          {"IbSaldoAntAno", C::Number, 4}, {"IbSaldoAntSec", C::Number, 1},
                                          {"IbSaldoCompensa", C::Number, 1}};

const std::vector<FieldSpec> kRecord11 = {{"IbBenefAno", C::Number, 4},
                                          {"IbBenefImpu", C::Amount},
                                          {"IbCredFisNro", C::Number, 2},
                                          {"IbBenefCredFisImp", C::Amount},
                                          {"IbBenefUsado", C::Amount}};

const std::vector<FieldSpec> kRecord12 = {{"IbBenefAno", C::Number, 4},
                                          {"IbBenefMes", C::Number, 2},
                                          {"IbBenefMesAno", C::Number, 4},
                                          {"IbBenefSubTotal", C::Amount}};

const std::vector<FieldSpec> kRecord13 = {{"IbDesgraNro", C::Number, 4},
                                          {"IbDesgraPorc", C::Amount},
                                          {"IbDesgraLey", C::Text},
                                          {"IbDesgraImp", C::Amount}};

const std::vector<FieldSpec> kRecord14 = {
    {"IbPagaCueNro", C::Number, 4},    {"IbPagaCueTipo", C::Number, 1}, {"IbPagaCueLiqAno", C::Number, 4},
    {"IbPagaCueLiqNro", C::Number, 6}, {"IbPagaCueLiqDel", C::Number, 2}, {"IbPagaCueFecPag", C::Date},
    {"IbPagaCueConcep", C::Text},      {"IbPagaCueImp", C::Amount}};

const std::vector<FieldSpec> kRecord15 = {{"CBUNro", C::Text}, {"AGAgente", C::Text}};

const std::vector<FieldSpec> kRecord16 = {
    {"IbActivNro", C::Number, 2}, {"UniNro", C::Number, 2},  {"ActCod", C::Number, 6}, {"MinNro", C::Number, 4},
    {"MinCateg", C::Text},        {"MinImp", C::Amount},     {"UniCant", C::Number, 4}, {"UniMinimo", C::Amount}};

void Builder::build() {
    auto decl = lookup(QStringLiteral("IBDJMAE"), declarationKey());
    // Without the declaration row nothing more is added, so the set holds only record 1.
    if (!decl) return;
    line(2, kRecord2, *decl);

    // A missing taxpayer becomes an empty row, so both record 3 lines are still written with every
    // field Null.
    Row taxpayer = lookup(QStringLiteral("IBMAE"), taxpayerKey()).value_or(Row());
    const zq::Value locCode = taxpayer.value(QStringLiteral("LocCod"));
    // The locality code is converted to an integer for the seek.
    auto locality = lookup(QStringLiteral("LOCALIDAD"), {zq::Value(locCode.toInteger())});
    Row first = taxpayer;
    // The locality fields are merged only into the copy used for the first record 3 line, which
    // has them as its last three columns.
    for (const char* f : {"LocDes", "LocPos", "LocProv"})
        first.insert(QString::fromLatin1(f), locality ? locality->value(QString::fromLatin1(f)) : zq::Value());
    // Record 3 is written as two lines of the same type, the first with name and address fields
    // and the second with the remaining data.
    line(3, kRecord3a, first);
    line(3, kRecord3b, taxpayer);

    for (const Row& r : list(QStringLiteral("IBACTIV"), taxpayerKey())) line(4, kRecord4, r);

    for (Row r : list(QStringLiteral("IBDJACT"), declarationKey())) {
        // The activity code is looked up by the activity number of each detail row.
        r.insert(QStringLiteral("ActCod"), activityCode(r.value(QStringLiteral("IbActivNro"))));
        line(5, kRecord5, r);
    }
    for (Row r : list(QStringLiteral("IBDJRETEN"), declarationKey())) {
        r.insert(QStringLiteral("AGCuit"), agentCuit(r.value(QStringLiteral("DJRETAgente"))));
        line(6, kRecord6, r);
    }
    for (Row r : list(QStringLiteral("IBDJPERCEP"), declarationKey())) {
        r.insert(QStringLiteral("AGCuit"), agentCuit(r.value(QStringLiteral("DJPERAgente"))));
        line(7, kRecord7, r);
    }
    for (Row r : list(QStringLiteral("IBDJBANCA"), declarationKey())) {
        const zq::Value cbu = r.value(QStringLiteral("CBUNro"));
        // The bank account is looked up by the taxpayer and the CBU as text; its agent supplies
        // AGAgente, and AGCuit is looked up only when the account exists.
        auto account = lookup(QStringLiteral("IBCBU"), {zq::Value(key_.cuit), zq::Value(cbu.toText())});
        const zq::Value agent = account ? account->value(QStringLiteral("AGAgente")) : zq::Value();
        r.insert(QStringLiteral("AGAgente"), agent);
        r.insert(QStringLiteral("AGCuit"), account ? agentCuit(agent) : zq::Value());
        line(8, kRecord8, r);
    }
    for (const Row& r : list(QStringLiteral("IBSOCIOS"), taxpayerKey())) line(9, kRecord9, r);
    for (Row r : list(QStringLiteral("IBSALDO"), declarationKey())) {
        // The file keeps one digit for the sequence a prior balance comes
        // from; a longer one is told once, in the user's words.
        const zq::Value from = get(r, "IbSaldoAntSec");
        // For example a sequence of 12 gives "12", two characters, so the line is written with 0
        // in that column and one fault in the user's words follows.
        const bool tooLong = wholeText(from).size() > 1;
        // The value is set to 0 so that convert does not report the same field a second time with
        // its standard wording.
        if (tooLong) r.insert(QStringLiteral("IbSaldoAntSec"), zq::Value(int16_t(0)));
        line(10, kRecord10, r);
        if (!tooLong) continue;
        fault(out_.faults, 10, QStringLiteral("IbSaldoAntSec"), valueText(from), QStringLiteral("no cabe en 1 carácter"));
        out_.faults.back().plain =
            QStringLiteral("El saldo anterior %1 (del período %2/%3) viene de la secuencia %4, pero el archivo "
                           "admite un solo dígito para esa secuencia.")
                .arg(wholeText(get(r, "IbSaldoNro")))
                .arg(wholeText(get(r, "IbSaldoAntMes")).rightJustified(2, u'0'))
                .arg(wholeText(get(r, "IbSaldoAntAno")), wholeText(from));
    }

    for (const Row& benefit : list(QStringLiteral("IBBENEF"), taxpayerKey())) {
        const zq::Value year = benefit.value(QStringLiteral("IbBenefAno"));
        // Only benefits of the year before the declaration's year are written; for example a
        // declaration year of 8 takes benefit year 7.
        if (year.toLong() + 1 != key_.year) continue;
        line(11, kRecord11, benefit);
        // The uses of a benefit are read through a second index of IBBENEF1, sought by the cuit
        // and the benefit year.
        for (Row use : list(QStringLiteral("IBBENEF1"), QStringLiteral("IIBBENEF11"), {zq::Value(key_.cuit), year})) {
            // Uses with a month of zero or below are skipped.
            if (use.value(QStringLiteral("IbBenefMes")).toLong() <= 0) continue;
            line(12, kRecord12, use);
        }
    }

    for (const Row& r : list(QStringLiteral("IBDESGRA"), declarationKey())) line(13, kRecord13, r);
    for (const Row& r : list(QStringLiteral("IBPAGACUE"), declarationKey())) line(14, kRecord14, r);
    for (const Row& r : list(QStringLiteral("IBCBU"), taxpayerKey())) line(15, kRecord15, r);
    for (Row r : list(QStringLiteral("IBUNIDAD"), taxpayerKey())) {
        r.insert(QStringLiteral("ActCod"), activityCode(r.value(QStringLiteral("IbActivNro"))));
        // The minimum category is sought by MinNro as an integer; when none is found, MinCateg and
        // MinImp are Null.
        auto category = lookup(QStringLiteral("MINESP"), {zq::Value(r.value(QStringLiteral("MinNro")).toInteger())});
        r.insert(QStringLiteral("MinCateg"), category ? category->value(QStringLiteral("MinCateg")) : zq::Value());
        r.insert(QStringLiteral("MinImp"), category ? category->value(QStringLiteral("MinImp")) : zq::Value());
        line(16, kRecord16, r);
    }
}

}  // namespace

RecordSet buildRecords(const DeclarationKey& key, zq::Currency amount) {
    zq::ProcedureEnd end;
    RecordSet out;
    // The control code line is added before the declaration is read, so it is present even when
    // build() adds nothing.
    out.lines.push_back({1, controlCode(key, amount, QString::fromLatin1(zq::kProgramVersion))});
    Builder(key, out).build();
    return out;
}

}  // namespace output::file
