#pragma once
// Small shared routines of the forms: placing and centring a form, moving
// the focus, locking the boxes in display mode and the Tab key (the mode
// names are with the number routines, runtime/format). Positions and sizes
// given in twips are turned into pixels at 15 twips per pixel.

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace ZQ_AXFUN {

inline constexpr int kTwipsPerPixel = 15;

// Places the form (its MDI window when it has one) at left, top and gives
// it an inner area of width x height; all in twips.
void SetFormBounds(QWidget* form, int left, int top, int width, int height);
// Centres the form in the container's inner area (an MDI area, or a main
// window's MDI area), or on the screen without a container. Nothing for no form.
void CenterForm(QWidget* form, QWidget* container = nullptr);

// Gives the focus to the first named control that is visible and enabled.
// Several controls under one name (option buttons) are looked at in order;
// the first one checked that is visible and enabled takes it. When none
// can, the focus stays where it was.
void FocusFirst(QWidget* form, const QStringList& names);
// Gives the focus to the control when it is visible and enabled (an option
// button keeps the choice of its group). Otherwise the last text box,
// combo box or check box of the form takes it when that one is visible,
// enabled and not after the control in tab order; when the form has none,
// a visible but disabled control is enabled just to take the focus.
void FocusControl(QWidget* form, QWidget* control);
// Makes every text box and combo box of the form read-only (display and
// delete modes); combo boxes then ignore the mouse, the wheel and keys
// other than Tab.
void LockControls(QWidget* form);
// One press and release of Tab on the focused control: the focus moves on.
void SendTab();
// True when the reference is set.
bool HasActiveControl(const QWidget* control);

}  // namespace ZQ_AXFUN

namespace ZQ_GRIDS {

// When the control is set: selects all of its text.
void SelectAllText(QWidget* control);

}  // namespace ZQ_GRIDS
