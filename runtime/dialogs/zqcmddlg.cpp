/*
 * Wraps the UI service's file and folder choosers. KeepCurrentFolder records the current folder
 * before each dialog and restores it afterwards. The overloads with a trailing reference store the
 * return code there as well.
 */
#include "runtime/dialogs/zqcmddlg.h"

#include "runtime/core/paths.h"
#include "runtime/ui/uiservices.h"

#include <QDir>

namespace ZQCMDDLG_MOD {

namespace {
// Keeps the current folder across a dialog, whatever the user did in it.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() : folder_(QDir::currentPath()) {}
    // Runs on every exit, including when an exception passes through.
    ~KeepCurrentFolder() { QDir::setCurrent(folder_); }
    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

QString startFolder(const QString& initialFolder, const QString& current) {
    QString f = initialFolder.trimmed();
    // An empty or blank folder starts at the recorded current folder with native separators.
    return f.isEmpty() ? QDir::toNativeSeparators(current) : zq::nativePath(f);
}
}  // namespace

int16_t SelFile(QString& selected, const QString& initialFolder, const QString& extension, const QString& title,
                const QString& buttonCaption, int16_t buttonKind, int16_t& ok) {
    ok = SelFile(selected, initialFolder, extension, title, buttonCaption, buttonKind);
    return ok;
}

int16_t SelFile(QString& selected, const QString& initialFolder, const QString& extension, const QString& title,
                const QString&, int16_t) {
    KeepCurrentFolder keep;
    zq::FileRequest request;
    request.initialFolder = startFolder(initialFolder, keep.folder());
    // A blank extension becomes "*".
    request.extension = extension.trimmed().isEmpty() ? QStringLiteral("*") : extension.trimmed();
    request.title = title.isEmpty() ? QStringLiteral("File Name: ") : title;
    auto path = zq::ui().chooseFile(request);
    selected = path.value_or(QString());
    return path ? 1 : 0;
}

int16_t BrowseFolder(QString& selected, const QString& initialFolder, const QString& title, int16_t& chosen) {
    chosen = BrowseFolder(selected, initialFolder, title);
    return chosen;
}

int16_t BrowseFolder(QString& selected, const QString& initialFolder, const QString& title) {
    KeepCurrentFolder keep;
    auto path = zq::ui().chooseFolder({startFolder(initialFolder, keep.folder()), title});
    // An empty path is treated as a cancel.
    if (!path || path->isEmpty()) {
        selected.clear();
        return 0;
    }
    // Converting to "/" first lets cleanPath drop a closing separator and any "." or ".." parts
    // before native separators are restored; on Windows "C:/Data/" becomes "C:\Data".
    QString p = QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(*path)));
    selected = p;
    return 1;
}

}  // namespace ZQCMDDLG_MOD
