// The VST 2.4 kind behind the host core's interface: a binary loaded through
// the host core, one session driven as VST 2.4 hosts drive it.
#pragma once

#include "tools/hostcore/hosted_plugin.h"

#include <cstdio>
#include <memory>
#include <string>

namespace sorvel::vsthost {

// Throws HostError when the binary cannot be loaded or holds no VST 2.4
// plug-in. The entry runs inside `turn`.
std::unique_ptr<hostcore::HostedPlugin> openVst(const std::string& path,
                                                const hostcore::CreationTurn& turn);

// The instance opened with the default rate and block size, as text.
void describeVst(const std::string& path, std::FILE* out);

inline constexpr hostcore::HostedKind kVstKind = {"--vst", "DLL", openVst, describeVst};

} // namespace sorvel::vsthost
