/*
 * Seeds one year of monthly declarations for the first taxpayers of the main database.
 * addDeclarations drives the work: it reads up to kTaxpayers taxpayer keys and two activity codes,
 * and gives a taxpayer with no activities those two. Then, for each month, it calls the creation
 * procedure, writes made-up bases and taxes into the lines and master row (settle), adds deduction
 * rows (addDeductions) and calls the totals procedure. A June sequence 1 and the "P" mark on
 * January to June come after that. Every helper opens its own recordset on zq::mainDb(), and a
 * zq::Error thrown by any of them ends the whole run.
 */
#include "tools/demo/declarations.h"

#include "declarations/creation/creation.h"
#include "declarations/creation/newsequence.h"
#include "declarations/creation/totals.h"
#include "declarations/register/procedures.h"
#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/forms/appcontext.h"

#include <vector>

namespace demo {

namespace {

constexpr int16_t kYear = 2016;
constexpr int kTaxpayers = 3;

// Reads taxpayer keys in IIBMAE index order and stops after kTaxpayers, so fewer come back when
// the table holds fewer rows; the cast keeps the size comparison between signed ints.
std::vector<zq::Currency> firstTaxpayers() {
    std::vector<zq::Currency> out;
    auto rs = zq::mainDb().openTable(QStringLiteral("IBMAE"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IIBMAE"));
    for (rs.moveFirst(); !rs.eof() && static_cast<int>(out.size()) < kTaxpayers; rs.moveNext())
        out.push_back(rs.currency("IbCuit"));
    return out;
}

// Two nomenclature codes of the general regime for the demo's activities.
std::vector<int32_t> someCodes() {
    std::vector<int32_t> out;
    auto rs = zq::mainDb().openTable(QStringLiteral("ACTIVIDADES"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IACTIVIDADES"));
    // Only codes whose ActAlic12 is above zero are kept, and the scan stops at the second one; an
    // empty result makes addDeclarations do nothing at all.
    for (rs.moveFirst(); !rs.eof() && out.size() < 2; rs.moveNext())
        if (rs.currency("ActAlic12") > zq::Currency()) out.push_back(rs.longValue("ActCod"));
    return out;
}

// The index used is "I" followed by the table name. The Ge seek lands on the first key not below
// prefix, and matchesPrefix rejects a row that merely follows it, so the result is true only when
// some row's leading key fields equal prefix.
bool hasRows(const QString& table, const std::vector<zq::Value>& prefix) {
    auto rs = zq::mainDb().openTable(table, zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("I") + table);
    return rs.seek(zq::Seek::Ge, prefix) && rs.matchesPrefix(prefix);
}

// Sets each named field in the order given and turns a row that insertRow reports as not written
// into a zq::Error, which ends addDeclarations.
void insert(const QString& table, const std::vector<std::pair<const char*, zq::Value>>& fields) {
    auto rs = zq::mainDb().openTable(table);
    rs.setIndex(QStringLiteral("I") + table);
    auto st = zq::insertRow(rs, [&](zq::TableRecordset& r) {
        for (const auto& [f, v] : fields) r.set(QLatin1String(f), v);
    });
    if (!st.written) throw zq::Error(zq::err::General, QStringLiteral("No se pudo escribir en ") + table);
}

// The bases of the declaration's lines and the determined tax, as the
// settlement panel stores them.
void settle(const zq::Currency& cuit, int16_t month, int16_t seq, int scale) {
    // Key of sequence seq of one month's declaration; the lines are the rows of IBDJACT that share
    // this prefix.
    const std::vector<zq::Value> key{cuit, kYear, month, seq};
    zq::Currency determined, base;
    auto lines = zq::mainDb().openTable(QStringLiteral("IBDJACT"));
    lines.setIndex(QStringLiteral("IIBDJACT"));
    int n = 0;
    for (bool ok = lines.seek(zq::Seek::Ge, key); ok && lines.matchesPrefix(key); lines.moveNext()) {
        // The prefix ++n makes the first line n = 1. With scale 2, month 3 and the second line, b
        // = 10000·2 + 2500·2 + 100·3 = 25300; with a DJAAlic of 3, the tax is 25300·3/100 = 759.
        const zq::Currency b = zq::Currency::fromInt(10000 * scale + 2500 * ++n + 100 * month);
        const zq::Currency tax = zq::Currency::divide(b * lines.currency("DJAAlic"), zq::Currency::fromInt(100));
        lines.edit();
        zq::writeEditedRow(lines, [&](zq::TableRecordset& r) {
            r.set("DJAImp", b);
            r.set("DJAImpDet", tax);
        });
        base += b;
        determined += tax;
    }
    auto master = zq::mainDb().openTable(QStringLiteral("IBDJMAE"));
    master.setIndex(QStringLiteral("IIBDJMAE"));
    // The lines are already rewritten when the master row is missing; in that case the sums are
    // dropped and the master is not touched.
    if (!master.seek(zq::Seek::Eq, key)) return;
    master.edit();
    zq::writeEditedRow(master, [&](zq::TableRecordset& r) {
        r.set("DJMBImp", base);
        r.set("DJMIDet", determined);
        r.set("DJMPOoP", QStringLiteral("P"));
    });
}

// Rows go to sequence 0 of the month, each with item number 1. A retention is added every month, a
// perception only when month % 3 == 0 (March, June, September, December), and a prior balance only
// in February.
void addDeductions(const zq::Currency& cuit, int16_t month) {
    auto key = [&](const char* nrField, int16_t nr) {
        return std::vector<std::pair<const char*, zq::Value>>{
            {"IbCuit", cuit}, {"DJMAno", kYear}, {"DJMMes", month}, {"DJMSec", int16_t(0)}, {nrField, nr}};
    };
    // Both vectors are taken by value, so the result is a fresh list: the key fields followed by
    // the extra ones.
    auto with = [](std::vector<std::pair<const char*, zq::Value>> f, std::vector<std::pair<const char*, zq::Value>> more) {
        f.insert(f.end(), more.begin(), more.end());
        return f;
    };
    // Day 10 exists in each month of the year.
    const zq::Date day = *zq::Date::fromYmd(kYear, month, 10);
    insert(QStringLiteral("IBDJRETEN"), with(key("DJRETNro", 1), {{"DJRETAgente", QStringLiteral("AR-001")},
                                                                   {"DJRETNCons", zq::Currency::fromInt(1000 + month)},
                                                                   {"DJRETACons", kYear},
                                                                   {"DJRETFec", day},
                                                                   {"DJRETImp", zq::Currency::fromInt(40 + month)}}));
    if (month % 3 == 0)
        insert(QStringLiteral("IBDJPERCEP"), with(key("DJPERNro", 1), {{"DJPERAgente", QStringLiteral("AR-002")},
                                                                        {"DJPERTipo", int16_t(1)},
                                                                        {"DJPERFecha", day},
                                                                        {"DJPERImp", zq::Currency::fromInt(25)}}));
    if (month == 2)
        insert(QStringLiteral("IBSALDO"), with(key("IbSaldoNro", 1), {{"IbSaldoDesc", QStringLiteral("Saldo a favor enero")},
                                                                       {"IbSaldoAntMes", int16_t(1)},
                                                                       {"IbSaldoAntAno", kYear},
                                                                       {"IbSaldoImp", zq::Currency::fromInt(15)}}));
}

}  // namespace

bool addDeclarations(QString* error, QString* log) {
    try {
        const std::vector<int32_t> codes = someCodes();
        // Without codes, nothing is written, no log line is added, and the result is still true.
        if (codes.empty()) return true;
        int made = 0;
        int scale = 0;
        for (zq::Currency cuit : firstTaxpayers()) {
            // scale grows before the skip, so a taxpayer's amounts depend on its position among
            // the first taxpayers, not on how many were skipped.
            ++scale;
            // Any master row at all makes the taxpayer be left alone, which makes a second run add
            // nothing for it.
            if (hasRows(QStringLiteral("IBDJMAE"), {cuit})) continue;
            if (!hasRows(QStringLiteral("IBACTIV"), {cuit})) {
                int16_t nr = 0;
                // Activities are numbered from 1; the first gets type 1 and the rest type 2.
                for (int32_t code : codes)
                    insert(QStringLiteral("IBACTIV"), {{"IbCuit", cuit},
                                                       {"IbActivNro", ++nr},
                                                       {"ActCod", code},
                                                       {"IbActivTipo", int16_t(nr == 1 ? 1 : 2)},
                                                       {"IbActivFecIni", *zq::Date::fromYmd(2010, 1, 1)},
                                                       {"IbActivExen", int16_t(0)}});
            }
            for (int16_t month = 1; month <= 12; ++month) {
                int16_t y = kYear, m = month, seq = 0;
                QString flag;
                if (!PPRC02_MOD::Execute(cuit, y, m, seq, flag)) throw zq::Error(zq::err::General, QStringLiteral("No se pudo crear la declaración %1/%2").arg(month).arg(kYear));
                // Bases are written after creation, and the totals call comes after the deduction
                // rows are in place.
                settle(cuit, month, 0, scale);
                addDeductions(cuit, month);
                PTOTALRETPERBAN_MOD::Execute(cuit, y, m, seq);
                // Twelve per new taxpayer here, plus one for the June sequence below, so three new
                // taxpayers log 39.
                ++made;
            }
            // June corrected by a rectifying sequence that imports the retentions.
            int16_t y = kYear, m = 6, seq = 1, prev = 0;
            QString flag;
            declarations::creation::createDeclaration(cuit, y, m, seq, flag, false);
            PPRC34_MOD::Execute(cuit, y, m, prev);
            int16_t none = 0, import = 1, reten = 1, other = 0, xstop = 1;
            // Runs after sequence 1 was created and PPRC34_MOD was called with prev 0, with the
            // flag values named as they stand.
            PNUEVASEC_MOD::Execute(cuit, y, m, prev, none, import, reten, other, other, other, other, xstop);
            ++made;
            // The first half of the year was presented, June's first sequence too.
            for (int16_t month = 1; month <= 6; ++month) {
                int16_t py = kYear, pm = month, ps = 0;
                QString mark = QStringLiteral("P");
                // Each call gets its own copies of year, month and sequence 0, together with the
                // mark "P", the same value settle writes into DJMPOoP.
                PPRC31_MOD::Execute(cuit, py, pm, ps, mark);
            }
        }
        if (log) *log += QStringLiteral("Declaraciones de demostración: %1\n").arg(made);
        return true;
    } catch (const zq::Error& e) {
        *error = QStringLiteral("Las declaraciones de demostración fallaron: ") + e.text();
        return false;
    }
}

}  // namespace demo
