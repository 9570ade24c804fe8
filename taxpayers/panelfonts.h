#pragma once
// The fonts of the taxpayer panels: labels in MS Sans Serif 8.25 bold and
// boxes in Courier New 9, or the metric-compatible faces the system has in
// their place, so that captions keep the widths the layouts were drawn for.

#include <QFont>

class QLabel;

namespace taxpayers {

QFont labelFont();
QFont boxFont();
// Gives the label the label font and sizes it to its text.
void setLabelFont(QLabel* label);

}  // namespace taxpayers
