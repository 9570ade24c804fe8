/*
 * Builds the shared pieces of the taxpayer panels: the label and box fonts, the grouping
 * rectangles, the fixed subwindow frame, the taxpayer combo with its keyed list model, and the
 * list grid's header setup. Each function acts only on the widget it is given when called, and
 * nothing is kept between calls. A rectangle is styled through its object name and then pushed
 * behind its siblings. This lets controls laid over it stay visible whether they were created
 * before or after it.
 */
#include "taxpayers/panelstyle.h"

#include "runtime/forms/panelparts.h"
#include "runtime/combo/keyedlistmodel.h"
#include "runtime/grid/subfilegrid.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMdiSubWindow>

namespace taxpayers {

QFont labelFont() {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

QFont boxFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    f.setPointSize(9);
    return f;
}

void setLabelFont(QLabel* label) {
    label->setFont(labelFont());
    label->adjustSize();
}

QFrame* addShape(QWidget* parent, const char* name, const QRect& twipsGeometry, const char* fill, const char* border) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(zq::pixelRect(twipsGeometry));
    // The selector names the frame by its object name, so the fill and border reach this frame
    // only and not any QFrame-derived child placed inside it, such as a QLabel.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; }")
                         .arg(QString::fromLatin1(name), QString::fromLatin1(fill), QString::fromLatin1(border)));
    // Lowered to the bottom of the parent's stacking order, so controls created before the shape
    // still draw above it.
    f->lower();
    return f;
}

void fixPanelFrame(QMdiSubWindow* window) {
    if (!window) return;
    window->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Freezes the size the window has at this moment, so call this once the window has its final
    // size; later resizing is refused.
    window->setFixedSize(window->size());
}

QComboBox* addTaxpayerCombo(QWidget* parent, const QString& name, const QRect& pixelGeometry,
                            zq::KeyedListModel*& names) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(pixelGeometry);
    combo->setFont(boxFont());
    // A name of its 50 characters shows whole.
    zq::fitComboToLength(combo, 50);
    names = new zq::KeyedListModel(combo);
    combo->setModel(names);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMaxVisibleItems(20);
    if (auto* v = qobject_cast<QListView*>(combo->view())) v->setUniformItemSizes(true);
    // Starts the combo with no item chosen.
    combo->setCurrentIndex(-1);
    return combo;
}

void setUpPanelList(zq::SubfileGrid* view, bool labelFace) {
    zq::setUpList(view, /*wrapWords=*/false);
    QHeaderView* h = view->horizontalHeader();
    h->setMinimumSectionSize(8);
    if (!labelFace) return;
    QFont face = labelFont();
    // The label family and size, but regular weight, for the header and cells alike.
    face.setBold(false);
    h->setFont(face);
    view->setFont(face);
}

}  // namespace taxpayers
