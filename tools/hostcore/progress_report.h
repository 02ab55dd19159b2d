// How a long render tells its caller how far it has come.
#pragma once

#include <cstdint>
#include <functional>

namespace sorvel::hostcore {

// Called after each block with the frames rendered so far; may be empty.
using ProgressReport = std::function<void(int64_t framesDone)>;

} // namespace sorvel::hostcore
