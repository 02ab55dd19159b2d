// Cost per frame of the three block processors, in every engine form this
// processor runs, against a biquad yardstick, measured side by side in one
// run, with the ratios the design aims at.
#include "bench/biquad_yardstick.h"
#include "bench/ratio_reporter.h"
#include "engine/engine_form.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sorvel::bench {
namespace {

constexpr int kBlock = 512;

ControlSet customControls() {
    ControlSet c = defaultControls();
    const float values[kNumParameters] = {0.8f, 0.3f, 0.65f, 0.9f, 0.2f, 0.7f, 0.4f, 0.85f};
    for (int i = 0; i < kNumParameters; ++i)
        c.value[i] = values[i];
    return c;
}

std::vector<float> testSignal(double phase) {
    std::vector<float> s(kBlock);
    for (int i = 0; i < kBlock; ++i)
        s[size_t(i)] = float(0.5 * std::sin(0.02 * i + phase) + 0.1 * std::sin(0.9 * i));
    return s;
}

void stereo32(benchmark::State& state, double rate, ControlSet controls, EngineForm form) {
    forceEngineForm(form);
    StereoEngine engine;
    resetStereoEngine(engine, std::rand);
    const std::vector<float> inL = testSignal(0), inR = testSignal(1);
    std::vector<float> outL(kBlock), outR(kBlock);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {
        processStereoSingle(engine, controls, rate, in, out, kBlock);
        benchmark::DoNotOptimize(outL.data());
    }
}

void stereo64(benchmark::State& state, double rate, ControlSet controls, EngineForm form) {
    forceEngineForm(form);
    StereoEngine engine;
    resetStereoEngine(engine, std::rand);
    const std::vector<float> l = testSignal(0), r = testSignal(1);
    const std::vector<double> inL(l.begin(), l.end()), inR(r.begin(), r.end());
    std::vector<double> outL(kBlock), outR(kBlock);
    const double* in[2] = {inL.data(), inR.data()};
    double* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {
        processStereoDouble(engine, controls, rate, in, out, kBlock);
        benchmark::DoNotOptimize(outL.data());
    }
}

// One channel: what each Audio Unit kernel costs per frame.
void perChannel(benchmark::State& state, double rate, ControlSet controls, EngineForm form) {
    forceEngineForm(form);
    MonoEngine engine;
    resetMonoEngine(engine, std::rand);
    const std::vector<float> in = testSignal(0);
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        processMono(engine, controls, rate, in.data(), out.data(), kBlock, 1);
        benchmark::DoNotOptimize(out.data());
    }
}

// Two channels of one unit in one pass, as the Audio Unit runs them; the
// table halves the cost per frame to give it per channel.
void channelPair(benchmark::State& state, double rate, ControlSet controls, EngineForm form) {
    forceEngineForm(form);
    MonoEngine first, second;
    resetMonoEngine(first, std::rand);
    resetMonoEngine(second, std::rand);
    static ChunkScratch scratch;
    const std::vector<float> a = testSignal(0), b = testSignal(1);
    std::vector<float> in(2 * kBlock), out(2 * kBlock);
    for (int i = 0; i < kBlock; ++i) {
        in[size_t(2 * i)] = a[size_t(i)];
        in[size_t(2 * i + 1)] = b[size_t(i)];
    }
    for (auto _ : state) {
        processMonoPair(first, second, scratch, controls, rate, in.data(), out.data(),
                        in.data() + 1, out.data() + 1, kBlock, 2);
        benchmark::DoNotOptimize(out.data());
    }
}

void biquads(benchmark::State& state, double rate, ControlSet controls, EngineForm) {
    const bool boosted = controls.value[kHighGain] != 0.5f;
    FourBandBiquads eq(rate, boosted ? 6.0 : 0.0);
    const std::vector<float> inL = testSignal(0), inR = testSignal(1);
    std::vector<float> outL(kBlock), outR(kBlock);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {
        eq.process(in, out, kBlock);
        benchmark::DoNotOptimize(outL.data());
    }
}

} // namespace
} // namespace sorvel::bench

