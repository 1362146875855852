#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace websaver::testing {

// Runs this thread's message loop until done() holds or the time is up; false when the time ran out. A filter
// that returns true keeps a message from being dispatched, as the show's own message loop does.
inline bool PumpMessagesUntil(std::chrono::milliseconds limit, const std::function<bool()>& done,
                              const std::function<bool(const MSG&)>& filter = {}) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (filter && filter(message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        ::Sleep(5);
    }
    return true;
}

inline void PumpMessagesFor(std::chrono::milliseconds duration, const std::function<bool(const MSG&)>& filter = {}) {
    PumpMessagesUntil(
        duration, [] { return false; }, filter);
}

} // namespace websaver::testing
