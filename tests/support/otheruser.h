#pragma once
// What another user of the same data folder does, on a connection of its
// own, for tests of the program's writes beside other users.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "tests/support/formtest.h"
#include "tests/support/scriptedui.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace zqtest {

// Deletes the taxpayer as the program's deletion does: takes the
// taxpayer's key exclusive on `other` and deletes every row of the CUIT,
// in every table that has an IbCuit field, in one transaction; the key is
// let go at the end. Fails the test when the key is held elsewhere.
void deleteTaxpayerAsAnotherUser(const zq::Database& other, const zq::Currency& cuit);
// Deletes one declaration the same way: its key exclusive, then every row
// of the key in every table that has the key's four fields.
void deleteDeclarationAsAnotherUser(const zq::Database& other, const zq::Currency& cuit, int16_t year, int16_t month,
                                    int16_t sequence);

// An entry form saved after another user deleted what its row belongs to,
// while the form was being typed into.
struct EntryCase {
    const char* name;
    const char* table;  // where its row would be written
    // Opens the form and runs the body inside its wait (see opens).
    std::function<void(const std::function<void(QWidget*)>&)> open;
    // Types the row into the open form (without a refusal).
    std::function<void(QWidget*)> typeRow;
    // A box that keeps what was typed, and what it shows (blanks around it aside).
    const char* keptBox;
    const char* kept;
};
// The `open` of a case: `call` (the form's ZQObjDsp) opens the waiting form F.
template <typename F>
std::function<void(const std::function<void(QWidget*)>&)> opens(std::function<void()> call) {
    return [call](const std::function<void(QWidget*)>& body) { withWaitingForm<F>(call, [&](F* f) { body(f); }); };
}
// Opens the case's form, types its row, lets `deleteIt` delete meanwhile,
// and saves ("Btn_enter"): the save must show `message` and nothing else,
// and leave the form open with what was typed. The caller checks that
// nothing was written.
void saveAfterDeletion(ScriptedUi& ui, const EntryCase& c, const std::function<void()>& deleteIt,
                       const QString& message);

}  // namespace zqtest
