// Placeholder until the VST host library lands.
#include "backends.h"
#include "command_error.h"

namespace sorvel::cli {

void renderWithVst(const RenderRequest&) {
    throw CommandError("VST hosting is not built yet");
}
void printVstInfo(const std::string&) {
    throw CommandError("VST hosting is not built yet");
}

} // namespace sorvel::cli
