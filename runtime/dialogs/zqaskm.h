#pragma once
// The dialog with which a report asks for its parameters.

#include <QString>
#include <QStringList>
#include <vector>

namespace zq_askm_mod {

// Shows one row per parameter (element 0 of each list is the first
// parameter) and waits for "OK" or "Cancel".
//   types:    0 number, 1 date, 2 text
//   lengths:  the most characters the row takes
//   labels:   the row's label; for a list row "label|choice 1|choice 2|choice 3"
//   values:   in, the initial text of a text row; out, the entered text, or
//             for a list row the device code of the choice ("SCR", "PRN", "FIL")
//   pictures: "@!", or "!" as often as the row is long, turn letters into capitals
//   kinds:    1 for an output-device list row, anything else for a text row
// cancelled is false when the user confirmed with "OK"; when cancelled the
// values stay as they were.
void AskParameters(int count, const QString& title, const std::vector<int>& types, const std::vector<int>& lengths,
                   const QStringList& labels, QStringList& values, const QStringList& pictures,
                   const std::vector<int>& kinds, bool& cancelled);

}  // namespace zq_askm_mod
