// The bit-exactness check that the Windows x64 plug-ins' tests run through a
// raw-file test host (claphost.exe, vst3host.exe) under Wine.
#pragma once

#include <string>
#include <vector>

namespace sorvel::test {

// `hostExe` renders a raw stereo test signal for every standard render case
// with `pluginArguments` ({"--clap", FILE}); each output must equal, bit for
// bit, what the engine's stereo form computes with the Windows rand from seed
// 1, as the DLL's own rand starts in every fresh process. Needs the Wine
// prefix prepared.
void expectRawHostRendersMatchEngine(const std::string& hostExe,
                                     const std::vector<std::string>& pluginArguments);

} // namespace sorvel::test