int main(int argc, char** argv) {
    using namespace sorvel::bench;
    using sorvel::EngineForm;
    using Body = void (*)(benchmark::State&, double, sorvel::ControlSet, EngineForm);
    const struct {
        const char* name;
        Body body;
    } processors[] = {{"stereo32", stereo32},
                      {"stereo64", stereo64},
                      {"perChannel", perChannel},
                      {"channelPair", channelPair}};
    std::vector<EngineForm> forms;
    for (const EngineForm form : sorvel::kEngineForms)
        if (sorvel::engineFormRuns(form))
            forms.push_back(form);
    const struct {
        const char* name;
        sorvel::ControlSet controls;
    } settings[] = {{"default", sorvel::defaultControls()}, {"custom", customControls()}};
    const double rates[] = {44100.0, 96000.0};

    const auto key = [](double rate, const char* setting) {
        return "/" + std::to_string(int(rate)) + "/" + setting;
    };
    for (double rate : rates)
        for (const auto& setting : settings) {
            for (const EngineForm form : forms)
                for (const auto& processor : processors) {
                    const std::string name = std::string(processor.name) + "." +
                                             sorvel::engineFormName(form) + key(rate, setting.name);
                    benchmark::RegisterBenchmark(name.c_str(), processor.body, rate,
                                                 setting.controls, form)
                        ->Unit(benchmark::kNanosecond);
                }
            benchmark::RegisterBenchmark(("biquadStereo" + key(rate, setting.name)).c_str(),
                                         biquads, rate, setting.controls, EngineForm::kBaseline)
                ->Unit(benchmark::kNanosecond);
        }

    // Defaults for a shared, noisy machine: short repetitions interleaved across
    // all cases, so every case sees the same disturbances, and the fastest
    // repetition of each counts. Flags given on the command line come later
    // and win.
    std::vector<char*> arguments = {argv[0]};
    char repetitions[] = "--benchmark_repetitions=12";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char minTime[] = "--benchmark_min_time=0.05";
    arguments.insert(arguments.end(), {repetitions, interleave, minTime});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter(kBlock);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // perChan is one channel alone, pairChan one channel of a pair run
    // together (channelPair halved); each is compared with a stereo frame of
    // the same form.
    std::printf("\nns per frame (CPU, fastest repetition) and ratios, block %d\n", kBlock);
    std::printf("%-14s %-9s %9s %9s %9s %9s %9s %11s %11s %11s %12s\n", "case", "form", "stereo32",
                "stereo64", "perChan", "pairChan", "biquad", "s32/biquad", "s64/biquad",
                "perChan/s32", "pairChan/s32");
    for (double rate : rates)
        for (const auto& setting : settings)
            for (const EngineForm form : forms) {
                const std::string where = key(rate, setting.name);
                const std::string suffix = std::string(".") + sorvel::engineFormName(form) + where;
                const double s32 = reporter.fastest("stereo32" + suffix);
                const double s64 = reporter.fastest("stereo64" + suffix);
                const double pc = reporter.fastest("perChannel" + suffix);
                const double pair = reporter.fastest("channelPair" + suffix) / 2.0;
                const double bq = reporter.fastest("biquadStereo" + where);
                if (std::isnan(s32 + s64 + pc + pair + bq))
                    continue; // filtered out on the command line
                std::printf(
                    "%-14s %-9s %9.2f %9.2f %9.2f %9.2f %9.2f %11.2f %11.2f %11.2f %12.2f\n",
                    where.c_str() + 1, sorvel::engineFormName(form), s32, s64, pc, pair, bq,
                    s32 / bq, s64 / bq, pc / s32, pair / s32);
            }
    benchmark::Shutdown();
    return 0;
}
