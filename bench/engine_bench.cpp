// Cost per frame of the four block processors, in every engine form this
// processor runs, against a biquad yardstick, measured side by side in one
// run, with the ratios the design aims at; then the cost per frame at host
// blocks of several lengths, and the form each processor dispatches to
// beside the form measured fastest.
#include "bench/biquad_yardstick.h"
#include "bench/ratio_reporter.h"
#include "engine/engine_form.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sorvel::bench {
namespace {

constexpr int kBlock = 512;                             // the main table's
constexpr int kHostBlocks[] = {32, 64, 128, 512, 4096}; // the block table's
constexpr int kLongestBlock = 4096;

ControlSet customControls() {
    ControlSet c = defaultControls();
    const float values[kNumParameters] = {0.8f, 0.3f, 0.65f, 0.9f, 0.2f, 0.7f, 0.4f, 0.85f};
    for (int i = 0; i < kNumParameters; ++i)
        c.value[i] = values[i];
    return c;
}

std::vector<float> testSignal(double phase) {
    std::vector<float> s(kLongestBlock);
    for (int i = 0; i < kLongestBlock; ++i)
        s[size_t(i)] = float(0.5 * std::sin(0.02 * i + phase) + 0.1 * std::sin(0.9 * i));
    return s;
}

void stereo32(benchmark::State& state, double rate, ControlSet controls, EngineForm form,
              int block) {
    forceEngineForm(form);
    StereoEngine engine;
    resetStereoEngine(engine, std::rand);
    const std::vector<float> inL = testSignal(0), inR = testSignal(1);
    std::vector<float> outL(kLongestBlock), outR(kLongestBlock);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    state.counters[kFramesCounter] = block;
    for (auto _ : state) {
        processStereoSingle(engine, controls, rate, in, out, block);
        benchmark::DoNotOptimize(outL.data());
    }
}

void stereo64(benchmark::State& state, double rate, ControlSet controls, EngineForm form,
              int block) {
    forceEngineForm(form);
    StereoEngine engine;
    resetStereoEngine(engine, std::rand);
    const std::vector<float> l = testSignal(0), r = testSignal(1);
    const std::vector<double> inL(l.begin(), l.end()), inR(r.begin(), r.end());
    std::vector<double> outL(kLongestBlock), outR(kLongestBlock);
    const double* in[2] = {inL.data(), inR.data()};
    double* out[2] = {outL.data(), outR.data()};
    state.counters[kFramesCounter] = block;
    for (auto _ : state) {
        processStereoDouble(engine, controls, rate, in, out, block);
        benchmark::DoNotOptimize(outL.data());
    }
}

// One channel: what each Audio Unit kernel costs per frame.
void perChannel(benchmark::State& state, double rate, ControlSet controls, EngineForm form,
                int block) {
    forceEngineForm(form);
    MonoEngine engine;
    resetMonoEngine(engine, std::rand);
    const std::vector<float> in = testSignal(0);
    std::vector<float> out(kLongestBlock);
    state.counters[kFramesCounter] = block;
    for (auto _ : state) {
        processMono(engine, controls, rate, in.data(), out.data(), block, 1);
        benchmark::DoNotOptimize(out.data());
    }
}

// Two channels of one unit in one pass, as the Audio Unit runs them; the
// table halves the cost per frame to give it per channel.
void channelPair(benchmark::State& state, double rate, ControlSet controls, EngineForm form,
                 int block) {
    forceEngineForm(form);
    MonoEngine first, second;
    resetMonoEngine(first, std::rand);
    resetMonoEngine(second, std::rand);
    static ChunkScratch scratch;
    const std::vector<float> a = testSignal(0), b = testSignal(1);
    std::vector<float> in(2 * kLongestBlock), out(2 * kLongestBlock);
    for (int i = 0; i < kLongestBlock; ++i) {
        in[size_t(2 * i)] = a[size_t(i)];
        in[size_t(2 * i + 1)] = b[size_t(i)];
    }
    state.counters[kFramesCounter] = block;
    for (auto _ : state) {
        processMonoPair(first, second, scratch, controls, rate, in.data(), out.data(),
                        in.data() + 1, out.data() + 1, uint32_t(block), 2);
        benchmark::DoNotOptimize(out.data());
    }
}

void biquads(benchmark::State& state, double rate, ControlSet controls, EngineForm, int block) {
    const bool boosted = controls.value[kHighGain] != 0.5f;
    FourBandBiquads eq(rate, boosted ? 6.0 : 0.0);
    const std::vector<float> inL = testSignal(0), inR = testSignal(1);
    std::vector<float> outL(kLongestBlock), outR(kLongestBlock);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    state.counters[kFramesCounter] = block;
    for (auto _ : state) {
        eq.process(in, out, block);
        benchmark::DoNotOptimize(outL.data());
    }
}

using Body = void (*)(benchmark::State&, double, ControlSet, EngineForm, int);

// The processors, by the names the dispatch line, the choice table and the
// benchmarks share.
struct Processor {
    EngineProcessor processor;
    Body body;
};
constexpr Processor kProcessors[] = {{EngineProcessor::kStereo32, stereo32},
                                     {EngineProcessor::kStereo64, stereo64},
                                     {EngineProcessor::kPerChannel, perChannel},
                                     {EngineProcessor::kChannelPair, channelPair}};

struct Setting {
    const char* name;
    ControlSet controls;
};

std::string caseKey(double rate, const char* setting) {
    return "/" + std::to_string(int(rate)) + "/" + setting;
}

std::string benchmarkName(EngineProcessor processor, EngineForm form, const std::string& where) {
    return std::string(engineProcessorName(processor)) + "." + engineFormName(form) + where;
}

// ns per frame of one channel: channel pairs are halved.
double perChannelFrame(const RatioReporter& reporter, EngineProcessor processor,
                       const std::string& name) {
    const double fastest = reporter.fastest(name);
    return processor == EngineProcessor::kChannelPair ? fastest / 2.0 : fastest;
}

void printMainTable(const RatioReporter& reporter, const std::vector<std::string>& cases,
                    const std::vector<EngineForm>& forms) {
    // perChan is one channel alone, pairChan one channel of a pair run
    // together (channelPair halved); each is compared with a stereo frame of
    // the same form. The spread is the largest of the row's (median / fastest
    // - 1): what the load on the machine added.
    std::printf("\nns per frame (CPU, fastest repetition) and ratios, block %d\n", kBlock);
    std::printf("%-14s %-9s %9s %9s %9s %9s %9s %11s %11s %11s %12s %7s\n", "case", "form",
                "stereo32", "stereo64", "perChan", "pairChan", "biquad", "s32/biquad", "s64/biquad",
                "perChan/s32", "pairChan/s32", "spread");
    for (const std::string& where : cases)
        for (const EngineForm form : forms) {
            double perFrame[std::size(kProcessors)];
            double spread = reporter.spread("biquadStereo" + where);
            for (const Processor& p : kProcessors) {
                const std::string name = benchmarkName(p.processor, form, where);
                perFrame[int(p.processor)] = perChannelFrame(reporter, p.processor, name);
                spread = std::max(spread, reporter.spread(name));
            }
            const double s32 = perFrame[0], s64 = perFrame[1], pc = perFrame[2], pair = perFrame[3];
            const double bq = reporter.fastest("biquadStereo" + where);
            if (std::isnan(s32 + s64 + pc + pair + bq))
                continue; // filtered out on the command line
            std::printf(
                "%-14s %-9s %9.2f %9.2f %9.2f %9.2f %9.2f %11.2f %11.2f %11.2f %12.2f %6.1f%%\n",
                where.c_str() + 1, engineFormName(form), s32, s64, pc, pair, bq, s32 / bq, s64 / bq,
                pc / s32, pair / s32, 100.0 * spread);
        }
}

// Cost per frame of each processor in its dispatched form at every host
// block length, and the ratio to a 512-frame block.
void printBlockTable(const RatioReporter& reporter, const std::string& where,
                     const EngineForm (&dispatched)[std::size(kProcessors)]) {
    std::printf("\nns per frame (CPU, fastest repetition) by host block, %s, dispatched forms; "
                "per channel for channelPair\n",
                where.c_str() + 1);
    std::printf("%-12s %-9s", "processor", "form");
    for (const int block : kHostBlocks)
        std::printf(" %9d", block);
    std::printf(" %9s %7s\n", "32/512", "spread");
    for (const Processor& p : kProcessors) {
        const EngineForm form = dispatched[int(p.processor)];
        std::printf("%-12s %-9s", engineProcessorName(p.processor), engineFormName(form));
        double spread = 0.0;
        for (const int block : kHostBlocks) {
            const std::string name =
                benchmarkName(p.processor, form, where + "/" + std::to_string(block));
            std::printf(" %9.2f", perChannelFrame(reporter, p.processor, name));
            spread = std::max(spread, reporter.spread(name));
        }
        const std::string prefix = engineProcessorName(p.processor) + std::string(".") +
                                   engineFormName(form) + where + "/";
        std::printf(" %9.2f %6.1f%%\n",
                    reporter.fastest(prefix + "32") / reporter.fastest(prefix + "512"),
                    100.0 * spread);
    }
}

// The form measured fastest per processor in every case, against the one
// dispatch picks: the evidence the choice table (engine_form.h) rests on.
void printDispatchCheck(const RatioReporter& reporter, const std::vector<std::string>& cases,
                        const std::vector<EngineForm>& forms,
                        const EngineForm (&dispatched)[std::size(kProcessors)]) {
    std::printf("\nfastest form per case against the dispatched one (dispatched / fastest)\n");
    for (const Processor& p : kProcessors) {
        std::printf("%-12s", engineProcessorName(p.processor));
        for (const std::string& where : cases) {
            // Forms filtered out on the command line (NaN) never count as faster.
            EngineForm best = dispatched[int(p.processor)];
            for (const EngineForm form : forms)
                if (reporter.fastest(benchmarkName(p.processor, form, where)) <
                    reporter.fastest(benchmarkName(p.processor, best, where)))
                    best = form;
            const double ratio =
                reporter.fastest(benchmarkName(p.processor, dispatched[int(p.processor)], where)) /
                reporter.fastest(benchmarkName(p.processor, best, where));
            if (!std::isnan(ratio))
                std::printf("  %s %s %.2f", where.c_str() + 1, engineFormName(best), ratio);
        }
        std::printf("\n");
    }
}

} // namespace
} // namespace sorvel::bench

