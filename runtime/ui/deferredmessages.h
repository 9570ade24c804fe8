#pragma once
// Messages kept instead of shown while work runs that no message may
// interrupt (an upgrade holding every other window's input, steps written
// together in one open write transaction), and shown, in order, once that
// work has ended. Installed over the services in use for its lifetime;
// every other prompt and service goes to those services.

#include "runtime/ui/uiservices.h"

#include <vector>

namespace zq {

class DeferredMessages : public UiServices {
public:
    // Everything: every message box is kept and answered Ok. Notices: only
    // boxes with the Ok button alone are kept; a question still opens at
    // once (its answer is needed now).
    enum class Keep { Everything, Notices };
    explicit DeferredMessages(Keep keep = Keep::Everything);
    ~DeferredMessages() override;
    DeferredMessages(const DeferredMessages&) = delete;
    DeferredMessages& operator=(const DeferredMessages&) = delete;

    // Shows the kept messages through the services installed before, in
    // order, and forgets them; stays installed.
    void show();
    std::vector<MessageRequest> kept;

    MsgResult message(const MessageRequest& r) override;
    void beep() override { inner_->beep(); }
    std::optional<QString> chooseFile(const FileRequest& r) override { return inner_->chooseFile(r); }
    std::optional<QString> chooseFolder(const FolderRequest& r) override { return inner_->chooseFolder(r); }
    std::optional<QString> chooseSaveFile(const FileRequest& r) override { return inner_->chooseSaveFile(r); }
    bool setupPrinter(QPrinter& p, const QString& t) override { return inner_->setupPrinter(p, t); }
    std::optional<QStringList> ask(const AskRequest& r) override { return inner_->ask(r); }
    void showHelp(const QString& f, const QString& t) override { inner_->showHelp(f, t); }
    bool openDocument(const QString& p) override { return inner_->openDocument(p); }
    bool runProgram(const QString& p, const QStringList& a, bool w) override { return inner_->runProgram(p, a, w); }
    QDateTime now() override { return inner_->now(); }
    qint64 tickMs() override { return inner_->tickMs(); }
    void processEvents() override { inner_->processEvents(); }
    void waitEvents(int ms) override { inner_->waitEvents(ms); }
    QString environment(const QString& n) override { return inner_->environment(n); }
    void promptRefused(const QString& k, const QString& d, const QStringList& o) override { inner_->promptRefused(k, d, o); }

protected:
    std::optional<Date> showCalendar(const CalendarRequest& r) override { return inner_->pickDate(r); }
    std::optional<double> showCalculator(double v) override { return inner_->calculator(v); }

private:
    Keep keep_;
    UiServices* inner_;     // the services in use before
    UiServices* previous_;  // what setUi reported (nullptr: the Qt ones)
};

}  // namespace zq
