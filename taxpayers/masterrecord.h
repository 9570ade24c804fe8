#pragma once
// The taxpayer master record (IBMAE, one row per CUIT) carried between the
// database and the taxpayer panels: the reader fills the caller's
// variables (with the postal code of the taxpayer's locality), the writer
// inserts or rewrites the row from them. Neither checks a value: the panels
// run the field checks and the duplicate test before they call.
//
// Both take the row as one fixed list of by-reference arguments; inside,
// the fields travel as one Ibmae, whose field list (forEachField) is the
// only place that names them in order.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/data/recordaccess.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace taxpayers {

// The fields of an IBMAE row.
struct Ibmae {
    int16_t CarCod = 0;
    QString IbCalle;
    QString IbCateg;
    zq::Currency IbCuit;
    QString IbDpto;
    int16_t IbEmp = 0;
    QString IbFanta;
    int16_t IbFecCierre = 0;
    zq::Date IbFecInicio;
    zq::Date IbFecInsc;
    QString IbFirNomb;
    QString IbLetra;
    QString IbMail;
    int16_t IbMop = 0;
    int32_t IbNroDoc = 0;
    QString IbOfic;
    int16_t IbPers = 0;
    QString IbPiso;
    int32_t IbPuerta = 0;
    QString IbRazon;
    int32_t IbReg = 0;
    int16_t IbSiti = 0;
    int16_t IbSuc = 0;
    int16_t IbTipoDoc = 0;
    int16_t LocCod = 0;
    int16_t PJurCod = 0;
    QString IbBarrio;
    zq::Currency IbCaracCuit;
    double IbTel = 0;
    QString IbTorre;
    QString IbLote;
    QString IbManz;
    int16_t IbSucesion = 0;

    bool operator==(const Ibmae&) const = default;
};

// Calls f(fieldName, member) for each field of the row, in the order of
// the reader's and writer's argument lists.
template <typename Row, typename F>
void forEachField(Row& r, F&& f) {
    f("CarCod", r.CarCod);
    f("IbCalle", r.IbCalle);
    f("IbCateg", r.IbCateg);
    f("IbCuit", r.IbCuit);
    f("IbDpto", r.IbDpto);
    f("IbEmp", r.IbEmp);
    f("IbFanta", r.IbFanta);
    f("IbFecCierre", r.IbFecCierre);
    f("IbFecInicio", r.IbFecInicio);
    f("IbFecInsc", r.IbFecInsc);
    f("IbFirNomb", r.IbFirNomb);
    f("IbLetra", r.IbLetra);
    f("IbMail", r.IbMail);
    f("IbMop", r.IbMop);
    f("IbNroDoc", r.IbNroDoc);
    f("IbOfic", r.IbOfic);
    f("IbPers", r.IbPers);
    f("IbPiso", r.IbPiso);
    f("IbPuerta", r.IbPuerta);
    f("IbRazon", r.IbRazon);
    f("IbReg", r.IbReg);
    f("IbSiti", r.IbSiti);
    f("IbSuc", r.IbSuc);
    f("IbTipoDoc", r.IbTipoDoc);
    f("LocCod", r.LocCod);
    f("PJurCod", r.PJurCod);
    f("IbBarrio", r.IbBarrio);
    f("IbCaracCuit", r.IbCaracCuit);
    f("IbTel", r.IbTel);
    f("IbTorre", r.IbTorre);
    f("IbLote", r.IbLote);
    f("IbManz", r.IbManz);
    f("IbSucesion", r.IbSucesion);
}

// The stored row of the CUIT and the postal code of its locality ("" when
// the locality has no row); nullopt when IBMAE has no row of the CUIT.
struct StoredTaxpayer {
    Ibmae row;
    QString LocPos;
};
std::optional<StoredTaxpayer> readTaxpayer(const zq::Currency& cuit);

// Writes the row: mode 0 inserts, any other mode rewrites every field but
// the key of the row of row.IbCuit. The role written is row.CarCod when it
// is not 0, otherwise carCod2.
//   Insert: a duplicate key writes nothing and answers status 1 "Ya existe
//   el registro" (no message); any other failure (a text longer than its
//   field, for one) writes nothing and goes to the error handler.
//   Update: no row of the CUIT writes nothing (no message); a row another
//   user is editing is waited for; a failure writes nothing and goes to the
//   error handler.
// `written` tells whether the row was written.
zq::InsertStatus writeTaxpayer(int16_t mode, const Ibmae& row, int16_t carCod2);

}  // namespace taxpayers

namespace PTRAEMAE_MOD {
// IbCuit is the input. When IBMAE has its row every other argument receives
// the row's value (LocPos the locality's postal code, "" without a
// locality row); otherwise no argument changes. Null fields read as 0, ""
// or the empty date.
void Execute(int16_t& CarCod, QString& IbCalle, QString& IbCateg, zq::Currency& IbCuit, QString& IbDpto, int16_t& IbEmp,
             QString& IbFanta, int16_t& IbFecCierre, zq::Date& IbFecInicio, zq::Date& IbFecInsc, QString& IbFirNomb,
             QString& IbLetra, QString& IbMail, int16_t& IbMop, int32_t& IbNroDoc, QString& IbOfic, int16_t& IbPers,
             QString& IbPiso, int32_t& IbPuerta, QString& IbRazon, int32_t& IbReg, int16_t& IbSiti, int16_t& IbSuc,
             int16_t& IbTipoDoc, int16_t& LocCod, int16_t& PJurCod, QString& LocPos, QString& IbBarrio,
             zq::Currency& IbCaracCuit, double& IbTel, QString& IbTorre, QString& IbLote, QString& IbManz,
             int16_t& IbSucesion);
}  // namespace PTRAEMAE_MOD

namespace PGRABAMAE_MOD {
// Mode 0 inserts the row, any other value rewrites it (writeTaxpayer says
// how each ends). No argument changes; what happened is returned: status 1
// "Ya existe el registro" for a duplicate insert, and whether the row was written.
zq::InsertStatus Execute(int16_t& Mode, int16_t& CarCod, QString& IbCalle, QString& IbCateg, zq::Currency& IbCuit,
                         QString& IbDpto, int16_t& IbEmp, QString& IbFanta, int16_t& IbFecCierre, zq::Date& IbFecInicio,
                         zq::Date& IbFecInsc, QString& IbFirNomb, QString& IbLetra, QString& IbMail, int16_t& IbMop,
                         int32_t& IbNroDoc, QString& IbOfic, int16_t& IbPers, QString& IbPiso, int32_t& IbPuerta,
                         QString& IbRazon, int32_t& IbReg, int16_t& IbSiti, int16_t& IbSuc, int16_t& IbTipoDoc,
                         int16_t& LocCod, int16_t& PJurCod, QString& IbBarrio, zq::Currency& IbCaracCuit, double& IbTel,
                         QString& IbTorre, QString& IbLote, QString& IbManz, int16_t& CarCod2, int16_t& IbSucesion);
}  // namespace PGRABAMAE_MOD

namespace PTRAECONTRIB_MOD {
// IbRazon := the name of the taxpayer of the CUIT exactly as stored; left
// as the caller set it when IBMAE has no row of the CUIT.
void Execute(zq::Currency& IbCuit, QString& IbRazon);
}  // namespace PTRAECONTRIB_MOD
