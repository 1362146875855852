#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace websaver::support {

// Asks `done` every `interval` until it says yes or `limit` has passed; whether it said yes.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(100)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

} // namespace websaver::support
