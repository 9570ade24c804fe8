/*
 * Builds the pieces the reference panels share, each parented to the form so Qt deletes it with
 * the form, and sizes them in twips through zq::twips.
 */
#include "reference/panelparts.h"

#include "runtime/forms/appcontext.h"
#include "runtime/forms/zqform.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace reference {

QLabel* addBackground(QWidget* form) {
    auto* background = new QLabel(form);
    background->setObjectName(QStringLiteral("imgFondo"));
    background->setScaledContents(true);
    // Lowered at once so it sits behind the controls made so far; loadBackground lowers it again
    // for controls added later.
    background->lower();
    return background;
}

void loadBackground(QLabel* background, QWidget* form) {
    // Without the picture the label is emptied instead of keeping an older image.
    if (!zq::ZqForm::setPicture(background, QStringLiteral(".\\WIN.JPG"))) background->clear();
    background->setGeometry(form->rect());
    background->lower();
}

void setUpList(zq::SubfileGrid* view) {
    view->verticalHeader()->hide();
    // Each row is the font's height plus 6 pixels, so a larger font does not clip the text.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
}

zq::GridColumn gridColumn(const char* field, int16_t type, int16_t size, const QString& caption, const QString& picture,
                          int maxLength) {
    zq::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.type = type;
    c.size = size;
    c.caption = caption;
    c.picture = picture;
    c.maxLength = maxLength;
    return c;
}

ButtonStrip addButtonStrip(QWidget* form, const char* topName, const char* bottomName, int bottomTwips) {
    ButtonStrip s;
    s.frame = new QFrame(form);
    s.frame->setObjectName(QStringLiteral("fraBotones"));
    s.frame->setFrameShape(QFrame::StyledPanel);
    s.frame->setAutoFillBackground(true);
    s.frame->setBackgroundRole(QPalette::Mid);
    // Each button is 720 by 615 twips, 240 twips from the strip's left, so it fits inside the
    // strip's 1230-twip width.
    auto button = [&](const char* name, int top) {
        auto* b = new QPushButton(s.frame);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(zq::twips(240), zq::twips(top), zq::twips(720), zq::twips(615));
        return b;
    };
    s.top = button(topName, 240);
    s.bottom = button(bottomName, bottomTwips);
    return s;
}

void placeStrip(QFrame* strip, QWidget* form) {
    const int w = zq::twips(kStripTwips);
    // Sets the geometry once, at full form height against the right edge, so it has to run again
    // after the form is resized.
    strip->setGeometry(form->width() - w, 0, w, form->height());
}

}  // namespace reference
