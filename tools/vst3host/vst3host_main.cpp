// vst3host: the VST3 host library as a small test tool on raw interleaved
// stereo files (little-endian 32-bit floats, or 64-bit for double precision),
// for VST3 modules the Linux `sorvel` cannot load itself: the Windows x64
// build runs under Wine.
#include "tools/hostcore/host_error.h"
#include "tools/rawhost/raw_file.h"
#include "tools/rawhost/raw_host.h"
#include "tools/vst3host/vst3_instance.h"
#include "tools/vst3host/vst3_renderer.h"
#include "tools/vst3host/vst3_report.h"

#include <cstdio>
#include <string>
#include <vector>

namespace sorvel::vst3host {
namespace {

using hostcore::HostError;
using rawhost::kChannels;

const char kUsage[] =
    "usage:\n"
    "  vst3host render IN.raw OUT.raw --vst3 PATH --rate R [--precision single|double]\n"
    "                  [--set NAME=VALUE]... [--set-at FRAME:NAME=VALUE]... [--block N]\n"
    "  vst3host info --vst3 PATH\n";

template <typename Sample> void renderRaw(Vst3Instance& instance, const rawhost::Arguments& a) {
    const std::vector<Sample> input = rawhost::readRaw<Sample>(a.positional[0]);
    const auto frames = int64_t(input.size() / kChannels);
    const auto changes = rawhost::resolveChanges(instance, a, frames);
    instance.prepare(a.sampleRate, a.blockSize,
                     sizeof(Sample) == sizeof(float) ? SampleSize::Bits32 : SampleSize::Bits64);
    std::vector<Sample> output;
    renderInterleaved(instance, input, hostcore::appendTo(output, kChannels), a.blockSize, changes);
    rawhost::writeRaw(a.positional[1], output);
}

void printInfo(const Vst3Module& module) {
    printVst3Report(module, stdout);
}

void render(const Vst3Module& module, const rawhost::Arguments& a) {
    Vst3Instance instance(module, module.firstAudioModule());
    if (instance.inputBuses().empty() || instance.inputBuses()[0].channelCount != kChannels ||
        instance.outputBuses().empty() || instance.outputBuses()[0].channelCount != kChannels)
        throw HostError(instance.label() + " has no stereo main buses");
    if (a.doublePrecision)
        renderRaw<double>(instance, a);
    else
        renderRaw<float>(instance, a);
}

} // namespace
} // namespace sorvel::vst3host

int main(int argc, char** argv) {
    using namespace sorvel;
    const rawhost::HostKind<vst3host::Vst3Module> kind{
        "vst3host", vst3host::kUsage, {"--vst3", "PATH"}, vst3host::printInfo, vst3host::render};
    return rawhost::run(argc, argv, kind);
}
