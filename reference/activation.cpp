#include "reference/activation.h"

#include "reference/officedates.h"
#include "reference/updaterun.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/collation.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <functional>
#include <map>
#include <vector>

namespace reference {

namespace {

// Thrown to leave an activation that must keep nothing (the program is
// ending, or a row could not be deleted and the error was already shown).
struct Abandon {};

zq::TableRecordset openOnIndex(const zq::Database& db, const char* table, const char* index) {
    zq::TableRecordset rs = db.openTable(QString::fromLatin1(table));
    rs.setIndex(QString::fromLatin1(index));
    rs.moveFirst();
    return rs;
}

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

// Runs an activation: `body` works inside the transaction and returns the
// message of a refusal (nothing then is kept) or an empty text.
ActivationResult activate(const std::function<QString(zq::Database&, UpdateRun&, int64_t&)>& body,
                          const QString& doneMessage) {
    ActivationResult r;
    UpdateRun run;
    if (!run.acquired()) return r;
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
    if (zq::mainDb().isOpen()) zq::mainDb().idle();
    zq::restoreNormalPointer();
    return r;
}

struct DueDate {
    int16_t category, digit, year, month;
    zq::Date due;
};

QString activateDueDatesIn(zq::Database& db, UpdateRun& run, int64_t& written) {
    zq::TableRecordset staged = openOnIndex(db, "FECAUX", "IFECAUX");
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

    zq::TableRecordset live = openOnIndex(db, "FECVENCI", "IFECVENCI");
    deleteAllRows(live, run);
    const int cat = live.fieldIndex(u"FecCat"), dig = live.fieldIndex(u"FecDig"), year = live.fieldIndex(u"FecPAno"),
              month = live.fieldIndex(u"FecPMes"), due = live.fieldIndex(u"FecVen");
    for (const DueDate& d : rows) {
        bool added = addRowOrSkip(live, [&] {
            live.set(cat, d.category);
            live.set(dig, d.digit);
            live.set(year, d.year);
            live.set(month, d.month);
            live.set(due, d.due);
        });
        if (added) ++written;
        step(run);
    }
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
    zq::TableRecordset staged = openOnIndex(db, "AGEAUX", "IAGEAUX");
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

    zq::TableRecordset live = openOnIndex(db, "AGENTES", "IAGENTES");
    deleteAllRows(live, run);
    const int code = live.fieldIndex(u"AGAgente"), cuit = live.fieldIndex(u"AGCuit"),
              group = live.fieldIndex(u"AGGrupo"), name = live.fieldIndex(u"AGNombre"),
              start = live.fieldIndex(u"AGFecIni"), end = live.fieldIndex(u"AGFecFin");
    for (const Agent& a : agents) {
        bool added = addRowOrSkip(live, [&] {
            live.set(code, a.code);
            live.set(cuit, a.cuit);
            live.set(group, a.group);
            live.set(name, a.name);
            live.set(start, a.start);
            live.set(end, a.end);
        });
        if (added) ++written;
        step(run);
    }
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
