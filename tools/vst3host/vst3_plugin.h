// The VST3 kind behind the host core's interface: the first audio module of
// a VST3 bundle (or binary), driven as VST3 hosts drive it.
#pragma once

#include "tools/hostcore/hosted_plugin.h"

#include <cstdio>
#include <memory>
#include <string>

namespace sorvel::vst3host {

// Throws HostError when the module cannot be loaded or holds no audio
// module. The instance is created inside `turn`.
std::unique_ptr<hostcore::HostedPlugin> openVst3(const std::string& path,
                                                 const hostcore::CreationTurn& turn);

// The factory and its classes, as text (vst3_report.h).
void describeVst3(const std::string& path, std::FILE* out);

inline constexpr hostcore::HostedKind kVst3Kind = {"--vst3", "PATH", openVst3, describeVst3};

} // namespace sorvel::vst3host
