/*
 * Runs the start-up data upgrades of the special minimums, activities, signer roles and credit
 * regimes, reading every value from the seed tables. Each job is written against a batch Pass and
 * handed to runBatch on the main connection; deleteRow, editRow and adding decide, for that pass,
 * whether a row is written. A Yield is called between rows. Inside an UpgradeYields scope it steps
 * the batch run and aborts the job when the step fails; otherwise it processes pending non-input
 * events once more than 10 ms have passed. A zq::Error from a job is shown by the error handler
 * and returned as false.
 */
#include "subrecords/seeding.h"

#include "runtime/core/currency.h"
#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "runtime/ui/uiservices.h"
#include "subrecords/seeddata.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <optional>

using zq::Currency;
using zq::Seek;
using zq::TableRecordset;
using zq::Value;

namespace subrecords {

namespace {
// Set only while an UpgradeYields object lives; every Yield checks it to choose between stepping
// the batch run and pumping events.
zq::BatchRun* g_upgradeBatch = nullptr;
}

UpgradeYields::UpgradeYields(zq::BatchRun& batch) { g_upgradeBatch = &batch; }
UpgradeYields::~UpgradeYields() { g_upgradeBatch = nullptr; }

void Yield::operator()() {
    if (g_upgradeBatch) {
        // A false step throws, so the running job stops at its current row.
        if (!g_upgradeBatch->step())
            throw zq::Error(zq::err::General, QStringLiteral("La actualización de la base de datos se interrumpió"));
        return;
    }
    qint64 now = zq::ui().tickMs();
    // abs makes a tick change of either sign count. Within 10 ms of the last pump nothing happens,
    // so a tight row loop costs one tick read per row.
    if (std::abs(now - last_) <= 10) return;
    last_ = now;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

// Parses a seed text such as "4.17" into currency. Latin-1 suffices because the amount texts hold
// only digits and a point.
Currency amount(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Stored MinCateg and CarDes are compared after trimming trailing spaces, so a stored "1  "
// matches the seed category "1"; leading spaces are kept.
QString rightTrimmed(QString s) {
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
}

// Opens the table for writing on the main connection, with the named index set so that seek works
// on that key.
TableRecordset open(const char* table, const char* index) {
    TableRecordset rs = zq::mainDb().openTable(QString::fromLatin1(table));
    rs.setIndex(QString::fromLatin1(index));
    return rs;
}

// Moves to the first row; an empty table is no error.
bool first(TableRecordset& rs) {
    try {
        rs.moveFirst();
    } catch (const zq::Error& e) {
        // Only a no-current-record error is swallowed; any other error reaches the caller.
        if (e.number() != zq::err::NoCurrentRecord) throw;
    }
    return !rs.eof();
}

// ---- 2017 update

const seed::Rewrite2017* findRewrite(int32_t activity, const QString& category) {
    for (const auto& r : seed::rewrites2017()) {
        bool act = std::find(r.activities.begin(), r.activities.end(), activity) != r.activities.end();
        bool cat = std::any_of(r.categories.begin(), r.categories.end(),
                               [&](const char* c) { return category == QLatin1String(c); });
        if (act && cat) return &r;
    }
    return nullptr;
}

}  // namespace

void update2017(Pass pass, Yield& yield) {
    auto minesp = open("MINESP", "IMINESP");
    // Walks every MINESP row in index order; a row that matches no rewrite is left as it is.
    for (bool more = first(minesp); more; minesp.moveNext(), more = !minesp.eof()) {
        const auto* r = findRewrite(minesp.longValue("MinAct"), rightTrimmed(minesp.text("MinCateg")));
        // A category marked remove is deleted whatever its amounts. The others are rewritten only
        // when editRow grants the row in this pass.
        if (r && r->remove) {
            deleteRow(minesp, pass);
        } else if (r && editRow(minesp, pass)) {
            minesp.set("MINIMP16", amount(r->minImp16));
            minesp.set("MINIMP2016", amount(r->minImp2016));
            minesp.set("MINIMP17", amount(r->minImp17));
            minesp.set("MINIMP2017", amount(r->minImp2017));
            minesp.set("MINCONCE", text(r->conce));
            minesp.set("MINCONCE5", text(r->conce5));
            minesp.update();
        }
        yield();
    }

    auto activities = open("ACTIVIDADES", "IACTIVIDADES");
    for (const auto& c : seed::activityChanges2017()) {
        // An activity code missing from ACTIVIDADES is skipped, not created.
        if (!activities.seek(Seek::Eq, {Value(c.code)})) continue;
        if (editRow(activities, pass)) {
            activities.set("ActAlic12", amount(c.alic12));
            if (c.obs) activities.set("ActObs", text(c.obs));
            activities.update();
        }
        yield();
    }
    for (const auto& n : seed::newCategories2017()) {
        // Any row already holding the MinNro blocks the insert, even one of another activity, so a
        // second run adds nothing.
        if (minesp.seek(Seek::Eq, {Value(n.minNro)}) || !adding(pass)) continue;
        minesp.addNew();
        minesp.set("MinNro", n.minNro);
        minesp.set("MinAct", n.activity);
        minesp.set("MinCateg", text(n.category));
        minesp.set("MinImp", amount(n.minImp));
        minesp.set("MINIMP2013", amount(n.minImp2013));
        minesp.set("MINIMP16", amount(n.minImp16));
        minesp.set("MINIMP2016", amount(n.minImp2016));
        minesp.set("MINIMP17", amount(n.minImp17));
        minesp.set("MINIMP2017", amount(n.minImp2017));
        minesp.set("MINCONCE", text(n.conce));
        minesp.set("MINCONCE5", text(n.conce5));
        minesp.update();
    }
    for (const auto& a : seed::newActivities2017()) {
        if (activities.seek(Seek::Eq, {Value(a.code)}) || !adding(pass)) continue;
        const Currency rate = amount(seed::kNewActivityRate), zero;
        activities.addNew();
        activities.set("ActCod", a.code);
        activities.set("ActDes", text(a.description));
        activities.set("ActAlic", rate);
        activities.set("ActObs", text(a.obs));
        // The remaining code and rate fields get 0 instead of Null.
        for (const char* f : {"ActCodV", "ActCod23", "ActCodAfip", "ActCod27"}) activities.set(f, int32_t(0));
        for (const char* f : {"ActAlic09", "ActAlic10", "ActAlic11"}) activities.set(f, zero);
        activities.set("ActAlic12", rate);
        activities.set("ActMarca", text(seed::kNewActivityMark));
        activities.set("RubLet", text(a.rubLet));
        activities.set("SRubCod", a.sRubCod);
        activities.update();
    }
}

namespace {

// ---- roles, amounts before 2016, regimes

void rebuildRoles(Pass pass, Yield& yield) {
    auto roles = open("CARACTER", "ICARACTER");
    // An empty table (a database just made) gets the roles too: without
    // them no signer role could be chosen or printed.
    bool needed = !first(roles) || (roles.seek(Seek::Eq, {Value(int16_t(1))}) &&
                                    rightTrimmed(roles.text("CarDes")) == QLatin1String(seed::kOldRole1));
    if (!needed) return;
    // Every row is deleted before the list is written, so codes outside the seed list do not
    // survive the rebuild.
    for (bool more = first(roles); more; roles.moveNext(), more = !roles.eof()) {
        deleteRow(roles, pass);
        yield();
    }
    for (const auto& r : seed::roles()) {
        if (!adding(pass)) continue;
        roles.addNew();
        roles.set("CarCod", r.code);
        roles.set("CarDes", text(r.description));
        roles.update();
    }
}

// The pre-2016 amounts of a category (nullopt: the row keeps that amount).
std::pair<std::optional<Currency>, std::optional<Currency>> amounts2013(int32_t activity, const QString& category) {
    // A row of the activity whose category list lacks the category is passed over, and the search
    // goes on to later rows. For example, 551223 with category 1 stops at its first row and
    // returns MINIMP2013 232 and MinImp 106. No matching row returns two nullopts, so both stored
    // amounts stay.
    for (const auto& a : seed::amounts2013()) {
        if (a.activity != activity) continue;
        size_t i = 0;
        if (!a.categories.empty()) {
            auto it = std::find_if(a.categories.begin(), a.categories.end(),
                                   [&](const char* c) { return category == QLatin1String(c); });
            if (it == a.categories.end()) continue;
            i = static_cast<size_t>(it - a.categories.begin());
        }
        // The position found indexes both amount lists; with no categories it is 0, the single
        // amount.
        std::optional<Currency> imp2013 = amount(a.minImp2013[i]), imp;
        if (!a.minImp.empty()) imp = amount(a.minImp[i]);
        return {imp2013, imp};
    }
    return {};
}

void rewriteAmounts(Pass pass, Yield& yield) {
    auto minesp = open("MINESP", "IMINESP");
    // Seeking from MinNro 0 skips negative numbers. Row 0 is visited but not rewritten, because of
    // the test below.
    for (minesp.seek(Seek::Ge, {Value(int16_t(0))}); !minesp.eof(); minesp.moveNext()) {
        if (minesp.integer("MinNro") > 0) {
            auto [imp2013, imp] = amounts2013(minesp.longValue("MinAct"), rightTrimmed(minesp.text("MinCateg")));
            // Only a change is written: the same values come back at every start.
            bool change = (imp2013 && minesp.currency("MINIMP2013") != *imp2013) ||
                          (imp && minesp.currency("MinImp") != *imp);
            if (change && editRow(minesp, pass)) {
                if (imp2013) minesp.set("MINIMP2013", *imp2013);
                if (imp) minesp.set("MinImp", *imp);
                minesp.update();
            }
        }
        yield();
    }
    for (const auto& c : seed::fixedCategories()) {
        // An existing row of the number is not touched here; only the loop above may change its
        // amounts.
        if (minesp.seek(Seek::Eq, {Value(c.minNro)}) || !adding(pass)) continue;
        minesp.addNew();
        minesp.set("MinNro", c.minNro);
        minesp.set("MinAct", c.activity);
        minesp.set("MinCateg", text(c.category));
        minesp.set("MinImp", amount(c.minImp));
        minesp.set("MINIMP2013", amount(c.minImp2013));
        minesp.update();
    }
}

void writeRegimes(Pass pass, Yield& yield) {
    auto regimes = open("IBCREDFIS", "IIBCREDFIS");
    // Only numbers 2 and up are read. With just rows 1 and 2 present, the loop reaches eof and the
    // regimes below are compared and written.
    for (regimes.seek(Seek::Ge, {Value(int16_t(2))}); !regimes.eof(); regimes.moveNext()) {
        if (regimes.integer("IbCredFisNro") > 2) return;  // written before: later changes stay
        yield();
    }
    for (const auto& r : seed::regimes()) {
        if (regimes.seek(Seek::Eq, {Value(r.number)})) {
            // Any differing field rewrites all four fields of the row.
            bool change = regimes.text("IbCredFisDesc") != text(r.description) ||
                          regimes.integer("IbCredFisDesde") != r.from || regimes.integer("IbCredFisHasta") != r.to ||
                          regimes.integer("IbCredFisPorc") != r.percent || regimes.isNull("IbCredFisDesc");
            if (change && editRow(regimes, pass)) {
                regimes.set("IbCredFisDesc", text(r.description));
                regimes.set("IbCredFisDesde", r.from);
                regimes.set("IbCredFisHasta", r.to);
                regimes.set("IbCredFisPorc", r.percent);
                regimes.update();
            }
            yield();
        } else if (adding(pass)) {
            regimes.addNew();
            regimes.set("IbCredFisNro", r.number);
            regimes.set("IbCredFisDesc", text(r.description));
            regimes.set("IbCredFisDesde", r.from);
            regimes.set("IbCredFisHasta", r.to);
            regimes.set("IbCredFisPorc", r.percent);
            regimes.update();
        }
    }
}

template <typename F>
bool reported(F&& body) {
    try {
        return body();
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

}  // namespace

}  // namespace subrecords

using namespace subrecords;

namespace PUP_MINESP_MOD {
bool Execute() {
    zq::ProcedureEnd end;
    Yield yield;
    // Runs the 2017 update alone as one runBatch job.
    return reported([&] { return runBatch(zq::mainDb(), [&](Pass pass) { update2017(pass, yield); }); });
}
}  // namespace PUP_MINESP_MOD

namespace subrecords {
bool seedReferenceRows(bool warnNomenclature) {
    zq::ProcedureEnd end;
    Yield yield;
    return reported([&] {
        // Asked before the batch, so that no transaction waits on the user.
        {
            auto activities = zq::openForReading(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
            // The seek lands on the first code at or above kCurrentNomenclatureCode; only an exact
            // match counts as current.
            bool current = activities.seek(Seek::Ge, {Value(seed::kCurrentNomenclatureCode)}) &&
                           activities.longValue("ActCod") == seed::kCurrentNomenclatureCode;
            // Only a notice: seeding goes on whether or not the nomenclature is current.
            if (!current && warnNomenclature)
                zq::msgBox(QStringLiteral("Debe Actualizar el Nomenclador!"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
        }
        return runBatch(zq::mainDb(), [&](Pass pass) {
            // All three jobs run in one batch, in this order: roles, then category amounts, then
            // regimes.
            rebuildRoles(pass, yield);
            rewriteAmounts(pass, yield);
            writeRegimes(pass, yield);
        });
    });
}
}  // namespace subrecords

namespace PACTCARACTER_MOD {
// This entry point shows the nomenclature warning; seedReferenceRows(false) seeds the same rows
// without it.
bool Execute() { return seedReferenceRows(true); }
}  // namespace PACTCARACTER_MOD

namespace PPRC44_MOD {
namespace {

// The units still without a 2017 minimum, by category: a partial index that
// keeps the look of every start to those rows instead of the whole table.
// It is the program's own (the record layer lists only the indexes named
// after their table), made at the first start that finds it missing; where
// it cannot be made (a file opened read-only, another user writing), the
// look reads the table as before.
constexpr char kPendingIndex[] = "IBUNIDAD_PEND2017";
// Also used as the query's filter, so the partial index's WHERE and the query's WHERE are the same
// text, which lets SQLite use the index.
constexpr char kPendingRows[] = "UniCant > 0 AND (UniMinimo2017 IS NULL OR UniMinimo2017 = 0)";

// Creation is tried only on a writable connection with no open transaction. The catalog is read
// again afterwards, so true means the index exists now; any create error gives false.
bool pendingIndex(zq::Database& db) {
    auto present = [&] {
        return !db.query(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?"),
                         {Value(QString::fromLatin1(kPendingIndex))})
                    .eof();
    };
    if (present()) return true;
    if (db.isReadOnly() || db.transactionLevel() > 0) return false;
    try {
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON IBUNIDAD (MinNro) WHERE %2")
                       .arg(QLatin1String(kPendingIndex), QLatin1String(kPendingRows)));
    } catch (const zq::Error&) {
        return false;
    }
    return present();
}

}  // namespace

bool Execute() {
    zq::ProcedureEnd end;
    Yield yield;
    return reported([&] {
        // The units to fill in, found by a query: a start that has nothing to
        // do locks no unit and reads only the units that qualify (those with a
        // quantity, no 2017 minimum and a category that has a 2017 amount),
        // through the partial index of the units without a 2017 minimum, or
        // else in one pass over the table in its own order; only those that
        // qualify are sorted.
        struct Candidate {
            std::vector<Value> key;
            int16_t minNro;
        };
        std::vector<Candidate> candidates;
        {
            // INDEXED BY makes SQLite fail the query instead of silently ignoring the index; NOT
            // INDEXED forces the table scan.
            const QString through = pendingIndex(zq::mainDb())
                                        ? QStringLiteral("INDEXED BY \"%1\"").arg(QLatin1String(kPendingIndex))
                                        : QStringLiteral("NOT INDEXED");
            auto found = zq::mainDb().query(
                QStringLiteral("SELECT IbCuit, IbActivNro, UniNro, MinNro FROM IBUNIDAD %1 WHERE %2"
                               " AND MinNro IN (SELECT MinNro FROM MINESP WHERE MINIMP2017 <> 0)"
                               " ORDER BY IbCuit, IbActivNro, UniNro")
                    .arg(through, QLatin1String(kPendingRows)));
            for (; !found.eof(); found.moveNext()) {
                candidates.push_back(
                    {{found.value("IbCuit"), found.value("IbActivNro"), found.value("UniNro")}, found.integer("MinNro")});
                yield();
            }
        }
        if (candidates.empty()) return true;
        // The monthly 2017 amount of each category met.
        std::map<int16_t, Currency> monthly;
        {
            auto minesp = zq::openForReading(QStringLiteral("MINESP"), QStringLiteral("IMINESP"));
            // Each category is looked up once; a MinNro missing from MINESP maps to zero, which
            // the batch skips.
            for (const auto& c : candidates)
                if (!monthly.count(c.minNro))
                    monthly[c.minNro] = minesp.seek(Seek::Eq, {Value(c.minNro)}) ? minesp.currency("MINIMP2017") : Currency();
        }
        auto units = open("IBUNIDAD", "IIBUNIDAD");
        return runBatch(zq::mainDb(), [&](Pass pass) {
            for (const auto& c : candidates) {
                const Currency perUnit = monthly[c.minNro];
                // editRow comes last, so units of zero-amount categories and units that no longer
                // exist are not locked.
                if (perUnit.isZero() || !units.seek(Seek::Eq, c.key) || !editRow(units, pass)) continue;
                // Read again under the lock: another user may have set it meanwhile.
                int16_t quantity = units.integer("UniCant");
                if (quantity > 0 && units.currency("UniMinimo2017").isZero() && units.integer("MinNro") == c.minNro) {
                    // Monthly amount times quantity times 12: a unit of category 47, at 300 a
                    // month with 2 units, stores 300 × 2 × 12 = 7200.
                    units.set("UniMinimo2017", perUnit * int64_t(quantity) * int64_t(12));
                    units.update();
                } else {
                    // A unit that no longer qualifies is released without being written.
                    units.cancelUpdate();
                }
                yield();
            }
        });
    });
}
}  // namespace PPRC44_MOD
