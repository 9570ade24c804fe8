/*
 * Brings the open database up to the current schema at start-up. upgradeSteps first finds what is
 * missing: the start-up columns and indexes, the IBANOS table and the IBUNIDAD minimum columns. It
 * takes a safety copy when IBUNIDAD lacks those columns, applies every change inside one runBatch,
 * then runs the reference seeding and PPRC44_MOD where their columns exist. upgrade wraps this in
 * a BatchRun that holds other windows' input and keeps the messages until it ends. upgradeDatabase
 * shows them, while upgradeNewDatabase and makeCurrentDatabase turn them into error text for a
 * newly made file.
 */
#include "subrecords/upgrade.h"

#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/db/backup.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "runtime/ui/deferredmessages.h"
#include "runtime/ui/uiservices.h"
#include "schema/tables.h"
#include "subrecords/batch.h"
#include "subrecords/seeding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace subrecords {

namespace {

// Returns false when the table is absent or any listed column is; with the table present, an empty
// list gives true.
bool hasColumns(const zq::Database& db, const char* table, std::initializer_list<const char*> columns) {
    if (!db.hasTable(QLatin1String(table))) return false;
    const zq::TableDef def = db.tableDef(QLatin1String(table));
    for (const char* c : columns)
        if (!def.field(QLatin1String(c))) return false;
    return true;
}

struct Missing {
    QString table;  // as the schema names it
    std::vector<zq::FieldDef> fields;
};

// The columns to add, table by table, in the order the schema gives.
std::vector<Missing> missingColumns(const zq::Database& db) {
    std::vector<Missing> out;
    for (const QString& table : schema::tablesWithStartupFields()) {
        // Tables the file lacks are skipped here; only IBANOS is created whole, further down.
        if (!db.hasTable(table)) continue;
        const zq::TableDef have = db.tableDef(table);
        Missing m{table, {}};
        for (const zq::FieldDef& f : schema::startupFields(table))
            if (!have.field(f.name)) m.fields.push_back(f);  // found in any letter case
        // Tables with nothing missing are left out, so an empty result means there is no column
        // work.
        if (!m.fields.empty()) out.push_back(std::move(m));
    }
    return out;
}

struct MissingIndex {
    QString table;  // as the schema names it
    zq::IndexDef index;
};

// The start-up indexes missing from tables that are there, each once its
// fields are there (the columns added before it count). A file that cannot
// be written goes without them: they only make reading faster.
std::vector<MissingIndex> missingIndexes(const zq::Database& db, const std::vector<Missing>& columns) {
    std::vector<MissingIndex> out;
    if (db.isReadOnly()) return out;
    for (const schema::StartupIndex& s : schema::startupIndexes()) {
        if (!db.hasTable(s.table)) continue;
        const zq::TableDef have = db.tableDef(s.table);
        if (have.index(s.index.name)) continue;  // found in any letter case
        // Tells whether the field is queued for the same table in columns; table names are
        // compared exactly and field names in any letter case.
        auto added = [&](const QString& field) {
            for (const Missing& m : columns)
                if (m.table == s.table)
                    for (const zq::FieldDef& f : m.fields)
                        if (QString::compare(f.name, field, Qt::CaseInsensitive) == 0) return true;
            return false;
        };
        bool fields = true;
        // An index on A and B is queued when A is already there and B is either there or queued;
        // when B is neither, the index is left out.
        for (const QString& f : s.index.fields) fields = fields && (have.field(f) || added(f));
        if (fields) out.push_back({s.table, s.index});
    }
    return out;
}

}  // namespace

