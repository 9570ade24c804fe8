#include "declarations/settlement/interest.h"

#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"

#include <algorithm>
#include <array>
#include <optional>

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

}  // namespace

}  // namespace declarations::settlement

namespace PPRC14_MOD {

bool Execute(zq::Date& FecPago, zq::Date& FecVen, zq::Currency& Saldo, zq::Currency& Interes) {
    namespace ds = declarations::settlement;
    try {
        zq::ProcedureEnd end;
        zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBTASAS"), QStringLiteral("IIBTASAS"));
        std::array<zq::Currency, 7> partial{};  // by bracket number 1..6
        bool anyRow = false;
        for (; !rs.eof(); rs.moveNext()) {
            anyRow = true;
            const int16_t bracket = rs.integer("TaTramo");
            const auto days = ds::bracketDays(bracket, rs.date("TaFTramoI"), rs.date("TaFTramoF"), FecPago, FecVen);
            if (!days) continue;
            partial[bracket] = ds::partialInterest(rs.currency("TaTasa"), *days, Saldo);
        }
        if (!anyRow) return true;
        zq::Currency sum;
        for (const zq::Currency& p : partial) sum += p;
        Interes = sum;
        return true;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

}  // namespace PPRC14_MOD
