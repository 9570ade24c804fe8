#include "declarations/settlement/interest.h"

#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/dates.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace declarations::settlement {

int64_t daysBetween(const zq::Date& start, const zq::Date& end) {
    const int64_t days = static_cast<int64_t>(end.dayNumber()) - static_cast<int64_t>(start.dayNumber());
    return days < 0 ? 0 : days;
}

zq::Currency partialInterest(const zq::Currency& rate, int64_t days, const zq::Currency& amount) {
    const double x = rate.toDouble() / 30.0 / 100.0 * static_cast<double>(days) * amount.toDouble();
    return zq::Currency::fromDouble(zq_stdfu_mod::Round(x, 2));
}

namespace {

// The days of the delay in one bracket; nullopt for a row that is skipped.
std::optional<int64_t> bracketDays(int16_t bracket, const zq::Date& first, const zq::Date& last,
                                   const zq::Date& payment, const zq::Date& due) {
    const zq::Date endCapped = std::min(last, payment);
    switch (bracket) {
    case 1:  // always from the due date
        return daysBetween(due, endCapped);
    case 2: case 3: case 4: case 5:
        return daysBetween(std::max(first, due), endCapped);
    case 6:
        if (first.isEmpty()) return std::nullopt;
        return daysBetween(std::max(first, due), last.isEmpty() ? payment : endCapped);
    default:
        return std::nullopt;
    }
}

// The calendar days a bracket covers, first and last included, as day
// numbers; nullopt for a row that covers none. Bracket 1 reaches back to
// any due date, as its days count from it; bracket 6 without a last date
// runs on without end.
struct DayRange {
    long first, last;
};
std::optional<DayRange> bracketRange(int16_t bracket, const zq::Date& first, const zq::Date& last) {
    constexpr long kOpen = std::numeric_limits<long>::max();
    switch (bracket) {
    case 1:
        return DayRange{std::numeric_limits<long>::min(), last.dayNumber()};
    case 2: case 3: case 4: case 5:
        return DayRange{first.dayNumber(), last.dayNumber()};
    case 6:
        if (first.isEmpty()) return std::nullopt;
        return DayRange{first.dayNumber(), last.isEmpty() ? kOpen : last.dayNumber()};
    default:
        return std::nullopt;
    }
}

// The first day of the delay (the day after the due date to the payment
// date) that no range covers.
std::optional<long> firstUncoveredDay(const std::vector<DayRange>& ranges, const zq::Date& payment,
                                      const zq::Date& due) {
    long day = due.dayNumber() + 1;
    const long end = payment.dayNumber();
    while (day <= end) {
        long reach = day - 1;
        for (const DayRange& r : ranges)
            if (r.first <= day && r.last >= day) reach = std::max(reach, r.last);
        if (reach < day) return day;
        if (reach >= end) break;
        day = reach + 1;
    }
    return std::nullopt;
}

// PPRC14_MOD's work; with `uncovered`, also the first day of the delay in
// no bracket.
void computeInterest(const zq::Date& payment, const zq::Date& due, const zq::Currency& balance,
                     zq::Currency& interest, std::optional<long>* uncovered) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBTASAS"), QStringLiteral("IIBTASAS"));
    std::array<zq::Currency, 7> partial{};  // by bracket number 1..6
    std::vector<DayRange> ranges;
    bool anyRow = false;
    for (; !rs.eof(); rs.moveNext()) {
        anyRow = true;
        const int16_t bracket = rs.integer("TaTramo");
        const zq::Date first = rs.date("TaFTramoI"), last = rs.date("TaFTramoF");
        const auto days = bracketDays(bracket, first, last, payment, due);
        if (!days) continue;
        partial[bracket] = partialInterest(rs.currency("TaTasa"), *days, balance);
        if (const auto range = bracketRange(bracket, first, last)) ranges.push_back(*range);
    }
    if (uncovered && payment > due) *uncovered = firstUncoveredDay(ranges, payment, due);
    if (!anyRow) return;
    zq::Currency sum;
    for (const zq::Currency& p : partial) sum += p;
    interest = sum;
}

}  // namespace

void MissingRateNotice::tell(long firstDay) {
    if (told_ == firstDay) return;
    told_ = firstDay;
    const QString day = zqdtfun_mod::FormatDate(zq::Value(zq::Date::fromDayAndTime(firstDay, 0)),
                                                QStringLiteral("dd/mm/yyyy"));
    zq::msgBox(QStringLiteral("No hay tasa de interés cargada desde el ") + day +
                   QStringLiteral(". Actualice las tasas de interés."),
               zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

bool lateInterest(zq::Date payment, zq::Date due, zq::Currency balance, zq::Currency& interest,
                  MissingRateNotice& notice) {
    std::optional<long> uncovered;
    try {
        computeInterest(payment, due, balance, interest, &uncovered);
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
    if (uncovered) notice.tell(*uncovered);
    return true;
}

}  // namespace declarations::settlement

namespace PPRC14_MOD {

bool Execute(zq::Date& FecPago, zq::Date& FecVen, zq::Currency& Saldo, zq::Currency& Interes) {
    try {
        declarations::settlement::computeInterest(FecPago, FecVen, Saldo, Interes, nullptr);
        return true;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

}  // namespace PPRC14_MOD
