#pragma once
// The look the taxpayer panels share: labels in MS Sans Serif 8.25 bold and
// boxes in Courier New 9, or the metric-compatible faces the system has in
// their place, so that captions keep the widths the layouts were drawn for;
// and the filled, bordered rectangles that group their controls.

#include <QFont>
#include <QRect>

class QFrame;
class QLabel;
class QWidget;

namespace taxpayers {

QFont labelFont();
QFont boxFont();
// Gives the label the label font and sizes it to its text.
void setLabelFont(QLabel* label);

// A rectangle of `parent` at `twipsGeometry` (in twips) filled with `fill`
// and edged with `border` ("#rrggbb"), behind the controls placed over it.
QFrame* addShape(QWidget* parent, const char* name, const QRect& twipsGeometry, const char* fill, const char* border);

}  // namespace taxpayers
