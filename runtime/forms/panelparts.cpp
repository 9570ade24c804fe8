/*
 * Builds and sizes the widgets that forms are made of. Geometry given in twips goes through
 * twips() to become pixels, and single-line labels shrink their font until the caption fits. Line
 * edits and combo boxes widen to hold a count of 'W' characters, and grid columns are sized from
 * captions, sample values or measured rows. Widgets that must follow their form's size rely on
 * ResizeFollower, an event filter parented to the widget it updates, so it is deleted with that
 * widget. fillWithColumn keeps a measurement cache shared by its fit and the model's signal
 * handlers.
 */
#include "runtime/forms/panelparts.h"

#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/zqform.h"
#include "runtime/tempdb/tempdb.h"

#include <QEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>
#include <memory>

#include <functional>

using zq::twips;

namespace zq {

namespace {

// Runs `fit` each time `form` is resized; it lives as long as `owner`.
class ResizeFollower : public QObject {
public:
    // The filter goes on `form`, but the follower is a child of `owner`; Qt removes a deleted
    // filter object from the widget it watched, so `fit_` stops once `owner` is gone.
    ResizeFollower(QWidget* form, QObject* owner, std::function<void()> fit) : QObject(owner), fit_(std::move(fit)) {
        form->installEventFilter(this);
    }

protected:
    // Returning false lets the resize go on to the watched widget, which still handles it; `fit_`
    // runs before that widget's own handling.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) fit_();
        return false;
    }

private:
    std::function<void()> fit_;
};

}  // namespace

// Each of x, y, width and height is converted through twips on its own, so the result keeps the
// origin-plus-size form of the input.
QRect pixelRect(const QRect& g) { return {twips(g.x()), twips(g.y()), twips(g.width()), twips(g.height())}; }

QLabel* addBackground(QWidget* form, const char* name) {
    auto* background = new QLabel(form);
    background->setObjectName(QString::fromLatin1(name));
    background->setScaledContents(true);
    // A later sibling still stacks above by creation order, which is why loadBackground lowers the
    // label again.
    background->lower();
    // The follower is owned by the label, so resizing stops with the label; no picture is loaded
    // here.
    new ResizeFollower(form, background, [background, form] { background->setGeometry(form->rect()); });
    return background;
}

void loadBackground(QLabel* background, QWidget* form) {
    // When setPicture reports failure the label is cleared, so no earlier picture stays on it;
    // geometry and stacking are set again because the form may have been resized or gained
    // children since addBackground.
    if (!zq::ZqForm::setPicture(background, QStringLiteral(".\\WIN.JPG"))) background->clear();
    background->setGeometry(form->rect());
    background->lower();
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& twipsGeometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(pixelRect(twipsGeometry));
    // A caption on one line wider than its place (the faces here are wider than
    // the ones the layout was drawn with) takes a smaller size, so that it
    // does not run into the field beside it.
    if (!text.contains(u'\n') && l->height() < 2 * l->fontMetrics().lineSpacing()) {
        QFont f = l->font();
        // Four pixels of the width are held back as slack. The loop below steps the size down by
        // 0.25 and stops at 6.5 points even if the text still overflows: a 9-point face takes at
        // most 10 steps, through 8.75, 8.5 … 6.5.
        const int room = l->width() - 4;
        while (QFontMetrics(f).horizontalAdvance(text) > room && f.pointSizeF() > 6.5) f.setPointSizeF(f.pointSizeF() - 0.25);
        // The font is replaced only when the loop shrank it; the height test above limits all this
        // to labels with room for one line.
        if (f != l->font()) l->setFont(f);
    }
    return l;
}

QLineEdit* addBox(QWidget* parent, const char* name, const QRect& twipsGeometry, Qt::Alignment alignment,
                  int maxLength) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(pixelRect(twipsGeometry));
    // A length of 0 or less leaves the box's own limit, and an empty alignment leaves its default
    // alignment.
    if (maxLength > 0) b->setMaxLength(maxLength);
    if (alignment != Qt::Alignment()) b->setAlignment(alignment);
    return b;
}

