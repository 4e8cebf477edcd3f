#pragma once

#include "backtest/TrackRecord.h"
#include "backtest/WalkForward.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace backtest {

// How far a test has come, and the rest at the pace so far.
struct TRunProgress {
    std::size_t Done = 0;
    std::size_t Total = 0;
    double Seconds = 0;  // since the start

    double StepsPerSecond() const;  // 0 before the first step
    double SecondsLeft() const;     // 0 before the first step
};

// The table's figures of one kind of trade.
struct TKindFigures {
    TSummary Summary;
    TEquityCurve Curve;
};
// In the order of kTradeKinds.
using TTrackRecordFigures = std::array<TKindFigures, std::size(kTradeKinds)>;
TTrackRecordFigures FiguresOf(const std::vector<TStepResult>& steps);

// A walk-forward test on a worker thread of its own, so that the caller's thread stays free. The
// owner starts it, polls it from its own thread for the steps done so far, and may cancel it from
// any thread. The steps and figures of the last test stay until the next one starts.
class TTrackRecordRun {
public:
    enum class TState { Idle, Running, Finished, Cancelled, Failed };

    TTrackRecordRun() = default;
    TTrackRecordRun(const TTrackRecordRun&) = delete;
    TTrackRecordRun& operator=(const TTrackRecordRun&) = delete;
    ~TTrackRecordRun() { Stop(); }

    // Starts a test of `prices` with `options` (their OnSteps and Cancel are the run's own). Refused
    // (rt::Exception) while a test runs; a thread the system refuses leaves the run as it was.
    void Start(std::vector<double> prices, TBacktestOptions options);
    // No further batch starts; those under way end and are kept. From any thread.
    void Cancel() { cancel_ = true; }
    bool CancelRequested() const { return cancel_; }
    // Cancels the test and waits for its batches under way; it ends as Poll would end it.
    void Stop();

    // From the owner's thread: takes the batches finished since the last poll into Steps, and once
    // the worker has ended, ends the test. Whether any step came.
    bool Poll();
    TState State() const { return state_; }
    bool Running() const { return state_ == TState::Running; }
    TRunProgress Progress() const;
    // The message of the error that stopped the test (State Failed).
    const std::string& Error() const { return error_; }

    // The options of the test (without its callbacks) and every one of its steps, in the order of
    // their bars; those not done are Bar 0.
    const TBacktestOptions& Options() const { return options_; }
    const std::vector<TStepResult>& Steps() const { return steps_; }
    // Only the steps done.
    std::vector<TStepResult> DoneSteps() const;
    TTrackRecordFigures Figures() const { return FiguresOf(DoneSteps()); }

private:
    struct TBatch {
        std::size_t First = 0;
        std::vector<TStepResult> Steps;
    };

    // Shared with the worker.
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> ended_{false};
    std::mutex incomingLock_;
    std::vector<TBatch> incoming_;
    std::exception_ptr failure_;  // written before ended_

    // The owner's.
    TState state_ = TState::Idle;
    TBacktestOptions options_;
    std::vector<TStepResult> steps_;
    std::vector<bool> done_;
    std::size_t doneCount_ = 0;
    std::string error_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point endedAt_;
};

}  // namespace backtest
