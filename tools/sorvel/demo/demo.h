// `sorvel demo`: a built-in signal rendered through the engine, for a first listen.
#pragma once

#include <string>

namespace sorvel::cli {

// `force` replaces read-only files of an earlier demo.
void renderDemo(const std::string& folder, bool force);

} // namespace sorvel::cli