void fitBoxToLength(QLineEdit* box) {
    const int length = box->maxLength();
    // A limit of 0 or less, or Qt's default 32767, is not a real length, so the box keeps its
    // width.
    if (length <= 0 || length >= 32767) return;
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    // The style's contents rectangle less the text margins is the room for text; the box width
    // minus that room is the frame and padding.
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).marginsRemoved(box->textMargins());
    // The box's own margin of 2 pixels either side of the text, and a pixel for the cursor.
    const int wanted = box->width() - contents.width() + box->fontMetrics().horizontalAdvance(QString(length, u'W')) + 5;
    // The box only grows, keeping its top-left corner: a 100-pixel box with 90 pixels of contents,
    // a length of 5 and a 'W' 8 pixels wide wants 100 - 90 + 40 + 5 = 115.
    if (wanted > box->width()) box->resize(wanted, box->height());
}

void setBoxFace(std::initializer_list<QLineEdit*> boxes) {
    for (QLineEdit* box : boxes) {
        // The font is set before fitBoxToLength so that the width is measured in Courier New.
        box->setFont(QFont(QStringLiteral("Courier New"), 9));
        fitBoxToLength(box);
    }
}

void fitComboToLength(QComboBox* combo, int chars) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    // Asking for every subcontrol makes the style lay out both the arrow and the edit field.
    opt.subControls = QStyle::SC_All;
    // The edit field is the text area beside the arrow; the combo's width minus it is the arrow
    // and frame.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    // The text with a pixel either side.
    const int wanted = combo->width() - field.width() + combo->fontMetrics().horizontalAdvance(QString(chars, u'W')) + 2;
    // The combo only grows: a 100-pixel combo with an 80-pixel field and 3 chars of an 8-pixel 'W'
    // wants 20 + 24 + 2 = 46, so it stays at 100.
    if (wanted > combo->width()) combo->resize(wanted, combo->height());
}

QPushButton* addButton(QWidget* parent, const char* name, const QRect& twipsGeometry, const QString& tip) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(pixelRect(twipsGeometry));
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

QPushButton* addSideButton(QWidget* parent, const char* name, int leftTwips, int topTwips, const QString& tip) {
    // Every side button has the same size; only its corner differs.
    return addButton(parent, name, {leftTwips, topTwips, 615, 555}, tip);
}

QLineEdit* addCounter(QWidget* parent, const char* name, const QRect& twipsGeometry, Qt::Alignment alignment) {
    QLineEdit* b = addBox(parent, name, twipsGeometry, alignment);
    b->setReadOnly(true);
    // With no focus, Tab passes the counter by and the user cannot type into it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void setUpList(zq::SubfileGrid* view, bool wrapWords) {
    view->verticalHeader()->hide();
    // The row height is fixed from the font's height plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    // Word wrap is only ever turned off, so with `wrapWords` true the view keeps whatever setting
    // it had.
    if (!wrapWords) view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every column at least as wide as its caption.
    QHeaderView* h = view->horizontalHeader();
    // The header margin is taken on both sides, plus 8 pixels of slack.
    const int margin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 8;
    // Without a model no column is touched; columns here are only widened, never narrowed.
    for (int c = 0; view->model() && c < h->count(); ++c) {
        const int caption = h->fontMetrics().horizontalAdvance(view->model()->headerData(c, Qt::Horizontal).toString());
        if (h->sectionSize(c) < caption + margin) h->resizeSection(c, caption + margin);
    }
}

void fitColumn(zq::SubfileGrid* view, int column, const QString& widest) {
    QHeaderView* h = view->horizontalHeader();
    // Interactive mode lets resizeSection take effect and leaves the user free to drag the edge.
    h->setSectionResizeMode(column, QHeaderView::Interactive);
    const QString caption = view->model() ? view->model()->headerData(column, Qt::Horizontal).toString() : QString();
    const int margin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 8;
    // Unlike setUpList this sets the width outright and may narrow the column: the sample plus 10
    // pixels, or the caption plus margin, whichever is wider.
    h->resizeSection(column, std::max(view->fontMetrics().horizontalAdvance(widest) + 10,
                                      h->fontMetrics().horizontalAdvance(caption) + margin));
}

