#pragma once
// What the updates of the reference tables share while they run: the flag
// that tells forms an update is under way, the rhythm in which their long
// loops let the event loop run, and the progress text of the status bar.
//
// An update writes inside one transaction and lets the event loop run every
// 10 ms so that windows repaint. Meanwhile a form must not close, start
// another update or write through the main connection: forms check
// referenceUpdateRunning() and refuse. When the program ends or the main
// connection is closed during a turn of the event loop, the update stops and
// nothing of it is kept.

#include "runtime/db/database.h"
#include "runtime/forms/zqform.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace reference {

// True while an import of a reference file or an activation of staged rows runs.
bool referenceUpdateRunning();

// One update: marks it as running for its lifetime.
class UpdateRun {
public:
    UpdateRun();
    ~UpdateRun();
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    // False when another update was already running: the caller does nothing.
    bool acquired() const { return acquired_; }

    // Text written to the status bar's third panel before each turn of the event loop.
    void setProgress(std::function<QString()> progress) { progress_ = std::move(progress); }

    // Called after every row counted, read, deleted or written. When the
    // millisecond tick differs by more than 10 from the last turn (0 at the
    // start, so the first row takes one), writes the progress text and lets
    // the event loop run. Returns false when the program ended or the main
    // connection was closed meanwhile; the caller then stops and keeps nothing.
    bool step();
    bool stopped() const { return stopped_; }

private:
    bool acquired_ = false;
    bool stopped_ = false;
    int64_t lastTurn_ = 0;
    std::function<QString()> progress_;
};

// Writes the third panel of the main window's status bar (nothing when
// there is no main window).
void setProgressPanel(const QString& text);

// Row writes inside an update's transaction. A row the engine refuses (a
// duplicate key, a value it does not take) is skipped: the statement alone
// is undone and false returned. A failure that cost the whole transaction
// (a full disk) is raised, so that the update stops.
// Adds a row with the fields `fill` sets.
bool addRowOrSkip(zq::TableRecordset& rs, const std::function<void()>& fill);
// Writes the fields `fill` sets into the row in edit mode.
bool updateRowOrSkip(zq::TableRecordset& rs, const std::function<void()>& fill);

// A panel's update from a reference file: `import` stages the file and
// sets its flag to 0 when it ran; only then does `activate` put the staged
// rows live. The form counts as calling meanwhile, so it does not close
// while the update lets the event loop run, and takes the focus back after
// each step.
void importAndActivate(zq::ZqForm& form, const std::function<void(int16_t&)>& import,
                       const std::function<void()>& activate);

// The text without its trailing blanks; without leading and trailing blanks.
// Blanks are spaces only, as the files and the tables use them.
QString trimRight(const QString& text);
QString trimBlanks(const QString& text);

}  // namespace reference