namespace {

UpgradeResult upgradeSteps(bool interactive);

// While the upgrade holds other windows' input, no message box could take
// its answer: the messages are kept, in order, and shown once the upgrade
// has ended (or, for the tools, returned as text).
using zq::DeferredMessages;

// The braces end BatchRun and the yields before the messages are shown, so they appear once other
// windows take input again; when not interactive, they stay in deferred.kept for the caller.
UpgradeResult upgrade(bool interactive, DeferredMessages& deferred) {
    UpgradeResult r;
    {
        // Other windows take no input until the upgrade ends; its yields
        // only let them repaint.
        zq::BatchRun batch;
        UpgradeYields yields(batch);
        r = upgradeSteps(interactive);
    }
    if (interactive) deferred.show();
    return r;
}

UpgradeResult upgradeSteps(bool interactive) {
    UpgradeResult r;
    zq::ProcedureEnd end;
    zq::Database& db = zq::mainDb();

    std::vector<Missing> missing;
    std::vector<MissingIndex> indexes;
    bool createYears = false, hasUnits = false, had2017 = false;
    // A failure while probing is handled, sets schemaFailed and returns before anything is copied
    // or changed.
    try {
        missing = missingColumns(db);
        indexes = missingIndexes(db, missing);
        createYears = !db.hasTable(QStringLiteral("IBANOS"));
        hasUnits = db.hasTable(QStringLiteral("IBUNIDAD"));
        had2017 = hasColumns(db, "IBUNIDAD", {"UniMinimo2017"});
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        r.schemaFailed = true;
        return r;
    }
    // A copy is taken only when IBUNIDAD exists and lacks UniMinimo2017 or UniMinimo2016. Without
    // IBUNIDAD there is no copy, yet had2017 is false, so update2017 still runs.
    const bool needsCopy = hasUnits && !(had2017 && hasColumns(db, "IBUNIDAD", {"UniMinimo2016"}));
    const bool run2017 = !had2017;

    if (needsCopy) {
        r.copied = PSALVA_MOD::Execute();
        r.copyFailed = !r.copied;
    }
    // A failed copy skips all schema work for this start; nothing runs either when nothing is
    // missing and the 2017 update is done.
    if (!r.copyFailed && (!missing.empty() || !indexes.empty() || createYears || run2017)) {
        Yield yield;
        QStringList added;
        bool ok = runBatch(db, [&](Pass pass) {
            // The list is cleared on each pass, so only the last pass's additions reach r.added;
            // each step runs only in passes where adding(pass) holds.
            added.clear();
            for (const Missing& m : missing)
                for (const zq::FieldDef& f : m.fields) {
                    if (!adding(pass)) continue;
                    db.addField(m.table, f);
                    added << m.table + u'.' + f.name;
                }
            for (const MissingIndex& m : indexes) {
                if (!adding(pass)) continue;
                db.createIndex(m.table, m.index);
                added << m.table + u'.' + m.index.name;
            }
            if (createYears && adding(pass)) {
                db.createTable(schema::table("IBANOS"));
                added << QStringLiteral("IBANOS");
            }
            if (run2017) update2017(pass, yield);
        });
        // On failure, r.added stays empty and updated2017 stays false.
        if (ok) {
            r.added = added;
            r.updated2017 = run2017;
        } else {
            r.schemaFailed = true;
        }
    }

    // Every start: only where the columns they write are there.
    if (hasColumns(db, "MINESP", {"MINIMP2013", "MINIMP2017"}) && db.hasTable(QStringLiteral("CARACTER")) &&
        db.hasTable(QStringLiteral("IBCREDFIS")) && db.hasTable(QStringLiteral("ACTIVIDADES")))
        seedReferenceRows(interactive);
    // Like the seeding, this runs on every start once both 2017 columns exist, not only after an
    // upgrade.
    if (hasColumns(db, "IBUNIDAD", {"UniMinimo2017"}) && hasColumns(db, "MINESP", {"MINIMP2017"})) PPRC44_MOD::Execute();
    return r;
}

}  // namespace

UpgradeResult upgradeDatabase() {
    DeferredMessages deferred;
    return upgrade(true, deferred);
}

// Success needs no failure and no message at all. Any message kept during the upgrade, or a thrown
// error's text, makes it fail with those texts joined by line breaks; with no text, it fails with
// a general failure text.
bool upgradeNewDatabase(QString* error) {
    DeferredMessages deferred;
    UpgradeResult r;
    QStringList texts;
    try {
        r = upgrade(false, deferred);
    } catch (const zq::Error& e) {
        texts << e.text();
        r.schemaFailed = true;
    }
    for (const auto& m : deferred.kept) texts << m.text;
    // The safety copy of a new file is deleted once it has been taken.
    if (r.copied) QFile::remove(QFileInfo(zq::mainDb().path()).dir().filePath(QLatin1String(kSafetyCopyName)));
    bool ok = !r.schemaFailed && !r.copyFailed && texts.isEmpty();
    if (!ok && error) *error = texts.isEmpty() ? QStringLiteral("La actualización de la base de datos falló") : texts.join(u'\n');
    return ok;
}

void makeCurrentDatabase(const QString& path, schema::MakeOptions options) {
    // The shape is forced to Original. finish opens the made file as the application's database
    // and upgrades it. It then closes and clears that database and removes its lock side file
    // whether or not the upgrade worked, and throws with the reason when it did not.
    options.shape = schema::Shape::Original;
    const QString password = options.password;
    options.finish = [password](const QString& made) {
        QString why;
        bool upgraded = false;
        try {
            zq::DatabaseOptions o;
            o.password = password;
            zq::app().db = zq::Database::open(made, o);
            upgraded = upgradeNewDatabase(&why);
        } catch (const zq::Error& e) {
            why = e.text();
        }
        zq::app().db.close();
        zq::app().db = zq::Database();
        QFile::remove(made + QStringLiteral(".lck"));  // the upgrade's row-lock side file
        if (!upgraded) throw zq::Error(zq::err::InvalidArgument, QStringLiteral("No se pudo actualizar la base nueva: %1").arg(why));
    };
    schema::makeDatabase(path, options);
}

}  // namespace subrecords

namespace PSALVA_MOD {
// Copies the database beside its own file under kSafetyCopyName. On failure it shows the reason
// and returns false, which upgradeSteps records as copyFailed and which stops the upgrade for this
// start.
bool Execute() {
    zq::ProcedureEnd end;
    const zq::Database& db = zq::mainDb();
    const QString destination = QFileInfo(db.path()).dir().filePath(QLatin1String(subrecords::kSafetyCopyName));
    try {
        zq::copyDatabase(db, destination);
        return true;
    } catch (const zq::Error& e) {
        zq::msgBox(QStringLiteral("No se pudo hacer la copia de seguridad de la base de datos antes de actualizarla, "
                                  "en %1:\n%2\nLa base de datos no se actualiza; se intentará de nuevo en el próximo inicio.")
                       .arg(QDir::toNativeSeparators(destination), e.text()),
                   zq::MsgButtons::Ok, zq::MsgIcon::Exclamation);
        return false;
    }
}
}  // namespace PSALVA_MOD
