// Cost per sample of the per-channel (extended-precision) dither: the integer
// form the engine uses against the x87 `long double` evaluation it replaced
// (meaningful on x86 only) and the plain double-precision dither, side by
// side in one run. Samples are audio-like, so nearly all take the fast path;
// `exactPathOnly` is the cost of a sample next to a rounding boundary.
#include "bench/ratio_reporter.h"
#include "engine/noise.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace sorvel::bench {
namespace {

constexpr int kSamples = 4096;

std::vector<double> cascadeLikeOutput() {
    std::vector<double> s(kSamples);
    for (int i = 0; i < kSamples; ++i)
        s[size_t(i)] = 0.6 * std::sin(0.013 * i) + 0.2 * std::sin(1.7 * i + 0.3) + 1e-9 * i;
    return s;
}

// What the Audio Unit kernel computed until now.
float x87Dither(double sample, int exponent, uint32_t state) {
    long double noise = static_cast<long double>(centredState(state)) * 3.553e-44L;
    noise = noise * static_cast<long double>(powerOfTwo(exponent + 62));
    return static_cast<float>(static_cast<double>(static_cast<long double>(sample) + noise));
}

float exactPathOnly(double sample, int exponent, uint32_t state) {
    return static_cast<float>(extendedDitherSum(sample, exponent, state));
}

template <float (*Dither)(double, int, uint32_t)> void dither(benchmark::State& state) {
    const std::vector<double> input = cascadeLikeOutput();
    std::vector<float> output(kSamples);
    uint32_t noise = 4294967255u;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            const double sample = input[size_t(i)];
            const int exponent = ditherExponent(sample);
            advanceNoise(noise);
            output[size_t(i)] = Dither(sample, exponent, noise);
        }
        benchmark::DoNotOptimize(output.data());
    }
}

} // namespace
} // namespace sorvel::bench

int main(int argc, char** argv) {
    using namespace sorvel::bench;
    benchmark::RegisterBenchmark("x87LongDouble", dither<x87Dither>);
    benchmark::RegisterBenchmark("integerExact", dither<sorvel::addDitherExtended>);
    benchmark::RegisterBenchmark("doublePrecision", dither<sorvel::addDither>);
    benchmark::RegisterBenchmark("exactPathOnly", dither<exactPathOnly>);

    initializeInterleaved(argc, argv, "0.05");
    RatioReporter reporter(kSamples);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double x87 = reporter.fastest("x87LongDouble");
    std::printf("\nns per sample (CPU, fastest repetition) and ratio to x87 long double\n");
    for (const char* name : {"x87LongDouble", "integerExact", "doublePrecision", "exactPathOnly"}) {
        const double ns = reporter.fastest(name);
        if (!std::isnan(ns))
            std::printf("%-16s %8.3f %8.2f\n", name, ns, ns / x87);
    }
    benchmark::Shutdown();
    return 0;
}
