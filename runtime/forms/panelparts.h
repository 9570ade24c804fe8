#pragma once
// The layout helpers every form of the program builds itself with: the
// background picture stretched over the form, labels, boxes and buttons
// placed in twips (the forms' own unit, 15 to a pixel), side buttons, grid
// columns and list grids that fit their captions and texts, and the shaded
// strip of buttons along the right edge of a sizable panel. A new form lays
// itself out with these rather than placing widgets by hand.

#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <initializer_list>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zq {

// The background label of a form (named `name`), behind every control and
// kept as large as the form; `loadBackground` loads ".\WIN.JPG" into it
// (empty without the picture) and stretches it.
QLabel* addBackground(QWidget* form, const char* name = "imgFondo");
void loadBackground(QLabel* background, QWidget* form);

// The rectangle in pixels of one given in twips.
QRect pixelRect(const QRect& twipsGeometry);

// A label, a box and a button of `parent` at `twipsGeometry`. The box is
// aligned as `alignment` says (the default alignment when empty) and takes
// up to `maxLength` characters (any number when 0); the button shows `tip`
// (no tip when empty).
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& twipsGeometry);
QLineEdit* addBox(QWidget* parent, const char* name, const QRect& twipsGeometry, Qt::Alignment alignment = {},
                  int maxLength = 0);
QPushButton* addButton(QWidget* parent, const char* name, const QRect& twipsGeometry, const QString& tip = {});
// Widens a box of a face of even widths (the boxes' "Courier New") to
// show a value of its whole maximum length with its frame and margins;
// it keeps its left edge, and a box already as wide keeps its width.
void fitBoxToLength(QLineEdit* box);
// Shows each box in the boxes' face ("Courier New" 9, of even widths) and
// widens it to its whole length (fitBoxToLength).
void setBoxFace(std::initializer_list<QLineEdit*> boxes);
// Widens a list of a face of even widths to show an item of `chars`
// characters whole beside its arrow; it keeps its left edge.
void fitComboToLength(QComboBox* combo, int chars);
// A button of the column of picture buttons along a form's right side:
// 615 x 555 twips, its top left corner at (`leftTwips`, `topTwips`).
QPushButton* addSideButton(QWidget* parent, const char* name, int leftTwips, int topTwips, const QString& tip = {});
// A read-only box that shows how many lines a list holds; it never takes the focus.
QLineEdit* addCounter(QWidget* parent, const char* name, const QRect& twipsGeometry, Qt::Alignment alignment);

// A read-only list: whole rows selected one at a time, no row headers;
// with `wrapWords` false a long text stays on one line of its cell.
void setUpList(zq::SubfileGrid* view, bool wrapWords = true);

// Sets the width of `column` to show its caption and `widest` (a sample of
// its widest value) whole.
void fitColumn(zq::SubfileGrid* view, int column, const QString& widest);
// Makes `column` take the room the other shown columns leave, and never
// less than its caption and, with `growPastRoom`, the longest text among
// the rows it shows (the grid then scrolls sideways); without it a longer
// text is cut in its cell, which shows it whole as its tip, and every
// column stays in sight. It keeps that width as rows are loaded and as the
// grid is resized.
void fillWithColumn(zq::SubfileGrid* view, int column, bool growPastRoom = true);
// Each shown column of numbers, dates and short codes as wide as its
// caption and the widest value its picture (or length) shows, an amount
// column as wide as the widest amount (-999,999,999.99, whatever digits
// its picture has); columns of longer texts keep their width.
void fitColumnsToValues(zq::SubfileGrid* view);
// Whether a number picture is an amount's: decimals and five or more
// places before them ("######0.00"; rates and percentages have fewer).
bool isAmountPicture(const QString& picture);
// The widest amount, 999,999,999.99 either way, as `picture` writes it.
QString widestAmount(const QString& picture);

zq::GridColumn gridColumn(const char* field, int16_t type, int16_t size, const QString& caption,
                          const QString& picture = {}, int maxLength = 0);

// A shaded strip holding two buttons, one at its top and one `bottomTwips`
// down, that keeps itself along the form's right edge.
struct ButtonStrip {
    QFrame* frame = nullptr;
    QPushButton* top = nullptr;
    QPushButton* bottom = nullptr;
};
inline constexpr int kStripTwips = 1230;
ButtonStrip addButtonStrip(QWidget* form, const char* topName, const char* bottomName, int bottomTwips);

}  // namespace zq
