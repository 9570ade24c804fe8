// The calendar, calculator and ask dialogs of the Qt services.
#include "runtime/dialogs/askdia2.h"
#include "runtime/dialogs/calc.h"
#include "runtime/dialogs/fzqcalendar.h"
#include "runtime/ui/qtui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace zq {

std::optional<Date> QtUi::pickDate(const CalendarRequest& request) {
    FZQCalendar calendar(dialogParent());
    calendar.showDate(request.start, now().date());
    QScreen* screen = QGuiApplication::screenAt(request.anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) calendar.placeBeside(request.anchor, screen->availableGeometry());
    calendar.exec();
    return calendar.chosen();
}

std::optional<double> QtUi::calculator(double start) {
    Calc calc(dialogParent());
    double value = start;
    if (!calc.Prompt(value)) return std::nullopt;
    return value;
}

std::optional<QStringList> QtUi::ask(const AskRequest& request) {
    AskDia2 dialog(request, dialogParent());
    return dialog.run();
}

}  // namespace zq
