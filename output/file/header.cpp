/*
 * Reads the fourteen header totals of a declaration from IBDJMAE and shows them in locked boxes,
 * each with its label. kFields and kLabels are indexed by HeaderField, so readHeader, the
 * constructor and show all walk the same order. show uses the box pointers the constructor stored,
 * so it needs the constructor to have built them first.
 */
#include "output/file/header.h"

#include "runtime/forms/panelparts.h"
#include "runtime/format/dates.h"
#include "runtime/format/numbers.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>

namespace output::file {

namespace {

// Must stay in HeaderField order; entry 2, DJMFecPago, is the only date and is read differently
// from the others.
const char* const kFields[HeaderFieldCount] = {"DJMBImp",  "DJMExenta", "DJMFecPago", "DJMIDet",      "DJMReten",
                                               "DJMPercep", "DJMBanca", "DJMDesg",    "DJMSAnt",      "DJMPagACta",
                                               "DJMCredFiscal", "DJMTotal", "DJMInteres", "DJMDepTotal"};
const char* const kLabels[HeaderFieldCount] = {
    "Base Imponible", "Base Exenta",    "Fecha de Pago",   "Impuesto Determinado", "Retenciones",
    "Percepciones",   "Retencion Bancaria", "Desgravaciones", "Saldo Anterior",   "Pagos a Cuentas",
    "Credito Fiscal", "Subtotal",       "Interes",         "Saldo a Pagar"};
const QString kAmount = QStringLiteral("#######0.00;-######0.00");

QFont boxFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace

bool readHeader(zq::TableRecordset& rs, const DeclarationKey& key, HeaderTotals& totals) {
    // The seek needs all four key values in the index order cuit, year, month, sequence. A failed
    // seek returns before any field is read, so `totals` keeps its earlier values.
    if (!rs.isOpen() || !rs.seek(zq::Seek::Eq, {zq::Value(key.cuit), zq::Value(key.year), zq::Value(key.month),
                                                zq::Value(key.sequence)}))
        return false;
    for (int f = 0; f < HeaderFieldCount; ++f) {
        if (f == HFecPago) totals.fecPago = rs.date(kFields[f]);  // Null reads as the empty date
        else totals.amount[f] = rs.currency(kFields[f]);          // Null reads as 0
    }
    return true;
}

HeaderBoxes::HeaderBoxes(QWidget* form, const std::array<HeaderPlace, HeaderFieldCount>& places, int leftLabels,
                         int rightLabels) {
    const QFont font = boxFont();
    for (int f = 0; f < HeaderFieldCount; ++f) {
        const QRect& p = places[f].place;
        // The first three fields (base, exempt base and payment date) take the left label column;
        // the other eleven take the right one.
        const bool left = f <= HFecPago;
        const int labelLeft = left ? leftLabels : rightLabels;
        QLabel* l = zq::addLabel(form, "", QString::fromUtf8(kLabels[f]),
                                        QRect(labelLeft, p.y(), p.x() - labelLeft - 30, p.height()));
        l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(places[f].box));
        l->setFont(font);
        l->setAttribute(Qt::WA_TranslucentBackground);
        // Locked: no length limit, which would cut an amount longer than its
        // picture (a total of nine digits) instead of showing it whole.
        QLineEdit* b = zq::addBox(form, places[f].box, p,
                                  f == HFecPago ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        b->setFont(font);
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        boxes_[f] = b;
    }
}

void HeaderBoxes::show(const HeaderTotals& totals) {
    for (int f = 0; f < HeaderFieldCount; ++f) {
        // The date is written as dd/mm/yyyy; every other field goes through the two-decimal
        // picture kAmount.
        boxes_[f]->setText(f == HFecPago ? zqdtfun_mod::FormatDate(zq::Value(totals.fecPago), QStringLiteral("dd/mm/yyyy"))
                                         : zq_stdfu_mod::FormatPicture(zq::Value(totals.amount[f]), kAmount));
    }
}

}  // namespace output::file
