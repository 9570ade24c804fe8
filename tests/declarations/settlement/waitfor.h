#pragma once
// Runs a test inside a form's wait once the form has started (its start
// may open other forms first, each with a wait of its own).

#include "runtime/forms/zqform.h"
#include "tests/support/formtest.h"

#include <functional>
#include <gtest/gtest.h>

namespace settletest {

// Runs `test` on the form F when it is loaded, started and not calling
// another form, then closes it when it is still open. Gives up (failing)
// after `tries` looks.
template <typename F>
void whenOpen(std::function<void(F*)> test, int tries = 3000) {
    zqtest::later(
        [test, tries] {
            F* f = zq::FormSlot<F>::current();
            if (!f || !f->isLoaded() || !f->isRunning() || f->isCalling()) {
                if (tries > 0) whenOpen<F>(test, tries - 1);
                else ADD_FAILURE() << "the form never opened";
                return;
            }
            test(f);
            if (f->isLoaded()) f->unloadForm();
        },
        1);
}

}  // namespace settletest
