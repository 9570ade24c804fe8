#pragma once
// Amounts and dates printed readably in failed expectations.

#include "declarations/settlement/steps.h"
#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <ostream>

namespace zq {
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toString().toStdString(); }
inline void PrintTo(const Date& d, std::ostream* os) { *os << (d.isEmpty() ? std::string("(empty)") : d.toIso().toStdString()); }
}  // namespace zq

namespace declarations::settlement {
inline void PrintTo(Step s, std::ostream* os) { *os << (s == Step::Done ? "Done" : s == Step::NoRow ? "NoRow" : "Failed"); }
}  // namespace declarations::settlement
