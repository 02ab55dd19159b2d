#include "ratio_reporter.h"

#include <cstdio>

namespace sorvel::bench {
namespace {

double toNanoseconds(double time, benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kSecond:
        return time * 1e9;
    case benchmark::kMillisecond:
        return time * 1e6;
    case benchmark::kMicrosecond:
        return time * 1e3;
    default:
        return time;
    }
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        results_.push_back(
            {run.run_name.function_name,
             toNanoseconds(run.GetAdjustedCPUTime(), run.time_unit) / framesPerIteration_});
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    if (results_.empty())
        return;
    const Result& reference = results_.front();
    std::printf("\n%-40s %10s %12s\n", "CPU time per stereo frame", "ns/frame", "x reference");
    for (const Result& result : results_)
        std::printf("%-40s %10.2f %12.3f\n", result.name.c_str(), result.nanosecondsPerFrame,
                    result.nanosecondsPerFrame / reference.nanosecondsPerFrame);
    std::printf("(reference: %s)\n", reference.name.c_str());
}

} // namespace sorvel::bench
