#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Watches the event loop of the thread that made it: a timer there beats every 20 ms, and a thread
// of its own checks the beats. A gap longer than the limit is a stall: `describe` runs on the watching
// thread (it describes how the program got there) and the process ends, since the stalled thread
// may never come back.
class Watchdog : public QObject {
public:
    Watchdog(std::chrono::milliseconds limit, std::function<std::string()> describe);
    ~Watchdog() override;

    // The longest gap between two beats so far, in milliseconds.
    double LongestGapMs() const { return longestGapMs_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    void Watch();

    std::chrono::milliseconds limit_;
    std::function<std::string()> describe_;
    QTimer beat_;
    std::atomic<Clock::rep> lastBeat_;
    std::atomic<double> longestGapMs_{0};
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread watcher_;
};
