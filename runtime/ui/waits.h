#pragma once
// Waits that keep the event loop running: the modal wait of an open form
// (until its event is signalled) and a short pause.

#include <QObject>

namespace zq {

// An auto-reset event: signalled once, it releases one wait and resets.
class WaitEvent : public QObject {
    Q_OBJECT
public:
    void signal();
    bool isSignalled() const { return signalled_; }
    void reset() { signalled_ = false; }

signals:
    void signalledChanged();

private:
    bool signalled_ = false;
};

}  // namespace zq

namespace zq_stdfu_mod {

// Runs the event loop until the event is signalled, then resets it.
void WaitForHandle(zq::WaitEvent& event);
// Returns after `ms` milliseconds, or earlier when an event arrives.
void Pause(int32_t ms);

}  // namespace zq_stdfu_mod
