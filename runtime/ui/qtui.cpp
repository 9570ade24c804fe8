#include "runtime/ui/qtui.h"

#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/programicon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

namespace zq {

QWidget* dialogParent() {
    if (QWidget* w = QApplication::activeWindow()) return w;
    return app().mainForm ? static_cast<QWidget*>(app().mainForm.data()) : nullptr;
}

// What a title bar takes besides its text: the icon, the close box and the margins.
constexpr int kTitleBarExtra = 120;

MsgResult QtUi::message(const MessageRequest& r) {
    promptOpening(QStringLiteral("message box"), r.text);
    QMessageBox box(dialogParent());
    box.setText(r.text);
    box.setWindowTitle(r.title.isEmpty() ? QCoreApplication::applicationName() : r.title);
    // The program's icon in the title bar, a close box and neither minimise
    // nor maximise; the picture inside the box is the request's.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
    if (const QIcon icon = programIcon(); !icon.isNull()) box.setWindowIcon(icon);
    switch (r.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    struct B { MsgResult result; const char* text; QMessageBox::ButtonRole role; };
    std::vector<B> buttons;
    switch (r.buttons) {
    case MsgButtons::Ok: buttons = {{MsgResult::Ok, "Aceptar", QMessageBox::AcceptRole}}; break;
    case MsgButtons::OkCancel:
        buttons = {{MsgResult::Ok, "Aceptar", QMessageBox::AcceptRole}, {MsgResult::Cancel, "Cancelar", QMessageBox::RejectRole}};
        break;
    case MsgButtons::AbortRetryIgnore:
        buttons = {{MsgResult::Abort, "Anular", QMessageBox::RejectRole},
                   {MsgResult::Retry, "Reintentar", QMessageBox::AcceptRole},
                   {MsgResult::Ignore, "Omitir", QMessageBox::AcceptRole}};
        break;
    case MsgButtons::YesNoCancel:
        buttons = {{MsgResult::Yes, "Sí", QMessageBox::YesRole},
                   {MsgResult::No, "No", QMessageBox::NoRole},
                   {MsgResult::Cancel, "Cancelar", QMessageBox::RejectRole}};
        break;
    case MsgButtons::YesNo: buttons = {{MsgResult::Yes, "Sí", QMessageBox::YesRole}, {MsgResult::No, "No", QMessageBox::NoRole}}; break;
    case MsgButtons::RetryCancel:
        buttons = {{MsgResult::Retry, "Reintentar", QMessageBox::AcceptRole}, {MsgResult::Cancel, "Cancelar", QMessageBox::RejectRole}};
        break;
    }
    std::vector<QPushButton*> made;
    for (const auto& b : buttons) made.push_back(box.addButton(QString::fromUtf8(b.text), b.role));
    int def = std::clamp(r.defaultButton, 0, static_cast<int>(made.size()) - 1);
    box.setDefaultButton(made[static_cast<size_t>(def)]);
    // Esc answers Cancel or No where the box has one, else the only button.
    QPushButton* escape = made.back();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].result == MsgResult::Cancel) escape = made[i];
    box.setEscapeButton(escape);
    // Wide enough for its whole title beside the icon and the close box,
    // however short the text (set after the icon, which lays the box out anew).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle());
        grid->addItem(new QSpacerItem(title + kTitleBarExtra, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].result;
    return buttons.size() == 1 ? buttons[0].result : MsgResult::Cancel;
}

void QtUi::beep() { QApplication::beep(); }

namespace {
// "*.txt" matching any letter case, as the user's files come from Windows.
QString anyCase(const QString& ext) {
    QString out;
    for (QChar c : ext) {
        if (c.isLetter()) out += QStringLiteral("[%1%2]").arg(c.toLower()).arg(c.toUpper());
        else out += c;
    }
    return out;
}
}  // namespace

QString openFileFilter(const QString& extension) {
    QString ext = extension.isEmpty() ? QStringLiteral("*") : extension;
    return QStringLiteral("*.%1 (*.%2);;All Files (*.*) (*)").arg(ext, anyCase(ext));
}

namespace {

const QLocale& spanish() {
    static const QLocale l(QLocale::Spanish, QLocale::Argentina);
    return l;
}

// The details of the file dialog's entries said in Spanish, whatever the
// system's language: the size, the type ("Carpeta", "Archivo TXT") and the
// date of the last change (dd/mm/yyyy hh:mm).
class SpanishDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1: return info.isDir() ? QString() : spanish().formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
        case 2:
            if (info.isDir()) return QStringLiteral("Carpeta");
            return info.suffix().isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + info.suffix().toUpper();
        default: return spanish().toString(info.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm"));
        }
    }
};

// Runs the dialog; the chosen path, or empty when it was cancelled.
QString runFileDialog(QFileDialog& dialog) {
    prepareFileDialog(dialog);
    const QString cwd = QDir::currentPath();
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    QDir::setCurrent(cwd);
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

}  // namespace

