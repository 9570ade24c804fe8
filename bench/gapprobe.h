#pragma once
// What the benchmarks of a window kept answering share: a probe of the
// event loop that tells the longest time between two of its turns, and a
// panel watched with it from its open call until its rows are all in.

#include "runtime/forms/zqform.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// No window may keep the event loop from turning this long.
constexpr double kGapGoalMs = 100.0;
// A load in slices against the same load in one pass.
constexpr double kTotalGoal = 1.3;

// Watches the event loop: the longest time between two of its turns. With
// BENCH_GAPS set in the environment, every gap over 40 ms is printed with
// the time it ended at, to tell which part of the work held the loop up.
class GapProbe {
public:
    explicit GapProbe(std::function<bool()> onTurn) : onTurn_(std::move(onTurn)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (qEnvironmentVariableIsSet("BENCH_GAPS") && now - last_ > 40000000)
                std::fprintf(stderr, "gap %.1f ms ending at %.1f ms\n", (now - last_) / 1e6, now / 1e6);
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            if (onTurn_ && !onTurn_()) timer_.stop();
        });
    }
    void start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start();
    }
    // Forgets the gaps so far.
    void restart() {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
    }
    double longestMs() const { return longest_ / 1e6; }
    double elapsedMs() const { return clock_.nsecsElapsed() / 1e6; }

private:
    std::function<bool()> onTurn_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

inline GapProbe* currentProbe = nullptr;

struct Run {
    double gapMs = 0, totalMs = 0;
    int rows = 0;
    int32_t counter = 0;
};

// Opens a panel through `open` and watches the event loop until `done`
// (called on every turn once the panel runs and has no rows still to
// come) answers true; then closes it.
template <typename Panel>
Run watch(const std::function<void()>& open, const std::function<bool(Panel*, Run&)>& done) {
    Run run;
    GapProbe* probe = nullptr;
    GapProbe p([&] {
        Panel* panel = zq::FormSlot<Panel>::current();
        if (!panel || !panel->isRunning() || panel->isLoading()) return true;
        if (!done(panel, run)) return true;
        run.totalMs = probe->elapsedMs();
        panel->requestExit();
        panel->unloadForm();
        return false;
    });
    probe = &p;
    currentProbe = &p;
    p.start();
    open();
    run.gapMs = p.longestMs();
    return run;
}

// The worst of the rounds: a gap goal is judged on it, since a window that
// freezes in one round freezes for its user.
inline double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
