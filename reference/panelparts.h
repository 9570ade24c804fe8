#pragma once
// Parts the reference-data panels share: the background picture stretched
// over the form, grid columns, and the shaded strip of buttons along the
// right edge of a sizable panel.

#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"

#include <QString>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace reference {

// The background label of a form, behind every control; `loadBackground`
// loads ".\WIN.JPG" into it (empty without the picture) and stretches it.
QLabel* addBackground(QWidget* form);
void loadBackground(QLabel* background, QWidget* form);

// A read-only list: whole rows selected one at a time, no row headers.
void setUpList(zq::SubfileGrid* view);

zq::GridColumn gridColumn(const char* field, int16_t type, int16_t size, const QString& caption,
                          const QString& picture = {}, int maxLength = 0);

// A shaded strip holding two buttons, one at its top and one `bottomTwips`
// down; `placeStrip` keeps it along the form's right edge.
struct ButtonStrip {
    QFrame* frame = nullptr;
    QPushButton* top = nullptr;
    QPushButton* bottom = nullptr;
};
inline constexpr int kStripTwips = 1230;
ButtonStrip addButtonStrip(QWidget* form, const char* topName, const char* bottomName, int bottomTwips);
void placeStrip(QFrame* strip, QWidget* form);

}  // namespace reference