void prepareFileDialog(QFileDialog& dialog) {
    // Qt's own dialog, whose texts the program controls, never a desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (const QIcon icon = programIcon(); !icon.isNull()) dialog.setWindowIcon(icon);
    dialog.setProxyModel(new SpanishDetails(&dialog));
    dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 440));
    // Each detail column as wide as its widest text (and its title), the
    // name taking the rest: no text is cut.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
}

std::optional<QString> QtUi::chooseFile(const FileRequest& r) {
    promptOpening(QStringLiteral("file chooser"), r.title);
    QString start = r.initialFolder.isEmpty() || !QDir(r.initialFolder).exists() ? QDir::currentPath() : r.initialFolder;
    QFileDialog dialog(dialogParent(), r.title, start, openFileFilter(r.extension));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The entries read "*.TXT" and "All Files (*.*)"; the patterns stay hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QString path = runFileDialog(dialog);
    if (path.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(path);
}

std::optional<QString> QtUi::chooseFolder(const FolderRequest& r) {
    promptOpening(QStringLiteral("folder chooser"), r.title);
    QString start = r.initialFolder.isEmpty() || !QDir(r.initialFolder).exists() ? QDir::currentPath() : r.initialFolder;
    QFileDialog dialog(dialogParent(), r.title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const QString path = runFileDialog(dialog);
    if (path.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(path);
}

std::optional<QString> QtUi::chooseSaveFile(const FileRequest& r) {
    promptOpening(QStringLiteral("save-file chooser"), r.title);
    QString ext = r.extension.isEmpty() ? QStringLiteral("*") : r.extension;
    QString filter = QStringLiteral("*.%1 (*.%2);;Todos los archivos (*)").arg(ext, anyCase(ext));
    // The initial folder may carry a proposed file name.
    QString start = r.initialFolder.isEmpty() ? QDir::currentPath() : QDir::fromNativeSeparators(r.initialFolder);
    QFileDialog dialog(dialogParent(), r.title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString path = runFileDialog(dialog);
    if (path.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(path);
}

bool QtUi::setupPrinter(QPrinter& printer, const QString& title) {
    promptOpening(QStringLiteral("print dialog"), title);
    QPrintDialog dialog(&printer, dialogParent());
    if (!title.isEmpty()) dialog.setWindowTitle(title);
    if (const QIcon icon = programIcon(); !icon.isNull()) dialog.setWindowIcon(icon);
    return dialog.exec() == QDialog::Accepted;
}

void QtUi::showHelp(const QString& helpFile, const QString& topic) {
    // The help is a folder of HTML topics named like the help file, next
    // to the program or in the current folder.
    QString folder = QFileInfo(helpFile).completeBaseName();
    for (const QString& base : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
        QFileInfo page(QDir(base).filePath(folder + u'/' + topic));
        if (page.isFile()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(page.absoluteFilePath()));
            return;
        }
    }
}

bool QtUi::openDocument(const QString& pathOrUrl) {
    QUrl url = QUrl::fromUserInput(pathOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return QDesktopServices::openUrl(url);
}

bool QtUi::runProgram(const QString& program, const QStringList& arguments, bool wait) {
    if (!wait) return QProcess::startDetached(program, arguments);
    promptOpening(QStringLiteral("program waited for"), program);
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted()) return false;
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        p.waitForFinished(1);
    }
    return true;
}

QDateTime QtUi::now() { return QDateTime::currentDateTime(); }

qint64 QtUi::tickMs() {
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t.elapsed();
}

void QtUi::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtUi::waitEvents(int maxMs) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(0, maxMs));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QString QtUi::environment(const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); }


namespace {
// The message box and the print dialog as the program shows them; their
// callers open them through the services above.
const WindowRegistration messageRegistration("MessageBox", [](std::vector<Value>&) {
    QtUi ui;
    ui.message({QStringLiteral("Generado"), QString(), MsgIcon::Information, MsgButtons::Ok, 0});
    return int16_t(0);
});
const WindowRegistration printRegistration("PrintDialog", [](std::vector<Value>&) {
    QtUi ui;
    QPrinter printer;
    ui.setupPrinter(printer, QStringLiteral("Imprimir"));
    return int16_t(0);
});
// The file dialogs, each with the title of one of its callers, over the
// system's folder for temporary files.
const WindowRegistration fileRegistration("FileDialog", [](std::vector<Value>&) {
    QtUi ui;
    ui.chooseFile({QDir::tempPath(), QStringLiteral("MDB"), QStringLiteral("RESTAURACION DE DATOS DEL SISTEMA")});
    return int16_t(0);
});
const WindowRegistration folderRegistration("FolderDialog", [](std::vector<Value>&) {
    QtUi ui;
    ui.chooseFolder({QDir::tempPath(), QStringLiteral("Seleccione una Carpeta para SALVAR DATOS DEL SISTEMA")});
    return int16_t(0);
});
const WindowRegistration saveRegistration("SaveDialog", [](std::vector<Value>&) {
    QtUi ui;
    ui.chooseSaveFile({QDir::tempPath(), QStringLiteral("pdf"), QStringLiteral("Guardar como PDF")});
    return int16_t(0);
});
}  // namespace

}  // namespace zq
