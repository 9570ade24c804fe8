#pragma once
// The pop-up calendar: a borderless dialog holding one month view
// ("ZQMonthView"), placed to the right of the date box it serves (to its
// left, or above it, where the screen ends). A click on a day chooses it
// and closes the calendar; any key pressed in the month view closes it
// without a choice.

#include "runtime/core/serialdate.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QCalendarWidget;

namespace zq {

class FZQCalendar : public QDialog {
    Q_OBJECT
public:
    explicit FZQCalendar(QWidget* parent = nullptr);

    // Shows the month of `date` with that day selected; `today` instead when
    // the date is empty or outside the years 1601 to 9999.
    void showDate(Date date, QDate today);
    // Moves the calendar beside `anchor` (a box in screen coordinates)
    // within `screen`.
    void placeBeside(const QRect& anchor, const QRect& screen);
    // The top left corner for a calendar of `size` beside `anchor`: its left
    // edge at the box's right edge and its top at the box's top; when that
    // reaches past the screen's right edge, its right edge at the box's
    // left edge; past the bottom, its bottom edge at the box's top.
    static QPoint position(const QRect& anchor, const QSize& size, const QRect& screen);

    // The day clicked, or nullopt when the calendar was closed without one.
    std::optional<Date> chosen() const { return chosen_; }
    QCalendarWidget* monthView() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCalendarWidget* view_ = nullptr;
    std::optional<Date> chosen_;
};

}  // namespace zq
