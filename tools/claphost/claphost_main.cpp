// claphost: the CLAP host library as a small test tool on raw interleaved
// stereo files (little-endian 32-bit floats, or 64-bit for double precision),
// for CLAP files the Linux `sorvel` cannot load itself: the Windows x64 build
// runs under Wine.
#include "tools/claphost/clap_instance.h"
#include "tools/claphost/clap_renderer.h"
#include "tools/claphost/clap_report.h"
#include "tools/hostcore/host_error.h"
#include "tools/rawhost/raw_file.h"
#include "tools/rawhost/raw_host.h"

#include <cstdio>
#include <string>
#include <vector>

namespace sorvel::claphost {
namespace {

using hostcore::HostError;
using rawhost::kChannels;

const char kUsage[] =
    "usage:\n"
    "  claphost render IN.raw OUT.raw --clap FILE --rate R [--precision single|double]\n"
    "                  [--set NAME=VALUE]... [--set-at FRAME:NAME=VALUE]... [--block N]\n"
    "  claphost info --clap FILE\n";

template <typename Sample> void renderRaw(ClapInstance& instance, const rawhost::Arguments& a) {
    const std::vector<Sample> input = rawhost::readRaw<Sample>(a.positional[0]);
    const auto frames = int64_t(input.size() / kChannels);
    const auto changes = rawhost::resolveChanges(instance, a, frames);
    instance.activate(a.sampleRate, a.blockSize);
    instance.startProcessing();
    std::vector<Sample> output;
    renderInterleaved(instance, input, hostcore::appendTo(output, kChannels), kChannels,
                      a.blockSize, changes);
    rawhost::writeRaw(a.positional[1], output);
}

void printInfo(const ClapLibrary& library) {
    printClapReport(library, stdout);
}

void render(const ClapLibrary& library, const rawhost::Arguments& a) {
    ClapInstance instance(library, 0);
    if (instance.inputPorts().empty() || instance.inputPorts()[0].channelCount != kChannels ||
        instance.outputPorts().empty() || instance.outputPorts()[0].channelCount != kChannels)
        throw HostError(instance.label() + " has no stereo main ports");
    if (a.doublePrecision)
        renderRaw<double>(instance, a);
    else
        renderRaw<float>(instance, a);
}

} // namespace
} // namespace sorvel::claphost

int main(int argc, char** argv) {
    using namespace sorvel;
    const rawhost::HostKind<claphost::ClapLibrary> kind{
        "claphost", claphost::kUsage, {"--clap", "FILE"}, claphost::printInfo, claphost::render};
    return rawhost::run(argc, argv, kind);
}
