/*
 * Loads the icon file found by FindPicture, falling back to the application's window icon.
 */
#include "runtime/ui/programicon.h"

#include "runtime/forms/appcontext.h"

#include <QApplication>

namespace zq {

QIcon programIcon() {
    if (const QString file = zq_stdfu_mod::FindPicture(QStringLiteral("kalmeria.ico")); !file.isEmpty()) {
        QIcon icon(file);
        // A file that is found but does not load also falls through to the window icon.
        if (!icon.isNull()) return icon;
    }
    return QApplication::windowIcon();
}

}  // namespace zq
