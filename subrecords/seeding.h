#pragma once
// The seeding that the start-up upgrade runs: the 2017 special-minimum
// update (PUP_MINESP_MOD), the signer roles, credit regimes and fixed
// categories (PACTCARACTER_MOD) and the fill-in of missing 2017 unit
// minimums (PPRC44_MOD). Each can also be run alone.
//
// Each procedure's writes form one batch (see batch.h): one transaction,
// row locks of other users waited for before it begins; a failure rolls it
// back, is shown by the error handler and returns false. The only message
// of their own is "Debe Actualizar el Nomenclador!", shown before any
// transaction begins.

#include "subrecords/batch.h"

#include <QtGlobal>

namespace zq { class BatchRun; }

namespace subrecords {

// The yield of the start-up procedures: when the tick moved by more than
// 10 ms since the last yield, pending events other than user input run
// (the windows repaint); user input waits until the procedure has ended.
// Inside the start-up upgrade the upgrade's batch takes the turn instead
// (see UpgradeYields): it holds every window's input until the upgrade ends.
class Yield {
public:
    void operator()();

private:
    qint64 last_ = 0;
};

// While it lives, the yields turn the event loop through `batch`; a batch
// stopped (the program ended, the connection closed) makes the next yield
// throw, so that the transaction under way keeps nothing.
class UpgradeYields {
public:
    explicit UpgradeYields(zq::BatchRun& batch);
    ~UpgradeYields();
    UpgradeYields(const UpgradeYields&) = delete;
    UpgradeYields& operator=(const UpgradeYields&) = delete;
};

// The 2017 update's rows, for a batch. The waiting pass reads only columns
// that a database of the original shape has, so that the upgrade can wait
// for row locks before it adds the columns in the same transaction as the
// writing pass.
void update2017(Pass pass, Yield& yield);

// PACTCARACTER_MOD's work; `warnNomenclature` false leaves out the warning
// (a database just made, whose nomenclature is loaded afterwards).
bool seedReferenceRows(bool warnNomenclature);

}  // namespace subrecords

// The special-minimum categories of MINESP brought to the 2016 and 2017
// scales, the new categories 30 to 51, the changes of activities 924992 and
// 642020 and three new activities. Existing keys are skipped silently.
namespace PUP_MINESP_MOD {
bool Execute();
}

// The roles rebuilt while role 1 reads "Administrador Judicial" (and
// written into an empty table); the
// nomenclature warning unless activity 750000 exists; the pre-2016 amounts
// of categories numbered above 0 and the categories 17 to 29; the credit
// regimes 1 to 3 while none above 2 exists.
namespace PACTCARACTER_MOD {
bool Execute();
}

// Units with a quantity above 0 and no 2017 minimum get quantity x the
// category's MinImp2017 x 12, the scale the special-unit transaction
// stores. A Null quantity or amount counts as 0.
namespace PPRC44_MOD {
bool Execute();
}
