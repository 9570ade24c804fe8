/*
 * Creates one work database per run under a random free name, first in the temporary folder and
 * then in the current folder. It deletes the database and its side files on request or at the end
 * of the program. A single State holds the database, its absolute path and whether it is open:
 * database() creates it on first use, and closeAndDelete() resets it so a later call makes a new
 * file. Helpers here also build the field and index definitions for its tables.
 */
#include "runtime/tempdb/tempdb.h"

#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace zq {

// Outside the unnamed namespace because AddFieldDef in zq_stdfu_mod throws it for an unknown type
// code.
constexpr int kInvalidFieldType = 3259;

namespace {

constexpr int kNameExists = 3204;       // a database of that name already exists
// Names tried in the temporary folder, then in the current folder.
constexpr int kTempFolderNames = 10;
constexpr int kFallbackNames = 100;

struct State {
    Database db;
    QString path;
    bool open = false;
};

State& state() {
    static State s;
    return s;
}

// Appends "/" unless the folder already ends in either separator: "C:\Temp" becomes "C:\Temp/",
// while "/tmp/" stays as it is.
QString withSeparator(QString folder) {
    if (!folder.endsWith(u'/') && !folder.endsWith(QDir::separator())) folder += u'/';
    return folder;
}

QString temporaryFolder() {
    QString folder = ui().environment(QStringLiteral("TEMP")).trimmed();
    if (folder.isEmpty()) folder = ui().environment(QStringLiteral("TMP")).trimmed();
    if (folder.isEmpty()) folder = QDir::tempPath();
    return withSeparator(folder);
}

// The engine keeps two side files next to the database; a leftover of
// either belongs to someone else's database.
QStringList filesOf(const QString& path) {
    return {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

// A name counts as taken when any of the three files exists, even a side file on its own.
bool nameTaken(const QString& path) {
    for (const QString& f : filesOf(path))
        if (QFileInfo::exists(f)) return true;
    return false;
}

// Creates the database under `path` unless a file claimed the name first
// (another copy of the program); never replaces an existing file.
bool tryCreate(const QString& path) {
    if (nameTaken(path)) return false;
    DatabaseOptions options;
    options.rowLocks = false;
    options.durable = false;
    try {
        State& s = state();
        s.db = Database::create(path, options);
        // Stored as an absolute path so closeAndDelete finds the files even if the current folder
        // changes later.
        s.path = QFileInfo(path).absoluteFilePath();
        s.open = true;
        // The end of the program (and the main window's unload) closes it.
        app().closeTempDatabase = &TempDb::closeAndDelete;
        return true;
    } catch (const Error& e) {
        // Another process created this name between the check and the create, so the caller tries
        // the next name. Any other error goes up to openWorkDatabase.
        if (e.number() == kNameExists) return false;
        throw;
    }
}

QRandomGenerator& nameGenerator() {
    static QRandomGenerator g(QRandomGenerator::global()->generate());
    return g;
}

void openWorkDatabase() {
    if (state().open) return;
    // Mixes the clock's milliseconds with the process id, so two copies started in the same
    // millisecond draw different names.
    zq_stdfu_mod::SeedRandomNames(static_cast<quint32>(ui().now().toMSecsSinceEpoch()) ^
                                  static_cast<quint32>(QCoreApplication::applicationPid()));
    try {
        const QString folder = temporaryFolder();
        for (int i = 0; i < kTempFolderNames; ++i)
            if (tryCreate(folder + zq_stdfu_mod::RandomName() + QStringLiteral(".MDB"))) return;
        // Reached only after all ten temporary-folder names were taken or refused; up to a hundred
        // more are tried here.
        const QString current = withSeparator(QDir::currentPath());
        for (int i = 0; i < kFallbackNames; ++i)
            if (tryCreate(current + zq_stdfu_mod::RandomName() + QStringLiteral(".TMP"))) return;
        throw Error(kNameExists,
                    QStringLiteral("No hay un nombre libre para la base de trabajo en '%1' ni en '%2'").arg(folder, current));
    } catch (const Error& e) {
        msgBox(QStringLiteral(" Error no. ") + QString::number(e.number()) + u' ' + e.text(), MsgButtons::Ok,
               MsgIcon::None);
        endProgram(1);
    }
}

}  // namespace

Database TempDb::database() {
    openWorkDatabase();
    return state().db;
}

bool TempDb::isOpen() { return state().open; }

QString TempDb::path() { return state().open ? state().path : QString(); }

void TempDb::closeAndDelete() {
    State& s = state();
    if (!s.open) return;
    // Close errors are swallowed so the files are still removed; the cleared state lets a later
    // database() call create a fresh file under a new name.
    try {
        s.db.close();
    } catch (...) {
    }
    for (const QString& f : filesOf(s.path)) QFile::remove(f);
    s.db = Database();
    s.path.clear();
    s.open = false;
}

}  // namespace zq

namespace zq_stdfu_mod {

void TempDatabase(int16_t open) {
    if (open != 0) zq::TempDb::database();
    else zq::TempDb::closeAndDelete();
}

QString RandomName() {
    // 100000 up to 109999: its last five digits are a zero and four digits.
    const int n = 100000 + static_cast<int>(zq::nameGenerator().bounded(10000));
    return QStringLiteral("_zq") + QString::number(n).right(5);
}

void SeedRandomNames(quint32 seed) { zq::nameGenerator().seed(seed); }

void AddFieldDef(zq::TableDef& def, const QString& name, int16_t type, int16_t size, bool counter) {
    zq::FieldDef f;
    f.name = name;
    if (counter) {  // whatever type was asked
        f.type = zq::FieldType::Long;
        f.counter = true;
        def.fields.push_back(std::move(f));
        return;
    }
    switch (type) {
    case zq::fieldcode::Integer: f.type = zq::FieldType::Integer; break;
    case zq::fieldcode::Long: f.type = zq::FieldType::Long; break;
    case zq::fieldcode::Currency: f.type = zq::FieldType::Currency; break;
    case zq::fieldcode::Double: f.type = zq::FieldType::Double; break;
    case zq::fieldcode::Date: f.type = zq::FieldType::Date; break;
    case zq::fieldcode::Text:
        f.type = zq::FieldType::Text;
        // A size of 0 or less falls back to 255; a size of 40 gives a width of 40.
        f.width = size > 0 ? size : 255;
        break;
    case zq::fieldcode::Memo:
        f.type = zq::FieldType::Text;
        f.width = 0;
        break;
    default:
        throw zq::Error(zq::kInvalidFieldType, QStringLiteral("El campo '%1' tiene un tipo no válido (%2)").arg(name).arg(type));
    }
    def.fields.push_back(std::move(f));
}

void AddIndexDef(const zq::Database& db, const QString& table, const QString& index, const QString& fields,
                 int16_t unique, int16_t primary) {
    zq::IndexDef ix;
    ix.name = index;
    // "+Code; Name;;" gives the fields Code and Name: empty parts are skipped and a leading plus
    // is dropped.
    for (QString f : fields.split(u';', Qt::SkipEmptyParts)) {
        f = f.trimmed();
        if (f.startsWith(u'+')) f = f.mid(1).trimmed();
        if (!f.isEmpty()) ix.fields << f;
    }
    // The primary flag only makes the index unique; nothing else in IndexDef comes from it.
    ix.unique = unique != 0 || primary != 0;
    zq::Database d = db;
    try {
        // Any error from the drop is ignored; errors from createIndex go to the caller.
        d.dropIndex(table, index);
    } catch (const zq::Error&) {
        // No index of that name yet.
    }
    d.createIndex(table, ix);
}

}  // namespace zq_stdfu_mod
