// Cost per stereo frame of VST 2.4 binaries loaded through the host library,
// measured side by side in one run: Sorvel.so against two Linux equalizers
// from other makers. 512-frame blocks at 48000 Hz, single precision
// (processReplacing); Sorvel's double-precision entry is measured as well.
//
// Settings:
//   Sorvel:  High 0.8, HMid 0.6, LMid 0.4, Bass 0.7, crossovers at 0.5.
//   LSP Parametric Equalizer x16 Stereo: filters 0..3 switched on as bells
//            (ft_k 0.15) at 103 Hz, 490 Hz, 2.3 kHz and 7.5 kHz (f_k 0.3,
//            0.5, 0.7, 0.85), each +7.2 dB (g_k 0.6); the other 12 stay off.
//   ZamEQ2:  both peaking bands boosted (Boost/Cut 1 and 2 at 0.85,
//            +9.5 dB); mono, so two instances make the stereo pair.
#include "bench/ratio_reporter.h"
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/plugin_module.h"
#include "tools/vsthost/plugin_session.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sorvel::bench {
namespace {

using vsthost::PluginSession;
using vsthost::ProcessPrecision;

constexpr int32_t kBlockFrames = 512;
constexpr float kSampleRate = 48000.0f;

struct Setting {
    const char* name;
    float value;
};

struct EqualizerUnderTest {
    std::string benchmarkName;
    std::string path;
    int instances; // 2 for a mono plug-in carrying a stereo pair
    ProcessPrecision precision;
    std::vector<Setting> settings;
};

// One loaded binary with its instances, resumed and ready for blocks.
class LoadedEqualizer {
public:
    explicit LoadedEqualizer(const EqualizerUnderTest& eq) {
        module_ = hostcore::loadPluginModule(eq.path);
        for (int i = 0; i < eq.instances; ++i) {
            sessions_.push_back(std::make_unique<PluginSession>(*module_, eq.path));
            PluginSession& session = *sessions_.back();
            session.requireSupport(eq.precision);
            session.open(kSampleRate, kBlockFrames, eq.precision);
            for (const Setting& setting : eq.settings) {
                const int32_t index = session.findParameter(setting.name);
                if (index < 0)
                    throw hostcore::HostError(eq.path + " has no parameter " + setting.name);
                session.setParameter(index, setting.value);
            }
            session.resume();
        }
    }

