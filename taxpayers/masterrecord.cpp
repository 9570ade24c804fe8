/*
 * Copies one taxpayer's IBMAE row between the table and the Ibmae struct, and wraps that in
 * procedures that take each column as a reference parameter. forEachField pairs each member with
 * its column name, and the readField overloads choose the recordset accessor by the member's type.
 * Both fieldsOf and the aggregate initializer in PGRABAMAE depend on the 33 members staying in the
 * order their parameter lists use.
 */
#include "taxpayers/masterrecord.h"

#include "runtime/data/procframe.h"
#include "runtime/forms/appcontext.h"

#include <tuple>

namespace {

const QString kTable = QStringLiteral("IBMAE");
const QString kIndex = QStringLiteral("IIBMAE");

// These overloads take the member by non-const reference, so a member type with no overload here
// fails to compile instead of being converted.
void readField(const zq::TableRecordset& rs, const char* name, int16_t& v) { v = rs.integer(name); }
void readField(const zq::TableRecordset& rs, const char* name, int32_t& v) { v = rs.longValue(name); }
void readField(const zq::TableRecordset& rs, const char* name, zq::Currency& v) { v = rs.currency(name); }
void readField(const zq::TableRecordset& rs, const char* name, double& v) { v = rs.doubleValue(name); }
void readField(const zq::TableRecordset& rs, const char* name, zq::Date& v) { v = rs.date(name); }
void readField(const zq::TableRecordset& rs, const char* name, QString& v) { v = rs.text(name); }

// The row's fields as a tuple of references, in the argument order.
template <typename Row>
auto fieldsOf(Row& r) {
    // This compiles only if Row has exactly 33 public members. Since the tuple holds references,
    // assigning to it writes straight into r.
    auto& [a01, a02, a03, a04, a05, a06, a07, a08, a09, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21,
           a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33] = r;
    return std::tie(a01, a02, a03, a04, a05, a06, a07, a08, a09, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20,
                    a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33);
}

}  // namespace

namespace taxpayers {

std::optional<StoredTaxpayer> readTaxpayer(const zq::Currency& cuit) {
    zq::ProcedureEnd end;
    zq::TableRecordset localities = zq::openForReading(QStringLiteral("LOCALIDAD"), QStringLiteral("ILOCALIDAD"));
    zq::TableRecordset rs = zq::openForReading(kTable, kIndex);
    // A CUIT with no IBMAE row yields nullopt, and no locality is looked up.
    if (!rs.seek(zq::Seek::Eq, {zq::Value(cuit)})) return std::nullopt;
    StoredTaxpayer t;
    forEachField(t.row, [&](const char* name, auto& member) { readField(rs, name, member); });
    // If LocCod is unknown, LocPos keeps StoredTaxpayer's initial value, and the row is still
    // returned.
    if (localities.seek(zq::Seek::Eq, {zq::Value(t.row.LocCod)})) t.LocPos = localities.text("LocPos");
    return t;
}

zq::InsertStatus writeTaxpayer(int16_t mode, const Ibmae& row, int16_t carCod2) {
    zq::ProcedureEnd end;
    // The CarCod member takes precedence. For example, CarCod 0 with carCod2 4 stores 4, while
    // CarCod 2 stores 2 whatever carCod2 holds.
    const int16_t role = row.CarCod != 0 ? row.CarCod : carCod2;
    auto fill = [&](zq::TableRecordset& rs, bool withKey) {
        forEachField(row, [&](const char* name, const auto& member) {
            // An update leaves the key column untouched, because the row was found by it.
            if (!withKey && std::string_view(name) == "IbCuit") return;
            rs.set(name, zq::Value(member));
        });
        // This comes after the loop so that it overrides the CarCod member the loop has just
        // written.
        rs.set("CarCod", zq::Value(role));
    };
    zq::TableRecordset rs = zq::mainDb().openTable(kTable);
    rs.setIndex(kIndex);
    // Mode 0 inserts the row with every column, the key included. Any other mode updates an
    // existing row.
    if (mode == 0) return zq::insertRow(rs, [&](zq::TableRecordset& r) { fill(r, true); });

    zq::InsertStatus st;
    // If no row exists for the CUIT, a default InsertStatus is returned and nothing is written.
    if (!rs.seek(zq::Seek::Eq, {zq::Value(row.IbCuit)})) return st;
    // Takes the row's edit lock, waiting while another user edits it, before any column is
    // replaced.
    zq_stdfu_mod::LockEdit(rs);
    st.written = zq::writeEditedRow(rs, [&](zq::TableRecordset& r) { fill(r, false); });
    return st;
}

}  // namespace taxpayers

