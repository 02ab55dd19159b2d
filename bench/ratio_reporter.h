// Console output plus a closing table: each benchmark's CPU time per frame
// (the median over repetitions) and its ratio to the first benchmark that ran
// (the reference), all measured in the same process, side by side. A
// benchmark that sets the counter kFramesCounter gives its own frames per
// iteration; the others take the reporter's.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace sorvel::bench {

inline constexpr const char* kFramesCounter = "frames";

// benchmark::Initialize with the defaults for a shared, noisy machine: short
// repetitions (`minTime` seconds each) interleaved across all cases, so that
// every case sees the same disturbances and the fastest repetition of each
// can count. Flags given on the command line come later and win.
void initializeInterleaved(int argc, char** argv, const char* minTime);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(double framesPerIteration) : framesPerIteration_(framesPerIteration) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // The fastest repetition of a benchmark, in ns per frame; NaN if it did
    // not run. Load from elsewhere on the machine only ever adds time.
    double fastest(const std::string& name) const;
    // How far the median repetition lies above the fastest, as a fraction of
    // the fastest: the noise the machine's load added. NaN if it did not run.
    double spread(const std::string& name) const;

private:
    struct Result {
        std::string name;
        std::vector<double> nanosecondsPerFrame; // one per repetition
    };
    double framesPerIteration_;
    std::vector<Result> results_; // in the order the benchmarks ran
};

} // namespace sorvel::bench
