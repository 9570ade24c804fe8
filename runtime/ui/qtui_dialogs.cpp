// The calendar, calculator and ask dialogs of the Qt services.
#include "runtime/ui/qtui.h"

namespace zq {

std::optional<Date> QtUi::pickDate(const CalendarRequest&) { return std::nullopt; }
std::optional<double> QtUi::calculator(double) { return std::nullopt; }
std::optional<QStringList> QtUi::ask(const AskRequest&) { return std::nullopt; }

}  // namespace zq
