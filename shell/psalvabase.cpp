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
        zq::Database db = zq::Database::open(path, o);
        // Every table a database of this system was delivered with.
        for (const auto& t : schema::tables(schema::Shape::Original))
            if (!db.hasTable(t.name)) return QStringLiteral("le falta la tabla %1").arg(t.name);
        return {};
    } catch (const zq::Error& e) {
        return e.text();
    }
}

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
        zq::msgBox(QStringLiteral("El archivo elegido es la base de datos en uso; no se restauró nada."), zq::MsgButtons::Ok,
                   zq::MsgIcon::Exclamation);
        return;
    }
    if (QString why = notOurs(source); !why.isEmpty()) {
        zq::msgBox(QStringLiteral("El archivo '%1' no es una copia de los datos del sistema (%2); no se restauró nada.")
                       .arg(source, why),
                   zq::MsgButtons::Ok, zq::MsgIcon::Exclamation);
        return;
    }
    // The connections close before the copy replaces the file.
    auto& a = zq::app();
    a.db.close();
    a.db = zq::Database();
    if (a.closeTempDatabase) {
        try {
            a.closeTempDatabase();
        } catch (...) {
        }
    }
    try {
        zq::detachJournal(live, options());
        zq::copyDatabaseFile(source, live, options());
    } catch (const zq::Error& e) {
        // The live database is as it was: open it again and go on.
        try {
            a.db = zq::Database::open(live, options());
        } catch (const zq::Error&) {
        }
        zq::msgBox(QStringLiteral("No se restauraron los datos.\n") + e.text(), zq::MsgButtons::Ok, zq::MsgIcon::Exclamation);
        return;
    }
    inform(QStringLiteral("Datos Restaurados. El aplicativo se cerrará. Vuelva a ingresar!"));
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
