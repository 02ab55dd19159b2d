// `sorvel render IN... --out-dir DIR [--jobs N]`: many files at once, a
// thread per running job, each with its own engine or plug-in instance.
#pragma once

#include "tools/sorvel/render/render_request.h"

#include <string>
#include <vector>

namespace sorvel::cli {

using RenderFunction = void (*)(const RenderRequest&);

// Renders every input to DIR under its own file name with `render`. Prints
// one line per file as it finishes; a failing file never stops the others.
// Returns 0 when every file succeeded, 1 otherwise.
int renderBatch(const RenderRequest& common, const std::vector<std::string>& inputs,
                const std::string& outDir, int jobs, RenderFunction render);

} // namespace sorvel::cli
