/*
 * Blocks the caller in a nested event loop until a WaitEvent is signalled, then resets it; Pause
 * clamps negative delays to zero.
 */
#include "runtime/ui/waits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "runtime/ui/uiservices.h"

namespace zq {

void WaitEvent::signal() {
    signalled_ = true;
    emit signalledChanged();
}

}  // namespace zq

namespace zq_stdfu_mod {

void WaitForHandle(zq::WaitEvent& event) {
    if (!event.isSignalled()) {
        QEventLoop loop;
        QObject::connect(&event, &zq::WaitEvent::signalledChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Resetting here lets each signal release one wait.
    event.reset();
}

void Pause(int32_t ms) { zq::ui().waitEvents(ms < 0 ? 0 : ms); }

}  // namespace zq_stdfu_mod
