/*
 * Implements the taxpayer hold. taxpayerExists makes one read-only equality seek on IBMAE through
 * IIBMAE. holdTaxpayer takes the shared key first and only then checks that the row is there.
 */
#include "taxpayers/checks/taxpayerhold.h"

#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/db/tablerecordset.h"
#include "runtime/forms/appcontext.h"

namespace taxpayers {

bool taxpayerExists(const zq::Currency& cuit) {
    zq::TableRecordset rs = zq::mainDb().openTable(QStringLiteral("IBMAE"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IIBMAE"));
    const bool found = rs.seek(zq::Seek::Eq, {cuit});
    zq::mainDb().idle();
    return found;
}

QString taxpayerDeletedText() { return QStringLiteral("El contribuyente fue eliminado por otro usuario."); }

void holdTaxpayer(zq::RowLockSet& locks, const zq::Currency& cuit) {
    // The key is taken before the check, so a deletion cannot come between a successful check and
    // the hold.
    zq_stdfu_mod::KeyHold(locks, u"contribuyente", {cuit}, zq::LockMode::Shared);
    if (!taxpayerExists(cuit)) throw zq::Error(kTaxpayerDeletedError, taxpayerDeletedText());
}

}  // namespace taxpayers
