// rand() is one sequence for the whole process, and the engine and the
// plug-ins seed their noise generators from it. Renders running side by side
// (a batch) take turns, so each gets the values a render of its own would.
#pragma once

#include <mutex>
#include <optional>

namespace sorvel::cli {

// Holds the turn until the returned lock is released; seeds rand() first when
// `seed` is given.
std::unique_lock<std::mutex> seedRandomness(std::optional<unsigned> seed);

} // namespace sorvel::cli
