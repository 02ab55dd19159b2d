/*
 * Serialises use of rand() across threads: the caller receives the lock still held, after any
 * seeding.
 */
#include "tools/sorvel/render/seeding.h"

#include <cstdlib>

namespace sorvel::cli {

std::unique_lock<std::mutex> seedRandomness(std::optional<unsigned> seed) {
    static std::mutex turn;
    std::unique_lock<std::mutex> lock(turn);
    if (seed)
        std::srand(*seed);
    return lock;
}

} // namespace sorvel::cli
