/*
 * Starts one thread per job, each running Work. Work takes job indexes from the shared counter
 * next_ until none are left, so a thread that failed to start leaves its jobs to the others.
 */
#include "runtime/ParallelJobs.h"

namespace rt {

TParallelJobs::TParallelJobs(std::vector<std::function<void()>> jobs, std::function<void()> onDone)
    : jobs_(std::move(jobs)), onDone_(std::move(onDone)), errors_(jobs_.size()), left_(jobs_.size())
{
    if (jobs_.empty()) {
        if (onDone_) {
            onDone_();
        }
        return;
    }
    threads_.reserve(jobs_.size());
    for (std::size_t k = 0; k < jobs_.size(); ++k) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (...) {
            break;  // refused (no thread, no memory for one): those running take its jobs
        }
    }
    if (threads_.empty()) {
        Work();
    }
}

TParallelJobs::~TParallelJobs() { Wait(); }

void TParallelJobs::Wait()
{
    for (std::thread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void TParallelJobs::Work()
{
    for (std::size_t k = next_++; k < jobs_.size(); k = next_++) {
        try {
            jobs_[k]();
        } catch (...) {
            errors_[k] = std::current_exception();
        }
        // The error is stored before the count drops, so the thread that brings left_ to 0 runs
        // onDone_ with every error already in place.
        if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1 && onDone_) {
            onDone_();
        }
    }
}

}  // namespace rt
