// `sorvel demo`: a built-in signal rendered through the engine, for a first listen.
#pragma once

#include <string>

namespace sorvel::cli {

void renderDemo(const std::string& folder);

} // namespace sorvel::cli
