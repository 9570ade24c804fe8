#include "taxpayers/panelstyle.h"

#include "reference/panelparts.h"

#include <QFrame>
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

QFrame* addShape(QWidget* parent, const char* name, const QRect& twipsGeometry, const char* fill, const char* border) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(reference::pixelRect(twipsGeometry));
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; }")
                         .arg(QString::fromLatin1(name), QString::fromLatin1(fill), QString::fromLatin1(border)));
    f->lower();
    return f;
}

}  // namespace taxpayers
