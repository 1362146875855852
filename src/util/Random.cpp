/*
 * Keeps one generator for all callers, which starts from the same default seed in every run until
 * the clock seeds it.
 */
#include "util/Random.h"

#include <chrono>

namespace websaver {

std::mt19937& SaverRandom() {
    static std::mt19937 generator;
    return generator;
}

void SeedSaverRandomFromClock() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The generator takes its seed modulo 2^32, so the upper half of the count is folded into the
    // lower.
    SaverRandom().seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

int32_t RandomIndex(int32_t count) {
    std::uniform_int_distribution<int32_t> distribution(0, count - 1);
    return distribution(SaverRandom());
}

} // namespace websaver
