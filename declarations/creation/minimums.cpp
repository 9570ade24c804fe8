/*
 * Holds the year-dependent minimum rules and the procedures that set an activity line's determined
 * tax. ruleFor scans a rule list for a rule covering the year that also lists the code;
 * fixedMinimum and minimumFloor apply it to two lists. PPRC17 derives an activity's status from
 * IBACTIV and ACTIVIDADES. PPRC40 sums the units' minimum column, divides it by 12 and writes the
 * result, while PPRC41 and PPRC43 write a given amount. Every write goes through writeActivityTax,
 * which locks all IBDJACT lines of the activity before writing them together.
 */
#include "declarations/creation/minimums.h"

#include "declarations/creation/creation.h"
#include "declarations/creation/rowwrite.h"
#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

#include <iterator>
#include <vector>

namespace declarations::creation {

namespace {

constexpr int32_t kFixed2016[] = {924920, 924910, 602220, 921912, 602180, 924992, 924993};
constexpr int32_t kFixedFrom2017[] = {924920, 924910, 602220, 602180, 921910, 921911,
                                      921912, 921913, 921914, 921919, 924992, 924993};
constexpr int32_t kFloorCodes[] = {552113, 552290, 552120};
// Open upper bound for the rules that start in 2017.
constexpr int kLastYear = 9999;

// Amounts are built from raw scaled units, so 75 * Scale is the currency value 75.
const MinimumRule kFixedRules[] = {
    {2016, 2016, zq::Currency::fromRaw(75 * zq::Currency::Scale), kFixed2016, int(std::size(kFixed2016))},
    {2017, kLastYear, zq::Currency::fromRaw(150 * zq::Currency::Scale), kFixedFrom2017, int(std::size(kFixedFrom2017))},
};
const MinimumRule kFloorRules[] = {
    {2016, 2016, zq::Currency::fromRaw(200 * zq::Currency::Scale), kFloorCodes, int(std::size(kFloorCodes))},
    {2017, kLastYear, zq::Currency::fromRaw(300 * zq::Currency::Scale), kFloorCodes, int(std::size(kFloorCodes))},
};

template <size_t N>
std::optional<zq::Currency> ruleFor(const MinimumRule (&rules)[N], int32_t code, int year) {
    for (const MinimumRule& r : rules) {
        // Rules are tried in array order and the first rule that covers the year and lists the
        // code wins. A year before 2016 matches no rule and gives nullopt. Example: code 921910 is
        // not listed for 2016, so nothing; for 2017 it gives 150.
        if (year < r.fromYear || year > r.toYear) continue;
        for (int i = 0; i < r.codeCount; ++i)
            if (r.codes[i] == code) return r.amount;
    }
    return std::nullopt;
}

bool writeActivityTax(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence, int16_t activity,
                      const zq::Currency& amount) {
    zq::ProcedureEnd end;
    LockedRows lines;
    try {
        // The declaration key extended with the activity number is a prefix, so every line of that
        // activity is locked. A false result means a lock failed and was already reported, so
        // nothing is written.
        if (!lines.lockAll(QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"), {cuit, year, month, sequence, activity}))
            return false;
    } catch (const zq::Error& e) {
        // Locks already taken are dropped before the error is shown.
        lines.release();
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
    // An activity with no lines counts as written.
    if (lines.empty()) return true;
    return lines.write([&](zq::TableRecordset& r) { r.set("DJAImpDet", amount); });
}

}  // namespace

std::optional<zq::Currency> fixedMinimum(int32_t actCod, int year) { return ruleFor(kFixedRules, actCod, year); }

std::optional<zq::Currency> minimumFloor(int32_t actCod, int year) { return ruleFor(kFloorRules, actCod, year); }

zq::Currency generalMinimum(int year) {
    // The same amounts as the fixed rules: 150 from 2017, 75 in 2016, and zero for earlier years.
    if (year >= 2017) return zq::Currency::fromInt(150);
    if (year == 2016) return zq::Currency::fromInt(75);
    return {};
}

}  // namespace declarations::creation

namespace dc = declarations::creation;

namespace PPRC17_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& IbActivNro, QString& Status) {
    zq::ProcedureEnd end;
    zq::TableRecordset act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    // A missing activity returns without touching Status, so the caller's value stands.
    const bool found = act.seek(zq::Seek::Eq, {IbCuit, IbActivNro});
    zq::mainDb().idle();
    if (!found) return;
    QString mark;
    {
        zq::TableRecordset codes = zq::openForReading(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
        // Without an ACTIVIDADES row the mark stays empty.
        if (codes.seek(zq::Seek::Eq, {act.longValue("ActCod")})) mark = codes.text("ActMarca");
        zq::mainDb().idle();
    }
    // Periods are compared as year*100+month. Example: March 2016 is 201603, which lies inside an
    // exemption from 2015/12 (201512) to 2016/06 (201606), so the status is "E".
    const int32_t period = DJMAno * 100 + DJMMes;
    QString status = QStringLiteral("S");
    if (!dc::activeInMonth(act.date("IbActivFecIni"), act.date("IbActivFecFin"), DJMAno, DJMMes) ||
        (dc::isMarkA(mark) && DJMAno < 2009))
        status = QStringLiteral("N");
    // The exemption range is only checked when the activity is otherwise subject.
    if (status == u"S" && act.integer("IbActivExen") == 2) {
        const int32_t from = act.integer("IbActivEDesAno") * 100 + act.integer("IbActivEDesMes");
        const int32_t to = act.integer("IbActivEHasAno") * 100 + act.integer("IbActivEHasMes");
        if (from <= period && period <= to) status = QStringLiteral("E");
    }
    Status = status;
}

}  // namespace PPRC17_MOD

namespace PPRC40_MOD {

zq::Currency Compute(const zq::Currency& IbCuit, int16_t DJMAno, int16_t IbActivNro) {
    // The column summed depends on the year: one for 2017 on, one for 2016, one for 2013–2015, and
    // a default for earlier years.
    const char* column = DJMAno >= 2017 ? "UniMinimo2017" : DJMAno == 2016 ? "UniMinimo2016" : DJMAno >= 2013 ? "UniMinimo2013" : "UniMinimo";
    const bool countedUnitsOnly = DJMAno >= 2013 && DJMAno <= 2015;
    const bool codeRules = DJMAno >= 2016;
    zq::TableRecordset units = zq::openForReading(QStringLiteral("IBUNIDAD"), QStringLiteral("IIBUNIDAD"));
    const std::vector<zq::Value> key{IbCuit, IbActivNro};
    zq::Currency sum;
    int32_t code = 0;
    bool anyRow = false;
    // Walks every IBUNIDAD row whose key starts with the taxpayer and activity.
    for (bool ok = units.seek(zq::Seek::Ge, key); ok && units.matchesPrefix(key); units.moveNext()) {
        if (!anyRow && codeRules) {
            // The code of the activity (0 without IBACTIV row), the same for every unit.
            zq::TableRecordset act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
            if (act.seek(zq::Seek::Eq, key)) code = act.longValue("ActCod");
        }
        anyRow = true;
        if (codeRules) {
            // A listed code returns its fixed amount at the first unit, without summing. With no
            // unit rows the code stays 0, no rule matches, and the result is 0.
            if (auto fixed = dc::fixedMinimum(code, DJMAno)) return *fixed;
        }
        // In 2013–2015, units whose count is zero or less are not summed.
        if (countedUnitsOnly && units.integer("UniCant") <= 0) continue;
        sum += units.currency(QLatin1String(column));
    }
    zq::mainDb().idle();
    // The summed yearly amounts are divided by 12. Example: units summing 3600 give 300.
    zq::Currency minimum = zq::Currency::divide(sum, zq::Currency::fromInt(12));
    if (codeRules) {
        // The floor only raises the result. Example: for a listed code in 2017, a computed 250
        // becomes 300, while 350 stays.
        if (auto floor = dc::minimumFloor(code, DJMAno); floor && minimum < *floor) minimum = *floor;
    }
    return minimum;
}

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbActivNro,
             const zq::Currency&, zq::Currency& Minimum) {
    // Cleared first, so a failed computation leaves 0 in Minimum.
    Minimum = zq::Currency();
    try {
        zq::ProcedureEnd end;
        // The ProcedureEnd guard ends with the try block, before the write starts.
        Minimum = Compute(IbCuit, DJMAno, IbActivNro);
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
    // The minimum is written even when it is 0.
    return dc::writeActivityTax(IbCuit, DJMAno, DJMMes, DJMSec, IbActivNro, Minimum);
}

}  // namespace PPRC40_MOD

namespace PPRC41_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbActivNro,
             const zq::Currency&, zq::Currency& Amount) {
    return dc::writeActivityTax(IbCuit, DJMAno, DJMMes, DJMSec, IbActivNro, Amount);
}

}  // namespace PPRC41_MOD

namespace PPRC43_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbActivNro,
             const zq::Currency& base, zq::Currency& Amount) {
    // Forwards every argument unchanged.
    return PPRC41_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, IbActivNro, base, Amount);
}

}  // namespace PPRC43_MOD
