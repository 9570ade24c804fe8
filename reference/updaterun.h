#pragma once
// The reference updates run as batches (runtime/forms/batchrun.h); the
// names they have always used here, and the text helpers of the files.

#include "runtime/forms/batchrun.h"

#include <QString>

namespace reference {

using UpdateRun = zq::BatchRun;
using zq::addRowOrSkip;
using zq::importAndActivate;
using zq::setProgressPanel;
using zq::updateRowOrSkip;
// True while an import of a reference file or an activation of staged rows
// (or any other batch) runs.
inline bool referenceUpdateRunning() { return zq::batchRunning(); }

// The text without its trailing blanks; without leading and trailing blanks.
// Blanks are spaces only, as the files and the tables use them.
QString trimRight(const QString& text);
QString trimBlanks(const QString& text);

}  // namespace reference
