/*
 * Works out the minimum taxes of monthly declarations from the year regime, the taxpayer's
 * activities and units, and the employee count. regimeOf maps a year to one of four regimes, and
 * every rule here branches on that regime. PPRC23 combines PPRC06's general minimum and PPRC07's
 * units minimum with the year minimum and stores the result through PPRC05N_MOD. PPRC42 fills the
 * untaxed lines of a declaration through lineMinimum while they are locked. Each read opens a
 * short-lived recordset by index and calls idle on the main database after its seek or scan.
 */
#include "declarations/settlement/minimum.h"

#include "declarations/creation/minimums.h"
#include "declarations/creation/rowwrite.h"
#include "declarations/creation/totals.h"
#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

#include <vector>

namespace declarations::settlement {

namespace dc = declarations::creation;

// The bounds are inclusive: 2012 is UpTo2012, 2015 is From2013To2015, and every year after 2016 is
// From2017. Any year below 2013, even 0, falls into UpTo2012.
Regime regimeOf(int year) {
    if (year <= 2012) return Regime::UpTo2012;
    if (year <= 2015) return Regime::From2013To2015;
    if (year == 2016) return Regime::Year2016;
    return Regime::From2017;
}

zq::Currency yearMinimum(int year) {
    switch (regimeOf(year)) {
    case Regime::UpTo2012: return zq::Currency::fromInt(23);
    case Regime::From2013To2015: return zq::Currency::fromInt(50);
    case Regime::Year2016: return zq::Currency::fromInt(75);
    case Regime::From2017: return zq::Currency::fromInt(150);
    }
    // Not reached for the four enumerators; it only gives the function a return on every path.
    return {};
}

namespace {

const zq::Currency kTwelve = zq::Currency::fromInt(12);

// For example, a yearly 1800 gives 150.
zq::Currency twelfth(const zq::Currency& yearly) { return zq::Currency::divide(yearly, kTwelve); }

// The nomenclature code of an activity, 0 when the activity is missing.
int32_t activityCode(const zq::Currency& cuit, int16_t activity) {
    zq::TableRecordset act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    const bool found = act.seek(zq::Seek::Eq, {cuit, activity});
    zq::mainDb().idle();
    // With no activity row the code is 0, and that 0 is what unitsLineMinimum passes to
    // fixedMinimum and minimumFloor.
    return found ? act.longValue("ActCod") : 0;
}

// The exemption code of an activity; a missing activity counts as 0.
int16_t activityExemption(const zq::Currency& cuit, int16_t activity) {
    zq::TableRecordset act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    const bool found = act.seek(zq::Seek::Eq, {cuit, activity});
    zq::mainDb().idle();
    // PPRC42 treats a missing activity as not exempt, so its line still gets a minimum.
    return found ? act.integer("IbActivExen") : int16_t(0);
}

// The minimum of one line of a declaration (rule L), from the line as read.
zq::Currency lineMinimum(const zq::Currency& cuit, int16_t year, int16_t activity, int16_t units) {
    // Zero units means the line is not taxed by units and gets the fixed year minimum (for example
    // 75 for 2016). Negative units give 0, and positive units go to the units table.
    if (units == 0) return yearMinimum(year);
    if (units < 0) return {};
    return unitsLineMinimum(cuit, year, activity);
}

}  // namespace

zq::Currency unitsLineMinimum(const zq::Currency& cuit, int16_t year, int16_t activity) {
    const Regime regime = regimeOf(year);
    // The years 2016 and from 2017 each have their own column. Every year up to 2015 reads
    // UniMinimo2013.
    const char* column = regime == Regime::Year2016 ? "UniMinimo2016"
                         : regime == Regime::From2017 ? "UniMinimo2017"
                                                      : "UniMinimo2013";
    zq::TableRecordset units = zq::openForReading(QStringLiteral("IBUNIDAD"), QStringLiteral("IIBUNIDAD"));
    const std::vector<zq::Value> key{cuit, activity};
    zq::Currency sum;
    bool fixed = false;
    bool anyUnit = false;
    int32_t code = 0;
    for (bool ok = units.seek(zq::Seek::Ge, key); ok && units.matchesPrefix(key); units.moveNext()) {
        // The activity code is read once, on the first unit row, so an activity without units
        // never touches IBACTIV here.
        if (!anyUnit) code = activityCode(cuit, activity);
        anyUnit = true;
        // The fixed amount of a listed code (75 in 2016, 150 from 2017).
        if (auto amount = dc::fixedMinimum(code, year)) {
            fixed = true;
            sum = *amount;
        } else {
            sum += units.currency(QLatin1String(column));
        }
    }
    zq::mainDb().idle();
    // With no unit rows the result is 0, even for a code that has a set amount.
    if (!anyUnit) return {};
    if (fixed) return sum;
    // A set-amount code owes its amount (200 in 2016, 300 from 2017) whatever the twelfth.
    if (auto set = dc::minimumFloor(code, year)) return *set;
    // For example, two 2017 rows of 600 and 1200 give 1800 / 12 = 150, unless the code has a set
    // amount.
    return twelfth(sum);
}

}  // namespace declarations::settlement

