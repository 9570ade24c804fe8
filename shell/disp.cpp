#include "shell/disp.h"

#include <QApplication>
#include <QIcon>

#include "runtime/core/error.h"
#include "runtime/core/paths.h"
#include "runtime/db/backup.h"
#include "schema/tables.h"

#include <optional>
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/programicon.h"
#include "runtime/ui/programstyle.h"
#include "runtime/ui/startup.h"
#include "runtime/ui/uiservices.h"
#include "shell/unorvek.h"

namespace ZQ_DISP_MOD {

int Main() { return Main(zq::programFolder()); }

int Main(const QString& folder) {
    // Qt's own dialogs and buttons (file and print dialogs, Yes/No) speak Spanish.
    zq::installSpanishQtTranslations();
    zq::installProgramStyle();
    auto& a = zq::app();
    a.dataPath = zq_stdfu_mod::GetIniPath(folder, QStringLiteral("DataPath"));
    a.graphPath = zq_stdfu_mod::GetIniPath(folder, QStringLiteral("GraphPath"));
    zq::showBusyPointer();

    // The database password is a setting of the configuration file.
    zq::DatabaseOptions options;
    std::optional<QString> password = zq_stdfu_mod::GetIniValue(folder, QStringLiteral("DbPassword"));
    options.password = password.value_or(QString());
    a.dbPassword = options.password;
    // Only a database of this system: a foreign file is refused untouched.
    options.requireSystemTable = true;
    for (const auto& t : schema::tables(schema::Shape::Original)) options.requiredTables << t.name;
    // Copies a killed backup or restore left behind.
    zq::removeStaleCopies(a.dataPath);
    try {
        a.db = zq::Database::open(a.dataPath + QStringLiteral("ZQ_DATA.MDB"), options);
    } catch (const zq::Error& e) {
        // Without its database the program cannot work: say why and end.
        QString why = e.text();
        if (e.number() == zq::err::InvalidPassword && !password)
            why = QStringLiteral("La base de datos tiene contraseña y el archivo de configuración no la indica "
                                 "(falta la clave DbPassword en la sección [ZQFiles]).");
        zq::restoreNormalPointer();
        zq::msgBox(why + QStringLiteral("\n\nEl programa no puede continuar sin su base de datos."), zq::MsgButtons::Ok,
                   zq::MsgIcon::Critical);
        zq::endProgram(1);
        return 1;
    }

    auto* main = new zq::MainForm;
    // The program's icon for the main window and for every window that has none of its own.
    if (const QIcon icon = zq::programIcon(); !icon.isNull()) {
        QApplication::setWindowIcon(icon);
        main->setWindowIcon(icon);
    }
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->showMaximized();
    ObjCount(1);
    UNORVEK::ZQObjDsp();
    ObjCount(-1);
    return 0;
}

}  // namespace ZQ_DISP_MOD
