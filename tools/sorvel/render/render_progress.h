// What a render reports as it goes: its own line on a terminal when it runs
// alone, or its frames to the batch it is part of, which shows one line for
// all its files.
#pragma once

#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/render/render_request.h"

#include <cstdint>

namespace sorvel::cli {

class RenderProgress {
public:
    RenderProgress(const RenderRequest& request, int64_t length)
        : own_("render", request.showProgress ? length : 0), batch_(request.batchProgress) {}

    void update(int64_t framesDone) {
        own_.update(framesDone);
        if (batch_)
            batch_(framesDone);
    }

private:
    Progress own_;
    const hostcore::ProgressReport& batch_;
};

} // namespace sorvel::cli