    PluginSession& session(size_t i) { return *sessions_[i]; }
    size_t instances() const { return sessions_.size(); }

private:
    std::unique_ptr<hostcore::PluginModule> module_;
    std::vector<std::unique_ptr<PluginSession>> sessions_;
};

template <typename Sample> struct StereoBuffers {
    StereoBuffers() : in(2, std::vector<Sample>(kBlockFrames)), out(in) {
        for (int32_t i = 0; i < kBlockFrames; ++i) {
            const double t = double(i);
            in[0][size_t(i)] = Sample(0.3 * std::sin(t * 0.0575) + 0.05 * std::sin(t * 1.3));
            in[1][size_t(i)] = Sample(0.25 * std::sin(t * 0.0131 + 1.0) + 0.05 * std::cos(t));
        }
        for (int c = 0; c < 2; ++c) {
            inputs[c] = in[size_t(c)].data();
            outputs[c] = out[size_t(c)].data();
        }
    }
    std::vector<std::vector<Sample>> in, out;
    Sample* inputs[2];
    Sample* outputs[2];
};

template <typename Sample> void runBlocks(benchmark::State& state, const EqualizerUnderTest& eq) {
    if (!std::filesystem::exists(eq.path)) {
        state.SkipWithError((eq.path + " is not installed").c_str());
        return;
    }
    LoadedEqualizer loaded(eq);
    StereoBuffers<Sample> buffers;
    for (auto _ : state) {
        if (loaded.instances() == 1) {
            loaded.session(0).process(buffers.inputs, buffers.outputs, kBlockFrames);
        } else {
            // One mono instance per channel, as a host wires a mono effect.
            for (size_t c = 0; c < 2; ++c)
                loaded.session(c).process(&buffers.inputs[c], &buffers.outputs[c], kBlockFrames);
        }
        benchmark::DoNotOptimize(buffers.outputs[0][kBlockFrames - 1]);
        benchmark::DoNotOptimize(buffers.outputs[1][kBlockFrames - 1]);
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] = benchmark::Counter(
        kBlockFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<EqualizerUnderTest> equalizers() {
    const std::vector<Setting> sorvel = {
        {"High", 0.8f}, {"HMid", 0.6f}, {"LMid", 0.4f}, {"Bass", 0.7f}};
    std::vector<Setting> lsp;
    const char* const kFilterNames[4][3] = {{"ft_0", "f_0", "g_0"},
                                            {"ft_1", "f_1", "g_1"},
                                            {"ft_2", "f_2", "g_2"},
                                            {"ft_3", "f_3", "g_3"}};
    const float kFrequencies[4] = {0.3f, 0.5f, 0.7f, 0.85f};
    for (int k = 0; k < 4; ++k) {
        lsp.push_back({kFilterNames[k][0], 0.15f}); // bell
        lsp.push_back({kFilterNames[k][1], kFrequencies[k]});
        lsp.push_back({kFilterNames[k][2], 0.6f}); // +7.2 dB
    }
    const std::vector<Setting> zam = {{"Boost/Cut 1", 0.85f}, {"Boost/Cut 2", 0.85f}};
    return {
        {"Sorvel.so/single", SORVEL_VST_SO, 1, ProcessPrecision::Single, sorvel},
        {"Sorvel.so/double", SORVEL_VST_SO, 1, ProcessPrecision::Double, sorvel},
        {"LSP_ParaEqualizerX16Stereo/4_bells",
         "/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so", 1, ProcessPrecision::Single, lsp},
        {"ZamEQ2_x2/2_bands_boosted", "/usr/lib/vst/ZamEQ2-vst.so", 2, ProcessPrecision::Single,
         zam},
    };
}

// The fastest repetition of each, against LSP's, and the spread of its
// repetitions (median / fastest - 1: what the load on the machine added).
void printAgainstLsp(const RatioReporter& reporter) {
    const std::vector<EqualizerUnderTest> all = equalizers();
    const double lsp = reporter.fastest(all[2].benchmarkName);
    std::printf("\nns per stereo frame (CPU, fastest repetition) and ratio to %s\n",
                all[2].benchmarkName.c_str());
    std::printf("%-36s %9s %7s %7s\n", "equalizer", "ns/frame", "x LSP", "spread");
    for (const EqualizerUnderTest& eq : all)
        std::printf("%-36s %9.2f %7.2f %6.1f%%\n", eq.benchmarkName.c_str(),
                    reporter.fastest(eq.benchmarkName), reporter.fastest(eq.benchmarkName) / lsp,
                    100.0 * reporter.spread(eq.benchmarkName));
}

} // namespace
} // namespace sorvel::bench

int main(int argc, char** argv) {
    using namespace sorvel::bench;
    initializeInterleaved(argc, argv, "0.2");
    for (const EqualizerUnderTest& eq : equalizers()) {
        auto* registered =
            eq.precision == ProcessPrecision::Double
                ? benchmark::RegisterBenchmark(eq.benchmarkName.c_str(), runBlocks<double>, eq)
                : benchmark::RegisterBenchmark(eq.benchmarkName.c_str(), runBlocks<float>, eq);
        registered->Unit(benchmark::kMicrosecond);
    }
    std::printf("Stereo blocks of %d frames at %.0f Hz through the VST 2.4 record, repetitions\n"
                "interleaved; the tables at the end give CPU time per stereo frame.\n",
                kBlockFrames, double(kSampleRate));
    RatioReporter reporter(kBlockFrames);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printAgainstLsp(reporter);
    benchmark::Shutdown();
    return 0;
}
