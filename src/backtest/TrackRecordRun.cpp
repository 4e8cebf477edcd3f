/*
 * Runs a walk-forward test on a worker thread and gathers its steps on the owner's thread. The
 * worker's OnSteps pushes batches into a queue under a lock, and Poll swaps that queue out, copies
 * each step into its slot by index and marks it done. Once the worker has set ended_, Poll joins
 * it and decides whether the run finished, was cancelled or failed. Start is refused while a run
 * is Running, and Stop cancels, joins and polls once more.
 */
#include "backtest/TrackRecordRun.h"

#include "runtime/Exceptions.h"
#include "runtime/Platform.h"

#include <utility>
#if defined(__linux__)
#endif

namespace backtest {

double TRunProgress::StepsPerSecond() const { return Seconds > 0 ? static_cast<double>(Done) / Seconds : 0; }

double TRunProgress::SecondsLeft() const
{
    const double rate = StepsPerSecond();
    // The rest at the pace so far: 600 steps left at 20 steps a second give 30 seconds.
    return rate > 0 ? static_cast<double>(Total - Done) / rate : 0;
}

TTrackRecordFigures FiguresOf(const std::vector<TStepResult>& steps)
{
    TTrackRecordFigures figures;
    for (std::size_t k = 0; k < figures.size(); ++k) {
        figures[k] = {Summarise(steps, kTradeKinds[k].Which), EquityCurveOf(steps, kTradeKinds[k].Which)};
    }
    return figures;
}

void TTrackRecordRun::Stop()
{
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    // After the join the worker has set ended_, so a run that was Running takes its last batches
    // in this Poll and ends.
    Poll();
}

void TTrackRecordRun::Start(std::vector<double> prices, TBacktestOptions options)
{
    if (Running()) {
        throw rt::Exception("A track record is running already.");
    }
    const std::size_t all = StepCount(prices.size(), options.Step, options.Horizon);
    // Only this shard's steps: the difference between its first step and the next shard's first
    // step.
    const std::size_t total =
        ShardStart(all, options.Shard + 1, options.Shards) - ShardStart(all, options.Shard, options.Shards);
    TBacktestOptions running = options;
    running.Cancel = &cancel_;
    running.Background = true;
    running.OnSteps = [this](std::size_t first, const std::vector<TStepResult>& steps) {
        const std::lock_guard<std::mutex> guard(incomingLock_);
        incoming_.push_back({first, steps});
    };
    // The shared state is reset before the thread exists, since the worker may write to it at
    // once.
    incoming_.clear();
    failure_ = nullptr;
    cancel_ = false;
    ended_ = false;
    const auto started = std::chrono::steady_clock::now();
    worker_ = std::thread([this, prices = std::move(prices), running = std::move(running)] {
        // The test's threads yield to the thread that started it, so that a window answers at
        // once while every core computes.
        rt::LowerThisThreadsPriority();
        try {
            WalkForward(prices, running);
        } catch (...) {
            failure_ = std::current_exception();
        }
        ended_ = true;
    });
    // The thread runs: only now does the last test's record give way.
    options.OnSteps = nullptr;
    options.OnProgress = nullptr;
    options.Cancel = nullptr;
    options_ = std::move(options);
    // Every step of the shard gets a slot, filled by index as batches arrive; done_ tells which
    // slots hold real steps.
    steps_.assign(total, {});
    done_.assign(total, false);
    doneCount_ = 0;
    error_.clear();
    started_ = started;
    state_ = TState::Running;
}

bool TTrackRecordRun::Poll()
{
    if (state_ != TState::Running) {
        return false;
    }
    // Read before the queue is taken: the worker hands in its last batch before it ends.
    const bool ended = ended_;
    std::vector<TBatch> batches;
    {
        const std::lock_guard<std::mutex> guard(incomingLock_);
        batches.swap(incoming_);
    }
    for (TBatch& batch : batches) {
        for (std::size_t k = 0; k < batch.Steps.size(); ++k) {
            steps_[batch.First + k] = batch.Steps[k];
            // A step is counted once, even if a batch delivers it again.
            if (!done_[batch.First + k]) {
                done_[batch.First + k] = true;
                ++doneCount_;
            }
        }
    }
    if (ended) {
        if (worker_.joinable()) {
            worker_.join();
        }
        endedAt_ = std::chrono::steady_clock::now();
        if (failure_) {
            state_ = TState::Failed;
            error_ = "The test stopped by an unknown error.";
            try {
                std::rethrow_exception(failure_);
            } catch (const std::exception& e) {
                error_ = e.what();
            } catch (...) {  // NOLINT(bugprone-empty-catch): the message above says it
            }
        } else {
            // A worker that ended without an error but with steps missing was stopped by a cancel.
            state_ = doneCount_ < steps_.size() ? TState::Cancelled : TState::Finished;
        }
    }
    return !batches.empty();
}

TRunProgress TTrackRecordRun::Progress() const
{
    if (state_ == TState::Idle) {
        return {};
    }
    // An ended run's clock stops at its end, so its pace and elapsed time no longer change.
    const auto until = state_ == TState::Running ? std::chrono::steady_clock::now() : endedAt_;
    return {doneCount_, steps_.size(), std::chrono::duration<double>(until - started_).count()};
}

std::vector<TStepResult> TTrackRecordRun::DoneSteps() const
{
    std::vector<TStepResult> steps;
    steps.reserve(doneCount_);
    for (std::size_t k = 0; k < steps_.size(); ++k) {
        if (done_[k]) {
            steps.push_back(steps_[k]);
        }
    }
    return steps;
}

}  // namespace backtest
