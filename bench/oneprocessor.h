#pragma once
// A benchmark and its reference on one processor: the one the run starts
// on, for the calling thread, the threads it starts afterwards and the
// processes it runs (they inherit the setting). On a virtual machine one
// processor can run at half the speed of the others (it shares its core,
// or serves the machine's interrupts) and a thread that moves onto it for
// a few rounds would make one side look slow; held on one, both sides meet
// the same processor. Called first thing in main().

#include <sched.h>

namespace bench {

inline void runOnOneProcessor() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

}  // namespace bench
