/*
 * Answers every UI request from two queues filled by the expect calls. script_ holds the prompt
 * steps in order and refusalsExpected_ holds the expected refusals. Each prompt or refusal takes
 * the front entry, checks it against what was shown and fails the test on a mismatch. Every
 * request is first appended to log_, which messages(), beeps() and refusals() count later. The
 * constructor installs the object as the runtime's UI and terminator, and the destructor puts the
 * previous ones back. The clock moves only through advance, processEvents and waitEvents.
 */
#include "tests/support/scriptedui.h"

#include "runtime/ui/qtui.h"

#include <QCoreApplication>
#include <QPrinter>
#include <gtest/gtest.h>

namespace zqtest {

namespace {
// Gives the names used in failure messages and the kind passed to promptOpening. Help, Document,
// Program and Beep never go through next, so they fall to "prompt".
const char* kindName(Shown::Kind k) {
    switch (k) {
    case Shown::Message: return "message box";
    case Shown::File: return "file chooser";
    case Shown::Folder: return "folder chooser";
    case Shown::Calendar: return "calendar";
    case Shown::Calculator: return "calculator";
    case Shown::Ask: return "ask dialog";
    case Shown::SaveFile: return "save-file chooser";
    case Shown::Printer: return "print dialog";
    case Shown::Refusal: return "refusal";
    default: return "prompt";
    }
}
}  // namespace

// recordEnd is installed as a plain function pointer, so it reaches the living instance through
// this static. When none is installed, an end is ignored.
ScriptedUi* ScriptedUi::current_ = nullptr;

void ScriptedUi::recordEnd(int code) {
    if (!current_) return;
    current_->ended_ = true;
    current_->endCode_ = code;
}

// The fake clock starts at a fixed moment, so the times the forms read do not depend on the real
// date.
ScriptedUi::ScriptedUi() : now_(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0))) {
    previous_ = zq::setUi(this);
    previousTerminator_ = zq::setTerminator(&ScriptedUi::recordEnd);
    current_ = this;
    // Resets the runtime's program-ended state, here and again on removal, so one test does not
    // see another's end.
    zq::resetProgramEnded();
}

ScriptedUi::~ScriptedUi() {
    zq::setUi(previous_);
    zq::setTerminator(previousTerminator_);
    current_ = nullptr;
    zq::resetProgramEnded();
    // Leftover steps or refusals are reported, not silently dropped; only the first of each is
    // described.
    if (!script_.empty()) {
        ADD_FAILURE() << script_.size() << " scripted answer(s) never used; the first was for a "
                      << kindName(script_.front().kind) << " containing \"" << script_.front().textPart.toStdString()
                      << "\"";
    }
    if (!refusalsExpected_.empty()) {
        ADD_FAILURE() << refusalsExpected_.size() << " expected refusal(s) never came; the first was of a "
                      << refusalsExpected_.front().kind.toStdString() << " \""
                      << refusalsExpected_.front().detailPart.toStdString() << "\"";
    }
}

// Each expect call queues one step whose answer type matches its prompt: a MsgResult for a
// message, and an optional path for file, folder, save-file and printer prompts. Each returns this
// object for chaining.
ScriptedUi& ScriptedUi::expectMessage(const QString& textPart, zq::MsgResult answer) {
    script_.push_back({Shown::Message, textPart, answer, {}});
    return *this;
}
ScriptedUi& ScriptedUi::expectFile(std::optional<QString> path) {
    script_.push_back({Shown::File, {}, path, {}});
    return *this;
}
ScriptedUi& ScriptedUi::expectFolder(std::optional<QString> path) {
    script_.push_back({Shown::Folder, {}, path, {}});
    return *this;
}
ScriptedUi& ScriptedUi::expectSaveFile(std::optional<QString> path) {
    script_.push_back({Shown::SaveFile, {}, path, {}});
    return *this;
}
ScriptedUi& ScriptedUi::expectPrinter(std::optional<QString> pdfPath) {
    script_.push_back({Shown::Printer, {}, pdfPath, {}});
    return *this;
}
ScriptedUi& ScriptedUi::expectCalendar(std::optional<zq::Date> date) {
    script_.push_back({Shown::Calendar, {}, date, {}});
    return *this;
}
ScriptedUi& ScriptedUi::expectCalculator(std::optional<double> value) {
    script_.push_back({Shown::Calculator, {}, value, {}});
    return *this;
}
ScriptedUi& ScriptedUi::expectAsk(std::optional<QStringList> values) {
    script_.push_back({Shown::Ask, {}, values, {}});
    return *this;
}
ScriptedUi& ScriptedUi::expectRefusal(const QString& kind, const QString& detailPart) {
    refusalsExpected_.push_back({kind, detailPart});
    return *this;
}
// The action belongs to the step queued last; with nothing queued, the test fails instead.
ScriptedUi& ScriptedUi::whenShown(std::function<void()> action) {
    if (script_.empty()) ADD_FAILURE() << "whenShown() needs a scripted prompt before it";
    else script_.back().action = std::move(action);
    return *this;
}

