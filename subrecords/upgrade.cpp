#include "subrecords/upgrade.h"

#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/db/backup.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/uiservices.h"
#include "schema/tables.h"
#include "subrecords/batch.h"
#include "subrecords/seeding.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

namespace subrecords {

namespace {

// Holds back user input for as long as it lives: keys, clicks and wheel
// turns reach no window, so that no form opens on a half-upgraded database.
// A message box the upgrade shows still takes its answer.
class InputHold : public QObject {
public:
    InputHold() {
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputHold() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
                   QApplication::activeModalWidget() == nullptr;
        default:
            return false;
        }
    }
};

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
        if (!db.hasTable(table)) continue;
        const zq::TableDef have = db.tableDef(table);
        Missing m{table, {}};
        for (const zq::FieldDef& f : schema::startupFields(table))
            if (!have.field(f.name)) m.fields.push_back(f);  // found in any letter case
        if (!m.fields.empty()) out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

namespace {

// Takes the messages of a tool's upgrade as text instead of showing them.
class RecordingUi : public zq::QtUi {
public:
    zq::MsgResult message(const zq::MessageRequest& r) override {
        texts << r.text;
        return zq::MsgResult::Ok;
    }
    QStringList texts;
};

UpgradeResult upgrade(bool interactive) {
    UpgradeResult r;
    InputHold hold;
    zq::ProcedureEnd end;
    zq::Database& db = zq::mainDb();

    std::vector<Missing> missing;
    bool createYears = false, hasUnits = false, had2017 = false;
    try {
        missing = missingColumns(db);
        createYears = !db.hasTable(QStringLiteral("IBANOS"));
        hasUnits = db.hasTable(QStringLiteral("IBUNIDAD"));
        had2017 = hasColumns(db, "IBUNIDAD", {"UniMinimo2017"});
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        r.schemaFailed = true;
        return r;
    }
    const bool needsCopy = hasUnits && !(had2017 && hasColumns(db, "IBUNIDAD", {"UniMinimo2016"}));
    const bool run2017 = !had2017;

    if (needsCopy) {
        r.copied = PSALVA_MOD::Execute();
        r.copyFailed = !r.copied;
    }
    if (!r.copyFailed && (!missing.empty() || createYears || run2017)) {
        Yield yield;
        QStringList added;
        bool ok = runBatch(db, [&](Pass pass) {
            if (pass == Pass::Write) {
                added.clear();
                for (const Missing& m : missing)
                    for (const zq::FieldDef& f : m.fields) {
                        db.addField(m.table, f);
                        added << m.table + u'.' + f.name;
                    }
                if (createYears) {
                    db.createTable(schema::table("IBANOS"));
                    added << QStringLiteral("IBANOS");
                }
            }
            if (run2017) update2017(pass, yield);
        });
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
    if (hasColumns(db, "IBUNIDAD", {"UniMinimo2017"}) && hasColumns(db, "MINESP", {"MINIMP2017"})) PPRC44_MOD::Execute();
    return r;
}

}  // namespace

UpgradeResult upgradeDatabase() { return upgrade(true); }

bool upgradeNewDatabase(QString* error) {
    RecordingUi recording;
    zq::UiServices* previous = zq::setUi(&recording);
    UpgradeResult r;
    try {
        r = upgrade(false);
    } catch (const zq::Error& e) {
        recording.texts << e.text();
        r.schemaFailed = true;
    }
    zq::setUi(previous);
    if (r.copied) QFile::remove(QFileInfo(zq::mainDb().path()).dir().filePath(QLatin1String(kSafetyCopyName)));
    bool ok = !r.schemaFailed && !r.copyFailed && recording.texts.isEmpty();
    if (!ok && error) *error = recording.texts.isEmpty() ? QStringLiteral("La actualización de la base de datos falló") : recording.texts.join(u'\n');
    return ok;
}

}  // namespace subrecords

namespace PSALVA_MOD {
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
