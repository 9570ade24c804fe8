/*
 * Draws the program's pictures with QPainter and writes them as image files. A private table,
 * built once, pairs each file's name, size and kind with a painting function. Button and toolbar
 * pictures are drawn in a 32-unit square that `square` scales to the target size, while logos,
 * strips, image boxes and backgrounds paint directly in pixels. `catalogue` exposes the table's
 * records, and `draw` looks a name up case-insensitively and renders it on a button-face or
 * transparent canvas. `writeAll` renders each catalogue entry in order into a folder through
 * QSaveFile, choosing the encoder from the extension via `formatOf`.
 */
#include "tools/pictures/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QtMath>
#include <functional>

namespace pictures {

namespace {

// Colours shared by the pictures.
const QColor kFace(239, 239, 239);  // the face of a push button
// Blue, green and red come in light/dark pairs: the light one fills a shape and the dark one
// outlines it. kGold serves for the emblem border and the accent rules.
const QColor kInk(43, 43, 43);
const QColor kPaperLine(150, 160, 172);
const QColor kBlue(47, 109, 181);
const QColor kDarkBlue(29, 63, 115);
const QColor kGreen(46, 155, 62);
const QColor kDarkGreen(28, 105, 40);
const QColor kRed(214, 58, 46);
const QColor kDarkRed(140, 30, 24);
const QColor kYellow(244, 196, 48);
const QColor kGold(184, 145, 47);

// Family names handed to QFont. If a family is missing, Qt substitutes a font guided by the style
// hint that `font` sets.
const char* const kSans = "Liberation Sans";
const char* const kSerif = "Liberation Serif";

// Pixel sizes are rounded and clamped to at least 1, because QFont ignores a pixel size of zero or
// less. For example, 6.5 becomes 7 and 0.3 becomes 1.
QFont font(const char* family, qreal pixels, bool bold = false, bool italic = false) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(qMax(1, qRound(pixels)));
    f.setBold(bold);
    f.setItalic(italic);
    // This compares pointers, not text, so a caller gets the serif hint only by passing the kSerif
    // constant itself.
    f.setStyleHint(family == kSerif ? QFont::Serif : QFont::SansSerif);
    return f;
}

// Round caps and joins keep thick strokes, such as the check mark and the magnifier handle, soft
// at their ends and corners.
QPen pen(const QColor& c, qreal width) {
    QPen p(c, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// ---------------------------------------------------------------------------
// Pieces of the button pictures, drawn in a square of 32 units.

void paperPage(QPainter& p, const QRectF& r, bool lines = true) {
    // The folded corner is 32% of the width. Ruled lines start 2.5 below the fold and repeat every
    // 3.3 while they stay 2 above the bottom. For r = (4,2,19,26): f = 6.08, and lines fall at y
    // 10.58, 13.88, 17.18, 20.48 and 23.78, five in all. Callers that draw their own content pass
    // lines = false.
    qreal f = r.width() * 0.32;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - f, r.top());
    path.lineTo(r.right(), r.top() + f);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(QColor(110, 116, 124), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    QPainterPath fold;
    fold.moveTo(r.right() - f, r.top());
    fold.lineTo(r.right() - f, r.top() + f);
    fold.lineTo(r.right(), r.top() + f);
    fold.closeSubpath();
    p.setBrush(QColor(214, 219, 226));
    p.drawPath(fold);
    if (!lines) return;
    p.setPen(pen(kPaperLine, 1.1));
    for (qreal y = r.top() + f + 2.5; y < r.bottom() - 2; y += 3.3)
        p.drawLine(QPointF(r.left() + 2.6, y), QPointF(r.right() - 2.6, y));
}

// The path is stroked twice: first with a white pen 34% of the box width, then with the colour at
// 20%. This leaves a white rim that separates the mark from whatever it overlaps.
void checkMark(QPainter& p, const QRectF& r, const QColor& c) {
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.08, r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.86);
    path.lineTo(r.left() + r.width() * 0.94, r.top() + r.height() * 0.16);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Qt::white, r.width() * 0.34));
    p.drawPath(path);
    p.setPen(pen(c, r.width() * 0.2));
    p.drawPath(path);
}

