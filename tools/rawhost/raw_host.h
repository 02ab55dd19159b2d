// The raw-file test hosts (vsthost, claphost, vst3host): the host core's
// kinds on raw interleaved stereo files, for plug-in binaries the Linux
// `sorvel` cannot load itself (Windows DLLs under Wine, 32-bit DLLs under
// qemu-i386, other processors' Linux binaries under qemu).
//   TOOL render IN.raw OUT.raw --KIND PATH --rate R [--precision single|double]
//        [--set NAME=VALUE]... [--set-at FRAME:NAME=VALUE]... [--block N]
//   TOOL info --KIND PATH
#pragma once

#include "tools/hostcore/hosted_plugin.h"

namespace sorvel::rawhost {

// Returns the process's exit status: 2 with the usage for an unknown
// command, 1 for any failure, which goes to stderr after `toolName`.
int run(int argc, char** argv, const char* toolName, const hostcore::HostedKind& kind);

} // namespace sorvel::rawhost