int main(int argc, char** argv) {
    using namespace sorvel;
    using namespace sorvel::bench;
    // Before any form is forced: what the plug-ins run on this machine.
    EngineForm dispatched[std::size(kProcessors)];
    std::printf("dispatch:");
    for (const Processor& p : kProcessors) {
        dispatched[int(p.processor)] = chosenEngineForm(p.processor);
        std::printf(" %s=%s", engineProcessorName(p.processor),
                    engineFormName(dispatched[int(p.processor)]));
    }
    std::printf("\n");
    std::fflush(stdout);

    std::vector<EngineForm> forms;
    for (const EngineForm form : kEngineForms)
        if (engineFormRuns(form))
            forms.push_back(form);
    const Setting settings[] = {{"default", defaultControls()}, {"custom", customControls()}};
    const double rates[] = {44100.0, 96000.0};
    const auto add = [](const std::string& name, Body body, double rate, const ControlSet& controls,
                        EngineForm form, int block) {
        benchmark::RegisterBenchmark(name.c_str(), body, rate, controls, form, block)
            ->Unit(benchmark::kNanosecond);
    };

    std::vector<std::string> cases;
    for (double rate : rates)
        for (const Setting& setting : settings) {
            const std::string where = caseKey(rate, setting.name);
            cases.push_back(where);
            for (const EngineForm form : forms)
                for (const Processor& p : kProcessors)
                    add(benchmarkName(p.processor, form, where), p.body, rate, setting.controls,
                        form, kBlock);
            add("biquadStereo" + where, biquads, rate, setting.controls, EngineForm::kBaseline,
                kBlock);
        }
    // Host blocks: the default case, every form.
    const std::string blockCase = cases.front();
    for (const EngineForm form : forms)
        for (const Processor& p : kProcessors)
            for (const int block : kHostBlocks)
                add(benchmarkName(p.processor, form, blockCase + "/" + std::to_string(block)),
                    p.body, rates[0], settings[0].controls, form, block);

    initializeInterleaved(argc, argv, "0.03");
    RatioReporter reporter(kBlock);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    printMainTable(reporter, cases, forms);
    printBlockTable(reporter, blockCase, dispatched);
    printDispatchCheck(reporter, cases, forms, dispatched);
    benchmark::Shutdown();
    return 0;
}
