// The bit-exactness check that the tests of the Windows plug-ins run through
// a raw-file test host (vsthost, claphost.exe, vst3host.exe).
#pragma once

#include <string>
#include <vector>

namespace sorvel::test {

// A raw-file test host, started as `launcher` (program and leading arguments,
// such as {"/usr/lib/wine/wine64", "claphost.exe"}) with `environment`,
// renders a raw stereo test signal for every standard render case with
// `pluginArguments` ({"--clap", FILE}). Each output must equal, bit for bit,
// what the engine's stereo form computes with the Windows rand from seed 1, as
// a Windows DLL's own rand starts in every fresh process.
void expectRawHostRendersMatchEngine(const std::vector<std::string>& launcher,
                                     const std::vector<std::string>& pluginArguments,
                                     const std::string& environment);

} // namespace sorvel::test
