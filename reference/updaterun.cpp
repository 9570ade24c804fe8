/*
 * Keeps one process-wide flag for whether a reference update is running, and the helpers the
 * imports use. UpdateRun takes the flag only when it is free and clears it only if it took it, so
 * nested runs leave the outer run marked. step polls the event loop about every ten milliseconds
 * and stops the run for good once the program ends or the main database closes. The row writers
 * either store a row or skip it inside a transaction, and the trim helpers strip spaces only.
 */
#include "reference/updaterun.h"

#include "runtime/core/error.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/uiservices.h"

#include <sqlite3.h>

#include <cstdlib>

namespace reference {

namespace {
bool g_running = false;
}  // namespace

bool referenceUpdateRunning() { return g_running; }

void importAndActivate(zq::ZqForm& form, const std::function<void(int16_t&)>& import,
                       const std::function<void()>& activate) {
    form.callForm([&] {
        // The flag starts at 1, so activate runs only if import sets it to 0.
        int16_t flag = 1;
        form.runProcedureRedrawing([&] { import(flag); });
        if (flag == 0) form.runProcedureRedrawing(activate);
        return 0;
    });
}

UpdateRun::UpdateRun() {
    if (!g_running) {
        g_running = true;
        acquired_ = true;
    }
}

UpdateRun::~UpdateRun() {
    if (acquired_) g_running = false;
}

bool UpdateRun::step() {
    if (stopped_) return false;
    int64_t now = zq::ui().tickMs();
    // llabs also refreshes when the tick count goes backwards. Between refreshes step costs only
    // one clock read.
    if (std::llabs(now - lastTurn_) > 10) {
        lastTurn_ = now;
        if (progress_) setProgressPanel(progress_());
        zq::ui().processEvents();
        // Once stopped, every later step returns false without polling again.
        if (zq::programEnded() || !zq::mainDb().isOpen()) stopped_ = true;
    }
    return !stopped_;
}

void setProgressPanel(const QString& text) {
    if (zq::MainForm* main = zq::app().mainForm) main->setPanel(3, text);
}

namespace {
bool writeOrSkip(zq::TableRecordset& rs, const std::function<void()>& fill) {
    try {
        fill();
        rs.update();
        return true;
    } catch (const zq::Error&) {
        // A failed row's pending edit is cancelled, so the recordset is not left in edit mode.
        if (rs.editMode() != zq::EditMode::None) rs.cancelUpdate();
        // With autocommit on there is no open transaction to keep going, so the error goes to the
        // caller. Inside a transaction the row is skipped and false is returned.
        if (sqlite3_get_autocommit(rs.database().handle())) throw;
        return false;
    }
}
}  // namespace

bool addRowOrSkip(zq::TableRecordset& rs, const std::function<void()>& fill) {
    rs.addNew();
    return writeOrSkip(rs, fill);
}

bool updateRowOrSkip(zq::TableRecordset& rs, const std::function<void()>& fill) { return writeOrSkip(rs, fill); }

QString trimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    // Returns text unchanged when it has no trailing spaces. For example, "ab  " gives "ab", and a
    // tab at the end is kept.
    return n == text.size() ? text : text.left(n);
}

// Leading spaces are cut first, then trailing ones: "  ab  " gives "ab".
QString trimBlanks(const QString& text) {
    qsizetype b = 0;
    while (b < text.size() && text[b] == u' ') ++b;
    return trimRight(text.mid(b));
}

}  // namespace reference
