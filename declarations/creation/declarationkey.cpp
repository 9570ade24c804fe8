#include "declarations/creation/declarationkey.h"

#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/db/tablerecordset.h"
#include "runtime/forms/appcontext.h"

namespace declarations::creation {

std::vector<zq::Value> declarationKey(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    return {cuit, year, month, sequence};
}

void setDeclarationKey(zq::TableRecordset& row, const zq::Currency& cuit, int16_t year, int16_t month,
                       int16_t sequence) {
    row.set("IbCuit", cuit);
    row.set("DJMAno", year);
    row.set("DJMMes", month);
    row.set("DJMSec", sequence);
}

bool taxpayerExists(const zq::Currency& cuit) {
    zq::TableRecordset rs = zq::mainDb().openTable(QStringLiteral("IBMAE"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IIBMAE"));
    const bool found = rs.seek(zq::Seek::Eq, {cuit});
    zq::mainDb().idle();
    return found;
}

QString taxpayerDeletedText() { return QStringLiteral("El contribuyente fue eliminado por otro usuario."); }

void holdTaxpayer(zq::RowLockSet& locks, const zq::Currency& cuit) {
    zq_stdfu_mod::KeyHold(locks, u"contribuyente", {cuit}, zq::LockMode::Shared);
    if (!taxpayerExists(cuit)) throw zq::Error(kTaxpayerDeletedError, taxpayerDeletedText());
}

}  // namespace declarations::creation