namespace ds = declarations::settlement;
namespace dc = declarations::creation;

namespace PPRC06_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, zq::Currency& MinGen) {
    zq::ProcedureEnd end;
    // Counted in a block of their own, so the IBACTIV recordset's scope ends before IBMAE is
    // opened.
    int activities = 0;
    bool withUnits = false;
    {
        zq::TableRecordset act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
        const std::vector<zq::Value> key{IbCuit};
        for (bool ok = act.seek(zq::Seek::Ge, key); ok && act.matchesPrefix(key); act.moveNext()) {
            ++activities;
            if (act.integer("IbActivTotalUni") > 0) withUnits = true;
        }
        zq::mainDb().idle();
    }
    zq::TableRecordset mae = zq::openForReading(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
    if (mae.seek(zq::Seek::Eq, {IbCuit})) {
        const int16_t employees = mae.integer("IbEmp");
        const ds::Regime regime = ds::regimeOf(DJMAno);
        // Only the regimes up to 2015 use the employee table. From 2016 on, and for a negative
        // count, MinGen keeps the value it was passed.
        if (employees >= 0 && (regime == ds::Regime::UpTo2012 || regime == ds::Regime::From2013To2015)) {
            static const int kTable[2][3] = {{23, 30, 50}, {50, 65, 110}};  // 0, 1-2, 3 or more employees
            // The bands are 0 employees, 1 to 2, and 3 or more. For example, 2014 with 4 employees
            // reads kTable[1][2], which is 110.
            const int band = employees == 0 ? 0 : employees <= 2 ? 1 : 2;
            MinGen = zq::Currency::fromInt(kTable[regime == ds::Regime::UpTo2012 ? 0 : 1][band]);
        }
    }
    zq::mainDb().idle();
    // Applied last, so a sole activity taxed by units zeroes MinGen whether it came from the table
    // or was passed in.
    if (activities == 1 && withUnits) MinGen = zq::Currency();
}

}  // namespace PPRC06_MOD

namespace PPRC07_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, zq::Currency& MinUni) {
    zq::ProcedureEnd end;
    const ds::Regime regime = ds::regimeOf(DJMAno);
    zq::TableRecordset act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    const std::vector<zq::Value> key{IbCuit};
    for (bool ok = act.seek(zq::Seek::Ge, key); ok && act.matchesPrefix(key); act.moveNext()) {
        // Only activities with a positive total of units take part.
        if (act.integer("IbActivTotalUni") <= 0) continue;
        switch (regime) {
        // Up to 2015 each match overwrites MinUni, so the last one in key order wins. From 2016
        // the twelfths add up: yearly amounts of 1200 and 600 add 100 + 50 to the passed value.
        case ds::Regime::UpTo2012: MinUni = act.currency("IbActivMinAnual"); break;
        case ds::Regime::From2013To2015: MinUni = act.currency("IbActivMinAnual2013"); break;
        case ds::Regime::Year2016: MinUni += ds::twelfth(act.currency("IbActivMinAnual2016")); break;
        case ds::Regime::From2017: MinUni += ds::twelfth(act.currency("IbActivMinAnual2017")); break;
        }
    }
    zq::mainDb().idle();
}

}  // namespace PPRC07_MOD