// promptOpening runs before the script is checked, so a prompt inside an open write transaction is
// reported even when scripted. A mismatched step is still used up and its action still runs, so
// one wrong prompt does not shift the rest of the script. An unscripted prompt gets a step with an
// empty text and a default answer.
ScriptedUi::Step ScriptedUi::next(Shown::Kind kind, const QString& shownText) {
    promptOpening(QString::fromLatin1(kindName(kind)), shownText);
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": \"" << shownText.toStdString() << "\"";
        return {kind, {}, {}, {}};
    }
    Step s = std::move(script_.front());
    script_.pop_front();
    if (s.kind != kind)
        ADD_FAILURE() << "expected a " << kindName(s.kind) << " but a " << kindName(kind) << " came: \""
                      << shownText.toStdString() << "\"";
    else if (!s.textPart.isEmpty() && !shownText.contains(s.textPart))
        ADD_FAILURE() << "expected a " << kindName(kind) << " containing \"" << s.textPart.toStdString()
                      << "\" but it said \"" << shownText.toStdString() << "\"";
    if (s.action) s.action();
    return s;
}

// The box is logged before the script is consulted, so the log holds it even when the step fails.
// A step of another kind carries an answer of another type; then an Ok-only box answers Ok and any
// other box answers Cancel.
zq::MsgResult ScriptedUi::message(const zq::MessageRequest& r) {
    log_.push_back({Shown::Message, r.text, r.title, r.icon, r.buttons, r.defaultButton, {}});
    Step s = next(Shown::Message, r.text);
    if (auto* a = std::get_if<zq::MsgResult>(&s.answer)) return *a;
    return r.buttons == zq::MsgButtons::Ok ? zq::MsgResult::Ok : zq::MsgResult::Cancel;
}

void ScriptedUi::beep() { log_.push_back({Shown::Beep, {}, {}, {}, {}, 0, {}}); }

std::optional<QString> ScriptedUi::chooseFile(const zq::FileRequest& r) {
    // The initial folder and extension go into arguments, so tests can check where the chooser
    // opened. Any answer other than a path gives nullopt, as a cancel does.
    log_.push_back({Shown::File, r.title, {}, {}, {}, 0, {r.initialFolder, r.extension}});
    Step s = next(Shown::File, r.title);
    if (auto* a = std::get_if<std::optional<QString>>(&s.answer)) return *a;
    return std::nullopt;
}

std::optional<QString> ScriptedUi::chooseFolder(const zq::FolderRequest& r) {
    log_.push_back({Shown::Folder, r.title, {}, {}, {}, 0, {r.initialFolder}});
    Step s = next(Shown::Folder, r.title);
    if (auto* a = std::get_if<std::optional<QString>>(&s.answer)) return *a;
    return std::nullopt;
}

std::optional<QString> ScriptedUi::chooseSaveFile(const zq::FileRequest& r) {
    log_.push_back({Shown::SaveFile, r.title, {}, {}, {}, 0, {r.initialFolder, r.extension}});
    Step s = next(Shown::SaveFile, r.title);
    if (auto* a = std::get_if<std::optional<QString>>(&s.answer)) return *a;
    return std::nullopt;
}

// Only a scripted path accepts: the printer is switched to PDF output into that file. A nullopt,
// or a step of another kind, cancels with false.
bool ScriptedUi::setupPrinter(QPrinter& printer, const QString& title) {
    log_.push_back({Shown::Printer, title, {}, {}, {}, 0, {printer.printerName()}});
    Step s = next(Shown::Printer, title);
    auto* a = std::get_if<std::optional<QString>>(&s.answer);
    if (!a || !*a) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(**a);
    return true;
}

std::optional<zq::Date> ScriptedUi::showCalendar(const zq::CalendarRequest& r) {
    // The start date is logged as ISO text. No text is passed to next, so a calendar step is
    // matched by kind alone.
    log_.push_back({Shown::Calendar, r.start.toIso(), {}, {}, {}, 0, {}});
    Step s = next(Shown::Calendar, {});
    if (auto* a = std::get_if<std::optional<zq::Date>>(&s.answer)) return *a;
    return std::nullopt;
}

