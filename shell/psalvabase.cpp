#include "shell/psalvabase.h"

#include "runtime/core/error.h"
#include "runtime/core/paths.h"
#include "runtime/db/backup.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"
#include "schema/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PSALVABASE_MOD {

namespace {

void inform(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

QString liveDatabase() { return zq::app().dataPath + QStringLiteral("ZQ_DATA.MDB"); }

zq::DatabaseOptions options() {
    zq::DatabaseOptions o;
    o.password = zq::app().dbPassword;
    return o;
}

void backup() {
    auto folder = zq::ui().chooseFolder({zq::nativePath(QStringLiteral("C:\\NORVEK")),
                                         QStringLiteral("Seleccione una Carpeta para SALVAR DATOS DEL SISTEMA")});
    if (!folder) {
        inform(QStringLiteral("Cancelado"));
        return;
    }
    QString dest = QDir(folder->trimmed()).filePath(QStringLiteral("ZQ_DATABKP.MDB"));
    try {
        zq::copyDatabase(zq::app().db, dest);
    } catch (const zq::Error& e) {
        zq::msgBox(QStringLiteral("No se salvaron los datos.\n") + e.text(), zq::MsgButtons::Ok, zq::MsgIcon::Exclamation);
        return;
    }
    inform(QStringLiteral("Datos Salvados"));
}

// Whether the chosen file is a database of this system.
QString notOurs(const QString& path) {
    try {
        zq::DatabaseOptions o = options();
        o.readOnly = true;
        o.rowLocks = false;
        // Every table a database of this system was delivered with.
        o.requireSystemTable = true;
        for (const auto& t : schema::tables(schema::Shape::Original)) o.requiredTables << t.name;
        zq::Database db = zq::Database::open(path, o);
        return {};
    } catch (const zq::Error& e) {
        return e.text();
    }
}

void refuse(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Exclamation); }

// Every check runs before anything is closed or written, and the copy goes
// into the open database in one step: a restore that is refused or fails
// leaves the live database, every open panel, its recordsets and its
// subfiles as they were. Only a restore that succeeded ends the program.
void restore() {
    inform(QStringLiteral("Para Restaurar la Base de Datos el aplicativo después se cerrará!"));
    auto file = zq::ui().chooseFile(
        {zq::nativePath(QStringLiteral("C:\\NORVEK")), QStringLiteral("MDB"), QStringLiteral("RESTAURACION DE DATOS DEL SISTEMA")});
    if (!file) {
        inform(QStringLiteral("Cancela"));
        return;
    }
    QString source = file->trimmed();
    QString live = liveDatabase();
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(live).canonicalFilePath()) {
        refuse(QStringLiteral("El archivo elegido es la base de datos en uso; no se restauró nada."));
        return;
    }
    if (QString why = notOurs(source); !why.isEmpty()) {
        refuse(QStringLiteral("El archivo '%1' no es una copia de los datos del sistema (%2); no se restauró nada.").arg(source, why));
        return;
    }
    auto& a = zq::app();
    try {
        zq::restoreInto(a.db, source, options());
    } catch (const zq::Error& e) {
        refuse(QStringLiteral("No se restauraron los datos.\n") + e.text());
        return;
    }
    inform(QStringLiteral("Datos Restaurados. El aplicativo se cerrará. Vuelva a ingresar!"));
    a.db.close();
    a.db = zq::Database();
    if (a.closeTempDatabase) {
        try {
            a.closeTempDatabase();
        } catch (...) {
        }
    }
    zq::endProgram(0);
}

}  // namespace

void Execute(int16_t& mode) {
    if (mode == 1) backup();
    else restore();
    if (zq::app().db.isOpen()) zq::app().db.idle();
    zq::restoreNormalPointer();
}

}  // namespace PSALVABASE_MOD