void roundBadge(QPainter& p, const QPointF& c, qreal radius, const QColor& light, const QColor& dark) {
    // The gradient centre is shifted up-left by 35% of the radius, with a reach of 1.4 radii. The
    // top-left is therefore lighter (light.lighter(130)) and fades to `light`, which gives a lit,
    // rounded look.
    QRadialGradient g(c - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
    g.setColorAt(0, light.lighter(130));
    g.setColorAt(1, light);
    p.setPen(pen(dark, 1.3));
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
}

void crossInCircle(QPainter& p) {
    // Fixed in 32-unit coordinates. The two white strokes run corner to corner of an 11-unit
    // square, so they cross at the badge centre (16,16).
    roundBadge(p, QPointF(16, 16), 13.5, kRed, kDarkRed);
    p.setPen(pen(Qt::white, 4));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void floppy(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kBlue.lighter(115));
    g.setColorAt(1, kDarkBlue);
    p.setPen(pen(kDarkBlue.darker(130), 1.2));
    p.setBrush(g);
    QPainterPath body;
    // Three corners are rounded with 1.5-unit quadratic curves. The top-right corner is instead
    // cut at 45° by 14% of the width.
    body.moveTo(r.left(), r.top() + 1.5);
    body.quadTo(r.left(), r.top(), r.left() + 1.5, r.top());
    body.lineTo(r.right() - r.width() * 0.14, r.top());
    body.lineTo(r.right(), r.top() + r.width() * 0.14);
    body.lineTo(r.right(), r.bottom() - 1.5);
    body.quadTo(r.right(), r.bottom(), r.right() - 1.5, r.bottom());
    body.lineTo(r.left() + 1.5, r.bottom());
    body.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 1.5);
    body.closeSubpath();
    p.drawPath(body);
    // Shutter with its slot.
    QRectF shutter(r.left() + r.width() * 0.24, r.top(), r.width() * 0.52, r.height() * 0.34);
    p.setPen(pen(QColor(120, 126, 134), 0.8));
    p.setBrush(QColor(205, 210, 216));
    p.drawRect(shutter);
    p.setBrush(QColor(70, 78, 90));
    p.setPen(Qt::NoPen);
    // The slot sits in the shutter's right part, from 62% to 82% of its width, inset 1.6 units at
    // the top and bottom.
    p.drawRect(QRectF(shutter.left() + shutter.width() * 0.62, shutter.top() + 1.6, shutter.width() * 0.2,
                      shutter.height() - 3.2));
    // Label.
    QRectF label(r.left() + r.width() * 0.14, r.top() + r.height() * 0.5, r.width() * 0.72, r.height() * 0.44);
    p.setPen(pen(QColor(170, 176, 184), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(label);
    p.setPen(pen(QColor(120, 150, 200), 1));
    for (int i = 1; i <= 2; ++i) {
        // Two writing lines on the label, at one third and two thirds of its height.
        qreal y = label.top() + label.height() * i / 3.0;
        p.drawLine(QPointF(label.left() + 2, y), QPointF(label.right() - 2, y));
    }
}

// A magnifying glass whose lens is centred at `c`.
void magnifier(QPainter& p, const QPointF& c, qreal radius) {
    // Unit vector pointing 45° down-right. The handle runs from 1.05 to 2.05 radii along it, so it
    // starts just outside the rim. Every pen width scales with the radius, so smaller glasses keep
    // the same proportions.
    QPointF dir(0.7071, 0.7071);
    p.setPen(pen(QColor(92, 70, 48), radius * 0.62));
    p.drawLine(c + dir * radius * 1.05, c + dir * radius * 2.05);
    QRadialGradient g(c - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    g.setColorAt(0, QColor(235, 245, 255));
    g.setColorAt(1, QColor(170, 205, 240));
    p.setBrush(g);
    p.setPen(pen(QColor(60, 80, 104), radius * 0.26));
    p.drawEllipse(c, radius, radius);
    p.setPen(pen(QColor(255, 255, 255, 220), radius * 0.16));
    p.setBrush(Qt::NoBrush);
    // QPainter arc angles are in sixteenths of a degree. This is a 70° highlight starting at 100°,
    // on the upper left of the lens.
    p.drawArc(QRectF(c.x() - radius * 0.62, c.y() - radius * 0.62, radius * 1.24, radius * 1.24), 100 * 16, 70 * 16);
}

// A filled arrow from `from` to `to`.
void arrow(QPainter& p, const QPointF& from, const QPointF& to, qreal width, const QColor& fill, const QColor& edge) {
    QLineF line(from, to);
    qreal len = line.length();
    // The head length is the smaller of 55% of the arrow's length and 2.1 times its width, so
    // short arrows keep some shaft. For (8,16) to (25,16) at width 6.4: head = min(9.35, 13.44) =
    // 9.35, the base falls at x 15.65, and the barbs reach 7.36 from the axis against a shaft
    // half-width of 3.2.
    qreal head = qMin(len * 0.55, width * 2.1);
    QLineF unit = line.unitVector();
    QPointF d = unit.p2() - unit.p1();
    // n is the unit normal to the direction d, used to offset points to either side of the axis.
    QPointF n(-d.y(), d.x());
    QPointF base = to - d * head;
    QPolygonF poly;
    // The outline goes up one side of the shaft, out to the barb, to the tip, then back along the
    // other side to the tail.
    poly << from + n * width / 2 << base + n * width / 2 << base + n * width * 1.15 << to << base - n * width * 1.15
         << base - n * width / 2 << from - n * width / 2;
    p.setPen(pen(edge, 1.1));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

// Two arrows chasing each other round a circle.
void circularArrows(QPainter& p, const QPointF& c, qreal radius, const QColor& color) {
    for (int half = 0; half < 2; ++half) {
        qreal start = half * 180 + 20;  // degrees, counter-clockwise from 3 o'clock
        qreal span = 130;
        // Each half is an arc of 130°, starting at 20° and at 200°. This leaves two 50° gaps in
        // which the heads sit.
        QRectF box(c.x() - radius, c.y() - radius, radius * 2, radius * 2);
        QPainterPath arc;
        arc.arcMoveTo(box, start);
        arc.arcTo(box, start, span);
        p.setBrush(Qt::NoBrush);
        // The arc is stroked dark and wide, then in the colour and narrower. This leaves a 1-unit
        // outline on each side ((5.4 - 3.4) / 2).
        p.setPen(pen(color.darker(140), 5.4));
        p.drawPath(arc);
        p.setPen(pen(color, 3.4));
        p.drawPath(arc);
        // Head at the end of the arc, pointing along it.
        qreal a = qDegreesToRadians(start + span);
        // Screen y grows downward, hence the minus on the sine. The arcs end at 150° and 330°.
        // `along` is the derivative of the tip position with respect to the angle, so it points
        // the way the arc was drawn. `out` is the radial direction; the head reaches 5.2 ahead and
        // 4.6 to either side.
        QPointF tip(c.x() + radius * qCos(a), c.y() - radius * qSin(a));
        QPointF along(-qSin(a), -qCos(a));  // direction of travel (counter-clockwise on screen)
        QPointF out(qCos(a), -qSin(a));
        QPolygonF head;
        head << tip + along * 5.2 << tip + out * 4.6 << tip - out * 4.6;
        p.setPen(pen(color.darker(140), 1));
        p.setBrush(color);
        p.drawPolygon(head);
    }
}

void pencil(QPainter& p, const QPointF& tip, qreal length, qreal angleDeg) {
    // The painter is moved to the tip and turned by angleDeg, so everything below is laid out
    // along +x. For length 22: the point spans 0–6 (with lead 0–2.2), the body 6–17, the ferrule
    // 17–19.2 and the eraser 19.2–22. save/restore keeps the transform from reaching later
    // drawing.
    p.save();
    p.translate(tip);
    p.rotate(angleDeg);
    // Drawn along +x from the tip.
    qreal w = 5.2;
    QPolygonF point;
    point << QPointF(0, 0) << QPointF(6, -w / 2) << QPointF(6, w / 2);
    p.setPen(pen(QColor(90, 70, 40), 0.9));
    p.setBrush(QColor(240, 210, 160));
    p.drawPolygon(point);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF() << QPointF(0, 0) << QPointF(2.2, -0.95) << QPointF(2.2, 0.95));
    QLinearGradient g(0, -w / 2, 0, w / 2);
    g.setColorAt(0, kYellow.lighter(120));
    g.setColorAt(1, QColor(214, 150, 20));
    p.setPen(pen(QColor(150, 100, 10), 0.9));
    p.setBrush(g);
    p.drawRect(QRectF(6, -w / 2, length - 11, w));
    p.setBrush(QColor(190, 194, 200));
    p.drawRect(QRectF(length - 5, -w / 2, 2.2, w));
    p.setBrush(QColor(232, 130, 140));
    p.drawRoundedRect(QRectF(length - 2.8, -w / 2, 2.8, w), 1, 1);
    p.restore();
}

void trashCan(QPainter& p, const QRectF& r) {
    // The lid is 13% of the height, starting 8% down. Above it sits a handle 32% wide and 10%
    // tall, centred.
    qreal lidH = r.height() * 0.13;
    QRectF lid(r.left(), r.top() + r.height() * 0.08, r.width(), lidH);
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0, QColor(150, 158, 168));
    g.setColorAt(0.45, QColor(225, 229, 234));
    g.setColorAt(1, QColor(130, 138, 148));
    p.setPen(pen(QColor(70, 76, 86), 1.1));
    p.setBrush(g);
    QPolygonF bin;
    // The bin tapers from an 8% inset at the top to an 18% inset at the bottom.
    bin << QPointF(r.left() + r.width() * 0.08, lid.bottom()) << QPointF(r.right() - r.width() * 0.08, lid.bottom())
        << QPointF(r.right() - r.width() * 0.18, r.bottom()) << QPointF(r.left() + r.width() * 0.18, r.bottom());
    p.drawPolygon(bin);
    p.setPen(pen(QColor(95, 102, 112), 1.1));
    for (int i = 1; i <= 3; ++i) {
        // Three ribs at the quarter points are interpolated separately along the top and bottom
        // edges, so they follow the taper.
        qreal t = i / 4.0;
        qreal xTop = bin[0].x() + (bin[1].x() - bin[0].x()) * t;
        qreal xBottom = bin[3].x() + (bin[2].x() - bin[3].x()) * t;
        p.drawLine(QPointF(xTop, lid.bottom() + 2.2), QPointF(xBottom, r.bottom() - 2.2));
    }
    // The lid and handle are drawn after the bin and its ribs, so they cover the bin's top edge.
    p.setPen(pen(QColor(70, 76, 86), 1.1));
    p.setBrush(g);
    p.drawRoundedRect(lid, 1, 1);
    p.drawRoundedRect(QRectF(r.center().x() - r.width() * 0.16, r.top(), r.width() * 0.32, r.height() * 0.1), 1, 1);
}

void printer(QPainter& p) {
    // The layers are drawn back to front: the sheet in the feed, the body, the slot and the light,
    // then the printed sheet. The printed sheet is drawn last so it lies over the slot.
    paperPage(p, QRectF(9, 3, 14, 12), false);
    QLinearGradient g(0, 12, 0, 24);
    g.setColorAt(0, QColor(214, 218, 224));
    g.setColorAt(1, QColor(150, 156, 166));
    p.setPen(pen(QColor(70, 76, 86), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2.5, 2.5);
    p.setBrush(QColor(90, 96, 106));
    p.drawRect(QRectF(8, 20, 16, 2.4));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25.2, 15.6), 1.4, 1.4);
    paperPage(p, QRectF(8.5, 21, 15, 9), false);
    p.setPen(pen(kPaperLine, 1));
    p.drawLine(QPointF(11, 25), QPointF(21, 25));
    p.drawLine(QPointF(11, 27.6), QPointF(18, 27.6));
}

void starBurst(QPainter& p, const QPointF& c, qreal outer, qreal inner, int points, const QColor& fill) {
    QPolygonF poly;
    // Vertices alternate between the outer and inner radius, 2 × points of them spaced π / points
    // apart, starting straight up at −π/2. With 5 points there are 10 vertices at 36° steps.
    for (int i = 0; i < points * 2; ++i) {
        qreal a = M_PI * i / points - M_PI / 2;
        qreal r = (i % 2) ? inner : outer;
        poly << c + QPointF(r * qCos(a), r * qSin(a));
    }
    p.setPen(pen(fill.darker(150), 0.9));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

// A cylinder (stored data) with its top ellipse.
void cylinder(QPainter& p, const QRectF& r, const QColor& color) {
    // eh is the height of the end ellipses, 28% of the total. The body goes down the left side,
    // along the lower half of the bottom ellipse, up the right side, then back along the top
    // ellipse. The full top ellipse is painted over it in a lighter shade.
    qreal eh = r.height() * 0.28;
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0, color.darker(125));
    g.setColorAt(0.45, color.lighter(140));
    g.setColorAt(1, color.darker(140));
    QPainterPath body;
    body.moveTo(r.left(), r.top() + eh / 2);
    body.lineTo(r.left(), r.bottom() - eh / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - eh, r.width(), eh), 180, 180);
    body.lineTo(r.right(), r.top() + eh / 2);
    body.arcTo(QRectF(r.left(), r.top(), r.width(), eh), 0, -180);
    p.setPen(pen(color.darker(180), 1.1));
    p.setBrush(g);
    p.drawPath(body);
    p.setBrush(color.lighter(160));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), eh));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 2; ++i) {
        // Two bands at one third and two thirds of the side height. Each is the lower half of an
        // ellipse, so it reads as a ring around the body.
        qreal y = r.top() + (r.height() - eh) * i / 3.0;
        QPainterPath band;
        band.arcMoveTo(QRectF(r.left(), y, r.width(), eh), 180);
        band.arcTo(QRectF(r.left(), y, r.width(), eh), 180, 180);
        p.drawPath(band);
    }
}

