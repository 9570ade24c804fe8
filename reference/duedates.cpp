/*
 * Answers the due-date lookups by opening FECVENCI or IBMAE for reading on its index and seeking
 * an exact key. PPRC08 works out the CUIT digit with cuitDigit before it seeks, while PPRC13 takes
 * the digit from its caller. Each procedure closes its recordset before it returns.
 */
#include "reference/duedates.h"

#include "runtime/data/procframe.h"
#include "runtime/core/value.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <vector>

namespace reference {

int16_t cuitDigit(const zq::Currency& cuit) {
    QString text = zq_stdfu_mod::StrNumber(zq::Value(cuit), 11, 0);
    // Index 10 is the eleventh character. For example, CUIT 5 is written as ten blanks followed by
    // "5", which gives 5; a blank or any other non-digit there gives 0.
    if (text.size() < 11) return 0;
    QChar c = text.at(10);
    return c >= u'0' && c <= u'9' ? static_cast<int16_t>(c.unicode() - u'0') : int16_t(0);
}

namespace {

// The row of FECVENCI with exactly that key, the recordset left on it;
// false when there is none.
bool seekDueDate(zq::TableRecordset& rs, int16_t category, int16_t digit, int16_t year, int16_t month) {
    const std::vector<zq::Value> key{category, digit, year, month};
    // A Ge seek stops on the first key at or after the one asked for, so matchesPrefix is needed
    // to reject a later period or category.
    bool found = rs.seek(zq::Seek::Ge, key) && rs.matchesPrefix(key);
    zq::mainDb().idle();
    return found;
}

}  // namespace

}  // namespace reference

namespace PPRC09_MOD {

void Execute(zq::Currency& IbCuit, int16_t& IbSiti) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
    const std::vector<zq::Value> key{IbCuit};
    bool found = rs.seek(zq::Seek::Ge, key) && rs.matchesPrefix(key);
    zq::mainDb().idle();
    // When the taxpayer is not found, IbSiti keeps the value that was passed in.
    if (found) IbSiti = rs.integer("IbSiti");
    rs.close();
}

}  // namespace PPRC09_MOD

namespace PPRC08_MOD {

void Execute(zq::Currency& IbCuit, int16_t& FecCat, int16_t& FecPAno, int16_t& FecPMes, zq::Date& FecVen) {
    zq::ProcedureEnd end;
    const int16_t digit = reference::cuitDigit(IbCuit);
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("FECVENCI"), QStringLiteral("IFECVENCI"));
    if (reference::seekDueDate(rs, FecCat, digit, FecPAno, FecPMes)) {
        FecVen = rs.date("FecVen");
        rs.close();
        return;
    }
    // The recordset is closed before the message box opens, on this path as well as on the found
    // path.
    rs.close();
    zq::msgBox(QStringLiteral("No existe Fecha de Vencimiento.") + zq_strf_mod::NewLine() +
                   QStringLiteral("Actualize desde Nuestra SITE o ingrese en forma Manual"),
               zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

}  // namespace PPRC08_MOD

namespace PPRC13_MOD {

void Execute(int16_t& FecCat, int16_t& FecDig, int16_t& FecPAno, int16_t& FecPMes, zq::Date& PaymentDate,
             QString& PastDue) {
    zq::ProcedureEnd end;
    PastDue = QStringLiteral("N");
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("FECVENCI"), QStringLiteral("IFECVENCI"));
    // FecVen is read only when the seek found the row, so a missing period leaves "N".
    if (reference::seekDueDate(rs, FecCat, FecDig, FecPAno, FecPMes) && rs.date("FecVen") < PaymentDate)
        PastDue = QStringLiteral("S");
    rs.close();
}

}  // namespace PPRC13_MOD
