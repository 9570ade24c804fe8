/*
 * Gives a new partner its number through the shared numbering helper, and checks whether a
 * taxpayer whose stored legal form is 9 has at least one partner, leaving the answer in Flag.
 */
#include "subrecords/partners.h"

#include "runtime/data/procframe.h"
#include "subrecords/activities.h"

using zq::Currency;
using zq::Seek;
using zq::Value;


namespace PTRAEULTSOCIO_MOD {
void Execute(Currency& IbCuit, int16_t& SocioNro) {
    SocioNro = subrecords::nextNumber(QStringLiteral("IBSOCIOS"), QStringLiteral("IIBSOCIOS"), QStringLiteral("SocioNro"),
                                      IbCuit);
}
}  // namespace PTRAEULTSOCIO_MOD

namespace PCONTROLSOCIOS_MOD {
void Execute(Currency& IbCuit, int16_t& Flag) {
    zq::ProcedureEnd end;
    Flag = 0;
    auto mae = zq::openForReading(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
    int16_t legalForm = mae.seek(Seek::Eq, {Value(IbCuit)}) ? mae.integer("PJurCod") : 0;
    if (legalForm != 9) return;
    Flag = 2;
    auto partners = zq::openForReading(QStringLiteral("IBSOCIOS"), QStringLiteral("IIBSOCIOS"));
    // Seeking past number 0 can land on the next taxpayer's first partner, so the CUIT prefix is
    // checked before the row counts.
    if (partners.seek(Seek::Gt, {Value(IbCuit), Value(int16_t(0))}) && partners.matchesPrefix({Value(IbCuit)})) Flag = 1;
}
}  // namespace PCONTROLSOCIOS_MOD