void fivePointStar(QPainter& p, const QPointF& c, qreal radius, const QColor& fill) {
    // The inner radius is 42% of the outer radius.
    starBurst(p, c, radius, radius * 0.42, 5, fill);
}

// A neutral emblem: a shield with a star over hills and a river.
void shield(QPainter& p, const QRectF& r) {
    // The outline has a straight top and straight sides down to half height. Two mirrored cubic
    // curves then meet at the bottom centre.
    QPainterPath outline;
    outline.moveTo(r.left(), r.top());
    outline.lineTo(r.right(), r.top());
    outline.lineTo(r.right(), r.top() + r.height() * 0.5);
    outline.cubicTo(QPointF(r.right(), r.top() + r.height() * 0.8), QPointF(r.center().x() + r.width() * 0.2, r.bottom() - r.height() * 0.06),
                    QPointF(r.center().x(), r.bottom()));
    outline.cubicTo(QPointF(r.center().x() - r.width() * 0.2, r.bottom() - r.height() * 0.06), QPointF(r.left(), r.top() + r.height() * 0.8),
                    QPointF(r.left(), r.top() + r.height() * 0.5));
    outline.closeSubpath();
    p.save();
    // The clip keeps the sky, ground, hills and river inside the outline. restore removes the clip
    // before the star and the gold border are drawn on top, so the border is not cut in half.
    p.setClipPath(outline);
    QLinearGradient sky(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.55));
    sky.setColorAt(0, QColor(52, 98, 170));
    sky.setColorAt(1, QColor(92, 142, 205));
    // The sky covers the top 55% and the pale ground covers the rest. Both are filled over the
    // whole width and trimmed by the clip.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.55), sky);
    p.fillRect(QRectF(r.left(), r.top() + r.height() * 0.55, r.width(), r.height() * 0.45), QColor(246, 246, 240));
    // Hills.
    QPainterPath hills;
    qreal base = r.top() + r.height() * 0.78;
    hills.moveTo(r.left(), base);
    hills.quadTo(QPointF(r.left() + r.width() * 0.28, r.top() + r.height() * 0.5), QPointF(r.center().x(), base - r.height() * 0.04));
    hills.quadTo(QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.56), QPointF(r.right(), base));
    hills.lineTo(r.right(), r.bottom());
    hills.lineTo(r.left(), r.bottom());
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 140, 80));
    p.drawPath(hills);
    // River.
    QPainterPath river;
    river.moveTo(r.left(), r.top() + r.height() * 0.86);
    river.cubicTo(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.8), QPointF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.94),
                  QPointF(r.right(), r.top() + r.height() * 0.86));
    p.setBrush(Qt::NoBrush);
    // The river is 5% of the height wide, but never thinner than 1.
    p.setPen(pen(QColor(120, 170, 225), qMax(1.0, r.height() * 0.05)));
    p.drawPath(river);
    p.restore();
    fivePointStar(p, QPointF(r.center().x(), r.top() + r.height() * 0.25), r.width() * 0.2, QColor(250, 250, 250));
    p.setBrush(Qt::NoBrush);
    // The border is 5.5% of the width, but never thinner than 1.2, so small shields keep a visible
    // rim.
    p.setPen(pen(kGold, qMax(1.2, r.width() * 0.055)));
    p.drawPath(outline);
}

