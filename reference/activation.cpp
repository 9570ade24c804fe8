#include "reference/activation.h"

#include "reference/officedates.h"
#include "runtime/data/procframe.h"
#include "runtime/forms/batchrun.h"
#include "runtime/data/recordaccess.h"
#include "reference/imports.h"
#include "runtime/db/staging.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace reference {

namespace {

// Thrown to leave an activation that must keep nothing (the program is
// ending, or a row could not be deleted and the error was already shown).
struct Abandon {};

void step(zq::BatchRun& run) {
    if (!run.step()) throw Abandon{};
}

// Deletes every row of the live table in one statement. The activation
// holds the table's key exclusive (taken before its transaction opened), so
// no other user holds a row of it, nor can take one until it ends.
void emptyLive(const zq::Database& db, const char* table, zq::BatchRun& run) {
    step(run);  // a turn between what came before (the import's commit) and the deletion
    zq::emptyTableFast(db, QString::fromLatin1(table));
    step(run);
}

// The conversions of the office's forms that the set-wise copies use.
void registerOfficeConversions(const zq::Database& db) {
    zq::registerConversion(
        db, QStringLiteral("ZQ_OFFICE_DATE_TEXT"),
        [](const zq::Value& v) { return zq::Value(officeDate(v.isNull() ? QString() : v.toText())); },
        [](std::string_view utf8) -> std::optional<zq::Value> {
            if (std::optional<zq::Date> d = plainOfficeDate(utf8)) return zq::Value(*d);
            return std::nullopt;
        });
    zq::registerConversion(db, QStringLiteral("ZQ_OFFICE_DATE_NUMBER"), [](const zq::Value& v) {
        return zq::Value(officeDate(static_cast<double>(v.isNull() ? 0 : v.toLong())));
    });
    zq::registerConversion(db, QStringLiteral("ZQ_PERIOD_YEAR"), [](const zq::Value& v) {
        int16_t year = 0, month = 0;
        splitPeriod(v.isNull() ? 0 : v.toLong(), year, month);
        return zq::Value(year);
    });
    zq::registerConversion(db, QStringLiteral("ZQ_PERIOD_MONTH"), [](const zq::Value& v) {
        int16_t year = 0, month = 0;
        splitPeriod(v.isNull() ? 0 : v.toLong(), year, month);
        return zq::Value(month);
    });
}

// Runs an activation of the live table `live`: `body` works inside the
// transaction. When the import skipped records, the user is asked first
// (default No). The staged rows are tested first, outside the transaction
// (they are this connection's own, and no other batch runs meanwhile):
// `check` returns the message of a refusal or an empty text.
//
// Other users are waited for only before the transaction opens: the live
// table's key is taken exclusive there, waiting (with the status text after
// two seconds, as for a row) while another user edits a row of it, so that
// nothing inside the transaction waits for anybody. Meanwhile an entry of
// another user on that table finds its row reserved, and a new row another
// user saves waits for the write lock and goes in after the activation.
ActivationResult activate(ReferenceFile file, const char* live,
                          const std::function<QString(zq::Database&, zq::BatchRun&)>& check,
                          const std::function<void(zq::Database&, zq::BatchRun&, int64_t&)>& body,
                          const QString& doneMessage, const QString& tableName) {
    ActivationResult r;
    zq::BatchRun run;
    if (!run.acquired()) {
        r.message = zq::batchRefusedMessage();
        return r;
    }
    zq::ProcedureEnd end;
    try {
        zq::Database db = zq::mainDb();
        QString refusal = check(db, run);
        if (!refusal.isEmpty()) {
            r.message = refusal;
            return r;
        }
    } catch (const Abandon&) {
        return ActivationResult{};
    } catch (const zq::Error& e) {
        if (!zq::programEnded()) ZQ_LOCFU_MOD::HandleError(e);
        return ActivationResult{};
    }
    if (SkippedRecords skipped = lastImportSkipped(file); skipped.count > 0) {
        QString question = QStringLiteral("El archivo importado tenía %1 registro(s) que no se pudieron leer (el primero es el "
                                          "registro %2). ¿Reemplaza igualmente la tabla de %3?")
                               .arg(skipped.count)
                               .arg(skipped.first)
                               .arg(tableName);
        if (zq::msgBox(question, zq::MsgButtons::YesNo, zq::MsgIcon::Question, 1) != zq::MsgResult::Yes) return r;
    }
    try {
        zq::Database db = zq::mainDb();
        registerOfficeConversions(db);
        zq::RowLockSet held(db);
        zq_stdfu_mod::KeyHold(held, u"tabla", {zq::Value(QString::fromLatin1(live))});
        step(run);
        zq::Transaction tr(db);
        body(db, run, r.rows);
        tr.commit();
        r.replaced = true;
        r.message = doneMessage;
    } catch (const Abandon&) {
        r = ActivationResult{};
    } catch (const zq::Error& e) {
        r = ActivationResult{};
        if (!zq::programEnded()) ZQ_LOCFU_MOD::HandleError(e);
    }
    return r;
}

// The rows a set-wise slice added count as written one by one; a slice
// that wrote nothing (one that only read) counts as one step.
std::function<void(int64_t)> stepPerRow(zq::BatchRun& run) {
    return [&run](int64_t rows) {
        for (int64_t i = 0; i < std::max<int64_t>(rows, 1); ++i) step(run);
    };
}

QString checkDueDates(zq::Database& db, zq::BatchRun& run) {
    // The staged rows in index order.
    {
        zq::SqlRecordset staged = zq::stagedRows(db, QStringLiteral("FECAUX"), {QStringLiteral("FecAuxCateg"), QStringLiteral("FecAuxFecVen")},
                                                 {QStringLiteral("FecAuxCateg"), QStringLiteral("FecAuxDigito"), QStringLiteral("FecAuxPeri")});
        if (staged.eof()) return QStringLiteral("Archivo sin Datos.No se actualiza vencimientos");
        for (; !staged.eof(); staged.moveNext()) {
            if (staged.value(0).toInteger() == 0) return QStringLiteral("Registro vacío. NO importa vencimientos");
            if (officeDate(static_cast<double>(staged.value(1).toLong())).isEmpty())
                return QStringLiteral("Fecha Vencimiento vacia. NO importa vencimientos");
            step(run);
        }
    }
    return {};
}

void activateDueDatesIn(zq::Database& db, zq::BatchRun& run, int64_t& written) {
    emptyLive(db, "FECVENCI", run);
    zq::StagedReplacement rep;
    rep.staging = QStringLiteral("FECAUX");
    rep.live = QStringLiteral("FECVENCI");
    rep.order = {QStringLiteral("FecAuxCateg"), QStringLiteral("FecAuxDigito"), QStringLiteral("FecAuxPeri")};
    rep.columns = {{QStringLiteral("FecCat"), QStringLiteral("FecAuxCateg"), {}},
                   {QStringLiteral("FecDig"), QStringLiteral("FecAuxDigito"), {}},
                   {QStringLiteral("FecPAno"), QStringLiteral("FecAuxPeri"), QStringLiteral("ZQ_PERIOD_YEAR")},
                   {QStringLiteral("FecPMes"), QStringLiteral("FecAuxPeri"), QStringLiteral("ZQ_PERIOD_MONTH")},
                   {QStringLiteral("FecVen"), QStringLiteral("FecAuxFecVen"), QStringLiteral("ZQ_OFFICE_DATE_NUMBER")}};
    rep.afterSlice = stepPerRow(run);
    written = zq::replaceFromStaged(db, rep);
}

QString checkAgents(zq::Database& db, zq::BatchRun&) {
    if (!zq::hasStaged(db, QStringLiteral("AGEAUX"))) return QStringLiteral("Archivo sin Datos.No se actualiza agentes");
    return {};
}

void activateAgentsIn(zq::Database& db, zq::BatchRun& run, int64_t& written) {
    emptyLive(db, "AGENTES", run);
    // One row per agent code, trailing blanks ignored: it keeps the code as
    // the first staged row of the agent has it and takes the values of the
    // last one in index order.
    zq::StagedReplacement rep;
    rep.staging = QStringLiteral("AGEAUX");
    rep.live = QStringLiteral("AGENTES");
    rep.order = {QStringLiteral("AXAgente"), QStringLiteral("AXFecIni"), QStringLiteral("AXGrupo"), QStringLiteral("AXFecFin")};
    rep.groupBy = QStringLiteral("AXAgente");
    rep.keepFirst = {QStringLiteral("AGAgente")};
    rep.columns = {{QStringLiteral("AGAgente"), QStringLiteral("AXAgente"), {}},
                   {QStringLiteral("AGCuit"), QStringLiteral("AXCuit"), {}},
                   {QStringLiteral("AGGrupo"), QStringLiteral("AXGrupo"), {}},
                   {QStringLiteral("AGNombre"), QStringLiteral("AXNombre"), {}},
                   {QStringLiteral("AGFecIni"), QStringLiteral("AXFecIni"), QStringLiteral("ZQ_OFFICE_DATE_TEXT")},
                   {QStringLiteral("AGFecFin"), QStringLiteral("AXFecFin"), QStringLiteral("ZQ_OFFICE_DATE_TEXT")}};
    rep.afterSlice = stepPerRow(run);
    written = zq::replaceFromStaged(db, rep);
}

void showInformation(const QString& message) {
    if (!message.isEmpty()) zq::msgBox(message, zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

}  // namespace

ActivationResult activateDueDates() {
    return activate(ReferenceFile::DueDates, "FECVENCI", checkDueDates, activateDueDatesIn,
                    QStringLiteral("Vencimientos Actualizados"), QStringLiteral("vencimientos"));
}

ActivationResult activateAgents() {
    return activate(ReferenceFile::Agents, "AGENTES", checkAgents, activateAgentsIn, QStringLiteral("Tabla Actualizada"),
                    QStringLiteral("agentes"));
}

}  // namespace reference

namespace PACTVENCIM_MOD {
void Execute() { reference::showInformation(reference::activateDueDates().message); }
}  // namespace PACTVENCIM_MOD

namespace PACTAGENTE_MOD {
void Execute() { reference::showInformation(reference::activateAgents().message); }
}  // namespace PACTAGENTE_MOD
