#pragma once
// UI services for tests: every prompt (message box, chooser, dialog) is
// answered from a script, in order; a prompt nobody scripted fails the
// test at once, and so does any prompt that opens while a write
// transaction is open (UiServices::promptOpening), and any calendar,
// calculator or waiting form refused because one is open
// (UiServices::promptRefused) that the test did not expect with
// expectRefusal. Everything shown is logged. The clock is fake and moves
// only when the test (or a wait) moves it.

#include "runtime/ui/uiservices.h"

#include <QDateTime>
#include <QHash>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

namespace zqtest {

struct Shown {
    enum Kind { Message, File, Folder, Calendar, Calculator, Ask, Help, Document, Program, Beep, SaveFile, Printer, Refusal } kind;
    QString text;   // message text, chooser or dialog title, help topic, document or program; a refusal's detail
    QString title;  // a refusal's kind
    zq::MsgIcon icon = zq::MsgIcon::None;
    zq::MsgButtons buttons = zq::MsgButtons::Ok;
    int defaultButton = 0;
    QStringList arguments;  // of a program, or the initial folder / extension of a chooser
};

class ScriptedUi : public zq::UiServices {
public:
    // Installs itself (and a terminator that only records the end of the
    // program); the destructor restores what was there and fails the test
    // when scripted answers were left unused.
    ScriptedUi();
    ~ScriptedUi() override;

    // The next prompt must be a message box whose text contains `textPart`
    // (empty: any text); it is answered with `answer`.
    ScriptedUi& expectMessage(const QString& textPart, zq::MsgResult answer = zq::MsgResult::Ok);
    ScriptedUi& expectFile(std::optional<QString> path);
    ScriptedUi& expectFolder(std::optional<QString> path);
    ScriptedUi& expectSaveFile(std::optional<QString> path);
    // The next prompt must be the print dialog; a path accepts it with the
    // printer turned into a PDF file there, nullopt cancels it.
    ScriptedUi& expectPrinter(std::optional<QString> pdfPath);
    ScriptedUi& expectCalendar(std::optional<zq::Date> date);
    ScriptedUi& expectCalculator(std::optional<double> value);
    ScriptedUi& expectAsk(std::optional<QStringList> values);
    // Runs `action` when the prompt scripted last is shown (after checking
    // it), for tests that act while a prompt is up.
    ScriptedUi& whenShown(std::function<void()> action);
    // The next refusal (UiServices::promptRefused: what a person asked for
    // while a write transaction was open) must be of `kind` ("calendar",
    // "calculator", "waiting form") with a detail containing `detailPart`
    // (empty: any; a waiting form's name). Refusals are expected in their
    // own order, apart from the prompts' script. A refusal not expected
    // fails the test at once; expected ones that never came fail it at the
    // end. Either way the refusal beeps, as the program's does.
    ScriptedUi& expectRefusal(const QString& kind, const QString& detailPart = {});

    const std::vector<Shown>& log() const { return log_; }
    // Whether the program was ended (and with which code) while installed.
    bool programEnded() const { return ended_; }
    int endCode() const { return endCode_; }
    std::vector<Shown> messages() const;
    int beeps() const;
    int refusals() const;
    bool allAnswered() const { return script_.empty() && refusalsExpected_.empty(); }
    // Programs may be started for real (default: only logged, reported as started).
    void setRunPrograms(bool run) { runPrograms_ = run; }
    void setOpenDocumentsResult(bool ok) { documentsOpen_ = ok; }

    // The fake clock.
    void setNow(const QDateTime& t) { now_ = t; }
    void advance(qint64 ms) { now_ = now_.addMSecs(ms); tick_ += ms; }
    // How far each processEvents() moves the clock (a wait would otherwise never end).
    void setStepPerEvent(qint64 ms) { step_ = ms; }
    // How far each reading of the tick moves it (0 by default), so that work
    // that turns the event loop by the tick does so without events.
    void setTickPerRead(qint64 ms) { tickPerRead_ = ms; }
    void setEnvironment(const QString& name, const QString& value) { env_[name] = value; }

    zq::MsgResult message(const zq::MessageRequest& request) override;
    void beep() override;
    std::optional<QString> chooseFile(const zq::FileRequest& request) override;
    std::optional<QString> chooseFolder(const zq::FolderRequest& request) override;
    std::optional<QString> chooseSaveFile(const zq::FileRequest& request) override;
    bool setupPrinter(QPrinter& printer, const QString& title) override;
    std::optional<QStringList> ask(const zq::AskRequest& request) override;
    void showHelp(const QString& helpFile, const QString& topic) override;
    bool openDocument(const QString& pathOrUrl) override;
    bool runProgram(const QString& program, const QStringList& arguments, bool wait) override;
    QDateTime now() override { return now_; }
    qint64 tickMs() override { return tick_ += tickPerRead_; }
    void processEvents() override;
    // Moves the fake clock by maxMs and runs pending events without sleeping.
    void waitEvents(int maxMs) override;
    QString environment(const QString& name) override;
    // Checked against expectRefusal; then beeps as the program does.
    void promptRefused(const QString& kind, const QString& detail, const QStringList& openOn) override;

protected:
    // A prompt inside an open write transaction fails the test.
    void promptInsideWrite(const QString& what) override;
    std::optional<zq::Date> showCalendar(const zq::CalendarRequest& request) override;
    std::optional<double> showCalculator(double start) override;

private:
    using Answer = std::variant<zq::MsgResult, std::optional<QString>, std::optional<zq::Date>, std::optional<double>,
                                std::optional<QStringList>>;
    struct Step {
        Shown::Kind kind;
        QString textPart;
        Answer answer;
        std::function<void()> action;
    };
    Step next(Shown::Kind kind, const QString& shownText);

    std::deque<Step> script_;
    struct Refusal {
        QString kind, detailPart;
    };
    std::deque<Refusal> refusalsExpected_;
    std::vector<Shown> log_;
    zq::UiServices* previous_ = nullptr;
    zq::Terminator previousTerminator_ = nullptr;
    QDateTime now_;
    qint64 tick_ = 0;
    qint64 step_ = 10;
    qint64 tickPerRead_ = 0;
    bool runPrograms_ = false;
    bool ended_ = false;
    int endCode_ = 0;
    static ScriptedUi* current_;
    static void recordEnd(int code);
    bool documentsOpen_ = true;
    QHash<QString, QString> env_;
};

}  // namespace zqtest
