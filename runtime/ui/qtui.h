#pragma once
// The UI services on Qt: real dialogs, the system clock and QProcess.

#include "runtime/ui/uiservices.h"

class QFileDialog;
class QWidget;

namespace zq {

class QtUi : public UiServices {
public:
    MsgResult message(const MessageRequest& request) override;
    void beep() override;
    std::optional<QString> chooseFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const FolderRequest& request) override;
    std::optional<QString> chooseSaveFile(const FileRequest& request) override;
    bool setupPrinter(QPrinter& printer, const QString& title) override;
    std::optional<QStringList> ask(const AskRequest& request) override;
    void showHelp(const QString& helpFile, const QString& topic) override;
    bool openDocument(const QString& pathOrUrl) override;
    bool runProgram(const QString& program, const QStringList& arguments, bool wait) override;
    QDateTime now() override;
    qint64 tickMs() override;
    void processEvents() override;
    void waitEvents(int maxMs) override;
    QString environment(const QString& name) override;

protected:
    std::optional<Date> showCalendar(const CalendarRequest& request) override;
    std::optional<double> showCalculator(double start) override;
};

// The window a dialog of the program stands over (its transient parent):
// the active window, else the main window while there is one; none before
// the main window is made.
QWidget* dialogParent();

// The open-file dialog's filter for an extension ("TXT"): files with the
// extension in any letter case first, then all files.
QString openFileFilter(const QString& extension);

// Readies a file dialog the program shows: Qt's own dialog (never a
// desktop's), its details (size, type, date) in Spanish, and its detail
// columns as wide as their texts.
void prepareFileDialog(QFileDialog& dialog);

}  // namespace zq
