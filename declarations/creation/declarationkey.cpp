#include "declarations/creation/declarationkey.h"

#include "runtime/db/tablerecordset.h"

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

}  // namespace declarations::creation
