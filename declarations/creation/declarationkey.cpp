/*
 * Builds the four-value key (taxpayer, year, month, sequence) used for the declaration's seek, its
 * key lock and its new rows, and checks under those locks that the declaration's master row is
 * still present.
 */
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

QString declarationDeletedText() { return QStringLiteral("No existe la DDJJ del Periodo"); }

void holdDeclaration(zq::RowLockSet& locks, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    holdTaxpayer(locks, cuit);
    // The same vector is used for the shared key lock and the master seek, so both address exactly
    // one declaration.
    const std::vector<zq::Value> key = declarationKey(cuit, year, month, sequence);
    zq_stdfu_mod::KeyHold(locks, u"declaracion", key, zq::LockMode::Shared);
    zq::TableRecordset master = zq::mainDb().openTable(QStringLiteral("IBDJMAE"), zq::OpenMode::ReadOnly);
    master.setIndex(QStringLiteral("IIBDJMAE"));
    const bool found = master.seek(zq::Seek::Eq, key);
    // idle is called before the throw, so it runs whether or not the row was found.
    zq::mainDb().idle();
    if (!found) throw zq::Error(kDeclarationDeletedError, declarationDeletedText());
}

}  // namespace declarations::creation