bool isAmountPicture(const QString& picture) {
    // Only the positive section before the first ';' counts. The '#' and '0' placeholders before
    // its first '.' are counted: "######0.00" has 7 and passes, "##0.00" has 3, and "#####"
    // without a point fails.
    const QString positive = picture.section(u';', 0, 0);
    return positive.contains(u'.') && positive.section(u'.', 0, 0).count(u'#') + positive.section(u'.', 0, 0).count(u'0') >= 5;
}

QString widestAmount(const QString& picture) {
    const zq::Currency top = *zq::Currency::parse(u"999999999.99");
    QString widest;
    // Both signs are formatted because a picture may write a negative amount differently; on equal
    // lengths the positive text is kept.
    for (const zq::Currency& amount : {top, -top}) {
        const QString text = zq_stdfu_mod::FormatPicture(zq::Value(amount), picture);
        if (text.size() > widest.size()) widest = text;
    }
    return widest;
}

void fitColumnsToValues(zq::SubfileGrid* view) {
    zq::SubfileModel* model = view->subfileModel();
    if (!model) return;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c)) continue;
        const zq::GridColumn& column = model->column(c);
        // Columns with a format of their own, check columns and columns shown as text keep their
        // width.
        if (column.format || column.checked || column.shownAsText) continue;
        QString widest;
        if (column.type == zq::fieldcode::Date) {
            widest = QStringLiteral("00/00/0000");
        } else if (column.type == zq::fieldcode::Text) {
            if (column.size <= 0 || column.size > 13) continue;  // names and descriptions
            // A code of size n is measured as n zeros, so size 6 measures "000000".
            widest = QString(column.size, u'0');
        } else if (column.type == zq::fieldcode::Currency && isAmountPicture(column.picture)) {
            widest = widestAmount(column.picture);
        } else if (!column.picture.isEmpty()) {
            // The positive section with '#' turned into '0', so "#,##0.00" measures as "0,000.00".
            widest = column.picture.section(u';', 0, 0);
            widest.replace(u'#', u'0');
        } else {
            // Without a picture at least four digits are measured: size 2 measures "0000".
            widest = QString(std::max<int>(column.size, 4), u'0');
        }
        // The cell's text with the focus frame's margin on either side, the
        // caption with the header's.
        QHeaderView* h = view->horizontalHeader();
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        const int cell = view->fontMetrics().horizontalAdvance(widest) +
                         2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 2);
        const int header = h->fontMetrics().horizontalAdvance(caption) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
        // The width is set exactly from the larger of cell and caption, so a column may also
        // narrow here.
        h->setSectionResizeMode(c, QHeaderView::Interactive);
        h->resizeSection(c, std::max(cell, header));
    }
}

