/*
 * Turns the benchmark library's runs into CPU nanoseconds per frame and compares them across
 * benchmarks. ReportRuns files one figure per repetition under the benchmark's name, Finalize
 * prints the medians against the first entry, and fastest and spread read the same list
 * afterwards. Those two therefore give useful answers only once the runs are over.
 * initializeInterleaved must run before that, since it sets how often and in what order the
 * repetitions happen.
 */
#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cmath>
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

// Takes a copy because sorting would disturb the stored order. The list must not be empty; each
// Result starts with one value, which ensures that. For 3, 1, 10, 2 the middle pair is 2 and 3,
// giving 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With repetitions the library also reports aggregate rows such as mean and deviation;
        // counting those as repetitions would distort the median.
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        // The function name leaves out arguments and repetition suffixes, so all repetitions share
        // one entry, as would cases differing only in their arguments.
        const std::string& name = run.run_name.function_name;
        const auto frames = run.counters.find(kFramesCounter);
        // The adjusted time is per iteration: 25.6 us over 512 frames gives 50 ns per frame.
        const double perFrame =
            toNanoseconds(run.GetAdjustedCPUTime(), run.time_unit) /
            (frames == run.counters.end() ? framesPerIteration_ : double(frames->second.value));
        auto found = std::find_if(results_.begin(), results_.end(),
                                  [&](const Result& result) { return result.name == name; });
        if (found == results_.end())
            results_.push_back({name, {perFrame}});
        else
            found->nanosecondsPerFrame.push_back(perFrame);
    }
}

double RatioReporter::fastest(const std::string& name) const {
    for (const Result& result : results_)
        if (result.name == name)
            return *std::min_element(result.nanosecondsPerFrame.begin(),
                                     result.nanosecondsPerFrame.end());
    return std::nan("");
}

double RatioReporter::spread(const std::string& name) const {
    // A median of 11 ns over a fastest of 10 ns gives 0.1.
    for (const Result& result : results_)
        if (result.name == name)
            return median(result.nanosecondsPerFrame) / fastest(name) - 1.0;
    return std::nan("");
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    // Nothing is stored when each run failed or was skipped, and front() below needs an entry.
    if (results_.empty())
        return;
    const double reference = median(results_.front().nanosecondsPerFrame);
    std::printf("\n%-40s %10s %12s\n", "CPU time per frame (median)", "ns/frame", "x reference");
    for (const Result& result : results_) {
        const double perFrame = median(result.nanosecondsPerFrame);
        std::printf("%-40s %10.2f %12.3f\n", result.name.c_str(), perFrame, perFrame / reference);
    }
    std::printf("(reference: %s)\n", results_.front().name.c_str());
}

void initializeInterleaved(int argc, char** argv, const char* minTime) {
    std::string minTimeFlag = std::string("--benchmark_min_time=") + minTime;
    char repetitions[] = "--benchmark_repetitions=12";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // A local list, so the library's removal of the flags it recognizes leaves the caller's argc
    // and argv as they were.
    std::vector<char*> arguments = {argv[0], repetitions, interleave, minTimeFlag.data()};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
}

} // namespace sorvel::bench