// ---------------------------------------------------------------------------
// The button pictures (32 units square).

void drawGrabar(QPainter& p) {
    // Every button function below draws in 32-unit coordinates. `square` scales the painter
    // beforehand so that these units span the picture.
    floppy(p, QRectF(3, 3, 24, 24));
    checkMark(p, QRectF(15, 15, 15, 14), kGreen);
}

void drawCancelar(QPainter& p) { crossInCircle(p); }

void drawBorrar(QPainter& p) { trashCan(p, QRectF(6, 2.5, 20, 27)); }

void drawBorrarConfirma(QPainter& p) {
    trashCan(p, QRectF(3, 2.5, 19, 27));
    checkMark(p, QRectF(15, 14, 15, 14), kGreen);
}

void drawBuscar(QPainter& p) { magnifier(p, QPointF(13, 13), 8.5); }

void drawBuscarAgente(QPainter& p) {
    // A card with a person, and the glass over it.
    p.setPen(pen(QColor(110, 116, 124), 1.1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 4, 22, 17), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(8, 10), 2.6, 2.6);
    // drawPie angles are in sixteenths of a degree. This upper half-ellipse forms the shoulders
    // under the head at (8,10).
    p.drawPie(QRectF(3.5, 13, 9, 8), 0, 180 * 16);
    p.setPen(pen(kPaperLine, 1.2));
    p.drawLine(QPointF(14, 9), QPointF(21, 9));
    p.drawLine(QPointF(14, 13), QPointF(19, 13));
    magnifier(p, QPointF(19.5, 18.5), 6.2);
}

void drawZoom(QPainter& p) {
    magnifier(p, QPointF(13, 13), 9);
    p.setPen(pen(kDarkGreen, 2.6));
    p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
    p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
}

void drawContinuar(QPainter& p) {
    roundBadge(p, QPointF(16, 16), 13.5, kGreen, kDarkGreen);
    // The edge colour is the same white as the fill, so the arrow has no visible outline against
    // the green.
    arrow(p, QPointF(8, 16), QPointF(25, 16), 6.4, Qt::white, QColor(255, 255, 255));
}

void drawDetalle(QPainter& p) {
    paperPage(p, QRectF(4, 2, 19, 25));
    magnifier(p, QPointF(19, 19), 6.5);
}

void drawDocumento(QPainter& p) {
    paperPage(p, QRectF(6, 2, 20, 28), false);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(8.5, 10, 15, 4));
    p.setPen(pen(kPaperLine, 1.1));
    // Rules every 3 units from y 17 while below 28: four lines, at 17, 20, 23 and 26.
    for (qreal y = 17; y < 28; y += 3) p.drawLine(QPointF(8.5, y), QPointF(23.5, y));
    p.setPen(pen(kInk, 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(17, 22.6, 6.5, 4.6));
}

void drawGenerarArchivo(QPainter& p) {
    paperPage(p, QRectF(2, 2, 17, 22));
    p.setFont(font(kSans, 6.5, true));
    p.setPen(kDarkBlue);
    // The text box lies inside the page's lower part, so the letters sit among its rules.
    p.drawText(QRectF(2, 12, 17, 8), Qt::AlignCenter, QStringLiteral("DJ"));
    floppy(p, QRectF(17, 17, 13, 13));
    arrow(p, QPointF(12, 24), QPointF(18.5, 30), 3.6, kGreen, kDarkGreen);
}

void drawGenerarDDJJ(QPainter& p) {
    paperPage(p, QRectF(3, 2, 18, 24));
    p.setFont(font(kSans, 7, true));
    p.setPen(kDarkRed);
    p.drawText(QRectF(3, 12, 18, 9), Qt::AlignCenter, QStringLiteral("DJ"));
    arrow(p, QPointF(14, 24), QPointF(30, 24), 5.6, kGreen, kDarkGreen);
}

void drawImportar(QPainter& p) {
    cylinder(p, QRectF(9, 11, 20, 19), kBlue);
    arrow(p, QPointF(4, 2), QPointF(15, 13), 5.2, kGreen, kDarkGreen);
}

void drawImprimir(QPainter& p) { printer(p); }

void drawModificar(QPainter& p) {
    paperPage(p, QRectF(3, 2, 19, 26));
    pencil(p, QPointF(13, 26), 22, -50);
}

void drawNuevo(QPainter& p) {
    paperPage(p, QRectF(8, 4, 20, 26));
    // The eight-point burst overlaps the page's top-left corner.
    starBurst(p, QPointF(9, 9), 8.2, 3.8, 8, kYellow);
}

void drawPresentada(QPainter& p) {
    paperPage(p, QRectF(4, 2, 19, 26));
    checkMark(p, QRectF(11, 11, 19, 18), kGreen);
}

void drawRectificativa(QPainter& p) {
    paperPage(p, QRectF(3, 2, 19, 26));
    roundBadge(p, QPointF(22, 21), 8.5, QColor(236, 140, 40), QColor(150, 80, 10));
    p.setFont(font(kSans, 11, true));
    p.setPen(Qt::white);
    // The box is 17 square with its centre at (22,21), the badge's centre, so the letter is
    // centred on the badge.
    p.drawText(QRectF(13.5, 12.5, 17, 17), Qt::AlignCenter, QStringLiteral("R"));
}

void drawRefrescar(QPainter& p) { circularArrows(p, QPointF(16, 16), 10.5, kGreen); }

void drawSeleccionar(QPainter& p) {
    p.setPen(pen(QColor(110, 116, 124), 1.1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 3, 22, 24), 1.5, 1.5);
    // Four rows 5.5 apart, starting at y 7. The second row (i == 1) gets a pale band and a darker
    // line, showing it as the chosen one.
    for (int i = 0; i < 4; ++i) {
        qreal y = 7 + i * 5.5;
        if (i == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 222, 250));
            p.drawRect(QRectF(3.5, y - 2.4, 20, 4.8));
        }
        p.setPen(pen(i == 1 ? kDarkBlue : kPaperLine, 1.3));
        p.drawLine(QPointF(6, y), QPointF(20, y));
    }
    checkMark(p, QRectF(14, 13, 17, 16), kGreen);
}

void drawTrabajarDDJJ(QPainter& p) {
    // Three pages are drawn back to front, each 3.5 units left of and 3 units below the one
    // before. The front page, which carries the letters, is painted last.
    paperPage(p, QRectF(11, 2, 17, 22), false);
    paperPage(p, QRectF(7.5, 5, 17, 22), false);
    paperPage(p, QRectF(4, 8, 17, 22), false);
    p.setFont(font(kSans, 7.5, true));
    p.setPen(kDarkBlue);
    p.drawText(QRectF(4, 15, 17, 9), Qt::AlignCenter, QStringLiteral("DJ"));
    p.setPen(pen(kPaperLine, 1));
    p.drawLine(QPointF(6.5, 26.5), QPointF(18.5, 26.5));
}