std::optional<double> ScriptedUi::showCalculator(double start) {
    // The start value is logged with up to 15 significant digits, e.g. 0.1 as "0.1".
    log_.push_back({Shown::Calculator, QString::number(start, 'g', 15), {}, {}, {}, 0, {}});
    Step s = next(Shown::Calculator, {});
    if (auto* a = std::get_if<std::optional<double>>(&s.answer)) return *a;
    return std::nullopt;
}

std::optional<QStringList> ScriptedUi::ask(const zq::AskRequest& r) {
    log_.push_back({Shown::Ask, r.title, {}, {}, {}, 0, {}});
    Step s = next(Shown::Ask, r.title);
    if (auto* a = std::get_if<std::optional<QStringList>>(&s.answer)) return *a;
    return std::nullopt;
}

void ScriptedUi::showHelp(const QString& helpFile, const QString& topic) {
    // Help is only logged; no script step is taken.
    log_.push_back({Shown::Help, topic, helpFile, {}, {}, 0, {}});
}

bool ScriptedUi::openDocument(const QString& pathOrUrl) {
    log_.push_back({Shown::Document, pathOrUrl, {}, {}, {}, 0, {}});
    // The result is whatever setOpenDocumentsResult set, and true unless it was changed.
    return documentsOpen_;
}

bool ScriptedUi::runProgram(const QString& program, const QStringList& arguments, bool wait) {
    // The wait flag is stored in defaultButton as 1 or 0. A program that is waited for blocks like
    // a prompt, so it goes through promptOpening too. Unless setRunPrograms(true) was called, it
    // is reported as started without running.
    log_.push_back({Shown::Program, program, {}, {}, {}, wait ? 1 : 0, arguments});
    if (wait) promptOpening(QStringLiteral("program waited for"), program);
    if (!runPrograms_) return true;
    return zq::QtUi().runProgram(program, arguments, wait);
}

void ScriptedUi::processEvents() {
    // Each turn of the loop moves the clock by step_, 10 ms unless changed, so loops waiting for
    // time to pass come to an end.
    advance(step_);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ScriptedUi::waitEvents(int maxMs) {
    // The whole wait is added at once, e.g. waitEvents(500) moves now() by 500 ms; events then run
    // once, without sleeping.
    advance(maxMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString ScriptedUi::environment(const QString& name) {
    // Values set with setEnvironment win; other names fall back to the process environment.
    auto it = env_.find(name);
    if (it != env_.end()) return *it;
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

// The refusal is logged first, then matched in order against expectRefusal: the kind must be equal
// and the detail must contain the expected part. The base handling runs afterwards, whether the
// refusal was expected or not.
void ScriptedUi::promptRefused(const QString& kind, const QString& detail, const QStringList& openOn) {
    log_.push_back({Shown::Refusal, detail, kind, {}, {}, 0, openOn});
    const std::string what = kind.toStdString() + " \"" + detail.toStdString() + "\" was refused (a beep) while a write "
                             "transaction is open on " + openOn.join(QStringLiteral(", ")).toStdString();
    if (refusalsExpected_.empty()) {
        ADD_FAILURE() << "unexpected refusal: the " << what
                      << ": what the person asked for did not open; a test that means it says so with expectRefusal(\""
                      << kind.toStdString() << "\")";
    } else {
        const Refusal expected = refusalsExpected_.front();
        refusalsExpected_.pop_front();
        if (expected.kind != kind || !detail.contains(expected.detailPart))
            ADD_FAILURE() << "expected the refusal of a " << expected.kind.toStdString() << " \""
                          << expected.detailPart.toStdString() << "\" but the " << what;
    }
    UiServices::promptRefused(kind, detail, openOn);
}

void ScriptedUi::promptInsideWrite(const QString& what) {
    // Only records the failure.
    ADD_FAILURE() << what.toStdString()
                  << ": every other user's write waits until it is answered; undo or commit first, then ask";
}

std::vector<Shown> ScriptedUi::messages() const {
    std::vector<Shown> out;
    for (const auto& s : log_)
        if (s.kind == Shown::Message) out.push_back(s);
    return out;
}

// The counts come from the whole log, so they cover everything since this object was made.
int ScriptedUi::refusals() const {
    int n = 0;
    for (const auto& s : log_) n += s.kind == Shown::Refusal;
    return n;
}

int ScriptedUi::beeps() const {
    int n = 0;
    for (const auto& s : log_) n += s.kind == Shown::Beep;
    return n;
}

}  // namespace zqtest
