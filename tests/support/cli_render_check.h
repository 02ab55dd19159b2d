// The bit-exactness check that the render tests of every plug-in format run
// through `sorvel render`.
#pragma once

#include "tests/support/render_case.h"

#include <string>
#include <vector>

namespace sorvel::test {

// `sorvel` renders a stereo test signal with `pluginArguments` ({"--vst3",
// PATH}) and the case's arguments, once per seed given to --srand; each output
// must equal, bit for bit, what the engine's stereo form computes after
// srand(seed).
void expectCliRenderMatchesEngine(const std::string& sorvel, const RenderCase& c,
                                  const std::vector<std::string>& pluginArguments,
                                  const std::vector<unsigned>& seeds);

} // namespace sorvel::test
