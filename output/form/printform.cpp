#include "output/form/printform.h"

#include "runtime/data/procframe.h"
#include "runtime/ui/uiservices.h"

// Temporary: the form is being built; until then both entries say so.
namespace RRPT02_MOD {
void Execute(zq::Currency&, int16_t&, int16_t&, int16_t&) {
    zq::ProcedureEnd end;
    zq::msgBox(QStringLiteral("El formulario impreso no está construido todavía."), zq::MsgButtons::Ok, zq::MsgIcon::Information);
}
}  // namespace RRPT02_MOD

namespace RRPT03_MOD {
void Execute(zq::Currency&, int16_t&, int16_t&, int16_t&, QString&) {
    zq::ProcedureEnd end;
    zq::msgBox(QStringLiteral("El documento RTF no está construido todavía."), zq::MsgButtons::Ok, zq::MsgIcon::Information);
}
}  // namespace RRPT03_MOD
