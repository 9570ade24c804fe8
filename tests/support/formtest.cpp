/*
 * Implements the shared form-test support: the watchdog, the deferred and pumped event helpers,
 * and the set-up and tear-down of each form test's main window and application state.
 */
#include "tests/support/formtest.h"

#include "runtime/forms/menus.h"
#include "runtime/forms/zqform.h"

#include <QApplication>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace zqtest {

Watchdog::Watchdog(int seconds) {
    // With the default 60 seconds the budget is 600 seconds.
    const int budget = seconds * kBusyMachineFactor;
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [budget] {
        std::fprintf(stderr, "watchdog: the test did not finish within %d s (a form still waiting?)\n", budget);
        std::fflush(stderr);
        // _Exit ends the process at once, without destructors, so the message is flushed first.
        std::_Exit(2);
    });
    timer_.start(std::chrono::seconds(budget));
}

Watchdog::~Watchdog() { timer_.stop(); }

// A 0 ms single shot runs as soon as any event loop turns, including a form's nested wait.
void later(std::function<void()> action, int ms) { QTimer::singleShot(ms, std::move(action)); }

void pump(int rounds) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void FormTest::SetUp() {
    zq::app().objCount = 0;
    zq::resetMenuModules();
    main = std::make_unique<zq::MainForm>();
    main->resize(1024, 768);
    main->show();
    // The main window is the active one, so that focus moves as for a person.
    QApplication::setActiveWindow(main.get());
}

void FormTest::TearDown() {
    // Close whatever the test left open, without ending anything.
    QList<QPointer<zq::ZqForm>> open;
    // Collects guarded pointers first: unloading one form may delete others, which then read as
    // null and are skipped.
    for (zq::ZqForm* f : main->childForms()) open << f;
    for (const auto& f : open)
        if (f && f->isLoaded()) f->unloadForm();
    // The pumps let deferred deletions run before and after the main window goes.
    pump();
    main.reset();
    pump();
    zq::app().objCount = 0;
    zq::app().closeTempDatabase = nullptr;
    zq::app().reportViewerAlive = nullptr;
}

}  // namespace zqtest