// ---------------------------------------------------------------------------
// Toolbar bitmaps.

void drawCut(QPainter& p) {
    p.setPen(pen(QColor(90, 96, 106), 2.2));
    // The blades cross at (16,11), where the pivot dot is drawn last. The handles are open rings
    // at the blades' lower ends.
    p.drawLine(QPointF(10, 19), QPointF(22, 3));
    p.drawLine(QPointF(22, 19), QPointF(10, 3));
    p.setPen(pen(kRed.darker(120), 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(9, 24), 4.6, 4.6);
    p.drawEllipse(QPointF(23, 24), 4.6, 4.6);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 11), 1.3, 1.3);
}

void drawCopy(QPainter& p) {
    paperPage(p, QRectF(3, 2, 16, 20));
    // The second page is painted later and overlaps the first one's lower right.
    paperPage(p, QRectF(13, 10, 16, 20));
}

void drawPaste(QPainter& p) {
    p.setPen(pen(QColor(110, 74, 36), 1.2));
    p.setBrush(QColor(196, 140, 76));
    p.drawRoundedRect(QRectF(3, 5, 20, 25), 2, 2);
    p.setBrush(QColor(200, 204, 210));
    p.setPen(pen(QColor(90, 96, 106), 1));
    p.drawRoundedRect(QRectF(8, 2.5, 10, 5), 1.5, 1.5);
    // The page is drawn last, so it lies over both the board and the clip.
    paperPage(p, QRectF(13, 12, 16, 18));
}

void drawPaint(QPainter& p) {
    // A stroke of paint and the brush that laid it.
    QPainterPath stroke;
    stroke.moveTo(3, 27);
    stroke.cubicTo(QPointF(8, 22), QPointF(12, 29), QPointF(17, 24));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kBlue, 3.4));
    p.drawPath(stroke);
    p.save();
    // After moving to (18,20) and turning −45°, +x points up-right. The tip, at negative x,
    // therefore points down-left towards the stroke's end at (17,24).
    p.translate(18, 20);
    p.rotate(-45);
    p.setPen(pen(QColor(110, 74, 36), 1));
    p.setBrush(QColor(176, 120, 60));
    p.drawRoundedRect(QRectF(7, -2, 14, 4), 2, 2);
    p.setBrush(QColor(196, 200, 206));
    p.setPen(pen(QColor(90, 96, 106), 1));
    p.drawRect(QRectF(2, -3, 5.5, 6));
    p.setBrush(kBlue);
    p.setPen(pen(kDarkBlue, 1));
    QPainterPath tip;
    tip.moveTo(2, -3);
    tip.quadTo(-4, -2.5, -6, 0);
    tip.quadTo(-4, 2.5, 2, 3);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void drawHelp(QPainter& p) {
    roundBadge(p, QPointF(16, 16), 13.5, kBlue, kDarkBlue);
    p.setFont(font(kSans, 21, true));
    p.setPen(Qt::white);
    // A 21-pixel bold question mark, centred on the badge in 32-unit space.
    p.drawText(QRectF(2, 2, 28, 29), Qt::AlignCenter, QStringLiteral("?"));
}

// ---------------------------------------------------------------------------
// Window icon.

void drawWindowIcon(QPainter& p) {
    QLinearGradient g(0, 0, 32, 32);
    g.setColorAt(0, kBlue.lighter(115));
    g.setColorAt(1, kDarkBlue);
    p.setPen(pen(kDarkBlue.darker(130), 1));
    p.setBrush(g);
    // Icons keep their alpha channel (see `draw`), so the area outside the rounded square stays
    // transparent.
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawRect(QRectF(6, 25, 20, 2.4));
    p.setFont(font(kSerif, 22, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 0, 30, 26), Qt::AlignCenter, QStringLiteral("K"));
}

// ---------------------------------------------------------------------------
// Logos of the link buttons and of the printed form (drawn at full size).

void logoFrame(QPainter& p, const QSize& s) {
    // White covers the button face that `draw` filled. The 1-pixel border is inset by 0.5 so the
    // line falls on whole pixels.
    p.fillRect(QRect(QPoint(0, 0), s), Qt::white);
    p.setPen(pen(QColor(200, 206, 214), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 5, 5);
}

void drawLogoProvince(QPainter& p, const QSize& s) {
    logoFrame(p, s);
    qreal w = s.width(), h = s.height();
    // Every size is a share of the height, so the layout follows the picture's size. For 104×84
    // the shield is 36.96 wide and 45.36 tall, centred, and the two text lines take bands from 62%
    // and 73% of the height down.
    shield(p, QRectF(w / 2 - h * 0.22, h * 0.06, h * 0.44, h * 0.54));
    p.setPen(kDarkBlue);
    p.setFont(font(kSans, h * 0.1));
    p.drawText(QRectF(0, h * 0.62, w, h * 0.13), Qt::AlignCenter, QStringLiteral("PROVINCIA DE"));
    p.setFont(font(kSerif, h * 0.19, true));
    p.drawText(QRectF(0, h * 0.73, w, h * 0.23), Qt::AlignCenter, QStringLiteral("VESTRA"));
}

void drawLogoOffice(QPainter& p, const QSize& s) {
    logoFrame(p, s);
    qreal w = s.width(), h = s.height();
    QPointF c(w / 2, h * 0.4);
    qreal r = h * 0.34;
    p.setPen(pen(kDarkBlue, h * 0.05));
    p.setBrush(QColor(236, 242, 250));
    p.drawEllipse(c, r, r);
    p.setPen(pen(kGold, h * 0.02));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.8, r * 0.8);
    p.setPen(kDarkBlue);
    p.setFont(font(kSerif, h * 0.22, true));
    p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("KVT"));
    p.setFont(font(kSans, h * 0.14, true));
    p.drawText(QRectF(0, h * 0.77, w, h * 0.2), Qt::AlignCenter, QStringLiteral("KALMERIA"));
}

// A plain badge with an agency's initials: no picture of any real logo.
void textBadge(QPainter& p, const QSize& s, const QString& initials, const QString& line, const QColor& color) {
    logoFrame(p, s);
    qreal w = s.width(), h = s.height();
    QRectF badge(w * 0.08, h * 0.12, w * 0.84, h * 0.52);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(badge, 6, 6);
    p.setPen(Qt::white);
    QFont f = font(kSans, h * 0.3, true);
    // The initials shrink one pixel at a time until they use at most 86% of the badge width,
    // stopping at 7 pixels. For 104×84 the badge is 87.36 wide, so the limit is about 75 pixels,
    // starting from 25 pixels (qRound of 25.2).
    while (QFontMetricsF(f).horizontalAdvance(initials) > badge.width() * 0.86 && f.pixelSize() > 7)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.drawText(badge, Qt::AlignCenter, initials);
    p.setPen(QColor(70, 76, 86));
    p.setFont(font(kSans, h * 0.12));
    p.drawText(QRectF(0, h * 0.7, w, h * 0.22), Qt::AlignCenter, line);
}

