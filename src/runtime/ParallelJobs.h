#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace rt {

// Runs jobs at the same time, each on a thread of its own. Where the system refuses a thread, the
// threads that started take its jobs too; where it refuses every one, the jobs run on the calling
// thread before the constructor returns.
class TParallelJobs {
public:
    // `onDone` runs once, on the thread that ends the last job, after every job's error is kept; it
    // must not raise.
    explicit TParallelJobs(std::vector<std::function<void()>> jobs, std::function<void()> onDone = {});
    // Waits for the jobs.
    ~TParallelJobs();
    TParallelJobs(const TParallelJobs&) = delete;
    TParallelJobs& operator=(const TParallelJobs&) = delete;

    void Wait();
    // Whether every job has ended; safe from any thread.
    bool Done() const { return left_.load(std::memory_order_acquire) == 0; }
    // What a job raised, or null; after Wait.
    std::exception_ptr Error(std::size_t job) const { return errors_[job]; }

private:
    void Work();

    std::vector<std::function<void()>> jobs_;
    std::function<void()> onDone_;
    std::vector<std::exception_ptr> errors_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> left_;
    std::vector<std::thread> threads_;
};

}  // namespace rt
