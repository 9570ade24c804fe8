#pragma once
// Everything that asks a person something or reaches outside the program
// goes through one interface: message boxes, beeps, file and folder
// choice, the calendar, calculator and ask dialogs, help, documents and
// programs, the clock and the environment. The program installs the Qt
// implementation; tests install a scripted one that answers in order.

#include "runtime/core/serialdate.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace zq {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// The answers, with the numbers the program's message codes use (Ok 1 to No 7).
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    QString title;  // empty: the program's name
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 0;  // 0 first, 1 second, 2 third
};

struct FileRequest {
    QString initialFolder;  // native path; empty: the current folder
    QString extension;      // "TXT"; empty or "*": every file
    QString title;
};

struct FolderRequest {
    QString initialFolder;  // empty: the current folder
    QString title;
};

struct CalendarRequest {
    Date start;        // the empty date: today
    QRect anchor;      // the date box, in global screen coordinates
};

struct AskRow {
    int type = 2;        // 0 number, 1 date, 2 text
    int length = 0;      // maximum characters
    QString label;       // for a list row: "label|choice1|choice2|choice3"
    QString value;       // initial text
    QString picture;     // "@!" or "!!!": capitals
    int kind = 0;        // 1: output-device list row
};

struct AskRequest {
    QString title;
    std::vector<AskRow> rows;
};

class UiServices {
public:
    virtual ~UiServices();

    virtual MsgResult message(const MessageRequest& request) = 0;
    virtual void beep() = 0;
    // The chosen path, or nullopt when the user cancelled.
    virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const FolderRequest& request) = 0;
    // The save-file dialog: the path to write (it need not exist; an
    // existing file is confirmed by the dialog), or nullopt when cancelled.
    virtual std::optional<QString> chooseSaveFile(const FileRequest& request) = 0;
    // The print dialog for `printer` (its settings preselected; the user's
    // choice is written back into it); false when cancelled.
    virtual bool setupPrinter(QPrinter& printer, const QString& title) = 0;
    // The calendar: the day chosen, or nullopt when it was left without one.
    // The calculator: the accepted number, or nullopt when cancelled.
    // Both are asked for by a person (a right click on a box or a cell);
    // while a write transaction is open they do not open (promptRefused):
    // see refusedInsideWrite().
    std::optional<Date> pickDate(const CalendarRequest& request);
    std::optional<double> calculator(double start);
    // The entered values (device codes for list rows), or nullopt when cancelled.
    virtual std::optional<QStringList> ask(const AskRequest& request) = 0;
    // Opens a topic of a help file; nothing happens when there is no help.
    virtual void showHelp(const QString& helpFile, const QString& topic) = 0;
    // Opens a document or web address with the desktop's program for it.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
    // Starts a program with its arguments (never through a shell); with
    // wait, returns when it ended, the event loop kept running. False when
    // it could not be started.
    virtual bool runProgram(const QString& program, const QStringList& arguments, bool wait) = 0;

    // The clock: local date and time, and a millisecond tick.
    virtual QDateTime now() = 0;
    virtual qint64 tickMs() = 0;
    // Lets the event loop run once (waits call it on every pass).
    virtual void processEvents() = 0;
    // Runs pending events, sleeping up to maxMs when there are none.
    virtual void waitEvents(int maxMs) = 0;
    virtual QString environment(const QString& name) = 0;

    // Every implementation calls this as something that waits for a person
    // opens: a message box or question, a chooser, the calendar, calculator,
    // ask or print dialog, a program waited for. Shown while
    // a write transaction is open, it would keep the database's write lock
    // until the person answers, and every other user's save, import and
    // deletion would wait that long: the program undoes (or commits) its
    // transaction first and then asks or reports. A prompt that opens inside
    // one goes to promptInsideWrite. `kind` names the prompt ("message
    // box"), `text` its text or title.
    void promptOpening(const QString& kind, const QString& text);

    // A calendar, calculator or waiting form a person asked for did not
    // open, because a write transaction is open (refusedInsideWrite()).
    // `kind` names it ("calendar", "calculator", "waiting form"), `detail`
    // its start value or the form's name, `openOn` the databases whose
    // write transaction is open. The person hears a beep (this default);
    // the caller goes on as after a cancel.
    virtual void promptRefused(const QString& kind, const QString& detail, const QStringList& openOn);

protected:
    // A prompt opened while a write transaction is open; `what` names the
    // prompt and the database. Logged here (the prompt still opens: a person
    // is never left without it); the test services fail the test.
    virtual void promptInsideWrite(const QString& what);
    // What pickDate() and calculator() show once they may open.
    virtual std::optional<Date> showCalendar(const CalendarRequest& request) = 0;
    virtual std::optional<double> showCalculator(double start) = 0;
};

// Whether a calendar, calculator or prompt panel a person asked for (a right
// click on a box or a cell, F4, a double click, a button) is refused: true
// while a write transaction is open (openWriteTransactions()), told to the
// services in use (UiServices::promptRefused: a beep). Open, it would keep
// the database's write lock until it was closed (the calculator closes
// only with its OFF key), and every other user's save would wait that
// long. The caller goes on as when the person cancels it.
// UiServices::pickDate() and calculator(), and the open call of a form its
// caller waits for (ZqForm::openWith), ask it first; `kind` and `detail`
// name what was asked for, as promptRefused takes them.
bool refusedInsideWrite(const QString& kind, const QString& detail);

// The services in use; the Qt implementation unless a test installed another.
UiServices& ui();
// Installs services (nullptr: back to the Qt implementation); returns the previous ones.
UiServices* setUi(UiServices* services);

// Shorthands for the message boxes of the program.
MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 int defaultButton = 0, const QString& title = {});
void beep();

// The program's end (error 1060, a restore, the last form closing). The
// process ends at once, unless a terminator is installed (tests install one
// that records the end): then endProgram returns, and its callers return at
// once without running anything further.
using Terminator = void (*)(int code);
Terminator setTerminator(Terminator t);
void endProgram(int code = 0);
// Whether endProgram was called during this run.
bool programEnded();
void resetProgramEnded();

}  // namespace zq
