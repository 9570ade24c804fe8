#pragma once
// A batch: work that writes inside one transaction and lets the event loop
// run meanwhile (the imports of the reference files and their activations,
// the start-up upgrade, the withholding import). While it runs:
//
// - only one batch runs at a time: a second one is refused (acquired() is
//   false) and the caller says so;
// - no other window takes input that could write: mouse, keys, wheel,
//   shortcuts and context menus reach only the batch's own form (the one
//   named with BatchForm, nothing when none is named); the other windows
//   still repaint and the status bar's progress stays live;
// - the event loop runs every 10 ms so that windows repaint; when the
//   program ends or the main connection is closed during a turn, the batch
//   stops and keeps nothing;
// - the main connection's commits leave the disk work to the batch's end
//   (see runtime/db/batchwrites.h), which waits for it with the event loop
//   running.

#include "runtime/db/batchwrites.h"
#include "runtime/db/database.h"
#include "runtime/forms/zqform.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

namespace zq {

// True while a batch runs.
bool batchRunning();

// Names the form whose own controls stay live during the batches started
// in its scope.
class BatchForm {
public:
    explicit BatchForm(QWidget* form);
    ~BatchForm();
    BatchForm(const BatchForm&) = delete;
    BatchForm& operator=(const BatchForm&) = delete;

private:
    QPointer<QWidget> previous_;
};

// The text of the message with which a second batch is refused.
QString batchRefusedMessage();

// One batch: marks it as running for its lifetime.
class BatchRun {
public:
    BatchRun();
    // Holds the other windows' input as a batch does, for a wait in the
    // middle of a write (the wait for the database's write lock): the
    // connection's commits are left as they are.
    struct InputOnly {};
    explicit BatchRun(InputOnly);
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // False when another batch was already running: the caller does nothing
    // but say so (batchRefusedMessage()).
    bool acquired() const { return acquired_; }

    // Text written to the status bar's third panel before each turn of the event loop.
    void setProgress(std::function<QString()> progress) { progress_ = std::move(progress); }

    // Called after every row counted, read, deleted or written. When the
    // millisecond tick differs by more than 10 from the last turn (0 at the
    // start, so the first row takes one), writes the progress text and lets
    // the event loop run. Returns false when the program ended or the main
    // connection was closed meanwhile; the caller then stops and keeps nothing.
    // A batch that was refused because another one runs (work that only
    // reads, such as painting a report, started inside a batch) steps the
    // running one. The pages a long write transaction changed are written
    // out at some of the turns; a failure to write them (a full disk) is
    // raised as a failed write's is (zq::Error): the caller undoes its
    // transaction and reports it, and nothing of the batch is kept.
    bool step();
    bool stopped() const { return stopped_; }

private:
    class InputGuard;
    bool acquired_ = false;
    bool stopped_ = false;
    int64_t lastTurn_ = 0;
    int64_t lastFlush_ = 0;
    // When a turn first found a write transaction open (-1: none open).
    int64_t inTransactionSince_ = -1;
    std::function<QString()> progress_;
    std::unique_ptr<InputGuard> guard_;
    std::unique_ptr<BatchWrites> writes_;
};

// Writes the third panel of the main window's status bar (nothing when
// there is no main window).
void setProgressPanel(const QString& text);

// Row writes inside a batch's transaction. A row the engine refuses (a
// duplicate key, a value it does not take) is skipped: the statement alone
// is undone and false returned. A failure that cost the whole transaction
// (a full disk) is raised, so that the batch stops.
// Adds a row with the fields `fill` sets.
bool addRowOrSkip(TableRecordset& rs, const std::function<void()>& fill);
// Writes the fields `fill` sets into the row in edit mode.
bool updateRowOrSkip(TableRecordset& rs, const std::function<void()>& fill);

// A panel's update from a file: `import` stages the file and sets its flag
// to 0 when it ran; only then does `activate` put the staged rows live. The
// form counts as calling meanwhile, so it does not close while the batches
// let the event loop run, and takes the focus back after each step; its
// own controls are the only ones that take input meanwhile.
void importAndActivate(ZqForm& form, const std::function<void(int16_t&)>& import, const std::function<void()>& activate);

}  // namespace zq
