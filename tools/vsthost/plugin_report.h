// What a host sees of a plug-in instance, as text.
#pragma once

#include "tools/vsthost/plugin_session.h"

#include <cstdio>

namespace sorvel::vsthost {

// The instance must be open (effOpen) and not yet processing.
void printPluginReport(PluginSession& session, std::FILE* out);

} // namespace sorvel::vsthost
