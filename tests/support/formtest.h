#pragma once
// What GUI tests of forms share: a main window, the open-object counter
// reset, scripted UI services, and a watchdog that ends a test binary which
// would otherwise hang in a form's wait.

#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/zqform.h"
#include "tests/support/drivers.h"
#include "tests/support/scriptedui.h"

#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zqtest {

// Ends the process (failing) when a test hangs, for instance in a form's
// wait nobody ends. It must never trip on a test that is merely slow:
// `seconds` is what the test may take on a quiet machine, and the watchdog
// allows kBusyMachineFactor times as much, enough for a machine shared with
// builds and other tests (load 20 on 8 cores slows a test some ten times).
// The tests' own time limit in CTest lies above every watchdog's.
class Watchdog {
public:
    static constexpr int kBusyMachineFactor = 10;
    explicit Watchdog(int seconds = 60);
    ~Watchdog();

private:
    QTimer timer_;
};

// Runs `action` from the event loop as soon as it runs (inside a form's wait).
void later(std::function<void()> action, int ms = 0);
// Lets pending events run (`rounds` times).
void pump(int rounds = 3);

// Opens the waiting form F with `open` (its ZQObjDsp call) and runs `body`
// inside its wait once it is loaded (not at all when it closed during its
// start); presses its "Btn_cancel" when the body left it open.
template <typename F>
void withWaitingForm(const std::function<void()>& open, const std::function<void(F*)>& body) {
    later([&] {
        F* f = zq::FormSlot<F>::current();
        if (!f || !f->isLoaded()) return;
        body(f);
        if (f->isLoaded()) Drivers::click(f->template findChild<QPushButton*>(QStringLiteral("Btn_cancel")));
    });
    open();
    pump();  // a form that closed during its start leaves the body to run now, while its locals live
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedUi ui;
    Watchdog watchdog;
    std::unique_ptr<zq::MainForm> main;
};

}  // namespace zqtest
