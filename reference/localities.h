#pragma once
// The locality data served elsewhere: the code for a new locality, whether
// a postal code is taken, the locality of a postal code, and the list of
// provinces that the locality forms show. Every argument is passed by
// reference; none of the procedures shows a message, database errors reach
// the caller.

#include <QString>
#include <cstdint>
#include <vector>

class ZQDCJET;

namespace reference {

struct Province {
    int16_t key;
    const char* name;
};
// The 23 provinces in key order: 1 is the home province, "Vestra".
const std::vector<Province>& provinces();
// Adds the provinces, in key order, as the fixed items of a list.
void addProvinceItems(ZQDCJET& list);

}  // namespace reference

namespace PLOCALTRAE_MOD {
// LocCod := the highest locality code + 1; on an empty table, the value
// passed + 1. Error 6 (overflow) when that leaves the 16-bit range.
void Execute(int16_t& LocCod);
}  // namespace PLOCALTRAE_MOD

namespace PCHEQUEACODPOS_MOD {
// Found := 1 when a locality has that postal code (both compared without
// blanks around them; an empty one matches an empty one), else 0.
void Execute(QString& LocPos, int16_t& Found);
}  // namespace PCHEQUEACODPOS_MOD

namespace PPOSTALTRAE_MOD {
// The locality whose postal code contains the given one (blank-trimmed; "%"
// any run and "_" any one character, every other character itself): code,
// name and province, and Found := 1. Of several, the one with the highest
// code. None: Found := 0 and the outputs keep their values.
void Execute(QString& LocPos, int16_t& LocCod, QString& LocDes, int16_t& LocProv, int16_t& Found);
}  // namespace PPOSTALTRAE_MOD
