#pragma once
// A write waits for the database's write lock while another user's write
// holds it, the way a procedure waits for a row another user edits:
// without end. The connection tries again every few tens of milliseconds;
// between two tries it calls pause() of a wait made for that write by the
// factory installed here, and destroys the wait once the write went
// through or failed for another reason. Without a factory the thread just
// sleeps between the tries. pause() may raise a zq::Error to give up (the
// program is ending); the write then fails with it.
// Only what opens a write (the start of a transaction, a write statement
// outside one) waits: inside a transaction the write lock is held already.

#include <functional>
#include <memory>

namespace zq {

class WriteLockWait {
public:
    virtual ~WriteLockWait() = default;
    virtual void pause() = 0;
};
using WriteLockWaitFactory = std::function<std::unique_ptr<WriteLockWait>()>;
// Installs the factory for every connection of the process; returns the one before.
WriteLockWaitFactory setWriteLockWait(WriteLockWaitFactory factory);

}  // namespace zq
