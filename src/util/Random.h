#pragma once

#include <cstdint>
#include <random>

namespace websaver {

// The process's one pseudo-random generator; the load sequence and the music seed it from the clock.
std::mt19937& SaverRandom();
void SeedSaverRandomFromClock();
// A uniform index from 0 to count - 1; count must be at least 1.
int32_t RandomIndex(int32_t count);

} // namespace websaver
