/*
 * Maintains the special-minimum unit rows (IBUNIDAD) of a taxpayer's activities and the totals
 * stored on the activity rows (IBACTIV). The categories an activity code may have come from
 * MINESP. The procedures check that special activities declare units, set fixed units for three
 * codes, create or delete an activity's unit rows, and recompute an activity's minimums from its
 * units. Every write goes through runBatch, and the errors of opening or reading are shown through
 * reported.
 */
#include "subrecords/minimums.h"

#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <QSet>
#include <map>
#include <set>

using zq::Currency;
using zq::Seek;
using zq::TableRecordset;
using zq::Value;

namespace subrecords {

// The three activity codes whose units PPRC45 sets to fixed amounts.
bool hasFixedUnits(int32_t actCod) { return actCod == 552113 || actCod == 552120 || actCod == 552290; }

void deleteUnits(TableRecordset& units, const std::vector<Value>& key, Pass pass) {
    // Walks every unit row whose key starts with key. The key is a CUIT alone or a CUIT and an
    // activity number. In the waiting pass each row is only waited for.
    for (units.seek(Seek::Ge, key); units.matchesPrefix(key); units.moveNext()) deleteRow(units, pass);
}

namespace {

// Opened on the main connection, not through openForReading, because these recordsets are written.
TableRecordset openForWriting(const QString& table, const QString& index) {
    TableRecordset rs = zq::mainDb().openTable(table);
    rs.setIndex(index);
    return rs;
}

// Runs a procedure body whose errors (opening a table, reading) are shown
// by the error handler; false when one was.
template <typename F>
bool reported(F&& body) {
    try {
        // The body's own result is passed through; false is also returned after an error has been
        // shown.
        return body();
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

}  // namespace

}  // namespace subrecords

using namespace subrecords;

namespace PCONTROLACTIVESP_MOD {
void Execute(Currency& IbCuit, int16_t& Ok) {
    zq::ProcedureEnd end;
    Ok = 0;
    // The codes that have special-minimum categories, read once.
    QSet<int32_t> special;
    {
        // The whole of MINESP is read once, so each activity is checked against the set rather
        // than the table.
        auto minesp = zq::openForReading(QStringLiteral("MINESP"), QStringLiteral("IMINESP"));
        for (; !minesp.eof(); minesp.moveNext()) special.insert(minesp.longValue("MinAct"));
    }
    auto act = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
    const std::vector<Value> key{Value(IbCuit)};
    bool any = false, failed = false;
    for (act.seek(Seek::Ge, key); act.matchesPrefix(key); act.moveNext()) {
        any = true;
        int32_t code = act.longValue("ActCod");
        // An activity fails when its code has categories and it declares no units, except code
        // 602180. One message is shown for each failing activity before Ok is set.
        if (special.contains(code) && act.integer("IbActivTotalUni") == 0 && code != 602180) {
            failed = true;
            QString text = QStringLiteral("Ha declarado la Actividad Especial ") +
                           zq_stdfu_mod::StrNumber(Value(code), 6, 0) + QStringLiteral(" y no declaro unidades.");
            zq::msgBox(text.trimmed(), zq::MsgButtons::Ok, zq::MsgIcon::Information);
        }
    }
    // Ok is 1 only with at least one activity and none failing; a taxpayer with no activities gets
    // 0.
    Ok = any && !failed ? 1 : 0;
}
}  // namespace PCONTROLACTIVESP_MOD

namespace PPRC45_MOD {
bool Execute(Currency& IbCuit) {
    zq::ProcedureEnd end;
    return reported([&] {
        auto units = openForWriting(QStringLiteral("IBUNIDAD"), QStringLiteral("IIBUNIDAD"));
        auto activities = openForWriting(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
        const std::vector<Value> key{Value(IbCuit)};
        return runBatch(zq::mainDb(), [&](Pass pass) {
            // The activities of the three codes, each written once.
            std::set<int16_t> fixed, written;
            for (activities.seek(Seek::Ge, key); activities.matchesPrefix(key); activities.moveNext())
                if (hasFixedUnits(activities.longValue("ActCod"))) fixed.insert(activities.integer("IbActivNro"));
            for (units.seek(Seek::Ge, key); units.matchesPrefix(key); units.moveNext()) {
                int16_t nro = units.integer("IbActivNro");
                if (!fixed.count(nro)) continue;
                // editRow returns false in the waiting pass, so the fields are set and written
                // only in the writing pass.
                if (editRow(units, pass)) {
                    units.set("UniCant", int16_t(1));
                    units.set("UniMinimo2016", Currency::fromInt(200));
                    units.set("UniMinimo2017", Currency::fromInt(300));
                    units.update();
                }
                // The activity row is written on the first unit of its number only. Seeking
                // repositions the activities recordset, which the first loop no longer needs.
                if (written.insert(nro).second && activities.seek(Seek::Eq, {Value(IbCuit), Value(nro)}) &&
                    editRow(activities, pass)) {
                    activities.set("IbActivTotalUni", int16_t(1));
                    activities.set("IbActivMinAnual2016", Currency::fromInt(2400));
                    activities.set("IbActivMinAnual2017", Currency::fromInt(3600));
                    activities.update();
                }
            }
        });
    });
}
}  // namespace PPRC45_MOD

namespace PAGREGAACTESP_MOD {
bool Execute(Currency& IbCuit, int16_t& IbActivNro, int32_t& ActCod, int16_t& Borrar) {
    zq::ProcedureEnd end;
    return reported([&] {
        auto units = openForWriting(QStringLiteral("IBUNIDAD"), QStringLiteral("IIBUNIDAD"));
        const std::vector<Value> key{Value(IbCuit), Value(IbActivNro)};
        // A nonzero Borrar only deletes the activity's unit rows and adds none.
        if (Borrar != 0) return runBatch(zq::mainDb(), [&](Pass pass) { deleteUnits(units, key, pass); });

        // The categories of the code in MinNro order.
        std::vector<int16_t> categories;
        {
            auto minesp = zq::openForReading(QStringLiteral("MINESP"), QStringLiteral("IMINESP"));
            for (; !minesp.eof(); minesp.moveNext())
                if (minesp.longValue("MinAct") == ActCod) categories.push_back(minesp.integer("MinNro"));
        }
        // A code without categories writes nothing and counts as success.
        if (categories.empty()) return true;
        return runBatch(zq::mainDb(), [&](Pass pass) {
            int16_t number = 0;
            for (int16_t minNro : categories) {
                // Units are numbered by position: categories 4, 7, 9 give UniNro 1, 2, 3 with
                // MinNro 4, 7, 9. An existing UniNro 2 is kept even if its MinNro differs.
                ++number;
                // A number the activity has keeps its row.
                if (units.seek(Seek::Eq, {Value(IbCuit), Value(IbActivNro), Value(number)})) continue;
                // In the waiting pass this notes a write and adds nothing.
                if (!adding(pass)) continue;
                units.addNew();
                units.set("IbCuit", IbCuit);
                units.set("IbActivNro", IbActivNro);
                units.set("UniNro", number);
                units.set("MinNro", minNro);
                units.update();
            }
        });
    });
}
}  // namespace PAGREGAACTESP_MOD

namespace PACTUALIZAMINIMO_MOD {
bool Execute(Currency& IbCuit, int16_t& IbActivNro, int16_t& TotalUni, Currency& MinAnual, Currency& MinAnual2013) {
    zq::ProcedureEnd end;
    // The outputs are zeroed first, so a failure while reading leaves them 0.
    TotalUni = 0;
    MinAnual = MinAnual2013 = Currency();
    return reported([&] {
        const std::vector<Value> key{Value(IbCuit), Value(IbActivNro)};
        int32_t count = 0;
        Currency sum, sum2013, sum2016, sum2017;
        {
            auto units = zq::openForReading(QStringLiteral("IBUNIDAD"), QStringLiteral("IIBUNIDAD"));
            for (units.seek(Seek::Ge, key); units.matchesPrefix(key); units.moveNext()) {
                // Counts and amounts are summed over every unit row of the activity.
                count += units.integer("UniCant");
                sum += units.currency("UniMinimo");
                sum2013 += units.currency("UNIMINIMO2013");
                sum2016 += units.currency("UniMinimo2016");
                sum2017 += units.currency("UniMinimo2017");
            }
        }
        const Currency twelve = Currency::fromInt(12);
        // The monthly amounts are divided by 12, so a sum of 2400 gives 200.
        MinAnual = Currency::divide(sum, twelve);
        MinAnual2013 = Currency::divide(sum2013, twelve);
        TotalUni = static_cast<int16_t>(count);

        auto activity = openForWriting(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
        // Without an activity row the sums are still returned but nothing is written, and the
        // result is true.
        if (!activity.seek(Seek::Eq, key)) return true;
        return runBatch(zq::mainDb(), [&](Pass pass) {
            // The row is looked up again in each pass, since it may have gone while the waiting
            // pass waited.
            if (!activity.seek(Seek::Eq, key) || !editRow(activity, pass)) return;
            activity.set("IbActivMinAnual", MinAnual);
            activity.set("IBACTIVMINANUAL2013", MinAnual2013);
            // The full count is stored here, while TotalUni receives it narrowed to 16 bits.
            activity.set("IbActivTotalUni", Value(count));
            activity.set("IbActivMinAnual2016", sum2016);
            // Stored undivided, like 2016: its readers divide it by 12.
            activity.set("IbActivMinAnual2017", sum2017);
            activity.update();
        });
    });
}
}  // namespace PACTUALIZAMINIMO_MOD
