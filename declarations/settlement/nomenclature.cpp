/*
 * Two checks of the activity nomenclature. Both use findCode, which seeks the first code at or
 * above the one asked for and accepts it only when it is that exact code. PPRC36 only needs the
 * code to be present. PPRC46 also reads the code's 2017 rate through the callback.
 */
#include "declarations/settlement/nomenclature.h"

#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <optional>

namespace {

// The nomenclature row of `code`, read into `read`; false when missing.
bool findCode(int32_t code, const std::function<void(const zq::TableRecordset&)>& read) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
    // The seek may land on a higher code, so the comparison makes the lookup exact. When no row is
    // at or after the code, the seek fails and the field is not read.
    const bool found = rs.seek(zq::Seek::Ge, {code}) && rs.longValue("ActCod") == code;
    zq::mainDb().idle();
    // The callback runs only for a found row, and an empty function is skipped.
    if (found && read) read(rs);
    return found;
}

}  // namespace

namespace PPRC36_MOD {

void Execute(int16_t& Year, QString& Flag) {
    Flag = QStringLiteral("N");
    bool found = false;
    try {
        // A read error is reported and then counts as a missing code, so a year after 2012 also
        // gets the update message.
        found = findCode(750000, {});
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
    // For years up to 2012 a missing code gives "N" with no message.
    if (found) Flag = QStringLiteral("S");
    else if (Year > 2012)
        zq::msgBox(QStringLiteral("Debe Actualizar el Nomenclador para realizar DDJJ por el periodo 2013! ... Verifique "
                                  "por favor la actualizacion del Nomenclador de actividades en nuestra Página Web"),
                   zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

}  // namespace PPRC36_MOD

namespace PPRC46_MOD {

bool Execute(QString& Flag) {
    Flag = QStringLiteral("N");
    zq::Currency rate;
    bool found = false;
    try {
        found = findCode(930990, [&](const zq::TableRecordset& rs) { rate = rs.currency("ActAlic17"); });
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        // A failed read returns false, the same as a missing code, with Flag left at "N".
        return false;
    }
    if (!found) return false;
    // A zero or negative rate counts as no rate: the message shows, Flag stays "N" and the result
    // is still true.
    if (rate > zq::Currency()) Flag = QStringLiteral("S");
    else
        zq::msgBox(QStringLiteral("Debe actualizar el Nomenclador de Actividades para poder utilizar la Version 4.07.!"),
                   zq::MsgButtons::Ok, zq::MsgIcon::Information);
    return true;
}

}  // namespace PPRC46_MOD
