/*
 * Answers locality lookups on the LOCALIDAD table, read in ILOCALIDAD order, and serves the fixed
 * province list. Each procedure opens its own read-only recordset, walks it and closes it, with a
 * zq::ProcedureEnd held for the whole call so its cleanup runs however the call ends.
 */
#include "reference/localities.h"

#include "runtime/data/procframe.h"
#include "runtime/combo/zqdcjet.h"
#include "runtime/core/error.h"
#include "runtime/forms/workpanel.h"

#include <limits>

namespace reference {

const std::vector<Province>& provinces() {
    // Built on the first call and kept for the program's life, so the reference returned stays
    // valid.
    static const std::vector<Province> list{
        {1, "Vestra"},          {2, "Albarena"},     {3, "Brenosa"},   {4, "Camposol"},  {5, "Dalmira"},
        {6, "Esterlina"},       {7, "Forneira"},     {8, "Galdora"},   {9, "Harenal"},   {10, "Isaura"},
        {11, "Jaranda"},        {12, "Lorvena"},     {13, "Marvella"}, {14, "Nevara"},   {15, "Orlesa"},
        {16, "Pradera Alta"},   {17, "Quilmara"},    {18, "Ribera Sur"}, {19, "Salvarena"}, {20, "Tarvena"},
        {21, "Ulmeda"},         {22, "Valdoria"},    {23, "Distrito Capital"},
    };
    return list;
}

void addProvinceItems(ZQDCJET& list) {
    // Each province becomes one item, with its key as the stored value and its name, decoded from
    // UTF-8, as the shown text.
    for (const Province& p : provinces()) list.AddItem(zq::Value(p.key), zq::Value(QString::fromUtf8(p.name)));
}

}  // namespace reference

namespace {
const QString kTable = QStringLiteral("LOCALIDAD");
const QString kIndex = QStringLiteral("ILOCALIDAD");
}  // namespace

namespace PLOCALTRAE_MOD {

void Execute(int16_t& LocCod) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(kTable, kIndex);
    // The rows come in code order: the last one has the highest code.
    int32_t highest = LocCod;
    if (!rs.eof()) {
        rs.moveLast();
        highest = rs.integer("LocCod");
    }
    rs.close();
    // Checked in 32 bits before the cast, so a highest code of 32767 throws instead of wrapping to
    // -32768; a highest code of 41 gives 42.
    if (highest >= std::numeric_limits<int16_t>::max())
        throw zq::Error(zq::err::Overflow, QStringLiteral("Desbordamiento"));
    LocCod = static_cast<int16_t>(highest + 1);
}

}  // namespace PLOCALTRAE_MOD

namespace PCHEQUEACODPOS_MOD {

void Execute(QString& LocPos, int16_t& Found) {
    zq::ProcedureEnd end;
    Found = 0;
    const QString wanted = LocPos.trimmed();
    zq::TableRecordset rs = zq::openForReading(kTable, kIndex);
    // Stops at the first match; Found stays 0 when no row matches or the table is empty.
    for (; !rs.eof(); rs.moveNext())
        if (rs.text("LocPos").trimmed() == wanted) {
            Found = 1;
            break;
        }
    rs.close();
}

}  // namespace PCHEQUEACODPOS_MOD

namespace PPOSTALTRAE_MOD {

void Execute(QString& LocPos, int16_t& LocCod, QString& LocDes, int16_t& LocProv, int16_t& Found) {
    zq::ProcedureEnd end;
    Found = 0;
    zq::TableRecordset rs = zq::openForReading(kTable, kIndex);
    // Every row is visited and a later match overwrites an earlier one, so in code order the
    // outputs keep the match with the highest code.
    for (; !rs.eof(); rs.moveNext()) {
        if (!zq::WorkPanel::passesSearch(rs.text("LocPos"), LocPos)) continue;
        LocCod = rs.integer("LocCod");
        LocDes = rs.text("LocDes");
        LocProv = rs.integer("LocProv");
        Found = 1;
    }
    rs.close();
}

}  // namespace PPOSTALTRAE_MOD
