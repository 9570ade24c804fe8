#include "runtime/forms/batchrun.h"

#include "runtime/core/error.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/ui/uiservices.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QWindow>
#include <sqlite3.h>

#include <cstdlib>

namespace zq {

namespace {
bool g_running = false;
BatchRun* g_current = nullptr;
QPointer<QWidget>& batchForm() {
    static QPointer<QWidget> form;
    return form;
}
}  // namespace

bool batchRunning() { return g_running; }

QString batchRefusedMessage() {
    return QStringLiteral("Hay una actualización en curso. Espere a que termine para iniciar otra.");
}

BatchForm::BatchForm(QWidget* form) : previous_(batchForm()) { batchForm() = form; }
BatchForm::~BatchForm() { batchForm() = previous_; }

// Drops the input that could start a write anywhere but in the batch's own
// form (and the dialogs it shows): clicks, keys, wheel turns, shortcuts, context menus, drops and
// requests to close a window. The batch's form itself takes no input that
// opens a calendar, calculator or prompt panel (the right or middle button,
// a double click, the context-menu key, F4): one opened there would keep the
// batch's write transaction, and every other user's write, waiting until
// it was closed.
class BatchRun::InputGuard : public QObject {
public:
    explicit InputGuard(QWidget* form) : form_(form) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::TouchBegin:
            if (!allowed(watched)) return true;
            return opensPrompt(event) && within(watched, form_) && !inDialog(watched);
        case QEvent::Close:
            // The form's own frame (its sub-window) may ask it to close: the
            // form decides. Any other window stays open.
            if (allowed(watched) || frameOfForm(watched)) return false;
            event->ignore();
            return true;
        default: return false;
        }
    }

private:
    // Input with which a person asks a form's box, cell or list for a
    // calendar, calculator or prompt panel.
    static bool opensPrompt(const QEvent* event) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu: return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: return static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_F4;
        default: return false;
        }
    }
    static bool inDialog(QObject* watched) {
        return within(watched, QApplication::activeModalWidget()) || within(watched, QApplication::activePopupWidget());
    }
    bool frameOfForm(QObject* watched) const {
        if (!form_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->isWindow()) return false;
        for (QObject* o = form_->parent(); o; o = o->parent())
            if (o == watched) return true;
        return false;
    }
    static bool within(QObject* watched, const QObject* ancestor) {
        if (!ancestor) return false;
        for (QObject* o = watched; o; o = o->parent())
            if (o == ancestor) return true;
        return false;
    }
    // The widget whose top-level window `window` is (none for a window of no widget).
    static QWidget* widgetOfWindow(QObject* window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) return w;
        return nullptr;
    }
    // The batch's form, and a dialog or popup the batch itself shows (the
    // file chooser, a question asked before the transaction opens): Qt's
    // modality already keeps every other window from its input then.
    //
    // The window system addresses its input to a window (QWindow) first,
    // which hands it on to the widget it is meant for; that delivery comes
    // through here again. So a window passes what comes to it when its
    // widget is allowed, or holds the batch's form (the main window: its
    // widgets are each checked when the event reaches them).
    bool allowed(QObject* watched) const {
        if (watched->isWindowType()) {
            QWidget* widget = widgetOfWindow(watched);
            if (!widget) return false;
            if (form_ && form_->window() == widget) return true;
            watched = widget;
        }
        return within(watched, form_) || inDialog(watched);
    }
    QPointer<QWidget> form_;
};

BatchRun::BatchRun() : BatchRun(InputOnly{}) {
    if (acquired_ && mainDb().isOpen()) writes_ = std::make_unique<BatchWrites>(mainDb());
}

BatchRun::BatchRun(InputOnly) {
    if (!g_running) {
        g_running = true;
        acquired_ = true;
        g_current = this;
        if (qApp) guard_ = std::make_unique<InputGuard>(batchForm());
    }
}

BatchRun::~BatchRun() {
    // What the batch committed reaches the disk with the input still held back.
    if (writes_) writes_->finish([] { ui().processEvents(); });
    writes_.reset();
    guard_.reset();
    if (acquired_) {
        g_running = false;
        g_current = nullptr;
    }
}

bool BatchRun::step() {
    if (!acquired_) return g_current ? g_current->step() : !programEnded();
    if (stopped_) return false;
    int64_t now = ui().tickMs();
    if (std::llabs(now - lastTurn_) > 10) {
        lastTurn_ = now;
        // Once a write transaction has been open a quarter of a second (a
        // big one), the pages the batch changed go to the log every 50 ms,
        // instead of all of them (up to the whole page cache) at its commit,
        // which would hold the window that long. (A page written out and
        // changed again is written again: a short batch, or more frequent
        // writes, would only cost time.) Pages that cannot be written (a
        // full disk) fail the batch as a failed write does: the error is
        // raised, its caller undoes the transaction and then reports it.
        const Database& db = mainDb();
        if (db.isOpen() && db.transactionLevel() > 0) {
            if (inTransactionSince_ < 0) inTransactionSince_ = now;
            if (now - inTransactionSince_ >= 250 && std::llabs(now - lastFlush_) >= 50) {
                lastFlush_ = now;
                db.flushPages();
            }
        } else {
            inTransactionSince_ = -1;
        }
        if (progress_) setProgressPanel(progress_());
        ui().processEvents();
        if (programEnded() || !mainDb().isOpen()) stopped_ = true;
    }
    return !stopped_;
}

void setProgressPanel(const QString& text) {
    if (MainForm* main = app().mainForm) main->setPanel(3, text);
}

void importAndActivate(ZqForm& form, const std::function<void(int16_t&)>& import, const std::function<void()>& activate) {
    BatchForm owner(&form);
    form.callForm([&] {
        int16_t flag = 1;
        form.runProcedureRedrawing([&] { import(flag); });
        if (flag == 0) form.runProcedureRedrawing(activate);
        return 0;
    });
}

namespace {
bool writeOrSkip(TableRecordset& rs, const std::function<void()>& fill) {
    try {
        fill();
        rs.update();
        return true;
    } catch (const Error&) {
        if (rs.editMode() != EditMode::None) rs.cancelUpdate();
        if (sqlite3_get_autocommit(rs.database().handle())) throw;
        return false;
    }
}
}  // namespace

bool addRowOrSkip(TableRecordset& rs, const std::function<void()>& fill) {
    rs.addNew();
    return writeOrSkip(rs, fill);
}

bool updateRowOrSkip(TableRecordset& rs, const std::function<void()>& fill) { return writeOrSkip(rs, fill); }

}  // namespace zq
