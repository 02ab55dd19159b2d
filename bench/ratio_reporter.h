// Console output plus a closing table: each benchmark's CPU time per frame
// (the median over repetitions) and its ratio to the first benchmark that ran
// (the reference), all measured in the same process, side by side.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace sorvel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(double framesPerIteration) : framesPerIteration_(framesPerIteration) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // The fastest repetition of a benchmark, in ns per frame; NaN if it did
    // not run. Load from elsewhere on the machine only ever adds time.
    double fastest(const std::string& name) const;

private:
    struct Result {
        std::string name;
        std::vector<double> nanosecondsPerFrame; // one per repetition
    };
    double framesPerIteration_;
    std::vector<Result> results_; // in the order the benchmarks ran
};

} // namespace sorvel::bench
