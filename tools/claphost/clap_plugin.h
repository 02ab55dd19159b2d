// The CLAP kind behind the host core's interface: the first plug-in of a
// CLAP file, driven as CLAP hosts drive it.
#pragma once

#include "tools/hostcore/hosted_plugin.h"

#include <cstdio>
#include <memory>
#include <string>

namespace sorvel::claphost {

// Throws HostError when the file cannot be loaded, is no CLAP file or holds
// no plug-in. The instance is created inside `turn`.
std::unique_ptr<hostcore::HostedPlugin> openClap(const std::string& path,
                                                 const hostcore::CreationTurn& turn);

// Every plug-in of the file, as text (clap_report.h).
void describeClap(const std::string& path, std::FILE* out);

inline constexpr hostcore::HostedKind kClapKind = {"--clap", "FILE", openClap, describeClap};

} // namespace sorvel::claphost
