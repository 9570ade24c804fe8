/*
 * Wraps a base style in a proxy that paints line edits as the base does, then draws the focus
 * frame over their outer edge while the box is focused and enabled. installProgramStyle builds
 * this proxy once and hands it to QApplication.
 */
#include "runtime/ui/programstyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace zq {

namespace {

class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The base style paints first, so the frame lands on top of its own border.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool boxFrame = element == PE_FrameLineEdit || element == PE_PanelLineEdit;
        if (!boxFrame || !(option->state & State_HasFocus) || !(option->state & State_Enabled)) return;
        // save and restore keep the pen, brush and antialiasing changes from reaching later
        // drawing with the same painter.
        painter->save();
        QPen pen{QColor::fromRgb(kFocusFrameRgb)};
        pen.setWidth(kFocusFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->setRenderHint(QPainter::Antialiasing, false);
        // A pen of two pixels on this rectangle covers the box's two outer rings of pixels.
        painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

}  // namespace

QStyle* makeProgramStyle(QStyle* base) {
    // With no base, a new style of the current style's name is created, because the proxy takes
    // ownership of its base.
    if (!base) base = QStyleFactory::create(QApplication::style() ? QApplication::style()->name() : QString());
    return new ProgramStyle(base);
}

void installProgramStyle() {
    static bool installed = false;
    // Repeated calls do nothing; under a plain QCoreApplication there are no widget styles to set.
    if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    installed = true;
    QApplication::setStyle(makeProgramStyle());
}

}  // namespace zq
