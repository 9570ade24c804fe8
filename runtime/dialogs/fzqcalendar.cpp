/*
 * Builds a borderless dialog around a single QCalendarWidget, sized to at least 173×158 pixels
 * plus a one-pixel border on each side. A click stores the day and accepts the dialog. The event
 * filter is installed on the month view and its child widgets, and turns any key press into a
 * rejection with no day. position() is a pure calculation that placeBeside() applies with the
 * dialog's current size.
 */
#include "runtime/dialogs/fzqcalendar.h"

#include <QCalendarWidget>
#include <QEvent>

namespace zq {

FZQCalendar::FZQCalendar(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    view_ = new QCalendarWidget(this);
    view_->setObjectName(QStringLiteral("ZQMonthView"));
    // This range matches showDate()'s year check, so any date it accepts can be selected.
    view_->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    view_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // 2595 x 2370 twips in a form of 2625 x 2400, unless the month view
    // needs more to show every day.
    QSize view = QSize(173, 158).expandedTo(view_->minimumSizeHint());
    view_->setGeometry(0, 0, view.width(), view.height());
    setFixedSize(view + QSize(2, 2));

    connect(view_, &QCalendarWidget::clicked, this, [this](QDate d) {
        // fromYmd gives an optional, so chosen_ stays empty if it yields no date.
        chosen_ = Date::fromYmd(d.year(), d.month(), d.day());
        accept();
    });
    view_->installEventFilter(this);
    // Only the children that exist now are filtered. This reaches the inner table and navigation
    // bar, which take the key presses.
    for (QWidget* w : view_->findChildren<QWidget*>()) w->installEventFilter(this);
}

void FZQCalendar::showDate(Date date, QDate today) {
    QDate d = today;
    if (!date.isEmpty() && date.year() >= 1601 && date.year() <= 9999) d = QDate(date.year(), date.month(), date.day());
    view_->setSelectedDate(d);
    view_->setCurrentPage(d.year(), d.month());
}

QPoint FZQCalendar::position(const QRect& anchor, const QSize& size, const QRect& screen) {
    int left = anchor.x() + anchor.width();
    int top = anchor.y();
    // Example: anchor x=900, width 100, calendar width 175, screen width 1024. Since 1000+175 >
    // 1024, left becomes 900−175 = 725.
    if (left + size.width() > screen.x() + screen.width()) left = anchor.x() - size.width();
    if (top + size.height() > screen.y() + screen.height()) top = anchor.y() - size.height();
    return {left, top};
}

void FZQCalendar::placeBeside(const QRect& anchor, const QRect& screen) { move(position(anchor, size(), screen)); }

bool FZQCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        chosen_.reset();
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq
