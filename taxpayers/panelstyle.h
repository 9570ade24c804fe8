#pragma once
// The look the taxpayer panels share: labels in MS Sans Serif 8.25 bold and
// boxes in Courier New 9, or the metric-compatible faces the system has in
// their place, so that captions keep the widths the layouts were drawn for;
// the filled, bordered rectangles that group their controls; and the parts
// the panels over a taxpayer's rows share: their fixed window frame, the
// taxpayer combo and the list grid.

#include <QFont>
#include <QRect>

class QComboBox;
class QFrame;
class QLabel;
class QMdiSubWindow;
class QString;
class QWidget;

namespace zq {
class KeyedListModel;
class SubfileGrid;
}  // namespace zq

namespace taxpayers {

QFont labelFont();
QFont boxFont();
// Gives the label the label font and sizes it to its text.
void setLabelFont(QLabel* label);

// A rectangle of `parent` at `twipsGeometry` (in twips) filled with `fill`
// and edged with `border` ("#rrggbb"), behind the controls placed over it.
QFrame* addShape(QWidget* parent, const char* name, const QRect& twipsGeometry, const char* fill, const char* border);

// A fixed border with its close box, without minimize and maximize buttons,
// for a panel's window (nothing when there is none).
void fixPanelFrame(QMdiSubWindow* window);

// The taxpayer combo of `parent` at `pixelGeometry`: the box face, the items
// of a new keyed list model (returned in `names`) twenty at a time in rows of
// one height (so that every taxpayer opens at once), none chosen.
QComboBox* addTaxpayerCombo(QWidget* parent, const QString& name, const QRect& pixelGeometry,
                            zq::KeyedListModel*& names);

// A panel's list grid: the list look with words not wrapped and sections as
// narrow as 8 pixels; with `labelFace`, the captions and cells in the label
// face, not bold, so that none is clipped.
void setUpPanelList(zq::SubfileGrid* view, bool labelFace);

}  // namespace taxpayers