void drawLogoFederalTax(QPainter& p, const QSize& s) {
    textBadge(p, s, QStringLiteral("AFIP"), QStringLiteral("Sitio oficial"), QColor(78, 92, 108));
}

void drawLogoSocialSecurity(QPainter& p, const QSize& s) {
    textBadge(p, s, QStringLiteral("ANSES"), QStringLiteral("Sitio oficial"), QColor(64, 112, 110));
}

// ---------------------------------------------------------------------------
// Wide buttons of the legal documents: a document and its title.

void documentStrip(QPainter& p, const QSize& s, const QString& title) {
    qreal w = s.width(), h = s.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(252, 252, 254));
    g.setColorAt(1, QColor(218, 228, 240));
    p.fillRect(QRectF(0, 0, w, h), g);
    p.save();
    // The document glyph is drawn in 32-unit space scaled by h / 32, which is 0.75 for a strip 24
    // high. restore drops the scale before the title.
    qreal k = h / 32.0;
    p.scale(k, k);
    paperPage(p, QRectF(5, 3, 19, 26), false);
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkRed);
    p.drawRect(QRectF(7.5, 14, 14, 6.5));
    p.setPen(pen(kPaperLine, 1.2));
    p.drawLine(QPointF(8, 24), QPointF(21, 24));
    p.restore();
    // The title starts at 0.95 × height, just past the glyph. For 188×24: left = 22.8, the room
    // left is 161.2, and the starting size is 12 pixels.
    qreal left = h * 0.95;
    QFont f = font(kSans, h * 0.5, true);
    // Shrink the title until it fits.
    while (QFontMetricsF(f).horizontalAdvance(title) > w - left - 4 && f.pixelSize() > 7) f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(kDarkBlue);
    p.drawText(QRectF(left, 0, w - left - 2, h), Qt::AlignVCenter | Qt::AlignLeft, title);
}

// ---------------------------------------------------------------------------
// Pictures of image boxes.

void drawFormPicture(QPainter& p, const QSize& s) {
    qreal w = s.width(), h = s.height();
    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0, QColor(226, 234, 244));
    bg.setColorAt(1, QColor(196, 212, 232));
    p.fillRect(QRectF(0, 0, w, h), bg);
    // A sheet of the monthly declaration, slightly turned.
    p.save();
    // Translating to the centre before rotating −4° turns the sheet about its middle. Its shadow
    // is the same rectangle offset by 3,3 in translucent black.
    p.translate(w / 2, h / 2);
    p.rotate(-4);
    QRectF sheet(-w * 0.36, -h * 0.44, w * 0.72, h * 0.88);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRect(sheet.translated(3, 3));
    p.setBrush(Qt::white);
    p.setPen(pen(QColor(150, 156, 166), 1));
    p.drawRect(sheet);
    QRectF head(sheet.left() + 6, sheet.top() + 6, sheet.width() - 12, sheet.height() * 0.16);
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkBlue);
    p.drawRect(head);
    p.setPen(Qt::white);
    p.setFont(font(kSans, head.height() * 0.46, true));
    p.drawText(head, Qt::AlignCenter, QStringLiteral("DECLARACIÓN JURADA"));
    p.setPen(pen(QColor(170, 178, 190), 1));
    qreal top = head.bottom() + 6;
    // Six rules divide the space from `top` to 8 above the sheet's bottom into sixths. The five
    // labels fill the first five bands. The vertical line at 62% of the sheet width separates a
    // label column from a value column.
    for (int row = 0; row < 6; ++row) {
        qreal y = top + row * (sheet.bottom() - 8 - top) / 6.0;
        p.drawLine(QPointF(sheet.left() + 6, y), QPointF(sheet.right() - 6, y));
    }
    p.drawLine(QPointF(sheet.left() + sheet.width() * 0.62, top), QPointF(sheet.left() + sheet.width() * 0.62, sheet.bottom() - 8));
    p.setPen(kInk);
    p.setFont(font(kSans, sheet.height() * 0.065));
    const char* rows[] = {"Base imponible", "Alícuota", "Impuesto", "Retenciones", "Saldo"};
    for (int row = 0; row < 5; ++row) {
        qreal y = top + row * (sheet.bottom() - 8 - top) / 6.0;
        p.drawText(QRectF(sheet.left() + 8, y, sheet.width() * 0.55, (sheet.bottom() - 8 - top) / 6.0),
                   Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(rows[row]));
    }
    p.restore();
    // The font chosen here is kept through save/restore and used by the stamp text. The stamp is
    // centred at 80% and 82% of the picture and turned −18°.
    p.setFont(font(kSans, h * 0.11, true));
    p.setPen(kDarkRed);
    p.save();
    p.translate(w * 0.8, h * 0.82);
    p.rotate(-18);
    p.setPen(pen(kDarkRed, 1.6));
    p.setBrush(QColor(255, 255, 255, 150));
    QRectF stamp(-w * 0.15, -h * 0.08, w * 0.3, h * 0.16);
    p.drawRoundedRect(stamp, 3, 3);
    p.drawText(stamp, Qt::AlignCenter, QStringLiteral("F-731"));
    p.restore();
}

void drawEmblem(QPainter& p, const QSize& s) {
    qreal w = s.width(), h = s.height();
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(234, 240, 248));
    bg.setColorAt(1, QColor(220, 230, 242));
    p.fillRect(QRectF(0, 0, w, h), bg);
    qreal sh = h * 0.9;
    // The shield is 0.8 times its height wide, and its height is 90% of the picture's, centred
    // horizontally. Two files of different sizes use this function.
    shield(p, QRectF(w / 2 - sh * 0.4, h * 0.05, sh * 0.8, sh));
}

void drawDeterminacion(QPainter& p, const QSize& s) {
    qreal w = s.width(), h = s.height();
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, kDarkBlue);
    g.setColorAt(0.5, kBlue);
    g.setColorAt(1, kDarkBlue);
    p.fillRect(QRectF(0, 0, w, h), g);
    const QString word = QStringLiteral("DETERMINACIÓN");
    // One letter per band: the height minus 4 at each end is split into word.size() bands. The
    // font is the smaller of 90% of a band and 62% of the width. With 13 letters at 36×336: step =
    // 328 / 13 ≈ 25.2, and the font is min(22.7, 22.3), which rounds to 22 pixels.
    qreal step = (h - 8) / word.size();
    p.setFont(font(kSans, qMin(step * 0.9, w * 0.62), true));
    p.setPen(Qt::white);
    for (int i = 0; i < word.size(); ++i)
        p.drawText(QRectF(0, 4 + i * step, w, step), Qt::AlignCenter, word.mid(i, 1));
}

// ---------------------------------------------------------------------------
// Backgrounds.