void fillWithColumn(zq::SubfileGrid* view, int column, bool growPastRoom) {
    QHeaderView* h = view->horizontalHeader();
    h->setSectionResizeMode(column, QHeaderView::Interactive);
    // The widest text among the first rows, measured once per row: a list
    // loaded in slices is measured slice by slice as it grows, rather than
    // over and over for every slice (a thousand rows asked for their size
    // each time, which held a long list back for seconds). Rows changed,
    // removed, inserted before those measured or put in another order are
    // measured afresh. At most kMeasured rows, as the view's own size hint.
    constexpr int kMeasured = 1000;
    // The cache of rows measured so far and the widest of them in pixels.
    struct Contents {
        int measured = 0;  // the first rows measured
        int widest = 0;
    };
    // Shared by fit and the signal handlers, so a reset made by one is seen by the others; each
    // lambda holding a copy keeps it alive.
    auto contents = std::make_shared<Contents>();
    auto fit = [view, h, column, growPastRoom, contents, kMeasured] {
        // An index past the header, as after a reset to fewer columns, or a hidden column is left
        // as it is.
        if (column >= h->count() || view->isColumnHidden(column)) return;
        int others = 0;
        for (int c = 0; c < h->count(); ++c)
            if (c != column && !view->isColumnHidden(c)) others += h->sectionSize(c);
        // The room may be negative when the other columns are already wider than the viewport; the
        // width then comes from `wanted`.
        const int room = view->viewport()->width() - others;
        // The section's size hint covers the caption.
        int wanted = h->sectionSizeHint(column);
        if (growPastRoom) {
            if (QAbstractItemModel* m = view->model()) {
                // Polishing first makes the size hints use the view's final style and font.
                view->ensurePolished();
                const int rows = std::min(m->rowCount(view->rootIndex()), kMeasured);
                // Measuring resumes where the last fit stopped: after 200 rows and then 300, the
                // second fit measures only rows 200 to 299.
                for (; contents->measured < rows; ++contents->measured) {
                    const QModelIndex cell = m->index(contents->measured, column, view->rootIndex());
                    // A hidden row still counts as measured but adds no width.
                    if (view->isRowHidden(contents->measured)) continue;
                    contents->widest = std::max(contents->widest, view->sizeHintForIndex(cell).width() +
                                                                      (view->showGrid() ? 1 : 0));
                }
            }
            wanted = std::max(wanted, contents->widest);
        }
        // The column is never narrower than the room left: a 600-pixel viewport with 400 pixels of
        // other columns and a hint of 80 gives 200, and a row 350 wide with growPastRoom gives
        // 350.
        const int width = std::max(room, wanted);
        // The resize is skipped when the width is already right.
        if (h->sectionSize(column) != width) h->resizeSection(column, width);
    };
    auto measureAfresh = [contents] { *contents = Contents(); };
    // Both followers are children of the view, so they end with it.
    new ResizeFollower(view, view, fit);
    // The rows' area narrows when the vertical scroll bar shows.
    new ResizeFollower(view->viewport(), view, fit);
    if (QAbstractItemModel* m = view->model()) {
        // What was measured is forgotten at once; the width follows from the event loop.
        QObject::connect(m, &QAbstractItemModel::rowsInserted, view, [contents](const QModelIndex&, int first, int) {
            // Rows inserted after those measured keep the cache, so the next fit only measures the
            // new ones.
            if (first < contents->measured) *contents = Contents();
        });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, view, measureAfresh);
        QObject::connect(m, &QAbstractItemModel::rowsMoved, view, measureAfresh);
        QObject::connect(m, &QAbstractItemModel::modelReset, view, measureAfresh);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, view, measureAfresh);
        QObject::connect(m, &QAbstractItemModel::dataChanged, view,
                         [contents](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                             // A colour alone leaves the texts' widths as they were.
                             for (int role : {Qt::DisplayRole, Qt::FontRole, Qt::DecorationRole, Qt::SizeHintRole})
                                 if (roles.isEmpty() || roles.contains(role)) {
                                     *contents = Contents();
                                     return;
                                 }
                         });
        // These three signals are queued behind the cache resets connected above, so a fit runs
        // only after the reset and after the view has taken in the change; removal, moves and data
        // changes only reset the cache, and the width follows at the next resize or fit.
        QObject::connect(m, &QAbstractItemModel::rowsInserted, view, fit, Qt::QueuedConnection);
        QObject::connect(m, &QAbstractItemModel::modelReset, view, fit, Qt::QueuedConnection);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, view, fit, Qt::QueuedConnection);
    }
    // The first fit, for the rows present now.
    fit();
}

zq::GridColumn gridColumn(const char* field, int16_t type, int16_t size, const QString& caption, const QString& picture,
                          int maxLength) {
    zq::GridColumn c;
    // Only these fields are filled; the rest of GridColumn keeps its defaults.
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
    // Every strip gets this same object name, whatever the form.
    s.frame->setObjectName(QStringLiteral("fraBotones"));
    s.frame->setFrameShape(QFrame::StyledPanel);
    s.frame->setAutoFillBackground(true);
    // Filling its background in the palette's Mid role gives the strip its shade.
    s.frame->setBackgroundRole(QPalette::Mid);
    s.top = addButton(s.frame, topName, {240, 240, 720, 615});
    // Both buttons share size and left offset; only the bottom button's top comes from the caller.
    s.bottom = addButton(s.frame, bottomName, {240, bottomTwips, 720, 615});
    QFrame* strip = s.frame;
    // The strip is only placed when the form gets a resize event: then it sits along the right
    // edge, kStripTwips wide and as tall as the form.
    new ResizeFollower(form, strip, [strip, form] {
        const int w = twips(kStripTwips);
        strip->setGeometry(form->width() - w, 0, w, form->height());
    });
    return s;
}

}  // namespace zq
