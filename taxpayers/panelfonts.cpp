/*
 * Builds each font anew on every call, listing fallback families in order of preference, and gives
 * a label the bold label font before resizing it to fit its text.
 */
#include "taxpayers/panelfonts.h"

#include <QLabel>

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

}  // namespace taxpayers
