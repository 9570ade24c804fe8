#pragma once
// The calendar the date boxes open with the right mouse button.

#include <QString>

class QWidget;

namespace zq_mcal_mod {

// Shows the calendar beside `control`, on the date that `text` holds when
// read with `picture` (today when the text is not a date; an empty text
// shows today but keeps the empty date), and returns the day clicked, or
// that starting date when the calendar is left with a key, written with
// `picture` ("dd/mm/yyyy": the empty date is "01/01/0100"). The form, top,
// left, width and height the callers pass are not used.
QString PickDate(const QString& text, QWidget* form, double top, double left, double width, const QString& picture,
                 double height, QWidget* control);

}  // namespace zq_mcal_mod
