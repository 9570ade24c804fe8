/*
 * Reads the date box's text with its picture, opens the calendar on that date beside the control,
 * and writes the result back with the same picture.
 */
#include "runtime/dialogs/zqmcal.h"

#include "runtime/core/value.h"
#include "runtime/format/dates.h"
#include "runtime/format/numbers.h"
#include "runtime/ui/uiservices.h"

#include <QWidget>

namespace zq_mcal_mod {

QString PickDate(const QString& text, QWidget*, double, double, double, const QString& picture, double,
                 QWidget* control) {
    bool error = false;
    zq::Date date = zq_stdfu_mod::ParseDateTime(text, picture, zq::Date::empty(), error);
    // Text that cannot be read starts at today; if today cannot be made into a Date, the empty
    // date is used.
    if (error) {
        QDate today = zq::ui().now().date();
        date = zq::Date::fromYmd(today.year(), today.month(), today.day()).value_or(zq::Date::empty());
    }
    zq::CalendarRequest request;
    request.start = date;
    // The anchor is the control's rectangle in screen coordinates, starting at its top-left
    // corner.
    if (control) request.anchor = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    // Without a chosen day the starting date is returned.
    if (auto chosen = zq::ui().pickDate(request)) date = *chosen;
    return zq_stdfu_mod::FormatPicture(zq::Value(date), picture);
}

}  // namespace zq_mcal_mod