namespace PPRC23_MOD {

ds::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& IDet) {
    zq::Currency stored;
    QString madeBy;
    // The callback reads the two fields only when the master row exists. Without the row the
    // result is NoRow and IDet is untouched.
    if (!ds::readMasterRow(IbCuit, DJMAno, DJMMes, DJMSec, [&](const zq::TableRecordset& row) {
            stored = row.currency("DJMIDet");
            madeBy = row.text("DJMCP01");
        }))
        return ds::Step::NoRow;
    IDet = stored;
    while (madeBy.endsWith(u' ')) madeBy.chop(1);
    // Declarations not marked "X" are reported as Done with no recomputation and nothing stored.
    if (madeBy != u"X") return ds::Step::Done;

    const ds::Regime regime = ds::regimeOf(DJMAno);
    zq::Currency general;
    // The general minimum is asked for only before 2016. From then on general stays 0.
    if (DJMAno < 2016) PPRC06_MOD::Execute(IbCuit, DJMAno, general);
    zq::Currency units;
    PPRC07_MOD::Execute(IbCuit, DJMAno, units);
    zq::Currency minimum;
    // A positive units minimum is taken as is, with no year floor. Otherwise the larger of general
    // and the year minimum wins; for example 2014 with general 65 and no units gives max(65, 0,
    // 50) = 65.
    if (units > zq::Currency()) {
        minimum = units;  // no floor
    } else {
        minimum = std::max(general, units);
        minimum = std::max(minimum, ds::yearMinimum(DJMAno));
    }
    if (regime == ds::Regime::From2013To2015) {
        // Kept as the rule stands: against the lines' sum, the stored tax decides.
        const zq::Currency lines = dc::declarationSum("IBDJACT", "DJAImpDet", IbCuit, DJMAno, DJMMes, DJMSec);
        if (minimum < lines) minimum = stored;
    } else if (stored > minimum) {
        minimum = stored;
    }
    // The value is stored even when it equals the stored tax, and PPRC05N's step is returned as
    // is.
    return PPRC05N_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, minimum);
}

}  // namespace PPRC23_MOD

namespace PPRC42_MOD {

ds::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& TotalIDet) {
    zq::ProcedureEnd end;
    // All lines are locked before any write. A false from lockAll means the lock retry has already
    // reported the problem.
    dc::LockedRows lines;
    try {
        if (!lines.lockAll(QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"), {IbCuit, DJMAno, DJMMes, DJMSec}))
            return ds::Step::Failed;  // reported by the lock retry
    } catch (const zq::Error& e) {
        // On a thrown error the locks taken so far are let go before the report.
        lines.release();
        ZQ_LOCFU_MOD::HandleError(e);
        return ds::Step::Failed;
    }
    const bool anyLine = !lines.empty();
    if (anyLine) {
        try {
            // Inside the caller's transaction a failure is raised, not reported.
            const bool written = lines.write([&](zq::TableRecordset& line) {
                // A line with a base or a tax already set is skipped, so running this again leaves
                // filled lines alone.
                if (!line.currency("DJAImp").isZero() || !line.currency("DJAImpDet").isZero()) return;
                const int16_t activity = line.integer("IbActivNro");
                // A line of an exempt activity (any nonzero exemption code) keeps its zero tax.
                if (ds::activityExemption(IbCuit, activity) != 0) return;
                line.set("DJAImpDet", ds::lineMinimum(IbCuit, DJMAno, activity, line.integer("DJACantUni")));
            });
            if (!written) return ds::Step::Failed;
        } catch (const zq::Error& e) {
            ZQ_LOCFU_MOD::HandleError(e);
            return ds::Step::Failed;
        }
    }
    try {
        // The sum is read after the write, so it covers the lines filled here as well as those
        // taxed before. It is added to the passed TotalIDet.
        TotalIDet += dc::declarationSum("IBDJACT", "DJAImpDet", IbCuit, DJMAno, DJMMes, DJMSec);
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return ds::Step::Failed;
    }
    // NoRow marks a declaration without lines.
    return anyLine ? ds::Step::Done : ds::Step::NoRow;
}

}  // namespace PPRC42_MOD

namespace PPRC37_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& Kind) {
    zq::ProcedureEnd end;
    int16_t count = 0, exempt = 0;
    zq::TableRecordset act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    const std::vector<zq::Value> key{IbCuit};
    for (bool ok = act.seek(zq::Seek::Ge, key); ok && act.matchesPrefix(key); act.moveNext()) {
        ++count;
        // An activity counts as exempt in the year only with code 2 and a year within its from and
        // to years, both inclusive.
        if (act.integer("IbActivExen") == 2 && act.integer("IbActivEDesAno") <= DJMAno &&
            DJMAno <= act.integer("IbActivEHasAno"))
            ++exempt;
    }
    zq::mainDb().idle();
    // Worked cases. With no activities, count and exempt are both 0, so Kind is 0. One exempt
    // activity gives 1, and one that is not exempt gives 2. Three with two exempt give 2, and
    // three all exempt give 3.
    if (count == 1 && exempt == 0) count = 2;
    if (exempt < count) count = 2;
    Kind = count;
}

}  // namespace PPRC37_MOD
