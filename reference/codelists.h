#pragma once
// The fixed lists of codes that the forms show as texts and that no table
// holds: each code with its text, in the order the lists show them. The
// forms that offer a list fill it from here, the grids that show a code
// show its text from here, and the columns and boxes that show them are
// as wide as the widest text.

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class QFontMetrics;

namespace reference {

using CodeList = std::vector<std::pair<int16_t, QString>>;

// The taxpayer's control system (IBMAE.IbSiti).
const CodeList& controlSystems();
// An activity's kind (IBACTIV.IbActivTipo) and whether it is taxed (IBACTIV.IbActivExen).
const CodeList& activityTypes();
const CodeList& activityExemptions();
// A perception's voucher type (IBDJPERCEP.DJPERTipo).
const CodeList& voucherTypes();

// The text of `code`, "" for a code not in the list.
QString codeText(const CodeList& list, int code);
// The widest text of the list in `metrics`.
QString widestCodeText(const CodeList& list, const QFontMetrics& metrics);

}  // namespace reference