// A white glow fading out from `centre`.
void glow(QPainter& p, const QSize& s, const QPointF& centre, qreal radius, int alpha) {
    // The gradient fills the whole picture. Beyond `radius` the last, fully transparent stop
    // continues, so only the disc around `centre` lightens.
    QRadialGradient g(centre, radius);
    g.setColorAt(0, QColor(255, 255, 255, alpha));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(QPointF(0, 0), s), g);
}

// Soft waves along the bottom, the first at `top` (a share of the height).
void waves(QPainter& p, const QSize& s, int count, qreal top, qreal step, qreal swing, const QColor& color) {
    qreal w = s.width(), h = s.height();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < count; ++i) {
        QPainterPath wave;
        // Wave i starts at (top + i × step) of the height. With top 0.72 and step 0.08, three
        // waves start at 72%, 80% and 88%. Each is filled down to the bottom in a translucent
        // colour, so where waves overlap the tone deepens towards the bottom.
        qreal y = h * (top + i * step);
        wave.moveTo(0, y);
        wave.cubicTo(QPointF(w * 0.3, y - h * swing), QPointF(w * 0.65, y + h * swing), QPointF(w, y - h * 0.04));
        wave.lineTo(w, h);
        wave.lineTo(0, h);
        wave.closeSubpath();
        p.drawPath(wave);
    }
}

void drawFormBackground(QPainter& p, const QSize& s) {
    qreal w = s.width(), h = s.height();
    QLinearGradient g(0, 0, w * 0.4, h);
    g.setColorAt(0, QColor(240, 245, 251));
    g.setColorAt(1, QColor(208, 221, 237));
    p.fillRect(QRectF(0, 0, w, h), g);
    glow(p, s, QPointF(w * 0.2, h * 0.15), w * 0.7, 120);
    // Three faint waves over the lower part, after the glow has lightened the upper left.
    waves(p, s, 3, 0.72, 0.08, 0.08, QColor(120, 160, 210, 22));
}