namespace PTRAEMAE_MOD {

void Execute(int16_t& CarCod, QString& IbCalle, QString& IbCateg, zq::Currency& IbCuit, QString& IbDpto, int16_t& IbEmp,
             QString& IbFanta, int16_t& IbFecCierre, zq::Date& IbFecInicio, zq::Date& IbFecInsc, QString& IbFirNomb,
             QString& IbLetra, QString& IbMail, int16_t& IbMop, int32_t& IbNroDoc, QString& IbOfic, int16_t& IbPers,
             QString& IbPiso, int32_t& IbPuerta, QString& IbRazon, int32_t& IbReg, int16_t& IbSiti, int16_t& IbSuc,
             int16_t& IbTipoDoc, int16_t& LocCod, int16_t& PJurCod, QString& LocPos, QString& IbBarrio,
             zq::Currency& IbCaracCuit, double& IbTel, QString& IbTorre, QString& IbLote, QString& IbManz,
             int16_t& IbSucesion) {
    auto found = taxpayers::readTaxpayer(IbCuit);
    if (!found) return;
    // This list follows Ibmae's member order, not the parameter order. LocPos is not a row member,
    // so it is copied below. When no row is found, every parameter keeps its value.
    std::tie(CarCod, IbCalle, IbCateg, IbCuit, IbDpto, IbEmp, IbFanta, IbFecCierre, IbFecInicio, IbFecInsc, IbFirNomb,
             IbLetra, IbMail, IbMop, IbNroDoc, IbOfic, IbPers, IbPiso, IbPuerta, IbRazon, IbReg, IbSiti, IbSuc,
             IbTipoDoc, LocCod, PJurCod, IbBarrio, IbCaracCuit, IbTel, IbTorre, IbLote, IbManz,
             IbSucesion) = fieldsOf(found->row);
    LocPos = found->LocPos;
}

}  // namespace PTRAEMAE_MOD

namespace PGRABAMAE_MOD {

zq::InsertStatus Execute(int16_t& Mode, int16_t& CarCod, QString& IbCalle, QString& IbCateg, zq::Currency& IbCuit,
                         QString& IbDpto, int16_t& IbEmp, QString& IbFanta, int16_t& IbFecCierre, zq::Date& IbFecInicio,
                         zq::Date& IbFecInsc, QString& IbFirNomb, QString& IbLetra, QString& IbMail, int16_t& IbMop,
                         int32_t& IbNroDoc, QString& IbOfic, int16_t& IbPers, QString& IbPiso, int32_t& IbPuerta,
                         QString& IbRazon, int32_t& IbReg, int16_t& IbSiti, int16_t& IbSuc, int16_t& IbTipoDoc,
                         int16_t& LocCod, int16_t& PJurCod, QString& IbBarrio, zq::Currency& IbCaracCuit, double& IbTel,
                         QString& IbTorre, QString& IbLote, QString& IbManz, int16_t& CarCod2, int16_t& IbSucesion) {
    // Aggregate initialization assigns by position, so this list must keep Ibmae's member order.
    // LocPos is not among the parameters and is never written.
    const taxpayers::Ibmae row{CarCod,   IbCalle,  IbCateg,  IbCuit,      IbDpto,    IbEmp,     IbFanta,
                               IbFecCierre, IbFecInicio, IbFecInsc, IbFirNomb, IbLetra, IbMail, IbMop,
                               IbNroDoc, IbOfic,   IbPers,   IbPiso,      IbPuerta,  IbRazon,   IbReg,
                               IbSiti,   IbSuc,    IbTipoDoc, LocCod,     PJurCod,   IbBarrio,  IbCaracCuit,
                               IbTel,    IbTorre,  IbLote,   IbManz,      IbSucesion};
    return taxpayers::writeTaxpayer(Mode, row, CarCod2);
}

}  // namespace PGRABAMAE_MOD

namespace PTRAECONTRIB_MOD {

void Execute(zq::Currency& IbCuit, QString& IbRazon) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(kTable, kIndex);
    // An unknown CUIT leaves IbRazon unchanged.
    if (rs.seek(zq::Seek::Eq, {zq::Value(IbCuit)})) IbRazon = rs.text("IbRazon");
    rs.close();
}

}  // namespace PTRAECONTRIB_MOD
