#pragma once
// The totals of a declaration's header that both output panels show in
// fourteen locked boxes with their labels: thirteen amounts and the payment
// date, read from the declaration's IBDJMAE row (zeros and the empty date
// when there is none).

#include "output/file/records.h"
#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"

#include <QRect>
#include <QString>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace output::file {

// The fields in box order: DJMBImp, DJMExenta, DJMFecPago, then the right
// column from DJMIDet to DJMDepTotal.
enum HeaderField {
    HBImp, HExenta, HFecPago, HIDet, HReten, HPercep, HBanca, HDesg, HSAnt, HPagACta, HCredFiscal, HTotal,
    HInteres, HDepTotal, HeaderFieldCount
};

struct HeaderTotals {
    std::array<zq::Currency, HeaderFieldCount> amount{};  // HFecPago unused
    zq::Date fecPago = zq::Date::empty();
    zq::Currency total() const { return amount[HTotal]; }
};

// The header of the key through `ibdjmae` (open on IIBDJMAE); false, with
// `totals` left as they were, when the declaration does not exist.
bool readHeader(zq::TableRecordset& ibdjmae, const DeclarationKey& key, HeaderTotals& totals);

// The fourteen boxes of a panel: names and places (twips) of the boxes in
// HeaderField order, and the left edges (twips) of the two label columns.
struct HeaderPlace {
    const char* box;
    QRect place;
};
class HeaderBoxes {
public:
    HeaderBoxes(QWidget* form, const std::array<HeaderPlace, HeaderFieldCount>& places, int leftLabels,
                int rightLabels);
    void show(const HeaderTotals& totals);
    QLineEdit* box(HeaderField f) const { return boxes_[f]; }

private:
    std::array<QLineEdit*, HeaderFieldCount> boxes_{};
};

}  // namespace output::file
