/*
 * Measures event-loop stalls: a 20 ms timer on the creating thread stores steady-clock ticks in
 * lastBeat_, and a watcher thread polls them every 50 ms. The destructor sets stopping_ under the
 * mutex and joins the watcher before any member goes.
 */
#include "Watchdog.h"

#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog(std::chrono::milliseconds limit, std::function<std::string()> describe)
    : limit_(limit), describe_(std::move(describe)), lastBeat_(Clock::now().time_since_epoch().count())
{
    beat_.setInterval(20);
    // Runs on the creating thread's loop, so a gap above 20 ms is time that loop was blocked.
    connect(&beat_, &QTimer::timeout, this, [this] {
        const auto now = Clock::now().time_since_epoch().count();
        const double gap = std::chrono::duration<double, std::milli>(Clock::duration(now - lastBeat_.load())).count();
        if (gap > longestGapMs_.load()) {
            longestGapMs_ = gap;
        }
        lastBeat_ = now;
    });
    beat_.start();
    watcher_ = std::thread([this] { Watch(); });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    watcher_.join();
}

void Watchdog::Watch()
{
    std::unique_lock lock(mutex_);
    // The predicate makes wait_for true only once stopping_ is set, even after a spurious wakeup.
    while (!stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
        const auto silent = Clock::now() - Clock::time_point(Clock::duration(lastBeat_.load()));
        if (silent > limit_) {
            std::fprintf(stderr, "\nSTALL: the event loop did not answer for %lld ms\n%s\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(silent).count()),
                         describe_().c_str());
            std::fflush(stderr);
            // _Exit ends at once, running no destructors or atexit handlers.
            std::_Exit(3);
        }
    }
}