void drawMainBackground(QPainter& p, const QSize& s) {
    qreal w = s.width(), h = s.height();
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(22, 50, 96));
    g.setColorAt(0.55, QColor(48, 98, 166));
    g.setColorAt(1, QColor(120, 166, 214));
    p.fillRect(QRectF(0, 0, w, h), g);
    glow(p, s, QPointF(w * 0.62, h * 0.4), w * 0.55, 60);
    waves(p, s, 4, 0.7, 0.07, 0.1, QColor(255, 255, 255, 16));
    // Emblem on the left, then the program's name and the tax.
    qreal sh = h * 0.36;
    shield(p, QRectF(w * 0.1, h * 0.2, sh * 0.8, sh));
    // The text column starts 5% of the width to the right of the shield and ends 6% from the right
    // edge. For 1280×790: sh = 284.4, the shield is 227.52 wide at x 128, so x = 128 + 227.52 + 64
    // = 419.52.
    qreal x = w * 0.1 + sh * 0.8 + w * 0.05;
    QRectF area(x, h * 0.16, w - x - w * 0.06, h * 0.5);
    p.setPen(QColor(0, 0, 0, 70));
    QFont title = font(kSerif, h * 0.2, true);
    p.setFont(title);
    // The shadow is drawn first, offset by 3,3 in translucent black, and the white title goes over
    // it.
    p.drawText(area.translated(3, 3), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Norvek"));
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Norvek"));
    // The lines below are placed from the title font's reported height rather than a fixed share,
    // so they stay clear of the title.
    qreal y = h * 0.16 + QFontMetricsF(title).height();
    p.setPen(QColor(255, 255, 255));
    p.setFont(font(kSans, h * 0.058, true));
    p.drawText(QRectF(x, y, area.width(), h * 0.08), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Impuesto a los Ingresos Brutos"));
    p.setPen(QColor(255, 255, 255, 210));
    p.setFont(font(kSans, h * 0.036));
    p.drawText(QRectF(x, y + h * 0.085, area.width(), h * 0.06), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sistema de Declaración Jurada Mensual"));
    p.setPen(pen(kGold, 3));
    p.drawLine(QPointF(x, y + h * 0.17), QPointF(x + area.width() * 0.7, y + h * 0.17));
    p.setPen(QColor(255, 255, 255, 220));
    p.setFont(font(kSans, h * 0.032, true));
    p.drawText(QRectF(x, y + h * 0.19, area.width(), h * 0.05), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Dirección Provincial de Kalmeria  ·  Provincia de Vestra"));
    p.setFont(font(kSans, h * 0.028));
    p.setPen(QColor(255, 255, 255, 200));
    // The last line is right-aligned 3% in from the right edge, in the band from 92% of the
    // height.
    p.drawText(QRectF(0, h * 0.92, w - w * 0.03, h * 0.06), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("R.U.D. Vestra  —  Norvek Vs 4.07"));
}

// ---------------------------------------------------------------------------

struct Entry {
    // The file's record, whose size is also the canvas size that `draw` passes to `paint`.
    Picture picture;
    std::function<void(QPainter&, const QSize&)> paint;
};

// A picture drawn in a square of 32 units, scaled to its size.
std::function<void(QPainter&, const QSize&)> square(void (*f)(QPainter&)) {
    // The scale factors are set separately for width and height: 0.75 for a 24×24 picture and
    // 0.625 for 20×20. A non-square size would stretch the drawing.
    return [f](QPainter& p, const QSize& s) {
        p.scale(s.width() / 32.0, s.height() / 32.0);
        f(p);
    };
}

std::function<void(QPainter&, const QSize&)> strip(const char* title) {
    // The title is decoded from UTF-8 once and captured by value, so the accented titles reach
    // documentStrip intact.
    QString t = QString::fromUtf8(title);
    return [t](QPainter& p, const QSize& s) { documentStrip(p, s, t); };
}

const std::vector<Entry>& entries() {
    // Built once, on the first call, as a function-local static. Its order is the order of
    // `catalogue` and of writing. Names should differ ignoring case, because `find` returns the
    // first match and a later duplicate would never be drawn with its own function.
    static const std::vector<Entry> all = [] {
        const QSize button(32, 32), small(24, 24), tiny(20, 20), tool(24, 24);
        const QSize logo(104, 84), docStrip(188, 24);
        std::vector<Entry> e = {
            // Buttons of transactions and panels (41 to 44 pixels wide).
            {{"Grabar.jpg", button, Kind::Button}, square(drawGrabar)},
            {{"Cancelar2.bmp", button, Kind::Button}, square(drawCancelar)},
            {{"Borrar2.bmp", button, Kind::Button}, square(drawBorrar)},
            {{"Borrar_p1.jpg", button, Kind::Button}, square(drawBorrarConfirma)},
            {{"Continuar1.bmp", button, Kind::Button}, square(drawContinuar)},
            {{"Detalle.jpg", button, Kind::Button}, square(drawDetalle)},
            {{"Documento.bmp", button, Kind::Button}, square(drawDocumento)},
            {{"Generar Archivo1.bmp", button, Kind::Button}, square(drawGenerarArchivo)},
            {{"GenerarArchivo.jpg", button, Kind::Button}, square(drawGenerarDDJJ)},
            {{"Importar.jpg", button, Kind::Button}, square(drawImportar)},
            {{"Imprimir1.bmp", button, Kind::Button}, square(drawImprimir)},
            {{"Modificar2.jpg", button, Kind::Button}, square(drawModificar)},
            {{"Nuevo1.bmp", button, Kind::Button}, square(drawNuevo)},
            {{"Rectificativa2.bmp", button, Kind::Button}, square(drawRectificativa)},
            {{"Refrescar1.jpg", button, Kind::Button}, square(drawRefrescar)},
            {{"Seleccionar.jpg", button, Kind::Button}, square(drawSeleccionar)},
            {{"Trabajar con DDJJ1.bmp", button, Kind::Button}, square(drawTrabajarDDJJ)},
            // Small search and zoom buttons (21 to 30 pixels).
            {{"Buscar3.jpg", small, Kind::Button}, square(drawBuscarAgente)},
            {{"Buscar4.jpg", small, Kind::Button}, square(drawBuscar)},
            {{"Zoom1.jpg", small, Kind::Button}, square(drawZoom)},
            // The 24 x 23 pixel button of the declaration register.
            {{"Presentada2.bmp", tiny, Kind::Button}, square(drawPresentada)},
            // Default toolbar.
            {{"Cut.bmp", tool, Kind::Toolbar}, square(drawCut)},
            {{"Copy.bmp", tool, Kind::Toolbar}, square(drawCopy)},
            {{"Paste.bmp", tool, Kind::Toolbar}, square(drawPaste)},
            {{"Paint.bmp", tool, Kind::Toolbar}, square(drawPaint)},
            {{"Help.bmp", tool, Kind::Toolbar}, square(drawHelp)},
            // Window icon of the forms.
            {{"kalmeria.ico", QSize(32, 32), Kind::Icon}, square(drawWindowIcon)},
            // Link buttons (109 x 89 pixels) and logos of the printed form.
            {{"logoVestra.jpg", logo, Kind::Logo}, drawLogoProvince},
            {{"logo_kvt.jpg", logo, Kind::Logo}, drawLogoOffice},
            {{"logo_afip.jpg", logo, Kind::Logo}, drawLogoFederalTax},
            {{"logo_Anses.JPG", logo, Kind::Logo}, drawLogoSocialSecurity},
            // Document buttons of the legal panel (193 x 28 pixels).
            {{"1Codi.jpg", docStrip, Kind::Strip}, strip("Código Fiscal")},
            {{"1Ley Fiscal.jpg", docStrip, Kind::Strip}, strip("Ley Fiscal")},
            {{"2Ley Fiscal.jpg", docStrip, Kind::Strip}, strip("Ley Impositiva 7114")},
            {{"1DectReg.jpg", docStrip, Kind::Strip}, strip("Decreto Reglamentario")},
            {{"1ResolGral.jpg", docStrip, Kind::Strip}, strip("Resolución General")},
            {{"Nomenclador.jpg", docStrip, Kind::Strip}, strip("Nomenclador de Actividades")},
            {{"1Estruct. Import.jpg", docStrip, Kind::Strip}, strip("Estructuras de Importación")},
            // Image boxes.
            {{"form.jpg", QSize(181, 125), Kind::Picture}, drawFormPicture},
            {{"escuacerca.bmp", QSize(120, 100), Kind::Picture}, drawEmblem},
            {{"Zozu-R.azo", QSize(145, 128), Kind::Picture}, drawEmblem},
            {{"DETERMINACION.jpg", QSize(36, 336), Kind::Picture}, drawDeterminacion},
            // Backgrounds, stretched over their forms.
            {{"WIN.JPG", QSize(800, 600), Kind::Background}, drawFormBackground},
            {{"Norvek407.jpg", QSize(1280, 790), Kind::Background}, drawMainBackground},
        };
        return e;
    }();
    return all;
}

const Entry* find(const QString& name) {
    for (const auto& e : entries())
        if (e.picture.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

}  // namespace

const std::vector<Picture>& catalogue() {
    // Copies the record part of each entry once, in table order.
    static const std::vector<Picture> list = [] {
        std::vector<Picture> l;
        for (const auto& e : entries()) l.push_back(e.picture);
        return l;
    }();
    return list;
}

QByteArray formatOf(const QString& fileName) {
    // The lower-cased extension picks Qt's image format name. "jpg" and "jpeg" become "jpeg"; any
    // other extension passes through, so "Cancelar2.bmp" gives "bmp" and "logo_Anses.JPG" gives
    // "jpeg". A name without an extension gives an empty format.
    QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"jpg" || ext == u"jpeg") return "jpeg";
    // The logo of the output panels has an extension of its own; it is a PNG inside.
    if (ext == u"azo") return "png";
    return ext.toLatin1();
}

QImage draw(const QString& name) {
    const Entry* e = find(name);
    // An unknown name yields a null QImage.
    if (!e) return {};
    const QSize size = e->picture.size;
    const bool icon = e->picture.kind == Kind::Icon;
    // The canvas always has an alpha channel while painting. Only at the end is it reduced to the
    // kind's output format.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // Files without transparency get the face of a button behind the drawing.
    img.fill(icon ? QColor(Qt::transparent) : kFace);
    {
        // The painter lives in its own block, so painting is finished before the image is
        // converted.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        e->paint(p, size);
    }
    // Only the icon keeps its alpha. Every other kind is flattened to RGB32, which loses nothing,
    // since those canvases were filled opaque first.
    return icon ? img.convertToFormat(QImage::Format_ARGB32) : img.convertToFormat(QImage::Format_RGB32);
}

bool writeAll(const QString& folder, QString* error) {
    QDir dir(folder);
    // mkpath(".") creates the folder and any missing parents, and succeeds if the folder already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error) *error = QStringLiteral("No se puede crear la carpeta %1").arg(folder);
        return false;
    }
    for (const auto& pic : catalogue()) {
        QImage img = draw(pic.name);
        QString path = dir.filePath(pic.name);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // picture leaves any existing file of that name as it was.
        QSaveFile file(path);
        bool ok = file.open(QIODevice::WriteOnly);
        if (ok) {
            QImageWriter writer(&file, formatOf(pic.name));
            // JPEGs are written at quality 95; other formats use the writer's default.
            if (writer.format() == "jpeg") writer.setQuality(95);
            ok = writer.write(img);
            // The error carries the path and the writer's reason. Writing stops at the first
            // failure, so the pictures earlier in the catalogue stay written.
            if (!ok && error) *error = QStringLiteral("%1: %2").arg(path, writer.errorString());
        } else if (error) {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        }
        if (!ok) {
            // Abandons the temporary file so the target is not replaced.
            file.cancelWriting();
            return false;
        }
        // commit can still fail when it replaces the target, and that failure is reported with the
        // file's own error.
        if (!file.commit()) {
            if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
            return false;
        }
    }
    return true;
}

}  // namespace pictures
