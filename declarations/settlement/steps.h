#pragma once
// The settlement steps of one monthly declaration: each value of the
// settlement (or each small group that belongs together) is stored in, or
// read from, the declaration's master row IBDJMAE by a step of its own,
// whose first four arguments are the declaration key.
//
// Every writer finds the row with exactly that key, locks it (waiting while
// another user holds it, before any transaction begins), reads it again as
// the lock found it, and writes its own fields, and only those, in one
// transaction. A declaration without master row is skipped silently; a
// write that fails is rolled back, reported once through the error handler,
// and the step returns Failed so that its caller stops. A reader leaves its
// outputs as passed when the row is missing. No step shows any other message.
//
// The balance follows the declaration's totals rule: the determined tax less
// the seven deductions, the prior balance left out when its compensation
// mark DJMSAntCompe is 1, whichever step computes it.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace zq { class TableRecordset; }

namespace declarations::settlement {

// What a step did: the row written (or read), no row with that key (nothing
// done, nothing shown), or a failure already reported to the user.
enum class Step { Done, NoRow, Failed };

// Steps of one event written as one, all or nothing: the declaration's
// activity lines and master row are locked first (waiting while another
// user holds one, holding no write lock of the database meanwhile), then a
// transaction stays open; every step run meanwhile writes inside it (its own
// lock finds the row already held). commit() makes them all stay; left
// without commit (a step failed and was reported), none of them does, and
// `undone` runs once everything is rolled back and let go (the caller shows
// the rows as they are again). While the transaction is open the messages
// of the steps (a failure's report, a notice) are kept and shown once it
// has ended, so that no other user's write waits for them; a question
// would still open at once, and none may be asked meanwhile.
class StepsTogether {
public:
    StepsTogether(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                  std::function<void()> undone = {});
    ~StepsTogether();
    StepsTogether(const StepsTogether&) = delete;
    StepsTogether& operator=(const StepsTogether&) = delete;
    // False when the locks could not be taken (reported): run no step.
    bool ready() const { return ready_; }
    // True when every step's write stays; a failed commit keeps none and is
    // reported once.
    bool commit();

private:
    struct State;
    std::unique_ptr<State> d_;
    bool ready_ = false;
};

// `read` on the master row with exactly this key; false, nothing read, when
// there is none. An error reaches the caller.
bool readMasterRow(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                   const std::function<void(const zq::TableRecordset&)>& read);

}  // namespace declarations::settlement

namespace PPRC03_MOD {
// DJMExenta, DJMBImp, DJMIDet := the arguments; DJMTotal and DJMDepTotal by
// the totals rule with IDet as the determined tax.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& Exenta, zq::Currency& BImp, zq::Currency& IDet);
}  // namespace PPRC03_MOD

namespace PPRC05N_MOD {
// DJMIDet := IDet; DJMTotal := the balance with IDet; DJMDepTotal := 0.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& IDet);
}  // namespace PPRC05N_MOD

namespace PPRC10_MOD {
// DJMExenta, DJMBImp := the arguments; DJMTotal := the balance with the
// stored DJMIDet. Minimo is not read.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& Exenta, zq::Currency& BImp, zq::Currency& Minimo);
}  // namespace PPRC10_MOD

namespace PPRC05_MOD {
// DJMTotal := Total.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& Total);
}  // namespace PPRC05_MOD

namespace PPRC19_MOD {
// DJMInteres := Interes; DJMDepTotal := stored DJMTotal + Interes.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& Interes);
}  // namespace PPRC19_MOD

namespace PPRC20_MOD {
// DJMDepTotal := stored DJMTotal + stored DJMInteres.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PPRC20_MOD

namespace PPRC11_MOD {
// DJMFecPago := FecPago.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Date& FecPago);
}  // namespace PPRC11_MOD

namespace PPRC22_MOD {
// DJMIDet := IDet.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& IDet);
}  // namespace PPRC22_MOD

namespace PPRC25_MOD {
// DJMModifica := "M" (the user typed over the determined tax).
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PPRC25_MOD

namespace PPRC35_MOD {
// DJMExenta := Exenta.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& Exenta);
}  // namespace PPRC35_MOD

namespace PPRC24_MOD {
// Mode "G" (trailing blanks cut, case significant): DJMPOoP := PayMode and
// DJMFecPago := FecPago in one write. Any other mode reads them back into
// PayMode and FecPago.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       QString& Mode, QString& PayMode, zq::Date& FecPago);
}  // namespace PPRC24_MOD

namespace PPRC23N_MOD {
// IDet := the stored DJMIDet.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& IDet);
}  // namespace PPRC23N_MOD

namespace PPRC32_MOD {
// BImp := DJMBImp of sequence DJMSec - 1 (of DJMSec itself for sequence 0);
// DJMSec comes back as passed.
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Currency& BImp);
}  // namespace PPRC32_MOD

namespace PPRC33_MOD {
// FecPago := DJMFecPago, PayMode := DJMPOoP (note the order: date first).
declarations::settlement::Step Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                                       zq::Date& FecPago, QString& PayMode);
}  // namespace PPRC33_MOD
