#pragma once
// The two fixed lists of a payment on account, shared by its entry form and
// the payments list: the kinds of payment and the offices that issue a
// settlement. Items in this order, not sorted.

#include "reference/codelists.h"

#include <QString>
#include <cstdint>

class ZQDCJET;

namespace payments {

const reference::CodeList& paymentKinds();
const reference::CodeList& offices();

void addPaymentKinds(ZQDCJET& list);
void addOffices(ZQDCJET& list);

// The text of a code, "" for a code not in the list.
QString paymentKindText(int16_t code);
QString officeText(int16_t code);

// The kind "Impuesto Ingresado": its payment date falls after the period.
inline constexpr int16_t kTaxPaidKind = 4;

}  // namespace payments
