// The calendar, calculator and ask dialogs of the Qt services.
#include "runtime/dialogs/askdia2.h"
#include "runtime/dialogs/calc.h"
#include "runtime/dialogs/fzqcalendar.h"
#include "runtime/ui/qtui.h"
#include "runtime/forms/registry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace zq {

std::optional<Date> QtUi::showCalendar(const CalendarRequest& request) {
    promptOpening(QStringLiteral("calendar"), request.start.toIso());
    FZQCalendar calendar(dialogParent());
    calendar.showDate(request.start, now().date());
    QScreen* screen = QGuiApplication::screenAt(request.anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) calendar.placeBeside(request.anchor, screen->availableGeometry());
    calendar.exec();
    return calendar.chosen();
}

std::optional<double> QtUi::showCalculator(double start) {
    promptOpening(QStringLiteral("calculator"), QString::number(start, 'g', 15));
    Calc calc(dialogParent());
    double value = start;
    if (!calc.Prompt(value)) return std::nullopt;
    return value;
}

std::optional<QStringList> QtUi::ask(const AskRequest& request) {
    promptOpening(QStringLiteral("ask dialog"), request.title);
    AskDia2 dialog(request, dialogParent());
    return dialog.run();
}


namespace {
// The calendar, the calculator and the ask dialog as the program shows them;
// their callers open them through the services above.
const WindowRegistration calendarRegistration("FZQCalendar", [](std::vector<Value>&) {
    FZQCalendar calendar(QApplication::activeWindow());
    calendar.showDate(Date(), QDate::currentDate());
    calendar.exec();
    return int16_t(0);
});
const WindowRegistration calculatorRegistration("Calc", [](std::vector<Value>& a) {
    Calc calc(QApplication::activeWindow());
    double value = a.empty() ? 0.0 : a[0].toDouble();
    calc.Prompt(value);
    return int16_t(0);
});
// A report's choice of its output, the ask dialog's commonest use.
const WindowRegistration askRegistration("AskDia2", [](std::vector<Value>&) {
    AskRequest request;
    request.title = QStringLiteral("Percepciones");
    AskRow row;
    row.type = 2;
    row.length = 1;
    row.label = QStringLiteral("Seleccione destino|Pantalla|Impresora|Archivo");
    row.picture = QStringLiteral("!");
    row.kind = 1;
    request.rows.push_back(row);
    AskDia2 dialog(request, QApplication::activeWindow());
    dialog.run();
    return int16_t(0);
});
}  // namespace

}  // namespace zq
