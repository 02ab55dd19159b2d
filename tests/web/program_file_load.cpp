// Loads a VST 2.4 program file (.fxp, chunk form) into the plug-in the way a
// host does (effSetChunk with the program's chunk) and prints what the
// plug-in then reports for each parameter: name, value bits, display text.
// The browser test compares that with the setting the page exported.
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/plugin_module.h"
#include "tools/vsthost/plugin_session.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr size_t kChunkOffset = 60;
constexpr float kHostRate = 44100.0f;
constexpr int32_t kHostBlock = 512;

uint32_t bigEndian32(const std::vector<unsigned char>& bytes, size_t at) {
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
           (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLUGIN.so PROGRAM.fxp\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.size() < kChunkOffset || std::memcmp(bytes.data(), "CcnK", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "FPCh", 4) != 0 ||
        bytes.size() - kChunkOffset < bigEndian32(bytes, 56)) {
        std::fprintf(stderr, "%s: not a program file in chunk form\n", argv[2]);
        return 1;
    }
    try {
        const auto module = sorvel::hostcore::loadPluginModule(argv[1]);
        sorvel::vsthost::PluginSession session(*module, argv[1]);
        session.open(kHostRate, kHostBlock, sorvel::vsthost::ProcessPrecision::Single);
        std::vector<unsigned char> chunk(bytes.begin() + kChunkOffset, bytes.end());
        const int32_t kIsProgram = 1;
        session.dispatch(effSetChunk, kIsProgram, VstIntPtr(bigEndian32(bytes, 56)), chunk.data());
        for (int32_t i = 0; i < session.effect().numParams; ++i) {
            const float value = session.getParameter(i);
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            std::printf("%s %08x %s\n", session.parameterName(i).c_str(), unsigned(bits),
                        session.parameterDisplay(i).c_str());
        }
        session.close();
    } catch (const sorvel::hostcore::HostError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
