#include "reference/activation.h"

#include "reference/officedates.h"
#include "runtime/data/procframe.h"
#include "reference/updaterun.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/collation.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace reference {

namespace {

// Thrown to leave an activation that must keep nothing (the program is
// ending, or a row could not be deleted and the error was already shown).
struct Abandon {};

void step(UpdateRun& run) {
    if (!run.step()) throw Abandon{};
}

// Deletes every row of the live table; a row another user holds is waited
// for (LockEdit) before it is deleted. When nobody else is editing any row,
// one statement does it: a row someone starts to edit afterwards cannot be
// written before this transaction ends, and is gone then.
void deleteAllRows(zq::TableRecordset& rs, UpdateRun& run) {
    zq::Database db = rs.database();
    if (!db.rowLocksHeldElsewhere()) {
        db.deleteAll(rs.tableName());
        step(run);
        return;
    }
    rs.moveFirst();
    while (!rs.eof()) {
        try {
            rs.deleteRow();
        } catch (const zq::Error& e) {
            if (!zq_stdfu_mod::IsLockConflict(e.number())) throw;
            zq_stdfu_mod::LockEdit(rs);
            if (rs.editMode() != zq::EditMode::Editing) throw Abandon{};  // the handler has shown why
            rs.deleteRow();
        }
        rs.moveNext();
        step(run);
    }
}

// Replaces every row of the live table with `count` new ones, in order:
// `fill` sets the fields of row i (`col` holds the indexes of `columns`). A
// row the engine refuses is skipped. Returns the rows added.
int64_t replaceRows(const zq::Database& db, const char* table, const char* index, std::initializer_list<const char*> columns,
                    size_t count,
                    const std::function<void(zq::TableRecordset&, const std::vector<int>&, size_t)>& fill,
                    UpdateRun& run) {
    zq::TableRecordset live = db.openTable(QString::fromLatin1(table));
    live.setIndex(QString::fromLatin1(index));
    deleteAllRows(live, run);
    std::vector<int> col;
    for (const char* c : columns) col.push_back(live.fieldIndex(QString::fromLatin1(c)));
    int64_t added = 0;
    for (size_t i = 0; i < count; ++i) {
        if (addRowOrSkip(live, [&] { fill(live, col, i); })) ++added;
        step(run);
    }
    return added;
}

// Runs an activation: `body` works inside the transaction and returns the
// message of a refusal (nothing then is kept) or an empty text.
ActivationResult activate(const std::function<QString(zq::Database&, UpdateRun&, int64_t&)>& body,
                          const QString& doneMessage) {
    ActivationResult r;
    UpdateRun run;
    if (!run.acquired()) return r;
    zq::ProcedureEnd end;
    try {
        zq::Database db = zq::mainDb();
        zq::Transaction tr(db);
        QString refusal = body(db, run, r.rows);
        if (!refusal.isEmpty()) {
            r.message = refusal;
            r.rows = 0;
        } else {
            tr.commit();
            r.replaced = true;
            r.message = doneMessage;
        }
    } catch (const Abandon&) {
        r = ActivationResult{};
    } catch (const zq::Error& e) {
        r = ActivationResult{};
        if (!zq::programEnded()) ZQ_LOCFU_MOD::HandleError(e);
    }
    return r;
}

struct DueDate {
    int16_t category, digit, year, month;
    zq::Date due;
};

QString activateDueDatesIn(zq::Database& db, UpdateRun& run, int64_t& written) {
    zq::TableRecordset staged = zq::openForReading(QStringLiteral("FECAUX"), QStringLiteral("IFECAUX"));
    if (staged.eof()) return QStringLiteral("Archivo sin Datos.No se actualiza vencimientos");
    const int sCat = staged.fieldIndex(u"FecAuxCateg"), sDig = staged.fieldIndex(u"FecAuxDigito"),
              sPeri = staged.fieldIndex(u"FecAuxPeri"), sDue = staged.fieldIndex(u"FecAuxFecVen");
    std::vector<DueDate> rows;
    for (; !staged.eof(); staged.moveNext()) {
        DueDate d{};
        d.category = staged.value(sCat).toInteger();
        d.digit = staged.value(sDig).toInteger();
        splitPeriod(staged.value(sPeri).toLong(), d.year, d.month);
        d.due = officeDate(static_cast<double>(staged.value(sDue).toLong()));
        if (d.category == 0) return QStringLiteral("Registro vacío. NO importa vencimientos");
        if (d.due.isEmpty()) return QStringLiteral("Fecha Vencimiento vacia. NO importa vencimientos");
        rows.push_back(d);
        step(run);
    }
    staged.close();

    written = replaceRows(db, "FECVENCI", "IFECVENCI", {"FecCat", "FecDig", "FecPAno", "FecPMes", "FecVen"}, rows.size(),
                          [&](zq::TableRecordset& live, const std::vector<int>& col, size_t i) {
                              const DueDate& d = rows[i];
                              live.set(col[0], d.category);
                              live.set(col[1], d.digit);
                              live.set(col[2], d.year);
                              live.set(col[3], d.month);
                              live.set(col[4], d.due);
                          },
                          run);
    return {};
}

struct Agent {
    QString code;
    zq::Currency cuit;
    QString group;
    QString name;
    zq::Date start, end;
};

// Agent codes as the live table's index compares them.
struct CodeOrder {
    bool operator()(const QString& a, const QString& b) const { return zq::collate(a, b) < 0; }
};

QString activateAgentsIn(zq::Database& db, UpdateRun& run, int64_t& written) {
    zq::TableRecordset staged = zq::openForReading(QStringLiteral("AGEAUX"), QStringLiteral("IAGEAUX"));
    if (staged.eof()) return QStringLiteral("Archivo sin Datos.No se actualiza agentes");
    const int sCode = staged.fieldIndex(u"AXAgente"), sCuit = staged.fieldIndex(u"AXCuit"),
              sGroup = staged.fieldIndex(u"AXGrupo"), sName = staged.fieldIndex(u"AXNombre"),
              sStart = staged.fieldIndex(u"AXFecIni"), sEnd = staged.fieldIndex(u"AXFecFin");
    // One row per agent code, trailing blanks ignored, in the order first
    // met: it keeps the code as the first staged row of the agent has it and
    // takes the values of each later one, so the last in index order wins.
    std::vector<Agent> agents;
    std::map<QString, size_t, CodeOrder> byCode;
    for (; !staged.eof(); staged.moveNext()) {
        Agent a;
        a.code = staged.value(sCode).toText();
        a.cuit = staged.value(sCuit).toCurrency();
        a.group = staged.value(sGroup).toText();
        a.name = staged.value(sName).toText();
        a.start = officeDate(staged.value(sStart).toText());
        a.end = officeDate(staged.value(sEnd).toText());
        auto [at, isNew] = byCode.try_emplace(trimRight(a.code), agents.size());
        if (isNew) {
            agents.push_back(std::move(a));
        } else {
            Agent& kept = agents[at->second];
            a.code = std::move(kept.code);
            kept = std::move(a);
        }
        step(run);
    }
    staged.close();
    byCode.clear();

    written = replaceRows(db, "AGENTES", "IAGENTES", {"AGAgente", "AGCuit", "AGGrupo", "AGNombre", "AGFecIni", "AGFecFin"},
                          agents.size(),
                          [&](zq::TableRecordset& live, const std::vector<int>& col, size_t i) {
                              const Agent& a = agents[i];
                              live.set(col[0], a.code);
                              live.set(col[1], a.cuit);
                              live.set(col[2], a.group);
                              live.set(col[3], a.name);
                              live.set(col[4], a.start);
                              live.set(col[5], a.end);
                          },
                          run);
    return {};
}

void showInformation(const QString& message) {
    if (!message.isEmpty()) zq::msgBox(message, zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

}  // namespace

ActivationResult activateDueDates() {
    return activate(activateDueDatesIn, QStringLiteral("Vencimientos Actualizados"));
}

ActivationResult activateAgents() { return activate(activateAgentsIn, QStringLiteral("Tabla Actualizada")); }

}  // namespace reference

namespace PACTVENCIM_MOD {
void Execute() { reference::showInformation(reference::activateDueDates().message); }
}  // namespace PACTVENCIM_MOD

namespace PACTAGENTE_MOD {
void Execute() { reference::showInformation(reference::activateAgents().message); }
}  // namespace PACTAGENTE_MOD
