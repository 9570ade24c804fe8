#pragma once
// The program's windows opened without a screen, one by one, over a data
// folder: the main window with the main menu form, and each form as the
// program opens it, with arguments that show it with data. Each way of
// opening hands the window to a look (a picture is taken, a check is run)
// while the form runs, and then closes it. The screenshot tool and the
// tests that look at every form use the same openings.

#include "runtime/core/value.h"
#include "runtime/ui/qtui.h"

#include <QString>
#include <QTextStream>
#include <functional>
#include <vector>

class QWidget;

namespace zq {
class MainForm;
}

namespace screens {

// Where the openings report what went wrong.
QTextStream& err();

// Dialogs would wait for a person: each request is reported and answered
// with its default, and nothing is opened or run.
class UnattendedUi : public zq::QtUi {
public:
    zq::MsgResult message(const zq::MessageRequest& r) override;
    void beep() override {}
    std::optional<QString> chooseFile(const zq::FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const zq::FolderRequest&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const zq::FileRequest&) override { return std::nullopt; }
    bool setupPrinter(QPrinter&, const QString&) override { return false; }
    std::optional<zq::Date> showCalendar(const zq::CalendarRequest&) override { return std::nullopt; }
    std::optional<double> showCalculator(double) override { return std::nullopt; }
    std::optional<QStringList> ask(const zq::AskRequest&) override { return std::nullopt; }
    void showHelp(const QString&, const QString&) override {}
    bool openDocument(const QString&) override { return false; }
    bool runProgram(const QString&, const QStringList&, bool) override { return false; }
};

// Lets pending events run for a while, so that windows are laid out and painted.
void settle(int ms = 150);

// What is done with a window while it is shown; false: it failed.
using Look = std::function<bool(QWidget* window)>;
// One way of opening a window: opens it over the main window, hands it to
// the look and closes it again. False when it could not be opened or the look failed.
using Take = std::function<bool(zq::MainForm* main, const Look& look)>;

// The form registered under `name`, opened with `args` as the program opens it.
Take form(const QString& name, std::vector<zq::Value> args = {});

// The window registered under `name` (a form, a dialog, the report
// viewer), opened with `args` by its registered opener: the running form
// of that name, else the window that opening shows, is looked at and then
// closed. A form that runs already (the main menu form) is looked at where
// it is and left open.
Take window(const QString& name, std::vector<zq::Value> args = {});

struct Shot {
    const char* name;
    const char* what;
    Take take;
};

// Everything that can be asked for, in a fixed order.
const std::vector<Shot>& shots();
// The one called `name` (any letter case); null when there is none.
const Shot* findShot(const QString& name);

}  // namespace screens
