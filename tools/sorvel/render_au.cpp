// Placeholder until the Audio Unit front end lands.
#include "backends.h"
#include "command_error.h"

namespace sorvel::cli {

void renderWithAudioUnit(const RenderRequest&) {
    throw CommandError("the Audio Unit front end is not built yet");
}

} // namespace sorvel::cli
