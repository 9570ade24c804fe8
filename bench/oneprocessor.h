#pragma once
// A benchmark and its reference on one processor, for the calling thread,
// the threads it starts afterwards and the processes it runs (they inherit
// the setting). On a virtual machine one processor can run at half the
// speed of the others (it shares its core, or serves the machine's
// interrupts): a thread that moves onto it for a few rounds makes one side
// look slow, and a run held on it makes every time twice as long. Each
// processor the run may use is timed on a short loop and the quickest one
// taken. Called first thing in main().

#include <sched.h>

#include <chrono>
#include <cstdint>

namespace bench {

inline void runOnOneProcessor() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    auto hold = [](int cpu) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return sched_setaffinity(0, sizeof one, &one) == 0;
    };
    int best = -1;
    double bestNs = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed) || !hold(cpu)) continue;
        double fastest = 0;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            volatile uint64_t sum = 0;
            for (uint64_t i = 0; i < 2000000; ++i) sum = sum + i * i;
            const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            if (round == 0 || ns < fastest) fastest = ns;
        }
        if (best < 0 || fastest < bestNs) {
            best = cpu;
            bestNs = fastest;
        }
    }
    if (best >= 0) hold(best);
    else sched_setaffinity(0, sizeof allowed, &allowed);
}

}  // namespace bench
